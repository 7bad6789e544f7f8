#pragma once
// The live-game check: asks the backend whether a game is being played now, at start-up and every 60 seconds
// (the navigator's timer), when the play-by-play entry is tapped and when the user asks to check again. The
// answer shows or hides the home page's play-by-play panel, and the entry opens the game's play-by-play page
// or, while no game is known, a prompt that offers to check again.
//
// Answers may come back out of order (a tap-started check overtaking a scheduled one): only an answer to a
// request newer than the last one applied changes anything.

#include <cstdint>
#include <string>

#include "app/shell/PageHooks.h"
#include "engine/core/Core.h"
#include "engine/ui/Image.h"

namespace velto {

class LiveGameManager final : public Component, public LiveGameHooks {
public:
    static constexpr const char* DEFAULT_URL = "${PlayByPlayUrl}";
    static constexpr const char* DEFAULT_TEST_URL = "${PlayByPlayTestUrl}";
    static constexpr const char* NO_GAME_TOAST =
        "There's no on going game at the moment please try again or go to SCHEDULES page for more information.";
    static constexpr float PROMPT_TWEEN_TIME = 0.25f;

    static LiveGameManager* Instance() { return _instance; }

    bool IsThereAGame() const { return _isThereAGame; }
    const std::string& PlayByPlayGameUrl() const { return _playByPlayGameURL; }
    bool IsRefreshPending() const { return _onRefresh; }

    void CheckIfTheresAGame() override;
    // Evaluates the answer to request number `sequence`; older answers than the last applied are dropped.
    void OnTextDownloaded(uint64_t sequence, const std::string& text);
    void GoToPlayByPlay();
    void HidePBPPrompt();
    void RefreshToCheck();

    Routine _CheckIfTheresAGame(uint64_t sequence, std::string url);
    Routine _SetPBPTeamLogo(std::string url, bool isAway);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Evaluate(const std::string& text);
    void ApplyToLayout();
    void ShowTeamLogo(const std::string& url, bool isAway);

    static inline LiveGameManager* _instance = nullptr;

    std::string _playByPlayUrl = DEFAULT_URL;  // layout
    std::string _pbpTestUrl = DEFAULT_TEST_URL;
    bool _useTestUrl = false;
    Ref<Node> _pbpPrompt;                      // layout: hidden by a zero scale

    bool _isThereAGame = false;
    std::string _playByPlayGameURL;
    bool _onRefresh = false;
    uint64_t _requestsMade = 0;
    uint64_t _lastApplied = 0;
    std::string _shownLogoUrls[2];  // home, away: the addresses whose pictures the panel shows

    VELTO_COMPONENT(LiveGameManager, Component, FIELDS(_playByPlayUrl, _pbpTestUrl, _useTestUrl, _pbpPrompt),
                    METHODS(CheckIfTheresAGame, GoToPlayByPlay, HidePBPPrompt, RefreshToCheck));
};

}  // namespace velto
