/*
 * Reads a flow's YAML into a Flow of checked steps, or gives one error text with path and line.
 * ParseFile and ParseText both lead to Parse, which separates config from steps, merges the env
 * values and passes each list item to a StepReader; for nested flows the reader calls back into
 * functions Parse gave it. Problems are thrown as FlowError and become text where a file or a
 * command list ends, so an error deep inside gathers the position of each level on its way out.
 * "${NAME}" is replaced during reading, from the env the innermost EnvScope has set.
 */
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

// `node` is the one whose line the message shows, so callers pass the most exact node they have.
// Being noreturn lets functions such as Bool end in a call to it without returning a value.
[[noreturn]] void Fail(const YAML::Node& node, std::string message) { throw FlowError{LineOf(node), std::move(message)}; }

// The env "${NAME}" reads from while a flow is being read (one flow at a time per thread; included flows set
// their own and put the outer one back).
thread_local const FlowEnv* t_flowEnv = nullptr;

// The destructor also runs when a FlowError passes through, so after a failed nested flow the
// outer flow's values are in force again. It keeps a pointer, not a copy: the env has to outlive
// the scope.
class EnvScope {
public:
    explicit EnvScope(const FlowEnv& env) : _outer(t_flowEnv) { t_flowEnv = &env; }
    ~EnvScope() { t_flowEnv = _outer; }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    const FlowEnv* _outer;
};

// Takes unsigned char because tolower is undefined for negative values, which a plain char of
// non-ASCII text can have.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// With no EnvScope open the env counts as empty, so any "${NAME}" is then an error at this node's
// line.
std::string Expanded(const YAML::Node& node) {
    static const FlowEnv none;
    std::string out, error;
    if (!FlowParser::Substitute(node.Scalar(), t_flowEnv ? *t_flowEnv : none, out, error)) Fail(node, error);
    return out;
}

// Values are read through here so that "${NAME}" works in them; most map keys are read with
// Scalar() instead and stay as written. A key with nothing after it is null, not a scalar, and is
// refused, while a quoted "" passes as an empty text.
std::string ScalarText(const YAML::Node& node, const std::string& what) {
    if (!node.IsScalar()) Fail(node, what + " wants a text");
    return Expanded(node);
}

// Quoted scalars are texts even when they read like numbers.
bool IsPlainScalar(const YAML::Node& node) { return node.IsScalar() && node.Tag() != "!"; }

// Parses the text after replacement, so "${WAIT}" can hold a number, and a quoted "5" counts as
// well. The whole text has to be used up: "5s" stops at the s and fails.
double Number(const YAML::Node& node, const std::string& what) {
    if (!node.IsScalar()) Fail(node, what + " wants a number");
    const std::string s = Expanded(node);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value))
        Fail(node, what + " wants a number, not '" + s + "'");
    return value;
}

