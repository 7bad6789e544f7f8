/*
 * Fetches the entry list when the page is shown, builds one row per entry and drops the rows when
 * it is hidden. LoadHistory guards against overlapping requests, the routine awaits the answer,
 * and ParseResponse replaces the rows or shows the failure or empty line. Each row's tap carries
 * its own copy of the texts, so the detail panel needs no further request.
 */
#include "app/engagement/ScanHistoryPage.h"

#include "app/engagement/BallAnimationController.h"
#include "app/engagement/ConfettiParticleSystemExampleScript.h"
#include "app/net/UrlEncode.h"
#include "app/net/VeltoWebRequest.h"
#include "app/platform/Util.h"
#include "app/shell/AppSettings.h"
#include "app/ui/ScreenSize.h"
#include "engine/platform/Json.h"
#include "engine/platform/Utf8.h"
#include "engine/ui/LayoutElement.h"

namespace velto {

namespace {

// Bounds the texts taken from the document before they reach the row and the detail panel.
constexpr size_t kLongestHistoryText = 4000;

std::string HistoryText(const std::string& text) { return std::string(Utf8::Prefix(text, kLongestHistoryText)); }

}  // namespace

void ScanHistoryPage::OnEnable() {
    // A detail panel left open on the last visit must not cover the fresh list.
    HideDescription();
    LoadHistory();
}

void ScanHistoryPage::OnDisable() {
    ReleaseAllItems();
    if (_failureLine) _failureLine->Hide();
    if (_emptyLine) _emptyLine->SetActive(false);
    // Also clears _isLoading; left set, it would make LoadHistory return at once on the next
    // visit.
    SetLoading(false);
}

void ScanHistoryPage::SetLoading(bool loading) {
    _isLoading = loading;
    if (_loadingIndicator) _loadingIndicator->SetActive(loading);
}

void ScanHistoryPage::LoadHistory() {
    if (_isLoading || !IsActiveAndEnabled()) return;
    if (!VeltoWebRequest::Instance()) {
        Log::Warning("ScanHistoryPage: no web request service in the scene");
        return;
    }
    SetLoading(true);
    if (_failureLine) _failureLine->Hide();
    if (_emptyLine) _emptyLine->SetActive(false);
    // The parameter is appended as it is, so the expanded address must already end where a query
    // parameter can follow, such as after "?" or "&". Encoding keeps special characters in the
    // token from splitting the query.
    StartRoutine(_LoadHistory(AppSettings::Expand(_checkEntryUrl) + "token=" + UrlEncode(Util::CurrentTokenId())),
                 "_LoadHistory");
}

Routine ScanHistoryPage::_LoadHistory(std::string url) {
    const std::string text = co_await VeltoWebRequest::Instance()->Request(url);
    SetLoading(false);
    ParseResponse(text);
}

void ScanHistoryPage::ParseResponse(const std::string& response) {
    // Rows go before parsing, so a failed reload does not leave old results under the failure
    // line.
    ReleaseAllItems();
    const JsonNode document = Json::Parse(response);
    if (!document) {
        // The distinction is for the log only; the user sees the same failure line either way.
        Log::Info(VeltoWebRequest::IsFailure(response) ? "ScanHistoryPage: the request failed"
                                                       : "ScanHistoryPage: the answer is not an entry list");
        if (_failureLine) _failureLine->Show(FAILURE_TEXT);
        return;
    }
    const std::vector<RaffleEntryInfo> entries = RaffleEntryInfo::ListFromDocument(document);
    if (_emptyLine) _emptyLine->SetActive(entries.empty());
    if (entries.empty()) return;
    if (!_gObjectParent || !_scanHistoryItemTemplate) {
        Log::Warning("ScanHistoryPage: the layout has no list container or row template");
        return;
    }
    // A zero or negative layout value falls back to 15, which also avoids dividing by zero. On a
    // screen 1500 high, 15 gives rows of at least 100.
    const float divisor = _elementSizeByScreenHeight > 0 ? _elementSizeByScreenHeight : 15;
    const float minHeight = static_cast<float>(ScreenSize::Height()) / divisor;
    Ref<ScanHistoryPage> self = this;
    for (const RaffleEntryInfo& entry : entries) {
        Node* node = Instantiate(_scanHistoryItemTemplate.get(), _gObjectParent.get());
        node->SetActive(true);
        node->Transform().SetLocalScale({1, 1, 1});
        if (auto* layout = node->GetComponent<LayoutElement>()) layout->SetMinHeight(minHeight);
        auto* item = node->GetComponent<ScanHistoryItem>();
        if (!item) continue;
        const std::string title = HistoryText(entry._raffleId);
        const std::string detail = HistoryText(entry.DetailText());
        // An undecided entry never celebrates, even if its winner flag is set.
        const bool celebrate = !entry.IsOngoing() && entry._isWinner;
        // The texts are captured by value because the entries vector ends with this method, while
        // a tap comes later. The page reference is checked at tap time for the same reason.
        item->SetInfo(title, entry.ResultText(), false, [self, title, detail, celebrate] {
            if (!self) return;
            self->DisplayDescription(title, detail);
            if (celebrate) self->Celebrate();
        });
        _items.emplace_back(item);
    }
}

void ScanHistoryPage::DisplayDescription(const std::string& title, const std::string& description) {
    if (_descriptionTitle) _descriptionTitle->SetText(title);
    if (_descriptionText) _descriptionText->SetText(description);
    if (_descriptionPage) _descriptionPage->SetActive(true);
}

void ScanHistoryPage::HideDescription() {
    if (_descriptionPage) _descriptionPage->SetActive(false);
}

void ScanHistoryPage::Celebrate() {
    if (!_raffleCelebration) return;
    // Balls and confetti are looked up separately, so a layout may carry either one alone.
    if (auto* balls = _raffleCelebration->GetComponent<BallAnimationController>()) balls->StartAnimation();
    if (auto* confetti = _raffleCelebration->GetComponent<ConfettiParticleSystemExampleScript>())
        confetti->PlayAllParticleSystems();
}

void ScanHistoryPage::ReleaseAllItems() {
    for (const Ref<ScanHistoryItem>& item : _items)
        if (item) Destroy(item->GetNode());
    _items.clear();
}

}  // namespace velto
