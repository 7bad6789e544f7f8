#pragma once
// A scroll view: drags move its content inside the viewport, with inertia after release, elastic over-scroll
// past the edges that springs back (or clamping), wheel scrolling, scrollbars (optionally hidden while the
// content fits) and events for value changes and drag start / end. Code may read and write the content's
// position at any time; the view works from wherever the content is. A disabled scroll view neither moves
// nor takes drags, which then go to an enclosing one.
//
// Positions are the content's anchored position (layout units); velocity is in units per second. Time is
// unscaled, so scrolling works while the game time is paused.

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiEvent.h"

namespace velto {

VELTO_ENUM(ScrollMovement, Unrestricted, Elastic, Clamped)
VELTO_ENUM(ScrollbarVisibility, Permanent, AutoHide)

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Node* Content() const { return _content.get(); }
    void SetContent(Node* content);
    // The viewport; the scroll view's own object when the layout names none.
    Node* Viewport() const;
    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool value) { _horizontal = value; }
    bool Vertical() const { return _vertical; }
    void SetVertical(bool value) { _vertical = value; }
    ScrollMovement MovementType() const { return _movementType; }
    void SetMovementType(ScrollMovement type) { _movementType = type; }
    float Elasticity() const { return _elasticity; }
    void SetElasticity(float seconds) { _elasticity = seconds; }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool value) { _inertia = value; }
    // Fraction of the velocity left after one second of gliding.
    float DecelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float rate) { _decelerationRate = rate; }
    float ScrollSensitivity() const { return _scrollSensitivity; }  // units per wheel step
    void SetScrollSensitivity(float units) { _scrollSensitivity = units; }

    Vector2 Velocity() const { return _velocity; }
    void SetVelocity(Vector2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = Vector2(); }
    bool Dragging() const { return _dragging; }

    // The content's anchored position.
    Vector2 ContentPosition() const;
    void SetContentPosition(Vector2 position);
    // 0 = left / bottom edge shown, 1 = right / top edge shown.
    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 value);
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    // Content and viewport rectangles in the viewport's space (the content at least as large as the viewport).
    Rect ContentBounds();
    Rect ViewBounds();
    // How far the content lies past the edges it may not leave (zero when inside); what elasticity undoes.
    Vector2 OverScroll();

    Scrollbar* HorizontalScrollbar() const { return _horizontalScrollbar.get(); }
    Scrollbar* VerticalScrollbar() const { return _verticalScrollbar.get(); }
    void SetHorizontalScrollbar(Scrollbar* bar);
    void SetVerticalScrollbar(Scrollbar* bar);
    // Axis 0 = horizontal, 1 = vertical. AutoHide deactivates the bar's object while the content fits.
    void SetScrollbarVisibility(int axis, ScrollbarVisibility visibility);

    UiEvent<Vector2>& OnValueChanged() { return _onValueChanged; }
    UiEvent<>& OnBeginDragEvent() { return _onBeginDrag; }
    UiEvent<>& OnEndDragEvent() { return _onEndDrag; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData, Vector2 delta) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 Size() const { return max - min; }
        bool operator==(const Bounds&) const = default;
    };

    void UpdateBounds();
    void ListenToScrollbars();
    void StopListening();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPosition(float value, int axis);
    void UpdateScrollbars(Vector2 offset);
    void UpdateScrollbarVisibility();
    bool ScrollingNeeded(int axis) const;
    bool PointerInViewport(Vector2 screen, Vector2& local) const;
    static float RubberDelta(float overStretching, float viewSize);

    Ref<Node> _content;   // layout
    Ref<Node> _viewport;  // layout
    bool _horizontal = true;
    bool _vertical = true;
    ScrollMovement _movementType = ScrollMovement::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    float _scrollSensitivity = 40;
    Ref<Scrollbar> _horizontalScrollbar;  // layout
    Ref<Scrollbar> _verticalScrollbar;    // layout
    ScrollbarVisibility _horizontalScrollbarVisibility = ScrollbarVisibility::AutoHide;
    ScrollbarVisibility _verticalScrollbarVisibility = ScrollbarVisibility::AutoHide;
    UiEvent<Vector2> _onValueChanged;  // layout
    UiEvent<> _onBeginDrag;            // layout
    UiEvent<> _onEndDrag;              // layout

    Vector2 _velocity;
    bool _dragging = false;
    int _dragPointer = -1;
    Vector2 _pointerStartLocal;
    Vector2 _contentStartPosition;
    Bounds _contentBounds, _viewBounds;
    Bounds _prevContentBounds, _prevViewBounds;
    Vector2 _prevPosition;
    bool _hasPrev = false;
    UiEvent<float>::ListenerId _hListener = 0, _vListener = 0;
    Ref<Scrollbar> _listenedH, _listenedV;

    VELTO_COMPONENT(ScrollRect, Component,
                    FIELDS(_content, _viewport, _horizontal, _vertical, _movementType, _elasticity, _inertia,
                           _decelerationRate, _scrollSensitivity, _horizontalScrollbar, _verticalScrollbar,
                           _horizontalScrollbarVisibility, _verticalScrollbarVisibility, _onValueChanged,
                           _onBeginDrag, _onEndDrag),
                    METHODS(StopMovement, SetHorizontalNormalizedPosition, SetVerticalNormalizedPosition,
                            SetContent));
};

}  // namespace velto