// Both bounds are included. "3.0" passes as 3 and "2.5" fails on the floor comparison. The range
// is checked before the cast, since converting a double that does not fit an int is undefined.
int WholeNumber(const YAML::Node& node, const std::string& what, int low, int high) {
    const double v = Number(node, what);
    if (v < low || v > high || v != std::floor(v))
        Fail(node, what + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return static_cast<int>(v);
}

// Takes YAML's older words in any case, since the scalar reaches this code as text. The message
// quotes the value as written, before replacement.
bool Bool(const YAML::Node& node, const std::string& what) {
    const std::string s = Lower(ScalarText(node, what));
    if (s == "true" || s == "yes" || s == "on") return true;
    if (s == "false" || s == "no" || s == "off") return false;
    Fail(node, what + " wants true or false, not '" + node.Scalar() + "'");
}

// Milliseconds as the mobile tools write them, bounded so a typo cannot hang a run for days.
double TimeoutSeconds(const YAML::Node& node, const std::string& what) {
    // Flows give milliseconds and FlowStep holds seconds: 1500 becomes 1.5.
    const double ms = Number(node, what);
    if (ms < 0 || ms > 3600 * 1000.0) Fail(node, what + " wants milliseconds between 0 and 3600000");
    return ms / 1000.0;
}

// Comparing a std::string with a const char* compares the characters, not the pointers.
bool Known(std::initializer_list<const char*> known, const std::string& key) {
    return std::any_of(known.begin(), known.end(), [&key](const char* k) { return key == k; });
}

// Without this a misspelt option would be ignored in silence and the step would run with its
// default. The error points at the line of the key itself.
void RejectUnknownKeys(const YAML::Node& map, std::initializer_list<const char*> known, const std::string& step) {
    for (const auto& entry : map) {
        const std::string key = entry.first.Scalar();
        if (!Known(known, key)) Fail(entry.first, step + " has no option '" + key + "'");
    }
}

// A text, or a map with text / id / point / index / enabled / relations (plus the options `extra` allows).
Selector ReadSelector(const YAML::Node& node, const std::string& step, bool allowPoint,
                      std::initializer_list<const char*> extra = {}) {
    Selector selector;
    // The short form, `tapOn: Standings`, is the same as a map with just a text.
    if (node.IsScalar()) {
        selector.text = ScalarText(node, step);
        if (selector.text.empty()) Fail(node, step + " wants a text to look for");
        return selector;
    }
    if (!node.IsMap()) Fail(node, step + " wants a text or a map with text, id or point");
    for (const auto& entry : node) {
        const std::string key = entry.first.Scalar();
        const YAML::Node& value = entry.second;
        Relation relation;
        if (key == "text") {
            selector.text = ScalarText(value, step + " text");
        } else if (key == "id") {
            selector.id = ScalarText(value, step + " id");
        } else if (key == "point" && allowPoint) {
            // Where points are not allowed, the key falls through to the last branch and is
            // reported as an unknown option.
            selector.point = SelectorMatch::ParsePoint(ScalarText(value, step + " point"));
            if (!selector.point) Fail(value, step + " point wants \"X,Y\" in pixels or \"X%,Y%\"");
        } else if (key == "index") {
            selector.index = WholeNumber(value, step + " index", 0, 10000);
        } else if (key == "enabled") {
            selector.enabled = Bool(value, step + " enabled");
        } else if (SelectorMatch::RelationNamed(key, relation)) {
            if (!value || value.IsNull()) Fail(entry.first, step + " " + key + " names nothing");
            // An anchor is a selector of its own, so relations can nest. It is read without points
            // and without the step's extra options.
            auto anchor = std::make_shared<Selector>(ReadSelector(value, step + " " + key, false));
            // An index or an enabled state alone does not say which element is meant, so an anchor
            // needs a text, an id or a relation.
            if (anchor->text.empty() && anchor->id.empty() && anchor->relations.empty())
                Fail(value, step + " " + key + " names nothing");
            selector.relations.push_back({relation, std::move(anchor)});
        } else if (!Known(extra, key)) {
            // Keys listed in `extra` pass without being read here; the caller takes them from the
            // same map afterwards.
            Fail(entry.first, step + " has no option '" + key + "'");
        }
    }
    if (selector.Empty()) Fail(node, step + " wants text, id" + std::string(allowPoint ? " or point" : ""));
    // A point already says where to act, so a text, an id or a relation beside it would contradict
    // it.
    if (selector.point && (!selector.text.empty() || !selector.id.empty() || !selector.relations.empty()))
        Fail(node, step + " takes a point or a text/id, not both");
    return selector;
}

// Accepts any case and returns one of four upper-case words, which is what FlowStep::text and
// SwipeGesture::direction then hold.
std::string Direction(const YAML::Node& node, const std::string& step) {
    std::string d = ScalarText(node, step + " direction");
    std::transform(d.begin(), d.end(), d.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (d != "DOWN" && d != "UP" && d != "LEFT" && d != "RIGHT") Fail(node, step + " direction wants DOWN, UP, LEFT or RIGHT");
    return d;
}

// Screenshots and dumps stay inside the output folder: a relative path of plain names ("menu/open").
std::string OutputName(const YAML::Node& node, const std::string& step) {
    const std::string name = ScalarText(node, step);
    // A quoted YAML text can contain a null character, at which C file functions would cut the
    // name short. A backslash divides folders on Windows, and the loop below splits at "/" alone.
    // The test for emptiness comes first because front() and back() need a character.
    bool ok = !name.empty() && name.find('\\') == std::string::npos && name.find('\0') == std::string::npos &&
              name.front() != '/' && name.back() != '/';
    // Checks each part between slashes: "menu/open" gives "menu" (0 to 4) and "open" (5 to 9),
    // then begin = 10 ends the loop. "a//b" fails on its empty part and "../x" on "..".
    for (size_t begin = 0; ok && begin <= name.size();) {
        const size_t slash = std::min(name.find('/', begin), name.size());
        const std::string part = name.substr(begin, slash - begin);
        ok = !part.empty() && part != "." && part != "..";
        begin = slash + 1;
    }
    if (!ok) Fail(node, step + " wants a name inside the output folder (plain names, '/' between folders), not '" + name + "'");
    return name;
}

// Any case is accepted here, unlike --platform on the command line, and web counts as desktop.
std::optional<PlatformKind> PlatformNamed(const std::string& name) {
    const std::string n = Lower(name);
    if (n == "android") return PlatformKind::Android;
    if (n == "ios") return PlatformKind::IPhone;
    if (n == "desktop" || n == "web") return PlatformKind::Desktop;
    return std::nullopt;
}

// `when` of runFlow, `while` of repeat: visible, notVisible, platform. Expressions (`true`) need JavaScript.
FlowCondition ReadCondition(const YAML::Node& node, const std::string& what, bool allowPlatform) {
    // runFlow's `when` passes allowPlatform as true and repeat's `while` as false; for the latter
    // a platform key is an unknown option.
    if (!node.IsMap()) Fail(node, what + " wants a map with visible" + std::string(allowPlatform ? ", notVisible or platform" : " or notVisible"));
    FlowCondition condition;
    for (const auto& entry : node) {
        const std::string key = entry.first.Scalar();
        if (key == "visible") condition.visible = ReadSelector(entry.second, what + " visible", false);
        else if (key == "notVisible") condition.notVisible = ReadSelector(entry.second, what + " notVisible", false);
        else if (key == "platform" && allowPlatform) {
            const std::string name = ScalarText(entry.second, what + " platform");
            condition.platform = PlatformNamed(name);
            if (!condition.platform) Fail(entry.second, what + " platform wants Android, iOS or Desktop, not '" + name + "'");
        } else if (key == "true") {
            // Recognised so that the message can give the reason instead of calling it an unknown
            // option.
            Fail(entry.first, what + " true: JavaScript expressions are not supported");
        } else {
            Fail(entry.first, what + " has no option '" + key + "'");
        }
    }
    // An empty map would hold every time, so it is refused.
    if (condition.Empty()) Fail(node, what + " names no condition");
    return condition;
}

// Pairs keep the order they were written in, and a later one with the same name wins, since
// Substitute searches from the back.
FlowEnv ReadEnv(const YAML::Node& node, const std::string& what) {
    if (!node.IsMap()) Fail(node, what + " wants a map of NAME: value");
    FlowEnv env;
    for (const auto& entry : node) {
        const std::string name = entry.first.Scalar();
        // The same rule Substitute applies to the name inside "${...}", so each name accepted here
        // can be used there.
        if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_') ||
            !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; }))
            Fail(entry.first, what + " name '" + name + "' wants letters, digits and '_'");
        // The value is expanded with the env in force around this map, so an entry cannot refer to
        // another entry of the same map.
        env.emplace_back(name, ScalarText(entry.second, what + " " + name));
    }
    return env;
}

