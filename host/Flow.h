#pragma once
// A flow: scripted user steps in the YAML people already write for mobile UI tests (an optional config
// section, "---", then a list of steps), plus this app's own steps (wait, pressKey, dumpTree, setPref, push,
// focus). FlowParser (FlowParser.h) reads and checks the whole flow before anything runs.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/Selector.h"

namespace velto {

enum class StepKind {
    LaunchApp,               // flag: clearState
    TapOn,                   // selector; optional
    AssertVisible,           // selector
    AssertNotVisible,        // selector
    ExtendedWaitUntil,       // selector; flag: true = until visible, false = until not visible; seconds: timeout
    InputText,               // text
    EraseText,               // count
    Scroll,                  // text: direction (DOWN)
    ScrollUntilVisible,      // selector; text: direction; seconds: timeout
    Back,
    PressKey,                // text: Back, Menu or Enter
    WaitForAnimationToEnd,   // seconds: timeout
    TakeScreenshot,          // text: name
    DumpTree,                // text: name
    RunFlow,                 // subflow
    Wait,                    // seconds
    SetPref,                 // prefs
    Push,                    // push
    Focus,                   // flag: true = gained
    Pinch,                   // flag: true = fingers open (zoom in), false = close
};

struct PrefAssignment {
    std::string key;
    std::string text;
    std::optional<int> number;  // an unquoted whole number is stored as an integer preference
};

// A `push` step's message. Without a title and a body it is a data message; data keeps the flow's order.
struct FlowPush {
    std::optional<std::string> title;
    std::optional<std::string> body;
    std::vector<std::pair<std::string, std::string>> data;
    bool viaBackend = false;  // sent through the backend's push service instead of handed to the client
};

struct Flow;

struct FlowStep {
    StepKind kind = StepKind::Back;
    std::string command;  // as written: "tapOn"
    int line = 0;         // 1-based line in its file
    Selector selector;
    std::string text;
    double seconds = 0;
    int count = 0;
    bool flag = false;
    bool optional = false;  // a tap or assertion that does not hold is logged instead of failing the run
    std::vector<PrefAssignment> prefs;
    FlowPush push;
    std::shared_ptr<const Flow> subflow;

    // For messages: `tapOn "Standings" (line 4)`.
    std::string Describe() const;
};

struct Flow {
    std::string path;   // the file, or a name for flows read from text
    std::string appId;
    std::string name;
    std::vector<FlowStep> steps;
};

const char* StepKindName(StepKind kind);

}  // namespace velto
