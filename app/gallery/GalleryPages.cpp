/*
 * Splits a list into pages that are created on demand and shown one at a time. Rebuild fixes the
 * page count and opens the first page; the other slots stay empty until a loader places an item
 * there or the user turns to them. Showing a page hides the previous one and makes the new one the
 * scroll view's content, while turning also updates the arrows. SetViews belongs before Rebuild,
 * which already uses those views.
 */
#include "app/gallery/GalleryPages.h"

#include <algorithm>

#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace velto {

// Rounds up and gives at least one page. With five items to a page, 0 and 5 items both give 1, and
// 6 give (6 + 4) / 5 = 2.
int GalleryPages::PageCountFor(int items) { return std::max(1, (std::max(items, 0) + PAGE_SIZE - 1) / PAGE_SIZE); }

void GalleryPages::SetViews(ScrollRect* scroll, Node* previous, Node* next, Text* label) {
    _scroll = scroll;
    _previous = previous;
    _next = next;
    _label = label;
}

void GalleryPages::Clear() {
    // A slot is still null if its page was not asked for.
    for (const Ref<Node>& page : _pages)
        if (page) Destroy(page.get());
    _pages.clear();
    _count = 0;
    _current = 0;
}

void GalleryPages::Rebuild(const Node* pageTemplate, Node* parent, int items, bool fillParent) {
    Clear();
    if (!pageTemplate || !parent) return;
    _template = const_cast<Node*>(pageTemplate);
    _parent = parent;
    _fillParent = fillParent;
    _count = PageCountFor(items);
    _pages.assign(static_cast<size_t>(_count), Ref<Node>());
    // Needs the slots assigned above, because it creates page 0 through PageAt, which stores it
    // there.
    Show(0);
    if (_previous) _previous->SetActive(false);
    if (_next) _next->SetActive(_count > 1);
}

// Writes to the slot without checking `index`; PageAt checks the range before calling.
Node* GalleryPages::Make(int index) const {
    if (!_template || !_parent) return nullptr;
    Node* page = Instantiate(_template.get(), _parent.get());
    page->SetName(_template->Name() + " " + std::to_string(index + 1));
    RectTransform& rect = page->Transform();
    rect.SetAnchoredPosition({0, 0});
    if (_fillParent) {
        rect.SetOffsetMin({0, 0});
        rect.SetOffsetMax({0, 0});
    }
    page->SetActive(false);
    _pages[static_cast<size_t>(index)] = page;
    return page;
}

Node* GalleryPages::PageAt(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    if (Node* page = _pages[static_cast<size_t>(index)].get()) return page;
    return Make(index);
}

// With five items to a page, items 0 to 4 land on page 0 and item 7 on 7 / 5 = 1.
Node* GalleryPages::PageForItem(int index) const { return PageAt(index / PAGE_SIZE); }

void GalleryPages::Show(int index) {
    // In Rebuild's first call both indices are 0, so the page is not hidden.
    if (Node* old = PageAt(_current); old && old != PageAt(index)) old->SetActive(false);
    _current = index;
    Node* page = PageAt(index);
    if (!page) return;
    page->SetActive(true);
    page->Transform().SetAnchoredPosition({0, 0});  // each page opens at its top
    if (_scroll) {
        _scroll->StopMovement();
        _scroll->SetContent(page);
    }
    if (_label) _label->SetText(PageLabel(index + 1));
}

bool GalleryPages::Next() {
    if (_current >= Count() - 1) return false;
    Show(_current + 1);
    if (_previous && !_previous->ActiveSelf()) _previous->SetActive(true);
    // Relies on Show having already moved `_current`: with 3 pages, turning from 1 to 2 hides the
    // arrow.
    if (_next && _current == Count() - 1) _next->SetActive(false);
    return true;
}

bool GalleryPages::Previous() {
    if (_current <= 0) return false;
    Show(_current - 1);
    if (_next && !_next->ActiveSelf()) _next->SetActive(true);
    if (_previous && _current == 0) _previous->SetActive(false);
    return true;
}

}  // namespace velto
