/*
 * Keeps a capped list of played matches, newest first, in one JSON file, with each replay in a
 * file of its own. EntryOf builds an entry from a match's reward and the save; Add stores the
 * replay, puts the entry in front, drops the oldest and has WriteList save the list through
 * ToJson. At construction the text goes through Parse, whose Reader and ReadEntry stop at the
 * first problem, so a list is taken whole or not at all. ToJson and ReadEntry must keep the same
 * field names and value forms.
 */
#include "game/meta/MatchHistory.h"

#include "game/config/JsonReader.h"
#include "game/meta/MatchRewards.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

namespace Game {

namespace {

using Json = nlohmann::json;
// Written by ToJson and demanded by Parse, so raising it makes Parse refuse lists written with the
// earlier number.
constexpr int FormatVersion = 1;

// A replay is named by the list, and old ones are deleted by that name: only a plain file name of
// our own shape may come from the file.
bool IsPlainFileName(const std::string& name) {
    // "replay_12.json" passes, while ".." fails on its leading dot and "a/b" on its slash, so a
    // name cannot lead out of the replay folder.
    if (name.empty() || name.size() > 64 || name.front() == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

// Reads one object's fields with the path of each, stopping at the first problem.
class Reader {
public:
    // The error text belongs to the caller and must outlive the reader.
    Reader(std::string& error, std::string file) : _error(error), _file(std::move(file)) {}

    // Keeps the first problem only, and answers false so that a check can return it directly.
    // Callers that answer a pointer or an optional put nullptr or std::nullopt after a comma
    // instead.
    bool Fail(const std::string& path, const std::string& problem) {
        if (_error.empty())
            _error = _file + ": " + (path.empty() ? std::string("/") : path) + ": " + problem;
        return false;
    }
    // The answer points into the parsed document and is valid only as long as that document lives.
    const Json* Field(const Json& object, const std::string& path, const char* name) {
        if (!object.is_object())
            return Fail(path, "expected an object"), nullptr;
        const auto it = object.find(name);
        if (it == object.end())
            return Fail(path + "/" + name, "missing"), nullptr;
        return &*it;
    }
    bool Int(const Json& object, const std::string& path, const char* name, int& out, int min, int max) {
        const Json* v = Field(object, path, name);
        if (!v)
            return false;
        // A number written with a fraction is refused, even 3.0.
        if (!v->is_number_integer())
            return Fail(path + "/" + name, "expected a whole number");
        const auto value = v->get<long long>();
        // Compared before narrowing, so 5000000000 is refused instead of being cut down to some
        // other int.
        if (value < min || value > max)
            return Fail(path + "/" + name,
                        "out of range " + std::to_string(min) + ".." + std::to_string(max));
        out = static_cast<int>(value);
        return true;
    }
    bool Bool(const Json& object, const std::string& path, const char* name, bool& out) {
        const Json* v = Field(object, path, name);
        if (!v)
            return false;
        if (!v->is_boolean())
            return Fail(path + "/" + name, "expected true or false");
        out = v->get<bool>();
        return true;
    }
    bool String(const Json& object, const std::string& path, const char* name, std::string& out) {
        const Json* v = Field(object, path, name);
        if (!v)
            return false;
        if (!v->is_string())
            return Fail(path + "/" + name, "expected a text");
        out = v->get<std::string>();
        if (out.size() > 200)
            return Fail(path + "/" + name, "longer than 200 characters");
        return true;
    }
    const Json* Array(const Json& object, const std::string& path, const char* name, std::size_t max) {
        const Json* v = Field(object, path, name);
        if (!v)
            return nullptr;
        if (!v->is_array())
            return Fail(path + "/" + name, "expected an array"), nullptr;
        // The cap is checked before the caller reads a single element.
        if (v->size() > max)
            return Fail(path + "/" + name, "more than " + std::to_string(max) + " entries"), nullptr;
        return v;
    }

private:
    std::string& _error;
    std::string _file;
};

constexpr int MaxAmount = 1'000'000'000;

// The chain of reads stops at the first field that fails. The reason is then in the reader's error
// text and the half-filled entry is dropped.
std::optional<MatchHistoryEntry> ReadEntry(Reader& r, const Json& v, const std::string& path) {
    MatchHistoryEntry e;
    std::string date;
    if (!r.Int(v, path, "level", e.Level, 0, 1'000'000) || !r.String(v, path, "biome", e.BiomeName) ||
        !r.Bool(v, path, "won", e.Won) || !r.Int(v, path, "wavesWon", e.WavesWon, 0, 10'000) ||
        !r.Int(v, path, "wavesCount", e.WavesCount, 0, 10'000) ||
        !r.String(v, path, "opponent", e.Opponent) || !r.String(v, path, "date", date) ||
        !r.String(v, path, "replay", e.Replay))
        return std::nullopt;
    if (e.WavesWon > e.WavesCount)
        return r.Fail(path + "/wavesWon", "more than the level's waves"), std::nullopt;
    const auto when = DateTime::FromIso8601(date);
    if (!when)
        return r.Fail(path + "/date", "expected a date such as 2026-12-25T14:07:09"), std::nullopt;
    e.Date = *when;
    // An empty name is allowed and stands for a match without a kept replay.
    if (!e.Replay.empty() && !IsPlainFileName(e.Replay))
        return r.Fail(path + "/replay", "not a plain file name"), std::nullopt;
    const Json* rewards = r.Array(v, path, "rewards", 16);
    if (!rewards)
        return std::nullopt;
    for (std::size_t i = 0; i < rewards->size(); ++i) {
        // Gives errors an exact place: the type of the second reward in the first match is
        // reported at /matches/0/rewards/1/type.
        const std::string at = path + "/rewards/" + std::to_string(i);
        std::string type;
        int value = 0;
        if (!r.String((*rewards)[i], at, "type", type) ||
            !r.Int((*rewards)[i], at, "value", value, 0, MaxAmount))
            return std::nullopt;
        // Currencies are stored by name, so renaming one makes Parse refuse older lists that
        // mention it.
        const auto currency = Core::CurrenciesTable.FromName(type);
        if (!currency)
            return r.Fail(at + "/type", "unknown currency \"" + type + "\""), std::nullopt;
        e.Rewards.push_back({*currency, static_cast<float>(value)});
    }
    const Json* cards = r.Array(v, path, "cards", 64);
    if (!cards)
        return std::nullopt;
    for (std::size_t i = 0; i < cards->size(); ++i) {
        const std::string at = path + "/cards/" + std::to_string(i);
        MatchHistoryCard card;
        if (!r.String((*cards)[i], at, "key", card.Key) ||
            !r.Int((*cards)[i], at, "amount", card.Amount, 0, MaxAmount) ||
            !r.Bool((*cards)[i], at, "new", card.IsNew))
            return std::nullopt;
        e.Cards.push_back(std::move(card));
    }
    return e;
}

} // namespace

// Without a given storage a default SaveStorage is used. A missing file is an ordinary empty start
// and leaves no error. The list and the replay counter are taken over only after a parse without
// error, so a damaged file cannot leave half of its state here.
MatchHistory::MatchHistory(std::filesystem::path dataFolder, const Engine::Logger& log,
                           std::shared_ptr<const SaveStorage> storage)
    : _folder(std::move(dataFolder)), _log(log),
      _storage(storage ? std::move(storage) : std::make_shared<const SaveStorage>()) {
    const FileReadResult file = _storage->Read(FilePath());
    if (file.State == FileReadResult::Status::Missing)
        return;
    Parsed parsed;
    if (file.State == FileReadResult::Status::Failed)
        parsed.Error = file.Error;
    else
        parsed = Parse(file.Bytes, FileName);
    if (!parsed.Error.empty()) {
        _error = parsed.Error;
        _brokenFileOnDisk = file.State == FileReadResult::Status::Read;
        _log.Error(_error + "; the match history starts empty and the file is kept");
        return;
    }
    _entries = std::move(parsed.Entries);
    _nextReplay = parsed.NextReplay;
}

// An empty name gives an empty path, not the replay folder itself, so a caller that deletes by
// this path cannot hit the folder.
std::filesystem::path MatchHistory::ReplayPath(const MatchHistoryEntry& entry) const {
    return entry.Replay.empty() ? std::filesystem::path() : ReplayFolder() / entry.Replay;
}

// The replay is written before the list, so an entry names its replay only once that file was
// written. False means the replay or the list could not be written; the entry is in the list in
// memory either way.
bool MatchHistory::Add(MatchHistoryEntry entry, std::string_view replayText) {
    std::error_code ec;
    bool written = true;
    // A name set by the caller is dropped; only a successful write below sets one.
    entry.Replay.clear();
    if (!replayText.empty()) {
        std::filesystem::create_directories(ReplayFolder(), ec);
        // A replay left by a list that could not be read keeps its name.
        std::string name;
        // The counter moves past each name tried: with _nextReplay at 7 and replay_7.json already
        // there, the replay becomes replay_8.json and the counter ends at 9. WriteList saves the
        // counter with the list.
        do
            name = "replay_" + std::to_string(_nextReplay++) + ".json";
        while (std::filesystem::exists(ReplayFolder() / name, ec));
        if (const std::string error = _storage->Write(ReplayFolder() / name, replayText); error.empty()) {
            entry.Replay = name;
        } else {
            // A lost replay does not lose the match: the entry is still added, with an empty
            // replay name.
            _log.Error("match replay not kept: " + error);
            written = false;
        }
    }
    _entries.insert(_entries.begin(), std::move(entry));
    // Parse refuses a list of more than MaxEntries, so trimming here keeps the written list
    // readable.
    while (_entries.size() > MaxEntries) {
        // The replay goes with its entry, since nothing would name the file afterwards. The error
        // code overload does not throw, and a failed delete does not keep the entry.
        if (!_entries.back().Replay.empty())
            std::filesystem::remove(ReplayPath(_entries.back()), ec);
        _entries.pop_back();
    }
    return WriteList() && written;
}

// The files are deleted first because their names are known only from _entries. _nextReplay is not
// reset, so later replays go on with higher numbers.
bool MatchHistory::Clear() {
    std::error_code ec;
    for (const MatchHistoryEntry& e : _entries)
        if (!e.Replay.empty())
            std::filesystem::remove(ReplayPath(e), ec);
    _entries.clear();
    return WriteList();
}

bool MatchHistory::WriteList() {
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    if (_brokenFileOnDisk) {
        // Kept for whoever wants to look at it; the new list takes its place.
        const auto aside = FilePath().string() + ".unreadable";
        std::filesystem::rename(FilePath(), aside, ec);
        // Without the rename the write below would replace the unreadable file, so nothing is
        // written. The flag stays set and the next call tries the rename again.
        if (ec) {
            _log.Error("match history not written: cannot keep the unreadable " + FilePath().string() +
                       " as " + aside + ": " + ec.message());
            return false;
        }
        // Cleared so that later calls do not move the new, readable list aside.
        _brokenFileOnDisk = false;
    }
    if (const std::string error = _storage->Write(FilePath(), ToJson(_entries, _nextReplay));
        !error.empty()) {
        _log.Error("match history not written: " + error);
        return false;
    }
    return true;
}

// The level and the opponent come from the save, not from the reward, so call it while the save
// still describes this match. Replay stays empty; Add fills it in.
MatchHistoryEntry MatchHistory::EntryOf(const MatchReward& reward, const SaveData& save, DateTime date) {
    MatchHistoryEntry e;
    e.Level = save.LastPlayedLevelIndex;
    e.BiomeName = reward.BiomeName;
    e.Won = reward.Won;
    e.WavesWon = reward.WavesWon;
    e.WavesCount = reward.WavesCount;
    // Without a bot user or a nickname the opponent stays an empty text, which ReadEntry accepts.
    if (save.BotUser && save.BotUser->Nickname)
        e.Opponent = *save.BotUser->Nickname;
    for (const RewardLine& line : reward.Currencies)
        e.Rewards.push_back({line.Type, static_cast<float>(line.Paid)});
    // Experience becomes one more reward line after the currencies, even when it is 0.
    e.Rewards.push_back({Core::Currencies::Exp, static_cast<float>(reward.Experience)});
    // A drop without a card has no key to store and is left out.
    for (const CardDrop& drop : reward.Cards)
        if (drop.Card)
            e.Cards.push_back({drop.Card->CardKey(), drop.Amount, drop.IsNew});
    e.Date = date;
    return e;
}

std::string MatchHistory::ToJson(const std::vector<MatchHistoryEntry>& entries, int nextReplay) {
    Json matches = Json::array();
    for (const MatchHistoryEntry& e : entries) {
        Json rewards = Json::array();
        // The cast cuts off a fraction, 12.7 becoming 12, because ReadEntry accepts whole numbers
        // only.
        for (const Core::Cost& cost : e.Rewards)
            rewards.push_back({{"type", std::string(Core::CurrenciesTable.Name(cost.Type))},
                               {"value", static_cast<long long>(cost.Value)}});
        Json cards = Json::array();
        for (const MatchHistoryCard& c : e.Cards)
            cards.push_back({{"key", c.Key}, {"amount", c.Amount}, {"new", c.IsNew}});
        matches.push_back({{"level", e.Level},
                           {"biome", e.BiomeName},
                           {"won", e.Won},
                           {"wavesWon", e.WavesWon},
                           {"wavesCount", e.WavesCount},
                           {"opponent", e.Opponent},
                           {"rewards", std::move(rewards)},
                           {"cards", std::move(cards)},
                           {"date", e.Date.ToIso8601()},
                           {"replay", e.Replay}});
    }
    Json root = {{"version", FormatVersion}, {"nextReplay", nextReplay}, {"matches", std::move(matches)}};
    return root.dump(2) + "\n";
}

// A non-empty Error is the sign of failure, and callers must look at it before using the rest:
// NextReplay may already be filled in when a later field fails.
MatchHistory::Parsed MatchHistory::Parse(std::string_view text, const std::string& fileName) {
    Parsed out;
    ContentLoading::JsonReadError jsonError;
    const std::optional<Json> root = ContentLoading::ReadJson<Json>(text, jsonError);
    if (!root) {
        out.Error = jsonError.Line(fileName);
        return out;
    }
    // The reader writes straight into out.Error, so the early returns below need not copy the
    // message.
    Reader r(out.Error, fileName);
    int version = 0;
    if (!r.Int(*root, "", "version", version, 0, 1'000'000))
        return out;
    // Checked before the other fields, so a list in another format is reported by its version and
    // not as a missing or wrong field.
    if (version != FormatVersion) {
        r.Fail("/version",
               "unknown version " + std::to_string(version) + ", expected " + std::to_string(FormatVersion));
        return out;
    }
    if (!r.Int(*root, "", "nextReplay", out.NextReplay, 1, 1'000'000'000))
        return out;
    const Json* matches = r.Array(*root, "", "matches", MaxEntries);
    if (!matches)
        return out;
    for (std::size_t i = 0; i < matches->size(); ++i) {
        auto entry = ReadEntry(r, (*matches)[i], "/matches/" + std::to_string(i));
        // One bad entry empties the list, so the entries before it cannot pass for the whole
        // history.
        if (!entry) {
            out.Entries.clear();
            return out;
        }
        out.Entries.push_back(std::move(*entry));
    }
    return out;
}

} // namespace Game
