#pragma once
// A vertical list that keeps views only for the rows on screen plus a margin, recycling the others. It sits on
// the object of a ScrollRect and places rows inside the scroll view's content (anchored to its top edge, rows
// stretched to its width), sizing the content to all rows. An adapter derives from it:
//
//     class NewsList : public RecyclingListView {
//         std::unique_ptr<ViewsHolder> CreateViewsHolder(int itemIndex) override;  // instantiate a row
//         void UpdateViewsHolder(ViewsHolder& holder) override;                   // bind holder.itemIndex
//         void CollectItemsSizes(ItemCountChangeMode mode, int count, int index, ItemsDescriptor& sizes) override;
//         void Update() override { RecyclingListView::Update(); /* the adapter's own step, after the view's */ }
//     };
//
// A list of several kinds of rows (section headers between items) names each item's kind in GetItemViewType;
// recycled rows are then reused only for items of their own kind.
//
// Rows appear and are rebound when the content scrolls (also while it glides), and right after ResetItems,
// InsertItems and RemoveItems, so LastVisibleItemIndex is current when those return.

#include <memory>
#include <vector>

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/ui/ItemsDescriptor.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/ViewsHolder.h"

namespace velto {

class ScrollRect;

VELTO_ENUM(ItemCountChangeMode, Reset, Insert, Remove)

class RecyclingListView : public Component {
public:
    ~RecyclingListView() override;

    int ItemsCount() const { return _sizes.Count(); }
    // Replaces every item: `count` rows, the content back at its top.
    void ResetItems(int count);
    // Adds `count` items before `index`. With freezeEndEdge the rows below stay where they are on screen
    // (the content moves by the added height); otherwise the rows above stay. Without keepVelocity a glide stops.
    void InsertItems(int index, int count, bool freezeEndEdge = false, bool keepVelocity = true);
    void InsertItemsAtEnd(int count, bool keepVelocity = true) { InsertItems(ItemsCount(), count, false, keepVelocity); }
    void RemoveItems(int index, int count);
    // No items and no rows: the pooled ones are destroyed too (a page that lets its list go).
    void ClearViews();
    // Removes the items from `index` to the end.
    void RemoveItemsFrom(int index) { RemoveItems(index, ItemsCount() - index); }

    // Items whose row overlaps the viewport; -1 when none.
    int FirstVisibleItemIndex() const { return _firstVisible; }
    int LastVisibleItemIndex() const { return _lastVisible; }
    int VisibleItemsCount() const { return _lastVisible < 0 ? 0 : _lastVisible - _firstVisible + 1; }
    // The row showing an item, when it has one now (visible or within the margin).
    ViewsHolder* GetItemViewsHolder(int itemIndex) const;
    // Rows that exist: shown ones and recycled ones waiting in the pool.
    size_t ShownHolderCount() const { return _shown.size(); }
    // The rows shown now (visible or within the margin), in item order.
    std::vector<ViewsHolder*> ShownHolders() const;
    size_t PooledHolderCount() const { return _pool.size(); }
    // How many rows were created and how many binds ran (a benchmark and test aid).
    size_t CreatedCount() const { return _created; }
    size_t BindCount() const { return _binds; }

    // Scrolls so that the item's row starts at the viewport's top (as far as the content allows).
    void ScrollTo(int itemIndex);
    const ItemsDescriptor& Sizes() const { return _sizes; }
    ScrollRect* Scroll() const;
    // Brings the rows up to date with the content's position now.
    void Refresh();

protected:
    virtual std::unique_ptr<ViewsHolder> CreateViewsHolder(int itemIndex) = 0;
    virtual void UpdateViewsHolder(ViewsHolder& holder) = 0;
    virtual void CollectItemsSizes(ItemCountChangeMode, int /*count*/, int /*index*/, ItemsDescriptor&) {}
    virtual int GetItemViewType(int /*itemIndex*/) const { return 0; }
    // A row leaves the screen and goes to the pool (drop its downloaded picture here).
    virtual void OnBeforeRecycle(ViewsHolder&) {}

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    Ref<Node> _itemPrefab;        // layout: the row template
    float _defaultItemSize = 100;  // layout
    float _spacing = 0;            // layout
    float _paddingTop = 0;         // layout
    float _paddingBottom = 0;      // layout
    float _margin = 0;             // layout: extra units above and below the viewport that keep rows ready

private:
    void Recycle(std::unique_ptr<ViewsHolder> holder);
    std::unique_ptr<ViewsHolder> TakeFromPool(int viewType);
    void Place(ViewsHolder& holder) const;
    void ApplyContentSize();
    // The viewport's top and bottom as distances from the content's top edge; false without a content.
    bool VisibleSpan(float& top, float& bottom) const;

    ItemsDescriptor _sizes;
    std::vector<std::unique_ptr<ViewsHolder>> _shown;  // in item order
    std::vector<std::unique_ptr<ViewsHolder>> _pool;
    int _firstVisible = -1, _lastVisible = -1;
    int _firstShown = -1, _lastShown = -1;
    bool _dirty = true;
    bool _refreshing = false;
    size_t _created = 0, _binds = 0;
    Ref<ScrollRect> _listened;
    UiEvent<Vector2>::ListenerId _listener = 0;

    VELTO_COMPONENT(RecyclingListView, Component,
                    FIELDS(_itemPrefab, _defaultItemSize, _spacing, _paddingTop, _paddingBottom, _margin),
                    METHODS(Refresh));
};

}  // namespace velto
