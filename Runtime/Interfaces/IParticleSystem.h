#pragma once
// The interface through which the engine core reaches the particle system module.
// Null while the module is absent; callers skip it then.
class IParticleSystem
{
public:
    virtual ~IParticleSystem() = default;
    virtual void SyncJobs() = 0;
};

IParticleSystem* GetIParticleSystem();
void SetIParticleSystem(IParticleSystem* instance);
