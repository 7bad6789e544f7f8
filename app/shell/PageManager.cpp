/*
 * Drives the app's navigation: it shows one page at a time, keeps the history that Back walks
 * through, and runs the menu and the player profile laid over the pages. Page changes go through
 * GoToPage, which closes overlays, records the visit, swaps the pages and then updates title and
 * menu highlight. Back first offers the press to whatever is open and takes a history step only
 * when nothing claims it. At start-up it also requests the league, the published version and the
 * team logos, whose answers arrive later through handlers. Pages and services are reached through
 * hook interfaces, and a missing one is skipped.
 */
#include "app/shell/PageManager.h"

#include "app/shell/SceneQueries.h"

#include "app/net/VeltoWebRequest.h"
#include "app/platform/JsonValue.h"
#include "app/platform/Util.h"
#include "app/shell/AppInfo.h"
#include "app/shell/AppSettings.h"
#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Device.h"
#include "engine/platform/Http.h"
#include "engine/platform/Json.h"
#include "engine/platform/Memory.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Input.h"

namespace velto {

namespace {

constexpr const char* kLatestNews = "Latest News";
constexpr const char* kTeamsAndPlayers = "Teams & Players";
constexpr const char* kVeltoLive = "Velto Live";
constexpr const char* kEventsAndPromos = "Events & Promos";
constexpr const char* kPlayByPlay = "Play By Play";

constexpr float kMenuTweenTime = 0.15f;
constexpr float kProfileOpenTime = 0.25f;
constexpr float kProfileCloseTime = 0.4f;
constexpr float kVersionPromptTime = 0.5f;

void SetActive(const Ref<Node>& node, bool active) {
    if (node) node->SetActive(active);
}

}  // namespace

// ---- instance and start-up ---------------------------------------------------------------------------------

void PageManager::Awake() {
    // The first navigator to wake keeps the slot; OnDestroy empties it only for that same object,
    // so a second one going away does not unset it.
    if (!_instance) _instance = this;
}

void PageManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void PageManager::Start() {
    // These three only start routines; their answers are handled after a web request completes, so
    // nothing below may count on the league, version or logos being there.
    GetCurrentVersion();
    GetCurrentLeagueCompetition();
    GetTeamLogos();

    // The method is found by this text, so renaming CheckIfTheresAGame means changing the string
    // too.
    InvokeRepeating("CheckIfTheresAGame", 0, LIVE_GAME_CHECK_INTERVAL);

    // A default highlight. GoToPage below moves it to the starting page's entry, so it lasts only
    // when that page has no entry in the menu.
    if (!_overlayMenuButtons.empty()) SetOverlayMenuButtonState(_overlayMenuButtons[0].get());

    _currentPageObject = PageAt(_startingPage);
    ShowTitle(_currentPageObject.get());

    GoToPage(_startingPage);
    // GoToPage hides just the page that was current; this pass also switches off any other page
    // the scene left active.
    for (int i = 0; i < static_cast<int>(_pages.size()); ++i) SetPageState(i, i == _startingPage);

    if (Util::GetAccountLogState() == 1) GetCurrentAccountDetails();
}

void PageManager::Update() {
    // Only a phone has the hardware keys; its Menu key steps back as the Back key does.
    if (Platform::Kind() != PlatformKind::Android) return;
    if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::Menu)) Back();
}

void PageManager::CheckIfTheresAGame() {
    if (auto* live = FindInScene<LiveGameHooks>()) live->CheckIfTheresAGame();
}

void PageManager::GetCurrentAccountDetails() {
    if (auto* accounts = Accounts()) accounts->GetCurrentAccountDetails();
}

void PageManager::UpdateMenuOverlay() {
    if (auto* accounts = Accounts()) accounts->UpdateMenuOverlay();
}

AccountHooks* PageManager::Accounts() const { return _accounts.Get(); }

// ---- page switching ----------------------------------------------------------------------------------------

Page* PageManager::PageAt(int pageIdx) const {
    // Null for a number outside the list, negative ones included; callers test for it instead of
    // checking the range themselves.
    if (pageIdx < 0 || pageIdx >= static_cast<int>(_pages.size())) return nullptr;
    return _pages[static_cast<size_t>(pageIdx)].get();
}

template <class Hooks>
Hooks* PageManager::PageHooksOf(int pageIdx) const {
    Page* page = PageAt(pageIdx);
    return page ? page->GetNode()->GetComponent<Hooks>() : nullptr;
}

