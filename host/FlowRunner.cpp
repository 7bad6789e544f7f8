/*
 * Plays a parsed flow step by step against a running app and stops at the first step that fails.
 * Control goes from Run through RunSteps to RunStep, which plays nested flows by calling RunSteps
 * again and hands the other steps to Execute. Steps that look for something on screen take a new
 * snapshot of the visible objects on every look, filter it with Matches and repeat that frame by
 * frame in WaitFor until a timeout. Input goes through the target's HostInput, followed by frames
 * that let the engine handle it. Whether the app is stopped, whether its data is to be cleared at
 * the next launch, and the copied text are kept from step to step.
 */
#include "host/FlowRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "host/HostInput.h"

namespace velto {

namespace fs = std::filesystem;

namespace {

// %g drops trailing zeros, so 7 gives "7" and 0.5 gives "0.5", where std::to_string would give
// "7.000000".
std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

// An empty `out` marks the first item, which works because even an empty item adds its two quotes.
std::string QuotedList(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ", ";
        out += "\"" + SelectorMatch::Shown(item) + "\"";
    }
    return out;
}

// Window pixels (top-left origin) of a layout-space point.
struct WindowPoint {
    float x, y;
};

// Layout y grows upward while window y grows downward, hence the flip: with a height of 800, a
// centre at layout y 700 lies at window y 100. The centre is that of the visible part, so a row
// half scrolled out of view is pressed where it still shows.
WindowPoint CentreOf(const VisibleObject& object, int height) {
    const Vector2 c = object.visible.Center();
    return {c.x, static_cast<float>(height) - c.y};
}

// Walks up to the root and puts each parent in front, giving "Root/Panel/Button"; a null node
// gives an empty string.
std::string NodePath(const Node* node) {
    std::string path;
    for (; node; node = node->Parent()) path = path.empty() ? node->Name() : node->Name() + "/" + path;
    return path;
}

// A press that lands here reaches the object: on it, inside it, or on what it lies in.
bool Related(const Node* hit, const Node* object) {
    return hit && object && (object->IsChildOf(hit) || hit->IsChildOf(object));
}

// An object with no Selectable found for it counts as enabled, so a plain label passes "enabled:
// true".
bool EnabledAsControl(const VisibleObject& o) {
    const Selectable* control = o.node ? o.node->GetComponentInParent<Selectable>() : nullptr;
    return !control || control->IsInteractable();
}

// The gap from the anchor in the relation's direction (negative: not placed so), for below/above/leftOf/rightOf.
float Gap(Relation relation, const Rect& o, const Rect& a) {
    // Lets neighbours that overlap by up to one unit still count as placed apart. With the
    // anchor's y at 100 and an object's top at 100.5, Below gives 100 - 100.5 + 1 = 0.5, which is
    // not negative, so the object stays.
    constexpr float slack = 1;  // rounding of neighbouring rows
    switch (relation) {
        case Relation::Below: return a.y - o.YMax() + slack;
        case Relation::Above: return o.y - a.YMax() + slack;
        case Relation::LeftOf: return a.x - o.XMax() + slack;
        case Relation::RightOf: return o.x - a.XMax() + slack;
        default: return 0;
    }
}

// The relations that Gap can measure; the other two are settled by the node tree.
bool Positional(Relation r) { return r != Relation::ChildOf && r != Relation::ContainsChild; }

}  // namespace

// With an empty outDir no folder is made in Run, and screenshots and dumps are written relative to
// the working directory.
FlowRunner::FlowRunner(FlowTarget& target, std::string outDir) : _target(target), _outDir(std::move(outDir)) {}

FlowResult FlowRunner::Run(const Flow& flow) {
    FlowResult result;
    std::error_code ec;
    // The error code is dropped on purpose here: a folder that could not be made shows up when a
    // file is written into it.
    if (!_outDir.empty()) fs::create_directories(_outDir, ec);
    // A flow without onStart counts as having passed it. If onStart fails, the flow's own steps
    // are not played, but onFlowComplete still gets its turn below.
    result.ok = !flow.onStart || RunSteps(*flow.onStart, result);
    if (!result.ok) result.message = "onFlowStart: " + result.message;
    if (result.ok) result.ok = RunSteps(flow, result);
    // onFlowComplete runs after a failure too; its own failure fails only a flow that had passed.
    if (flow.onComplete && !_stopped && !_target.AppQuit()) {
        // A result of its own keeps a failure in onFlowComplete from overwriting the message of
        // the failure that came first.
        FlowResult after;
        if (!RunSteps(*flow.onComplete, after)) {
            if (result.ok) {
                result.ok = false;
                result.message = "onFlowComplete: " + after.message;
            } else {
                Log::Warning("velto: onFlowComplete after the failure: " + after.message);
            }
        }
        result.stepsRun += after.stepsRun;
    }
    // Comes last, so the files show the screen as it is after onFlowComplete, if that ran.
    if (!result.ok) WriteFailureFiles(result);
    return result;
}

