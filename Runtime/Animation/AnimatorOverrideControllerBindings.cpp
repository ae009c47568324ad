// NorvoEngine.AnimatorOverrideController: made by its script constructor,
// the controller it wraps and its clip replacements.
#include "Runtime/Animation/ControllerAssetBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/AnimatorScriptArrays.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <string>

namespace
{
using bindings::CheckMainThread;
using bindings::InstanceOrRaise;

// A script object's instance ID, 0 for null: a destroyed object keeps its
// ID, and the reference then simply fails to resolve.
template<class T>
PPtr<T> ReferenceOf(MonoObject* object)
{
    return PPtr<T>(Scripting::GetInstanceIDFromScriptingWrapper(object));
}

// Goes from instance ID to script object without dereferencing the reference here, so T plays no
// part in the lookup.
template<class T>
MonoObject* ScriptObjectOf(PPtr<T> reference)
{
    return Scripting::GetScriptingWrapperForInstanceID(reference.GetInstanceID());
}

// The script object exists first and calls in from its constructor. The native controller made
// here is connected to that wrapper, which is how the other calls get from self to their
// controller.
void AnimatorOverrideController_CUSTOM_Internal_CreateAnimationSet(MonoObject* self)
{
    CheckMainThread("Internal_CreateAnimationSet");
    CreateObjectFromCode<AnimatorOverrideController>(kAwakeCreatedByCode, kMemBaseObject, [&](AnimatorOverrideController& controller) {
        Scripting::ConnectScriptingWrapperToObject(self, &controller);
    });
}

// Gives the controller wrapped directly, not the one at the bottom of a chain, and gives it even
// when the chain is a loaded circle.
MonoObject* AnimatorOverrideController_Get_Custom_PropRuntimeAnimatorController(MonoObject* self)
{
    CheckMainThread("get_runtimeAnimatorController");
    return ScriptObjectOf(InstanceOrRaise<AnimatorOverrideController>(self).GetAnimatorController());
}

// A null script object becomes reference 0. A controller that would close a circle is refused with
// a logged error and nothing is returned, so a script can tell only by reading the property back.
void AnimatorOverrideController_Set_Custom_PropRuntimeAnimatorController(MonoObject* self, MonoObject* controller)
{
    CheckMainThread("set_runtimeAnimatorController");
    InstanceOrRaise<AnimatorOverrideController>(self).SetAnimatorController(ReferenceOf<RuntimeAnimatorController>(controller));
}

MonoObject* AnimatorOverrideController_CUSTOM_Internal_GetClipByName(MonoObject* self, MonoString* name, unsigned char effective)
{
    CheckMainThread("Internal_GetClipByName");
    // Resolved before the name is converted, so no string exists yet if this raises.
    AnimatorOverrideController& controller = InstanceOrRaise<AnimatorOverrideController>(self);
    // Declared outside the block so that the string is gone before the runtime is asked for the
    // wrapper; only the plain reference outlives it.
    PPtr<AnimationClip> clip;
    {
        const std::string text = ICallString(name).AsUTF8();
        clip = controller.GetClip(text, effective != 0);
    }
    return ScriptObjectOf(clip);
}

// A null clip does not remove the entry: it stays with an empty override, and the effective clip
// is the original again. A name that matches no original adds no entry.
void AnimatorOverrideController_CUSTOM_Internal_SetClipByName(MonoObject* self, MonoString* name, MonoObject* clip)
{
    CheckMainThread("Internal_SetClipByName");
    AnimatorOverrideController& controller = InstanceOrRaise<AnimatorOverrideController>(self);
    controller.SetClip(ICallString(name).AsUTF8(), ReferenceOf<AnimationClip>(clip));
}

// With effective false the stored override comes back, null included; with true a null override
// falls back to the original.
MonoObject* AnimatorOverrideController_CUSTOM_Internal_GetClip(MonoObject* self, MonoObject* clip, unsigned char effective)
{
    CheckMainThread("Internal_GetClip");
    AnimatorOverrideController& controller = InstanceOrRaise<AnimatorOverrideController>(self);
    return ScriptObjectOf(controller.GetClip(ReferenceOf<AnimationClip>(clip), effective != 0));
}

// The original may also be a clip that only shares its name with one in the list; it then
// addresses the first original of that name.
void AnimatorOverrideController_CUSTOM_Internal_SetClip(MonoObject* self, MonoObject* original, MonoObject* overrideClip)
{
    CheckMainThread("Internal_SetClip");
    InstanceOrRaise<AnimatorOverrideController>(self).SetClip(ReferenceOf<AnimationClip>(original), ReferenceOf<AnimationClip>(overrideClip));
}

// The list comes back by reference from the controller, so no temporary has to be released here.
MonoArray* AnimatorOverrideController_CUSTOM_GetOriginalClips(MonoObject* self)
{
    CheckMainThread("GetOriginalClips");
    return ScriptClipArray(InstanceOrRaise<AnimatorOverrideController>(self).GetOriginalClips());
}

// An original with no entry appears as itself, while one whose entry holds a null override gives a
// null slot.
MonoArray* AnimatorOverrideController_CUSTOM_GetOverrideClips(MonoObject* self)
{
    CheckMainThread("GetOverrideClips");
    AnimatorOverrideController& controller = InstanceOrRaise<AnimatorOverrideController>(self);
    MonoArray* array = nullptr;
    {
        // The list is a temporary one.
        const RuntimeAnimatorController::AnimationClipVector clips = controller.GetOverrideClips();
        array = ScriptClipArray(clips);
    }
    return array;
}

// The functions above are reached through this table. The script side finds them by the full name,
// so a name must match its managed declaration, and so must the parameters: a managed bool arrives
// as an unsigned char.
const bindings::ICallEntry kAnimatorOverrideControllerICalls[] = {
    NORVO_ICALL("NorvoEngine.AnimatorOverrideController::Internal_CreateAnimationSet",
                AnimatorOverrideController_CUSTOM_Internal_CreateAnimationSet),
    NORVO_ICALL("NorvoEngine.AnimatorOverrideController::get_runtimeAnimatorController",
                AnimatorOverrideController_Get_Custom_PropRuntimeAnimatorController),
    NORVO_ICALL("NorvoEngine.AnimatorOverrideController::set_runtimeAnimatorController",
                AnimatorOverrideController_Set_Custom_PropRuntimeAnimatorController),
    NORVO_ICALL("NorvoEngine.AnimatorOverrideController::Internal_GetClipByName",
                AnimatorOverrideController_CUSTOM_Internal_GetClipByName),
    NORVO_ICALL("NorvoEngine.AnimatorOverrideController::Internal_SetClipByName",
                AnimatorOverrideController_CUSTOM_Internal_SetClipByName),
    NORVO_ICALL("NorvoEngine.AnimatorOverrideController::Internal_GetClip",
                AnimatorOverrideController_CUSTOM_Internal_GetClip),
    NORVO_ICALL("NorvoEngine.AnimatorOverrideController::Internal_SetClip",
                AnimatorOverrideController_CUSTOM_Internal_SetClip),
    NORVO_ICALL("NorvoEngine.AnimatorOverrideController::GetOriginalClips",
                AnimatorOverrideController_CUSTOM_GetOriginalClips),
    NORVO_ICALL("NorvoEngine.AnimatorOverrideController::GetOverrideClips",
                AnimatorOverrideController_CUSTOM_GetOverrideClips),
};
} // namespace

const bindings::ICallEntry* GetAnimatorOverrideControllerICalls(size_t& count)
{
    // Divides the array's bytes by one entry's, 9 here, so a new row is counted by itself. This
    // works only where the array type is visible, not on a pointer.
    count = sizeof(kAnimatorOverrideControllerICalls) / sizeof(kAnimatorOverrideControllerICalls[0]);
    return kAnimatorOverrideControllerICalls;
}

// Has to run before a script first calls one of these methods.
void ExportAnimatorOverrideControllerBindings()
{
    bindings::RegisterICalls(kAnimatorOverrideControllerICalls);
}
