/*
 * Taking an upgrade turns one level entry into changes of this side's state. Upgrade guards
 * against null, hands the entry to Apply and counts the pick under the card's key once Apply has
 * recognised the kind. Apply either adjusts a coefficient or flag that the battle reads later,
 * raises an event for a listener to act on, or changes the towers already on this side's row.
 */
#include "game/shop/upgrades/SideUpgrades.h"

#include "game/battle/Tower.h"
#include "game/battle/board/LevelTowersHolder.h"

#include <vector>

namespace Game {

void SideUpgrades::Upgrade(const Game::Upgrade* upgrade, const std::string& key) {
    if (!upgrade)
        return;
    if (!Apply(*upgrade))
        return;
    _upgrades[key] += 1;
}

bool SideUpgrades::Apply(const Game::Upgrade& upgrade) {
    const float v = upgrade.Value;
    // Whole amounts drop the fraction, so 2.7 gives 2; the coefficient kinds below use the
    // unrounded v.
    const int amount = static_cast<int>(v);
    // This side's towers: each occupied level slot of its row, then the Royal tower.
    const auto sideTowers = [this] {
        return _board ? _board->GetAllTowers(nullptr, _isBotSide) : std::vector<Tower*>{};
    };
    switch (upgrade.Kind) {
    case UpgradeKind::ReplenishmentOfTheTreasury:
        _extraTokensOnStartWave += amount;
        return true;
    case UpgradeKind::RoyalBlood:
        if (_board)
            for (Tower* royal : _board->GetTowersOfType(TowerTypes::RoyalTower, _isBotSide)) {
                // Each tower's view is refreshed after its permanent stats change, so it shows the
                // new totals.
                royal->AddPermanentAttack(amount);
                royal->AddPermanentHP(amount);
                royal->UpdateView();
            }
        return true;
    case UpgradeKind::Discount:
        _hasFreeCard = true;
        return true;
    case UpgradeKind::Strengthening:
        for (Tower* tower : sideTowers()) {
            tower->AddPermanentHP(amount);
            tower->UpdateView();
        }
        return true;
    case UpgradeKind::WeaponSharpening:
        for (Tower* tower : sideTowers()) {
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
        // Coefficients start at 1, and this one is lowered: a value of 0.2 takes it to 0.8, while
        // the other kinds would reach 1.2.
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
        // Written before the event, so a listener that reads ExtraMaxLevel gets the new value.
        _extraMaxLevel = 0;
        _onAddExtraTowerLevel.Raise();
        return true;
    }
    return false;
}

int SideUpgrades::GetUpgradeLevel(const std::string& upgradeKey) const {
    const auto it = _upgrades.find(upgradeKey);
    return it == _upgrades.end() ? 0 : it->second;
}

} // namespace Game
