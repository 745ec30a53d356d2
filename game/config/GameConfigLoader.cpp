// Loading of the content folder into a GameConfig. Every file is read strictly (unknown, missing and
// mistyped fields, unknown enumeration members, meaningless numbers) and every cross-reference is
// resolved by key; any problem fails the whole load.
#include "game/config/ContentLimits.h"
#include "game/config/ContentReader.h"
#include "game/config/FieldReader.h"
#include "game/config/GameConfig.h"
#include "game/config/TowerRegistry.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>

namespace Game {

namespace {

using namespace ContentLoading;
namespace Limit = ContentLimits;

// A key named by one record and looked up in another set once everything is read.
struct PendingRef {
    std::string Key;
    std::string Path;
    // Points into Loader::_files, a deque, so it stays good while further files are opened. It is
    // null for unknown enemy kinds, which LoadLevels reports through its own file.
    ContentFile* File = nullptr;
};

// Hands itself to FieldReader as its FieldLinks: while a record's Fields runs, ClaimKey registers
// the record's key and Link takes its references, with _tower, _card or _enemy telling which
// record is meant. One object serves one Run, which moves the error list out, and the config too
// when there are no errors.
class Loader final : public FieldLinks {
public:
    Loader(std::filesystem::path directory, const std::map<std::string, Json>* replaced)
        : _directory(std::move(directory)), _replaced(replaced), _config(std::make_unique<GameConfig>()) {}

    GameConfigLoadResult Run();

    std::string ClaimKey(const std::string& key) override;
    void Link(const std::string& key, const std::string& path, const Card*& target) override;
    void Link(const std::string& key, const std::string& path, const TowerSettingsSO*& target) override;
    void Link(const std::string& key, const std::string& path, const EnemySettingsSO*& target) override;

private:
    std::optional<Json> Open(const std::string& name, ContentFile*& file);

    void LoadDisplay(ContentFile& file, const Json& root);
    void LoadSettings(ContentFile& file, const Json& root);
    void LoadEnemies(ContentFile& file, const Json& root);
    void LoadTowers(ContentFile& file, const Json& root);
    void ReadTower(ContentFile& file, const Json& value, const std::string& path);
    void LoadCards(ContentFile& file, const Json& root);
    void LoadSkills(ContentFile& file, const Json& root);
    void ReadSkill(ContentFile& file, const Json& value, const std::string& path, std::set<SkillTypes>& seen);
    void LoadShop(ContentFile& file, const Json& root);
    void ReadTutorial(ObjectReader& shop, std::string_view name, TutorialTowersConfig& out);
    void LoadLevels(ContentFile& file, const Json& root);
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
    // The file being read, and the record whose key and references the links take.
    ContentFile* _file = nullptr;
    // At most one of the three is set at a time, around the Fields call of its record. ClaimKey
    // tests them in a fixed order, so a tower left set here would have the following card keys
    // registered as tower keys.
    TowerSettingsSO* _tower = nullptr;
    Card* _card = nullptr;
    EnemySettingsSO* _enemy = nullptr;

