#pragma once
// The layout rectangle every Node carries: anchors, pivot, position and size relative to the parent's rectangle.
// Layout units, y up. A root's parent rectangle is empty, so a root canvas with pivot (0,0) at position (0,0)
// and size (width, height) maps layout units to screen pixels.

#include <array>
#include <cstdint>

#include "engine/core/Math.h"

namespace velto {

class Node;

// 2D affine transform: (x, y) -> (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const;  // this after o
    Affine2 Inverse() const;
};

class RectTransform {
public:
    explicit RectTransform(Node& node) : _node(&node) {}
    RectTransform(const RectTransform&) = delete;
    RectTransform& operator=(const RectTransform&) = delete;

    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 Pivot() const { return _pivot; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    Vector3 LocalScale() const { return _localScale; }
    Vector3 LocalRotation() const { return _localRotation; }  // Euler degrees; only z turns a 2D rectangle
    Vector2 OffsetMin() const { return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot); }
    Vector2 OffsetMax() const { return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2(1, 1) - _pivot); }

    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetLocalScale(Vector3 v);
    void SetLocalRotation(Vector3 eulerDegrees);
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Size along one axis (0 = x, 1 = y) keeping the anchors, like a layout group sizing a child.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Copies every value of another rectangle (templates).
    void CopyValues(const RectTransform& other);

    // The rectangle in the node's own space, relative to its pivot (so x = -pivot.x * width).
    Rect GetRect() const;
    // Where the pivot sits in the parent's space (parent pivot at the origin).
    Vector2 LocalPosition() const;
    Affine2 LocalToParent() const;
    Affine2 LocalToWorld() const;
    // Corners in world (screen) units: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> GetWorldCorners() const;
    Vector2 WorldPosition() const { return LocalToWorld().Apply({0, 0}); }

    // Forgets the computed values of this rectangle and every one below it (they depend on their parents').
    // Stops at a rectangle already forgotten: the ones below a forgotten rectangle are forgotten too, since a
    // rectangle is computed only after its parent.
    void InvalidateSubtree();

private:
    void Changed();
    void Refresh() const;

    Node* _node;
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{0, 0};
    Vector2 _sizeDelta{100, 100};
    Vector3 _localScale{1, 1, 1};
    Vector3 _localRotation{0, 0, 0};

    // Computed values, valid until this rectangle or one above it changes.
    mutable bool _valid = false;
    mutable Rect _rect;
    mutable Affine2 _localToParent;
    mutable Affine2 _localToWorld;
};

}  // namespace velto
