#pragma once
// The scrolling list of the events page: the event rows of the groups shown so far and, after them, the "more"
// button while a group is still hidden. Only rows on and near the screen have views.

#include <vector>

#include "app/engagement/EventsItem.h"
#include "app/engagement/EventsItemInfo.h"
#include "engine/ui/RecyclingListView.h"

namespace velto {

class EventsAndPromos;

class EventsListView final : public RecyclingListView {
public:
    void SetTemplates(Node* row, Node* moreButton, float moreButtonHeight);
    // Lists the first `shown` events of `events` (kept unchanged by the caller while listed), then the button
    // when `more`. From the top.
    void Show(const std::vector<EventsItemInfo>* events, int shown, bool more, EventsAndPromos* page);
    // Shows `shown` events now, keeping the rows on screen where they are; the button stays only when `more`.
    void Grow(int shown, bool more);
    void Clear();

    int ShownEvents() const { return _shownEvents; }
    bool HasMoreButton() const { return _more; }
    std::vector<EventsItem*> ShownRows() const;
    // The "more" button's object while it has a view.
    Node* MoreButton() const;

protected:
    std::unique_ptr<ViewsHolder> CreateViewsHolder(int itemIndex) override;
    void UpdateViewsHolder(ViewsHolder& holder) override;
    void CollectItemsSizes(ItemCountChangeMode mode, int count, int index, ItemsDescriptor& sizes) override;
    int GetItemViewType(int itemIndex) const override;
    void OnBeforeRecycle(ViewsHolder& holder) override;

private:
    float RowHeight() const;

    Ref<Node> _rowTemplate, _moreTemplate;
    float _moreHeight = 38;
    const std::vector<EventsItemInfo>* _events = nullptr;
    int _shownEvents = 0;
    bool _more = false;
    Ref<EventsAndPromos> _page;

    VELTO_COMPONENT(EventsListView, RecyclingListView);
};

}  // namespace velto
