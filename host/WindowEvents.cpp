/*
 * Turns one SDL event at a time into calls on HostInput and returns an Outcome that tells the
 * caller what is left for it to do, such as quitting, repainting or laying out again. Handle
 * branches on the event type and asks KeyFor for the interface key of a key code. Neither function
 * keeps state of its own: the pointer position and the running pinch are reached through the
 * HostInput passed in.
 */
#include "host/WindowEvents.h"

#include <SDL.h>

#include "host/HostInput.h"
#include "engine/ui/EventSystem.h"

namespace velto {

// On false, key is left as it was, so a caller must test the result before using it. Several codes
// may share one key: Return and keypad Enter both give Key::Enter.
bool WindowEvents::KeyFor(int code, Key& key) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: key = Key::Escape; return true;  // the platform's Back
        case SDLK_F1:
        case SDLK_MENU:
        case SDLK_APPLICATION: key = Key::Menu; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: key = Key::Enter; return true;
        case SDLK_TAB: key = Key::Tab; return true;
        case SDLK_BACKSPACE: key = Key::Backspace; return true;
        case SDLK_DELETE: key = Key::Delete; return true;
        case SDLK_LEFT: key = Key::Left; return true;
        case SDLK_RIGHT: key = Key::Right; return true;
        case SDLK_UP: key = Key::Up; return true;
        case SDLK_DOWN: key = Key::Down; return true;
        case SDLK_HOME: key = Key::Home; return true;
        case SDLK_END: key = Key::End; return true;
        case SDLK_a: key = Key::A; return true;
        default: return false;
    }
}

WindowEvents::Outcome WindowEvents::Handle(const SDL_Event& e, HostInput& input) {
    switch (e.type) {
        case SDL_QUIT: return Outcome::Quit;
        case SDL_WINDOWEVENT:
            // Focus changes are handed to the input and end in Continue; the other window events
            // named here go back to the caller as an Outcome.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.Focus(true);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.Focus(false);
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) return Outcome::Expose;
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE) return Outcome::Quit;
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) return Outcome::Resized;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) input.PointerDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) input.PointerUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            input.PointerMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEWHEEL: {
            const Vector2 at = input.Events().PointerPosition();  // where the last motion left the pointer
            // The modifier state is asked of SDL because the wheel event, unlike a key event,
            // carries none.
            if ((SDL_GetModState() & KMOD_CTRL) != 0) {  // the desktop's pinch
                input.PinchStep(input.LastPointer(), static_cast<float>(e.wheel.y));
                break;
            }
            // A plain wheel step ends the pinch before it scrolls, which also covers a ctrl
            // release that never reached this window.
            input.EndPinch();
            input.Events().Scroll(at, {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // This has to come before KeyFor, which maps no ctrl key and would drop the release.
            // Letting go of either ctrl key ends the pinch, even while the other is held.
            if (e.type == SDL_KEYUP && (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL)) {
                input.EndPinch();
                break;
            }
            // Only the first press rotates; repeats and the release give Continue, so holding F2
            // turns the phone once.
            if (e.key.keysym.sym == SDLK_F2) return e.type == SDL_KEYDOWN && !e.key.repeat ? Outcome::Rotate : Outcome::Continue;
            Key key = Key::Unknown;
            if (!KeyFor(e.key.keysym.sym, key)) break;
            if (e.type == SDL_KEYUP) {
                input.KeyUp(key);
                break;
            }
            // A held Back or Menu key steps back once, as a phone's does.
            if (e.key.repeat && (key == Key::Escape || key == Key::Menu)) break;
            KeyModifiers modifiers;
            modifiers.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            // The GUI key (Command on a Mac) counts as control, so Command+A and Ctrl+A arrive
            // alike.
            modifiers.control = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
            input.KeyDown(key, modifiers);
            break;
        }
        // Typed characters come as UTF-8 text here, apart from the key events, so KeyFor needs no
        // entry for each letter.
        case SDL_TEXTINPUT: input.TextInput(e.text.text); break;
        default: break;
    }
    return Outcome::Continue;
}

}  // namespace velto
