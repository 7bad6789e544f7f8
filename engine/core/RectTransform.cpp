/*
 * Turns anchors, pivot, offsets, scale and rotation into a rectangle and matrices, computed lazily
 * and cached. Setters store a value and call Changed, which marks the subtree stale and then
 * notifies the node; getters call Refresh, which brings the parent up to date first. A valid
 * transform therefore has valid ancestors, and the invalidation relies on this.
 */
#include "engine/core/RectTransform.h"

#include <cmath>
#include <numbers>

#include "engine/core/Node.h"

namespace velto {

// The product applies o first and then this matrix, hence parent-to-world times local-to-parent in
// Refresh.
Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Affine2 Affine2::Inverse() const {
    const float det = a * d - b * c;
    // A matrix flattened by a zero scale has no inverse; the all-zero result sends every point to
    // the origin instead of dividing by zero.
    if (det == 0) return Affine2{0, 0, 0, 0, 0, 0};
    const float inv = 1.f / det;
    Affine2 r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

void RectTransform::InvalidateSubtree() {
    // Stopping here is enough: a child can only become valid by refreshing its parent, so below a
    // stale node everything is stale already.
    if (!_valid) return;
    _valid = false;
    for (size_t i = 0; i < _node->ChildCount(); ++i) _node->Child(i)->Transform().InvalidateSubtree();
}

void RectTransform::Changed() {
    InvalidateSubtree();
    _node->NotifyRectChanged();
}

// The return leaves the calling setter, so setting an equal value neither invalidates nor
// notifies.
#define VELTO_SET(field, value) \
    if (field == value) return; \
    field = value;              \
    Changed()

void RectTransform::SetAnchorMin(Vector2 v) { VELTO_SET(_anchorMin, v); }
void RectTransform::SetAnchorMax(Vector2 v) { VELTO_SET(_anchorMax, v); }
void RectTransform::SetPivot(Vector2 v) { VELTO_SET(_pivot, v); }
void RectTransform::SetAnchoredPosition(Vector2 v) { VELTO_SET(_anchoredPosition, v); }
void RectTransform::SetSizeDelta(Vector2 v) { VELTO_SET(_sizeDelta, v); }
void RectTransform::SetLocalScale(Vector3 v) { VELTO_SET(_localScale, v); }
void RectTransform::SetLocalRotation(Vector3 v) { VELTO_SET(_localRotation, v); }

#undef VELTO_SET

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - OffsetMin();
    if (offset == Vector2(0, 0)) return;
    _sizeDelta -= offset;
    // Keeps the opposite edge still: with a pivot of 0.5, moving the minimum by 10 shrinks the
    // size by 10 and shifts the pivot by 5.
    _anchoredPosition += Vector2::Scale(offset, Vector2(1, 1) - _pivot);
    Changed();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - OffsetMax();
    if (offset == Vector2(0, 0)) return;
    _sizeDelta += offset;
    _anchoredPosition += Vector2::Scale(offset, _pivot);
    Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Node* parent = _node->Parent();
    const Rect parentRect = parent ? parent->Transform().GetRect() : Rect();
    Vector2 sd = _sizeDelta;
    if (axis == 0)
        sd.x = size - parentRect.width * (_anchorMax.x - _anchorMin.x);
    else
        sd.y = size - parentRect.height * (_anchorMax.y - _anchorMin.y);
    SetSizeDelta(sd);
}

void RectTransform::CopyValues(const RectTransform& o) {
    _anchorMin = o._anchorMin;
    _anchorMax = o._anchorMax;
    _pivot = o._pivot;
    _anchoredPosition = o._anchoredPosition;
    _sizeDelta = o._sizeDelta;
    _localScale = o._localScale;
    _localRotation = o._localRotation;
    // One notification covers all the copied values, and it is sent even when none differ.
    Changed();
}

void RectTransform::Refresh() const {
    if (_valid) return;
    const Node* parent = _node->Parent();
    const Rect parentRect = parent ? parent->Transform().GetRect() : Rect();
    const Vector2 parentSize(parentRect.width, parentRect.height);
    const Vector2 size = Vector2::Scale(_anchorMax - _anchorMin, parentSize) + _sizeDelta;
    // The rectangle is relative to the pivot: a width of 100 with pivot 0.5 starts at x -50.
    _rect = Rect(-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y);

    // The pivot sits at the anchor reference point (anchors interpolated by the pivot) plus the position.
    const Vector2 anchorRef(parentRect.x + parentSize.x * (_anchorMin.x + (_anchorMax.x - _anchorMin.x) * _pivot.x),
                            parentRect.y + parentSize.y * (_anchorMin.y + (_anchorMax.y - _anchorMin.y) * _pivot.y));
    const Vector2 pos = anchorRef + _anchoredPosition;
    // Only the z rotation enters the matrix.
    const float radians = _localRotation.z * std::numbers::pi_v<float> / 180.f;
    const float cs = std::cos(radians), sn = std::sin(radians);
    _localToParent =
        Affine2{cs * _localScale.x, sn * _localScale.x, -sn * _localScale.y, cs * _localScale.y, pos.x, pos.y};
    _localToWorld = parent ? parent->Transform().LocalToWorld() * _localToParent : _localToParent;
    _valid = true;
}

Rect RectTransform::GetRect() const {
    Refresh();
    return _rect;
}

Vector2 RectTransform::LocalPosition() const {
    Refresh();
    return {_localToParent.tx, _localToParent.ty};
}

Affine2 RectTransform::LocalToParent() const {
    Refresh();
    return _localToParent;
}

Affine2 RectTransform::LocalToWorld() const {
    Refresh();
    return _localToWorld;
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    Refresh();
    const Rect r = _rect;
    // Corners run from minimum x and y to maximum y, then maximum x, then back to minimum y.
    return {_localToWorld.Apply({r.x, r.y}), _localToWorld.Apply({r.x, r.YMax()}),
            _localToWorld.Apply({r.XMax(), r.YMax()}), _localToWorld.Apply({r.XMax(), r.y})};
}

}  // namespace velto
