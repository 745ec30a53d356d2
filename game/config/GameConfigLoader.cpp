// Loading of the content folder into a GameConfig. Every file is read strictly (unknown, missing and
// mistyped fields, unknown enumeration members, meaningless numbers) and every cross-reference is
// resolved by key; any problem fails the whole load.
#include "game/config/ContentLimits.h"
#include "game/config/ContentReader.h"
#include "game/config/GameConfig.h"
#include "game/config/TowerRegistry.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace Game {

namespace {

using namespace ContentLoading;
namespace Limit = ContentLimits;

// Reads a tower record's own fields with the range of their kind.
class OwnFieldReader final : public TowerFieldVisitor {
public:
    explicit OwnFieldReader(ObjectReader& object) : _object(object) {}

    void Int(const char* name, int& field, TowerFieldKind kind) override {
        const auto [min, max] = Range(kind);
        _object.Int(name, field, Need::Optional, min, max);
    }
    void Enum(const char* name, SkillTypes& field, bool required) override {
        _object.Enum(name, field, required ? Need::Required : Need::Optional, SkillTypesTable, "SkillTypes");
    }
    void Enum(const char* name, TowerTypes& field, bool required) override {
        _object.Enum(name, field, required ? Need::Required : Need::Optional, TowerTypesTable, "TowerTypes");
    }

private:
    static std::pair<int, int> Range(TowerFieldKind kind) {
        switch (kind) {
        case TowerFieldKind::Tokens:
            return {0, Limit::Tokens};
        case TowerFieldKind::Stat:
            return {0, Limit::Stat};
        case TowerFieldKind::Percent:
            return {0, 100};
        case TowerFieldKind::Experience:
            return {0, Limit::ExperienceGain};
        case TowerFieldKind::Coefficient:
            return {0, Limit::Coefficient};
        case TowerFieldKind::Count:
            return {0, Limit::Count};
        case TowerFieldKind::LevelIndex:
            return {0, Limit::LevelSteps};
        case TowerFieldKind::LevelNumber:
            return {1, Limit::LevelSteps + 1};
        case TowerFieldKind::Unbounded:
            break;
        }
        return {INT_MIN, INT_MAX};
    }

    ObjectReader& _object;
};

template <class T> T& EmplaceSkill(std::unique_ptr<SkillSettingsSO>& out) {
    auto record = std::make_unique<T>();
    T& ref = *record;
    out = std::move(record);
    return ref;
}

// A key named by one record and looked up in another set once everything is read.
struct PendingRef {
    std::string Key;
    std::string Path;
    ContentFile* File = nullptr;
};

class Loader {
public:
    Loader(std::filesystem::path directory, const std::map<std::string, Json>* replaced)
        : _directory(std::move(directory)), _replaced(replaced), _config(std::make_unique<GameConfig>()) {}

    GameConfigLoadResult Run();

private:
    std::optional<Json> Open(const std::string& name, ContentFile*& file);

    void LoadDisplay(ContentFile& file, const Json& root);
    void LoadSettings(ContentFile& file, const Json& root);
    void LoadEnemies(ContentFile& file, const Json& root);
    void LoadTowers(ContentFile& file, const Json& root);
    void ReadTower(ContentFile& file, const Json& value, const std::string& path);
    void LoadCards(ContentFile& file, const Json& root);
    void ReadCard(ContentFile& file, const Json& value, const std::string& path);
    void LoadSkills(ContentFile& file, const Json& root);
    void ReadSkill(ContentFile& file, const Json& value, const std::string& path, std::set<SkillTypes>& seen);
    void LoadShop(ContentFile& file, const Json& root);
    void ReadTutorial(ObjectReader& shop, std::string_view name, TutorialTowersConfig& out);
    void LoadLevels(ContentFile& file, const Json& root);
    void ReadLevel(ContentFile& file, const Json& value, const std::string& path, LevelSettingsSO& out);
    void ReadWave(ContentFile& file, const Json& value, const std::string& path, LevelSettingsSO& level);
    void ReadEnemyData(ContentFile& file, const Json& value, const std::string& path, WaveData& wave);
    void LinkTowersAndCards();

    const TowerSettingsSO* FindTower(std::string_view key) const {
        const auto it = _towersByKey.find(key);
        return it == _towersByKey.end() ? nullptr : it->second;
    }

    std::filesystem::path _directory;
    const std::map<std::string, Json>* _replaced = nullptr;
    std::unique_ptr<GameConfig> _config;
    std::vector<std::string> _errors;
    std::deque<ContentFile> _files;

