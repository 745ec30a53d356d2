#pragma once
// BoardContext: what every slot of one board shares, owned by the board's LevelTowersHolder: the
// battle, the merge settings, the purse check for cards, the tower factory, the foreign events the
// slots listen to, the slots' own class-level events, and the bin of removed towers.
//
// BoardDependencies is what the battle hands the board when it builds it. Foreign events are
// pointers to events owned by other components; a null one is simply never raised in this battle.
// The fight button and Tower.OnDeath come from the BattleEvents of the context.
#include "engine/Event.h"
#include "engine/Scheduler.h"
#include "engine/Signal.h"
#include "game/battle/BattleContext.h"
#include "game/battle/Item.h"
#include "game/shop/Currencies.h"

#include <functional>
#include <memory>
#include <vector>

namespace Game {

class Tower;
struct TowerSettingsSO;
struct GlobalGameSettingsSO;

// Builds the tower object of a record; the class of the tower follows the record's type.
using TowerFactory = std::function<std::unique_ptr<Tower>(const BattleContext&, const TowerSettingsSO&)>;
// The base Tower for every record, until the roster plugs in its classes.
std::unique_ptr<Tower> CreateBaseTower(const BattleContext& context, const TowerSettingsSO& config);

// Whether the player can pay a cost from the in-battle currencies.
using PurseCheck = std::function<bool(const Core::Cost&)>;

// What the board's slots and rows listen to; every one is wired.
struct BoardEventSources {
    Engine::Listenable<> LevelManagerOnStartWave;
    Engine::Listenable<bool> LevelManagerOnFinishWave;
    // The shop screen's hide-highlight event, raised at every drop.
    Engine::Listenable<> ShopOnHideHighlight;
    Engine::Listenable<Tower&> SlugTowerOnAbsorptTower;
    Engine::Listenable<> UpgradesManagerOnAddExtraLevelSlot;
    Engine::Listenable<> BotUpgradesManagerOnAddExtraLevelSlot;
};

struct BoardDependencies {
    const GlobalGameSettingsSO& GameSettings;
    PurseCheck CanPay;
    TowerFactory CreateTower = CreateBaseTower;
    BoardEventSources Sources;
};

// The class-level events of LevelSlot, shared by every slot of the board.
struct BoardEvents {
    // A tower was sold here (the payload is the sell card); the shop screen pays the sale.
    Engine::Event<const Item&> LevelSlotOnSellItem;
    // The player placed or merged a card here.
    Engine::Event<const Item&> LevelSlotOnSetupComplete;
};

class BoardContext {
public:
    BoardContext(const BattleContext& battle, BoardDependencies dependencies);
    ~BoardContext();
    BoardContext(const BoardContext&) = delete;
    BoardContext& operator=(const BoardContext&) = delete;

    const BattleContext& Battle;
    const GlobalGameSettingsSO& GameSettings;
    PurseCheck CanPay;
    TowerFactory CreateTower;
    BoardEventSources Sources;
    BoardEvents Events;

    // Takes a tower off the board: it is deactivated at once and freed on the next frame, so an event
    // still being raised with it (absorption, death) never hands a freed tower to later listeners.
    void Remove(std::unique_ptr<Tower> tower);
    std::size_t PendingRemovals() const { return _removed.size(); }

private:
    Engine::Task FreeRemovedNextFrame();

    std::vector<std::unique_ptr<Tower>> _removed;
    bool _isFreeScheduled = false;
    Engine::Lifetime _lifetime;
};

} // namespace Game
