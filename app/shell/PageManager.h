#pragma once
// The hub of the "Main" scene: shows exactly one page at a time, keeps the history for Back, runs the overlay
// menu and the player profile overlay, asks before quitting, and holds the league context shared by the
// pages (competition name, update check, team logos). Reached through `PageManager::Instance()`.
//
// Sections: instance and start-up · page switching · Back · menu · profile overlay · league context

#include <string>
#include <string_view>
#include <vector>

#include "app/shell/OverlayMenuButton.h"
#include "app/shell/Page.h"
#include "app/shell/PageHooks.h"
#include "app/shell/SceneQueries.h"
#include "engine/core/Core.h"
#include "engine/ui/Text.h"

namespace velto {

class PageManager final : public Component {
public:
    static constexpr int HOME_PAGE = 0;
    static constexpr int TEAMS_AND_PLAYERS_PAGE = 1;
    static constexpr int STANDINGS_PAGE = 2;
    static constexpr int PLAY_BY_PLAY_PAGE = 7;
    static constexpr float LIVE_GAME_CHECK_INTERVAL = 60;

    static PageManager* Instance() { return _instance; }

    // ---- Pages
    const std::vector<Ref<Page>>& Pages() const { return _pages; }
    int CurrentPage() const { return _currentPage; }
    Page* CurrentPageObject() const { return _currentPageObject.get(); }
    const std::vector<int>& PageHistory() const { return _pageHistory; }

    void GoToPage(int pageNumber);
    void Back();
    void ClearHistory() { _pageHistory.clear(); }
    void SetPageState(int pageIdx, bool state);
    void SetOverlayMenuButtonState(OverlayMenuButton* overlayMenuButton);
    void ExitApp();
    void OpenUrl(std::string url);

    // ---- Menu
    bool IsMenuOpen() const { return _isMenuOpen; }
    // The quit question is up (a native web view would draw over it).
    bool IsExitPromptShown() const { return _exitAppPrompt && _exitAppPrompt->ActiveInHierarchy(); }
    bool CanTapMenu() const { return _canTapMenu; }
    void OnTapMenu(bool shouldReDisplay);
    void OnTweenComplete();
    void OnTweenCloseComplete();
    // The menu's account block (filled by the account overlays when they exist).
    void UpdateMenuOverlay();

    // ---- Player profile overlay
    bool IsPlayerInfoOpen() const { return _isPlayerInfoOpen; }
    void OpenPlayerInfoPage(PlayerItem* playerItem);
    void ClosePlayerInfoPage();
    void OnClosePlayerInfoPage();
    // A standings row opens its team on the "Teams & Players" page; Back returns to the standings.
    void GoToTeamsAndPlayersViaStandings(TeamItem* teamItem);
    bool IsPageLoadedByStandings() const { return _isPageLoadedByStandings; }

    // ---- League context
    const std::string& CurrentLeague() const { return _currentLeague; }
    const std::vector<TexturePtr>& TeamLogos() const { return _teamLogos; }
    const std::vector<std::string>& TeamLogoNames() const { return teamLogoNames; }
    // The logo of a team code (exact, case-sensitive), or null before it arrived or when it never will.
    TexturePtr GetTeamLogoFromList(const std::string& teamCode) const;

    void GetCurrentLeagueCompetition();
    void GetCurrentVersion();
    void GetTeamLogos();
    void DisplayVersionPrompt();
    void HideVersionPrompt();
    void GoToStorePage();
    void OnLeagueTextDownloaded(const std::string& text);
    void OnVersionTextDownloaded(const std::string& text);
    static bool IsPublishedVersion(std::string_view version);
    void OnTeamLogosDownloaded(const std::string& text);
    Routine DownloadLogos(std::string logoName, std::string url);

    // Start-up work that other parts of the app provide; skipped while they do not exist.
    void CheckIfTheresAGame();
    void GetCurrentAccountDetails();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Routine RequestText(std::string url, void (PageManager::*handler)(const std::string&));
    template <class Hooks>
    Hooks* PageHooksOf(int pageIdx) const;
    Page* PageAt(int pageIdx) const;
    bool CurrentPageIs(const char* name) const;
    void ShowTitle(const Page* page);
    void SetBackButtonVisible(bool visible);
    void ShowExitPrompt();
    AccountHooks* Accounts() const;
    void ApplyOrientation(int pageNumber);

    static inline PageManager* _instance = nullptr;

    // Pages and history
    std::vector<Ref<Page>> _pages;
    mutable SceneLookup<AccountHooks> _accounts;
    int _startingPage = 0;
    int _currentPage = 0;
    Ref<Page> _currentPageObject;
    std::vector<int> _pageHistory;
    bool _shouldRecord = true;
    std::vector<Ref<OverlayMenuButton>> _overlayMenuButtons;
    Ref<Text> _mainPageTitle;
    Ref<Text> _overlayPageTitle;

    // Menu and overlays
    Ref<Node> _overlayMenu;
    Ref<Node> _overlayCover;
    Ref<Node> _menuButton;
    bool _isMenuOpen = false;
    bool _canTapMenu = true;
    Vector3 _toClose{0, 1, 1};
    Vector3 _toOpen{1, 1, 1};
    Ref<Node> _backButton;
    Ref<Node> _exitAppPrompt;
    Ref<Node> _playerInfoPage;
    bool _isPlayerInfoOpen = false;
    bool _isPageLoadedByStandings = false;

    // League context
    std::string _currentLeague;
    std::string _leagueURL;
    std::string _androidVersionURL;
    std::string _iOSVersionURL;  // configured; the Android document is the one compared on every platform
    std::string _teamLogosURL;
    Ref<Text> _versionNumber;
    Ref<Node> _updateVersionPrompt;
    std::vector<std::string> teamLogoNames;
    std::vector<TexturePtr> _teamLogos;

    VELTO_COMPONENT(PageManager, Component,
                    FIELDS(_pages, _startingPage, _overlayMenuButtons, _mainPageTitle, _overlayPageTitle,
                           _overlayMenu, _overlayCover, _menuButton, _toClose, _toOpen, _backButton,
                           _exitAppPrompt, _playerInfoPage, _currentLeague, _leagueURL, _androidVersionURL,
                           _iOSVersionURL, _teamLogosURL, _versionNumber, _updateVersionPrompt),
                    METHODS(GoToPage, Back, ClearHistory, OnTapMenu, OnTweenComplete, OnTweenCloseComplete,
                            ClosePlayerInfoPage, OnClosePlayerInfoPage, ExitApp, OpenUrl, DisplayVersionPrompt,
                            HideVersionPrompt, GoToStorePage, UpdateMenuOverlay, CheckIfTheresAGame,
                            GetCurrentAccountDetails));
};

}  // namespace velto
