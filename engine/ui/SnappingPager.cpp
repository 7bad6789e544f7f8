/*
 * Moves a ScrollRect's content sideways so that one active child at a time sits centred in the
 * viewport. Start, Reset, the end of a drag and outside callers all go through GoToPage, which
 * picks the page, then either places the content at once or sets _moving. LateUpdate carries out
 * that glide frame by frame, and Arrive ends it. Targets are measured from the laid-out rectangles
 * when needed, so layout must be current first.
 */
#include "engine/ui/SnappingPager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTransform.h"

namespace velto {

ScrollRect* SnappingPager::Scroll() const { return GetComponent<ScrollRect>(); }

int SnappingPager::PageCount() const {
    ScrollRect* scroll = Scroll();
    Node* content = scroll ? scroll->Content() : nullptr;
    if (!content) return 0;
    int n = 0;
    for (size_t i = 0; i < content->ChildCount(); ++i)
        if (content->Child(i)->ActiveSelf()) ++n;
    return n;
}

Node* SnappingPager::PageNode(int page) const {
    ScrollRect* scroll = Scroll();
    Node* content = scroll ? scroll->Content() : nullptr;
    if (!content || page < 0) return nullptr;
    int n = 0;
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        Node* child = content->Child(i);
        // Inactive children take no number, matching PageCount: with the second of three children
        // hidden, page 1 is the third child.
        if (!child->ActiveSelf()) continue;
        if (n++ == page) return child;
    }
    return nullptr;
}

bool SnappingPager::PagePosition(int page, float& x) const {
    ScrollRect* scroll = Scroll();
    Node* node = PageNode(page);
    Node* viewport = scroll ? scroll->Viewport() : nullptr;
    if (!node || !viewport) return false;
    const Rect view = viewport->Transform().GetRect();
    const Rect own = node->Transform().GetRect();
    Vector2 centre;
    if (!UiTransform::ScreenToLocal(*viewport, UiTransform::LocalToScreen(*node).Apply(own.Center()), centre))
        return false;
    // Shifts the content by the page centre's distance from the viewport's centre. With the
    // content at -300, the view centre at 0 and the page centre at 500, x is -300 + (0 - 500) =
    // -800.
    x = scroll->ContentPosition().x + (view.Center().x - centre.x);
    return true;
}

int SnappingPager::NearestPage() const {
    const int count = PageCount();
    ScrollRect* scroll = Scroll();
    if (count == 0 || !scroll) return 0;
    const float now = scroll->ContentPosition().x;
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (int page = 0; page < count; ++page) {
        float x = 0;
        if (!PagePosition(page, x)) continue;
        // Strictly less, so a tie keeps the lower page.
        if (std::fabs(x - now) < bestDistance) {
            bestDistance = std::fabs(x - now);
            best = page;
        }
    }
    return best;
}

void SnappingPager::SetPage(int page) {
    if (page == _page) return;
    // Stored before the event, so listeners reading CurrentPage see the new page.
    _page = page;
    _onPageChanged.Invoke(_page);
}

void SnappingPager::Reset() {
    ScrollRect* scroll = Scroll();
    // PagePosition reads rectangles, so the new children must be laid out before GoToPage measures
    // them.
    if (scroll && scroll->Content()) LayoutRebuilder::ForceRebuild(*scroll->Content());
    GoToPage(_page, false);
}

void SnappingPager::GoToPage(int page, bool animate) {
    _pageChosen = true;
    const int count = PageCount();
    // An empty pager is handled apart because std::clamp needs a lower bound no greater than the
    // upper, and count - 1 would be -1.
    page = count == 0 ? 0 : std::clamp(page, 0, count - 1);
    SetPage(page);
    ScrollRect* scroll = Scroll();
    if (!scroll) return;
    scroll->StopMovement();
    if (animate) {
        _moving = true;
        return;
    }
    float x = 0;
    if (PagePosition(page, x)) scroll->SetContentPosition({x, scroll->ContentPosition().y});
    Arrive();
}

void SnappingPager::Arrive() {
    // Cleared before the event, so a listener may call GoToPage and its new glide is not cancelled
    // here.
    _moving = false;
    _onPageSettled.Invoke(_page);
}

void SnappingPager::OnBeginDrag(PointerEventData&) {
    ScrollRect* scroll = Scroll();
    if (!scroll || !scroll->IsActiveAndEnabled()) return;
    _dragging = true;
    _moving = false;
    _dragStartPage = _page;
}

void SnappingPager::OnEndDrag(PointerEventData&) {
    if (!_dragging) return;
    _dragging = false;
    ScrollRect* scroll = Scroll();
    if (!scroll) return;
    const float velocity = scroll->Velocity().x;
    int page = NearestPage();
    // A quick swipe turns at least one page, even when the finger travelled less than half a page.
    if (velocity < -_swipeVelocity && page <= _dragStartPage) page = _dragStartPage + 1;
    // The mirror case: 600 units/s on page 2 with page 2 still nearest gives 1. From page 0 it
    // gives -1, which GoToPage clamps to 0.
    if (velocity > _swipeVelocity && page >= _dragStartPage) page = _dragStartPage - 1;
    GoToPage(page, true);
}

void SnappingPager::Start() {
    // A page asked for before the pager first showed (a viewer opened on its third photo) is kept.
    if (!_pageChosen) _page = _startingPage;
    GoToPage(_page, false);
}

void SnappingPager::OnDisable() {
    _dragging = false;
    _moving = false;
}

void SnappingPager::LateUpdate() {
    if (!_moving || _dragging) return;
    ScrollRect* scroll = Scroll();
    if (!scroll || !scroll->IsActiveAndEnabled()) return;  // a zoomed photo holds the pager still
    float target = 0;
    if (!PagePosition(_page, target)) {
        _moving = false;
        return;
    }
    const Vector2 now = scroll->ContentPosition();
    // Exponential easing covers the same share of the gap in equal time at any frame rate: at
    // speed 12 and 1/60 s, t is 1 - e^-0.2, about 0.18.
    const float t = 1 - std::exp(-_snapSpeed * Time::UnscaledDeltaTime());
    float x = now.x + (target - now.x) * t;
    // Easing alone only approaches the target; the jump ends the glide and makes the exact
    // comparison below hold.
    if (std::fabs(target - x) < 0.5f) x = target;
    scroll->StopMovement();
    scroll->SetContentPosition({x, now.y});
    if (x == target) Arrive();
}

}  // namespace velto
