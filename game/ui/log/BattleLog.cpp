/*
 * Turns the battle's event stream into readable lines and a per-tower tally. An exchange or a
 * skill opens a scope with health snapshots, and the hits that follow in the same frame are
 * matched to it by position to name both sides and work out the damage. Gift events carry no
 * giver, so the tower whose effect is running is remembered per row. Some lines are held back to
 * keep the story in order: a tower's fall waits for its counter-blow, and a wave's result waits
 * for the last enemy's death.
 */
#include "game/ui/log/BattleLog.h"

#include "game/battle/Battle.h"
#include "game/battle/Enemy.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/SkillSettingsSO.h"
#include "game/config/TowerSettingsSO.h"
#include "game/meta/SaveData.h"

#include <algorithm>
#include <cctype>

namespace Game::UI {

namespace {

// "ogre_warlord" -> "Ogre Warlord".
std::string Words(const std::string& key) {
    std::string out;
    bool start = true;
    for (char c : key) {
        if (c == '_' || c == ' ') {
            out += ' ';
            start = true;
            continue;
        }
        // toupper is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char first.
        out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        start = false;
    }
    return out;
}

// (2, 0) gives "+2 attack", (0, 3) "+3 health", (2, 3) "+2 attack and +3 health"; two zeros give
// an empty string.
std::string Amounts(int attack, int health) {
    std::string s;
    if (attack != 0)
        s += "+" + std::to_string(attack) + " attack";
    if (health != 0)
        s += (s.empty() ? "+" : " and +") + std::to_string(health) + " health";
    return s;
}

std::string Lives(int n) {
    if (n <= 0)
        return "no lives left";
    return std::to_string(n) + (n == 1 ? " life left" : " lives left");
}

} // namespace

BattleLog::BattleLog(Battle& battle) : _battle(battle) {
    BattleEvents& e = battle.Events;
    _subscriptions.Add(e.FightButtonOnFightClick.Subscribe([this] { StartRound(); }));
    _subscriptions.Add(battle.ShopOnOpen.Subscribe([this] {
        // The lines stay readable while the shop is open; only the writing stops. The tower
        // pointers are dropped here so that none of them is carried into the shop.
        _recording = false;
        _playerGiver = _botGiver = _dyingGiver = _giverBeforeDeath = _absorbed = nullptr;
    }));
    _subscriptions.Add(battle.HeroUpgradeOnShow.Subscribe([this] { _upgradeWindow = true; }));
    _subscriptions.Add(battle.LevelOnStartWave.Subscribe([this] { StartWave(); }));
    // A wave's end and the level's end both lead to FinishWave. The first to arrive while a wave
    // runs decides the result, as FinishWave ignores the second.
    _subscriptions.Add(battle.LevelOnFinishWave.Subscribe([this](bool won) { FinishWave(won, false); }));
    _subscriptions.Add(battle.Level->OnLevelFinished.Subscribe(
        [this](GameOverType type) { FinishWave(type == GameOverType::Win, true); }));
    _subscriptions.Add(battle.OnBeforeExchange.Subscribe([this](Enemy& en, Tower& t) { OnExchange(en, t); }));
    _subscriptions.Add(
        e.TowerOnHit.Subscribe([this](Engine::Vec3 at, int amount) { OnTowerHit(at, amount); }));
    _subscriptions.Add(
        e.EnemyOnHit.Subscribe([this](DamageTypes, Engine::Vec3 at, int amount) { OnEnemyHit(at, amount); }));
    _subscriptions.Add(e.EnemyOnDeath.Subscribe([this](Enemy& en, Tower*) { OnEnemyDeath(en); }));
    _subscriptions.Add(e.TowerOnDeath.Subscribe([this](Tower& t, CombatCharacter*) { OnTowerDeath(t); }));
    _subscriptions.Add(e.TowerOnAddAttack.Subscribe([this](Engine::Vec3 at, int a) { OnGift(at, a, 0); }));
    _subscriptions.Add(e.TowerOnAddHealth.Subscribe([this](Engine::Vec3 at, int h) { OnGift(at, 0, h); }));
    _subscriptions.Add(e.TowerOnAddTokens.Subscribe([this](Engine::Vec3 at, int n) { OnTokens(at, n); }));
    _subscriptions.Add(e.TowerOnTowerIncreaseLevel.Subscribe([this](Tower& t, int l) { OnLevelUp(t, l); }));
    // The skill's own announcement comes after its effects; this one comes before them.
    _subscriptions.Add(battle.Skills->OnBeforeUseSkill.Subscribe(
        [this](const SkillSettingsSO& skill) { OnSkill(skill.Name); }));
    _subscriptions.Add(e.BossEnemyOnBossDecreasesTowersLevel.Subscribe([this] {
        if (_recording)
            Add(LogLineKind::Effect, "A boss takes a level from every tower");
    }));
    _subscriptions.Add(
        _battle.RosterEvents.SlugTowerOnAbsorptTower.Subscribe([this](Tower& t) { OnAbsorb(t); }));
    _subscriptions.Add(_battle.Board->OnApplyStartWaveEffect.Subscribe([this](Tower& t) {
        const Who w = Find(t);
        // Slot -1 is the Royal tower, which both rows share, so it becomes the giver on both.
        if (w.Slot < 0)
            _playerGiver = _botGiver = &t;
        else
            GiverOf(w) = &t;
    }));
    _subscriptions.Add(_battle.Board->OnCompleteApplyStartWaveEfffects.Subscribe(
        [this] { _playerGiver = _botGiver = nullptr; }));
    // A wave's end held back for a death line that never came is written at the frame's end.
    _subscriptions.Add(_battle.Driver.OnLateUpdate.Subscribe([this] {
        // A fall whose counter-blow did not come this frame is told now, ahead of a held-back
        // result.
        FlushFall();
        _dying = nullptr;
        if (_finishPending)
            WriteFinish();
    }));
}

BattleLog::~BattleLog() = default;

void BattleLog::Add(LogLineKind kind, std::string text) {
    _lines.push_back({kind, std::move(text)});
    // Dropping the oldest line shifts the rest by one, so the remembered gift position no longer
    // fits. Zero keeps a later gift from merging into the wrong line; OnGift sets it anew after
    // its own Add.
    if (_lines.size() > MaxLines) {
        _lines.pop_front();
        _lastGiftLine = 0;
    }
}

void BattleLog::FlushFall() {
    if (!_pendingFall.empty())
        Add(LogLineKind::Fall, std::move(_pendingFall));
    // A moved-from string has an unspecified value, so it is cleared explicitly; otherwise the
    // same fall might be written twice.
    _pendingFall.clear();
}

// Runs on the fight button, before the wave itself, so that start-wave effects are already
// recorded. The summary has its number but Started stays false until StartWave.
void BattleLog::StartRound() {
    _lines.clear();
    _pendingFall.clear();
    _upgradeWindow = false;
    _recording = true;
    _summary = WaveSummary{};
    _summary.Wave = _battle.Save.WaveIndex + 1;
    _summaryTowers.clear();
    _playerGiver = _botGiver = _dyingGiver = _giverBeforeDeath = _absorbed = nullptr;
    _lastGiftLine = 0;
    _scope = Scope{};
}

// Rebuilds the summary but keeps the lines, so whatever was written since the fight button stays
// above the "starts" line.
void BattleLog::StartWave() {
    _recording = true;
    _upgradeWindow = false;
    _waveRunning = true;
    _playerGiver = _botGiver = nullptr;
    _summary = WaveSummary{};
    _summary.Wave = _battle.Save.WaveIndex + 1;
    _summary.Started = true;
    _summaryTowers.clear();
    for (const LevelSlot* slot : _battle.Board->GetActualTowers(false))
        if (const Tower* t = slot->GetTower()) {
            // Empty slots are skipped, so the number comes from Find and not from the entry's
            // place: towers in slots 0 and 2 are listed as 1 and 3. Each push here has its twin in
            // _summaryTowers, because SummaryOf uses one index for both lists.
            _summary.Towers.push_back({t->Config().Name, Find(*t).Slot + 1, 0, 0, false});
            _summaryTowers.push_back(t);
        }
    if (const Tower* royal = _battle.Board->RoyalTower()) {
        _summary.Towers.push_back({royal->Config().Name, -1, 0, 0, false});
        _summaryTowers.push_back(royal);
    }
    // Taken once per wave. IsPlayersEnemy counts an enemy missing from this list as the rival's.
    _playerEnemies.clear();
    for (const Enemy* en : _battle.Fight->SpawnedEnemies(false))
        _playerEnemies.push_back(en);
    const std::size_t n = _playerEnemies.size();
    Add(LogLineKind::Wave, "Wave " + std::to_string(_summary.Wave) + " starts: " + std::to_string(n) +
                               (n == 1 ? " enemy" : " enemies"));
}

// The end of a wave can be raised from inside the blow that kills its last enemy. OnEnemyHit has
// then set _dying, and the result waits until OnEnemyDeath has written the fall; with nobody dying
// it is written at once.
void BattleLog::FinishWave(bool won, bool levelOver) {
    if (!_waveRunning)
        return;
    _waveRunning = false;
    _pendingWon = won;
    _pendingLevelOver = levelOver;
    _finishPending = true;
    if (_dying == nullptr)
        WriteFinish();
}

void BattleLog::WriteFinish() {
    FlushFall();
    _finishPending = false;
    int lives = 0;
    // Each true flag is a life left: true, false, true gives "2 lives left".
    for (bool life : _battle.Level->GetLifes())
        lives += life ? 1 : 0;
    _summary.Finished = true;
    _summary.Won = _pendingWon;
    _summary.LevelOver = _pendingLevelOver;
    _summary.LivesLeft = lives;
    const std::string wave = "Wave " + std::to_string(_summary.Wave);
    if (_pendingWon)
        Add(LogLineKind::Wave, wave + " won: " + (_pendingLevelOver ? "the level is won" : Lives(lives)));
    else
        Add(LogLineKind::Wave, wave + " lost: " + Lives(lives));
    // The wave's combatants may go from here on; only plain values stay.
    _summaryTowers.clear();
    _playerEnemies.clear();
    _scope = Scope{};
    _dyingGiver = _giverBeforeDeath = nullptr;
    // Raised last, so listeners find the result line written and the summary complete.
    OnWaveSummary.Raise(_summary);
}

// Nothing closes a scope explicitly; it lapses when the frame number moves on. Check this before
// following the scope's pointers, since its combatants may be gone in a later frame.
bool BattleLog::IsCurrent(const Scope& s) const {
    return s.Frame == _battle.Time.FrameCount();
}

// Looks a tower up by address, the Royal tower first. The result has a null T if it stands nowhere
// on the board, and Slot is -1 in that case too, so T is what tells the two apart.
BattleLog::Who BattleLog::Find(const Tower& tower) const {
    if (&tower == _battle.Board->RoyalTower())
        return {_battle.Board->RoyalTower(), false, -1};
    for (bool bot : {false, true}) {
        const auto& slots = _battle.Board->GetActualTowers(bot);
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i]->GetTower() == &tower)
                return {slots[i]->GetTower(), bot, static_cast<int>(i)};
    }
    return {};
}

