#include "engine/platform/desktop/OverlayToast.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/platform/desktop/OverlayParts.h"
#include "engine/platform/desktop/SystemOverlay.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

namespace velto {

namespace {

constexpr int TOAST_FONT_SIZE = 20;
constexpr float TOAST_PADDING_X = 24, TOAST_PADDING_Y = 14, TOAST_BOTTOM = 96, TOAST_MARGIN = 32;

}  // namespace

// Times one toast on the unscaled clock (a paused game still loses its toast), fades it and removes it. It only
// asks for frames while it fades; it stays the overlay's top child so sheets opened later never cover it.
class OverlayToastView final : public Component {
public:
    void Begin(double seconds) {
        _shownAt = Time::UnscaledNow();
        _seconds = seconds;
    }

protected:
    void Update() override {
        const double elapsed = Time::UnscaledNow() - _shownAt;
        if (elapsed + TIME_SLACK >= _seconds) {
            Destroy(GetNode());
            return;
        }
        if (!_fading && elapsed + TIME_SLACK >= _seconds - OverlayToast::FADE_SECONDS) {
            _fading = true;
            const auto left = static_cast<float>(_seconds - elapsed);
            for (Graphic* g : GetNode()->GetComponentsInChildren<Graphic>()) g->CrossFadeAlpha(0, left);
        }
        // A window idle meanwhile still wakes for the fade and the end.
        Engine::RequestFrameAtIfRunning(_shownAt + (_fading ? _seconds : _seconds - OverlayToast::FADE_SECONDS));
    }

    void LateUpdate() override {
        Node* node = GetNode();
        if (node->Parent() && node->SiblingIndex() + 1 != node->Parent()->ChildCount()) node->SetAsLastSibling();
    }

private:
    double _shownAt = 0;
    double _seconds = 0;
    bool _fading = false;

    VELTO_COMPONENT(OverlayToastView, Component);
};

OverlayToast::~OverlayToast() {
    if (_showing) SystemOverlay::Close(_showing.get());
}

void OverlayToast::Show(const std::string& text, ToastDuration duration) {
    if (!Engine::Current()) {
        Log::Warning("Toast: no engine to show it in");
        return;
    }
    if (_showing) SystemOverlay::Close(_showing.get());

    Node& layer = SystemOverlay::Layer();
    const float screenWidth = layer.Transform().GetRect().width > 0 ? layer.Transform().GetRect().width : 540.f;
    Node* toast = layer.CreateChild(NODE_NAME);
    Node* clip = toast->CreateChild("Clip");
    clip->AddComponent<Mask>();
    Text* label = SystemOverlay::Label(clip, "Text", "X", TOAST_FONT_SIZE, Color::White(), TextAnchor::MiddleCenter);
    const float lineHeight = label->PreferredHeight();
    label->SetText(OverlayParts::Clipped(text, MAX_TEXT_BYTES));

    // The pill hugs the text up to the screen's width less the margins, and up to MAX_LINES lines; what does not
    // fit is clipped (a phone's toast keeps to a few lines too).
    const float maxTextWidth = std::max(40.f, screenWidth - 2 * (TOAST_MARGIN + TOAST_PADDING_X));
    const float textWidth = std::clamp(label->PreferredWidth() + 2, 1.f, maxTextWidth);
    SystemOverlay::Place(toast, {0.5f, 0}, {0.5f, 0}, {-textWidth / 2 - TOAST_PADDING_X, TOAST_BOTTOM},
                         {textWidth / 2 + TOAST_PADDING_X, TOAST_BOTTOM + 1});
    SystemOverlay::Place(clip, {0, 0}, {1, 1}, {TOAST_PADDING_X, TOAST_PADDING_Y}, {-TOAST_PADDING_X, -TOAST_PADDING_Y});
    const float fullHeight = label->PreferredHeight();
    const float textHeight = std::clamp(fullHeight, lineHeight, lineHeight * MAX_LINES);
    if (fullHeight > textHeight) label->SetAlignment(TextAnchor::UpperCenter);  // its start shows, not its middle
    const float height = textHeight + 2 * TOAST_PADDING_Y;
    toast->Transform().SetOffsetMax({textWidth / 2 + TOAST_PADDING_X, TOAST_BOTTOM + height});

    Node* pill = OverlayParts::RoundedPanel(toast, "Pill", PILL, std::min(24.f, height / 2));
    pill->SetSiblingIndex(0);  // under the text
    toast->AddComponent<OverlayToastView>()->Begin(Toast::Seconds(duration));
    _showing = toast;
}

}  // namespace velto
