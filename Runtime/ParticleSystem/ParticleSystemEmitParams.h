#pragma once
// The parameter record of a script emission: a particle template and the
// flags that say which of its values the script gave. Scripts lay it out
// exactly so; a flag byte counts as set when it is not 0.
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include <cstddef>
#include <cstdint>

struct ParticleSystemEmitParams
{
    ParticleSystemParticle particle;
    uint8_t positionSet;
    uint8_t velocitySet;
    uint8_t axisOfRotationSet;
    uint8_t rotationSet;
    uint8_t rotationalSpeedSet;
    uint8_t startSizeSet;
    uint8_t startColorSet;
    uint8_t randomSeedSet;
    uint8_t startLifetimeSet;
};
static_assert(offsetof(ParticleSystemEmitParams, positionSet) == 112, "the script side reads this layout");
static_assert(offsetof(ParticleSystemEmitParams, startLifetimeSet) == 120, "the script side reads this layout");
