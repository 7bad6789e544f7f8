#pragma once
// Plays a flow against the running app, frame by frame. Steps that look for something retry while the frame
// loop runs, up to their timeout (7 seconds unless the step says otherwise); taps, scrolls and keys go through
// the interface's event system as a person's would. The first step that fails ends the run: one line names
// the step, the selector and the closest texts that were visible, and the screen and the tree at that moment
// are written as failure.png and failure.json.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/ui/Key.h"
#include "host/FlowParser.h"
#include "host/VisibleTree.h"

namespace velto {

class Engine;
class HostInput;

// What a flow plays against: the app the host runs, or a small scene a test builds.
class FlowTarget {
public:
    virtual ~FlowTarget() = default;
    virtual Engine& GetEngine() = 0;
    virtual HostInput& Input() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // One frame that moves the clock by `seconds`.
    virtual void Frame(double seconds) = 0;
    // The last drawn frame as a PNG file.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    // Stops the app and starts it again, from empty preferences and files with `clearState`.
    virtual bool Relaunch(bool clearState, std::string& error) = 0;
    // A `push` step: the message reaches the app's push client (through the backend with `viaBackend`).
    virtual bool DeliverPush(const FlowPush& message, std::string& error) = 0;
    // The app asked to quit (its exit prompt): it is gone until the next launchApp.
    virtual bool AppQuit() { return false; }
    // stopApp: the app goes away (its objects are destroyed, what it saved stays) until the next Relaunch.
    virtual bool Stop(std::string& error) = 0;
    // setOrientation: the screen turns where the current page allows it; false with `error` when it cannot.
    virtual bool SetOrientation(bool landscape, std::string& error) = 0;
    // A step is about to run (for figures that name where the time went).
    virtual void StepStarting(const FlowStep&) {}
};

struct FlowResult {
    bool ok = true;
    std::string message;  // the one line of a failure
    int stepsRun = 0;
    std::vector<std::string> written;  // files the run wrote (screenshots, dumps)
};

class FlowRunner {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60;
    static constexpr int PINCH_NOTCHES = 8;  // a pinch step: this many wheel notches, one a frame

    FlowRunner(FlowTarget& target, std::string outDir);

    // Seed of inputRandomText: the same seed types the same texts.
    static constexpr uint32_t RANDOM_SEED = 1610;
    // A long press holds this long, as the mobile tools do.
    static constexpr double LONG_PRESS_SECONDS = 3;
    // `repeat` with only `while` stops with a failure after this many rounds.
    static constexpr int MAX_WHILE_ROUNDS = 1000;

    FlowResult Run(const Flow& flow);

    // The visible objects now, and those the selector picks (all matches; `index` applies in Find). Relations
    // resolve their anchor among the same objects.
    std::vector<VisibleObject> Visible();
    static std::vector<const VisibleObject*> Matches(const Selector& selector, const std::vector<VisibleObject>& objects);
    // The object a press at a layout point lands on, or null when nothing there takes presses.
    Node* TopmostAt(Vector2 layoutPoint);
    // Not wholly covered: at the centre or one of four inner points of its visible part, a press lands on the
    // object, on something inside it or on something it lies in (or on nothing that blocks).
    bool Uncovered(const VisibleObject& object, const std::vector<VisibleObject>& drawn);
    // Up to `count` visible texts (or names, for an id) most like the selector's, for messages.
    static std::vector<std::string> Closest(const Selector& selector, const std::vector<VisibleObject>& objects,
                                            size_t count = 3);

private:
    bool RunSteps(const Flow& flow, FlowResult& result);
    bool RunStep(const Flow& flow, size_t index, FlowResult& result);
    bool Execute(const FlowStep& step, FlowResult& result, std::string& error);
    bool Holds(const FlowCondition& condition);
    // The step's target once a press at its centre reaches it; at the time-out `error` names what covers it.
    const VisibleObject* Reachable(const FlowStep& step, std::vector<VisibleObject>& objects, std::string& error);
    bool TapStep(const FlowStep& step, std::string& error);
    // What the screen shows, to tell whether a tap changed anything.
    std::string Signature();
    bool TypeText(const std::string& text, std::string& error);

    void Frames(double seconds);
    double Now();
    // Runs frames until `done` holds or `timeout` seconds pass; true when it held.
    template <class Predicate>
    bool WaitFor(double timeout, Predicate done);

    // The selector's index-th match; with `uncovered`, among the matches that are not wholly covered.
    const VisibleObject* Find(const Selector& selector, std::vector<VisibleObject>& objects, bool uncovered = true);
    bool Tap(float x, float y);
    void Drag(float x0, float y0, float x1, float y1, double seconds);
    void SwipeFor(const std::string& direction, float fraction);
    void Press(velto::Key key);
    bool WaitForIdle(double timeout);
    std::string NotFound(const Selector& selector, double timeout);
    bool WriteDump(const std::string& name, std::string& error);
    bool WriteScreenshot(const std::string& name, std::string& error);
    void WriteFailureFiles(FlowResult& result);

    FlowTarget& _target;
    std::string _outDir;
    bool _stopped = false;        // stopApp / clearState: only launchApp can follow
    bool _clearOnLaunch = false;  // clearState: the next launch starts from an empty state
    std::string _copied;          // copyTextFrom, for pasteText
    std::mt19937 _random{RANDOM_SEED};
};

}  // namespace velto
