#pragma once
// ReviewPopup: the game's own review prompt, for a device without a store to ask (the desktop). The
// player picks one to five stars and sends them with "Rate", or leaves with "Not now"; "Rate" takes
// touches only once a star is picked. As with a store's prompt, the game learns nothing of the
// answer: closing either way ends the review flow's launch. The menu shows it when the device asks.
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/ui/menu/PopupWindow.h"

#include <array>

namespace Game::UI {

class ReviewPopup : public PopupWindow {
public:
    static constexpr int StarCount = 5;

    ReviewPopup();

    void EnableCanvas(bool active, float fadeDuration) override;

    // 0: none picked yet.
    int Stars() const { return _stars; }
    void PickStars(int stars);
    Engine::UIButton& Star(int index) const { return *_starButtons[static_cast<std::size_t>(index)]; }
    Engine::UIButton& RateButton() const { return *GetButton(Core::PopupResults::Accepted); }
    Engine::UIButton& NotNowButton() const { return *GetButton(Core::PopupResults::Denied); }
    Engine::UIText& Hint() const { return *_hint; }

private:
    void Refresh();

    std::array<Engine::UIButton*, StarCount> _starButtons{};
    Engine::UIText* _hint;
    int _stars = 0;
    Engine::SubscriptionSet _wires;
};

} // namespace Game::UI
