/*
 * Starts and stops a list of particle systems as one group, passing over empty slots.
 */
#include "app/engagement/ConfettiParticleSystemExampleScript.h"

namespace velto {

void ConfettiParticleSystemExampleScript::PlayAllParticleSystems() {
    for (const Ref<ParticleSystem>& system : _particleSystemsToPlay) {
        if (!system) continue;
        // Drawn anew for each system on each play, and set before Play so that it applies to this
        // run.
        system->SetStartDelay(Random::Range(MIN_DELAY, MAX_DELAY));
        system->Play();
    }
}

void ConfettiParticleSystemExampleScript::StopAllParticleSystem() {
    for (const Ref<ParticleSystem>& system : _particleSystemsToPlay)
        if (system) system->Stop();
}

}  // namespace velto
