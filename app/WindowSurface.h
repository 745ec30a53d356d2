#pragma once
// WindowSurface: a software renderer drawing into a window's own surface, with the game's Renderer on
// it drawing straight into those pixels (the window then shows them with SDL_UpdateWindowSurface).
// The window replaces its surface when its size changes, while a software renderer keeps the one it
// was made on: after SizeChanged the next Refresh gets the surface again and builds both renderers
// anew on it (the Renderer's textures belong to the old one, and loads again what it draws).
#include "app/Renderer.h"

#include <SDL.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace App {

class WindowSurface {
public:
    // `surface` answers the window's current surface (null with SDL's message on failure); `build`
    // makes the Renderer on an SDL renderer (null with the reason in its string).
    using SurfaceSource = std::function<SDL_Surface*()>;
    using RendererBuilder = std::function<std::unique_ptr<Renderer>(SDL_Renderer*, std::string& error)>;
    WindowSurface(SurfaceSource surface, RendererBuilder build);
    ~WindowSurface();
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    void SizeChanged() { _stale = true; }
    // Before drawing: ready on the window's current surface, or false with the reason in `error`.
    bool Refresh(std::string& error);

    // The parts of the surface that differ from what was last shown (all of it after a rebuild or
    // ShowAll), in bands of whole rows cut to the changed columns; now counted as shown. Putting the
    // whole surface on the screen costs a window server more than drawing a frame does.
    std::vector<SDL_Rect> ChangedRects();
    // The window lost what it showed (it was covered, say): the next rects are the whole surface.
    void ShowAll() { _shown.clear(); }

    // Valid after a successful Refresh, until the next one that rebuilds.
    Renderer& Get() const { return *_renderer; }
    SDL_Renderer* Sdl() const { return _sdl; }
    SDL_Surface* Surface() const { return _surface; }

private:
    void Drop();

    SurfaceSource _source;
    RendererBuilder _build;
    bool _stale = true;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<Renderer> _renderer;
    // The pixels last shown, row after row; empty: none known.
    std::vector<std::uint32_t> _shown;
};

} // namespace App
