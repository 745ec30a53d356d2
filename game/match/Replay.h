#pragma once
// Replay: one match as it can be played again, headless or on screen. The battle's seed and level, the
// saved state the battle was built from (so the same deck and card levels), the fingerprint of the
// content it was played with, and every player action done in it, by the frame it was done in: frames
// are counted from the frame the battle scene was built in, and an action done inside the frame's
// battle steps (the auto-player's) also names the step. Actions carry shop, board and card indices,
// never screen positions, so a replay plays the same in any window. It ends with what the recording
// saw last: the frame count and the match's summary, so a playback can tell whether it came out the
// same. Read through the one JSON reader; a malformed file fails with "file: /json/path: problem", a
// file of another format version or of other content is refused.
#include "game/match/PlayerAction.h"
#include "game/meta/SaveData.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

class Battle;

struct ReplayAction {
    long Frame = 0;
    // -1: before the frame's battle steps (a finger, a key); else the battle step it was done before.
    int Step = -1;
    PlayerAction Action;
};

struct Replay {
    static constexpr int FormatVersion = 2;
    std::uint64_t Seed = 0;
    int Level = 0;
    // The auto-player played the player's side (its actions are recorded like a person's).
    bool Demo = false;
    // ContentFingerprint of the content the match was played with.
    std::string Content;
    // The saved state just before the battle was built.
    std::shared_ptr<const SaveData> Save;
    std::vector<ReplayAction> Actions;
    // What the recording ended with: frames since the battle scene was built and ReplaySummary.
    long Frames = 0;
    nlohmann::json End;
};

// The default file name in the data folder.
inline constexpr const char* LastReplayFileName = "last_replay.json";

// A hash of the bytes of the content folder's JSON files (with their names), as hexadecimal digits.
std::string ContentFingerprint(const std::filesystem::path& contentDirectory);

nlohmann::json ReplayToJson(const Replay& replay);

struct ReplayLoadResult {
    std::unique_ptr<Replay> Value;
    std::string Error; // empty when the replay is sound
};

// `content`: the fingerprint of the content it is to be played with; a replay of other content is
// refused. Empty: not checked.
ReplayLoadResult ParseReplay(std::string_view text, const std::string& fileName,
                             const std::string& content = {});
ReplayLoadResult LoadReplay(const std::filesystem::path& file, const std::string& content = {});
// Writes through a temporary file, so a failed write leaves the previous replay whole.
bool WriteReplay(const Replay& replay, const std::filesystem::path& file, std::string& error);

// The match as a replay compares it: result, wave, lives, tokens and the board; {"left": true}
// without a battle.
nlohmann::json ReplaySummary(const Battle* battle);
// "replay: Win after 5 waves" and the like.
std::string ReplayResultLine(const nlohmann::json& summary);
// Whether a playback's summary is the one recorded; else the first JSON path under /end that differs.
bool ReplayEndsTheSame(const Replay& replay, const nlohmann::json& summary, std::string& difference);

// Plays a replay's actions in order at their frames and steps. Owned by the playback.
class ReplayCursor {
public:
    explicit ReplayCursor(const Replay& replay) : _replay(replay) {}
    void Restart() { _next = 0; }
    // Does the actions due at (frame, step); an action refused is passed to `refused` and skipped.
    template <class Refused>
    void Play(long frame, int step, const PlayerActionTargets& targets, const Refused& refused) {
        const auto& actions = _replay.Actions;
        while (_next < actions.size() && IsDue(actions[_next], frame, step)) {
            const ReplayAction& a = actions[_next++];
            if (const ActionRefusal r = ExecuteAction(a.Action, targets); r != ActionRefusal::None)
                refused(_next - 1, r);
        }
    }

private:
    static bool IsDue(const ReplayAction& a, long frame, int step) {
        return a.Frame < frame || (a.Frame == frame && a.Step <= step);
    }
    const Replay& _replay;
    std::size_t _next = 0;
};

} // namespace Game
