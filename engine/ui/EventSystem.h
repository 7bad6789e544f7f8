#pragma once
// Routes input to the interface: pointer down / up / click and drag begin / move / end to the top-most raycast
// target in draw order, wheel scrolling, focus with keys and typed text, and the per-frame touch and key state
// that Input polls. Input is queued and handled at the start of the next frame (the engine's input phase), in
// the order it was fed.
//
// Feed it on the main thread (the host does this from its platform events; flows and tests do the same):
//     auto& events = velto::EventSystem::Install(engine);
//     events.PointerDown(0, {270, 480});      // pointer 0 = the mouse or the first finger; y up from the bottom
//     events.PointerMove(0, {270, 400});
//     events.PointerUp(0, {270, 400});
//     events.KeyDown(velto::Key::Escape);     // Android's Back
//     events.TextInput("hello");              // goes to the focused input field
//     engine.Step(1 / 60.0);                  // handled here
// Several pointer ids down at once are several fingers (Input::TouchCount() == 2 for a pinch); two taps at the
// same place within MultiTapTime() give the second one a tap count of 2.
//
// Hit-testing: inactive objects, objects collapsed to a zero scale on an axis (or below such a parent), graphics
// that are not raycast targets, points outside an enclosing mask and subtrees of canvas groups that do not
// block raycasts are skipped; anything else that is a raycast target blocks what lies under it, handler or not
// (covers and prompts). A component only takes events while it is active and enabled, so a disabled scroll
// view's drags go to the enclosing one.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Key.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Touch.h"

namespace velto {

class Engine;
class Graphic;
class Node;

class EventSystem : public EngineSystem {
public:
    // Adds the system to the engine (once; a second call returns the first).
    static EventSystem& Install(Engine& engine);
    // The current engine's event system, or null.
    static EventSystem* Current();

    explicit EventSystem(Engine& engine);

    // ---- Feeding input (screen pixels, origin at the lower-left corner, y up)
    void PointerDown(int pointerId, Vector2 screen);
    void PointerMove(int pointerId, Vector2 screen);  // without a press: only the pointer position changes
    void PointerUp(int pointerId, Vector2 screen);
    // The platform took the pointer away (focus lost, gesture cancelled): up without a click.
    void PointerCancel(int pointerId);
    // Wheel steps at a point, y up.
    void Scroll(Vector2 screen, Vector2 delta);
    // Every KeyDown counts as a press (GetKeyDown in the next frame), also one without a KeyUp before it: a
    // host that does not want auto-repeat for Back drops the platform's repeats itself.
    void KeyDown(Key key, KeyModifiers modifiers = {});
    void KeyUp(Key key);
    void TextInput(std::string utf8);
    // Application focus gained or lost (raised on every component); losing it cancels every pointer.
    void SetApplicationFocus(bool focused);
    // A press and release at one point within one frame.
    void Tap(Vector2 screen, int pointerId = 0);
    // A window point with its origin at the top-left corner (y down) in screen terms.
    static Vector2 FromTopLeft(Vector2 windowPoint, float screenHeight) {
        return {windowPoint.x, screenHeight - windowPoint.y};
    }

    // ---- Settings
    // Pixels a pointer must travel from its press before a drag begins.
    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }
    // A press within this many unscaled seconds of the previous tap's release, and within MultiTapDistance of
    // it, counts one tap more.
    float MultiTapTime() const { return _multiTapTime; }
    void SetMultiTapTime(float seconds) { _multiTapTime = seconds; }
    float MultiTapDistance() const { return _multiTapDistance; }
    void SetMultiTapDistance(float pixels) { _multiTapDistance = pixels; }

    // ---- Hit-testing
    // The top-most raycast target under the point, or null.
    Graphic* Raycast(Vector2 screen) const;
    // Every raycast target under the point, top-most first.
    std::vector<Graphic*> RaycastAll(Vector2 screen) const;
    // The object a press at the point would land on (the top-most target's object), or null.
    Node* ObjectAt(Vector2 screen) const;

    // ---- Focus
    Node* Selected() const { return _selected.get(); }
    // Deselects the current object (OnDeselect) and selects `node` (OnSelect); null clears the focus.
    void SetSelected(Node* node);
    // The focused object wants typed text: the host turns the soft keyboard or IME on while this holds.
    bool TextInputActive() const;

    // ---- Keys taken above the app
    // While `owner` is alive and active, `take` sees each key press before the focused object and the app's
    // polling, newest owner first; a press it returns true for reaches no one else. Sheets and dialogs the
    // platform draws above the app use it, so Back closes them instead of the page below. Dropped with `owner`.
    using KeyTaker = std::function<bool(Key key)>;
    void TakeKeys(Node& owner, KeyTaker take);

    // ---- Polling state of the current frame (Input reads these)
    const std::vector<Touch>& Touches() const { return _touchList; }
    bool GetKeyDown(Key key) const;  // went down this frame (and no focused field took it)
    bool GetKey(Key key) const;      // held
    bool GetKeyUp(Key key) const;    // released this frame
    Vector2 PointerPosition() const { return _pointerPosition; }
    // The pointer's event record while it is down (handlers keep no pointer to it), or null.
    const PointerEventData* Pointer(int pointerId) const;
    // Input waiting for the next frame.
    size_t PendingCount() const { return _queue.size(); }

    void OnFrameStart() override;

private:
    enum class Kind { Down, Move, Up, Cancel, Scroll, KeyDown, KeyUp, Text, Focus };
    struct QueuedInput {
        Kind kind;
        int pointerId = 0;
        Vector2 position;
        Vector2 delta;
        Key key = Key::Unknown;
        KeyModifiers modifiers;
        std::string text;
        bool focused = false;
    };
    struct TouchState {
        Touch touch;
        Vector2 frameStart;  // position at the start of the frame
        double changedAt = 0;
        bool tapCandidate = true;  // stayed near its press position
    };

    void Handle(QueuedInput& input);
    void HandleDown(int pointerId, Vector2 position);
    void HandleMove(int pointerId, Vector2 position);
    void HandleUp(int pointerId, Vector2 position, bool cancelled);
    void HandleKeyDown(Key key, KeyModifiers modifiers);
    bool KeyTakenAbove(Key key);
    void RetireTouches();
    void PublishTouches();
    TouchState* FindTouch(int pointerId);

    Engine& _engine;
    std::vector<QueuedInput> _queue;
    std::vector<QueuedInput> _handling;
    std::map<int, PointerEventData> _pointers;
    std::vector<TouchState> _touches;  // in press order
    std::vector<Touch> _touchList;
    std::vector<Key> _keysHeld, _keysDown, _keysUp;
    Vector2 _pointerPosition;
    Ref<Node> _selected;
    struct KeyTakerEntry {
        Ref<Node> owner;
        KeyTaker take;
    };
    std::vector<KeyTakerEntry> _keyTakers;  // oldest first

    // The last tap, for multi-tap counting.
    double _lastTapTime = -1e9;
    Vector2 _lastTapPosition;
    int _lastTapCount = 0;

    float _dragThreshold = 10;
    float _multiTapTime = 0.3f;
    float _multiTapDistance = 40;
};

}  // namespace velto
