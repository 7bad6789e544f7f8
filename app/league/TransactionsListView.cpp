/*
 * Supplies the recycling list with transaction rows of one uniform height. SetTemplate fixes that
 * height, Show stores the records and resets the item count, and the base class then works through
 * the overrides to size, create, bind and recycle rows. Holders carry only an index, so _records
 * must stay in step with the item count.
 */
#include "app/league/TransactionsListView.h"

#include <algorithm>

#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"

namespace velto {
namespace {

// The static casts below rely on CreateViewsHolder being the place where this list's holders are
// made, with this type.
struct TransactionRowHolder final : ViewsHolder {
    Ref<TransactionItem> item;
};

}  // namespace

// The larger of preferred and minimum height wins: preferred 90 with minimum 120 gives 120.
// Without a positive value there, the template's own rectangle is used, and failing that the
// previous height stays.
void TransactionsListView::SetTemplate(Node* row) {
    _rowTemplate = row;
    if (!row) return;
    if (const auto* element = row->GetComponent<LayoutElement>()) {
        const float height = std::max(element->PreferredHeight(), element->MinHeight());
        if (height > 0) {
            _rowHeight = height;
            return;
        }
    }
    if (row->Transform().GetRect().height > 0) _rowHeight = row->Transform().GetRect().height;
}

void TransactionsListView::Show(std::vector<TransactionItemInfo> records) {
    // Stored before the reset, because binding a row reads _records by index.
    _records = std::move(records);
    ResetItems(static_cast<int>(_records.size()));
}

void TransactionsListView::Clear() {
    _records.clear();
    ClearViews();
}

void TransactionsListView::CollectItemsSizes(ItemCountChangeMode mode, int count, int index, ItemsDescriptor& sizes) {
    // Removal brings no new items to size. Otherwise index 3 with count 2 sizes items 3 and 4.
    if (mode == ItemCountChangeMode::Remove) return;
    sizes.BeginChangingItemsSizes(index);
    for (int i = index; i < index + count; ++i) sizes.SetSize(i, _rowHeight);
    sizes.EndChangingItemsSizes();
}

std::unique_ptr<ViewsHolder> TransactionsListView::CreateViewsHolder(int) {
    ScrollRect* scroll = Scroll();
    if (!_rowTemplate || !scroll || !scroll->Content()) return nullptr;
    auto holder = std::make_unique<TransactionRowHolder>();
    Node* node = Instantiate(_rowTemplate.get(), scroll->Content());
    holder->root = node;
    holder->item = node->GetComponent<TransactionItem>();
    return holder;
}

void TransactionsListView::UpdateViewsHolder(ViewsHolder& holder) {
    auto& h = static_cast<TransactionRowHolder&>(holder);
    if (h.item) h.item->SetInfo(_records[static_cast<size_t>(holder.itemIndex)]);
}

// Releasing here stops the row's pending logo download before its holder is bound to another
// record.
void TransactionsListView::OnBeforeRecycle(ViewsHolder& holder) {
    if (auto& h = static_cast<TransactionRowHolder&>(holder); h.item) h.item->Release();
}

std::vector<TransactionItem*> TransactionsListView::ShownRows() const {
    std::vector<TransactionItem*> rows;
    for (ViewsHolder* holder : ShownHolders())
        if (auto& h = static_cast<TransactionRowHolder&>(*holder); h.item) rows.push_back(h.item.get());
    return rows;
}

}  // namespace velto
