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
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

Json Text(const std::optional<std::string>& s) {
    return s ? Json(*s) : Json(nullptr);
}

Json User(const UserData* u) {
    if (!u)
        return nullptr;
    Json j = Json::object();
    j["AvatarIndex"] = u->AvatarIndex;
    j["Nickname"] = Text(u->Nickname);
    j["LeaderboardValue"] = u->LeaderboardValue;
    j["LeagueValue"] = u->LeagueValue;
    if (const auto* p = dynamic_cast<const PlayerData*>(u)) {
        j["LevelXp"] = p->LevelXp;
        j["Info"] = User(p->Info.get());
    }
    return j;
}

Json Users(const std::vector<std::shared_ptr<UserData>>& list) {
    Json j = Json::array();
    for (const auto& u : list)
        j.push_back(User(u.get()));
    return j;
}

Json Money(const CurrencyMap& m) {
    Json j = Json::object();
    for (const auto& [k, v] : m) {
        const std::string_view name = Core::CurrenciesTable.Name(k);
        j[name.empty() ? std::to_string(static_cast<int>(k)) : std::string(name)] = Number(v);
    }
    return j;
}

Json Cards(const CardMap& m) {
    Json j = Json::object();
    for (const auto& [k, c] : m)
        j[k] = Json{{"Level", c.Level}, {"PartsAmount", c.PartsAmount}};
    return j;
}

// Reading: every value is checked; the path names the field in errors.
class Reader {
public:
    [[noreturn]] static void Fail(const std::string& at, const std::string& what) {
        throw SaveJsonError(at + ": " + what);
    }

    static std::string Join(const std::string& at, const std::string& name) {
        return at.empty() ? name : at + "." + name;
    }

    template <class F> static void Fields(const Json& j, const std::string& at, F&& each) {
        if (!j.is_object())
            Fail(at.empty() ? "(root)" : at, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!each(it.key(), it.value(), Join(at, it.key())))
                Fail(Join(at, it.key()), "unknown field");
    }

