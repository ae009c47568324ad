// The calls of NorvoEngine.CullingGroup. A script group owns one native group
// through its pointer field, from "Init" to "Dispose"; the native group pins
// the script object and its sphere array with handles while it lives.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Threads/MessageLoop.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace bindings;

namespace
{
    // Passed both to the hand-written calls, through CullingGroupSite, and to the
    // NORVO_ICALL_OF_AT entries of the table, so the two kinds name the same unit.
    constexpr char kCullingGroupUnit[] = NORVO_BINDINGS_UNIT("CullingGroup");
    // Pairs the unit name with the caller's line. __LINE__ has to be written at the call, because
    // inside this function it would give the same line for every check.
    BindingSite CullingGroupSite(int line)
    {
        return BindingSite{kCullingGroupUnit, line};
    }

    // The one place that frees a script's group: Init, Dispose, the finalizer and the queued job
    // all end here. A null group is accepted, so callers may pass on whatever the pointer field
    // held. The delete label has to match the kMemCulling used by NORVO_NEW in Init.
    void ReleaseScriptCullingGroup(CullingGroup* group)
    {
        if (group != nullptr)
            NORVO_DELETE(group, kMemCulling);
    }

    // The finalizer's group, freed by the main thread's next frame: the
    // culling-group manager walks its groups there and nowhere else.
    class CullingGroupReleaseJob : public MessageLoopJobTypes::MessageLoopJob
    {
    public:
        // The job takes over the group. By then FinalizerFailure has taken the pointer out of the
        // script object, and nothing here refers to that object again.
        explicit CullingGroupReleaseJob(CullingGroup* group) : m_Group(group) {}
        void Execute() override
        {
            // Clearing the member afterwards means that a second Execute would pass null and free
            // nothing.
            ReleaseScriptCullingGroup(m_Group);
            m_Group = nullptr;
        }

    private:
        // Owned from construction until Execute, null afterwards.
        CullingGroup* m_Group;
    };