// Turns the items of one step list into FlowSteps. It holds the env by reference, so the env must
// live as long as the reader, and the maker sets _appId before the first Read. File names in steps
// are taken relative to `_folder`; `_depth` counts how many flows enclose this list. The two
// functions parse nested flows, from a file or from inline commands.
class StepReader {
public:
    StepReader(std::string folder, int depth, const FlowEnv& env,
               std::function<FlowParseResult(const std::string&, int, const FlowEnv&)> parseFile,
               std::function<FlowParseResult(const YAML::Node&, int, const FlowEnv&)> parseSteps)
        : _folder(std::move(folder)), _depth(depth), _env(env), _parseFile(std::move(parseFile)),
          _parseSteps(std::move(parseSteps)) {}

    // Takes either a bare command name (`- back`) or a map whose single key is the command and
    // whose value holds its arguments.
    FlowStep Read(const YAML::Node& item) {
        FlowStep step;
        step.line = LineOf(item);
        step.settleSeconds = FlowParser::DEFAULT_SETTLE_SECONDS;
        // Stays null for a bare command, which Fill treats the same as a command with nothing
        // after the colon.
        YAML::Node args;
        if (item.IsScalar()) {
            step.command = item.Scalar();
        } else if (item.IsMap()) {
            // More than one key often means an option was indented as far as the command, so that
            // it sits beside tapOn instead of under it.
            if (item.size() != 1) Fail(item, "a step is one command (found " + std::to_string(item.size()) + " keys)");
            const auto entry = *item.begin();
            step.command = entry.first.Scalar();
            // reset makes args refer to the entry's own node. It shares that node with the loaded
            // document, so removing the label below changes the document too.
            args.reset(entry.second);
        } else {
            Fail(item, "a step is a command name or a map of one command");
        }
        // Any step written as a map may carry a label, which names it in messages.
        if (args.IsMap() && args["label"]) {
            step.label = ScalarText(args["label"], step.command + " label");
            // Taken out before Fill, whose checks would report label as an unknown option.
            args.remove("label");
            // With the label gone, `back: {label: Go back}` leaves an empty map. Making it null
            // lets commands without a value accept it.
            if (args.size() == 0) args.reset(YAML::Node());
        }
        // `item` goes along because an error about a missing value needs a node that has a
        // position.
        Fill(step, args, item);
        return step;
    }

private:
    void Fill(FlowStep& step, const YAML::Node& args, const YAML::Node& item) {
        const std::string& c = step.command;
        // True both for no value at all and for an explicit null, as in `back:` with nothing
        // behind it.
        const bool none = !args || args.IsNull();
        auto needArgs = [&]() {
            if (none) Fail(item, c + " needs a value");
        };
        auto noArgs = [&]() {
            if (!none) Fail(args, c + " takes no value");
        };
        // The default set in Read stays when the option is absent. IsMap is asked first because
        // yaml-cpp throws when a scalar, the short form, is indexed by a key.
        auto settle = [&](const YAML::Node& map) {
            if (map.IsMap() && map["waitToSettleTimeoutMs"])
                step.settleSeconds = TimeoutSeconds(map["waitToSettleTimeoutMs"], c + " waitToSettleTimeoutMs");
        };
        auto optional = [&](const YAML::Node& map) {
            if (map.IsMap() && map["optional"]) step.optional = Bool(map["optional"], c + " optional");
        };

        // Without options the app is stopped first and keeps its state: flag false, count 0.
        if (c == "launchApp" || c == "restart") {
            step.kind = StepKind::LaunchApp;
            if (!none) {
                if (!args.IsMap()) Fail(args, c + " takes a map of options");
                RejectUnknownKeys(args, {"clearState", "appId", "stopApp"}, c);
                if (args["clearState"]) step.flag = Bool(args["clearState"], c + " clearState");
                // stopApp: false gives count 1, so an app that is already running is left running.
                if (args["stopApp"]) step.count = Bool(args["stopApp"], c + " stopApp") ? 0 : 1;
                // The name is checked but not kept in the step.
                if (args["appId"]) CheckAppId(args["appId"], c);
            }
        } else if (c == "tapOn") {
            step.kind = StepKind::TapOn;
            needArgs();
            // The listed names are those ReadSelector lets pass; they are read from the same map
            // just below, so a new option must be added in both places.
            step.selector = ReadSelector(args, c, true,
                                         {"optional", "retryTapIfNoChange", "waitToSettleTimeoutMs", "repeat", "delay"});
            optional(args);
            settle(args);
            if (args.IsMap()) {
                if (args["repeat"]) step.tap.repeat = WholeNumber(args["repeat"], c + " repeat", 1, 100);
                // A delay of 250 is stored as 0.25 seconds.
                if (args["delay"]) step.tap.delaySeconds = TimeoutSeconds(args["delay"], c + " delay");
                if (args["retryTapIfNoChange"])
                    step.tap.retryIfNoChange = Bool(args["retryTapIfNoChange"], c + " retryTapIfNoChange");
            }
        } else if (c == "doubleTapOn" || c == "longPressOn") {
            step.kind = c == "doubleTapOn" ? StepKind::DoubleTapOn : StepKind::LongPressOn;
            needArgs();
            step.selector = ReadSelector(args, c, true, {"optional", "waitToSettleTimeoutMs"});
            optional(args);
            settle(args);
        } else if (c == "assertVisible" || c == "assertNotVisible" || c == "waitUntilVisible") {
            // waitUntilVisible is another word for assertVisible. These commands have no timeout
            // option and carry the default; extendedWaitUntil is the one that lets a flow choose.
            step.kind = c == "assertNotVisible" ? StepKind::AssertNotVisible : StepKind::AssertVisible;
            needArgs();
            step.selector = ReadSelector(args, c, false, {"optional"});
            optional(args);
            step.seconds = FlowParser::DEFAULT_TIMEOUT_SECONDS;
        } else if (c == "copyTextFrom") {
            step.kind = StepKind::CopyTextFrom;
            needArgs();
            step.selector = ReadSelector(args, c, false, {"optional"});
            optional(args);
        } else if (c == "extendedWaitUntil") {
            step.kind = StepKind::ExtendedWaitUntil;
            needArgs();
            if (!args.IsMap()) Fail(args, c + " wants a map with visible or notVisible and a timeout");
            RejectUnknownKeys(args, {"visible", "notVisible", "timeout", "optional"}, c);
            // IsDefined asks whether the key is there at all, whatever its value. Comparing the
            // two answers refuses both cases at once: both keys given and neither given.
            const bool visible = args["visible"].IsDefined(), notVisible = args["notVisible"].IsDefined();
            if (visible == notVisible) Fail(args, c + " wants exactly one of visible and notVisible");
            step.flag = visible;
            step.selector = ReadSelector(visible ? args["visible"] : args["notVisible"], c, false);
            step.seconds = args["timeout"] ? TimeoutSeconds(args["timeout"], c + " timeout")
                                           : FlowParser::DEFAULT_TIMEOUT_SECONDS;
            optional(args);
        } else if (c == "inputText") {
            step.kind = StepKind::InputText;
            needArgs();
            // Takes a plain text or a map with a text, the form needed when the step also has a
            // label.
            if (args.IsMap()) {
                RejectUnknownKeys(args, {"text"}, c);
                if (!args["text"]) Fail(args, c + " wants a text");
                step.text = ScalarText(args["text"], c);
            } else {
                step.text = ScalarText(args, c);
            }
        } else if (c == "inputRandomText") {
            step.kind = StepKind::InputRandomText;
            // Eight characters unless length says otherwise.
            step.count = 8;
            if (!none) {
                if (!args.IsMap()) Fail(args, c + " takes no value or a map with length");
                RejectUnknownKeys(args, {"length"}, c);
                if (args["length"]) step.count = WholeNumber(args["length"], c + " length", 1, 1000);
            }
        } else if (c == "pasteText" || c == "hideKeyboard" || c == "stopApp" || c == "killApp" || c == "clearState") {
            step.kind = c == "pasteText" ? StepKind::PasteText
                        : c == "hideKeyboard" ? StepKind::HideKeyboard
                        : c == "clearState" ? StepKind::ClearState
                                            : StepKind::StopApp;
            // The commands that act on the app may name it, and the name must then be the flow's
            // own. pasteText and hideKeyboard have no app to name, so a value is an error for
            // them.
            if (!none && args.IsScalar() && c != "pasteText" && c != "hideKeyboard") {
                CheckAppId(args, c);  // "stopApp: velto", as the tools allow
            } else {
                noArgs();
            }
        } else if (c == "eraseText") {
            step.kind = StepKind::EraseText;
            // Used when no number is given, either as `eraseText: 20` or under charactersToErase.
            step.count = 50;
            // Nodes are copied, never assigned: assigning one yaml-cpp node to another overwrites its content.
            if (!none && args.IsMap()) RejectUnknownKeys(args, {"charactersToErase"}, c);
            // A new const node set up from the chosen one, so the document stays as it is. It may
            // be undefined when the map is empty, hence the double test below.
            const YAML::Node n = !none && args.IsMap() ? args["charactersToErase"] : args;
            if (n && !n.IsNull()) step.count = WholeNumber(n, c, 0, 100000);
        } else if (c == "scroll") {
            step.kind = StepKind::Scroll;
            step.text = "DOWN";
            if (!none) {
                if (!args.IsMap()) Fail(args, c + " takes no value or a map with direction");
                RejectUnknownKeys(args, {"direction"}, c);
                if (args["direction"]) step.text = Direction(args["direction"], c);
            }
        } else if (c == "swipe") {
            step.kind = StepKind::Swipe;
            needArgs();
            if (!args.IsMap()) Fail(args, c + " wants a map with direction, or start and end");
            RejectUnknownKeys(args, {"direction", "start", "end", "duration", "waitToSettleTimeoutMs"}, c);
            settle(args);
            // Raised to at least 1/60 of a second, so a duration of 0 or 5 ms still gives a
            // gesture that takes some time.
            if (args["duration"]) step.swipe.seconds = std::max(TimeoutSeconds(args["duration"], c + " duration"), 1.0 / 60);
            const bool direction = args["direction"].IsDefined();
            // One of the two points is enough to count here, so a swipe with just a start gets
            // past the next check and receives the more exact message about needing both.
            const bool points = args["start"].IsDefined() || args["end"].IsDefined();
            // Equal means both forms were given, or neither.
            if (direction == points) Fail(args, c + " wants a direction, or start and end, not both");
            if (direction) {
                step.swipe.direction = Direction(args["direction"], c);
            } else {
                if (!args["start"] || !args["end"]) Fail(args, c + " wants both start and end");
                step.swipe.start = SelectorMatch::ParsePoint(ScalarText(args["start"], c + " start"));
                step.swipe.end = SelectorMatch::ParsePoint(ScalarText(args["end"], c + " end"));
                if (!step.swipe.start || !step.swipe.end) Fail(args, c + " start and end want \"X,Y\" or \"X%,Y%\"");
            }
        } else if (c == "scrollUntilVisible") {
            step.kind = StepKind::ScrollUntilVisible;
            needArgs();
            step.text = "DOWN";
            step.seconds = FlowParser::DEFAULT_SCROLL_TIMEOUT_SECONDS;
            // The short form names the element alone and keeps the direction DOWN and the default
            // timeout.
            if (args.IsScalar()) {
                step.selector = ReadSelector(args, c, false);
            } else {
                if (!args.IsMap()) Fail(args, c + " wants a map with element");
                RejectUnknownKeys(args, {"element", "direction", "timeout", "visibilityPercentage", "optional"}, c);
                if (!args["element"]) Fail(args, c + " wants an element");
                step.selector = ReadSelector(args["element"], c, false);
                if (args["direction"]) step.text = Direction(args["direction"], c);
                if (args["timeout"]) step.seconds = TimeoutSeconds(args["timeout"], c + " timeout");
                if (args["visibilityPercentage"])
                    step.count = WholeNumber(args["visibilityPercentage"], c + " visibilityPercentage", 0, 100);
                optional(args);
            }
        } else if (c == "back" || c == "menu") {
            // menu is pressKey with the key filled in; step.command still holds the word the flow
            // used.
            step.kind = c == "back" ? StepKind::Back : StepKind::PressKey;
            if (c == "menu") step.text = "Menu";
            noArgs();
        } else if (c == "pressKey") {
            step.kind = StepKind::PressKey;
            needArgs();
            // Any case is accepted, and the step keeps one fixed spelling for each key.
            const std::string key = Lower(ScalarText(args, c));
            if (key == "back") step.text = "Back";
            else if (key == "menu") step.text = "Menu";
            else if (key == "enter") step.text = "Enter";
            else Fail(args, c + " knows Back, Menu and Enter, not '" + args.Scalar() + "'");
        } else if (c == "waitForAnimationToEnd") {
            step.kind = StepKind::WaitForAnimationToEnd;
            step.seconds = FlowParser::DEFAULT_SETTLE_SECONDS;
            if (!none) {
                if (!args.IsMap()) Fail(args, c + " takes no value or a map with timeout");
                RejectUnknownKeys(args, {"timeout"}, c);
                if (args["timeout"]) step.seconds = TimeoutSeconds(args["timeout"], c + " timeout");
            }
        } else if (c == "setOrientation") {
            step.kind = StepKind::SetOrientation;
            needArgs();
            const std::string o = Lower(ScalarText(args, c));
            if (o == "portrait") step.flag = false;
            else if (o == "landscape" || o == "landscape_left" || o == "landscape_right") step.flag = true;
            else Fail(args, c + " wants PORTRAIT or LANDSCAPE (LANDSCAPE_LEFT, LANDSCAPE_RIGHT), not '" + args.Scalar() + "'");
        } else if (c == "takeScreenshot" || c == "dumpTree") {
            step.kind = c == "dumpTree" ? StepKind::DumpTree : StepKind::TakeScreenshot;
            needArgs();
            if (args.IsMap()) {
                RejectUnknownKeys(args, {"path"}, c);
                if (!args["path"]) Fail(args, c + " wants a path");
            }
            // Copied into a const node instead of being assigned, for the reason given at
            // eraseText.
            const YAML::Node n = args.IsMap() ? args["path"] : args;
            step.text = OutputName(n, c);
        } else if (c == "runFlow") {
            step.kind = StepKind::RunFlow;
            needArgs();
            // The nested flow is read now even if `when` will not hold later, so its mistakes show
            // before anything runs.
            ReadSubflow(step, args, {"file", "commands", "env", "when"});
            // Read after the nested flow's scope has closed, so it sees this flow's values and not
            // those under `env`, which reach the nested steps alone.
            if (args.IsMap() && args["when"]) step.condition = ReadCondition(args["when"], c + " when", true);
        } else if (c == "repeat") {
            step.kind = StepKind::Repeat;
            needArgs();
            if (!args.IsMap()) Fail(args, c + " wants a map with times and/or while, and commands");
            if (!args["commands"]) Fail(args, c + " wants commands");
            // "file" is missing from the keys, so repeat takes inline commands and nothing else.
            ReadSubflow(step, args, {"commands", "times", "while"});
            if (args["times"]) step.count = WholeNumber(args["times"], c + " times", 0, 10000);
            if (args["while"]) step.condition = ReadCondition(args["while"], c + " while", false);
            // Without a count or a condition there would be nothing to end the loop.
            if (!args["times"] && !args["while"]) Fail(args, c + " wants times, while or both");
        } else if (c == "retry") {
            step.kind = StepKind::Retry;
            needArgs();
            if (!args.IsMap()) Fail(args, c + " wants a map with maxRetries and commands or file");
            ReadSubflow(step, args, {"file", "commands", "maxRetries"});
            // One retry by default, that is two tries; the upper limit of 3 allows four.
            step.count = 1;
            if (args["maxRetries"]) step.count = WholeNumber(args["maxRetries"], c + " maxRetries", 0, 3);
        } else if (c == "wait") {
            step.kind = StepKind::Wait;
            needArgs();
            // Plain seconds, not the milliseconds that timeouts use, and fractions are allowed:
            // 0.5 waits half a second.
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
        } else if (c == "runScript" || c == "evalScript" || c == "assertTrue") {
            // Known commands of the same YAML dialect, named here so that the message says why
            // they fail instead of "unknown step".
            Fail(item, c + ": JavaScript commands are not supported by this runner");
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

    // One app: an appId other than the flow's is a mistake, not another app to drive.
    void CheckAppId(const YAML::Node& node, const std::string& step) {
        const std::string id = ScalarText(node, step + " appId");
        // A flow that declares no appId accepts whatever name the step gives.
        if (!_appId.empty() && id != _appId) Fail(node, step + " names the app '" + id + "', but the flow's appId is '" + _appId + "'");
    }

    // Fills step.subflow from inline commands or from a file. A scalar argument is a file name.
    // `keys` holds the options the calling command allows, so one function serves runFlow, repeat
    // and retry.
    void ReadSubflow(FlowStep& step, const YAML::Node& args, std::initializer_list<const char*> keys) {
        const std::string& c = step.command;
        // This is what stops a flow that includes itself. It is checked before the file is opened,
        // so each round adds one level until the limit is reached.
        if (_depth + 1 > FlowParser::MAX_INCLUDE_DEPTH)
            Fail(args, c + " nests deeper than " + std::to_string(FlowParser::MAX_INCLUDE_DEPTH) + " flows (a loop?)");
        bool useCommands = false;
        // A copy, so that values added for this nested flow do not show up in later steps of the
        // current one.
        FlowEnv env = _env;
        if (args.IsMap()) {
            RejectUnknownKeys(args, keys, c);
            // Refuses both and neither. When the command's keys do not include "file", that key
            // has already failed above.
            if (args["file"].IsDefined() == args["commands"].IsDefined()) Fail(args, c + " wants a file or commands");
            useCommands = args["commands"].IsDefined();
            if (args["env"]) {
                const FlowEnv extra = ReadEnv(args["env"], c + " env");
                // Added at the end, where they win: with USER=a from outside and USER=b here, the
                // search from the back finds b.
                env.insert(env.end(), extra.begin(), extra.end());
            }
        }
        FlowParseResult sub;
        if (useCommands) {
            sub = _parseSteps(args["commands"], _depth + 1, env);
        } else {
            const std::string name = ScalarText(args.IsMap() ? args["file"] : args, c);
            // Relative to the folder of the flow being read, not to the working directory; an
            // absolute name replaces the folder.
            const std::filesystem::path path = std::filesystem::path(_folder) / name;
            // Kept as written, because Describe shows it.
            step.text = name;
            // lexically_normal folds "a/../b" into "b" without looking at the disk, which keeps
            // the paths in messages short.
            sub = _parseFile(path.lexically_normal().string(), _depth + 1, env);
        }
        // The nested text already has its own path and line, so the result leads from this step
        // inwards, as in "main.yaml:7: in runFlow: login.yaml:3: ...".
        if (!sub.Ok()) Fail(args, "in " + c + ": " + sub.error);
        step.subflow = sub.flow;
    }

    // Two forms: a map with `key` sets one preference from key and value, any other map sets one
    // preference per entry. Once `key` is present, the other entries are limited to `value`.
    static void ReadPrefs(FlowStep& step, const YAML::Node& args) {
        if (!args.IsMap()) Fail(args, "setPref wants {key: K, value: V} or a map of keys and values");
        auto add = [&step](const std::string& key, const YAML::Node& value) {
            if (key.empty()) Fail(value, "setPref wants a key");
            if (!value.IsScalar()) Fail(value, "setPref value of '" + key + "' wants a text or a whole number");
            PrefAssignment pref{key, ScalarText(value, "setPref value"), std::nullopt};
            // An unquoted 5 is stored as a number as well as a text, a quoted "5" as a text alone.
            // 5.0 and values too big for int stay texts too, since the whole text has to parse as
            // an int. The check uses the text after replacement, so an unquoted "${N}" can give a
            // number.
            if (IsPlainScalar(value)) {
                int number = 0;
                const std::string& s = pref.text;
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
            // Keys in this form are taken as written; "${NAME}" is replaced in a key only when it
            // is given through `key`.
            for (const auto& entry : args) add(entry.first.Scalar(), entry.second);
        }
    }

    // A plain text is the body of a message without a title. In the map form title and body stay
    // unset unless given, which is how a data message is told from one with empty texts.
    static void ReadPush(FlowStep& step, const YAML::Node& args) {
        if (args.IsScalar()) {
            step.push.body = ScalarText(args, "push");
            return;
        }
        if (!args.IsMap()) Fail(args, "push wants a text or a map with title, body, data and via");
        RejectUnknownKeys(args, {"title", "body", "data", "via"}, "push");
        if (args["title"]) step.push.title = ScalarText(args["title"], "push title");
        if (args["body"]) step.push.body = ScalarText(args["body"], "push body");
        if (const YAML::Node data = args["data"]) {
            // `data:` with nothing after it is defined but null, so it arrives here and is
            // refused.
            if (!data.IsMap()) Fail(data, "push data wants a map of texts");
            // yaml-cpp walks a map in the order it was written, and the message keeps that order.
            for (const auto& entry : data) {
                const std::string key = ScalarText(entry.first, "push data key");
                // Keys are compared after replacement, so two different "${...}" that give the
                // same name are caught as well. A vector is searched because it keeps the written
                // order.
                for (const auto& [seen, unused] : step.push.data)
                    if (seen == key) Fail(entry.first, "push data names '" + key + "' twice");
                step.push.data.emplace_back(key, ScalarText(entry.second, "push data value"));
            }
        }
        if (const YAML::Node via = args["via"]) {
            const std::string v = Lower(ScalarText(via, "push via"));
            if (v != "backend" && v != "client") Fail(via, "push via wants backend or client");
            // Without `via` the message goes straight to the client.
            step.push.viaBackend = v == "backend";
        }
        if (!step.push.title && !step.push.body && step.push.data.empty())
            Fail(args, "push wants a title, a body or data");
    }

public:
    // Set by whoever makes the reader, before the first Read. Empty means there is no name to
    // compare with.
    std::string _appId;

private:
    std::string _folder;
    int _depth;
    const FlowEnv& _env;
    std::function<FlowParseResult(const std::string&, int, const FlowEnv&)> _parseFile;
    std::function<FlowParseResult(const YAML::Node&, int, const FlowEnv&)> _parseSteps;
};

std::string Prefixed(const std::string& path, const FlowError& e) {
    return path + ":" + (e.line > 0 ? std::to_string(e.line) + ": " : " ") + e.message;
}

// A single name may stand without a list. Other shapes, null included, are refused.
std::vector<std::string> ReadTags(const YAML::Node& node) {
    std::vector<std::string> tags;
    if (node.IsScalar()) {
        tags.push_back(ScalarText(node, "tags"));
    } else if (node.IsSequence()) {
        for (const auto& tag : node) tags.push_back(ScalarText(tag, "tags"));
    } else {
        Fail(node, "tags wants a list of names");
    }
    return tags;
}

}  // namespace

// Copies the text piece by piece: in "Hi ${NAME}!" open is 3 and close is 9, so "Hi " and the
// value are added and reading goes on at 10 with "!". Inserted values are not scanned again, so a
// "${" inside one stays as it is. `out` is cleared first, so it must not be the same string as
// `text`; after a failure it may hold a part of the result.
bool FlowParser::Substitute(const std::string& text, const FlowEnv& env, std::string& out, std::string& error) {
    out.clear();
    size_t at = 0;
    while (true) {
        const size_t open = text.find("${", at);
        if (open == std::string::npos) break;
        const size_t close = text.find('}', open + 2);
        if (close == std::string::npos) {
            error = "'${' without a closing '}'";
            return false;
        }
        const std::string name = text.substr(open + 2, close - open - 2);
        // Anything but a plain name is taken for an expression and refused, instead of being
        // looked up and reported as having no value.
        const bool plain = !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_') &&
                           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
        if (!plain) {
            error = "${" + name + "}: JavaScript expressions are not supported; only ${NAME}";
            return false;
        }
        // Searches from the back, so the last value given for a name wins. The order in which env
        // lists are joined elsewhere rests on this.
        const auto found = std::find_if(env.rbegin(), env.rend(), [&name](const auto& e) { return e.first == name; });
        if (found == env.rend()) {
            error = "${" + name + "} has no value (give it in the config's env or with -e " + name + "=VALUE)";
            return false;
        }
        out.append(text, at, open - at);
        out += found->second;
        at = close + 1;
    }
    // The rest after the last "${...}", or the whole text when there was none.
    out.append(text, at, std::string::npos);
    return true;
}

FlowParseResult FlowParser::ParseFile(const std::string& path, const FlowEnv& env) { return ParseFileAt(path, 0, env); }

// Also the entry for included files, with their depth. The file's own folder becomes the base for
// the files it names in turn.
FlowParseResult FlowParser::ParseFileAt(const std::string& path, int depth, const FlowEnv& env) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {nullptr, path + ": cannot read the flow file"};
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, std::filesystem::path(path).parent_path().string(), depth, env);
}