    bool _towersRead = false;
    bool _cardsRead = false;
    bool _enemiesRead = false;
    std::map<std::string, TowerSettingsSO*, std::less<>> _towersByKey;
    std::map<std::string, Card*, std::less<>> _cardsByKey;
    std::map<std::string, const EnemySettingsSO*, std::less<>> _enemiesByKey;
    std::vector<std::pair<TowerSettingsSO*, PendingRef>> _towerCardRefs;
    std::vector<std::pair<Card*, PendingRef>> _cardTowerRefs;
    std::vector<PendingRef> _allCardRefs;
    // Unknown enemy kinds by first use, with how often each was named: one line per kind.
    std::vector<std::pair<PendingRef, int>> _unknownEnemies;
    void NoteUnknownEnemy(const std::string& key, const std::string& path) {
        for (auto& [ref, count] : _unknownEnemies)
            if (ref.Key == key) {
                ++count;
                return;
            }
        _unknownEnemies.push_back({PendingRef{key, path, nullptr}, 1});
    }
    std::vector<PendingRef> _startCardRefs;
};

std::optional<Json> Loader::Open(const std::string& name, ContentFile*& file) {
    file = &_files.emplace_back(name, _errors);
    if (_replaced) {
        if (const auto it = _replaced->find(name); it != _replaced->end())
            return it->second;
    }
    return LoadContent(*file, _directory / name);
}

GameConfigLoadResult Loader::Run() {
    struct Step {
        const char* Name;
        void (Loader::*Load)(ContentFile&, const Json&);
        bool* Read;
    };
    bool unused = false;
    const Step steps[] = {
        {"display.json", &Loader::LoadDisplay, &unused},
        {"settings.json", &Loader::LoadSettings, &unused},
        {"enemies.json", &Loader::LoadEnemies, &_enemiesRead},
        {"towers.json", &Loader::LoadTowers, &_towersRead},
        {"cards.json", &Loader::LoadCards, &_cardsRead},
        {"skills.json", &Loader::LoadSkills, &unused},
        {"shop.json", &Loader::LoadShop, &unused},
        {"levels.json", &Loader::LoadLevels, &unused},
    };
    for (const Step& step : steps) {
        ContentFile* file = nullptr;
        const auto root = Open(step.Name, file);
        if (!root)
            continue;
        *step.Read = true;
        (this->*step.Load)(*file, *root);
    }
    LinkTowersAndCards();

    GameConfigLoadResult result;
    if (_errors.empty())
        result.Config = std::move(_config);
    result.Errors = std::move(_errors);
    return result;
}

// ---- display.json

void Loader::LoadDisplay(ContentFile& file, const Json& root) {
    ObjectReader top(file, root, "");
    if (const Json* names = top.Field("EffectsConditionNamesSO", Need::Required)) {
        ObjectReader so(file, *names, top.FieldPath("EffectsConditionNamesSO"));
        auto& out = _config->EffectsConditionNames;
        so.Array("Names", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
            ObjectReader entry(file, v, path);
            EffectConditionTypesNames name;
            entry.Enum("Condition", name.Condition, Need::Required, EffectConditionTypesTable,
                       "EffectConditionTypes");
            entry.String("Name", name.Name, Need::Required, false);
            entry.Finish();
            out.Names.push_back(std::move(name));
        });
        if (so.Array("Icons", Need::Required,
                     [&](const Json& v, const std::string& path, std::size_t) {
                         ObjectReader entry(file, v, path);
                         EffectSpriteIconsCodeNames icon;
                         entry.String("Code", icon.Code, Need::Required, false);
                         entry.String("SpriteName", icon.SpriteName, Need::Required, false);
                         entry.Finish();
                         out.Icons.push_back(std::move(icon));
                     }) &&
            out.Icons.empty())
            file.Error(so.FieldPath("Icons"), "needs at least one entry");
        so.Finish();
    }
    if (const Json* icons = top.Field("FractionIconsSO", Need::Required)) {
        ObjectReader so(file, *icons, top.FieldPath("FractionIconsSO"));
        auto& out = _config->FractionIcons;
        if (so.Array("Icons", Need::Required,
                     [&](const Json& v, const std::string& path, std::size_t) {
                         std::string icon;
                         ReadString(file, v, path, icon, false);
                         out.Icons.push_back(std::move(icon));
                     }) &&
            out.Icons.size() != TowerFractionTypesTable.Size())
            file.Error(so.FieldPath("Icons"), "needs one icon per TowerFractionTypes member (" +
                                                  std::to_string(TowerFractionTypesTable.Size()) + "), got " +
                                                  std::to_string(out.Icons.size()));
        so.Finish();
    }
    if (const Json* colors = top.Field("CardRarityColor", Need::Required)) {
        ObjectReader so(file, *colors, top.FieldPath("CardRarityColor"));
        so.Array("rarityColors", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
            ObjectReader entry(file, v, path);
            RarityColor color;
            entry.Enum("towerRarityType", color.towerRarityType, Need::Required, TowerRarityTypesTable,
                       "TowerRarityTypes");
            std::string text;
            if (entry.String("rarityColor", text, Need::Required)) {
                unsigned value = 0;
                bool ok = text.size() == 9 && text[0] == '#';
                for (std::size_t i = 1; ok && i < text.size(); ++i) {
                    const char c = text[i];
                    const int digit = c >= '0' && c <= '9'   ? c - '0'
                                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                             : -1;
                    ok = digit >= 0;
                    value = value * 16 + static_cast<unsigned>(digit);
                }
                if (ok)
                    color.rarityColor = {
                        static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                        static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
                else
                    file.Error(entry.FieldPath("rarityColor"),
                               "expected a colour \"#RRGGBBAA\", got \"" + text + "\"");
            }
            entry.Finish();
            _config->CardRarityColor.rarityColors.push_back(color);
        });
        so.Finish();
    }
    top.Finish();
}

