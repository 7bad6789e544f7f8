#pragma once
// The scanner's history screen: the signed-in user's raffle entries with their results, fetched every time
// the screen is shown and released when it is hidden. A row's tap opens the detail panel; the details of a
// won entry set off the celebration.

#include <string>
#include <vector>

#include "app/engagement/RaffleEntryInfo.h"
#include "app/engagement/ScanHistoryItem.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"
#include "engine/ui/Text.h"

namespace velto {

class ScanHistoryPage final : public Component {
public:
    static constexpr const char* FAILURE_TEXT = "Couldn't load your scan history. Tap to try again.";

    void LoadHistory();
    void ParseResponse(const std::string& response);
    void DisplayDescription(const std::string& title, const std::string& description);
    void HideDescription();
    void ReleaseAllItems();

    const std::vector<Ref<ScanHistoryItem>>& Items() const { return _items; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine _LoadHistory(std::string url);
    void Celebrate();
    void SetLoading(bool loading);

    std::string _checkEntryUrl = "${RaffleEntriesUrl}";  // layout: the entry script, the same one as the entry check
    Ref<Node> _scanHistoryItemTemplate;  // layout
    Ref<Node> _gObjectParent;            // layout: the rows' container
    Ref<Node> _descriptionPage;          // layout: the detail panel
    Ref<Text> _descriptionTitle;         // layout
    Ref<Text> _descriptionText;          // layout
    Ref<Node> _emptyLine;                // layout: "no entries yet", over the list
    Ref<FailureLine> _failureLine;       // layout
    Ref<Node> _loadingIndicator;         // layout: on while the list is on its way
    Ref<Node> _raffleCelebration;        // layout, optional: the balls and the confetti a won entry sets off
    float _elementSizeByScreenHeight = 15;

    std::vector<Ref<ScanHistoryItem>> _items;
    bool _isLoading = false;

    VELTO_COMPONENT(ScanHistoryPage, Component,
                    FIELDS(_checkEntryUrl, _scanHistoryItemTemplate, _gObjectParent, _descriptionPage,
                           _descriptionTitle, _descriptionText, _emptyLine, _failureLine, _loadingIndicator, _raffleCelebration,
                           _elementSizeByScreenHeight),
                    METHODS(LoadHistory, HideDescription, ReleaseAllItems));
};

}  // namespace velto
