// The calls of NorvoEngine.LODGroup. Script LOD arrays cross by value: two
// floats and the renderer array's reference per element.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"

#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/LOD/LODGroupManagerInstance.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace bindings;

namespace
{
    constexpr char kLODUnit[] = NORVO_BINDINGS_UNIT("LOD");
    // The line is a parameter because __LINE__ has to expand in the caller; written in here it
    // would give this same line for every call.
    BindingSite LODSite(int line)
    {
        return BindingSite{kLODUnit, line};
    }

    // The most levels SetLODs takes from a script array; entries past it are ignored.
    const int kLODBindingsMaxLODs = 8;

    // The script element: on 64-bit the reference makes it 16 bytes.
    struct ScriptingLODElement
    {
        // The fields are read and written directly in the script array's memory, so their order
        // and types must stay those of the script struct.
        float screenRelativeTransitionHeight;
        float fadeTransitionWidth;
        MonoArray* renderers;
    };
    // The size is also the array's element stride: 8 + 8 = 16 bytes on 64-bit, 8 + 4 = 12 on
    // 32-bit. Padding or an added field would shift every element after the first.
    static_assert(sizeof(ScriptingLODElement) == 8 + sizeof(void*), "two floats, then a reference");

    // 1.5 gives 1 and -0.2 gives 0. NaN comes out as NaN, because both comparisons are false and
    // std::max and std::min then return their first argument. SetLODs relies on this to detect it,
    // so the argument order matters: std::max(0.0F, value) would turn NaN into 0.
    float ClampLODUnit(float value) { return std::min(std::max(value, 0.0F), 1.0F); }

    // Points into the array's own storage, so writes through it change the array. Callers keep
    // index below the array's length.
    ScriptingLODElement* LODElementAt(MonoArray* array, uint32_t index)
    {
        return static_cast<ScriptingLODElement*>(scripting_array_element_ptr(array, index, sizeof(ScriptingLODElement)));
    }

    void LODGroup_CUSTOM_RecalculateBounds(MonoObject* self)
    {
        CheckMainThread("RecalculateBounds", LODSite(__LINE__));
        CalculateLODGroupBoundingBox(InstanceOrRaise<LODGroup>(self));
    }

    // Builds a new array on each call. Changes a script makes to it reach the group only when it
    // is passed to SetLODs.
    MonoArray* LODGroup_CUSTOM_GetLODs(MonoObject* self)
    {
        CheckMainThread("GetLODs", LODSite(__LINE__));
        const LODGroup& group = InstanceOrRaise<LODGroup>(self);
        // A negative count cast straight to unsigned would become a huge array length, so it is
        // raised to 0 first.
        const uint32_t count = uint32_t(std::max(group.GetLODCount(), 0));
        MonoClass* rendererClass = Scripting::ClassIDToScriptingType(Renderer::kClassID);
        // Held on this stack, so the collector keeps it in place while the
        // renderer arrays are made.
        MonoArray* lods = scripting_array_new(GetCoreScriptingClasses().lod, sizeof(ScriptingLODElement), count);
        for (uint32_t i = 0; i < count; ++i)
        {
            const LODGroup::LOD& lod = group.GetLOD(int(i));
            const uint32_t rendererCount = uint32_t(lod.renderers.size());
            MonoArray* renderers = scripting_array_new(rendererClass, sizeof(MonoObject*), rendererCount);
            for (uint32_t r = 0; r < rendererCount; ++r)
            {
                Renderer* renderer = lod.renderers[r].renderer;
                // Goes through the scripting helper because the element is a managed reference,
                // not plain data.
                Scripting::SetScriptingArrayObjectElementImpl(renderers, r, Scripting::ScriptingWrapperFor(renderer));
            }
            ScriptingLODElement* element = LODElementAt(lods, i);
            element->screenRelativeTransitionHeight = lod.screenRelativeHeight;
            element->fadeTransitionWidth = lod.fadeTransitionWidth;
            // The two floats are plain stores, but a reference written into a heap object must go
            // through the write barrier, or a generational collector could miss the renderer
            // array.
            scripting_gc_wbarrier_set_arrayref(lods, &element->renderers, reinterpret_cast<MonoObject*>(renderers));
        }
        return lods;
    }

