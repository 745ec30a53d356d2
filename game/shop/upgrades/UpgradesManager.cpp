#include "game/shop/upgrades/UpgradesManager.h"

#include "game/battle/Tower.h"
#include "game/battle/board/LevelTowersHolder.h"
#include "game/config/TowerSettingsSO.h"
#include "game/shop/CashManager.h"

namespace Game {

UpgradesManager::UpgradesManager(const GlobalUpgradeCardsSO& globalUpgradesSettings, Core::CashManager& cash,
                                 const Engine::Logger& log, UpgradesManagerEventSources sources)
    : _globalUpgradesSettings(globalUpgradesSettings), _cash(cash), _log(log), _sources(sources) {}

UpgradesManager::~UpgradesManager() = default;

void UpgradesManager::SetActive(bool active) {
    if (active == _isActive)
        return;
    _isActive = active;
    if (!active) {
        _subscriptions.Clear();
        return;
    }
    if (auto* e = _sources.HeroUpgradeCanvasOnUpgrade)
        _subscriptions.Add(e->Subscribe(
            [this](const Game::Upgrade* upgrade, const std::string& key) { Upgrade(upgrade, key); }));
    if (auto* e = _sources.LevelManagerOnStartWave)
        _subscriptions.Add(e->Subscribe([this] { OnStartWave(); }));
}

void UpgradesManager::Upgrade(const Game::Upgrade* upgrade, const std::string& key) {
    if (!upgrade)
        return;
    if (!Apply(*upgrade))
        return;
    _upgrades[key] += 1;
}

bool UpgradesManager::Apply(const Game::Upgrade& upgrade) {
    const float v = upgrade.Value;
    const int amount = static_cast<int>(v);
    // The player's towers: each occupied level slot of the row, then the Royal tower.
    const auto playerTowers = [this] {
        return _board ? _board->GetAllTowers(nullptr, false) : std::vector<Tower*>{};
    };
    switch (upgrade.Kind) {
    case UpgradeKind::ReplenishmentOfTheTreasury:
        _extraTokensOnStartWave += amount;
        return true;
    case UpgradeKind::RoyalBlood:
        if (_board)
            for (Tower* royal : _board->GetTowersOfType(TowerTypes::RoyalTower, false)) {
                royal->AddPermanentAttack(amount);
                royal->AddPermanentHP(amount);
                royal->UpdateView();
            }
        return true;
    case UpgradeKind::Discount:
        _hasFreeCard = true;
        return true;
    case UpgradeKind::Strengthening:
        for (Tower* tower : playerTowers()) {
            tower->AddPermanentHP(amount);
            tower->UpdateView();
        }
        return true;
    case UpgradeKind::WeaponSharpening:
        for (Tower* tower : playerTowers()) {
            tower->AddPermanentAttack(amount);
            tower->UpdateView();
        }
        return true;
    case UpgradeKind::EpicLuck:
        OnNextAddTowersNeedToAddEpic.Raise();
        return true;
    case UpgradeKind::RareLuck:
        _hasRareTower = true;
        return true;
    case UpgradeKind::Expansion:
        OnAddExtraLevelSlot.Raise();
        return true;
    case UpgradeKind::AcceleratedTraining:
        _extraExperience += v;
        return true;
    case UpgradeKind::InteractionEnhancement:
        _extraTemporaryBonus += v;
        return true;
    case UpgradeKind::Fatigue:
        _decreaseEnemyStatsCoefficient -= v;
        return true;
    case UpgradeKind::IncreasedConcentration:
        _poisonCoefficient += v;
        return true;
    case UpgradeKind::MoreGunpowder:
        _explosionCoefficient += v;
        return true;
    case UpgradeKind::DeathRattle:
        _extraDeathCoefficient += v;
        return true;
    case UpgradeKind::SolidFoundation:
        _extraMaxLevel = 0;
        _onAddExtraTowerLevel.Raise();
        return true;
    }
    return false;
}

int UpgradesManager::GetUpgradeLevel(const std::string& upgradeKey) const {
    const auto it = _upgrades.find(upgradeKey);
    return it == _upgrades.end() ? 0 : it->second;
}

bool UpgradesManager::HasPlayerTowerOfType(const TowerSettingsSO& tower) const {
    return _board && !_board->GetTowersOfType(tower.Type, false).empty();
}

std::vector<const UpgradeCardSO*> UpgradesManager::GetAvailableUpgradeCards() const {
    std::vector<const UpgradeCardSO*> available;
    for (const UpgradeCardSO* card : _globalUpgradesSettings.HeroUpgradeCards) {
        if (GetUpgradeLevel(card->UpgradeKey()) >= card->MaxPicks())
            continue;
        if (card->ShowOnlyIfTowerInSlot && card->TowerInSlot && !HasPlayerTowerOfType(*card->TowerInSlot))
            continue;
        available.push_back(card);
    }
    return available;
}

void UpgradesManager::UseFreeCard() {
    _hasFreeCard = false;
    OnUseFreeCard.Raise();
}

void UpgradesManager::OnStartWave() {
    _cash.AddInGame(static_cast<float>(_extraTokensOnStartWave), Core::Currencies::Tokens);
}

} // namespace Game
