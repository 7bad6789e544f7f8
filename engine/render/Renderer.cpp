// Sections: creating the target and resizing it; Render and Execute (one frame's list); the content under a
// full-screen translucent layer (FindLayer, SameUnderLayer, KeepUnderLayer); clips; rectangles and pictures
// (DrawQuad, the headless fills, scaled copies); geometry; text (DrawText); presenting, screenshots, Collect.

#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/BlendFill.h"

namespace velto {
namespace {

constexpr int kMaxTargetSide = 8192;

// Fewer commands under a layer are drawn again faster than its pixels are copied back.
constexpr size_t kMinCommandsUnderLayer = 16;

int Px(float v) { return static_cast<int>(std::lround(v)); }

uint8_t Byte(float v) { return Color::ToByte(v); }

// A picture's channel under a tint, with SDL's colour-mod arithmetic.
uint8_t TintByte(uint8_t channel, float tint) { return static_cast<uint8_t>(channel * Byte(tint) / 255); }

bool AxisAligned(const Quad& q) {
    const auto& c = q.corners;
    return c[0].x == c[1].x && c[2].x == c[3].x && c[0].y == c[3].y && c[1].y == c[2].y;
}

void LogOnce(bool& flag, const std::string& line) {
    if (flag) return;
    flag = true;
    Log::Warning(line);
}

bool g_reportedUnbalanced = false;

// Coordinates beyond this are a broken layout, not a picture: drawing them would overflow SDL's integers.
constexpr float kMaxCoordinate = 1e6f;

bool Usable(float v) { return std::isfinite(v) && std::fabs(v) < kMaxCoordinate; }
bool Usable(Vector2 v) { return Usable(v.x) && Usable(v.y); }

// The smallest box around a quad's or a line's corners.
struct Extent {
    float minX, minY, maxX, maxY;
};
template <class Corners>
Extent ExtentOf(const Corners& corners) {
    Extent e{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const auto& p : corners) {
        e.minX = std::min(e.minX, p.x);
        e.maxX = std::max(e.maxX, p.x);
        e.minY = std::min(e.minY, p.y);
        e.maxY = std::max(e.maxY, p.y);
    }
    return e;
}

bool DrawsInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

std::unique_ptr<ScaledCopyCache> ScaledCopiesFor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (!DrawsInSoftware(renderer) || SDL_GetRendererInfo(renderer, &info) != 0 ||
        !(info.flags & SDL_RENDERER_TARGETTEXTURE))
        return nullptr;
    return std::make_unique<ScaledCopyCache>(renderer);
}

}  // namespace

Renderer::Renderer(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer, FontCache& fonts)
    : _window(window), _surface(surface), _renderer(renderer), _fonts(fonts),
      _textures(std::make_unique<TextureCache>(renderer)), _texts(std::make_unique<TextRunCache>(renderer, fonts)),
      _scaled(ScaledCopiesFor(renderer)), _software(DrawsInSoftware(renderer)) {
    if (_surface) {
        _width = _surface->w;
        _height = _surface->h;
    } else {
        UpdateWindowTarget();
    }
}

Renderer::~Renderer() {
    // GPU copies belong to the SDL renderer, so they go before it.
    _scaled.reset();
    _texts.reset();
    _textures.reset();
    if (_frame) SDL_DestroyTexture(_frame);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
}

