/*
 * Puts a permission question on a modal sheet and turns the user's choice into a call of Answered.
 * Ask builds the sheet and keeps its parent in _showing; the buttons and Back all lead to Choose,
 * which closes the sheet and passes the answer on. Only the buttons ask for the answer to be
 * remembered.
 */
#include "engine/platform/desktop/OverlayPermissions.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/desktop/SystemOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace velto {

namespace {

constexpr float ASK_PAD = 24, ASK_BUTTON_HEIGHT = 56, ASK_BUTTON_GAP = 12;

}  // namespace

// The sheet's callbacks hold a bare pointer to this object, so an open sheet must go with it.
OverlayPermissions::~OverlayPermissions() {
    if (_showing) SystemOverlay::Close(_showing.get());
}

std::string OverlayPermissions::Question(const std::string& permission) {
    if (permission == POST_NOTIFICATIONS) return "Allow Velto to send you notifications?";
    return "Allow Velto to use " + permission + "?";
}

void OverlayPermissions::Ask(const std::string& permission) {
    if (!Engine::Current()) {
        // Nobody to ask: answered as a dismissed question, on the next frame as always.
        Log::Warning("Permissions: no engine to ask in; answered denied");
        PostWork([this, permission] { Answered(permission, PermissionAnswer::Denied, false); });
        return;
    }
    // Back is a dismissal: denied, and not remembered.
    Node* sheet = SystemOverlay::Modal(NODE_NAME, HEIGHT,
                                       [this, permission] { Choose(permission, PermissionAnswer::Denied, false); });
    _showing = sheet->Parent();

    Text* question = SystemOverlay::Label(sheet, "Question", Question(permission), 24, SystemOverlay::INK,
                                          TextAnchor::MiddleCenter);
    question->SetFontStyle(FontStyle::Bold);
    SystemOverlay::Place(question->GetNode(), {0, 1}, {1, 1}, {ASK_PAD, -(ASK_PAD + 72)}, {-ASK_PAD, -ASK_PAD});

    const struct {
        const char* name;
        const char* label;
        PermissionAnswer answer;
        Color color;
    } choices[] = {
        {"Allow", ALLOW, PermissionAnswer::Granted, SystemOverlay::ACCENT},
        {"DontAllow", DONT_ALLOW, PermissionAnswer::Denied, SystemOverlay::ACCENT},
        {"DontAskAgain", NEVER, PermissionAnswer::DeniedAndDontAskAgain, SystemOverlay::MUTED},
    };
    // The question takes 72 pixels between two pads, so the buttons start at 120, 188 and 256
    // below the sheet's top. The last ends at 312 of HEIGHT's 360; a further choice needs a taller
    // sheet.
    float top = ASK_PAD + 72 + ASK_PAD;
    for (const auto& c : choices) {
        // The callback runs after this function and its array are gone, so it captures a copy of
        // the answer.
        const PermissionAnswer answer = c.answer;
        Node* button = SystemOverlay::ActionButton(
                           sheet, c.name, c.label, [this, permission, answer] { Choose(permission, answer, true); },
                           c.color)
                           ->GetNode();
        SystemOverlay::Place(button, {0, 1}, {1, 1}, {ASK_PAD, -(top + ASK_BUTTON_HEIGHT)}, {-ASK_PAD, -top});
        top += ASK_BUTTON_HEIGHT + ASK_BUTTON_GAP;
    }

}

void OverlayPermissions::Choose(const std::string& permission, PermissionAnswer answer, bool remember) {
    if (_showing) SystemOverlay::Close(_showing.get());
    // Cleared before the answer goes out: if answering led to another Ask, clearing afterwards
    // would lose track of the new sheet.
    _showing = nullptr;
    Answered(permission, answer, remember);
}

}  // namespace velto
