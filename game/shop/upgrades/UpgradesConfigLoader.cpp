// Loading of the hero upgrade content ("upgrades.json") and the shop screen's reroll settings
// ("shop_screen.json"), read as strictly as the rest of the content.
#include "game/config/ContentLimits.h"
#include "game/config/ContentReader.h"
#include "game/config/GameConfig.h"
#include "game/shop/upgrades/UpgradesConfig.h"

#include <optional>
#include <set>

namespace Game {

// Compares keys over the stored cards in load order, so the first match wins. The result points
// into CardStorage and lives as long as this config.
const UpgradeCardSO* UpgradesConfig::GetCard(std::string_view key) const {
    for (const auto& card : CardStorage)
        if (card->UpgradeKey() == key)
            return card.get();
    return nullptr;
}

// Copies the three groups of settings and leaves CardStorage, the pool and the tutorial list
// empty. Card pointers are not copied, because they would refer to records owned by the source
// config.
std::unique_ptr<const UpgradesConfig> WithoutOffer(const UpgradesConfig& config) {
    auto out = std::make_unique<UpgradesConfig>();
    out->Animations = config.Animations;
    out->Canvas = config.Canvas;
    out->ShopReroll = config.ShopReroll;
    return out;
}

namespace {

using namespace ContentLoading;
namespace Limit = ContentLimits;

// The largest value one level entry of a card of `kind` may give: an amount of tokens, of health or
// attack, or a step of a coefficient (Fatigue's takes from the enemies' stats, at most all of them).
int LevelValueLimit(UpgradeKind kind) {
    // The bound applies to a single level entry and follows how SideUpgrades::Apply uses the
    // value. The default covers the stat kinds, and also kinds such as Discount or Expansion,
    // whose value Apply ignores.
    switch (kind) {
    case UpgradeKind::ReplenishmentOfTheTreasury:
        return Limit::Tokens;
    case UpgradeKind::AcceleratedTraining:
    case UpgradeKind::InteractionEnhancement:
    case UpgradeKind::IncreasedConcentration:
    case UpgradeKind::MoreGunpowder:
    case UpgradeKind::DeathRattle:
        return Limit::UpgradeCoefficient;
    case UpgradeKind::Fatigue:
        return 1;
    default:
        return Limit::Stat;
    }
}

// Returns null for an unknown key, which the caller reports. A card keeps the returned pointer, so
// the tower records must outlive the loaded config.
const TowerSettingsSO* FindTower(const GameConfig& game, std::string_view key) {
    for (const TowerSettingsSO* tower : game.AllTowersList.Towers)
        if (tower->TowerKey() == key)
            return tower;
    return nullptr;
}

// Gives the parsed contents of one file. A replacement under the file's name wins and is copied
// out; otherwise, or when replaced is null, the file is read from the directory. An empty result
// makes Load skip that file's content.
std::optional<Json> Open(const std::filesystem::path& directory, const std::map<std::string, Json>* replaced,
                         ContentFile& file) {
    if (replaced)
        if (const auto it = replaced->find(file.Name()); it != replaced->end())
            return it->second;
    return LoadContent(file, directory / file.Name());
}

// Turns RRGGBB text in either letter case into an opaque colour. On failure it returns false and
// leaves out unchanged, so a card keeps its default colour.
bool ReadHexColor(ContentFile& file, const Json& value, const std::string& path, Color32& out) {
    std::string text;
    if (!ReadString(file, value, path, text))
        return false;
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // Length and digits are both checked before any pair is converted: byte reads positions 0 to 5
    // without a check, and hex gives -1 for a character that is not a digit.
    bool ok = text.size() == 6;
    for (char c : text)
        ok = ok && hex(c) >= 0;
    if (!ok) {
        file.Error(path, "expected six hexadecimal digits (RRGGBB), got \"" + text + "\"");
        return false;
    }
    // Joins two digits into one channel. For "5CFF5C", byte(0) is 5 * 16 + 12 = 92, byte(2) is 15
    // * 16 + 15 = 255 and byte(4) is 92 again.
    const auto byte = [&](std::size_t at) {
        return static_cast<std::uint8_t>(hex(text[at]) * 16 + hex(text[at + 1]));
    };
    out = Color32{byte(0), byte(2), byte(4), 0xFF};
    return true;
}

// Reads one card and appends it to CardStorage. Problems are reported and reading goes on, so one
// load can list several mistakes of the same card. The keys set is shared by the whole array to
// detect duplicates.
void ReadCard(ContentFile& file, const Json& value, const std::string& path, const GameConfig& game,
              UpgradesConfig& config, std::set<std::string, std::less<>>& keys) {
    ObjectReader o(file, value, path);
    if (!o.Valid())
        return;
    auto card = std::make_unique<UpgradeCardSO>();
    std::string key;
    if (o.String("Key", key, Need::Required, false)) {
        // insert reports false in second when the key is already in the set, which marks the later
        // of two equal keys as the error.
        if (!keys.insert(key).second)
            file.Error(o.FieldPath("Key"), "the card key \"" + key + "\" is used twice");
        card->SetUpgradeKey(key);
    }
    o.String("Name", card->Name, Need::Required, false);
    o.Enum("Rarity", card->Rarity, Need::Required, UpgradeCardRarityTable, "UpgradeCardRarity");
    o.String("Icon", card->Icon, Need::Required, false);
    o.String("Info", card->Info, Need::Optional);
    o.String("SignType", card->SignType, Need::Optional);
    o.String("ValueType", card->ValueType, Need::Optional);
    if (const Json* color = o.Field("ValueColor", Need::Optional))
        ReadHexColor(file, *color, o.FieldPath("ValueColor"), card->ValueColor);
    // A limit of 1 is what IsSingleUse tests for. The number of picks comes from the length of
    // Levels, through MaxPicks.
    o.Int("UsingLimit", card->UsingLimit, Need::Optional, 0, Limit::Count);
    o.Bool("ShowOnlyIfTowerInSlot", card->ShowOnlyIfTowerInSlot, Need::Optional);
    std::string tower;
    // A binding may be given without ShowOnlyIfTowerInSlot; the card is then bound but not hidden
    // by it. The else branch looks the field up again so that "required" is reported for an absent
    // field, not for one that is present but unreadable.
    if (o.String("TowerInSlot", tower, Need::Optional, false)) {
        card->TowerInSlot = FindTower(game, tower);
        if (!card->TowerInSlot)
            file.Error(o.FieldPath("TowerInSlot"), "unknown tower \"" + tower + "\"");
    } else if (card->ShowOnlyIfTowerInSlot && !o.Field("TowerInSlot", Need::Optional)) {
        file.Error(o.FieldPath("TowerInSlot"), "required when ShowOnlyIfTowerInSlot is true");
    }
    // Kind is read before Levels because the largest allowed value depends on it. With an
    // unreadable kind the limit check is skipped, since it would measure the values against the
    // placeholder kind.
    UpgradeKind kind = UpgradeKind::ReplenishmentOfTheTreasury;
    const bool hasKind = o.Enum("Kind", kind, Need::Required, UpgradeKindTable, "UpgradeKind");
    const bool hasLevels =
        o.Array("Levels", Need::Required, [&](const Json& v, const std::string& p, std::size_t) {
            float amount = 0.0f;
            if (ReadFloat(file, v, p, amount, 0.0f) && hasKind)
                Limit::WithinLimit(file, p, amount, LevelValueLimit(kind));
            // The entry is added even when its value could not be read, so the size check below
            // matches the length of the array and adds no misleading second error.
            card->UpgradeLevels.push_back(UpgradeList{Upgrade{kind, amount}});
        });
    if (hasKind)
        for (auto& level : card->UpgradeLevels)
            level.Upgrade.Kind = kind;
    // Entry 0 is the base entry and is never applied: one entry alone could never be taken.
    if (hasLevels && card->UpgradeLevels.size() < 2)
        file.Error(o.FieldPath("Levels"), "needs the base entry and at least one level entry");
    o.Finish();
    // A card with errors is stored too, so a tutorial entry naming it still resolves and is not
    // reported as unknown. Load withholds the config when there are errors.
    config.CardStorage.push_back(std::move(card));
}

// The order matters: cards come first because the tutorial list looks them up by key, and the
// canvas settings come before the tutorial check, which needs CardViewsCount.
void LoadUpgrades(ContentFile& file, const Json& root, const GameConfig& game, UpgradesConfig& config) {
    ObjectReader top(file, root, "");
    if (!top.Valid())
        return;
    std::set<std::string, std::less<>> keys;
    top.Array("HeroUpgradeCards", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
        ReadCard(file, v, path, game, config, keys);
    });
    // The pool takes the cards in file order. Its pointers stay valid because each record has its
    // own allocation, held by a unique_ptr in CardStorage.
    for (const auto& card : config.CardStorage)
        config.HeroUpgradeCards.HeroUpgradeCards.push_back(card.get());
    if (config.CardStorage.empty() && top.Field("HeroUpgradeCards", Need::Optional))
        file.Error(top.FieldPath("HeroUpgradeCards"), "the pool needs at least one card");

