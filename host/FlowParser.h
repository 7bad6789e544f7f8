#pragma once
// Reads a flow file and checks it whole, included flows too, before anything runs: an unknown step, a missing
// value or a malformed option is reported as "FILE:LINE: what is wrong".

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/Flow.h"

namespace velto {

struct FlowParseResult {
    std::shared_ptr<const Flow> flow;
    std::string error;  // "FILE:LINE: what is wrong"

    bool Ok() const { return flow != nullptr; }
};

// Values for "${NAME}" in a flow; a later entry of the same name wins.
using FlowEnv = std::vector<std::pair<std::string, std::string>>;

class FlowParser {
public:
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 7;
    // After a step that acts, the runner waits at most this long for the screen to settle.
    static constexpr double DEFAULT_SETTLE_SECONDS = 5;
    static constexpr double DEFAULT_SCROLL_TIMEOUT_SECONDS = 20;
    static constexpr int MAX_INCLUDE_DEPTH = 8;

    // `env` (the command line's -e NAME=VALUE) wins over the config's env.
    static FlowParseResult ParseFile(const std::string& path, const FlowEnv& env = {});
    // `path` names the flow in messages; included flows are found relative to `folder`.
    static FlowParseResult ParseText(const std::string& text, const std::string& path, const std::string& folder,
                                     const FlowEnv& env = {});

    // "${NAME}" replaced from `env`; false with `error` for a name without a value or an expression.
    static bool Substitute(const std::string& text, const FlowEnv& env, std::string& out, std::string& error);

private:
    static FlowParseResult Parse(const std::string& text, const std::string& path, const std::string& folder,
                                 int depth, const FlowEnv& env);
    static FlowParseResult ParseFileAt(const std::string& path, int depth, const FlowEnv& env);
};

}  // namespace velto
