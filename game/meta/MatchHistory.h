#pragma once
// MatchHistory: the player's last matches (newest first, at most MaxEntries), each with what it paid
// and its replay, kept apart from the save in "match_history.json" in the data folder, the replays
// in the folder "match_replays" beside it. Every file is written whole through a temporary file, the
// replay before the list that names it, so an interrupted write never leaves a list naming a replay
// that is not there. An entry that falls off the end takes its replay file with it.
//
// A list that cannot be read (malformed, or a replay name that is not a plain file name) is reported
// as "match_history.json: /json/path: problem" and kept: the history starts empty and, before the
// first new entry is written, the broken file is renamed to "match_history.json.unreadable".
#include "engine/Log.h"
#include "game/meta/DateTime.h"
#include "game/meta/SaveSystem.h"
#include "game/shop/Currencies.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

struct MatchReward;

struct MatchHistoryCard {
    std::string Key;
    int Amount = 0;
    bool IsNew = false;
    friend bool operator==(const MatchHistoryCard&, const MatchHistoryCard&) = default;
};

struct MatchHistoryEntry {
    int Level = 0; // index of the level played
    std::string BiomeName;
    bool Won = false;
    int WavesWon = 0;
    int WavesCount = 0;
    std::string Opponent;            // the opponent's nickname; empty when none was chosen
    std::vector<Core::Cost> Rewards; // what was paid, experience included
    std::vector<MatchHistoryCard> Cards;
    DateTime Date;
    std::string Replay; // file name in the replay folder; empty: no replay kept
    friend bool operator==(const MatchHistoryEntry&, const MatchHistoryEntry&) = default;
};

class MatchHistory {
public:
    static constexpr const char* FileName = "match_history.json";
    static constexpr const char* ReplayFolderName = "match_replays";
    static constexpr std::size_t MaxEntries = 20;

    // Reads the list at once. Null storage: the files themselves.
    MatchHistory(std::filesystem::path dataFolder, const Engine::Logger& log,
                 std::shared_ptr<const SaveStorage> storage = nullptr);

    const std::vector<MatchHistoryEntry>& Entries() const { return _entries; }
    // Why the list on disk could not be read; empty when it was (or there was none).
    const std::string& Error() const { return _error; }
    std::filesystem::path FilePath() const { return _folder / FileName; }
    std::filesystem::path ReplayFolder() const { return _folder / ReplayFolderName; }
    // The entry's replay file; empty when it keeps none.
    std::filesystem::path ReplayPath(const MatchHistoryEntry& entry) const;

    // Puts the match first, with its replay's text (empty: none), drops what falls past MaxEntries
    // and writes. Answers whether everything was written; the list in memory holds the match anyway.
    bool Add(MatchHistoryEntry entry, std::string_view replayText);
    // Forgets every match with its replay (a progress reset) and writes the empty list.
    bool Clear();

    // The entry of a paid result: level index, opponent (SaveData.BotUser's nickname, if any), the paid
    // amounts and the date.
    static MatchHistoryEntry EntryOf(const MatchReward& reward, const SaveData& save, DateTime date);

    // The list's JSON text, and its reading (errors as "file: /json/path: problem").
    static std::string ToJson(const std::vector<MatchHistoryEntry>& entries, int nextReplay);
    struct Parsed {
        std::vector<MatchHistoryEntry> Entries;
        int NextReplay = 1;
        std::string Error;
    };
    static Parsed Parse(std::string_view text, const std::string& fileName);

private:
    bool WriteList();

    std::filesystem::path _folder;
    const Engine::Logger& _log;
    std::shared_ptr<const SaveStorage> _storage;
    std::vector<MatchHistoryEntry> _entries;
    int _nextReplay = 1;
    std::string _error;
    bool _brokenFileOnDisk = false;
};

} // namespace Game
