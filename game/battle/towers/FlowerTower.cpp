#include "game/battle/towers/FlowerTower.h"

#include "engine/Numbers.h"
#include "game/config/TowerSettingsSO.h"

namespace Game {

namespace {
// nearest(value x percent / 100), the integer product divided as a float.
int Share(int value, int percent) {
    const long long product = static_cast<long long>(value) * percent;
    return Engine::RoundHalfEven(static_cast<float>(product) / 100.0f);
}
} // namespace

FlowerTower::FlowerTower(const RosterContext& roster, const FlowerTowerSettingsSO& config)
    : RosterTower(roster, config), _settings(config) {}

void FlowerTower::OnStartWave() {
    const int percent = _settings.StatsPercentToNeighboursOnStartWave;
    DebugLine("{0}: Эффект Старта Волны: {1}: +{2}% статов соседним башням временно", percent);
    for (Tower* t : Board().GetNeighbourTowersOfType(*this, TowerTypes::Chest, true, IsBotTower())) {
        t->AddTemporaryAttack(Share(Attack(), percent));
        t->AddTemporaryHP(Share(Health(), percent));
        t->UpdateView();
    }
    UpdateView();
}

void FlowerTower::Upgrade(int exp) {
    // Paid before the gain, at the level before it, also when the experience is then refused.
    const int l1 = L1();
    AddTokens(_settings.TokensPerLevelOnEachCardGain * l1);
    DebugLine("{0}: Эффект При Прокачке: {1}: +{2}*{3} токенов при прокачке",
              _settings.TokensPerLevelOnEachCardGain, l1);
    RosterTower::Upgrade(exp);
}

} // namespace Game
