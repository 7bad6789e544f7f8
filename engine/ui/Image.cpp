/*
 * Draws a sprite or a plain coloured rectangle, whole or only up to a fill amount. Draw takes the
 * tinted colour and the rectangle from DrawnRect, then either trims rectangle and sprite region
 * together or leaves a partial radial fill to DrawRadial. A new sprite marks the layout dirty
 * because its size is the preferred size; the other setters change only the picture and just ask
 * for a redraw.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace velto {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

}  // namespace

void Image::SetSprite(SpritePtr sprite) {
    if (_sprite == sprite) return;
    _sprite = std::move(sprite);
    MarkLayoutDirty();
}

void Image::SetPreserveAspect(bool value) {
    if (_preserveAspect == value) return;
    _preserveAspect = value;
    MarkDrawDirty();
}

void Image::SetImageType(ImageType type) {
    if (_imageType == type) return;
    _imageType = type;
    MarkDrawDirty();
}

void Image::SetFillMethod(FillMethod method) {
    if (_fillMethod == method) return;
    _fillMethod = method;
    MarkDrawDirty();
}

void Image::SetFillAmount(float amount) {
    // NaN has to be caught first: std::clamp would let it through, and as it never equals itself,
    // the check below would see a change on every call.
    amount = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
    if (_fillAmount == amount) return;
    _fillAmount = amount;
    MarkDrawDirty();
}

void Image::SetFillOrigin(int origin) {
    if (_fillOrigin == origin) return;
    _fillOrigin = origin;
    MarkDrawDirty();
}

void Image::SetFillClockwise(bool clockwise) {
    if (_fillClockwise == clockwise) return;
    _fillClockwise = clockwise;
    MarkDrawDirty();
}

void Image::SetNativeSize() {
    if (!_sprite || !GetNode()) return;
    RectTransform& t = GetNode()->Transform();
    // Anchors are brought together first, since the size delta is the full size only when they
    // coincide; with stretched anchors it would add to the span between them.
    t.SetAnchorMax(t.AnchorMin());
    t.SetSizeDelta(Vector2(_sprite->rect.width, _sprite->rect.height));
}

Rect Image::DrawnRect() const {
    if (!GetNode()) return {};
    Rect r = GetNode()->Transform().GetRect();
    // Without a sprite or with an empty side there is no ratio to keep, and the divisions below
    // would fail, so the full rectangle is used.
    if (!_preserveAspect || !_sprite || _sprite->rect.width <= 0 || _sprite->rect.height <= 0 || r.width <= 0 ||
        r.height <= 0)
        return r;
    const float spriteAspect = _sprite->rect.width / _sprite->rect.height;
    const float rectAspect = r.width / r.height;
    // The tighter side limits the size and the rest is split evenly: a 200 x 100 sprite in a 100 x
    // 100 rectangle becomes 50 high and moves up by 25.
    if (spriteAspect > rectAspect) {
        const float h = r.width / spriteAspect;
        r.y += (r.height - h) / 2;
        r.height = h;
    } else {
        const float w = r.height * spriteAspect;
        r.x += (r.width - w) / 2;
        r.width = w;
    }
    return r;
}

float Image::PreferredSize(int axis) const {
    if (!_sprite) return 0;
    return axis == 0 ? _sprite->rect.width : _sprite->rect.height;
}

void Image::Draw(const DrawContext& context) {
    const Color color = DrawnColor();
    if (color.a <= 0) return;
    Rect local = DrawnRect();
    if (local.width <= 0 || local.height <= 0) return;
    const bool textured = _sprite && _sprite->texture;
    Rect region = textured ? _sprite->rect : Rect();

    if (_imageType == ImageType::Filled) {
        const float f = FillAmount();
        if (f <= 0) return;
        if (_fillMethod == FillMethod::Radial360) {
            // A full circle covers the whole rectangle, so it falls through to the plain drawing
            // below.
            if (f < 1) {
                DrawRadial(context, local, color);
                return;
            }
        } else if (f < 1) {
            const int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
            const bool fromEnd = _fillOrigin == 1;  // right or top
            if (axis == 0) {
                // Both are cut by the same fraction, so the sprite is cropped, not squeezed. A
                // width of 200 filled to 0.25 from the right keeps 50 and starts 150 further
                // along.
                const float w = local.width * f, rw = region.width * f;
                if (fromEnd) {
                    local.x += local.width - w;
                    region.x += region.width - rw;
                }
                local.width = w;
                region.width = rw;
            } else {
                const float h = local.height * f, rh = region.height * f;
                if (fromEnd) {
                    local.y += local.height - h;
                    region.y += region.height - rh;
                }
                local.height = h;
                region.height = rh;
            }
        }
    }
    if (textured)
        context.list.AddTexture(_sprite->texture, region, context.ToScreen(local), color);
    else
        context.list.AddQuad(context.ToScreen(local), color);
}

// The part of the rectangle swept by a hand turning from the origin edge, as a triangle fan from the centre.
void Image::DrawRadial(const DrawContext& context, const Rect& local, Color color) {
    const Vector2 centre = local.Center();
    const float hw = local.width / 2, hh = local.height / 2;
    // Angles for origins 0 to 3: bottom, right, top and left, with y pointing up, so a clockwise
    // sweep runs towards smaller angles. Origins outside that range are clamped to the nearest.
    static constexpr float kStart[4] = {-std::numbers::pi_v<float> / 2, 0, std::numbers::pi_v<float> / 2,
                                        std::numbers::pi_v<float>};
    const float start = kStart[std::clamp(_fillOrigin, 0, 3)];
    const float dir = _fillClockwise ? -1.f : 1.f;
    const float sweep = FillAmount() * kTwoPi;

    auto boundary = [&](float angle) {
        const float c = std::cos(angle), s = std::sin(angle);
        // Distances along the ray to a vertical and a horizontal side; the nearer one is where it
        // leaves the rectangle. A ray parallel to a side gets a huge distance instead of a
        // division by almost zero.
        const float tx = std::fabs(c) > 1e-6f ? hw / std::fabs(c) : 1e30f;
        const float ty = std::fabs(s) > 1e-6f ? hh / std::fabs(s) : 1e30f;
        const float t = std::min(tx, ty);
        return Vector2(centre.x + c * t, centre.y + s * t);
    };
    // Corners lying inside the sweep, ordered along it.
    std::vector<std::pair<float, Vector2>> points;
    points.emplace_back(0.f, boundary(start));
    const Vector2 corners[4] = {{local.x, local.y}, {local.x, local.YMax()}, {local.XMax(), local.YMax()},
                                {local.XMax(), local.y}};
    for (const Vector2& c : corners) {
        // The corner's angle measured from the start along the sweep. From the top, clockwise, on
        // a square, the top right corner lies at pi/4 and is inside a quarter fill; the top left
        // gives -pi/4, wraps to 7pi/4 and is left out.
        float s = dir * (std::atan2(c.y - centre.y, c.x - centre.x) - start);
        s = std::fmod(s, kTwoPi);
        if (s < 0) s += kTwoPi;
        if (s > 0 && s < sweep) points.emplace_back(s, c);
    }
    points.emplace_back(sweep, boundary(start + dir * sweep));
    // The corners were tested in a fixed order; the fan joins neighbouring points, so they must
    // follow the sweep or triangles would overlap.
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    const bool textured = _sprite && _sprite->texture && _sprite->texture->width > 0 && _sprite->texture->height > 0;
    auto vertex = [&](Vector2 p) {
        Vertex v;
        v.position = context.toScreen.Apply(p);
        v.color = color;
        if (textured) {
            const Rect& reg = _sprite->rect;
            // Maps the point's share of the rectangle to sprite pixels, then to the 0 to 1 range
            // of the texture: halfway across a region at 64, 32 wide, in a texture of 128 is 80 /
            // 128 = 0.625.
            const float u = reg.x + (p.x - local.x) / local.width * reg.width;
            const float w = reg.y + (p.y - local.y) / local.height * reg.height;
            v.uv = Vector2(u / _sprite->texture->width, w / _sprite->texture->height);
        }
        return v;
    };
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(points.size() + 1);
    vertices.push_back(vertex(centre));
    for (const auto& p : points) vertices.push_back(vertex(p.second));
    // Vertex 0 is the centre, shared by each triangle with two neighbouring rim points: start, one
    // corner and end make two triangles.
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<int>(i));
        indices.push_back(static_cast<int>(i + 1));
    }
    context.list.AddGeometry(vertices, indices, textured ? _sprite->texture : nullptr);
}

}  // namespace velto
