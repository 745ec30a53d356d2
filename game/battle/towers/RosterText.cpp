/*
 * Builds the text of the towers' debug lines: the Text overloads turn single values into strings,
 * and Format puts such strings into the numbered placeholders of a pattern. Format keeps what it
 * cannot fill and a failed float conversion gives "?", so a bad pattern or value still yields a
 * readable line.
 */
#include "game/battle/towers/RosterText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace Game::RosterText {

std::string Format(std::string_view pattern, std::initializer_list<std::string> args) {
    std::string out;
    out.reserve(pattern.size() + 32);
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '{') {
            const std::size_t close = pattern.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                std::size_t index = 0;
                const char* first = pattern.data() + i + 1;
                const char* last = pattern.data() + close;
                const auto [ptr, ec] = std::from_chars(first, last, index);
                // All three tests are needed: "{x}" fails to parse, "{1x}" stops before the brace,
                // and "{5}" with five arguments is out of range.
                if (ec == std::errc() && ptr == last && index < args.size()) {
                    out += *(args.begin() + index);
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only one character is copied, so in "{{0}" the first brace stays and {0} is still
        // filled.
        out += pattern[i];
        ++i;
    }
    return out;
}

std::string Text(int value) {
    return std::to_string(value);
}

std::string Text(float value) {
    std::array<char, 32> buffer{};
    const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), ptr) : std::string("?");
}

std::string Text(double value, int decimals) {
    std::array<char, 64> buffer{};
    // A huge value such as 1e100 does not fit the 64 characters in fixed form and comes out as
    // "?".
    const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buffer.data(), ptr) : std::string("?");
}

std::string Text(TowerTypes value) {
    return std::string(TowerTypesTable.Name(value));
}

std::string Text(SkillTypes value) {
    return std::string(SkillTypesTable.Name(value));
}

} // namespace Game::RosterText
