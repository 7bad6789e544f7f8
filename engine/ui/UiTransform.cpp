/*
 * Builds the affine map from a node's local space to the screen and answers corner, bounds and hit
 * questions with it. LocalToParent gives one link, LocalToScreen multiplies the links up to the
 * root, and the other queries apply or invert the product. Nothing is cached, so each call walks
 * the ancestors again and reflects the current transforms.
 */
#include "engine/ui/UiTransform.h"

#include <cmath>
#include <numbers>

#include "engine/core/Node.h"

namespace velto {
namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.f;
// Below this a rectangle is edge-on or collapsed: it covers no area on screen.
constexpr float kCollapsed = 1e-6f;

// The determinant is the factor by which area grows. A scale of (0, 1) gives 0, and a quarter turn
// about Y gives a tiny cosine, below the limit.
bool Degenerate(const Affine2& m) { return std::fabs(m.a * m.d - m.b * m.c) < kCollapsed; }

}  // namespace

Affine2 UiTransform::LocalToParent(const Node& node) {
    const RectTransform& t = node.Transform();
    const Vector3 rot = t.LocalRotation();
    const Vector3 scale = t.LocalScale();
    const Vector2 pos = t.LocalPosition();
    // Without X or Y rotation the flat matrix of RectTransform is enough.
    if (rot.x == 0 && rot.y == 0) {
        Affine2 m = t.LocalToParent();
        return m;
    }
    // Rotation order Z, then X, then Y; the rotated plane is projected straight onto the screen.
    const float ca = std::cos(rot.x * kDegrees), sa = std::sin(rot.x * kDegrees);
    const float cb = std::cos(rot.y * kDegrees), sb = std::sin(rot.y * kDegrees);
    const float cc = std::cos(rot.z * kDegrees), sc = std::sin(rot.z * kDegrees);
    Affine2 m;
    // With only a 60 degree turn about Y and scale 1, a is 0.5 and d is 1, so a card 100 wide
    // shows 50 wide at full height.
    m.a = (cb * cc + sb * sa * sc) * scale.x;
    m.b = (ca * sc) * scale.x;
    m.c = (-cb * sc + sb * sa * cc) * scale.y;
    m.d = (ca * cc) * scale.y;
    m.tx = pos.x;
    m.ty = pos.y;
    return m;
}

Affine2 UiTransform::LocalToScreen(const Node& node) {
    const Affine2 own = LocalToParent(node);
    const Node* parent = node.Parent();
    // The parent stands on the left because the node's own map must be applied first.
    return parent ? LocalToScreen(*parent) * own : own;
}

std::array<Vector2, 4> UiTransform::ScreenCorners(const Node& node) {
    const Affine2 m = LocalToScreen(node);
    const Rect r = node.Transform().GetRect();
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.YMax()}), m.Apply({r.XMax(), r.YMax()}), m.Apply({r.XMax(), r.y})};
}

Rect UiTransform::ScreenBounds(const Node& node) {
    const auto c = ScreenCorners(node);
    // Starts from a real corner; starting from zero would stretch the bounds to the screen origin.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool UiTransform::ScreenToLocal(const Node& node, Vector2 screen, Vector2& local) {
    const Affine2 m = LocalToScreen(node);
    // On failure the output is left untouched, so callers must check the result.
    if (Degenerate(m)) return false;
    local = m.Inverse().Apply(screen);
    return true;
}

bool UiTransform::ContainsScreenPoint(const Node& node, Vector2 screen) {
    Vector2 local;
    if (!ScreenToLocal(node, screen, local)) return false;
    const Rect r = node.Transform().GetRect();
    // Edges count as inside, so a point on a border shared by two rectangles hits both.
    return local.x >= r.x && local.x <= r.XMax() && local.y >= r.y && local.y <= r.YMax();
}

bool UiTransform::IsCollapsed(const Node& node) {
    // Tests each link on its own and stops at the first collapsed one.
    for (const Node* n = &node; n; n = n->Parent())
        if (Degenerate(LocalToParent(*n))) return true;
    return false;
}

}  // namespace velto
