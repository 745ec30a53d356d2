#pragma once
// RosterText: the text helpers of the towers' debug lines: numbered placeholders ({0}, {1}, ...)
// filled from a list, and the text form of the values the lines show.
#include "game/config/BattleEnums.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace Game::RosterText {

// Replaces {i} by the i-th argument; a placeholder without an argument is kept as written.
std::string Format(std::string_view pattern, std::initializer_list<std::string> args);

std::string Text(int value);
// The shortest text that reads back as the same float ("1", "1.5").
std::string Text(float value);
// Fixed decimals, decimal point whatever the locale.
std::string Text(double value, int decimals);
inline std::string Text(const std::string& value) {
    return value;
}
inline std::string Text(const char* value) {
    return value;
}
std::string Text(TowerTypes value);
std::string Text(SkillTypes value);

} // namespace Game::RosterText
