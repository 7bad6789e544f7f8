#pragma once
// The one line a page shows in place of its list when the list's document could not be loaded, so a failure
// never reads as "nothing there". The page gives the wording; a tap anywhere on the line's area hides it and
// calls the page's fetch through `_onRetry`, and that fetch's outcome decides whether it shows again.

#include <string>
#include <string_view>

#include "engine/core/Core.h"

namespace velto {

class Text;

class FailureLine final : public Component {
public:
    void Show(const std::string& text);
    void Hide();
    // Bound to the line's button.
    void Retry();

    bool IsShown() const { return GetNode()->ActiveSelf(); }
    std::string Message() const;

    // For the log: a text request's failure text, or the size of an answer that came but is no document.
    static std::string Reason(std::string_view answer);

private:
    Ref<Text> _message;      // layout
    MethodBinding _onRetry;  // layout: the page's fetch

    VELTO_COMPONENT(FailureLine, Component, FIELDS(_message, _onRetry), METHODS(Show, Hide, Retry));
};

}  // namespace velto
