/*
 * Turns one upgrade's settings and the player's current level into what a card view displays.
 * HeroUpgradeCard::Setup picks the level entry on offer, marks the stars and sums the values, then
 * uses the free functions to format the number, build its colour tag and put it into the
 * description.
 */
#include "game/shop/upgrades/HeroUpgradeCard.h"

#include "game/shop/upgrades/UpgradesManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Game {

std::string FormatUpgradeValue(float value) {
    // Sums of float entries carry noise (0.1 + 0.1 + 0.2 is not 0.4), so round to the hundredth.
    double rounded = std::round(static_cast<double>(value) * 100.0) / 100.0;
    if (rounded == 0.0)
        rounded = 0.0; // no "-0"
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", rounded);
    std::string text = buffer;
    // The dot stops this loop, so zeros of the whole part survive: 20.00 becomes "20." and then
    // "20", while 0.50 becomes "0.5".
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

std::string FormatUpgradeDescription(const std::string& info, const std::string& shownValue, float value) {
    // A word that follows the number is written "{token|tokens}": one form for 1 (and -1), the other
    // for every other amount, so "+1 token" and "+2 tokens" read right.
    const bool singular = std::fabs(std::round(static_cast<double>(value) * 100.0) / 100.0) == 1.0;
    std::string text;
    text.reserve(info.size() + shownValue.size());
    for (std::size_t at = 0; at < info.size();) {
        if (info.compare(at, 3, "{0}") == 0) {
            text += shownValue;
            at += 3;
            continue;
        }
        if (info[at] == '{') {
            const std::size_t bar = info.find('|', at);
            const std::size_t close = info.find('}', at);
            // Only a complete pair with no other opening brace inside counts; any other brace is
            // copied as plain text. For {token|tokens} at 0, bar is 6 and close is 13, so the
            // forms are 5 characters from 1 and 6 characters from 7.
            if (bar != std::string::npos && close != std::string::npos && bar < close &&
                info.find('{', at + 1) > close) {
                text += singular ? info.substr(at + 1, bar - at - 1) : info.substr(bar + 1, close - bar - 1);
                at = close + 1;
                continue;
            }
        }
        text += info[at++];
    }
    return text;
}

std::string HexColor(const Color32& color) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", color.R, color.G, color.B);
    return buffer;
}

void HeroUpgradeCard::Setup(const UpgradeCardSO& settings) {
    _settings = &settings;
    _level = _upgrades.GetUpgradeLevel(settings.UpgradeKey());
    const int entries = static_cast<int>(settings.UpgradeLevels.size());
    if (entries == 0) {
        _currentUpgrade = nullptr;
        _stars.clear();
        _shownValue = 0.0f;
    } else {
        // The entry on offer is the one after the current level, held at the last. Entry 0 has no
        // star, and the value shown is a running total: for entries 0.05, 0.1, 0.1 at level 0, k
        // is 1, the first of two stars flashes and the sum 0.15 shows as 15 when the type is "%".
        const int k = std::clamp(_level + 1, 0, entries - 1);
        // Points into settings, which must stay alive with its levels unchanged while the card
        // uses it.
        _currentUpgrade = &settings.UpgradeLevels[static_cast<std::size_t>(k)].Upgrade;
        _stars.assign(static_cast<std::size_t>(entries - 1), UpgradeStarState::Empty);
        for (int i = 0; i < entries - 1; ++i)
            _stars[static_cast<std::size_t>(i)] = i < _level    ? UpgradeStarState::Filled
                                                  : i == _level ? UpgradeStarState::Flashing
                                                                : UpgradeStarState::Empty;
        float sum = 0.0f;
        for (int i = 0; i <= k; ++i)
            sum += settings.UpgradeLevels[static_cast<std::size_t>(i)].Upgrade.Value;
        _shownValue = settings.ValueType == "%" ? sum * 100.0f : sum;
    }
    _valueText = FormatUpgradeValue(_shownValue);
    const std::string coloured = "<color=#" + HexColor(settings.ValueColor) + ">" + settings.SignType +
                                 _valueText + settings.ValueType + "</color>";
    _description = FormatUpgradeDescription(settings.Info, coloured, _shownValue);
    Opacity = 1.0f;
}

} // namespace Game
