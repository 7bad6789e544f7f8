#pragma once
// The "Velto Games" page: the league's other apps, one row each, loaded once per run. A failed load leaves the
// page to load again at its next showing; a showing while the list is on its way asks for nothing more.

#include <string>
#include <vector>

#include "app/live/VeltoGameItem.h"
#include "app/shell/Page.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"

namespace velto {

class VeltoGames final : public Page {
public:
    static constexpr const char* FAILURE_TEXT = "Couldn't load the league's apps. Tap to try again.";

    void LoadGames();
    void OnTextDownloaded(const std::string& text);
    Routine _LoadGames(std::string url);

    bool IsInitialized() const { return _isInitialized; }
    const std::vector<Ref<VeltoGameItem>>& Items() const { return _items; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowFailure(const std::string& why);

    std::string _url;  // layout; empty: the page loads nothing
    Ref<Node> _parent;
    Ref<Node> _gameItemTemplate;
    Ref<FailureLine> _failureLine;

    bool _isInitialized = false;
    bool _isLoading = false;
    std::vector<Ref<VeltoGameItem>> _items;

    VELTO_COMPONENT(VeltoGames, Page, FIELDS(_url, _parent, _gameItemTemplate, _failureLine), METHODS(LoadGames));
};

}  // namespace velto