// ---- settings.json

void Loader::LoadSettings(ContentFile& file, const Json& root) {
    ObjectReader top(file, root, "");
    constexpr float Inf = std::numeric_limits<float>::infinity();
    if (const Json* value = top.Field("GlobalGameSettingsSO", Need::Required)) {
        ObjectReader so(file, *value, top.FieldPath("GlobalGameSettingsSO"));
        auto& s = _config->GlobalSettings;
        so.Int("LifesCount", s.LifesCount, Need::Optional, 1, Limit::Count);
        so.Int("InventorySize", s.InventorySize, Need::Optional, 1, Limit::Count);
        so.Int("ShopTimer", s.ShopTimer, Need::Optional, 1, Limit::Seconds);
        so.Int("AbilityTimer", s.AbilityTimer, Need::Optional, 1, Limit::Seconds);
        so.Int("ExpAmountByTower", s.ExpAmountByTower, Need::Optional, 0, Limit::ExperienceGain);
        so.Finish();
    }
    if (const Json* value = top.Field("FightSystemSettingsSO", Need::Required)) {
        ObjectReader so(file, *value, top.FieldPath("FightSystemSettingsSO"));
        auto& s = _config->FightSettings;
        const std::pair<const char*, float*> fields[] = {
            {"DelayToStartFight", &s.DelayToStartFight},
            {"SplineStartPoint", &s.SplineStartPoint},
            {"OffsetBetweenEnemies", &s.OffsetBetweenEnemies},
            {"OffsetForFirstEnemy", &s.OffsetForFirstEnemy},
            {"DefaultEnemySpeed", &s.DefaultEnemySpeed},
            {"StepForwardEnemySpeed", &s.StepForwardEnemySpeed},
            {"StepForwardDuration", &s.StepForwardDuration},
            {"MaximumEnemySpeed", &s.MaximumEnemySpeed},
            {"ChangeEnemySpeedDelta", &s.ChangeEnemySpeedDelta},
            {"ShowEnemyUIDuration", &s.ShowEnemyUIDuration},
            {"IgnoreRotationDuration", &s.IgnoreRotationDuration},
            {"DelayToStopEnemiesOnDefeatRoyalTower", &s.DelayToStopEnemiesOnDefeatRoyalTower},
            {"DelayToFinishWaveOnDefeatRoyalTower", &s.DelayToFinishWaveOnDefeatRoyalTower},
            {"DelayToHideEnemy", &s.DelayToHideEnemy},
        };
        for (const auto& [name, field] : fields)
            so.Float(name, *field, Need::Optional, 0.0f, Limit::FightSetting);
        so.Finish();
    }
    if (const Json* value = top.Field("DragNDropSettings", Need::Required)) {
        ObjectReader so(file, *value, top.FieldPath("DragNDropSettings"));
        auto& s = _config->DragNDropSettings;
        const std::pair<const char*, float*> fields[] = {
            {"OffsetOnDragByYPercent", &s.OffsetOnDragByYPercent},
            {"DistanceToClosestLevelSlot", &s.DistanceToClosestLevelSlot},
            {"DistanceToClosestUISlot", &s.DistanceToClosestUISlot},
            {"ClosestUISlotScale", &s.ClosestUISlotScale},
            {"ClosestLevelSlotScale", &s.ClosestLevelSlotScale},
            {"ScaleDuration", &s.ScaleDuration},
            {"TouchScale", &s.TouchScale},
            {"TouchScaleDuration", &s.TouchScaleDuration},
            {"FollowDragSpeed", &s.FollowDragSpeed},
            {"DelayToStartDrag", &s.DelayToStartDrag},
            {"SetupTowerSlotDuration", &s.SetupTowerSlotDuration},
            {"SetupTowerOffsetY", &s.SetupTowerOffsetY},
            {"DelayToHideItem", &s.DelayToHideItem},
        };
        for (const auto& [name, field] : fields)
            so.Float(name, *field, Need::Optional, 0.0f);
        so.Finish();
    }
    if (const Json* value = top.Field("CharacterSettingsSO", Need::Required)) {
        ObjectReader so(file, *value, top.FieldPath("CharacterSettingsSO"));
        auto& s = _config->CharacterSettings;
        // Offsets and angles may be negative; durations may not.
        const std::tuple<const char*, float*, float> fields[] = {
            {"SpawnSpriteFadeInDuration", &s.SpawnSpriteFadeInDuration, 0.0f},
            {"SpawnSpriteFadeInValue", &s.SpawnSpriteFadeInValue, -Inf},
            {"HitEffectOnValue", &s.HitEffectOnValue, -Inf},
            {"HitEffectAppearDuration", &s.HitEffectAppearDuration, 0.0f},
            {"HitEffectDisappearDuration", &s.HitEffectDisappearDuration, 0.0f},
            {"HitEffectOffDelay", &s.HitEffectOffDelay, 0.0f},
            {"IdleSpriteAnimCycleDuration", &s.IdleSpriteAnimCycleDuration, 0.0f},
            {"IdleSpriteAnimMoveDistance", &s.IdleSpriteAnimMoveDistance, -Inf},
            {"StunAnimCycleDuration", &s.StunAnimCycleDuration, 0.0f},
            {"StunAnimRotateAngleLeftRight", &s.StunAnimRotateAngleLeftRight, -Inf},
            {"StunAnimEndDuration", &s.StunAnimEndDuration, 0.0f},
            {"ImpulseMoveDuration", &s.ImpulseMoveDuration, 0.0f},
        };
        for (const auto& [name, field, min] : fields)
            so.Float(name, *field, Need::Optional, min);
        so.Enum("ImpulseMoveEasing", s.ImpulseMoveEasing, Need::Optional, EasingTable, "Easing");
        so.Finish();
    }
    top.Finish();
}

