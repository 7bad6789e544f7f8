/*
 * Builds overlay decoration from plain image nodes and trims text for display. RoundedPanel lays
 * out its strips and corners through Piece, then gives each corner its Quarter of the shared disc.
 * The pieces hang on the panel's anchors, so they follow its size. Clipped stands apart and works
 * on strings alone.
 */
#include "engine/platform/desktop/OverlayParts.h"

#include <algorithm>
#include <memory>

#include "engine/core/Node.h"
#include "engine/core/Texture.h"
#include "engine/platform/Utf8.h"
#include "engine/platform/desktop/SystemOverlay.h"
#include "engine/ui/Image.h"
#include "engine/ui/SceneLoader.h"

namespace velto {

namespace {

// One disc texture for every corner of every panel, uploaded once.
const TexturePtr& CornerDisc() {
    static const TexturePtr disc = SceneFileLoader::BuiltinPicture("builtin:circle");
    return disc;
}

// A quarter of the disc; `right` and `top` say which one.
SpritePtr Quarter(bool right, bool top) {
    const TexturePtr& disc = CornerDisc();
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = disc;
    const float half = static_cast<float>(disc->width) / 2;
    // For a 64 pixel disc the top right quarter is (32, 32, 32, 32). The width also serves as the
    // height, so the picture has to be square.
    sprite->rect = Rect(right ? half : 0, top ? half : 0, half, half);
    return sprite;
}

Node* Piece(Node* parent, const char* name, Color color, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
            Vector2 offsetMax) {
    Node* node = parent->CreateChild(name);
    SystemOverlay::Place(node, anchorMin, anchorMax, offsetMin, offsetMax);
    auto* image = node->AddComponent<Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return node;
}

}  // namespace

Node* OverlayParts::RoundedPanel(Node* parent, const std::string& name, Color color, float radius) {
    Node* panel = parent->CreateChild(name);
    SystemOverlay::Place(panel, {0, 0}, {1, 1});
    // A negative radius counts as 0. The caller keeps it within half the panel's shorter side, or
    // strips would get negative sizes. With 24 on a 200 by 100 panel the middle is 152 wide and
    // the side strips 52 high.
    const float r = std::max(0.f, radius);
    Piece(panel, "Middle", color, {0, 0}, {1, 1}, {r, 0}, {-r, 0});
    Piece(panel, "Left", color, {0, 0}, {0, 1}, {0, r}, {r, -r});
    Piece(panel, "Right", color, {1, 0}, {1, 1}, {-r, r}, {0, -r});
    const struct {
        const char* name;
        bool right, top;
    } corners[] = {{"BottomLeft", false, false}, {"BottomRight", true, false}, {"TopLeft", false, true},
                   {"TopRight", true, true}};
    for (const auto& c : corners) {
        const Vector2 anchor(c.right ? 1.f : 0.f, c.top ? 1.f : 0.f);
        const Vector2 min(c.right ? -r : 0, c.top ? -r : 0);
        Node* corner = Piece(panel, c.name, color, anchor, anchor, min, min + Vector2(r, r));
        corner->GetComponent<Image>()->SetSprite(Quarter(c.right, c.top));
    }
    return panel;
}

std::string OverlayParts::Clipped(std::string_view text, size_t maxBytes) {
    // Only the part that can show is decoded; a character cut at the window's end falls past the cut below.
    std::string valid = Utf8::Decode(text.substr(0, std::min(text.size(), maxBytes + 4)));
    // Measured after decoding, because a broken byte can grow into the three bytes of U+FFFD. With
    // a limit of 200, 300 ASCII bytes are windowed to 204, cut to 200, and the ellipsis adds
    // three.
    if (valid.size() <= maxBytes) return valid;
    return std::string(Utf8::Prefix(valid, maxBytes)) + "\xE2\x80\xA6";
}

}  // namespace velto
