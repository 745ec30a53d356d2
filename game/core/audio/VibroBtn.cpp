/*
 * Turns a button click into a haptic event and, if wanted, a sound event.
 */
#include "game/core/audio/VibroBtn.h"

#include "game/core/audio/GameSounds.h"

namespace Game::Audio {

void RaiseClickFeedback(const Engine::UIButton& button, VibroBtnEvents& events) {
    // Raised before the sound check, so a button without a click sound still sends its preset.
    events.OnClick.Raise(static_cast<HapticPreset>(button.VibrationType));
    if (!button.UseClickSound)
        return;
    SoundAudioClip clip;
    if (button.ClickSound.empty()) {
        clip = ClipOf(*FindGameSound(SoundIds::Click));
    } else if (const GameSound* sound = FindGameSound(button.ClickSound)) {
        clip = ClipOf(*sound);
    } else {
        // A name that is no known sound id is taken as the clip itself, at the default volume of
        // 1.
        clip.AudioClip = button.ClickSound;
    }
    events.OnSoundClick.Raise(clip);
}

ButtonClickRelay::ButtonClickRelay(Engine::UIRoot& root, VibroBtnEvents& events, Engine::TweenRunner& tweens)
    : _click(root.OnButtonClick.Subscribe(
          [&events](const Engine::UIButton& button) { RaiseClickFeedback(button, events); })),
      _press(root, tweens) {}

} // namespace Game::Audio
