#pragma once
// WaveInfoPanel: the banner shown at the start of each wave, "Round {0}" with the level's number
// and "Wave {0}/{1}": it fades in, stays _showDuration seconds and fades out, on real time. The
// battle HUD owns it; the trigger event and the tween runner must outlive it.
#include "engine/Event.h"
#include "engine/Signal.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIText.h"

#include <functional>

namespace Game::UI {

// What the banner shows: indexes from 0, as the level keeps them.
struct WaveBanner {
    int LevelIndex = 0;
    int CurrentWave = 0;
    int WavesCount = 0;
};

class WaveInfoPanel {
public:
    static constexpr float FadeDuration = 0.3f;

    // `onShow` is the hero-upgrade screen's hide (the start of a wave); `read` tells the level's state
    // at that moment.
    WaveInfoPanel(Engine::UIElement& parent, Engine::TweenRunner& tweens, Engine::Listenable<> onShow,
                  std::function<WaveBanner()> read, float showDuration = 1.0f);

    void Show(const WaveBanner& banner);
    float Alpha() const { return _canvasGroup->Group->Alpha; }
    Engine::UIElement& Root() const { return *_canvasGroup; }
    Engine::UIText& BiomeText() const { return *_biomeText; }
    Engine::UIText& WaveText() const { return *_waveText; }

private:
    Engine::TweenRunner& _tweens;
    Engine::UIElement* _canvasGroup;
    Engine::UIText* _biomeText;
    Engine::UIText* _waveText;
    float _showDuration;
    std::function<WaveBanner()> _read;
    Engine::Lifetime _animation;
    Engine::Subscription _subscription;
};

} // namespace Game::UI
