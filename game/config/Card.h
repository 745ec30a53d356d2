#pragma once
// Card: the collection card of one tower type. Its level table gives the tower's base stats at each
// card level and the price of leaving that level. CardsList is an ordered list of cards (the start
// cards, and all cards in unlock order); CardRarityColor tints card backgrounds by rarity.
// All are owned by the GameConfig and referred to by pointer.
#include "engine/Log.h"
#include "game/config/BattleEnums.h"
#include "game/shop/Currencies.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

struct TowerSettingsSO;

struct CardUpgadeParameter {
    CardUpgradeParameterTypes Type = CardUpgradeParameterTypes::HP;
    int Value = 0;
};

struct CardLevelData {
    int Amount = 0;  // card parts needed to leave this level
    Core::Cost Cost; // currency price of leaving it
    std::vector<CardUpgadeParameter> Parameters;
};

struct Card {
    // The number of card levels every card's table holds.
    static constexpr int MaxMetaLevel = 10;

    const TowerSettingsSO* Tower = nullptr;
    std::vector<CardLevelData> MetaLevelsData;

    const std::string& CardKey() const { return _cardKey; }
    void SetCardKey(std::string key) { _cardKey = std::move(key); }

private:
    std::string _cardKey;
};

struct CardsList {
    std::vector<const Card*> Cards;

    // First card with that key; logs "Can't find card in AllCardsConfig!" and answers null when none.
    const Card* GetCard(std::string_view key, const Engine::Logger& log) const;
    // The tower of the first card with that key; logs "Can't find weapon in AllCardsConfig!" when none.
    const TowerSettingsSO* GetTowerFromCard(std::string_view key, const Engine::Logger& log) const;
};

struct Color32 {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    std::uint8_t A = 0;

    friend bool operator==(const Color32&, const Color32&) = default;
};

struct RarityColor {
    TowerRarityTypes towerRarityType = TowerRarityTypes::Default;
    Color32 rarityColor;
};

struct CardRarityColor {
    std::vector<RarityColor> rarityColors;

    // The first entry's colour for that rarity; transparent black when none.
    Color32 GetColorByRarity(TowerRarityTypes rarity) const;
};

} // namespace Game