// `path` just names the flow in messages and is not opened; `folder` is where runFlow looks for
// files.
FlowParseResult FlowParser::ParseText(const std::string& text, const std::string& path, const std::string& folder,
                                      const FlowEnv& env) {
    return Parse(text, path, folder, 0, env);
}

// Reads in a fixed order: documents, config env, appId, hooks, then steps. Each part relies on the
// ones before it. The flow is returned only when all of it was read, otherwise the result holds a
// null flow and the error.
FlowParseResult FlowParser::Parse(const std::string& text, const std::string& path, const std::string& folder,
                                  int depth, const FlowEnv& given) {
    auto flow = std::make_shared<Flow>();
    flow->path = path;
    FlowEnv env;  // the config's values first, then the given ones, which win
    std::string appId;
    // Declared before it gets its value because the lambda hands itself on to each StepReader for
    // deeper command lists. It captures this call's locals by reference, which works since the
    // readers do not outlive the call.
    std::function<FlowParseResult(const YAML::Node&, int, const FlowEnv&)> parseSteps;
    auto parseFile = [](const std::string& file, int d, const FlowEnv& e) { return ParseFileAt(file, d, e); };
    parseSteps = [&](const YAML::Node& list, int d, const FlowEnv& e) -> FlowParseResult {
        auto sub = std::make_shared<Flow>();
        // Inline commands are part of the same file, so their errors carry its path.
        sub->path = path;
        try {
            // The env may be larger than the surrounding one when runFlow added values. The scope
            // lies inside the try, so the outer env is back before the error is turned into text.
            EnvScope scope(e);
            if (!list.IsSequence()) Fail(list, "commands want a list of steps");
            StepReader reader(folder, d, e, parseFile, parseSteps);
            // Takes the value appId has at the time of the call, so the config's appId must be
            // read before any command list.
            reader._appId = appId;
            for (const auto& item : list) sub->steps.push_back(reader.Read(item));
        } catch (const FlowError& err) {
            // Handles FlowError alone; an exception from yaml-cpp goes on to the outer handler
            // below.
            return {nullptr, Prefixed(path, err)};
        }
        return {sub, {}};
    };
    // Reads a hook's command list one level deeper, with the env of the whole flow. Its error text
    // is thrown again so that it leaves through the same handler as the others.
    auto hook = [&](const YAML::Node& list, const char* what) {
        FlowParseResult r = parseSteps(list, depth + 1, env);
        if (!r.Ok()) Fail(list, std::string("in ") + what + ": " + r.error);
        return r.flow;
    };

    try {
        // Loads all documents at once, so a syntax error anywhere in the text stops the flow
        // before a step is read.
        std::vector<YAML::Node> docs = YAML::LoadAll(text);
        // A document made only of "---" or comments reads as null: skip those.
        std::erase_if(docs, [](const YAML::Node& d) { return !d || d.IsNull(); });
        if (docs.empty()) return {nullptr, path + ": the flow has no steps"};
        if (docs.size() > 2) Fail(docs[2], "a flow is an optional config section, \"---\" and a list of steps");
        // The steps are the last document, whether or not a config comes before them.
        YAML::Node steps = docs.back();
        YAML::Node config;
        if (docs.size() == 2) {
            config.reset(docs.front());
            if (!config.IsMap()) Fail(config, "the config section wants a map (appId: ...)");
            RejectUnknownKeys(config, {"appId", "name", "tags", "env", "onFlowStart", "onFlowComplete"}, "the config");
            // This flow's scope is not open yet: a "${NAME}" here is looked up in the including
            // flow's env, and in a flow read on its own it is an error.
            if (config["env"]) env = ReadEnv(config["env"], "env");
        } else if (steps.IsMap()) {
            Fail(steps, "the flow has a config section but no steps (put \"---\" and a list after it)");
        }
        // With USER=demo in the config and USER=test given from outside, the search from the back
        // finds test.
        env.insert(env.end(), given.begin(), given.end());
        EnvScope scope(env);
        if (config) {
            // Comes before the hooks, whose readers compare app names with it.
            if (config["appId"]) flow->appId = appId = ScalarText(config["appId"], "appId");
            if (config["name"]) flow->name = ScalarText(config["name"], "name");
            if (config["tags"]) flow->tags = ReadTags(config["tags"]);
            if (config["onFlowStart"]) flow->onStart = hook(config["onFlowStart"], "onFlowStart");
            if (config["onFlowComplete"]) flow->onComplete = hook(config["onFlowComplete"], "onFlowComplete");
        }
        // Catches a lone text or any other shape that is not a list.
        if (!steps.IsSequence()) Fail(steps, "the steps want a list (\"- tapOn: ...\")");
        StepReader reader(folder, depth, env, parseFile, parseSteps);
        reader._appId = appId;
        for (const auto& item : steps) flow->steps.push_back(reader.Read(item));
    } catch (const FlowError& e) {
        return {nullptr, Prefixed(path, e)};
    } catch (const YAML::Exception& e) {
        // Syntax errors and wrong node access from yaml-cpp end up here. Its lines count from 0,
        // so one is added.
        return {nullptr, path + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg};
    }
    return {flow, {}};
}

}  // namespace velto
