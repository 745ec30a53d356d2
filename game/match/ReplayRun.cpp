/*
 * Replays a match without a window by running the application frame by frame on a clock counted in
 * frames. RunReplay gives the application a scratch save folder and a battle factory, then steps
 * it until the recording or the match is over. Two callbacks tie the cursor to the application:
 * one resets the count when a battle is created, the other does the actions due inside battle
 * steps. Actions that belong before the steps are done by the loop itself.
 */
#include "game/match/ReplayRun.h"

#include "game/battle/Battle.h"
#include "game/core/App.h"
#include "game/core/AppStart.h"
#include "game/core/SceneSystem.h"
#include "game/core/UIManager.h"
#include "game/meta/SaveJSONSerializer.h"
#include "game/ui/canvases/GameCanvas.h"

#include <random>

namespace Game {

std::unique_ptr<Battle> MakeMatchBattle(const MatchContent& content, Core::App& app, SaveData& save,
                                        std::uint64_t seed) {
    return std::make_unique<Battle>(
        BattleSetup::Of(content, save, app.Cash(), app.Events, app.Logger(), seed));
}

// Needs a replay whose Save is set. The level is written after the copy because the copy replaces
// the whole state.
void PrepareReplaySave(const Replay& replay, SaveData& save) {
    // A copy that shares nothing with the replay (the saved state's records are shared pointers).
    save = *SaveDataFromJson(SaveDataToJson(*replay.Save));
    save.LastPlayedLevelIndex = replay.Level;
}

// Without a battle the targets are empty. The canvas is null when there is no UI manager or when
// the active canvas is of another type.
PlayerActionTargets ReplayTargets(Core::App& app) {
    Battle* battle = app.CurrentBattle();
    if (!battle)
        return {};
    auto* ui = app.World.CachedInstance<Core::UIManager>();
    auto* canvas = ui ? dynamic_cast<UI::GameCanvas*>(ui->ActiveCanvas()) : nullptr;
    return PlayerActionTargets::Of(*battle, canvas);
}

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::random_device entropy;
    std::error_code ec;
    const auto temp = std::filesystem::temp_directory_path(ec);
    // create_directory returns false without an error when the folder already exists, so only a
    // folder made by this very call is kept. Clearing ec lets the next random name be tried; if
    // the temporary folder itself cannot be found, the loop does not start.
    for (int attempt = 0; attempt < 100 && !ec && _path.empty(); ++attempt) {
        const auto candidate = temp / (prefix + std::to_string(entropy()));
        if (std::filesystem::create_directory(candidate, ec))
            _path = candidate;
        else
            ec.clear();
    }
}

ScratchFolder::~ScratchFolder() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    if (!_path.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
}

ReplayRunResult RunReplay(const MatchContent& content, const Replay& replay, Engine::Logger& log) {
    ReplayRunResult result;
    // The playback's saved state is the recording's, in a folder that goes with the run.
    const ScratchFolder data("crownline-replay-");
    if (data.Path().empty()) {
        result.Error = "cannot make a temporary folder for the replay's saved state";
        return result;
    }
    long frame = 0;
    // The battle step of the frame being run, -1 before the frame's battle steps.
    int step = -1;
    Battle* battle = nullptr;
    ReplayCursor cursor(replay);
    Core::AppSettings settings;
    settings.Save.PathToFiles = data.Path();
    // The frames are the clock, so a run is the same every time.
    long long frames = 0;
    // Reads the loop's counter by reference. Multiplying before dividing keeps the fraction from
    // adding up: 60 frames give 500000 microseconds, where 60 times a rounded 8333 would give
    // 499980.
    settings.Save.Now = [&frames] {
        return DateTime::FromUnixMicroseconds(1767268801000000 + frames * 1000000 / 120, DateTimeKind::Local);
    };
    settings.Config = content.Config.get();
    settings.Users = content.Users;
    settings.Leagues = content.Leagues;
    settings.MakeBattle = [&](Core::App& app) {
        SaveData& save = app.Save().Data();
        PrepareReplaySave(replay, save);
        return MakeMatchBattle(content, app, save, replay.Seed);
    };
    // Declared after the scratch folder and the locals its callbacks refer to, so it is destroyed
    // before them.
    Core::App app(std::move(settings), log);
    const auto refused = [&](std::size_t index, ActionRefusal r) {
        result.Refused.push_back("/actions/" + std::to_string(index) +
                                 ": refused: " + std::string(ActionRefusalText(r)));
    };
    // Subscribed before Start so that the battle's creation cannot be missed.
    Engine::SubscriptionSet subscriptions;
    subscriptions.Add(app.OnBattleCreated.Subscribe([&](Battle& b) {
        battle = &b;
        frame = 0;
        cursor.Restart();
    }));
    subscriptions.Add(app.OnBeforeBattleStep.Subscribe([&](Battle& b) {
        if (&b == battle)
            cursor.Play(frame, ++step, ReplayTargets(app), refused);
    }));
    app.Start();
    if (auto* start = app.World.FindObjectOfType<Core::AppStart>()) {
        start->SceneNameToLoad = Core::SceneSystem::GAME_SCENE;
        start->SceneTypeToLoad = Core::SceneTypes::LevelScene;
    }
    // The recorded frames, and time for the loader and the load screens before them.
    const long long limit = replay.Frames + 120LL * 120;
    // The end is tested before the frame is run. With 3 recorded frames, the one that builds the
    // battle is frame 0, frames 1 and 2 follow, and the loop stops at 3. The limit ends a run
    // whose battle never appears.
    for (; frames < limit; ++frames) {
        Battle* current = app.CurrentBattle();
        if (battle && (frame >= replay.Frames || !current || current->IsGameOver()))
            break;
        if (battle && current == battle)
            cursor.Play(frame, -1, ReplayTargets(app), refused);
        app.StepFrame(1.0f / 120.0f);
        // Back to -1 so that the first battle step of the next frame, which increments before
        // playing, is step 0.
        step = -1;
        if (battle)
            ++frame;
    }
    if (!battle) {
        result.Error = "the battle scene did not load";
        return result;
    }
    result.Frames = frame;
    result.Summary = ReplaySummary(app.CurrentBattle());
    return result;
}

} // namespace Game
