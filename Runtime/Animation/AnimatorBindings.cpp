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
using bindings::InstanceOrRaise;
using bindings::ToBool;

MonoString* ManagedStringOf(const NorvoStr& text)
{
    return scripting_string_new(text.c_str(), std::uint32_t(text.size()));
}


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
    return ManagedStringOf(InstanceOrRaise<Animator>(self).ResolveHash(hash));
}

// ---- layers ----

int Animator_Get_Custom_PropLayerCount(MonoObject* self)
{
    CheckMainThread("get_layerCount");
    return InstanceOrRaise<Animator>(self).GetLayerCount();
}

MonoString* Animator_CUSTOM_GetLayerName(MonoObject* self, int layer)
{
    CheckMainThread("GetLayerName");
    return ManagedStringOf(InstanceOrRaise<Animator>(self).GetLayerName(layer));
}

int Animator_CUSTOM_GetLayerIndex(MonoObject* self, MonoString* name)
{
    CheckMainThread("GetLayerIndex");
    Animator& animator = InstanceOrRaise<Animator>(self);
    return animator.GetLayerIndex(name != nullptr ? scripting_cpp_string_for(name) : std::string());
}

float Animator_CUSTOM_GetLayerWeight(MonoObject* self, int layer)
{
    CheckMainThread("GetLayerWeight");
    return InstanceOrRaise<Animator>(self).GetLayerWeight(layer);
}

