// The particle module's entries in the module lists, and the interface the
// render manager and the physics modules reach it through.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

namespace
{
    // Holds no state of its own; it only lets callers reach the particle system through the
    // interface.
    class ParticlesModule : public IParticleSystem
    {
    public:
        void SyncJobs() override { ParticleSystem::SyncJobs(); }
    };

    ParticlesModule* s_ParticlesModuleInterface = nullptr;
}

void RegisterModuleClasses_ParticleSystem(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, ParticleSystem);
    NORVO_MODULE_CLASS(context, ParticleSystemRenderer);
}

void InitializeModule_ParticleSystem()
{
    // While the pointer is set, a repeated call allocates nothing and registers the same object
    // again.
    if (s_ParticlesModuleInterface == nullptr)
        s_ParticlesModuleInterface = NORVO_NEW_AS_ROOT(ParticlesModule, kMemParticles, "ParticleSystemModuleInterface", "ParticlesModule");
    SetIParticleSystem(s_ParticlesModuleInterface);
}

// The null check lets this run even if initialization never created the object; the registered
// interface is cleared in both cases.
void CleanupModule_ParticleSystem()
{
    if (s_ParticlesModuleInterface != nullptr)
        NORVO_DELETE(s_ParticlesModuleInterface, kMemParticles);
    SetIParticleSystem(nullptr);
}
