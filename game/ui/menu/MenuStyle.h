#pragma once
// MenuStyle: the few element makers the menu's panels and popups share, so their buttons, texts and
// panels look alike. Positions are on the logical layout (1080 x 1920, y up).
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

#include <string>

namespace Game::UI::MenuStyle {

inline const Engine::Color PanelColour{0.13f, 0.15f, 0.24f, 1.0f};
inline const Engine::Color DimColour{0.0f, 0.0f, 0.0f, 0.6f};
inline const Engine::Color AcceptColour{0.30f, 0.68f, 0.33f, 1.0f};
inline const Engine::Color DenyColour{0.45f, 0.47f, 0.55f, 1.0f};
inline const Engine::Color DangerColour{0.78f, 0.26f, 0.24f, 1.0f};

// A rectangle centred on (x, y) of its parent's centre.
template <class T> T& Place(T& e, float x, float y, float w, float h) {
    e.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    e.AnchoredPosition = {x, y};
    e.SizeDelta = {w, h};
    return e;
}

inline Engine::UIText& Label(Engine::UIElement& parent, std::string name, std::string text, float x, float y,
                             float w, float h, float size) {
    auto& t = Place(parent.Add<Engine::UIText>(std::move(name), std::move(text)), x, y, w, h);
    t.FontSize = size;
    return t;
}

// A button with its label stretched over it.
inline Engine::UIButton& Button(Engine::UIButton& b, std::string text, Engine::Color tint,
                                float size = 56.0f) {
    b.Tint = tint;
    auto& label = b.Add<Engine::UIText>("Label", std::move(text));
    label.Stretch();
    label.FontSize = size;
    return b;
}

// A full-screen dim backdrop that takes every pointer below a popup.
inline Engine::UIImage& Backdrop(Engine::UIElement& parent) {
    auto& dim = parent.Add<Engine::UIImage>("Backdrop");
    dim.Stretch();
    dim.Tint = DimColour;
    return dim;
}

} // namespace Game::UI::MenuStyle
