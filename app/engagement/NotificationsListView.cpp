/*
 * Supplies the recycling list with row heights, row views and row contents taken from the page's
 * two vectors. SetSource and SetTemplate have to come before Show, since sizes and views are asked
 * for once items are listed.
 */
#include "app/engagement/NotificationsListView.h"

#include "engine/ui/ScrollRect.h"

namespace velto {
namespace {

struct NotificationsRowHolder final : ViewsHolder {
    Ref<NotificationsItem> item;
};

}  // namespace

void NotificationsListView::SetSource(const std::vector<NotificationsItemInfo>* infos,
                                      const std::vector<float>* heights) {
    _infos = infos;
    _heights = heights;
}

void NotificationsListView::Show(int count) { ResetItems(count); }

void NotificationsListView::Grow(int count) {
    // A count already reached adds nothing, so publishing the same rows twice is harmless.
    if (count > ItemsCount()) InsertItemsAtEnd(count - ItemsCount());
}

void NotificationsListView::Clear() {
    // The source is dropped before the views, so a size or update call from here on finds null and
    // returns early.
    _infos = nullptr;
    _heights = nullptr;
    ClearViews();
}

void NotificationsListView::CollectItemsSizes(ItemCountChangeMode mode, int count, int index, ItemsDescriptor& sizes) {
    if (mode == ItemCountChangeMode::Remove || !_heights) return;
    sizes.BeginChangingItemsSizes(index);
    // An index past the heights gets no size set here rather than reading beyond the vector.
    for (int i = index; i < index + count; ++i)
        if (static_cast<size_t>(i) < _heights->size()) sizes.SetSize(i, (*_heights)[static_cast<size_t>(i)]);
    sizes.EndChangingItemsSizes();
}

std::unique_ptr<ViewsHolder> NotificationsListView::CreateViewsHolder(int) {
    ScrollRect* scroll = Scroll();
    if (!_rowTemplate || !scroll || !scroll->Content()) return nullptr;
    auto holder = std::make_unique<NotificationsRowHolder>();
    Node* node = Instantiate(_rowTemplate.get(), scroll->Content());
    node->SetActive(true);
    holder->root = node;
    holder->item = node->GetComponent<NotificationsItem>();
    return holder;
}

void NotificationsListView::UpdateViewsHolder(ViewsHolder& holder) {
    // The cast holds because CreateViewsHolder makes no other kind of holder.
    auto& h = static_cast<NotificationsRowHolder&>(holder);
    if (!h.item || !_infos) return;
    // A negative itemIndex becomes a huge unsigned value, so the one test below turns away both
    // ends of the range.
    const auto index = static_cast<size_t>(holder.itemIndex);
    if (index >= _infos->size()) return;
    h.item->SetInfo((*_infos)[index]);
}

std::vector<NotificationsItem*> NotificationsListView::ShownRows() const {
    std::vector<NotificationsItem*> rows;
    for (ViewsHolder* holder : ShownHolders())
        if (auto& h = static_cast<NotificationsRowHolder&>(*holder); h.item) rows.push_back(h.item.get());
    return rows;
}

}  // namespace velto
