#pragma once
// BattleContext: what a combatant needs from the battle it belongs to, handed in when it is built:
// clocks and scheduler, logger, the battle's events, the settings records, the saved state (card
// levels), both sides' upgrade states and the player's token sink. The battle owns every referenced
// object and outlives its combatants.
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"

namespace Game {

struct BattleEvents;
struct FightSystemSettingsSO;
struct DragNDropSettings;
struct CharacterSettingsSO;
struct SaveData;
class IUpgradeState;
class ITokenSink;

struct BattleContext {
    const Engine::Time& Time;
    Engine::Scheduler& Scheduler;
    const Engine::Logger& Log;
    Engine::Random& Random;
    BattleEvents& Events;
    const FightSystemSettingsSO& FightSettings;
    const DragNDropSettings& ControlSettings;
    const CharacterSettingsSO& CharacterSettings;
    const SaveData& Save;
    IUpgradeState& PlayerUpgrades;
    IUpgradeState& BotUpgrades;
    ITokenSink& Tokens;

    // The hero upgrades of one side: the bot's for a bot tower or item, the player's otherwise.
    IUpgradeState& Upgrades(bool isBot) const { return isBot ? BotUpgrades : PlayerUpgrades; }
};

} // namespace Game
