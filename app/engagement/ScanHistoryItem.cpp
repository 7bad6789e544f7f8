/*
 * Fills one history row and rebinds its tap.
 */
#include "app/engagement/ScanHistoryItem.h"

namespace velto {

void ScanHistoryItem::SetInfo(const std::string& raffleId, const std::string& result, bool,
                              std::function<void()> action) {
    if (_raffleTxt) _raffleTxt->SetText(raffleId);
    if (_resultTxt) _resultTxt->SetText(result);
    if (!_button) return;
    // Old listeners go first, so filling a row again leaves just the latest action.
    _button->OnClick().RemoveAllListeners();
    if (action) _button->OnClick().AddListener(std::move(action));
}

}  // namespace velto
