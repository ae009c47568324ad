// NorvoEngine.RuntimeAnimatorController: the clips a controller plays.
#include "Runtime/Animation/ControllerAssetBindings.h"

#include "Runtime/Animation/AnimatorScriptArrays.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

namespace
{
// Virtual: an override controller answers with its effective clips.
MonoArray* RuntimeAnimatorController_Get_Custom_PropAnimationClips(MonoObject* self)
{
    bindings::CheckMainThread("get_animationClips");
    return ScriptClipArray(bindings::InstanceOrRaise<RuntimeAnimatorController>(self).GetAnimationClips());
}
} // namespace

void ExportRuntimeAnimatorControllerBindings()
{
    scripting_add_internal_call("NorvoEngine.RuntimeAnimatorController::get_animationClips",
                                reinterpret_cast<const void*>(&RuntimeAnimatorController_Get_Custom_PropAnimationClips));
}
