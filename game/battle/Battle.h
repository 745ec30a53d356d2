#pragma once
// Battle: the battle scene as one object. It owns the world's clocks, scheduler, frame driver and
// random generator, the battle's events and both sides' upgrade states, and builds the board, the
// fight system, the level manager and the phase timer from the content and the saved state; it runs
// them on the frame driver and tears them down in reverse order. The application's long-lived
// services (saved state, currency owner, global events, logger) are handed in and outlive it.
//
// Until the shop and hero-upgrade screens exist, the battle carries their events as stand-ins: the
// shop's open event, and the hero-upgrade screen's show and hide, which it raises back to back when
// the start-wave effects are done, so the round runs: shop -> fight button -> start-wave effects ->
// hero upgrade shown and hidden -> wave -> (0.1 s after the wave return) shop again. The shop's paid
// reroll is RosterEvents.RerollButtonOnRerollClick until the shop screen raises it.
//
// With BattleScreens::Models the battle builds the real screens and the whole opponent instead: the
// player's hero upgrades (UpgradesManager, in place of PlayerUpgrades), the hero upgrade window
// (HeroUpgradeCanvas; its show and hide are relayed through HeroUpgradeOnShow and HeroUpgradeOnHide,
// which the phase timer and the level listen to), the shop stock (Inventory), the shop screen
// (ShopUI on its own interface root seen through the battle's camera; its open and hide-highlight events
// are relayed through ShopOnOpen and ShopOnHideHighlight) and the bot's deck, hand and upgrades
// (BotSystem's components, its upgrades manager in place of BotUpgrades). A match is then played only
// through those models.
#include "engine/FrameDriver.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "engine/camera/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIRoot.h"
#include "game/battle/BattleContext.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/IUpgradeState.h"
#include "game/battle/Tower.h"
#include "game/battle/board/BoardContext.h"
#include "game/battle/board/BoardLayout.h"
#include "game/battle/board/LevelTowersHolder.h"
#include "game/battle/fight/FightSystem.h"
#include "game/battle/level/GameModeTimerSystem.h"
#include "game/battle/level/LevelManager.h"
#include "game/battle/skills/SkillsSystem.h"
#include "game/battle/towers/RosterContext.h"
#include "game/battle/towers/TowerRosterEvents.h"
#include "game/bot/BotSystem.h"
#include "game/match/PlayerAction.h"
#include "game/shop/CashTokenSink.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {
class CameraFollower;
}

namespace Game {

class GameConfig;
class HeroUpgradeCanvas;
class Inventory;
class UpgradesConfig;
class UpgradesManager;
struct BotConfig;
struct SaveData;
namespace UI {
class ShopUI;
}
namespace Core {
class CashManager;
class GlobalEventsManager;
struct CameraSettings;
} // namespace Core

// StandIn: the screens' events are stand-ins (the designers' sandbox and the rules' tests).
// Models: the shop, the hero upgrade window and the bot are the real models.
enum class BattleScreens { StandIn, Models };

struct BattleSetup {
    const GameConfig& Config;
    const BoardLayout& Layout;
    SaveData& Save;
    Core::CashManager& Cash;
    Core::GlobalEventsManager& GlobalEvents;
    const Engine::Logger& Log;
    std::uint64_t Seed = 1;
    float FrameRate = Engine::FrameDriver::DefaultFrameRate;
    bool BotEnabled = true;
    // Null: every tower type gets its own class from the roster.
    TowerFactory CreateTower = nullptr;
    BattleScreens Screens = BattleScreens::StandIn;
    // Models only (both required there): the hero upgrade and shop screen content, the bot's settings.
    const UpgradesConfig* Upgrades = nullptr;
    const BotConfig* BotSettings = nullptr;
    // The camera rig that sees the board; required with the models (the shop screen's drops go
    // through its camera), optional otherwise.
    const Core::CameraSettings* Camera = nullptr;
};

// Where the round stands, as the stand-in screens see it.
enum class BattlePhase { Shop, StartWaveEffects, Fight, GameOver };

class Battle {
public:
    explicit Battle(BattleSetup setup);
    ~Battle();
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    // The scene starts: the level is set up and the shop opens.
    void Start();
    // What the fight button does; only in the shop phase (with the models: a click of the shop's
    // fight button).
    bool PressFight();
    void StepFrame() { Driver.Step(Driver.FrameDelta()); }
    // Steps frames until the predicate holds; false when maxFrames ran out first.
    bool RunUntil(const std::function<bool()>& done, long maxFrames) {
        return Driver.RunUntil(done, maxFrames);
    }

