// NorvoEngine.Experimental.Director.AnimatorControllerPlayable: a controller
// run inside a script's graph, with the query and command API of the
// Animator's controller.
#include "Runtime/Animation/AnimationPlayableBindings.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerParameter.h"
#include "Runtime/Animation/AnimatorParameterCalls.h"
#include "Runtime/Animation/AnimatorScriptArrays.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Bindings/PlayableNode.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <cstdint>
#include <string>

namespace
{
using bindings::CheckMainThread;
using bindings::ToBool;

// A controller destroyed under a script's playable is let go of first: its
// constant and names went with it.
AnimatorControllerPlayable& ControllerOrRaise(MonoObject* self)
{
    // The result is a reference, so callers use it without a null test.
    AnimatorControllerPlayable& playable = bindings::NodeOrRaise<AnimatorControllerPlayable>(self);
    // This runs on each call that comes through here, so the operation that follows meets either a
    // living controller or none.
    if (playable.LostAnimatorController())
        playable.SetAnimatorController(nullptr);
    return playable;
}

// Shared path of the calls that take a parameter name. The operation gets the playable and the
// name's hash and returns a result code, which comes back to the caller. The default for answered
// suits plain gets and sets; the curve queries pass kGetSetControlledByCurve, the result they test
// for.
template<class Operation>
int PlayableByName(MonoObject* self, MonoString* name, Operation operation, int answered = kGetSetSuccess)
{
    // ControllerOrRaise is handed over as a function and not called here, so the name is hashed
    // before self is looked at.
    return animatorcalls::ByName(ControllerOrRaise, self, name, Animator::ScriptingStringToCRC32(name), operation, answered);
}

// The counterpart for callers that already hold the hash, as StringToHash gives it. No name is at
// hand on this path, only the number.
template<class Operation>
int PlayableByID(MonoObject* self, int id, Operation operation, int answered = kGetSetSuccess)
{
    return animatorcalls::ByID(ControllerOrRaise, self, id, operation, answered);
}

void AnimatorControllerPlayable_CUSTOM_InstantiateEnginePlayable(MonoObject* self, MonoObject* controller)
{
    CheckMainThread("InstantiateEnginePlayable");
    // AttachNewNode can come back with null; then no controller is looked up or set.
    if (AnimatorControllerPlayable* node = bindings::AttachNewNode<AnimatorControllerPlayable>(self))
        node->SetAnimatorController(bindings::NativeOf<RuntimeAnimatorController>(controller));
}

// ---- layers ----

MonoString* AnimatorControllerPlayable_CUSTOM_GetLayerName(MonoObject* self, int layer)
{
    CheckMainThread("GetLayerName");
    // The layer index goes through as the script gave it; no range is checked at this level.
    return ScriptString(ControllerOrRaise(self).GetLayerName(layer));
}

int AnimatorControllerPlayable_CUSTOM_GetLayerIndex(MonoObject* self, MonoString* name)
{
    CheckMainThread("GetLayerIndex");
    AnimatorControllerPlayable& playable = ControllerOrRaise(self);
    // A null script name is looked up as the empty string, so the conversion never sees null.
    return playable.GetLayerIndex(name != nullptr ? scripting_cpp_string_for(name) : std::string());
}

// ---- states and transitions ----

// By value whatever the query answers: a failed one leaves the zeroed record.
AnimatorStateInfo StateInfoOf(MonoObject* self, int layer, StateInfoIndex which)
{
    AnimatorStateInfo info;
    ControllerOrRaise(self).GetAnimatorStateInfo(layer, which, info);
    return info;
}

AnimatorStateInfo AnimatorControllerPlayable_CUSTOM_GetCurrentAnimatorStateInfo(MonoObject* self, int layer)
{
    CheckMainThread("GetCurrentAnimatorStateInfo");
    // The current and the next state differ only in the selector passed to the shared helper.
    return StateInfoOf(self, layer, kCurrentState);
}

AnimatorStateInfo AnimatorControllerPlayable_CUSTOM_GetNextAnimatorStateInfo(MonoObject* self, int layer)
{
    CheckMainThread("GetNextAnimatorStateInfo");
    return StateInfoOf(self, layer, kNextState);
}

AnimatorTransitionInfo AnimatorControllerPlayable_CUSTOM_GetAnimatorTransitionInfo(MonoObject* self, int layer)
{
    CheckMainThread("GetAnimatorTransitionInfo");
    AnimatorTransitionInfo info;
    // The script gets the record by value, whatever the query did with it. No error is raised here
    // for a layer that has no transition.
    ControllerOrRaise(self).GetAnimatorTransitionInfo(layer, info);
    return info;
}

MonoArray* ClipInfoOf(MonoObject* self, int layer, bool current)
{
    // Self is resolved before the temporary list is made, so a bad self is dealt with before
    // anything is allocated.
    AnimatorControllerPlayable& playable = ControllerOrRaise(self);
    // The list uses the temporary allocator and ends with this function. It must be turned into a
    // script array before the return and never be handed out itself.
    dynamic_array<AnimatorClipInfo> clips(kMemTempAlloc);
    playable.GetAnimatorClipInfo(layer, current, clips);
    return ScriptClipInfoArray(clips);
}

MonoArray* AnimatorControllerPlayable_CUSTOM_GetCurrentAnimatorClipInfo(MonoObject* self, int layer)
{
    CheckMainThread("GetCurrentAnimatorClipInfo");
    return ClipInfoOf(self, layer, true);
}

MonoArray* AnimatorControllerPlayable_CUSTOM_GetNextAnimatorClipInfo(MonoObject* self, int layer)
{
    CheckMainThread("GetNextAnimatorClipInfo");
    // False selects the clips of the next state, true those of the current one.
    return ClipInfoOf(self, layer, false);
}

MonoString* AnimatorControllerPlayable_CUSTOM_ResolveHash(MonoObject* self, int hash)
{
    CheckMainThread("ResolveHash");
    // Goes from a hash back to text, the opposite direction to StringToHash. It needs a playable,
    // because the names belong to the controller, while hashing needs only the string.
    return ScriptString(ControllerOrRaise(self).ResolveHash(hash));
}

// ---- parameters ----

int AnimatorControllerPlayable_Get_Custom_PropParameterCount(MonoObject* self)
{
    CheckMainThread("get_parameterCount");
    // Counts the same list that get_parameters converts, so the count and the array length agree
    // as long as the controller stays the same.
    return int(ControllerOrRaise(self).GetParameters().size());
}

MonoArray* AnimatorControllerPlayable_Get_Custom_PropParameters(MonoObject* self)
{
    CheckMainThread("get_parameters");
    return ScriptParameterArray(ControllerOrRaise(self).GetParameters());
}

// Touches no engine state: any thread may hash.
int AnimatorControllerPlayable_CUSTOM_StringToHash(MonoString* name)
{
    // The same function hashes the names in PlayableByName, so a hash a script stores from here
    // selects the same parameter in the ID calls as its name does in the string calls.
    return Animator::ScriptingStringToCRC32(name);
}

// ---- state requests ----

void AnimatorControllerPlayable_CUSTOM_CrossFadeInFixedTime(MonoObject* self, int stateNameHash, float transitionDuration, int layer, float fixedTime)
{
    CheckMainThread("CrossFadeInFixedTime");
    // The native call takes its arguments in another order: layer, hash, time, duration. Time and
    // duration are both floats, so swapping them would still compile. CrossFadeInFixedTime(h,
    // 0.25, 1, 0.5) becomes GotoStateInFixedTime(1, h, 0.5, 0.25, 0.0).
    ControllerOrRaise(self).GotoStateInFixedTime(layer, stateNameHash, fixedTime, transitionDuration, 0.0f);
}

void AnimatorControllerPlayable_CUSTOM_CrossFade(MonoObject* self, int stateNameHash, float transitionDuration, int layer, float normalizedTime)
{
    CheckMainThread("CrossFade");
    // The same reordering as in the fixed time form, but the start time is normalized: GotoState
    // gets normalizedTime third and transitionDuration fourth.
    ControllerOrRaise(self).GotoState(layer, stateNameHash, normalizedTime, transitionDuration, 0.0f);
}

void AnimatorControllerPlayable_CUSTOM_PlayInFixedTime(MonoObject* self, int stateNameHash, int layer, float fixedTime)
{
    CheckMainThread("PlayInFixedTime");
    // Play requests are the cross fade calls with a transition duration of 0. The last argument is
    // 0 in all four requests, since the script side has no parameter for it.
    ControllerOrRaise(self).GotoStateInFixedTime(layer, stateNameHash, fixedTime, 0.0f, 0.0f);
}

void AnimatorControllerPlayable_CUSTOM_Play(MonoObject* self, int stateNameHash, int layer, float normalizedTime)
{
    CheckMainThread("Play");
    ControllerOrRaise(self).GotoState(layer, stateNameHash, normalizedTime, 0.0f, 0.0f);
}

// ---- parameter values, by name or by hash ----

void AnimatorControllerPlayable_CUSTOM_SetFloatString(MonoObject* self, MonoString* name, float value)
{
    CheckMainThread("SetFloatString");
    // The result code isn't used, so the script learns nothing from the return of a failed set.
    // The lambda captures by reference and must run before this function returns.
    PlayableByName(self, name, [&](AnimatorControllerPlayable& playable, int hash) { return playable.SetFloat(hash, value); });
}

void AnimatorControllerPlayable_CUSTOM_SetFloatID(MonoObject* self, int id, float value)
{
    CheckMainThread("SetFloatID");
    // The lambda uses the hash it is handed, not the captured id, so its body is the same as in
    // the string form.
    PlayableByID(self, id, [&](AnimatorControllerPlayable& playable, int hash) { return playable.SetFloat(hash, value); });
}

float AnimatorControllerPlayable_CUSTOM_GetFloatString(MonoObject* self, MonoString* name)
{
    CheckMainThread("GetFloatString");
    // The start value is what the script gets if GetFloat is never reached or writes nothing. The
    // result code is dropped, so a 0 can mean a stored zero or a failed read.
    float value = 0.0f;
    PlayableByName(self, name, [&](AnimatorControllerPlayable& playable, int hash) { return playable.GetFloat(hash, value); });
    return value;
}

float AnimatorControllerPlayable_CUSTOM_GetFloatID(MonoObject* self, int id)
{
    CheckMainThread("GetFloatID");
    float value = 0.0f;
    PlayableByID(self, id, [&](AnimatorControllerPlayable& playable, int hash) { return playable.GetFloat(hash, value); });
    return value;
}

void AnimatorControllerPlayable_CUSTOM_SetBoolString(MonoObject* self, MonoString* name, unsigned char value)
{
    CheckMainThread("SetBoolString");
    // The script's bool arrives as a byte. Any nonzero value counts as true, so 2 sets the
    // parameter just as 1 does.
    const bool flag = value != 0;
    PlayableByName(self, name, [&](AnimatorControllerPlayable& playable, int hash) { return playable.SetBool(hash, flag); });
}

void AnimatorControllerPlayable_CUSTOM_SetBoolID(MonoObject* self, int id, unsigned char value)
{
    CheckMainThread("SetBoolID");
    const bool flag = value != 0;
    PlayableByID(self, id, [&](AnimatorControllerPlayable& playable, int hash) { return playable.SetBool(hash, flag); });
}

unsigned char AnimatorControllerPlayable_CUSTOM_GetBoolString(MonoObject* self, MonoString* name)
{
    CheckMainThread("GetBoolString");
    // False is also the answer when the read fails.
    bool value = false;
    PlayableByName(self, name, [&](AnimatorControllerPlayable& playable, int hash) { return playable.GetBool(hash, value); });
    // Turns the C++ bool back into the byte the script side expects, the reverse of the test in
    // the setters.
    return ToBool(value);
}

unsigned char AnimatorControllerPlayable_CUSTOM_GetBoolID(MonoObject* self, int id)
{
    CheckMainThread("GetBoolID");
    bool value = false;
    PlayableByID(self, id, [&](AnimatorControllerPlayable& playable, int hash) { return playable.GetBool(hash, value); });
    return ToBool(value);
}

void AnimatorControllerPlayable_CUSTOM_SetIntegerString(MonoObject* self, MonoString* name, int value)
{
    CheckMainThread("SetIntegerString");
    // The integer goes through unchanged; there is no clamping or conversion at this level.
    PlayableByName(self, name, [&](AnimatorControllerPlayable& playable, int hash) { return playable.SetInteger(hash, value); });
}

void AnimatorControllerPlayable_CUSTOM_SetIntegerID(MonoObject* self, int id, int value)
{
    CheckMainThread("SetIntegerID");
    PlayableByID(self, id, [&](AnimatorControllerPlayable& playable, int hash) { return playable.SetInteger(hash, value); });
}

int AnimatorControllerPlayable_CUSTOM_GetIntegerString(MonoObject* self, MonoString* name)
{
    CheckMainThread("GetIntegerString");
    // As with floats, 0 is returned both for a stored zero and for a read that didn't succeed.
    int value = 0;
    PlayableByName(self, name, [&](AnimatorControllerPlayable& playable, int hash) { return playable.GetInteger(hash, value); });
    return value;
}

int AnimatorControllerPlayable_CUSTOM_GetIntegerID(MonoObject* self, int id)
{
    CheckMainThread("GetIntegerID");
    int value = 0;
    PlayableByID(self, id, [&](AnimatorControllerPlayable& playable, int hash) { return playable.GetInteger(hash, value); });
    return value;
}

void AnimatorControllerPlayable_CUSTOM_SetTriggerString(MonoObject* self, MonoString* name)
{
    CheckMainThread("SetTriggerString");
    // A trigger takes no value from the script: setting and resetting are separate operations,
    // each with a name and an ID form.
    PlayableByName(self, name, [&](AnimatorControllerPlayable& playable, int hash) { return playable.SetTrigger(hash); });
}

void AnimatorControllerPlayable_CUSTOM_SetTriggerID(MonoObject* self, int id)
{
    CheckMainThread("SetTriggerID");
    PlayableByID(self, id, [&](AnimatorControllerPlayable& playable, int hash) { return playable.SetTrigger(hash); });
}

void AnimatorControllerPlayable_CUSTOM_ResetTriggerString(MonoObject* self, MonoString* name)
{
    CheckMainThread("ResetTriggerString");
    // Uses the same path as SetTrigger, so an unknown name is handled alike in both.
    PlayableByName(self, name, [&](AnimatorControllerPlayable& playable, int hash) { return playable.ResetTrigger(hash); });
}

void AnimatorControllerPlayable_CUSTOM_ResetTriggerID(MonoObject* self, int id)
{
    CheckMainThread("ResetTriggerID");
    PlayableByID(self, id, [&](AnimatorControllerPlayable& playable, int hash) { return playable.ResetTrigger(hash); });
}

// Driven by a curve answers true, a plain parameter false; anything else
// is reported and answers false.
unsigned char AnimatorControllerPlayable_CUSTOM_IsParameterControlledByCurveString(MonoObject* self, MonoString* name)
{
    CheckMainThread("IsParameterControlledByCurveString");
    // Unlike in the gets and sets, the result code itself is the answer here.
    // kGetSetControlledByCurve is passed as the answered code because for this query it is a
    // regular outcome and not a refused write.
    const int result = PlayableByName(
        self, name, [&](AnimatorControllerPlayable& playable, int hash) { return playable.ParameterControlledByCurve(hash); }, kGetSetControlledByCurve);
    // Only the one code gives true. kGetSetSuccess and the failure codes all end up as false, so a
    // script can't tell a plain parameter from an unknown one by the return value.
    return ToBool(result == kGetSetControlledByCurve);
}

unsigned char AnimatorControllerPlayable_CUSTOM_IsParameterControlledByCurveID(MonoObject* self, int id)
{
    CheckMainThread("IsParameterControlledByCurveID");
    // The extra argument must stay in step with the string form, or the same parameter would be
    // treated differently when asked for by hash.
    const int result = PlayableByID(
        self, id, [&](AnimatorControllerPlayable& playable, int hash) { return playable.ParameterControlledByCurve(hash); }, kGetSetControlledByCurve);
    return ToBool(result == kGetSetControlledByCurve);
}

// Ties each script method's full name to the native function that serves it. The names must match
// the script declarations exactly, with properties under their get_ accessor names. Entries built
// with Get or Invoke call a member of the playable with no wrapper above, yet still resolve self
// through ControllerOrRaise, so a destroyed controller is let go there too. A new wrapper can't be
// reached from scripts until it has an entry here.
const bindings::ICallEntry kAnimatorControllerPlayableICalls[] = {
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::InstantiateEnginePlayable",
                AnimatorControllerPlayable_CUSTOM_InstantiateEnginePlayable),
    NORVO_ICALL_OF("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::get_animatorController",
                   bindings::Get<&AnimatorControllerPlayable::GetAnimatorController, &ControllerOrRaise>),
    NORVO_ICALL_OF("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::get_layerCount",
                   bindings::Get<&AnimatorControllerPlayable::GetLayerCount, &ControllerOrRaise>),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::GetLayerName",
                AnimatorControllerPlayable_CUSTOM_GetLayerName),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::GetLayerIndex",
                AnimatorControllerPlayable_CUSTOM_GetLayerIndex),
    NORVO_ICALL_OF("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::GetLayerWeight",
                   bindings::Invoke<&AnimatorControllerPlayable::GetLayerWeight, &ControllerOrRaise>),
    NORVO_ICALL_OF("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::SetLayerWeight",
                   bindings::Invoke<&AnimatorControllerPlayable::SetLayerWeight, &ControllerOrRaise>),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::GetCurrentAnimatorStateInfo",
                AnimatorControllerPlayable_CUSTOM_GetCurrentAnimatorStateInfo),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::GetNextAnimatorStateInfo",
                AnimatorControllerPlayable_CUSTOM_GetNextAnimatorStateInfo),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::GetAnimatorTransitionInfo",
                AnimatorControllerPlayable_CUSTOM_GetAnimatorTransitionInfo),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::GetCurrentAnimatorClipInfo",
                AnimatorControllerPlayable_CUSTOM_GetCurrentAnimatorClipInfo),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::GetNextAnimatorClipInfo",
                AnimatorControllerPlayable_CUSTOM_GetNextAnimatorClipInfo),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::ResolveHash",
                AnimatorControllerPlayable_CUSTOM_ResolveHash),
    NORVO_ICALL_OF("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::IsInTransition",
                   bindings::Invoke<&AnimatorControllerPlayable::IsInTransition, &ControllerOrRaise>),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::get_parameterCount",
                AnimatorControllerPlayable_Get_Custom_PropParameterCount),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::get_parameters",
                AnimatorControllerPlayable_Get_Custom_PropParameters),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::StringToHash",
                AnimatorControllerPlayable_CUSTOM_StringToHash),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::CrossFadeInFixedTime",
                AnimatorControllerPlayable_CUSTOM_CrossFadeInFixedTime),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::CrossFade",
                AnimatorControllerPlayable_CUSTOM_CrossFade),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::PlayInFixedTime",
                AnimatorControllerPlayable_CUSTOM_PlayInFixedTime),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::Play",
                AnimatorControllerPlayable_CUSTOM_Play),
    NORVO_ICALL_OF("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::HasState",
                   bindings::Invoke<&AnimatorControllerPlayable::HasState, &ControllerOrRaise>),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::SetFloatString",
                AnimatorControllerPlayable_CUSTOM_SetFloatString),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::SetFloatID",
                AnimatorControllerPlayable_CUSTOM_SetFloatID),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::GetFloatString",
                AnimatorControllerPlayable_CUSTOM_GetFloatString),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::GetFloatID",
                AnimatorControllerPlayable_CUSTOM_GetFloatID),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::SetBoolString",
                AnimatorControllerPlayable_CUSTOM_SetBoolString),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::SetBoolID",
                AnimatorControllerPlayable_CUSTOM_SetBoolID),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::GetBoolString",
                AnimatorControllerPlayable_CUSTOM_GetBoolString),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::GetBoolID",
                AnimatorControllerPlayable_CUSTOM_GetBoolID),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::SetIntegerString",
                AnimatorControllerPlayable_CUSTOM_SetIntegerString),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::SetIntegerID",
                AnimatorControllerPlayable_CUSTOM_SetIntegerID),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::GetIntegerString",
                AnimatorControllerPlayable_CUSTOM_GetIntegerString),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::GetIntegerID",
                AnimatorControllerPlayable_CUSTOM_GetIntegerID),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::SetTriggerString",
                AnimatorControllerPlayable_CUSTOM_SetTriggerString),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::SetTriggerID",
                AnimatorControllerPlayable_CUSTOM_SetTriggerID),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::ResetTriggerString",
                AnimatorControllerPlayable_CUSTOM_ResetTriggerString),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::ResetTriggerID",
                AnimatorControllerPlayable_CUSTOM_ResetTriggerID),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::IsParameterControlledByCurveString",
                AnimatorControllerPlayable_CUSTOM_IsParameterControlledByCurveString),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::IsParameterControlledByCurveID",
                AnimatorControllerPlayable_CUSTOM_IsParameterControlledByCurveID),
};
} // namespace

// Lets code outside this file read the table, which is otherwise hidden in the unnamed namespace.
// The array is static and constant, so the pointer stays valid and the caller must not free it.
const bindings::ICallEntry* GetAnimatorControllerPlayableICalls(size_t& count)
{
    // Derived from the array itself, so adding or removing an entry needs no change here. This
    // works only on the array; on a pointer the division would give a wrong count.
    count = sizeof(kAnimatorControllerPlayableICalls) / sizeof(kAnimatorControllerPlayableICalls[0]);
    return kAnimatorControllerPlayableICalls;
}

void ExportAnimatorControllerPlayableBindings()
{
    // Registers the same table that the getter above returns, so the two can't drift apart.
    bindings::RegisterICalls(kAnimatorControllerPlayableICalls);
}