// On false, RunStep has already put the reason into result.message. Nested flows come through here
// too, so the message names the innermost step that failed.
bool FlowRunner::RunSteps(const Flow& flow, FlowResult& result) {
    for (size_t i = 0; i < flow.steps.size(); ++i)
        if (!RunStep(flow, i, result)) return false;
    return true;
}

// Counts the step before anything else, so a runFlow skipped by its condition counts as well. A
// repeat of two plain steps over three rounds adds 1 + 3 * 2 = 7.
bool FlowRunner::RunStep(const Flow& flow, size_t i, FlowResult& result) {
    const FlowStep& step = flow.steps[i];
    ++result.stepsRun;
    std::string error;
    // Steps are numbered from 1 in messages, within the flow that holds them.
    auto fail = [&](const std::string& why) {
        result.message = flow.path + ": step " + std::to_string(i + 1) + " " + step.Describe() + " failed: " + why;
        return false;
    };
    // Included, repeated and retried steps check for themselves: their first step may be a launchApp.
    switch (step.kind) {
        case StepKind::RunFlow:
            if (!step.condition.Empty() && !Holds(step.condition)) {
                Log::Info("velto: " + step.Describe() + " skipped: its condition does not hold");
                return true;
            }
            return RunSteps(*step.subflow, result);
        case StepKind::Repeat: {
            // A count above zero limits the rounds, and a condition ends them early; both are
            // checked before each round, so the steps may not run at all. With a count of zero the
            // condition alone decides, and MAX_WHILE_ROUNDS keeps one that never turns false from
            // looping forever. With neither, nothing is played.
            for (int round = 0;; ++round) {
                if (step.count > 0 && round >= step.count) return true;
                if (step.count == 0 && step.condition.Empty()) return true;
                if (!step.condition.Empty() && !Holds(step.condition)) return true;
                if (step.count == 0 && round >= MAX_WHILE_ROUNDS)
                    return fail("its condition still held after " + std::to_string(MAX_WHILE_ROUNDS) + " rounds");
                if (!RunSteps(*step.subflow, result)) return false;
            }
        }
        case StepKind::Retry:
            for (int attempt = 0;; ++attempt) {
                // A new result for each attempt, so the message of a failed try does not linger
                // after a later one passes; the step count is added either way.
                FlowResult inner;
                const bool ok = RunSteps(*step.subflow, inner);
                result.stepsRun += inner.stepsRun;
                if (ok) return true;
                // step.count is the number of extra tries: with 2, attempts 0, 1 and 2 run, and
                // the message says "after 3 tries".
                if (attempt >= step.count) {
                    result.message = inner.message + " (after " + std::to_string(attempt + 1) + " tries)";
                    return false;
                }
                Log::Warning("velto: " + step.Describe() + " try " + std::to_string(attempt + 1) + " failed: " + inner.message);
            }
        default: break;
    }
    // While the app is stopped, another stopApp or clearState succeeds without calling the target,
    // because there is nothing left to stop.
    if (step.kind != StepKind::LaunchApp && _stopped) {
        if (step.kind == StepKind::StopApp || step.kind == StepKind::ClearState) {
            // Or-ing keeps an earlier request: clearState followed by stopApp still clears at the
            // next launch.
            _clearOnLaunch = _clearOnLaunch || step.kind == StepKind::ClearState;
            return true;
        }
        return fail("the app is stopped; only launchApp can follow");
    }
    if (step.kind != StepKind::LaunchApp && _target.AppQuit()) return fail("the app has quit; only launchApp can follow");
    // Called after the checks above, so the target hears of a step just before Execute plays it,
    // and not of runFlow, repeat or retry themselves.
    _target.StepStarting(step);
    if (Execute(step, result, error)) return true;
    // Optional forgives a failure of Execute alone; the stopped and quit checks above fail the
    // flow even for an optional step.
    if (step.optional) {
        Log::Warning("velto: optional " + step.Describe() + " did not hold: " + error);
        return true;
    }
    return fail(error);
}

// Takes one look without waiting, and all parts that are given must be met. A condition with no
// part set holds.
bool FlowRunner::Holds(const FlowCondition& condition) {
    if (condition.platform && *condition.platform != Platform::Kind()) return false;
    // Without an app, a "visible" condition fails and a "notVisible" one holds. The platform was
    // checked first, since it can be judged with no app running.
    if (_stopped || _target.AppQuit()) return !condition.visible;  // no app: nothing is visible
    std::vector<VisibleObject> objects;
    if (condition.visible && !Find(*condition.visible, objects)) return false;
    if (condition.notVisible && Find(*condition.notVisible, objects)) return false;
    return true;
}

std::vector<VisibleObject> FlowRunner::Visible() {
    return VisibleTree::Collect(_target.GetEngine(), _target.Width(), _target.Height());
}

