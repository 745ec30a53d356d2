#pragma once
// TokenBalance: one side's token purse in the top strip, a coin and the amount, with a "+N" that
// flies into it for every gain. It is told the purse's amount and compares it with what it shows: a
// rise is a gain, a fall a spend (which flies nothing). Gains that come together fly one after the
// other. The fly-ins run on the clock it is given (the battle's real time), so they play while the
// upgrade window freezes the game. The battle HUD owns it; its elements live in the tree it was built
// in.
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

#include <functional>
#include <string>
#include <vector>

namespace Game::UI {

class TokenBalance {
public:
    // Seconds a "+N" takes from its start beside the purse into it.
    static constexpr float FlyInDuration = 1.0f;
    // A gain that comes while the one before it still starts waits this long after it.
    static constexpr float FlyInSpacing = 0.3f;

    struct FlyIn {
        int Amount = 0;
        double Start = 0.0;
    };

    // `flyIns` off: the amount alone (the bot's purse, told of by polling, not by its gains).
    // Fills `parent`, which is `height` tall.
    TokenBalance(Engine::UIElement& parent, std::string name, std::function<double()> clock, float height,
                 bool flyIns = true);

    // The purse now holds `amount`.
    void Show(int amount);
    // Shows `amount` as it is, flying nothing (the purse as found).
    void Reset(int amount);
    int Amount() const { return _amount; }

    // The gains still flying or waiting to, oldest first; finished ones are dropped here.
    const std::vector<FlyIn>& FlyIns();
    // Below 0 while waiting, 0 at the start beside the purse, 1 in it.
    float Progress(const FlyIn& flyIn) const;
    static std::string TextOf(const FlyIn& flyIn) { return "+" + std::to_string(flyIn.Amount); }

    Engine::UIImage& Root() const { return *_root; }
    Engine::UIImage& Coin() const { return *_coin; }
    Engine::UIText& AmountText() const { return *_amountText; }

private:
    Engine::UIImage* _root;
    Engine::UIImage* _coin;
    Engine::UIText* _amountText;
    std::function<double()> _clock;
    bool _flyIns;
    int _amount = 0;
    std::vector<FlyIn> _flying;
};

} // namespace Game::UI
