#include "Runtime/Animation/AnimatorBindings.h"

#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
using bindings::CheckMainThread;
using bindings::InstanceOrRaise;

// The clips of the layer's current or next state as script records; an
// empty array when the query fails.
MonoArray* ClipInfoArray(MonoObject* self, int layer, bool current)
{
    Animator& animator = InstanceOrRaise<Animator>(self);
    dynamic_array<AnimatorClipInfo> clips(kMemTempAlloc);
    animator.GetAnimatorClipInfo(layer, current, clips);
    MonoArray* array = scripting_array_new(GetAnimationScriptingClasses().animatorClipInfo, sizeof(MonoAnimatorClipInfo),
                                           std::uint32_t(clips.size()));
    for (size_t i = 0; i < clips.size(); ++i)
        AnimatorClipInfoToMono(clips[i],
                               *static_cast<MonoAnimatorClipInfo*>(scripting_array_element_ptr(array, std::uint32_t(i), sizeof(MonoAnimatorClipInfo))));
    return array;
}

MonoArray* Animator_CUSTOM_GetCurrentAnimatorClipInfo(MonoObject* self, int layerIndex)
{
    CheckMainThread("GetCurrentAnimatorClipInfo");
    return ClipInfoArray(self, layerIndex, true);
}

MonoArray* Animator_CUSTOM_GetNextAnimatorClipInfo(MonoObject* self, int layerIndex)
{
    CheckMainThread("GetNextAnimatorClipInfo");
    return ClipInfoArray(self, layerIndex, false);
}

MonoObject* AnimatorClipInfo_CUSTOM_ClipInstanceToScriptingObject(int instanceID)
{
    CheckMainThread("ClipInstanceToScriptingObject");
    Object* clip = bindings::ResolveInstanceID(instanceID);
    return clip != nullptr ? Scripting::ScriptingWrapperFor(clip) : nullptr;
}

const bindings::ICallEntry kAnimatorICalls[] = {
    NORVO_ICALL("NorvoEngine.Animator::GetCurrentAnimatorClipInfo", Animator_CUSTOM_GetCurrentAnimatorClipInfo),
    NORVO_ICALL("NorvoEngine.Animator::GetNextAnimatorClipInfo", Animator_CUSTOM_GetNextAnimatorClipInfo),
    NORVO_ICALL("NorvoEngine.AnimatorClipInfo::ClipInstanceToScriptingObject", AnimatorClipInfo_CUSTOM_ClipInstanceToScriptingObject),
};
} // namespace

const bindings::ICallEntry* GetAnimatorICalls(size_t& count)
{
    count = sizeof(kAnimatorICalls) / sizeof(kAnimatorICalls[0]);
    return kAnimatorICalls;
}

void ExportAnimatorBindings()
{
    for (const bindings::ICallEntry& entry : kAnimatorICalls)
        scripting_add_internal_call(entry.name, entry.function);
}
