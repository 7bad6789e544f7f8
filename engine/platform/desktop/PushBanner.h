#pragma once
// The desktop's stand-in for a phone's notification tray: a heads-up banner at the top of the screen with the
// message's title and body, shown as written (no rich text), for a few seconds. A tap dismisses it; a newer
// message replaces it. Long texts are cut to what the banner holds.

#include <string>

#include "engine/core/Math.h"
#include "engine/platform/Push.h"

namespace velto {

class Node;

class PushBanner {
public:
    static constexpr const char* NAME = "PushBanner";
    static constexpr float SHOW_SECONDS = 4;
    static constexpr float HEIGHT = 132;
    static constexpr size_t TITLE_LETTERS = 60;
    static constexpr size_t BODY_LETTERS = 140;
    static constexpr Color SHADOW = Color::FromRGBA8(0, 0, 0, 0x66);

    // Shows the message's notification part (empty texts when it has none) on the overlay layer.
    static Node* Show(const PushMessage& message);
    // The banner showing now, or null.
    static Node* Current();
    static void Dismiss();

    // At most `letters` characters of valid UTF-8 on one line: line breaks become spaces, a cut ends in "…".
    static std::string Shorten(const std::string& text, size_t letters);
};

}  // namespace velto
