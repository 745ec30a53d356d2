/*
 * Keeps the text as UTF-8 bytes but counts, cuts and deletes whole characters. A tap starts
 * editing, after which the shared input event feeds Type until a newline ends it. Each change goes
 * through Redraw, which alone decides between placeholder, value and caret.
 */
#include "game/ui/menu/TextField.h"

namespace Game::UI {

namespace {
bool IsContinuation(unsigned char c) {
    // UTF-8 bytes after a character's first have the form 10xxxxxx: in C3 A9 (é), A9 & C0 is 80.
    return (c & 0xC0) == 0x80;
}
} // namespace

std::size_t Utf8Length(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text)
        if (!IsContinuation(static_cast<unsigned char>(c)))
            ++n;
    return n;
}

std::string Utf8Prefix(const std::string& text, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) {
            // Cuts just before the first byte of the character past the limit: "aéb" with a count
            // of 2 keeps three bytes, "aé".
            if (chars == count)
                return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

TextField::TextField(Engine::UIElement& parent, std::string name,
                     Engine::Event<const std::string&>& textInput) {
    _box = &parent.Add<Engine::UIButton>(std::move(name));
    _box->Tint = Engine::Color{0.93f, 0.93f, 0.96f, 1.0f};
    _text = &_box->Add<Engine::UIText>("Text");
    _text->Stretch();
    _text->SizeDelta = {-40.0f, -10.0f};
    _text->FontSize = 60.0f;
    _text->Colour = Engine::Color{0.1f, 0.1f, 0.15f, 1.0f};
    _text->RichText = false;
    _tap = _box->OnClick.Subscribe([this] { BeginEdit(); });
    _input = textInput.Subscribe([this](const std::string& t) {
        // The input event is shared, so text that arrives while this field is not being edited is
        // ignored.
        if (_editing)
            Type(t);
    });
    Redraw();
}

// Raises no event, unlike typing.
void TextField::SetValue(std::string value) {
    _value = Utf8Prefix(value, MaxLength);
    Redraw();
}

void TextField::BeginEdit() {
    _editing = true;
    Redraw();
}

void TextField::EndEdit() {
    // A repeated call raises OnEndEdit no second time.
    if (!_editing)
        return;
    _editing = false;
    Redraw();
    OnEndEdit.Raise(_value);
}

void TextField::Type(const std::string& text) {
    if (text == "\n") {
        EndEdit();
        return;
    }
    if (text == "\b") {
        if (_value.empty())
            return;
        // Steps back to the last character's first byte: for 61 C3 A9, i goes from 2 to 1 and "a"
        // is left.
        std::size_t i = _value.size() - 1;
        while (i > 0 && IsContinuation(static_cast<unsigned char>(_value[i])))
            --i;
        _value.erase(i);
    } else {
        for (const char c : text) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F)
                continue;
            // The limit is tested at first bytes alone, so the last character allowed still gets
            // its remaining bytes.
            if (!IsContinuation(u) && Utf8Length(_value) >= MaxLength)
                break;
            // A continuation byte cannot begin the value.
            if (IsContinuation(u) && _value.empty())
                continue;
            _value += c;
        }
    }
    Redraw();
    OnValueChanged.Raise(_value);
}

void TextField::Redraw() {
    if (_value.empty() && !_editing) {
        _text->SetText(Placeholder);
        _text->Colour.A = 0.45f;
        return;
    }
    _text->Colour.A = 1.0f;
    // The caret is added to the shown text and never enters _value.
    _text->SetText(_editing ? _value + "|" : _value);
}

} // namespace Game::UI