    static bool Bool(const Json& j, const std::string& at) {
        if (!j.is_boolean())
            Fail(at, "expected true or false");
        return j.get<bool>();
    }
    static std::int32_t Int(const Json& j, const std::string& at) {
        if (!j.is_number_integer())
            Fail(at, "expected an integer");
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
    static float Float(const Json& j, const std::string& at) {
        if (!j.is_number())
            Fail(at, "expected a number");
        const double d = j.get<double>();
        if (std::fabs(d) > std::numeric_limits<float>::max())
            Fail(at, "number out of range");
        return static_cast<float>(d);
    }
    static std::optional<std::string> OptText(const Json& j, const std::string& at) {
        if (j.is_null())
            return std::nullopt;
        if (!j.is_string())
            Fail(at, "expected a text");
        return j.get<std::string>();
    }
    static std::string Text(const Json& j, const std::string& at) {
        if (!j.is_string())
            Fail(at, "expected a text");
        return j.get<std::string>();
    }
    static DateTime Time(const Json& j, const std::string& at) {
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
        for (std::size_t i = 0; i < j.size(); ++i)
            each(j[i], at + "[" + std::to_string(i) + "]");
    }

    static std::shared_ptr<UserData> User(const Json& j, const std::string& at, int depth) {
        if (j.is_null())
            return nullptr;
        if (depth > 16)
            Fail(at, "nested too deeply");
        if (!j.is_object())
            Fail(at, "expected an object");
        const bool player = j.contains("LevelXp") || j.contains("Info");
        std::shared_ptr<UserData> u = player ? std::make_shared<PlayerData>() : std::make_shared<UserData>();
        auto* p = dynamic_cast<PlayerData*>(u.get());
        Fields(j, at, [&](const std::string& n, const Json& v, const std::string& f) {
            if (n == "AvatarIndex")
                u->AvatarIndex = Int(v, f);
            else if (n == "Nickname")
                u->Nickname = OptText(v, f);
            else if (n == "LeaderboardValue")
                u->LeaderboardValue = Int(v, f);
            else if (n == "LeagueValue")
                u->LeagueValue = Int(v, f);
            else if (p && n == "LevelXp")
                p->LevelXp = Int(v, f);
            else if (p && n == "Info")
                p->Info = User(v, f, depth + 1);
            else
                return false;
            return true;
        });
        return u;
    }

    static std::vector<std::shared_ptr<UserData>> Users(const Json& j, const std::string& at) {
        std::vector<std::shared_ptr<UserData>> out;
        Array(j, at, [&](const Json& e, const std::string& f) { out.push_back(User(e, f, 0)); });
        return out;
    }

    static CurrencyMap Money(const Json& j, const std::string& at) {
        CurrencyMap m;
        Fields(j, at, [&](const std::string& n, const Json& v, const std::string& f) {
            const auto c = Core::CurrenciesTable.FromName(n);
            if (!c)
                Fail(f, "unknown currency");
            m[*c] = Float(v, f);
            return true;
        });
        return m;
    }

    static CardMap Cards(const Json& j, const std::string& at) {
        CardMap m;
        Fields(j, at, [&](const std::string& key, const Json& v, const std::string& f) {
            CardSaveData c;
            Fields(v, f, [&](const std::string& n, const Json& x, const std::string& g) {
                if (n == "Level")
                    c.Level = Int(x, g);
                else if (n == "PartsAmount")
                    c.PartsAmount = Int(x, g);
                else
                    return false;
                return true;
            });
            m[key] = c;
            return true;
        });
        return m;
    }

    static std::shared_ptr<AnalyticsData> Analytics(const Json& j, const std::string& at) {
        if (j.is_null())
            return nullptr;
        auto a = std::make_shared<AnalyticsData>();
        Fields(j, at, [&](const std::string& n, const Json& v, const std::string& f) {
            if (n == "GamesPlayedCount")
                a->GamesPlayedCount = Int(v, f);
            else if (n == "GameWithLoseResultWas")
                a->GameWithLoseResultWas = Bool(v, f);
            else if (n == "IsLevelStarted")
                a->IsLevelStarted = Bool(v, f);
            else if (n == "LevelName")
                a->LevelName = OptText(v, f).value_or("");
            else if (n == "Attempts")
                a->Attempts = Int(v, f);
            else if (n == "BiomeClawlNotEmptyTries")
                a->BiomeClawlNotEmptyTries = Int(v, f);
            else if (n == "BiomeClawlEmptyTries")
                a->BiomeClawlEmptyTries = Int(v, f);
            else if (n == "StartEventRaised")
                a->StartEventRaised = Bool(v, f);
            else if (n == "LastPlayedBiomeName")
                a->LastPlayedBiomeName = OptText(v, f);
            else if (n == "LevelNumber")
                a->LevelNumber = Int(v, f);
            else if (n == "LevelWasFailed")
                a->LevelWasFailed = Bool(v, f);
            else if (n == "LevelWasWon")
                a->LevelWasWon = Bool(v, f);
            else
                return false;
            return true;
        });
        return a;
    }

    static std::shared_ptr<SocialsPack::LeagueSaveData> League(const Json& j, const std::string& at) {
        if (j.is_null())
            return nullptr;
        auto l = std::make_shared<SocialsPack::LeagueSaveData>();
        Fields(j, at, [&](const std::string& n, const Json& v, const std::string& f) {
            if (n == "LeagueIndex")
                l->LeagueIndex = Int(v, f);
            else if (n == "StartTime")
                l->StartTime = Time(v, f);
            else if (n == "Users")
                l->Users = Users(v, f);
            else
                return false;
            return true;
        });
        return l;
    }
};

} // namespace

