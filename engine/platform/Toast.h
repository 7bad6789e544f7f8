#pragma once
// A short message at the bottom of the screen that goes by itself; it never takes a touch. A new toast
// replaces the one showing.

#include <string>

namespace velto {

enum class ToastDuration { Short, Long };

class Toast {
public:
    static constexpr double SHORT_SECONDS = 2.0;
    static constexpr double LONG_SECONDS = 3.5;

    virtual ~Toast() = default;
    virtual void Show(const std::string& text, ToastDuration duration) = 0;

    static double Seconds(ToastDuration duration) {
        return duration == ToastDuration::Long ? LONG_SECONDS : SHORT_SECONDS;
    }
};

}  // namespace velto
