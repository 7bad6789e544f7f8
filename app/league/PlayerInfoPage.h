#pragma once
// The player profile overlay: photo, name, height and school, shirt number, position and team, the team
// logo, three season averages, a biography, and a statistics table per competition as season totals or per
// game, with buttons to step through the competitions. The navigator opens and closes it; this fills it.
// Replies are matched to the player and mode that asked: opening another player or switching mode drops
// whatever the earlier request still brings, and another player starts from an empty overlay.

#include <cstdint>
#include <string>

#include "app/league/LeagueDocument.h"
#include "app/shell/PageHooks.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/platform/Json.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class PlayerInfoPage final : public Component, public PlayerInfoPageHooks {
public:
    struct PlayerStats {
        Ref<Text> _gp, _min, _pts, _reb, _oreb, _dreb, _ast, _stl, _blk, _tov, _pf, _fgm, _fga, _fgp, _pm2, _pa2, _pp2,
            _pm3, _pa3, _pp3, _ftm, _fta, _ftp;

        VELTO_RECORD(PlayerStats, FIELDS(_gp, _min, _pts, _reb, _oreb, _dreb, _ast, _stl, _blk, _tov, _pf, _fgm, _fga,
                                         _fgp, _pm2, _pa2, _pp2, _pm3, _pa3, _pp3, _ftm, _fta, _ftp));
    };
    static constexpr int FIGURE_COUNT = 23;
    static constexpr const char* FAILURE_TEXT = "Couldn't load the profile. Tap to try again.";
    // The document key of each figure, in the order of PlayerStats.
    static const char* const FIGURE_KEYS[FIGURE_COUNT];

    void SetPlayerInfo(PlayerItem* playerItem) override;
    void SetPlayerInfo(int playerId);
    void RefreshPlayerInfo() { SetPlayerInfo(_currentPlayerId); }
    // Fetches again what failed of the shown player: his document, the statistics of the mode on show, or
    // both (the failure line calls it).
    void ReloadFailed();
    void OnTextDownloaded(const std::string& text);
    void OnPlayerStatDownloaded(const std::string& text);
    void LoadPlayerStatsTotal();
    void LoadPlayerStatsPerGame();
    void GoToPreviousCompetition();
    void GoToNextCompetition();
    void OpenRegularSeasonStats();
    void OpenBiographyPanel();
    void SetStats();
    void ResetStats();
    void ResizePage();
    void SetTeamLogo(TexturePtr texture);
    void OnPlayerImageTextureDownloaded(TexturePtr texture);
    // Bound to the overlay's close button: the same as Back while the overlay is open.
    void ClosePage();

    int CurrentPlayerId() const { return _currentPlayerId; }
    int CurrentCompetitionPage() const { return _currentCompetitionPage; }
    int CurrentMax() const { return _currentMax; }

    // "6'5\" Ateneo": height and school with "null" or empty ones left out, joined by one blank.
    static std::string HeightAndSchool(const std::string& height, const std::string& school);
    // The average in the culture's shortest form, its label in gold on its own line, and a closing break.
    static std::string Average(float value, const char* label);

protected:
    void OnDisable() override;

private:
    void OnPlayerDocument(const LeagueDocument& reply);
    void OnStatsDocument(const LeagueDocument& reply);
    Routine _FetchPlayer(std::string url, uint64_t request);
    Routine _FetchStats(std::string url, uint64_t request);
    void FetchPlayer();
    void LoadStats(bool totals);
    void ShowFailure();
    void HideFailureWhenNothingFails();
    void StyleModeButton(const Ref<Image>& button, bool active);
    void StyleTab(const Ref<Image>& button, bool active);
    std::vector<Text*> Figures() const;
    static void Show(const Ref<Node>& node, bool shown);
    static void Write(const Ref<Text>& text, const std::string& value);
    static Text* LabelOf(const Ref<Image>& button);

    std::string _url;                   // layout: the player id follows
    std::string _playerStatTotalsURL;   // layout: the player id follows
    std::string _playerStatPerGameURL;  // layout: the player id follows
    std::string _manualTeamLogoURL;     // layout: team code + ".png" follows

    Ref<Text> _playerFullName, _playerHeightSchool, _playerGameInfo, _pointsPerGame, _assistsPerGame,
        _reboundsPerGame, _playerBio, _leagueName, _competitionTitle;
    Ref<Image> _playerImage;
    SpritePtr _playerDefaultSprite;
    Ref<Image> _teamLogo;
    SpritePtr _teamLogoDefaultSprite;

    Ref<Image> _statsButton, _biographyButton;
    Color _activeColorMainTab = Color::White();
    Color _inactiveColorMainTab = Color::White();
    Ref<Node> _statsPanel, _biographyPanel;
    Ref<Image> _totalsButton, _perGameButton;
    Color _activeColor = Color::White();
    Color _inactiveColor = Color::White();
    Ref<Node> _previousButton, _nextButton;
    PlayerStats _playerStats;
    Ref<Node> _list, _contentParent;
    Ref<FailureLine> _failureLine;  // over the statistics and biography

    int _currentPlayerId = 0;
    bool _hasPlayer = false;  // some player was asked for since the overlay was made
    int _currentCompetitionPage = 0;
    int _currentMax = 0;
    JsonNode _currentJsonResponse;
    uint64_t _playerRequest = 0;  // the player document (and pictures) that still count
    uint64_t _statsRequest = 0;   // the statistics document that still counts
    bool _showingTotals = true;
    bool _playerFailed = false;  // the shown player's document did not load
    bool _statsFailed = false;   // nor did the statistics of the mode on show

    VELTO_COMPONENT(PlayerInfoPage, Component,
                    FIELDS(_url, _playerStatTotalsURL, _playerStatPerGameURL, _manualTeamLogoURL, _playerFullName,
                           _playerHeightSchool, _playerGameInfo, _pointsPerGame, _assistsPerGame, _reboundsPerGame,
                           _playerBio, _leagueName, _competitionTitle, _playerImage, _playerDefaultSprite, _teamLogo,
                           _teamLogoDefaultSprite, _statsButton, _biographyButton, _activeColorMainTab,
                           _inactiveColorMainTab, _statsPanel, _biographyPanel, _totalsButton, _perGameButton,
                           _activeColor, _inactiveColor, _previousButton, _nextButton, _playerStats, _list,
                           _contentParent, _failureLine),
                    METHODS(RefreshPlayerInfo, ReloadFailed, ClosePage, LoadPlayerStatsTotal, LoadPlayerStatsPerGame,
                            GoToPreviousCompetition, GoToNextCompetition, OpenRegularSeasonStats, OpenBiographyPanel,
                            ResetStats, ResizePage));
};

}  // namespace velto
