/*
 * Builds, starts, switches and tears down the bot's components in the order their references
 * require. CreateUpgradesManager comes first, then CreateComponents, then Start; Start and
 * SetActive skip whatever has not been built. SetActive reaches the components only and leaves the
 * Enabled flag as it is.
 */
#include "game/bot/BotSystem.h"

#include "game/battle/Tower.h"
#include "game/battle/board/LevelTowersHolder.h"

#include <cassert>

namespace Game {

BotSystem::~BotSystem() {
    _towerSetter.reset();
    _inventory.reset();
    _upgrades.reset();
}

// The shop and the hand refer to the old manager, so both go before it is replaced, and
// CreateComponents has to run again afterwards.
BotUpgradesManager& BotSystem::CreateUpgradesManager(BotUpgradesManagerLinks links) {
    _towerSetter.reset();
    _inventory.reset();
    _upgrades = std::make_unique<BotUpgradesManager>(links);
    return *_upgrades;
}

void BotSystem::CreateComponents(BotComponentsLinks links) {
    assert(_upgrades && "the bot's upgrades manager comes first");
    if (!_upgrades)
        return;
    // The old hand refers to the old shop, which the assignment to _inventory below destroys.
    _towerSetter.reset();
    _upgrades->SetBoard(&links.Board);
    _inventory = std::make_unique<BotInventory>(BotInventoryLinks{links.Battle, links.Config, links.Save,
                                                                  links.Settings.Inventory, *_upgrades,
                                                                  links.InventorySources});
    _towerSetter = std::make_unique<BotTowerSetter>(
        BotTowerSetterLinks{links.Battle, links.Settings.SpawnRules, links.Settings.Behaviour, *_inventory,
                            *_upgrades, links.Board.GetActualTowers(true), std::move(links.PlayerTokens)});
}

void BotSystem::Start() {
    if (_inventory)
        _inventory->Start();
    if (_towerSetter)
        _towerSetter->Start();
}

void BotSystem::SetActive(bool active) {
    if (_upgrades)
        _upgrades->SetActive(active);
    if (_inventory)
        _inventory->SetActive(active);
    if (_towerSetter)
        _towerSetter->SetActive(active);
}

} // namespace Game