// The special rules of Back and the menu are chosen by the page's name, the same text ShowTitle
// displays. Renaming a page therefore changes its title and also detaches it from its rule, unless
// the constant above is changed with it.
bool PageManager::CurrentPageIs(const char* name) const {
    const Page* page = PageAt(_currentPage);
    return page && page->Name() == name;
}

// Without a page both titles are emptied, so no earlier title stays behind.
void PageManager::ShowTitle(const Page* page) {
    const std::string title = page ? page->Name() : std::string();
    if (_mainPageTitle) _mainPageTitle->SetText(title);
    if (_overlayPageTitle) _overlayPageTitle->SetText(title);
}

void PageManager::SetBackButtonVisible(bool visible) { SetActive(_backButton, visible); }

void PageManager::ShowExitPrompt() { SetActive(_exitAppPrompt, true); }

void PageManager::ApplyOrientation(int pageNumber) {
    if (auto* device = Platform::Find<Device>())
        device->SetOrientation(pageNumber == PLAY_BY_PLAY_PAGE ? ScreenOrientation::AutoRotation
                                                               : ScreenOrientation::Portrait);
}

void PageManager::GoToPage(int pageNumber) {
    if (auto* memory = Platform::Find<Memory>()) memory->Collect();

    // Closing the menu may reopen the web view of the page that is still current, so this has to
    // come before _currentPage changes and before that page is hidden.
    if (_isMenuOpen) OnTapMenu(true);
    if (_isPlayerInfoOpen) ClosePlayerInfoPage();
    if (AccountHooks* accounts = Accounts()) {
        if (accounts->IsSignInPageOpen()) accounts->DisplaySignInPage(false);
        if (accounts->IsSignUpPageOpen()) accounts->DisplaySignUpPage(false);
        if (accounts->IsAccountDetailsPageOpen()) accounts->DisplayAccountDetailsPage(false);
        if (accounts->IsForgotPasswordPageOpen()) accounts->DisplayForgotPasswordPage(false);
        if (accounts->IsChangePasswordPageOpen()) accounts->DisplayChangePasswordPage(false);
    }

    // Back clears _shouldRecord around its own call, so stepping back does not add a new entry.
    // The button needs two entries, since the last one is the page on show: [0] hides it, [0, 3]
    // shows it.
    if (_shouldRecord) _pageHistory.push_back(pageNumber);
    SetBackButtonVisible(_pageHistory.size() > 1);

    // Hiding comes before showing, so choosing the current page again switches it off and on and
    // ends with it visible. In the opposite order it would end hidden.
    SetPageState(_currentPage, false);
    SetPageState(pageNumber, true);
    // After the old page's hide handlers: leaving the live page turns the screen back to portrait, and the
    // play-by-play page must still be free to rotate.
    ApplyOrientation(pageNumber);

    _currentPage = pageNumber;
    ShowTitle(PageAt(pageNumber));
    // A page number beyond the menu's entries leaves the highlight where it was.
    if (pageNumber >= 0 && pageNumber < static_cast<int>(_overlayMenuButtons.size()))
        SetOverlayMenuButtonState(_overlayMenuButtons[static_cast<size_t>(pageNumber)].get());
    _currentPageObject = PageAt(pageNumber);
}

void PageManager::SetPageState(int pageIdx, bool state) {
    if (Page* page = PageAt(pageIdx)) page->GetNode()->SetActive(state);
}

// Switches every other entry off in the same pass, so at most one stays lit; a null argument turns
// them all off.
void PageManager::SetOverlayMenuButtonState(OverlayMenuButton* overlayMenuButton) {
    for (const Ref<OverlayMenuButton>& entry : _overlayMenuButtons)
        if (entry) entry->SetState(entry.get() == overlayMenuButton);
}

void PageManager::ExitApp() {
    if (Engine* engine = Engine::Current()) engine->Quit();
}

void PageManager::OpenUrl(std::string url) {
    if (auto* browser = Platform::Find<Browser>())
        browser->OpenUrl(url);
    else
        Log::Warning("PageManager: no address opener on this platform");
}

// ---- Back ----------------------------------------------------------------------------------------------------

