// Sections: handler lookup, feeding, hit-testing, focus, polling, the frame (pointer, key and touch handling).

#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InteractionTypes.h"

namespace velto {
namespace {

// The handlers of interface H on one object, taken before any of them runs (a handler may add components).
template <class H>
std::vector<Ref<Component>> HandlersOn(Node* node) {
    // Holds references, not raw pointers, because a handler that runs early may destroy a later
    // one. The cast goes sideways from Component to an unrelated interface, which needs
    // dynamic_cast.
    std::vector<Ref<Component>> out;
    if (!node || node->IsDestroyed()) return out;
    for (size_t i = 0; i < node->ComponentCount(); ++i) {
        Component* c = node->ComponentAt(i);
        if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c)) out.emplace_back(c);
    }
    return out;
}

// Calls fn on every active and enabled H of the object; false when it has none.
template <class H, class F>
bool Execute(Node* node, F&& fn) {
    const auto handlers = HandlersOn<H>(node);
    for (const Ref<Component>& ref : handlers) {
        // Checked again at its turn: an earlier handler may have removed or disabled this one.
        Component* c = ref.get();
        if (c && c->IsActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
    }
    // Tells whether handlers were there at the start, even if all were disabled before their turn.
    return !handlers.empty();
}

// The first object from `node` upwards with an active and enabled H.
template <class H>
Node* FindHandler(Node* node) {
    for (Node* n = node; n; n = n->Parent())
        if (!HandlersOn<H>(n).empty()) return n;
    return nullptr;
}

// Only the nearest object with a handler gets the event; it does not travel further up. The object
// is returned so that the caller can remember who took it, or null when nobody did.
template <class H, class F>
Node* ExecuteHierarchy(Node* node, F&& fn) {
    Node* target = FindHandler<H>(node);
    if (target) Execute<H>(target, fn);
    return target;
}

// A broken platform report must not move content to NaN.
bool Usable(Vector2 p, const char* what) {
    // Infinity is refused as well as NaN.
    if (std::isfinite(p.x) && std::isfinite(p.y)) return true;
    Log::Warning(std::string("EventSystem: ignored ") + what + " at a position that is not a number");
    return false;
}

bool Contains(const std::vector<Key>& keys, Key key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

}  // namespace

EventSystem& EventSystem::Install(Engine& engine) {
    // Runs on each call, also when the system is already installed; a second Install then returns
    // the existing system.
    InteractionTypes::Register();
    if (EventSystem* existing = engine.GetSystem<EventSystem>()) return *existing;
    return engine.AddSystem<EventSystem>(engine);
}

EventSystem* EventSystem::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetSystem<EventSystem>() : nullptr;
}

EventSystem::EventSystem(Engine& engine) : _engine(engine) {}

// ---- Feeding -------------------------------------------------------------------------------------------------

void EventSystem::PointerDown(int pointerId, Vector2 screen) {
    if (Usable(screen, "a press")) _queue.push_back({Kind::Down, pointerId, screen});
}
void EventSystem::PointerMove(int pointerId, Vector2 screen) {
    if (Usable(screen, "a move")) _queue.push_back({Kind::Move, pointerId, screen});
}
void EventSystem::PointerUp(int pointerId, Vector2 screen) {
    // A release must not be lost, or the press would hang: a broken one becomes a cancel.
    if (Usable(screen, "a release"))
        _queue.push_back({Kind::Up, pointerId, screen});
    else
        PointerCancel(pointerId);
}
// Carries no position; Handle takes the last one recorded for the pointer.
void EventSystem::PointerCancel(int pointerId) { _queue.push_back({Kind::Cancel, pointerId}); }
void EventSystem::Scroll(Vector2 screen, Vector2 delta) {
    if (!Usable(screen, "a scroll") || !Usable(delta, "a scroll")) return;
    QueuedInput in{Kind::Scroll, 0, screen};
    in.delta = delta;
    _queue.push_back(std::move(in));
}
void EventSystem::KeyDown(Key key, KeyModifiers modifiers) {
    QueuedInput in{Kind::KeyDown};
    in.key = key;
    in.modifiers = modifiers;
    _queue.push_back(std::move(in));
}
void EventSystem::KeyUp(Key key) {
    QueuedInput in{Kind::KeyUp};
    in.key = key;
    _queue.push_back(std::move(in));
}
void EventSystem::TextInput(std::string utf8) {
    QueuedInput in{Kind::Text};
    in.text = std::move(utf8);
    _queue.push_back(std::move(in));
}
void EventSystem::SetApplicationFocus(bool focused) {
    QueuedInput in{Kind::Focus};
    in.focused = focused;
    _queue.push_back(std::move(in));
}
void EventSystem::Tap(Vector2 screen, int pointerId) {
    // Both halves go into the queue together, so they are handled in the same frame, press first.
    PointerDown(pointerId, screen);
    PointerUp(pointerId, screen);
}

