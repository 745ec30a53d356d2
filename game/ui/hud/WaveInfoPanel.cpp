/*
 * Builds a tinted image holding two texts, then waits for the show event. When it comes, the
 * reader is asked for the level's state at that moment, and Show writes both texts and plays one
 * fade sequence. What the player sees depends on the root group's alpha, which starts at 0 and
 * which Show drives.
 */
#include "game/ui/hud/WaveInfoPanel.h"

#include "engine/ui/UIImage.h"
#include "engine/ui/UITweens.h"

#include <string>

namespace Game::UI {

WaveInfoPanel::WaveInfoPanel(Engine::UIElement& parent, Engine::TweenRunner& tweens,
                             Engine::Listenable<> onShow, std::function<WaveBanner()> read,
                             float showDuration)
    : _tweens(tweens), _canvasGroup(&parent.Add<Engine::UIImage>("WaveInfoPanel")),
      _showDuration(showDuration), _read(std::move(read)) {
    auto& back = static_cast<Engine::UIImage&>(*_canvasGroup);
    back.Tint = {0.08f, 0.08f, 0.12f, 0.78f};
    back.RaycastTarget = false;
    back.Group = Engine::AlphaGroup{true, 0.0f, false, false};
    _biomeText = &back.Add<Engine::UIText>("BiomeText");
    _biomeText->SetAnchors({0, 0.5f}, {1, 1});
    _biomeText->SizeDelta = {0, 0};
    _biomeText->FontSize = 84.0f;
    _biomeText->Colour = {1.0f, 0.86f, 0.35f, 1.0f};
    _waveText = &back.Add<Engine::UIText>("WaveText");
    _waveText->SetAnchors({0, 0}, {1, 0.5f});
    _waveText->SizeDelta = {0, 0};
    _waveText->FontSize = 60.0f;
    _subscription = onShow.Subscribe([this] {
        // Calling an empty std::function throws, so a panel built without a reader skips the
        // event.
        if (_read)
            Show(_read());
    });
}

void WaveInfoPanel::Show(const WaveBanner& banner) {
    // LevelIndex 0 and CurrentWave 2 of 5 read "Round 1" and "Wave 3/5"; WavesCount is a count
    // already and takes no + 1.
    _biomeText->SetText("Round " + std::to_string(banner.LevelIndex + 1));
    _waveText->SetText("Wave " + std::to_string(banner.CurrentWave + 1) + "/" +
                       std::to_string(banner.WavesCount));
    // The sequence and both fades are tied to _animation, so the earlier run is ended before the
    // alpha is reset and a new one starts.
    _animation.End();
    _canvasGroup->Group->Alpha = 0.0f;
    auto seq = _tweens.CreateSequence(_animation, Engine::Clock::Real);
    seq.Append(Engine::UITweens::FadeGroup(_tweens, *_canvasGroup, 1.0f, FadeDuration, Engine::Clock::Real,
                                           &_animation));
    seq.AppendInterval(_showDuration);
    seq.Append(Engine::UITweens::FadeGroup(_tweens, *_canvasGroup, 0.0f, FadeDuration, Engine::Clock::Real,
                                           &_animation));
}

} // namespace Game::UI