void PageManager::Back() {
    // One press closes one thing. The profile overlay is asked first, then the account overlays,
    // then what the page itself has open, and the history comes last.
    if (_isPlayerInfoOpen) {
        ClosePlayerInfoPage();
        return;
    }
    if (AccountHooks* accounts = Accounts()) {
        // Sign-up, forgotten password and change password are tested before sign-in, so if one of
        // them is open together with the sign-in page, it closes first and sign-in waits for the
        // next press.
        if (accounts->IsSignUpPageOpen()) return accounts->DisplaySignUpPage(false);
        if (accounts->IsForgotPasswordPageOpen()) return accounts->DisplayForgotPasswordPage(false);
        if (accounts->IsChangePasswordPageOpen()) return accounts->DisplayChangePasswordPage(false);
        if (accounts->IsSignInPageOpen()) return accounts->DisplaySignInPage(false);
        if (accounts->IsAccountDetailsPageOpen()) return accounts->DisplayAccountDetailsPage(false);
    }

    Page* page = PageAt(_currentPage);
    if (page && CurrentPageIs(kLatestNews)) {
        if (auto* news = page->GetNode()->GetComponentInChildren<NewsListHooks>(true)) {
            if (news->InPage2()) {
                // With no earlier page to return to, the button has no use once the article is
                // closed. With a longer history it stays for the list.
                if (_pageHistory.size() <= 1) SetBackButtonVisible(false);
                news->GoToNewsList();
                return;
            }
            // On the news list with nothing behind it, Back asks about leaving the app instead of
            // falling through to the history step.
            if (_pageHistory.size() < 2) {
                ShowExitPrompt();
                return;
            }
        }
    }
    if (page && CurrentPageIs(kTeamsAndPlayers)) {
        if (auto* teams = page->GetNode()->GetComponent<TeamsPageHooks>()) {
            // Tested before InPage2, so a team opened from the standings leads back to the
            // standings and not to the teams list. The flag is set by
            // GoToTeamsAndPlayersViaStandings.
            if (_isPageLoadedByStandings) {
                GoToPage(STANDINGS_PAGE);
                _isPageLoadedByStandings = false;
                return;
            }
            if (teams->InPage2()) {
                teams->LoadTeamsList();
                return;
            }
        }
    }
    if (page && CurrentPageIs(kVeltoLive)) {
        auto* live = page->GetNode()->GetComponent<LivePageHooks>();
        if (live && live->IsWebViewOpen()) live->DestroyWebview();  // and go on to the history step
    } else if (page && CurrentPageIs(kEventsAndPromos)) {
        auto* events = page->GetNode()->GetComponent<EventsPageHooks>();
        if (events && events->InPage2()) {
            events->GoToEventsList();
            return;
        }
    }

    // A page with something of its own open (a viewer, a grid over its list, a video) closes that first.
    if (page) {
        auto* open = page->GetNode()->GetComponentInChildren<PageBackHooks>();
        if (open && open->HandleBack()) return;
    }

    // The last entry is the current page, so it is dropped and the one before it is shown. From
    // [0, 3, 5] the pop leaves [0, 3] and page 3 opens; were recording still on, GoToPage would
    // append 3 again and the history would never shrink.
    _shouldRecord = false;
    if (_pageHistory.empty()) {
        ShowExitPrompt();
    } else if (_pageHistory.size() > 1) {
        _pageHistory.pop_back();
        GoToPage(_pageHistory.back());
    }
    _shouldRecord = true;
}

// ---- menu ------------------------------------------------------------------------------------------------------

void PageManager::OnTapMenu(bool shouldReDisplay) {
    // Taps during the scale animation are ignored. The flag is raised again by OnTweenComplete or
    // OnTweenCloseComplete, which the tween calls by name; without a menu node they are called
    // directly, as otherwise the menu would stay locked.
    if (!_canTapMenu) return;
    _canTapMenu = false;

    if (_isMenuOpen) {
        _isMenuOpen = false;
        SetActive(_menuButton, true);
        if (_overlayMenu)
            Tween::ScaleTo(_overlayMenu.get(), {{"scale", _toClose}, {"time", kMenuTweenTime}, {"easetype", "easeInBack"},
                                                {"oncomplete", "OnTweenCloseComplete"}, {"oncompletetarget", GetNode()}});
        else
            OnTweenCloseComplete();
        // Counterpart of the opening branch, which destroys the web view of these two pages:
        // closing the menu brings it back with the address the page remembers. Callers passing
        // false leave the web view alone both ways.
        if (shouldReDisplay) {
            Page* page = PageAt(_currentPage);
            if (page && CurrentPageIs(kPlayByPlay)) {
                if (auto* pbp = page->GetNode()->GetComponent<PlayByPlayPageHooks>()) pbp->OpenWebviewUrl(pbp->CurrentUrlOpen());
            } else if (page && CurrentPageIs(kVeltoLive)) {
                if (auto* live = page->GetNode()->GetComponent<LivePageHooks>()) live->ShowCurrentlyOpenURL();
            }
        }
        return;
    }

    _isMenuOpen = true;
    UpdateMenuOverlay();  // the account block: "LOGIN" or the signed-in user's first name
    SetActive(_menuButton, false);
    SetActive(_overlayCover, true);
    if (_overlayMenu)
        Tween::ScaleTo(_overlayMenu.get(), {{"scale", _toOpen}, {"time", kMenuTweenTime}, {"easetype", "linear"},
                                            {"oncomplete", "OnTweenComplete"}, {"oncompletetarget", GetNode()}});
    else
        OnTweenComplete();
    if (shouldReDisplay) {
        Page* page = PageAt(_currentPage);
        if (page && CurrentPageIs(kPlayByPlay)) {
            if (auto* pbp = page->GetNode()->GetComponent<PlayByPlayPageHooks>()) pbp->DestroyWebview();
        } else if (page && CurrentPageIs(kVeltoLive)) {
            if (auto* live = page->GetNode()->GetComponent<LivePageHooks>()) live->DestroyWebview();
        }
    }
}

