#pragma once
// The base of every particle module: the switch that lets it take part.
#include "Runtime/Math/Random/Rand.h"

class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool on) : enabled(on) {}
    virtual ~ParticleSystemModule() = default;
    ParticleSystemModule(const ParticleSystemModule&) = default;
    ParticleSystemModule& operator=(const ParticleSystemModule&) = default;

    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool on) { enabled = on; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }

    bool enabled;
};

// The generator of a module that draws: the system's seed, or a fresh one
// from the global counter when that is 0.
uint32_t GetGlobalRandomSeed();
void ResetGlobalRandomSeed();
inline void SeedModuleRandom(Rand& random, uint32_t systemSeed)
{
    random.SetSeed(systemSeed != 0 ? systemSeed : GetGlobalRandomSeed());
}
