/*
 * Splits marked-up text into runs of one colour and inline sprites in a single pass from left to
 * right. ParseRichText finds each tag and hands its effect to a Builder, which keeps the stack of
 * open colours and joins neighbouring text. A tag that doesn't parse gives up only its '<' as
 * text, and the scan goes on right behind it. StripRichText uses the same parser, so both agree on
 * what counts as a tag.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace Engine {

namespace {

// The whole string must be a number: "12a" fails on the end check, "-3" on the sign check and an
// overflowing number on ec.
bool ParseInt(std::string_view s, int& out) {
    if (s.empty())
        return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= 0;
}

// Reads `value` (quoted or bare) from the front of s; answers false on a missing closing quote.
bool TakeValue(std::string_view& s, std::string& value, bool& quoted) {
    // A quoted value may be empty or hold spaces. It can't hold '>', because the caller has
    // already cut the tag at the first one.
    quoted = !s.empty() && s.front() == '"';
    if (quoted) {
        const auto close = s.find('"', 1);
        if (close == std::string_view::npos)
            return false;
        value = std::string(s.substr(1, close - 1));
        s.remove_prefix(close + 1);
        return true;
    }
    // A bare value runs to the next space or the end and must not be empty. The space is left for
    // the caller to skip.
    const auto stop = s.find(' ');
    value = std::string(s.substr(0, stop));
    s.remove_prefix(stop == std::string_view::npos ? s.size() : stop);
    return !value.empty();
}

// The body of a sprite tag after the word "sprite".
std::optional<TextRun> ParseSprite(std::string_view s) {
    // For ="icons" index=3 the first part sets SpriteAsset to icons and the loop sets SpriteIndex
    // to 3; for =5 the index alone is set.
    TextRun run;
    run.Kind = TextRunKind::Sprite;
    std::string value;
    bool quoted = false;
    if (!s.empty() && s.front() == '=') {
        s.remove_prefix(1);
        if (!TakeValue(s, value, quoted))
            return std::nullopt;
        if (quoted)
            run.SpriteAsset = value;
        else if (!ParseInt(value, run.SpriteIndex))
            return std::nullopt;
    } else if (s.empty() || s.front() != ' ') {
        // Rejects a bare "sprite" and longer words such as "sprites", which share the prefix.
        return std::nullopt;
    }
    while (!s.empty()) {
        if (s.front() == ' ') {
            s.remove_prefix(1);
            continue;
        }
        const auto eq = s.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return std::nullopt;
        const std::string_view key = s.substr(0, eq);
        s.remove_prefix(eq + 1);
        // The value is taken before the key is looked at, so even an ignored attribute must be
        // well formed or the whole tag fails.
        if (!TakeValue(s, value, quoted))
            return std::nullopt;
        if (key == "index") {
            if (quoted || !ParseInt(value, run.SpriteIndex))
                return std::nullopt;
        } else if (key == "name") {
            run.SpriteName = value;
        }
        // Other attributes (tint, colour) change nothing the layout needs.
    }
    // A tag that names no sprite in any of the three ways is refused and so appears as text.
    if (run.SpriteAsset.empty() && run.SpriteName.empty() && run.SpriteIndex < 0)
        return std::nullopt;
    return run;
}

// Collects runs under a stack of colours. The base colour sits at the bottom and is never popped,
// so back() is valid throughout.
class Builder {
public:
    explicit Builder(Color base) : _stack{base} {}

    void Text(std::string_view s) {
        if (s.empty())
            return;
        // Joining equal neighbours puts a rejected tag back together, since its '<' and the rest
        // arrive separately.
        if (!_runs.empty() && _runs.back().Kind == TextRunKind::Text && _runs.back().Colour == _stack.back())
            _runs.back().Text += s;
        else
            _runs.push_back(TextRun{TextRunKind::Text, std::string(s), _stack.back(), {}, {}, -1});
    }
    void Sprite(TextRun run) {
        run.Colour = _stack.back();
        _runs.push_back(std::move(run));
    }
    void Push(Color c) { _stack.push_back(c); }
    void Pop() {
        if (_stack.size() > 1)
            _stack.pop_back();
    }
    // Moves the runs out, so call it once, at the end.
    std::vector<TextRun> Take() { return std::move(_runs); }

private:
    std::vector<Color> _stack;
    std::vector<TextRun> _runs;
};

} // namespace

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColour) {
    Builder out(baseColour);
    std::size_t i = 0;
    while (i < text.size()) {
        const auto open = text.find('<', i);
        if (open == std::string_view::npos) {
            out.Text(text.substr(i));
            break;
        }
        out.Text(text.substr(i, open - i));
        const auto close = text.find('>', open + 1);
        // Without a '>' ahead no later tag can close either, so the rest is text.
        if (close == std::string_view::npos) {
            out.Text(text.substr(open));
            break;
        }
        const std::string_view tag = text.substr(open + 1, close - open - 1);
        bool understood = false;
        if (tag.starts_with("color=#")) {
            if (const auto c = Color::FromHex(tag.substr(7))) {
                out.Push(*c);
                understood = true;
            }
        } else if (tag == "/color") {
            out.Pop();
            understood = true;
        } else if (tag.starts_with("sprite")) {
            if (auto run = ParseSprite(tag.substr(6))) {
                out.Sprite(std::move(*run));
                understood = true;
            }
        }
        if (understood) {
            i = close + 1;
        } else {
            // Shown as written; a '<' inside it may still open a real tag.
            out.Text(text.substr(open, 1));
            // In "<b<color=#FF0000>x" the first tag reads as "b<color=#FF0000" and fails; stepping
            // one character on lets the inner '<' open the colour.
            i = open + 1;
        }
    }
    return out.Take();
}

std::string StripRichText(std::string_view text) {
    std::string plain;
    // The colour passed in has no effect on the result, as only the text of the runs is read.
    for (const auto& run : ParseRichText(text, Color::White()))
        if (run.Kind == TextRunKind::Text)
            plain += run.Text;
    return plain;
}

} // namespace Engine
