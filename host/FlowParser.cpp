#include "host/FlowParser.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace velto {

namespace {

struct FlowError {
    int line;
    std::string message;
};

int LineOf(const YAML::Node& node) {
    const YAML::Mark mark = node.Mark();
    return mark.line >= 0 ? mark.line + 1 : 0;
}

[[noreturn]] void Fail(const YAML::Node& node, std::string message) { throw FlowError{LineOf(node), std::move(message)}; }

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string ScalarText(const YAML::Node& node, const std::string& what) {
    if (!node.IsScalar()) Fail(node, what + " wants a text");
    return node.Scalar();
}

// Quoted scalars are texts even when they read like numbers.
bool IsPlainScalar(const YAML::Node& node) { return node.IsScalar() && node.Tag() != "!"; }

double Number(const YAML::Node& node, const std::string& what) {
    if (!node.IsScalar()) Fail(node, what + " wants a number");
    const std::string& s = node.Scalar();
    double value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value))
        Fail(node, what + " wants a number, not '" + s + "'");
    return value;
}

bool Bool(const YAML::Node& node, const std::string& what) {
    const std::string s = Lower(ScalarText(node, what));
    if (s == "true" || s == "yes" || s == "on") return true;
    if (s == "false" || s == "no" || s == "off") return false;
    Fail(node, what + " wants true or false, not '" + node.Scalar() + "'");
}

// Milliseconds as the mobile tools write them, bounded so a typo cannot hang a run for days.
double TimeoutSeconds(const YAML::Node& node, const std::string& what) {
    const double ms = Number(node, what);
    if (ms < 0 || ms > 3600 * 1000.0) Fail(node, what + " wants milliseconds between 0 and 3600000");
    return ms / 1000.0;
}

void RejectUnknownKeys(const YAML::Node& map, std::initializer_list<const char*> known, const std::string& step) {
    for (const auto& entry : map) {
        const std::string key = entry.first.Scalar();
        if (std::none_of(known.begin(), known.end(), [&key](const char* k) { return key == k; }))
            Fail(entry.first, step + " has no option '" + key + "'");
    }
}

// A text, or a map with text / id / point / index (plus the options `extra` allows).
Selector ReadSelector(const YAML::Node& node, const std::string& step, bool allowPoint,
                      std::initializer_list<const char*> extra = {}) {
    Selector selector;
    if (node.IsScalar()) {
        selector.text = node.Scalar();
        if (selector.text.empty()) Fail(node, step + " wants a text to look for");
        return selector;
    }
    if (!node.IsMap()) Fail(node, step + " wants a text or a map with text, id or point");
    for (const auto& entry : node) {
        const std::string key = entry.first.Scalar();
        const YAML::Node& value = entry.second;
        if (key == "text") {
            selector.text = ScalarText(value, step + " text");
        } else if (key == "id") {
            selector.id = ScalarText(value, step + " id");
        } else if (key == "point" && allowPoint) {
            selector.point = SelectorMatch::ParsePoint(ScalarText(value, step + " point"));
            if (!selector.point) Fail(value, step + " point wants \"X,Y\" in pixels or \"X%,Y%\"");
        } else if (key == "index") {
            const double index = Number(value, step + " index");
            if (index < 0 || index != std::floor(index) || index > 10000) Fail(value, step + " index wants a whole number");
            selector.index = static_cast<int>(index);
        } else if (std::none_of(extra.begin(), extra.end(), [&key](const char* k) { return key == k; })) {
            Fail(entry.first, step + " has no option '" + key + "'");
        }
    }
    if (selector.Empty()) Fail(node, step + " wants text, id" + std::string(allowPoint ? " or point" : ""));
    if (selector.point && (!selector.text.empty() || !selector.id.empty()))
        Fail(node, step + " takes a point or a text/id, not both");
    return selector;
}

