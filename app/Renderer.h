#pragma once
// Renderer: everything the game draws goes through here, in logical layout units (1080 x 1920,
// origin bottom-left, y up). The layout sits centred in the renderer's output with its proportion kept
// (pixels, so a high-DPI screen gets its full resolution) and drawing runs on past its sides to the
// output's edges, batches coloured and textured triangles into as few
// SDL_RenderGeometry calls as the texture changes allow, renders texts with SDL2_ttf at the output's
// pixel size (cached per text) and loads PNG and SVG images with SDL2_image. Drawing that rarely
// changes (the world's ground) can be kept in a static layer, an output-sized texture copied opaque
// each frame instead of drawn again. On a software renderer drawing into its surface, a frame's
// picture can be recorded (BeginPicture .. EndPicture) and carried out at its end: the pixels after
// the commands that stayed the same over the last frames are kept, and a frame that starts with the
// same commands starts from them and draws only the rest. Owned by the application's window; the SDL
// renderer outlives it.
#include "engine/Geometry.h"
#include "engine/Log.h"
#include "engine/ui/LayoutMapping.h"
#include "engine/ui/UIElement.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace App {

struct Rgba {
    std::uint8_t R = 255, G = 255, B = 255, A = 255;
    Rgba WithAlpha(float alpha) const;
    Rgba Scaled(float k) const; // darker below 1, lighter above
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

enum class FontWeight { Regular, Bold };

class Renderer {
public:
    Renderer(SDL_Renderer* renderer, std::filesystem::path assets, const Engine::Logger& log);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The fonts could be opened; otherwise Error() says why.
    bool IsReady() const { return _error.empty(); }
    const std::string& Error() const { return _error; }

    // Starts a frame over the whole output: the background fills it to its edges, and drawing may go
    // past the layout's sides (the layout stays centred in the output with its proportion kept).
    void BeginFrame(Rgba background);
    void EndFrame();

    const Engine::LayoutMapping& Mapping() const { return _mapping; }
    Engine::Vec2 OutputSize() const { return _output; }
    // Drawing from now on stays inside the layout (an interface whose parts wait beside it, off
    // screen, for a slide), or may reach the whole output again (the world, the side panels).
    void ClipToLayout(bool layout);
    // The whole output in layout units: wider than the layout in a wide window, taller in a tall one.
    Engine::Rect OutputInLayout() const;
    SDL_Renderer* Sdl() const { return _renderer; }
    // The surface a software renderer draws into (one made with SDL_CreateSoftwareRenderer): rectangles,
    // triangles and unscaled copies of texts and pictures are then drawn straight into its pixels,
    // several times faster than SDL draws them, to the same bits. Nothing else may draw into it: kept
    // pixels are put back only where this renderer drew. Null (the default): SDL draws them.
    void DrawIntoSurface(SDL_Surface* surface);
    // How many see-through rectangles were blended into the surface so far.
    int DirectBlends() const { return _directBlends; }
    int GeometryCalls() const { return _geometryCalls; }
    // How many outlined texts were rendered into their own texture, and drawn from one kept.
    int OutlineBuilds() const { return _outlineBuilds; }
    int OutlineHits() const { return _outlineHits; }
    // How many times a vector image was rasterised.
    int SvgRasterisations() const { return _svgRasterisations; }

    // Shapes, in layout units.
    void Triangle(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Rgba colour);
    void Quad(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Engine::Vec2 d, Rgba colour);
    // A convex polygon, as a fan from its first point.
    void Polygon(const std::vector<Engine::Vec2>& points, Rgba colour);
    void FillRect(const Engine::Rect& rect, Rgba colour);
    void Circle(Engine::Vec2 centre, float radius, Rgba colour, int segments = 24);
    void Line(Engine::Vec2 a, Engine::Vec2 b, float width, Rgba colour);

    // Texts: `size` is the font's pixel height in layout units. `anchor` is where the text's box lies
    // relative to `position` (0, 0: box's bottom-left at the point; 0.5, 0.5: centred).
    Engine::Vec2 MeasureText(std::string_view text, float size, FontWeight weight = FontWeight::Regular);
    void Text(std::string_view text, Engine::Vec2 position, float size, Rgba colour,
              Engine::Vec2 anchor = {0.5f, 0.5f}, FontWeight weight = FontWeight::Regular);
    // With a dark shadow, for texts over the world.
    void OutlinedText(std::string_view text, Engine::Vec2 position, float size, Rgba colour,
                      Engine::Vec2 anchor = {0.5f, 0.5f}, FontWeight weight = FontWeight::Bold);

