#pragma once
// TextField: a one-line text input. A tap on its box starts editing; typed text arrives from the
// host (the application context's text input: "\b" erases the last character, "\n" ends editing)
// and is kept to MaxLength characters, control characters left out. Ending the edit (Return, or
// EndEdit from its owner) reports the text.
#include "engine/Event.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"

#include <string>

namespace Game::UI {

// Characters (UTF-8 code points) in a text.
std::size_t Utf8Length(const std::string& text);
// The first `count` characters of a text.
std::string Utf8Prefix(const std::string& text, std::size_t count);

class TextField {
public:
    TextField(Engine::UIElement& parent, std::string name, Engine::Event<const std::string&>& textInput);

    std::size_t MaxLength = 32;
    std::string Placeholder;

    // The edited text changed; editing ended with this text.
    Engine::Event<const std::string&> OnValueChanged;
    Engine::Event<const std::string&> OnEndEdit;

    const std::string& Value() const { return _value; }
    void SetValue(std::string value);
    bool IsEditing() const { return _editing; }
    void BeginEdit();
    void EndEdit();
    // Typed text, "\b" or "\n".
    void Type(const std::string& text);

    Engine::UIButton& Box() const { return *_box; }
    Engine::UIText& Text() const { return *_text; }

private:
    void Redraw();

    Engine::UIButton* _box;
    Engine::UIText* _text;
    std::string _value;
    bool _editing = false;
    Engine::Subscription _tap;
    Engine::Subscription _input;
};

} // namespace Game::UI
