#pragma once
// The raffle screens' loading spinner: turns its object about the axis facing the viewer while active.

#include "engine/core/Core.h"

namespace velto {

class RaffleLoadingAnimator final : public Component {
protected:
    void Update() override;

private:
    float _speed = 3;  // layout: degrees per second

    VELTO_COMPONENT(RaffleLoadingAnimator, Component, FIELDS(_speed));
};

}  // namespace velto
