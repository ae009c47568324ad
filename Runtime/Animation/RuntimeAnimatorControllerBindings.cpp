// NorvoEngine.RuntimeAnimatorController: the clips a controller plays.
#include "Runtime/Animation/ControllerAssetBindings.h"

#include "Runtime/Animation/AnimatorScriptArrays.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

namespace
{
// Virtual: an override controller answers with its effective clips.
MonoArray* RuntimeAnimatorController_Get_Custom_PropAnimationClips(MonoObject* self)
{
    // The thread check runs before the script object is resolved to its engine object.
    bindings::CheckMainThread("get_animationClips");
    // InstanceOrRaise yields a reference, so a script object with no engine object raises here and
    // GetAnimationClips is not reached.
    return ScriptClipArray(bindings::InstanceOrRaise<RuntimeAnimatorController>(self).GetAnimationClips());
}
} // namespace

void ExportRuntimeAnimatorControllerBindings()
{
    // Each entry pairs a script-side name with its native function; the name has to match the
    // script declaration exactly.
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.RuntimeAnimatorController::get_animationClips",
                    RuntimeAnimatorController_Get_Custom_PropAnimationClips),
    };
    bindings::RegisterICalls(calls);
}
