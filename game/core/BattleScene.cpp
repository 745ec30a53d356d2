#include "game/core/BattleScene.h"

#include "game/battle/Battle.h"
#include "game/core/App.h"
#include "game/core/TimeManager.h"
#include "game/meta/SaveData.h"
#include "game/tutorial/BattleTutorial.h"

namespace Game::Core {

BattleScene::BattleScene() = default;
BattleScene::~BattleScene() = default;

void BattleScene::Awake() {
    App& app = App::Of(*this);
    if (app.Settings().MakeBattle)
        _battle = app.Settings().MakeBattle(app);
    if (!_battle) {
        app.Logger().Error("GameScene: no battle could be built (no battle factory given)");
        return;
    }
    if (app.Settings().Tutorials &&
        Tutorials::BattleTutorial::HasLessonsFor(*app.Settings().Tutorials, _battle->Save))
        _tutorial =
            std::make_unique<Tutorials::BattleTutorial>(*_battle, *app.Settings().Tutorials, app.Canvas);
    app.SetCurrentBattle(_battle.get());
    app.OnBattleCreated.Raise(*_battle);
}

void BattleScene::Start() {
    if (!_battle)
        return;
    _battle->Start();
    if (_tutorial)
        _tutorial->Start();
}

void BattleScene::Update() {
    if (!_battle)
        return;
    const Engine::Time& time = GetWorld().GetTime();
    App& app = App::Of(*this);
    const float step = _battle->Driver.FrameDelta();
    const float scale = time.TimeScale();
    _accumulator += static_cast<double>(time.UnscaledDeltaTime()) * scale;
    // The application's time scale (0 while paused) runs more or fewer battle frames of the same game
    // length, each over its stretch of real time, so the battle's real-time waits keep real seconds.
    // A frozen battle clock (the upgrade window) stays frozen and returns to the scale it found.
    if (scale > 0.0f && _battle->Time.TimeScale() > 0.0f)
        _battle->Time.SetTimeScale(scale);
    const int speed = app.Timing().BattleSpeed();
    // No spiral after a stall: at most a quarter second of catch-up per frame.
    for (int frames = 0; _accumulator >= step; ++frames) {
        if (frames * step >= 0.25f * scale) {
            _accumulator = 0.0;
            break;
        }
        _accumulator -= step;
        // The battle speed adds whole battle frames, each exactly as at normal speed: the fight is
        // the same at any speed, only sooner, and so are its real-time waits and animations. It stops
        // at the frame where the fight ends, so the shop comes back at real pace.
        for (int i = 0; i < speed && (i == 0 || _battle->FollowsBattleSpeed()); ++i) {
            app.OnBeforeBattleStep.Raise(*_battle);
            _battle->Driver.Step(step / scale);
        }
    }
}

void BattleScene::OnDestroy() {
    App& app = App::Of(*this);
    if (app.CurrentBattle() == _battle.get())
        app.SetCurrentBattle(nullptr);
    _tutorial.reset();
    _battle.reset();
}

} // namespace Game::Core
