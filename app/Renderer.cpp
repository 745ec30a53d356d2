#include "app/Renderer.h"

#include <SDL_image.h>
#include <algorithm>
#include <cmath>

namespace App {

namespace {

std::uint8_t Channel(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Text textures not drawn for this many frames are freed (counters and timers change every frame).
constexpr std::int64_t TextKeepFrames = 90;
// The side of a see-through rectangle's tile, in pixels.
constexpr int TileSize = 128;

} // namespace

Rgba Rgba::WithAlpha(float alpha) const {
    return {R, G, B, Channel(static_cast<float>(A) * alpha)};
}

Rgba Rgba::Scaled(float k) const {
    if (k <= 1.0f)
        return {Channel(R * k), Channel(G * k), Channel(B * k), A};
    const float t = std::min(k - 1.0f, 1.0f);
    return {Channel(R + (255 - R) * t), Channel(G + (255 - G) * t), Channel(B + (255 - B) * t), A};
}

Renderer::Renderer(SDL_Renderer* renderer, std::filesystem::path assets, const Engine::Logger& log)
    : _renderer(renderer), _assets(std::move(assets)), _log(log) {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_AddEventWatch(&Renderer::OnRenderEvent, this);
    SDL_RendererInfo info{};
    _software = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (!Font(24, FontWeight::Regular) || !Font(24, FontWeight::Bold))
        _error = "cannot open the fonts in " + (_assets / "fonts").string() + ": " + TTF_GetError();
}

Renderer::~Renderer() {
    SDL_DelEventWatch(&Renderer::OnRenderEvent, this);
    DropStaticLayer();
    for (auto& [key, t] : _texts)
        SDL_DestroyTexture(t.Texture);
    for (auto& [key, t] : _tiles)
        SDL_DestroyTexture(t.Texture);
    for (auto& [key, i] : _images)
        if (i.Texture)
            SDL_DestroyTexture(i.Texture);
    for (auto& [key, f] : _fonts)
        if (f)
            TTF_CloseFont(f);
}

int Renderer::OnRenderEvent(void* self, SDL_Event* event) {
    auto& lost = static_cast<Renderer*>(self)->_targetsLost;
    if (event->type == SDL_RENDER_DEVICE_RESET)
        lost = 2;
    else if (event->type == SDL_RENDER_TARGETS_RESET && lost == 0)
        lost = 1;
    return 0;
}

void Renderer::BeginFrame(Rgba background) {
    ++_frame;
    _geometryCalls = 0;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    _output = {static_cast<float>(w), static_cast<float>(h)};
    _mapping = Engine::LayoutMapping(_output);
    const Engine::Vec2 o = _mapping.Offset();
    const float s = _mapping.Scale();
    _clip = SDL_Rect{static_cast<int>(std::floor(o.X)), static_cast<int>(std::floor(o.Y)),
                     static_cast<int>(std::ceil(Engine::LogicalLayoutSize.X * s)),
                     static_cast<int>(std::ceil(Engine::LogicalLayoutSize.Y * s))};
    // Only the bars are cleared here: each pixel of a full-screen pass costs the software renderer.
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    const SDL_Rect bars[] = {{0, 0, _clip.x, h},
                             {_clip.x + _clip.w, 0, w - _clip.x - _clip.w, h},
                             {0, 0, w, _clip.y},
                             {0, _clip.y + _clip.h, w, h - _clip.y - _clip.h}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0)
            SDL_RenderFillRect(_renderer, &bar);
    SDL_SetRenderDrawBlendMode(_renderer, _batchOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(_renderer, &_clip);
    _background = background;
    _backgroundPending = true;
    _layerStarted = false;
}

void Renderer::FillBackground() {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, _background.R, _background.G, _background.B, _background.A);
    SDL_RenderFillRect(_renderer, &_clip);
    SDL_SetRenderDrawBlendMode(_renderer, _batchOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void Renderer::EndFrame() {
    Flush();
    if (_backgroundPending) {
        FillBackground();
        _backgroundPending = false;
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    DropUnusedTexts();
}

void Renderer::DropStaticLayer() {
    if (_layer)
        SDL_DestroyTexture(_layer);
    _layer = nullptr;
    _layerValid = false;
}

bool Renderer::BeginStaticLayer(const std::vector<float>& key) {
    Flush();
    _layerStarted = true;
    const int w = static_cast<int>(_output.X), h = static_cast<int>(_output.Y);
    if (const int lost = _targetsLost.exchange(0); lost == 2)
        DropStaticLayer();
    else if (lost == 1)
        _layerValid = false;
    if (_layer && (w != _layerWidth || h != _layerHeight))
        DropStaticLayer();
    if (!_layer && !_layerUnsupported) {
        if (SDL_RenderTargetSupported(_renderer)) {
            SDL_Window* window = SDL_RenderGetWindow(_renderer);
            Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
            if (format == SDL_PIXELFORMAT_UNKNOWN)
                format = SDL_PIXELFORMAT_ARGB8888;
            _layer = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
        }
        if (!_layer) {
            _layerUnsupported = true;
            _log.Warning(std::string("the ground is drawn every frame: no render target (") + SDL_GetError() +
                         ")");
        } else {
            _layerWidth = w;
            _layerHeight = h;
            SDL_SetTextureBlendMode(_layer, SDL_BLENDMODE_NONE);
        }
    }
    if (!_layer)
        return true;
    if (_layerValid && key == _layerKey && _background == _layerBackground)
        return false;
    if (SDL_SetRenderTarget(_renderer, _layer) != 0) {
        DropStaticLayer();
        _layerUnsupported = true;
        return true;
    }
    SDL_RenderSetClipRect(_renderer, &_clip);
    FillBackground();
    _drawingLayer = true;
    _layerKey = key;
    _layerBackground = _background;
    _layerValid = true;
    ++_layerBuilds;
    return true;
}

void Renderer::EndStaticLayer() {
    if (!_layerStarted)
        return;
    _layerStarted = false;
    Flush();
    if (!_layer)
        return;
    if (_drawingLayer) {
        _drawingLayer = false;
        SDL_SetRenderTarget(_renderer, nullptr);
        SDL_RenderSetClipRect(_renderer, &_clip);
    }
    // The layer covers the layout, background included.
    _backgroundPending = false;
    SDL_RenderCopy(_renderer, _layer, nullptr, nullptr);
}

SDL_Vertex Renderer::Vertex(Engine::Vec2 layout, Rgba c, float u, float v) const {
    const Engine::Vec2 p = _mapping.LayoutToWindow(layout);
    return SDL_Vertex{{p.X, p.Y}, {c.R, c.G, c.B, c.A}, {u, v}};
}

void Renderer::UseTexture(SDL_Texture* texture, bool opaque) {
    opaque = opaque && !texture;
    if (texture != _batchTexture || opaque != _batchOpaque) {
        Flush();
        _batchTexture = texture;
        _batchOpaque = opaque;
        SDL_SetRenderDrawBlendMode(_renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
}

void Renderer::Flush() {
    if (!_vertices.empty()) {
        // Drawn straight into the frame (not into the layer): the background goes first.
        if (_backgroundPending && !_drawingLayer) {
            FillBackground();
            _backgroundPending = false;
        }
        SDL_RenderGeometry(_renderer, _batchTexture, _vertices.data(), static_cast<int>(_vertices.size()),
                           nullptr, 0);
        ++_geometryCalls;
        _vertices.clear();
    }
}

void Renderer::Triangle(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Rgba colour) {
    if (colour.A == 0)
        return;
    UseTexture(nullptr, colour.A == 255);
    _vertices.push_back(Vertex(a, colour));
    _vertices.push_back(Vertex(b, colour));
    _vertices.push_back(Vertex(c, colour));
}

void Renderer::Quad(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Engine::Vec2 d, Rgba colour) {
    Triangle(a, b, c, colour);
    Triangle(a, c, d, colour);
}

void Renderer::Polygon(const std::vector<Engine::Vec2>& points, Rgba colour) {
    for (std::size_t i = 2; i < points.size(); ++i)
        Triangle(points[0], points[i - 1], points[i], colour);
}

void Renderer::FillRect(const Engine::Rect& r, Rgba colour) {
    if (colour.A == 0)
        return;
    if (colour.A < 255 && _software && TiledRect(r, colour))
        return;
    Quad(r.Min, {r.Max.X, r.Min.Y}, r.Max, {r.Min.X, r.Max.Y}, colour);
}

bool Renderer::TiledRect(const Engine::Rect& r, Rgba colour) {
    const Engine::Vec2 a = _mapping.LayoutToWindow({std::min(r.Min.X, r.Max.X), std::max(r.Min.Y, r.Max.Y)});
    const Engine::Vec2 b = _mapping.LayoutToWindow({std::max(r.Min.X, r.Max.X), std::min(r.Min.Y, r.Max.Y)});
    // Cut to pixels where SDL cuts a filled shape (both edges floored), so the edges stay where they
    // were; only the part inside the layout is drawn.
    const auto px = [](float v) { return static_cast<int>(std::floor(v)); };
    const int x0 = std::max(px(a.X), _clip.x), y0 = std::max(px(a.Y), _clip.y);
    const int x1 = std::min(px(b.X), _clip.x + _clip.w), y1 = std::min(px(b.Y), _clip.y + _clip.h);
    if (x1 <= x0 || y1 <= y0)
        return true;
    const std::uint32_t key = (std::uint32_t{colour.A} << 24) | (std::uint32_t{colour.R} << 16) |
                              (std::uint32_t{colour.G} << 8) | colour.B;
    auto it = _tiles.find(key);
    if (it == _tiles.end()) {
        SDL_Texture* texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STATIC, TileSize, TileSize);
        if (!texture)
            return false;
        const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(TileSize * TileSize), key);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), TileSize * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        it = _tiles.emplace(key, Tile{texture, 0}).first;
    }
    it->second.LastUsed = _frame;
    Flush();
    if (_backgroundPending && !_drawingLayer) {
        FillBackground();
        _backgroundPending = false;
    }
    for (int y = y0; y < y1; y += TileSize)
        for (int x = x0; x < x1; x += TileSize) {
            const SDL_Rect src{0, 0, std::min(TileSize, x1 - x), std::min(TileSize, y1 - y)};
            const SDL_Rect dst{x, y, src.w, src.h};
            SDL_RenderCopy(_renderer, it->second.Texture, &src, &dst);
        }
    return true;
}

void Renderer::Circle(Engine::Vec2 centre, float radius, Rgba colour, int segments) {
    segments = std::max(segments, 6);
    Engine::Vec2 prev{centre.X + radius, centre.Y};
    for (int i = 1; i <= segments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        const Engine::Vec2 next{centre.X + radius * std::cos(a), centre.Y + radius * std::sin(a)};
        Triangle(centre, prev, next, colour);
        prev = next;
    }
}

void Renderer::Line(Engine::Vec2 a, Engine::Vec2 b, float width, Rgba colour) {
    const Engine::Vec2 d = b - a;
    const float len = d.Length();
    if (len <= 0.0f)
        return;
    const Engine::Vec2 n{-d.Y / len * width * 0.5f, d.X / len * width * 0.5f};
    Quad(a + n, b + n, b - n, a - n, colour);
}

TTF_Font* Renderer::Font(int pixels, FontWeight weight) {
    pixels = std::clamp(pixels, 4, 400);
    const auto key = std::make_pair(pixels, weight);
    if (auto it = _fonts.find(key); it != _fonts.end())
        return it->second;
    const auto file =
        _assets / "fonts" / (weight == FontWeight::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), pixels);
    _fonts[key] = font;
    return font;
}

const Renderer::TextTexture* Renderer::RenderText(std::string_view text, int pixels, FontWeight weight,
                                                  Rgba colour) {
    if (text.empty())
        return nullptr;
    std::string key(text);
    key += '\x1f';
    key += std::to_string(pixels);
    key += weight == FontWeight::Bold ? 'b' : 'r';
    for (const std::uint8_t channel : {colour.R, colour.G, colour.B, colour.A})
        key += static_cast<char>(channel);
    if (auto it = _texts.find(key); it != _texts.end()) {
        it->second.LastUsed = _frame;
        return &it->second;
    }
    TTF_Font* font = Font(pixels, weight);
    if (!font)
        return nullptr;
    const std::string s(text);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{colour.R, colour.G, colour.B, colour.A});
    if (!surface)
        return nullptr;
    TextTexture t;
    t.Texture = SDL_CreateTextureFromSurface(_renderer, surface);
    t.Width = surface->w;
    t.Height = surface->h;
    t.LastUsed = _frame;
    SDL_FreeSurface(surface);
    if (!t.Texture)
        return nullptr;
    SDL_SetTextureBlendMode(t.Texture, SDL_BLENDMODE_BLEND);
    return &(_texts[key] = t);
}

void Renderer::DropUnusedTexts() {
    for (auto it = _tiles.begin(); it != _tiles.end();) {
        if (_frame - it->second.LastUsed > TextKeepFrames) {
            SDL_DestroyTexture(it->second.Texture);
            it = _tiles.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _texts.begin(); it != _texts.end();) {
        if (_frame - it->second.LastUsed > TextKeepFrames) {
            SDL_DestroyTexture(it->second.Texture);
            it = _texts.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::TexturedRect(SDL_Texture* texture, SDL_FRect w, Rgba tint) {
    UseTexture(texture);
    const SDL_Color c{tint.R, tint.G, tint.B, tint.A};
    const SDL_Vertex v[4] = {{{w.x, w.y}, c, {0, 0}},
                             {{w.x + w.w, w.y}, c, {1, 0}},
                             {{w.x + w.w, w.y + w.h}, c, {1, 1}},
                             {{w.x, w.y + w.h}, c, {0, 1}}};
    for (int i : {0, 1, 2, 0, 2, 3})
        _vertices.push_back(v[i]);
}

Engine::Vec2 Renderer::MeasureText(std::string_view text, float size, FontWeight weight) {
    const float scale = _mapping.Scale();
    const int pixels = static_cast<int>(std::lround(size * scale));
    TTF_Font* font = Font(pixels, weight);
    if (!font || text.empty())
        return {};
    int w = 0, h = 0;
    TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h);
    return {static_cast<float>(w) / scale, static_cast<float>(h) / scale};
}

void Renderer::Text(std::string_view text, Engine::Vec2 position, float size, Rgba colour,
                    Engine::Vec2 anchor, FontWeight weight) {
    DrawText(text, position, size, colour, anchor, weight, 255);
}

void Renderer::DrawText(std::string_view text, Engine::Vec2 position, float size, Rgba colour,
                        Engine::Vec2 anchor, FontWeight weight, std::uint8_t baked) {
    if (colour.A == 0 || baked == 0)
        return;
    const int pixels = static_cast<int>(std::lround(size * _mapping.Scale()));
    const TextTexture* t = RenderText(text, pixels, weight, Rgba{colour.R, colour.G, colour.B, baked});
    if (!t)
        return;
    const Engine::Vec2 p = _mapping.LayoutToWindow(position);
    const float w = static_cast<float>(t->Width), h = static_cast<float>(t->Height);
    // The colour is in the texture; only a fade (alpha below the baked one) modulates it.
    const auto alpha = static_cast<std::uint8_t>(
        std::min(255, (static_cast<int>(colour.A) * 255 + baked / 2) / static_cast<int>(baked)));
    // Window y grows downwards: a bottom anchor puts the box above the point.
    TexturedRect(t->Texture,
                 SDL_FRect{std::round(p.X - w * anchor.X), std::round(p.Y - h * (1.0f - anchor.Y)), w, h},
                 Rgba{255, 255, 255, alpha});
}

void Renderer::OutlinedText(std::string_view text, Engine::Vec2 position, float size, Rgba colour,
                            Engine::Vec2 anchor, FontWeight weight) {
    const float d = std::max(size * 0.06f, 1.0f / _mapping.Scale());
    // The shadow's alpha is baked into its texture at 0.8 of opaque, so an opaque text's shadow needs
    // no modulation.
    constexpr std::uint8_t shadowAlpha = 204;
    const Rgba shadow{0, 0, 0, static_cast<std::uint8_t>(colour.A * 0.8f)};
    for (const Engine::Vec2 off :
         {Engine::Vec2{d, -d}, Engine::Vec2{-d, d}, Engine::Vec2{d, d}, Engine::Vec2{-d, -d}})
        DrawText(text, position + off, size, shadow, anchor, weight, shadowAlpha);
    Text(text, position, size, colour, anchor, weight);
}

Renderer::ImageFile Renderer::FindImage(const std::string& name) {
    auto it = _imageFiles.find(name);
    if (it == _imageFiles.end()) {
        // Looked up once per name: the frame does no file system calls.
        ImageFile file;
        const auto png = _assets / "images" / (name + ".png");
        const auto svg = _assets / "images" / (name + ".svg");
        if (std::filesystem::exists(png))
            file = {png, false};
        else if (std::filesystem::exists(svg))
            file = {svg, true};
        it = _imageFiles.emplace(name, std::move(file)).first;
    }
    return it->second;
}

SDL_Texture* Renderer::MakeImageTexture(SDL_Surface* surface) {
    // The software renderer blits per-pixel alpha fast only from its own pixel format (and skips the
    // opaque pixels there); the SVG rasteriser and many PNGs come in another byte order.
    if (_software && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
            SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, converted);
            SDL_FreeSurface(converted);
            return texture;
        }
    }
    return SDL_CreateTextureFromSurface(_renderer, surface);
}

bool Renderer::Image(const std::string& name, const Engine::Rect& rect, Rgba tint) {
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    const Engine::Vec2 a = _mapping.LayoutToWindow({rect.Min.X, rect.Max.Y});
    const Engine::Vec2 b = _mapping.LayoutToWindow({rect.Max.X, rect.Min.Y});
    const int pw = std::max(1, static_cast<int>(std::lround(b.X - a.X)));
    const int ph = std::max(1, static_cast<int>(std::lround(b.Y - a.Y)));
    const ImageFile file = FindImage(name);
    // Vector images are rasterised at the size they are drawn (in steps), so they stay sharp.
    std::string key = name;
    if (file.Svg)
        key += "@" + std::to_string((pw + 15) / 16) + "x" + std::to_string((ph + 15) / 16);
    auto it = _images.find(key);
    if (it == _images.end()) {
        ImageTexture img;
        SDL_Surface* surface = nullptr;
        if (file.Svg) {
            if (SDL_RWops* rw = SDL_RWFromFile(file.Path.string().c_str(), "rb")) {
                surface = IMG_LoadSizedSVG_RW(rw, pw, ph);
                SDL_RWclose(rw);
            }
        } else if (!file.Path.empty()) {
            surface = IMG_Load(file.Path.string().c_str());
        }
        if (surface) {
            img.Texture = MakeImageTexture(surface);
            SDL_FreeSurface(surface);
        }
        if (!img.Texture) {
            img.Missing = true;
            _log.Warning("no image \"" + name + "\" in " + (_assets / "images").string());
        } else {
            SDL_SetTextureBlendMode(img.Texture, SDL_BLENDMODE_BLEND);
        }
        it = _images.emplace(key, img).first;
    }
    if (it->second.Missing || tint.A == 0)
        return !it->second.Missing;
    TexturedRect(it->second.Texture, SDL_FRect{a.X, a.Y, b.X - a.X, b.Y - a.Y}, tint);
    return true;
}

} // namespace App