std::unique_ptr<Renderer> Renderer::CreateHeadless(int width, int height, FontCache& fonts) {
    if (width <= 0 || height <= 0 || width > kMaxTargetSide || height > kMaxTargetSide) {
        Log::Error("Render: off-screen size " + std::to_string(width) + "x" + std::to_string(height) + " is not usable");
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::Error(std::string("Render: cannot make the off-screen surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::Error(std::string("Render: cannot make the software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(nullptr, surface, renderer, fonts));
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window, bool vsync, FontCache& fonts) {
    if (!window) {
        Log::Error("Render: no window to draw on");
        return nullptr;
    }
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer) {
        Log::Info(std::string("Render: no accelerated renderer (") + SDL_GetError() + "); using software");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        Log::Error(std::string("Render: cannot make a renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(window, nullptr, renderer, fonts));
}

void Renderer::UpdateWindowTarget() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    if (_frame && w == _width && h == _height) return;
    if (_frame) SDL_DestroyTexture(_frame);
    _frame = nullptr;
    _width = w;
    _height = h;
    // Drawing into a texture keeps the frame for screenshots and for showing it again without redrawing.
    if (w > 0 && h > 0 && SDL_RenderTargetSupported(_renderer))
        _frame = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
}

void Renderer::BindTarget() {
    if (_window) SDL_SetRenderTarget(_renderer, _frame);
}

void Renderer::Resize(int width, int height) {
    if (_window) {
        UpdateWindowTarget();
        return;
    }
    if (width == _width && height == _height) return;
    auto fresh = CreateHeadless(width, height, _fonts);
    if (!fresh) return;
    // The old target, renderer and its textures go with `fresh`; pictures and texts are uploaded again on demand.
    std::swap(_surface, fresh->_surface);
    std::swap(_renderer, fresh->_renderer);
    std::swap(_textures, fresh->_textures);
    std::swap(_texts, fresh->_texts);
    std::swap(_scaled, fresh->_scaled);
    std::swap(_software, fresh->_software);
    _width = width;
    _height = height;
}

void Renderer::Render(const DrawList& list, Color clear) {
    if (_window) UpdateWindowTarget();
    BindTarget();
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);

    _clips.assign(1, ClipRect{0, 0, _width, _height});
    _alphas.assign(1, 1.f);
    const auto& commands = list.Commands();
    size_t first = 0;
    const size_t layer = FindLayer(list);
    const bool held = layer != kNoLayer && _underLayer.clear == clear && SameUnderLayer(list, layer);
    if (held && !_underLayer.pixels.empty()) {
        // Nothing under the layer changed: its pixels come back instead of its commands.
        std::copy(_underLayer.pixels.begin(), _underLayer.pixels.end(), static_cast<uint32_t*>(_surface->pixels));
        _alphas = _underLayer.alphas;
        first = layer;
        ++_underLayer.reuses;
    } else if (layer == kNoLayer && _underLayer.valid) {
        _underLayer = UnderLayer{.reuses = _underLayer.reuses};
    }
    // A page's own opaque background over the whole target would paint every cleared pixel again.
    if (first == 0 && !CoversTarget(list)) {
        SDL_SetRenderDrawColor(_renderer, Byte(clear.r), Byte(clear.g), Byte(clear.b), Byte(clear.a));
        SDL_RenderClear(_renderer);
    }
    for (size_t i = first; i < commands.size(); ++i) {
        if (i == layer && first != layer) {
            KeepUnderLayer(list, layer, held);
            _underLayer.clear = clear;
        }
        Execute(list, commands[i]);
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_RenderFlush(_renderer);
    _textures->EndFrame();
    _texts->EndFrame();
    if (_scaled) _scaled->EndFrame();
}

void Renderer::Execute(const DrawList& list, const DrawCommand& command) {
    std::visit(
        [&](const auto& cmd) {
            using T = std::decay_t<decltype(cmd)>;
            if constexpr (std::is_same_v<T, DrawQuadCommand>) {
                DrawQuad(cmd);
            } else if constexpr (std::is_same_v<T, DrawGeometryCommand>) {
                DrawGeometry(list, cmd);
            } else if constexpr (std::is_same_v<T, DrawTextCommand>) {
                DrawText(cmd);
            } else if constexpr (std::is_same_v<T, PushClipCommand>) {
                const Rect& r = cmd.rect;
                const ClipRect& top = _clips.back();
                ClipRect c{Px(r.x), Px(_height - r.YMax()), Px(r.XMax()), Px(_height - r.y)};
                c = {std::max(c.x0, top.x0), std::max(c.y0, top.y0), std::min(c.x1, top.x1), std::min(c.y1, top.y1)};
                _clips.push_back(c);
                ApplyClip();
            } else if constexpr (std::is_same_v<T, PopClipCommand>) {
                if (_clips.size() > 1) {
                    _clips.pop_back();
                    ApplyClip();
                } else {
                    LogOnce(g_reportedUnbalanced, "Render: a clip or alpha was popped that was never pushed");
                }
            } else if constexpr (std::is_same_v<T, PushAlphaCommand>) {
                _alphas.push_back(_alphas.back() * std::clamp(cmd.alpha, 0.f, 1.f));
            } else if constexpr (std::is_same_v<T, PopAlphaCommand>) {
                if (_alphas.size() > 1) _alphas.pop_back();
                else LogOnce(g_reportedUnbalanced, "Render: a clip or alpha was popped that was never pushed");
            }
        },
        command);
}

// The last untextured, translucent rectangle over the whole target outside every clip, with enough under it to
// be worth keeping; kNoLayer when there is none or the target is no plain surface. Notes the alpha scopes open
// at it.
size_t Renderer::FindLayer(const DrawList& list) {
    if (!_surface || _surface->format->format != SDL_PIXELFORMAT_ARGB8888 || _surface->pitch != _width * 4)
        return kNoLayer;
    const auto& commands = list.Commands();
    size_t found = kNoLayer;
    int clipDepth = 0;
    _scopeAlphas.assign(1, 1.f);
    for (size_t i = 0; i < commands.size(); ++i) {
        const auto& command = commands[i];
        if (std::holds_alternative<PushClipCommand>(command)) {
            ++clipDepth;
        } else if (std::holds_alternative<PopClipCommand>(command)) {
            clipDepth = std::max(0, clipDepth - 1);
        } else if (const auto* push = std::get_if<PushAlphaCommand>(&command)) {
            _scopeAlphas.push_back(_scopeAlphas.back() * std::clamp(push->alpha, 0.f, 1.f));
        } else if (std::holds_alternative<PopAlphaCommand>(command)) {
            if (_scopeAlphas.size() > 1) _scopeAlphas.pop_back();
        } else if (const auto* quad = std::get_if<DrawQuadCommand>(&command)) {
            const float alpha = _scopeAlphas.back() * std::clamp(quad->color.a, 0.f, 1.f);
            if (clipDepth == 0 && i >= kMinCommandsUnderLayer && !quad->texture && alpha > 0 && alpha < 1 &&
                CoversTarget(quad->quad)) {
                found = i;
                _layerAlphas = _scopeAlphas;
            }
        }
    }
    return found;
}

namespace {

uint64_t VersionOf(const DrawCommand& command) {
    const TexturePtr* texture = nullptr;
    if (const auto* quad = std::get_if<DrawQuadCommand>(&command)) texture = &quad->texture;
    if (const auto* geometry = std::get_if<DrawGeometryCommand>(&command)) texture = &geometry->texture;
    return texture && *texture ? (*texture)->version : 0;
}

bool SameVertex(const Vertex& a, const Vertex& b) { return a.position == b.position && a.color == b.color && a.uv == b.uv; }

// Field by field; pictures and texts by identity (a text layout never changes, a picture bumps its version).
bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, DrawQuadCommand>) {
                return x.quad == y.quad && x.color == y.color && x.texture == y.texture && x.region == y.region;
            } else if constexpr (std::is_same_v<T, DrawGeometryCommand>) {
                return x.texture == y.texture && x.firstVertex == y.firstVertex && x.vertexCount == y.vertexCount &&
                       x.firstIndex == y.firstIndex && x.indexCount == y.indexCount;
            } else if constexpr (std::is_same_v<T, DrawTextCommand>) {
                return x.layout == y.layout && x.origin == y.origin && x.axisX == y.axisX && x.axisY == y.axisY &&
                       x.alpha == y.alpha && x.foreshortened == y.foreshortened && x.box == y.box;
            } else if constexpr (std::is_same_v<T, PushClipCommand>) {
                return x.rect == y.rect;
            } else if constexpr (std::is_same_v<T, PushAlphaCommand>) {
                return x.alpha == y.alpha;
            } else {
                return true;
            }
        },
        a);
}

}  // namespace

