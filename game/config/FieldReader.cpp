/*
 * Lets a record's own field list fill it from JSON. ReadRecord passes a FieldReader to the
 * record's Fields(), whose calls land in the overrides here; these pick the range for the field's
 * kind and leave the reading to an ObjectReader. Object() and Array() wrap nested values in new
 * readers that carry the same links. Keys and references meet through FieldLinks, and without
 * links a key is not compared with others and a reference is not resolved.
 */
#include "game/config/FieldReader.h"

#include "game/config/Card.h"
#include "game/config/ContentLimits.h"

#include <utility>

namespace Game::ContentLoading {

namespace {

namespace Limit = ContentLimits;

// Both ends are inclusive. A kind without a case here gets the full int range, so a new bounded
// kind has to be added to the switch.
std::pair<int, int> IntRange(FieldKind kind) {
    switch (kind) {
    case FieldKind::Tokens:
        return {0, Limit::Tokens};
    case FieldKind::Stat:
        return {0, Limit::Stat};
    case FieldKind::Health:
        return {1, Limit::Stat};
    case FieldKind::Percent:
        return {0, 100};
    case FieldKind::Experience:
        return {0, Limit::ExperienceGain};
    case FieldKind::ExperienceAmount:
        return {0, Limit::Experience};
    case FieldKind::RequiredExp:
        return {1, Limit::Experience};
    case FieldKind::Coefficient:
        return {0, Limit::Coefficient};
    case FieldKind::Count:
        return {0, Limit::Count};
    case FieldKind::PositiveCount:
        return {1, Limit::Count};
    case FieldKind::Parts:
        return {0, Limit::Cost};
    case FieldKind::Timer:
        return {1, Limit::Seconds};
    case FieldKind::Cooldown:
        return {0, Limit::Seconds};
    case FieldKind::LevelIndex:
        return {0, Limit::LevelSteps};
    case FieldKind::LevelNumber:
        return {1, Limit::LevelSteps + 1};
    default:
        break;
    }
    return {INT_MIN, INT_MAX};
}

// An infinite end counts as no bound and is left out of the message: NonNegative with -1 reports
// "must not be negative, got -1".
std::pair<float, float> FloatRange(FieldKind kind) {
    constexpr float Inf = std::numeric_limits<float>::infinity();
    switch (kind) {
    case FieldKind::FightSetting:
        return {0.0f, Limit::FightSetting};
    case FieldKind::NonNegative:
        return {0.0f, Inf};
    case FieldKind::Chance:
        return {0.0f, 1.0f};
    case FieldKind::CycleCoefficient:
        return {0.0f, static_cast<float>(Limit::Coefficient)};
    default:
        break;
    }
    return {-Inf, Inf};
}

} // namespace

bool FieldReader::Int(const char* name, int& field, FieldKind kind, Need need) {
    const auto [min, max] = IntRange(kind);
    return _object.Int(name, field, need, min, max);
}

bool FieldReader::Float(const char* name, float& field, FieldKind kind, Need need) {
    // The upper limit is tested apart so that the message shows it as 1000000, where FormatFloat
    // would write 1e+06. The && keeps an unread field out of that test.
    if (kind == FieldKind::CurrencyAmount)
        return _object.Float(name, field, need, 0.0f) &&
               Limit::WithinLimit(_object.File(), _object.FieldPath(name), field, Limit::Cost);
    const auto [min, max] = FloatRange(kind);
    return _object.Float(name, field, need, min, max);
}

bool FieldReader::String(const char* name, std::string& field, Text text, Need need) {
    return _object.String(name, field, need, text == Text::MayBeEmpty);
}

bool FieldReader::Bool(const char* name, bool& field, Need need) {
    return _object.Bool(name, field, need);
}

bool FieldReader::Cost(const char* name, Core::Cost& field, FieldKind kind, Need need) {
    // An absent optional cost also ends here, before its default could be held against the limit
    // or the token rule.
    if (!_object.Cost(name, field, need) ||
        !Limit::CostWithinLimit(_object.File(), _object.FieldPath(name), field))
        return false;
    if (kind == FieldKind::TokenPrice && field.Type != Core::Currencies::Tokens) {
        _object.File().Error(ChildPath(_object.FieldPath(name), "Type"),
                             "a tower is paid in Tokens, got " +
                                 std::string(Core::CurrenciesTable.Name(field.Type)));
        return false;
    }
    return true;
}

bool FieldReader::Costs(const char* name, std::vector<Core::Cost>& field, FieldKind, Need need) {
    ContentFile& file = _object.File();
    return _object.Array(name, need, [&](const Json& v, const std::string& path, std::size_t) {
        Core::Cost cost;
        // A bad entry is dropped, so the list can end up shorter than the JSON array.
        if (ReadCost(file, v, path, cost) && Limit::CostWithinLimit(file, path, cost))
            field.push_back(cost);
    });
}

bool FieldReader::Strings(const char* name, std::vector<std::string>& field, Text text, Need need) {
    ContentFile& file = _object.File();
    return _object.Array(name, need, [&](const Json& v, const std::string& path, std::size_t) {
        std::string value;
        // A bad entry stays as an empty string, keeping one entry per JSON element.
        // FractionIconsSO compares the count and would otherwise report a second problem for one
        // bad icon.
        ReadString(file, v, path, value, text == Text::MayBeEmpty);
        field.push_back(std::move(value));
    });
}

bool FieldReader::Color(const char* name, Color32& field, Need need) {
    std::string text;
    if (!_object.String(name, text, need))
        return false;
    unsigned value = 0;
    bool ok = text.size() == 9 && text[0] == '#';
    for (std::size_t i = 1; ok && i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        ok = digit >= 0;
        // A bad digit spoils the value here, but ok is already false, which ends the loop and
        // discards it.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    if (!ok) {
        _object.File().Error(_object.FieldPath(name),
                             "expected a colour \"#RRGGBBAA\", got \"" + text + "\"");
        return false;
    }
    // Eight hex digits fill 32 bits, and each cast keeps the lowest byte after its shift:
    // "#FF8000C0" gives 255, 128, 0, 192.
    field = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
             static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    return true;
}

// Defines one Enum override per listed type. The pasted name means that an enum such as EnemyTypes
// needs a table called EnemyTypesTable.
#define CROWNLINE_FIELD_READER_ENUM_(E)                                                                      \
    bool FieldReader::Enum(const char* name, E& field, Need need) {                                          \
        return _object.Enum(name, field, need, E##Table, #E);                                                \
    }
CROWNLINE_RECORD_FIELD_ENUMS(CROWNLINE_FIELD_READER_ENUM_)
#undef CROWNLINE_FIELD_READER_ENUM_

bool FieldReader::Key(const char* name) {
    std::string key;
    if (!_object.String(name, key, Need::Required, false))
        return false;
    if (_links) {
        if (const std::string problem = _links->ClaimKey(key); !problem.empty()) {
            _object.File().Error(_object.FieldPath(name), problem);
            return false;
        }
    }
    // Reached with a free key or without links, so a duplicate is not recorded as this record's
    // key.
    _claimedKey = std::move(key);
    return true;
}

// True says that a key was read, not that it names a record. The type of the target picks the Link
// overload.
template <class T> bool FieldReader::RefTo(const char* name, T& target) {
    std::string key;
    if (!_object.String(name, key, Need::Required, false))
        return false;
    if (_links)
        _links->Link(key, _object.FieldPath(name), target);
    return true;
}

bool FieldReader::Ref(const char* name, const Game::Card*& target) {
    return RefTo(name, target);
}
bool FieldReader::Ref(const char* name, const TowerSettingsSO*& target) {
    return RefTo(name, target);
}
bool FieldReader::Ref(const char* name, const EnemySettingsSO*& target) {
    return RefTo(name, target);
}

bool FieldReader::Object(const char* name, Need need, const std::function<void(FieldVisitor&)>& fields) {
    const Json* value = _object.Field(name, need);
    if (!value)
        return false;
    ObjectReader nested(_object.File(), *value, _object.FieldPath(name));
    FieldReader reader(nested, _links);
    // Runs even when the value is not an object, with reads that return false, so a callback must
    // ask Valid() before judging fields together, as EnemySettingsSO does for its prefab.
    fields(reader);
    nested.Finish();
    return nested.Valid();
}

bool FieldReader::Array(const char* name, Need need, const std::function<void(FieldVisitor&)>& each) {
    ContentFile& file = _object.File();
    return _object.Array(name, need, [&](const Json& v, const std::string& path, std::size_t) {
        // Each element needs its own reader, because taken names are kept per reader: a shared one
        // would let a field read in one element hide an unknown field in the next.
        ObjectReader element(file, v, path);
        FieldReader reader(element, _links);
        each(reader);
        element.Finish();
    });
}

// For rules a record checks itself. The name only builds the path and does not mark the field as
// taken.
void FieldReader::Problem(const char* name, std::string_view problem) {
    _object.File().Error(_object.FieldPath(name), problem);
}

} // namespace Game::ContentLoading
