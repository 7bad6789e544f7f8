#pragma once
// A toast for tests: records what would have shown, in order, and draws nothing.

#include <string>
#include <vector>

#include "engine/platform/Toast.h"

namespace velto {

class TestToast final : public Toast {
public:
    struct Shown {
        std::string text;
        ToastDuration duration;
    };

    void Show(const std::string& text, ToastDuration duration) override { _shown.push_back({text, duration}); }

    const std::vector<Shown>& History() const { return _shown; }
    // The latest toast's text; empty when none showed.
    std::string Last() const { return _shown.empty() ? std::string() : _shown.back().text; }

private:
    std::vector<Shown> _shown;
};

}  // namespace velto