// Whether the commands under the layer are the ones kept, with the same pictures and geometry, on this target.
bool Renderer::SameUnderLayer(const DrawList& list, size_t layer) const {
    const UnderLayer& kept = _underLayer;
    if (!kept.valid || kept.commands.size() != layer || kept.width != _width || kept.height != _height) return false;
    const auto& commands = list.Commands();
    for (size_t i = 0; i < layer; ++i) {
        if (!SameCommand(commands[i], kept.commands[i]) || VersionOf(commands[i]) != kept.versions[i]) return false;
        if (const auto* geometry = std::get_if<DrawGeometryCommand>(&commands[i])) {
            for (uint32_t v = 0; v < geometry->vertexCount; ++v)
                if (!SameVertex(list.Vertices()[geometry->firstVertex + v], kept.vertices[geometry->firstVertex + v]))
                    return false;
            for (uint32_t k = 0; k < geometry->indexCount; ++k)
                if (list.Indices()[geometry->firstIndex + k] != kept.indices[geometry->firstIndex + k]) return false;
        }
    }
    return true;
}

// Reached the layer, having drawn what is under it: the commands are kept, and where they held still since the
// previous frame, the pixels too.
void Renderer::KeepUnderLayer(const DrawList& list, size_t layer, bool held) {
    UnderLayer& kept = _underLayer;
    if (held) {
        SDL_RenderFlush(_renderer);
        const auto* pixels = static_cast<const uint32_t*>(_surface->pixels);
        kept.pixels.assign(pixels, pixels + static_cast<size_t>(_width) * _height);
        return;
    }
    const auto& commands = list.Commands();
    kept.commands.assign(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(layer));
    kept.versions.resize(layer);
    size_t vertexEnd = 0, indexEnd = 0;
    for (size_t i = 0; i < layer; ++i) {
        kept.versions[i] = VersionOf(commands[i]);
        if (const auto* geometry = std::get_if<DrawGeometryCommand>(&commands[i])) {
            vertexEnd = std::max<size_t>(vertexEnd, geometry->firstVertex + geometry->vertexCount);
            indexEnd = std::max<size_t>(indexEnd, geometry->firstIndex + geometry->indexCount);
        }
    }
    kept.vertices.assign(list.Vertices().begin(), list.Vertices().begin() + static_cast<std::ptrdiff_t>(vertexEnd));
    kept.indices.assign(list.Indices().begin(), list.Indices().begin() + static_cast<std::ptrdiff_t>(indexEnd));
    kept.alphas = _layerAlphas;
    kept.width = _width;
    kept.height = _height;
    kept.pixels.clear();
    kept.valid = true;
}