// ---- Hit-testing ---------------------------------------------------------------------------------------------

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screen) const {
    std::vector<Graphic*> out;
    const std::vector<Canvas*> canvases = Canvas::InDrawOrder(_engine);
    std::vector<Graphic*> hits;
    // Canvases are walked from the top one down, but the graphics within each come in draw order,
    // so each canvas's hits are collected apart and reversed. With a1, a2 on the lower canvas and
    // b1, b2 on the upper one, the result is b2, b1, a2, a1.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        hits.clear();
        CanvasRenderer::ForEachDrawn(*(*it)->GetNode(), [&](const CanvasRenderer::Visit& v) {
            Graphic* g = v.graphic;
            if (!g->RaycastTarget() || !g->IsActiveAndEnabled()) return;
            // Points exactly on an edge of the clip count as inside.
            if (v.clipped && !(screen.x >= v.clip.x && screen.x <= v.clip.XMax() && screen.y >= v.clip.y &&
                               screen.y <= v.clip.YMax()))
                return;
            if (!g->Raycast(screen)) return;
            // A graphic in a group that does not block raycasts is left out, so whatever lies
            // beneath it can become the first hit.
            if (!CanvasGroup::AllowsRaycasts(*g->GetNode())) return;
            hits.push_back(g);
        });
        out.insert(out.end(), hits.rbegin(), hits.rend());  // later drawn = on top
    }
    return out;
}

Graphic* EventSystem::Raycast(Vector2 screen) const {
    const auto all = RaycastAll(screen);
    return all.empty() ? nullptr : all.front();
}

Node* EventSystem::ObjectAt(Vector2 screen) const {
    Graphic* g = Raycast(screen);
    return g ? g->GetNode() : nullptr;
}

// ---- Focus ---------------------------------------------------------------------------------------------------

void EventSystem::SetSelected(Node* node) {
    // Selecting a destroyed object amounts to clearing the selection.
    if (node && node->IsDestroyed()) node = nullptr;
    if (_selected.get() == node) return;
    Node* previous = _selected.get();
    // Stored before any handler runs, so OnDeselect already sees the new selection and may replace
    // it.
    _selected = node;
    if (previous) Execute<ISelectHandler>(previous, [](ISelectHandler& h) { h.OnDeselect(); });
    // A deselect handler may have selected something else already.
    if (node && _selected.get() == node) Execute<ISelectHandler>(node, [](ISelectHandler& h) { h.OnSelect(); });
}

bool EventSystem::TextInputActive() const {
    // Stays false when nothing is selected; otherwise one handler wanting text is enough.
    bool wants = false;
    Execute<IKeyboardHandler>(_selected.get(), [&](IKeyboardHandler& h) { wants = wants || h.WantsTextInput(); });
    return wants;
}

// ---- Polling -------------------------------------------------------------------------------------------------

bool EventSystem::GetKeyDown(Key key) const { return Contains(_keysDown, key); }
// Held keys last from press to release across frames, while the down and up lists are emptied at
// each frame start.
bool EventSystem::GetKey(Key key) const { return Contains(_keysHeld, key); }
bool EventSystem::GetKeyUp(Key key) const { return Contains(_keysUp, key); }

