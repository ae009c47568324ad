/*
 * Keeps a script's bounding spheres with two state bytes each: the current state, which the
 * culling jobs write, and the reported state, which the script was last told. Setting an array or
 * a count sizes both state arrays together; the reference point and squared distances are what the
 * jobs classify against. Notify then compares the two states, packs the differences into a
 * temporary event buffer, marks them reported and passes the buffer to the managed method. The
 * jobs hold raw pointers to the spheres and current states, so neither may be resized or released
 * while a cull runs.
 */
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cmath>
#include <cstring>

namespace
{
    // Only the address is kept, so the method it points at has to live as long as the override is
    // set; null goes back to the core class's method.
    const ScriptingMethodMono* gSendEventsOverride = nullptr;

    ScriptingMethodMono SendEventsMethod()
    {
        if (gSendEventsOverride != nullptr)
            return *gSendEventsOverride;
        const CoreScriptingClasses* classes = GetCoreScriptingClassesPtr();
        return classes != nullptr ? classes->cullingGroup_SendEvents : ScriptingMethodMono::Null;
    }
}

void SetCullingGroupSendEventsMethod(const ScriptingMethodMono* method)
{
    gSendEventsOverride = method;
}

CullingGroup::CullingGroup()
{
    Init();
}

void CullingGroup::Init()
{
    m_ScriptObject = 0;
    // -1 means not registered, which is what IsEnabled and the destructor test. Registration is
    // the last step of Init, so the manager receives a group whose fields are all reset.
    m_ManagerIndex = -1;
    m_TargetCamera = PPtr<Camera>();
    m_Spheres = nullptr;
    m_SphereCapacity = 0;
    m_SphereCount = 0;
    m_CurrentStates.clear();
    m_ReportedStates.clear();
    m_ReferencePoint = Vector3f(0, 0, 0);
    m_ReferenceTransform = PPtr<Transform>();
    m_SquaredDistances.clear();
    m_LastDistanceInfinite = false;
    m_SphereArrayHandle = 0;
    GetCullingGroupManager().AddCullingGroup(this);
}

CullingGroup::~CullingGroup()
{
    if (m_ManagerIndex != -1)
        GetCullingGroupManager().RemoveCullingGroup(this);
    FreeSphereHandle();
    if (m_ScriptObject != 0)
        scripting_gchandle_free(m_ScriptObject);
}

void CullingGroup::FreeSphereHandle()
{
    if (m_SphereArrayHandle != 0)
        scripting_gchandle_free(m_SphereArrayHandle);
    m_SphereArrayHandle = 0;
}

void CullingGroup::SetScriptingObject(MonoObject* object)
{
    if (m_ScriptObject != 0)
        scripting_gchandle_free(m_ScriptObject);
    // Weak, so that a group the script forgets without Dispose is collected
    // and its finaliser reports it; the handle follows the object through
    // its finaliser, until the next frame releases the group.
    m_ScriptObject = object != nullptr ? scripting_gchandle_weak_new(object) : 0;
}

MonoObject* CullingGroup::GetScriptingObject() const
{
    return m_ScriptObject != 0 ? scripting_gchandle_get_target(m_ScriptObject) : nullptr;
}

void CullingGroup::SetEnabled(bool enabled)
{
    if (enabled == IsEnabled())
        return;
    if (enabled)
        GetCullingGroupManager().AddCullingGroup(this);
    else
        GetCullingGroupManager().RemoveCullingGroup(this);
}

void CullingGroup::SetBoundingSpheres(MonoArray* spheres)
{
    Vector4f* first = nullptr;
    unsigned length = 0;
    if (spheres != nullptr)
    {
        length = scripting_array_length(spheres);
        first = length != 0 ? static_cast<Vector4f*>(scripting_array_element_ptr(spheres, 0, sizeof(Vector4f))) : nullptr;
    }
    // Setting the same array again keeps its handle, since the element address has not changed,
    // but still resets the capacity and the count to the full length. A null array always releases
    // the handle.
    if (first != m_Spheres || spheres == nullptr)
    {
        FreeSphereHandle();
        // The group reads the array for many frames and the collector moves
        // objects: the strong handle pins it in place.
        if (spheres != nullptr)
            m_SphereArrayHandle = scripting_gchandle_new(reinterpret_cast<MonoObject*>(spheres));
    }
    m_Spheres = first;
    // The capacity goes first because SetBoundingSphereCount checks the new count against it.
    m_SphereCapacity = length;
    SetBoundingSphereCount(length);
}

void CullingGroup::SetBoundingSpheres(Vector4f* spheres, unsigned capacity)
{
    FreeSphereHandle();
    m_Spheres = spheres;
    m_SphereCapacity = spheres != nullptr ? capacity : 0;
    SetBoundingSphereCount(m_SphereCapacity);
}

void CullingGroup::SetBoundingSphereCount(unsigned count)
{
    if (count > m_SphereCapacity)
    {
        WarningString("Bounding sphere count must be less or equal to the bounding sphere array.");
        return;
    }
    // Both arrays grow with 0, hidden in band 0, so a new sphere sends no event until a cull gives
    // it another state. A rejected count leaves everything as it was.
    m_CurrentStates.resize_initialized(count, 0);
    m_ReportedStates.resize_initialized(count, 0);
    m_SphereCount = count;
}