// Hit, gift and token events carry only a point, so the tower is found by exact position. The
// first match wins: Royal tower, player's row, then rival's row.
BattleLog::Who BattleLog::FindAt(Engine::Vec3 at) const {
    if (Tower* royal = _battle.Board->RoyalTower(); royal && royal->Position() == at)
        return {royal, false, -1};
    for (bool bot : {false, true}) {
        const auto& slots = _battle.Board->GetActualTowers(bot);
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (Tower* t = slots[i]->GetTower(); t && t->Position() == at)
                return {t, bot, static_cast<int>(i)};
    }
    return {};
}

std::string BattleLog::NameOf(const Who& w) const {
    if (!w.T)
        return "A tower";
    std::string name = w.T->Config().Name;
    // Slot 0 on the rival's row reads "Rival's X (slot 1)"; the Royal tower gets neither prefix
    // nor slot.
    if (w.Slot >= 0)
        name += " (slot " + std::to_string(w.Slot + 1) + ")";
    return w.Bot && w.Slot >= 0 ? "Rival's " + name : name;
}

std::string BattleLog::NameOf(const Enemy& enemy) const {
    const std::string name = Words(enemy.Config().EnemyKey());
    return IsPlayersEnemy(enemy) ? name : "Rival's " + name;
}

bool BattleLog::IsPlayersEnemy(const Enemy& enemy) const {
    // Compares addresses without reading the listed enemies.
    return std::find(_playerEnemies.begin(), _playerEnemies.end(), &enemy) != _playerEnemies.end();
}