// Returns pointers into `objects`, so that vector must outlive the result and must not be changed
// meanwhile. The order is that of `objects` unless a positional relation sorts it. The selector's
// own index is left to the caller; the indexes of its anchors are applied here.
std::vector<const VisibleObject*> FlowRunner::Matches(const Selector& selector,
                                                      const std::vector<VisibleObject>& objects) {
    std::vector<const VisibleObject*> out;
    const bool named = !selector.id.empty() || !selector.text.empty();
    // A selector with no id, text or relation matches nothing instead of everything; "enabled"
    // alone does not make one.
    if (!named && selector.relations.empty()) return out;
    for (const VisibleObject& o : objects) {
        if (!selector.id.empty() && !SelectorMatch::Id(selector.id, o.name, o.path)) continue;
        if (!selector.text.empty() && !(o.hasText && SelectorMatch::Text(selector.text, o.text))) continue;
        // An unset `enabled` lets both enabled and disabled objects through.
        if (selector.enabled && EnabledAsControl(o) != *selector.enabled) continue;
        out.push_back(&o);
    }
    const Relation* nearestTo = nullptr;
    const VisibleObject* nearestAnchor = nullptr;
    for (const RelativeSelector& r : selector.relations) {
        // An anchor is a full selector and may have relations of its own, so it is resolved by the
        // same function.
        const auto anchors = Matches(*r.anchor, objects);
        if (r.relation == Relation::ContainsChild) {
            // Keeps an object if at least one anchor match lies inside it. All anchor matches
            // count here, not just the one at the anchor's index, and an object does not contain
            // itself.
            std::erase_if(out, [&](const VisibleObject* o) {
                return std::none_of(anchors.begin(), anchors.end(),
                                    [o](const VisibleObject* a) { return a->node != o->node && a->node->IsChildOf(o->node); });
            });
            continue;
        }
        // A missing anchor means no match at all; ignoring the relation would let the selector
        // match objects anywhere on the screen.
        if (r.anchor->index < 0 || static_cast<size_t>(r.anchor->index) >= anchors.size()) return {};
        const VisibleObject* a = anchors[static_cast<size_t>(r.anchor->index)];
        if (r.relation == Relation::ChildOf) {
            std::erase_if(out, [a](const VisibleObject* o) { return o->node == a->node || !o->node->IsChildOf(a->node); });
            continue;
        }
        // Drops the anchor itself and whatever does not lie in the wanted direction. Gap looks
        // along one axis, so an object far to the side can still count as below.
        std::erase_if(out, [&](const VisibleObject* o) { return o->node == a->node || Gap(r.relation, o->screen, a->screen) < 0; });
        if (!nearestTo) {
            nearestTo = &r.relation;
            // Stays valid after `anchors` is gone, because it points into `objects`. The first
            // positional relation sets the sort order; later ones just filter.
            nearestAnchor = a;
        }
    }
    // Below / above / beside: nearest first, so index 0 is the row right under the anchor.
    if (nearestTo && Positional(*nearestTo)) {
        // For an anchor at y 300, rows with their tops at 298 and 250 have gaps of 3 and 51, so
        // the row at 298 comes first. The stable sort leaves objects with equal gaps, such as
        // buttons side by side, in their earlier order.
        std::stable_sort(out.begin(), out.end(), [&](const VisibleObject* x, const VisibleObject* y) {
            return Gap(*nearestTo, x->screen, nearestAnchor->screen) < Gap(*nearestTo, y->screen, nearestAnchor->screen);
        });
    }
    return out;
}

// Asks the event system, so the answer is what a press would hit. Callers read null as nothing
// lying in the way.
Node* FlowRunner::TopmostAt(Vector2 layoutPoint) { return _target.Input().Events().ObjectAt(layoutPoint); }

bool FlowRunner::Uncovered(const VisibleObject& object, const std::vector<VisibleObject>& drawn) {
    // Only what is drawn above the object can hide it: a touch-blocking panel under a label that takes no touch
    // (a toast over the open menu) covers nothing.
    const auto drawIndex = [&drawn](const Node* node) -> std::ptrdiff_t {
        // The position in the list stands for the drawing order: a higher index is drawn later, on
        // top. -1 means the node is not among the visible objects, and its order is then unknown.
        for (size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i].node == node) return static_cast<std::ptrdiff_t>(i);
        return -1;
    };
    const std::ptrdiff_t own = drawIndex(object.node);
    const Rect& r = object.visible;
    // The centre and four points a quarter in from the edges: a 200 by 40 row at the origin is
    // tested at (100,20), (50,10), (150,10), (50,30) and (150,30). One free point is enough, so a
    // small popup over the middle does not hide a long row.
    const Vector2 points[] = {r.Center(),
                              {r.x + r.width * 0.25f, r.y + r.height * 0.25f},
                              {r.x + r.width * 0.75f, r.y + r.height * 0.25f},
                              {r.x + r.width * 0.25f, r.y + r.height * 0.75f},
                              {r.x + r.width * 0.75f, r.y + r.height * 0.75f}};
    for (const Vector2& p : points) {
        const Node* hit = TopmostAt(p);
        if (!hit || Related(hit, object.node)) return true;
        // Both positions must be known before they are compared. A panel at 4 under a label at 9
        // does not hide the label; the same panel at 12 would.
        if (const std::ptrdiff_t below = drawIndex(hit); own >= 0 && below >= 0 && below < own) return true;
        // An object without area is judged by its centre alone.
        if (r.width <= 0 || r.height <= 0) break;
    }
    return false;
}

