#pragma once
// The "Game Recaps" page: the final results of recent games, one row each, loaded once per run when the
// loading bar has filled. A failed load leaves the page to load again at its next showing (or a tap on the
// failure line); a second showing while the document is on its way asks for nothing more.

#include <string>
#include <vector>

#include "app/live/GameRecapItem.h"
#include "app/shell/Page.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"

namespace velto {

class GameRecap final : public Page {
public:
    static constexpr const char* DEFAULT_URL = "${BackendBaseUrl}scripts/post_play_by_play_recap.php";
    static constexpr const char* FAILURE_TEXT = "Couldn't load the game recaps. Tap to try again.";

    void GetRecap();
    void OnTextDownloaded(const std::string& text);
    Routine _GetRecap(std::string url);

    bool IsLoaded() const { return _isLoaded; }
    const std::vector<Ref<GameRecapItem>>& Items() const { return _items; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowFailure(const std::string& why);
    void ClearRows();

    std::string _gameRecapServiceURL = DEFAULT_URL;  // layout
    std::string _teamLogoURL;                        // layout: ends in "logo/"
    Ref<Node> _itemTemplate;
    Ref<Node> _itemParent;
    Ref<Node> _noGameResultsPanel;
    Ref<Node> _yesGameResultsPanel;
    Ref<FailureLine> _failureLine;

    bool _isLoaded = false;
    bool _isLoading = false;
    std::vector<Ref<GameRecapItem>> _items;

    VELTO_COMPONENT(GameRecap, Page,
                    FIELDS(_gameRecapServiceURL, _teamLogoURL, _itemTemplate, _itemParent, _noGameResultsPanel,
                           _yesGameResultsPanel, _failureLine),
                    METHODS(GetRecap));
};

}  // namespace velto
