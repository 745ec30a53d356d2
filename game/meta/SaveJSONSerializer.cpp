/*
 * Turns the saved state into readable JSON text and back by walking the record descriptors, so a
 * field added to a record's table needs code here only if its type is new. Writing goes from
 * Record to a Put overload per field type, which returns to Record for nested records. Reading
 * mirrors it: Reader::Fields picks a Get overload by the field's declared type, and a bad value
 * throws SaveJsonError with its path. Sharing between records is lost in the text, so
 * SaveDataFromJson joins BotUser to its UsersData entry again afterwards. Serialize and
 * Deserialize turn exceptions into a log line and a failure result.
 */
#include "game/meta/SaveJSONSerializer.h"

#include "game/config/JsonReader.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>

namespace Game {

using Json = nlohmann::ordered_json;

namespace {

// A float as the JSON number that prints as its shortest decimal form and reads back exactly.
Json Number(float f) {
    if (!std::isfinite(f))
        return nullptr; // JSON has no infinities; such an amount is not a valid state anyway
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    // Parsing the short text as a double, instead of widening the float, keeps the output short:
    // 0.1f widened would print as 0.10000000149011612, while this gives 0.1.
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

// An empty value that carries the wanted type, because the Get functions differ in their result
// and C++ cannot overload on that alone.
template <class T> struct Tag {};

// Writing: each kind of field as its JSON value; records as objects of their fields in order.
Json Put(bool v) {
    return v;
}
Json Put(std::int32_t v) {
    return v;
}
Json Put(float v) {
    return Number(v);
}
Json Put(const DateTime& t) {
    return t.ToIso8601();
}
Json Put(const std::string& v) {
    return v;
}
Json Put(const std::optional<std::string>& v) {
    return v ? Json(*v) : Json(nullptr);
}
Json Put(const std::vector<std::int32_t>& v) {
    return v;
}
Json Put(const std::vector<std::string>& v) {
    return v;
}
// Declared ahead of Record, whose template body calls Put: argument-dependent lookup does not
// reach into the unnamed namespace, so an overload first declared after Record would not be found.
Json Put(const CurrencyMap& m);
Json Put(const CardMap& m);
Json Put(const std::vector<std::shared_ptr<UserData>>& list);
Json Put(const std::shared_ptr<UserData>& u);
template <class R> Json Put(const std::shared_ptr<R>& r);

// The ordered JSON type appends new keys, so the text keeps the descriptor's field order. Records
// are written by value: one held by two pointers appears twice, and a cycle of pointers would
// never end.
template <class R> Json Record(const R& r) {
    Json j = Json::object();
    Engine::ForEachField<R>([&](const auto& f) { j[std::string(f.Name)] = Put(r.*f.Member); });
    return j;
}
template <class R> Json Put(const std::shared_ptr<R>& r) {
    return r ? Record(*r) : Json(nullptr);
}
// A user written as the record it is: a player with its own fields after those of UserData.
Json Put(const std::shared_ptr<UserData>& u) {
    if (!u)
        return nullptr;
    // The descriptor is chosen by static type, so without this check a player held through a
    // UserData pointer would lose LevelXp and Info.
    if (const auto* p = dynamic_cast<const PlayerData*>(u.get()))
        return Record(*p);
    return Record(*u);
}
Json Put(const std::vector<std::shared_ptr<UserData>>& list) {
    Json j = Json::array();
    for (const auto& u : list)
        j.push_back(Put(u));
    return j;
}
Json Put(const CurrencyMap& m) {
    Json j = Json::object();
    for (const auto& [k, v] : m) {
        const std::string_view name = Core::CurrenciesTable.Name(k);
        // A currency without a name in the table gets its number as key; with an empty key, two
        // such currencies would overwrite each other.
        j[name.empty() ? std::to_string(static_cast<int>(k)) : std::string(name)] = Number(v);
    }
    return j;
}
Json Put(const CardMap& m) {
    Json j = Json::object();
    for (const auto& [k, c] : m)
        j[k] = Record(c);
    return j;
}

// A member's place as a JSON pointer token.
std::string Token(std::string_view name) {
    // Escapes in a single pass, so the '~' of an inserted "~1" is not escaped again: "a/b~c"
    // becomes "a~1b~0c".
    std::string out;
    for (char c : name) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Reading: every value is checked; errors name the value by its JSON pointer.
class Reader {
public:
    // An empty path means the document's root and is shown as "/". Being noreturn, it lets the Get
    // functions end a failed branch without a value.
    [[noreturn]] static void Fail(const std::string& at, const std::string& what) {
        throw SaveJsonError((at.empty() ? std::string("/") : at) + ": " + what);
    }

    // The callback returns whether it knows the member; false makes the member an error, so a
    // misspelled field name is reported instead of silently keeping a default.
    template <class F> static void Members(const Json& j, const std::string& at, F&& each) {
        if (!j.is_object())
            Fail(at, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string member = at + "/" + Token(it.key());
            if (!each(it.key(), it.value(), member))
                Fail(member, "unknown field");
        }
    }

    // A record's fields by name; missing ones keep their defaults, unknown ones are errors.
    template <class R> void Fields(const Json& j, R& r, const std::string& at) {
        Members(j, at, [&](const std::string& n, const Json& v, const std::string& f) {
            // VisitField's result tells Members whether the name belongs to the record. A throw
            // halfway leaves r partly filled, which does no harm here because the callers drop the
            // record they were filling.
            return Engine::VisitField<R>(n, [&](const auto& field) {
                r.*field.Member = Get(Tag<typename std::decay_t<decltype(field)>::Type>{}, v, f);
            });
        });
    }

    static bool Get(Tag<bool>, const Json& j, const std::string& at) {
        if (!j.is_boolean())
            Fail(at, "expected true or false");
        return j.get<bool>();
    }
    static std::int32_t Get(Tag<std::int32_t>, const Json& j, const std::string& at) {
        if (!j.is_number_integer())
            Fail(at, "expected an integer");
        // Unsigned values are compared as 64-bit unsigned first. Read as signed,
        // 18446744073709551615 would turn into -1 and pass the range check below. The limit
        // itself, 2147483647, is accepted and 2147483648 is refused.
        if (j.is_number_unsigned()) {
            if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                Fail(at, "integer out of range");
            return static_cast<std::int32_t>(j.get<std::uint64_t>());
        }
        const auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            Fail(at, "integer out of range");
        return static_cast<std::int32_t>(v);
    }
    static float Get(Tag<float>, const Json& j, const std::string& at) {
        if (!j.is_number())
            Fail(at, "expected a number");
        const double d = j.get<double>();
        // Checked as a double before narrowing, since converting a value beyond float's range is
        // undefined: 1e39 is refused here.
        if (std::fabs(d) > std::numeric_limits<float>::max())
            Fail(at, "number out of range");
        return static_cast<float>(d);
    }
    static std::optional<std::string> Get(Tag<std::optional<std::string>>, const Json& j,
                                          const std::string& at) {
        if (j.is_null())
            return std::nullopt;
        if (!j.is_string())
            Fail(at, "expected a text");
        return j.get<std::string>();
    }
    // A text field the records keep as plain text: null reads as "".
    static std::string Get(Tag<std::string>, const Json& j, const std::string& at) {
        return Get(Tag<std::optional<std::string>>{}, j, at).value_or("");
    }
    static DateTime Get(Tag<DateTime>, const Json& j, const std::string& at) {
        if (!j.is_string())
            Fail(at, "expected an ISO 8601 date-time");
        auto t = DateTime::FromIso8601(j.get<std::string>());
        if (!t)
            Fail(at, "expected an ISO 8601 date-time");
        return *t;
    }
    template <class F> static void Array(const Json& j, const std::string& at, F&& each) {
        if (!j.is_array())
            Fail(at, "expected an array");
        // The index joins the path, so a bad third element is reported at a place ending in "/2".
        for (std::size_t i = 0; i < j.size(); ++i)
            each(j[i], at + "/" + std::to_string(i));
    }
    static std::vector<std::int32_t> Get(Tag<std::vector<std::int32_t>>, const Json& j,
                                         const std::string& at) {
        std::vector<std::int32_t> out;
        Array(j, at,
              [&](const Json& e, const std::string& f) { out.push_back(Get(Tag<std::int32_t>{}, e, f)); });
        return out;
    }
    static std::vector<std::string> Get(Tag<std::vector<std::string>>, const Json& j, const std::string& at) {
        std::vector<std::string> out;
        Array(j, at, [&](const Json& e, const std::string& f) {
            // Unlike a plain text field, a list element may not be null.
            if (!e.is_string())
                Fail(f, "expected a text");
            out.push_back(e.get<std::string>());
        });
        return out;
    }

    // A user is a player when it holds one of the player's own fields.
    std::shared_ptr<UserData> Get(Tag<std::shared_ptr<UserData>>, const Json& j, const std::string& at) {
        if (j.is_null())
            return nullptr;
        // Users nest through a player's Info, and this bounds the recursion. The counter is 0 for
        // the outermost user, so a chain of 17 is read and the 18th is refused. Neighbours in a
        // list do not add up, because the counter drops again after each.
        if (_userDepth > 16)
            Fail(at, "nested too deeply");
        if (!j.is_object())
            Fail(at, "expected an object");
        bool player = false;
        // The presence of the key decides, not its value: "LevelXp": 0 or "Info": null is enough.
        // Record writes both for a player, so a written player comes back as one.
        Engine::ForEachOwnField<PlayerData>([&](const auto& f) { player = player || j.contains(f.Name); });
        ++_userDepth;
        std::shared_ptr<UserData> u;
        if (player) {
            auto p = std::make_shared<PlayerData>();
            Fields(j, *p, at);
            u = p;
        } else {
            u = std::make_shared<UserData>();
            Fields(j, *u, at);
        }
        // A throw skips this decrement, so a Reader must not be reused after an error;
        // SaveDataFromJson makes a new one per call.
        --_userDepth;
        return u;
    }
    // The player's record, also when the text holds only the fields of UserData.
    std::shared_ptr<PlayerData> Get(Tag<std::shared_ptr<PlayerData>>, const Json& j, const std::string& at) {
        auto u = Get(Tag<std::shared_ptr<UserData>>{}, j, at);
        if (u && !dynamic_cast<PlayerData*>(u.get())) {
            auto p = std::make_shared<PlayerData>();
            // Copies just the base part; LevelXp and Info keep their defaults.
            static_cast<UserData&>(*p) = *u;
            u = p;
        }
        // By now the pointer is null or holds a PlayerData, so the unchecked cast is valid.
        return std::static_pointer_cast<PlayerData>(u);
    }
    std::vector<std::shared_ptr<UserData>> Get(Tag<std::vector<std::shared_ptr<UserData>>>, const Json& j,
                                               const std::string& at) {
        std::vector<std::shared_ptr<UserData>> out;
        Array(j, at, [&](const Json& e, const std::string& f) {
            out.push_back(Get(Tag<std::shared_ptr<UserData>>{}, e, f));
        });
        return out;
    }
    template <class R> std::shared_ptr<R> Get(Tag<std::shared_ptr<R>>, const Json& j, const std::string& at) {
        // Null differs from a missing key: null clears the pointer, while a missing AnalyticsData
        // keeps the default object SaveData was built with.
        if (j.is_null())
            return nullptr;
        auto r = std::make_shared<R>();
        Fields(j, *r, at);
        return r;
    }

    static CurrencyMap Get(Tag<CurrencyMap>, const Json& j, const std::string& at) {
        CurrencyMap m;
        Members(j, at, [&](const std::string& n, const Json& v, const std::string& f) {
            const auto c = Core::CurrenciesTable.FromName(n);
            if (!c)
                Fail(f, "unknown currency");
            // Reached with a known currency only, since Fail throws; that is why the callback can
            // return true without a condition.
            m[*c] = Get(Tag<float>{}, v, f);
            return true;
        });
        return m;
    }
    CardMap Get(Tag<CardMap>, const Json& j, const std::string& at) {
        CardMap m;
        // The member name is taken as the card key without a check against known cards; a part
        // missing from a card stays 0.
        Members(j, at, [&](const std::string& key, const Json& v, const std::string& f) {
            CardSaveData c;
            Fields(v, c, f);
            m[key] = c;
            return true;
        });
        return m;
    }

private:
    // Number of users being read around the current one; it makes the Get overloads that can reach
    // a user non-static.
    int _userDepth = 0;
};

} // namespace

Json SaveDataToJson(const SaveData& s) {
    return Record(s);
}

std::shared_ptr<SaveData> SaveDataFromJson(const Json& j, const std::string& at) {
    auto s = std::make_shared<SaveData>();
    Reader().Fields(j, *s, at);
    // The opponent is one of the leaderboard's users: restore that sharing.
    if (s->BotUser && !dynamic_cast<PlayerData*>(s->BotUser.get())) {
        // BotUser and its list entry were read as two separate objects. Pointing BotUser at the
        // first plain user with equal fields makes a change through one visible in the other
        // again. If two users are equal the earlier one is taken, and if none matches BotUser
        // stays a record of its own.
        for (const auto& u : s->UsersData)
            if (u && !dynamic_cast<PlayerData*>(u.get()) && u->SameUser(*s->BotUser)) {
                s->BotUser = u;
                break;
            }
    }
    return s;
}

std::string SaveJSONSerializer::ToText(const SaveData& data) {
    // The replace handler puts U+FFFD in place of invalid UTF-8 bytes; the default handler would
    // throw and the save would fail because of one bad text.
    return SaveDataToJson(data).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::shared_ptr<SaveData> SaveJSONSerializer::FromText(std::string_view text) {
    // Skips a UTF-8 byte order mark, which some editors put at the start of a file.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    ContentLoading::JsonReadError error;
    const auto document = ContentLoading::ReadJson<Json>(text, error);
    // Syntax problems are reported in the same "path: problem" form that Fail uses for bad values.
    if (!document)
        throw SaveJsonError((error.Path.empty() ? std::string("/") : error.Path) + ": " + error.Problem);
    return SaveDataFromJson(*document);
}

bool SaveJSONSerializer::Serialize(const SaveData& obj, std::ostream& stream) const {
    try {
        // The whole text is built before the first write, so a failure while building it leaves
        // the stream untouched.
        const std::string text = ToText(obj);
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Flushing before the check brings out write errors that buffering would otherwise hide
        // until after true was returned.
        stream.flush();
        if (!stream)
            throw std::runtime_error("the stream refused the data");
        return true;
    } catch (const std::exception& e) {
        _log.Error(std::string("SaveJSONSerializer: ") + e.what());
        return false;
    }
}

std::shared_ptr<SaveData> SaveJSONSerializer::Deserialize(std::istream& stream) const {
    try {
        // Stream buffer iterators take the bytes as they are, whitespace included, up to the end
        // of the stream.
        const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        return FromText(text);
    } catch (const std::exception& e) {
        _log.Error(std::string("SaveJSONSerializer: ") + e.what());
        // Null stands for a failed read, whether of syntax or of a value; no partly filled state
        // is handed out.
        return nullptr;
    }
}

} // namespace Game