const PointerEventData* EventSystem::Pointer(int pointerId) const {
    // A record lives from the press until HandleUp erases it, so null means that this pointer is
    // not pressed.
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second;
}

// ---- The frame -----------------------------------------------------------------------------------------------

void EventSystem::OnFrameStart() {
    // Must come before the input is handled: it drops the touches that ended last frame and resets
    // the others, and the new events then set their phases.
    RetireTouches();
    _keysDown.clear();
    _keysUp.clear();
    // Handlers may feed more input (a flow step, say); that waits for the next frame.
    _handling.swap(_queue);
    for (QueuedInput& input : _handling) Handle(input);
    // Has to be empty before the next swap, or input already handled would return to the queue.
    _handling.clear();
    PublishTouches();
}

void EventSystem::Handle(QueuedInput& input) {
    switch (input.kind) {
        case Kind::Down: HandleDown(input.pointerId, input.position); break;
        case Kind::Move: HandleMove(input.pointerId, input.position); break;
        case Kind::Up: HandleUp(input.pointerId, input.position, false); break;
        case Kind::Cancel: {
            auto it = _pointers.find(input.pointerId);
            // A cancel for a pointer that is not pressed does nothing.
            if (it != _pointers.end()) HandleUp(input.pointerId, it->second.position, true);
            break;
        }
        case Kind::Scroll: {
            _pointerPosition = input.position;
            // A temporary record: scrolling leaves a press in progress untouched.
            PointerEventData data;
            data.position = input.position;
            ExecuteHierarchy<IScrollHandler>(ObjectAt(input.position),
                                             [&](IScrollHandler& h) { h.OnScroll(data, input.delta); });
            break;
        }
        case Kind::KeyDown: HandleKeyDown(input.key, input.modifiers); break;
        case Kind::KeyUp:
            // The release is recorded for polling even when a taker or the selected object took
            // the press.
            _keysHeld.erase(std::remove(_keysHeld.begin(), _keysHeld.end(), input.key), _keysHeld.end());
            _keysUp.push_back(input.key);
            break;
        case Kind::Text:
            Execute<IKeyboardHandler>(_selected.get(), [&](IKeyboardHandler& h) { h.OnTextInput(input.text); });
            break;
        case Kind::Focus:
            if (!input.focused) {
                // The ids are copied first because HandleUp erases from the map being walked. Each
                // press is cancelled before the engine hears of the lost focus.
                std::vector<int> ids;
                for (const auto& [id, data] : _pointers) ids.push_back(id);
                for (int id : ids) HandleUp(id, _pointers[id].position, true);
            }
            _engine.SetApplicationFocus(input.focused);
            break;
    }
}

// Opens the touch and the pointer record, then decides from the object hit who takes focus, the
// press and a possible drag. Those choices stay in the record, and HandleMove and HandleUp act on
// them later, wherever the pointer has gone.
void EventSystem::HandleDown(int pointerId, Vector2 position) {
    if (_pointers.count(pointerId)) HandleUp(pointerId, _pointers[pointerId].position, true);  // a lost release
    _pointerPosition = position;
    const double now = Time::UnscaledNow();

    int taps = 1;
    // Continues a series only if the last tap was both recent and near: after a tap counted 1, a
    // press in reach counts 2. Failing either test starts again at 1.
    if (now - _lastTapTime <= _multiTapTime && (position - _lastTapPosition).Length() <= _multiTapDistance)
        taps = _lastTapCount + 1;

    TouchState state;
    state.touch.fingerId = pointerId;
    state.touch.position = position;
    state.touch.phase = TouchPhase::Began;
    state.touch.tapCount = taps;
    state.frameStart = position;
    state.changedAt = now;
    _touches.push_back(state);

    PointerEventData& data = _pointers[pointerId];
    data = PointerEventData{};
    data.pointerId = pointerId;
    data.position = position;
    data.pressPosition = position;
    data.pressTime = static_cast<float>(now);
    data.clickCount = taps;
    data.eligibleForClick = true;

    Node* hit = ObjectAt(position);
    data.pointerEnter = hit;

    // A press outside the focused object takes the focus away; a selectable it lands on selects itself.
    if (FindHandler<ISelectHandler>(hit) != _selected.get()) SetSelected(nullptr);

    Node* press = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object with only a click handler gets no press event but is still remembered, since
    // HandleUp needs it to deliver the click.
    if (!press) press = FindHandler<IPointerClickHandler>(hit);
    // Handlers may have released or destroyed things; the record stays in the map either way.
    PointerEventData& after = _pointers[pointerId];
    after.pointerPress = press;
    // Looked up separately from the press: a button inside a scroll view takes the press while the
    // scroll view becomes the drag target.
    Node* drag = FindHandler<IDragHandler>(hit);
    after.pointerDrag = drag;
    if (drag)
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(_pointers[pointerId]); });
}

