#include "app/Renderer.h"

#include <SDL_image.h>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace App {

namespace {

// A surface whose pixels are drawn into here: ARGB8888, or a window's XRGB8888 (the same layout, its
// top byte unused; colours never depend on it, so they come out as SDL's).
bool DirectFormat(const SDL_Surface* surface) {
    return surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
           surface->format->format == SDL_PIXELFORMAT_RGB888;
}

std::uint8_t Channel(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Text textures not drawn for this many frames are freed (counters and timers change every frame).
constexpr std::int64_t TextKeepFrames = 90;
// The side of a see-through rectangle's tile, in pixels.
constexpr int TileSize = 128;

// Frees a kept picture's surface and what was learnt of its pixels.
void FreePixels(SDL_Surface* pixels);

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
    for (auto& [key, t] : _texts) {
        SDL_DestroyTexture(t.Texture);
        FreePixels(t.Pixels);
    }
    for (auto& [key, t] : _tiles)
        SDL_DestroyTexture(t.Texture);
    for (auto& [key, t] : _tinted) {
        SDL_DestroyTexture(t.Texture);
        FreePixels(t.Pixels);
    }
    for (auto& [key, i] : _images)
        DropImage(i);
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
    _drawnTexts.clear();
    _geometryCalls = 0;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    _output = {static_cast<float>(w), static_cast<float>(h)};
    _mapping = Engine::LayoutMapping(_output);
    // The layout keeps its portrait proportion in the middle; the world and the background run on to
    // the output's edges, so a wide window shows more ground and room for side panels, not black bars.
    _clip = SDL_Rect{0, 0, w, h};
    SDL_SetRenderDrawBlendMode(_renderer, _batchOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(_renderer, &_clip);
    _background = background;
    _backgroundPending = true;
    _layerStarted = false;
}

Engine::Rect Renderer::OutputInLayout() const {
    const Engine::Vec2 topLeft = _mapping.WindowToLayout({0, 0});
    const Engine::Vec2 bottomRight = _mapping.WindowToLayout(_output);
    return {{topLeft.X, bottomRight.Y}, {bottomRight.X, topLeft.Y}};
}

void Renderer::ClipToLayout(bool layout) {
    Flush();
    if (_recording) {
        Command cmd(Command::Op::Clip);
        cmd.Flag = layout;
        Record(std::move(cmd));
    }
    const int w = static_cast<int>(_output.X), h = static_cast<int>(_output.Y);
    if (layout) {
        const Engine::Vec2 o = _mapping.Offset();
        const float s = _mapping.Scale();
        _clip = SDL_Rect{static_cast<int>(std::floor(o.X)), static_cast<int>(std::floor(o.Y)),
                         static_cast<int>(std::ceil(Engine::LogicalLayoutSize.X * s)),
                         static_cast<int>(std::ceil(Engine::LogicalLayoutSize.Y * s))};
    } else {
        _clip = SDL_Rect{0, 0, w, h};
    }
    // While recording, the clip is only followed (an image wholly outside it is not loaded).
    if (!_recording)
        SDL_RenderSetClipRect(_renderer, &_clip);
}

void Renderer::FillBackground() {
    // The whole output, whatever is clipped now: nothing of an earlier frame stays beside the layout.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, _background.R, _background.G, _background.B, _background.A);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_RenderFillRect(_renderer, nullptr);
    MarkDirty(0, 0, INT_MAX, INT_MAX);
    SDL_RenderSetClipRect(_renderer, &_clip);
    SDL_SetRenderDrawBlendMode(_renderer, _batchOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void Renderer::EndFrame() {
    EndPicture();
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

bool Renderer::LayerNeedsDrawing(const std::vector<float>& key) {
    const int w = static_cast<int>(_output.X), h = static_cast<int>(_output.Y);
    if (!_layer || _targetsLost.load() != 0 || w != _layerWidth || h != _layerHeight)
        return true;
    return !(_layerValid && key == _layerKey && _background == _layerBackground);
}

bool Renderer::BeginStaticLayer(const std::vector<float>& key) {
    if (_recording) {
        Command c(Command::Op::LayerBegin);
        c.Text.assign(reinterpret_cast<const char*>(key.data()), key.size() * sizeof(float));
        Record(std::move(c));
        return LayerNeedsDrawing(key);
    }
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
    if (_recording) {
        {
            Command cmd(Command::Op::LayerEnd);

            Record(std::move(cmd));
        }
        return;
    }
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
    MarkDirty(0, 0, INT_MAX, INT_MAX);
}

void Renderer::KeepPictures(bool on) {
    _keepPictures = on;
    if (!on) {
        _keptCommands.clear();
        _lastPicture.clear();
        _keptPixels = {};
    }
}

bool Renderer::PictureSurfaceReady() const {
    return _software && _surface && !_drawingLayer && DirectFormat(_surface) &&
           _surface->w == static_cast<int>(_output.X) && _surface->h == static_cast<int>(_output.Y);
}

void Renderer::BeginPicture() {
    if (_recording || !_keepPictures || !PictureSurfaceReady())
        return;
    Flush();
    _recording = true;
    _picture.clear();
    _pictureClip = _clip;
}

void Renderer::Record(Command command) {
    _picture.push_back(std::move(command));
}

namespace {

// Commands of a picture that put pixels into the frame (not into the static layer), up to `end`;
// `open`: where a static layer's drawing begun before `end` and not ended began, if any.
std::size_t DrawingCommands(const auto& commands, std::size_t begin, std::size_t end, std::size_t* open) {
    using Op = typename std::remove_cvref_t<decltype(commands[0])>::Op;
    std::size_t n = 0, layer = SIZE_MAX;
    for (std::size_t i = 0; i < end; ++i) {
        const Op what = commands[i].What;
        if (what == Op::LayerBegin)
            layer = i;
        else if (what == Op::LayerEnd)
            layer = SIZE_MAX;
        else if (what != Op::Clip && layer == SIZE_MAX && i >= begin)
            ++n;
    }
    if (open)
        *open = layer;
    return n;
}

} // namespace

void Renderer::EndPicture() {
    if (!_recording)
        return;
    _recording = false;
    // The kept pixels stand for the commands they were drawn from, in the same output, background and
    // starting clip.
    const std::size_t kept = _keptCommands.size();
    const bool valid = kept > 0 && _keptSurface == _surface && _keptWidth == _surface->w &&
                       _keptHeight == _surface->h && _keptBackground == _background &&
                       _keptStartClip.x == _pictureClip.x && _keptStartClip.y == _pictureClip.y &&
                       _keptStartClip.w == _pictureClip.w && _keptStartClip.h == _pictureClip.h &&
                       _picture.size() >= kept &&
                       std::equal(_keptCommands.begin(), _keptCommands.end(), _picture.begin());
    // What stayed the same over this frame and the last two is likely to stay: its pixels are kept
    // (never inside the static layer's drawing), unless it adds too little to what is kept already.
    const std::size_t common = static_cast<std::size_t>(
        std::mismatch(_picture.begin(), _picture.end(), _lastPicture.begin(), _lastPicture.end()).first -
        _picture.begin());
    std::size_t keepAt = std::min(common, _lastCommon);
    std::size_t open = SIZE_MAX;
    DrawingCommands(_picture, 0, keepAt, &open);
    if (open != SIZE_MAX)
        keepAt = open;
    constexpr std::size_t Worth = 16;
    const std::size_t from = valid ? kept : 0;
    if (keepAt < from || DrawingCommands(_picture, from, keepAt, nullptr) < Worth)
        keepAt = SIZE_MAX;
    _clip = _pictureClip;
    SDL_RenderSetClipRect(_renderer, &_clip);
    std::size_t start = 0;
    // The texts the kept pixels show are used by this frame too: kept from being freed, so a frame
    // drawn anew after a long still stretch need not render them again.
    _usedTexts.clear();
    _usedTextsComplete = true;
    if (valid) {
        RestorePixels();
        start = kept;
        ++_pictureHits;
        // Only while they were used the frame before (none can have been freed since).
        _usedTextsComplete = _keptTextsFrame + 1 == _frame;
        if (_usedTextsComplete) {
            for (TextTexture* t : _keptTexts)
                t->LastUsed = _frame;
            _usedTexts = _keptTexts;
            _keptTextsFrame = _frame;
        }
    }
    _notingTexts = true;
    for (std::size_t i = start; i < _picture.size(); ++i) {
        if (i == keepAt)
            KeepPixels(i);
        // An opaque rectangle filled over by the next one inside it (a frame and its body) is
        // filled only around it.
        if (i + 1 < _picture.size() && i + 1 != keepAt && IsOpaqueRect(_picture[i]) &&
            IsOpaqueRect(_picture[i + 1]))
            if (const auto outer = OpaqueRectPixels({_picture[i].P[0], _picture[i].P[1]}),
                inner = OpaqueRectPixels({_picture[i + 1].P[0], _picture[i + 1].P[1]});
                outer && inner && inner->w > 0 && inner->h > 0 && inner->x >= outer->x &&
                inner->y >= outer->y && inner->x + inner->w <= outer->x + outer->w &&
                inner->y + inner->h <= outer->y + outer->h &&
                OpaqueRect({_picture[i].P[0], _picture[i].P[1]}, _picture[i].Colour, &*inner))
                continue;
        Replay(_picture[i]);
    }
    if (keepAt == _picture.size())
        KeepPixels(keepAt);
    _notingTexts = false;
    _lastCommon = common;
    _lastPicture.swap(_picture);
}

void Renderer::NoteTextureUsed(const TextTexture* texture) {
    if (_notingTexts && texture)
        _usedTexts.push_back(const_cast<TextTexture*>(texture));
}

bool Renderer::IsOpaqueRect(const Command& c) {
    return c.What == Command::Op::Rect && c.Colour.A == 255;
}

void Renderer::MarkDirty(int x0, int y0, int x1, int y1) {
    if (_dirtyColumns == 0 || x1 <= x0 || y1 <= y0)
        return;
    const int c0 = std::min(std::max(x0, 0) / DirtyTile, _dirtyColumns);
    const int r0 = std::min(std::max(y0, 0) / DirtyTile, _dirtyRows);
    const int c1 = std::min((std::min(x1, INT_MAX - DirtyTile) + DirtyTile - 1) / DirtyTile, _dirtyColumns);
    const int r1 = std::min((std::min(y1, INT_MAX - DirtyTile) + DirtyTile - 1) / DirtyTile, _dirtyRows);
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c)
            _dirty[static_cast<std::size_t>(r) * _dirtyColumns + c] = 1;
}

void Renderer::ClearDirty() {
    _dirtyColumns = (_surface->w + DirtyTile - 1) / DirtyTile;
    _dirtyRows = (_surface->h + DirtyTile - 1) / DirtyTile;
    _dirty.assign(static_cast<std::size_t>(_dirtyColumns) * _dirtyRows, 0);
}

void Renderer::KeepPixels(std::size_t commands) {
    Flush();
    SDL_RenderFlush(_renderer);
    if (SDL_MUSTLOCK(_surface) && SDL_LockSurface(_surface) != 0)
        return;
    const int w = _surface->w, h = _surface->h;
    _keptPixels.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&_keptPixels[static_cast<std::size_t>(y) * w],
                    static_cast<const std::uint8_t*>(_surface->pixels) +
                        static_cast<std::ptrdiff_t>(y) * _surface->pitch,
                    static_cast<std::size_t>(w) * 4);
    if (SDL_MUSTLOCK(_surface))
        SDL_UnlockSurface(_surface);
    _keptCommands.assign(_picture.begin(), _picture.begin() + static_cast<std::ptrdiff_t>(commands));
    _keptSurface = _surface;
    _keptWidth = w;
    _keptHeight = h;
    _keptBackground = _background;
    _keptStartClip = _pictureClip;
    _keptClip = _clip;
    _keptPending = _backgroundPending;
    _keptTexts = _usedTexts;
    _keptTextsFrame = _usedTextsComplete ? _frame : -1;
    ClearDirty();
    ++_pictureKeeps;
}

void Renderer::RestorePixels() {
    Flush();
    SDL_RenderFlush(_renderer);
    if (SDL_MUSTLOCK(_surface) && SDL_LockSurface(_surface) != 0)
        return;
    // The surface holds the kept pixels but where something was drawn since they were kept or last
    // put back (the surface is this renderer's alone): only those tiles are put back.
    const int w = _surface->w, h = _surface->h;
    const bool tracked =
        _dirtyColumns == (w + DirtyTile - 1) / DirtyTile && _dirtyRows == (h + DirtyTile - 1) / DirtyTile;
    for (int r = 0; r * DirtyTile < h; ++r)
        for (int c = 0; c * DirtyTile < w;) {
            const auto dirty = [&](int column) {
                return !tracked || _dirty[static_cast<std::size_t>(r) * _dirtyColumns + column] != 0;
            };
            if (!dirty(c)) {
                ++c;
                continue;
            }
            int end = c + 1;
            while (end * DirtyTile < w && dirty(end))
                ++end;
            const int x0 = c * DirtyTile, x1 = std::min(end * DirtyTile, w);
            for (int y = r * DirtyTile; y < std::min((r + 1) * DirtyTile, h); ++y)
                std::memcpy(static_cast<std::uint8_t*>(_surface->pixels) +
                                static_cast<std::ptrdiff_t>(y) * _surface->pitch +
                                static_cast<std::ptrdiff_t>(x0) * 4,
                            &_keptPixels[static_cast<std::size_t>(y) * w + x0],
                            static_cast<std::size_t>(x1 - x0) * 4);
            c = end;
        }
    if (SDL_MUSTLOCK(_surface))
        SDL_UnlockSurface(_surface);
    ClearDirty();
    _backgroundPending = _keptPending;
    _clip = _keptClip;
    SDL_RenderSetClipRect(_renderer, &_clip);
}

void Renderer::Replay(const Command& c) {
    switch (c.What) {
    case Command::Op::Triangle:
        Triangle(c.P[0], c.P[1], c.P[2], c.Colour);
        break;
    case Command::Op::Quad:
        Quad(c.P[0], c.P[1], c.P[2], c.P[3], c.Colour);
        break;
    case Command::Op::Rect:
        FillRect({c.P[0], c.P[1]}, c.Colour);
        break;
    case Command::Op::Text:
        DrawText(c.Text, c.P[0], c.Size, c.Colour, c.P[1], c.Weight, c.Baked);
        break;
    case Command::Op::Outlined:
        DrawOutlined(c.Text, c.P[0], c.Size, c.Colour, c.P[1], c.Weight);
        break;
    case Command::Op::Image:
        DrawImage(c.Image);
        break;
    case Command::Op::Clip:
        ClipToLayout(c.Flag);
        break;
    case Command::Op::LayerBegin: {
        std::vector<float> key(c.Text.size() / sizeof(float));
        std::memcpy(key.data(), c.Text.data(), key.size() * sizeof(float));
        BeginStaticLayer(key);
    } break;
    case Command::Op::LayerEnd:
        EndStaticLayer();
        break;
    }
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
    if (!_vertices.empty() && !_recording) {
        // Drawn straight into the frame (not into the layer): the background goes first.
        if (_backgroundPending && !_drawingLayer) {
            FillBackground();
            _backgroundPending = false;
        }
        float lx = _vertices[0].position.x, hx = lx, ly = _vertices[0].position.y, hy = ly;
        for (const SDL_Vertex& v : _vertices) {
            lx = std::min(lx, v.position.x);
            hx = std::max(hx, v.position.x);
            ly = std::min(ly, v.position.y);
            hy = std::max(hy, v.position.y);
        }
        MarkDirty(static_cast<int>(std::floor(lx)) - 1, static_cast<int>(std::floor(ly)) - 1,
                  static_cast<int>(std::ceil(hx)) + 1, static_cast<int>(std::ceil(hy)) + 1);
        SDL_RenderGeometry(_renderer, _batchTexture, _vertices.data(), static_cast<int>(_vertices.size()),
                           nullptr, 0);
        ++_geometryCalls;
        _vertices.clear();
    }
}

namespace {

// The software renderer's blend of a see-through colour over a pixel, to the bit: out = s * a / 256 +
// d * (255 - a) / 256 per channel, the alpha counted as 255 * a / 256 + d * (255 - a) / 256.
struct Blender {
    explicit Blender(Rgba c)
        : Opaque(c.A == 255), Inverse(255u - c.A),
          Premultiplied(Opaque ? (0xff000000u | (std::uint32_t{c.R} << 16) | (std::uint32_t{c.G} << 8) | c.B)
                               : ((((255u * c.A) >> 8) << 24) | (((std::uint32_t{c.R} * c.A) >> 8) << 16) |
                                  (((std::uint32_t{c.G} * c.A) >> 8) << 8) |
                                  ((std::uint32_t{c.B} * c.A) >> 8))) {}
    void Span(std::uint32_t* p, std::int64_t from, std::int64_t to) const { // [from, to)
        if (Opaque) {
            std::fill(p + from, p + to, Premultiplied);
            return;
        }
        for (std::int64_t x = from; x < to; ++x) {
            const std::uint32_t d = p[x];
            const std::uint32_t rb = ((d & 0x00ff00ffu) * Inverse >> 8) & 0x00ff00ffu;
            const std::uint32_t ag = (((d >> 8) & 0x00ff00ffu) * Inverse) & 0xff00ff00u;
            p[x] = Premultiplied + rb + ag;
        }
    }
    bool Opaque;
    std::uint32_t Inverse, Premultiplied;
};

// A picture's rows as runs of see-through and opaque pixels (the fully clear ones left out), kept
// with its surface, so a copy skips what is clear and copies what is opaque at once.
struct Runs {
    struct Run {
        int From, To;
        bool Opaque;
    };
    std::vector<std::size_t> RowStart; // one per row and one past the last
    std::vector<Run> All;
};

const Runs& RunsOf(const SDL_Surface* pixels) {
    if (pixels->userdata)
        return *static_cast<const Runs*>(pixels->userdata);
    auto* runs = new Runs;
    runs->RowStart.reserve(static_cast<std::size_t>(pixels->h) + 1);
    for (int y = 0; y < pixels->h; ++y) {
        runs->RowStart.push_back(runs->All.size());
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pixels->pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * pixels->pitch);
        for (int x = 0; x < pixels->w;) {
            const std::uint32_t a = row[x] >> 24;
            int end = x + 1;
            if (a == 0) {
                while (end < pixels->w && (row[end] >> 24) == 0)
                    ++end;
            } else {
                const bool opaque = a == 255;
                while (end < pixels->w && (row[end] >> 24) != 0 && ((row[end] >> 24) == 255) == opaque)
                    ++end;
                runs->All.push_back({x, end, opaque});
            }
            x = end;
        }
    }
    runs->RowStart.push_back(runs->All.size());
    const_cast<SDL_Surface*>(pixels)->userdata = runs;
    return *runs;
}

void FreePixels(SDL_Surface* pixels) {
    if (!pixels)
        return;
    delete static_cast<Runs*>(pixels->userdata);
    pixels->userdata = nullptr;
    SDL_FreeSurface(pixels);
}

// std::clamp(std::lround(v), 0, 255), to the bit, without the library call: a float less its whole
// part is exact.
std::uint32_t Channel255(float v) {
    if (!(v >= 0.5f))
        return 0;
    if (v >= 255.0f)
        return 255;
    const auto whole = static_cast<std::uint32_t>(v);
    return whole + (v - static_cast<float>(whole) >= 0.5f ? 1u : 0u);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

void Renderer::Triangle(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Rgba colour) {
    if (colour.A == 0)
        return;
    if (_recording) {
        {
            Command cmd(Command::Op::Triangle);
            cmd.P[0] = a;
            cmd.P[1] = b;
            cmd.P[2] = c;
            cmd.Colour = colour;
            Record(std::move(cmd));
        }
        return;
    }
    if (BeginDirect()) {
        DirectTriangle(_mapping.LayoutToWindow(a), _mapping.LayoutToWindow(b), _mapping.LayoutToWindow(c),
                       colour);
        EndDirect();
        return;
    }
    BatchTriangle(a, b, c, colour);
}

void Renderer::BatchTriangle(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Rgba colour) {
    UseTexture(nullptr, colour.A == 255);
    _vertices.push_back(Vertex(a, colour));
    _vertices.push_back(Vertex(b, colour));
    _vertices.push_back(Vertex(c, colour));
}

void Renderer::Quad(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Engine::Vec2 d, Rgba colour) {
    if (colour.A == 0)
        return;
    if (_recording) {
        {
            Command cmd(Command::Op::Quad);
            cmd.P[0] = a;
            cmd.P[1] = b;
            cmd.P[2] = c;
            cmd.P[3] = d;
            cmd.Colour = colour;
            Record(std::move(cmd));
        }
        return;
    }
    const Engine::Vec2 wa = _mapping.LayoutToWindow(a), wb = _mapping.LayoutToWindow(b);
    const Engine::Vec2 wc = _mapping.LayoutToWindow(c), wd = _mapping.LayoutToWindow(d);
    const bool upright = (wa.Y == wb.Y && wc.Y == wd.Y && wa.X == wd.X && wb.X == wc.X) ||
                         (wa.X == wb.X && wc.X == wd.X && wa.Y == wd.Y && wb.Y == wc.Y);
    // SDL fills an upright quad whose diagonal runs from its top-left to its bottom-right corner as a
    // rectangle (its corner cut to a pixel, its size to whole pixels, at least one), any other as two
    // triangles; the same pixels are drawn here.
    if (upright && wa.X != wc.X && wa.Y != wc.Y && (wa.X < wc.X) == (wa.Y < wc.Y)) {
        if (colour.A == 255 && BeginDirect()) {
            const float x = std::min(wa.X, wc.X), y = std::min(wa.Y, wc.Y);
            const int left = static_cast<int>(x), top = static_cast<int>(y);
            const int width = std::max(static_cast<int>(std::max(wa.X, wc.X) - x), 1);
            const int height = std::max(static_cast<int>(std::max(wa.Y, wc.Y) - y), 1);
            const int x0 = std::max(left, _clip.x), x1 = std::min(left + width, _clip.x + _clip.w);
            const int y0 = std::max(top, _clip.y), y1 = std::min(top + height, _clip.y + _clip.h);
            const Blender fill(colour);
            MarkDirty(x0, y0, x1, y1);
            auto* line = static_cast<std::uint8_t*>(_surface->pixels);
            for (int row = y0; row < y1 && x0 < x1; ++row)
                fill.Span(reinterpret_cast<std::uint32_t*>(line + static_cast<std::ptrdiff_t>(row) *
                                                                      _surface->pitch),
                          x0, x1);
            EndDirect();
            return;
        }
        // A see-through one is left to SDL, which blends a filled rectangle in its own way.
        BatchTriangle(a, b, c, colour);
        BatchTriangle(a, c, d, colour);
        return;
    }
    Triangle(a, b, c, colour);
    Triangle(a, c, d, colour);
}

void Renderer::Polygon(const std::vector<Engine::Vec2>& points, Rgba colour) {
    if (points.size() == 4) {
        Quad(points[0], points[1], points[2], points[3], colour);
        return;
    }
    for (std::size_t i = 2; i < points.size(); ++i)
        Triangle(points[0], points[i - 1], points[i], colour);
}

bool Renderer::BeginDirect() {
    if (!_surface || _drawingLayer || !DirectFormat(_surface) || _surface->w != static_cast<int>(_output.X) ||
        _surface->h != static_cast<int>(_output.Y))
        return false;
    // What was queued so far lands first.
    Flush();
    if (_backgroundPending) {
        FillBackground();
        _backgroundPending = false;
    }
    SDL_RenderFlush(_renderer);
    return !SDL_MUSTLOCK(_surface) || SDL_LockSurface(_surface) == 0;
}

void Renderer::EndDirect() {
    if (SDL_MUSTLOCK(_surface))
        SDL_UnlockSurface(_surface);
}

void Renderer::DirectTriangle(Engine::Vec2 wa, Engine::Vec2 wb, Engine::Vec2 wc, Rgba colour) {
    // The pixels SDL's own triangle fill covers: corners cut to whole pixels and doubled, pixel centres
    // tested against the three edges with the top-left rule; here each row's covered span is solved
    // from the edges instead of testing every pixel of the bounding box.
    struct P {
        std::int64_t X, Y;
    };
    const auto fixed = [](Engine::Vec2 v) {
        return P{static_cast<std::int64_t>(static_cast<int>(v.X)) * 2,
                 static_cast<std::int64_t>(static_cast<int>(v.Y)) * 2};
    };
    const P d0 = fixed(wa), d1 = fixed(wb), d2 = fixed(wc);
    const auto cross = [](P a, P b, std::int64_t x, std::int64_t y) {
        return (b.X - a.X) * (y - a.Y) - (b.Y - a.Y) * (x - a.X);
    };
    const std::int64_t area = cross(d0, d1, d2.X, d2.Y);
    if (area == 0)
        return;
    const bool clockwise = area > 0;
    const auto topLeft = [clockwise](P a, P b) {
        if (clockwise)
            return (a.Y == b.Y && a.X < b.X) || b.Y < a.Y;
        return (a.Y == b.Y && b.X < a.X) || a.Y < b.Y;
    };
    // SDL's bounding box: from the least corner, as many pixels as the corners span.
    const std::int64_t maxX = std::max({d0.X, d1.X, d2.X}), maxY = std::max({d0.Y, d1.Y, d2.Y});
    const std::int64_t left = std::min({d0.X, d1.X, d2.X}), top = std::min({d0.Y, d1.Y, d2.Y});
    const std::int64_t x0 = std::max<std::int64_t>(left >> 1, _clip.x);
    const std::int64_t y0 = std::max<std::int64_t>(top >> 1, _clip.y);
    const std::int64_t x1 = std::min<std::int64_t>((left >> 1) + ((maxX - left) >> 1), _clip.x + _clip.w);
    const std::int64_t y1 = std::min<std::int64_t>((top >> 1) + ((maxY - top) >> 1), _clip.y + _clip.h);
    if (x1 <= x0 || y1 <= y0)
        return;
    const P edges[3][2] = {{d1, d2}, {d2, d0}, {d0, d1}};
    const std::int64_t sign = clockwise ? 1 : -1;
    std::int64_t row[3], stepX[3], stepY[3];
    for (int k = 0; k < 3; ++k) {
        const P a = edges[k][0], b = edges[k][1];
        row[k] = sign * cross(a, b, x0 * 2 + 1, y0 * 2 + 1) + (topLeft(a, b) ? 0 : -1);
        stepX[k] = sign * (a.Y - b.Y) * 2;
        stepY[k] = sign * (b.X - a.X) * 2;
    }
    const Blender blend(colour);
    MarkDirty(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1));
    auto* line = static_cast<std::uint8_t*>(_surface->pixels) + y0 * _surface->pitch;
    for (std::int64_t y = y0; y < y1; ++y, line += _surface->pitch) {
        // Each edge's value grows by stepX a pixel: where it is not negative is one side of a bound.
        std::int64_t lo = x0, hi = x1; // [lo, hi)
        for (int k = 0; k < 3 && lo < hi; ++k) {
            if (stepX[k] > 0)
                lo = std::max(lo, x0 - FloorDiv(row[k], stepX[k]));
            else if (stepX[k] < 0)
                hi = std::min(hi, x0 + FloorDiv(row[k], -stepX[k]) + 1);
            else if (row[k] < 0)
                hi = lo;
        }
        if (lo < hi)
            blend.Span(reinterpret_cast<std::uint32_t*>(line), lo, hi);
        for (int k = 0; k < 3; ++k)
            row[k] += stepY[k];
    }
}

void Renderer::FillRect(const Engine::Rect& r, Rgba colour) {
    if (colour.A == 0)
        return;
    if (_recording) {
        {
            Command cmd(Command::Op::Rect);
            cmd.P[0] = r.Min;
            cmd.P[1] = r.Max;
            cmd.Colour = colour;
            Record(std::move(cmd));
        }
        return;
    }
    if (colour.A < 255 && _software && (BlendRect(r, colour) || TiledRect(r, colour)))
        return;
    if (colour.A == 255 && OpaqueRect(r, colour, nullptr))
        return;
    Quad(r.Min, {r.Max.X, r.Min.Y}, r.Max, {r.Min.X, r.Max.Y}, colour);
}

std::optional<SDL_Rect> Renderer::OpaqueRectPixels(const Engine::Rect& r) const {
    // An opaque rectangle the right way up goes to the two triangles of its quad (see Quad): their
    // corners cut to whole pixels, the top-left rule gives each pixel of the cut rectangle to exactly
    // one of them, so it is that rectangle.
    const Engine::Vec2 wa = _mapping.LayoutToWindow(r.Min), wc = _mapping.LayoutToWindow(r.Max);
    if (!(wa.X < wc.X && wa.Y > wc.Y))
        return std::nullopt;
    const int x0 = std::max(static_cast<int>(wa.X), _clip.x),
              x1 = std::min(static_cast<int>(wc.X), _clip.x + _clip.w);
    const int y0 = std::max(static_cast<int>(wc.Y), _clip.y),
              y1 = std::min(static_cast<int>(wa.Y), _clip.y + _clip.h);
    return SDL_Rect{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

bool Renderer::OpaqueRect(const Engine::Rect& r, Rgba colour, const SDL_Rect* hole) {
    const std::optional<SDL_Rect> px = OpaqueRectPixels(r);
    if (!px || !BeginDirect())
        return false;
    const Blender fill(colour);
    MarkDirty(px->x, px->y, px->x + px->w, px->y + px->h);
    auto* line =
        static_cast<std::uint8_t*>(_surface->pixels) + static_cast<std::ptrdiff_t>(px->y) * _surface->pitch;
    for (int y = px->y; y < px->y + px->h; ++y, line += _surface->pitch) {
        auto* row = reinterpret_cast<std::uint32_t*>(line);
        if (hole && y >= hole->y && y < hole->y + hole->h) {
            // What the next fill covers is left to it.
            fill.Span(row, px->x, hole->x);
            fill.Span(row, hole->x + hole->w, px->x + px->w);
        } else {
            fill.Span(row, px->x, px->x + px->w);
        }
    }
    EndDirect();
    return true;
}

SDL_Rect Renderer::PixelRect(const Engine::Rect& r) const {
    const Engine::Vec2 a = _mapping.LayoutToWindow({std::min(r.Min.X, r.Max.X), std::max(r.Min.Y, r.Max.Y)});
    const Engine::Vec2 b = _mapping.LayoutToWindow({std::max(r.Min.X, r.Max.X), std::min(r.Min.Y, r.Max.Y)});
    // Cut to pixels where SDL cuts a filled shape (both edges floored), so the edges stay where they
    // were; only the part inside the layout is drawn.
    const auto px = [](float v) { return static_cast<int>(std::floor(v)); };
    const int x0 = std::max(px(a.X), _clip.x), y0 = std::max(px(a.Y), _clip.y);
    const int x1 = std::min(px(b.X), _clip.x + _clip.w), y1 = std::min(px(b.Y), _clip.y + _clip.h);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void Renderer::DrawIntoSurface(SDL_Surface* surface) {
    _surface = surface;
    // What the surface holds is not known: kept pixels are put back whole.
    _dirtyColumns = _dirtyRows = 0;
    _dirty.clear();
}

bool Renderer::BlendRect(const Engine::Rect& r, Rgba colour) {
    const SDL_Rect px = PixelRect(r);
    if (px.w <= 0 || px.h <= 0)
        return _surface != nullptr;
    if (!BeginDirect())
        return false;
    const Blender blend(colour);
    MarkDirty(px.x, px.y, px.x + px.w, px.y + px.h);
    auto* line =
        static_cast<std::uint8_t*>(_surface->pixels) + static_cast<std::ptrdiff_t>(px.y) * _surface->pitch;
    for (int y = 0; y < px.h; ++y, line += _surface->pitch)
        blend.Span(reinterpret_cast<std::uint32_t*>(line), px.x, px.x + px.w);
    EndDirect();
    ++_directBlends;
    return true;
}

bool Renderer::TiledRect(const Engine::Rect& r, Rgba colour) {
    const SDL_Rect px = PixelRect(r);
    const int x0 = px.x, y0 = px.y, x1 = px.x + px.w, y1 = px.y + px.h;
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
    MarkDirty(x0, y0, x1, y1);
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
    if (_software) {
        // Kept in the software renderer's own format, for direct copies.
        SDL_Surface* own = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!own)
            return nullptr;
        surface = own;
        t.Pixels = own;
    }
    t.Texture = SDL_CreateTextureFromSurface(_renderer, surface);
    t.Width = surface->w;
    t.Height = surface->h;
    t.LastUsed = _frame;
    if (!_software)
        SDL_FreeSurface(surface);
    if (!t.Texture) {
        FreePixels(t.Pixels);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t.Texture, SDL_BLENDMODE_BLEND);
    return &(_texts[key] = t);
}

void Renderer::DropUnusedTexts() {
    // A fade makes a copy per frame: only the copies of the last frames are kept.
    for (auto it = _tinted.begin(); it != _tinted.end();) {
        if (_frame - it->second.LastUsed > 1) {
            SDL_DestroyTexture(it->second.Texture);
            FreePixels(it->second.Pixels);
            it = _tinted.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _tiles.begin(); it != _tiles.end();) {
        if (_frame - it->second.LastUsed > TextKeepFrames) {
            SDL_DestroyTexture(it->second.Texture);
            it = _tiles.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(_measured,
                  [&](const auto& entry) { return _frame - entry.second.LastUsed > TextKeepFrames; });
    for (auto it = _texts.begin(); it != _texts.end();) {
        if (_frame - it->second.LastUsed > TextKeepFrames) {
            SDL_DestroyTexture(it->second.Texture);
            FreePixels(it->second.Pixels);
            it = _texts.erase(it);
        } else {
            ++it;
        }
    }
}

bool Renderer::DirectCopy(const SDL_Surface* pixels, SDL_FRect window) {
    // Where the software renderer puts an unscaled copy: its rectangle cut to whole pixels.
    const int x = static_cast<int>(window.x), y = static_cast<int>(window.y);
    if (pixels->format->format != SDL_PIXELFORMAT_ARGB8888 || static_cast<int>(window.w) != pixels->w ||
        static_cast<int>(window.h) != pixels->h || !BeginDirect())
        return false;
    const Runs& runs = RunsOf(pixels);
    const int x0 = std::max(x, _clip.x), x1 = std::min(x + pixels->w, _clip.x + _clip.w);
    const int y0 = std::max(y, _clip.y), y1 = std::min(y + pixels->h, _clip.y + _clip.h);
    MarkDirty(x0, y0, x1, y1);
    for (int row = y0; row < y1 && x0 < x1; ++row) {
        const auto* s =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pixels->pixels) +
                                                   static_cast<std::ptrdiff_t>(row - y) * pixels->pitch);
        auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(_surface->pixels) +
                                                   static_cast<std::ptrdiff_t>(row) * _surface->pitch);
        const auto r = static_cast<std::size_t>(row - y);
        for (std::size_t k = runs.RowStart[r]; k < runs.RowStart[r + 1]; ++k) {
            const Runs::Run& run = runs.All[k];
            const int from = std::max(run.From + x, x0), to = std::min(run.To + x, x1);
            if (from >= to)
                continue;
            if (run.Opaque) {
                std::memcpy(d + from, s + (from - x), static_cast<std::size_t>(to - from) * 4);
                continue;
            }
            for (int col = from; col < to; ++col) {
                // SDL's blend of a see-through pixel, to the bit: each channel s * a / 256 + d * (255 -
                // a) / 256 (rounded down each), the alpha counted as 255 * a / 256 + d * (255 - a) /
                // 256; two channels a multiply.
                const std::uint32_t c = s[col - x], a = c >> 24, o = d[col], ia = 255 - a;
                const std::uint32_t rb = (((c & 0x00ff00ffu) * a >> 8) & 0x00ff00ffu) +
                                         (((o & 0x00ff00ffu) * ia >> 8) & 0x00ff00ffu);
                const std::uint32_t ga = ((((c >> 8) & 0xffu) | 0x00ff0000u) * a >> 8 & 0x00ff00ffu) +
                                         (((o >> 8) & 0x00ff00ffu) * ia >> 8 & 0x00ff00ffu);
                d[col] = rb | (ga << 8);
            }
        }
    }
    EndDirect();
    return true;
}

void Renderer::TexturedRect(SDL_Texture* texture, SDL_FRect w, Rgba tint, const SDL_Surface* pixels) {
    if (_software && pixels && tint == Rgba{255, 255, 255, 255} && DirectCopy(pixels, w))
        return;
    if (_software && w.w > 0 && w.h > 0) {
        // A plain copy: the software renderer fills textured triangles pixel by pixel, several times
        // slower than it blits a rectangle.
        Flush();
        if (_backgroundPending && !_drawingLayer) {
            FillBackground();
            _backgroundPending = false;
        }
        SDL_SetTextureColorMod(texture, tint.R, tint.G, tint.B);
        SDL_SetTextureAlphaMod(texture, tint.A);
        MarkDirty(static_cast<int>(std::floor(w.x)) - 1, static_cast<int>(std::floor(w.y)) - 1,
                  static_cast<int>(std::ceil(w.x + w.w)) + 1, static_cast<int>(std::ceil(w.y + w.h)) + 1);
        SDL_RenderCopyF(_renderer, texture, nullptr, &w);
        return;
    }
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
    // Laid out texts are measured every frame: shaping them again costs more than drawing them.
    std::string key(text);
    key += '\x1f';
    key += std::to_string(pixels);
    key += weight == FontWeight::Bold ? 'b' : 'r';
    auto it = _measured.find(key);
    if (it == _measured.end()) {
        MeasuredText m;
        TTF_SizeUTF8(font, std::string(text).c_str(), &m.Width, &m.Height);
        it = _measured.emplace(std::move(key), m).first;
    }
    it->second.LastUsed = _frame;
    return {static_cast<float>(it->second.Width) / scale, static_cast<float>(it->second.Height) / scale};
}

void Renderer::Text(std::string_view text, Engine::Vec2 position, float size, Rgba colour,
                    Engine::Vec2 anchor, FontWeight weight) {
    NoteText(text, position, size, colour, anchor, weight);
    if (_recording) {
        if (colour.A != 0 && !text.empty()) {
            Command cmd(Command::Op::Text);
            cmd.P[0] = position;
            cmd.P[1] = anchor;
            cmd.Colour = colour;
            cmd.Size = size;
            cmd.Weight = weight;
            cmd.Baked = 255;
            cmd.Text = std::string(text);
            Record(std::move(cmd));
        }
        return;
    }
    DrawText(text, position, size, colour, anchor, weight, 255);
}

void Renderer::NoteText(std::string_view text, Engine::Vec2 position, float size, Rgba colour,
                        Engine::Vec2 anchor, FontWeight weight) {
    if (!_recordTexts || colour.A == 0 || text.empty())
        return;
    const Engine::Vec2 box = MeasureText(text, size, weight);
    const Engine::Vec2 min{position.X - box.X * anchor.X, position.Y - box.Y * anchor.Y};
    const Engine::Rect rect{min, min + box};
    if (rect.Max.X <= 0.0f || rect.Max.Y <= 0.0f || rect.Min.X >= Engine::LogicalLayoutSize.X ||
        rect.Min.Y >= Engine::LogicalLayoutSize.Y)
        return;
    _drawnTexts.push_back({std::string(text), rect});
}

void Renderer::DrawText(std::string_view text, Engine::Vec2 position, float size, Rgba colour,
                        Engine::Vec2 anchor, FontWeight weight, std::uint8_t baked) {
    // The software renderer blends a fading texture several times slower than an unmodulated one: a
    // text is rendered in its own alpha there instead.
    if (_software)
        baked = colour.A;
    if (colour.A == 0 || baked == 0)
        return;
    const int pixels = static_cast<int>(std::lround(size * _mapping.Scale()));
    const TextTexture* t = RenderText(text, pixels, weight, Rgba{colour.R, colour.G, colour.B, baked});
    NoteTextureUsed(t);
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
                 Rgba{255, 255, 255, alpha}, t->Pixels);
}

void Renderer::OutlinedText(std::string_view text, Engine::Vec2 position, float size, Rgba colour,
                            Engine::Vec2 anchor, FontWeight weight) {
    NoteText(text, position, size, colour, anchor, weight);
    if (_recording) {
        if (colour.A != 0 && !text.empty()) {
            Command cmd(Command::Op::Outlined);
            cmd.P[0] = position;
            cmd.P[1] = anchor;
            cmd.Colour = colour;
            cmd.Size = size;
            cmd.Weight = weight;
            cmd.Text = std::string(text);
            Record(std::move(cmd));
        }
        return;
    }
    DrawOutlined(text, position, size, colour, anchor, weight);
}

void Renderer::DrawOutlined(std::string_view text, Engine::Vec2 position, float size, Rgba colour,
                            Engine::Vec2 anchor, FontWeight weight) {
    const float d = std::max(size * 0.06f, 1.0f / _mapping.Scale());
    // The shadow's alpha is baked into its texture at 0.8 of opaque, so an opaque text's shadow needs
    // no modulation.
    constexpr std::uint8_t shadowAlpha = 204;
    const Rgba shadow{0, 0, 0, static_cast<std::uint8_t>(colour.A * 0.8f)};
    if (_software) {
        if (colour.A == 0)
            return;
        const int pixels = static_cast<int>(std::lround(size * _mapping.Scale()));
        const TextTexture* plain = RenderText(text, pixels, weight, colour);
        NoteTextureUsed(plain);
        if (!plain)
            return;
        // One copy of the text already drawn over its four shadows: the software renderer pays per
        // blended pixel, and five copies cost five times one. The shadows' whole-pixel offsets are
        // those the five copies would get where they are drawn now.
        const Engine::Vec2 p = _mapping.LayoutToWindow(position);
        const float dp = d * _mapping.Scale();
        const float x = p.X - static_cast<float>(plain->Width) * anchor.X;
        const float y = p.Y - static_cast<float>(plain->Height) * (1.0f - anchor.Y);
        const int x0 = static_cast<int>(std::round(x)), y0 = static_cast<int>(std::round(y));
        const OutlineOffsets offsets{
            static_cast<int>(std::round(x + dp)) - x0, static_cast<int>(std::round(x - dp)) - x0,
            static_cast<int>(std::round(y + dp)) - y0, static_cast<int>(std::round(y - dp)) - y0};
        // Only what the clip shows of a large one is composited (the label of a figure walking out of
        // the picture); nothing of one wholly outside it.
        const int fullWidth = plain->Width + std::max(0, offsets.Right) - std::min(0, offsets.Left);
        const int fullHeight = plain->Height + std::max(0, offsets.Bottom) - std::min(0, offsets.Top);
        const int px = x0 + offsets.Left, py = y0 + offsets.Top;
        const SDL_Rect shown{std::max(0, _clip.x - px), std::max(0, _clip.y - py),
                             std::min(fullWidth, _clip.x + _clip.w - px) - std::max(0, _clip.x - px),
                             std::min(fullHeight, _clip.y + _clip.h - py) - std::max(0, _clip.y - py)};
        if (shown.w <= 0 || shown.h <= 0)
            return;
        constexpr int LargeText = 256 * 256;
        const bool part = fullWidth * fullHeight > LargeText && (shown.w < fullWidth || shown.h < fullHeight);
        const TextTexture* t =
            RenderOutlined(text, pixels, weight, colour, shadow, offsets, part ? &shown : nullptr);
        NoteTextureUsed(t);
        if (!t)
            return;
        const int at = part ? shown.x : 0, down = part ? shown.y : 0;
        TexturedRect(t->Texture,
                     SDL_FRect{static_cast<float>(px + at), static_cast<float>(py + down),
                               static_cast<float>(t->Width), static_cast<float>(t->Height)},
                     Rgba{255, 255, 255, 255}, t->Pixels);
        return;
    }
    for (const Engine::Vec2 off :
         {Engine::Vec2{d, -d}, Engine::Vec2{-d, d}, Engine::Vec2{d, d}, Engine::Vec2{-d, -d}})
        DrawText(text, position + off, size, shadow, anchor, weight, shadowAlpha);
    DrawText(text, position, size, colour, anchor, weight, 255);
}

const Renderer::TextTexture* Renderer::RenderOutlined(std::string_view text, int pixels, FontWeight weight,
                                                      Rgba colour, Rgba shadow, OutlineOffsets offsets,
                                                      const SDL_Rect* part) {
    std::string key = "\x1eoutline\x1f";
    key += text;
    key += '\x1f';
    key += std::to_string(pixels);
    key += weight == FontWeight::Bold ? 'b' : 'r';
    for (const std::uint8_t channel : {colour.R, colour.G, colour.B, colour.A, shadow.A})
        key += static_cast<char>(channel);
    for (const int o : {offsets.Right, offsets.Left, offsets.Bottom, offsets.Top})
        key += std::to_string(o) + ',';
    if (part)
        for (const int v : {part->x, part->y, part->w, part->h})
            key += std::to_string(v) + ';';
    if (auto it = _texts.find(key); it != _texts.end()) {
        it->second.LastUsed = _frame;
        _outlineHits++;
        return &it->second;
    }
    TTF_Font* font = Font(pixels, weight);
    if (!font)
        return nullptr;
    const std::string s(text);
    SDL_Surface* front =
        TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{colour.R, colour.G, colour.B, colour.A});
    SDL_Surface* back =
        shadow.A > 0 ? TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{0, 0, 0, shadow.A}) : nullptr;
    SDL_Surface* fc = front ? SDL_ConvertSurfaceFormat(front, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_Surface* bc = back ? SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(front);
    SDL_FreeSurface(back);
    if (!fc) {
        SDL_FreeSurface(bc);
        return nullptr;
    }
    const int w = fc->w, h = fc->h;
    const int left = std::min(0, offsets.Left), top = std::min(0, offsets.Top);
    const int fullWidth = w + std::max(0, offsets.Right) - left,
              fullHeight = h + std::max(0, offsets.Bottom) - top;
    // Only the part asked for is composited: each pixel comes from the same copies in the same order.
    const SDL_Rect region = part ? *part : SDL_Rect{0, 0, fullWidth, fullHeight};
    const int width = region.w, height = region.h;
    if (width <= 0 || height <= 0) {
        SDL_FreeSurface(fc);
        SDL_FreeSurface(bc);
        return nullptr;
    }
    // Each alpha as a fraction, divided once here rather than per pixel.
    static const std::array<float, 256> Alphas = [] {
        std::array<float, 256> a{};
        for (std::uint32_t i = 0; i < 256; ++i)
            a[i] = static_cast<float>(i) / 255.0f;
        return a;
    }();
    // Straight (not premultiplied) colour and alpha, composited "over" as the copies would blend.
    std::vector<float> canvas(static_cast<std::size_t>(width) * height * 4, 0.0f);
    const auto over = [&](const SDL_Surface* src, int ox, int oy) {
        ox -= region.x;
        oy -= region.y;
        const int fromX = std::max(0, -ox), toX = std::min(src->w, width - ox);
        for (int sy = std::max(0, -oy); sy < std::min(src->h, height - oy); ++sy) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(src->pixels) + sy * src->pitch);
            for (int sx = fromX; sx < toX; ++sx) {
                const std::uint32_t px = row[sx];
                if ((px >> 24) == 0)
                    continue;
                const float sa = Alphas[px >> 24];
                float* d = &canvas[(static_cast<std::size_t>(sy + oy) * width + (sx + ox)) * 4];
                const float da = d[3] * (1.0f - sa);
                const float oa = sa + da;
                // Black over nothing but black (the shadows): the colour stays zero, as computed.
                if ((px & 0xffffffu) == 0 && d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f) {
                    d[3] = oa;
                    continue;
                }
                const float sr = static_cast<float>((px >> 16) & 0xff),
                            sg = static_cast<float>((px >> 8) & 0xff), sb = static_cast<float>(px & 0xff);
                d[0] = (sr * sa + d[0] * da) / oa;
                d[1] = (sg * sa + d[1] * da) / oa;
                d[2] = (sb * sa + d[2] * da) / oa;
                d[3] = oa;
            }
        }
    };
    if (bc) {
        for (const int ox : {offsets.Right, offsets.Left})
            for (const int oy : {offsets.Bottom, offsets.Top})
                over(bc, ox - left, oy - top);
    }
    over(fc, -left, -top);
    SDL_FreeSurface(fc);
    SDL_FreeSurface(bc);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out)
        return nullptr;
    for (int yy = 0; yy < height; ++yy) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) + yy * out->pitch);
        for (int xx = 0; xx < width; ++xx) {
            const float* c = &canvas[(static_cast<std::size_t>(yy) * width + xx) * 4];
            // Most of the box is untouched (all zero): clear at once.
            if (c[3] == 0.0f && c[0] == 0.0f && c[1] == 0.0f && c[2] == 0.0f) {
                row[xx] = 0;
                continue;
            }
            row[xx] = Channel255(c[3] * 255.0f) << 24 | Channel255(c[0]) << 16 | Channel255(c[1]) << 8 |
                      Channel255(c[2]);
        }
    }
    TextTexture t;
    t.Texture = SDL_CreateTextureFromSurface(_renderer, out);
    t.Width = width;
    t.Height = height;
    t.LastUsed = _frame;
    t.Pixels = _software ? out : nullptr;
    if (!_software)
        SDL_FreeSurface(out);
    if (!t.Texture) {
        FreePixels(t.Pixels);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t.Texture, SDL_BLENDMODE_BLEND);
    _outlineBuilds++;
    return &(_texts[key] = t);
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

