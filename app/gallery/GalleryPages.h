#pragma once
// The page containers of a paged gallery list (albums or videos): five items to a page, each full page closed
// by an ad slot, one page shown at a time as the scroll view's content, with previous / next buttons and a
// "Page N" label. A list always has at least one page and never ends on an empty one.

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
    // Destroys the pages there are and makes the pages for `items` under `parent`; the first is shown.
    void Rebuild(const Node* pageTemplate, Node* parent, int items, bool fillParent);
    void Clear();

    // The page item `index` goes on.
    Node* PageForItem(int index) const;
    Node* PageAt(int index) const;
    int Count() const { return static_cast<int>(_pages.size()); }
    int CurrentIndex() const { return _current; }

    // Nothing on the last (first) page; true when the page changed.
    bool Next();
    bool Previous();

private:
    void Show(int index);

    std::vector<Ref<Node>> _pages;
    int _current = 0;
    Ref<ScrollRect> _scroll;
    Ref<Node> _previous, _next;
    Ref<Text> _label;
};

}  // namespace velto
