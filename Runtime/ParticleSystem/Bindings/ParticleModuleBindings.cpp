// The script accessors of the emission, shape, velocity, limit, inherit,
// force, colour, size and rotation modules; a plain field is a module row.
#include "Runtime/ParticleSystem/Bindings/ParticleSystemBindingSupport.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <algorithm>

using namespace particlebindings;

namespace
{
    // Emission.

    int ParticleSystem_EmissionModule_CUSTOM_GetBurstCount(MonoObject* self)
    {
        // Comes first, before self is turned into a native system, and receives the script-side
        // method name and this source line to identify the call. The other burst calls open the
        // same way.
        MainThread("GetBurstCount", __LINE__);
        // The result can be null, and each burst call tests it before use. A missing system
        // therefore reads as having no bursts, and writing to it has no effect.
        ParticleSystem* system = bindings::NativeOf<ParticleSystem>(self);
        // The count is returned as stored. GetBursts never copies more entries than this, so an
        // array of this length has room for everything it would deliver at the same moment.
        return system != nullptr ? system->GetEmissionModule().GetEmissionData().burstCount : 0;
    }

    // Replaces the system's bursts with the leading entries of the script array. It first settles
    // how many entries to take, then copies them into the module's parallel arrays, and finally
    // stores the count and reports the change. This is a replacement and not a merge: if three
    // bursts are stored and one is passed, one remains in use. Without a native system it returns
    // before any of this, so neither SyncJobs nor Changed runs.
    void ParticleSystem_EmissionModule_CUSTOM_SetBursts(MonoObject* self, MonoArray* bursts, int count)
    {
        MainThread("SetBursts", __LINE__);
        ParticleSystem* system = bindings::NativeOf<ParticleSystem>(self);
        if (system == nullptr)
            return;
        // The array length is unsigned while count and the loop index are int, so the length is
        // capped before the conversion. A length of 3,000,000,000 becomes 2,147,483,647 and not a
        // negative number. A negative length would make every count look too large, be chosen as n
        // itself, and end up as a meaningless burstCount.
        const int length = int(std::min<uint32_t>(scripting_array_length_safe(bursts), INT32_MAX));
        // A count inside the array is honoured, and anything else means the whole array. With
        // three elements, a count of 2 takes two, while -1 and 5 both take three. A count of 0 is
        // within range and takes none, which clears the bursts. This also guarantees that the loop
        // never reads past the end of the script array.
        int n = count >= 0 && count <= length ? count : length;
        // The module's burst arrays have a fixed number of slots, so surplus entries are dropped
        // without an error: six bursts passed in leave the first four. This limit must be applied
        // after the choice above, since both count and length can exceed it.
        n = std::min<int>(n, ParticleSystemEmissionData::kMaxNumBursts);
        // Has to stay ahead of the first write. The burst arrays are overwritten in place, entry
        // by entry, and burstCount follows only after the loop, so a particle job reading them at
        // the same time could meet a mixture of old and new bursts. It sits after the null test,
        // so a call without a system does not pay for it.
        ParticleSystem::SyncJobs();
        // Taken as a reference, so the loop writes straight into the module and no step is needed
        // to store the result back.
        ParticleSystemEmissionData& data = system->GetEmissionModule().GetEmissionData();
        // Entries keep the order of the script array: they are not sorted by time, and equal times
        // are kept as separate bursts. With n at 0 the loop is skipped, no element is touched and
        // only the count below changes.
        for (int i = 0; i < n; ++i)
        {
            // Elements are read directly from the script array's memory, with sizeof(MonoBurst) as
            // the distance between them. MonoBurst must therefore have the same size and field
            // layout as the script-side struct; a field added on one side only would shift every
            // element after the first.
            const MonoBurst& burst = *static_cast<const MonoBurst*>(scripting_array_element_ptr(bursts, uint32_t(i), sizeof(MonoBurst)));
            // One script struct is spread over three parallel arrays, and the shared index i is
            // what holds a burst together. Any code that moves or removes an entry has to do so in
            // all three arrays.
            data.burstTime[i] = burst.time;
            // The script's minimum goes into burstParticleCount, whose name does not say that it
            // is the lower of two bounds; the upper one has its own array on the next line.
            data.burstParticleCount[i] = burst.minCount;
            data.burstParticleMaxCount[i] = burst.maxCount;
        }
        // Written after the entries, so the count does not cover a slot before that slot is
        // filled. The narrowing to uint8_t loses nothing, because n is between 0 and kMaxNumBursts
        // at this point. Slots from n upwards keep their former values, and it is this count alone
        // that marks them as unused.
        data.burstCount = uint8_t(n);
        // Called last, when entries and count agree, so that whatever reacts to the change finds
        // the finished set. It also runs when n is 0, since clearing the bursts is a change as
        // well.
        Changed(*system);
    }

