#pragma once
// The celebration's confetti: plays every listed particle system after a short random delay of its own, so
// the bursts do not all start in the same frame.

#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/ParticleSystem.h"

namespace velto {

class ConfettiParticleSystemExampleScript final : public Component {
public:
    static constexpr float MIN_DELAY = 0.1f;
    static constexpr float MAX_DELAY = 0.5f;

    void PlayAllParticleSystems();
    void StopAllParticleSystem();

private:
    std::vector<Ref<ParticleSystem>> _particleSystemsToPlay;  // layout

    VELTO_COMPONENT(ConfettiParticleSystemExampleScript, Component, FIELDS(_particleSystemsToPlay),
                    METHODS(PlayAllParticleSystems, StopAllParticleSystem));
};

}  // namespace velto
