/*
 * Unfolds and flattens overlays with linear scale tweens along the y axis, and can leave a node
 * active in the flat state for a later Open to unfold.
 */
#include "app/accounts/AccountOverlay.h"

namespace velto {

void AccountOverlay::Open(Node* overlay, const char* handler, Node* target) {
    if (!overlay) return;
    overlay->SetActive(true);
    TweenOptions options{{"scale", Vector3(1, 1, 1)}, {"time", TIME}, {"easetype", "linear"}};
    // Without a handler the completion options are left out, and the opening ends without
    // notifying anyone.
    if (handler) {
        options.push_back({"oncomplete", handler});
        options.push_back({"oncompletetarget", target});
    }
    Tween::ScaleTo(overlay, options);
}

void AccountOverlay::Close(Node* overlay, const char* handler, Node* target) {
    if (!overlay) return;
    Tween::ScaleTo(overlay, {{"scale", Vector3(1, 0, 1)}, {"time", TIME}, {"easetype", "linear"},
                             {"oncomplete", handler}, {"oncompletetarget", target}});
}

void AccountOverlay::ActivateCollapsed(Node* overlay) {
    if (!overlay) return;
    // An overlay that is already active keeps its scale, so one the user is looking at does not
    // vanish.
    if (!overlay->ActiveSelf()) {
        Vector3 scale = overlay->Transform().LocalScale();
        scale.y = 0;
        overlay->Transform().SetLocalScale(scale);
    }
    overlay->SetActive(true);
}

}  // namespace velto