void Renderer::MakeImageTexture(SDL_Surface* surface, ImageTexture& image) {
    if (!_software) {
        image.Texture = SDL_CreateTextureFromSurface(_renderer, surface);
        return;
    }
    // The software renderer blits per-pixel alpha fast only from its own pixel format (and skips the
    // opaque pixels there); the SVG rasteriser and many PNGs come in another byte order. The pixels
    // are kept for tinted copies.
    image.Pixels = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    image.Texture = SDL_CreateTextureFromSurface(_renderer, image.Pixels ? image.Pixels : surface);
}

const Renderer::Tile* Renderer::TintedImage(const std::string& key, const ImageTexture& image, Rgba tint) {
    std::string name = key;
    name += '\x1f';
    name += std::to_string(image.Width) + "x" + std::to_string(image.Height);
    for (const std::uint8_t channel : {tint.R, tint.G, tint.B, tint.A})
        name += static_cast<char>(channel);
    auto it = _tinted.find(name);
    if (it == _tinted.end()) {
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(image.Pixels, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!copy)
            return nullptr;
        // The tint as SDL applies it to each source pixel before blending.
        for (int y = 0; y < copy->h; ++y) {
            auto* p = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(copy->pixels) +
                                                       static_cast<std::ptrdiff_t>(y) * copy->pitch);
            for (int x = 0; x < copy->w; ++x) {
                const std::uint32_t c = p[x];
                p[x] = (((c >> 24) * tint.A / 255) << 24) | ((((c >> 16) & 255) * tint.R / 255) << 16) |
                       ((((c >> 8) & 255) * tint.G / 255) << 8) | ((c & 255) * tint.B / 255);
            }
        }
        SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, copy);
        if (!texture) {
            SDL_FreeSurface(copy);
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        it = _tinted.emplace(std::move(name), Tile{texture, 0, _nextTextureId++, copy}).first;
    }
    it->second.LastUsed = _frame;
    return &it->second;
}

