// The window's events as the app sees them, fed as SDL would deliver them (no display needed).

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Input.h"
#include "host/HostInput.h"
#include "host/WindowEvents.h"

namespace velto {
namespace {

// Notes what the app side sees, in order, so a test can compare the whole list. It polls keys in
// Update, as app code would, and therefore sees a press only when a frame runs.
class KeyProbe : public Component {
public:
    // Static, so tests can read it without holding the component. It also outlives each test,
    // which is why the fixture clears it.
    static inline std::vector<std::string> seen;
    void Update() override {
        // The first pair is spelled out so that the compiler can deduce the type of the braced
        // ones after it.
        for (auto [key, name] : {std::pair{Key::Escape, "Back"}, {Key::Menu, "Menu"}, {Key::Backspace, "Backspace"}})
            if (Input::GetKeyDown(key)) seen.push_back(name);
    }
    void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "gained" : "lost"); }
    VELTO_COMPONENT(KeyProbe, Component);
};

// The event is zeroed first, so fields a test does not set hold no leftovers. The repeat flag is
// what tells a held key from a new press.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

class WindowEventsTest : public ::testing::Test {
protected:
    // 960 is the layout height that window y is turned over. The step at the end gets the probe
    // running before a test feeds its first event.
    WindowEventsTest() : input(engine, 960) {
        KeyProbe::seen.clear();
        engine.ActiveScene().CreateRoot("Probe")->AddComponent<KeyProbe>();
        engine.Step(1 / 60.0);
    }
    void Feed(const SDL_Event& e) { WindowEvents::Handle(e, input); }
    void Frame() { engine.Step(1 / 60.0); }

    // Must stay declared before input, which is built from it: members are constructed in this
    // order and destroyed in reverse.
    Engine engine;
    HostInput input;
};

// The held Escape spans two frames and gives one "Back". The later keys go down and up before the
// same frame, and such a short press must still be seen. Escape and AC_BACK both arrive as Back,
// F1 and Menu both as Menu, hence four entries.
TEST_F(WindowEventsTest, EscapeIsBackAndF1OrMenuIsMenuAndAHeldKeyStepsOnce) {
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true));  // auto-repeat of a held key
    Frame();
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true));
    Feed(KeyEvent(SDL_KEYUP, SDLK_ESCAPE));
    Frame();
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_F1));
    Feed(KeyEvent(SDL_KEYUP, SDLK_F1));
    Frame();
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_MENU));
    Feed(KeyEvent(SDL_KEYUP, SDLK_MENU));
    Frame();
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK));
    Feed(KeyEvent(SDL_KEYUP, SDLK_AC_BACK));
    Frame();
    EXPECT_EQ(KeyProbe::seen, (std::vector<std::string>{"Back", "Menu", "Menu", "Back"}));
}

// Unlike Escape, a repeated Backspace counts as a press again, so holding it keeps deleting. F7
// adds nothing to the list.
TEST_F(WindowEventsTest, EditingKeysKeepTheirAutoRepeatAndUnknownKeysAreIgnored) {
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
    Frame();
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, true));
    Frame();
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_F7));
    Frame();
    EXPECT_EQ(KeyProbe::seen, (std::vector<std::string>{"Backspace", "Backspace"}));
}

