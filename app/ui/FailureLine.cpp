/*
 * Switches its own node on and off around a message and hands a retry to the bound fetch.
 */
#include "app/ui/FailureLine.h"

#include "app/net/VeltoWebRequest.h"
#include "engine/ui/Text.h"

namespace velto {

void FailureLine::Show(const std::string& text) {
    if (_message) _message->SetText(text);
    if (!GetNode()->ActiveSelf()) GetNode()->SetActive(true);
}

void FailureLine::Hide() {
    if (GetNode()->ActiveSelf()) GetNode()->SetActive(false);
}

void FailureLine::Retry() {
    // Hidden first: the fetch may fail at once and show the line again.
    Hide();
    if (!_onRetry.Invoke()) Log::Warning("FailureLine: no fetch to call for \"" + Message() + "\"");
}

std::string FailureLine::Message() const { return _message ? _message->GetText() : std::string(); }

std::string FailureLine::Reason(std::string_view answer) {
    constexpr size_t kLongest = 200;
    // Cuts a failure text to its first 200 bytes, so one of 500 loses 300 and one of 40 stays
    // whole. Other answers are described by size alone, keeping their content out of the log.
    if (VeltoWebRequest::IsFailure(answer)) return std::string(answer.substr(0, kLongest));
    return "not a document (" + std::to_string(answer.size()) + " bytes)";
}

}  // namespace velto
