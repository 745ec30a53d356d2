/*
 * Connects the parts of one battle and takes them apart again. The constructor builds each part
 * from references to earlier ones, and where a listener must exist before its source, an event
 * owned by the battle stands between them and is subscribed to the source later. The round's phase
 * moves in Start and in event handlers set up during construction, and FollowsBattleSpeed derives
 * the pace from it. Since the parts hold on to each other's events, the order of building,
 * subscribing and destroying is part of the behavior.
 */
#include "game/battle/Battle.h"

#include "engine/camera/CameraFollower.h"
#include "game/battle/towers/TowerFactory.h"
#include "game/bot/BotSettings.h"
#include "game/config/GameConfig.h"
#include "game/core/CameraSettingsLoader.h"
#include "game/core/GlobalEventsManager.h"
#include "game/match/MatchContent.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/shop/Inventory.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/shop/upgrades/UpgradesConfig.h"
#include "game/shop/upgrades/UpgradesManager.h"
#include "game/ui/shop/ShopUI.h"

namespace Game {

// The pointers in content must not be null. The setup holds references to what they point at, and
// the battle keeps some of them, so the content has to outlive the battle and not just this call.
BattleSetup BattleSetup::Of(const MatchContent& content, SaveData& save, Core::CashManager& cash,
                            Core::GlobalEventsManager& globalEvents, const Engine::Logger& log,
                            std::uint64_t seed) {
    return BattleSetup{*content.Config,
                       *content.Layout,
                       *content.Upgrades,
                       *content.Bot,
                       *content.Camera,
                       save,
                       cash,
                       globalEvents,
                       log,
                       seed};
}

// Members are initialized in the order the header declares them, whatever the order here.
// PlayerUpgradesManager and Bot are declared before Context because the two Make calls in
// Context's initializer fill them; declared after it, the pointer's own initialization would come
// later and lose the manager just made.
Battle::Battle(BattleSetup setup)
    : Config(setup.Config), Save(setup.Save), Cash(setup.Cash), GlobalEvents(setup.GlobalEvents),
      Log(setup.Log), Driver(Time, Scheduler, setup.FrameRate), Random(setup.Seed),
      Tokens(setup.Cash), Context{Time,
                                  Scheduler,
                                  Log,
                                  Random,
                                  Events,
                                  setup.Config.FightSettings,
                                  setup.Config.DragNDropSettings,
                                  setup.Config.CharacterSettings,
                                  setup.Save,
                                  MakePlayerUpgrades(setup),
                                  MakeBotUpgrades(setup),
                                  Tokens} {
    Bot.SetEnabled(setup.BotEnabled);

    const TowerSettingsSO* royal = setup.Config.GetTowerOfType(TowerTypes::RoyalTower);
    // The wave events passed here are the battle's relays, as the level manager does not exist
    // yet. The affordability check asks Cash at each call, so it sees the current balance.
    BoardDependencies board{setup.Config.GlobalSettings,
                            [this](const Core::Cost& cost) { return Cash.IsEnoughInGame(cost); },
                            setup.CreateTower ? setup.CreateTower : MakeTowerFactory(Roster),
                            {LevelOnStartWave, LevelOnFinishWave, ShopOnHideHighlight,
                             RosterEvents.SlugTowerOnAbsorptTower, PlayerUpgradesManager->OnAddExtraLevelSlot,
                             Bot.UpgradesManager()->OnAddExtraLevelSlot}};
    Board = std::make_unique<LevelTowersHolder>(Context, setup.Layout, *royal, std::move(board));
    // The roster and the player's upgrades were both created before the board, so they receive its
    // address only now.
    Roster.Board = Board.get();
    PlayerUpgradesManager->SetBoard(Board.get());

    // Subscribed before the fight system, so it runs before the exchange.
    _subscriptions.Add(Events.EnemyOnFight.Subscribe(
        [this](Enemy& enemy, Tower& tower) { OnBeforeExchange.Raise(enemy, tower); }));
    // Takes paths, trigger spaces and the royal tower's death event straight from the board, which
    // is why the board is built first and the destructor releases the fight before it.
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
    _subscriptions.Add(
        Level->OnFinishWave.Subscribe([this](bool success) { LevelOnFinishWave.Raise(success); }));

    // The level already exists, so its event is passed directly; the shop and the hero upgrade
    // window come later in BuildScreens, so the timer listens to their relays.
    Timer = std::make_unique<GameModeTimerSystem>(
        Scheduler, setup.Config.GlobalSettings, Save,
        GameModeTimerEvents{ShopOnOpen, HeroUpgradeOnShow, Level->OnStartWave});
    Timer->SetActive(true);

    Skills = std::make_unique<SkillsSystem>(
        Context, SkillsSystemLinks{setup.Config.Skills, *Board, *Fight, LevelOnStartWave, LevelOnFinishWave,
                                   Level->OnLevelFinished, SkillTowerEventsOf(RosterEvents)});

    // The camera must precede the screens: BuildScreens hands Camera() to the shop canvas, and
    // Camera() dereferences the rig.
    BuildCamera(setup.Camera);
    BuildScreens(setup);
    // No handler here leaves the Fight phase when a wave finishes; it lasts until the shop opens
    // or the match ends. Code that needs to know whether a wave is running must also ask
    // Fight->IsFightActive().
    _subscriptions.Add(Level->OnStartWave.Subscribe([this] { _phase = BattlePhase::Fight; }));
    _subscriptions.Add(Level->OnLevelFinished.Subscribe([this](GameOverType type) {
        _phase = BattlePhase::GameOver;
        _result = type;
    }));
}

// Runs inside Context's initializer, so it may use only members declared before Context, such as
// Cash and Log. The battle owns the manager; the context gets a reference to it.
IUpgradeState& Battle::MakePlayerUpgrades(const BattleSetup& setup) {
    PlayerUpgradesManager = std::make_unique<UpgradesManager>(setup.Upgrades.HeroUpgradeCards, Cash, Log);
    return *PlayerUpgradesManager;
}

IUpgradeState& Battle::MakeBotUpgrades(const BattleSetup& setup) {
    const BotUpgradeSettings& pool = setup.BotSettings.Upgrades;
    return Bot.CreateUpgradesManager(BotUpgradesManagerLinks{Time,
                                                             Random,
                                                             Log,
                                                             pool.HeroUpgradeCards,
                                                             pool.RequiredForChooseCards,
                                                             {HeroUpgradeOnShow, LevelOnStartWave}});
}

void Battle::BuildCamera(const Core::CameraSettings& settings) {
    // The view is the logical layout whatever the window's size, so headless runs and the window
    // put every world point on the same layout point.
    Engine::CameraRigSettings rig = settings.Rig;
    rig.ScreenSize = ShopCanvas.LayoutSize();
    _cameraRig =
        std::make_unique<Engine::CameraFollower>(Driver, _cameraTweens, _cameraRandom, Log, std::move(rig));
    // Copied so that the callback holds its own value instead of a reference to the settings. The
    // rig therefore follows one fixed point with no rotation.
    const Engine::Vec3 target = settings.FollowTarget;
    _cameraRig->SetFollowTarget([target] { return Engine::Pose{target, Engine::Quat::Identity()}; });
    _cameraRig->SyncCamera();
}

// The address points into the rig, so it is valid only between BuildCamera and the rig's reset in
// the destructor.
const Engine::Camera* Battle::Camera() const {
    return &_cameraRig->CameraComponent();
}

// Each screen needs events of the one before: the window uses the board and timer, the shop uses
// the window's hide event, and the stock uses the shop's events. The shop also needs the stock's
// add event, and that loop is broken by _inventoryOnAddItem.
void Battle::BuildScreens(const BattleSetup& setup) {
    const UpgradesConfig& upgrades = setup.Upgrades;
    UpgradesManager& manager = *PlayerUpgradesManager;

    HeroUpgrades = std::make_unique<HeroUpgradeCanvas>(
        Scheduler, Time, Random, Log, upgrades, manager, Cash, Save,
        HeroUpgradeCanvasEventSources{Board->OnCompleteApplyStartWaveEfffects, Timer->OnUpdateTimer,
                                      Timer->OnPassTimer});
    // Closes another loop: the window takes the manager when constructed, while the manager
    // listens to the window's OnUpgrade, so its sources can be set only now.
    manager.SetSources({HeroUpgrades->OnUpgrade, LevelOnStartWave});

    ShopCanvas.SetWorldCamera(Camera());
    UI::ShopUIDependencies shop{Time,
                                Scheduler,
                                setup.Config.DragNDropSettings,
                                Cash,
                                &manager,
                                Save,
                                Log,
                                ShopCanvas,
                                *Board,
                                setup.Config.EffectsConditionNames,
                                Events.FightButtonOnFightClick,
                                setup.Config.GlobalSettings.InventorySize,
                                upgrades.ShopReroll.RerollCost,
                                upgrades.ShopReroll.RerollCooldown,
                                {},
                                {}};
    shop.Sources = {&_inventoryOnAddItem,  &RosterEvents.RerollButtonOnRerollClick,
                    &LevelOnStartWave,     &LevelOnFinishWave,
                    &Timer->OnUpdateTimer, &Timer->OnPassTimer,
                    &HeroUpgrades->OnHide};
    shop.OnPlayerAction = &OnPlayerAction;
    Shop = std::make_unique<UI::ShopUI>(shop);

    // The rare tower check is a callback, so an upgrade gained during the match counts from the
    // next time the stock asks.
    ShopStock = std::make_unique<Inventory>(
        Context, setup.Config, Save, [&manager] { return manager.HasRareTower(); },
        InventoryEventSources{Shop->OnClearInventorySlot, Shop->OnPlaceInInventory, Shop->OnReroll,
                              LevelOnFinishWave, manager.OnNextAddTowersNeedToAddEpic, HeroUpgrades->OnHide});
    _subscriptions.Add(
        ShopStock->OnAddItem.Subscribe([this](const Item& item) { _inventoryOnAddItem.Raise(item); }));

    // The opponent's components are built even when the bot is disabled; BotEnabled decides only
    // whether they are activated below.
    Bot.CreateComponents(BotComponentsLinks{Context,
                                            setup.Config,
                                            setup.BotSettings,
                                            Save,
                                            *Board,
                                            [this] { return Cash.GetAmountInGame(Core::Currencies::Tokens); },
                                            {LevelOnFinishWave, HeroUpgrades->OnHide}});

    // Activation waits until all screens exist and their sources are linked, so none of them
    // becomes active while another is still missing.
    manager.SetActive(true);
    HeroUpgrades->SetActive(true);
    ShopStock->SetActive(true);
    Bot.SetActive(setup.BotEnabled);

    // The screens' events reach the timer, the level and the board through the battle's relays;
    // subscribed last, so the shop and the stock have cleared before the wave starts.
    _subscriptions.Add(HeroUpgrades->OnShow.Subscribe([this] { HeroUpgradeOnShow.Raise(); }));
    _subscriptions.Add(HeroUpgrades->OnHide.Subscribe([this] { HeroUpgradeOnHide.Raise(); }));
    _subscriptions.Add(Shop->OnHideHighlight.Subscribe([this] { ShopOnHideHighlight.Raise(); }));
    // A shop opening after the match has ended must not turn GameOver back into Shop, as
    // IsGameOver reads the phase. The relay is raised in either case.
    _subscriptions.Add(Shop->OnOpenShop.Subscribe([this] {
        if (_phase != BattlePhase::GameOver)
            _phase = BattlePhase::Shop;
        ShopOnOpen.Raise();
    }));
    // Only a click in the shop starts the effects; a click during Fight, for example, leaves the
    // phase at Fight.
    _subscriptions.Add(Events.FightButtonOnFightClick.Subscribe([this] {
        if (_phase == BattlePhase::Shop)
            _phase = BattlePhase::StartWaveEffects;
    }));
}

// Default destruction would free the camera rig before the screens, as it is declared after them.
// The explicit order drops the subscriptions first, so no handler reaches a part already gone, and
// keeps the board until the skills, level and fight are released. Bot and PlayerUpgradesManager
// outlive this body as members, so they are deactivated here instead of reset.
Battle::~Battle() {
    _subscriptions.Clear();
    Shop.reset();
    ShopStock.reset();
    HeroUpgrades.reset();
    Bot.SetActive(false);
    PlayerUpgradesManager->SetActive(false);
    Skills.reset();
    Timer.reset();
    Level.reset();
    Fight.reset();
    Board.reset();
    // The canvas holds a plain pointer into the rig, so it is cleared before the rig is freed.
    ShopCanvas.SetWorldCamera(nullptr);
    _cameraRig.reset();
}

// The phase is set after the level starts, so a phase change raised during Level->Start() does not
// stick. The shop screen starts last, once the stock and the bot have started.
void Battle::Start() {
    Level->Start();
    _phase = BattlePhase::Shop;
    ShopStock->Start();
    Bot.Start();
    Shop->Start();
}

// The order of the tests matters. The hero upgrade window can be open while the phase is still
// StartWaveEffects, so the window is checked first; otherwise the next test would return true and
// speed up its timer. After a wave ends, the phase is still Fight but IsFightActive() is false, so
// the results play at real pace.
bool Battle::FollowsBattleSpeed() const {
    // The frozen upgrade window and its opening keep real pace: its timer counts real seconds.
    if (Time.TimeScale() <= 0.0f || HeroUpgrades->IsOpened())
        return false;
    if (_phase == BattlePhase::StartWaveEffects)
        return true;
    // Only the wave itself: the results between waves and the shop's return play at real pace.
    return _phase == BattlePhase::Fight && Fight && Fight->IsFightActive();
}

} // namespace Game
