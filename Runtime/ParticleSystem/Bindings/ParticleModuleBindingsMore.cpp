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
        PARTICLE_MODULE_PAIR(ExternalForcesModule, Enabled),
        PARTICLE_MODULE_PAIR(ExternalForcesModule, Multiplier),

        PARTICLE_MODULE_PAIR(CollisionModule, Enabled),
        PARTICLE_MODULE_PAIR(CollisionModule, Type),
        PARTICLE_MODULE_PAIR(CollisionModule, Mode),
        PARTICLE_MODULE_PAIR(CollisionModule, Dampen),
        PARTICLE_MODULE_PAIR(CollisionModule, Bounce),
        PARTICLE_MODULE_PAIR(CollisionModule, EnergyLoss),
        PARTICLE_MODULE_PAIR(CollisionModule, MinKillSpeed),
        PARTICLE_MODULE_PAIR(CollisionModule, CollidesWith),
        PARTICLE_MODULE_PAIR(CollisionModule, EnableDynamicColliders),
        PARTICLE_MODULE_PAIR(CollisionModule, EnableInteriorCollisions),
        PARTICLE_MODULE_PAIR(CollisionModule, MaxCollisionShapes),
        PARTICLE_MODULE_PAIR(CollisionModule, Quality),
        PARTICLE_MODULE_PAIR(CollisionModule, VoxelSize),
        PARTICLE_MODULE_PAIR(CollisionModule, RadiusScale),
        PARTICLE_MODULE_PAIR(CollisionModule, UsesCollisionMessages),
        PARTICLE_MODULE_PAIR(CollisionModule, Plane),
        PARTICLE_MODULE_CALL(CollisionModule, GetMaxPlaneCount),

        PARTICLE_MODULE_PAIR(SubEmittersModule, Enabled),
        PARTICLE_MODULE_PAIR(SubEmittersModule, Birth),
        PARTICLE_MODULE_PAIR(SubEmittersModule, Collision),
        PARTICLE_MODULE_PAIR(SubEmittersModule, Death),

        PARTICLE_MODULE_PAIR(TextureSheetAnimationModule, Enabled),
        PARTICLE_MODULE_PAIR(TextureSheetAnimationModule, NumTilesX),
        PARTICLE_MODULE_PAIR(TextureSheetAnimationModule, NumTilesY),
        PARTICLE_MODULE_PAIR(TextureSheetAnimationModule, AnimationType),
        PARTICLE_MODULE_PAIR(TextureSheetAnimationModule, UseRandomRow),
        PARTICLE_MODULE_PAIR(TextureSheetAnimationModule, FrameOverTime),
        PARTICLE_MODULE_PAIR(TextureSheetAnimationModule, CycleCount),
        PARTICLE_MODULE_PAIR(TextureSheetAnimationModule, RowIndex),
    };
}

namespace particlebindings
{
    ICallGroup GetMoreModuleICalls() { return {kMoreModuleCalls, int(sizeof(kMoreModuleCalls) / sizeof(kMoreModuleCalls[0]))}; }
}
