/*
 * Runs one countdown at a time for the shop and hero-upgrade phases and tells listeners what share
 * of the time is left. Each screen event restarts the timer through StartPhase, whose steps run
 * once per frame under _timerCoroutine; ending that lifetime cancels the countdown. A starting
 * wave ends it as well, without a pass being raised.
 */
#include "game/battle/level/GameModeTimerSystem.h"

#include "game/config/BattleSettings.h"
#include "game/meta/SaveData.h"

namespace Game {

GameModeTimerSystem::GameModeTimerSystem(Engine::Scheduler& scheduler,
                                         const GlobalGameSettingsSO& gameSettings, const SaveData& save,
                                         GameModeTimerEvents events)
    : _scheduler(scheduler), _time(scheduler.GetTime()), _gameSettings(gameSettings), _save(save),
      _events(events) {
    SetActive(true);
}

void GameModeTimerSystem::SetActive(bool active) {
    if (active == _isActive)
        return;
    _isActive = active;
    if (!active) {
        _subscriptions.Clear();
        ClearCoroutine();
        return;
    }
    _subscriptions.Add(_events.ShopOnOpen.Subscribe([this] { OnOpenShop(); }));
    _subscriptions.Add(_events.HeroCanvasOnShow.Subscribe([this] { OnOpenHeroCanvas(); }));
    _subscriptions.Add(_events.LevelManagerOnStartWave.Subscribe([this] { OnStartWave(); }));
}

void GameModeTimerSystem::OnOpenShop() {
    StartPhase(GameModeTypes::Shop, _gameSettings.ShopTimer);
}

void GameModeTimerSystem::OnOpenHeroCanvas() {
    StartPhase(GameModeTypes::Ability, _gameSettings.AbilityTimer);
}

void GameModeTimerSystem::OnStartWave() {
    ClearCoroutine();
    _currentType = GameModeTypes::Fight;
}

void GameModeTimerSystem::ClearCoroutine() {
    _timerCoroutine.End();
    _isCountdownRunning = false;
}

void GameModeTimerSystem::StartPhase(GameModeTypes type, int seconds) {
    ClearCoroutine();
    _currentType = type;
    _currentTimer = _totalTimer = static_cast<float>(seconds);
    // The battle tutorial's phases are untimed.
    if (!_save.TutorialCompleted)
        return;
    _isCountdownRunning = true;
    // The token tells whether this countdown still stands. A handler of the first update may start
    // another phase, and registering the frame step after that would step the new countdown twice
    // per frame.
    const std::shared_ptr<bool> countdown = _timerCoroutine.Token();
    // The first step runs at once, then one per frame until the time has passed.
    if (StepCountdown() && *countdown)
        _scheduler.EveryFrame(_timerCoroutine, [this] { StepCountdown(); });
}

bool GameModeTimerSystem::StepCountdown() {
    // The step that crosses zero still raises an update, and the pass follows on the next step. A
    // phase of 0 seconds goes straight to the pass, so the division by _totalTimer is not reached
    // with 0.
    if (_currentTimer > 0.0f) {
        _currentTimer -= _time.UnscaledDeltaTime();
        const GameModeTypes type = _currentType;
        OnUpdateTimer.Raise(type, _currentTimer / _totalTimer);
        return true;
    }
    // Ended before the raise: a handler may start the next phase's countdown.
    _timerCoroutine.End();
    _isCountdownRunning = false;
    OnPassTimer.Raise(_currentType);
    return false;
}

} // namespace Game
