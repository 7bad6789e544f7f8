/*
 * Supplies the recycling list with event rows and an optional button row behind them. Item indexes
 * below _shownEvents are entries of _events, and the index equal to it is the button, so both
 * sizes and view types depend on _shownEvents. The records stay with the caller; only a pointer is
 * held, until Clear() drops it.
 */
#include "app/engagement/EventsListView.h"

#include <algorithm>

#include "app/engagement/EventsAndPromos.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"

namespace velto {
namespace {

enum : int { kEventRow = 0, kMoreRow = 1 };

struct EventsRowHolder final : ViewsHolder {
    Ref<EventsItem> item;
};

// Gives -1 without a template, which makes RowHeight() fall back to the default size and
// SetTemplates() use the height it was passed.
float EventsTemplateHeight(const Node* node) {
    if (!node) return -1;
    if (const auto* element = node->GetComponent<LayoutElement>())
        return std::max(element->PreferredHeight(), element->MinHeight());
    return node->Transform().GetRect().height;
}

}  // namespace

void EventsListView::SetTemplates(Node* row, Node* moreButton, float moreButtonHeight) {
    _rowTemplate = row;
    _moreTemplate = moreButton;
    _moreHeight = std::max(moreButtonHeight, EventsTemplateHeight(moreButton));
}

float EventsListView::RowHeight() const {
    const float height = EventsTemplateHeight(_rowTemplate.get());
    return height > 0 ? height : _defaultItemSize;
}

void EventsListView::Show(const std::vector<EventsItemInfo>* events, int shown, bool more, EventsAndPromos* page) {
    _events = events;
    _page = page;
    _shownEvents = shown;
    _more = more;
    // With 10 of 23 events shown this is 11 items: events at 0 to 9 and the button at 10.
    ResetItems(_shownEvents + (_more ? 1 : 0));
}

// New rows go in before the button. From 10 to 20 events, 10 items are inserted at 10 and the
// button moves to 20. From 20 to 23, 3 are inserted at 20 and the button, now at 23 and no longer
// needed, is removed.
void EventsListView::Grow(int shown, bool more) {
    if (shown > _shownEvents) {
        const int added = shown - _shownEvents;
        const int at = _shownEvents;
        // Raised before the insertion, because CollectItemsSizes() compares indexes with it; with
        // the old count the new rows would get the button's height.
        _shownEvents = shown;
        InsertItems(at, added);
    }
    if (_more && !more) {
        _more = false;
        // The insertion must be done by now: only then is _shownEvents the button's index.
        RemoveItems(_shownEvents, 1);
    }
}

void EventsListView::Clear() {
    _events = nullptr;
    _shownEvents = 0;
    _more = false;
    ClearViews();
}

int EventsListView::GetItemViewType(int itemIndex) const { return itemIndex < _shownEvents ? kEventRow : kMoreRow; }

void EventsListView::CollectItemsSizes(ItemCountChangeMode mode, int count, int index, ItemsDescriptor& sizes) {
    if (mode == ItemCountChangeMode::Remove) return;
    const float row = RowHeight();
    sizes.BeginChangingItemsSizes(index);
    for (int i = index; i < index + count; ++i) sizes.SetSize(i, i < _shownEvents ? row : _moreHeight);
    sizes.EndChangingItemsSizes();
}

std::unique_ptr<ViewsHolder> EventsListView::CreateViewsHolder(int itemIndex) {
    const bool more = GetItemViewType(itemIndex) == kMoreRow;
    Node* source = more ? _moreTemplate.get() : _rowTemplate.get();
    ScrollRect* scroll = Scroll();
    if (!source || !scroll || !scroll->Content()) return nullptr;
    auto holder = std::make_unique<EventsRowHolder>();
    Node* node = Instantiate(source, scroll->Content());
    node->SetActive(true);
    holder->root = node;
    if (more) {
        node->SetName("MoreEventsButton");
        LayoutElement* element = node->GetComponent<LayoutElement>();
        if (!element) element = node->AddComponent<LayoutElement>();
        element->SetMinHeight(_moreHeight);
        if (auto* button = node->GetComponent<Button>()) {
            // Bound once, when the view is made, to the page that Show() stored before resetting
            // the items. UpdateViewsHolder() does not bind it again.
            Ref<EventsAndPromos> page = _page;
            button->OnClick().AddListener([page] {
                if (page) page->AddMoreEvents();
            });
        }
    } else {
        holder->item = node->GetComponent<EventsItem>();
    }
    return holder;
}

void EventsListView::UpdateViewsHolder(ViewsHolder& holder) {
    auto& h = static_cast<EventsRowHolder&>(holder);
    // The button's holder has no item, so it keeps what CreateViewsHolder() gave it.
    if (!h.item || !_events) return;
    const auto index = static_cast<size_t>(holder.itemIndex);
    if (index >= _events->size()) return;
    holder.root->SetName("Event" + std::to_string(holder.itemIndex + 1));
    h.item->SetInfo((*_events)[index], _page.get());
}

void EventsListView::OnBeforeRecycle(ViewsHolder& holder) {
    // Besides restoring the default picture, this outdates a thumbnail still on its way to the
    // row.
    if (auto& h = static_cast<EventsRowHolder&>(holder); h.item) h.item->ReleasePicture();
}

std::vector<EventsItem*> EventsListView::ShownRows() const {
    std::vector<EventsItem*> rows;
    for (ViewsHolder* holder : ShownHolders())
        if (auto& h = static_cast<EventsRowHolder&>(*holder); h.item) rows.push_back(h.item.get());
    return rows;
}

Node* EventsListView::MoreButton() const {
    if (!_more) return nullptr;
    ViewsHolder* holder = GetItemViewsHolder(_shownEvents);
    return holder ? holder->root.get() : nullptr;
}

}  // namespace velto
