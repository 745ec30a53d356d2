#pragma once
// The largest values the content may hold where the battle computes with them. They are chosen so
// that every product the battle forms from content values (a per-level amount x level + 1 x a
// coefficient, a stat plus all of its level gains) fits a 32-bit integer; what keeps growing during
// a match (bonus layers, tokens, experience) saturates instead. content/README.md lists them.
#include "game/config/ContentReader.h"

#include <string>

namespace Game::ContentLimits {

// Health and attack of card levels, level steps and enemies; every health, attack or poison amount
// an effect or skill gives.
inline constexpr int Stat = 1'000'000;
// Tokens one effect pays.
inline constexpr int Tokens = 10'000;
// Any price, reward or start amount of a currency, and card parts.
inline constexpr int Cost = 1'000'000;
// Experience a level step costs or a level pays.
inline constexpr int Experience = 1'000'000;
// Experience one merged card or one effect gives.
inline constexpr int ExperienceGain = 10'000;
// Level steps of one tower (so level + 1 is at most 21).
inline constexpr int LevelSteps = 20;
// Whole-number multipliers of an amount.
inline constexpr int Coefficient = 100;
// Lives, shop places, shield blows, copies of a tutorial offer, uses of an upgrade card.
inline constexpr int Count = 100;
// Phase timers and skill cooldowns, in seconds.
inline constexpr int Seconds = 3600;
inline constexpr float SecondsFloat = 3600.0f;
// Distances, speeds and delays of the fight.
inline constexpr float FightSetting = 1000.0f;
// One level entry of a hero upgrade that changes a coefficient.
inline constexpr int UpgradeCoefficient = 10;

// Reports a number read at `path` that lies above `limit` (the readers have already refused negative
// ones), with the limit written as the whole number it is.
inline bool WithinLimit(ContentLoading::ContentFile& file, std::string_view path, float value, int limit) {
    if (value <= static_cast<float>(limit))
        return true;
    file.Error(path, "must be between 0 and " + std::to_string(limit) + ", got " +
                         ContentLoading::FormatFloat(value));
    return false;
}

// A cost read at `path` whose value is above the limit.
inline bool CostWithinLimit(ContentLoading::ContentFile& file, std::string_view path,
                            const Core::Cost& cost) {
    return WithinLimit(file, ContentLoading::ChildPath(path, "Value"), cost.Value, Cost);
}

} // namespace Game::ContentLimits
