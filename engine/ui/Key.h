#pragma once
// Keys the interface reacts to. The host maps its platform's key codes onto these; Back on Android arrives as
// Escape, as it does on desktop keyboards.

namespace velto {

enum class Key {
    Unknown,
    Escape,  // also the hardware Back key
    Menu,
    Enter,
    Tab,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    A,  // with Control: select all
};

struct KeyModifiers {
    bool shift = false;
    bool control = false;  // Command on macOS keyboards
};

}  // namespace velto
