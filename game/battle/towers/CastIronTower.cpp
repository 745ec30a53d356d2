/*
 * Gives the tower its two effects. A level-up that lands on the configured level adds permanent
 * health, and deletion splits its health and attack among the other towers of its row. OnDelete
 * hands out exactly what ShareOnSell reports, so the figure shown before a sale and the payout
 * agree.
 */
#include "game/battle/towers/CastIronTower.h"

#include "game/config/TowerSettingsSO.h"

#include <algorithm>

namespace Game {

CastIronTower::CastIronTower(const RosterContext& roster, const CastIronTowerSettingsSO& config)
    : RosterTower(roster, config), _settings(config) {}

void CastIronTower::IncreaseLevel() {
    RosterTower::IncreaseLevel();
    // Equality ties the bonus to one level; later level-ups fail the test. The base call comes
    // first so that Level() is read after it.
    if (Level() != _settings.PermanentHPRequiredLevel)
        return;
    AddPermanentHP(_settings.PermanentHPBonus);
    DebugLine("{0}: Эффект Повышения Уровня: {1}: Достигнут целевой уровень, добавляем +{2} HP",
              _settings.PermanentHPBonus);
    UpdateView();
}

CastIronTower::SellShare CastIronTower::ShareOnSell() const {
    const int n = static_cast<int>(Board().GetAllTowers(this, IsBotTower()).size());
    // An empty row returns zeros and avoids dividing by zero below.
    if (n == 0)
        return {};
    // Integer division drops the remainder, but each part is at least 1: health 100 and attack 2
    // over 3 towers give 33 and 1.
    return {std::max(1, Health() / n), std::max(1, Attack() / n), n};
}

void CastIronTower::OnDelete() {
    const std::vector<Tower*> others = Board().GetAllTowers(this, IsBotTower());
    const SellShare share = ShareOnSell();
    if (others.empty())
        return;
    const int hp = share.Health;
    const int atk = share.Attack;
    _context.Log.Debug("On Delete: Health: " + std::to_string(Health()));
    _context.Log.Debug("On Delete: Attack: " + std::to_string(Attack()));
    DebugLine("{0}: Эффект Удаления Башни: {1}: Раскидываем другим башням по {2} HP и {3} ATK", hp, atk);
    for (Tower* t : others) {
        t->AddPermanentAttack(atk);
        t->AddPermanentHP(hp);
        t->UpdateView();
    }
}

} // namespace Game
