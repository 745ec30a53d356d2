/*
 * Turns a recorded match into JSON and back, fingerprints the content files it depends on, and
 * sums up a battle so that two runs can be compared. On the way in, LoadReplay reads the bytes,
 * ParseReplay parses them, and ParseDocument checks the fields one after another. Inside the
 * parser the first problem is thrown as a Failure, which ParseReplay turns into the Error text of
 * its result. On the way out, ReplayToJson builds the document that WriteReplay puts on disk. The
 * field names and limits in the reader must stay matched with what the writer emits, because
 * unknown fields are refused.
 */
#include "game/match/Replay.h"

#include "game/battle/Battle.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/BattleEnums.h"
#include "game/config/JsonReader.h"
#include "game/meta/SaveJSONSerializer.h"
#include "game/shop/CashManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace Game {

namespace {

using nlohmann::json;
// Read in file order: the saved state inside keeps the order of its maps.
using Document = nlohmann::ordered_json;

// Does not derive from std::exception, so a handler for that type lets it through; ParseReplay
// catches it by its own type. Message already holds the complete text, with the file name and JSON
// path.
struct Failure {
    std::string Message;
};

// The actions ParseAction can recognise. A kind left out here can still be written by
// ActionToJson, but the file will then fail to load, so a new kind needs an entry as well as its
// cases in both switches.
constexpr std::array<PlayerActionKind, 10> ActionKinds{
    PlayerActionKind::PlaceCard, PlayerActionKind::SellCard,    PlayerActionKind::Reroll,
    PlayerActionKind::Fight,     PlayerActionKind::TakeUpgrade, PlayerActionKind::NewOffer,
    PlayerActionKind::FireSkill, PlayerActionKind::Pause,       PlayerActionKind::Resume,
    PlayerActionKind::SetSpeed};

// The returned reference points into the document, so it holds only as long as the document does.
// `where` is the path of the object itself: for "seed" in an action at "/actions/3" the message
// names "/actions/3/seed".
const Document& Member(const Document& object, const char* name, const std::string& where) {
    const auto it = object.find(name);
    if (it == object.end())
        throw Failure{where + "/" + name + ": missing"};
    return *it;
}

// The JSON parser keeps 7 as unsigned, -7 as signed and 7.0 as floating point, so only the first
// passes. The type is checked before the conversion because get would convert the other two
// without complaint.
std::uint64_t Unsigned(const Document& v, const std::string& where) {
    if (!v.is_number_unsigned())
        throw Failure{where + ": expected a whole number of 0 or more"};
    return v.get<std::uint64_t>();
}

long Count(const Document& v, const std::string& where) {
    const std::uint64_t n = Unsigned(v, where);
    // About three years of frames at 120 a second: anything above is not a recording.
    if (n > 10'000'000'000ull)
        throw Failure{where + ": too large"};
    return static_cast<long>(n);
}

// Accepts 0 to 1000. This only bounds the number before it is narrowed to int; whether the slot or
// card exists in the battle is not checked here.
int Index(const Document& object, const char* name, const std::string& where) {
    const std::uint64_t n = Unsigned(Member(object, name, where), where + "/" + name);
    if (n > 1000)
        throw Failure{where + "/" + name + ": too large"};
    return static_cast<int>(n);
}

// Refuses a misspelt or misplaced field instead of ignoring it, so "borad" is reported by its
// path.
void OnlyFields(const Document& object, std::initializer_list<const char*> names, const std::string& where) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        // The key is a std::string, so == compares the text and not the pointers.
        for (const char* n : names)
            known = known || key == n;
        if (!known)
            throw Failure{where + "/" + key + ": unknown field"};
    }
}

