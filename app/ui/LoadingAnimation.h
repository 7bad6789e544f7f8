#pragma once
// Turns its object while shown: type 1 about its own up axis, type 2 about its right axis, at `_speed`
// degrees per second; other types stand still.

#include "engine/core/Core.h"

namespace velto {

class LoadingAnimation final : public Component {
public:
    void SetAnimationType(int animationType, float speed) {
        _animationType = animationType;
        _speed = speed;
    }
    bool IsActive() const { return isActive; }

protected:
    void OnEnable() override { isActive = true; }
    void OnDisable() override { isActive = false; }
    void Update() override;

private:
    float _speed = -90;
    int _animationType = 0;
    bool isActive = false;

    VELTO_COMPONENT(LoadingAnimation, Component, FIELDS(_speed, _animationType));
};

}  // namespace velto
