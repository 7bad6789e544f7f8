#pragma once
// The window's platform events as the app's input: the left mouse button is one touch, ctrl + wheel a
// two-finger pinch at the pointer (until ctrl is released), Escape (and the Android Back key code) is Back,
// F1 or a Menu key is Menu, window focus is the app's focus, and closing the window quits. The platform's
// auto-repeat of Back and Menu is dropped: a held key steps back once. A new window size is reported (the host
// lays the app out again), and F2 turns the phone (landscape where the page allows).

#include "engine/ui/Key.h"

union SDL_Event;

namespace velto {

class HostInput;

class WindowEvents {
public:
    enum class Outcome { Continue, Expose, Quit, Resized, Rotate };

    static Outcome Handle(const SDL_Event& event, HostInput& input);
    // The interface key of an SDL key code; false for keys the interface does not use.
    static bool KeyFor(int sdlKeyCode, Key& key);
};

}  // namespace velto
