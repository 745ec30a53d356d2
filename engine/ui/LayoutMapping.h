#pragma once
// LayoutMapping: where the logical layout lies in a window of any size (letterboxed, centred, aspect
// kept) and the conversion of window pixels (origin top-left, y down) to layout units (origin
// bottom-left, y up) and back. The host makes one per window size.
#include "engine/Geometry.h"
#include "engine/ui/UIRoot.h"

#include <algorithm>

namespace Engine {

class LayoutMapping {
public:
    explicit LayoutMapping(Vec2 windowSize = LogicalLayoutSize, Vec2 layoutSize = LogicalLayoutSize)
        : _window(windowSize), _layout(layoutSize) {
        const float sx = _layout.X > 0 ? _window.X / _layout.X : 1.0f;
        const float sy = _layout.Y > 0 ? _window.Y / _layout.Y : 1.0f;
        _scale = std::max(std::min(sx, sy), 1e-6f);
        _offset = {(_window.X - _layout.X * _scale) * 0.5f, (_window.Y - _layout.Y * _scale) * 0.5f};
    }

    // Window pixels per layout unit.
    float Scale() const { return _scale; }
    // The top-left corner of the layout in the window (the width of the bars).
    Vec2 Offset() const { return _offset; }

    Vec2 WindowToLayout(Vec2 window) const {
        return {(window.X - _offset.X) / _scale, _layout.Y - (window.Y - _offset.Y) / _scale};
    }
    Vec2 LayoutToWindow(Vec2 layout) const {
        return {_offset.X + layout.X * _scale, _offset.Y + (_layout.Y - layout.Y) * _scale};
    }
    bool IsInsideLayout(Vec2 layout) const {
        return layout.X >= 0 && layout.Y >= 0 && layout.X <= _layout.X && layout.Y <= _layout.Y;
    }
    // A device's safe-area insets in window pixels, as layout units; the bars already keep the layout
    // clear of what lies beyond them.
    // An empty window (a page's canvas before its first layout) has no safe area to tell.
    SafeAreaInsets InsetsToLayout(SafeAreaInsets px) const {
        if (_window.X <= 0 || _window.Y <= 0)
            return {};
        const auto conv = [this](float inset, float bar) { return std::max(inset - bar, 0.0f) / _scale; };
        return {conv(px.Left, _offset.X), conv(px.Right, _offset.X), conv(px.Top, _offset.Y),
                conv(px.Bottom, _offset.Y)};
    }

private:
    Vec2 _window;
    Vec2 _layout;
    float _scale = 1.0f;
    Vec2 _offset;
};

} // namespace Engine
