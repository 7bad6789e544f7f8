#include "host/HostInput.h"

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"

namespace velto {

HostInput::HostInput(Engine& engine, int screenHeight)
    : _events(EventSystem::Install(engine)), _height(screenHeight) {}

void HostInput::PointerDown(float x, float y) {
    if (_down) return;  // one touch: a second press without a release is the same finger
    _down = true;
    _events.PointerDown(0, ToLayout(x, y));
}

void HostInput::PointerMove(float x, float y) { _events.PointerMove(0, ToLayout(x, y)); }

void HostInput::PointerUp(float x, float y) {
    if (!_down) return;
    _down = false;
    _events.PointerUp(0, ToLayout(x, y));
}

void HostInput::KeyDown(Key key, KeyModifiers modifiers) { _events.KeyDown(key, modifiers); }

void HostInput::KeyUp(Key key) { _events.KeyUp(key); }

void HostInput::TextInput(const std::string& utf8) {
    if (!utf8.empty()) _events.TextInput(utf8);
}

void HostInput::Focus(bool gained) {
    if (!gained && _down) _down = false;  // losing focus cancels the touch
    // A push notification that comes while the window is in the background goes to the tray, as on a phone.
    if (auto* push = Platform::Find<velto::Push>()) push->SetInForeground(gained);
    _events.SetApplicationFocus(gained);
}

}  // namespace velto