    // A text as it was drawn: the string and its box in layout units.
    struct DrawnText {
        std::string Text;
        Engine::Rect Box;
    };
    // With recording on, every text drawn since the frame began that shows on the layout (not fully
    // see-through, not wholly outside it), in drawing order: what the screen says, for a scripted
    // run's dumps.
    void RecordTexts(bool on) { _recordTexts = on; }
    const std::vector<DrawnText>& DrawnTexts() const { return _drawnTexts; }

    // An image from assets/images (NAME.png or NAME.svg); false (nothing drawn) when there is none.
    bool Image(const std::string& name, const Engine::Rect& rect, Rgba tint);
    // Where an image drawn untinted at `rect` (as last drawn) covers everything under it, in layout
    // units; none when that is not known (not drawn yet, not on a software renderer, see-through).
    std::optional<Engine::Rect> OpaqueInside(const std::string& name, const Engine::Rect& rect);

    void Flush();

    // The static layer. BeginStaticLayer answers true when the layer must be drawn: `key` (every
    // value the layer's drawing depends on) differs from the kept layer's, the output size or the
    // background changed, or the GPU dropped its targets; what is drawn until EndStaticLayer then
    // goes into the layer. EndStaticLayer copies the layer opaque over the whole layout, so it must
    // come first in a frame: it covers whatever was drawn before it. Without render targets the
    // layer is drawn straight into the frame every time.
    bool BeginStaticLayer(const std::vector<float>& key);
    void EndStaticLayer();
    // How many times the layer was drawn into its texture.
    int StaticLayerBuilds() const { return _layerBuilds; }

    // The picture: what is drawn from BeginPicture to EndPicture is recorded (texts noted, images
    // loaded, the static layer's key looked at as it is drawn) and carried out at EndPicture, from
    // the kept pixels when the frame begins with the commands they were drawn from. The picture
    // begins where the frame does. Only on a software renderer drawing into its surface, with
    // pictures kept (the default); otherwise everything is drawn as it comes.
    void BeginPicture();
    void EndPicture();
    void KeepPictures(bool on);
    // How many frames started from kept pixels, and how many times pixels were kept.
    int PictureHits() const { return _pictureHits; }
    int PictureKeeps() const { return _pictureKeeps; }

private:
    struct TextTexture {
        SDL_Texture* Texture = nullptr;
        SDL_Surface* Pixels = nullptr; // software renderer only: the texture's pixels, for direct copies
        int Width = 0, Height = 0;
        // A size it is drawn at other than its own, and for how many draws in a row.
        int WantedWidth = 0, WantedHeight = 0, Held = 0;
        // Every pixel this far from the edges in is opaque; -1: not so for any useful inset.
        int OpaqueInset = -1;
        std::int64_t LastUsed = 0;
    };
    struct ImageTexture {
        SDL_Texture* Texture = nullptr;
        bool Missing = false;
        std::uint64_t Id = 0;
        SDL_Surface* Pixels = nullptr; // software renderer only: the image's pixels, for tinted copies
        int Width = 0, Height = 0;
        // A size it is drawn at other than its own, and for how many draws in a row.
        int WantedWidth = 0, WantedHeight = 0, Held = 0;
        // Every pixel this far from the edges in is opaque; -1: not so for any useful inset.
        int OpaqueInset = -1;
    };
    // An image as it is to be drawn: its texture (and the texture's own number, as a texture freed
    // may come back at the same address with other pixels), where, and in which tint; Inset >= 0:
    // its opaque inside copied plain, its edges blended.
    struct ImageDraw {
        SDL_Texture* Texture = nullptr;
        const SDL_Surface* Pixels = nullptr;
        std::uint64_t Id = 0;
        SDL_FRect Window{};
        Rgba Tint;
        int Inset = -1, Width = 0, Height = 0;
        friend bool operator==(const ImageDraw& a, const ImageDraw& b) {
            return a.Id == b.Id && a.Window.x == b.Window.x && a.Window.y == b.Window.y &&
                   a.Window.w == b.Window.w && a.Window.h == b.Window.h && a.Tint == b.Tint &&
                   a.Inset == b.Inset && a.Width == b.Width && a.Height == b.Height;
        }
    };
    // One recorded drawing call of a picture.
    struct Command {
        enum class Op : std::uint8_t {
            Triangle,
            Quad,
            Rect,
            Text,
            Outlined,
            Image,
            Clip,
            LayerBegin,
            LayerEnd
        };
        explicit Command(Op what) : What(what) {}
        Op What;
        Engine::Vec2 P[4]{};
        Rgba Colour;
        float Size = 0.0f;
        FontWeight Weight = FontWeight::Regular;
        std::uint8_t Baked = 0;
        bool Flag = false;
        std::string Text; // a text, or the static layer's key as bytes
        ImageDraw Image;
        friend bool operator==(const Command&, const Command&) = default;
    };
    void Record(Command command);
    void Replay(const Command& command);
    // Whether BeginStaticLayer would have the layer drawn now.
    bool LayerNeedsDrawing(const std::vector<float>& key);
    bool PictureSurfaceReady() const;
    void KeepPixels(std::size_t commands);
    // Notes window pixels drawn into (the surface's, or, to be safe, the layer's).
    void MarkDirty(int x0, int y0, int x1, int y1);
    void ClearDirty();
    void RestorePixels();
    void DrawImage(const ImageDraw& draw);
    static bool IsOpaqueRect(const Command& c);
    void NoteTextureUsed(const TextTexture* texture);
    // An opaque rectangle's pixels (cut to the clip) where it is filled straight into the surface.
    std::optional<SDL_Rect> OpaqueRectPixels(const Engine::Rect& rect) const;
    // Fills it there, but for `hole`; false when it is not drawn so.
    bool OpaqueRect(const Engine::Rect& rect, Rgba colour, const SDL_Rect* hole);
    void DrawOutlined(std::string_view text, Engine::Vec2 position, float size, Rgba colour,
                      Engine::Vec2 anchor, FontWeight weight);

