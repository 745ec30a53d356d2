#pragma once
// Replay: one match as it can be played again. The battle's seed, the saved state the battle was
// built from (so the same level, deck and card levels), whether the demonstration player played, and
// the person's inputs with their frame numbers counted from the frame the battle scene was built in:
// touches (down, move, up, cancel with the finger id and the layout position) and keys. It ends with
// what the recording saw last: the frame count, the result and the board, so a playback can tell
// whether it came out the same. Written as JSON by the session that recorded it; read strictly, a
// malformed file failing with "file: /json/path: problem".
#include "engine/Geometry.h"
#include "game/meta/SaveData.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace App {

enum class ReplayInputKind { Down, Move, Up, Cancel, Key };

struct ReplayInput {
    long Frame = 0;
    ReplayInputKind Kind = ReplayInputKind::Down;
    int Finger = 0;        // touches
    Engine::Vec2 Position; // touches, in layout units
    std::string Key;       // keys: "Space", "R", "1".."5", "Escape"
    friend bool operator==(const ReplayInput&, const ReplayInput&) = default;
};

struct Replay {
    static constexpr int FormatVersion = 1;
    std::uint64_t Seed = 0;
    int Level = 0;
    bool Demo = false;
    std::uint64_t DemoSeed = 0;
    // The saved state just before the battle was built.
    std::shared_ptr<const Game::SaveData> Save;
    std::vector<ReplayInput> Inputs;
    // What the recording ended with: frames since the battle scene was built and the match's summary
    // (result, wave, lives, board).
    long Frames = 0;
    nlohmann::json End;
};

// The default file name in the data folder.
inline constexpr const char* LastReplayFileName = "last_replay.json";

nlohmann::json ReplayToJson(const Replay& replay);

struct ReplayLoadResult {
    std::unique_ptr<Replay> Value;
    std::string Error; // empty when the replay is sound
};

ReplayLoadResult ParseReplay(std::string_view text, const std::string& fileName);
ReplayLoadResult LoadReplay(const std::filesystem::path& file);
// Writes through a temporary file, so a failed write leaves the previous replay whole.
bool WriteReplay(const Replay& replay, const std::filesystem::path& file, std::string& error);

// The keys a person's replay may hold (and a script may press).
bool IsReplayKey(std::string_view name);

} // namespace App
