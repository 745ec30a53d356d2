#pragma once
// ReplayRun: plays a replay headless through the application framework, as the window does without
// drawing: the loader goes straight to the battle scene, the battle is built from the replay's seed,
// level and saved state, and the recorded actions are done at their frames and steps until the
// recording's last frame or the match's end. The pieces the window's session shares with it live here
// too (the battle a match scene builds, the targets of a replayed action, a scratch data folder), so
// the two playbacks are one.
#include "engine/Log.h"
#include "game/match/MatchContent.h"
#include "game/match/PlayerAction.h"
#include "game/match/Replay.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Game {

namespace Core {
class App;
}
class Battle;
struct SaveData;

// The battle of a match's scene: on the screen models, from the content's records, `save` and `seed`.
std::unique_ptr<Battle> MakeMatchBattle(const MatchContent& content, Core::App& app, SaveData& save,
                                        std::uint64_t seed);
// The saved state a replay's battle is built from: the recorded one, on the recorded level. A match
// played with the battle tutorial is not recorded, so the recorded flag gives the battle's variants.
void PrepareReplaySave(const Replay& replay, SaveData& save);
// What a replayed action reaches: the current battle with its game canvas.
PlayerActionTargets ReplayTargets(Core::App& app);

// A fresh folder under the system's temporary folder, removed with its contents on destruction; a
// name that already exists (a file, a link) is never taken over. Empty when none could be made.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

struct ReplayRunResult {
    // Empty when the playback ran.
    std::string Error;
    nlohmann::json Summary;
    long Frames = 0;
    // "/actions/N: refused: reason" for each recorded action the playback could not do.
    std::vector<std::string> Refused;
};

ReplayRunResult RunReplay(const MatchContent& content, const Replay& replay, Engine::Logger& log);

} // namespace Game
