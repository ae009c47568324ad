#pragma once
// The legacy particle module's side of the engine: every listed emitter is
// updated in the player loop's slot and once more after each scene load.
namespace ParticlesLegacy
{
    void InitializeParticlesLegacyModule();
}
