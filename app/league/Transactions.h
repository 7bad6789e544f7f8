#pragma once
// The transactions page: the league's player moves, one row each, fetched every time the page is shown once
// the loading overlay has run its course. The rows live on a recycling list (only those on and near the
// screen have views); hiding the page releases every row.

#include <string>
#include <vector>

#include "app/league/TransactionItem.h"
#include "app/league/TransactionsListView.h"
#include "app/shell/Page.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"
#include "engine/platform/Json.h"

namespace velto {

class Transactions final : public Page {
public:
    static constexpr const char* DEFAULT_URL = "${BackendBaseUrl}scripts/post_transactions.php";
    static constexpr const char* FAILURE_TEXT = "Couldn't load the transactions. Tap to try again.";

    void LoadTransactions();
    Routine _LoadTransactions(std::string url);
    void ParseResponse(const std::string& response);
    void ReleaseAllTransactions();

    // Every transaction of the last reply, in list order.
    const std::vector<TransactionItemInfo>& Records() const;
    // The rows that have views now (on and near the screen), in list order.
    std::vector<TransactionItem*> Items() const;
    TransactionsListView* ListView() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyDocument(const JsonNode& document);
    void ShowFailure(const std::string& why);

    std::string _url = DEFAULT_URL;  // layout may point it elsewhere
    Ref<Node> _list;  // layout: the scroll view with the TransactionsListView
    Ref<Node> _transactionItemTemplate;
    Ref<FailureLine> _failureLine;  // in place of the list
    bool _isLoading = false;

    VELTO_COMPONENT(Transactions, Page, FIELDS(_url, _list, _transactionItemTemplate, _failureLine),
                    METHODS(LoadTransactions, ReleaseAllTransactions));
};

}  // namespace velto
