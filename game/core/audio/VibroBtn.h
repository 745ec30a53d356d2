#pragma once
// VibroBtn: the feedback of the game's buttons. Every interface button is one: its click, after its
// own actions, asks for its haptic preset (VibrationType, light impact unless set; None: no
// vibration) and, with UseClickSound, for its click sound (ClickSound; empty: the interface's click).
// The events live with the application (the haptics and the sound services listen); each interface
// root's clicks are relayed to them by a ButtonClickRelay held by whoever owns the root, which also
// gives the root's buttons their press animation (Engine::ButtonPressAnimation).
#include "engine/Event.h"
#include "engine/ui/ButtonPressAnimation.h"
#include "engine/ui/UIRoot.h"
#include "game/core/audio/HapticDevice.h"
#include "game/core/audio/Sound.h"

namespace Game::Audio {

struct VibroBtnEvents {
    Engine::Event<HapticPreset> OnClick;
    Engine::Event<const SoundAudioClip&> OnSoundClick;
};

// The feedback one button's click raises.
void RaiseClickFeedback(const Engine::UIButton& button, VibroBtnEvents& events);

class ButtonClickRelay {
public:
    ButtonClickRelay() = default;
    ButtonClickRelay(Engine::UIRoot& root, VibroBtnEvents& events, Engine::TweenRunner& tweens);

private:
    Engine::Subscription _click;
    Engine::ButtonPressAnimation _press;
};

} // namespace Game::Audio