// Ranks what is on screen by its distance from the wanted text, or from the wanted id if the
// selector has no text, to offer suggestions in an error message.
std::vector<std::string> FlowRunner::Closest(const Selector& selector, const std::vector<VisibleObject>& objects,
                                             size_t count) {
    const bool byText = !selector.text.empty();
    const std::string& wanted = byText ? selector.text : selector.id;
    std::vector<std::pair<size_t, std::string>> ranked;
    for (const VisibleObject& o : objects) {
        const std::string& candidate = byText ? o.text : o.name;
        if (byText && (!o.hasText || o.text.empty())) continue;
        // Repeated names or texts are listed once, so a list of equal rows cannot crowd out the
        // other suggestions.
        if (std::any_of(ranked.begin(), ranked.end(), [&](const auto& r) { return r.second == candidate; })) continue;
        ranked.emplace_back(SelectorMatch::Distance(wanted, candidate), candidate);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (size_t i = 0; i < ranked.size() && i < count; ++i) out.push_back(ranked[i].second);
    return out;
}

// Refills `objects`, so any pointer from an earlier call with the same vector is dead. The result
// points into it and is null when nothing stands at the selector's index.
const VisibleObject* FlowRunner::Find(const Selector& selector, std::vector<VisibleObject>& objects, bool uncovered) {
    objects = Visible();
    auto matches = Matches(selector, objects);
    // Done before the index is applied: with the first of two matches covered, index 0 finds the
    // second.
    if (uncovered) std::erase_if(matches, [&](const VisibleObject* o) { return !Uncovered(*o, objects); });
    if (selector.index < 0 || static_cast<size_t>(selector.index) >= matches.size()) return nullptr;
    return matches[static_cast<size_t>(selector.index)];
}

// Timeouts run on the engine's unscaled clock, so a game that slows or pauses its scaled time does
// not stretch them.
double FlowRunner::Now() { return _target.GetEngine().GetClock().unscaledNow; }

void FlowRunner::Frames(double seconds) {
    const double end = Now() + seconds;
    // At least one frame, so a step's input is handled even for "wait: 0".
    do {
        // Cuts the last frame to the time left, so the wait does not overshoot; "wait: 0" gives
        // one frame of zero length. The small tolerance in the loop's condition keeps a rounding
        // remainder from adding another frame.
        const double left = end - Now();
        _target.Frame(std::clamp(left, 0.0, FRAME_SECONDS));
    } while (Now() < end - 1e-9);
}

// Tests before looking at the clock, so a timeout of 0 still gets one test, and the frame that
// reaches the end is still judged. The predicate runs once per frame and may keep state between
// calls, as the one in WaitForIdle does.
template <class Predicate>
bool FlowRunner::WaitFor(double timeout, Predicate done) {
    const double end = Now() + timeout;
    while (true) {
        if (done()) return true;
        if (Now() >= end) return false;
        _target.Frame(FRAME_SECONDS);
    }
}

// Press and release get a frame each, so the app sees the pointer held down before it goes up.
bool FlowRunner::Tap(float x, float y) {
    HostInput& input = _target.Input();
    input.PointerDown(x, y);
    _target.Frame(FRAME_SECONDS);
    input.PointerUp(x, y);
    _target.Frame(FRAME_SECONDS);
    return true;
}

void FlowRunner::Drag(float x0, float y0, float x1, float y1, double seconds) {
    HostInput& input = _target.Input();
    // At least two moves however short the drag, so the pointer passes through the midpoint (t =
    // 0.5, then 1) instead of jumping to the end.
    const int steps = std::max(2, static_cast<int>(std::lround(seconds / FRAME_SECONDS)));
    input.PointerDown(x0, y0);
    _target.Frame(FRAME_SECONDS);
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        input.PointerMove(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
        _target.Frame(FRAME_SECONDS);
    }
    input.PointerUp(x1, y1);
    _target.Frame(FRAME_SECONDS);
}

// DOWN shows what lies below: the finger moves up the screen.
void FlowRunner::SwipeFor(const std::string& direction, float fraction) {
    const float w = static_cast<float>(_target.Width()), h = static_cast<float>(_target.Height());
    // `fraction` is the share of the screen the finger crosses, half on either side of the centre.
    // With a height of 800 and 0.5, dy is 200, and DOWN drags from y 600 to y 200. Any direction
    // not named below is played as DOWN.
    const float cx = w / 2, cy = h / 2, dy = h * fraction / 2, dx = w * fraction / 2;
    if (direction == "UP") Drag(cx, cy - dy, cx, cy + dy, 0.3);
    else if (direction == "LEFT") Drag(cx - dx, cy, cx + dx, cy, 0.3);
    else if (direction == "RIGHT") Drag(cx + dx, cy, cx - dx, cy, 0.3);
    else Drag(cx, cy + dy, cx, cy - dy, 0.3);
}

// Unlike in Tap, both events go in before a single frame.
void FlowRunner::Press(velto::Key key) {
    _target.Input().KeyDown(key);
    _target.Input().KeyUp(key);
    _target.Frame(FRAME_SECONDS);
}

// Settled: two frames in a row with no tween or fade running, no layout rebuilt and nothing drawn. The renderer
// clears the engine's "changed" flag inside each frame, so what was drawn is read from the frames it counts.
bool FlowRunner::WaitForIdle(double timeout) {
    Engine& engine = _target.GetEngine();
    const UiSystem* ui = engine.GetSystem<UiSystem>();
    // Both counters only need to be compared for change, so their sum will do. Without a UiSystem
    // it stays 0, and the engine's animations alone decide.
    auto moves = [ui] { return ui ? ui->FramesDrawn() + ui->LayoutFrames() : 0; };
    uint64_t drawn = moves();
    int quiet = 0;
    const bool settled = WaitFor(timeout, [&] {
        const uint64_t now = moves();
        const bool moving = engine.Animating() || now != drawn;
        drawn = now;
        // Any movement starts the count again. The first look comes before any frame is run, so a
        // screen that is already still costs one frame.
        quiet = moving ? 0 : quiet + 1;
        return quiet >= 2;
    });
    // A timeout of 0 leaves room for one look and can never settle; that means "do not wait" and
    // is not worth a log line.
    if (!settled && timeout > 0)
        Log::Info("velto: the screen did not settle within " + Seconds(timeout) + " s" +
                  (engine.Animating() ? " (a tween or fade is running)" : " (it keeps drawing)"));
    return settled;
}

std::string FlowRunner::NotFound(const Selector& selector, double timeout) {
    const auto objects = Visible();
    std::string out = "no visible object matches " + selector.Describe() + " within " + Seconds(timeout) + " s";
    // Matches does not test for covering, so it can return an object that Find passed over as
    // covered. Naming what lies on it tells more than a list of similar names.
    const auto covered = Matches(selector, objects);
    if (!covered.empty()) {
        const VisibleObject& o = *covered.front();
        const Node* cover = TopmostAt(o.visible.Center());
        return out + "; " + o.path + " is there but covered by " + (cover ? NodePath(cover) : std::string("?"));
    }
    const auto closest = Closest(selector, objects);
    const char* kind = selector.text.empty() ? "names" : "texts";
    out += closest.empty() ? std::string("; nothing with ") + kind + " is visible"
                           : std::string("; closest visible ") + kind + ": " + QuotedList(closest);
    return out;
}

// A fingerprint of the screen for "did the tap change anything": path, text and place of each
// visible object. Places are rounded to whole units, so tiny shifts do not count, and neither does
// a change of colour or image alone.
std::string FlowRunner::Signature() {
    std::string out;
    for (const VisibleObject& o : Visible()) {
        out += o.path;
        out += '\x1f';
        out += o.text;
        char rect[64];
        std::snprintf(rect, sizeof rect, "%.0f,%.0f,%.0f,%.0f\n", o.screen.x, o.screen.y, o.screen.width, o.screen.height);
        out += rect;
    }
    return out;
}

// Waits until a press on the centre of the object would reach it. The result points into
// `objects`, so the caller must keep that vector for as long as it uses the result.
const VisibleObject* FlowRunner::Reachable(const FlowStep& step, std::vector<VisibleObject>& objects, std::string& error) {
    const VisibleObject* target = nullptr;
    const Node* cover = nullptr;
    const double timeout = FlowParser::DEFAULT_TIMEOUT_SECONDS;
    const bool reached = WaitFor(timeout, [&] {
        // Of several matches (a form over another with the same labels) the one a press reaches comes first;
        // only when none is in sight does the tap wait on the first of the tree.
        for (bool inSight : {true, false}) {
            // Both passes refill `objects` and overwrite `target`, so after a timeout `target` and
            // `cover` describe the last look, and the error is built from them.
            target = Find(step.selector, objects, inSight);
            if (!target) continue;
            cover = TopmostAt(target->visible.Center());
            // Stricter than Uncovered, which accepts any free point: the press lands on the
            // centre, so the centre must be free.
            if (!cover || Related(cover, target->node)) return true;
        }
        return false;
    });
    if (reached) return target;
    if (!target) {
        error = NotFound(step.selector, timeout);
    } else {
        const WindowPoint c = CentreOf(*target, _target.Height());
        error = target->path + " at " + std::to_string(std::lround(c.x)) + "," + std::to_string(std::lround(c.y)) +
                " stayed covered for " + Seconds(timeout) + " s by " + (cover ? NodePath(cover) : std::string("?"));
    }
    return nullptr;
}

bool FlowRunner::TapStep(const FlowStep& step, std::string& error) {
    float x = 0, y = 0;
    // A point is pressed as given, without a look at what lies there. Percentages are of the
    // screen: 50 on a width of 1080 is 540.
    if (step.selector.point) {
        const ScreenPoint& p = *step.selector.point;
        x = p.percent ? p.x / 100 * static_cast<float>(_target.Width()) : p.x;
        y = p.percent ? p.y / 100 * static_cast<float>(_target.Height()) : p.y;
        if (x > static_cast<float>(_target.Width()) || y > static_cast<float>(_target.Height())) {
            error = "the point lies outside the " + std::to_string(_target.Width()) + "x" +
                    std::to_string(_target.Height()) + " screen";
            return false;
        }
    } else {
        std::vector<VisibleObject> objects;
        const VisibleObject* target = Reachable(step, objects, error);
        if (!target) return false;
        const WindowPoint c = CentreOf(*target, _target.Height());
        x = c.x;
        y = c.y;
    }

    HostInput& input = _target.Input();
    switch (step.kind) {
        case StepKind::DoubleTapOn:
            // Both within the event system's multi-tap time: the second press counts two taps.
            Tap(x, y);
            Tap(x, y);
            break;
        case StepKind::LongPressOn:
            input.PointerDown(x, y);
            Frames(LONG_PRESS_SECONDS);
            input.PointerUp(x, y);
            _target.Frame(FRAME_SECONDS);
            break;
        default: {
            // Taken before the first tap, and only when it will be compared, as it collects the
            // whole screen.
            const std::string before = step.tap.retryIfNoChange ? Signature() : std::string();
            for (int i = 0; i < step.tap.repeat; ++i) {
                // The delay lies between taps: three repeats wait twice.
                if (i > 0) Frames(step.tap.delaySeconds);
                Tap(x, y);
            }
            if (step.tap.retryIfNoChange) {
                // The screen must settle first, or a change that takes a few frames to show would
                // look like none and bring a second tap.
                WaitForIdle(step.settleSeconds);
                if (Signature() == before) {
                    Log::Info("velto: " + step.Describe() + " changed nothing; tapping once more");
                    Tap(x, y);
                }
            }
            break;
        }
    }
    WaitForIdle(step.settleSeconds);
    return true;
}

// Types into whichever field has the focus. The wait allows for a field that takes it a few frames
// after the tap.
bool FlowRunner::TypeText(const std::string& text, std::string& error) {
    EventSystem& events = _target.Input().Events();
    if (!WaitFor(FlowParser::DEFAULT_TIMEOUT_SECONDS, [&] { return events.TextInputActive(); })) {
        error = "no input field has the focus (tap one first)";
        return false;
    }
    _target.Input().TextInput(text);
    _target.Frame(FRAME_SECONDS);
    return true;
}

// Plays one step that is not a nested flow. False comes with a reason in `error`; RunStep decides
// whether that fails the flow.
bool FlowRunner::Execute(const FlowStep& step, FlowResult& result, std::string& error) {
    // Declared outside the cases so that pointers found inside a WaitFor predicate are still valid
    // when the message is built from them.
    std::vector<VisibleObject> objects;
    switch (step.kind) {
        case StepKind::LaunchApp: {
            // stopApp: false brings a running app to the front as it is.
            if (step.count == 1 && !_stopped && !_target.AppQuit()) {
                WaitForIdle(step.settleSeconds);
                return true;
            }
            const bool clear = step.flag || _clearOnLaunch;
            if (!_target.Relaunch(clear, error)) return false;
            // Both are reset only after the relaunch worked, so a failed launch that is retried
            // still clears the data if that was asked for.
            _stopped = false;
            _clearOnLaunch = false;
            _target.Frame(FRAME_SECONDS);
            WaitForIdle(step.settleSeconds);
            return true;
        }

        case StepKind::StopApp:
        case StepKind::ClearState:
            if (!_target.Stop(error)) return false;
            _stopped = true;
            // A plain assignment is enough: RunStep lets this step through only while the app is
            // not stopped, so an earlier request was used up by the launch in between.
            _clearOnLaunch = step.kind == StepKind::ClearState;
            return true;

        case StepKind::TapOn:
        case StepKind::DoubleTapOn:
        case StepKind::LongPressOn:
            return TapStep(step, error);

        case StepKind::AssertVisible:
        case StepKind::ExtendedWaitUntil:
            // step.flag tells whether extendedWaitUntil waits for the object to appear; if it is
            // false, the step is played as assertNotVisible.
            if (step.kind == StepKind::AssertVisible || step.flag) {
                if (WaitFor(step.seconds, [&] { return Find(step.selector, objects) != nullptr; })) return true;
                error = NotFound(step.selector, step.seconds);
                return false;
            }
            [[fallthrough]];
        case StepKind::AssertNotVisible: {
            const VisibleObject* seen = nullptr;
            // One look without the object is enough, so something that has yet to appear passes at
            // once. After a timeout `seen` is set by the last look and safe to use below.
            if (WaitFor(step.seconds, [&] { return (seen = Find(step.selector, objects)) == nullptr; })) return true;
            const WindowPoint c = CentreOf(*seen, _target.Height());
            error = "still visible after " + Seconds(step.seconds) + " s: " + seen->path +
                    (seen->hasText ? " \"" + seen->text + "\"" : std::string()) + " at " +
                    std::to_string(std::lround(c.x)) + "," + std::to_string(std::lround(c.y));
            return false;
        }

        case StepKind::CopyTextFrom: {
            const VisibleObject* source = nullptr;
            // Waits for the object to be found, not for its text: one that shows no text fails at
            // once below.
            if (!WaitFor(FlowParser::DEFAULT_TIMEOUT_SECONDS,
                         [&] { return (source = Find(step.selector, objects)) != nullptr; })) {
                error = NotFound(step.selector, FlowParser::DEFAULT_TIMEOUT_SECONDS);
                return false;
            }
            if (!source->hasText) {
                error = source->path + " shows no text to copy";
                return false;
            }
            _copied = source->text;
            return true;
        }

        case StepKind::InputText:
        case StepKind::PasteText:
        case StepKind::InputRandomText: {
            std::string text = step.text;
            if (step.kind == StepKind::PasteText) {
                if (_copied.empty()) {
                    error = "nothing was copied (copyTextFrom first)";
                    return false;
                }
                text = _copied;
            } else if (step.kind == StepKind::InputRandomText) {
                // Both ends are included, so the letters run from 'a' (0) to 'z' (25).
                std::uniform_int_distribution<int> letter(0, 25);
                text.clear();
                for (int i = 0; i < step.count; ++i) text += static_cast<char>('a' + letter(_random));
            }
            if (!TypeText(text, error)) return false;
            WaitForIdle(step.settleSeconds);
            return true;
        }

        case StepKind::EraseText: {
            EventSystem& events = _target.Input().Events();
            if (!WaitFor(FlowParser::DEFAULT_TIMEOUT_SECONDS, [&] { return events.TextInputActive(); })) {
                error = "no input field has the focus (tap one first)";
                return false;
            }
            // All the key presses go in before the one frame below, so a long erase takes no
            // longer than a short one.
            for (int i = 0; i < step.count; ++i) {
                _target.Input().KeyDown(velto::Key::Backspace);
                _target.Input().KeyUp(velto::Key::Backspace);
            }
            _target.Frame(FRAME_SECONDS);
            WaitForIdle(step.settleSeconds);
            return true;
        }

        case StepKind::HideKeyboard:
            _target.Input().Events().SetSelected(nullptr);
            _target.Frame(FRAME_SECONDS);
            WaitForIdle(step.settleSeconds);
            return true;

        case StepKind::Scroll:
            SwipeFor(step.text, 0.5f);
            WaitForIdle(step.settleSeconds);
            return true;

        case StepKind::Swipe: {
            const float w = static_cast<float>(_target.Width()), h = static_cast<float>(_target.Height());
            auto at = [&](const ScreenPoint& p) {
                return WindowPoint{p.percent ? p.x / 100 * w : p.x, p.percent ? p.y / 100 * h : p.y};
            };
            // Both start at the centre, and a named direction changes one coordinate of each: with
            // a height of 1000, UP goes from y 800 to y 200 at half the width.
            WindowPoint from{w / 2, h / 2}, to{w / 2, h / 2};
            // Any value other than the four names reads swipe.start and swipe.end, so both must be
            // set then; reading an empty optional is undefined behaviour.
            const std::string& d = step.swipe.direction;
            // The finger moves the way the swipe is named, across the middle of the screen.
            if (d == "UP") from.y = h * 0.8f, to.y = h * 0.2f;
            else if (d == "DOWN") from.y = h * 0.2f, to.y = h * 0.8f;
            else if (d == "LEFT") from.x = w * 0.9f, to.x = w * 0.1f;
            else if (d == "RIGHT") from.x = w * 0.1f, to.x = w * 0.9f;
            else from = at(*step.swipe.start), to = at(*step.swipe.end);
            Drag(from.x, from.y, to.x, to.y, step.swipe.seconds);
            WaitForIdle(step.settleSeconds);
            return true;
        }

        case StepKind::ScrollUntilVisible: {
            const double end = Now() + step.seconds;
            auto shownEnough = [&](const VisibleObject& o) {
                // step.count is the percentage of the object's area that must show: a 200 by 40
                // row with 50 needs 4000 of its 8000. With 0, or for an object without area, being
                // found is enough.
                const float whole = o.screen.width * o.screen.height;
                return step.count == 0 || whole <= 0 || o.visible.width * o.visible.height >= whole * step.count / 100.0f;
            };
            while (true) {
                // Looks before the first swipe, so nothing moves if the object is already shown,
                // and once more after the last. The time is checked between swipes, so the step
                // can overrun by one swipe and its wait.
                if (const VisibleObject* o = Find(step.selector, objects); o && shownEnough(*o)) return true;
                if (Now() >= end) break;
                SwipeFor(step.text, 0.4f);
                WaitForIdle(1);
            }
            error = NotFound(step.selector, step.seconds) + " (scrolling " + step.text + ")";
            return false;
        }

        case StepKind::Back:
            Press(velto::Key::Escape);
            WaitForIdle(step.settleSeconds);
            return true;

        case StepKind::PressKey:
            if (step.text == "Menu") Press(velto::Key::Menu);
            else if (step.text == "Enter") Press(velto::Key::Enter);
            else Press(velto::Key::Escape);
            WaitForIdle(step.settleSeconds);
            return true;

        case StepKind::WaitForAnimationToEnd:
            WaitForIdle(step.seconds);  // a screen that never settles is no failure, as in the mobile tools
            return true;

        case StepKind::SetOrientation:
            if (!_target.SetOrientation(step.flag, error)) return false;
            _target.Frame(FRAME_SECONDS);
            WaitForIdle(step.settleSeconds);
            return true;

        case StepKind::TakeScreenshot:
            // Runs a frame first, so the picture includes what the previous step changed.
            _target.Frame(FRAME_SECONDS);
            if (!WriteScreenshot(step.text, error)) return false;
            result.written.push_back(step.text + ".png");
            return true;

        case StepKind::DumpTree:
            if (!WriteDump(step.text, error)) return false;
            result.written.push_back(step.text + ".json");
            return true;

        case StepKind::Wait:
            Frames(step.seconds);
            return true;

        case StepKind::SetPref: {
            Prefs* prefs = Platform::Find<velto::Prefs>();
            if (!prefs) {
                error = "no preference store is installed";
                return false;
            }
            for (const PrefAssignment& pref : step.prefs) {
                if (pref.number) prefs->SetInt(pref.key, *pref.number);
                else prefs->SetString(pref.key, pref.text);
            }
            // Saved once, after all the assignments.
            if (!prefs->Save()) {
                error = "the preference store did not save";
                return false;
            }
            _target.Frame(FRAME_SECONDS);
            return true;
        }

        case StepKind::Push:
            if (!_target.DeliverPush(step.push, error)) return false;
            _target.Frame(FRAME_SECONDS);
            WaitForIdle(step.settleSeconds);
            return true;

        case StepKind::Pinch: {
            // Two fingers about the screen's centre, as the window's ctrl + wheel makes them.
            HostInput& input = _target.Input();
            const Vector2 centre = input.ToLayout(static_cast<float>(_target.Width()) / 2,
                                                  static_cast<float>(_target.Height()) / 2);
            // A step of zero gets a frame of its own before the first notch, so the gesture begins
            // at its starting width.
            input.PinchStep(centre, 0);
            _target.Frame(FRAME_SECONDS);
            for (int i = 0; i < PINCH_NOTCHES; ++i) {
                input.PinchStep(centre, step.flag ? 1.f : -1.f);
                _target.Frame(FRAME_SECONDS);
            }
            input.EndPinch();
            _target.Frame(FRAME_SECONDS);
            WaitForIdle(step.settleSeconds);
            return true;
        }

        case StepKind::Focus:
            _target.Input().Focus(step.flag);
            _target.Frame(FRAME_SECONDS);
            WaitForIdle(step.settleSeconds);
            return true;

        // RunStep returns before it reaches Execute for these; they are listed so that the switch
        // covers them.
        case StepKind::RunFlow:
        case StepKind::Repeat:
        case StepKind::Retry:
            return true;  // played by RunStep
    }
    error = "unknown step";
    return false;
}

bool FlowRunner::WriteScreenshot(const std::string& name, std::string& error) {
    // A name may hold folders: "shots/a" with outDir "out" gives out/shots/a.png, and the missing
    // folder is made below. A failure to make it is ignored, because the save then reports it.
    const fs::path path = fs::path(_outDir) / (name + ".png");
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (_target.SaveScreenshot(path.string())) return true;
    error = "cannot write " + path.string();
    return false;
}

bool FlowRunner::WriteDump(const std::string& name, std::string& error) {
    const fs::path path = fs::path(_outDir) / (name + ".json");
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // What flows count as not visible (under a loading screen, a prompt, another form) is marked, so a dump does
    // not suggest an assertion that cannot hold.
    std::vector<VisibleObject> objects = Visible();
    // Marks the objects in the list that is being searched; this is fine because Uncovered
    // compares the nodes and does not read `covered`.
    for (VisibleObject& o : objects) o.covered = !Uncovered(o, objects);
    out << VisibleTree::ToJson(objects, _target.Width(), _target.Height());
    // Closing flushes what is still buffered, so the test after it catches a failed write as well
    // as a file that did not open.
    out.close();
    if (out) return true;
    error = "cannot write " + path.string();
    return false;
}

// Files that cannot be written are left out of result.written, and their errors are dropped so
// that the message of the real failure stands.
void FlowRunner::WriteFailureFiles(FlowResult& result) {
    if (_stopped) return;  // no app on screen to show
    std::string ignored;
    if (WriteScreenshot("failure", ignored)) result.written.push_back("failure.png");
    if (WriteDump("failure", ignored)) result.written.push_back("failure.json");
}

}  // namespace velto
