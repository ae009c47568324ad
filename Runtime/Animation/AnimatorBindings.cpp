#include "Runtime/Animation/AnimatorBindings.h"

#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerParameter.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/AnimatorParameterCalls.h"
#include "Runtime/Animation/AnimatorScriptArrays.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Graphics/Transform.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using bindings::CheckMainThread;
using bindings::Get;
using bindings::InstanceOrRaise;
using bindings::Invoke;
using bindings::Set;
using bindings::ToBool;

// ---- parameters, by name or by hash ----

Animator& AnimatorOrRaise(MonoObject* self) { return InstanceOrRaise<Animator>(self); }

template<class Operation>
int ByName(MonoObject* self, MonoString* name, Operation operation, int answered = kGetSetSuccess)
{
    return animatorcalls::ByName(AnimatorOrRaise, self, name, Animator::ScriptingStringToCRC32(name), operation, answered);
}

template<class Operation>
int ByID(MonoObject* self, int id, Operation operation, int answered = kGetSetSuccess)
{
    return animatorcalls::ByID(AnimatorOrRaise, self, id, operation, answered);
}

void Animator_CUSTOM_SetFloatString(MonoObject* self, MonoString* name, float value)
{
    CheckMainThread("SetFloatString");
    ByName(self, name, [&](Animator& animator, int hash) { return animator.SetFloat(hash, value); });
}

void Animator_CUSTOM_SetFloatID(MonoObject* self, int id, float value)
{
    CheckMainThread("SetFloatID");
    ByID(self, id, [&](Animator& animator, int hash) { return animator.SetFloat(hash, value); });
}

float Animator_CUSTOM_GetFloatString(MonoObject* self, MonoString* name)
{
    CheckMainThread("GetFloatString");
    float value = 0.0f;
    ByName(self, name, [&](Animator& animator, int hash) { return animator.GetFloat(hash, value, false); });
    return value;
}

float Animator_CUSTOM_GetFloatID(MonoObject* self, int id)
{
    CheckMainThread("GetFloatID");
    float value = 0.0f;
    ByID(self, id, [&](Animator& animator, int hash) { return animator.GetFloat(hash, value, false); });
    return value;
}

void Animator_CUSTOM_SetBoolString(MonoObject* self, MonoString* name, unsigned char value)
{
    CheckMainThread("SetBoolString");
    ByName(self, name, [&](Animator& animator, int hash) { return animator.SetBool(hash, value != 0); });
}

void Animator_CUSTOM_SetBoolID(MonoObject* self, int id, unsigned char value)
{
    CheckMainThread("SetBoolID");
    ByID(self, id, [&](Animator& animator, int hash) { return animator.SetBool(hash, value != 0); });
}

unsigned char Animator_CUSTOM_GetBoolString(MonoObject* self, MonoString* name)
{
    CheckMainThread("GetBoolString");
    bool value = false;
    ByName(self, name, [&](Animator& animator, int hash) { return animator.GetBool(hash, value); });
    return ToBool(value);
}

unsigned char Animator_CUSTOM_GetBoolID(MonoObject* self, int id)
{
    CheckMainThread("GetBoolID");
    bool value = false;
    ByID(self, id, [&](Animator& animator, int hash) { return animator.GetBool(hash, value); });
    return ToBool(value);
}

void Animator_CUSTOM_SetIntegerString(MonoObject* self, MonoString* name, int value)
{
    CheckMainThread("SetIntegerString");
    ByName(self, name, [&](Animator& animator, int hash) { return animator.SetInteger(hash, value); });
}

void Animator_CUSTOM_SetIntegerID(MonoObject* self, int id, int value)
{
    CheckMainThread("SetIntegerID");
    ByID(self, id, [&](Animator& animator, int hash) { return animator.SetInteger(hash, value); });
}