    if (const Json* canvas = top.Field("HeroUpgradeCanvas", Need::Required)) {
        ObjectReader o(file, *canvas, top.FieldPath("HeroUpgradeCanvas"));
        HeroUpgradeCanvasSettings& s = config.Canvas;
        o.Float("ShowDelay", s.ShowDelay, Need::Required, 0.0f);
        o.Float("PopupHideTime", s.PopupHideTime, Need::Required, 0.0f);
        o.Int("CardViewsCount", s.CardViewsCount, Need::Required, 1, 10);
        o.Int("OwnedViewsCount", s.OwnedViewsCount, Need::Required, 0, 100);
        if (o.Cost("RerollCost", s.RerollCost, Need::Required))
            Limit::CostWithinLimit(file, o.FieldPath("RerollCost"), s.RerollCost);
        // Shared by both name lists. An entry that cannot be read is reported and left out, while
        // the rest of the list is still collected.
        const auto names = [&](std::string_view field, std::vector<std::string>& out) {
            o.Array(field, Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
                std::string name;
                if (ReadString(file, v, path, name, false))
                    out.push_back(name);
            });
        };
        names("Backgrounds", s.Backgrounds);
        names("Headers", s.Headers);
        o.Finish();
    }
    if (const Json* animations = top.Field("HeroUpgradeCardAnimationsSO", Need::Required)) {
        ObjectReader o(file, *animations, top.FieldPath("HeroUpgradeCardAnimationsSO"));
        HeroUpgradeCardAnimationsSO& a = config.Animations;
        o.Float("GetCardScale", a.GetCardScale, Need::Required, 0.0f);
        o.Float("GetCardTime", a.GetCardTime, Need::Required, 0.0f);
        o.Float("AnimationCardsDelay", a.AnimationCardsDelay, Need::Required, 0.0f);
        o.Float("FlipCardTime", a.FlipCardTime, Need::Required, 0.0f);
        o.Finish();
    }
    const bool tutorial =
        top.Array("TutorialCards", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
            std::string key;
            if (!ReadString(file, v, path, key, false))
                return;
            if (const UpgradeCardSO* card = config.GetCard(key))
                config.TutorialCards.push_back(card);
            else
                file.Error(path, "unknown upgrade card \"" + key + "\"");
        });
    // Every view is filled from the tutorial list while the tutorial runs.
    const std::size_t listed = tutorial ? top.Field("TutorialCards", Need::Optional)->size() : 0;
    // Compares the length of the JSON array, not the number of resolved cards, so an unknown key
    // is reported once and not also as a short list. With three views, two entries fail and three
    // or more pass.
    if (tutorial && listed < static_cast<std::size_t>(config.Canvas.CardViewsCount))
        file.Error(top.FieldPath("TutorialCards"), "needs at least one card per card view (" +
                                                       std::to_string(config.Canvas.CardViewsCount) +
                                                       "), got " + std::to_string(listed));
    top.Finish();
}