// Reads the fields shared by all actions first, then lets the kind decide which others are
// required and allowed. A "skill" on an action that places a card is therefore an error, not
// something quietly dropped.
ReplayAction ParseAction(const Document& v, const std::string& where) {
    if (!v.is_object())
        throw Failure{where + ": expected an action object"};
    ReplayAction a;
    a.Frame = Count(Member(v, "frame", where), where + "/frame");
    // Without "step" the action keeps -1 and is done before the frame's battle steps. Leaving the
    // field out is the only way to say so, since Unsigned refuses a written -1.
    if (v.contains("step")) {
        const std::uint64_t step = Unsigned(v["step"], where + "/step");
        if (step > 64)
            throw Failure{where + "/step: too large"};
        a.Step = static_cast<int>(step);
    }
    const Document& act = Member(v, "act", where);
    // Compares against the names PlayerActionName gives, the same function ActionToJson writes
    // with, so the two directions cannot drift apart. An "act" that is not a string matches no
    // kind and ends in the same error as an unknown name.
    const auto kind = std::find_if(ActionKinds.begin(), ActionKinds.end(), [&](PlayerActionKind k) {
        return act.is_string() && act.get<std::string>() == PlayerActionName(k);
    });
    if (kind == ActionKinds.end())
        throw Failure{where +
                      "/act: expected an action (place, sell, reroll, fight, take upgrade, new offer, "
                      "fire skill, pause, resume or set speed)"};
    a.Action.Kind = *kind;
    switch (*kind) {
    case PlayerActionKind::PlaceCard:
    case PlayerActionKind::SellCard:
        OnlyFields(v, {"frame", "step", "act", "shop", "board"}, where);
        a.Action.ShopSlot = Index(v, "shop", where);
        a.Action.BoardSlot = Index(v, "board", where);
        break;
    case PlayerActionKind::TakeUpgrade:
        OnlyFields(v, {"frame", "step", "act", "card"}, where);
        a.Action.Card = Index(v, "card", where);
        break;
    case PlayerActionKind::FireSkill: {
        OnlyFields(v, {"frame", "step", "act", "skill"}, where);
        const Document& skill = Member(v, "skill", where);
        const auto type =
            skill.is_string() ? SkillTypesTable.FromName(skill.get<std::string>()) : std::nullopt;
        if (!type)
            throw Failure{where + "/skill: expected a skill type name"};
        a.Action.Skill = *type;
        break;
    }
    case PlayerActionKind::SetSpeed:
        OnlyFields(v, {"frame", "step", "act", "speed"}, where);
        a.Action.Speed = Index(v, "speed", where);
        break;
    // Kinds without arguments of their own come here, and any extra field on them is refused.
    default:
        OnlyFields(v, {"frame", "step", "act"}, where);
        break;
    }
    return a;
}

// The mirror of ParseAction: the fields written for each kind must be those its OnlyFields list
// names.
json ActionToJson(const ReplayAction& a) {
    json j;
    j["frame"] = a.Frame;
    // A negative step is left out, and ParseAction's default brings it back as -1.
    if (a.Step >= 0)
        j["step"] = a.Step;
    j["act"] = std::string(PlayerActionName(a.Action.Kind));
    switch (a.Action.Kind) {
    case PlayerActionKind::PlaceCard:
    case PlayerActionKind::SellCard:
        j["shop"] = a.Action.ShopSlot;
        j["board"] = a.Action.BoardSlot;
        break;
    case PlayerActionKind::TakeUpgrade:
        j["card"] = a.Action.Card;
        break;
    case PlayerActionKind::FireSkill:
        j["skill"] = std::string(SkillTypesTable.Name(a.Action.Skill));
        break;
    case PlayerActionKind::SetSpeed:
        j["speed"] = a.Action.Speed;
        break;
    default:
        break;
    }
    return j;
}

