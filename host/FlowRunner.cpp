#include "host/FlowRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "host/HostInput.h"

namespace velto {

namespace fs = std::filesystem;

namespace {

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

std::string QuotedList(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ", ";
        std::string flat = item;
        std::replace(flat.begin(), flat.end(), '\n', ' ');
        out += "\"" + flat + "\"";
    }
    return out;
}

// Window pixels (top-left origin) of a layout-space point.
struct WindowPoint {
    float x, y;
};

WindowPoint CentreOf(const VisibleObject& object, int height) {
    const Vector2 c = object.visible.Center();
    return {c.x, static_cast<float>(height) - c.y};
}

}  // namespace

FlowRunner::FlowRunner(FlowTarget& target, std::string outDir) : _target(target), _outDir(std::move(outDir)) {}

FlowResult FlowRunner::Run(const Flow& flow) {
    FlowResult result;
    std::error_code ec;
    if (!_outDir.empty()) fs::create_directories(_outDir, ec);
    result.ok = RunSteps(flow, result);
    if (!result.ok) WriteFailureFiles(result);
    return result;
}

bool FlowRunner::RunSteps(const Flow& flow, FlowResult& result) {
    for (size_t i = 0; i < flow.steps.size(); ++i) {
        const FlowStep& step = flow.steps[i];
        ++result.stepsRun;
        if (step.kind == StepKind::RunFlow) {
            if (!RunSteps(*step.subflow, result)) return false;
            continue;
        }
        std::string error;
        if (step.kind != StepKind::LaunchApp && _target.AppQuit()) error = "the app has quit; only launchApp can follow";
        else if (Execute(step, result, error)) continue;
        if (step.optional) {
            Log::Warning("velto: optional " + step.Describe() + " did not hold: " + error);
            continue;
        }
        result.message = flow.path + ": step " + std::to_string(i + 1) + " " + step.Describe() + " failed: " + error;
        return false;
    }
    return true;
}

std::vector<VisibleObject> FlowRunner::Visible() {
    return VisibleTree::Collect(_target.GetEngine(), _target.Width(), _target.Height());
}

std::vector<const VisibleObject*> FlowRunner::Matches(const Selector& selector,
                                                      const std::vector<VisibleObject>& objects) {
    std::vector<const VisibleObject*> out;
    for (const VisibleObject& o : objects) {
        if (!selector.id.empty() && !SelectorMatch::Id(selector.id, o.name, o.path)) continue;
        if (!selector.text.empty() && !(o.hasText && SelectorMatch::Text(selector.text, o.text))) continue;
        if (selector.id.empty() && selector.text.empty()) continue;
        out.push_back(&o);
    }
    return out;
}

std::vector<std::string> FlowRunner::Closest(const Selector& selector, const std::vector<VisibleObject>& objects,
                                             size_t count) {
    const bool byText = !selector.text.empty();
    const std::string& wanted = byText ? selector.text : selector.id;
    std::vector<std::pair<size_t, std::string>> ranked;
    for (const VisibleObject& o : objects) {
        const std::string& candidate = byText ? o.text : o.name;
        if (byText && (!o.hasText || o.text.empty())) continue;
        if (std::any_of(ranked.begin(), ranked.end(), [&](const auto& r) { return r.second == candidate; })) continue;
        ranked.emplace_back(SelectorMatch::Distance(wanted, candidate), candidate);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (size_t i = 0; i < ranked.size() && i < count; ++i) out.push_back(ranked[i].second);
    return out;
}

const VisibleObject* FlowRunner::Find(const Selector& selector, std::vector<VisibleObject>& objects) {
    objects = Visible();
    const auto matches = Matches(selector, objects);
    if (selector.index < 0 || static_cast<size_t>(selector.index) >= matches.size()) return nullptr;
    return matches[static_cast<size_t>(selector.index)];
}

double FlowRunner::Now() { return _target.GetEngine().GetClock().unscaledNow; }

void FlowRunner::Frames(double seconds) {
    const double end = Now() + seconds;
    // At least one frame, so a step's input is handled even for "wait: 0".
    do {
        const double left = end - Now();
        _target.Frame(std::clamp(left, 0.0, FRAME_SECONDS));
    } while (Now() < end - 1e-9);
}

template <class Predicate>
bool FlowRunner::WaitFor(double timeout, Predicate done) {
    const double end = Now() + timeout;
    while (true) {
        if (done()) return true;
        if (Now() >= end) return false;
        _target.Frame(FRAME_SECONDS);
    }
}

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
    const float cx = w / 2, cy = h / 2, dy = h * fraction / 2, dx = w * fraction / 2;
    if (direction == "UP") Drag(cx, cy - dy, cx, cy + dy, 0.3);
    else if (direction == "LEFT") Drag(cx - dx, cy, cx + dx, cy, 0.3);
    else if (direction == "RIGHT") Drag(cx + dx, cy, cx - dx, cy, 0.3);
    else Drag(cx, cy + dy, cx, cy - dy, 0.3);
}