// Fills in the shop's reroll cost and cooldown. Both go straight into config, which already holds
// defaults, and the cost is checked against its limit once it has been read.
void LoadShopScreen(ContentFile& file, const Json& root, UpgradesConfig& config) {
    ObjectReader top(file, root, "");
    if (!top.Valid())
        return;
    if (const Json* button = top.Field("RerollButton", Need::Required)) {
        ObjectReader o(file, *button, top.FieldPath("RerollButton"));
        if (o.Cost("RerollCost", config.ShopReroll.RerollCost, Need::Required))
            Limit::CostWithinLimit(file, o.FieldPath("RerollCost"), config.ShopReroll.RerollCost);
        o.Float("RerollCooldown", config.ShopReroll.RerollCooldown, Need::Required, 0.0f,
                Limit::SecondsFloat);
        o.Finish();
    }
    top.Finish();
}

// Both files write to the same error list, and the second is read even if the first failed, so one
// call reports the problems of both.
UpgradesConfigLoadResult Load(const std::filesystem::path& directory, const GameConfig& game,
                              const std::map<std::string, Json>* replaced) {
    UpgradesConfigLoadResult result;
    auto config = std::make_unique<UpgradesConfig>();
    {
        ContentFile file("upgrades.json", result.Errors);
        if (const auto root = Open(directory, replaced, file))
            LoadUpgrades(file, *root, game, *config);
    }
    {
        ContentFile file("shop_screen.json", result.Errors);
        if (const auto root = Open(directory, replaced, file))
            LoadShopScreen(file, *root, *config);
    }
    // One error in either file is enough to leave Config null. A caller therefore gets a complete
    // config or the list of errors, not a partly filled one.
    if (result.Errors.empty())
        result.Config = std::move(config);
    return result;
}

} // namespace

UpgradesConfigLoadResult LoadUpgradesConfig(const std::filesystem::path& directory, const GameConfig& game) {
    return Load(directory, game, nullptr);
}

// Replacements are looked up by file name, "upgrades.json" or "shop_screen.json", and each file
// falls back to the directory separately.
UpgradesConfigLoadResult LoadUpgradesConfig(const std::filesystem::path& directory, const GameConfig& game,
                                            const std::map<std::string, nlohmann::json>& replacedFiles) {
    return Load(directory, game, &replacedFiles);
}

} // namespace Game
