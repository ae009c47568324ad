// The legacy particle module's entries in the module lists.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticlesLegacy/MeshParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/ParticlesLegacy/ParticlesLegacyBindings.h"
#include "Runtime/ParticlesLegacy/ParticlesLegacyModule.h"
#include "Runtime/ParticlesLegacy/WorldParticleCollider.h"

// The list does not follow inheritance: ParticleEmitter comes after EllipsoidParticleEmitter,
// which derives from it. WorldParticleCollider, for one, copes with any order by registering its
// super class itself when that has no type information yet.
void RegisterModuleClasses_ParticlesLegacy(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, ParticleAnimator);
    NORVO_MODULE_CLASS(context, EllipsoidParticleEmitter);
    NORVO_MODULE_CLASS(context, ParticleRenderer);
    NORVO_MODULE_CLASS(context, WorldParticleCollider);
    NORVO_MODULE_CLASS(context, MeshParticleEmitter);
    NORVO_MODULE_CLASS(context, ParticleEmitter);
}

void RegisterModuleICalls_ParticlesLegacy() { ExportParticlesLegacyBindings(); }

// May run more than once: the slot is simply assigned again, and the after-load callback is added
// only when it is not yet registered.
void InitializeModule_ParticlesLegacy() { ParticlesLegacy::InitializeParticlesLegacyModule(); }

// The slot and the after-load update stay installed.
void CleanupModule_ParticlesLegacy() {}
