#pragma once
// WaveResultBanner: the banner at the end of a wave the level goes on after: "Wave won", or "Life
// lost" with whose path let the enemy through, and what comes next. It fades in, stays and fades out
// on real time, over the shop that opens again. The battle HUD owns it and tells it the wave's end;
// the tween runner must outlive it.
#include "engine/tween/Tween.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

#include <string>

namespace Game::UI {

enum class WaveOutcome { Won, LostByPlayersPath, LostByBotsPath };

class WaveResultBanner {
public:
    static constexpr float FadeDuration = 0.3f;

    WaveResultBanner(Engine::UIElement& parent, Engine::TweenRunner& tweens, float showDuration = 1.6f);

    // `nextWave` (from 0) is the wave the next round fights, of `wavesCount`.
    void Show(WaveOutcome outcome, int nextWave, int wavesCount);

    static std::string TitleOf(WaveOutcome outcome);
    static std::string DetailOf(WaveOutcome outcome, int nextWave, int wavesCount);

    float Alpha() const { return _root->Group->Alpha; }
    bool IsWon() const { return _won; }
    Engine::UIImage& Root() const { return *_root; }
    Engine::UIText& TitleText() const { return *_title; }
    Engine::UIText& DetailText() const { return *_detail; }

private:
    Engine::TweenRunner& _tweens;
    Engine::UIImage* _root;
    Engine::UIText* _title;
    Engine::UIText* _detail;
    float _showDuration;
    bool _won = false;
    Engine::Lifetime _animation;
};

} // namespace Game::UI