    // True once the file's JSON was obtained, even if its records turn out to have errors. Lookups
    // that need a file are skipped while its flag is false; otherwise an unreadable cards.json
    // would add an unknown-card line for every tower that names one.
    bool _towersRead = false;
    bool _cardsRead = false;
    bool _enemiesRead = false;
    // The transparent std::less<> lets FindTower search with a string_view without building a
    // string. Towers and cards are held non-const because LinkTowersAndCards still has to write
    // into them.
    std::map<std::string, TowerSettingsSO*, std::less<>> _towersByKey;
    std::map<std::string, Card*, std::less<>> _cardsByKey;
    std::map<std::string, const EnemySettingsSO*, std::less<>> _enemiesByKey;
    // The record pointers in these lists stay valid while loading goes on: the config's storage
    // holds each record by unique_ptr, so a growing vector moves the owners and not the records.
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
    std::optional<PendingRef> _predefinedCardRef;
};

std::optional<Json> Loader::Open(const std::string& name, ContentFile*& file) {
    // The ContentFile is created before the contents are looked for, so a replaced file has one
    // too and its problems are reported under the same name.
    file = &_files.emplace_back(name, _errors);
    if (_replaced) {
        // Replacements are matched by the bare names of the step table in Run, such as
        // "towers.json". The contents are copied, so the caller's map stays as it was, and the
        // disk is not read for that file.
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
    // The order matters: levels.json resolves enemy keys as it is read and shop.json resolves
    // tower keys, so enemies.json and towers.json must come before them. Towers and cards name
    // each other, so neither order would do for them and they are linked after the loop.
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
        // A file without contents is passed over and the loop goes on, so one run gathers the
        // problems of the other files as well.
        if (!root)
            continue;
        *step.Read = true;
        // Link receives no file, so this is how a stored reference learns where to report a key
        // that proves unknown later.
        _file = file;
        (this->*step.Load)(*file, *root);
    }
    LinkTowersAndCards();

    GameConfigLoadResult result;
    // One error anywhere withholds the config, which then dies with the Loader. Callers can tell
    // success by a non-null Config, and Errors is empty exactly then.
    if (_errors.empty())
        result.Config = std::move(_config);
    result.Errors = std::move(_errors);
    return result;
}

// Registers the key for the record being read and returns the problem text, empty when the key was
// free. On a duplicate the first record keeps the key, so later references resolve to that one.
// With no current record nothing is registered.
std::string Loader::ClaimKey(const std::string& key) {
    if (_tower) {
        if (!_towersByKey.emplace(key, _tower).second)
            return "duplicate tower key \"" + key + "\"";
    } else if (_card) {
        if (!_cardsByKey.emplace(key, _card).second)
            return "duplicate card key \"" + key + "\"";
    } else if (_enemy) {
        if (!_enemiesByKey.emplace(key, _enemy).second)
            return "duplicate enemy key \"" + key + "\"";
    }
    return {};
}

// Only remembers the key, since cards.json is read after towers.json. The target is not kept:
// LinkTowersAndCards writes to the Card member of the remembered tower.
void Loader::Link(const std::string& key, const std::string& path, const Card*&) {
    _towerCardRefs.push_back({_tower, PendingRef{key, path, _file}});
}

// Deferred like the tower's card, so that an unknown tower is reported and the two directions are
// compared in one place.
void Loader::Link(const std::string& key, const std::string& path, const TowerSettingsSO*&) {
    _cardTowerRefs.push_back({_card, PendingRef{key, path, _file}});
}

// Resolved at once, as the enemies are already loaded. An unknown kind leaves the target untouched
// and is counted by NoteUnknownEnemy; without enemies.json nothing is noted, since every kind
// would look unknown.
void Loader::Link(const std::string& key, const std::string& path, const EnemySettingsSO*& target) {
    if (!_enemiesRead)
        return;
    const auto it = _enemiesByKey.find(key);
    if (it == _enemiesByKey.end())
        NoteUnknownEnemy(key, path);
    else
        target = it->second;
}

// ---- display.json

void Loader::LoadDisplay(ContentFile&, const Json& root) {
    // Run sets _file to the same object it passes as the unnamed parameter.
    ObjectReader top(*_file, root, "");
    FieldReader fields(top);
    fields.Object("EffectsConditionNamesSO", Need::Required,
                  [&](FieldVisitor& v) { _config->EffectsConditionNames.Fields(v); });
    fields.Object("FractionIconsSO", Need::Required,
                  [&](FieldVisitor& v) { _config->FractionIcons.Fields(v); });
    fields.Object("CardRarityColor", Need::Required,
                  [&](FieldVisitor& v) { _config->CardRarityColor.Fields(v); });
    // Must come after the last field is asked for: Finish reports whatever is left in the object
    // as unknown.
    top.Finish();
}

// ---- settings.json

void Loader::LoadSettings(ContentFile&, const Json& root) {
    ObjectReader top(*_file, root, "");
    FieldReader fields(top);
    fields.Object("GlobalGameSettingsSO", Need::Required,
                  [&](FieldVisitor& v) { _config->GlobalSettings.Fields(v); });
    fields.Object("FightSystemSettingsSO", Need::Required,
                  [&](FieldVisitor& v) { _config->FightSettings.Fields(v); });
    fields.Object("DragNDropSettings", Need::Required,
                  [&](FieldVisitor& v) { _config->DragNDropSettings.Fields(v); });
    fields.Object("CharacterSettingsSO", Need::Required,
                  [&](FieldVisitor& v) { _config->CharacterSettings.Fields(v); });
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
        _enemy = enemy.get();
        FieldReader fields(o, this);
        enemy->Fields(fields);
        o.Finish();
        _enemy = nullptr;
        enemy->SetEnemyKey(fields.ClaimedKey());
        // The raw pointer is taken before the move in the next line, which leaves the local
        // unique_ptr null. The record is kept even if some of its fields were wrong, so references
        // to its key don't cause further errors.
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
    // If the list itself could not be read, the check below would only repeat that once per tower
    // type.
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
    // The starting value is just a placeholder. If the type can't be read it remains in the
    // record, but such a record is not put into AllTowersList.
    TowerTypes type = TowerTypes::Chest;
    const bool typeOk = o.Enum("Type", type, Need::Required, TowerTypesTable, "TowerTypes");
    // Without a known type the record has no own fields.
    std::unique_ptr<TowerSettingsSO> tower =
        typeOk ? NewTowerRecord(type) : std::make_unique<TowerSettingsSO>();
    FieldReader fields(o, this);
    tower->OwnFields(fields);
    tower->Type = type;
    // Asked before this record is added to the config; afterwards the search could find the record
    // itself and report every tower as a second one.
    if (typeOk && _config->GetTowerOfType(type))
        file.Error(o.FieldPath("Type"), "a second tower of type " + std::string(TowerTypesTable.Name(type)));
    _tower = tower.get();
    tower->Fields(fields);
    _tower = nullptr;
    // Without a known type the extra fields cannot be told from unknown ones.
    if (typeOk)
        o.Finish();
    tower->SetTowerKey(fields.ClaimedKey());
    if (typeOk)
        _config->AllTowersList.Towers.push_back(tower.get());
    // Stored even when the type is unknown, because _towersByKey and _towerCardRefs may already
    // point at the record and are used until the end of Run. It also lets a card that names this
    // tower resolve, so a misspelt type doesn't turn into an unknown-tower error.
    _config->TowerStorage.push_back(std::move(tower));
}

// ---- cards.json

void Loader::LoadCards(ContentFile& file, const Json& root) {
    ObjectReader top(file, root, "");
    // The order of this array carries no meaning. It only fills CardStorage and the key map; the
    // AllCards and StartCards arrays decide which cards are listed and in what order.
    top.Array("Cards", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
        ObjectReader o(file, v, path);
        if (!o.Valid())
            return;
        auto card = std::make_unique<Card>();
        _card = card.get();
        FieldReader fields(o, this);
        card->Fields(fields);
        o.Finish();
        _card = nullptr;
        card->SetCardKey(fields.ClaimedKey());
        _config->CardStorage.push_back(std::move(card));
    });
    // Just the keys are collected here, in file order. LinkTowersAndCards turns them into cards,
    // together with the start cards and the predefined drop, when all files have been read.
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
    FieldReader fields(top);
    fields.Object("CardsDropConfig", Need::Required, [&](FieldVisitor& v) {
        CardsDropConfig& drop = _config->CardsDropConfig;
        for (const auto& [name, range] : {std::pair{"CardTypesOnWin", &drop.CardTypesOnWin},
                                          std::pair{"CardAmountOnWin", &drop.CardAmountOnWin},
                                          std::pair{"CardTypesOnLose", &drop.CardTypesOnLose},
                                          std::pair{"CardAmountOnLose", &drop.CardAmountOnLose}})
            v.Object(name, Need::Required, [target = range](FieldVisitor& r) { target->Fields(r); });
        std::string key;
        // The path is written out by hand and must follow the names and nesting of the fields if
        // those change, or an unknown card would be reported at the wrong place.
        if (v.String("PredefinedCardDrop", key, Text::NonEmpty, Need::Required))
            _predefinedCardRef = PendingRef{key, "/CardsDropConfig/PredefinedCardDrop", &file};
        v.Int("PredefinedCardAmount", drop.PredefinedCardAmount, FieldKind::Parts, Need::Required);
    });
    top.Finish();
}

void Loader::LinkTowersAndCards() {
    // Both key maps are needed: with one file unreadable, each reference into it would be reported
    // as unknown.
    if (_towersRead && _cardsRead) {
        // This loop and the next fill in the pointers for all records before anything is compared,
        // because the checks after them follow a tower to its card and back again.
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
            // Nothing to compare if either pointer is missing; an unknown key was already reported
            // above. Example: tower A names card A, but card A names tower B, so the error is
            // placed at tower A's reference.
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
        // The same check from the card's side, which catches a card no tower names. If cards A and
        // B both name tower A, and tower A names card A, the loop above finds nothing wrong and
        // card B is reported here.
        for (auto& [card, ref] : _cardTowerRefs)
            if (card->Tower && card->Tower->Card && card->Tower->Card != card)
                ref.File->Error(ref.Path, "tower \"" + card->Tower->TowerKey() + "\" has card \"" +
                                              card->Tower->Card->CardKey() + "\"");
    }
    // The lists below need no towers, so they are checked even if towers.json could not be read.
    if (_cardsRead) {
        // Reports an unknown key at the place that named it and returns null, so a key missing
        // from the cards but named in both AllCards and StartCards gives two errors, one for each
        // path.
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
                // A card listed twice is added twice as well, so that indices in this list keep
                // matching the positions in the file for the start card check below.
                _config->AllCards.Cards.push_back(card);
            } else {
                allResolved = false;
            }
        // The all-cards list is in unlock order with the start cards first.
        const auto& all = _config->AllCards.Cards;
        // Compares position by position. With StartCards a, b and AllCards a, c, b, entry 0 agrees
        // and entry 1 is reported, since AllCards has c there. A start list longer than AllCards
        // fails at the first index past its end.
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
        // Empty when the field was missing or not a usable string.
        if (_predefinedCardRef)
            _config->CardsDropConfig.PredefinedCardDrop = resolve(*_predefinedCardRef);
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
    // A skill whose type is misspelt is not in the set, so it gives two errors: the bad type
    // itself and the type that is now missing.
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
    // Unlike a tower, a skill without a known type is dropped at once: no key map or pending
    // reference points at it.
    if (!typeOk)
        return;
    // The type is marked as seen before the rest of the record is read, so a skill with faulty
    // fields is not also reported as missing.
    if (!seen.insert(type).second) {
        file.Error(o.FieldPath("Type"), "a second skill of type " + std::string(SkillTypesTable.Name(type)));
        return;
    }
    std::unique_ptr<SkillSettingsSO> skill = NewSkillRecord(type);
    skill->Type = type;
    ReadRecord(o, *skill);
    _config->Skills.push_back(skill.get());
    _config->SkillStorage.push_back(std::move(skill));
}

// ---- shop.json

void Loader::ReadTutorial(ObjectReader& shop, std::string_view name, TutorialTowersConfig& out) {
    ContentFile& file = shop.File();
    // Read through the caller's reader, so that its Finish counts the field as known.
    const Json* value = shop.Field(name, Need::Required);
    if (!value)
        return;
    ObjectReader o(file, *value, shop.FieldPath(name));
    const bool cards =
        o.Array("Cards", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
            std::string key;
            // Without towers.json the names are still checked as strings but not looked up.
            if (!ReadString(file, v, path, key, false) || !_towersRead)
                return;
            if (const TowerSettingsSO* tower = FindTower(key))
                out.Cards.push_back(tower);
            else
                file.Error(path, "unknown tower \"" + key + "\"");
        });
    // Counts the entries in the file and not out.Cards, which lacks unknown towers. With three
    // cards, one of them unknown, out.Cards has two entries, but three counts are still right and
    // no second error appears. Field can't be null here, because Array succeeded on it.
    std::size_t cardCount = cards ? o.Field("Cards", Need::Optional)->size() : 0;
    const bool counts =
        o.Array("Count", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
            int count = 1;
            ReadInt(file, v, path, count, 1, Limit::Count);
            // Added even if the number was rejected, so the length matches the array in the file
            // and the comparison below judges the number of entries alone.
            out.Count.push_back(count);
        });
    if (cards && counts && out.Count.size() != cardCount)
        file.Error(o.FieldPath("Count"), "needs one entry per card (" + std::to_string(cardCount) +
                                             "), got " + std::to_string(out.Count.size()));
    o.Finish();
}

