#pragma once
// The layer above the app where the desktop draws what a phone's system would: share sheets, permission
// dialogs, consent sheets, toasts, notification banners. One kept root per engine whose Canvas sorts above
// every canvas of the app, made on first use; the flow runner sees and taps it like any other canvas.
//
//     Node* sheet = SystemOverlay::Modal("ShareSheet");            // dims and blocks the app below
//     SystemOverlay::Label(sheet, "Text", text, 22, SystemOverlay::INK);
//     SystemOverlay::ActionButton(sheet, "Close", "Close", [sheet] { SystemOverlay::Close(sheet); });

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/TextLayout.h"

namespace velto {

class Button;
class Node;
class Text;

class SystemOverlay {
public:
    static constexpr int SORT_ORDER = 32000;
    static constexpr const char* ROOT_NAME = "SystemOverlay";

    static constexpr Color SHEET = Color::FromRGBA8(0xFA, 0xFA, 0xFA);
    static constexpr Color INK = Color::FromRGBA8(0x21, 0x21, 0x21);
    static constexpr Color MUTED = Color::FromRGBA8(0x61, 0x61, 0x61);
    static constexpr Color ACCENT = Color::FromRGBA8(0x1A, 0x73, 0xE8);
    static constexpr Color SCRIM = Color::FromRGBA8(0, 0, 0, 0x8C);

    // The overlay root of the current engine; made (and kept across scene loads) on first use.
    static Node& Layer();
    // The root when it exists, without making it.
    static Node* FindLayer();

    // A full-screen scrim that takes every touch, holding a sheet docked at the bottom of the screen
    // (`sheetHeight` pixels high). Returns the sheet; its parent is the scrim. With `onBack`, the sheet also takes
    // every key while it is open (nothing stays selected in the app) and Back calls `onBack`.
    static Node* Modal(const std::string& name, float sheetHeight, std::function<void()> onBack = {});
    // Removes what `Modal` made (the sheet's scrim) or any other overlay object.
    static void Close(Node* node);

    // A child rectangle with a flat colour.
    static Node* Panel(Node* parent, const std::string& name, Color color);
    // A child text; wraps, no rich text (texts from outside are shown as written).
    static Text* Label(Node* parent, const std::string& name, const std::string& text, int fontSize, Color color,
                       TextAnchor alignment = TextAnchor::MiddleLeft);
    // A child button whose caption is `label`; `onClick` runs on release.
    static Button* ActionButton(Node* parent, const std::string& name, const std::string& label,
                                std::function<void()> onClick, Color color = ACCENT);

    // Places `node` by anchors (fractions of the parent) and pixel offsets from them (y up).
    static void Place(Node* node, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin = {0, 0},
                      Vector2 offsetMax = {0, 0});
};

}  // namespace velto
