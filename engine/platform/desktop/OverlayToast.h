#pragma once
// The desktop's toast: a dark rounded pill with white text near the bottom of the screen, on the system
// overlay above everything, taking no touch. It fades out over its last FADE_SECONDS and is then removed,
// so nothing is drawn or updated once it is gone. A new toast replaces the one showing.

#include <string>

#include "engine/core/Ref.h"
#include "engine/platform/Toast.h"

namespace velto {

class Node;

class OverlayToast final : public Toast {
public:
    static constexpr const char* NODE_NAME = "Toast";
    static constexpr float FADE_SECONDS = 0.3f;
    static constexpr size_t MAX_TEXT_BYTES = 400;
    static constexpr int MAX_LINES = 4;
    static constexpr Color PILL = Color::FromRGBA8(0x32, 0x32, 0x32, 0xF0);

    ~OverlayToast() override;

    void Show(const std::string& text, ToastDuration duration) override;

    // The toast on screen, or null.
    Node* Showing() const { return _showing.get(); }

private:
    Ref<Node> _showing;
};

}  // namespace velto
