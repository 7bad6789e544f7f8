/*
 * Keeps a small set of row objects in step with a scroll position. An item change edits the size
 * table, resizes the content, marks the list dirty and runs Refresh(), which turns the viewport
 * into a span of item indices, sends rows outside it to the pool and binds a row for each index
 * that lacks one. Scrolling and the frame update lead to the same Refresh(), which stops early
 * when the range is unchanged and nothing is dirty. Spans are measured downwards from the first
 * row's top, while row positions have y up, hence the minus sign in Place().
 */
#include "engine/ui/RecyclingListView.h"

#include <algorithm>

#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTransform.h"

namespace velto {

RecyclingListView::~RecyclingListView() = default;

ScrollRect* RecyclingListView::Scroll() const { return GetComponent<ScrollRect>(); }

ViewsHolder* RecyclingListView::GetItemViewsHolder(int itemIndex) const {
    for (const auto& h : _shown)
        if (h->itemIndex == itemIndex && h->root) return h.get();
    return nullptr;
}

std::vector<ViewsHolder*> RecyclingListView::ShownHolders() const {
    std::vector<ViewsHolder*> holders;
    for (const auto& h : _shown)
        if (h->root) holders.push_back(h.get());
    return holders;
}

// ---- Item changes --------------------------------------------------------------------------------------------

void RecyclingListView::ResetItems(int count) {
    count = std::max(count, 0);
    while (!_shown.empty()) {
        Recycle(std::move(_shown.back()));
        _shown.pop_back();
    }
    _sizes.Reset(count, _defaultItemSize, _spacing);
    CollectItemsSizes(ItemCountChangeMode::Reset, count, 0, _sizes);
    // Closes a batch of size changes the adapter left open, before ApplyContentSize() reads the
    // total.
    if (_sizes.Changing()) _sizes.EndChangingItemsSizes();
    ApplyContentSize();
    if (ScrollRect* scroll = Scroll()) {
        scroll->StopMovement();
        Vector2 p = scroll->ContentPosition();
        scroll->SetContentPosition({p.x, 0});
    }
    // The new range can equal the old one, say items 0 to 5 both times; without the flag Refresh()
    // would return early and leave the list without rows.
    _dirty = true;
    Refresh();
}

void RecyclingListView::ClearViews() {
    // Moves the shown rows to the pool first, so that the loop below destroys them too.
    ResetItems(0);
    for (auto& holder : _pool)
        if (Node* root = holder->root.get()) Destroy(root);
    _pool.clear();
}

void RecyclingListView::InsertItems(int index, int count, bool freezeEndEdge, bool keepVelocity) {
    if (count <= 0) return;
    index = std::clamp(index, 0, ItemsCount());
    const float before = _sizes.TotalSize();
    // Rows behind the insertion point keep their views and are only renumbered: inserting 2 items
    // at index 3 turns the row of item 3 into that of item 5, with no new bind.
    for (auto& h : _shown)
        if (h->itemIndex >= index) h->itemIndex += count;
    _sizes.Insert(index, count);
    CollectItemsSizes(ItemCountChangeMode::Insert, count, index, _sizes);
    if (_sizes.Changing()) _sizes.EndChangingItemsSizes();
    ApplyContentSize();
    if (ScrollRect* scroll = Scroll()) {
        if (!keepVelocity) scroll->StopMovement();
        if (freezeEndEdge) {
            // The rows below stay put on screen: the content moves up by what was added.
            Node* content = scroll->Content();
            if (content) {
                const float added = _sizes.TotalSize() - before;
                const Vector2 p = content->Transform().AnchoredPosition();
                content->Transform().SetAnchoredPosition({p.x, p.y + added});
            }
        }
    }
    _dirty = true;
    Refresh();
}

void RecyclingListView::RemoveItems(int index, int count) {
    // Clamps the request to the list: with 10 items, removing 5 from index 8 removes 2.
    index = std::clamp(index, 0, ItemsCount());
    count = std::clamp(count, 0, ItemsCount() - index);
    if (count == 0) return;
    // Erasing moves the next row into slot i, so i advances only past rows that stay.
    for (size_t i = 0; i < _shown.size();) {
        ViewsHolder& h = *_shown[i];
        if (h.itemIndex >= index && h.itemIndex < index + count) {
            Recycle(std::move(_shown[i]));
            _shown.erase(_shown.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (h.itemIndex >= index + count) h.itemIndex -= count;
        ++i;
    }
    _sizes.Remove(index, count);
    CollectItemsSizes(ItemCountChangeMode::Remove, count, index, _sizes);
    if (_sizes.Changing()) _sizes.EndChangingItemsSizes();
    ApplyContentSize();
    _dirty = true;
    Refresh();
}

void RecyclingListView::ScrollTo(int itemIndex) {
    ScrollRect* scroll = Scroll();
    if (!scroll || !scroll->Content() || ItemsCount() == 0) return;
    itemIndex = std::clamp(itemIndex, 0, ItemsCount() - 1);
    const float contentHeight = scroll->Content()->Transform().GetRect().height;
    const float viewHeight = scroll->ViewBounds().height;
    // A content 1000 high in a view of 400 scrolls to 600 at most, so a row starting at 800 ends
    // up 200 below the viewport's top. A content shorter than the view gives an upper bound of 0.
    const float target = std::clamp(_paddingTop + _sizes.Start(itemIndex), 0.f, std::max(0.f, contentHeight - viewHeight));
    scroll->StopMovement();
    scroll->SetContentPosition({scroll->ContentPosition().x, target});
    Refresh();
}

// ---- Rows ----------------------------------------------------------------------------------------------------

void RecyclingListView::ApplyContentSize() {
    ScrollRect* scroll = Scroll();
    Node* content = scroll ? scroll->Content() : nullptr;
    if (!content) return;
    const float height = _paddingTop + _sizes.TotalSize() + _paddingBottom;
    if (content->Transform().GetRect().height != height) content->Transform().SetSizeWithCurrentAnchors(1, height);
}

void RecyclingListView::Place(ViewsHolder& holder) const {
    Node* root = holder.root.get();
    if (!root) return;
    RectTransform& t = root->Transform();
    // The anchors span the content's top edge, so a size x of 0 means exactly the content's width.
    // A top padding of 10 and a start of 200 give a y of -210. Only values that differ are
    // written.
    const Vector2 anchorMin(0, 1), anchorMax(1, 1), pivot(0.5f, 1);
    const Vector2 position(0, -(_paddingTop + _sizes.Start(holder.itemIndex)));
    const Vector2 size(0, _sizes.Size(holder.itemIndex));
    if (t.AnchorMin() != anchorMin) t.SetAnchorMin(anchorMin);
    if (t.AnchorMax() != anchorMax) t.SetAnchorMax(anchorMax);
    if (t.Pivot() != pivot) t.SetPivot(pivot);
    if (t.AnchoredPosition() != position) t.SetAnchoredPosition(position);
    if (t.SizeDelta() != size) t.SetSizeDelta(size);
}

void RecyclingListView::Recycle(std::unique_ptr<ViewsHolder> holder) {
    if (!holder || !holder->root) return;  // its row was destroyed from outside: forget it
    // The hook runs before the row is switched off and loses its index, so the adapter still sees
    // which item it held. The row is looked up again afterwards, as the hook could have destroyed
    // it.
    OnBeforeRecycle(*holder);
    if (Node* root = holder->root.get()) root->SetActive(false);
    holder->itemIndex = -1;
    _pool.push_back(std::move(holder));
}

std::unique_ptr<ViewsHolder> RecyclingListView::TakeFromPool(int viewType) {
    // Going from the back takes the latest recycled row of the kind, and an erase shifts only
    // entries already visited.
    for (size_t i = _pool.size(); i-- > 0;) {
        if (!_pool[i]->root) {  // destroyed from outside: forget it
            _pool.erase(_pool.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (_pool[i]->viewType != viewType) continue;
        std::unique_ptr<ViewsHolder> holder = std::move(_pool[i]);
        _pool.erase(_pool.begin() + static_cast<std::ptrdiff_t>(i));
        return holder;
    }
    return nullptr;
}

bool RecyclingListView::VisibleSpan(float& top, float& bottom) const {
    ScrollRect* scroll = Scroll();
    Node* content = scroll ? scroll->Content() : nullptr;
    Node* viewport = scroll ? scroll->Viewport() : nullptr;
    if (!content || !viewport) return false;
    // Both viewport edges go through screen space into the content's space. With the content's top
    // at 0, a viewport top at -250 there and a padding of 50, `top` is 200; it is negative while
    // the padding is in view.
    const Rect view = viewport->Transform().GetRect();
    const Affine2 toScreen = UiTransform::LocalToScreen(*viewport);
    Vector2 viewTop, viewBottom;
    if (!UiTransform::ScreenToLocal(*content, toScreen.Apply({view.x, view.YMax()}), viewTop) ||
        !UiTransform::ScreenToLocal(*content, toScreen.Apply({view.x, view.y}), viewBottom))
        return false;
    const float contentTop = content->Transform().GetRect().YMax();
    top = contentTop - viewTop.y - _paddingTop;
    bottom = contentTop - viewBottom.y - _paddingTop;
    return true;
}

void RecyclingListView::Refresh() {
    if (_refreshing) return;  // binding a row may move things; one pass at a time
    _refreshing = true;

    int first = -1, last = -1, firstShown = -1, lastShown = -1;
    float top = 0, bottom = 0;
    const int count = ItemsCount();
    if (count > 0 && VisibleSpan(top, bottom)) {
        const float total = _sizes.TotalSize();
        auto range = [&](float from, float to, int& a, int& b) {
            if (to <= 0 || from >= total || to <= from) return;
            a = _sizes.IndexAt(std::max(from, 0.f));
            // The end is exclusive: with rows of 100 and no spacing, a bottom of 300 looks up
            // 299.999 and gives item 2, since nothing of item 3 shows.
            b = _sizes.IndexAt(std::min(to, total) - 0.001f);
            // A row that ends exactly at `from` (or a spacing gap) is not shown.
            if (_sizes.Start(a) + _sizes.Size(a) <= from && a < b) ++a;
        };
        range(top, bottom, first, last);
        // With rows of 100, a viewport from 200 to 500 and a margin of 150, items 2 to 4 are
        // visible and items 0 to 6 have rows.
        range(top - _margin, bottom + _margin, firstShown, lastShown);
    }
    // Stored before the early return, because the visible range can change while the wider one
    // stays the same.
    _firstVisible = first;
    _lastVisible = last;

    if (!_dirty && firstShown == _firstShown && lastShown == _lastShown) {
        _refreshing = false;
        return;
    }
    _firstShown = firstShown;
    _lastShown = lastShown;

    // Rows that left the range go to the pool.
    for (size_t i = 0; i < _shown.size();) {
        ViewsHolder& h = *_shown[i];
        // An empty range has -1 at both ends, so every row counts as past its end and leaves.
        if (!h.root || h.itemIndex < firstShown || h.itemIndex > lastShown) {
            Recycle(std::move(_shown[i]));
            _shown.erase(_shown.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (_dirty) Place(h);
        ++i;
    }
    Node* content = Scroll() ? Scroll()->Content() : nullptr;
    if (firstShown >= 0 && content) {
        for (int index = firstShown; index <= lastShown; ++index) {
            if (GetItemViewsHolder(index)) continue;
            const int viewType = GetItemViewType(index);
            std::unique_ptr<ViewsHolder> holder = TakeFromPool(viewType);
            if (!holder) {
                holder = CreateViewsHolder(index);
                if (!holder || !holder->root) continue;  // the adapter could not make a row
                holder->viewType = viewType;
                ++_created;
            }
            Node* root = holder->root.get();
            if (root->Parent() != content) root->SetParent(content);
            holder->itemIndex = index;
            Place(*holder);
            if (!root->ActiveSelf()) root->SetActive(true);
            // The holder enters _shown before the bind, so UpdateViewsHolder() can already find it
            // by index. The reference survives, as the vector holds pointers.
            ViewsHolder& bound = *holder;
            _shown.push_back(std::move(holder));
            ++_binds;
            UpdateViewsHolder(bound);
        }
        // New rows are appended whichever side they came in from; sorting restores the item order
        // ShownHolders() gives out.
        std::sort(_shown.begin(), _shown.end(), [](const auto& a, const auto& b) { return a->itemIndex < b->itemIndex; });
    }
    _dirty = false;
    _refreshing = false;
}

// ---- Frame ---------------------------------------------------------------------------------------------------

void RecyclingListView::OnEnable() {
    if (ScrollRect* scroll = Scroll()) {
        // Remembered so that OnDisable() takes the listener off the very scroll view that got it;
        // the listener captures `this`.
        _listened = scroll;
        _listener = scroll->OnValueChanged().AddListener([this](const Vector2&) { Refresh(); });
    }
    _dirty = true;
}

void RecyclingListView::OnDisable() {
    if (ScrollRect* scroll = _listened.get()) scroll->OnValueChanged().RemoveListener(_listener);
    _listened.Reset();
}

// Also catches changes without a scroll event, such as a resized viewport.
void RecyclingListView::Update() { Refresh(); }

}  // namespace velto
