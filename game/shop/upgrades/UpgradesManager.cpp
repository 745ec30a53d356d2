/*
 * Connects the player's upgrade state to the battle's events and decides which cards may still be
 * offered. While active, a choice in the window reaches the inherited Upgrade, whose pick counts
 * then narrow the next offer, and each wave start pays the collected tokens into the in-game cash.
 */
#include "game/shop/upgrades/UpgradesManager.h"

#include "game/battle/Tower.h"
#include "game/battle/board/LevelTowersHolder.h"
#include "game/config/TowerSettingsSO.h"
#include "game/shop/CashManager.h"

namespace Game {

UpgradesManager::UpgradesManager(const GlobalUpgradeCardsSO& globalUpgradesSettings, Core::CashManager& cash,
                                 const Engine::Logger& log)
    : SideUpgrades(false), _globalUpgradesSettings(globalUpgradesSettings), _cash(cash), _log(log) {}

UpgradesManager::UpgradesManager(const GlobalUpgradeCardsSO& globalUpgradesSettings, Core::CashManager& cash,
                                 const Engine::Logger& log, UpgradesManagerEventSources sources)
    : SideUpgrades(false), _globalUpgradesSettings(globalUpgradesSettings), _cash(cash), _log(log),
      _sources(sources) {}

UpgradesManager::~UpgradesManager() = default;

void UpgradesManager::SetActive(bool active) {
    if (active == _isActive)
        return;
    _isActive = active;
    if (!active) {
        _subscriptions.Clear();
        return;
    }
    // The manager counts as active even without sources. Sources set afterwards are wired after
    // SetActive(false) and SetActive(true), as a repeated SetActive(true) returns early.
    if (!_sources)
        return;
    _subscriptions.Add(_sources->HeroUpgradeCanvasOnUpgrade.Subscribe(
        [this](const Game::Upgrade* upgrade, const std::string& key) { Upgrade(upgrade, key); }));
    _subscriptions.Add(_sources->LevelManagerOnStartWave.Subscribe([this] { OnStartWave(); }));
}

bool UpgradesManager::HasPlayerTowerOfType(const TowerSettingsSO& tower) const {
    return _board && !_board->GetTowersOfType(tower.Type, false).empty();
}

std::vector<const UpgradeCardSO*> UpgradesManager::GetAvailableUpgradeCards() const {
    std::vector<const UpgradeCardSO*> available;
    for (const UpgradeCardSO* card : _globalUpgradesSettings.HeroUpgradeCards) {
        // Four level entries give MaxPicks 3, so the card drops out at level 3. A card without
        // entries gives -1 and is not offered.
        if (GetUpgradeLevel(card->UpgradeKey()) >= card->MaxPicks())
            continue;
        if (card->ShowOnlyIfTowerInSlot && card->TowerInSlot && !HasPlayerTowerOfType(*card->TowerInSlot))
            continue;
        available.push_back(card);
    }
    return available;
}

void UpgradesManager::UseFreeCard() {
    // Cleared before the event, so listeners already see HasFreeCard as false.
    _hasFreeCard = false;
    OnUseFreeCard.Raise();
}

void UpgradesManager::OnStartWave() {
    _cash.AddInGame(static_cast<float>(_extraTokensOnStartWave), Core::Currencies::Tokens);
}

} // namespace Game
