#pragma once
// Rich text: a shown text split into runs of one colour, and inline sprites. Understood tags:
// "<color=#RRGGBB>" (or #RRGGBBAA) ... "</color>" (nested colours return to the outer one), and the
// sprite tags <sprite="asset" index=N>, <sprite=N>, <sprite name="name">. Anything else, including a
// malformed tag, is shown as written; a "</color>" with no colour open is dropped.
#include "engine/ui/Color.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class TextRunKind { Text, Sprite };

struct TextRun {
    TextRunKind Kind = TextRunKind::Text;
    std::string Text;
    Color Colour;
    std::string SpriteAsset; // <sprite="asset" index=N>
    std::string SpriteName;  // <sprite name="name">
    int SpriteIndex = -1;    // <sprite=N> and index=N; -1 when not given
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColour);
// The text without its tags (sprites left out).
std::string StripRichText(std::string_view text);

} // namespace Engine
