#pragma once
// Executes draw lists through SDL2's 2D renderer, either on a window the host created or, headless, into an
// off-screen surface with the software renderer: no display needed, and the same list gives the same pixels.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Texture.h"
#include "engine/render/DrawList.h"
#include "engine/render/FontCache.h"
#include "engine/render/ScaledCopyCache.h"
#include "engine/render/TextRunCache.h"
#include "engine/render/TextureCache.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;

namespace velto {

class Renderer {
public:
    // Null (and a log line) when SDL cannot make the target.
    static std::unique_ptr<Renderer> CreateHeadless(int width, int height, FontCache& fonts = FontCache::Default());
    // Accelerated when the platform has it, software otherwise. The window must outlive the renderer.
    static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window, bool vsync = true,
                                                     FontCache& fonts = FontCache::Default());
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Headless() const { return _window == nullptr; }
    // Headless: a new target of this size (screen rotation). A window's size follows the window.
    void Resize(int width, int height);

    // Clears to the colour and draws the list. The frame stays readable by the screenshot calls.
    void Render(const DrawList& list, Color clear = Color::Black());
    // Shows the last frame on the window (again, after an expose); nothing headless.
    void Present();

    // The last frame: as a picture, or written to a PNG file. False and a log line when that fails.
    Texture Screenshot();
    bool SaveScreenshot(const std::string& path);

    // Drops the GPU copies of pictures and texts not drawn since the previous call; for page switches.
    void Collect();

    // Frames that copied back the target under a full-screen translucent layer instead of drawing it again.
    uint64_t UnderLayerReuses() const { return _underLayer.reuses; }

    TextureCache& Textures() { return *_textures; }
    TextRunCache& Texts() { return *_texts; }
    // Null unless the target is drawn in software, where scaling a picture in every frame is the main cost.
    const ScaledCopyCache* ScaledCopies() const { return _scaled.get(); }
    SDL_Renderer* Native() { return _renderer; }

private:
    Renderer(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer, FontCache& fonts);
    void UpdateWindowTarget();
    void BindTarget();
    void ApplyClip();
    bool CoversTarget(const DrawList& list) const;
    bool CoversTarget(const Quad& quad) const;
    static constexpr size_t kNoLayer = static_cast<size_t>(-1);
    size_t FindLayer(const DrawList& list);
    bool SameUnderLayer(const DrawList& list, size_t layer) const;
    void KeepUnderLayer(const DrawList& list, size_t layer, bool held);
    void Execute(const DrawList& list, const DrawCommand& command);
    void DrawQuad(const DrawQuadCommand& cmd);
    bool BlendFillHeadless(const SDL_Rect& dst, Color color, uint8_t alpha);
    bool FillHeadless(const SDL_Rect& dst, uint8_t r, uint8_t g, uint8_t b);
    SDL_Texture* ScaledCopy(const TextureCache::Uploaded& up, const SDL_Rect& src, const SDL_Rect& dst, Color tint);
    void DrawGeometry(const DrawList& list, const DrawGeometryCommand& cmd);
    void PrepareGeometry(SDL_Texture* texture);
    void DrawText(const DrawTextCommand& cmd);
    bool Visible(float minX, float minY, float maxX, float maxY) const;
    bool InsideClip(const SDL_Rect& dst) const;
    // The part of `dst` inside the clip; false when none of it is.
    bool ClipPart(const SDL_Rect& dst, SDL_Rect& part) const;

    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;   // headless target
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _frame = nullptr;     // window target that keeps the frame for screenshots and re-presents
    FontCache& _fonts;
    std::unique_ptr<TextureCache> _textures;
    std::unique_ptr<TextRunCache> _texts;
    std::unique_ptr<ScaledCopyCache> _scaled;
    bool _software = false;  // SDL's software renderer draws the target: its arithmetic is what fast paths match
    int _width = 0, _height = 0;

    // Per-frame state while a list executes, in SDL's y-down pixels.
    struct ClipRect {
        int x0, y0, x1, y1;
    };
    std::vector<ClipRect> _clips;
    std::vector<float> _alphas;
    std::vector<SDL_Vertex> _vertexBuffer;
    std::vector<float> _scopeAlphas, _layerAlphas;  // while looking for a layer

    // Headless: a full-screen translucent layer (a menu's or a dialog's backdrop) over content that does not
    // change while the layer animates. The commands under it are kept; drawn the same in two frames running,
    // the target as it was under the layer is kept too and copied back instead of drawing them again.
    struct UnderLayer {
        std::vector<velto::DrawCommand> commands;
        std::vector<uint64_t> versions;  // each picture's version when kept
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        std::vector<float> alphas;       // the alpha scopes open at the layer
        Color clear;
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;    // empty until the commands held still for a frame
        bool valid = false;
        uint64_t reuses = 0;
    } _underLayer;
};

}  // namespace velto