int Animator_CUSTOM_GetIntegerString(MonoObject* self, MonoString* name)
{
    CheckMainThread("GetIntegerString");
    int value = 0;
    ByName(self, name, [&](Animator& animator, int hash) { return animator.GetInteger(hash, value); });
    return value;
}

int Animator_CUSTOM_GetIntegerID(MonoObject* self, int id)
{
    CheckMainThread("GetIntegerID");
    int value = 0;
    ByID(self, id, [&](Animator& animator, int hash) { return animator.GetInteger(hash, value); });
    return value;
}

void Animator_CUSTOM_SetTriggerString(MonoObject* self, MonoString* name)
{
    CheckMainThread("SetTriggerString");
    ByName(self, name, [&](Animator& animator, int hash) { return animator.SetTrigger(hash); });
}

void Animator_CUSTOM_SetTriggerID(MonoObject* self, int id)
{
    CheckMainThread("SetTriggerID");
    ByID(self, id, [&](Animator& animator, int hash) { return animator.SetTrigger(hash); });
}

void Animator_CUSTOM_ResetTriggerString(MonoObject* self, MonoString* name)
{
    CheckMainThread("ResetTriggerString");
    ByName(self, name, [&](Animator& animator, int hash) { return animator.ResetTrigger(hash); });
}

void Animator_CUSTOM_ResetTriggerID(MonoObject* self, int id)
{
    CheckMainThread("ResetTriggerID");
    ByID(self, id, [&](Animator& animator, int hash) { return animator.ResetTrigger(hash); });
}

unsigned char Animator_CUSTOM_IsParameterControlledByCurveString(MonoObject* self, MonoString* name)
{
    CheckMainThread("IsParameterControlledByCurveString");
    return ToBool(ByName(self, name, [&](Animator& animator, int hash) { return animator.ParameterControlledByCurve(hash); }, kGetSetControlledByCurve) == kGetSetControlledByCurve);
}

unsigned char Animator_CUSTOM_IsParameterControlledByCurveID(MonoObject* self, int id)
{
    CheckMainThread("IsParameterControlledByCurveID");
    return ToBool(ByID(self, id, [&](Animator& animator, int hash) { return animator.ParameterControlledByCurve(hash); }, kGetSetControlledByCurve) == kGetSetControlledByCurve);
}

void Animator_CUSTOM_SetFloatStringDamp(MonoObject* self, MonoString* name, float value, float dampTime, float deltaTime)
{
    CheckMainThread("SetFloatStringDamp");
    ByName(self, name, [&](Animator& animator, int hash) { return animator.SetFloatDamp(hash, value, dampTime, deltaTime); });
}

void Animator_CUSTOM_SetFloatIDDamp(MonoObject* self, int id, float value, float dampTime, float deltaTime)
{
    CheckMainThread("SetFloatIDDamp");
    ByID(self, id, [&](Animator& animator, int hash) { return animator.SetFloatDamp(hash, value, dampTime, deltaTime); });
}

MonoArray* Animator_Get_Custom_PropParameters(MonoObject* self)
{
    CheckMainThread("get_parameters");
    return ScriptParameterArray(InstanceOrRaise<Animator>(self).GetParameters());
}

int Animator_Get_Custom_PropParameterCount(MonoObject* self)
{
    CheckMainThread("get_parameterCount");
    return int(InstanceOrRaise<Animator>(self).GetParameters().size());
}

// Touches no engine state: any thread may hash.
int Animator_CUSTOM_StringToHash(MonoString* name)
{
    return Animator::ScriptingStringToCRC32(name);
}

MonoString* Animator_CUSTOM_ResolveHash(MonoObject* self, int hash)
{
    CheckMainThread("ResolveHash");
    return ScriptString(InstanceOrRaise<Animator>(self).ResolveHash(hash));
}

// ---- layers ----

MonoString* Animator_CUSTOM_GetLayerName(MonoObject* self, int layer)
{
    CheckMainThread("GetLayerName");
    return ScriptString(InstanceOrRaise<Animator>(self).GetLayerName(layer));
}