Json SaveDataToJson(const SaveData& s) {
    Json j = Json::object();
    j["GameVersion"] = Text(s.GameVersion);
    j["Currencies"] = Money(s.Currencies);
    j["InGameCurrencies"] = Money(s.InGameCurrencies);
    j["HapticEnabled"] = s.HapticEnabled;
    j["SoundsEnabled"] = s.SoundsEnabled;
    j["SoundLevelNormalized"] = Number(s.SoundLevelNormalized);
    j["MusicLevelNormalized"] = Number(s.MusicLevelNormalized);
    if (const auto* a = s.AnalyticsData.get()) {
        Json aj = Json::object();
        aj["GamesPlayedCount"] = a->GamesPlayedCount;
        aj["GameWithLoseResultWas"] = a->GameWithLoseResultWas;
        aj["IsLevelStarted"] = a->IsLevelStarted;
        aj["LevelName"] = a->LevelName;
        aj["Attempts"] = a->Attempts;
        aj["BiomeClawlNotEmptyTries"] = a->BiomeClawlNotEmptyTries;
        aj["BiomeClawlEmptyTries"] = a->BiomeClawlEmptyTries;
        aj["StartEventRaised"] = a->StartEventRaised;
        aj["LastPlayedBiomeName"] = Text(a->LastPlayedBiomeName);
        aj["LevelNumber"] = a->LevelNumber;
        aj["LevelWasFailed"] = a->LevelWasFailed;
        aj["LevelWasWon"] = a->LevelWasWon;
        j["AnalyticsData"] = std::move(aj);
    } else {
        j["AnalyticsData"] = nullptr;
    }
    j["CompletedLevels"] = s.CompletedLevels;
    j["LastPlayedLevelIndex"] = s.LastPlayedLevelIndex;
    j["WaveIndex"] = s.WaveIndex;
    j["LastOpenTowerCardNumber"] = s.LastOpenTowerCardNumber;
    j["TowersCards"] = Cards(s.TowersCards);
    j["BotTowerCards"] = Cards(s.BotTowerCards);
    j["ShowNewBiomeAnimation"] = s.ShowNewBiomeAnimation;
    j["CollectionUnlocked"] = s.CollectionUnlocked;
    j["TutorialsCompleted"] = s.TutorialsCompleted;
    j["TutorialCompleted"] = s.TutorialCompleted;
    j["AbilityTutorial"] = s.AbilityTutorial;
    j["CollectionTutorialComplete"] = s.CollectionTutorialComplete;
    j["ProfileTutorialComplete"] = s.ProfileTutorialComplete;
    j["TutorialStep"] = s.TutorialStep;
    j["WinStreak"] = s.WinStreak;
    j["LoseStreak"] = s.LoseStreak;
    j["LastRewardedPlayerLevel"] = s.LastRewardedPlayerLevel;
    j["BotUser"] = User(s.BotUser.get());
    j["PlayerData"] = User(s.PlayerData.get());
    j["UsersData"] = Users(s.UsersData);
    if (const auto* l = s.LeagueSaveData.get())
        j["LeagueSaveData"] = Json{{"LeagueIndex", l->LeagueIndex},
                                   {"StartTime", l->StartTime.ToIso8601()},
                                   {"Users", Users(l->Users)}};
    else
        j["LeagueSaveData"] = nullptr;
    j["LastScoreDeltaChange"] = Number(s.LastScoreDeltaChange);
    j["IsLeagueTipPopupShowed"] = s.IsLeagueTipPopupShowed;
    j["LastOnlineTime"] = s.LastOnlineTime.ToIso8601();
    j["MenuTutorialComplete"] = s.MenuTutorialComplete;
    j["OpponentDataIndex"] = s.OpponentDataIndex;
    j["LastRewardedLevel"] = s.LastRewardedLevel;
    return j;
}

