#pragma once
// A horizontal strip that glides to the item nearest a centre marker once the finger lets go.

#include <vector>

#include "engine/core/Core.h"

namespace velto {

class ScrollRectSnap final : public Component {
public:
    // Collects the strip's items and jumps to item `itemNumber`; needs at least two items.
    void Calculate(int itemNumber);
    void LerpToButton(float position);
    void StartDrag() { _isDragging = true; }
    void EndDrag() { _isDragging = false; }
    void Release();

    int NearestItem() const { return minButtonNumber; }
    int ItemDistance() const { return buttonDistance; }
    bool IsCalculated() const { return _calculated; }

protected:
    void Update() override;

private:
    Ref<Node> _buttonParent;
    Ref<Node> _center;
    std::vector<Ref<Node>> _buttons;
    std::vector<float> _distances;
    bool _isDragging = false;
    int buttonDistance = 0;
    int minButtonNumber = 0;
    bool _calculated = false;
    float _moveSpeed = 25;

    VELTO_COMPONENT(ScrollRectSnap, Component, FIELDS(_buttonParent, _center, _moveSpeed),
                    METHODS(Calculate, StartDrag, EndDrag, Release));
};

}  // namespace velto