// Whether the list starts with an opaque, untextured rectangle over every pixel of the target.
bool Renderer::CoversTarget(const DrawList& list) const {
    if (list.Commands().empty()) return false;
    const auto* quad = std::get_if<DrawQuadCommand>(&list.Commands().front());
    return quad && !quad->texture && quad->color.a >= 1 && CoversTarget(quad->quad);
}

// Whether an axis-aligned quad covers every pixel of the target.
bool Renderer::CoversTarget(const Quad& quad) const {
    if (!AxisAligned(quad)) return false;
    const auto& c = quad.corners;
    if (!std::all_of(c.begin(), c.end(), [](Vector2 p) { return Usable(p); })) return false;
    const auto [minX, minY, maxX, maxY] = ExtentOf(c);
    // The same rounding DrawQuad uses.
    return Px(minX) <= 0 && Px(maxX) >= _width && Px(_height - maxY) <= 0 && Px(_height - minY) >= _height;
}

void Renderer::ApplyClip() {
    const ClipRect& c = _clips.back();
    if (c.x1 <= c.x0 || c.y1 <= c.y0) return;  // nothing draws while the clip is empty
    const SDL_Rect rect{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
    SDL_RenderSetClipRect(_renderer, &rect);
}

// Whole inside the clip (which lies inside the target): SDL copies it without cutting its source.
bool Renderer::InsideClip(const SDL_Rect& dst) const {
    const ClipRect& clip = _clips.back();
    return dst.x >= clip.x0 && dst.y >= clip.y0 && dst.x + dst.w <= clip.x1 && dst.y + dst.h <= clip.y1;
}

bool Renderer::ClipPart(const SDL_Rect& dst, SDL_Rect& part) const {
    const ClipRect& clip = _clips.back();
    const int x0 = std::max(dst.x, clip.x0), y0 = std::max(dst.y, clip.y0);
    const int x1 = std::min(dst.x + dst.w, clip.x1), y1 = std::min(dst.y + dst.h, clip.y1);
    if (x1 <= x0 || y1 <= y0) return false;
    part = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

bool Renderer::Visible(float minX, float minY, float maxX, float maxY) const {
    const ClipRect& c = _clips.back();
    if (c.x1 <= c.x0 || c.y1 <= c.y0) return false;
    return maxX > static_cast<float>(c.x0) && minX < static_cast<float>(c.x1) && maxY > static_cast<float>(c.y0) &&
           minY < static_cast<float>(c.y1);
}

void Renderer::DrawQuad(const DrawQuadCommand& cmd) {
    const float alpha = _alphas.back() * std::clamp(cmd.color.a, 0.f, 1.f);
    if (alpha <= 0) return;
    const auto& c = cmd.quad.corners;
    if (!std::all_of(c.begin(), c.end(), [](Vector2 p) { return Usable(p); })) return;
    const auto [minX, minY, maxX, maxY] = ExtentOf(c);
    if (!Visible(minX, _height - maxY, maxX, _height - minY)) return;

    TextureCache::Uploaded up;
    SDL_Rect src{};
    int texW = 0, texH = 0;
    if (cmd.texture) {
        up = _textures->Get(cmd.texture);
        if (!up.texture) return;
        texW = cmd.texture->width;
        texH = cmd.texture->height;
        Rect region = cmd.region;
        // No region, or a broken one, shows the whole picture.
        if (!(region.width > 0 && region.height > 0 && Usable(region.x) && Usable(region.y) && Usable(region.width) &&
              Usable(region.height)))
            region = Rect(0, 0, static_cast<float>(texW), static_cast<float>(texH));
        // Regions count rows from the picture's bottom; SDL counts from its top.
        const int x0 = std::clamp(Px(region.x), 0, texW), x1 = std::clamp(Px(region.XMax()), 0, texW);
        const int y0 = std::clamp(texH - Px(region.YMax()), 0, texH), y1 = std::clamp(texH - Px(region.y), 0, texH);
        if (x1 <= x0 || y1 <= y0) return;
        src = {x0, y0, x1 - x0, y1 - y0};
        SDL_SetTextureColorMod(up.texture, Byte(cmd.color.r), Byte(cmd.color.g), Byte(cmd.color.b));
        SDL_SetTextureAlphaMod(up.texture, Byte(alpha));
    }

    if (AxisAligned(cmd.quad)) {
        // Whole-pixel edges: neighbouring rectangles tile without gaps or double-blended seams.
        const int left = Px(minX), right = Px(maxX), top = Px(_height - maxY), bottom = Px(_height - minY);
        if (right <= left || bottom <= top) return;
        const SDL_Rect dst{left, top, right - left, bottom - top};
        if (!cmd.texture) {
            if (alpha < 1 && BlendFillHeadless(dst, cmd.color, Byte(alpha))) return;
            if (alpha >= 1 && FillHeadless(dst, Byte(cmd.color.r), Byte(cmd.color.g), Byte(cmd.color.b))) return;
            SDL_SetRenderDrawBlendMode(_renderer, alpha >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(_renderer, Byte(cmd.color.r), Byte(cmd.color.g), Byte(cmd.color.b), Byte(alpha));
            SDL_RenderFillRect(_renderer, &dst);
            return;
        }
        int flip = SDL_FLIP_NONE;
        if (c[3].x < c[0].x) flip |= SDL_FLIP_HORIZONTAL;
        if (c[1].y < c[0].y) flip |= SDL_FLIP_VERTICAL;
        if (_software && up.solid && alpha >= 1 && flip == SDL_FLIP_NONE && InsideClip(dst)) {
            // Scaling one colour gives that colour, tinted the way SDL's software copy tints: a fill at any size.
            // (Cut by the clip, SDL may leave out a sliver whose part of the picture rounds to nothing; a GPU
            // tints in its own arithmetic and scales as fast as it fills.)
            const uint8_t r = TintByte(up.solidR, cmd.color.r), g = TintByte(up.solidG, cmd.color.g),
                          b = TintByte(up.solidB, cmd.color.b);
            if (FillHeadless(dst, r, g, b)) return;
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_renderer, r, g, b, 255);
            SDL_RenderFillRect(_renderer, &dst);
            return;
        }
        SDL_SetTextureBlendMode(up.texture, up.opaque && alpha >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (flip == SDL_FLIP_NONE) {
            // Opaque: the copy is tinted too and copied as it is. Translucent (the picture or its alpha): SDL
            // scales into a picture of the drawn size and blends that with the tint and alpha, so the copy is
            // the scaled picture alone, blended the same way.
            const bool blended = !up.opaque || alpha < 1;
            if (SDL_Texture* scaled = ScaledCopy(up, src, dst, blended ? Color::White() : cmd.color)) {
                if (blended) {
                    SDL_SetTextureColorMod(scaled, Byte(cmd.color.r), Byte(cmd.color.g), Byte(cmd.color.b));
                    SDL_SetTextureAlphaMod(scaled, Byte(alpha));
                } else {
                    SDL_SetTextureColorMod(scaled, 255, 255, 255);
                    SDL_SetTextureAlphaMod(scaled, 255);
                }
                SDL_SetTextureBlendMode(scaled, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_RenderCopy(_renderer, scaled, nullptr, &dst);
                return;
            }
        }
        if (flip == SDL_FLIP_NONE) SDL_RenderCopy(_renderer, up.texture, &src, &dst);
        else SDL_RenderCopyEx(_renderer, up.texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }

    // Rotated, sheared or foreshortened: two triangles.
    const SDL_Color color{Byte(cmd.color.r), Byte(cmd.color.g), Byte(cmd.color.b), Byte(alpha)};
    float u0 = 0, u1 = 0, vTop = 0, vBottom = 0;
    if (cmd.texture) {
        u0 = static_cast<float>(src.x) / texW;
        u1 = static_cast<float>(src.x + src.w) / texW;
        vTop = static_cast<float>(src.y) / texH;
        vBottom = static_cast<float>(src.y + src.h) / texH;
    }
    const SDL_Vertex v[4] = {
        {{c[0].x, _height - c[0].y}, color, {u0, vBottom}},
        {{c[1].x, _height - c[1].y}, color, {u0, vTop}},
        {{c[2].x, _height - c[2].y}, color, {u1, vTop}},
        {{c[3].x, _height - c[3].y}, color, {u1, vBottom}},
    };
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    PrepareGeometry(cmd.texture ? up.texture : nullptr);
    SDL_RenderGeometry(_renderer, up.texture, v, 4, kIndices, 6);
}

// Headless, translucent rectangles go straight into the target, with SDL's arithmetic but faster.
bool Renderer::BlendFillHeadless(const SDL_Rect& dst, Color color, uint8_t alpha) {
    if (!_surface) return false;
    SDL_Rect part{};
    if (!ClipPart(dst, part)) return true;
    SDL_RenderFlush(_renderer);  // whatever SDL still holds lands first
    return BlendFillArgb8888(_surface, part, Byte(color.r), Byte(color.g), Byte(color.b), alpha);
}

// Headless, opaque rectangles are written straight into the target: the same pixels as SDL's fill, in a third
// of its time (the page backgrounds and panels of every frame).
bool Renderer::FillHeadless(const SDL_Rect& dst, uint8_t r, uint8_t g, uint8_t b) {
    if (!_surface || _surface->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    SDL_Rect part{};
    if (!ClipPart(dst, part)) return true;
    SDL_RenderFlush(_renderer);  // whatever SDL still holds lands first
    const uint32_t argb = 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    auto* pixels = static_cast<uint8_t*>(_surface->pixels);
    for (int y = part.y; y < part.y + part.h; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * _surface->pitch) + part.x, part.w, argb);
    return true;
}

// A scaled copy only where it gives the direct path's pixels: an unmirrored picture drawn whole inside the clip
// (SDL scales a clipped picture from a rounded part of it, which differs by a pixel).
SDL_Texture* Renderer::ScaledCopy(const TextureCache::Uploaded& up, const SDL_Rect& src, const SDL_Rect& dst, Color tint) {
    if (!_scaled || (src.w == dst.w && src.h == dst.h) || !InsideClip(dst)) return nullptr;
    const uint64_t madeBefore = _scaled->Made();
    SDL_Texture* copy = _scaled->Get({up.texture, up.upload, src.x, src.y, src.w, src.h, dst.w, dst.h, Byte(tint.r),
                                      Byte(tint.g), Byte(tint.b)});
    // Making a copy (or failing to) drew into it: the frame's target and clip come back.
    if (_scaled->Made() != madeBefore || !copy) {
        BindTarget();
        ApplyClip();
    }
    return copy;
}

// Triangles carry tint and alpha in their vertex colours: a texture's own mods stay neutral so no backend applies
// both, and untextured ones blend with the draw mode, which the previous opaque fill may have left off.
void Renderer::PrepareGeometry(SDL_Texture* texture) {
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    }
}

void Renderer::DrawGeometry(const DrawList& list, const DrawGeometryCommand& cmd) {
    const float alpha = _alphas.back();
    if (alpha <= 0 || _clips.back().x1 <= _clips.back().x0 || _clips.back().y1 <= _clips.back().y0) return;
    SDL_Texture* texture = nullptr;
    if (cmd.texture) {
        texture = _textures->Get(cmd.texture).texture;
        if (!texture) return;
    }
    std::vector<SDL_Vertex>& vertices = _vertexBuffer;  // kept between frames
    vertices.resize(cmd.vertexCount);
    for (uint32_t i = 0; i < cmd.vertexCount; ++i) {
        const Vertex& v = list.Vertices()[cmd.firstVertex + i];
        if (!Usable(v.position) || !std::isfinite(v.uv.x) || !std::isfinite(v.uv.y)) return;
        vertices[i] = {{v.position.x, _height - v.position.y},
                       {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a * alpha)},
                       {v.uv.x, 1 - v.uv.y}};
    }
    const int* indices = cmd.indexCount ? list.Indices().data() + cmd.firstIndex : nullptr;
    PrepareGeometry(texture);
    SDL_RenderGeometry(_renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices,
                       static_cast<int>(cmd.indexCount));
}

void Renderer::DrawText(const DrawTextCommand& cmd) {
    const float alpha = _alphas.back() * std::clamp(cmd.alpha, 0.f, 1.f);
    if (alpha <= 0) return;
    if (!Usable(cmd.origin) || !Usable(cmd.axisX) || !Usable(cmd.axisY)) return;
    const bool plain = !cmd.foreshortened && cmd.axisX == Vector2(1, 0) && cmd.axisY == Vector2(0, 1);
    // Scaled along the screen's axes, neither turned nor mirrored.
    const bool scaledOnly = !cmd.foreshortened && cmd.axisX.y == 0 && cmd.axisY.x == 0 && cmd.axisX.x > 0 && cmd.axisY.y > 0;
    const TextLayout& layout = *cmd.layout;
    const Vector2 box = layout.Settings().boxSize;
    const auto toLayout = [&](float x, float y) {
        if (!cmd.foreshortened) return cmd.origin + cmd.axisX * x + cmd.axisY * y;
        // Between the four corners, so a text turned about X or Y narrows with its box.
        const auto& c = cmd.box.corners;
        const float u = x / box.x, v = y / box.y;
        const Vector2 bottom = Vector2::Lerp(c[0], c[3], u), top = Vector2::Lerp(c[1], c[2], u);
        return Vector2::Lerp(bottom, top, v);
    };
    for (size_t i = 0; i < layout.Lines().size(); ++i) {
        const Rect bounds = TextRunCache::LineBounds(layout, i);
        if (bounds.width <= 0 || bounds.height <= 0) continue;
        const Vector2 corners[4] = {toLayout(bounds.x, bounds.y), toLayout(bounds.x, bounds.YMax()),
                                    toLayout(bounds.XMax(), bounds.YMax()), toLayout(bounds.XMax(), bounds.y)};
        const auto [minX, minY, maxX, maxY] = ExtentOf(corners);
        // Lines scrolled out of the clip are never rasterized.
        if (maxX - minX <= 0 || maxY - minY <= 0 || !Visible(minX, _height - maxY, maxX, _height - minY)) continue;
        const TextRunCache::LineTexture& line = _texts->Line(cmd.layout, i);
        if (!line.texture) continue;
        if (plain) {
            SDL_SetTextureAlphaMod(line.texture, Byte(alpha));
            const SDL_Rect dst{Px(cmd.origin.x + line.left), Px(_height - (cmd.origin.y + line.top)), line.width, line.height};
            SDL_RenderCopy(_renderer, line.texture, nullptr, &dst);
            continue;
        }
        if (scaledOnly) {
            // A parent's scale (the menu's tween): a scaled copy costs a fraction of two textured triangles.
            const int left = Px(minX), right = Px(maxX), top = Px(_height - maxY), bottom = Px(_height - minY);
            if (right <= left || bottom <= top) continue;
            SDL_SetTextureAlphaMod(line.texture, Byte(alpha));
            const SDL_Rect dst{left, top, right - left, bottom - top};
            SDL_RenderCopy(_renderer, line.texture, nullptr, &dst);
            continue;
        }
        SDL_SetTextureAlphaMod(line.texture, 255);
        const SDL_Color color{255, 255, 255, Byte(alpha)};
        const SDL_Vertex v[4] = {
            {{corners[0].x, _height - corners[0].y}, color, {0, 1}},
            {{corners[1].x, _height - corners[1].y}, color, {0, 0}},
            {{corners[2].x, _height - corners[2].y}, color, {1, 0}},
            {{corners[3].x, _height - corners[3].y}, color, {1, 1}},
        };
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(_renderer, line.texture, v, 4, kIndices, 6);
    }
}

void Renderer::Present() {
    if (!_window) return;
    if (_frame) {
        SDL_SetRenderTarget(_renderer, nullptr);
        SDL_RenderCopy(_renderer, _frame, nullptr, nullptr);
    }
    SDL_RenderPresent(_renderer);
}

Texture Renderer::Screenshot() {
    Texture shot(_width, _height);
    BindTarget();
    if (_width <= 0 || _height <= 0 ||
        SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot.pixels.data(), _width * 4) != 0) {
        Log::Error(std::string("Render: cannot read the frame: ") + SDL_GetError());
        return Texture();
    }
    return shot;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    Texture shot = Screenshot();
    if (shot.pixels.empty()) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(shot.pixels.data(), shot.width, shot.height, 32,
                                                              shot.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("Render: cannot wrap the frame: ") + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) Log::Error("Render: cannot write the screenshot " + path + ": " + IMG_GetError());
    return ok;
}

void Renderer::Collect() {
    _textures->Collect();
    _texts->Collect();
}

}  // namespace velto
