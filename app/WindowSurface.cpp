/*
 * Keeps an SDL software renderer and the game's Renderer alive on the window's current surface,
 * and works out which pixels must go to the screen. A frame calls Refresh, draws through Get, then
 * asks ChangedRects what differs from the copy in _shown. Drop forgets both renderers, the surface
 * pointer and that copy together, so after a rebuild the first answer is the whole surface.
 */
#include "app/WindowSurface.h"

#include <algorithm>
#include <cstring>

namespace App {

WindowSurface::WindowSurface(SurfaceSource surface, RendererBuilder build)
    : _source(std::move(surface)), _build(std::move(build)) {}

WindowSurface::~WindowSurface() {
    Drop();
}

void WindowSurface::Drop() {
    // The Renderer's textures go with the SDL renderer they were made on: first.
    _renderer.reset();
    if (_sdl)
        SDL_DestroyRenderer(_sdl);
    _sdl = nullptr;
    _surface = nullptr;
    _shown.clear();
}

// A failed attempt leaves _renderer null, so the next call tries again even though _stale is
// already cleared.
bool WindowSurface::Refresh(std::string& error) {
    if (!_stale && _renderer)
        return true;
    Drop();
    _stale = false;
    _surface = _source();
    if (!_surface) {
        error = std::string("cannot get the window's surface: ") + SDL_GetError();
        return false;
    }
    _sdl = SDL_CreateSoftwareRenderer(_surface);
    if (!_sdl) {
        error = std::string("cannot open a renderer on the window's surface: ") + SDL_GetError();
        _surface = nullptr;
        return false;
    }
    _renderer = _build(_sdl, error);
    if (!_renderer) {
        Drop();
        return false;
    }
    _renderer->DrawIntoSurface(_surface);
    return true;
}

std::vector<SDL_Rect> WindowSurface::ChangedRects() {
    std::vector<SDL_Rect> rects;
    if (!_surface)
        return rects;
    const int w = _surface->w, h = _surface->h;
    // The comparison works on 32-bit pixels; a surface in another format is reported whole every
    // time.
    if (_surface->format->BytesPerPixel != 4) {
        rects.push_back({0, 0, w, h});
        return rects;
    }
    const auto row = [this](int y) {
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(_surface->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * _surface->pitch);
    };
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // Also true after Drop or ShowAll, which empty the copy. Rows are copied one by one because
    // the surface's pitch may be larger than w * 4.
    if (_shown.size() != count) {
        _shown.resize(count);
        for (int y = 0; y < h; ++y)
            std::memcpy(&_shown[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)], row(y),
                        static_cast<std::size_t>(w) * 4);
        rects.push_back({0, 0, w, h});
        return rects;
    }
    constexpr int Band = 32, Column = 64;
    for (int top = 0; top < h; top += Band) {
        const int bottom = std::min(top + Band, h);
        int left = w, right = 0;
        for (int y = top; y < bottom; ++y) {
            const std::uint32_t* now = row(y);
            std::uint32_t* was = &_shown[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)];
            // Compares blocks of up to 64 pixels. On a surface 100 wide, a change at x = 70 falls
            // in the block from 64 to 99, giving left = 64 and right = 100.
            for (int x = 0; x < w; x += Column) {
                const int n = std::min(Column, w - x);
                if (std::memcmp(now + x, was + x, static_cast<std::size_t>(n) * 4) == 0)
                    continue;
                std::memcpy(was + x, now + x, static_cast<std::size_t>(n) * 4);
                left = std::min(left, x);
                right = std::max(right, x + n);
            }
        }
        if (left < right) {
            // A band that goes on from the last one's columns joins it.
            if (!rects.empty() && rects.back().y + rects.back().h == top && rects.back().x == left &&
                rects.back().w == right - left)
                rects.back().h += bottom - top;
            else
                rects.push_back({left, top, right - left, bottom - top});
        }
    }
    return rects;
}

} // namespace App
