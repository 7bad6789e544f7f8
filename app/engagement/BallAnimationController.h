#pragma once
// The celebration's balls: a run shows them falling and spinning for a few seconds, then puts each back where
// it started, hidden and at rest. A second start during a run does nothing.

#include <vector>

#include "engine/core/Core.h"

namespace velto {

class BallAnimationController final : public Component {
public:
    static constexpr float RUN_SECONDS = 5;

    void StartAnimation();
    void StopAnimation();
    bool Started() const { return _started; }

protected:
    void Awake() override;

private:
    std::vector<Ref<Node>> _balls;        // layout
    std::vector<Vector2> _ballPositions;  // each ball's start, recorded when the controller is made
    bool _started = false;

    VELTO_COMPONENT(BallAnimationController, Component, FIELDS(_balls), METHODS(StartAnimation, StopAnimation));
};

}  // namespace velto
