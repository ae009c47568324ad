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
    // One bound serves two ends: PlaneSlot clamps indices with it, and GetMaxPlaneCount reports it
    // to scripts. A script that loops up to the reported count therefore reaches each slot once
    // and never meets the clamp.
    const int kMaxPlaneCount = CollisionModule::kMaxNumPrimitives;

    // Hands back a reference, so the callers below use the result without a null test. A missing
    // system raises here and nothing after the call runs, so callers place it ahead of the job
    // sync and of any access to a module.
    ParticleSystem& SystemOrRaise(MonoObject* self) { return bindings::InstanceOrRaise<ParticleSystem>(self); }

    // Collision.
    int PlaneSlot(int index) { return std::clamp(index, 0, kMaxPlaneCount - 1); }

    // An index out of range is not refused: it is clamped, so the write lands on the nearest end
    // slot and replaces the plane held there. The sub-emitter setters differ, since they drop a
    // write whose index names no slot.
    void ParticleSystem_CollisionModule_CUSTOM_SetPlane(MonoObject* self, int index, MonoObject* transform)
    {
        // Comes before the system is looked up, as in each hand-written script entry of this file.
        MainThread("SetPlane", __LINE__);
        // With kMaxPlaneCount as N, index -1 gives slot 0, index N gives slot N - 1, and anything
        // between 0 and N - 1 passes unchanged. The array access below relies on this and makes no
        // range test of its own.
        const int slot = PlaneSlot(index);
        ParticleSystem& system = SystemOrRaise(self);
        // The sync stands between the lookup and the write. After the lookup, a missing system
        // raises without waiting for jobs; before the write, no particle job is left running that
        // could read the slot while it changes. The call is static, so it is not limited to this
        // one system.
        ParticleSystem::SyncJobs();
        // The slot records the transform's instance ID and not its address, so GetPlane has to go
        // back from the ID to a script object.
        system.GetCollisionModule().primitives[slot].SetInstanceID(InstanceIDOf(transform));
        // Follows the store so that whatever it works out from the module sees the new plane.
        // SetSubEmitter has no such call, for the reason given above that function.
        Changed(system);
    }

    // Applies the same clamp as SetPlane, so an index that was out of range when written reads
    // back the slot that was really written. It changes nothing in the module and does not sync
    // jobs.
    MonoObject* ParticleSystem_CollisionModule_CUSTOM_GetPlane(MonoObject* self, int index)
    {
        MainThread("GetPlane", __LINE__);
        const int slot = PlaneSlot(index);
        ParticleSystem& system = SystemOrRaise(self);
        // The script object is found from the stored ID at the time of the call. No script object
        // is kept in the slot itself.
        return WrapperForInstanceID(system.GetCollisionModule().primitives[slot].GetInstanceID());
    }

    // The self argument is left unnamed because the answer is a constant shared by all systems.
    // Unlike the two plane calls above, this one looks up no system and so cannot raise for a
    // missing one.
    int ParticleSystem_CollisionModule_CUSTOM_GetMaxPlaneCount(MonoObject*)
    {
        MainThread("GetMaxPlaneCount", __LINE__);
        return kMaxPlaneCount;
    }

    // Sub-emitters: slot 0 of a kind is the field without a suffix, slot 1
    // the one ending in 1; other indices name no slot.
    PPtr<ParticleSystem>* SubEmitterSlot(SubModule& module, ParticleSystemSubType kind, int index)
    {
        // Has to come before the switch: the conditionals below test only for 0, so an index of 2
        // or -1 would otherwise pick the slot ending in 1. The null result is the callers' sign
        // that there is no slot to use.
        if (index != 0 && index != 1)
            return nullptr;
        // Each branch returns the address of a field inside the caller's module, so a write
        // through the pointer changes that module directly. The pointer must not outlive the
        // module. For example, the birth kind with index 1 yields the address of subEmitterBirth1.
        switch (kind)
        {
            case kParticleSystemSubTypeBirth:
                return index == 0 ? &module.subEmitterBirth : &module.subEmitterBirth1;
            case kParticleSystemSubTypeCollision:
                return index == 0 ? &module.subEmitterCollision : &module.subEmitterCollision1;
            // Death has no case of its own and is served here, together with any kind not named
            // above. Once the index test has passed, the result is therefore never null. A new
            // kind needs its own case, or it will share the death slots.
            default:
                return index == 0 ? &module.subEmitterDeath : &module.subEmitterDeath1;
        }
    }

    // A sub-emitter is not what the system emits itself: no procedural flag.
    void SetSubEmitter(MonoObject* self, ParticleSystemSubType kind, int index, MonoObject* target)
    {
        // The lookup precedes the index test, so a missing system raises even when the index is
        // also wrong.
        ParticleSystem& system = SystemOrRaise(self);
        ParticleSystem::SyncJobs();
        // An index such as 5 gives null, and the call ends with no write and no error. By then the
        // jobs have already been synced, so even an ignored write pays for that wait.
        if (PPtr<ParticleSystem>* slot = SubEmitterSlot(system.GetSubModule(), kind, index))
            slot->SetInstanceID(InstanceIDOf(target));
    }

    // Reads through the same slot lookup as SetSubEmitter, so both agree on which field an index
    // means. A missing system raises, while a wrong index simply returns null to the script.
    MonoObject* GetSubEmitter(MonoObject* self, ParticleSystemSubType kind, int index)
    {
        ParticleSystem& system = SystemOrRaise(self);
        PPtr<ParticleSystem>* slot = SubEmitterSlot(system.GetSubModule(), kind, index);
        // The null test guards the read of the ID, since the slot pointer is null for indices
        // other than 0 and 1.
        return slot != nullptr ? WrapperForInstanceID(slot->GetInstanceID()) : nullptr;
    }

    void ParticleSystem_SubEmittersModule_CUSTOM_SetBirth(MonoObject* self, int index, MonoObject* target)
    {
        // Stands in each entry and not in the shared helper because __LINE__ expands where it is
        // written. Inside SetSubEmitter, all three setters would pass the same line.
        MainThread("SetBirth", __LINE__);
        // The setters and getters for the three kinds differ only in the name they pass on and in
        // the kind constant. Rules on slots, syncing and missing systems belong in the shared
        // helpers.
        SetSubEmitter(self, kParticleSystemSubTypeBirth, index, target);
    }
    MonoObject* ParticleSystem_SubEmittersModule_CUSTOM_GetBirth(MonoObject* self, int index)
    {
        MainThread("GetBirth", __LINE__);
        return GetSubEmitter(self, kParticleSystemSubTypeBirth, index);
    }
    void ParticleSystem_SubEmittersModule_CUSTOM_SetCollision(MonoObject* self, int index, MonoObject* target)
    {
        MainThread("SetCollision", __LINE__);
        SetSubEmitter(self, kParticleSystemSubTypeCollision, index, target);
    }
    MonoObject* ParticleSystem_SubEmittersModule_CUSTOM_GetCollision(MonoObject* self, int index)
    {
        MainThread("GetCollision", __LINE__);
        return GetSubEmitter(self, kParticleSystemSubTypeCollision, index);
    }
    // The death kind reaches its fields through the default branch of SubEmitterSlot.
    void ParticleSystem_SubEmittersModule_CUSTOM_SetDeath(MonoObject* self, int index, MonoObject* target)
    {
        MainThread("SetDeath", __LINE__);
        SetSubEmitter(self, kParticleSystemSubTypeDeath, index, target);
    }
    MonoObject* ParticleSystem_SubEmittersModule_CUSTOM_GetDeath(MonoObject* self, int index)
    {
        MainThread("GetDeath", __LINE__);
        return GetSubEmitter(self, kParticleSystemSubTypeDeath, index);
    }

    // Texture sheet: the cycle count is stored as a float; read back
    // truncated, a value no int holds as 0.
    void StoreCycleCount(float& cycles, int value)
    {
        // A float holds whole numbers exactly only up to 16777216, so larger counts may be
        // rounded: 16777217 is stored as 16777216 and reads back so.
        cycles = float(value);
    }
    // The table passes this function as a template argument to GetModuleField, so its signature is
    // part of that binding.
    int CycleCountForScript(const float& cycles)
    {
        // The tests come before the cast because converting NaN, an infinity or a value beyond
        // int's range is undefined in C++. The bound lies 128 below 2 to the 31st, so whatever
        // passes fits. Thus 2.75 gives 2, -2.75 gives -2 and 3e9 gives 0. A count of 2147483647 is
        // rounded up to 2147483648 when stored, and so reads back as 0.
        return std::isfinite(cycles) && std::fabs(cycles) < 2147483520.0F ? int(cycles) : 0;
    }

    // Pairs each script name with its native function. The names are plain strings, so the
    // compiler cannot notice a misspelt one or a setter listed under a getter's name. Most entries
    // are templates given a module type and a field; a third argument, where present, converts
    // between the stored and the script form, as with curves and the cycle count. Calls that take
    // an index use the hand-written functions above instead.
    const bindings::ICallEntry kMoreModuleCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ExternalForcesModule::SetEnabled", kBindingsUnit,
                          SetModuleField<ExternalForcesModule, &ExternalForcesModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ExternalForcesModule::GetEnabled", kBindingsUnit,
                          GetModuleField<ExternalForcesModule, &ExternalForcesModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ExternalForcesModule::SetMultiplier", kBindingsUnit,
                          SetModuleField<ExternalForcesModule, &ExternalForcesModule::multiplier>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ExternalForcesModule::GetMultiplier", kBindingsUnit,
                          GetModuleField<ExternalForcesModule, &ExternalForcesModule::multiplier>),

        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetEnabled", kBindingsUnit,
                          SetModuleField<CollisionModule, &CollisionModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::GetEnabled", kBindingsUnit,
                          GetModuleField<CollisionModule, &CollisionModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetType", kBindingsUnit,
                          SetModuleField<CollisionModule, &CollisionModule::type>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::GetType", kBindingsUnit,
                          GetModuleField<CollisionModule, &CollisionModule::type>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetMode", kBindingsUnit,
                          SetModuleField<CollisionModule, &CollisionModule::collisionMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::GetMode", kBindingsUnit,
                          GetModuleField<CollisionModule, &CollisionModule::collisionMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetDampen", kBindingsUnit,
                          SetModuleField<CollisionModule, &CollisionModule::m_Dampen, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::GetDampen", kBindingsUnit,
                          ReadModuleField<CollisionModule, &CollisionModule::m_Dampen, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetBounce", kBindingsUnit,
                          SetModuleField<CollisionModule, &CollisionModule::m_Bounce, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::GetBounce", kBindingsUnit,
                          ReadModuleField<CollisionModule, &CollisionModule::m_Bounce, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetEnergyLoss", kBindingsUnit,
                          SetModuleField<CollisionModule, &CollisionModule::m_EnergyLossOnCollision, &StoreCurve>),
        NORVO_ICALL_OF_AT(
            "NorvoEngine.ParticleSystem/CollisionModule::GetEnergyLoss", kBindingsUnit,
            ReadModuleField<CollisionModule, &CollisionModule::m_EnergyLossOnCollision, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetMinKillSpeed", kBindingsUnit,
                          SetModuleField<CollisionModule, &CollisionModule::minKillSpeed>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::GetMinKillSpeed", kBindingsUnit,
                          GetModuleField<CollisionModule, &CollisionModule::minKillSpeed>),
        // The layer mask's bits as a signed int, bit for bit.
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetCollidesWith", kBindingsUnit,
                          SetModuleField<CollisionModule, &CollisionModule::collidesWith>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::GetCollidesWith", kBindingsUnit,
                          GetModuleField<CollisionModule, &CollisionModule::collidesWith>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetEnableDynamicColliders", kBindingsUnit,
                          SetModuleField<CollisionModule, &CollisionModule::collidesWithDynamic>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::GetEnableDynamicColliders", kBindingsUnit,
                          GetModuleField<CollisionModule, &CollisionModule::collidesWithDynamic>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetEnableInteriorCollisions", kBindingsUnit,
                          SetModuleField<CollisionModule, &CollisionModule::interiorCollisions>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::GetEnableInteriorCollisions", kBindingsUnit,
                          GetModuleField<CollisionModule, &CollisionModule::interiorCollisions>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetMaxCollisionShapes", kBindingsUnit,
                          SetModuleField<CollisionModule, &CollisionModule::maxCollisionShapes>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::GetMaxCollisionShapes", kBindingsUnit,
                          GetModuleField<CollisionModule, &CollisionModule::maxCollisionShapes>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetQuality", kBindingsUnit,
                          SetModuleField<CollisionModule, &CollisionModule::quality>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::GetQuality", kBindingsUnit,
                          GetModuleField<CollisionModule, &CollisionModule::quality>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetVoxelSize", kBindingsUnit,
                          SetModuleField<CollisionModule, &CollisionModule::voxelSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::GetVoxelSize", kBindingsUnit,
                          GetModuleField<CollisionModule, &CollisionModule::voxelSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetRadiusScale", kBindingsUnit,
                          SetModuleField<CollisionModule, &CollisionModule::radiusScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::GetRadiusScale", kBindingsUnit,
                          GetModuleField<CollisionModule, &CollisionModule::radiusScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::SetUsesCollisionMessages", kBindingsUnit,
                          SetModuleField<CollisionModule, &CollisionModule::collisionMessages>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/CollisionModule::GetUsesCollisionMessages", kBindingsUnit,
                          GetModuleField<CollisionModule, &CollisionModule::collisionMessages>),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::SetPlane",
                    ParticleSystem_CollisionModule_CUSTOM_SetPlane),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetPlane",
                    ParticleSystem_CollisionModule_CUSTOM_GetPlane),
        NORVO_ICALL("NorvoEngine.ParticleSystem/CollisionModule::GetMaxPlaneCount",
                    ParticleSystem_CollisionModule_CUSTOM_GetMaxPlaneCount),

        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/SubEmittersModule::SetEnabled", kBindingsUnit,
                          SetModuleField<SubModule, &SubModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/SubEmittersModule::GetEnabled", kBindingsUnit,
                          GetModuleField<SubModule, &SubModule::enabled>),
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

        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetEnabled", kBindingsUnit,
                          SetModuleField<UVModule, &UVModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetEnabled", kBindingsUnit,
                          GetModuleField<UVModule, &UVModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetNumTilesX", kBindingsUnit,
                          SetModuleField<UVModule, &UVModule::tilesX>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetNumTilesX", kBindingsUnit,
                          GetModuleField<UVModule, &UVModule::tilesX>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetNumTilesY", kBindingsUnit,
                          SetModuleField<UVModule, &UVModule::tilesY>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetNumTilesY", kBindingsUnit,
                          GetModuleField<UVModule, &UVModule::tilesY>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetAnimationType", kBindingsUnit,
                          SetModuleField<UVModule, &UVModule::animationType>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetAnimationType", kBindingsUnit,
                          GetModuleField<UVModule, &UVModule::animationType>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetUseRandomRow", kBindingsUnit,
                          SetModuleField<UVModule, &UVModule::randomRow>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetUseRandomRow", kBindingsUnit,
                          GetModuleField<UVModule, &UVModule::randomRow>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetFrameOverTime", kBindingsUnit,
                          SetModuleField<UVModule, &UVModule::frameOverTime, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetFrameOverTime", kBindingsUnit,
                          ReadModuleField<UVModule, &UVModule::frameOverTime, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetCycleCount", kBindingsUnit,
                          SetModuleField<UVModule, &UVModule::cycles, &StoreCycleCount>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetCycleCount", kBindingsUnit,
                          GetModuleField<UVModule, &UVModule::cycles, &CycleCountForScript>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::SetRowIndex", kBindingsUnit,
                          SetModuleField<UVModule, &UVModule::rowIndex>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/TextureSheetAnimationModule::GetRowIndex", kBindingsUnit,
                          GetModuleField<UVModule, &UVModule::rowIndex>),
    };
}

namespace particlebindings
{
    // The only function here visible outside this file, and the way the table leaves its unnamed
    // namespace. The count is computed from the array, so added entries are included without
    // further edits. The table has static storage, so the pointer stays valid after the return.
    ICallGroup GetMoreModuleICalls() { return {kMoreModuleCalls, int(sizeof(kMoreModuleCalls) / sizeof(kMoreModuleCalls[0]))}; }
}