    // Where an image's file is; an empty path when there is none.
    struct ImageFile {
        std::filesystem::path Path;
        bool Svg = false;
    };

    // Where the four shadows of an outlined text lie from the text, in whole window pixels.
    struct OutlineOffsets {
        int Right = 0, Left = 0, Bottom = 0, Top = 0;
    };
    // `part`: only that part of it (in its own pixels), for a text reaching far out of the clip.
    const TextTexture* RenderOutlined(std::string_view text, int pixels, FontWeight weight, Rgba colour,
                                      Rgba shadow, OutlineOffsets offsets, const SDL_Rect* part = nullptr);
    SDL_Vertex Vertex(Engine::Vec2 layout, Rgba colour, float u = 0, float v = 0) const;
    void UseTexture(SDL_Texture* texture, bool opaque = false);
    TTF_Font* Font(int pixels, FontWeight weight);
    // The text in `colour` (its alpha multiplies the glyphs' coverage): the software renderer blits a
    // texture fast only when it needs no colour or alpha modulation.
    const TextTexture* RenderText(std::string_view text, int pixels, FontWeight weight, Rgba colour);
    // `baked`: the alpha the texture is rendered with; the rest of colour.A modulates it.
    void DrawText(std::string_view text, Engine::Vec2 position, float size, Rgba colour, Engine::Vec2 anchor,
                  FontWeight weight, std::uint8_t baked);
    void NoteText(std::string_view text, Engine::Vec2 position, float size, Rgba colour, Engine::Vec2 anchor,
                  FontWeight weight);
    // `pixels`: the texture's own (ARGB8888), when known: an unscaled, untinted copy then blends them
    // straight into the surface, as the software renderer blends them.
    void TexturedRect(SDL_Texture* texture, SDL_FRect window, Rgba tint, const SDL_Surface* pixels = nullptr);
    bool DirectCopy(const SDL_Surface* pixels, SDL_FRect window);
    ImageFile FindImage(const std::string& name);
    void MakeImageTexture(SDL_Surface* surface, ImageTexture& image);
    void LoadImage(const ImageFile& file, int width, int height, ImageTexture& image);
    static void DropImage(ImageTexture& image);
    static int OpaqueInset(const SDL_Surface* pixels);
    struct Tile;
    const Tile* TintedImage(const std::string& key, const ImageTexture& image, Rgba tint);
    void DropUnusedTexts();
    // A see-through rectangle as copies of a tile of its colour: the software renderer blits
    // per-pixel alpha several times faster than it blends a filled rectangle.
    bool TiledRect(const Engine::Rect& rect, Rgba colour);
    // The same straight into the surface; false when there is none to draw into now.
    bool BlendRect(const Engine::Rect& rect, Rgba colour);
    void BatchTriangle(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Rgba colour);
    // Drawing straight into the surface, after everything queued: false (nothing to end) when there is
    // no surface to draw into now.
    bool BeginDirect();
    void EndDirect();
    // A triangle (window pixels) filled into the surface exactly as SDL fills it.
    void DirectTriangle(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Rgba colour);
    // A layout rectangle in output pixels, cut as SDL cuts a filled shape and to the layout.
    SDL_Rect PixelRect(const Engine::Rect& rect) const;
    void FillBackground();
    void DropStaticLayer();
    static int OnRenderEvent(void* self, SDL_Event* event);

