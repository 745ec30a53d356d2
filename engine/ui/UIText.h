#pragma once
// UIText: a text in its element's rectangle. With rich text on, the colour and sprite tags are
// parsed into runs (on the first read after a change) for the renderer and for tests.
#include "engine/ui/Color.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIElement.h"

#include <string>
#include <vector>

namespace Engine {

enum class TextAlign { Left, Center, Right };

class UIText : public UIElement {
public:
    explicit UIText(std::string name = {}, std::string text = {})
        : UIElement(std::move(name)), _text(std::move(text)) {}
    UIKind Kind() const override { return UIKind::Text; }

    Color Colour = Color::White();
    float FontSize = 36.0f;
    TextAlign Align = TextAlign::Center;
    bool RichText = true;

    const std::string& Text() const { return _text; }
    void SetText(std::string text) {
        _text = std::move(text);
        _dirty = true;
    }
    const std::vector<TextRun>& Runs() const {
        if (_dirty || _runsColour != Colour || _runsRich != RichText) {
            _runs = RichText ? ParseRichText(_text, Colour)
                             : std::vector<TextRun>{TextRun{TextRunKind::Text, _text, Colour, {}, {}, -1}};
            _runsColour = Colour;
            _runsRich = RichText;
            _dirty = false;
        }
        return _runs;
    }

private:
    std::string _text;
    mutable std::vector<TextRun> _runs;
    mutable Color _runsColour;
    mutable bool _runsRich = true;
    mutable bool _dirty = true;
};

} // namespace Engine
