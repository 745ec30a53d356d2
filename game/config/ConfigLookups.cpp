// The lookups the configuration records carry.
#include "game/config/GameConfig.h"

#include <string>

namespace Game {

namespace {

// Common path of the attack and health getters. Levels count from 0, so a table of ten accepts 0
// to 9. A missing card or a level outside the table is logged and gives 0; a level that merely
// lacks the stat gives 0 without a message, so callers cannot tell these cases apart by the
// result.
int CardLevelValue(const TowerSettingsSO& tower, int cardLevel, CardUpgradeParameterTypes type,
                   const Engine::Logger& log) {
    if (!tower.Card) {
        log.Error("Tower " + tower.TowerKey() + " has no card");
        return 0;
    }
    const auto& table = tower.Card->MetaLevelsData;
    if (cardLevel < 0 || cardLevel >= static_cast<int>(table.size())) {
        // Past the end of the table is outside the data model; never read there.
        log.Error("Card " + tower.Card->CardKey() + " has no level " + std::to_string(cardLevel));
        return 0;
    }
    int value = 0;
    for (const auto& parameter : table[static_cast<std::size_t>(cardLevel)].Parameters)
        if (parameter.Type == type)
            value = parameter.Value; // the last one wins
    return value;
}

// A card absent from the owner's map counts as level 0, so a tower the owner has no card for still
// gets the stats of the first table row. A tower without a card also gives 0 here, unlogged,
// because CardLevelValue reports it right afterwards.
int OwnerCardLevel(const TowerSettingsSO& tower, bool isBot, const SaveData& save) {
    if (!tower.Card)
        return 0;
    const CardMap& cards = isBot ? save.BotTowerCards : save.TowersCards;
    const auto it = cards.find(tower.Card->CardKey());
    return it == cards.end() ? 0 : it->second.Level;
}

} // namespace

// The first matching entry wins, the opposite of CardLevelValue, so the order of duplicates
// matters differently in the two tables.
int TowerUpgrade::GetParameter(TowerParameters parameter) const {
    for (const auto& entry : Parameters)
        if (entry.Parameter == parameter)
            return entry.Value;
    return 0;
}

int TowerSettingsSO::GetAttack(bool isBot, const SaveData& save, const Engine::Logger& log) const {
    return GetAttackAtCardLevel(OwnerCardLevel(*this, isBot, save), log);
}

int TowerSettingsSO::GetHealth(bool isBot, const SaveData& save, const Engine::Logger& log) const {
    return GetHealthAtCardLevel(OwnerCardLevel(*this, isBot, save), log);
}

int TowerSettingsSO::GetAttackAtCardLevel(int cardLevel, const Engine::Logger& log) const {
    return CardLevelValue(*this, cardLevel, CardUpgradeParameterTypes::Attack, log);
}

int TowerSettingsSO::GetHealthAtCardLevel(int cardLevel, const Engine::Logger& log) const {
    return CardLevelValue(*this, cardLevel, CardUpgradeParameterTypes::HP, log);
}

// Entries are increments, and the first level of them are added up. With attack entries 3, 5 and
// 9, level 2 gives 8, level 0 or below gives 0, and level 3 or above gives 17.
int TowerSettingsSO::GetUpgradeParameter(TowerParameters parameter, int level) const {
    int sum = 0;
    for (int i = 0; i < level && i < static_cast<int>(Upgrades.size()); ++i)
        sum += Upgrades[static_cast<std::size_t>(i)].GetParameter(parameter);
    return sum;
}

const Card* CardsList::GetCard(std::string_view key, const Engine::Logger& log) const {
    for (const Card* card : Cards)
        if (card->CardKey() == key)
            return card;
    log.Error("Can't find card in AllCardsConfig!");
    return nullptr;
}

// Null has two causes: no card has the key, which is logged, or the card found has no tower, which
// is not.
const TowerSettingsSO* CardsList::GetTowerFromCard(std::string_view key, const Engine::Logger& log) const {
    for (const Card* card : Cards)
        if (card->CardKey() == key)
            return card->Tower;
    log.Error("Can't find weapon in AllCardsConfig!");
    return nullptr;
}

Color32 CardRarityColor::GetColorByRarity(TowerRarityTypes rarity) const {
    for (const auto& entry : rarityColors)
        if (entry.towerRarityType == rarity)
            return entry.rarityColor;
    return {};
}

// Walks the running total of the chances in list order. With chances 70, 25 and 5, a value of 70
// takes the first entry, 71 the second and 96 the third. A value of 0 takes the first entry even
// if its chance is 0, and a value above the total ends in the fallback.
TowerRarityTypes TowerRaritySettingsSO::GetTypeByValue(float value) const {
    float sum = 0.0f;
    for (const auto& entry : RarityDropChances) {
        sum += entry.Chance;
        if (sum >= value)
            return entry.Rarity;
    }
    return TowerRarityTypes::Epic;
}

const TowerSettingsSO* AllTowersList::GetTower(std::string_view key, const Engine::Logger& log) const {
    for (const TowerSettingsSO* tower : Towers)
        if (tower->TowerKey() == key)
            return tower;
    log.Error("Can't find card " + std::string(key) + " in AllCardsConfig!");
    return nullptr;
}

const TowerSettingsSO* AllTowersList::GetRandomTowerWithRarity(const CardMap& openCards,
                                                               TowerRarityTypes rarity,
                                                               Engine::Random& random) const {
    if (Towers.empty())
        return nullptr;
    const int count = static_cast<int>(Towers.size());
    int a = random.Range(0, count);
    // Draws until a tower fits, giving up after 100 checks so that a rarity with no open card
    // cannot loop forever. Each failed check draws again, so the index left after the loop has not
    // been checked. That fallback may therefore return a tower of another rarity or one whose card
    // is not open; callers must not rely on either.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const TowerSettingsSO* tower = Towers[static_cast<std::size_t>(a)];
        if (tower->Rarity == rarity && tower->Type != TowerTypes::RoyalTower && tower->Card &&
            openCards.contains(tower->Card->CardKey()))
            return tower;
        a = random.Range(0, count);
    }
    const TowerSettingsSO* last = Towers[static_cast<std::size_t>(a)];
    if (last->Type != TowerTypes::RoyalTower)
        return last;
    // The Royal tower stands on the board from the start; a card of it would build a second one.
    std::vector<const TowerSettingsSO*> offerable;
    for (const TowerSettingsSO* tower : Towers)
        if (tower->Type != TowerTypes::RoyalTower)
            offerable.push_back(tower);
    if (offerable.empty())
        return nullptr;
    // The list holds at least one tower here, so the range is not empty. This costs one more draw
    // from the caller's generator, which shifts the numbers that follow.
    return offerable[static_cast<std::size_t>(random.Range(0, static_cast<int>(offerable.size())))];
}

