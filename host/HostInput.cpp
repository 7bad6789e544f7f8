#include "host/HostInput.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"

namespace velto {

HostInput::HostInput(Engine& engine, int screenHeight)
    : _events(EventSystem::Install(engine)), _height(screenHeight) {}

void HostInput::PointerDown(float x, float y) {
    EndPinch();
    _pointer = ToLayout(x, y);
    if (_down) return;  // one touch: a second press without a release is the same finger
    _down = true;
    _events.PointerDown(0, ToLayout(x, y));
}

void HostInput::PointerMove(float x, float y) {
    _pointer = ToLayout(x, y);
    _events.PointerMove(0, _pointer);
}

void HostInput::PointerUp(float x, float y) {
    _pointer = ToLayout(x, y);
    if (!_down) return;
    _down = false;
    _events.PointerUp(0, ToLayout(x, y));
}

void HostInput::PinchStep(Vector2 at, float notches) {
    if (!_pinching) {
        _pinching = true;
        _pinchCentre = at;
        _pinchSpread = PINCH_START;
        _events.PointerDown(PINCH_FINGER_A, at - Vector2(0, _pinchSpread / 2));
        _events.PointerDown(PINCH_FINGER_B, at + Vector2(0, _pinchSpread / 2));
        return;
    }
    _pinchSpread = std::max(PINCH_MIN, _pinchSpread + notches * PINCH_STEP);
    _events.PointerMove(PINCH_FINGER_A, _pinchCentre - Vector2(0, _pinchSpread / 2));
    _events.PointerMove(PINCH_FINGER_B, _pinchCentre + Vector2(0, _pinchSpread / 2));
}

void HostInput::EndPinch() {
    if (!_pinching) return;
    _pinching = false;
    // Taken away rather than lifted: a pinch that never moved must not click what lies under its fingers.
    _events.PointerCancel(PINCH_FINGER_A);
    _events.PointerCancel(PINCH_FINGER_B);
}

void HostInput::KeyDown(Key key, KeyModifiers modifiers) { _events.KeyDown(key, modifiers); }

void HostInput::KeyUp(Key key) { _events.KeyUp(key); }

void HostInput::TextInput(const std::string& utf8) {
    if (!utf8.empty()) _events.TextInput(utf8);
}

void HostInput::Focus(bool gained) {
    if (!gained && _down) _down = false;  // losing focus cancels the touch
    if (!gained) _pinching = false;       // and the pinch's fingers
    // A push notification that comes while the window is in the background goes to the tray, as on a phone.
    if (auto* push = Platform::Find<velto::Push>()) push->SetInForeground(gained);
    _events.SetApplicationFocus(gained);
}

}  // namespace velto
