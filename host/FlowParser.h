#pragma once
// Reads a flow file and checks it whole, included flows too, before anything runs: an unknown step, a missing
// value or a malformed option is reported as "FILE:LINE: what is wrong".

#include <memory>
#include <string>

#include "host/Flow.h"

namespace velto {

struct FlowParseResult {
    std::shared_ptr<const Flow> flow;
    std::string error;  // "FILE:LINE: what is wrong"

    bool Ok() const { return flow != nullptr; }
};

class FlowParser {
public:
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 7;
    static constexpr double DEFAULT_SCROLL_TIMEOUT_SECONDS = 20;
    static constexpr int MAX_INCLUDE_DEPTH = 8;

    static FlowParseResult ParseFile(const std::string& path);
    // `path` names the flow in messages; included flows are found relative to `folder`.
    static FlowParseResult ParseText(const std::string& text, const std::string& path, const std::string& folder);

private:
    static FlowParseResult Parse(const std::string& text, const std::string& path, const std::string& folder,
                                 int depth);
    static FlowParseResult ParseFileAt(const std::string& path, int depth);
};

}  // namespace velto