void PageManager::OnTweenComplete() { _canTapMenu = true; }

// The cover goes only now, so it stays up for the whole closing animation.
void PageManager::OnTweenCloseComplete() {
    SetActive(_overlayCover, false);
    _canTapMenu = true;
}

// ---- profile overlay ---------------------------------------------------------------------------------------

void PageManager::OpenPlayerInfoPage(PlayerItem* playerItem) {
    if (_playerInfoPage) {
        // The overlay is made active before the player is handed over, so its enable handlers have
        // run by the time SetPlayerInfo is called.
        _playerInfoPage->SetActive(true);
        Tween::ScaleTo(_playerInfoPage.get(), {{"scale", _toOpen}, {"time", kProfileOpenTime}, {"easetype", "linear"}});
        if (auto* profile = _playerInfoPage->GetComponentInChildren<PlayerInfoPageHooks>(true))
            profile->SetPlayerInfo(playerItem);
    }
    _isPlayerInfoOpen = true;
}

void PageManager::ClosePlayerInfoPage() {
    if (_playerInfoPage)
        Tween::ScaleTo(_playerInfoPage.get(), {{"scale", _toClose}, {"time", kProfileCloseTime}, {"easetype", "easeInBack"},
                                               {"oncomplete", "OnClosePlayerInfoPage"}, {"oncompletetarget", GetNode()}});
    // Cleared at once, while the node is switched off only when the 0.4 second tween ends. A Back
    // press during the animation therefore already goes to the page below.
    _isPlayerInfoOpen = false;
}

void PageManager::OnClosePlayerInfoPage() { SetActive(_playerInfoPage, false); }

void PageManager::GoToTeamsAndPlayersViaStandings(TeamItem* teamItem) {
    // The page is switched to first, so LoadTeamInfo works on a page that is already active.
    GoToPage(TEAMS_AND_PLAYERS_PAGE);
    if (auto* teams = PageHooksOf<TeamsPageHooks>(TEAMS_AND_PLAYERS_PAGE)) teams->LoadTeamInfo(teamItem);
    _isPageLoadedByStandings = true;
}

// ---- league context ------------------------------------------------------------------------------------------

Routine PageManager::RequestText(std::string url, void (PageManager::*handler)(const std::string&)) {
    // The address and the handler are taken by value, so the coroutine keeps its own copies across
    // the wait. Without the web service the handler is not called at all, and the state it would
    // set stays as it was.
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web) {
        Log::Warning("PageManager: no web request service in the scene");
        co_return;
    }
    // Owned by the navigator: an answer that arrives after the scene went is dropped.
    const std::string text = co_await web->Request(AppSettings::Expand(url));
    (this->*handler)(text);
}

void PageManager::GetCurrentLeagueCompetition() {
    StartRoutine(RequestText(_leagueURL, &PageManager::OnLeagueTextDownloaded), "GetCurrentLeagueCompetition");
}

void PageManager::GetCurrentVersion() {
    StartRoutine(RequestText(_androidVersionURL, &PageManager::OnVersionTextDownloaded), "GetCurrentVersion");
}

void PageManager::GetTeamLogos() {
    StartRoutine(RequestText(_teamLogosURL, &PageManager::OnTeamLogosDownloaded), "GetTeamLogos");
}

