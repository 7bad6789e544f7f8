#pragma once
// A flow: scripted user steps in the YAML people already write for mobile UI tests (an optional config
// section, "---", then a list of steps), plus this app's own steps (wait, pressKey, dumpTree, setPref, push,
// focus). FlowParser (FlowParser.h) reads and checks the whole flow before anything runs.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/PlatformKind.h"
#include "host/Selector.h"

namespace velto {

enum class StepKind {
    LaunchApp,               // flag: clearState; count: 0 = stop the app first, 1 = only when it is not running
    TapOn,                   // selector; optional
    AssertVisible,           // selector
    AssertNotVisible,        // selector
    ExtendedWaitUntil,       // selector; flag: true = until visible, false = until not visible; seconds: timeout
    InputText,               // text
    EraseText,               // count
    Scroll,                  // text: direction (DOWN)
    ScrollUntilVisible,      // selector; text: direction; seconds: timeout; count: visibility percentage (0: any)
    Back,
    PressKey,                // text: Back, Menu or Enter
    WaitForAnimationToEnd,   // seconds: timeout
    TakeScreenshot,          // text: name, sub-folders of the output folder allowed
    DumpTree,                // text: name
    RunFlow,                 // subflow
    Wait,                    // seconds
    SetPref,                 // prefs
    Push,                    // push
    Focus,                   // flag: true = gained
    DoubleTapOn,             // selector; tap
    LongPressOn,             // selector; tap
    Swipe,                   // swipe
    Repeat,                  // subflow; count: times (0 = while only); condition: while
    Retry,                   // subflow; count: retries after the first try
    HideKeyboard,
    StopApp,                 // stopApp and killApp
    ClearState,              // the app stops; the next launchApp starts it from an empty state
    CopyTextFrom,            // selector
    PasteText,
    InputRandomText,         // count: length
    SetOrientation,          // flag: true = landscape
    Pinch,                   // flag: true = fingers open (zoom in), false = close
};

// A tap's options as the mobile tools have them.
struct TapOptions {
    int repeat = 1;
    double delaySeconds = 0.1;       // between repeated taps
    bool retryIfNoChange = false;    // tap once more when the first tap changed nothing on screen
};

// `runFlow`'s `when` and `repeat`'s `while`: every part given must hold.
struct FlowCondition {
    std::optional<Selector> visible;
    std::optional<Selector> notVisible;
    std::optional<PlatformKind> platform;

    bool Empty() const { return !visible && !notVisible && !platform; }
};

// A swipe: a direction across the middle of the screen, or from one point to another.
struct SwipeGesture {
    std::string direction;  // empty when start and end are given
    std::optional<ScreenPoint> start, end;
    double seconds = 0.4;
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
    std::string label;      // names the step in messages instead of its command
    // How long the runner waits for the screen to settle after a step that acts (tap, input, keys, scroll).
    double settleSeconds = 5;
    TapOptions tap;
    FlowCondition condition;
    SwipeGesture swipe;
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
    std::vector<std::string> tags;
    std::vector<FlowStep> steps;
    // The config's onFlowStart and onFlowComplete commands (the latter also after a failure).
    std::shared_ptr<const Flow> onStart, onComplete;
};

const char* StepKindName(StepKind kind);

}  // namespace velto