// Returns null for a rival's tower and once the wave's result is written, so callers must check.
// The pointer holds only until _summary.Towers changes.
TowerWaveSummary* BattleLog::SummaryOf(const Tower* tower) {
    for (std::size_t i = 0; i < _summaryTowers.size(); ++i)
        if (_summaryTowers[i] == tower)
            return &_summary.Towers[i];
    return nullptr;
}

void BattleLog::OnExchange(Enemy& enemy, Tower& tower) {
    if (!_waveRunning)
        return;
    // A fall left over from the previous exchange must stand above this one's lines.
    FlushFall();
    _scope = Scope{};
    _scope.Frame = _battle.Time.FrameCount();
    _scope.Foe = &enemy;
    _scope.Defender = &tower;
    _scope.FoeIsPlayers = IsPlayersEnemy(enemy);
    // Both healths are read before the blows land; the hit handlers subtract from them.
    _scope.FoeHealth = enemy.Health();
    _scope.DefenderHealth = tower.Health();
}

void BattleLog::OnTowerHit(Engine::Vec3 at, int amount) {
    if (!_recording)
        return;
    Tower* hurt = nullptr;
    if (IsCurrent(_scope) && _scope.Defender && _scope.Foe && _scope.Defender->Position() == at) {
        hurt = _scope.Defender;
        // Within an exchange the loss is measured, not taken from the event: 5 health before and 2
        // now is 3 taken. The snapshot then moves to 2, so a second hit counts only its own loss.
        const int taken = std::max(0, _scope.DefenderHealth - hurt->Health());
        _scope.DefenderHealth = hurt->Health();
        _scope.DefenderHit = true;
        const Who w = Find(*hurt);
        // A line needs the player on at least one side, while the tally below needs only a tower
        // with a summary entry.
        if (IsPlayers(w) || _scope.FoeIsPlayers)
            Add(LogLineKind::Blow,
                NameOf(*_scope.Foe) + " hits " + NameOf(w) + " for " + std::to_string(taken));
        if (TowerWaveSummary* s = SummaryOf(hurt))
            s->Taken += taken;
    } else {
        // No matching exchange: there is no attacker to name and no earlier health, so the event's
        // own amount is told. A tower being absorbed is left out, as OnAbsorb tells that in one
        // line.
        const Who w = FindAt(at);
        hurt = w.T;
        if (hurt && IsPlayers(w) && hurt != _absorbed)
            Add(LogLineKind::Blow, NameOf(w) + " takes a blow of " + std::to_string(amount));
    }
    // A tower at 0 base health dies next; what it gives before its death is its own doing.
    if (hurt && hurt->BaseHealthLayer() <= 0) {
        const Who w = Find(*hurt);
        if (w.T) {
            // The row's giver is saved before the dying tower takes its place; OnTowerDeath puts
            // it back.
            _giverBeforeDeath = w.Slot < 0 ? _playerGiver : GiverOf(w);
            _dyingGiver = hurt;
            if (w.Slot < 0)
                _playerGiver = hurt;
            else
                GiverOf(w) = hurt;
        }
    }
}

