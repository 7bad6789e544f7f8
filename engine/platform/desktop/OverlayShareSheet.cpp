/*
 * Shows a share request as a modal sheet and copies its text on demand. Share closes an open
 * sheet, stores the full text and stacks the bands from the top down, with the two buttons fixed
 * to the bottom edge. Copy works from the stored text, then closes the sheet and reports success
 * with a toast. _showing tells whether a sheet is open, and Close can be called either way.
 */
#include "engine/platform/desktop/OverlayShareSheet.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Toast.h"
#include "engine/platform/desktop/OverlayParts.h"
#include "engine/platform/desktop/SystemOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

namespace velto {

namespace {

constexpr float SHARE_PAD = 24, SHARE_TITLE_TOP = 24, SHARE_TITLE_HEIGHT = 34, SHARE_GAP = 8;
constexpr float SHARE_SUBJECT_HEIGHT = 54, SHARE_BUTTON_HEIGHT = 56;
constexpr Color SHARE_HANDLE = Color::FromRGBA8(0xBD, 0xBD, 0xBD);
constexpr Color SHARE_CLOSE = Color::FromRGBA8(0x75, 0x75, 0x75);

// A band across the sheet `top` pixels below its upper edge, inset by the padding at both sides.
void PlaceBand(Node* node, float top, float height) {
    // Offsets count upward from the sheet's top edge, hence the minus signs: top 24 and height 34
    // give -58 to -24.
    SystemOverlay::Place(node, {0, 1}, {1, 1}, {SHARE_PAD, -(top + height)}, {-SHARE_PAD, -top});
}

// A text in a band that clips what does not fit, so a long text can never run over the buttons. The band is
// cut to whole lines, so no line shows half.
Text* ClippedBand(Node* sheet, const std::string& name, const std::string& text, float top, float height, int fontSize,
                  Color color, bool bold) {
    Node* band = sheet->CreateChild(name);
    band->AddComponent<Mask>();
    // The one-letter text is there to measure the height of a single line; the real text replaces
    // it once the band is placed.
    Text* label = SystemOverlay::Label(band, "Text", "X", fontSize, color, TextAnchor::UpperLeft);
    if (bold) label->SetFontStyle(FontStyle::Bold);
    const float line = label->PreferredHeight();
    // With lines of 23 pixels, a height of 54 becomes 46, two whole lines. A band lower than one
    // line is raised to one, and a measured height of 0 leaves the height as given and avoids
    // dividing by it.
    if (line > 0) height = std::max(line, std::floor(height / line) * line);
    PlaceBand(band, top, height);
    label->SetText(text);
    return label;
}

}  // namespace

// The buttons and the Back handler capture this object, so the sheet may not outlive it.
OverlayShareSheet::~OverlayShareSheet() { Close(); }

void OverlayShareSheet::Close() {
    if (_showing) SystemOverlay::Close(_showing.get());
    _showing = nullptr;
}

void OverlayShareSheet::Share(const ShareRequest& request) {
    if (!Engine::Current()) {
        Log::Warning("ShareSheet: no engine to show the sheet in");
        return;
    }
    Close();
    // Copy reads the text from here because the body label may hold only the first MAX_TEXT_BYTES
    // of it.
    _text = request.text;

    // Modal: the app below gets no key while it is open, and Back closes it.
    Node* sheet = SystemOverlay::Modal(NODE_NAME, HEIGHT, [this] { Close(); });
    _showing = sheet->Parent();

    Node* handle = sheet->CreateChild("Handle");
    SystemOverlay::Place(handle, {0.5f, 1}, {0.5f, 1}, {-20, -15}, {20, -10});
    // The handle is 40 by 5 pixels, so a radius of 2.5 makes its ends fully round.
    OverlayParts::RoundedPanel(handle, "Bar", SHARE_HANDLE, 2.5f);

    const std::string title = request.chooserTitle.empty() ? "Share" : request.chooserTitle;
    ClippedBand(sheet, "Title", OverlayParts::Clipped(title, 200), SHARE_TITLE_TOP, SHARE_TITLE_HEIGHT, 24,
                SystemOverlay::INK, true);

    float top = SHARE_TITLE_TOP + SHARE_TITLE_HEIGHT + SHARE_GAP;
    if (!request.subject.empty()) {
        ClippedBand(sheet, "Subject", OverlayParts::Clipped(request.subject, MAX_SUBJECT_BYTES), top,
                    SHARE_SUBJECT_HEIGHT, 21, SystemOverlay::INK, true);
        top += SHARE_SUBJECT_HEIGHT + SHARE_GAP;
    }
    // The body gets what the other parts leave. Here bottom is 100, and top is 66 without a
    // subject or 128 with one, so the body has 262 or 200 pixels before rounding to lines.
    const float bottom = SHARE_PAD + SHARE_BUTTON_HEIGHT + 20;
    ClippedBand(sheet, "Body", OverlayParts::Clipped(request.text, MAX_TEXT_BYTES), top, HEIGHT - top - bottom, 19,
                SystemOverlay::MUTED, false);

    Node* copy = SystemOverlay::ActionButton(sheet, "Copy", "Copy", [this] { Copy(); })->GetNode();
    // Each button stops 6 pixels short of the sheet's middle, which leaves a gap of 12 between
    // them.
    SystemOverlay::Place(copy, {0, 0}, {0.5f, 0}, {SHARE_PAD, SHARE_PAD}, {-6, SHARE_PAD + SHARE_BUTTON_HEIGHT});
    Node* close = SystemOverlay::ActionButton(sheet, "Close", "Close", [this] { Close(); }, SHARE_CLOSE)->GetNode();
    SystemOverlay::Place(close, {0.5f, 0}, {1, 0}, {6, SHARE_PAD}, {-SHARE_PAD, SHARE_PAD + SHARE_BUTTON_HEIGHT});

}

void OverlayShareSheet::Copy() {
    // Copy is public and may be called with no sheet open; the clipboard then keeps what it had.
    if (!_showing) return;
    bool copied = true;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (SDL_SetClipboardText(_text.c_str()) != 0) {
            Log::Warning(std::string("ShareSheet: the clipboard refused the text: ") + SDL_GetError());
            copied = false;
        }
    } else {
        _clipboard = _text;
        Log::Info("ShareSheet: no display; the copied text stays inside the app");
    }
    Close();
    // A refused copy closes the sheet too, but shows no toast, since the toast claims success. A
    // platform without a Toast service just skips it.
    if (auto* toast = Platform::Find<Toast>(); toast && copied) toast->Show(COPIED, ToastDuration::Short);
}

}  // namespace velto
