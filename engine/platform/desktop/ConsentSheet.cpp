/*
 * Builds a modal sheet from top to bottom: heading, message, choice buttons, then the button that
 * backs out. One running offset, `top`, places the rows, and the height is computed beforehand
 * from the same constants, so a change to the row layout must be made in both. The callbacks move
 * into the buttons, and the object itself keeps only a reference to the overlay node it has to
 * close.
 */
#include "engine/platform/desktop/ConsentSheet.h"

#include "engine/core/Node.h"
#include "engine/platform/desktop/SystemOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

namespace {

constexpr float kMargin = 24;
constexpr float kHeadingHeight = 48;
constexpr float kMessageHeight = 64;
constexpr float kButtonHeight = 64;
constexpr float kGap = 12;

constexpr Color kBackButton = Color::FromRGBA8(0xE4, 0xE6, 0xEB);

// Places `node` as a full-width row `top` pixels below the sheet's upper edge.
void PlaceRow(Node* node, float top, float height) {
    // Both anchors lie on the upper edge and y grows upwards, so offsets are negative: the
    // heading, at top 24 and 48 high, spans -72 to -24.
    SystemOverlay::Place(node, {0, 1}, {1, 1}, {kMargin, -(top + height)}, {-kMargin, -top});
}

}  // namespace

ConsentSheet::ConsentSheet(std::string name, std::string heading, Color accent)
    : _name(std::move(name)), _heading(std::move(heading)), _accent(accent) {}

ConsentSheet::~ConsentSheet() { Close(); }

void ConsentSheet::Show(const std::string& message, const std::vector<std::string>& choices,
                        std::function<void(size_t)> onChoice, const std::string& backLabel,
                        std::function<void()> onBack) {
    // The previous sheet goes first, since `_scrim` can hold only one node and would lose track of
    // the old one.
    Close();
    // The extra row is the back button, which is present even when there are no choices.
    const float rows = static_cast<float>(choices.size() + 1);
    // With no choices this is 24 + 48 + 12 + 64 + 12 + 76 + 24 = 260; the back button ends at 224,
    // leaving its gap and the margin below it.
    const float height =
        kMargin + kHeadingHeight + kGap + kMessageHeight + kGap + rows * (kButtonHeight + kGap) + kMargin;
    Node* sheet = SystemOverlay::Modal(_name, height);
    // The parent is what gets closed later and what IsOpen tests, so it is kept instead of the
    // sheet.
    _scrim = sheet->Parent();

    float top = kMargin;
    Text* heading = SystemOverlay::Label(sheet, "Heading", _heading, 26, SystemOverlay::INK, TextAnchor::MiddleCenter);
    heading->SetFontStyle(FontStyle::Bold);
    PlaceRow(heading->GetNode(), top, kHeadingHeight);
    top += kHeadingHeight + kGap;

    Text* text = SystemOverlay::Label(sheet, "Message", message, 20, SystemOverlay::MUTED, TextAnchor::MiddleCenter);
    PlaceRow(text->GetNode(), top, kMessageHeight);
    top += kMessageHeight + kGap;

    // Copies, not references into the sheet's owner: a tap may come after the owner showed something else.
    auto pick = std::make_shared<std::function<void(size_t)>>(std::move(onChoice));
    for (size_t k = 0; k < choices.size(); ++k) {
        Button* button = SystemOverlay::ActionButton(
            sheet, "Choice" + std::to_string(k), choices[k],
            [pick, k] {
                // Callers may pass no callback, as they do for sheets without choices.
                if (*pick) (*pick)(k);
            },
            _accent);
        // Names come from the provider: a long one shrinks to fit its button.
        if (Node* label = button->GetNode()->Find("Label")) {
            label->GetComponent<Text>()->SetBestFitSizes(14, 22);
            label->GetComponent<Text>()->SetBestFit(true);
        }
        PlaceRow(button->GetNode(), top, kButtonHeight);
        top += kButtonHeight + kGap;
    }

    Button* back = SystemOverlay::ActionButton(
        sheet, "Back", backLabel,
        [onBack = std::move(onBack)] {
            if (onBack) onBack();
        },
        kBackButton);
    if (Node* label = back->GetNode()->Find("Label")) label->GetComponent<Text>()->SetColor(SystemOverlay::INK);
    PlaceRow(back->GetNode(), top, kButtonHeight);
}

void ConsentSheet::Close() {
    // With nothing open this does nothing, so Show and the destructor call it without checking.
    if (Node* scrim = _scrim.get()) SystemOverlay::Close(scrim);
    _scrim.Reset();
}

}  // namespace velto