void BattleLog::OnEnemyHit(Engine::Vec3 at, int amount) {
    if (!_recording || !_waveRunning || !IsCurrent(_scope))
        return;
    if (_scope.Foe && _scope.Defender && _scope.Foe->Position() == at) {
        Enemy& foe = *_scope.Foe;
        const int before = _scope.FoeHealth;
        _scope.FoeHealth = foe.Health();
        if (before <= 0) {
            FlushFall();
            return; // struck again after it fell
        }
        // A killing blow counts only the health that was left: 9 on an enemy with 4 counts as 4. A
        // survivor takes the full amount.
        const int landed = foe.Health() > 0 ? amount : std::min(amount, before);
        // A blow back before the tower was hit is its shield's; the counter-blow follows it.
        const bool blocks = !_scope.DefenderHit && !_scope.Blocked;
        _scope.Blocked = _scope.Blocked || blocks;
        const Who w = Find(*_scope.Defender);
        if (IsPlayers(w) || _scope.FoeIsPlayers) {
            const std::string n = std::to_string(landed);
            Add(LogLineKind::Blow, blocks
                                       ? NameOf(w) + " blocks " + NameOf(foe) + " and strikes back for " + n
                                       : NameOf(w) + " hits " + NameOf(foe) + " for " + n);
        }
        // After a block the counter-blow is still to come, so a waiting fall is told only after an
        // ordinary blow.
        if (!blocks)
            FlushFall();
        if (TowerWaveSummary* s = SummaryOf(_scope.Defender))
            s->Dealt += landed;
        // Set before the death event arrives, so that a wave end raised in between is held back by
        // FinishWave.
        if (foe.Health() <= 0)
            _dying = &foe;
        return;
    }
    if (_scope.Skill.empty())
        return;
    for (auto& [foe, health] : _scope.FoesHealth) {
        // Enemies already at 0 are passed over, so when two share a position the next hit goes to
        // the one still standing. The first match takes the hit and its stored health is updated
        // for a further one.
        if (foe->Position() != at || health <= 0)
            continue;
        const int landed = foe->Health() > 0 ? amount : std::min(amount, health);
        health = foe->Health();
        Add(LogLineKind::Skill, _scope.Skill + " hits " + NameOf(*foe) + " for " + std::to_string(landed));
        if (health <= 0)
            _dying = foe;
        return;
    }
}