// ---- enemies.json

void Loader::LoadEnemies(ContentFile& file, const Json& root) {
    ObjectReader top(file, root, "");
    top.Array("Enemies", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
        ObjectReader o(file, v, path);
        if (!o.Valid())
            return;
        auto enemy = std::make_unique<EnemySettingsSO>();
        std::string key;
        bool keyOk = o.String("Key", key, Need::Required, false);
        if (keyOk && _enemiesByKey.contains(key)) {
            file.Error(o.FieldPath("Key"), "duplicate enemy key \"" + key + "\"");
            keyOk = false;
        }
        const bool typeOk = o.Enum("Type", enemy->Type, Need::Required, EnemyTypesTable, "EnemyTypes");
        if (const Json* prefab = o.Field("Prefab", Need::Required)) {
            ObjectReader p(file, *prefab, o.FieldPath("Prefab"));
            auto& out = enemy->Prefab;
            p.String("Asset", out.Asset, Need::Required, false);
            const bool bossOk = p.Bool("IsBossEnemy", out.IsBossEnemy, Need::Optional) || p.Valid();
            p.Enum("EffectTypes", out.EffectTypes, out.IsBossEnemy ? Need::Required : Need::Optional,
                   BossEffectTypesTable, "BossEffectTypes");
            p.Int("ExtraHealthOnTakeDamage", out.ExtraHealthOnTakeDamage, Need::Optional, 0, Limit::Stat);
            if (typeOk && bossOk && p.Valid() && (enemy->Type == EnemyTypes::Boss) != out.IsBossEnemy)
                file.Error(p.FieldPath("IsBossEnemy"), enemy->Type == EnemyTypes::Boss
                                                           ? "a Boss enemy needs a BossEnemy prefab"
                                                           : "only a Boss enemy has a BossEnemy prefab");
            p.Finish();
        }
        o.Finish();
        if (keyOk) {
            enemy->SetEnemyKey(key);
            _enemiesByKey[key] = enemy.get();
        }
        _config->Enemies.push_back(enemy.get());
        _config->EnemyStorage.push_back(std::move(enemy));
    });
    top.Finish();
}

// ---- towers.json

void Loader::LoadTowers(ContentFile& file, const Json& root) {
    ObjectReader top(file, root, "");
    const bool listed =
        top.Array("Towers", Need::Required,
                  [&](const Json& v, const std::string& path, std::size_t) { ReadTower(file, v, path); });
    top.Finish();
    if (!listed)
        return;
    for (const auto& [type, name] : TowerTypesTable.Entries)
        if (!_config->GetTowerOfType(type))
            file.Error("/Towers", "no tower of type " + std::string(name));
}