std::string Direction(const YAML::Node& node, const std::string& step) {
    std::string d = ScalarText(node, step + " direction");
    std::transform(d.begin(), d.end(), d.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (d != "DOWN" && d != "UP" && d != "LEFT" && d != "RIGHT") Fail(node, step + " direction wants DOWN, UP, LEFT or RIGHT");
    return d;
}

// File names of screenshots and dumps stay inside the output folder.
std::string OutputName(const YAML::Node& node, const std::string& step) {
    const std::string name = ScalarText(node, step);
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name == "." || name == ".." || name.find('\0') != std::string::npos)
        Fail(node, step + " wants a plain file name, not '" + name + "'");
    return name;
}

class StepReader {
public:
    StepReader(std::string folder, int depth,
               std::function<FlowParseResult(const std::string&, int)> parseFile,
               std::function<FlowParseResult(const YAML::Node&, int)> parseSteps)
        : _folder(std::move(folder)), _depth(depth), _parseFile(std::move(parseFile)), _parseSteps(std::move(parseSteps)) {}

    FlowStep Read(const YAML::Node& item) {
        FlowStep step;
        step.line = LineOf(item);
        YAML::Node args;
        if (item.IsScalar()) {
            step.command = item.Scalar();
        } else if (item.IsMap()) {
            if (item.size() != 1) Fail(item, "a step is one command (found " + std::to_string(item.size()) + " keys)");
            const auto entry = *item.begin();
            step.command = entry.first.Scalar();
            args.reset(entry.second);
        } else {
            Fail(item, "a step is a command name or a map of one command");
        }
        Fill(step, args, item);
        return step;
    }

private:
    void Fill(FlowStep& step, const YAML::Node& args, const YAML::Node& item) {
        const std::string& c = step.command;
        const bool none = !args || args.IsNull();
        auto needArgs = [&]() {
            if (none) Fail(item, c + " needs a value");
        };

        if (c == "launchApp" || c == "restart") {
            step.kind = StepKind::LaunchApp;
            if (!none) {
                if (!args.IsMap()) Fail(args, c + " takes a map of options");
                RejectUnknownKeys(args, {"clearState", "appId", "stopApp", "clearKeychain", "permissions", "arguments"}, c);
                if (args["clearState"]) step.flag = Bool(args["clearState"], "clearState");
            }
        } else if (c == "tapOn") {
            step.kind = StepKind::TapOn;
            needArgs();
            step.selector = ReadSelector(args, c, true,
                                         {"optional", "retryTapIfNoChange", "waitToSettleTimeoutMs", "repeat", "delay"});
            if (args.IsMap() && args["optional"]) step.optional = Bool(args["optional"], "optional");
        } else if (c == "assertVisible" || c == "assertNotVisible" || c == "waitUntilVisible") {
            step.kind = c == "assertNotVisible" ? StepKind::AssertNotVisible : StepKind::AssertVisible;
            needArgs();
            step.selector = ReadSelector(args, c, false, {"enabled", "optional"});
            if (args.IsMap() && args["optional"]) step.optional = Bool(args["optional"], "optional");
            step.seconds = FlowParser::DEFAULT_TIMEOUT_SECONDS;
        } else if (c == "extendedWaitUntil") {
            step.kind = StepKind::ExtendedWaitUntil;
            needArgs();
            if (!args.IsMap()) Fail(args, c + " wants a map with visible or notVisible and a timeout");
            RejectUnknownKeys(args, {"visible", "notVisible", "timeout"}, c);
            const bool visible = args["visible"].IsDefined(), notVisible = args["notVisible"].IsDefined();
            if (visible == notVisible) Fail(args, c + " wants exactly one of visible and notVisible");
            step.flag = visible;
            step.selector = ReadSelector(visible ? args["visible"] : args["notVisible"], c, false);
            step.seconds = args["timeout"] ? TimeoutSeconds(args["timeout"], c + " timeout")
                                           : FlowParser::DEFAULT_TIMEOUT_SECONDS;
        } else if (c == "inputText") {
            step.kind = StepKind::InputText;
            needArgs();
            step.text = ScalarText(args, c);
        } else if (c == "eraseText") {
            step.kind = StepKind::EraseText;
            step.count = 50;
            // Nodes are copied, never assigned: assigning one yaml-cpp node to another overwrites its content.
            if (!none && args.IsMap()) RejectUnknownKeys(args, {"charactersToErase"}, c);
            const YAML::Node n = !none && args.IsMap() ? args["charactersToErase"] : args;
            if (n && !n.IsNull()) {
                const double count = Number(n, c);
                if (count < 0 || count != std::floor(count) || count > 100000) Fail(n, c + " wants a whole number of characters");
                step.count = static_cast<int>(count);
            }
        } else if (c == "scroll") {
            step.kind = StepKind::Scroll;
            step.text = "DOWN";
            if (!none) {
                if (!args.IsMap()) Fail(args, c + " takes no value or a map with direction");
                RejectUnknownKeys(args, {"direction"}, c);
                if (args["direction"]) step.text = Direction(args["direction"], c);
            }
        } else if (c == "scrollUntilVisible") {
            step.kind = StepKind::ScrollUntilVisible;
            needArgs();
            step.text = "DOWN";
            step.seconds = FlowParser::DEFAULT_SCROLL_TIMEOUT_SECONDS;
            if (args.IsScalar()) {
                step.selector = ReadSelector(args, c, false);
            } else {
                if (!args.IsMap()) Fail(args, c + " wants a map with element");
                RejectUnknownKeys(args, {"element", "direction", "timeout", "speed", "visibilityPercentage",
                                         "centerElement"}, c);
                if (!args["element"]) Fail(args, c + " wants an element");
                step.selector = ReadSelector(args["element"], c, false);
                if (args["direction"]) step.text = Direction(args["direction"], c);
                if (args["timeout"]) step.seconds = TimeoutSeconds(args["timeout"], c + " timeout");
            }
        } else if (c == "back" || c == "menu") {
            step.kind = c == "back" ? StepKind::Back : StepKind::PressKey;
            if (c == "menu") step.text = "Menu";
            if (!none) Fail(args, c + " takes no value");
        } else if (c == "pressKey") {
            step.kind = StepKind::PressKey;
            needArgs();
            const std::string key = Lower(ScalarText(args, c));
            if (key == "back") step.text = "Back";
            else if (key == "menu") step.text = "Menu";
            else if (key == "enter") step.text = "Enter";
            else Fail(args, c + " knows Back, Menu and Enter, not '" + args.Scalar() + "'");
        } else if (c == "waitForAnimationToEnd") {
            step.kind = StepKind::WaitForAnimationToEnd;
            step.seconds = FlowParser::DEFAULT_TIMEOUT_SECONDS;
            if (!none) {
                if (!args.IsMap()) Fail(args, c + " takes no value or a map with timeout");
                RejectUnknownKeys(args, {"timeout"}, c);
                if (args["timeout"]) step.seconds = TimeoutSeconds(args["timeout"], c + " timeout");
            }
        } else if (c == "takeScreenshot" || c == "dumpTree") {
            step.kind = c == "dumpTree" ? StepKind::DumpTree : StepKind::TakeScreenshot;
            needArgs();
            if (args.IsMap()) {
                RejectUnknownKeys(args, {"path"}, c);
                if (!args["path"]) Fail(args, c + " wants a path");
            }
            const YAML::Node n = args.IsMap() ? args["path"] : args;
            step.text = OutputName(n, c);
        } else if (c == "runFlow") {
            step.kind = StepKind::RunFlow;
            needArgs();
            ReadSubflow(step, args);
        } else if (c == "wait") {
            step.kind = StepKind::Wait;
            needArgs();
            step.seconds = Number(args, c);
            if (step.seconds < 0 || step.seconds > 3600) Fail(args, c + " wants seconds between 0 and 3600");
        } else if (c == "setPref") {
            step.kind = StepKind::SetPref;
            needArgs();
            ReadPrefs(step, args);
        } else if (c == "push") {
            step.kind = StepKind::Push;
            needArgs();
            ReadPush(step, args);
        } else if (c == "focus") {
            step.kind = StepKind::Focus;
            needArgs();
            const std::string v = Lower(ScalarText(args, c));
            if (v != "lost" && v != "gained") Fail(args, c + " wants lost or gained");
            step.flag = v == "gained";
        } else if (c == "pinch") {
            step.kind = StepKind::Pinch;
            needArgs();
            const std::string v = Lower(ScalarText(args, c));
            if (v != "open" && v != "close") Fail(args, c + " wants open (zoom in) or close (zoom out)");
            step.flag = v == "open";
        } else {
            Fail(item, "unknown step '" + c + "'");
        }
    }

