/*
 * Fetches the transactions document when the page is enabled and hands its records to the
 * recycling list view. OnEnable leads to LoadTransactions, directly or through the loading
 * screen's callback, and that starts the routine which awaits the reply. A usable reply goes
 * through ApplyDocument to the view, which owns the records; the other outcomes end in
 * ShowFailure. The _isLoading flag spans the request and has to be cleared both when the reply
 * arrives and when the page is disabled.
 */
#include "app/league/Transactions.h"

#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "engine/platform/Platform.h"

namespace velto {

namespace {

constexpr const char* kNotATransactionsDocument = "the answer is not a transactions document";

}  // namespace

void Transactions::OnEnable() {
    AppSceneManager* scenes = AppSceneManager::Instance();
    if (!scenes) {
        LoadTransactions();
        return;
    }
    // The callback runs later, so it holds a Ref and tests it before touching the page.
    Ref<Transactions> self = this;
    scenes->DisplayLoadingScreen(
        [self] {
            if (self && self->IsActiveAndEnabled()) self->LoadTransactions();  // hidden meanwhile: nothing to fill
        },
        true);
}

// Without the reset of _isLoading here, a page hidden in mid-request would return early from
// LoadTransactions at its next showing.
void Transactions::OnDisable() {
    ReleaseAllTransactions();
    _isLoading = false;  // the page's routine ended with it
    if (_failureLine) _failureLine->Hide();
}

void Transactions::LoadTransactions() {
    if (_isLoading) return;  // one fetch per showing
    // Set before the routine starts, because the routine itself clears the flag once its reply is
    // in.
    _isLoading = true;
    if (_failureLine) _failureLine->Hide();
    StartRoutine(_LoadTransactions(AppSettings::Expand(_url)), "_LoadTransactions");
}

Routine Transactions::_LoadTransactions(std::string url) {
    // Parsed on the client's network thread; the frame it lands in only receives the tree.
    const DocumentResponse response = co_await Platform::Http().GetDocument(url);
    _isLoading = false;
    // Tested ahead of the general error check so that the log gets the readable reason; the player
    // sees the same failure text either way.
    if (response.error == HTTP_NOT_A_DOCUMENT) {
        ShowFailure(kNotATransactionsDocument);
        co_return;
    }
    if (!response.Ok()) {
        ShowFailure(response.error);  // the list stays empty
        co_return;
    }
    ApplyDocument(response.document);
}

void Transactions::ShowFailure(const std::string& why) {
    Log::Info("Transactions: " + why);
    if (_failureLine) _failureLine->Show(FAILURE_TEXT);
}

void Transactions::ParseResponse(const std::string& response) {
    const JsonNode document = Json::Parse(response);
    if (!document) {
        ShowFailure(kNotATransactionsDocument);
        return;
    }
    ApplyDocument(document);
}

void Transactions::ApplyDocument(const JsonNode& document) {
    if (_failureLine) _failureLine->Hide();
    std::vector<TransactionItemInfo> infos = TransactionItemInfo::ListFromDocument(document);
    // A document without entries leaves the list view untouched and counts as no failure, so the
    // failure line stays hidden.
    if (infos.empty()) return;
    TransactionsListView* view = ListView();
    if (!view || !_transactionItemTemplate) {
        Log::Warning("Transactions: the layout has no list view or row template");
        return;
    }
    // The template goes first, since it sets the row height that Show needs when the list sizes
    // its items.
    view->SetTemplate(_transactionItemTemplate.get());
    view->Show(std::move(infos));
}

void Transactions::ReleaseAllTransactions() {
    if (TransactionsListView* view = ListView()) view->Clear();
}

TransactionsListView* Transactions::ListView() const {
    return _list ? _list->GetComponent<TransactionsListView>() : nullptr;
}

const std::vector<TransactionItemInfo>& Transactions::Records() const {
    static const std::vector<TransactionItemInfo> none;
    const TransactionsListView* view = ListView();
    return view ? view->Records() : none;
}

std::vector<TransactionItem*> Transactions::Items() const {
    const TransactionsListView* view = ListView();
    return view ? view->ShownRows() : std::vector<TransactionItem*>{};
}

}  // namespace velto