void Loader::ReadTower(ContentFile& file, const Json& value, const std::string& path) {
    ObjectReader o(file, value, path);
    if (!o.Valid())
        return;
    TowerTypes type = TowerTypes::Chest;
    const bool typeOk = o.Enum("Type", type, Need::Required, TowerTypesTable, "TowerTypes");
    // Without a known type the record has no own fields.
    std::unique_ptr<TowerSettingsSO> tower =
        typeOk ? NewTowerRecord(type) : std::make_unique<TowerSettingsSO>();
    OwnFieldReader own(o);
    tower->OwnFields(own);
    tower->Type = type;
    if (typeOk && _config->GetTowerOfType(type))
        file.Error(o.FieldPath("Type"), "a second tower of type " + std::string(TowerTypesTable.Name(type)));

    std::string key;
    bool keyOk = o.String("Key", key, Need::Required, false);
    if (keyOk && _towersByKey.contains(key)) {
        file.Error(o.FieldPath("Key"), "duplicate tower key \"" + key + "\"");
        keyOk = false;
    }
    o.Enum("Rarity", tower->Rarity, Need::Required, TowerRarityTypesTable, "TowerRarityTypes");
    o.Enum("Fraction", tower->Fraction, Need::Required, TowerFractionTypesTable, "TowerFractionTypes");
    o.String("Name", tower->Name, Need::Required, false);
    o.String("Description", tower->Description, Need::Required);
    o.String("Icon", tower->Icon, Need::Required, false);
    if (o.Cost("Cost", tower->Cost, Need::Required) &&
        Limit::CostWithinLimit(file, o.FieldPath("Cost"), tower->Cost) &&
        tower->Cost.Type != Core::Currencies::Tokens)
        file.Error(ChildPath(o.FieldPath("Cost"), "Type"),
                   "a tower is paid in Tokens, got " +
                       std::string(Core::CurrenciesTable.Name(tower->Cost.Type)));
    if (o.Array("Upgrades", Need::Required,
                [&](const Json& v, const std::string& upgradePath, std::size_t) {
                    ObjectReader u(file, v, upgradePath);
                    TowerUpgrade upgrade;
                    u.Int("RequiredExp", upgrade.RequiredExp, Need::Required, 1, Limit::Experience);
                    u.Array("Parameters", Need::Required,
                            [&](const Json& pv, const std::string& parameterPath, std::size_t) {
                                ObjectReader p(file, pv, parameterPath);
                                UpgradeParameter parameter;
                                p.Enum("Parameter", parameter.Parameter, Need::Required, TowerParametersTable,
                                       "TowerParameters");
                                p.Int("Value", parameter.Value, Need::Required, 0, Limit::Stat);
                                p.Finish();
                                upgrade.Parameters.push_back(parameter);
                            });
                    u.Finish();
                    tower->Upgrades.push_back(std::move(upgrade));
                }) &&
        tower->Upgrades.size() > static_cast<std::size_t>(Limit::LevelSteps))
        file.Error(o.FieldPath("Upgrades"), "a tower has at most " + std::to_string(Limit::LevelSteps) +
                                                " level steps, got " +
                                                std::to_string(tower->Upgrades.size()));
    o.String("Prefab", tower->Prefab, Need::Required, false);
    std::string cardKey;
    if (o.String("Card", cardKey, Need::Required, false))
        _towerCardRefs.push_back({tower.get(), PendingRef{cardKey, o.FieldPath("Card"), &file}});
    o.Array("EffectsDescriptions", Need::Optional,
            [&](const Json& v, const std::string& effectPath, std::size_t) {
                ObjectReader e(file, v, effectPath);
                TowerEffect effect;
                e.Enum("Condition", effect.Condition, Need::Required, EffectConditionTypesTable,
                       "EffectConditionTypes");
                e.String("Description", effect.Description, Need::Required, false);
                e.Finish();
                tower->EffectsDescriptions.push_back(std::move(effect));
            });
    // Without a known type the extra fields cannot be told from unknown ones.
    if (typeOk)
        o.Finish();
    if (keyOk) {
        tower->SetTowerKey(key);
        _towersByKey[key] = tower.get();
    }
    if (typeOk)
        _config->AllTowersList.Towers.push_back(tower.get());
    _config->TowerStorage.push_back(std::move(tower));
}

// ---- cards.json

void Loader::LoadCards(ContentFile& file, const Json& root) {
    ObjectReader top(file, root, "");
    top.Array("Cards", Need::Required,
              [&](const Json& v, const std::string& path, std::size_t) { ReadCard(file, v, path); });
    top.Array("AllCards", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
        std::string key;
        if (ReadString(file, v, path, key, false))
            _allCardRefs.push_back({key, path, &file});
    });
    top.Array("StartCards", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
        std::string key;
        if (ReadString(file, v, path, key, false))
            _startCardRefs.push_back({key, path, &file});
    });
    top.Finish();
}

void Loader::ReadCard(ContentFile& file, const Json& value, const std::string& path) {
    ObjectReader o(file, value, path);
    if (!o.Valid())
        return;
    auto card = std::make_unique<Card>();
    std::string key;
    bool keyOk = o.String("Key", key, Need::Required, false);
    if (keyOk && _cardsByKey.contains(key)) {
        file.Error(o.FieldPath("Key"), "duplicate card key \"" + key + "\"");
        keyOk = false;
    }
    std::string towerKey;
    if (o.String("Tower", towerKey, Need::Required, false))
        _cardTowerRefs.push_back({card.get(), PendingRef{towerKey, o.FieldPath("Tower"), &file}});
    if (o.Array("MetaLevelsData", Need::Required,
                [&](const Json& v, const std::string& levelPath, std::size_t) {
                    ObjectReader l(file, v, levelPath);
                    CardLevelData level;
                    l.Int("Amount", level.Amount, Need::Required, 0, Limit::Cost);
                    if (l.Cost("Cost", level.Cost, Need::Required))
                        Limit::CostWithinLimit(file, l.FieldPath("Cost"), level.Cost);
                    l.Array("Parameters", Need::Required,
                            [&](const Json& pv, const std::string& parameterPath, std::size_t) {
                                ObjectReader p(file, pv, parameterPath);
                                CardUpgadeParameter parameter;
                                p.Enum("Type", parameter.Type, Need::Required, CardUpgradeParameterTypesTable,
                                       "CardUpgradeParameterTypes");
                                p.Int("Value", parameter.Value, Need::Required, 0, Limit::Stat);
                                p.Finish();
                                level.Parameters.push_back(parameter);
                            });
                    l.Finish();
                    card->MetaLevelsData.push_back(std::move(level));
                }) &&
        card->MetaLevelsData.size() != static_cast<std::size_t>(Card::MaxMetaLevel))
        file.Error(o.FieldPath("MetaLevelsData"), "a card needs exactly " +
                                                      std::to_string(Card::MaxMetaLevel) + " levels, got " +
                                                      std::to_string(card->MetaLevelsData.size()));
    o.Finish();
    if (keyOk) {
        card->SetCardKey(key);
        _cardsByKey[key] = card.get();
    }
    _config->CardStorage.push_back(std::move(card));
}