int Animator_CUSTOM_GetLayerIndex(MonoObject* self, MonoString* name)
{
    CheckMainThread("GetLayerIndex");
    Animator& animator = InstanceOrRaise<Animator>(self);
    return animator.GetLayerIndex(name != nullptr ? scripting_cpp_string_for(name) : std::string());
}

// ---- states and transitions ----

AnimatorStateInfo QueryStateInfo(MonoObject* self, int layer, StateInfoIndex which)
{
    AnimatorStateInfo info;
    InstanceOrRaise<Animator>(self).GetAnimatorStateInfo(layer, which, info);
    return info;
}

AnimatorStateInfo Animator_CUSTOM_GetCurrentAnimatorStateInfo(MonoObject* self, int layer)
{
    CheckMainThread("GetCurrentAnimatorStateInfo");
    return QueryStateInfo(self, layer, kCurrentState);
}

AnimatorStateInfo Animator_CUSTOM_GetNextAnimatorStateInfo(MonoObject* self, int layer)
{
    CheckMainThread("GetNextAnimatorStateInfo");
    return QueryStateInfo(self, layer, kNextState);
}

AnimatorTransitionInfo Animator_CUSTOM_GetAnimatorTransitionInfo(MonoObject* self, int layer)
{
    CheckMainThread("GetAnimatorTransitionInfo");
    AnimatorTransitionInfo info;
    InstanceOrRaise<Animator>(self).GetAnimatorTransitionInfo(layer, info);
    return info;
}

void Animator_CUSTOM_Play(MonoObject* self, int stateNameHash, int layer, float normalizedTime)
{
    CheckMainThread("Play");
    InstanceOrRaise<Animator>(self).GotoState(layer, stateNameHash, normalizedTime, 0.0f, 0.0f);
}

void Animator_CUSTOM_PlayInFixedTime(MonoObject* self, int stateNameHash, int layer, float fixedTime)
{
    CheckMainThread("PlayInFixedTime");
    InstanceOrRaise<Animator>(self).GotoStateInFixedTime(layer, stateNameHash, fixedTime, 0.0f, 0.0f);
}

void Animator_CUSTOM_CrossFade(MonoObject* self, int stateNameHash, float transitionDuration, int layer, float normalizedTime)
{
    CheckMainThread("CrossFade");
    InstanceOrRaise<Animator>(self).GotoState(layer, stateNameHash, normalizedTime, transitionDuration, 0.0f);
}

void Animator_CUSTOM_CrossFadeInFixedTime(MonoObject* self, int stateNameHash, float transitionDuration, int layer, float fixedTime)
{
    CheckMainThread("CrossFadeInFixedTime");
    InstanceOrRaise<Animator>(self).GotoStateInFixedTime(layer, stateNameHash, fixedTime, transitionDuration, 0.0f);
}

