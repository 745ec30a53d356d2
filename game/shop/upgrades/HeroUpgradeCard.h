#pragma once
// HeroUpgradeCard: the model of one card view of the hero upgrade window. Set up with a card record,
// it holds the level entry that taking it applies, the level stars, the shown value and description,
// and the presentation state the window's animations gate on (shown, opacity, scale, flip rotation,
// face content). A click raises the window's shared OnGet event with the card.
// Owned by its HeroUpgradeCanvas, which outlives it with the upgrades manager it reads.
#include "engine/Event.h"
#include "game/shop/upgrades/UpgradeCardSO.h"

#include <string>
#include <vector>

namespace Game {

class UpgradesManager;

enum class UpgradeStarState { Empty, Filled, Flashing };

class HeroUpgradeCard {
public:
    HeroUpgradeCard(const UpgradesManager& upgrades, Engine::Event<HeroUpgradeCard&>& onGet)
        : _upgrades(upgrades), _onGet(onGet) {}

    void Setup(const UpgradeCardSO& settings);
    // The take button: raises OnGet with this card.
    void Click() { _onGet.Raise(*this); }

    const UpgradeCardSO* UpgradeCard() const { return _settings; }
    // The level entry taking the card applies; null before Setup or for a card without entries.
    const Game::Upgrade* Upgrade() const { return _currentUpgrade; }
    bool IsSingleUse() const { return _settings && _settings->IsSingleUse(); }
    // Picks of the card when it was set up.
    int Level() const { return _level; }
    const std::vector<UpgradeStarState>& Stars() const { return _stars; }
    // The total after this pick, as shown (x100 for "%").
    float ShownValue() const { return _shownValue; }
    const std::string& ValueText() const { return _valueText; }
    const std::string& Description() const { return _description; }

    // Presentation state.
    bool IsShown = false;
    float Opacity = 1.0f;
    float Scale = 1.0f;
    float Rotation = 0.0f; // degrees around the vertical axis, for the flips
    bool IsContentShown = true;

private:
    const UpgradesManager& _upgrades;
    Engine::Event<HeroUpgradeCard&>& _onGet;
    const UpgradeCardSO* _settings = nullptr;
    const Game::Upgrade* _currentUpgrade = nullptr;
    int _level = 0;
    std::vector<UpgradeStarState> _stars;
    float _shownValue = 0.0f;
    std::string _valueText;
    std::string _description;
};

// A value as the cards write it: a plain decimal number, at most two decimals, no trailing zeros.
std::string FormatUpgradeValue(float value);
// A card's description: every "{0}" of `info` becomes `shownValue`, and every "{one|other}" the first
// form when `value` is 1 or -1, the second otherwise (so "{0} {token|tokens}" reads "+1 token").
std::string FormatUpgradeDescription(const std::string& info, const std::string& shownValue, float value);
// "RRGGBB" in upper-case hexadecimal.
std::string HexColor(const Color32& color);

} // namespace Game