void Loader::LinkTowersAndCards() {
    if (_towersRead && _cardsRead) {
        for (auto& [tower, ref] : _towerCardRefs) {
            const auto it = _cardsByKey.find(ref.Key);
            if (it == _cardsByKey.end())
                ref.File->Error(ref.Path, "unknown card \"" + ref.Key + "\"");
            else
                tower->Card = it->second;
        }
        for (auto& [card, ref] : _cardTowerRefs) {
            const auto it = _towersByKey.find(ref.Key);
            if (it == _towersByKey.end())
                ref.File->Error(ref.Path, "unknown tower \"" + ref.Key + "\"");
            else
                card->Tower = it->second;
        }
        // The two directions must agree, and a tower's card carries the tower's key, since save data
        // and the shop look towers up by card key.
        for (auto& [tower, ref] : _towerCardRefs) {
            const Card* card = tower->Card;
            if (!card || !card->Tower)
                continue;
            if (card->Tower != tower)
                ref.File->Error(ref.Path, "card \"" + card->CardKey() + "\" belongs to tower \"" +
                                              card->Tower->TowerKey() + "\"");
            else if (card->CardKey() != tower->TowerKey())
                ref.File->Error(ref.Path, "a tower's card must carry the tower's key \"" + tower->TowerKey() +
                                              "\", got \"" + card->CardKey() + "\"");
        }
        for (auto& [card, ref] : _cardTowerRefs)
            if (card->Tower && card->Tower->Card && card->Tower->Card != card)
                ref.File->Error(ref.Path, "tower \"" + card->Tower->TowerKey() + "\" has card \"" +
                                              card->Tower->Card->CardKey() + "\"");
    }
    if (_cardsRead) {
        const auto resolve = [&](const PendingRef& ref) -> const Card* {
            const auto it = _cardsByKey.find(ref.Key);
            if (it == _cardsByKey.end())
                ref.File->Error(ref.Path, "unknown card \"" + ref.Key + "\"");
            return it == _cardsByKey.end() ? nullptr : it->second;
        };
        std::set<const Card*> listed;
        bool allResolved = true;
        for (const auto& ref : _allCardRefs)
            if (const Card* card = resolve(ref)) {
                if (!listed.insert(card).second)
                    ref.File->Error(ref.Path, "card \"" + ref.Key + "\" is listed twice");
                _config->AllCards.Cards.push_back(card);
            } else {
                allResolved = false;
            }
        // The all-cards list is in unlock order with the start cards first.
        const auto& all = _config->AllCards.Cards;
        for (std::size_t i = 0; i < _startCardRefs.size(); ++i) {
            const auto& ref = _startCardRefs[i];
            const Card* card = resolve(ref);
            if (!card) {
                allResolved = false;
                continue;
            }
            // Positions only mean something once both lists resolved.
            if (allResolved && (i >= all.size() || all[i] != card))
                ref.File->Error(ref.Path, "the start cards must open AllCards in the same order; entry " +
                                              std::to_string(i) + " of AllCards is not \"" + ref.Key + "\"");
            _config->StartCards.Cards.push_back(card);
        }
    }
}

// ---- skills.json

void Loader::LoadSkills(ContentFile& file, const Json& root) {
    ObjectReader top(file, root, "");
    std::set<SkillTypes> seen;
    const bool listed =
        top.Array("Skills", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
            ReadSkill(file, v, path, seen);
        });
    top.Finish();
    if (listed)
        for (const auto& [type, name] : SkillTypesTable.Entries)
            if (!seen.contains(type))
                file.Error("/Skills", "no skill of type " + std::string(name));
    // Kept in SkillTypes order, whatever the file's order.
    std::sort(_config->Skills.begin(), _config->Skills.end(),
              [](const SkillSettingsSO* a, const SkillSettingsSO* b) { return a->Type < b->Type; });
}