void EventSystem::HandleMove(int pointerId, Vector2 position) {
    _pointerPosition = position;
    if (TouchState* t = FindTouch(pointerId)) {
        if (t->touch.position != position) {
            t->touch.position = position;
            // A touch that began this frame keeps Began even if it also moved, so pollers do not
            // miss its start.
            if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
        }
        auto pressed = _pointers.find(pointerId);
        // Straying too far rules out a tap for good, even if the finger comes back.
        if (pressed != _pointers.end() && (position - pressed->second.pressPosition).Length() > _multiTapDistance)
            t->tapCandidate = false;
    }
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) return;  // hovering: nothing is pressed
    PointerEventData& data = it->second;
    // Relative to the previous event, not to the press or the frame: positions 10, 14, 20 give 4
    // and then 6.
    data.delta = position - data.position;
    data.position = position;

    Node* drag = data.pointerDrag.get();
    // Measured from the press point, so slow small moves add up. With a threshold of 10, a press
    // at 0 starts dragging at 10. The same move then goes on to send OnDrag too.
    if (drag && !data.dragging && (position - data.pressPosition).Length() >= _dragThreshold) {
        data.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(_pointers[pointerId]); });
        PointerEventData& d = _pointers[pointerId];
        // The drag takes the pointer over: a button under a scroll view must not click now.
        Node* press = d.pointerPress.get();
        // An object that is both pressed and dragged keeps its press, and can still be clicked if
        // released over itself.
        if (press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(_pointers[pointerId]); });
            PointerEventData& d2 = _pointers[pointerId];
            d2.eligibleForClick = false;
            // With the reference gone, HandleUp skips its press branch, so OnPointerUp is not sent
            // a second time.
            d2.pointerPress.Reset();
        }
    }
    PointerEventData& d = _pointers[pointerId];
    if (d.dragging && d.pointerDrag)
        Execute<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(_pointers[pointerId]); });
}

// Ends a press in a fixed order: touch state, OnPointerUp, click, OnEndDrag, and last the record
// itself. A cancelled press takes the same path without the click, so pressed and dragging objects
// still hear the end.
void EventSystem::HandleUp(int pointerId, Vector2 position, bool cancelled) {
    _pointerPosition = position;
    const double now = Time::UnscaledNow();
    if (TouchState* t = FindTouch(pointerId)) {
        t->touch.position = position;
        t->touch.phase = cancelled ? TouchPhase::Canceled : TouchPhase::Ended;
        auto pressed = _pointers.find(pointerId);
        if (pressed != _pointers.end() && (position - pressed->second.pressPosition).Length() > _multiTapDistance)
            t->tapCandidate = false;
        if (!cancelled && t->tapCandidate) {
            _lastTapTime = now;
            _lastTapPosition = position;
            _lastTapCount = t->touch.tapCount;
        } else {
            // A cancel or a stray movement breaks the series: the time far in the past makes the
            // next press count as 1.
            _lastTapCount = 0;
            _lastTapTime = -1e9;
        }
    }
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) return;
    PointerEventData& data = it->second;
    data.delta = position - data.position;
    data.position = position;

    if (Node* press = data.pointerPress.get()) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(_pointers[pointerId]); });
        PointerEventData& d = _pointers[pointerId];
        // Hit-tested after OnPointerUp has run, so a handler that hides the object there also
        // prevents the click. The click needs the nearest click handler under the release to be
        // the very object that took the press.
        Node* releasedOver = cancelled ? nullptr : FindHandler<IPointerClickHandler>(ObjectAt(position));
        if (!cancelled && d.eligibleForClick && releasedOver == press)
            Execute<IPointerClickHandler>(press,
                                          [&](IPointerClickHandler& h) { h.OnPointerClick(_pointers[pointerId]); });
    }
    PointerEventData& d = _pointers[pointerId];
    if (d.dragging && d.pointerDrag)
        Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(_pointers[pointerId]); });
    // Erased last because the callbacks above look the record up by id, and operator[] would
    // quietly create an empty one.
    _pointers.erase(pointerId);
}

