/*
 * Asks the reflection probe manager for the probes closest to a box and writes them straight into
 * the backing array of a script list. The order matters: the exits come first, then the query,
 * then the array, and the size and version are set once the elements are in place.
 */
#include "Runtime/Bindings/ReflectionProbeBlendList.h"

#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <algorithm>
#include <cstdint>

namespace
{
    // The managed ReflectionProbeBlendInfo: the probe reference, then the
    // weight (16 bytes with 8-byte references).
    struct ScriptingReflectionProbeBlendInfo
    {
        MonoObject* probe;
        float weight;
    };
    // With 4-byte references there is no padding: 4 + 4 = 8. The stride used for the elements
    // below depends on this layout matching the script struct.
    static_assert(sizeof(ScriptingReflectionProbeBlendInfo) == 2 * sizeof(void*), "a reference, a float and padding to the reference size");

    void ReflectionProbeBlendInfoToScripting(MonoArray* items, uint32_t index, const ReflectionProbeBlendInfo& info)
    {
        ScriptingReflectionProbeBlendInfo* element = static_cast<ScriptingReflectionProbeBlendInfo*>(
            scripting_array_element_ptr(items, index, sizeof(ScriptingReflectionProbeBlendInfo)));
        // The element lives in managed memory: the reference goes through the barrier.
        scripting_gc_wbarrier_set_arrayref(items, &element->probe, Scripting::ScriptingWrapperFor(info.probe));
        // A float is not a reference, so a plain store is enough.
        element->weight = info.weight;
    }
}

namespace bindings
{
    void FillClosestReflectionProbes(MonoObject* list, const AABB& bounds, Transform* anchor, int usage)
    {
        if (list == nullptr)
            Scripting::RaiseNullExceptionObject(list);
        // Without the list's field layout or the element class the list is left exactly as it was.
        if (!Scripting::HasScriptingListLayout())
            return;
        MonoClass* infoClass = GetCoreScriptingClasses().reflectionProbeBlendInfo;
        if (infoClass == nullptr)
            return;
        // Nothing of ours is alive across the raises above; the working
        // array is made only now.
        dynamic_array<ReflectionProbeBlendInfo> probes(kMemTempAlloc);
        GetReflectionProbes().GetClosestProbes(bounds, anchor, usage, probes);

        // The list's size is a signed 32-bit integer, so the count is capped to fit it.
        const uint32_t count = uint32_t(std::min<size_t>(probes.size(), INT32_MAX));
        MonoArray* items = Scripting::GetScriptingListItems(list);
        // Room for 4 with 3 probes keeps the array; 5 probes get a new array of 5.
        if (scripting_array_length_safe(items) < count)
        {
            items = scripting_array_new(infoClass, sizeof(ScriptingReflectionProbeBlendInfo), count);
            Scripting::SetScriptingListItems(list, items);
        }
        for (uint32_t i = 0; i < count; ++i)
            ReflectionProbeBlendInfoToScripting(items, i, probes[i]);
        Scripting::SetScriptingListSize(list, int(count));
        // A changed version lets a running script enumeration notice that the list was refilled.
        Scripting::SetScriptingListVersion(list, Scripting::GetScriptingListVersion(list) + 1);
    }
}
