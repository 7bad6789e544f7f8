#include "app/live/LiveGameManager.h"

#include "app/live/LiveDocument.h"
#include "app/live/LiveGameLayout.h"
#include "app/live/PlayByPlay.h"
#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "app/shell/SceneQueries.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace velto {

namespace {

constexpr const char* kLatestNewsPage = "Latest News";
constexpr const char* kPlayByPlayPage = "Play By Play";

bool IsCurrentLivePage(const char* name) {
    const PageManager* pages = PageManager::Instance();
    const Page* page = pages ? pages->CurrentPageObject() : nullptr;
    return page && page->Name() == name;
}

}  // namespace

void LiveGameManager::Awake() {
    if (!_instance) _instance = this;
}

void LiveGameManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void LiveGameManager::CheckIfTheresAGame() {
    const std::string url = AppSettings::Expand(_useTestUrl ? _pbpTestUrl : _playByPlayUrl);
    StartRoutine(_CheckIfTheresAGame(++_requestsMade, url), "_CheckIfTheresAGame");
}

Routine LiveGameManager::_CheckIfTheresAGame(uint64_t sequence, std::string url) {
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web) {
        Log::Warning("Live game: no web request service in the scene");
        co_return;
    }
    const std::string text = co_await web->Request(url);
    OnTextDownloaded(sequence, text);
}

void LiveGameManager::OnTextDownloaded(uint64_t sequence, const std::string& text) {
    // A check that was overtaken by a later one says nothing about now.
    if (sequence <= _lastApplied) return;
    _lastApplied = sequence;
    Evaluate(text);
}

void LiveGameManager::Evaluate(const std::string& text) {
    if (VeltoWebRequest::IsFailure(text)) {
        // A pending request of the user's is answered by the next check that gets through.
        _isThereAGame = false;
        ApplyToLayout();
        return;
    }
    const JsonNode document = Json::Parse(text);
    if (!document) {
        Log::Info("Live game: the answer is not a document; nothing changes");
        return;
    }
    const JsonNode games = LiveDocument::Entries(document, "Play_by_Play");
    const std::string link = games ? LiveDocument::WebAddress(JsonValue::Text(games[0]["link"])) : std::string();
    if (games && link.empty()) Log::Warning("Live game: the game in progress has no web address; counted as none");

    if (link.empty()) {
        _isThereAGame = false;
        if (_onRefresh) {
            if (auto* toast = Platform::Find<Toast>()) toast->Show(NO_GAME_TOAST, ToastDuration::Long);
            _onRefresh = false;
        }
        ApplyToLayout();
        return;
    }

    _playByPlayGameURL = link;
    ShowTeamLogo(JsonValue::Text(games[0]["homeLogo"]), false);
    ShowTeamLogo(JsonValue::Text(games[0]["awayLogo"]), true);
    _isThereAGame = true;
    if (_onRefresh) {
        GoToPlayByPlay();
        _onRefresh = false;
    }
    ApplyToLayout();
}

void LiveGameManager::ApplyToLayout() {
    LiveGameLayout* layout = FindInScene<LiveGameLayout>();
    if (!layout) return;
    if (IsCurrentLivePage(kLatestNewsPage)) layout->UpdateAnchors();
    if (Node* panel = layout->PlayByPlayPanel()) panel->SetActive(_isThereAGame);
}

void LiveGameManager::ShowTeamLogo(const std::string& url, bool isAway) {
    // The same game every minute would download and redraw the same two pictures; a logo is fetched again
    // only when its address changes or its last download failed.
    if (url.empty() || url == _shownLogoUrls[isAway ? 1 : 0]) return;
    StartRoutine(_SetPBPTeamLogo(url, isAway), "_SetPBPTeamLogo");
}

Routine LiveGameManager::_SetPBPTeamLogo(std::string url, bool isAway) {
    // Downloaded directly, not through the request service; a failure keeps the logo shown before.
    const PictureResponse picture = co_await Platform::Http().GetPicture(url);
    if (!picture.Ok() || !picture.texture) co_return;
    LiveGameLayout* layout = FindInScene<LiveGameLayout>();
    if (!layout) co_return;
    layout->SetTeamLogo(picture.texture, isAway);
    _shownLogoUrls[isAway ? 1 : 0] = std::move(url);
}

void LiveGameManager::GoToPlayByPlay() {
    CheckIfTheresAGame();  // what it finds decides the next tap; this one uses what is known now
    if (!_isThereAGame) {
        if (_pbpPrompt)
            Tween::ScaleTo(_pbpPrompt.get(), {{"scale", Vector3(1, 1, 1)}, {"time", PROMPT_TWEEN_TIME}, {"easetype", "linear"}});
        return;
    }
    PageManager* pages = PageManager::Instance();
    if (!pages) return;
    pages->GoToPage(PageManager::PLAY_BY_PLAY_PAGE);
    if (!IsCurrentLivePage(kPlayByPlayPage)) return;
    if (auto* playByPlay = pages->CurrentPageObject()->GetNode()->GetComponent<PlayByPlay>())
        playByPlay->ShowWebView(_playByPlayGameURL);
}

void LiveGameManager::HidePBPPrompt() {
    if (_pbpPrompt)
        Tween::ScaleTo(_pbpPrompt.get(), {{"scale", Vector3(0, 0, 0)}, {"time", PROMPT_TWEEN_TIME}, {"easetype", "linear"}});
}

void LiveGameManager::RefreshToCheck() {
    _onRefresh = true;
    AppSceneManager* scenes = AppSceneManager::Instance();
    if (!scenes) {
        CheckIfTheresAGame();
        return;
    }
    Ref<LiveGameManager> self = this;
    // Not self-removing: the screen goes once the check has been sent.
    scenes->DisplayLoadingScreen(
        [self] {
            if (self) self->CheckIfTheresAGame();
        },
        false);
}

}  // namespace velto