    void ReadSubflow(FlowStep& step, const YAML::Node& args) {
        if (_depth + 1 > FlowParser::MAX_INCLUDE_DEPTH)
            Fail(args, "runFlow nests deeper than " + std::to_string(FlowParser::MAX_INCLUDE_DEPTH) + " flows (a loop?)");
        bool useCommands = false;
        if (args.IsMap()) {
            RejectUnknownKeys(args, {"file", "commands", "env", "label"}, "runFlow");
            if (args["file"].IsDefined() == args["commands"].IsDefined()) Fail(args, "runFlow wants a file or commands");
            useCommands = args["commands"].IsDefined();
        }
        FlowParseResult sub;
        if (useCommands) {
            sub = _parseSteps(args["commands"], _depth + 1);
        } else {
            const std::string name = ScalarText(args.IsMap() ? args["file"] : args, "runFlow");
            const std::filesystem::path path = std::filesystem::path(_folder) / name;
            step.text = name;
            sub = _parseFile(path.lexically_normal().string(), _depth + 1);
        }
        if (!sub.Ok()) Fail(args, "in runFlow: " + sub.error);
        step.subflow = sub.flow;
    }

    static void ReadPrefs(FlowStep& step, const YAML::Node& args) {
        if (!args.IsMap()) Fail(args, "setPref wants {key: K, value: V} or a map of keys and values");
        auto add = [&step](const std::string& key, const YAML::Node& value) {
            if (key.empty()) Fail(value, "setPref wants a key");
            if (!value.IsScalar()) Fail(value, "setPref value of '" + key + "' wants a text or a whole number");
            PrefAssignment pref{key, value.Scalar(), std::nullopt};
            if (IsPlainScalar(value)) {
                int number = 0;
                const std::string& s = value.Scalar();
                const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), number);
                if (ec == std::errc() && ptr == s.data() + s.size() && !s.empty()) pref.number = number;
            }
            step.prefs.push_back(std::move(pref));
        };
        if (args["key"]) {
            RejectUnknownKeys(args, {"key", "value"}, "setPref");
            if (!args["value"]) Fail(args, "setPref wants a value");
            add(ScalarText(args["key"], "setPref key"), args["value"]);
        } else {
            for (const auto& entry : args) add(entry.first.Scalar(), entry.second);
        }
    }

    static void ReadPush(FlowStep& step, const YAML::Node& args) {
        if (args.IsScalar()) {
            step.push.body = args.Scalar();
            return;
        }
        if (!args.IsMap()) Fail(args, "push wants a text or a map with title, body, data and via");
        RejectUnknownKeys(args, {"title", "body", "data", "via"}, "push");
        if (args["title"]) step.push.title = ScalarText(args["title"], "push title");
        if (args["body"]) step.push.body = ScalarText(args["body"], "push body");
        if (const YAML::Node data = args["data"]) {
            if (!data.IsMap()) Fail(data, "push data wants a map of texts");
            // yaml-cpp walks a map in the order it was written, and the message keeps that order.
            for (const auto& entry : data) {
                const std::string key = ScalarText(entry.first, "push data key");
                for (const auto& [seen, unused] : step.push.data)
                    if (seen == key) Fail(entry.first, "push data names '" + key + "' twice");
                step.push.data.emplace_back(key, ScalarText(entry.second, "push data value"));
            }
        }
        if (const YAML::Node via = args["via"]) {
            const std::string v = Lower(ScalarText(via, "push via"));
            if (v != "backend" && v != "client") Fail(via, "push via wants backend or client");
            step.push.viaBackend = v == "backend";
        }
        if (!step.push.title && !step.push.body && step.push.data.empty())
            Fail(args, "push wants a title, a body or data");
    }

    std::string _folder;
    int _depth;
    std::function<FlowParseResult(const std::string&, int)> _parseFile;
    std::function<FlowParseResult(const YAML::Node&, int)> _parseSteps;
};

