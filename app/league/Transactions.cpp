#include "app/league/Transactions.h"

#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "engine/platform/Platform.h"

namespace velto {

void Transactions::OnEnable() {
    AppSceneManager* scenes = AppSceneManager::Instance();
    if (!scenes) {
        LoadTransactions();
        return;
    }
    Ref<Transactions> self = this;
    scenes->DisplayLoadingScreen(
        [self] {
            if (self && self->IsActiveAndEnabled()) self->LoadTransactions();  // hidden meanwhile: nothing to fill
        },
        true);
}

void Transactions::OnDisable() {
    ReleaseAllTransactions();
    _isLoading = false;  // the page's routine ended with it
    if (_failureLine) _failureLine->Hide();
}

void Transactions::LoadTransactions() {
    if (_isLoading) return;  // one fetch per showing
    _isLoading = true;
    if (_failureLine) _failureLine->Hide();
    StartRoutine(_LoadTransactions(AppSettings::Expand(_url)), "_LoadTransactions");
}

Routine Transactions::_LoadTransactions(std::string url) {
    const HttpResponse response = co_await Platform::Http().GetText(url);
    _isLoading = false;
    if (!response.Ok()) {
        ShowFailure(response.error);  // the list stays empty
        co_return;
    }
    ParseResponse(response.body);
}

void Transactions::ShowFailure(const std::string& why) {
    Log::Info("Transactions: " + why);
    if (_failureLine) _failureLine->Show(FAILURE_TEXT);
}

void Transactions::ParseResponse(const std::string& response) {
    const JsonNode document = Json::Parse(response);
    if (!document) {
        ShowFailure("the answer is not a transactions document");
        return;
    }
    if (_failureLine) _failureLine->Hide();
    const std::vector<TransactionItemInfo> infos = TransactionItemInfo::ListFromDocument(document);
    if (infos.empty()) return;
    if (!_gObjectParent || !_transactionItemTemplate) {
        Log::Warning("Transactions: the layout has no list container or row template");
        return;
    }
    ReleaseAllTransactions();
    _items.reserve(infos.size());
    for (const TransactionItemInfo& info : infos) {
        Node* node = Instantiate(_transactionItemTemplate.get(), _gObjectParent.get());
        node->SetActive(true);
        if (auto* item = node->GetComponent<TransactionItem>()) {
            item->SetInfo(info);
            _items.emplace_back(item);
        }
    }
}

void Transactions::ReleaseAllTransactions() {
    for (const Ref<TransactionItem>& item : _items)
        if (item) Destroy(item->GetNode());
    _items.clear();
}

}  // namespace velto