    // Creates a group, swaps it into the script object's pointer field and frees whatever the swap
    // returned. With an empty field that is null, and the release does nothing.
    void CullingGroup_CUSTOM_Init(MonoObject* self)
    {
        CheckMainThread("Init", CullingGroupSite(__LINE__));
        // Tested before the allocation, so that a raise leaves no new group behind without an
        // owner.
        if (self == nullptr)
            Scripting::RaiseNullException("GetRef");
        CullingGroup* group = NORVO_NEW(CullingGroup, kMemCulling)();
        // A second Init replaces the group rather than losing it.
        ReleaseScriptCullingGroup(static_cast<CullingGroup*>(Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), group)));
        // Links the new group back to its script object. This comes last, when the field already
        // holds the new group and the previous one has been freed.
        group->SetScriptingObject(self);
    }

    // Frees the group at once. That is allowed here because the check has confirmed the main
    // thread, while the finalizer has to queue the same work.
    void CullingGroup_CUSTOM_Dispose(MonoObject* self)
    {
        CheckMainThread("Dispose", CullingGroupSite(__LINE__));
        ReleaseScriptCullingGroup(TakeIntPtrField<CullingGroup>(self));
    }

    // From the finalizer thread: reported at once, released on the main thread.
    void CullingGroup_CUSTOM_FinalizerFailure(MonoObject* self)
    {
        // Written before the pointer is taken, so the entry appears even when there turns out to
        // be no group to free. The object ID is 0: the entry names no context object.
        DebugStringToFile("Culling group was not disposed. You have to call Dispose explicitly from the main thread. "
                          "This will likely "
                          "result in a crash.",
                          0, kCullingGroupUnit, __LINE__, kLogModeError);
        // No main-thread check here, unlike the other calls written out in this file, since the
        // finalizer runs on its own thread. The pointer is taken now because the script object can
        // be gone by the time the job runs.
        CullingGroup* group = TakeIntPtrField<CullingGroup>(self);
        if (group == nullptr)
            return;
        // With a loop present the job owns the group from here on, and this thread must not touch
        // it again.
        if (MessageLoop* loop = GetMessageLoopPtr())
            loop->Enqueue(NORVO_NEW(CullingGroupReleaseJob, kMemMessageLoop)(group));
        else
            // No player loop runs, so no manager walks the groups.
            ReleaseScriptCullingGroup(group);
    }

    MonoObject* CullingGroup_Get_Custom_PropTargetCamera(MonoObject* self)
    {
        CheckMainThread("get_targetCamera", CullingGroupSite(__LINE__));
        Camera* camera = IntPtrFieldOrRaise<CullingGroup>(self).GetTargetCamera();
        return Scripting::ScriptingWrapperFor(camera);
    }

    void CullingGroup_Set_Custom_PropTargetCamera(MonoObject* self, MonoObject* camera)
    {
        CheckMainThread("set_targetCamera", CullingGroupSite(__LINE__));
        // The camera is handed over as an instance ID inside a PPtr, not as a native pointer. A
        // null script camera gives ID 0.
        IntPtrFieldOrRaise<CullingGroup>(self).SetTargetCamera(PPtr<Camera>(Scripting::GetInstanceIDFromScriptingWrapper(camera)));
    }

    void CullingGroup_CUSTOM_SetBoundingSpheres(MonoObject* self, MonoArray* spheres)
    {
        CheckMainThread("SetBoundingSpheres", CullingGroupSite(__LINE__));
        // The managed array itself goes to the group, unlike SetBoundingDistances, which passes an
        // element pointer and a count.
        IntPtrFieldOrRaise<CullingGroup>(self).SetBoundingSpheres(spheres);
    }

    // Lets the group write matching sphere indices straight into the script's array and returns
    // the group's result as an int. The array's length is the limit passed along, so a script
    // chooses how many results it can take by the size of its array.
    int CullingGroup_CUSTOM_QueryIndices(MonoObject* self, unsigned char visible, int distanceIndex, int options, MonoArray* result,
                                         int firstIndex)
    {
        CheckMainThread("QueryIndices", CullingGroupSite(__LINE__));
        // Refused before the conversion to unsigned further down, where -1 would become
        // 4294967295.
        if (firstIndex < 0)
            Scripting::RaiseOutOfRangeException("firstIndex must not be negative.");
        const CullingGroup& group = IntPtrFieldOrRaise<CullingGroup>(self);
        const uint32_t capacity = scripting_array_length_safe(result);
        // The buffer starts at element 0 whatever firstIndex is: with firstIndex 10 and an array
        // of 4, the group gets the address of element 0, start 10 and capacity 4. An empty array
        // gives a null buffer and capacity 0, so no element address is asked for. Script ints and
        // unsigned ints have the same size, which lets the group write in place.
        unsigned int* buffer = capacity > 0 ? static_cast<unsigned int*>(scripting_array_element_ptr(result, 0, sizeof(int))) : nullptr;
        return int(group.QueryIndices(visible != 0, distanceIndex, CullingGroup::QueryOptions(options), buffer, unsigned(firstIndex), capacity));
    }

    // Below 0 before the group is looked at; past the count after.
    const CullingGroup& CullingGroupForSphere(MonoObject* self, int index)
    {
        // A negative index is therefore reported as out of range even on an object whose group is
        // gone.
        if (index < 0)
            Scripting::RaiseOutOfRangeException("Sphere index is out of range.");
        const CullingGroup& group = IntPtrFieldOrRaise<CullingGroup>(self);
        // With 3 spheres, 0 to 2 pass and 3 raises; with no spheres every index raises. After this
        // test IsVisible and GetDistance can convert the index to unsigned without changing its
        // value.
        if (unsigned(index) >= group.GetBoundingSphereCount())
            Scripting::RaiseOutOfRangeException("Sphere index is out of range.");
        return group;
    }

    unsigned char CullingGroup_CUSTOM_IsVisible(MonoObject* self, int index)
    {
        CheckMainThread("IsVisible", CullingGroupSite(__LINE__));
        // Script booleans cross this boundary as one byte, hence ToBool here and the unsigned char
        // return type.
        return ToBool(CullingGroupForSphere(self, index).IsVisible(unsigned(index)));
    }

    int CullingGroup_CUSTOM_GetDistance(MonoObject* self, int index)
    {
        CheckMainThread("GetDistance", CullingGroupSite(__LINE__));
        return CullingGroupForSphere(self, index).GetDistance(unsigned(index));
    }

    void CullingGroup_CUSTOM_SetBoundingDistances(MonoObject* self, MonoArray* distances)
    {
        CheckMainThread("SetBoundingDistances", CullingGroupSite(__LINE__));
        CullingGroup& group = IntPtrFieldOrRaise<CullingGroup>(self);
        const uint32_t count = scripting_array_length_safe(distances);
        // Points into the managed array itself, without a copy on this side. An empty array is
        // passed as null with count 0, which reaches the group as an empty list of distances.
        const float* values = count > 0 ? static_cast<const float*>(scripting_array_element_ptr(distances, 0, sizeof(float))) : nullptr;
        group.SetBoundingDistances(values, count);
    }
}