// The taker lasts as long as its owner: there is no call to remove it, and KeyTakenAbove drops
// entries whose owner is gone.
void EventSystem::TakeKeys(Node& owner, KeyTaker take) { _keyTakers.push_back({Ref<Node>(&owner), std::move(take)}); }

bool EventSystem::KeyTakenAbove(Key key) {
    std::erase_if(_keyTakers, [](const KeyTakerEntry& e) { return !e.owner; });
    // A taker may close its owner or add another taker; work on a copy.
    const std::vector<KeyTakerEntry> takers = _keyTakers;
    // The newest taker is asked first and the first to accept ends the search. One whose owner is
    // inactive is passed over but kept for later.
    for (auto it = takers.rbegin(); it != takers.rend(); ++it) {
        Node* owner = it->owner.get();
        if (owner && owner->ActiveInHierarchy() && it->take(key)) return true;
    }
    return false;
}

void EventSystem::HandleKeyDown(Key key, KeyModifiers modifiers) {
    // Comes before anyone can take the key, so GetKey reports it as held either way. The check
    // keeps repeated presses from adding it twice.
    if (!Contains(_keysHeld, key)) _keysHeld.push_back(key);
    // A key taken here reaches neither the selected object nor GetKeyDown.
    if (KeyTakenAbove(key)) return;
    bool taken = false;
    // The handler is called before `taken` is tested; the other way round, the first acceptance
    // would keep the key from the remaining handlers.
    Execute<IKeyboardHandler>(_selected.get(), [&](IKeyboardHandler& h) { taken = h.OnKeyDown(key, modifiers) || taken; });
    if (!taken && !Contains(_keysDown, key)) _keysDown.push_back(key);
}

void EventSystem::RetireTouches() {
    // Ended and cancelled touches were published once, in the frame they finished, and go now.
    std::erase_if(_touches, [](const TouchState& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (TouchState& t : _touches) {
        // The base for this frame's movement, which PublishTouches subtracts.
        t.frameStart = t.touch.position;
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = Vector2();
    }
}

void EventSystem::PublishTouches() {
    const double now = Time::UnscaledNow();
    _touchList.clear();
    for (TouchState& t : _touches) {
        const bool began = t.touch.phase == TouchPhase::Began;
        // Covers the whole frame however many moves it had: from 100 over 110 to 130 gives 30. A
        // touch that just began reports none.
        t.touch.deltaPosition = began ? Vector2() : t.touch.position - t.frameStart;
        // A resting touch keeps its old deltaTime, and the time spent resting is counted in its
        // next change.
        if (t.touch.phase != TouchPhase::Stationary) {
            t.touch.deltaTime = static_cast<float>(now - t.changedAt);
            t.changedAt = now;
        }
        // Copies are published, so the list stays as it was at this frame start until the next
        // one.
        _touchList.push_back(t.touch);
    }
}

// Skips finished touches, because a finger lifted and pressed again within one frame has two
// entries with the same id. The pointer is good only until `_touches` next grows or shrinks.
EventSystem::TouchState* EventSystem::FindTouch(int pointerId) {
    for (TouchState& t : _touches)
        if (t.touch.fingerId == pointerId && t.touch.phase != TouchPhase::Ended &&
            t.touch.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

}  // namespace velto