    BattlePhase Phase() const { return _phase; }
    // Whether the player's battle speed applies now: from the fight button's start-of-wave effects
    // to the wave's end, except while the hero upgrade window is open. The shop and the upgrade
    // window run one battle frame per frame at any speed, so their timers keep real seconds.
    bool FollowsBattleSpeed() const;
    BattleScreens Screens() const { return _screens; }
    bool IsGameOver() const { return _phase == BattlePhase::GameOver; }
    GameOverType Result() const { return _result; }

    const GameConfig& Config;
    SaveData& Save;
    Core::CashManager& Cash;
    Core::GlobalEventsManager& GlobalEvents;
    const Engine::Logger& Log;

    Engine::Time Time;
    Engine::Scheduler Scheduler{Time};
    Engine::FrameDriver Driver;
    Engine::Random Random;
    BattleEvents Events;
    UpgradeState PlayerUpgrades;
    UpgradeState BotUpgrades;
    CashTokenSink Tokens;
    // Models only; built before the context, which refers to them.
    std::unique_ptr<UpgradesManager> PlayerUpgradesManager;
    BotSystem Bot;
    BattleContext Context;
    TowerRosterEvents RosterEvents;
    RosterContext Roster{Context, RosterEvents};

    // Stand-ins for the screens' events.
    Engine::Event<> ShopOnOpen;
    Engine::Event<> HeroUpgradeOnShow;
    Engine::Event<> HeroUpgradeOnHide;
    Engine::Event<> ShopOnHideHighlight;
    // Raised at a meeting of an enemy and a tower just before the exchange of blows (observers mark
    // where an exchange begins; the fight system then resolves it).
    Engine::Event<Enemy&, Tower&> OnBeforeExchange;
    // Relays of the level manager's wave events, so the board can be built before the level manager.
    Engine::Event<> LevelOnStartWave;
    Engine::Event<bool> LevelOnFinishWave;
    // Every player action done in this battle, once done: by ExecuteAction and by a finger's drop on
    // the board (a replay's recorder listens here).
    Engine::Event<const PlayerAction&> OnPlayerAction;

    std::unique_ptr<LevelTowersHolder> Board;
    std::unique_ptr<FightSystem> Fight;
    std::unique_ptr<LevelManager> Level;
    std::unique_ptr<GameModeTimerSystem> Timer;
    std::unique_ptr<SkillsSystem> Skills;

    // The one camera rig of the battle, null when the setup gave no camera settings. It follows its
    // target and runs its point-of-view, field-of-view and shake changes in the driver's late pass;
    // the shop screen, the auto-player and the window all project through its camera.
    Engine::CameraFollower* CameraRig() const { return _cameraRig.get(); }
    const Engine::Camera* Camera() const;

    // Models only (null otherwise).
    Engine::UIRoot ShopCanvas;
    std::unique_ptr<HeroUpgradeCanvas> HeroUpgrades;
    std::unique_ptr<UI::ShopUI> Shop;
    std::unique_ptr<Inventory> ShopStock;

private:
    IUpgradeState& MakePlayerUpgrades(const BattleSetup& setup);
    IUpgradeState& MakeBotUpgrades(const BattleSetup& setup);
    void BuildCamera(const Core::CameraSettings& settings);
    void BuildScreens(const BattleSetup& setup);

    BattleScreens _screens = BattleScreens::StandIn;
    // The rig's tweens and its own shake noise, so the camera never shifts the battle's draws; every
    // battle starts the noise afresh, so a replay sees the camera the recording saw.
    Engine::TweenRunner _cameraTweens{Scheduler};
    Engine::Random _cameraRandom{7};
    std::unique_ptr<Engine::CameraFollower> _cameraRig;
    // Inventory.OnAddItem relayed to the shop screen (each is built with the other's events).
    Engine::Event<const Item&> _inventoryOnAddItem;
    Engine::SubscriptionSet _subscriptions;
    Engine::Lifetime _lifetime;
    BattlePhase _phase = BattlePhase::Shop;
    GameOverType _result = GameOverType::Win;
};

} // namespace Game