void Loader::ReadSkill(ContentFile& file, const Json& value, const std::string& path,
                       std::set<SkillTypes>& seen) {
    ObjectReader o(file, value, path);
    if (!o.Valid())
        return;
    SkillTypes type = SkillTypes::GrowingHead;
    const bool typeOk = o.Enum("Type", type, Need::Required, SkillTypesTable, "SkillTypes");
    if (!typeOk)
        return;
    if (!seen.insert(type).second) {
        file.Error(o.FieldPath("Type"), "a second skill of type " + std::string(SkillTypesTable.Name(type)));
        return;
    }
    std::unique_ptr<SkillSettingsSO> skill;
    switch (type) {
    case SkillTypes::GrowingHead: {
        auto& r = EmplaceSkill<GrowingHeadSkillSettingsSO>(skill);
        o.Int("Chance", r.Chance, Need::Optional, 0, 100);
        o.Int("PermanentStatsPercent", r.PermanentStatsPercent, Need::Optional, 0, 100);
        break;
    }
    case SkillTypes::Prayer:
        o.Int("PermanentHPToRightTowersPerLevel",
              EmplaceSkill<PrayerSkillSettingsSO>(skill).PermanentHPToRightTowersPerLevel, Need::Optional, 0,
              Limit::Stat);
        break;
    case SkillTypes::Blessing: {
        auto& r = EmplaceSkill<BlessingSkillSettingsSO>(skill);
        o.Int("PermanentHPToLeftTower", r.PermanentHPToLeftTower, Need::Optional, 0, Limit::Stat);
        o.Int("PermanentAttackToLeftTower", r.PermanentAttackToLeftTower, Need::Optional, 0, Limit::Stat);
        o.Int("RoyalTowerCoefficient", r.RoyalTowerCoefficient, Need::Optional, 0, Limit::Coefficient);
        break;
    }
    case SkillTypes::PoisonCloud:
        o.Int("PoisonPoints", EmplaceSkill<PoisonCloudSkillSettingsSO>(skill).PoisonPoints, Need::Optional, 0,
              Limit::Stat);
        break;
    case SkillTypes::Explosion:
        EmplaceSkill<ExplosionSkillSettingsSO>(skill);
        break;
    }
    skill->Type = type;
    o.Enum("ActivatedTower", skill->ActivatedTower, Need::Required, TowerTypesTable, "TowerTypes");
    o.String("Name", skill->Name, Need::Required, false);
    o.String("Description", skill->Description, Need::Required);
    o.String("Icon", skill->Icon, Need::Required, false);
    o.Int("ReloadCooldown", skill->ReloadCooldown, Need::Required, 0, Limit::Seconds);
    o.Enum("TargetTowerType", skill->TargetTowerType, Need::Required, TowerTypesTable, "TowerTypes");
    o.Finish();
    _config->Skills.push_back(skill.get());
    _config->SkillStorage.push_back(std::move(skill));
}

// ---- shop.json

void Loader::ReadTutorial(ObjectReader& shop, std::string_view name, TutorialTowersConfig& out) {
    ContentFile& file = shop.File();
    const Json* value = shop.Field(name, Need::Required);
    if (!value)
        return;
    ObjectReader o(file, *value, shop.FieldPath(name));
    const bool cards =
        o.Array("Cards", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
            std::string key;
            if (!ReadString(file, v, path, key, false) || !_towersRead)
                return;
            if (const TowerSettingsSO* tower = FindTower(key))
                out.Cards.push_back(tower);
            else
                file.Error(path, "unknown tower \"" + key + "\"");
        });
    std::size_t cardCount = cards ? o.Field("Cards", Need::Optional)->size() : 0;
    const bool counts =
        o.Array("Count", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
            int count = 1;
            ReadInt(file, v, path, count, 1, Limit::Count);
            out.Count.push_back(count);
        });
    if (cards && counts && out.Count.size() != cardCount)
        file.Error(o.FieldPath("Count"), "needs one entry per card (" + std::to_string(cardCount) +
                                             "), got " + std::to_string(out.Count.size()));
    o.Finish();
}

void Loader::LoadShop(ContentFile& file, const Json& root) {
    ObjectReader top(file, root, "");
    if (const Json* value = top.Field("TowerRaritySettingsSO", Need::Required)) {
        ObjectReader so(file, *value, top.FieldPath("TowerRaritySettingsSO"));
        auto& out = _config->RaritySettings.RarityDropChances;
        if (so.Array("RarityDropChances", Need::Required,
                     [&](const Json& v, const std::string& path, std::size_t) {
                         ObjectReader entry(file, v, path);
                         TowerRarityData data;
                         entry.Enum("Rarity", data.Rarity, Need::Required, TowerRarityTypesTable,
                                    "TowerRarityTypes");
                         entry.Float("Chance", data.Chance, Need::Required, 0.0f, 1.0f);
                         entry.Finish();
                         out.push_back(data);
                     }) &&
            out.empty())
            file.Error(so.FieldPath("RarityDropChances"), "needs at least one entry");
        so.Finish();
    }
    ReadTutorial(top, "TutorialTowersSession1", _config->TutorialTowersSession1);
    ReadTutorial(top, "TutorialTowersSession2", _config->TutorialTowersSession2);
    if (const Json* value = top.Field("CurrenciesSettingsSO", Need::Required)) {
        ObjectReader so(file, *value, top.FieldPath("CurrenciesSettingsSO"));
        if (const Json* data = so.Field("CurrenciesData", Need::Required)) {
            const std::string dataPath = so.FieldPath("CurrenciesData");
            ObjectReader map(file, *data, dataPath);
            auto& out = _config->CurrenciesSettings.CurrenciesData;
            if (map.Valid()) {
                for (auto it = data->begin(); it != data->end(); ++it) {
                    const std::string entryPath = ChildPath(dataPath, it.key());
                    const auto currency = Core::CurrenciesTable.FromName(it.key());
                    if (!currency) {
                        file.Error(entryPath, "unknown Currencies name \"" + it.key() + "\"");
                        continue;
                    }
                    ObjectReader entry(file, it.value(), entryPath);
                    CurrencySettings settings;
                    if (entry.Float("StartValue", settings.StartValue, Need::Required, 0.0f))
                        Limit::WithinLimit(file, entry.FieldPath("StartValue"), settings.StartValue,
                                           Limit::Cost);
                    entry.String("Icon", settings.Icon, Need::Required, false);
                    entry.Finish();
                    out[*currency] = settings;
                }
                for (const auto& [currency, name] : Core::CurrenciesTable.Entries)
                    if (!data->contains(std::string(name)))
                        file.Error(dataPath, "no entry for " + std::string(name));
            }
        }
        so.Finish();
    }
    top.Finish();
}

