#pragma once
// GameConfig: every configuration record of the battle, loaded from the content folder. It owns the
// records; everything else refers to them by pointer or reference and nothing changes them after
// loading. Cross-references (a tower's card, a wave's enemy kinds, tutorial offers) point inside the
// same GameConfig, so it is handed out behind a unique_ptr and never copied.
#include "game/config/BattleSettings.h"
#include "game/config/Card.h"
#include "game/config/CardsDropConfig.h"
#include "game/config/CurrenciesSettingsSO.h"
#include "game/config/DisplaySettings.h"
#include "game/config/EnemySettingsSO.h"
#include "game/config/LevelSettingsSO.h"
#include "game/config/ShopTables.h"
#include "game/config/SkillSettingsSO.h"
#include "game/config/TowerSettingsSO.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

class GameConfig {
public:
    GameConfig() = default;
    GameConfig(const GameConfig&) = delete;
    GameConfig& operator=(const GameConfig&) = delete;

    Game::AllTowersList AllTowersList; // every tower type, Selling included
    CardsList StartCards;              // owned by every player from the first battle
    CardsList AllCards;                // unlock order: the start cards first
    std::vector<const EnemySettingsSO*> Enemies;
    GlobalLevelsSettingsSO LevelsSettings;
    GlobalGameSettingsSO GlobalSettings;
    FightSystemSettingsSO FightSettings;
    Game::DragNDropSettings DragNDropSettings;
    CharacterSettingsSO CharacterSettings;
    TowerRaritySettingsSO RaritySettings;
    TutorialTowersConfig TutorialTowersSession1;
    TutorialTowersConfig TutorialTowersSession2;
    std::vector<const SkillSettingsSO*> Skills; // in SkillTypes order
    CurrenciesSettingsSO CurrenciesSettings;
    EffectsConditionNamesSO EffectsConditionNames;
    FractionIconsSO FractionIcons;
    Game::CardRarityColor CardRarityColor;
    Game::CardsDropConfig CardsDropConfig; // card parts a match result drops

    // Null when the key is unknown.
    const EnemySettingsSO* GetEnemy(std::string_view key) const;
    const SkillSettingsSO* GetSkill(SkillTypes type) const;
    // The record of a tower type (each type has exactly one), or null.
    const TowerSettingsSO* GetTowerOfType(TowerTypes type) const;

    // Storage of the records the lists point at.
    std::vector<std::unique_ptr<TowerSettingsSO>> TowerStorage;
    std::vector<std::unique_ptr<Card>> CardStorage;
    std::vector<std::unique_ptr<EnemySettingsSO>> EnemyStorage;
    std::vector<std::unique_ptr<SkillSettingsSO>> SkillStorage;
};

// Either a whole config or the list of every problem found, each "file: json/path: problem".
struct GameConfigLoadResult {
    std::unique_ptr<const GameConfig> Config;
    std::vector<std::string> Errors;
};

// Loads and checks every content file of `directory`; nothing half-loaded is returned.
GameConfigLoadResult LoadGameConfig(const std::filesystem::path& directory);
// The same with some files' parsed contents given instead of read from disk (tools that override
// records); every other file is read from `directory`.
GameConfigLoadResult LoadGameConfig(const std::filesystem::path& directory,
                                    const std::map<std::string, nlohmann::json>& replacedFiles);

} // namespace Game