void BattleLog::OnEnemyDeath(Enemy& enemy) {
    // With a current exchange against this enemy the defender is named as the victor; otherwise,
    // as after a skill, the enemy just "falls".
    const bool struck = IsCurrent(_scope) && _scope.Foe == &enemy && _scope.Defender;
    // The killing blow of a wave may reopen the shop before its death is told.
    const bool telling = _recording || _dying == &enemy;
    if (telling && IsPlayersEnemy(enemy)) {
        if (struck)
            Add(LogLineKind::Fall, NameOf(Find(*_scope.Defender)) + " defeats " + NameOf(enemy));
        else
            Add(LogLineKind::Fall, NameOf(enemy) + " falls");
    } else if (telling && struck && _scope.Defender == _battle.Board->RoyalTower()) {
        // A rival's enemy at the shared Royal tower.
        Add(LogLineKind::Fall, NameOf(Find(*_scope.Defender)) + " defeats " + NameOf(enemy));
    }
    if (_dying == &enemy) {
        _dying = nullptr;
        if (_finishPending)
            WriteFinish();
    }
}

void BattleLog::OnTowerDeath(Tower& tower) {
    const Who w = Find(tower);
    if (_recording && IsPlayers(w) && &tower != _absorbed) {
        // Inside an exchange the fall is only stored, to be written after the tower's last blow.
        // The text is built now, while the tower can still be found on the board.
        const bool inExchange = IsCurrent(_scope) && _scope.Defender == &tower && _scope.Foe;
        if (inExchange)
            _pendingFall = NameOf(w) + " falls";
        else
            Add(LogLineKind::Fall, NameOf(w) + " falls");
    }
    if (_waveRunning)
        if (TowerWaveSummary* s = SummaryOf(&tower))
            s->Fell = true;
    if (_dyingGiver == &tower) {
        if (w.Slot < 0)
            _playerGiver = _giverBeforeDeath;
        else if (w.T)
            GiverOf(w) = _giverBeforeDeath;
        _dyingGiver = _giverBeforeDeath = nullptr;
    }
}

