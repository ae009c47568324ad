// The script accessors of the external-forces, collision, sub-emitter and
// texture-sheet modules. The slot calls raise for a missing system where
// the other accessors stop silently.
#include "Runtime/ParticleSystem/Bindings/ParticleSystemBindingSupport.h"

#include "Runtime/Scripting/ScriptingUtility.h"

#include <algorithm>
#include <cmath>

using namespace particlebindings;

namespace
{
    const int kMaxPlaneCount = CollisionModule::kMaxNumPrimitives;

    ParticleSystem& SystemOrRaise(MonoObject* self) { return bindings::InstanceOrRaise<ParticleSystem>(self); }

    // External forces.
    PARTICLE_MODULE_ENABLED(ExternalForcesModule)
    PARTICLE_MODULE_VALUE(ExternalForcesModule, Multiplier, float, multiplier)

    // Collision.
    PARTICLE_MODULE_ENABLED(CollisionModule)
    PARTICLE_MODULE_VALUE(CollisionModule, Type, int, type)
    PARTICLE_MODULE_VALUE(CollisionModule, Mode, int, collisionMode)
    PARTICLE_MODULE_CURVE(CollisionModule, Dampen, m_Dampen)
    PARTICLE_MODULE_CURVE(CollisionModule, Bounce, m_Bounce)
    PARTICLE_MODULE_CURVE(CollisionModule, EnergyLoss, m_EnergyLossOnCollision)
    PARTICLE_MODULE_VALUE(CollisionModule, MinKillSpeed, float, minKillSpeed)
    // The layer mask's bits as a signed int, bit for bit.
    PARTICLE_MODULE_SETTER(CollisionModule, CollidesWith, int, module.collidesWith = uint32_t(value))
    PARTICLE_MODULE_GETTER(CollisionModule, CollidesWith, int, int(module.collidesWith))
    PARTICLE_MODULE_BOOL(CollisionModule, EnableDynamicColliders, collidesWithDynamic)
    PARTICLE_MODULE_BOOL(CollisionModule, EnableInteriorCollisions, interiorCollisions)
    PARTICLE_MODULE_VALUE(CollisionModule, MaxCollisionShapes, int, maxCollisionShapes)
    PARTICLE_MODULE_VALUE(CollisionModule, Quality, int, quality)
    PARTICLE_MODULE_VALUE(CollisionModule, VoxelSize, float, voxelSize)
    PARTICLE_MODULE_VALUE(CollisionModule, RadiusScale, float, radiusScale)
    PARTICLE_MODULE_BOOL(CollisionModule, UsesCollisionMessages, collisionMessages)

    int PlaneSlot(int index) { return std::clamp(index, 0, kMaxPlaneCount - 1); }

    void ParticleSystem_CollisionModule_CUSTOM_SetPlane(MonoObject* self, int index, MonoObject* transform)
    {
        MainThread("SetPlane", __LINE__);
        const int slot = PlaneSlot(index);
        ParticleSystem& system = SystemOrRaise(self);
        ParticleSystem::SyncJobs();
        system.GetCollisionModule().primitives[slot].SetInstanceID(InstanceIDOf(transform));
        Changed(system);
    }

    MonoObject* ParticleSystem_CollisionModule_CUSTOM_GetPlane(MonoObject* self, int index)
    {
        MainThread("GetPlane", __LINE__);
        const int slot = PlaneSlot(index);
        ParticleSystem& system = SystemOrRaise(self);
        return WrapperForInstanceID(system.GetCollisionModule().primitives[slot].GetInstanceID());
    }

    int ParticleSystem_CollisionModule_CUSTOM_GetMaxPlaneCount(MonoObject*)
    {
        MainThread("GetMaxPlaneCount", __LINE__);
        return kMaxPlaneCount;
    }

    // Sub-emitters: slot 0 of a kind is the field without a suffix, slot 1
    // the one ending in 1; other indices name no slot.
    PPtr<ParticleSystem>* SubEmitterSlot(SubModule& module, ParticleSystemSubType kind, int index)
    {
        if (index != 0 && index != 1)
            return nullptr;
        switch (kind)
        {
            case kParticleSystemSubTypeBirth:
                return index == 0 ? &module.subEmitterBirth : &module.subEmitterBirth1;
            case kParticleSystemSubTypeCollision:
                return index == 0 ? &module.subEmitterCollision : &module.subEmitterCollision1;
            default:
                return index == 0 ? &module.subEmitterDeath : &module.subEmitterDeath1;
        }
    }

    // A sub-emitter is not what the system emits itself: no procedural flag.
    void SetSubEmitter(MonoObject* self, ParticleSystemSubType kind, int index, MonoObject* target)
    {
        ParticleSystem& system = SystemOrRaise(self);
        ParticleSystem::SyncJobs();
        if (PPtr<ParticleSystem>* slot = SubEmitterSlot(system.GetSubModule(), kind, index))
            slot->SetInstanceID(InstanceIDOf(target));
    }