void PageManager::OnLeagueTextDownloaded(const std::string& text) {
    const JsonNode league = Json::Parse(text)["League"];
    // Just the first row counts. An answer with no rows, or one that is not the expected document,
    // leaves the current league unchanged.
    if (league.Count() < 1) return;
    _currentLeague = JsonValue::Text(league[0]["competition_name"]);
}

// A version someone published is a short printable text. Bytes that were not UTF-8 arrive as replacement
// characters, and those never name a release.
bool PageManager::IsPublishedVersion(std::string_view version) {
    // The limit counts bytes, not characters. "1.4.2" passes, while an empty text or one holding a
    // tab (0x09) does not. The cast to unsigned char in the loop matters where char is signed:
    // bytes of non-ASCII letters would be negative there and be refused as control characters.
    constexpr size_t kLongestVersion = 64;
    if (version.empty() || version.size() > kLongestVersion) return false;
    if (version.find("\xEF\xBF\xBD") != std::string_view::npos) return false;
    for (const char c : version)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

void PageManager::OnVersionTextDownloaded(const std::string& text) {
    const JsonNode doc = Json::Parse(text);
    // A failed request changes nothing; any answer that is a document decides.
    if (!doc) return;
    // The label shows the application's version string; compare with that, not with the label's text,
    // which still holds the layout's placeholder while the menu has never been opened.
    // Only a published version decides: a document without one (null, a number, the wrong shape) is a failed
    // check, so the store prompt never opens for a version nobody released.
    const JsonNode version = doc["App Version"][0]["version"];
    if (version.GetKind() != JsonNode::Kind::String || !IsPublishedVersion(version.View())) {
        Log::Warning("Version check: the version document holds no version; no update prompt");
        return;
    }
    // Compared as exact text, not by order: "1.3" and "1.3.0" count as different and open the
    // prompt.
    if (version.View() == AppInfo::Version())
        HideVersionPrompt();
    else
        DisplayVersionPrompt();
}

// Works by scaling alone and does not activate the node, so the prompt has to be active already to
// become visible.
void PageManager::DisplayVersionPrompt() {
    if (_updateVersionPrompt)
        Tween::ScaleTo(_updateVersionPrompt.get(), {{"scale", Vector3(1, 1, 1)}, {"time", kVersionPromptTime}, {"easetype", "linear"}});
}

void PageManager::HideVersionPrompt() { SetActive(_updateVersionPrompt, false); }

void PageManager::GoToStorePage() {
    // The two parts are joined without a separator, so the setting has to end exactly where the
    // package identifier begins.
    const std::string url = AppSettings::Get(AppSettings::STORE_LISTING_URL) + AppInfo::PackageIdentifier();
    if (auto* browser = Platform::Find<Browser>())
        browser->OpenStoreUrl(url);
    else
        Log::Warning("PageManager: no address opener on this platform");
}

void PageManager::OnTeamLogosDownloaded(const std::string& text) {
    const JsonNode logos = Json::Parse(text)["Logos"];
    for (int i = 0; i < logos.Count(); ++i) {
        std::string code = JsonValue::Text(logos[i]["teamCode"]);
        // Rows without a team code look up the empty code; no picture may answer them.
        if (code.empty()) continue;
        // Each row gets its own routine, so the downloads overlap and may finish in any order.
        StartRoutine(DownloadLogos(std::move(code), JsonValue::Text(logos[i]["t1"])), "DownloadLogos");
    }
}

Routine PageManager::DownloadLogos(std::string logoName, std::string url) {
    const PictureResponse response = co_await Platform::Http().GetPicture(url);
    if (!response.Ok() || !response.texture) co_return;
    // Checked after the download because two rows with one code can be under way together. The
    // first to finish wins, whichever was listed first, and a failed download leaves the code free
    // for another row.
    for (const std::string& name : teamLogoNames)
        if (name == logoName) co_return;  // the first picture of a code stays
    // Both lists grow together with no wait between them, so index i names the same team in each.
    // GetTeamLogoFromList depends on this.
    teamLogoNames.push_back(std::move(logoName));
    _teamLogos.push_back(response.texture);
}

// Null for an unknown code and also while its picture is still loading, so callers must cope with
// null and may ask again later.
TexturePtr PageManager::GetTeamLogoFromList(const std::string& teamCode) const {
    for (size_t i = 0; i < teamLogoNames.size(); ++i)
        if (teamLogoNames[i] == teamCode) return _teamLogos[i];
    return nullptr;
}

}  // namespace velto
