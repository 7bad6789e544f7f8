/*
 * Recolours a tab by collecting its pictures and label as targets and running one fade for each,
 * matched by position. State changes come through FadeTo, while OnEnable applies the stored state
 * with zero seconds.
 */
#include "app/league/TabButton.h"

namespace velto {

// A search that finds nothing is not remembered, so the next call looks again.
Text* TabButton::Label() {
    if (!_label) {
        Node* node = GetNode();
        for (size_t i = 0; node && i < node->ChildCount() && !_label; ++i)
            _label = node->Child(i)->GetComponentInChildren<Text>(true);
    }
    return _label.get();
}

void TabButton::ApplyState(Color imageColor, Color labelColor, float seconds) {
    std::vector<std::pair<Graphic*, Color>> targets;
    for (const Ref<Image>& image : _images)
        if (image) targets.emplace_back(image.get(), imageColor);
    if (Text* label = Label()) targets.emplace_back(label, labelColor);
    while (_fades.size() < targets.size()) _fades.push_back(std::make_unique<ColorFade>());
    for (size_t i = 0; i < targets.size(); ++i) {
        // The callback keeps its own Ref and tests it at each step, since the graphic may be gone
        // before the fade ends.
        Ref<Graphic> graphic = targets[i].first;
        _fades[i]->Start(graphic->GetColor(), targets[i].second, seconds, [graphic](const Color& c) {
            if (graphic) graphic->SetColor(c);
        });
    }
}

void TabButton::FadeTo(Color imageColor, Color labelColor) {
    // A hidden tab takes its state when it is shown again.
    ApplyState(imageColor, labelColor, IsActiveAndEnabled() ? FADE_SECONDS : 0);
}

void ColorTabButton::SetState(bool state) {
    TabButton::SetState(state);
    const Color color = _isActive ? _activeColor : _notActiveColor;
    FadeTo(color, color);
}

void ColorTabButton::OnEnable() {
    const Color color = _isActive ? _activeColor : _notActiveColor;
    ApplyState(color, color, 0);
}

}  // namespace velto