// ---- levels.json

void Loader::ReadEnemyData(ContentFile& file, const Json& value, const std::string& path, WaveData& wave) {
    ObjectReader e(file, value, path);
    EnemyData enemy;
    std::string key;
    if (e.String("Config", key, Need::Required, false) && _enemiesRead) {
        const auto it = _enemiesByKey.find(key);
        if (it == _enemiesByKey.end())
            NoteUnknownEnemy(key, e.FieldPath("Config"));
        else
            enemy.Config = it->second;
    }
    e.Int("Health", enemy.Health, Need::Required, 1, Limit::Stat);
    e.Int("Attack", enemy.Attack, Need::Required, 0, Limit::Stat);
    e.Finish();
    wave.Enemies.push_back(enemy);
}

void Loader::ReadWave(ContentFile& file, const Json& value, const std::string& path, LevelSettingsSO& level) {
    ObjectReader w(file, value, path);
    WaveData wave;
    const bool listed =
        w.Array("Enemies", Need::Required, [&](const Json& v, const std::string& enemyPath, std::size_t) {
            ReadEnemyData(file, v, enemyPath, wave);
        });
    if (listed && wave.Enemies.empty())
        file.Error(w.FieldPath("Enemies"), "a wave needs at least one enemy");
    w.Finish();
    level.Waves.push_back(std::move(wave));
}

void Loader::ReadLevel(ContentFile& file, const Json& value, const std::string& path, LevelSettingsSO& out) {
    ObjectReader o(file, value, path);
    if (const Json* biome = o.Field("BiomeData", Need::Required)) {
        ObjectReader b(file, *biome, o.FieldPath("BiomeData"));
        b.String("Name", out.BiomeData.Name, Need::Required, false);
        b.Array("Reward", Need::Required, [&](const Json& v, const std::string& rewardPath, std::size_t) {
            Core::Cost cost;
            if (ReadCost(file, v, rewardPath, cost) && Limit::CostWithinLimit(file, rewardPath, cost))
                out.BiomeData.Reward.push_back(cost);
        });
        b.Int("Experience", out.BiomeData.Experience, Need::Required, 0, Limit::Experience);
        b.Finish();
    }
    const bool listed =
        o.Array("Waves", Need::Required, [&](const Json& v, const std::string& wavePath, std::size_t) {
            ReadWave(file, v, wavePath, out);
        });
    if (listed && out.Waves.empty())
        file.Error(o.FieldPath("Waves"), "a level needs at least one wave");
    o.String("BiomeIcon", out.BiomeIcon, Need::Required, false);
    o.Finish();
}

void Loader::LoadLevels(ContentFile& file, const Json& root) {
    ObjectReader top(file, root, "");
    auto& out = _config->LevelsSettings;
    for (const auto& [name, list] :
         {std::pair{"Levels", &out.Levels}, std::pair{"LoopedLevels", &out.LoopedLevels}}) {
        auto* levels = list;
        if (top.Array(name, Need::Required,
                      [&](const Json& v, const std::string& path, std::size_t) {
                          ReadLevel(file, v, path, levels->emplace_back());
                      }) &&
            levels->empty())
            file.Error(top.FieldPath(name), "needs at least one level");
    }
    top.Float("BiomeCycleHPCoefficient", out.BiomeCycleHPCoefficient, Need::Optional, 0.0f,
              static_cast<float>(Limit::Coefficient));
    top.Float("BiomeCycleDamageCoefficient", out.BiomeCycleDamageCoefficient, Need::Optional, 0.0f,
              static_cast<float>(Limit::Coefficient));
    top.Finish();
    for (const auto& [ref, count] : _unknownEnemies)
        file.Error(ref.Path,
                   "unknown enemy \"" + ref.Key + "\"" +
                       (count > 1 ? " (and " + std::to_string(count - 1) + " more uses)" : std::string()));
}

} // namespace

GameConfigLoadResult LoadGameConfig(const std::filesystem::path& directory) {
    return Loader(directory, nullptr).Run();
}

GameConfigLoadResult LoadGameConfig(const std::filesystem::path& directory,
                                    const std::map<std::string, nlohmann::json>& replacedFiles) {
    return Loader(directory, &replacedFiles).Run();
}

} // namespace Game
