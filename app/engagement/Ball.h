#pragma once
// One celebration ball: it spins with a torque added at every physics step, in a direction and at a strength
// drawn when it starts, and falls with a gravity scale drawn for the screen's height.

#include "engine/core/Core.h"

namespace velto {

class Ball final : public Component {
public:
    static constexpr int TALL_SCREEN_PIXELS = 1024;

    float TorqueMultiplier() const { return _torqueMultiplier; }
    int RotationDirection() const { return _rotationDirection; }

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    float _torqueMultiplier = 0;
    int _rotationDirection = 1;
    Ref<Rigidbody2D> _body;  // looked up once: the torque goes on at every physics step

    VELTO_COMPONENT(Ball, Component);
};

}  // namespace velto