std::shared_ptr<SaveData> SaveDataFromJson(const Json& j) {
    using R = Reader;
    auto s = std::make_shared<SaveData>();
    R::Fields(j, "", [&](const std::string& n, const Json& v, const std::string& f) {
        if (n == "GameVersion")
            s->GameVersion = R::OptText(v, f);
        else if (n == "Currencies")
            s->Currencies = R::Money(v, f);
        else if (n == "InGameCurrencies")
            s->InGameCurrencies = R::Money(v, f);
        else if (n == "HapticEnabled")
            s->HapticEnabled = R::Bool(v, f);
        else if (n == "SoundsEnabled")
            s->SoundsEnabled = R::Bool(v, f);
        else if (n == "SoundLevelNormalized")
            s->SoundLevelNormalized = R::Float(v, f);
        else if (n == "MusicLevelNormalized")
            s->MusicLevelNormalized = R::Float(v, f);
        else if (n == "AnalyticsData")
            s->AnalyticsData = R::Analytics(v, f);
        else if (n == "CompletedLevels") {
            s->CompletedLevels.clear();
            R::Array(v, f, [&](const Json& e, const std::string& g) {
                s->CompletedLevels.push_back(R::Int(e, g));
            });
        } else if (n == "LastPlayedLevelIndex")
            s->LastPlayedLevelIndex = R::Int(v, f);
        else if (n == "WaveIndex")
            s->WaveIndex = R::Int(v, f);
        else if (n == "LastOpenTowerCardNumber")
            s->LastOpenTowerCardNumber = R::Int(v, f);
        else if (n == "TowersCards")
            s->TowersCards = R::Cards(v, f);
        else if (n == "BotTowerCards")
            s->BotTowerCards = R::Cards(v, f);
        else if (n == "ShowNewBiomeAnimation")
            s->ShowNewBiomeAnimation = R::Bool(v, f);
        else if (n == "CollectionUnlocked")
            s->CollectionUnlocked = R::Bool(v, f);
        else if (n == "TutorialsCompleted") {
            s->TutorialsCompleted.clear();
            R::Array(v, f, [&](const Json& e, const std::string& g) {
                s->TutorialsCompleted.push_back(R::Text(e, g));
            });
        } else if (n == "TutorialCompleted")
            s->TutorialCompleted = R::Bool(v, f);
        else if (n == "AbilityTutorial")
            s->AbilityTutorial = R::Bool(v, f);
        else if (n == "CollectionTutorialComplete")
            s->CollectionTutorialComplete = R::Bool(v, f);
        else if (n == "ProfileTutorialComplete")
            s->ProfileTutorialComplete = R::Bool(v, f);
        else if (n == "TutorialStep")
            s->TutorialStep = R::Int(v, f);
        else if (n == "WinStreak")
            s->WinStreak = R::Int(v, f);
        else if (n == "LoseStreak")
            s->LoseStreak = R::Int(v, f);
        else if (n == "LastRewardedPlayerLevel")
            s->LastRewardedPlayerLevel = R::Int(v, f);
        else if (n == "BotUser")
            s->BotUser = R::User(v, f, 0);
        else if (n == "PlayerData") {
            auto u = R::User(v, f, 0);
            if (u && !dynamic_cast<PlayerData*>(u.get())) {
                auto p = std::make_shared<PlayerData>();
                static_cast<UserData&>(*p) = *u;
                u = p;
            }
            s->PlayerData = std::static_pointer_cast<PlayerData>(u);
        } else if (n == "UsersData")
            s->UsersData = R::Users(v, f);
        else if (n == "LeagueSaveData")
            s->LeagueSaveData = R::League(v, f);
        else if (n == "LastScoreDeltaChange")
            s->LastScoreDeltaChange = R::Float(v, f);
        else if (n == "IsLeagueTipPopupShowed")
            s->IsLeagueTipPopupShowed = R::Bool(v, f);
        else if (n == "LastOnlineTime")
            s->LastOnlineTime = R::Time(v, f);
        else if (n == "MenuTutorialComplete")
            s->MenuTutorialComplete = R::Bool(v, f);
        else if (n == "OpponentDataIndex")
            s->OpponentDataIndex = R::Int(v, f);
        else if (n == "LastRewardedLevel")
            s->LastRewardedLevel = R::Int(v, f);
        else
            return false;
        return true;
    });
    // The opponent is one of the leaderboard's users: restore that sharing.
    if (s->BotUser && !dynamic_cast<PlayerData*>(s->BotUser.get())) {
        for (const auto& u : s->UsersData)
            if (u && !dynamic_cast<PlayerData*>(u.get()) && u->SameUser(*s->BotUser)) {
                s->BotUser = u;
                break;
            }
    }
    return s;
}

std::string SaveJSONSerializer::ToText(const SaveData& data) {
    return SaveDataToJson(data).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::shared_ptr<SaveData> SaveJSONSerializer::FromText(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    ContentLoading::JsonReadError error;
    const auto document = ContentLoading::ReadJson<Json>(text, error);
    if (!document)
        throw SaveJsonError((error.Path.empty() ? std::string("/") : error.Path) + ": " + error.Problem);
    return SaveDataFromJson(*document);
}

bool SaveJSONSerializer::Serialize(const SaveData& obj, std::ostream& stream) const {
    try {
        const std::string text = ToText(obj);
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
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
        const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        return FromText(text);
    } catch (const std::exception& e) {
        _log.Error(std::string("SaveJSONSerializer: ") + e.what());
        return nullptr;
    }
}

} // namespace Game