void Loader::LoadShop(ContentFile& file, const Json& root) {
    ObjectReader top(file, root, "");
    FieldReader fields(top);
    fields.Object("TowerRaritySettingsSO", Need::Required,
                  [&](FieldVisitor& v) { _config->RaritySettings.Fields(v); });
    ReadTutorial(top, "TutorialTowersSession1", _config->TutorialTowersSession1);
    ReadTutorial(top, "TutorialTowersSession2", _config->TutorialTowersSession2);
    if (const Json* value = top.Field("CurrenciesSettingsSO", Need::Required)) {
        ObjectReader so(file, *value, top.FieldPath("CurrenciesSettingsSO"));
        if (const Json* data = so.Field("CurrenciesData", Need::Required)) {
            const std::string dataPath = so.FieldPath("CurrenciesData");
            ObjectReader map(file, *data, dataPath);
            auto& out = _config->CurrenciesSettings.CurrenciesData;
            // Iterator keys exist just for JSON objects; nlohmann throws when key() is called on
            // an array's iterator.
            if (map.Valid()) {
                // The field names are themselves enumeration members, so this loop does the check
                // for unknown names and the map reader needs no Finish.
                for (auto it = data->begin(); it != data->end(); ++it) {
                    const std::string entryPath = ChildPath(dataPath, it.key());
                    const auto currency = Core::CurrenciesTable.FromName(it.key());
                    if (!currency) {
                        file.Error(entryPath, "unknown Currencies name \"" + it.key() + "\"");
                        continue;
                    }
                    ObjectReader entry(file, it.value(), entryPath);
                    ReadRecord(entry, out[*currency]);
                }
                // The reverse check: every currency of the table must have an entry. A misspelt
                // name is thus reported twice, as unknown above and as missing here.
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

void Loader::LoadLevels(ContentFile& file, const Json& root) {
    ObjectReader top(file, root, "");
    ReadRecord(top, _config->LevelsSettings, this);
    // Done after the whole record is read, when the counts are final. A kind named four times
    // gives one line, at its first use, ending in "(and 3 more uses)".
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
    // The map is borrowed, not copied; the Loader is a temporary that is gone before this call
    // returns.
    return Loader(directory, &replacedFiles).Run();
}

} // namespace Game
