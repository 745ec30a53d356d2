/*
 * Keeps one number, the picked stars, and derives the whole look from it. A star's click and each
 * opening go through PickStars, which stores the number and calls Refresh to recolour the stars,
 * switch the rate button and rewrite the hint.
 */
#include "game/ui/menu/ReviewPopup.h"

#include "game/ui/menu/MenuStyle.h"

#include <algorithm>

namespace Game::UI {

namespace {
// Stars are drawn as the star sign, gold when picked, on a plain tile.
const Engine::Color StarOn{0.98f, 0.78f, 0.20f, 1.0f};
const Engine::Color StarOff{0.42f, 0.44f, 0.52f, 1.0f};
const Engine::Color StarBack{0.18f, 0.20f, 0.30f, 1.0f};
const Engine::Color RateOff{0.25f, 0.42f, 0.27f, 1.0f};
} // namespace

ReviewPopup::ReviewPopup() : PopupWindow("ReviewPopup", {960.0f, 800.0f}) {
    ShowOnTopOtherUIElements = true;
    Engine::UIImage& w = Window();
    MenuStyle::Label(w, "Title", "Enjoying Crownline?", 0.0f, 290.0f, 860.0f, 110.0f, 70.0f);
    _hint = &MenuStyle::Label(w, "Hint", "Tap a star to rate the game.", 0.0f, 170.0f, 860.0f, 90.0f, 46.0f);
    for (int i = 0; i < StarCount; ++i) {
        // Star 2 is the middle one: (i - 2) * 170 puts the five at -340, -170, 0, 170 and 340.
        auto& star = MenuStyle::Place(w.Add<Engine::UIButton>("Star" + std::to_string(i + 1)),
                                      (static_cast<float>(i) - 2.0f) * 170.0f, 20.0f, 150.0f, 150.0f);
        MenuStyle::Button(star, "\u2605", StarBack, 120.0f);
        _starButtons[static_cast<std::size_t>(i)] = &star;
        // Index i stands for i + 1 stars, as 0 means none picked.
        _wires.Add(star.OnClick.Subscribe([this, i] { PickStars(i + 1); }));
    }
    MenuStyle::Button(MenuStyle::Place(AddButton(Core::PopupResults::Denied, "NotNowButton"), -220.0f,
                                       -250.0f, 380.0f, 140.0f),
                      "Not now", MenuStyle::DenyColour, 56.0f);
    MenuStyle::Button(MenuStyle::Place(AddButton(Core::PopupResults::Accepted, "RateButton"), 220.0f, -250.0f,
                                       380.0f, 140.0f),
                      "Rate", MenuStyle::AcceptColour, 56.0f);
    Refresh();
}

// The last pick is dropped before the window is shown, so each opening starts with no star and a
// disabled rate button.
void ReviewPopup::EnableCanvas(bool active, float fadeDuration) {
    if (active)
        PickStars(0);
    PopupWindow::EnableCanvas(active, fadeDuration);
}

void ReviewPopup::PickStars(int stars) {
    _stars = std::clamp(stars, 0, StarCount);
    Refresh();
}

// Relies on each star having a text child named "Label", since the cast is unchecked. With 3 stars
// picked, indices 0 to 2 turn gold.
void ReviewPopup::Refresh() {
    for (int i = 0; i < StarCount; ++i)
        static_cast<Engine::UIText*>(_starButtons[static_cast<std::size_t>(i)]->Find("Label"))->Colour =
            i < _stars ? StarOn : StarOff;
    Engine::UIButton& rate = RateButton();
    rate.Interactable = _stars > 0;
    rate.Tint = _stars > 0 ? MenuStyle::AcceptColour : RateOff;
    _hint->SetText(_stars > 0 ? std::to_string(_stars) + " of 5 stars" : "Tap a star to rate the game.");
}

} // namespace Game::UI
