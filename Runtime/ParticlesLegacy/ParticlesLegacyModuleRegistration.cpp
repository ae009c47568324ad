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

void RegisterModuleClasses_ParticlesLegacy(ClassRegistrationContext& context)
{
    RegisterClass_ParticleAnimator();
    ValidateRegisteredClassID(context, 12, "ParticleAnimator");
    RegisterClass_EllipsoidParticleEmitter();
    ValidateRegisteredClassID(context, 15, "EllipsoidParticleEmitter");
    RegisterClass_ParticleRenderer();
    ValidateRegisteredClassID(context, 26, "ParticleRenderer");
    RegisterClass_WorldParticleCollider();
    ValidateRegisteredClassID(context, 76, "WorldParticleCollider");
    RegisterClass_MeshParticleEmitter();
    ValidateRegisteredClassID(context, 87, "MeshParticleEmitter");
    RegisterClass_ParticleEmitter();
    ValidateRegisteredClassID(context, 88, "ParticleEmitter");
}

void RegisterModuleICalls_ParticlesLegacy() { ExportParticlesLegacyBindings(); }

void InitializeModule_ParticlesLegacy() { ParticlesLegacy::InitializeParticlesLegacyModule(); }

// The slot and the after-load update stay installed.
void CleanupModule_ParticlesLegacy() {}