    // Copies the stored bursts into an array the script supplies and returns how many were
    // written. The array is filled and not resized, so the caller has to go by the return value
    // and not by the array's length. A missing system returns 0 and leaves the array as it was.
    int ParticleSystem_EmissionModule_CUSTOM_GetBursts(MonoObject* self, MonoArray* bursts)
    {
        MainThread("GetBursts", __LINE__);
        ParticleSystem* system = bindings::NativeOf<ParticleSystem>(self);
        if (system == nullptr)
            return 0;
        // Bound as const, because only the script's array is written here; the system itself does
        // not change, so there is no call to Changed as there is in SetBursts.
        const ParticleSystemEmissionData& data = system->GetEmissionModule().GetEmissionData();
        // Loaded data is clamped to the four slots; never copy past them.
        const int stored = std::min<int>(data.burstCount, ParticleSystemEmissionData::kMaxNumBursts);
        // The smaller of the two sides wins. Three stored bursts and an array of two give 2, and
        // the third burst is left out; three stored and an array of ten give 3. The comparison is
        // made unsigned, so even a very long array compares correctly, and the result fits an int
        // because stored is already capped.
        const int n = int(std::min<uint32_t>(uint32_t(stored), scripting_array_length_safe(bursts)));
        for (int i = 0; i < n; ++i)
        {
            // The elements are structs lying inside the array, so writing through this reference
            // changes the caller's array directly. The stride is the same sizeof(MonoBurst) that
            // SetBursts reads with, and both depend on the same layout.
            MonoBurst& burst = *static_cast<MonoBurst*>(scripting_array_element_ptr(bursts, uint32_t(i), sizeof(MonoBurst)));
            // Reverses the field mapping of SetBursts: the three parallel arrays are gathered back
            // into one struct, with burstParticleCount as the minimum. The two loops must be
            // changed together, or a burst that is read and written back would come out different.
            burst.time = data.burstTime[i];
            burst.minCount = data.burstParticleCount[i];
            burst.maxCount = data.burstParticleMaxCount[i];
        }
        // Elements from n onwards keep whatever the script had in them, so this number is the only
        // sign of where the copied bursts end.
        return n;
    }

    // Shape.
    void StoreBox(ShapeModule& shape, const Vector3f* value)
    {
        // The box is held as three separate floats and not as one vector, so no single member
        // pointer can name it. Its row in the table below therefore passes nullptr as the member
        // and this function as the store step, which receives the whole module. The vector arrives
        // by address and is read without a test, so value must point to a valid vector.
        shape.boxX = value->x;
        shape.boxY = value->y;
        shape.boxZ = value->z;
    }
    // The read side of StoreBox, used by the INTERNAL_CALL_GetBox row, again with nullptr as the
    // member. It builds a new vector on each call, so changing the result does not alter the
    // shape.
    Vector3f BoxOf(const ShapeModule& shape)
    {
        // The component order has to mirror StoreBox: a box set as (1, 2, 3) is kept as boxX 1,
        // boxY 2 and boxZ 3 and reads back as (1, 2, 3).
        return Vector3f(shape.boxX, shape.boxY, shape.boxZ);
    }