// Checks run from the outside in, and every failure names the file and the JSON path. The replay
// is handed back only when the whole document has passed, so a caller gets no half-filled one.
std::unique_ptr<Replay> ParseDocument(const Document& doc, const std::string& file,
                                      const std::string& content) {
    const std::string root = file + ": ";
    if (!doc.is_object())
        throw Failure{root + "/: expected a replay object"};
    // The version first: a file of another format is refused for that, whatever else it holds.
    const Document& version = Member(doc, "version", root);
    if (!version.is_number_integer())
        throw Failure{root + "/version: expected the format version " +
                      std::to_string(Replay::FormatVersion)};
    if (version.get<std::int64_t>() != Replay::FormatVersion)
        throw Failure{root + "/version: recorded in format " + version.dump() + ", this game plays format " +
                      std::to_string(Replay::FormatVersion) + " only"};
    OnlyFields(doc, {"version", "content", "seed", "level", "demo", "save", "actions", "frames", "end"},
               root);
    auto replay = std::make_unique<Replay>();
    const Document& fingerprint = Member(doc, "content", root);
    if (!fingerprint.is_string())
        throw Failure{root + "/content: expected the content's fingerprint"};
    replay->Content = fingerprint.get<std::string>();
    replay->Seed = Unsigned(Member(doc, "seed", root), root + "/seed");
    const std::uint64_t level = Unsigned(Member(doc, "level", root), root + "/level");
    if (level > 100000)
        throw Failure{root + "/level: too large"};
    replay->Level = static_cast<int>(level);
    // Optional, with false as the default. The contains test has to come first: operator[] on a
    // const document must not be given a key that is absent.
    if (doc.contains("demo")) {
        if (!doc["demo"].is_boolean())
            throw Failure{root + "/demo: expected true or false"};
        replay->Demo = doc["demo"].get<bool>();
    }
    const Document& save = Member(doc, "save", root);
    if (!save.is_object())
        throw Failure{root + "/save: expected the saved state as an object"};
    // A SaveJsonError's text is put straight after the file name, while other exceptions get the
    // "/save" path added here.
    try {
        replay->Save = SaveDataFromJson(save, "/save");
    } catch (const SaveJsonError& e) {
        throw Failure{root + e.what()};
    } catch (const std::exception& e) {
        throw Failure{root + "/save: " + e.what()};
    }
    if (!replay->Save)
        throw Failure{root + "/save: not a saved state"};
    const Document& actions = Member(doc, "actions", root);
    if (!actions.is_array())
        throw Failure{root + "/actions: expected an array of actions"};
    // Starting values that any first action satisfies: frame 0 without a step compares equal to
    // them.
    long lastFrame = 0;
    int lastStep = -1;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const std::string where = root + "/actions/" + std::to_string(i);
        ReplayAction a = ParseAction(actions[i], where);
        // ReplayCursor stops at the first action that is not yet due, so one out of order would
        // hold up those behind it. Equal positions are allowed and keep file order. After frame
        // 12, step 2, an action at frame 12 without a step is refused, because -1 is less than 2.
        if (a.Frame < lastFrame || (a.Frame == lastFrame && a.Step < lastStep))
            throw Failure{where + "/frame: earlier than the action before it"};
        lastFrame = a.Frame;
        lastStep = a.Step;
        replay->Actions.push_back(a);
    }
    replay->Frames = Count(Member(doc, "frames", root), root + "/frames");
    if (replay->Frames < lastFrame)
        throw Failure{root + "/frames: fewer than the last action's frame"};
    if (doc.contains("end")) {
        if (!doc["end"].is_object())
            throw Failure{root + "/end: expected an object"};
        // Converts from the order-keeping document type to the plain json type that ReplaySummary
        // returns, so the two can be given to json::diff.
        replay->End = json(doc["end"]);
    }
    // Last, so a malformed field is told where it is whatever content the file names.
    if (!content.empty() && replay->Content != content)
        throw Failure{root + "/content: recorded with other content"};
    return replay;
}

} // namespace