    // The new levels are checked whole before the group is touched.
    void LODGroup_CUSTOM_SetLODs(MonoObject* self, MonoArray* lods)
    {
        CheckMainThread("SetLODs", LODSite(__LINE__));
        uint32_t count = scripting_array_length_safe(lods);
        if (count > uint32_t(kLODBindingsMaxLODs))
        {
            char message[128];
            std::snprintf(message, sizeof(message), "SetLODs: Attempting to set more then the maximum number of LODS (%i) clamping",
                          kLODBindingsMaxLODs);
            DebugStringToFile(message, 0, kLODUnit, __LINE__, kLogModeWarning);
            // With ten levels given, the first eight are used and the call goes on after the
            // warning.
            count = uint32_t(kLODBindingsMaxLODs);
        }
        std::vector<LODGroup::LOD> levels(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            const ScriptingLODElement* element = LODElementAt(lods, i);
            LODGroup::LOD& level = levels[i];
            // Clamped before the comparison, so heights of 1.5 and 1.2 both become 1 and the
            // second is refused as equal. Heights must fall strictly: 0.6, 0.3, 0.1 passes, while
            // 0.6, 0.3, 0.3 stops at the third.
            level.screenRelativeHeight = ClampLODUnit(element->screenRelativeTransitionHeight);
            // NaN clamps to nothing: refused like an out-of-order height.
            if (level.screenRelativeHeight != level.screenRelativeHeight ||
                (i > 0 && level.screenRelativeHeight >= levels[i - 1].screenRelativeHeight))
            {
                DebugStringToFile("SetLODs: Attempting to set LOD where the screen relative size is greater then or "
                                  "equal to a higher detail LOD level.",
                                  0, kLODUnit, __LINE__, kLogModeError);
                // The script sees a logged error, not an exception, and the group keeps its former
                // levels.
                return;
            }
            level.fadeTransitionWidth = ClampLODUnit(element->fadeTransitionWidth);
            const uint32_t rendererCount = scripting_array_length_safe(element->renderers);
            // Sized first, since the loop below writes the slots by index.
            level.renderers.resize_initialized(rendererCount);
            for (uint32_t r = 0; r < rendererCount; ++r)
            {
                Renderer* renderer = NativeOf<Renderer>(Scripting::GetScriptingArrayObjectElementNoRefImpl(element->renderers, r));
                // The level keeps an instance ID rather than a raw pointer. An entry without a
                // native renderer gets ID 0 but still takes its slot, so the renderers after it
                // keep their indices.
                level.renderers[r].renderer = PPtr<Renderer>(renderer != nullptr ? renderer->GetInstanceID() : 0);
            }
        }
        // Looked up only after the levels have passed, so a refused array returns before self is
        // examined.
        LODGroup& group = InstanceOrRaise<LODGroup>(self);
        group.SetLODArray(levels);
        // The bounds are computed from the group, so this has to follow SetLODArray; before it,
        // they would describe the old levels.
        CalculateLODGroupBoundingBox(group);
    }

    void LODGroup_CUSTOM_ForceLOD(MonoObject* self, int index)
    {
        CheckMainThread("ForceLOD", LODSite(__LINE__));
        // The index is handed on as it came, with no clamping at this level.
        ForceLODLevel(InstanceOrRaise<LODGroup>(self), index);
    }

    // Takes no self, unlike the calls above, because it changes no single group. A value of 0.5 is
    // stored, while 0 and -1 raise the argument exception.
    void LODGroup_Set_Custom_PropCrossFadeAnimationDuration(float value)
    {
        CheckMainThread("set_crossFadeAnimationDuration", LODSite(__LINE__));
        // NaN is no duration either.
        if (!(value > 0.0F))
            Scripting::RaiseArgumentException("Duration must be positive.");
        GetLODGroupManager().SetCrossFadeAnimationDuration(value);
    }
}

// Pairs each script method name with its native function. Plain accessors are generated from
// member pointers by Get and Set; calls that convert arrays or check their arguments have
// functions of their own above.
void ExportLODBindings()
{
    // Mono finds a call by this text, so each name must match the script declaration exactly; a
    // misspelt one still compiles and shows up only when the call is looked up.
    const ICallEntry calls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.LODGroup::INTERNAL_get_localReferencePoint", kLODUnit,
                          Get<&LODGroup::GetLocalReferencePoint>),
        NORVO_ICALL_OF_AT("NorvoEngine.LODGroup::INTERNAL_set_localReferencePoint", kLODUnit,
                          Set<&LODGroup::SetLocalReferencePoint>),
        NORVO_ICALL_OF_AT("NorvoEngine.LODGroup::get_size", kLODUnit, Get<&LODGroup::GetSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.LODGroup::set_size", kLODUnit, Set<&LODGroup::SetSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.LODGroup::get_lodCount", kLODUnit, Get<&LODGroup::GetLODCount>),
        NORVO_ICALL_OF_AT("NorvoEngine.LODGroup::get_fadeMode", kLODUnit, Get<&LODGroup::GetFadeMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.LODGroup::set_fadeMode", kLODUnit, Set<&LODGroup::SetFadeMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.LODGroup::get_animateCrossFading", kLODUnit,
                          Get<&LODGroup::GetAnimateCrossFading>),
        NORVO_ICALL_OF_AT("NorvoEngine.LODGroup::set_animateCrossFading", kLODUnit,
                          Set<&LODGroup::SetAnimateCrossFading>),
        NORVO_ICALL_OF_AT("NorvoEngine.LODGroup::get_enabled", kLODUnit, Get<&LODGroup::GetEnabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.LODGroup::set_enabled", kLODUnit, Set<&LODGroup::SetEnabled>),
        NORVO_ICALL("NorvoEngine.LODGroup::RecalculateBounds", LODGroup_CUSTOM_RecalculateBounds),
        NORVO_ICALL("NorvoEngine.LODGroup::GetLODs", LODGroup_CUSTOM_GetLODs),
        NORVO_ICALL("NorvoEngine.LODGroup::SetLODs", LODGroup_CUSTOM_SetLODs),
        NORVO_ICALL("NorvoEngine.LODGroup::ForceLOD", LODGroup_CUSTOM_ForceLOD),
        // The cross-fade duration is one for all groups: the manager's.
        NORVO_ICALL_OF_AT("NorvoEngine.LODGroup::get_crossFadeAnimationDuration", kLODUnit,
                          Get<&LODGroupManager::GetCrossFadeAnimationDuration, &GetLODGroupManager>),
        NORVO_ICALL("NorvoEngine.LODGroup::set_crossFadeAnimationDuration",
                    LODGroup_Set_Custom_PropCrossFadeAnimationDuration),
    };
    // Has to run before a script first uses one of these calls, since that is when Mono looks the
    // name up.
    RegisterICalls(calls);
}
