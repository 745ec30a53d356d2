#pragma once
// Card: the collection card of one tower type. Its level table gives the tower's base stats at each
// card level and the price of leaving that level. CardsList is an ordered list of cards (the start
// cards, and all cards in unlock order); CardRarityColor tints card backgrounds by rarity.
// All are owned by the GameConfig and referred to by pointer.
#include "engine/Log.h"
#include "game/config/BattleEnums.h"
#include "game/config/RecordFields.h"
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

    void Fields(FieldVisitor& v) {
        v.Enum("Type", Type, Need::Required);
        v.Int("Value", Value, FieldKind::Stat, Need::Required);
    }
};

struct CardLevelData {
    int Amount = 0;  // card parts needed to leave this level
    Core::Cost Cost; // currency price of leaving it
    std::vector<CardUpgadeParameter> Parameters;

    void Fields(FieldVisitor& v) {
        v.Int("Amount", Amount, FieldKind::Parts, Need::Required);
        v.Cost("Cost", Cost, FieldKind::Price);
        v.Records("Parameters", Parameters, Need::Required);
    }
};

struct Card {
    // The number of card levels every card's table holds.
    static constexpr int MaxMetaLevel = 10;

    const TowerSettingsSO* Tower = nullptr;
    std::vector<CardLevelData> MetaLevelsData;

    const std::string& CardKey() const { return _cardKey; }
    // A card whose first level asks for no parts never levels up (the Sell card has no stats to grow):
    // it offers no upgrade and match rewards drop no parts of it.
    bool NeverLevels() const { return !MetaLevelsData.empty() && MetaLevelsData.front().Amount <= 0; }
    void SetCardKey(std::string key) { _cardKey = std::move(key); }

    void Fields(FieldVisitor& v) {
        v.Key("Key");
        v.Ref("Tower", Tower);
        if (v.Records("MetaLevelsData", MetaLevelsData, Need::Required) &&
            MetaLevelsData.size() != static_cast<std::size_t>(MaxMetaLevel))
            v.Problem("MetaLevelsData", "a card needs exactly " + std::to_string(MaxMetaLevel) +
                                            " levels, got " + std::to_string(MetaLevelsData.size()));
    }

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

    void Fields(FieldVisitor& v) {
        v.Enum("towerRarityType", towerRarityType, Need::Required);
        v.Color("rarityColor", rarityColor, Need::Required);
    }
};

struct CardRarityColor {
    std::vector<RarityColor> rarityColors;

    void Fields(FieldVisitor& v) { v.Records("rarityColors", rarityColors, Need::Required); }

    // The first entry's colour for that rarity; transparent black when none.
    Color32 GetColorByRarity(TowerRarityTypes rarity) const;
};

} // namespace Game
