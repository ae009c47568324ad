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
    AnimatorControllerPlayable& playable = bindings::NodeOrRaise<AnimatorControllerPlayable>(self);
    if (playable.LostAnimatorController())
        playable.SetAnimatorController(nullptr);
    return playable;
}

template<auto Getter>
using ControllerGet = bindings::Get<Getter, &ControllerOrRaise>;
template<auto Member>
using ControllerInvoke = bindings::Invoke<Member, &ControllerOrRaise>;

template<class Operation>
int PlayableByName(MonoObject* self, MonoString* name, Operation operation, int answered = kGetSetSuccess)
{
    return animatorcalls::ByName(ControllerOrRaise, self, name, Animator::ScriptingStringToCRC32(name), operation, answered);
}

template<class Operation>
int PlayableByID(MonoObject* self, int id, Operation operation, int answered = kGetSetSuccess)
{
    return animatorcalls::ByID(ControllerOrRaise, self, id, operation, answered);
}

void AnimatorControllerPlayable_CUSTOM_InstantiateEnginePlayable(MonoObject* self, MonoObject* controller)
{
    CheckMainThread("InstantiateEnginePlayable");
    if (AnimatorControllerPlayable* node = bindings::AttachNewNode<AnimatorControllerPlayable>(self))
        node->SetAnimatorController(bindings::NativeOf<RuntimeAnimatorController>(controller));
}

// ---- layers ----

MonoString* AnimatorControllerPlayable_CUSTOM_GetLayerName(MonoObject* self, int layer)
{
    CheckMainThread("GetLayerName");
    return ScriptString(ControllerOrRaise(self).GetLayerName(layer));
}

int AnimatorControllerPlayable_CUSTOM_GetLayerIndex(MonoObject* self, MonoString* name)
{
    CheckMainThread("GetLayerIndex");
    AnimatorControllerPlayable& playable = ControllerOrRaise(self);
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
    ControllerOrRaise(self).GetAnimatorTransitionInfo(layer, info);
    return info;
}

MonoArray* ClipInfoOf(MonoObject* self, int layer, bool current)
{
    AnimatorControllerPlayable& playable = ControllerOrRaise(self);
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
    return ClipInfoOf(self, layer, false);
}

MonoString* AnimatorControllerPlayable_CUSTOM_ResolveHash(MonoObject* self, int hash)
{
    CheckMainThread("ResolveHash");
    return ScriptString(ControllerOrRaise(self).ResolveHash(hash));
}

// ---- parameters ----

int AnimatorControllerPlayable_Get_Custom_PropParameterCount(MonoObject* self)
{
    CheckMainThread("get_parameterCount");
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
    return Animator::ScriptingStringToCRC32(name);
}

// ---- state requests ----

void AnimatorControllerPlayable_CUSTOM_CrossFadeInFixedTime(MonoObject* self, int stateNameHash, float transitionDuration, int layer, float fixedTime)
{
    CheckMainThread("CrossFadeInFixedTime");
    ControllerOrRaise(self).GotoStateInFixedTime(layer, stateNameHash, fixedTime, transitionDuration, 0.0f);
}

void AnimatorControllerPlayable_CUSTOM_CrossFade(MonoObject* self, int stateNameHash, float transitionDuration, int layer, float normalizedTime)
{
    CheckMainThread("CrossFade");
    ControllerOrRaise(self).GotoState(layer, stateNameHash, normalizedTime, transitionDuration, 0.0f);
}

void AnimatorControllerPlayable_CUSTOM_PlayInFixedTime(MonoObject* self, int stateNameHash, int layer, float fixedTime)
{
    CheckMainThread("PlayInFixedTime");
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
    PlayableByName(self, name, [&](AnimatorControllerPlayable& playable, int hash) { return playable.SetFloat(hash, value); });
}

void AnimatorControllerPlayable_CUSTOM_SetFloatID(MonoObject* self, int id, float value)
{
    CheckMainThread("SetFloatID");
    PlayableByID(self, id, [&](AnimatorControllerPlayable& playable, int hash) { return playable.SetFloat(hash, value); });
}

float AnimatorControllerPlayable_CUSTOM_GetFloatString(MonoObject* self, MonoString* name)
{
    CheckMainThread("GetFloatString");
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
    bool value = false;
    PlayableByName(self, name, [&](AnimatorControllerPlayable& playable, int hash) { return playable.GetBool(hash, value); });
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
    const int result = PlayableByName(
        self, name, [&](AnimatorControllerPlayable& playable, int hash) { return playable.ParameterControlledByCurve(hash); }, kGetSetControlledByCurve);
    return ToBool(result == kGetSetControlledByCurve);
}

unsigned char AnimatorControllerPlayable_CUSTOM_IsParameterControlledByCurveID(MonoObject* self, int id)
{
    CheckMainThread("IsParameterControlledByCurveID");
    const int result = PlayableByID(
        self, id, [&](AnimatorControllerPlayable& playable, int hash) { return playable.ParameterControlledByCurve(hash); }, kGetSetControlledByCurve);
    return ToBool(result == kGetSetControlledByCurve);
}

#define CONTROLLER_PLAYABLE_ICALL(member, function) \
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::" member, AnimatorControllerPlayable_##function)
#define CONTROLLER_PLAYABLE_ROW(member, call)                                                                          \
    NORVO_ICALL_OF("NorvoEngine.Experimental.Director.AnimatorControllerPlayable::" member, call)
