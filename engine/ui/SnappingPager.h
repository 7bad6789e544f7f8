#pragma once
// A horizontal pager: on the object of a ScrollRect whose content holds one page per active child, it glides
// to the nearest page when a drag ends (or to the next one after a quick swipe) and reports the page it
// settles on. Page sizes come from the layout (typically a horizontal layout group whose children take the
// viewport's size as their minimum width and height).

#include "engine/core/Reflection.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiEvent.h"

namespace velto {

class ScrollRect;

class SnappingPager : public Component, public IBeginDragHandler, public IEndDragHandler {
public:
    int CurrentPage() const { return _page; }
    int PageCount() const;
    // True when the content rests on the current page.
    bool Settled() const { return !_moving && !_dragging; }

    // Takes the content's current children as the pages (laying them out first) and shows the current page,
    // kept in range, at once.
    void Reset();
    // Goes to a page (clamped), gliding or at once.
    void GoToPage(int page, bool animate = true);
    void NextPage() { GoToPage(_page + 1); }
    void PreviousPage() { GoToPage(_page - 1); }

    // The page the pager heads for changed / the pager came to rest on a page.
    UiEvent<int>& OnPageChanged() { return _onPageChanged; }
    UiEvent<int>& OnPageSettled() { return _onPageSettled; }

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

protected:
    void Start() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    ScrollRect* Scroll() const;
    Node* PageNode(int page) const;
    // The content's anchored x that centres the page in the viewport.
    bool PagePosition(int page, float& x) const;
    int NearestPage() const;
    void SetPage(int page);
    void Arrive();

    float _snapSpeed = 12;       // layout: how fast the glide closes in (1/s)
    float _swipeVelocity = 400;  // layout: units/s above which a release turns the page
    int _startingPage = 0;       // layout
    UiEvent<int> _onPageChanged;  // layout
    UiEvent<int> _onPageSettled;  // layout

    int _page = 0;
    int _dragStartPage = 0;
    bool _dragging = false;
    bool _moving = false;
    bool _pageChosen = false;  // GoToPage ran before Start

    VELTO_COMPONENT(SnappingPager, Component,
                    FIELDS(_snapSpeed, _swipeVelocity, _startingPage, _onPageChanged, _onPageSettled),
                    METHODS(Reset, NextPage, PreviousPage));
};

}  // namespace velto
