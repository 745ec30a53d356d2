#include "app/WindowSurface.h"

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
}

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

} // namespace App