    SDL_Renderer* _renderer;
    std::filesystem::path _assets;
    const Engine::Logger& _log;
    std::string _error;
    Engine::LayoutMapping _mapping;
    Engine::Vec2 _output;
    std::vector<SDL_Vertex> _vertices;
    SDL_Texture* _batchTexture = nullptr;
    // Opaque shapes skip blending, which the software renderer pays for per pixel.
    bool _batchOpaque = false;
    int _geometryCalls = 0;
    // The frame's background, filled when the first thing is drawn unless the static layer covers it.
    Rgba _background;
    bool _backgroundPending = false;
    SDL_Rect _clip{};
    SDL_Texture* _layer = nullptr;
    int _layerWidth = 0, _layerHeight = 0;
    bool _layerValid = false;
    // Set from SDL's event watch: 1 when the GPU lost the targets' contents, 2 when it lost the
    // textures themselves.
    std::atomic<int> _targetsLost{0};
    bool _layerUnsupported = false;
    bool _drawingLayer = false;
    bool _layerStarted = false;
    Rgba _layerBackground;
    std::vector<float> _layerKey;
    int _layerBuilds = 0;
    std::int64_t _frame = 0;
    std::map<std::pair<int, FontWeight>, TTF_Font*> _fonts;
    std::unordered_map<std::string, TextTexture> _texts;
    struct MeasuredText {
        int Width = 0, Height = 0;
        std::int64_t LastUsed = 0;
    };
    std::unordered_map<std::string, MeasuredText> _measured;
    std::unordered_map<std::string, ImageTexture> _images;
    std::unordered_map<std::string, ImageFile> _imageFiles;
    struct Tile {
        SDL_Texture* Texture = nullptr;
        std::int64_t LastUsed = 0;
        std::uint64_t Id = 0;
        SDL_Surface* Pixels = nullptr;
    };
    std::uint64_t _nextTextureId = 1;
    // The picture being recorded, the last frame's, and the kept pixels with the commands they were
    // drawn from, for the output, background and clip they were drawn in.
    bool _keepPictures = true;
    bool _recording = false;
    std::vector<Command> _picture, _lastPicture, _keptCommands;
    std::size_t _lastCommon = 0;
    std::vector<std::uint32_t> _keptPixels;
    SDL_Surface* _keptSurface = nullptr;
    int _keptWidth = 0, _keptHeight = 0;
    Rgba _keptBackground;
    SDL_Rect _pictureClip{}, _keptStartClip{}, _keptClip{};
    bool _keptPending = false;
    // The texts drawn while a picture is carried out, and those its kept pixels show, with the frame
    // they were last used in (-1: not known to be all).
    bool _notingTexts = false, _usedTextsComplete = false;
    std::vector<TextTexture*> _usedTexts, _keptTexts;
    std::int64_t _keptTextsFrame = -1;
    // Tiles of the surface drawn into since its pixels were kept or put back; none tracked (no
    // columns): all are put back.
    static constexpr int DirtyTile = 64;
    std::vector<std::uint8_t> _dirty;
    int _dirtyColumns = 0, _dirtyRows = 0;
    int _pictureHits = 0, _pictureKeeps = 0;
    bool _software = false;
    SDL_Surface* _surface = nullptr;
    int _directBlends = 0;
    int _outlineBuilds = 0, _outlineHits = 0;
    int _svgRasterisations = 0;
    bool _recordTexts = false;
    std::vector<DrawnText> _drawnTexts;
    std::unordered_map<std::uint32_t, Tile> _tiles;
    std::unordered_map<std::string, Tile> _tinted;
};

} // namespace App