TEST_F(WindowEventsTest, TheLeftButtonIsOneTouchInLayoutSpace) {
    Feed(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    Feed(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 100);
    // 960 - 200 = 760.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 760);  // window y down, layout y up
    Feed(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 200));
    Frame();
    // The count is read two frames after the release, so the test leaves open whether the ended
    // touch is still listed in the first.
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

SDL_Event Wheel(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    return e;
}

// The distance between the first two fingers, and how much it changed this frame (what a pinch reads).
std::pair<float, float> Spread() {
    const Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    const float now = (a.position - b.position).Length();
    // Each finger's last position is its present one less its delta. Fingers now at 0 and 110 that
    // moved by -5 and +5 were 100 apart, so the change is 10.
    const float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Length();
    return {now, now - before};
}

TEST_F(WindowEventsTest, CtrlAndTheWheelPinchAtThePointerUntilCtrlIsReleased) {
    // A wheel event carries no modifier keys, so ctrl has to be set in SDL's own state. That state
    // belongs to the whole process and is reset further down.
    SDL_SetModState(KMOD_LCTRL);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 270;
    motion.motion.y = 480;
    // The wheel event built here has no position, so this motion tells the host where the pointer
    // is. At y 480 of 960 the pinch centre is the same in window and layout space.
    Feed(motion);
    // The first notch only puts the fingers down at the starting distance. Later notches move them
    // by PINCH_STEP each.
    Feed(Wheel(1));  // two fingers go down about the pointer
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_FLOAT_EQ(Spread().first, HostInput::PINCH_START);
    EXPECT_FLOAT_EQ((Input::GetTouch(0).position + Input::GetTouch(1).position).x / 2, 270);
    EXPECT_FLOAT_EQ((Input::GetTouch(0).position + Input::GetTouch(1).position).y / 2, 480);

    Feed(Wheel(2));  // spread: zoom in
    Frame();
    EXPECT_FLOAT_EQ(Spread().second, 2 * HostInput::PINCH_STEP);
    Feed(Wheel(-1));  // closer: zoom out
    Frame();
    EXPECT_FLOAT_EQ(Spread().second, -HostInput::PINCH_STEP);
    Feed(Wheel(-100));  // never closer than the minimum
    Frame();
    EXPECT_FLOAT_EQ(Spread().first, HostInput::PINCH_MIN);

    // Fed events do not change SDL's modifier state, so the release is made in two parts: the
    // state is cleared, then the key-up is delivered.
    SDL_SetModState(KMOD_NONE);
    Feed(KeyEvent(SDL_KEYUP, SDLK_LCTRL));
    Frame();
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(input.Pinching());

    // Without ctrl the wheel scrolls and no finger goes down.
    Feed(Wheel(1));
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(WindowEventsTest, FocusChangesReachTheAppAndClosingQuits) {
    Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Frame();
    Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    Frame();
    EXPECT_EQ(KeyProbe::seen, (std::vector<std::string>{"lost", "gained"}));

    // Handle is called directly from here on because Feed drops the outcome, which is what the
    // host's loop acts on.
    EXPECT_EQ(WindowEvents::Handle(Window(SDL_WINDOWEVENT_EXPOSED), input), WindowEvents::Outcome::Expose);
    EXPECT_EQ(WindowEvents::Handle(Window(SDL_WINDOWEVENT_CLOSE), input), WindowEvents::Outcome::Quit);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(WindowEvents::Handle(quit, input), WindowEvents::Outcome::Quit);
    // Escape is the app's Back key and must not close the window.
    EXPECT_EQ(WindowEvents::Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), input), WindowEvents::Outcome::Continue);
}

// SDL puts the new width in data1 and the height in data2. Only the first F2 press asks for a
// turn; if repeats did too, holding the key would keep turning the window.
TEST_F(WindowEventsTest, ANewWindowSizeIsReportedAndF2TurnsThePhoneOncePerPress) {
    SDL_Event resized = Window(SDL_WINDOWEVENT_SIZE_CHANGED);
    resized.window.data1 = 960;
    resized.window.data2 = 540;
    EXPECT_EQ(WindowEvents::Handle(resized, input), WindowEvents::Outcome::Resized);
    EXPECT_EQ(WindowEvents::Handle(KeyEvent(SDL_KEYDOWN, SDLK_F2), input), WindowEvents::Outcome::Rotate);
    EXPECT_EQ(WindowEvents::Handle(KeyEvent(SDL_KEYDOWN, SDLK_F2, true), input), WindowEvents::Outcome::Continue);
    EXPECT_EQ(WindowEvents::Handle(KeyEvent(SDL_KEYUP, SDLK_F2), input), WindowEvents::Outcome::Continue);
    engine.Step(1 / 60.0);
    // The probe watches only Escape, Menu and Backspace, so this shows that F2 does not reach the
    // app as one of those.
    EXPECT_TRUE(KeyProbe::seen.empty()) << "F2 is the host's, not the app's";
}

}  // namespace
}  // namespace velto
