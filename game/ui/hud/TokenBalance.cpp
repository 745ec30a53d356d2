/*
 * Shows a token amount beside a coin and queues a timed fly-in for each gain. Show compares the
 * new amount with the last one, queues the difference if it rose, then lets Reset store and print
 * the total. The queue holds start times only; Progress works out the position from the clock, and
 * FlyIns drops what has landed.
 */
#include "game/ui/hud/TokenBalance.h"

#include <algorithm>

namespace Game::UI {

TokenBalance::TokenBalance(Engine::UIElement& parent, std::string name, std::function<double()> clock,
                           float height, bool flyIns)
    : _root(&parent.Add<Engine::UIImage>(std::move(name))), _clock(std::move(clock)), _flyIns(flyIns) {
    _root->Stretch();
    _root->Tint = {0.07f, 0.08f, 0.11f, 0.85f};
    _root->RaycastTarget = false;
    // The coin at the left end, as tall as the purse; the amount fills the rest.
    _coin = &_root->Add<Engine::UIImage>("Coin");
    _coin->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    _coin->Pivot = {0.0f, 0.5f};
    const float coin = height * 0.72f;
    const float pad = height * 0.14f;
    _coin->SizeDelta = {coin, coin};
    _coin->AnchoredPosition = {pad, 0.0f};
    _coin->Sprite = "icon_token";
    _coin->RaycastTarget = false;
    _amountText = &_root->Add<Engine::UIText>("Amount");
    _amountText->Stretch();
    // The text gives up the coin's width and both pads, and moves right by half of that, so its
    // right edge stays put: at height 50 it loses 50 and shifts 25.
    _amountText->SizeDelta = {-(coin + 2.0f * pad), 0.0f};
    _amountText->AnchoredPosition = {(coin + 2.0f * pad) * 0.5f, 0.0f};
    _amountText->FontSize = height * 0.72f;
    _amountText->Colour = {1.0f, 0.88f, 0.4f, 1.0f};
    _amountText->RaycastTarget = false;
    Reset(0);
}

void TokenBalance::Show(int amount) {
    if (_flyIns && amount > _amount) {
        const double now = _clock ? _clock() : 0.0;
        // Three gains at 5.0 start at 5.0, 5.3 and 5.6; one that comes at 7.0 starts at once.
        const double after = _flying.empty() ? now : _flying.back().Start + FlyInSpacing;
        _flying.push_back({amount - _amount, std::max(now, after)});
    }
    // This comes after the comparison, which needs the old amount. The new total is printed at
    // once, not when the fly-in lands.
    Reset(amount);
}

void TokenBalance::Reset(int amount) {
    _amount = amount;
    _amountText->SetText(std::to_string(amount));
}

const std::vector<TokenBalance::FlyIn>& TokenBalance::FlyIns() {
    // Finished gains stay queued until this call. A later Show or FlyIns can change the returned
    // list.
    std::erase_if(_flying, [this](const FlyIn& f) { return Progress(f) >= 1.0f; });
    return _flying;
}

float TokenBalance::Progress(const FlyIn& flyIn) const {
    const double now = _clock ? _clock() : 0.0;
    const double t = (now - flyIn.Start) / FlyInDuration;
    // Only the top is capped: a gain due in 0.3 seconds gives -0.3.
    return static_cast<float>(std::min(t, 1.0));
}

} // namespace Game::UI