    // Binds script method names to native functions; the slash separates the nested module class
    // from ParticleSystem. Most rows need no handwritten function, since the module type and
    // member are template arguments and each row gets its own instance. Curves pair StoreCurve
    // with ReadMinMaxCurve, gradients StoreGradient with ReadMinMaxGradient, and object fields
    // carry kObjectReference on both sides. Script and native names can differ:
    // LimitVelocityOverLifetimeModule maps to ClampVelocityModule, and Z of both rotation modules
    // maps to curve. Emission's type and rate belong to ParticleSystemEmissionData, while its
    // enabled flag is reached through EmissionModule.
    const bindings::ICallEntry kModuleCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/EmissionModule::SetEnabled", kBindingsUnit,
                          SetModuleField<EmissionModule, &EmissionModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/EmissionModule::GetEnabled", kBindingsUnit,
                          GetModuleField<EmissionModule, &EmissionModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/EmissionModule::SetType", kBindingsUnit,
                          SetModuleField<ParticleSystemEmissionData, &ParticleSystemEmissionData::type>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/EmissionModule::GetType", kBindingsUnit,
                          GetModuleField<ParticleSystemEmissionData, &ParticleSystemEmissionData::type>),
        NORVO_ICALL("NorvoEngine.ParticleSystem/EmissionModule::GetBurstCount",
                    ParticleSystem_EmissionModule_CUSTOM_GetBurstCount),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/EmissionModule::SetRate", kBindingsUnit,
                          SetModuleField<ParticleSystemEmissionData, &ParticleSystemEmissionData::rate, &StoreCurve>),
        NORVO_ICALL_OF_AT(
            "NorvoEngine.ParticleSystem/EmissionModule::GetRate", kBindingsUnit,
            ReadModuleField<ParticleSystemEmissionData, &ParticleSystemEmissionData::rate, &ReadMinMaxCurve>),
        NORVO_ICALL("NorvoEngine.ParticleSystem/EmissionModule::SetBursts",
                    ParticleSystem_EmissionModule_CUSTOM_SetBursts),
        NORVO_ICALL("NorvoEngine.ParticleSystem/EmissionModule::GetBursts",
                    ParticleSystem_EmissionModule_CUSTOM_GetBursts),

        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::SetEnabled", kBindingsUnit,
                          SetModuleField<ShapeModule, &ShapeModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::GetEnabled", kBindingsUnit,
                          GetModuleField<ShapeModule, &ShapeModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::SetShapeType", kBindingsUnit,
                          SetModuleField<ShapeModule, &ShapeModule::type>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::GetShapeType", kBindingsUnit,
                          GetModuleField<ShapeModule, &ShapeModule::type>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::SetRandomDirection", kBindingsUnit,
                          SetModuleField<ShapeModule, &ShapeModule::randomDirection>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::GetRandomDirection", kBindingsUnit,
                          GetModuleField<ShapeModule, &ShapeModule::randomDirection>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::SetRadius", kBindingsUnit,
                          SetModuleField<ShapeModule, &ShapeModule::radius>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::GetRadius", kBindingsUnit,
                          GetModuleField<ShapeModule, &ShapeModule::radius>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::SetAngle", kBindingsUnit,
                          SetModuleField<ShapeModule, &ShapeModule::angle>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::GetAngle", kBindingsUnit,
                          GetModuleField<ShapeModule, &ShapeModule::angle>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::SetLength", kBindingsUnit,
                          SetModuleField<ShapeModule, &ShapeModule::length>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::GetLength", kBindingsUnit,
                          GetModuleField<ShapeModule, &ShapeModule::length>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::INTERNAL_CALL_SetBox", kBindingsUnit,
                          SetModuleField<ShapeModule, nullptr, &StoreBox>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::INTERNAL_CALL_GetBox", kBindingsUnit,
                          GetModuleVector<ShapeModule, nullptr, &BoxOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::SetMeshShapeType", kBindingsUnit,
                          SetModuleField<ShapeModule, &ShapeModule::placementMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::GetMeshShapeType", kBindingsUnit,
                          GetModuleField<ShapeModule, &ShapeModule::placementMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::SetMesh", kBindingsUnit,
                          SetModuleField<ShapeModule, &ShapeModule::m_Mesh, kObjectReference>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::GetMesh", kBindingsUnit,
                          GetModuleField<ShapeModule, &ShapeModule::m_Mesh, kObjectReference>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::SetMeshRenderer", kBindingsUnit,
                          SetModuleField<ShapeModule, &ShapeModule::m_MeshRenderer, kObjectReference>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::GetMeshRenderer", kBindingsUnit,
                          GetModuleField<ShapeModule, &ShapeModule::m_MeshRenderer, kObjectReference>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::SetSkinnedMeshRenderer", kBindingsUnit,
                          SetModuleField<ShapeModule, &ShapeModule::m_SkinnedMeshRenderer, kObjectReference>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::GetSkinnedMeshRenderer", kBindingsUnit,
                          GetModuleField<ShapeModule, &ShapeModule::m_SkinnedMeshRenderer, kObjectReference>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::SetUseMeshMaterialIndex", kBindingsUnit,
                          SetModuleField<ShapeModule, &ShapeModule::m_UseMeshMaterialIndex>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::GetUseMeshMaterialIndex", kBindingsUnit,
                          GetModuleField<ShapeModule, &ShapeModule::m_UseMeshMaterialIndex>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::SetMeshMaterialIndex", kBindingsUnit,
                          SetModuleField<ShapeModule, &ShapeModule::m_MeshMaterialIndex>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::GetMeshMaterialIndex", kBindingsUnit,
                          GetModuleField<ShapeModule, &ShapeModule::m_MeshMaterialIndex>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::SetUseMeshColors", kBindingsUnit,
                          SetModuleField<ShapeModule, &ShapeModule::m_UseMeshColors>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::GetUseMeshColors", kBindingsUnit,
                          GetModuleField<ShapeModule, &ShapeModule::m_UseMeshColors>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::SetNormalOffset", kBindingsUnit,
                          SetModuleField<ShapeModule, &ShapeModule::m_MeshNormalOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::GetNormalOffset", kBindingsUnit,
                          GetModuleField<ShapeModule, &ShapeModule::m_MeshNormalOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::SetArc", kBindingsUnit,
                          SetModuleField<ShapeModule, &ShapeModule::arc>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ShapeModule::GetArc", kBindingsUnit,
                          GetModuleField<ShapeModule, &ShapeModule::arc>),

        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::SetEnabled", kBindingsUnit,
                          SetModuleField<VelocityModule, &VelocityModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::GetEnabled", kBindingsUnit,
                          GetModuleField<VelocityModule, &VelocityModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::SetX", kBindingsUnit,
                          SetModuleField<VelocityModule, &VelocityModule::x, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::GetX", kBindingsUnit,
                          ReadModuleField<VelocityModule, &VelocityModule::x, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::SetY", kBindingsUnit,
                          SetModuleField<VelocityModule, &VelocityModule::y, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::GetY", kBindingsUnit,
                          ReadModuleField<VelocityModule, &VelocityModule::y, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::SetZ", kBindingsUnit,
                          SetModuleField<VelocityModule, &VelocityModule::z, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::GetZ", kBindingsUnit,
                          ReadModuleField<VelocityModule, &VelocityModule::z, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::SetWorldSpace", kBindingsUnit,
                          SetModuleField<VelocityModule, &VelocityModule::inWorldSpace>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::GetWorldSpace", kBindingsUnit,
                          GetModuleField<VelocityModule, &VelocityModule::inWorldSpace>),

        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetEnabled", kBindingsUnit,
                          SetModuleField<ClampVelocityModule, &ClampVelocityModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetEnabled", kBindingsUnit,
                          GetModuleField<ClampVelocityModule, &ClampVelocityModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetX", kBindingsUnit,
                          SetModuleField<ClampVelocityModule, &ClampVelocityModule::x, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetX", kBindingsUnit,
                          ReadModuleField<ClampVelocityModule, &ClampVelocityModule::x, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetY", kBindingsUnit,
                          SetModuleField<ClampVelocityModule, &ClampVelocityModule::y, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetY", kBindingsUnit,
                          ReadModuleField<ClampVelocityModule, &ClampVelocityModule::y, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetZ", kBindingsUnit,
                          SetModuleField<ClampVelocityModule, &ClampVelocityModule::z, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetZ", kBindingsUnit,
                          ReadModuleField<ClampVelocityModule, &ClampVelocityModule::z, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetMagnitude", kBindingsUnit,
                          SetModuleField<ClampVelocityModule, &ClampVelocityModule::magnitude, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetMagnitude", kBindingsUnit,
                          ReadModuleField<ClampVelocityModule, &ClampVelocityModule::magnitude, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetDampen", kBindingsUnit,
                          SetModuleField<ClampVelocityModule, &ClampVelocityModule::dampen>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetDampen", kBindingsUnit,
                          GetModuleField<ClampVelocityModule, &ClampVelocityModule::dampen>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetSeparateAxes", kBindingsUnit,
                          SetModuleField<ClampVelocityModule, &ClampVelocityModule::separateAxis>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetSeparateAxes", kBindingsUnit,
                          GetModuleField<ClampVelocityModule, &ClampVelocityModule::separateAxis>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetWorldSpace", kBindingsUnit,
                          SetModuleField<ClampVelocityModule, &ClampVelocityModule::inWorldSpace>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetWorldSpace", kBindingsUnit,
                          GetModuleField<ClampVelocityModule, &ClampVelocityModule::inWorldSpace>),

        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/InheritVelocityModule::SetEnabled", kBindingsUnit,
                          SetModuleField<InheritVelocityModule, &InheritVelocityModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/InheritVelocityModule::GetEnabled", kBindingsUnit,
                          GetModuleField<InheritVelocityModule, &InheritVelocityModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/InheritVelocityModule::SetMode", kBindingsUnit,
                          SetModuleField<InheritVelocityModule, &InheritVelocityModule::m_Mode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/InheritVelocityModule::GetMode", kBindingsUnit,
                          GetModuleField<InheritVelocityModule, &InheritVelocityModule::m_Mode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/InheritVelocityModule::SetCurve", kBindingsUnit,
                          SetModuleField<InheritVelocityModule, &InheritVelocityModule::m_Curve, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/InheritVelocityModule::GetCurve", kBindingsUnit,
                          ReadModuleField<InheritVelocityModule, &InheritVelocityModule::m_Curve, &ReadMinMaxCurve>),

        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::SetEnabled", kBindingsUnit,
                          SetModuleField<ForceModule, &ForceModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::GetEnabled", kBindingsUnit,
                          GetModuleField<ForceModule, &ForceModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::SetX", kBindingsUnit,
                          SetModuleField<ForceModule, &ForceModule::x, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::GetX", kBindingsUnit,
                          ReadModuleField<ForceModule, &ForceModule::x, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::SetY", kBindingsUnit,
                          SetModuleField<ForceModule, &ForceModule::y, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::GetY", kBindingsUnit,
                          ReadModuleField<ForceModule, &ForceModule::y, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::SetZ", kBindingsUnit,
                          SetModuleField<ForceModule, &ForceModule::z, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::GetZ", kBindingsUnit,
                          ReadModuleField<ForceModule, &ForceModule::z, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::SetWorldSpace", kBindingsUnit,
                          SetModuleField<ForceModule, &ForceModule::inWorldSpace>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::GetWorldSpace", kBindingsUnit,
                          GetModuleField<ForceModule, &ForceModule::inWorldSpace>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::SetRandomized", kBindingsUnit,
                          SetModuleField<ForceModule, &ForceModule::randomizePerFrame>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::GetRandomized", kBindingsUnit,
                          GetModuleField<ForceModule, &ForceModule::randomizePerFrame>),

        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ColorOverLifetimeModule::SetEnabled", kBindingsUnit,
                          SetModuleField<ColorModule, &ColorModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ColorOverLifetimeModule::GetEnabled", kBindingsUnit,
                          GetModuleField<ColorModule, &ColorModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ColorOverLifetimeModule::SetColor", kBindingsUnit,
                          SetModuleField<ColorModule, &ColorModule::gradient, &StoreGradient>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ColorOverLifetimeModule::GetColor", kBindingsUnit,
                          ReadModuleField<ColorModule, &ColorModule::gradient, &ReadMinMaxGradient>),

        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ColorBySpeedModule::SetEnabled", kBindingsUnit,
                          SetModuleField<ColorBySpeedModule, &ColorBySpeedModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ColorBySpeedModule::GetEnabled", kBindingsUnit,
                          GetModuleField<ColorBySpeedModule, &ColorBySpeedModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ColorBySpeedModule::SetColor", kBindingsUnit,
                          SetModuleField<ColorBySpeedModule, &ColorBySpeedModule::gradient, &StoreGradient>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ColorBySpeedModule::GetColor", kBindingsUnit,
                          ReadModuleField<ColorBySpeedModule, &ColorBySpeedModule::gradient, &ReadMinMaxGradient>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ColorBySpeedModule::INTERNAL_CALL_SetRange", kBindingsUnit,
                          SetModuleField<ColorBySpeedModule, &ColorBySpeedModule::range, &StoreVector<Vector2f>>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/ColorBySpeedModule::INTERNAL_CALL_GetRange", kBindingsUnit,
                          GetModuleVector<ColorBySpeedModule, &ColorBySpeedModule::range>),

        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/SizeOverLifetimeModule::SetEnabled", kBindingsUnit,
                          SetModuleField<SizeModule, &SizeModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/SizeOverLifetimeModule::GetEnabled", kBindingsUnit,
                          GetModuleField<SizeModule, &SizeModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/SizeOverLifetimeModule::SetSize", kBindingsUnit,
                          SetModuleField<SizeModule, &SizeModule::curve, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/SizeOverLifetimeModule::GetSize", kBindingsUnit,
                          ReadModuleField<SizeModule, &SizeModule::curve, &ReadMinMaxCurve>),

        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/SizeBySpeedModule::SetEnabled", kBindingsUnit,
                          SetModuleField<SizeBySpeedModule, &SizeBySpeedModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/SizeBySpeedModule::GetEnabled", kBindingsUnit,
                          GetModuleField<SizeBySpeedModule, &SizeBySpeedModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/SizeBySpeedModule::SetSize", kBindingsUnit,
                          SetModuleField<SizeBySpeedModule, &SizeBySpeedModule::curve, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/SizeBySpeedModule::GetSize", kBindingsUnit,
                          ReadModuleField<SizeBySpeedModule, &SizeBySpeedModule::curve, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/SizeBySpeedModule::INTERNAL_CALL_SetRange", kBindingsUnit,
                          SetModuleField<SizeBySpeedModule, &SizeBySpeedModule::range, &StoreVector<Vector2f>>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/SizeBySpeedModule::INTERNAL_CALL_GetRange", kBindingsUnit,
                          GetModuleVector<SizeBySpeedModule, &SizeBySpeedModule::range>),

        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::SetEnabled", kBindingsUnit,
                          SetModuleField<RotationModule, &RotationModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::GetEnabled", kBindingsUnit,
                          GetModuleField<RotationModule, &RotationModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::SetX", kBindingsUnit,
                          SetModuleField<RotationModule, &RotationModule::x, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::GetX", kBindingsUnit,
                          ReadModuleField<RotationModule, &RotationModule::x, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::SetY", kBindingsUnit,
                          SetModuleField<RotationModule, &RotationModule::y, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::GetY", kBindingsUnit,
                          ReadModuleField<RotationModule, &RotationModule::y, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::SetZ", kBindingsUnit,
                          SetModuleField<RotationModule, &RotationModule::curve, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::GetZ", kBindingsUnit,
                          ReadModuleField<RotationModule, &RotationModule::curve, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::SetSeparateAxes", kBindingsUnit,
                          SetModuleField<RotationModule, &RotationModule::separateAxes>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::GetSeparateAxes", kBindingsUnit,
                          GetModuleField<RotationModule, &RotationModule::separateAxes>),

        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationBySpeedModule::SetEnabled", kBindingsUnit,
                          SetModuleField<RotationBySpeedModule, &RotationBySpeedModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationBySpeedModule::GetEnabled", kBindingsUnit,
                          GetModuleField<RotationBySpeedModule, &RotationBySpeedModule::enabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationBySpeedModule::SetX", kBindingsUnit,
                          SetModuleField<RotationBySpeedModule, &RotationBySpeedModule::x, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationBySpeedModule::GetX", kBindingsUnit,
                          ReadModuleField<RotationBySpeedModule, &RotationBySpeedModule::x, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationBySpeedModule::SetY", kBindingsUnit,
                          SetModuleField<RotationBySpeedModule, &RotationBySpeedModule::y, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationBySpeedModule::GetY", kBindingsUnit,
                          ReadModuleField<RotationBySpeedModule, &RotationBySpeedModule::y, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationBySpeedModule::SetZ", kBindingsUnit,
                          SetModuleField<RotationBySpeedModule, &RotationBySpeedModule::curve, &StoreCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationBySpeedModule::GetZ", kBindingsUnit,
                          ReadModuleField<RotationBySpeedModule, &RotationBySpeedModule::curve, &ReadMinMaxCurve>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationBySpeedModule::SetSeparateAxes", kBindingsUnit,
                          SetModuleField<RotationBySpeedModule, &RotationBySpeedModule::separateAxes>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationBySpeedModule::GetSeparateAxes", kBindingsUnit,
                          GetModuleField<RotationBySpeedModule, &RotationBySpeedModule::separateAxes>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationBySpeedModule::INTERNAL_CALL_SetRange", kBindingsUnit,
                          SetModuleField<RotationBySpeedModule, &RotationBySpeedModule::range, &StoreVector<Vector2f>>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem/RotationBySpeedModule::INTERNAL_CALL_GetRange", kBindingsUnit,
                          GetModuleVector<RotationBySpeedModule, &RotationBySpeedModule::range>),
    };
}

namespace particlebindings
{
    // The table itself is private to this source file, and this function is the way to reach it.
    // It has static storage, so the pointer handed out stays valid after the return. The count is
    // the size of the whole array divided by the size of one entry, so added or removed rows are
    // picked up without further edits. That division works only while kModuleCalls is a true
    // array; with a pointer it would give a wrong number.
    ICallGroup GetModuleICalls() { return {kModuleCalls, int(sizeof(kModuleCalls) / sizeof(kModuleCalls[0]))}; }
}
