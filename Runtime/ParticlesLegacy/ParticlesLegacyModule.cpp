/*
 * Hooks the legacy particle update into the engine from two sides, the player loop's slot and the
 * after-load callbacks. Both wrappers run the same static pass over the emitters, so neither keeps
 * state of its own.
 */
#include "Runtime/ParticlesLegacy/ParticlesLegacyModule.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"

namespace ParticlesLegacy
{
    namespace
    {
        void UpdateAllParticleSystems() { ParticleEmitter::UpdateAllParticleSystems(); }
        void cleanupAfterLoad() { ParticleEmitter::UpdateAllParticleSystems(); }
    }

    void InitializeParticlesLegacyModule()
    {
        // A plain assignment: starting again stores the same pointer, so unlike the registration
        // below it needs no check.
        gPlayerLoopCallbacks.ParticlesLegacyUpdateAllParticleSystems = &UpdateAllParticleSystems;
        // A module started twice must not update twice after a load.
        if (!GlobalCallbacks::Get().cleanupAfterLoad.IsRegistered(&cleanupAfterLoad))
            GlobalCallbacks::Get().cleanupAfterLoad.Register(&cleanupAfterLoad);
    }
}
