#pragma once
// Battle: the battle scene as one object. It owns the world's clocks, scheduler, frame driver and
// random generator, the battle's events, and builds the board, the fight system, the level manager,
// the phase timer, the skills, the screens and the whole opponent from the content and the saved
// state; it runs them on the frame driver and tears them down in reverse order. The application's
// long-lived services (saved state, currency owner, global events, logger) are handed in and outlive
// it.
//
// The screens are the real models: the player's hero upgrades (UpgradesManager), the hero upgrade
// window (HeroUpgradeCanvas; its show and hide are relayed through HeroUpgradeOnShow and
// HeroUpgradeOnHide, which the phase timer and the level listen to), the shop stock (Inventory), the
// shop screen (ShopUI on its own interface root seen through the battle's camera; its open and
// hide-highlight events are relayed through ShopOnOpen and ShopOnHideHighlight) and the bot's deck,
// hand and upgrades (BotSystem's components). The relays exist because those listeners are built
// before the screens. A round: shop -> fight (a player action) -> start-wave effects -> hero upgrade
// window -> wave -> shop again, or the end of the match; a match is played only through the models.
#include "engine/FrameDriver.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scheduler.h"
#include "engine/Signal.h"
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

struct MatchContent;

struct BattleSetup {
    const GameConfig& Config;
    const BoardLayout& Layout;
    // The hero upgrade and shop screen content, the bot's settings and the camera rig that sees the
    // board (the shop screen's drops go through its camera).
    const UpgradesConfig& Upgrades;
    const BotConfig& BotSettings;
    const Core::CameraSettings& Camera;
    SaveData& Save;
    Core::CashManager& Cash;
    Core::GlobalEventsManager& GlobalEvents;
    const Engine::Logger& Log;
    std::uint64_t Seed = 1;
    float FrameRate = Engine::FrameDriver::DefaultFrameRate;
    // False: the opponent sits the battle out: no enemies walk its path and its shop, hand and
    // upgrades stay idle.
    bool BotEnabled = true;
    // Null: every tower type gets its own class from the roster.
    TowerFactory CreateTower = nullptr;

    // The battle of a match on `content`, every other member at its default.
    static BattleSetup Of(const MatchContent& content, SaveData& save, Core::CashManager& cash,
                          Core::GlobalEventsManager& globalEvents, const Engine::Logger& log,
                          std::uint64_t seed);
};

// Where the round stands.
enum class BattlePhase { Shop, StartWaveEffects, Fight, GameOver };

class Battle {
public:
    explicit Battle(BattleSetup setup);
    ~Battle();
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    // The scene starts: the level is set up and the shop opens.
    void Start();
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
    CashTokenSink Tokens;
    // Built before the context, which refers to it.
    std::unique_ptr<UpgradesManager> PlayerUpgradesManager;
    BotSystem Bot;
    BattleContext Context;
    TowerRosterEvents RosterEvents;
    RosterContext Roster{Context, RosterEvents};

    // Relays of the screens' events.
    Engine::Event<> ShopOnOpen;
    Engine::Signal<Battle> HeroUpgradeOnShow;
    Engine::Signal<Battle> HeroUpgradeOnHide;
    Engine::Event<> ShopOnHideHighlight;
    // Raised at a meeting of an enemy and a tower just before the exchange of blows (observers mark
    // where an exchange begins; the fight system then resolves it).
    Engine::Signal<Battle, Enemy&, Tower&> OnBeforeExchange;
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

    // The one camera rig of the battle. It follows its target and runs its point-of-view, field-of-view and
    // shake changes in the driver's late pass; the shop screen, the auto-player and the window all project
    // through its camera.
    Engine::CameraFollower* CameraRig() const { return _cameraRig.get(); }
    const Engine::Camera* Camera() const;

    Engine::UIRoot ShopCanvas;
    std::unique_ptr<HeroUpgradeCanvas> HeroUpgrades;
    std::unique_ptr<UI::ShopUI> Shop;
    std::unique_ptr<Inventory> ShopStock;

private:
    IUpgradeState& MakePlayerUpgrades(const BattleSetup& setup);
    IUpgradeState& MakeBotUpgrades(const BattleSetup& setup);
    void BuildCamera(const Core::CameraSettings& settings);
    void BuildScreens(const BattleSetup& setup);

    // The rig's tweens and its own shake noise, so the camera never shifts the battle's draws; every
    // battle starts the noise afresh, so a replay sees the camera the recording saw.
    Engine::TweenRunner _cameraTweens{Scheduler};
    Engine::Random _cameraRandom{7};
    std::unique_ptr<Engine::CameraFollower> _cameraRig;
    // Inventory.OnAddItem relayed to the shop screen (each is built with the other's events).
    Engine::Event<const Item&> _inventoryOnAddItem;
    Engine::SubscriptionSet _subscriptions;
    BattlePhase _phase = BattlePhase::Shop;
    GameOverType _result = GameOverType::Win;
};

} // namespace Game