std::string EffectsConditionNamesSO::GetName(EffectConditionTypes type) const {
    for (const auto& entry : Names)
        if (entry.Condition == type)
            return entry.Name;
    return "Extra";
}

// The first entry with the code wins. An unknown code borrows the first icon, and with no icons at
// all the tag carries an empty sprite name.
std::string EffectsConditionNamesSO::GetSpriteForCode(std::string_view code) const {
    std::string sprite;
    bool found = false;
    for (const auto& entry : Icons)
        if (entry.Code == code) {
            sprite = entry.SpriteName;
            // Tracked apart from the name, so a matching entry with an empty SpriteName is kept
            // and not replaced by the first icon.
            found = true;
            break;
        }
    if (!found && !Icons.empty())
        sprite = Icons.front().SpriteName;
    return "<sprite=\"" + sprite + "\" index=0>";
}

std::string FractionIconsSO::GetIcon(TowerFractionTypes type) const {
    // A negative value turns into a huge unsigned one, so the single comparison below rejects both
    // ends of the range.
    const auto index = static_cast<std::size_t>(type);
    return index < Icons.size() ? Icons[index] : std::string();
}

// Unlike the card and tower lookups by key, a miss is not logged; the caller has to check for null
// and report it if that matters.
const EnemySettingsSO* GameConfig::GetEnemy(std::string_view key) const {
    for (const EnemySettingsSO* enemy : Enemies)
        if (enemy->EnemyKey() == key)
            return enemy;
    return nullptr;
}

const SkillSettingsSO* GameConfig::GetSkill(SkillTypes type) const {
    for (const SkillSettingsSO* skill : Skills)
        if (skill->Type == type)
            return skill;
    return nullptr;
}

const TowerSettingsSO* GameConfig::GetTowerOfType(TowerTypes type) const {
    for (const TowerSettingsSO* tower : AllTowersList.Towers)
        if (tower->Type == type)
            return tower;
    return nullptr;
}

} // namespace Game

namespace Game::Core {

const CurrencySettings& CurrenciesSettingsSO::GetSettings(Currencies currency) const {
    // Static because the method returns a reference: a local object would be gone on return. All
    // misses share this one default record.
    static const CurrencySettings missing{};
    const auto it = CurrenciesData.find(currency);
    return it == CurrenciesData.end() ? missing : it->second;
}

// Only configured currencies get an entry, even when their start value is 0, so a reader of the
// map must expect others to be absent.
std::map<Currencies, float> CurrenciesSettingsSO::GenerateStartCurrencies() const {
    std::map<Currencies, float> result;
    for (const auto& [currency, settings] : CurrenciesData)
        result[currency] = settings.StartValue;
    return result;
}

} // namespace Game::Core
