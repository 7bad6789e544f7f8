#pragma once
// The display's size in pixels as the interface sees it (one layout unit per pixel).

#include <cstdint>
#include <functional>

namespace velto {

class UiSystem;

class ScreenSize {
public:
    static int Width();
    static int Height();
};

// While started, calls back once after the layout of a frame in which the screen changed size (a turned or
// resized window), never on other frames. Fitters start it when shown and stop it when hidden: a page shown
// later sizes itself then.
class ScreenSizeWatch {
public:
    ScreenSizeWatch() = default;
    // A copied component (an instantiated prefab) starts its own watch when shown.
    ScreenSizeWatch(const ScreenSizeWatch&) {}
    ScreenSizeWatch& operator=(const ScreenSizeWatch& other) {
        if (this != &other) Stop();
        return *this;
    }
    ~ScreenSizeWatch() { Stop(); }

    // Without an interface (no UiSystem) there is no screen to follow: nothing is called.
    void Start(std::function<void()> onChange);
    void Stop();
    bool Started() const { return _id != 0; }

private:
    UiSystem* _ui = nullptr;
    uint64_t _id = 0;
};

}  // namespace velto