void FlowRunner::Press(velto::Key key) {
    _target.Input().KeyDown(key);
    _target.Input().KeyUp(key);
    _target.Frame(FRAME_SECONDS);
}

// Idle: two frames in a row draw nothing.
// Settled: two frames in a row with no tween or fade running and nothing drawn. The renderer clears the
// engine's "changed" flag inside each frame, so what was drawn is read from the frames it counts.
bool FlowRunner::WaitForIdle(double timeout) {
    Engine& engine = _target.GetEngine();
    const UiSystem* ui = engine.GetSystem<UiSystem>();
    uint64_t drawn = ui ? ui->FramesDrawn() : 0;
    int quiet = 0;
    return WaitFor(timeout, [&] {
        const uint64_t now = ui ? ui->FramesDrawn() : 0;
        const bool moving = engine.Animating() || now != drawn;
        drawn = now;
        quiet = moving ? 0 : quiet + 1;
        return quiet >= 2;
    });
}

std::string FlowRunner::NotFound(const Selector& selector, double timeout) {
    const auto objects = Visible();
    std::string out = "no visible object matches " + selector.Describe() + " within " + Seconds(timeout) + " s";
    const auto closest = Closest(selector, objects);
    const char* kind = selector.text.empty() ? "names" : "texts";
    out += closest.empty() ? std::string("; nothing with ") + kind + " is visible"
                           : std::string("; closest visible ") + kind + ": " + QuotedList(closest);
    return out;
}