void BattleLog::OnGift(Engine::Vec3 at, int attack, int health) {
    if (!_recording)
        return;
    const Who to = FindAt(at);
    if (!to.T)
        return;
    // The Royal tower belongs to no single row, so a gift to it is credited to the player's giver
    // first and the rival's second.
    const Tower* giver = to.Slot < 0 ? (_playerGiver ? _playerGiver : _botGiver) : GiverOf(to);
    // A Slug feeds its right neighbour its own health as attack to kill it: that is the absorption.
    if (giver && giver != to.T && giver->Type() == TowerTypes::Slug) {
        _absorbed = to.T;
        // The name is kept now, while the tower is found in its slot; OnAbsorb uses it without
        // another lookup.
        _absorbedName = NameOf(to);
        return;
    }
    // With no giver the receiver stands in, so the test below depends on the receiver's side
    // alone.
    const Who from = giver ? Find(*giver) : to;
    if (!IsPlayers(to) && !IsPlayers(from))
        return;
    // Attack and health arrive as separate events. If the last line is still this pair's gift, it
    // is replaced: "+2 attack" followed by 3 health becomes "+2 attack and +3 health". A line
    // written in between ends the merging.
    if (_lastGiftLine == _lines.size() && _lastGiftLine > 0 && _lastGift.From == giver &&
        _lastGift.To == to.T) {
        _lastGift.Attack += attack;
        _lastGift.Health += health;
        _lines.pop_back();
    } else {
        _lastGift = Gift{giver, to.T, attack, health};
    }
    const std::string what = Amounts(_lastGift.Attack, _lastGift.Health);
    if (what.empty())
        return;
    // Without a giving tower, a skill used in this frame comes first as the source, then the open
    // upgrade window. A tower that gives to itself simply "gains".
    if (!giver && IsCurrent(_scope) && !_scope.Skill.empty())
        Add(LogLineKind::Effect, NameOf(to) + " gains " + what + " from " + _scope.Skill);
    else if (!giver && _upgradeWindow)
        Add(LogLineKind::Effect, NameOf(to) + " gains " + what + " from a hero upgrade");
    else if (!giver || giver == to.T)
        Add(LogLineKind::Effect, NameOf(to) + " gains " + what);
    else
        Add(LogLineKind::Effect, NameOf(from) + " gives " + what + " to " + NameOf(to));
    _lastGiftLine = _lines.size();
}

void BattleLog::OnTokens(Engine::Vec3 at, int count) {
    const Who w = FindAt(at);
    if (_recording && IsPlayers(w))
        Add(LogLineKind::Effect,
            NameOf(w) + " brings " + std::to_string(count) + (count == 1 ? " token" : " tokens"));
}

void BattleLog::OnLevelUp(Tower& tower, int level) {
    const Who w = Find(tower);
    // Levels count from 0: level 1 is told as "reaches level 2".
    if (_recording && IsPlayers(w))
        Add(LogLineKind::Effect, NameOf(w) + " reaches level " + std::to_string(level + 1));
}

// Runs before the skill's effects, so the healths stored are those before its hits. Outside a wave
// no enemies are stored, but the skill's name still labels gifts made in the same frame.
void BattleLog::OnSkill(std::string name) {
    if (!_recording)
        return;
    FlushFall();
    Add(LogLineKind::Skill, "You use " + name);
    _scope = Scope{};
    _scope.Frame = _battle.Time.FrameCount();
    _scope.Skill = std::move(name);
    if (_waveRunning)
        for (const Enemy* en : _playerEnemies)
            _scope.FoesHealth.emplace_back(en, en->Health());
}

void BattleLog::OnAbsorb(Tower& tower) {
    const Tower* slug = nullptr;
    // The absorbing Slug is the giver on one of the rows. The line is written only for the tower
    // OnGift marked, and only if the Slug is on the player's side.
    for (const Tower* giver : {_playerGiver, _botGiver})
        if (giver && giver->Type() == TowerTypes::Slug)
            slug = giver;
    if (_recording && &tower == _absorbed && slug) {
        const Who from = Find(*slug);
        if (IsPlayers(from))
            Add(LogLineKind::Effect, NameOf(from) + " absorbs " + _absorbedName);
    }
    if (&tower == _absorbed)
        _absorbed = nullptr;
}

} // namespace Game::UI
