#pragma once
// One ball of the celebration demo: it spins with a torque added at every physics step, in a direction and
// at a strength drawn when it starts, and falls with a gravity scale drawn for the screen's height.

#include "engine/core/Reflection.h"
#include "engine/core/Ref.h"

namespace velto {

class Rigidbody2D;

class CelebrationBall final : public Component {
public:
    float TorqueMultiplier() const { return _torqueMultiplier; }
    int Direction() const { return _direction; }

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    float _torqueMultiplier = 0;
    Ref<Rigidbody2D> _body;  // looked up once: torque goes on at every physics step
    int _direction = 1;

    VELTO_COMPONENT(CelebrationBall, Component);
};

}  // namespace velto