void Animator_CUSTOM_SetLayerWeight(MonoObject* self, int layer, float weight)
{
    CheckMainThread("SetLayerWeight");
    InstanceOrRaise<Animator>(self).SetLayerWeight(layer, weight);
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

unsigned char Animator_CUSTOM_IsInTransition(MonoObject* self, int layer)
{
    CheckMainThread("IsInTransition");
    return ToBool(InstanceOrRaise<Animator>(self).IsInTransition(layer));
}

unsigned char Animator_CUSTOM_HasState(MonoObject* self, int layer, int stateID)
{
    CheckMainThread("HasState");
    return ToBool(InstanceOrRaise<Animator>(self).HasState(layer, stateID));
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

// ---- root motion and target matching ----

void Animator_CUSTOM_INTERNAL_get_deltaPosition(MonoObject* self, Vector3f* value)
{
    CheckMainThread("INTERNAL_get_deltaPosition");
    *value = InstanceOrRaise<Animator>(self).GetDeltaPosition();
}

void Animator_CUSTOM_INTERNAL_get_deltaRotation(MonoObject* self, Quaternionf* value)
{
    CheckMainThread("INTERNAL_get_deltaRotation");
    *value = InstanceOrRaise<Animator>(self).GetDeltaRotation();
}

void Animator_CUSTOM_INTERNAL_get_velocity(MonoObject* self, Vector3f* value)
{
    CheckMainThread("INTERNAL_get_velocity");
    *value = InstanceOrRaise<Animator>(self).GetVelocity();
}

void Animator_CUSTOM_INTERNAL_get_angularVelocity(MonoObject* self, Vector3f* value)
{
    CheckMainThread("INTERNAL_get_angularVelocity");
    *value = InstanceOrRaise<Animator>(self).GetAngualrVelocity();
}

void Animator_CUSTOM_INTERNAL_get_rootPosition(MonoObject* self, Vector3f* value)
{
    CheckMainThread("INTERNAL_get_rootPosition");
    *value = InstanceOrRaise<Animator>(self).GetAvatarPosition();
}

void Animator_CUSTOM_INTERNAL_set_rootPosition(MonoObject* self, const Vector3f* value)
{
    CheckMainThread("INTERNAL_set_rootPosition");
    InstanceOrRaise<Animator>(self).SetAvatarPosition(*value);
}

void Animator_CUSTOM_INTERNAL_get_rootRotation(MonoObject* self, Quaternionf* value)
{
    CheckMainThread("INTERNAL_get_rootRotation");
    *value = InstanceOrRaise<Animator>(self).GetAvatarRotation();
}

void Animator_CUSTOM_INTERNAL_set_rootRotation(MonoObject* self, const Quaternionf* value)
{
    CheckMainThread("INTERNAL_set_rootRotation");
    InstanceOrRaise<Animator>(self).SetAvatarRotation(*value);
}

unsigned char Animator_Get_Custom_PropApplyRootMotion(MonoObject* self)
{
    CheckMainThread("get_applyRootMotion");
    return ToBool(InstanceOrRaise<Animator>(self).GetApplyRootMotion());
}

void Animator_Set_Custom_PropApplyRootMotion(MonoObject* self, unsigned char value)
{
    CheckMainThread("set_applyRootMotion");
    InstanceOrRaise<Animator>(self).SetApplyRootMotion(value != 0);
}

unsigned char Animator_Get_Custom_PropLinearVelocityBlending(MonoObject* self)
{
    CheckMainThread("get_linearVelocityBlending");
    return ToBool(InstanceOrRaise<Animator>(self).GetLinearVelocityBlending());
}

void Animator_Set_Custom_PropLinearVelocityBlending(MonoObject* self, unsigned char value)
{
    CheckMainThread("set_linearVelocityBlending");
    InstanceOrRaise<Animator>(self).SetLinearVelocityBlending(value != 0);
}

unsigned char Animator_Get_Custom_PropHasRootMotion(MonoObject* self)
{
    CheckMainThread("get_hasRootMotion");
    return ToBool(InstanceOrRaise<Animator>(self).HasRootMotion());
}

unsigned char Animator_Get_Custom_PropIsRootPositionOrRotationControlledByCurves(MonoObject* self)
{
    CheckMainThread("get_isRootPositionOrRotationControlledByCurves");
    return ToBool(InstanceOrRaise<Animator>(self).IsRootTranslationOrRotationControllerByCurves());
}

float Animator_Get_Custom_PropGravityWeight(MonoObject* self)
{
    CheckMainThread("get_gravityWeight");
    return InstanceOrRaise<Animator>(self).GetGravityWeight();
}

void Animator_CUSTOM_ApplyBuiltinRootMotion(MonoObject* self)
{
    CheckMainThread("ApplyBuiltinRootMotion");
    InstanceOrRaise<Animator>(self).ApplyBuiltinRootMotion();
}

void Animator_CUSTOM_INTERNAL_CALL_MatchTarget(MonoObject* self, const Vector3f* matchPosition, const Quaternionf* matchRotation, int targetBodyPart,
                                               const MatchTargetWeightMask* weightMask, float startNormalizedTime, float targetNormalizedTime)
{
    CheckMainThread("INTERNAL_CALL_MatchTarget");
    InstanceOrRaise<Animator>(self).MatchTarget(*matchPosition, *matchRotation, targetBodyPart, *weightMask, startNormalizedTime, targetNormalizedTime);
}

void Animator_CUSTOM_InterruptMatchTarget(MonoObject* self, unsigned char completeMatch)
{
    CheckMainThread("InterruptMatchTarget");
    InstanceOrRaise<Animator>(self).InterruptMatchTarget(completeMatch != 0);
}

unsigned char Animator_Get_Custom_PropIsMatchingTarget(MonoObject* self)
{
    CheckMainThread("get_isMatchingTarget");
    return ToBool(InstanceOrRaise<Animator>(self).IsMatchingTarget());
}

void Animator_CUSTOM_SetTarget(MonoObject* self, int targetIndex, float targetNormalizedTime)
{
    CheckMainThread("SetTarget");
    InstanceOrRaise<Animator>(self).SetTarget(targetIndex, targetNormalizedTime);
}

void Animator_CUSTOM_INTERNAL_get_targetPosition(MonoObject* self, Vector3f* value)
{
    CheckMainThread("INTERNAL_get_targetPosition");
    *value = InstanceOrRaise<Animator>(self).GetTargetPosition();
}

void Animator_CUSTOM_INTERNAL_get_targetRotation(MonoObject* self, Quaternionf* value)
{
    CheckMainThread("INTERNAL_get_targetRotation");
    *value = InstanceOrRaise<Animator>(self).GetTargetRotation();
}

void Animator_CUSTOM_INTERNAL_get_pivotPosition(MonoObject* self, Vector3f* value)
{
    CheckMainThread("INTERNAL_get_pivotPosition");
    *value = InstanceOrRaise<Animator>(self).GetPivotPosition();
}

// ---- humanoid ----

unsigned char Animator_Get_Custom_PropIsHuman(MonoObject* self)
{
    CheckMainThread("get_isHuman");
    return ToBool(InstanceOrRaise<Animator>(self).IsHuman());
}

float Animator_Get_Custom_PropHumanScale(MonoObject* self)
{
    CheckMainThread("get_humanScale");
    return InstanceOrRaise<Animator>(self).GetHumanScale();
}

unsigned char Animator_Get_Custom_PropLayersAffectMassCenter(MonoObject* self)
{
    CheckMainThread("get_layersAffectMassCenter");
    return ToBool(InstanceOrRaise<Animator>(self).GetLayersAffectMassCenter());
}

void Animator_Set_Custom_PropLayersAffectMassCenter(MonoObject* self, unsigned char value)
{
    CheckMainThread("set_layersAffectMassCenter");
    InstanceOrRaise<Animator>(self).SetLayersAffectMassCenter(value != 0);
}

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

unsigned char Animator_CUSTOM_CheckIfInIKPassInternal(MonoObject* self)
{
    CheckMainThread("CheckIfInIKPassInternal");
    return ToBool(InstanceOrRaise<Animator>(self).IsInIKPass());
}

void Animator_CUSTOM_INTERNAL_get_bodyPosition(MonoObject* self, Vector3f* value)
{
    CheckMainThread("INTERNAL_get_bodyPosition");
    *value = InstanceOrRaise<Animator>(self).GetBodyPosition();
}

void Animator_CUSTOM_INTERNAL_set_bodyPosition(MonoObject* self, const Vector3f* value)
{
    CheckMainThread("INTERNAL_set_bodyPosition");
    InstanceOrRaise<Animator>(self).SetBodyPosition(*value);
}

void Animator_CUSTOM_INTERNAL_get_bodyRotation(MonoObject* self, Quaternionf* value)
{
    CheckMainThread("INTERNAL_get_bodyRotation");
    *value = InstanceOrRaise<Animator>(self).GetBodyRotation();
}

void Animator_CUSTOM_INTERNAL_set_bodyRotation(MonoObject* self, const Quaternionf* value)
{
    CheckMainThread("INTERNAL_set_bodyRotation");
    InstanceOrRaise<Animator>(self).SetBodyRotation(*value);
}

float Animator_Get_Custom_PropFeetPivotActive(MonoObject* self)
{
    CheckMainThread("get_feetPivotActive");
    return InstanceOrRaise<Animator>(self).GetFeetPivotActive();
}

void Animator_Set_Custom_PropFeetPivotActive(MonoObject* self, float value)
{
    CheckMainThread("set_feetPivotActive");
    InstanceOrRaise<Animator>(self).SetFeetPivotActive(value);
}

float Animator_Get_Custom_PropPivotWeight(MonoObject* self)
{
    CheckMainThread("get_pivotWeight");
    return InstanceOrRaise<Animator>(self).GetPivotWeight();
}

unsigned char Animator_Get_Custom_PropStabilizeFeet(MonoObject* self)
{
    CheckMainThread("get_stabilizeFeet");
    return ToBool(InstanceOrRaise<Animator>(self).GetStabilizeFeet());
}

void Animator_Set_Custom_PropStabilizeFeet(MonoObject* self, unsigned char value)
{
    CheckMainThread("set_stabilizeFeet");
    InstanceOrRaise<Animator>(self).SetStabilizeFeet(value != 0);
}

float Animator_Get_Custom_PropLeftFeetBottomHeight(MonoObject* self)
{
    CheckMainThread("get_leftFeetBottomHeight");
    return InstanceOrRaise<Animator>(self).GetLeftFeetBottomHeight();
}

float Animator_Get_Custom_PropRightFeetBottomHeight(MonoObject* self)
{
    CheckMainThread("get_rightFeetBottomHeight");
    return InstanceOrRaise<Animator>(self).GetRightFeetBottomHeight();
}

MonoObject* Animator_CUSTOM_GetBoneTransform(MonoObject* self, int humanBone)
{
    CheckMainThread("GetBoneTransform");
    return Scripting::ScriptingWrapperFor(InstanceOrRaise<Animator>(self).GetBoneTransform(humanBone));
}

unsigned char Animator_CUSTOM_IsBoneTransform(MonoObject* self, MonoObject* transform)
{
    CheckMainThread("IsBoneTransform");
    return ToBool(InstanceOrRaise<Animator>(self).IsBoneTransform(bindings::NativeOf<Transform>(transform)));
}

// ---- inverse kinematics ----

void Animator_CUSTOM_INTERNAL_CALL_GetIKPositionInternal(MonoObject* self, int goal, Vector3f* value)
{
    CheckMainThread("INTERNAL_CALL_GetIKPositionInternal");
    *value = InstanceOrRaise<Animator>(self).GetGoalPosition(goal);
}

void Animator_CUSTOM_INTERNAL_CALL_SetIKPositionInternal(MonoObject* self, int goal, const Vector3f* position)
{
    CheckMainThread("INTERNAL_CALL_SetIKPositionInternal");
    InstanceOrRaise<Animator>(self).SetGoalPosition(goal, *position);
}

void Animator_CUSTOM_INTERNAL_CALL_GetIKRotationInternal(MonoObject* self, int goal, Quaternionf* value)
{
    CheckMainThread("INTERNAL_CALL_GetIKRotationInternal");
    *value = InstanceOrRaise<Animator>(self).GetGoalRotation(goal);
}

void Animator_CUSTOM_INTERNAL_CALL_SetIKRotationInternal(MonoObject* self, int goal, const Quaternionf* rotation)
{
    CheckMainThread("INTERNAL_CALL_SetIKRotationInternal");
    InstanceOrRaise<Animator>(self).SetGoalRotation(goal, *rotation);
}

float Animator_CUSTOM_GetIKPositionWeightInternal(MonoObject* self, int goal)
{
    CheckMainThread("GetIKPositionWeightInternal");
    return InstanceOrRaise<Animator>(self).GetGoalWeightPosition(goal);
}

void Animator_CUSTOM_SetIKPositionWeightInternal(MonoObject* self, int goal, float weight)
{
    CheckMainThread("SetIKPositionWeightInternal");
    InstanceOrRaise<Animator>(self).SetGoalWeightPosition(goal, weight);
}

float Animator_CUSTOM_GetIKRotationWeightInternal(MonoObject* self, int goal)
{
    CheckMainThread("GetIKRotationWeightInternal");
    return InstanceOrRaise<Animator>(self).GetGoalWeightRotation(goal);
}

void Animator_CUSTOM_SetIKRotationWeightInternal(MonoObject* self, int goal, float weight)
{
    CheckMainThread("SetIKRotationWeightInternal");
    InstanceOrRaise<Animator>(self).SetGoalWeightRotation(goal, weight);
}

void Animator_CUSTOM_INTERNAL_CALL_GetIKHintPositionInternal(MonoObject* self, int hint, Vector3f* value)
{
    CheckMainThread("INTERNAL_CALL_GetIKHintPositionInternal");
    *value = InstanceOrRaise<Animator>(self).GetHintPosition(hint);
}

void Animator_CUSTOM_INTERNAL_CALL_SetIKHintPositionInternal(MonoObject* self, int hint, const Vector3f* position)
{
    CheckMainThread("INTERNAL_CALL_SetIKHintPositionInternal");
    InstanceOrRaise<Animator>(self).SetHintPosition(hint, *position);
}

float Animator_CUSTOM_GetHintWeightPositionInternal(MonoObject* self, int hint)
{
    CheckMainThread("GetHintWeightPositionInternal");
    return InstanceOrRaise<Animator>(self).GetHintWeightPosition(hint);
}

void Animator_CUSTOM_SetIKHintPositionWeightInternal(MonoObject* self, int hint, float weight)
{
    CheckMainThread("SetIKHintPositionWeightInternal");
    InstanceOrRaise<Animator>(self).SetHintWeightPosition(hint, weight);
}

void Animator_CUSTOM_INTERNAL_CALL_SetLookAtPositionInternal(MonoObject* self, const Vector3f* position)
{
    CheckMainThread("INTERNAL_CALL_SetLookAtPositionInternal");
    InstanceOrRaise<Animator>(self).SetLookAtPosition(*position);
}

// The overall weight scales body, head and eyes; the clamp weight stays as given.
void Animator_CUSTOM_SetLookAtWeightInternal(MonoObject* self, float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
{
    CheckMainThread("SetLookAtWeightInternal");
    InstanceOrRaise<Animator>(self).SetLookAtBodyWeight(bodyWeight * weight);
    InstanceOrRaise<Animator>(self).SetLookAtHeadWeight(headWeight * weight);
    InstanceOrRaise<Animator>(self).SetLookAtEyesWeight(eyesWeight * weight);
    InstanceOrRaise<Animator>(self).SetLookAtClampWeight(clampWeight);
}

void Animator_CUSTOM_INTERNAL_CALL_SetBoneLocalRotationInternal(MonoObject* self, int humanBone, const Quaternionf* rotation)
{
    CheckMainThread("INTERNAL_CALL_SetBoneLocalRotationInternal");
    InstanceOrRaise<Animator>(self).SetBoneLocalRotation(humanBone, *rotation);
}

// ---- recording and playback ----

void Animator_CUSTOM_StartPlayback(MonoObject* self)
{
    CheckMainThread("StartPlayback");
    InstanceOrRaise<Animator>(self).StartPlayback();
}

void Animator_CUSTOM_StopPlayback(MonoObject* self)
{
    CheckMainThread("StopPlayback");
    InstanceOrRaise<Animator>(self).StopPlayback();
}

float Animator_Get_Custom_PropPlaybackTime(MonoObject* self)
{
    CheckMainThread("get_playbackTime");
    return InstanceOrRaise<Animator>(self).GetPlaybackTime();
}

void Animator_Set_Custom_PropPlaybackTime(MonoObject* self, float time)
{
    CheckMainThread("set_playbackTime");
    InstanceOrRaise<Animator>(self).SetPlaybackTime(time);
}

void Animator_CUSTOM_StartRecording(MonoObject* self, int frameCount)
{
    CheckMainThread("StartRecording");
    InstanceOrRaise<Animator>(self).StartRecording(frameCount);
}

void Animator_CUSTOM_StopRecording(MonoObject* self)
{
    CheckMainThread("StopRecording");
    InstanceOrRaise<Animator>(self).StopRecording();
}

float Animator_Get_Custom_PropRecorderStartTime(MonoObject* self)
{
    CheckMainThread("get_recorderStartTime");
    return InstanceOrRaise<Animator>(self).GetRecorderStartTime();
}

// The recorder's times are its own to set: the setters only check the thread.
void Animator_Set_Custom_PropRecorderStartTime(MonoObject*, float)
{
    CheckMainThread("set_recorderStartTime");
}

float Animator_Get_Custom_PropRecorderStopTime(MonoObject* self)
{
    CheckMainThread("get_recorderStopTime");
    return InstanceOrRaise<Animator>(self).GetRecorderStopTime();
}

void Animator_Set_Custom_PropRecorderStopTime(MonoObject*, float)
{
    CheckMainThread("set_recorderStopTime");
}

int Animator_Get_Custom_PropRecorderMode(MonoObject* self)
{
    CheckMainThread("get_recorderMode");
    return int(InstanceOrRaise<Animator>(self).GetRecorderMode());
}

// ---- settings and state ----

unsigned char Animator_Get_Custom_PropIsOptimizable(MonoObject* self)
{
    CheckMainThread("get_isOptimizable");
    return ToBool(InstanceOrRaise<Animator>(self).IsOptimizable());
}

unsigned char Animator_Get_Custom_PropIsInitialized(MonoObject* self)
{
    CheckMainThread("get_isInitialized");
    return ToBool(InstanceOrRaise<Animator>(self).IsInitialized());
}

unsigned char Animator_Get_Custom_PropHasTransformHierarchy(MonoObject* self)
{
    CheckMainThread("get_hasTransformHierarchy");
    return ToBool(InstanceOrRaise<Animator>(self).GetHasTransformHierarchy());
}

unsigned char Animator_Get_Custom_PropAllowConstantClipSamplingOptimization(MonoObject* self)
{
    CheckMainThread("get_allowConstantClipSamplingOptimization");
    return ToBool(InstanceOrRaise<Animator>(self).GetAllowConstantClipSamplingOptimization());
}

void Animator_Set_Custom_PropAllowConstantClipSamplingOptimization(MonoObject* self, unsigned char value)
{
    CheckMainThread("set_allowConstantClipSamplingOptimization");
    InstanceOrRaise<Animator>(self).SetAllowConstantClipSamplingOptimization(value != 0);
}

int Animator_Get_Custom_PropUpdateMode(MonoObject* self)
{
    CheckMainThread("get_updateMode");
    return int(InstanceOrRaise<Animator>(self).GetUpdateMode());
}

void Animator_Set_Custom_PropUpdateMode(MonoObject* self, int mode)
{
    CheckMainThread("set_updateMode");
    InstanceOrRaise<Animator>(self).SetUpdateMode(Animator::UpdateMode(mode));
}

int Animator_Get_Custom_PropCullingMode(MonoObject* self)
{
    CheckMainThread("get_cullingMode");
    return int(InstanceOrRaise<Animator>(self).GetCullingMode());
}

void Animator_Set_Custom_PropCullingMode(MonoObject* self, int mode)
{
    CheckMainThread("set_cullingMode");
    InstanceOrRaise<Animator>(self).SetCullingMode(Animator::CullingMode(mode));
}

float Animator_Get_Custom_PropSpeed(MonoObject* self)
{
    CheckMainThread("get_speed");
    return InstanceOrRaise<Animator>(self).GetSpeed();
}

void Animator_Set_Custom_PropSpeed(MonoObject* self, float speed)
{
    CheckMainThread("set_speed");
    InstanceOrRaise<Animator>(self).SetSpeed(speed);
}

MonoString* Animator_CUSTOM_GetStats(MonoObject* self)
{
    CheckMainThread("GetStats");
    const std::string stats = InstanceOrRaise<Animator>(self).GetStats();
    return scripting_string_new(stats.c_str(), std::uint32_t(stats.size()));
}

void Animator_CUSTOM_Update(MonoObject* self, float deltaTime)
{
    CheckMainThread("Update");
    InstanceOrRaise<Animator>(self).UpdateWithDelta(deltaTime);
}

void Animator_CUSTOM_Rebind(MonoObject* self)
{
    CheckMainThread("Rebind");
    InstanceOrRaise<Animator>(self).Rebind();
}

unsigned char Animator_Get_Custom_PropLogWarnings(MonoObject* self)
{
    CheckMainThread("get_logWarnings");
    return ToBool(InstanceOrRaise<Animator>(self).GetLogWarnings());
}

void Animator_Set_Custom_PropLogWarnings(MonoObject* self, unsigned char value)
{
    CheckMainThread("set_logWarnings");
    InstanceOrRaise<Animator>(self).SetLogWarnings(value != 0);
}

unsigned char Animator_Get_Custom_PropFireEvents(MonoObject* self)
{
    CheckMainThread("get_fireEvents");
    return ToBool(InstanceOrRaise<Animator>(self).GetFireEvents());
}

void Animator_Set_Custom_PropFireEvents(MonoObject* self, unsigned char value)
{
    CheckMainThread("set_fireEvents");
    InstanceOrRaise<Animator>(self).SetFireEvents(value != 0);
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

// ---- avatar and controller ----

MonoObject* Animator_Get_Custom_PropAvatar(MonoObject* self)
{
    CheckMainThread("get_avatar");
    return Scripting::ScriptingWrapperFor(InstanceOrRaise<Animator>(self).GetAvatar());
}

void Animator_Set_Custom_PropAvatar(MonoObject* self, MonoObject* avatar)
{
    CheckMainThread("set_avatar");
    InstanceOrRaise<Animator>(self).SetAvatar(bindings::NativeOf<Avatar>(avatar));
}

MonoObject* Animator_Get_Custom_PropRuntimeAnimatorController(MonoObject* self)
{
    CheckMainThread("get_runtimeAnimatorController");
    return Scripting::ScriptingWrapperFor(InstanceOrRaise<Animator>(self).GetRuntimeAnimatorController());
}

void Animator_Set_Custom_PropRuntimeAnimatorController(MonoObject* self, MonoObject* controller)
{
    CheckMainThread("set_runtimeAnimatorController");
    InstanceOrRaise<Animator>(self).SetRuntimeAnimatorController(bindings::NativeOf<RuntimeAnimatorController>(controller));
}

const bindings::ICallEntry kAnimatorICalls[] = {
    NORVO_ICALL("NorvoEngine.Animator::SetFloatString", Animator_CUSTOM_SetFloatString),
    NORVO_ICALL("NorvoEngine.Animator::SetFloatID", Animator_CUSTOM_SetFloatID),
    NORVO_ICALL("NorvoEngine.Animator::GetFloatString", Animator_CUSTOM_GetFloatString),
    NORVO_ICALL("NorvoEngine.Animator::GetFloatID", Animator_CUSTOM_GetFloatID),
    NORVO_ICALL("NorvoEngine.Animator::SetBoolString", Animator_CUSTOM_SetBoolString),
    NORVO_ICALL("NorvoEngine.Animator::SetBoolID", Animator_CUSTOM_SetBoolID),
    NORVO_ICALL("NorvoEngine.Animator::GetBoolString", Animator_CUSTOM_GetBoolString),
    NORVO_ICALL("NorvoEngine.Animator::GetBoolID", Animator_CUSTOM_GetBoolID),
    NORVO_ICALL("NorvoEngine.Animator::SetIntegerString", Animator_CUSTOM_SetIntegerString),
    NORVO_ICALL("NorvoEngine.Animator::SetIntegerID", Animator_CUSTOM_SetIntegerID),
    NORVO_ICALL("NorvoEngine.Animator::GetIntegerString", Animator_CUSTOM_GetIntegerString),
    NORVO_ICALL("NorvoEngine.Animator::GetIntegerID", Animator_CUSTOM_GetIntegerID),
    NORVO_ICALL("NorvoEngine.Animator::SetTriggerString", Animator_CUSTOM_SetTriggerString),
    NORVO_ICALL("NorvoEngine.Animator::SetTriggerID", Animator_CUSTOM_SetTriggerID),
    NORVO_ICALL("NorvoEngine.Animator::ResetTriggerString", Animator_CUSTOM_ResetTriggerString),
    NORVO_ICALL("NorvoEngine.Animator::ResetTriggerID", Animator_CUSTOM_ResetTriggerID),
    NORVO_ICALL("NorvoEngine.Animator::IsParameterControlledByCurveString", Animator_CUSTOM_IsParameterControlledByCurveString),
    NORVO_ICALL("NorvoEngine.Animator::IsParameterControlledByCurveID", Animator_CUSTOM_IsParameterControlledByCurveID),
    NORVO_ICALL("NorvoEngine.Animator::SetFloatStringDamp", Animator_CUSTOM_SetFloatStringDamp),
    NORVO_ICALL("NorvoEngine.Animator::SetFloatIDDamp", Animator_CUSTOM_SetFloatIDDamp),
    NORVO_ICALL("NorvoEngine.Animator::get_parameters", Animator_Get_Custom_PropParameters),
    NORVO_ICALL("NorvoEngine.Animator::get_parameterCount", Animator_Get_Custom_PropParameterCount),
    NORVO_ICALL("NorvoEngine.Animator::StringToHash", Animator_CUSTOM_StringToHash),
    NORVO_ICALL("NorvoEngine.Animator::ResolveHash", Animator_CUSTOM_ResolveHash),
    NORVO_ICALL("NorvoEngine.Animator::get_layerCount", Animator_Get_Custom_PropLayerCount),
    NORVO_ICALL("NorvoEngine.Animator::GetLayerName", Animator_CUSTOM_GetLayerName),
    NORVO_ICALL("NorvoEngine.Animator::GetLayerIndex", Animator_CUSTOM_GetLayerIndex),
    NORVO_ICALL("NorvoEngine.Animator::GetLayerWeight", Animator_CUSTOM_GetLayerWeight),
    NORVO_ICALL("NorvoEngine.Animator::SetLayerWeight", Animator_CUSTOM_SetLayerWeight),
    NORVO_ICALL("NorvoEngine.Animator::GetCurrentAnimatorStateInfo", Animator_CUSTOM_GetCurrentAnimatorStateInfo),
    NORVO_ICALL("NorvoEngine.Animator::GetNextAnimatorStateInfo", Animator_CUSTOM_GetNextAnimatorStateInfo),
    NORVO_ICALL("NorvoEngine.Animator::GetAnimatorTransitionInfo", Animator_CUSTOM_GetAnimatorTransitionInfo),
    NORVO_ICALL("NorvoEngine.Animator::IsInTransition", Animator_CUSTOM_IsInTransition),
    NORVO_ICALL("NorvoEngine.Animator::HasState", Animator_CUSTOM_HasState),
    NORVO_ICALL("NorvoEngine.Animator::Play", Animator_CUSTOM_Play),
    NORVO_ICALL("NorvoEngine.Animator::PlayInFixedTime", Animator_CUSTOM_PlayInFixedTime),
    NORVO_ICALL("NorvoEngine.Animator::CrossFade", Animator_CUSTOM_CrossFade),
    NORVO_ICALL("NorvoEngine.Animator::CrossFadeInFixedTime", Animator_CUSTOM_CrossFadeInFixedTime),
    NORVO_ICALL("NorvoEngine.Animator::GetCurrentAnimatorClipInfo", Animator_CUSTOM_GetCurrentAnimatorClipInfo),
    NORVO_ICALL("NorvoEngine.Animator::GetNextAnimatorClipInfo", Animator_CUSTOM_GetNextAnimatorClipInfo),
    NORVO_ICALL("NorvoEngine.AnimatorClipInfo::ClipInstanceToScriptingObject", AnimatorClipInfo_CUSTOM_ClipInstanceToScriptingObject),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_get_deltaPosition", Animator_CUSTOM_INTERNAL_get_deltaPosition),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_get_deltaRotation", Animator_CUSTOM_INTERNAL_get_deltaRotation),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_get_velocity", Animator_CUSTOM_INTERNAL_get_velocity),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_get_angularVelocity", Animator_CUSTOM_INTERNAL_get_angularVelocity),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_get_rootPosition", Animator_CUSTOM_INTERNAL_get_rootPosition),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_set_rootPosition", Animator_CUSTOM_INTERNAL_set_rootPosition),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_get_rootRotation", Animator_CUSTOM_INTERNAL_get_rootRotation),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_set_rootRotation", Animator_CUSTOM_INTERNAL_set_rootRotation),
    NORVO_ICALL("NorvoEngine.Animator::get_applyRootMotion", Animator_Get_Custom_PropApplyRootMotion),
    NORVO_ICALL("NorvoEngine.Animator::set_applyRootMotion", Animator_Set_Custom_PropApplyRootMotion),
    NORVO_ICALL("NorvoEngine.Animator::get_linearVelocityBlending", Animator_Get_Custom_PropLinearVelocityBlending),
    NORVO_ICALL("NorvoEngine.Animator::set_linearVelocityBlending", Animator_Set_Custom_PropLinearVelocityBlending),
    NORVO_ICALL("NorvoEngine.Animator::get_hasRootMotion", Animator_Get_Custom_PropHasRootMotion),
    NORVO_ICALL("NorvoEngine.Animator::get_isRootPositionOrRotationControlledByCurves", Animator_Get_Custom_PropIsRootPositionOrRotationControlledByCurves),
    NORVO_ICALL("NorvoEngine.Animator::get_gravityWeight", Animator_Get_Custom_PropGravityWeight),
    NORVO_ICALL("NorvoEngine.Animator::ApplyBuiltinRootMotion", Animator_CUSTOM_ApplyBuiltinRootMotion),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_CALL_MatchTarget", Animator_CUSTOM_INTERNAL_CALL_MatchTarget),
    NORVO_ICALL("NorvoEngine.Animator::InterruptMatchTarget", Animator_CUSTOM_InterruptMatchTarget),
    NORVO_ICALL("NorvoEngine.Animator::get_isMatchingTarget", Animator_Get_Custom_PropIsMatchingTarget),
    NORVO_ICALL("NorvoEngine.Animator::SetTarget", Animator_CUSTOM_SetTarget),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_get_targetPosition", Animator_CUSTOM_INTERNAL_get_targetPosition),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_get_targetRotation", Animator_CUSTOM_INTERNAL_get_targetRotation),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_get_pivotPosition", Animator_CUSTOM_INTERNAL_get_pivotPosition),
    NORVO_ICALL("NorvoEngine.Animator::get_isHuman", Animator_Get_Custom_PropIsHuman),
    NORVO_ICALL("NorvoEngine.Animator::get_humanScale", Animator_Get_Custom_PropHumanScale),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_get_bodyPosition", Animator_CUSTOM_INTERNAL_get_bodyPosition),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_set_bodyPosition", Animator_CUSTOM_INTERNAL_set_bodyPosition),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_get_bodyRotation", Animator_CUSTOM_INTERNAL_get_bodyRotation),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_set_bodyRotation", Animator_CUSTOM_INTERNAL_set_bodyRotation),
    NORVO_ICALL("NorvoEngine.Animator::get_feetPivotActive", Animator_Get_Custom_PropFeetPivotActive),
    NORVO_ICALL("NorvoEngine.Animator::set_feetPivotActive", Animator_Set_Custom_PropFeetPivotActive),
    NORVO_ICALL("NorvoEngine.Animator::get_pivotWeight", Animator_Get_Custom_PropPivotWeight),
    NORVO_ICALL("NorvoEngine.Animator::get_stabilizeFeet", Animator_Get_Custom_PropStabilizeFeet),
    NORVO_ICALL("NorvoEngine.Animator::set_stabilizeFeet", Animator_Set_Custom_PropStabilizeFeet),
    NORVO_ICALL("NorvoEngine.Animator::get_layersAffectMassCenter", Animator_Get_Custom_PropLayersAffectMassCenter),
    NORVO_ICALL("NorvoEngine.Animator::set_layersAffectMassCenter", Animator_Set_Custom_PropLayersAffectMassCenter),
    NORVO_ICALL("NorvoEngine.Animator::get_leftFeetBottomHeight", Animator_Get_Custom_PropLeftFeetBottomHeight),
    NORVO_ICALL("NorvoEngine.Animator::get_rightFeetBottomHeight", Animator_Get_Custom_PropRightFeetBottomHeight),
    NORVO_ICALL("NorvoEngine.Animator::get_avatarRoot", Animator_Get_Custom_PropAvatarRoot),
    NORVO_ICALL("NorvoEngine.Animator::GetBoneTransform", Animator_CUSTOM_GetBoneTransform),
    NORVO_ICALL("NorvoEngine.Animator::IsBoneTransform", Animator_CUSTOM_IsBoneTransform),
    NORVO_ICALL("NorvoEngine.Animator::IsControlled", Animator_CUSTOM_IsControlled),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_CALL_GetIKPositionInternal", Animator_CUSTOM_INTERNAL_CALL_GetIKPositionInternal),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_CALL_SetIKPositionInternal", Animator_CUSTOM_INTERNAL_CALL_SetIKPositionInternal),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_CALL_GetIKRotationInternal", Animator_CUSTOM_INTERNAL_CALL_GetIKRotationInternal),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_CALL_SetIKRotationInternal", Animator_CUSTOM_INTERNAL_CALL_SetIKRotationInternal),
    NORVO_ICALL("NorvoEngine.Animator::GetIKPositionWeightInternal", Animator_CUSTOM_GetIKPositionWeightInternal),
    NORVO_ICALL("NorvoEngine.Animator::SetIKPositionWeightInternal", Animator_CUSTOM_SetIKPositionWeightInternal),
    NORVO_ICALL("NorvoEngine.Animator::GetIKRotationWeightInternal", Animator_CUSTOM_GetIKRotationWeightInternal),
    NORVO_ICALL("NorvoEngine.Animator::SetIKRotationWeightInternal", Animator_CUSTOM_SetIKRotationWeightInternal),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_CALL_GetIKHintPositionInternal", Animator_CUSTOM_INTERNAL_CALL_GetIKHintPositionInternal),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_CALL_SetIKHintPositionInternal", Animator_CUSTOM_INTERNAL_CALL_SetIKHintPositionInternal),
    NORVO_ICALL("NorvoEngine.Animator::GetHintWeightPositionInternal", Animator_CUSTOM_GetHintWeightPositionInternal),
    NORVO_ICALL("NorvoEngine.Animator::SetIKHintPositionWeightInternal", Animator_CUSTOM_SetIKHintPositionWeightInternal),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_CALL_SetLookAtPositionInternal", Animator_CUSTOM_INTERNAL_CALL_SetLookAtPositionInternal),
    NORVO_ICALL("NorvoEngine.Animator::SetLookAtWeightInternal", Animator_CUSTOM_SetLookAtWeightInternal),
    NORVO_ICALL("NorvoEngine.Animator::INTERNAL_CALL_SetBoneLocalRotationInternal", Animator_CUSTOM_INTERNAL_CALL_SetBoneLocalRotationInternal),
    NORVO_ICALL("NorvoEngine.Animator::CheckIfInIKPassInternal", Animator_CUSTOM_CheckIfInIKPassInternal),
    NORVO_ICALL("NorvoEngine.Animator::StartPlayback", Animator_CUSTOM_StartPlayback),
    NORVO_ICALL("NorvoEngine.Animator::StopPlayback", Animator_CUSTOM_StopPlayback),
    NORVO_ICALL("NorvoEngine.Animator::get_playbackTime", Animator_Get_Custom_PropPlaybackTime),
    NORVO_ICALL("NorvoEngine.Animator::set_playbackTime", Animator_Set_Custom_PropPlaybackTime),
    NORVO_ICALL("NorvoEngine.Animator::StartRecording", Animator_CUSTOM_StartRecording),
    NORVO_ICALL("NorvoEngine.Animator::StopRecording", Animator_CUSTOM_StopRecording),
    NORVO_ICALL("NorvoEngine.Animator::get_recorderStartTime", Animator_Get_Custom_PropRecorderStartTime),
    NORVO_ICALL("NorvoEngine.Animator::set_recorderStartTime", Animator_Set_Custom_PropRecorderStartTime),
    NORVO_ICALL("NorvoEngine.Animator::get_recorderStopTime", Animator_Get_Custom_PropRecorderStopTime),
    NORVO_ICALL("NorvoEngine.Animator::set_recorderStopTime", Animator_Set_Custom_PropRecorderStopTime),
    NORVO_ICALL("NorvoEngine.Animator::get_recorderMode", Animator_Get_Custom_PropRecorderMode),
    NORVO_ICALL("NorvoEngine.Animator::get_isOptimizable", Animator_Get_Custom_PropIsOptimizable),
    NORVO_ICALL("NorvoEngine.Animator::get_isInitialized", Animator_Get_Custom_PropIsInitialized),
    NORVO_ICALL("NorvoEngine.Animator::get_hasTransformHierarchy", Animator_Get_Custom_PropHasTransformHierarchy),
    NORVO_ICALL("NorvoEngine.Animator::get_allowConstantClipSamplingOptimization", Animator_Get_Custom_PropAllowConstantClipSamplingOptimization),
    NORVO_ICALL("NorvoEngine.Animator::set_allowConstantClipSamplingOptimization", Animator_Set_Custom_PropAllowConstantClipSamplingOptimization),
    NORVO_ICALL("NorvoEngine.Animator::get_updateMode", Animator_Get_Custom_PropUpdateMode),
    NORVO_ICALL("NorvoEngine.Animator::set_updateMode", Animator_Set_Custom_PropUpdateMode),
    NORVO_ICALL("NorvoEngine.Animator::get_cullingMode", Animator_Get_Custom_PropCullingMode),
    NORVO_ICALL("NorvoEngine.Animator::set_cullingMode", Animator_Set_Custom_PropCullingMode),
    NORVO_ICALL("NorvoEngine.Animator::get_speed", Animator_Get_Custom_PropSpeed),
    NORVO_ICALL("NorvoEngine.Animator::set_speed", Animator_Set_Custom_PropSpeed),
    NORVO_ICALL("NorvoEngine.Animator::GetStats", Animator_CUSTOM_GetStats),
    NORVO_ICALL("NorvoEngine.Animator::Update", Animator_CUSTOM_Update),
    NORVO_ICALL("NorvoEngine.Animator::Rebind", Animator_CUSTOM_Rebind),
    NORVO_ICALL("NorvoEngine.Animator::get_logWarnings", Animator_Get_Custom_PropLogWarnings),
    NORVO_ICALL("NorvoEngine.Animator::set_logWarnings", Animator_Set_Custom_PropLogWarnings),
    NORVO_ICALL("NorvoEngine.Animator::get_fireEvents", Animator_Get_Custom_PropFireEvents),
    NORVO_ICALL("NorvoEngine.Animator::set_fireEvents", Animator_Set_Custom_PropFireEvents),
    NORVO_ICALL("NorvoEngine.Animator::GetBehaviour", Animator_CUSTOM_GetBehaviour),
    NORVO_ICALL("NorvoEngine.Animator::GetBehaviours", Animator_CUSTOM_GetBehaviours),
    NORVO_ICALL("NorvoEngine.Animator::get_avatar", Animator_Get_Custom_PropAvatar),
    NORVO_ICALL("NorvoEngine.Animator::set_avatar", Animator_Set_Custom_PropAvatar),
    NORVO_ICALL("NorvoEngine.Animator::get_runtimeAnimatorController", Animator_Get_Custom_PropRuntimeAnimatorController),
    NORVO_ICALL("NorvoEngine.Animator::set_runtimeAnimatorController", Animator_Set_Custom_PropRuntimeAnimatorController),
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
