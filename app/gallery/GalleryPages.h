#pragma once
// The page containers of a paged gallery list (albums or videos): five items to a page, each full page closed
// by an ad slot, one page shown at a time as the scroll view's content, with previous / next buttons and a
// "Page N" label. A list always has at least one page and never ends on an empty one. A page is made when an
// item goes on it or it is shown, so a list of thousands costs no long frame before its first page shows.

#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace velto {

class ScrollRect;
class Text;

class GalleryPages {
public:
    static constexpr int PAGE_SIZE = 5;

    // max(1, ceil(items / 5)): a multiple of five needs no trailing empty page.
    static int PageCountFor(int items);
    static std::string PageLabel(int number) { return "Page " + std::to_string(number); }

    void SetViews(ScrollRect* scroll, Node* previous, Node* next, Text* label);
    // Destroys the pages there are and sets out the pages for `items` under `parent`; the first is shown.
    void Rebuild(const Node* pageTemplate, Node* parent, int items, bool fillParent);
    void Clear();

    // The page item `index` goes on (made if it was not yet).
    Node* PageForItem(int index) const;
    Node* PageAt(int index) const;
    int Count() const { return _count; }
    int CurrentIndex() const { return _current; }

    // Nothing on the last (first) page; true when the page changed.
    bool Next();
    bool Previous();

private:
    void Show(int index);
    Node* Make(int index) const;

    Ref<Node> _template, _parent;
    bool _fillParent = false;
    int _count = 0;
    mutable std::vector<Ref<Node>> _pages;  // by page number; empty until made
    int _current = 0;
    Ref<ScrollRect> _scroll;
    Ref<Node> _previous, _next;
    Ref<Text> _label;
};

}  // namespace velto
