#pragma once
// One row of the scan history: the raffle, the result and a tap that shows the entry's details.

#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace velto {

class ScanHistoryItem final : public Component {
public:
    // `isWinner` is kept for callers; the winner mark stays as the row template sets it.
    void SetInfo(const std::string& raffleId, const std::string& result, bool isWinner, std::function<void()> action);

private:
    Ref<Text> _raffleTxt;       // layout
    Ref<Text> _resultTxt;       // layout
    Ref<Button> _button;        // layout
    Ref<Node> _isWinnerImage;   // layout

    VELTO_COMPONENT(ScanHistoryItem, Component, FIELDS(_raffleTxt, _resultTxt, _button, _isWinnerImage));
};

}  // namespace velto