// Looks only at the folder itself, not at its subfolders. A file that cannot be read counts as
// empty text, but its name still goes into the hash.
std::string ContentFingerprint(const std::filesystem::path& directory) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(it->path());
    // Directory iteration has no fixed order and the hash depends on order, so without the sort
    // the same content could give different fingerprints.
    std::sort(files.begin(), files.end());
    // FNV-1a over each file's name and bytes: any edit of any record changes it.
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::string_view bytes) {
        for (const char c : bytes) {
            // Where char is signed, a byte such as 0xE9 would otherwise widen to a negative number
            // and flip the upper bits of the hash too.
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
    };
    for (const fs::path& file : files) {
        mix(file.filename().string());
        // A zero byte closes the name and another the text, so moving characters from one to the
        // other changes the hash. The explicit length is needed because a string_view made from
        // "\0" alone would be empty.
        mix(std::string_view("\0", 1));
        const auto text = ContentLoading::ReadTextFile(file);
        mix(text ? *text : std::string());
        mix(std::string_view("\0", 1));
    }
    static const char* const digits = "0123456789abcdef";
    // Filled from the right, four bits at a time, over a row of zeros, so the result has 16 digits
    // even for a small hash: 0x2F gives fourteen zeros and then "2f".
    std::string hex(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        hex[static_cast<std::size_t>(i)] = digits[hash & 0xF];
    return hex;
}

nlohmann::json ReplayToJson(const Replay& replay) {
    json actions = json::array();
    for (const ReplayAction& a : replay.Actions)
        actions.push_back(ActionToJson(a));
    json j;
    j["version"] = Replay::FormatVersion;
    j["content"] = replay.Content;
    j["seed"] = replay.Seed;
    j["level"] = replay.Level;
    j["demo"] = replay.Demo;
    // The reader requires "save" and, when present, "end" to be objects, so a missing state or
    // summary is written as {} and not as null.
    j["save"] = replay.Save ? json(SaveDataToJson(*replay.Save)) : json::object();
    j["actions"] = std::move(actions);
    j["frames"] = replay.Frames;
    j["end"] = replay.End.is_null() ? json::object() : replay.End;
    return j;
}

// Exactly one of Value and Error is filled: a failure is caught before Value is assigned.
ReplayLoadResult ParseReplay(std::string_view text, const std::string& fileName, const std::string& content) {
    ReplayLoadResult result;
    ContentLoading::JsonReadError error;
    const auto doc = ContentLoading::ReadJson<Document>(text, error);
    if (!doc) {
        result.Error = error.Line(fileName);
        return result;
    }
    try {
        result.Value = ParseDocument(*doc, fileName, content);
    } catch (const Failure& f) {
        result.Error = f.Message;
    } catch (const json::exception& e) {
        result.Error = fileName + ": " + e.what();
    }
    return result;
}

ReplayLoadResult LoadReplay(const std::filesystem::path& file, const std::string& content) {
    const auto text = ContentLoading::ReadTextFile(file);
    if (!text) {
        ReplayLoadResult result;
        result.Error = file.string() + ": cannot read the replay";
        return result;
    }
    return ParseReplay(*text, file.string(), content);
}

// On failure `error` is set and the temporary file removed; on success `error` is left as it was.
bool WriteReplay(const Replay& replay, const std::filesystem::path& file, std::string& error) {
    // A failure to create the folder is not reported here; it shows when the temporary file cannot
    // be opened.
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << ReplayToJson(replay).dump(1) << "\n";
        // Buffered bytes may fail only when they reach the file, so the stream is flushed before
        // its state is tested. The enclosing block then closes it ahead of the rename.
        out.flush();
        if (!out) {
            error = temp.string() + ": cannot write the replay";
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // The message is built before the removal, which overwrites ec.
        error = file.string() + ": cannot write the replay: " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// The value is both stored as the recording's end and compared with a playback's, so adding or
// renaming a field makes earlier recordings differ.
nlohmann::json ReplaySummary(const Battle* b) {
    if (!b)
        return {{"left", true}};
    const auto tower = [](const Tower* t) -> json {
        if (!t)
            return nullptr;
        return {{"type", std::string(TowerTypesTable.Name(t->Type()))},
                {"level", t->Level()},
                {"health", t->Health()},
                {"attack", t->Attack()}};
    };
    json board;
    for (const bool bot : {false, true}) {
        // Starts as an array so that a side without slots gives [] and not null. An empty slot
        // adds null, which keeps each tower at its slot's position.
        json row = json::array();
        for (const LevelSlot* slot : b->Board->GetActualTowers(bot))
            row.push_back(tower(slot->GetTower()));
        board[bot ? "bot" : "player"] = row;
    }
    board["royal"] = tower(b->Board->RoyalTower());
    // Stays null while the match is undecided, and ReplayResultLine reads that as stopped.
    json result = nullptr;
    if (b->IsGameOver())
        result = b->Result() == GameOverType::Win ? "Win" : "Lose";
    return {{"result", result},
            {"wave", b->Level->CurrentWave()},
            {"waves", b->Level->WavesCount()},
            {"lives", b->Level->GetLifes()},
            {"tokens", std::lround(b->Cash.GetAmountInGame(Core::Currencies::Tokens))},
            {"board", board}};
}

// Expects a summary made by ReplaySummary, as the fields are read without a check. The wave is
// counted from 0, so a loss with wave 2 of 5 reads "Lose at wave 3 of 5".
std::string ReplayResultLine(const nlohmann::json& m) {
    if (m.contains("left"))
        return "replay: the match was left before its end";
    const int wave = m["wave"].get<int>(), waves = m["waves"].get<int>();
    if (m["result"] == "Win")
        return "replay: Win after " + std::to_string(waves) + " waves";
    if (m["result"] == "Lose")
        return "replay: Lose at wave " + std::to_string(wave + 1) + " of " + std::to_string(waves);
    return "replay: stopped at wave " + std::to_string(wave + 1) + " of " + std::to_string(waves) +
           " (the recording ended before the match did)";
}

bool ReplayEndsTheSame(const Replay& replay, const nlohmann::json& summary, std::string& difference) {
    // A recording without a summary, whether null or {}, has nothing to compare and counts as the
    // same.
    if (replay.End.empty())
        return true;
    const json patch = json::diff(replay.End, summary);
    if (patch.empty())
        return true;
    // The patch lists the steps that would turn the recorded summary into the new one; the first
    // step's path is reported, such as "/lives".
    difference = patch[0].value("path", std::string("/"));
    return false;
}

} // namespace Game