void Renderer::LoadImage(const ImageFile& file, int width, int height, ImageTexture& image) {
    SDL_Surface* surface = nullptr;
    if (file.Svg) {
        if (SDL_RWops* rw = SDL_RWFromFile(file.Path.string().c_str(), "rb")) {
            surface = IMG_LoadSizedSVG_RW(rw, width, height);
            ++_svgRasterisations;
            SDL_RWclose(rw);
        }
    } else if (!file.Path.empty()) {
        surface = IMG_Load(file.Path.string().c_str());
    }
    if (surface) {
        MakeImageTexture(surface, image);
        SDL_FreeSurface(surface);
    }
    if (image.Texture) {
        image.Id = _nextTextureId++;
        SDL_QueryTexture(image.Texture, nullptr, nullptr, &image.Width, &image.Height);
        SDL_SetTextureBlendMode(image.Texture, SDL_BLENDMODE_BLEND);
    }
    image.OpaqueInset = image.Pixels ? OpaqueInset(image.Pixels) : -1;
}

int Renderer::OpaqueInset(const SDL_Surface* pixels) {
    // The smallest inset from every edge inside which every pixel is opaque (a larger one is too).
    const auto opaqueWithin = [pixels](int k) {
        for (int y = k; y < pixels->h - k; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pixels->pixels) +
                                                       static_cast<std::ptrdiff_t>(y) * pixels->pitch);
            for (int x = k; x < pixels->w - k; ++x)
                if ((row[x] >> 24) != 255)
                    return false;
        }
        return true;
    };
    int lo = 0, hi = std::min(pixels->w, pixels->h) / 4;
    if (hi < 16 || !opaqueWithin(hi))
        return -1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (opaqueWithin(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

void Renderer::DropImage(ImageTexture& image) {
    if (image.Texture)
        SDL_DestroyTexture(image.Texture);
    if (image.Pixels)
        FreePixels(image.Pixels);
    image.Texture = nullptr;
    image.Pixels = nullptr;
}

bool Renderer::Image(const std::string& name, const Engine::Rect& rect, Rgba tint) {
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    const Engine::Vec2 a = _mapping.LayoutToWindow({rect.Min.X, rect.Max.Y});
    const Engine::Vec2 b = _mapping.LayoutToWindow({rect.Max.X, rect.Min.Y});
    const int pw = std::max(1, static_cast<int>(std::lround(b.X - a.X)));
    const int ph = std::max(1, static_cast<int>(std::lround(b.Y - a.Y)));
    const ImageFile file = FindImage(name);
    // Nothing of it would show: it is not loaded (a carousel's far pages cost nothing at the start).
    if (b.X <= static_cast<float>(_clip.x) || a.X >= static_cast<float>(_clip.x + _clip.w) ||
        b.Y <= static_cast<float>(_clip.y) || a.Y >= static_cast<float>(_clip.y + _clip.h))
        return !file.Path.empty();
    // Vector images are rasterised at the size they are drawn (in steps), so they stay sharp.
    std::string key = name;
    if (file.Svg)
        key += "@" + std::to_string((pw + 15) / 16) + "x" + std::to_string((ph + 15) / 16);
    // A size kept aside when another size of the same step took the step's entry.
    const std::string exact =
        file.Svg && _software ? key + "=" + std::to_string(pw) + "x" + std::to_string(ph) : std::string();
    auto it = exact.empty() ? _images.end() : _images.find(exact);
    if (it == _images.end())
        it = _images.find(key);
    if (it == _images.end()) {
        ImageTexture img;
        LoadImage(file, pw, ph, img);
        if (!img.Texture) {
            img.Missing = true;
            _log.Warning("no image \"" + name + "\" in " + (_assets / "images").string());
        }
        it = _images.emplace(key, img).first;
    }
    ImageTexture& image = it->second;
    if (image.Missing || tint.A == 0)
        return !image.Missing;
    if (file.Svg && _software && (pw != image.Width || ph != image.Height)) {
        // Rasterised during an animation at another size of its step: once the size holds for a few
        // frames, it is rasterised again at that size, as a scaled copy costs the software renderer
        // several times a plain one.
        if (pw == image.WantedWidth && ph == image.WantedHeight) {
            if (++image.Held >= 3) {
                ImageTexture again;
                LoadImage(file, pw, ph, again);
                if (again.Texture) {
                    // Two sizes drawn in turn (a picture and its thumbnail) would otherwise be
                    // rasterised again every few frames: the old size is kept under its exact key.
                    const std::string old =
                        key + "=" + std::to_string(image.Width) + "x" + std::to_string(image.Height);
                    if (!_images.contains(old)) {
                        ImageTexture kept = image;
                        kept.WantedWidth = kept.WantedHeight = kept.Held = 0;
                        _images.emplace(old, kept);
                    } else {
                        DropImage(image);
                    }
                    image.Texture = again.Texture;
                    image.Id = again.Id;
                    image.Pixels = again.Pixels;
                    image.Width = again.Width;
                    image.Height = again.Height;
                    image.OpaqueInset = again.OpaqueInset;
                }
                image.Held = 0;
            }
        } else {
            image.WantedWidth = pw;
            image.WantedHeight = ph;
            image.Held = 0;
        }
    }
    SDL_FRect window{a.X, a.Y, b.X - a.X, b.Y - a.Y};
    // Within a pixel of the image's own size, the image is drawn at that size on whole pixels: the
    // software renderer scales a copy that is a pixel off, several times slower than it blits one.
    if (_software && std::abs(window.w - static_cast<float>(image.Width)) < 1.0f &&
        std::abs(window.h - static_cast<float>(image.Height)) < 1.0f)
        window = {std::round(a.X), std::round(a.Y), static_cast<float>(image.Width),
                  static_cast<float>(image.Height)};
    // The software renderer modulates a texture per pixel many times slower than it copies one: a
    // tinted or fading image is drawn from a copy in its tint.
    ImageDraw draw{image.Texture, image.Pixels, image.Id, window, tint};
    if (image.Pixels && !(tint == Rgba{255, 255, 255, 255})) {
        if (const Tile* tinted = TintedImage(key, image, tint))
            draw = {tinted->Texture, tinted->Pixels, tinted->Id, window, Rgba{255, 255, 255, 255}};
    } else if (_software && image.OpaqueInset >= 0 && window.w == static_cast<float>(image.Width) &&
               window.h == static_cast<float>(image.Height)) {
        draw.Inset = image.OpaqueInset;
        draw.Width = image.Width;
        draw.Height = image.Height;
    }
    if (_recording) {
        Command cmd(Command::Op::Image);
        cmd.Image = draw;
        Record(std::move(cmd));
    } else
        DrawImage(draw);
    return true;
}

void Renderer::DrawImage(const ImageDraw& draw) {
    if (draw.Inset < 0) {
        TexturedRect(draw.Texture, draw.Window, draw.Tint, draw.Pixels);
        return;
    }
    // Its opaque inside is copied without blending (a plain copy of rows), only its edges are
    // blended: the same pixels for less work.
    Flush();
    if (_backgroundPending && !_drawingLayer) {
        FillBackground();
        _backgroundPending = false;
    }
    const int k = draw.Inset, w = draw.Width, h = draw.Height;
    const int x = static_cast<int>(draw.Window.x), y = static_cast<int>(draw.Window.y);
    SDL_Texture* texture = draw.Texture;
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    MarkDirty(x, y, x + w, y + h);
    const SDL_Rect inside{k, k, w - 2 * k, h - 2 * k};
    const SDL_Rect to{x + k, y + k, inside.w, inside.h};
    SDL_RenderCopy(_renderer, texture, &inside, &to);
    SDL_RenderFlush(_renderer);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (k > 0) {
        const SDL_Rect edges[] = {
            {0, 0, w, k}, {0, h - k, w, k}, {0, k, k, h - 2 * k}, {w - k, k, k, h - 2 * k}};
        for (const SDL_Rect& e : edges) {
            const SDL_Rect at{x + e.x, y + e.y, e.w, e.h};
            SDL_RenderCopy(_renderer, texture, &e, &at);
        }
    }
}

std::optional<Engine::Rect> Renderer::OpaqueInside(const std::string& name, const Engine::Rect& rect) {
    if (!_software)
        return std::nullopt;
    const Engine::Vec2 a = _mapping.LayoutToWindow({rect.Min.X, rect.Max.Y});
    const Engine::Vec2 b = _mapping.LayoutToWindow({rect.Max.X, rect.Min.Y});
    const int pw = std::max(1, static_cast<int>(std::lround(b.X - a.X)));
    const int ph = std::max(1, static_cast<int>(std::lround(b.Y - a.Y)));
    const ImageFile file = FindImage(name);
    std::string key = name;
    if (file.Svg)
        key += "@" + std::to_string((pw + 15) / 16) + "x" + std::to_string((ph + 15) / 16);
    const auto it = _images.find(key);
    if (it == _images.end() || it->second.Missing || it->second.OpaqueInset < 0 || it->second.Width != pw ||
        it->second.Height != ph)
        return std::nullopt;
    // One pixel more, for the whole pixels the image's corner is put on.
    const float k = static_cast<float>(it->second.OpaqueInset + 1) / _mapping.Scale();
    if (rect.Width() <= 2 * k || rect.Height() <= 2 * k)
        return std::nullopt;
    return Engine::Rect{{rect.Min.X + k, rect.Min.Y + k}, {rect.Max.X - k, rect.Max.Y - k}};
}

} // namespace App
