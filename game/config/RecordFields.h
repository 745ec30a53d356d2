#pragma once
// RecordFields: a configuration record lists its fields once, in reading order, by content name,
// member, kind and need; the member's initialiser is the default an optional field keeps. Content
// loading walks that list with a reader that checks each value against its kind's range, so a field
// is added to a record in one place. Keys and references to other records are only named here: the
// file-level loading claims the keys and resolves the references.
#include "game/config/BattleEnums.h"
#include "game/shop/Currencies.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

struct Card;
struct Color32;
struct EnemySettingsSO;
struct TowerSettingsSO;

namespace ContentLoading {
enum class Need { Required, Optional };
} // namespace ContentLoading
using ContentLoading::Need;

// What a field counts, which sets the range it is read with.
enum class FieldKind {
    // Whole numbers.
    Tokens,           // 0 .. tokens one effect pays
    Stat,             // 0 .. health, attack or poison amount
    Health,           // 1 .. stat limit
    Percent,          // 0 .. 100
    Experience,       // 0 .. experience one merge or effect gives
    ExperienceAmount, // 0 .. experience a level pays
    RequiredExp,      // 1 .. experience a level step costs
    Coefficient,      // 0 .. whole-number multiplier
    Count,            // 0 .. count limit
    PositiveCount,    // 1 .. count limit
    Parts,            // 0 .. card parts
    Timer,            // 1 .. seconds limit
    Cooldown,         // 0 .. seconds limit
    LevelIndex,       // 0 .. level steps
    LevelNumber,      // 1 .. level steps + 1
    Unbounded,        // any 32-bit value
    // Decimal numbers.
    FightSetting,     // 0 .. fight distance, speed or delay limit
    NonNegative,      // 0 and up
    Signed,           // any value a float holds
    Chance,           // 0 .. 1
    CycleCoefficient, // 0 .. whole-number multiplier limit
    CurrencyAmount,   // 0 .. cost limit
    // Costs.
    Price,      // any currency, value up to the cost limit
    TokenPrice, // a price paid in Tokens
};

// Whether a text field may be empty.
enum class Text { NonEmpty, MayBeEmpty };

#define CROWNLINE_RECORD_FIELD_ENUMS(X)                                                                      \
    X(TowerTypes)                                                                                            \
    X(SkillTypes)                                                                                            \
    X(TowerRarityTypes)                                                                                      \
    X(TowerFractionTypes)                                                                                    \
    X(TowerParameters)                                                                                       \
    X(EffectConditionTypes)                                                                                  \
    X(EnemyTypes)                                                                                            \
    X(BossEffectTypes)                                                                                       \
    X(Easing)                                                                                                \
    X(CardUpgradeParameterTypes)

// Walks a record's fields. Every read answers whether the value was there and valid.
class FieldVisitor {
public:
    virtual bool Int(const char* name, int& field, FieldKind kind, Need need = Need::Optional) = 0;
    virtual bool Float(const char* name, float& field, FieldKind kind, Need need = Need::Optional) = 0;
    virtual bool String(const char* name, std::string& field, Text text, Need need = Need::Required) = 0;
    virtual bool Bool(const char* name, bool& field, Need need = Need::Optional) = 0;
    virtual bool Cost(const char* name, Core::Cost& field, FieldKind kind, Need need = Need::Required) = 0;
    // An array of prices, each within the cost limit; the invalid ones are left out.
    virtual bool Costs(const char* name, std::vector<Core::Cost>& field, FieldKind kind, Need need) = 0;
    virtual bool Strings(const char* name, std::vector<std::string>& field, Text text, Need need) = 0;
    // A colour written "#RRGGBBAA".
    virtual bool Color(const char* name, Color32& field, Need need) = 0;
#define CROWNLINE_RECORD_FIELD_ENUM_(E) virtual bool Enum(const char* name, E& field, Need need) = 0;
    CROWNLINE_RECORD_FIELD_ENUMS(CROWNLINE_RECORD_FIELD_ENUM_)
#undef CROWNLINE_RECORD_FIELD_ENUM_
    // The key the record is known by; the loader refuses a key already taken.
    virtual bool Key(const char* name) = 0;
    // Keys of other records, resolved once every file is read.
    virtual bool Ref(const char* name, const Game::Card*& target) = 0;
    virtual bool Ref(const char* name, const TowerSettingsSO*& target) = 0;
    virtual bool Ref(const char* name, const EnemySettingsSO*& target) = 0;
    // A nested object, walked by `fields` (called for a mistyped value too, whose reads then fail).
    virtual bool Object(const char* name, Need need, const std::function<void(FieldVisitor&)>& fields) = 0;
    // An array of objects; `each` walks one element.
    virtual bool Array(const char* name, Need need, const std::function<void(FieldVisitor&)>& each) = 0;
    // Whether the record's value is an object at all.
    virtual bool Valid() const = 0;
    // A problem of the field `name` that its range cannot tell (a size, a pairing).
    virtual void Problem(const char* name, std::string_view problem) = 0;

    // An array of records of T, each walked by T::Fields.
    template <class T> bool Records(const char* name, std::vector<T>& out, Need need) {
        return Array(name, need, [&out](FieldVisitor& element) {
            T record;
            record.Fields(element);
            out.push_back(std::move(record));
        });
    }

protected:
    ~FieldVisitor() = default;
};

} // namespace Game
