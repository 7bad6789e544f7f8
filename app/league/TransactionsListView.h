#pragma once
// The scrolling list of transaction rows. Only the rows on and near the screen have views: the page hands over
// the transactions once per reply, and a row binds (and asks for its team's logo) when it comes near the
// viewport and lets the logo go when it is recycled.

#include <vector>

#include "app/league/TransactionItem.h"
#include "app/league/TransactionItemInfo.h"
#include "engine/ui/RecyclingListView.h"

namespace velto {

class TransactionsListView final : public RecyclingListView {
public:
    // The row template; its layout element's preferred height (never below the minimum) is every row's height.
    void SetTemplate(Node* row);
    // Lists these transactions from the top.
    void Show(std::vector<TransactionItemInfo> records);
    // No transactions and no views.
    void Clear();

    const std::vector<TransactionItemInfo>& Records() const { return _records; }
    // The rows that have views now, in list order.
    std::vector<TransactionItem*> ShownRows() const;

protected:
    std::unique_ptr<ViewsHolder> CreateViewsHolder(int itemIndex) override;
    void UpdateViewsHolder(ViewsHolder& holder) override;
    void CollectItemsSizes(ItemCountChangeMode mode, int count, int index, ItemsDescriptor& sizes) override;
    void OnBeforeRecycle(ViewsHolder& holder) override;

private:
    Ref<Node> _rowTemplate;
    float _rowHeight = 118;
    std::vector<TransactionItemInfo> _records;

    VELTO_COMPONENT(TransactionsListView, RecyclingListView);
};

}  // namespace velto