void ExportCullingGroupBindings()
{
    // Two kinds of entry. NORVO_ICALL names a function above that checks or converts its
    // arguments; NORVO_ICALL_OF_AT builds the call from a CullingGroup member, with kIntPtrField
    // saying that the object is found through the script's pointer field. The runtime finds a call
    // by its text, so each string must match the managed declaration exactly.
    const ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.CullingGroup::Init", CullingGroup_CUSTOM_Init),
        NORVO_ICALL("NorvoEngine.CullingGroup::Dispose", CullingGroup_CUSTOM_Dispose),
        NORVO_ICALL("NorvoEngine.CullingGroup::FinalizerFailure", CullingGroup_CUSTOM_FinalizerFailure),
        NORVO_ICALL_OF_AT("NorvoEngine.CullingGroup::get_enabled", kCullingGroupUnit,
                          Get<&CullingGroup::IsEnabled, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.CullingGroup::set_enabled", kCullingGroupUnit,
                          Set<&CullingGroup::SetEnabled, kIntPtrField>),
        NORVO_ICALL("NorvoEngine.CullingGroup::get_targetCamera", CullingGroup_Get_Custom_PropTargetCamera),
        NORVO_ICALL("NorvoEngine.CullingGroup::set_targetCamera", CullingGroup_Set_Custom_PropTargetCamera),
        NORVO_ICALL("NorvoEngine.CullingGroup::SetBoundingSpheres", CullingGroup_CUSTOM_SetBoundingSpheres),
        // A negative count or index arrives as a large unsigned value, which
        // the group refuses.
        NORVO_ICALL_OF_AT("NorvoEngine.CullingGroup::SetBoundingSphereCount", kCullingGroupUnit,
                          Invoke<&CullingGroup::SetBoundingSphereCount, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.CullingGroup::EraseSwapBack", kCullingGroupUnit,
                          Invoke<&CullingGroup::EraseSwapBack, kIntPtrField>),
        NORVO_ICALL("NorvoEngine.CullingGroup::QueryIndices", CullingGroup_CUSTOM_QueryIndices),
        NORVO_ICALL("NorvoEngine.CullingGroup::IsVisible", CullingGroup_CUSTOM_IsVisible),
        NORVO_ICALL("NorvoEngine.CullingGroup::GetDistance", CullingGroup_CUSTOM_GetDistance),
        NORVO_ICALL("NorvoEngine.CullingGroup::SetBoundingDistances", CullingGroup_CUSTOM_SetBoundingDistances),
        NORVO_ICALL_OF_AT("NorvoEngine.CullingGroup::INTERNAL_CALL_SetDistanceReferencePoint", kCullingGroupUnit,
                          Invoke<&CullingGroup::SetDistanceReferencePoint, kIntPtrField>),
        // A null or destroyed transform clears the reference transform.
        NORVO_ICALL_OF_AT("NorvoEngine.CullingGroup::SetDistanceReferencePoint", kCullingGroupUnit,
                          Invoke<&CullingGroup::SetDistanceReferenceTransform, kIntPtrField>),
    };
    RegisterICalls(calls);
}
