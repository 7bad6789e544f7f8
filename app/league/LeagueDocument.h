#pragma once
// A backend document as a league page's routine receives it: parsed on the HTTP client's network thread by the
// web request service, so the frame the answer lands in only gets the tree. The text forms the pages keep
// (tests, benchmarks and scene bindings hand a reply over as text) read it the same way here.

#include <string>

#include "engine/core/Future.h"
#include "engine/platform/Json.h"

namespace velto {

struct LeagueDocument {
    JsonNode document;
    // What the page logs when the document is missing: a failure text ("ERROR: " and the reason) or the reply
    // that did not parse.
    std::string failure;

    explicit operator bool() const { return static_cast<bool>(document); }

    // For routines: `LeagueDocument reply = co_await LeagueDocument::Fetch(url);` Needs the web request service.
    static Future<LeagueDocument> Fetch(const std::string& url);
    // A reply given as text: a failure text or a text that does not parse keeps the text as the failure.
    static LeagueDocument FromText(const std::string& text);
};

}  // namespace velto
