/*
 * Runs a battle and its auto-player in lockstep and fills _stats in two ways. Handlers subscribed
 * in the constructor count waves, lost lives, purchases and held towers as the battle raises them,
 * while Step() polls tokens, time and the result after each frame. Within a frame the player acts
 * first and the battle steps second, so a choice takes effect in the frame it was made. The save,
 * the purse and the global events are set up before the battle that is built from them.
 */
#include "game/match/Match.h"

#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/meta/SaveJSONSerializer.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"

#include <algorithm>
#include <chrono>

namespace Game {

const char* MatchPhaseName(MatchPhase phase) {
    switch (phase) {
    case MatchPhase::Shop:
        return "shop (screen, stock, bot)";
    case MatchPhase::StartWaveEffects:
        return "start-wave effects";
    case MatchPhase::HeroUpgrades:
        return "hero upgrade window";
    case MatchPhase::Fight:
        return "fight";
    case MatchPhase::AutoPlayer:
        return "auto-player";
    // Count only sizes PhaseSeconds and is no phase, so it gets the empty name.
    case MatchPhase::Count:
        break;
    }
    return "";
}

Match::Match(const MatchContent& content, MatchOptions options, const Engine::Logger& log)
    : _options(options) {
    // The copy is made by writing the state to JSON and reading it back, so only what the
    // serializer covers reaches the match.
    if (options.StartSave)
        _save = *SaveDataFromJson(SaveDataToJson(*options.StartSave));
    // Set after the copy so that both values win over the given state, and before the battle is
    // built from the save.
    _save.TutorialCompleted = true;
    _save.LastPlayedLevelIndex = options.Level;
    _cash = std::make_unique<Core::CashManager>(_save, content.Config->CurrenciesSettings, log);
    _battle = std::make_unique<Battle>(BattleSetup::Of(content, _save, *_cash, _global, log, options.Seed));
    // The player's choices draw from their own stream, so the battle's draws do not follow them.
    _player =
        std::make_unique<AutoPlayer>(*_battle, options.Player, options.Seed * 0x9E3779B97F4A7C15ull + 1);

    Battle& b = *_battle;
    // The handlers capture this, which is why the destructor clears them before anything else.
    _subscriptions.Add(b.Fight->OnFinishWave.Subscribe([this](bool success, bool) {
        ++_stats.Waves;
        if (success)
            ++_stats.WavesWon;
        else
            _stats.LivesLostAtWave.push_back(_save.WaveIndex); // a lost wave keeps its index
    }));
    _subscriptions.Add(b.Board->Events().LevelSlotOnSetupComplete.Subscribe([this](const Item& item) {
        // Only shop cards count; the Royal tower's own slot is set up by the board.
        if (item.Config && item.Config->Type != TowerTypes::RoyalTower)
            ++_stats.Bought[item.Config->Type];
    }));
    _subscriptions.Add(b.LevelOnStartWave.Subscribe([this] {
        for (const LevelSlot* slot : _battle->Board->GetActualTowers(false))
            if (const Tower* tower = slot->GetTower()) {
                const TowerTypes type = tower->Config().Type;
                _stats.Held.insert(type);
                // A type not seen before starts at 0, as the map creates it; levels 2, 3 and then
                // 2 at three wave starts leave 3.
                int& top = _stats.TopLevel[type];
                top = std::max(top, tower->Level());
            }
    }));
}

// Handlers go first, so nothing raised during teardown touches the figures. The player goes before
// the battle, which it holds by reference; the purse, events and save are declared earlier and so
// are destroyed later.
Match::~Match() {
    _subscriptions.Clear();
    _player.reset();
    _battle.reset();
}

// A repeated call does nothing, so Run() and Step() can both call it. The last amounts are zeroed
// before the first poll, so a starting purse of 10 is booked as 10 earned.
void Match::Start() {
    if (_started)
        return;
    _started = true;
    _battle->Start();
    _lastPlayerTokens = 0.0f;
    _lastBotTokens = 0;
    PollTokens();
}

// The upgrade window has no battle phase of its own; it is recognised by being open during
// StartWaveEffects. GameOver is booked as Fight.
MatchPhase Match::CurrentPhase() const {
    switch (_battle->Phase()) {
    case BattlePhase::Shop:
        return MatchPhase::Shop;
    case BattlePhase::StartWaveEffects:
        return _battle->HeroUpgrades->IsOpened() ? MatchPhase::HeroUpgrades : MatchPhase::StartWaveEffects;
    case BattlePhase::Fight:
    case BattlePhase::GameOver:
        break;
    }
    return MatchPhase::Fight;
}

// Books the net change since the last poll: going from 10 tokens to 15 and down to 12 within one
// frame counts as 2 earned and nothing spent.
void Match::PollTokens() {
    const float player = _cash->GetAmountInGame(Core::Currencies::Tokens);
    if (player > _lastPlayerTokens)
        _stats.PlayerEarned += player - _lastPlayerTokens;
    else
        _stats.PlayerSpent += _lastPlayerTokens - player;
    _lastPlayerTokens = player;
    // Without a setter the bot's last amount stays, so the next poll that finds one compares
    // against it.
    if (const BotTowerSetter* setter = _battle->Bot.TowerSetter()) {
        const int bot = setter->Tokens();
        if (bot > _lastBotTokens)
            _stats.BotEarned += static_cast<float>(bot - _lastBotTokens);
        else
            _stats.BotSpent += static_cast<float>(_lastBotTokens - bot);
        _lastBotTokens = bot;
    }
}

bool Match::Step() {
    if (!_started)
        Start();
    // Tested before anything moves, so calls after the end change no figure, and a MaxFrames of 0
    // runs no frame.
    if (_battle->IsGameOver() || _stats.Frames >= _options.MaxFrames)
        return false;
    if (_options.Profile) {
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        _player->Update();
        const auto t1 = Clock::now();
        // Read before the battle steps, because the step may change the phase; the time belongs to
        // the phase the frame began in.
        const MatchPhase phase = CurrentPhase();
        _battle->StepFrame();
        const auto t2 = Clock::now();
        _stats.PhaseSeconds[static_cast<std::size_t>(MatchPhase::AutoPlayer)] +=
            std::chrono::duration<double>(t1 - t0).count();
        _stats.PhaseSeconds[static_cast<std::size_t>(phase)] +=
            std::chrono::duration<double>(t2 - t1).count();
    } else {
        _player->Update();
        _battle->StepFrame();
    }
    ++_stats.Frames;
    PollTokens();
    _stats.GameSeconds = _battle->Time.GameTime();
    // Result and lives are written only here, so a match that runs out of frames keeps Finished
    // and Won false and LivesLeft 0.
    if (_battle->IsGameOver()) {
        _stats.Finished = true;
        _stats.Won = _battle->Result() == GameOverType::Win;
        _stats.LivesLeft = 0;
        for (bool alive : _battle->Level->GetLifes())
            _stats.LivesLeft += alive ? 1 : 0;
        return false;
    }
    // With MaxFrames 100, the call that runs frame 100 already returns false.
    return _stats.Frames < _options.MaxFrames;
}

const MatchStats& Match::Run() {
    Start();
    while (Step()) {
    }
    return _stats;
}

} // namespace Game
