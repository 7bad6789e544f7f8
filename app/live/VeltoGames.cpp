/*
 * Loads the league's apps once and builds a row for each. Showing the page leads through LoadGames
 * and its routine to OnTextDownloaded, which either builds the rows or shows the failure line.
 * `_isLoading` blocks a second request while one is running, and `_isInitialized` blocks further
 * ones after a success.
 */
#include "app/live/VeltoGames.h"

#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "app/ui/SizeFitter.h"
#include "engine/core/Log.h"

namespace velto {

void VeltoGames::OnEnable() {
    // Checked before the loading screen appears, so a page with nothing to request doesn't show
    // it.
    if (_isInitialized || _isLoading || AppSettings::Expand(_url).empty()) return;
    if (AppSceneManager* scenes = AppSceneManager::Instance()) scenes->DisplayLoadingScreen(nullptr, true);
    LoadGames();
}

void VeltoGames::OnDisable() {
    // Left set, the flag would make every later showing return early, since the stopped routine
    // can no longer clear it.
    _isLoading = false;  // the page's request ended with it
    if (_failureLine) _failureLine->Hide();
}

void VeltoGames::LoadGames() {
    const std::string url = AppSettings::Expand(_url);
    // Tested again because LoadGames can also be called without OnEnable.
    if (_isInitialized || _isLoading || url.empty()) return;
    if (!VeltoWebRequest::Instance()) {
        Log::Warning("League apps: no web request service in the scene");
        return;
    }
    // Set before the routine starts, so that the routine's own reset comes last.
    _isLoading = true;
    if (_failureLine) _failureLine->Hide();
    StartRoutine(_LoadGames(url), "_LoadGames");
}

Routine VeltoGames::_LoadGames(std::string url) {
    const std::string text = co_await VeltoWebRequest::Instance()->Request(url);
    // Cleared before the answer is read, so a failed one can be followed by a new attempt.
    _isLoading = false;
    OnTextDownloaded(text);
}

void VeltoGames::OnTextDownloaded(const std::string& text) {
    if (_isInitialized) return;  // one list per run
    const JsonNode document = Json::Parse(text);
    if (!document) {
        // A failed request also ends here if its text does not parse, and the reason is taken from
        // that same text.
        ShowFailure(FailureLine::Reason(text));
        return;
    }
    const std::vector<VeltoGameItemInfo> apps = VeltoGameItemInfo::ListFromDocument(document);
    // Only a list with apps needs the container and template. Returning here leaves
    // `_isInitialized` false, so the next showing requests again.
    if (!apps.empty() && (!_parent || !_gameItemTemplate)) {
        Log::Warning("League apps: the layout has no list container or row template");
        return;
    }
    for (const Ref<VeltoGameItem>& item : _items)
        if (item) Destroy(item->GetNode());
    _items.clear();
    for (const VeltoGameItemInfo& info : apps) {
        Node* node = Instantiate(_gameItemTemplate.get(), _parent.get());
        node->SetActive(true);
        if (auto* item = node->GetComponent<VeltoGameItem>()) {
            item->SetInfo(info);
            _items.emplace_back(item);
        }
    }
    if (_parent)
        if (auto* fitter = _parent->GetComponent<SizeFitter>()) fitter->Refresh();
    // A document that parses but lists no apps counts as loaded too, and the page then stays empty
    // without asking again.
    _isInitialized = true;
}

void VeltoGames::ShowFailure(const std::string& why) {
    Log::Info("League apps: " + why);
    if (_failureLine) _failureLine->Show(FAILURE_TEXT);
}

}  // namespace velto
