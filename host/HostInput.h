#pragma once
// What a person does to the app, as the window and the flow runner report it, fed to the interface's event
// system: one touch (the mouse, or a flow's tap), a two-finger pinch made from ctrl + wheel, the platform's
// Back and Menu keys, typed text and focus changes. Points are window pixels from the top-left corner; the
// interface works in layout space (y up).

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
    // Where the mouse was last reported, in layout space (also before the next frame has handled it).
    Vector2 LastPointer() const { return _pointer; }

    // A desktop has no second finger: each ctrl + wheel notch at a layout point is one step of a pinch there.
    // The first notch puts two fingers down, PINCH_START apart one above the other (their drags cancel out);
    // each later notch spreads them (notches > 0) or brings them together by PINCH_STEP, never closer than
    // PINCH_MIN. They lift with EndPinch (ctrl released, a press, focus lost).
    static constexpr float PINCH_START = 160, PINCH_STEP = 24, PINCH_MIN = 40;
    static constexpr int PINCH_FINGER_A = 1, PINCH_FINGER_B = 2;  // the mouse is finger 0
    void PinchStep(Vector2 at, float notches);
    void EndPinch();
    bool Pinching() const { return _pinching; }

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
    Vector2 _pointer;
    bool _pinching = false;
    Vector2 _pinchCentre;
    float _pinchSpread = 0;
};

}  // namespace velto
