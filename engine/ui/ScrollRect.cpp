/*
 * Moves a content node inside a viewport by rewriting its anchored position. UpdateBounds measures
 * both rectangles in the viewport's space and caches them; the offset, normalized-position and
 * scrollbar code works from that cache, so it has to be refreshed after the content moves. Pointer
 * events place the content directly, while LateUpdate runs the glide and the spring, derives the
 * velocity during a drag, then updates the scrollbars and raises the change event. Scrollbars act
 * back on the content through listeners attached while the component is enabled.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/UiTransform.h"

namespace velto {
namespace {

float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
// Returns a reference, so loops over both axes can write one component in place.
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// A critically damped spring towards `target` (the classic smooth-damp step).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the smooth time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays within 0 and 1 for any dt from zero up, so a long frame
    // cannot make the spring diverge.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((target - current > 0) == (output > target)) {  // overshot: stop at the target
        output = target;
        velocity = dt > 0 ? (output - target) / dt : 0;
    }
    return output;
}

}  // namespace

// ---- Settings and state --------------------------------------------------------------------------------------

void ScrollRect::SetContent(Node* content) {
    _content = content;
    // Makes the next LateUpdate refresh the scrollbars without raising _onValueChanged for the
    // swap.
    _hasPrev = false;
    _velocity = Vector2();
    UpdateBounds();
}

Node* ScrollRect::Viewport() const {
    if (Node* v = _viewport.get()) return v;
    return GetNode();
}

Vector2 ScrollRect::ContentPosition() const {
    Node* content = _content.get();
    return content ? content->Transform().AnchoredPosition() : Vector2();
}

// Moves both axes even when scrolling is off for one, unlike SetContentAnchoredPosition. The
// velocity is kept, so a running glide goes on from the new place.
void ScrollRect::SetContentPosition(Vector2 position) {
    if (Node* content = _content.get()) content->Transform().SetAnchoredPosition(position);
    UpdateBounds();
}

Rect ScrollRect::ContentBounds() {
    UpdateBounds();
    return Rect(_contentBounds.min.x, _contentBounds.min.y, _contentBounds.Size().x, _contentBounds.Size().y);
}

Rect ScrollRect::ViewBounds() {
    UpdateBounds();
    return Rect(_viewBounds.min.x, _viewBounds.min.y, _viewBounds.Size().x, _viewBounds.Size().y);
}

Vector2 ScrollRect::OverScroll() {
    UpdateBounds();
    // CalculateOffset returns the correction, so its sign is flipped to get the displacement:
    // content 10 units too far right has an offset of -10 and an over-scroll of 10.
    const Vector2 offset = CalculateOffset(Vector2());
    return Vector2(-offset.x, -offset.y);
}

// ---- Geometry ------------------------------------------------------------------------------------------------

void ScrollRect::UpdateBounds() {
    Node* viewport = Viewport();
    if (!viewport) return;
    const Rect view = viewport->Transform().GetRect();
    _viewBounds = {Vector2(view.x, view.y), Vector2(view.XMax(), view.YMax())};
    Node* content = _content.get();
    if (!content) {
        // Equal bounds give a zero offset and nothing to scroll.
        _contentBounds = _viewBounds;
        return;
    }
    // The content's corners in the viewport's space.
    const auto corners = UiTransform::ScreenCorners(*content);
    // The inverted start values let the first corner set both ends. Using all corners gives an
    // enclosing box even when the content is rotated against the viewport.
    Vector2 lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    Vector2 hi(-lo.x, -lo.y);
    for (const Vector2& corner : corners) {
        Vector2 p;
        // One failed conversion makes the half-built box useless, so the content then counts as
        // exactly filling the viewport and no edge pulls on it.
        if (!UiTransform::ScreenToLocal(*viewport, corner, p)) {
            _contentBounds = _viewBounds;
            return;
        }
        lo = Vector2(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = Vector2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    // Content smaller than the viewport counts as viewport-sized, placed by its pivot (a short list whose
    // pivot is at its top stays at the top).
    Vector2 size = hi - lo;
    Vector2 centre = (lo + hi) * 0.5f;
    const Vector2 pivot = content->Transform().Pivot();
    const Vector2 viewSize = _viewBounds.Size();
    for (int axis = 0; axis < 2; ++axis) {
        // For a view of 0..100 and content at 60..100 with pivot 1, excess is 60, the centre moves
        // from 80 to 50 and the size becomes 100. The bounds are then 0..100, so the content rests
        // at the top with no offset.
        const float excess = Get(viewSize, axis) - Get(size, axis);
        if (excess > 0) {
            At(centre, axis) -= excess * (Get(pivot, axis) - 0.5f);
            At(size, axis) = Get(viewSize, axis);
        }
    }
    _contentBounds = {centre - size * 0.5f, centre + size * 0.5f};
}

// Returns the shift that would bring the content back to its edges if it first moved by `delta`
// from the cached bounds. With a view of 0..100, content at -20..150 and a delta of 30, the left
// edge lands at 10 and the offset is -10. Axes that do not scroll give zero.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (_movementType == ScrollMovement::Unrestricted) return offset;
    const Vector2 min = _contentBounds.min + delta, max = _contentBounds.max + delta;
    if (_horizontal) {
        if (min.x > _viewBounds.min.x)
            offset.x = _viewBounds.min.x - min.x;
        else if (max.x < _viewBounds.max.x)
            offset.x = _viewBounds.max.x - max.x;
    }
    if (_vertical) {
        if (max.y < _viewBounds.max.y)
            offset.y = _viewBounds.max.y - max.y;
        else if (min.y > _viewBounds.min.y)
            offset.y = _viewBounds.min.y - min.y;
    }
    return offset;
}

// Turns a pull past the edge into the smaller distance shown, which approaches viewSize but never
// exceeds it. In a 100-unit view a pull of 100 gives (1 - 1/1.55) * 100, about 35.5.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    const float sign = overStretching < 0 ? -1.f : 1.f;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// Drops changes on an axis that does not scroll, so callers can pass both components unfiltered.
// The bounds are measured again only after a real move.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    Node* content = _content.get();
    if (!content) return;
    const Vector2 current = content->Transform().AnchoredPosition();
    if (!_horizontal) position.x = current.x;
    if (!_vertical) position.y = current.y;
    if (position != current) {
        content->Transform().SetAnchoredPosition(position);
        UpdateBounds();
    }
}

// Converts a screen point to the viewport's space. It fails without a viewport or when the
// conversion fails; the point is not tested against the viewport's rectangle here.
bool ScrollRect::PointerInViewport(Vector2 screen, Vector2& local) const {
    Node* viewport = Viewport();
    return viewport && UiTransform::ScreenToLocal(*viewport, screen, local);
}

// ---- Normalized position -------------------------------------------------------------------------------------

Vector2 ScrollRect::NormalizedPosition() {
    UpdateBounds();
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        const float content = Get(_contentBounds.Size(), axis), view = Get(_viewBounds.Size(), axis);
        const float contentMin = Get(_contentBounds.min, axis), viewMin = Get(_viewBounds.min, axis);
        // With nothing hidden the division would blow up, so the result is just 0 or 1. Otherwise
        // a view of 0..100 over content at -50..150 gives 50 / 100 = 0.5.
        if (content - view <= 0.001f)
            At(out, axis) = viewMin > contentMin ? 1.f : 0.f;
        else
            At(out, axis) = (viewMin - contentMin) / (content - view);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    Node* content = _content.get();
    if (!content) return;
    UpdateBounds();
    // For a view of 0..100 and content 300 long, 200 is hidden, so a value of 0.25 puts the
    // content's lower edge at -50. Values outside 0..1 are not clamped.
    const float hidden = Get(_contentBounds.Size(), axis) - Get(_viewBounds.Size(), axis);
    const float targetMin = Get(_viewBounds.min, axis) - value * hidden;
    Vector2 position = content->Transform().AnchoredPosition();
    const float shift = targetMin - Get(_contentBounds.min, axis);
    // Tiny shifts are ignored, so asking for the place already shown does not stop a glide.
    if (std::fabs(shift) > 0.01f) {
        At(position, axis) += shift;
        content->Transform().SetAnchoredPosition(position);
        At(_velocity, axis) = 0;
        UpdateBounds();
    }
}

// ---- Pointer events ------------------------------------------------------------------------------------------

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // The guard keeps a second touch from clearing the velocity tracked for the current drag.
    if (!_dragging) _velocity = Vector2();  // a touch stops the glide
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (_dragging || !IsActiveAndEnabled()) return;  // one finger drives the view
    UpdateBounds();
    // The drag is claimed only after its start point converts, because OnDrag measures every move
    // from that point.
    if (!PointerInViewport(eventData.position, _pointerStartLocal)) return;
    _contentStartPosition = ContentPosition();
    _dragging = true;
    _dragPointer = eventData.pointerId;
    _onBeginDrag.Invoke();
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!_dragging || eventData.pointerId != _dragPointer) return;
    Vector2 local;
    if (!PointerInViewport(eventData.position, local)) return;
    UpdateBounds();
    // Working from the drag's start rather than adding up steps keeps the rubber effect from
    // compounding from one event to the next.
    Vector2 position = _contentStartPosition + (local - _pointerStartLocal);
    // The cached bounds belong to the current position, so the delta passed is the distance from
    // there to the wanted one.
    const Vector2 offset = CalculateOffset(position - ContentPosition());
    position += offset;
    if (_movementType == ScrollMovement::Elastic) {
        // The offset has already put the content at its edge; taking the softened pull away moves
        // it back out by the reduced distance.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, _viewBounds.Size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, _viewBounds.Size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (!_dragging || eventData.pointerId != _dragPointer) return;
    // The velocity stays as it is, and LateUpdate carries on from it as a glide or a spring.
    _dragging = false;
    _dragPointer = -1;
    _onEndDrag.Invoke();
}

void ScrollRect::OnScroll(PointerEventData&, Vector2 delta) {
    if (!IsActiveAndEnabled()) return;
    UpdateBounds();
    delta.y = -delta.y;  // wheel up shows what lies above
    if (_vertical && !_horizontal) {
        // A view with one scrolling axis follows the stronger wheel direction: (3, -1) becomes (0,
        // 3) in a vertical view.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (_horizontal && !_vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = ContentPosition() + delta * _scrollSensitivity;
    // Only clamped movement is corrected here. Elastic content may pass the edge and is pulled
    // back by LateUpdate.
    if (_movementType == ScrollMovement::Clamped) position += CalculateOffset(position - ContentPosition());
    SetContentAnchoredPosition(position);
}

// ---- Frame ---------------------------------------------------------------------------------------------------

void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) {
    // Both bars are detached first because ListenToScrollbars attaches both; otherwise the
    // unchanged bar would get a second listener.
    StopListening();
    _horizontalScrollbar = bar;
    if (IsActiveAndEnabled()) ListenToScrollbars();
    _hasPrev = false;
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    StopListening();
    _verticalScrollbar = bar;
    if (IsActiveAndEnabled()) ListenToScrollbars();
    _hasPrev = false;
}

void ScrollRect::SetScrollbarVisibility(int axis, ScrollbarVisibility visibility) {
    (axis == 0 ? _horizontalScrollbarVisibility : _verticalScrollbarVisibility) = visibility;
    // UpdateScrollbarVisibility skips permanent bars, so one hidden earlier by AutoHide has to be
    // shown here.
    if (visibility == ScrollbarVisibility::Permanent)
        if (Scrollbar* bar = axis == 0 ? _horizontalScrollbar.get() : _verticalScrollbar.get())
            if (bar->GetNode()) bar->GetNode()->SetActive(true);
}

// The scrollbars move the content when the user drags them.
void ScrollRect::ListenToScrollbars() {
    if (Scrollbar* h = _horizontalScrollbar.get()) {
        // Remembers which bar the listener id belongs to, so StopListening still finds it after
        // _horizontalScrollbar is replaced.
        _listenedH = h;
        _hListener = h->OnValueChanged().AddListener([this](float value) { SetNormalizedPosition(value, 0); });
    }
    if (Scrollbar* v = _verticalScrollbar.get()) {
        _listenedV = v;
        _vListener = v->OnValueChanged().AddListener([this](float value) { SetNormalizedPosition(value, 1); });
    }
}

void ScrollRect::StopListening() {
    if (Scrollbar* h = _listenedH.get()) h->OnValueChanged().RemoveListener(_hListener);
    if (Scrollbar* v = _listenedV.get()) v->OnValueChanged().RemoveListener(_vListener);
    _listenedH.Reset();
    _listenedV.Reset();
}

void ScrollRect::OnEnable() {
    _hasPrev = false;
    ListenToScrollbars();
    // Must come before the visibility update, which compares the cached sizes.
    UpdateBounds();
    UpdateScrollbarVisibility();
}

void ScrollRect::OnDisable() {
    StopListening();
    // With the drag dropped, later drag and end events for that pointer are ignored.
    _dragging = false;
    _dragPointer = -1;
    _velocity = Vector2();
}

void ScrollRect::LateUpdate() {
    Node* content = _content.get();
    if (!content) return;
    UpdateBounds();
    const float dt = Time::UnscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2());

    if (!_dragging && dt > 0 && (offset != Vector2() || _velocity != Vector2())) {
        Vector2 position = ContentPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // The spring takes precedence over inertia and starts with the glide's velocity, so
            // content that runs past an edge slows and returns smoothly. Its target is the
            // position plus the offset, which is the edge itself.
            if (_movementType == ScrollMovement::Elastic && Get(offset, axis) != 0) {
                float speed = Get(_velocity, axis);
                At(position, axis) = SmoothDamp(Get(position, axis), Get(position, axis) + Get(offset, axis), speed,
                                                _elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                At(_velocity, axis) = speed;
            } else if (_inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: two half steps
                // multiply to the same factor as one full step. At 0.135, a velocity of 1000 falls
                // to about 367 after half a second.
                At(_velocity, axis) *= std::pow(_decelerationRate, dt);
                // Decay alone would approach zero without a clear end, so slow motion is cut off.
                if (std::fabs(Get(_velocity, axis)) < 1) At(_velocity, axis) = 0;
                At(position, axis) += Get(_velocity, axis) * dt;
            } else {
                At(_velocity, axis) = 0;
            }
        }
        if (_movementType == ScrollMovement::Clamped) {
            const Vector2 clampOffset = CalculateOffset(position - ContentPosition());
            position += clampOffset;
        }
        SetContentAnchoredPosition(position);
    }

    if (_dragging && _inertia && dt > 0 && _hasPrev) {
        const Vector2 fresh = (ContentPosition() - _prevPosition) / dt;
        // Blending evens out jitter between frames. A 10-unit move in 0.02 s gives a fresh
        // velocity of 500 with weight 0.2, so from rest the velocity becomes 100; frames of 0.1 s
        // or longer take the fresh value whole.
        _velocity = Vector2::Lerp(_velocity, fresh, std::min(dt * 10, 1.f));
    }

    // Comparing with the last frame also catches moves and resizes made by other code.
    if (!_hasPrev || _viewBounds != _prevViewBounds || _contentBounds != _prevContentBounds ||
        ContentPosition() != _prevPosition) {
        UpdateScrollbars(offset);
        const bool firstFrame = !_hasPrev;
        // Saved before the event is raised, so a move made by a listener counts as a change in the
        // next frame.
        _prevPosition = ContentPosition();
        _prevViewBounds = _viewBounds;
        _prevContentBounds = _contentBounds;
        _hasPrev = true;
        if (!firstFrame) _onValueChanged.Invoke(NormalizedPosition());
    }
    UpdateScrollbarVisibility();
}

bool ScrollRect::ScrollingNeeded(int axis) const {
    // The margin keeps rounding in the bounds from toggling an AutoHide bar when the content just
    // fits.
    return Get(_contentBounds.Size(), axis) > Get(_viewBounds.Size(), axis) + 0.01f;
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
    const Vector2 normalized = NormalizedPosition();
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = axis == 0 ? _horizontalScrollbar.get() : _verticalScrollbar.get();
        if (!bar) continue;
        const float content = Get(_contentBounds.Size(), axis);
        // Over-scroll shortens the handle: a view of 100, an offset of 20 and content of 400 give
        // 80 / 400 = 0.2.
        bar->SetSize(content > 0 ? (Get(_viewBounds.Size(), axis) - std::fabs(Get(offset, axis))) / content : 1);
        // Setting the value with notification would call SetNormalizedPosition back and clear the
        // velocity whenever that moved the content.
        bar->SetValueWithoutNotify(Get(normalized, axis));
    }
}

void ScrollRect::UpdateScrollbarVisibility() {
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = axis == 0 ? _horizontalScrollbar.get() : _verticalScrollbar.get();
        const ScrollbarVisibility visibility =
            axis == 0 ? _horizontalScrollbarVisibility : _verticalScrollbarVisibility;
        if (!bar || !bar->GetNode() || visibility != ScrollbarVisibility::AutoHide) continue;
        const bool needed = ScrollingNeeded(axis);
        if (bar->GetNode()->ActiveSelf() != needed) bar->GetNode()->SetActive(needed);
    }
}

}  // namespace velto
