#pragma once
// The scrolling list of the notifications page. Only rows on and near the screen have views; every row's
// height comes from the page, measured once per reply, so the list knows the whole content without live rows.

#include <vector>

#include "app/engagement/NotificationsItem.h"
#include "app/engagement/NotificationsItemInfo.h"
#include "engine/ui/RecyclingListView.h"

namespace velto {

class NotificationsListView final : public RecyclingListView {
public:
    void SetTemplate(Node* row) { _rowTemplate = row; }
    // What the rows show and how high each is; the caller keeps both unchanged while they are listed, and
    // appends to them only before Grow.
    void SetSource(const std::vector<NotificationsItemInfo>* infos, const std::vector<float>* heights);
    // Lists the first `count` entries from the top.
    void Show(int count);
    // Adds the entries up to `count` at the end; the rows on screen stay where they are.
    void Grow(int count);
    void Clear();

    // The rows that have views now, in list order.
    std::vector<NotificationsItem*> ShownRows() const;

protected:
    std::unique_ptr<ViewsHolder> CreateViewsHolder(int itemIndex) override;
    void UpdateViewsHolder(ViewsHolder& holder) override;
    void CollectItemsSizes(ItemCountChangeMode mode, int count, int index, ItemsDescriptor& sizes) override;

private:
    Ref<Node> _rowTemplate;
    const std::vector<NotificationsItemInfo>* _infos = nullptr;
    const std::vector<float>* _heights = nullptr;

    VELTO_COMPONENT(NotificationsListView, RecyclingListView);
};

}  // namespace velto
