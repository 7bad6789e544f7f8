/*
 * Loads the recap document and builds one row per game, keeping the result for as long as the page
 * object lives. OnEnable reaches GetRecap directly or after the loading screen, and _GetRecap
 * passes the reply text to OnTextDownloaded, which parses it and fills the page. _isLoading blocks
 * a second request while one is running, and _isLoaded blocks further ones once a list was built.
 * A failed parse leaves _isLoaded false, so GetRecap can run again.
 */
#include "app/live/GameRecap.h"

#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "app/ui/SizeFitter.h"
#include "engine/core/Log.h"

namespace velto {

void GameRecap::OnEnable() {
    if (_isLoaded || _isLoading) return;
    AppSceneManager* scenes = AppSceneManager::Instance();
    if (!scenes) {
        GetRecap();
        return;
    }
    Ref<GameRecap> self = this;
    scenes->DisplayLoadingScreen(
        [self] {
            if (self && self->IsActiveAndEnabled()) self->GetRecap();  // hidden meanwhile: the next showing loads
        },
        true);
}

// The built rows are kept; only the loading flag is reset, as a routine that ended early can't
// clear it and GetRecap would then refuse to start.
void GameRecap::OnDisable() {
    _isLoading = false;  // the page's request ended with it
    if (_failureLine) _failureLine->Hide();
}

void GameRecap::GetRecap() {
    if (_isLoaded || _isLoading) return;
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web) {
        Log::Warning("Game recaps: no web request service in the scene");
        return;
    }
    _isLoading = true;
    if (_failureLine) _failureLine->Hide();
    StartRoutine(_GetRecap(AppSettings::Expand(_gameRecapServiceURL)), "_GetRecap");
}

Routine GameRecap::_GetRecap(std::string url) {
    const std::string text = co_await VeltoWebRequest::Instance()->Request(url);
    // Cleared before the text is handled, so a failed reply leaves GetRecap free to be called
    // again.
    _isLoading = false;
    OnTextDownloaded(text);
}

void GameRecap::OnTextDownloaded(const std::string& text) {
    if (_isLoaded) return;  // one list per run
    const JsonNode document = Json::Parse(text);
    if (!document) {
        // The request yields plain text in every case, so a failed download shows up here as text
        // that doesn't parse, and the reason is drawn from that text.
        ShowFailure(FailureLine::Reason(text));
        return;
    }
    const std::vector<GameRecapItemInfo> games = GameRecapItemInfo::ListFromDocument(document);
    // Old rows go before the new ones are added, and the two panels are switched as opposites. An
    // empty list is a valid result: it shows the no-games panel and still counts as loaded.
    ClearRows();
    if (_noGameResultsPanel) _noGameResultsPanel->SetActive(games.empty());
    if (_yesGameResultsPanel) _yesGameResultsPanel->SetActive(!games.empty());
    if (!games.empty() && (!_itemTemplate || !_itemParent)) {
        Log::Warning("Game recaps: the layout has no row template or list container");
        return;
    }
    const std::string logoBase = AppSettings::Expand(_teamLogoURL);
    _items.reserve(games.size());
    for (const GameRecapItemInfo& info : games) {
        Node* node = Instantiate(_itemTemplate.get(), _itemParent.get());
        node->SetActive(true);
        if (auto* item = node->GetComponent<GameRecapItem>()) {
            // The logo base has to be set before SetInfo, which builds the logo addresses from it
            // at once.
            item->SetTeamLogoUrl(logoBase);
            item->SetInfo(info);
            _items.emplace_back(item);
        }
    }
    _isLoaded = true;
    if (_itemParent)
        if (auto* fitter = _itemParent->GetComponent<SizeFitter>()) fitter->Refresh();
}

void GameRecap::ClearRows() {
    // A Ref may already be empty if its row was destroyed elsewhere, hence the check; clearing the
    // list afterwards drops the leftover Refs.
    for (const Ref<GameRecapItem>& item : _items)
        if (item) Destroy(item->GetNode());
    _items.clear();
}

void GameRecap::ShowFailure(const std::string& why) {
    Log::Info("Game recaps: " + why);
    if (_failureLine) _failureLine->Show(FAILURE_TEXT);
}

}  // namespace velto