    MonoObject* GetSubEmitter(MonoObject* self, ParticleSystemSubType kind, int index)
    {
        ParticleSystem& system = SystemOrRaise(self);
        PPtr<ParticleSystem>* slot = SubEmitterSlot(system.GetSubModule(), kind, index);
        return slot != nullptr ? WrapperForInstanceID(slot->GetInstanceID()) : nullptr;
    }

#define SUB_EMITTER_CALLS(Kind, kind)                                                                       \
    void ParticleSystem_SubEmittersModule_CUSTOM_Set##Kind(MonoObject* self, int index, MonoObject* target) \
    {                                                                                                        \
        MainThread("Set" #Kind, __LINE__);                                                                   \
        SetSubEmitter(self, kind, index, target);                                                            \
    }                                                                                                        \
    MonoObject* ParticleSystem_SubEmittersModule_CUSTOM_Get##Kind(MonoObject* self, int index)               \
    {                                                                                                        \
        MainThread("Get" #Kind, __LINE__);                                                                   \
        return GetSubEmitter(self, kind, index);                                                             \
    }

    PARTICLE_MODULE_ENABLED(SubEmittersModule)
    SUB_EMITTER_CALLS(Birth, kParticleSystemSubTypeBirth)
    SUB_EMITTER_CALLS(Collision, kParticleSystemSubTypeCollision)
    SUB_EMITTER_CALLS(Death, kParticleSystemSubTypeDeath)
#undef SUB_EMITTER_CALLS

    // Texture sheet.
    PARTICLE_MODULE_ENABLED(TextureSheetAnimationModule)
    PARTICLE_MODULE_VALUE(TextureSheetAnimationModule, NumTilesX, int, tilesX)
    PARTICLE_MODULE_VALUE(TextureSheetAnimationModule, NumTilesY, int, tilesY)
    PARTICLE_MODULE_VALUE(TextureSheetAnimationModule, AnimationType, int, animationType)
    PARTICLE_MODULE_BOOL(TextureSheetAnimationModule, UseRandomRow, randomRow)
    PARTICLE_MODULE_CURVE(TextureSheetAnimationModule, FrameOverTime, frameOverTime)
    // Stored as a float; read back truncated, a value no int holds as 0.
    PARTICLE_MODULE_SETTER(TextureSheetAnimationModule, CycleCount, int, module.cycles = float(value))
    PARTICLE_MODULE_GETTER(TextureSheetAnimationModule, CycleCount, int,
                           std::isfinite(module.cycles) && std::fabs(module.cycles) < 2147483520.0F ? int(module.cycles) : 0)
    PARTICLE_MODULE_VALUE(TextureSheetAnimationModule, RowIndex, int, rowIndex)

    const bindings::ICallEntry kMoreModuleCalls[] = {
        NORVO_ICALL("NorvoEngine.ParticleSystem/ExternalForcesModule::SetEnabled",
                    ParticleSystem_ExternalForcesModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ExternalForcesModule::GetEnabled",
                    ParticleSystem_ExternalForcesModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ExternalForcesModule::SetMultiplier",
                    ParticleSystem_ExternalForcesModule_CUSTOM_SetMultiplier),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ExternalForcesModule::GetMultiplier",
                    ParticleSystem_ExternalForcesModule_CUSTOM_GetMultiplier),

        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetEnabled",
                    ParticleSystem_CollisionModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetEnabled",
                    ParticleSystem_CollisionModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetType",
                    ParticleSystem_CollisionModule_CUSTOM_SetType),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetType",
                    ParticleSystem_CollisionModule_CUSTOM_GetType),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetMode",
                    ParticleSystem_CollisionModule_CUSTOM_SetMode),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetMode",
                    ParticleSystem_CollisionModule_CUSTOM_GetMode),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetDampen",
                    ParticleSystem_CollisionModule_CUSTOM_SetDampen),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetDampen",
                    ParticleSystem_CollisionModule_CUSTOM_GetDampen),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetBounce",
                    ParticleSystem_CollisionModule_CUSTOM_SetBounce),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetBounce",
                    ParticleSystem_CollisionModule_CUSTOM_GetBounce),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetEnergyLoss",
                    ParticleSystem_CollisionModule_CUSTOM_SetEnergyLoss),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetEnergyLoss",
                    ParticleSystem_CollisionModule_CUSTOM_GetEnergyLoss),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetMinKillSpeed",
                    ParticleSystem_CollisionModule_CUSTOM_SetMinKillSpeed),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetMinKillSpeed",
                    ParticleSystem_CollisionModule_CUSTOM_GetMinKillSpeed),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetCollidesWith",
                    ParticleSystem_CollisionModule_CUSTOM_SetCollidesWith),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetCollidesWith",
                    ParticleSystem_CollisionModule_CUSTOM_GetCollidesWith),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetEnableDynamicColliders",
                    ParticleSystem_CollisionModule_CUSTOM_SetEnableDynamicColliders),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetEnableDynamicColliders",
                    ParticleSystem_CollisionModule_CUSTOM_GetEnableDynamicColliders),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetEnableInteriorCollisions",
                    ParticleSystem_CollisionModule_CUSTOM_SetEnableInteriorCollisions),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetEnableInteriorCollisions",
                    ParticleSystem_CollisionModule_CUSTOM_GetEnableInteriorCollisions),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetMaxCollisionShapes",
                    ParticleSystem_CollisionModule_CUSTOM_SetMaxCollisionShapes),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetMaxCollisionShapes",
                    ParticleSystem_CollisionModule_CUSTOM_GetMaxCollisionShapes),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetQuality",
                    ParticleSystem_CollisionModule_CUSTOM_SetQuality),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetQuality",
                    ParticleSystem_CollisionModule_CUSTOM_GetQuality),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetVoxelSize",
                    ParticleSystem_CollisionModule_CUSTOM_SetVoxelSize),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetVoxelSize",
                    ParticleSystem_CollisionModule_CUSTOM_GetVoxelSize),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetRadiusScale",
                    ParticleSystem_CollisionModule_CUSTOM_SetRadiusScale),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetRadiusScale",
                    ParticleSystem_CollisionModule_CUSTOM_GetRadiusScale),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetUsesCollisionMessages",
                    ParticleSystem_CollisionModule_CUSTOM_SetUsesCollisionMessages),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetUsesCollisionMessages",
                    ParticleSystem_CollisionModule_CUSTOM_GetUsesCollisionMessages),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetPlane",
                    ParticleSystem_CollisionModule_CUSTOM_SetPlane),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetPlane",
                    ParticleSystem_CollisionModule_CUSTOM_GetPlane),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetMaxPlaneCount",
                    ParticleSystem_CollisionModule_CUSTOM_GetMaxPlaneCount),

        NORVO_ICALL("NorvoEngine.ParticleSystem/SubEmittersModule::SetEnabled",
                    ParticleSystem_SubEmittersModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/SubEmittersModule::GetEnabled",
                    ParticleSystem_SubEmittersModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/SubEmittersModule::SetBirth",
                    ParticleSystem_SubEmittersModule_CUSTOM_SetBirth),
        NORVO_ICALL("NorvoEngine.ParticleSystem/SubEmittersModule::GetBirth",
                    ParticleSystem_SubEmittersModule_CUSTOM_GetBirth),
        NORVO_ICALL("NorvoEngine.ParticleSystem/SubEmittersModule::SetCollision",
                    ParticleSystem_SubEmittersModule_CUSTOM_SetCollision),
        NORVO_ICALL("NorvoEngine.ParticleSystem/SubEmittersModule::GetCollision",
                    ParticleSystem_SubEmittersModule_CUSTOM_GetCollision),
        NORVO_ICALL("NorvoEngine.ParticleSystem/SubEmittersModule::SetDeath",
                    ParticleSystem_SubEmittersModule_CUSTOM_SetDeath),
        NORVO_ICALL("NorvoEngine.ParticleSystem/SubEmittersModule::GetDeath",
                    ParticleSystem_SubEmittersModule_CUSTOM_GetDeath),

        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetEnabled",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetEnabled",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetNumTilesX",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_SetNumTilesX),
        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetNumTilesX",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_GetNumTilesX),
        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetNumTilesY",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_SetNumTilesY),
        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetNumTilesY",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_GetNumTilesY),
        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetAnimationType",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_SetAnimationType),
        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetAnimationType",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_GetAnimationType),
        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetUseRandomRow",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_SetUseRandomRow),
        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetUseRandomRow",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_GetUseRandomRow),
        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetFrameOverTime",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_SetFrameOverTime),
        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetFrameOverTime",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_GetFrameOverTime),
        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetCycleCount",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_SetCycleCount),
        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetCycleCount",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_GetCycleCount),
        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetRowIndex",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_SetRowIndex),
        NORVO_ICALL("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetRowIndex",
                    ParticleSystem_TextureSheetAnimationModule_CUSTOM_GetRowIndex),
    };
}

namespace particlebindings
{
    ICallGroup GetMoreModuleICalls() { return {kMoreModuleCalls, int(sizeof(kMoreModuleCalls) / sizeof(kMoreModuleCalls[0]))}; }
}