void CullingGroup::EraseSwapBack(unsigned index)
{
    if (index >= m_SphereCount)
    {
        ErrorString("CullingGroup index is out of bounds");
        return;
    }
    // The last sphere fills the gap, so order is not kept: erasing index 1 of 5 moves sphere 4 to
    // index 1 and leaves 4. Both states move with it, otherwise the moved sphere would be compared
    // with the erased one's reported state. The sphere itself is overwritten in the caller's
    // array.
    --m_SphereCount;
    m_CurrentStates[index] = m_CurrentStates[m_SphereCount];
    m_ReportedStates[index] = m_ReportedStates[m_SphereCount];
    m_Spheres[index] = m_Spheres[m_SphereCount];
}

size_t CullingGroup::QueryIndices(bool visible, int distanceIndex, QueryOptions options, unsigned int* result,
                                  unsigned int firstIndex, unsigned long capacity) const
{
    unsigned long end = m_SphereCount;
    // The capacity limits the range searched, not the matches: firstIndex 10 with capacity 5 looks
    // at spheres 10 to 14 only. The matches therefore fit in the result. With a null result the
    // capacity is ignored and the matches up to the last sphere are counted.
    if (result != nullptr && firstIndex + capacity < end)
        end = firstIndex + capacity;
    if (firstIndex >= end)
        return 0;
    const bool ignoreVisibility = (options & kQueryIgnoreVisibility) != 0;
    const bool ignoreDistance = (options & kQueryIgnoreDistance) != 0;
    size_t found = 0;
    for (unsigned long i = firstIndex; i < end; ++i)
    {
        const uint8_t state = m_CurrentStates[i];
        if (!ignoreVisibility && ((state & kVisibleBit) != 0) != visible)
            continue;
        if (!ignoreDistance && int(state & kDistanceMask) != distanceIndex)
            continue;
        if (result != nullptr)
            result[found] = unsigned(i);
        ++found;
    }
    return found;
}

void CullingGroup::SetDistanceReferencePoint(const Vector3f& point)
{
    m_ReferencePoint = point;
    // A set transform takes precedence over the point, so it is cleared for the new point to have
    // effect.
    m_ReferenceTransform = PPtr<Transform>();
}

void CullingGroup::SetDistanceReferenceTransform(const Transform* transform)
{
    m_ReferenceTransform = PPtr<Transform>(transform);
}

Vector3f CullingGroup::GetEffectiveDistanceReferencePoint() const
{
    // Instance ID 0 means no transform was set. A non-zero ID can still resolve to null, and then
    // the last stored point serves as well.
    if (m_ReferenceTransform.GetInstanceID() == 0)
        return m_ReferencePoint;
    Transform* transform = m_ReferenceTransform;
    return transform != nullptr ? transform->GetPosition() : m_ReferencePoint;
}

void CullingGroup::SetBoundingDistances(const float* distances, unsigned long count)
{
    if (distances == nullptr)
        count = 0;
    // With n thresholds the bands run from 0 to n, so 127 thresholds need band 127, the largest
    // value the seven distance bits hold.
    if (count > kMaximumBoundingDistances)
    {
        ErrorString(Format("CullingGroup only supports a maximum of %i bounding distances.", int(kMaximumBoundingDistances)));
        return;
    }
    // Written as i + 1 < count because count - 1 would wrap around for an empty list. Equal
    // neighbours are accepted. The stored distances change only after the checks, so a rejected
    // call keeps the old ones.
    for (unsigned long i = 0; i + 1 < count; ++i)
    {
        if (distances[i] > distances[i + 1])
        {
            ErrorString("CullingGroup bounding distances must be sorted in ascending order.");
            return;
        }
    }
    m_SquaredDistances.resize_uninitialized(count);
    for (unsigned long i = 0; i < count; ++i)
    {
        const float squared = distances[i] * distances[i];
        m_SquaredDistances[i] = Vector4f(squared, squared, squared, squared);
    }
    // No finite value exceeds an infinite threshold, so with distances 10 and infinity the bands
    // are 0 and 1 and no sphere lies beyond the last one.
    m_LastDistanceInfinite = count != 0 && distances[count - 1] >= INFINITY;
}

void CullingGroup::SendEvents(const CullingGroupEvent* events, unsigned long count)
{
    const ScriptingMethodMono method = SendEventsMethod();
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(GetScriptingObject());
    // The script gets the address of the native buffer, which Notify frees right after the call,
    // so the events can be read only during it.
    invocation.arguments.AddIntPtr(const_cast<CullingGroupEvent*>(events));
    invocation.arguments.AddInt(int(count));
    invocation.Invoke();
}

void CullingGroup::NotifyVisible()
{
    Notify(true);
}

void CullingGroup::NotifyInvisible()
{
    Notify(false);
}

void CullingGroup::Notify(bool visibleOnly)
{
    CullingGroupEvent* events = nullptr;
    // Room for every sphere, so the loop can append without a bounds check.
    if (m_SphereCount != 0)
        events = static_cast<CullingGroupEvent*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(CullingGroupEvent) * m_SphereCount, 4));
    unsigned long count = 0;
    for (unsigned i = 0; i < m_SphereCount; ++i)
    {
        const uint8_t current = m_CurrentStates[i];
        const uint8_t reported = m_ReportedStates[i];
        // In the visible pass a change from 0x01 to 0x82 is sent, while one from 0x82 to 0x01
        // waits for the pass that takes the rest.
        if (current == reported || (visibleOnly && (current & kVisibleBit) == 0))
            continue;
        CullingGroupEvent& event = events[count++];
        event.index = int32_t(i);
        event.previousState = reported;
        event.currentState = current;
        event.padding[0] = event.padding[1] = 0;
        // Marking the change as reported keeps the second pass from sending it again. It happens
        // before the script is called, so the loop is finished when a callback alters the group.
        m_ReportedStates[i] = current;
    }
    SendEvents(events, count);
    if (events != nullptr)
        NORVO_FREE(kMemTempAlloc, events);
}