std::string Prefixed(const std::string& path, const FlowError& e) {
    return path + ":" + (e.line > 0 ? std::to_string(e.line) + ": " : " ") + e.message;
}

}  // namespace

FlowParseResult FlowParser::ParseFile(const std::string& path) { return ParseFileAt(path, 0); }

FlowParseResult FlowParser::ParseFileAt(const std::string& path, int depth) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {nullptr, path + ": cannot read the flow file"};
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, std::filesystem::path(path).parent_path().string(), depth);
}

FlowParseResult FlowParser::ParseText(const std::string& text, const std::string& path, const std::string& folder) {
    return Parse(text, path, folder, 0);
}

FlowParseResult FlowParser::Parse(const std::string& text, const std::string& path, const std::string& folder,
                                  int depth) {
    auto flow = std::make_shared<Flow>();
    flow->path = path;
    std::function<FlowParseResult(const YAML::Node&, int)> parseSteps;
    auto parseFile = [](const std::string& file, int d) { return ParseFileAt(file, d); };
    parseSteps = [&](const YAML::Node& list, int d) -> FlowParseResult {
        auto sub = std::make_shared<Flow>();
        sub->path = path;
        try {
            if (!list.IsSequence()) Fail(list, "commands want a list of steps");
            StepReader reader(folder, d, parseFile, parseSteps);
            for (const auto& item : list) sub->steps.push_back(reader.Read(item));
        } catch (const FlowError& e) {
            return {nullptr, Prefixed(path, e)};
        }
        return {sub, {}};
    };

    try {
        std::vector<YAML::Node> docs = YAML::LoadAll(text);
        // A document made only of "---" or comments reads as null: skip those.
        std::erase_if(docs, [](const YAML::Node& d) { return !d || d.IsNull(); });
        if (docs.empty()) return {nullptr, path + ": the flow has no steps"};
        if (docs.size() > 2) Fail(docs[2], "a flow is an optional config section, \"---\" and a list of steps");
        YAML::Node steps = docs.back();
        if (docs.size() == 2) {
            const YAML::Node& config = docs.front();
            if (!config.IsMap()) Fail(config, "the config section wants a map (appId: ...)");
            if (config["appId"]) flow->appId = ScalarText(config["appId"], "appId");
            if (config["name"]) flow->name = ScalarText(config["name"], "name");
        } else if (steps.IsMap()) {
            Fail(steps, "the flow has a config section but no steps (put \"---\" and a list after it)");
        }
        if (!steps.IsSequence()) Fail(steps, "the steps want a list (\"- tapOn: ...\")");
        StepReader reader(folder, depth, parseFile, parseSteps);
        for (const auto& item : steps) flow->steps.push_back(reader.Read(item));
    } catch (const FlowError& e) {
        return {nullptr, Prefixed(path, e)};
    } catch (const YAML::Exception& e) {
        return {nullptr, path + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg};
    }
    return {flow, {}};
}

}  // namespace velto
