/*
 * Calculate gathers the children of `_buttonParent` and their spacing; from then on Update
 * measures each item's distance to `_center`, records the nearest and, unless a drag is on, moves
 * the strip towards it. Release drops the items and puts the strip back at zero, after which
 * Update idles until Calculate runs again.
 */
#include "app/ui/ScrollRectSnap.h"

#include <algorithm>
#include <cmath>

namespace velto {

void ScrollRectSnap::Calculate(int itemNumber) {
    if (!_buttonParent) return;
    std::vector<Ref<Node>> items;
    for (size_t i = 0; i < _buttonParent->ChildCount(); ++i) items.emplace_back(_buttonParent->Child(i));
    // Distances are measured between the first two items; with fewer there is nothing to snap between.
    if (items.size() < 2) {
        Log::Info("ScrollRectSnap: fewer than two items, nothing to snap");
        return;
    }
    _buttons.insert(_buttons.end(), items.begin(), items.end());
    _distances.assign(_buttons.size(), 0);
    // The gap of the first pair, cut to whole units, stands for all gaps, so the items have to be
    // evenly spaced.
    buttonDistance = static_cast<int>(std::abs(_buttons[1]->Transform().AnchoredPosition().x -
                                               _buttons[0]->Transform().AnchoredPosition().x));
    _calculated = true;
    RectTransform& strip = _buttonParent->Transform();
    const Vector2 at = strip.AnchoredPosition();
    // From a strip at 0, a gap of 300 and item 2 give x = -600, the same target Update uses for
    // that item.
    strip.SetAnchoredPosition({-(at.x + static_cast<float>(buttonDistance * itemNumber)), -at.y});
}

void ScrollRectSnap::Update() {
    if (!_calculated || !_center || _buttons.empty()) return;
    const float centre = _center->Transform().WorldPosition().x;
    float best = 0;
    for (size_t i = 0; i < _buttons.size(); ++i) {
        // The huge distance keeps a lost item from being chosen while another one remains.
        _distances[i] = _buttons[i] ? std::abs(_buttons[i]->Transform().WorldPosition().x - centre) : 1e30f;
        // On a tie the later item wins.
        if (i == 0 || _distances[i] <= best) {
            best = _distances[i];
            minButtonNumber = static_cast<int>(i);
        }
    }
    if (!_isDragging) LerpToButton(static_cast<float>(-buttonDistance * minButtonNumber));
}

void ScrollRectSnap::LerpToButton(float position) {
    if (!_buttonParent) return;
    RectTransform& strip = _buttonParent->Transform();
    // At speed 25 a frame of 0.02 s covers half the remaining way; the clamp keeps frames longer
    // than 0.04 s from overshooting.
    const float t = std::clamp(Time::DeltaTime() * _moveSpeed, 0.f, 1.f);
    const Vector2 at = strip.AnchoredPosition();
    strip.SetAnchoredPosition({at.x + (position - at.x) * t, at.y});
}

void ScrollRectSnap::Release() {
    _distances.clear();
    _buttons.clear();
    _calculated = false;
    if (_buttonParent) _buttonParent->Transform().SetAnchoredPosition({0, 0});
}

}  // namespace velto
