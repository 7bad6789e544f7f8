/*
 * Records quads, textured quads, triangle geometry and text as commands in call order. Vertices
 * and indices of all geometry share two arrays in which a command holds its ranges, so Clear
 * empties the arrays together with the commands. Empty geometry and text without runs add no
 * command.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace velto {

void DrawList::Clear() {
    _commands.clear();
    _vertices.clear();
    _indices.clear();
}

void DrawList::AddQuad(const Quad& quad, Color color) { _commands.emplace_back(DrawQuadCommand{quad, color, nullptr, {}}); }

void DrawList::AddTexture(const TexturePtr& texture, const Rect& region, const Quad& quad, Color tint) {
    if (!texture) {
        AddQuad(quad, tint);  // a picture view without a picture shows its colour
        return;
    }
    _commands.emplace_back(DrawQuadCommand{quad, tint, texture, region});
}

void DrawList::AddGeometry(std::span<const Vertex> vertices, std::span<const int> indices, const TexturePtr& texture) {
    if (vertices.empty()) return;
    // Indices count from the call's own first vertex and are stored unchanged, so a reader of the
    // command has to add firstVertex.
    const bool badIndex = std::any_of(indices.begin(), indices.end(), [&](int i) {
        return i < 0 || static_cast<size_t>(i) >= vertices.size();
    });
    // Without indices the vertices themselves are taken in threes: 6 vertices pass, 4 do not,
    // while 4 vertices with 6 indices pass.
    if (badIndex || (indices.empty() ? vertices.size() : indices.size()) % 3 != 0) {
        Log::Warning("Render: geometry with indices out of range or a partial triangle was dropped");
        return;
    }
    DrawGeometryCommand cmd;
    // Offsets, not pointers, since the shared arrays may move as they grow.
    cmd.texture = texture;
    cmd.firstVertex = static_cast<uint32_t>(_vertices.size());
    cmd.vertexCount = static_cast<uint32_t>(vertices.size());
    cmd.firstIndex = static_cast<uint32_t>(_indices.size());
    cmd.indexCount = static_cast<uint32_t>(indices.size());
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    _indices.insert(_indices.end(), indices.begin(), indices.end());
    _commands.emplace_back(std::move(cmd));
}

void DrawList::AddText(const std::shared_ptr<const TextLayout>& layout, Vector2 boxOrigin, float alpha) {
    AddText(layout, boxOrigin, {1, 0}, {0, 1}, alpha);
}

void DrawList::AddText(const std::shared_ptr<const TextLayout>& layout, const Quad& box, float alpha) {
    if (!layout) return;
    // The corners run c[0] origin, c[1] down the y side, c[2] opposite, c[3] along the x side. An
    // axis is the drawn side divided by the laid-out size: a box 200 wide drawn 100 wide gives
    // axisX (0.5, 0).
    const Vector2 size = layout->Settings().boxSize;
    const auto& c = box.corners;
    // A box laid out with no width or height has no scale to read off its corners; it is drawn unscaled.
    const Vector2 axisX = size.x > 0 ? (c[3] - c[0]) / size.x : Vector2(1, 0);
    const Vector2 axisY = size.y > 0 ? (c[1] - c[0]) / size.y : Vector2(0, 1);
    AddText(layout, c[0], axisX, axisY, alpha);
    // In a parallelogram c[2] equals c[1] + c[3] - c[0], which the two axes describe fully. A
    // larger difference than 0.01 means a perspective the axes cannot express.
    const Vector2 skew = c[2] - (c[1] + c[3] - c[0]);
    if (size.x > 0 && size.y > 0 && !_commands.empty() && skew.Length() > 0.01f) {
        auto& cmd = std::get<DrawTextCommand>(_commands.back());
        cmd.foreshortened = true;
        cmd.box = box;
    }
}

void DrawList::AddText(const std::shared_ptr<const TextLayout>& layout, Vector2 origin, Vector2 axisX, Vector2 axisY,
                       float alpha) {
    if (!layout || layout->Runs().empty()) return;
    _commands.emplace_back(DrawTextCommand{layout, origin, axisX, axisY, alpha});
}

}  // namespace velto