// The clips of the layer's current or next state as script records; an
// empty array when the query fails.
MonoArray* ClipInfoArray(MonoObject* self, int layer, bool current)
{
    Animator& animator = InstanceOrRaise<Animator>(self);
    dynamic_array<AnimatorClipInfo> clips(kMemTempAlloc);
    animator.GetAnimatorClipInfo(layer, current, clips);
    return ScriptClipInfoArray(clips);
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

// ---- humanoid ----

MonoObject* Animator_Get_Custom_PropAvatarRoot(MonoObject* self)
{
    CheckMainThread("get_avatarRoot");
    return Scripting::ScriptingWrapperFor(&InstanceOrRaise<Animator>(self).GetAvatarRoot());
}

// Looks at neither argument.
unsigned char Animator_CUSTOM_IsControlled(MonoObject*, MonoObject*)
{
    CheckMainThread("IsControlled");
    return 0;
}

// ---- inverse kinematics ----

// The overall weight scales body, head and eyes; the clamp weight stays as given.
void Animator_CUSTOM_SetLookAtWeightInternal(MonoObject* self, float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
{
    CheckMainThread("SetLookAtWeightInternal");
    InstanceOrRaise<Animator>(self).SetLookAtBodyWeight(bodyWeight * weight);
    InstanceOrRaise<Animator>(self).SetLookAtHeadWeight(headWeight * weight);
    InstanceOrRaise<Animator>(self).SetLookAtEyesWeight(eyesWeight * weight);
    InstanceOrRaise<Animator>(self).SetLookAtClampWeight(clampWeight);
}

// ---- recording and playback ----

// The recorder's times are its own to set: the setters only check the thread.
void Animator_Set_Custom_PropRecorderStartTime(MonoObject*, float)
{
    CheckMainThread("set_recorderStartTime");
}

void Animator_Set_Custom_PropRecorderStopTime(MonoObject*, float)
{
    CheckMainThread("set_recorderStopTime");
}

// ---- settings and state ----

MonoString* Animator_CUSTOM_GetStats(MonoObject* self)
{
    CheckMainThread("GetStats");
    const std::string stats = InstanceOrRaise<Animator>(self).GetStats();
    return scripting_string_new(stats.c_str(), std::uint32_t(stats.size()));
}

// ---- behaviours ----

// The type is tested and resolved before the animator is looked at.
MonoClass* BehaviourClassOrRaise(MonoObject* type)
{
    Scripting::RaiseIfNull(type);
    return scripting_class_from_systemtypeinstance(type);
}

MonoObject* Animator_CUSTOM_GetBehaviour(MonoObject* self, MonoObject* type)
{
    CheckMainThread("GetBehaviour");
    MonoClass* klass = BehaviourClassOrRaise(type);
    return Scripting::ScriptingWrapperFor(InstanceOrRaise<Animator>(self).GetBehaviour(klass));
}

// The script objects of the behaviours with these IDs; false when one has none.
bool GatherBehaviourObjects(const dynamic_array<int>& ids, std::vector<MonoObject*>& objects)
{
    objects.assign(ids.size(), nullptr);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        if (ids[i] == 0)
            continue;
        Object* behaviour = bindings::ResolveInstanceID(ids[i]);
        objects[i] = behaviour != nullptr ? Scripting::ScriptingWrapperFor(behaviour) : nullptr;
        if (objects[i] == nullptr)
            return false;
    }
    return true;
}

MonoArray* Animator_CUSTOM_GetBehaviours(MonoObject* self, MonoObject* type)
{
    CheckMainThread("GetBehaviours");
    MonoClass* klass = BehaviourClassOrRaise(type);
    Animator& animator = InstanceOrRaise<Animator>(self);
    MonoArray* array = nullptr;
    {
        // Everything owned here is gone before a raise skips the destructors.
        const dynamic_array<int> ids = animator.GetBehaviours(klass);
        std::vector<MonoObject*> objects;
        if (GatherBehaviourObjects(ids, objects))
            array = Scripting::CreateScriptingArrayFromScriptingObjects(objects.data(), int(objects.size()), klass);
    }
    if (array == nullptr)
        Scripting::RaiseIfNull(static_cast<MonoObject*>(nullptr));
    return array;
}

#define ANIMATOR_ICALL(member, function) NORVO_ICALL("NorvoEngine.Animator::" member, function)
#define ANIMATOR_ROW(member, call) NORVO_ICALL_OF("NorvoEngine.Animator::" member, call)

const bindings::ICallEntry kAnimatorICalls[] = {
    ANIMATOR_ICALL("SetFloatString", Animator_CUSTOM_SetFloatString),
    ANIMATOR_ICALL("SetFloatID", Animator_CUSTOM_SetFloatID),
    ANIMATOR_ICALL("GetFloatString", Animator_CUSTOM_GetFloatString),
    ANIMATOR_ICALL("GetFloatID", Animator_CUSTOM_GetFloatID),
    ANIMATOR_ICALL("SetBoolString", Animator_CUSTOM_SetBoolString),
    ANIMATOR_ICALL("SetBoolID", Animator_CUSTOM_SetBoolID),
    ANIMATOR_ICALL("GetBoolString", Animator_CUSTOM_GetBoolString),
    ANIMATOR_ICALL("GetBoolID", Animator_CUSTOM_GetBoolID),
    ANIMATOR_ICALL("SetIntegerString", Animator_CUSTOM_SetIntegerString),
    ANIMATOR_ICALL("SetIntegerID", Animator_CUSTOM_SetIntegerID),
    ANIMATOR_ICALL("GetIntegerString", Animator_CUSTOM_GetIntegerString),
    ANIMATOR_ICALL("GetIntegerID", Animator_CUSTOM_GetIntegerID),
    ANIMATOR_ICALL("SetTriggerString", Animator_CUSTOM_SetTriggerString),
    ANIMATOR_ICALL("SetTriggerID", Animator_CUSTOM_SetTriggerID),
    ANIMATOR_ICALL("ResetTriggerString", Animator_CUSTOM_ResetTriggerString),
    ANIMATOR_ICALL("ResetTriggerID", Animator_CUSTOM_ResetTriggerID),
    ANIMATOR_ICALL("IsParameterControlledByCurveString", Animator_CUSTOM_IsParameterControlledByCurveString),
    ANIMATOR_ICALL("IsParameterControlledByCurveID", Animator_CUSTOM_IsParameterControlledByCurveID),
    ANIMATOR_ICALL("SetFloatStringDamp", Animator_CUSTOM_SetFloatStringDamp),
    ANIMATOR_ICALL("SetFloatIDDamp", Animator_CUSTOM_SetFloatIDDamp),
    ANIMATOR_ICALL("get_parameters", Animator_Get_Custom_PropParameters),
    ANIMATOR_ICALL("get_parameterCount", Animator_Get_Custom_PropParameterCount),
    ANIMATOR_ICALL("StringToHash", Animator_CUSTOM_StringToHash),
    ANIMATOR_ICALL("ResolveHash", Animator_CUSTOM_ResolveHash),
    ANIMATOR_ROW("get_layerCount", Get<&Animator::GetLayerCount>),
    ANIMATOR_ICALL("GetLayerName", Animator_CUSTOM_GetLayerName),
    ANIMATOR_ICALL("GetLayerIndex", Animator_CUSTOM_GetLayerIndex),
    ANIMATOR_ROW("GetLayerWeight", Invoke<&Animator::GetLayerWeight>),
    ANIMATOR_ROW("SetLayerWeight", Invoke<&Animator::SetLayerWeight>),
    ANIMATOR_ICALL("GetCurrentAnimatorStateInfo", Animator_CUSTOM_GetCurrentAnimatorStateInfo),
    ANIMATOR_ICALL("GetNextAnimatorStateInfo", Animator_CUSTOM_GetNextAnimatorStateInfo),
    ANIMATOR_ICALL("GetAnimatorTransitionInfo", Animator_CUSTOM_GetAnimatorTransitionInfo),
    ANIMATOR_ROW("IsInTransition", Invoke<&Animator::IsInTransition>),
    ANIMATOR_ROW("HasState", Invoke<&Animator::HasState>),
    ANIMATOR_ICALL("Play", Animator_CUSTOM_Play),
    ANIMATOR_ICALL("PlayInFixedTime", Animator_CUSTOM_PlayInFixedTime),
    ANIMATOR_ICALL("CrossFade", Animator_CUSTOM_CrossFade),
    ANIMATOR_ICALL("CrossFadeInFixedTime", Animator_CUSTOM_CrossFadeInFixedTime),
    ANIMATOR_ICALL("GetCurrentAnimatorClipInfo", Animator_CUSTOM_GetCurrentAnimatorClipInfo),
    ANIMATOR_ICALL("GetNextAnimatorClipInfo", Animator_CUSTOM_GetNextAnimatorClipInfo),
    NORVO_ICALL("NorvoEngine.AnimatorClipInfo::ClipInstanceToScriptingObject",
                AnimatorClipInfo_CUSTOM_ClipInstanceToScriptingObject),
    ANIMATOR_ROW("INTERNAL_get_deltaPosition", Get<&Animator::GetDeltaPosition>),
    ANIMATOR_ROW("INTERNAL_get_deltaRotation", Get<&Animator::GetDeltaRotation>),
    ANIMATOR_ROW("INTERNAL_get_velocity", Get<&Animator::GetVelocity>),
    ANIMATOR_ROW("INTERNAL_get_angularVelocity", Get<&Animator::GetAngualrVelocity>),
    ANIMATOR_ROW("INTERNAL_get_rootPosition", Get<&Animator::GetAvatarPosition>),
    ANIMATOR_ROW("INTERNAL_set_rootPosition", Set<&Animator::SetAvatarPosition>),
    ANIMATOR_ROW("INTERNAL_get_rootRotation", Get<&Animator::GetAvatarRotation>),
    ANIMATOR_ROW("INTERNAL_set_rootRotation", Set<&Animator::SetAvatarRotation>),
    ANIMATOR_ROW("get_applyRootMotion", Get<&Animator::GetApplyRootMotion>),
    ANIMATOR_ROW("set_applyRootMotion", Set<&Animator::SetApplyRootMotion>),
    ANIMATOR_ROW("get_linearVelocityBlending", Get<&Animator::GetLinearVelocityBlending>),
    ANIMATOR_ROW("set_linearVelocityBlending", Set<&Animator::SetLinearVelocityBlending>),
    ANIMATOR_ROW("get_hasRootMotion", Get<&Animator::HasRootMotion>),
    ANIMATOR_ROW("get_isRootPositionOrRotationControlledByCurves",
                 Get<&Animator::IsRootTranslationOrRotationControllerByCurves>),
    ANIMATOR_ROW("get_gravityWeight", Get<&Animator::GetGravityWeight>),
    ANIMATOR_ROW("ApplyBuiltinRootMotion", Invoke<&Animator::ApplyBuiltinRootMotion>),
    ANIMATOR_ROW("INTERNAL_CALL_MatchTarget", Invoke<&Animator::MatchTarget>),
    ANIMATOR_ROW("InterruptMatchTarget", Invoke<&Animator::InterruptMatchTarget>),
    ANIMATOR_ROW("get_isMatchingTarget", Get<&Animator::IsMatchingTarget>),
    ANIMATOR_ROW("SetTarget", Invoke<&Animator::SetTarget>),
    ANIMATOR_ROW("INTERNAL_get_targetPosition", Get<&Animator::GetTargetPosition>),
    ANIMATOR_ROW("INTERNAL_get_targetRotation", Get<&Animator::GetTargetRotation>),
    ANIMATOR_ROW("INTERNAL_get_pivotPosition", Get<&Animator::GetPivotPosition>),
    ANIMATOR_ROW("get_isHuman", Get<&Animator::IsHuman>),
    ANIMATOR_ROW("get_humanScale", Get<&Animator::GetHumanScale>),
    ANIMATOR_ROW("INTERNAL_get_bodyPosition", Get<&Animator::GetBodyPosition>),
    ANIMATOR_ROW("INTERNAL_set_bodyPosition", Set<&Animator::SetBodyPosition>),
    ANIMATOR_ROW("INTERNAL_get_bodyRotation", Get<&Animator::GetBodyRotation>),
    ANIMATOR_ROW("INTERNAL_set_bodyRotation", Set<&Animator::SetBodyRotation>),
    ANIMATOR_ROW("get_feetPivotActive", Get<&Animator::GetFeetPivotActive>),
    ANIMATOR_ROW("set_feetPivotActive", Set<&Animator::SetFeetPivotActive>),
    ANIMATOR_ROW("get_pivotWeight", Get<&Animator::GetPivotWeight>),
    ANIMATOR_ROW("get_stabilizeFeet", Get<&Animator::GetStabilizeFeet>),
    ANIMATOR_ROW("set_stabilizeFeet", Set<&Animator::SetStabilizeFeet>),
    ANIMATOR_ROW("get_layersAffectMassCenter", Get<&Animator::GetLayersAffectMassCenter>),
    ANIMATOR_ROW("set_layersAffectMassCenter", Set<&Animator::SetLayersAffectMassCenter>),
    ANIMATOR_ROW("get_leftFeetBottomHeight", Get<&Animator::GetLeftFeetBottomHeight>),
    ANIMATOR_ROW("get_rightFeetBottomHeight", Get<&Animator::GetRightFeetBottomHeight>),
    ANIMATOR_ICALL("get_avatarRoot", Animator_Get_Custom_PropAvatarRoot),
    ANIMATOR_ROW("GetBoneTransform", Invoke<&Animator::GetBoneTransform>),
    ANIMATOR_ROW("IsBoneTransform", Invoke<&Animator::IsBoneTransform>),
    ANIMATOR_ICALL("IsControlled", Animator_CUSTOM_IsControlled),
    ANIMATOR_ROW("INTERNAL_CALL_GetIKPositionInternal", Invoke<&Animator::GetGoalPosition>),
    ANIMATOR_ROW("INTERNAL_CALL_SetIKPositionInternal", Invoke<&Animator::SetGoalPosition>),
    ANIMATOR_ROW("INTERNAL_CALL_GetIKRotationInternal", Invoke<&Animator::GetGoalRotation>),
    ANIMATOR_ROW("INTERNAL_CALL_SetIKRotationInternal", Invoke<&Animator::SetGoalRotation>),
    ANIMATOR_ROW("GetIKPositionWeightInternal", Invoke<&Animator::GetGoalWeightPosition>),
    ANIMATOR_ROW("SetIKPositionWeightInternal", Invoke<&Animator::SetGoalWeightPosition>),
    ANIMATOR_ROW("GetIKRotationWeightInternal", Invoke<&Animator::GetGoalWeightRotation>),
    ANIMATOR_ROW("SetIKRotationWeightInternal", Invoke<&Animator::SetGoalWeightRotation>),
    ANIMATOR_ROW("INTERNAL_CALL_GetIKHintPositionInternal", Invoke<&Animator::GetHintPosition>),
    ANIMATOR_ROW("INTERNAL_CALL_SetIKHintPositionInternal", Invoke<&Animator::SetHintPosition>),
    ANIMATOR_ROW("GetHintWeightPositionInternal", Invoke<&Animator::GetHintWeightPosition>),
    ANIMATOR_ROW("SetIKHintPositionWeightInternal", Invoke<&Animator::SetHintWeightPosition>),
    ANIMATOR_ROW("INTERNAL_CALL_SetLookAtPositionInternal", Invoke<&Animator::SetLookAtPosition>),
    ANIMATOR_ICALL("SetLookAtWeightInternal", Animator_CUSTOM_SetLookAtWeightInternal),
    ANIMATOR_ROW("INTERNAL_CALL_SetBoneLocalRotationInternal", Invoke<&Animator::SetBoneLocalRotation>),
    ANIMATOR_ROW("CheckIfInIKPassInternal", Invoke<&Animator::IsInIKPass>),
    ANIMATOR_ROW("StartPlayback", Invoke<&Animator::StartPlayback>),
    ANIMATOR_ROW("StopPlayback", Invoke<&Animator::StopPlayback>),
    ANIMATOR_ROW("get_playbackTime", Get<&Animator::GetPlaybackTime>),
    ANIMATOR_ROW("set_playbackTime", Set<&Animator::SetPlaybackTime>),
    ANIMATOR_ROW("StartRecording", Invoke<&Animator::StartRecording>),
    ANIMATOR_ROW("StopRecording", Invoke<&Animator::StopRecording>),
    ANIMATOR_ROW("get_recorderStartTime", Get<&Animator::GetRecorderStartTime>),
    ANIMATOR_ICALL("set_recorderStartTime", Animator_Set_Custom_PropRecorderStartTime),
    ANIMATOR_ROW("get_recorderStopTime", Get<&Animator::GetRecorderStopTime>),
    ANIMATOR_ICALL("set_recorderStopTime", Animator_Set_Custom_PropRecorderStopTime),
    ANIMATOR_ROW("get_recorderMode", Get<&Animator::GetRecorderMode>),
    ANIMATOR_ROW("get_isOptimizable", Get<&Animator::IsOptimizable>),
    ANIMATOR_ROW("get_isInitialized", Get<&Animator::IsInitialized>),
    ANIMATOR_ROW("get_hasTransformHierarchy", Get<&Animator::GetHasTransformHierarchy>),
    ANIMATOR_ROW("get_allowConstantClipSamplingOptimization", Get<&Animator::GetAllowConstantClipSamplingOptimization>),
    ANIMATOR_ROW("set_allowConstantClipSamplingOptimization", Set<&Animator::SetAllowConstantClipSamplingOptimization>),
    ANIMATOR_ROW("get_updateMode", Get<&Animator::GetUpdateMode>),
    ANIMATOR_ROW("set_updateMode", Set<&Animator::SetUpdateMode>),
    ANIMATOR_ROW("get_cullingMode", Get<&Animator::GetCullingMode>),
    ANIMATOR_ROW("set_cullingMode", Set<&Animator::SetCullingMode>),
    ANIMATOR_ROW("get_speed", Get<&Animator::GetSpeed>),
    ANIMATOR_ROW("set_speed", Set<&Animator::SetSpeed>),
    ANIMATOR_ICALL("GetStats", Animator_CUSTOM_GetStats),
    ANIMATOR_ROW("Update", Invoke<&Animator::UpdateWithDelta>),
    ANIMATOR_ROW("Rebind", Invoke<&Animator::Rebind>),
    ANIMATOR_ROW("get_logWarnings", Get<&Animator::GetLogWarnings>),
    ANIMATOR_ROW("set_logWarnings", Set<&Animator::SetLogWarnings>),
    ANIMATOR_ROW("get_fireEvents", Get<&Animator::GetFireEvents>),
    ANIMATOR_ROW("set_fireEvents", Set<&Animator::SetFireEvents>),
    ANIMATOR_ICALL("GetBehaviour", Animator_CUSTOM_GetBehaviour),
    ANIMATOR_ICALL("GetBehaviours", Animator_CUSTOM_GetBehaviours),
    ANIMATOR_ROW("get_avatar", Get<&Animator::GetAvatar>),
    ANIMATOR_ROW("set_avatar", Set<&Animator::SetAvatar>),
    ANIMATOR_ROW("get_runtimeAnimatorController", Get<&Animator::GetRuntimeAnimatorController>),
    ANIMATOR_ROW("set_runtimeAnimatorController", Set<&Animator::SetRuntimeAnimatorController>),
};
#undef ANIMATOR_ROW
#undef ANIMATOR_ICALL
} // namespace

const bindings::ICallEntry* GetAnimatorICalls(size_t& count)
{
    count = sizeof(kAnimatorICalls) / sizeof(kAnimatorICalls[0]);
    return kAnimatorICalls;
}

void ExportAnimatorBindings()
{
    bindings::RegisterICalls(kAnimatorICalls);
}