const bindings::ICallEntry kAnimatorControllerPlayableICalls[] = {
    CONTROLLER_PLAYABLE_ICALL("InstantiateEnginePlayable", CUSTOM_InstantiateEnginePlayable),
    CONTROLLER_PLAYABLE_ROW("get_animatorController",
                            ControllerGet<&AnimatorControllerPlayable::GetAnimatorController>),
    CONTROLLER_PLAYABLE_ROW("get_layerCount", ControllerGet<&AnimatorControllerPlayable::GetLayerCount>),
    CONTROLLER_PLAYABLE_ICALL("GetLayerName", CUSTOM_GetLayerName),
    CONTROLLER_PLAYABLE_ICALL("GetLayerIndex", CUSTOM_GetLayerIndex),
    CONTROLLER_PLAYABLE_ROW("GetLayerWeight", ControllerInvoke<&AnimatorControllerPlayable::GetLayerWeight>),
    CONTROLLER_PLAYABLE_ROW("SetLayerWeight", ControllerInvoke<&AnimatorControllerPlayable::SetLayerWeight>),
    CONTROLLER_PLAYABLE_ICALL("GetCurrentAnimatorStateInfo", CUSTOM_GetCurrentAnimatorStateInfo),
    CONTROLLER_PLAYABLE_ICALL("GetNextAnimatorStateInfo", CUSTOM_GetNextAnimatorStateInfo),
    CONTROLLER_PLAYABLE_ICALL("GetAnimatorTransitionInfo", CUSTOM_GetAnimatorTransitionInfo),
    CONTROLLER_PLAYABLE_ICALL("GetCurrentAnimatorClipInfo", CUSTOM_GetCurrentAnimatorClipInfo),
    CONTROLLER_PLAYABLE_ICALL("GetNextAnimatorClipInfo", CUSTOM_GetNextAnimatorClipInfo),
    CONTROLLER_PLAYABLE_ICALL("ResolveHash", CUSTOM_ResolveHash),
    CONTROLLER_PLAYABLE_ROW("IsInTransition", ControllerInvoke<&AnimatorControllerPlayable::IsInTransition>),
    CONTROLLER_PLAYABLE_ICALL("get_parameterCount", Get_Custom_PropParameterCount),
    CONTROLLER_PLAYABLE_ICALL("get_parameters", Get_Custom_PropParameters),
    CONTROLLER_PLAYABLE_ICALL("StringToHash", CUSTOM_StringToHash),
    CONTROLLER_PLAYABLE_ICALL("CrossFadeInFixedTime", CUSTOM_CrossFadeInFixedTime),
    CONTROLLER_PLAYABLE_ICALL("CrossFade", CUSTOM_CrossFade),
    CONTROLLER_PLAYABLE_ICALL("PlayInFixedTime", CUSTOM_PlayInFixedTime),
    CONTROLLER_PLAYABLE_ICALL("Play", CUSTOM_Play),
    CONTROLLER_PLAYABLE_ROW("HasState", ControllerInvoke<&AnimatorControllerPlayable::HasState>),
    CONTROLLER_PLAYABLE_ICALL("SetFloatString", CUSTOM_SetFloatString),
    CONTROLLER_PLAYABLE_ICALL("SetFloatID", CUSTOM_SetFloatID),
    CONTROLLER_PLAYABLE_ICALL("GetFloatString", CUSTOM_GetFloatString),
    CONTROLLER_PLAYABLE_ICALL("GetFloatID", CUSTOM_GetFloatID),
    CONTROLLER_PLAYABLE_ICALL("SetBoolString", CUSTOM_SetBoolString),
    CONTROLLER_PLAYABLE_ICALL("SetBoolID", CUSTOM_SetBoolID),
    CONTROLLER_PLAYABLE_ICALL("GetBoolString", CUSTOM_GetBoolString),
    CONTROLLER_PLAYABLE_ICALL("GetBoolID", CUSTOM_GetBoolID),
    CONTROLLER_PLAYABLE_ICALL("SetIntegerString", CUSTOM_SetIntegerString),
    CONTROLLER_PLAYABLE_ICALL("SetIntegerID", CUSTOM_SetIntegerID),
    CONTROLLER_PLAYABLE_ICALL("GetIntegerString", CUSTOM_GetIntegerString),
    CONTROLLER_PLAYABLE_ICALL("GetIntegerID", CUSTOM_GetIntegerID),
    CONTROLLER_PLAYABLE_ICALL("SetTriggerString", CUSTOM_SetTriggerString),
    CONTROLLER_PLAYABLE_ICALL("SetTriggerID", CUSTOM_SetTriggerID),
    CONTROLLER_PLAYABLE_ICALL("ResetTriggerString", CUSTOM_ResetTriggerString),
    CONTROLLER_PLAYABLE_ICALL("ResetTriggerID", CUSTOM_ResetTriggerID),
    CONTROLLER_PLAYABLE_ICALL("IsParameterControlledByCurveString", CUSTOM_IsParameterControlledByCurveString),
    CONTROLLER_PLAYABLE_ICALL("IsParameterControlledByCurveID", CUSTOM_IsParameterControlledByCurveID),
};
#undef CONTROLLER_PLAYABLE_ICALL
#undef CONTROLLER_PLAYABLE_ROW
} // namespace

const bindings::ICallEntry* GetAnimatorControllerPlayableICalls(size_t& count)
{
    count = sizeof(kAnimatorControllerPlayableICalls) / sizeof(kAnimatorControllerPlayableICalls[0]);
    return kAnimatorControllerPlayableICalls;
}

void ExportAnimatorControllerPlayableBindings()
{
    bindings::RegisterICalls(kAnimatorControllerPlayableICalls);
}
