#pragma once
// The celebration demo: "Celebrate" drops the balls, spinning, onto the bottom edge and fires the confetti from
// the top; five seconds later the balls go back to their places, hidden, at rest. A second tap during a run
// does nothing.

#include <vector>

#include "engine/core/Reflection.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"

namespace velto {

class CelebrationDemo final : public Component {
public:
    void Celebrate();
    void ResetBalls();
    bool Celebrating() const { return _celebrating; }

protected:
    void Awake() override;

private:
    std::vector<Ref<Node>> _balls;               // layout
    std::vector<Ref<ParticleSystem>> _confetti;  // layout
    Ref<Text> _status;                           // layout
    float _runSeconds = 5;                       // layout

    std::vector<Vector2> _ballPositions;  // where each ball started, recorded when the demo is made
    bool _celebrating = false;

    VELTO_COMPONENT(CelebrationDemo, Component, FIELDS(_balls, _confetti, _status, _runSeconds),
                    METHODS(Celebrate, ResetBalls));
};

}  // namespace velto