bool FlowRunner::Execute(const FlowStep& step, FlowResult& result, std::string& error) {
    std::vector<VisibleObject> objects;
    switch (step.kind) {
        case StepKind::LaunchApp:
            if (!_target.Relaunch(step.flag, error)) return false;
            _target.Frame(FRAME_SECONDS);
            return true;

        case StepKind::TapOn: {
            if (step.selector.point) {
                const ScreenPoint& p = *step.selector.point;
                const float x = p.percent ? p.x / 100 * static_cast<float>(_target.Width()) : p.x;
                const float y = p.percent ? p.y / 100 * static_cast<float>(_target.Height()) : p.y;
                if (x > static_cast<float>(_target.Width()) || y > static_cast<float>(_target.Height())) {
                    error = "the point lies outside the " + std::to_string(_target.Width()) + "x" +
                            std::to_string(_target.Height()) + " screen";
                    return false;
                }
                return Tap(x, y);
            }
            const VisibleObject* target = nullptr;
            const double timeout = FlowParser::DEFAULT_TIMEOUT_SECONDS;
            if (!WaitFor(timeout, [&] { return (target = Find(step.selector, objects)) != nullptr; })) {
                error = NotFound(step.selector, timeout);
                return false;
            }
            const WindowPoint c = CentreOf(*target, _target.Height());
            return Tap(c.x, c.y);
        }

        case StepKind::AssertVisible:
        case StepKind::ExtendedWaitUntil:
            if (step.kind == StepKind::AssertVisible || step.flag) {
                if (WaitFor(step.seconds, [&] { return Find(step.selector, objects) != nullptr; })) return true;
                error = NotFound(step.selector, step.seconds);
                return false;
            }
            [[fallthrough]];
        case StepKind::AssertNotVisible: {
            const VisibleObject* seen = nullptr;
            if (WaitFor(step.seconds, [&] { return (seen = Find(step.selector, objects)) == nullptr; })) return true;
            const WindowPoint c = CentreOf(*seen, _target.Height());
            error = "still visible after " + Seconds(step.seconds) + " s: " + seen->path +
                    (seen->hasText ? " \"" + seen->text + "\"" : std::string()) + " at " +
                    std::to_string(std::lround(c.x)) + "," + std::to_string(std::lround(c.y));
            return false;
        }

        case StepKind::InputText:
        case StepKind::EraseText: {
            EventSystem& events = _target.Input().Events();
            if (!WaitFor(FlowParser::DEFAULT_TIMEOUT_SECONDS, [&] { return events.TextInputActive(); })) {
                error = "no input field has the focus (tap one first)";
                return false;
            }
            if (step.kind == StepKind::InputText) {
                _target.Input().TextInput(step.text);
            } else {
                for (int i = 0; i < step.count; ++i) {
                    _target.Input().KeyDown(velto::Key::Backspace);
                    _target.Input().KeyUp(velto::Key::Backspace);
                }
            }
            _target.Frame(FRAME_SECONDS);
            return true;
        }

        case StepKind::Scroll:
            SwipeFor(step.text, 0.5f);
            WaitForIdle(2);
            return true;

        case StepKind::ScrollUntilVisible: {
            const double end = Now() + step.seconds;
            while (true) {
                if (Find(step.selector, objects)) return true;
                if (Now() >= end) break;
                SwipeFor(step.text, 0.4f);
                WaitForIdle(1);
            }
            error = NotFound(step.selector, step.seconds) + " (scrolling " + step.text + ")";
            return false;
        }

        case StepKind::Back:
            Press(velto::Key::Escape);
            return true;

        case StepKind::PressKey:
            if (step.text == "Menu") Press(velto::Key::Menu);
            else if (step.text == "Enter") Press(velto::Key::Enter);
            else Press(velto::Key::Escape);
            return true;

        case StepKind::WaitForAnimationToEnd:
            WaitForIdle(step.seconds);  // a screen that never settles is no failure, as in the mobile tools
            return true;

        case StepKind::TakeScreenshot:
            _target.Frame(FRAME_SECONDS);
            if (!WriteScreenshot(step.text, error)) return false;
            result.written.push_back(step.text + ".png");
            return true;

        case StepKind::DumpTree:
            if (!WriteDump(step.text, error)) return false;
            result.written.push_back(step.text + ".json");
            return true;

        case StepKind::RunFlow:
            return true;  // played by RunSteps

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
            return true;

        case StepKind::Pinch: {
            // Two fingers about the screen's centre, as the window's ctrl + wheel makes them.
            HostInput& input = _target.Input();
            const Vector2 centre = input.ToLayout(static_cast<float>(_target.Width()) / 2,
                                                  static_cast<float>(_target.Height()) / 2);
            input.PinchStep(centre, 0);
            _target.Frame(FRAME_SECONDS);
            for (int i = 0; i < PINCH_NOTCHES; ++i) {
                input.PinchStep(centre, step.flag ? 1.f : -1.f);
                _target.Frame(FRAME_SECONDS);
            }
            input.EndPinch();
            _target.Frame(FRAME_SECONDS);
            return true;
        }

        case StepKind::Focus:
            _target.Input().Focus(step.flag);
            _target.Frame(FRAME_SECONDS);
            return true;
    }
    error = "unknown step";
    return false;
}

bool FlowRunner::WriteScreenshot(const std::string& name, std::string& error) {
    const std::string path = (fs::path(_outDir) / (name + ".png")).string();
    if (_target.SaveScreenshot(path)) return true;
    error = "cannot write " + path;
    return false;
}

bool FlowRunner::WriteDump(const std::string& name, std::string& error) {
    const std::string path = (fs::path(_outDir) / (name + ".json")).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << VisibleTree::ToJson(Visible(), _target.Width(), _target.Height());
    out.close();
    if (out) return true;
    error = "cannot write " + path;
    return false;
}

void FlowRunner::WriteFailureFiles(FlowResult& result) {
    std::string ignored;
    if (WriteScreenshot("failure", ignored)) result.written.push_back("failure.png");
    if (WriteDump("failure", ignored)) result.written.push_back("failure.json");
}

}  // namespace velto
