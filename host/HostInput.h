#pragma once
// What a person does to the app, as the window and the flow runner report it, fed to the interface's event
// system: one touch (the mouse, or a flow's tap), the platform's Back and Menu keys, typed text and focus
// changes. Points are window pixels from the top-left corner; the interface works in layout space (y up).

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Key.h"

namespace velto {

class Engine;
class EventSystem;

class HostInput {
public:
    // The screen height turns window points (y down) into layout points (y up).
    HostInput(Engine& engine, int screenHeight);

    void PointerDown(float x, float y);
    void PointerMove(float x, float y);
    void PointerUp(float x, float y);
    bool PointerIsDown() const { return _down; }

    // A key press and its release; Back is Escape, as Android reports it.
    void KeyDown(Key key, KeyModifiers modifiers = {});
    void KeyUp(Key key);
    void TextInput(const std::string& utf8);
    void Focus(bool gained);

    EventSystem& Events() { return _events; }
    // The window was resized: points turn over the new height.
    void SetScreenHeight(int height) { _height = height; }
    // Window pixels (top-left origin) to layout space (lower-left origin).
    Vector2 ToLayout(float x, float y) const { return {x, static_cast<float>(_height) - y}; }

private:
    EventSystem& _events;
    int _height;
    bool _down = false;
};

}  // namespace velto
