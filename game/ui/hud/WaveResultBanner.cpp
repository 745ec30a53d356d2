/*
 * Turns a wave's outcome into a title and a detail line and plays them as one fade-in, hold and
 * fade-out. The wording sits in two static functions that need no banner, while Show sets texts
 * and colour and restarts the animation. The root's alpha group starts at 0, so nothing shows
 * before the first call.
 */
#include "game/ui/hud/WaveResultBanner.h"

#include "engine/ui/UITweens.h"

namespace Game::UI {

WaveResultBanner::WaveResultBanner(Engine::UIElement& parent, Engine::TweenRunner& tweens, float showDuration)
    : _tweens(tweens), _root(&parent.Add<Engine::UIImage>("WaveResultBanner")), _showDuration(showDuration) {
    _root->Stretch();
    _root->Tint = {0.08f, 0.08f, 0.12f, 0.84f};
    _root->RaycastTarget = false;
    _root->Group = Engine::AlphaGroup{true, 0.0f, false, false};
    _title = &_root->Add<Engine::UIText>("Title");
    _title->SetAnchors({0.0f, 0.42f}, {1.0f, 1.0f});
    _title->SizeDelta = {-40.0f, 0.0f};
    _title->FontSize = 76.0f;
    _title->RaycastTarget = false;
    _detail = &_root->Add<Engine::UIText>("Detail");
    _detail->SetAnchors({0.0f, 0.0f}, {1.0f, 0.42f});
    _detail->SizeDelta = {-40.0f, 0.0f};
    _detail->FontSize = 44.0f;
    _detail->Colour = {0.9f, 0.9f, 0.92f, 1.0f};
    _detail->RaycastTarget = false;
}

std::string WaveResultBanner::TitleOf(WaveOutcome outcome) {
    switch (outcome) {
    case WaveOutcome::Won:
        return "Wave won";
    case WaveOutcome::LostByPlayersPath:
        return "Life lost: your path";
    case WaveOutcome::LostByBotsPath:
        return "Life lost: the bot's path";
    }
    // Reached only by a value outside the enumerators; the title is then empty.
    return {};
}

// nextWave 2 of 5 gives "Next: wave 3/5" after a win and "An enemy got through: wave 3/5 again"
// after either loss. "Again" holds only if the caller passes the lost wave's own index.
std::string WaveResultBanner::DetailOf(WaveOutcome outcome, int nextWave, int wavesCount) {
    const std::string wave = "wave " + std::to_string(nextWave + 1) + "/" + std::to_string(wavesCount);
    if (outcome == WaveOutcome::Won)
        return "Next: " + wave;
    return "An enemy got through: " + wave + " again";
}

void WaveResultBanner::Show(WaveOutcome outcome, int nextWave, int wavesCount) {
    _won = outcome == WaveOutcome::Won;
    _title->SetText(TitleOf(outcome));
    _title->Colour = _won ? Engine::Color{1.0f, 0.86f, 0.35f, 1.0f} : Engine::Color{1.0f, 0.42f, 0.38f, 1.0f};
    _detail->SetText(DetailOf(outcome, nextWave, wavesCount));
    // Ended before the reset, because the old run and the new one share _animation and the same
    // alpha.
    _animation.End();
    _root->Group->Alpha = 0.0f;
    auto seq = _tweens.CreateSequence(_animation, Engine::Clock::Real);
    seq.Append(
        Engine::UITweens::FadeGroup(_tweens, *_root, 1.0f, FadeDuration, Engine::Clock::Real, &_animation));
    // With the default hold the banner runs 0.3 + 1.6 + 0.3 = 2.2 seconds.
    seq.AppendInterval(_showDuration);
    seq.Append(
        Engine::UITweens::FadeGroup(_tweens, *_root, 0.0f, FadeDuration, Engine::Clock::Real, &_animation));
}

} // namespace Game::UI
