#pragma once
// Pieces the desktop's system overlays share beyond SystemOverlay's own: a rounded panel, and texts from
// outside cut to a length the sheet can show.

#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace velto {

class Node;

class OverlayParts {
public:
    // A child filling its parent with `color` and corners rounded to `radius` pixels: three strips and four
    // quarter discs that never overlap, so a fading or translucent panel stays even.
    static Node* RoundedPanel(Node* parent, const std::string& name, Color color, float radius);

    // `text` as valid UTF-8 (broken sequences become U+FFFD), cut after at most `maxBytes` bytes on a character
    // boundary with "…" appended when something was cut. Keeps a huge text from being shaped whole.
    static std::string Clipped(std::string_view text, size_t maxBytes);
};

}  // namespace velto
