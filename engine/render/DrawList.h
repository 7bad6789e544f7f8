#pragma once
// One frame's drawing, as the interface layer emits it: rectangles, pictures, triangle geometry, texts, clip and
// alpha scopes. Positions are screen pixels in layout space (origin at the lower-left corner, y up).
// A list is cleared and refilled each frame; it keeps its storage, so steady frames do not allocate.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Texture.h"
#include "engine/render/TextLayout.h"

namespace velto {

// Four corners in the order of world corners: lower-left, upper-left, upper-right, lower-right.
struct Quad {
    std::array<Vector2, 4> corners;

    static constexpr Quad FromRect(const Rect& r) {
        return {{Vector2(r.x, r.y), Vector2(r.x, r.YMax()), Vector2(r.XMax(), r.YMax()), Vector2(r.XMax(), r.y)}};
    }
    bool operator==(const Quad&) const = default;
};

// uv in 0..1 of the whole texture, v up from the texture's bottom row (like layout space).
struct Vertex {
    Vector2 position;
    Color color = Color::White();
    Vector2 uv;
};

struct DrawQuadCommand {
    Quad quad;
    Color color;          // fill colour, or the tint of the texture
    TexturePtr texture;   // none: a solid quad
    Rect region;          // texture pixels, origin at the texture's lower-left corner
};

struct DrawGeometryCommand {
    TexturePtr texture;  // none: vertex colours only
    uint32_t firstVertex = 0, vertexCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;  // no indices: every three vertices make a triangle
};

struct DrawTextCommand {
    std::shared_ptr<const TextLayout> layout;
    Vector2 origin;                    // where the layout's box-local (0,0) lands
    Vector2 axisX{1, 0}, axisY{0, 1};  // layout-space vectors of one box unit along x and y
    float alpha = 1;
    bool foreshortened = false;        // the box is no parallelogram: points map between its corners
    Quad box;                          // the box's corners when foreshortened
};

struct PushClipCommand {
    Rect rect;
};
struct PopClipCommand {};
struct PushAlphaCommand {
    float alpha = 1;
};
struct PopAlphaCommand {};

using DrawCommand = std::variant<DrawQuadCommand, DrawGeometryCommand, DrawTextCommand, PushClipCommand,
                                 PopClipCommand, PushAlphaCommand, PopAlphaCommand>;

class DrawList {
public:
    void Clear();

    void AddRect(const Rect& rect, Color color) { AddQuad(Quad::FromRect(rect), color); }
    void AddQuad(const Quad& quad, Color color);
    // A region of a texture (a sprite's rect) drawn onto four corners, tinted.
    void AddTexture(const TexturePtr& texture, const Rect& region, const Quad& quad, Color tint = Color::White());
    void AddSprite(const Sprite& sprite, const Quad& quad, Color tint = Color::White()) {
        AddTexture(sprite.texture, sprite.rect, quad, tint);
    }
    // Triangles for fills and rounded shapes; indices that point past the vertices drop the whole call.
    void AddGeometry(std::span<const Vertex> vertices, std::span<const int> indices = {}, const TexturePtr& texture = nullptr);
    // A laid-out text in an axis-aligned box of the layout's size at box's corner.
    void AddText(const std::shared_ptr<const TextLayout>& layout, Vector2 boxOrigin, float alpha = 1);
    // A laid-out text on a transformed box: corners of the box after rotation, scale and foreshortening.
    void AddText(const std::shared_ptr<const TextLayout>& layout, const Quad& box, float alpha = 1);
    void AddText(const std::shared_ptr<const TextLayout>& layout, Vector2 origin, Vector2 axisX, Vector2 axisY, float alpha);

    // Clips intersect with the enclosing clip; alphas multiply. Every push needs its pop.
    void PushClip(const Rect& rect) { _commands.emplace_back(PushClipCommand{rect}); }
    void PopClip() { _commands.emplace_back(PopClipCommand{}); }
    void PushAlpha(float alpha) { _commands.emplace_back(PushAlphaCommand{alpha}); }
    void PopAlpha() { _commands.emplace_back(PopAlphaCommand{}); }

    const std::vector<DrawCommand>& Commands() const { return _commands; }
    const std::vector<Vertex>& Vertices() const { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }
    bool Empty() const { return _commands.empty(); }

private:
    std::vector<DrawCommand> _commands;
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
};

}  // namespace velto
