/*
 * Answers the Blessing skill with permanent attack and HP for this tower and ignores other skills.
 * Both amounts are a per-level setting times L1().
 */
#include "game/battle/towers/SquireTower.h"

#include "game/config/TowerSettingsSO.h"

namespace Game {

SquireTower::SquireTower(const RosterContext& roster, const SquireTowerSettingsSO& config)
    : RosterTower(roster, config), _settings(config) {}

void SquireTower::OnUseActiveSkill(SkillTypes type) {
    if (type != SkillTypes::Blessing)
        return;
    // At Level() 0 the factor is 1, so the setting is added once; at Level() 2 it is added three
    // times.
    AddPermanentAttack(_settings.OnPrayerSkillPermanentAttackPerLevel * L1());
    TimedDebugLine("{0}: Эффект скилла {1}: {2}: +{3}*{4} постоянного урона себе", type, Config().Name,
                   _settings.OnPrayerSkillPermanentAttackPerLevel, L1());
    AddPermanentHP(_settings.OnPrayerSkillPermanentHPPerLevel * L1());
    TimedDebugLine("{0}: Эффект скилла {1}: {2}: +{3}*{4} постоянного HP себе", type, Config().Name,
                   _settings.OnPrayerSkillPermanentHPPerLevel, L1());
}

} // namespace Game
