#include "game/battle/Battle.h"

#include "game/config/GameConfig.h"
#include "game/core/GlobalEventsManager.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/battle/towers/TowerFactory.h"

namespace Game {

namespace {
// The shop shows again this long after the wave return started.
constexpr float ShopRefillDelay = 0.1f;
} // namespace

Battle::Battle(BattleSetup setup)
    : Config(setup.Config), Save(setup.Save), Cash(setup.Cash), GlobalEvents(setup.GlobalEvents), Log(setup.Log),
      Driver(Time, Scheduler, setup.FrameRate), Random(setup.Seed), Tokens(setup.Cash),
      Context{Time,
              Scheduler,
              Log,
              Random,
              Events,
              setup.Config.FightSettings,
              setup.Config.DragNDropSettings,
              setup.Config.CharacterSettings,
              setup.Save,
              PlayerUpgrades,
              BotUpgrades,
              Tokens} {
    Bot.SetEnabled(setup.BotEnabled);

    const TowerSettingsSO* royal = setup.Config.GetTowerOfType(TowerTypes::RoyalTower);
    BoardDependencies board{setup.Config.GlobalSettings,
                            [this](const Core::Cost& cost) { return Cash.IsEnoughInGame(cost); },
                            setup.CreateTower ? setup.CreateTower : MakeTowerFactory(Roster),
                            {}};
    board.Sources.SlugTowerOnAbsorptTower = &RosterEvents.SlugTowerOnAbsorptTower;
    board.Sources.LevelManagerOnStartWave = &LevelOnStartWave;
    board.Sources.LevelManagerOnFinishWave = &LevelOnFinishWave;
    board.Sources.ShopOnHideHighlight = &ShopOnHideHighlight;
    Board = std::make_unique<LevelTowersHolder>(Context, setup.Layout, *royal, std::move(board));
    Roster.Board = Board.get();

    // Subscribed before the fight system, so it runs before the exchange.
    _subscriptions.Add(
        Events.EnemyOnFight.Subscribe([this](Enemy& enemy, Tower& tower) { OnBeforeExchange.Raise(enemy, tower); }));
    Fight = std::make_unique<FightSystem>(
        Context, FightSystemLinks{{Board->GetPath(false), Board->GetTriggerSpace(false)},
                                  {Board->GetPath(true), Board->GetTriggerSpace(true)},
                                  Board->GetRoyalTowerSlot().OnRoyalTowerDeath,
                                  Driver.OnPhysics,
                                  Bot,
                                  Save});

    Level = std::make_unique<LevelManager>(LevelManagerLinks{setup.Config.LevelsSettings,
                                                             setup.Config.GlobalSettings,
                                                             *Fight,
                                                             Save,
                                                             Cash,
                                                             GlobalEvents,
                                                             {HeroUpgradeOnHide},
                                                             Log});
    _subscriptions.Add(Level->OnStartWave.Subscribe([this] { LevelOnStartWave.Raise(); }));
    _subscriptions.Add(Level->OnFinishWave.Subscribe([this](bool success) { LevelOnFinishWave.Raise(success); }));

    Timer = std::make_unique<GameModeTimerSystem>(
        Scheduler, setup.Config.GlobalSettings, Save,
        GameModeTimerEvents{ShopOnOpen, HeroUpgradeOnShow, Level->OnStartWave});
    Timer->SetActive(true);

    Skills = std::make_unique<SkillsSystem>(
        Context, SkillsSystemLinks{setup.Config.Skills, *Board, *Fight, LevelOnStartWave, LevelOnFinishWave,
                                   &Level->OnLevelFinished, SkillTowerEventsOf(RosterEvents)});

    // The stand-in screens.
    _subscriptions.Add(Board->OnCompleteApplyStartWaveEfffects.Subscribe([this] {
        HeroUpgradeOnShow.Raise();
        HeroUpgradeOnHide.Raise();
    }));
    _subscriptions.Add(Level->OnStartWave.Subscribe([this] { _phase = BattlePhase::Fight; }));
    _subscriptions.Add(Level->OnFinishWave.Subscribe([this](bool) {
        Scheduler.Delay(_lifetime, ShopRefillDelay, Engine::Clock::Game, [this] {
            _phase = BattlePhase::Shop;
            ShopOnOpen.Raise();
        });
    }));
    _subscriptions.Add(Level->OnLevelFinished.Subscribe([this](GameOverType type) {
        _phase = BattlePhase::GameOver;
        _result = type;
    }));
}

Battle::~Battle() {
    _lifetime.End();
    _subscriptions.Clear();
    Skills.reset();
    Timer.reset();
    Level.reset();
    Fight.reset();
    Board.reset();
}

void Battle::Start() {
    Level->Start();
    _phase = BattlePhase::Shop;
    ShopOnOpen.Raise();
}

bool Battle::PressFight() {
    if (_phase != BattlePhase::Shop)
        return false;
    _phase = BattlePhase::StartWaveEffects;
    Events.FightButtonOnFightClick.Raise();
    return true;
}

} // namespace Game
