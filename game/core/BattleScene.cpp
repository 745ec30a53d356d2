#include "game/core/BattleScene.h"

#include "game/battle/Battle.h"
#include "game/core/App.h"
#include "game/shop/CashManager.h"

namespace Game::Core {

BattleScene::BattleScene() = default;
BattleScene::~BattleScene() = default;

void BattleScene::Awake() {
    App& app = App::Of(*this);
    if (app.Settings().MakeBattle) {
        _battle = app.Settings().MakeBattle(app);
    } else if (app.Settings().Config && app.Settings().Layout) {
        _battle = std::make_unique<Battle>(BattleSetup{*app.Settings().Config, *app.Settings().Layout,
                                                       app.Save().Data(), app.Cash(), app.Events,
                                                       app.Logger(), app.Random.NextUInt()});
    }
    if (!_battle) {
        app.Logger().Error("GameScene: no battle could be built (no content given)");
        return;
    }
    app.SetCurrentBattle(_battle.get());
    _beforeStep =
        _battle->Driver.OnUpdate.Subscribe([this, &app] { app.OnBeforeBattleStep.Raise(*_battle); });
    app.OnBattleCreated.Raise(*_battle);
}

void BattleScene::Start() {
    if (_battle)
        _battle->Start();
}

void BattleScene::Update() {
    if (!_battle)
        return;
    const Engine::Time& time = GetWorld().GetTime();
    _battle->Driver.Advance(time.UnscaledDeltaTime() * time.TimeScale());
}

void BattleScene::OnDestroy() {
    App& app = App::Of(*this);
    if (app.CurrentBattle() == _battle.get())
        app.SetCurrentBattle(nullptr);
    _beforeStep.Reset();
    _battle.reset();
}

} // namespace Game::Core
