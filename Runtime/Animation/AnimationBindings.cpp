#include "Runtime/Animation/AnimationBindings.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include <string>

namespace
{
using bindings::CheckMainThread;
using bindings::Get;
using bindings::InstanceOrRaise;
using bindings::Invoke;
using bindings::NativeOf;
using bindings::Set;
using bindings::ToBool;

NorvoStr LegacyNameOf(MonoString* name)
{
    return name != nullptr ? NorvoStr(scripting_cpp_string_for(name).c_str()) : NorvoStr();
}

AnimationState& StateOf(MonoObject* self)
{
    return bindings::IntPtrFieldOrRaise<AnimationState>(self);
}

template<auto Getter>
using StateGet = Get<Getter, bindings::kIntPtrField>;
template<auto Setter>
using StateSet = Set<Setter, bindings::kIntPtrField>;

MonoObject* StateObject(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    return Scripting::TrackedReferenceBaseToScriptingObjectImpl(state, GetAnimationScriptingClasses().animationState);
}

// ---- AnimationClip

void AnimationClip_CUSTOM_SampleAnimation(MonoObject* self, MonoObject* go, float time)
{
    CheckMainThread("SampleAnimation");
    Norvo::GameObject& gameObject = InstanceOrRaise<Norvo::GameObject>(go);
    AnimationClip& clip = InstanceOrRaise<AnimationClip>(self);
    SampleAnimation(gameObject, clip, time, clip.GetWrapMode());
}

void AnimationClip_CUSTOM_Internal_CreateAnimationClip(MonoObject* self)
{
    CheckMainThread("Internal_CreateAnimationClip");
    CreateObjectFromCode<AnimationClip>(kAwakeCreatedByCode, kMemBaseObject,
                                        [&](AnimationClip& clip) { Scripting::ConnectScriptingWrapperToObject(self, &clip); });
}

float AnimationClip_Get_Custom_PropStartTime(MonoObject* self)
{
    CheckMainThread("get_startTime");
    return InstanceOrRaise<AnimationClip>(self).GetRange().first;
}

float AnimationClip_Get_Custom_PropStopTime(MonoObject* self)
{
    CheckMainThread("get_stopTime");
    return InstanceOrRaise<AnimationClip>(self).GetRange().second;
}

void AnimationClip_CUSTOM_SetCurve(MonoObject* self, MonoString* relativePath, MonoObject* type, MonoString* propertyName,
                                   MonoObject* curve)
{
    CheckMainThread("SetCurve");
    if (type == nullptr)
        Scripting::RaiseNullExceptionObject(type);
    MonoClass* klass = scripting_class_from_systemtypeinstance(type);
    const int classID = Scripting::GetClassIDFromScriptingClass(klass);
    PPtr<MonoScript> script;
    if (classID == 114)
    {
        const std::string name = klass != nullptr ? scripting_class_get_name(klass) : "";
        const std::string nameSpace = klass != nullptr ? scripting_class_get_namespace(klass) : "";
        MonoScript* found = GetScriptingManager().GetMonoScriptManager().FindRuntimeScript(
            nameSpace.empty() ? name : nameSpace + "." + name);
        if (found == nullptr)
        {
            ErrorString("The script class couldn't be found");
            return;
        }
        script = PPtr<MonoScript>(found);
    }
    AnimationClip& clip = InstanceOrRaise<AnimationClip>(self);
    const AnimationCurveTpl<float>* native = bindings::IntPtrFieldOf<AnimationCurveTpl<float>>(curve);
    clip.SetCurve(LegacyNameOf(relativePath), classID, script, LegacyNameOf(propertyName), native, true, true);
}

void AnimationClip_CUSTOM_AddEventInternal(MonoObject* self, MonoObject* event)
{
    CheckMainThread("AddEventInternal");
    // A null event is the script caller's mistake: named before the clip is looked at.
    if (event == nullptr)
        Scripting::RaiseNullExceptionObject(event);
    AnimationEvent native;
    AnimationEventFromMono(event, native);
    InstanceOrRaise<AnimationClip>(self).AddRuntimeEvent(native);
}

void AnimationClip_CUSTOM_SetEventsInternal(MonoObject* self, MonoArray* events)
{
    CheckMainThread("SetEventsInternal");
    AnimationClip::Events list;
    const uint32_t count = events != nullptr ? scripting_array_length(events) : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        MonoObject* element = Scripting::GetScriptingArrayObjectElementNoRefImpl(events, i);
        if (element == nullptr)
            Scripting::RaiseNullException("Element %d is null", int(i));
    }
    list.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        AnimationEventFromMono(Scripting::GetScriptingArrayObjectElementNoRefImpl(events, i), list[i]);
    AnimationClip* clip = NativeOf<AnimationClip>(self);
    if (clip == nullptr)
    {
        AnimationClip::Events().swap(list);
        Scripting::RaiseNullExceptionObject(self);
    }
    clip->SetRuntimeEvents(list);
}

MonoArray* AnimationClip_CUSTOM_GetEventsInternal(MonoObject* self)
{
    CheckMainThread("GetEventsInternal");
    AnimationClip& clip = InstanceOrRaise<AnimationClip>(self);
    const AnimationClip::Events& events = clip.GetEvents();
    MonoArray* array = scripting_array_new(GetAnimationScriptingClasses().animationEvent, sizeof(MonoObject*), uint32_t(events.size()));
    for (size_t i = 0; i < events.size(); ++i)
        Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), AnimationEventToMono(events[i]));
    return array;
}

// ---- Animation

// The overloads the rows call: the ones that take no state name.
constexpr void (Animation::*kStopAll)() = &Animation::Stop;
constexpr void (Animation::*kRewindAll)() = &Animation::Rewind;
constexpr bool (Animation::*kIsAnyPlaying)() = &Animation::IsPlaying;
constexpr bool (Animation::*kPlayDefault)(int) = &Animation::Play;

void Animation_Set_Custom_PropClip(MonoObject* self, MonoObject* value)
{
    CheckMainThread("set_clip");
    InstanceOrRaise<Animation>(self).SetClip(PPtr<AnimationClip>(Scripting::GetInstanceIDFromScriptingWrapper(value)));
}

void Animation_CUSTOM_Internal_StopByName(MonoObject* self, MonoString* name)
{
    CheckMainThread("Internal_StopByName");
    InstanceOrRaise<Animation>(self).Stop(LegacyNameOf(name));
}

void Animation_CUSTOM_Internal_RewindByName(MonoObject* self, MonoString* name)
{
    CheckMainThread("Internal_RewindByName");
    InstanceOrRaise<Animation>(self).Rewind(LegacyNameOf(name));
}

unsigned char Animation_CUSTOM_IsPlaying(MonoObject* self, MonoString* name)
{
    CheckMainThread("IsPlaying");
    return ToBool(InstanceOrRaise<Animation>(self).IsPlaying(LegacyNameOf(name)));
}

unsigned char Animation_CUSTOM_Play(MonoObject* self, MonoString* name, int mode)
{
    CheckMainThread("Play");
    return ToBool(InstanceOrRaise<Animation>(self).Play(LegacyNameOf(name), mode));
}

void Animation_CUSTOM_CrossFade(MonoObject* self, MonoString* name, float fadeLength, int mode)
{
    CheckMainThread("CrossFade");
    InstanceOrRaise<Animation>(self).CrossFade(LegacyNameOf(name), fadeLength, mode);
}

void Animation_CUSTOM_Blend(MonoObject* self, MonoString* name, float targetWeight, float fadeLength)
{
    CheckMainThread("Blend");
    InstanceOrRaise<Animation>(self).Blend(LegacyNameOf(name), targetWeight, fadeLength);
}

MonoObject* Animation_CUSTOM_CrossFadeQueued(MonoObject* self, MonoString* name, float fadeLength, int queue, int mode)
{
    CheckMainThread("CrossFadeQueued");
    return StateObject(InstanceOrRaise<Animation>(self).QueueCrossFade(LegacyNameOf(name), fadeLength, queue, mode));
}

MonoObject* Animation_CUSTOM_PlayQueued(MonoObject* self, MonoString* name, int queue, int mode)
{
    CheckMainThread("PlayQueued");
    return StateObject(InstanceOrRaise<Animation>(self).QueueCrossFade(LegacyNameOf(name), 0.0f, queue, mode));
}

void Animation_CUSTOM_AddClip(MonoObject* self, MonoObject* clip, MonoString* newName, int firstFrame, int lastFrame,
                              unsigned char addLoopFrame)
{
    CheckMainThread("AddClip");
    Animation& animation = InstanceOrRaise<Animation>(self);
    AnimationClip& native = InstanceOrRaise<AnimationClip>(clip);
    animation.AddClip(native, LegacyNameOf(newName), firstFrame, lastFrame, addLoopFrame != 0);
}

void Animation_CUSTOM_RemoveClip(MonoObject* self, MonoObject* clip)
{
    CheckMainThread("RemoveClip");
    Animation& animation = InstanceOrRaise<Animation>(self);
    animation.RemoveClip(InstanceOrRaise<AnimationClip>(clip));
}

void Animation_CUSTOM_RemoveClip2(MonoObject* self, MonoString* name)
{
    CheckMainThread("RemoveClip2");
    InstanceOrRaise<Animation>(self).RemoveClip(LegacyNameOf(name));
}

MonoObject* Animation_CUSTOM_GetState(MonoObject* self, MonoString* name)
{
    CheckMainThread("GetState");
    return StateObject(InstanceOrRaise<Animation>(self).GetState(LegacyNameOf(name)));
}

MonoObject* Animation_CUSTOM_GetStateAtIndex(MonoObject* self, int index)
{
    CheckMainThread("GetStateAtIndex");
    Animation& animation = InstanceOrRaise<Animation>(self);
    animation.BuildAnimationStates();
    if (index < 0 || index >= animation.GetStateCount())
        Scripting::RaiseMonoException("Animation State out of bounds!");
    return StateObject(animation.GetStateAtIndex(index));
}

int Animation_CUSTOM_GetStateCount(MonoObject* self)
{
    CheckMainThread("GetStateCount");
    Animation& animation = InstanceOrRaise<Animation>(self);
    animation.BuildAnimationStates();
    return animation.GetStateCount();
}

unsigned char Animation_Get_Custom_PropAnimateOnlyIfVisible(MonoObject* self)
{
    CheckMainThread("get_animateOnlyIfVisible");
    return ToBool(InstanceOrRaise<Animation>(self).GetCullingType() == Animation::kCullingBasedOnRenderers);
}

void Animation_Set_Custom_PropAnimateOnlyIfVisible(MonoObject* self, unsigned char value)
{
    CheckMainThread("set_animateOnlyIfVisible");
    InstanceOrRaise<Animation>(self).SetCullingType(value != 0 ? Animation::kCullingBasedOnRenderers : Animation::kCullingAlwaysAnimate);
}

void Animation_CUSTOM_INTERNAL_get_localBounds(MonoObject* self, AABB* value)
{
    CheckMainThread("INTERNAL_get_localBounds");
    InstanceOrRaise<Animation>(self);
    *value = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

void Animation_CUSTOM_INTERNAL_set_localBounds(MonoObject* self, const AABB*)
{
    CheckMainThread("INTERNAL_set_localBounds");
    InstanceOrRaise<Animation>(self);
}

// ---- AnimationState

float AnimationState_Get_Custom_PropTime(MonoObject* self)
{
    CheckMainThread("get_time");
    return float(StateOf(self).GetTime());
}

void AnimationState_CUSTOM_AddMixingTransform(MonoObject* self, MonoObject* mix, unsigned char recursive)
{
    CheckMainThread("AddMixingTransform");
    AnimationState& state = StateOf(self);
    state.AddMixingTransform(InstanceOrRaise<Transform>(mix), recursive != 0);
}

void AnimationState_CUSTOM_RemoveMixingTransform(MonoObject* self, MonoObject* mix)
{
    CheckMainThread("RemoveMixingTransform");
    AnimationState& state = StateOf(self);
    state.RemoveMixingTransform(InstanceOrRaise<Transform>(mix));
}

MonoString* AnimationState_Get_Custom_PropName(MonoObject* self)
{
    CheckMainThread("get_name");
    return scripting_string_new(StateOf(self).GetName().c_str());
}

void AnimationState_Set_Custom_PropName(MonoObject* self, MonoString* value)
{
    CheckMainThread("set_name");
    AnimationState& state = StateOf(self);
    state.SetName(LegacyNameOf(value));
}

#define CLIP_ICALL(member, function) NORVO_ICALL("NorvoEngine.AnimationClip::" member, function)
#define ANIMATION_ICALL(member, function) NORVO_ICALL("NorvoEngine.Animation::" member, function)
#define STATE_ICALL(member, function) NORVO_ICALL("NorvoEngine.AnimationState::" member, function)
#define CLIP_ROW(member, call) NORVO_ICALL_OF("NorvoEngine.AnimationClip::" member, call)
#define ANIMATION_ROW(member, call) NORVO_ICALL_OF("NorvoEngine.Animation::" member, call)
#define STATE_ROW(member, call) NORVO_ICALL_OF("NorvoEngine.AnimationState::" member, call)

const bindings::ICallEntry kLegacyAnimationICalls[] = {
    CLIP_ICALL("SampleAnimation", AnimationClip_CUSTOM_SampleAnimation),
    CLIP_ICALL("Internal_CreateAnimationClip", AnimationClip_CUSTOM_Internal_CreateAnimationClip),
    CLIP_ROW("get_length", Get<&AnimationClip::GetLength>),
    CLIP_ICALL("get_startTime", AnimationClip_Get_Custom_PropStartTime),
    CLIP_ICALL("get_stopTime", AnimationClip_Get_Custom_PropStopTime),
    CLIP_ROW("get_frameRate", Get<&AnimationClip::GetSampleRate>),
    CLIP_ROW("set_frameRate", Set<&AnimationClip::SetSampleRate>),
    CLIP_ICALL("SetCurve", AnimationClip_CUSTOM_SetCurve),
    CLIP_ROW("INTERNAL_CALL_EnsureQuaternionContinuity", Invoke<&AnimationClip::EnsureQuaternionContinuity>),
    CLIP_ROW("INTERNAL_CALL_ClearCurves", Invoke<&AnimationClip::ClearCurves>),
    CLIP_ROW("get_wrapMode", Get<&AnimationClip::GetWrapMode>),
    CLIP_ROW("set_wrapMode", Set<&AnimationClip::SetWrapMode>),
    CLIP_ROW("INTERNAL_get_localBounds", Get<&AnimationClip::GetBounds>),
    CLIP_ROW("INTERNAL_set_localBounds", Set<&AnimationClip::SetBounds>),
    CLIP_ROW("get_legacy", Get<&AnimationClip::IsLegacy>),
    CLIP_ROW("set_legacy", Set<&AnimationClip::SetLegacy>),
    CLIP_ROW("get_humanMotion", Get<&AnimationClip::IsHumanMotion>),
    CLIP_ICALL("AddEventInternal", AnimationClip_CUSTOM_AddEventInternal),
    CLIP_ICALL("SetEventsInternal", AnimationClip_CUSTOM_SetEventsInternal),
    CLIP_ICALL("GetEventsInternal", AnimationClip_CUSTOM_GetEventsInternal),

    ANIMATION_ROW("get_clip", Get<&Animation::GetClip>),
    ANIMATION_ICALL("set_clip", Animation_Set_Custom_PropClip),
    ANIMATION_ROW("get_playAutomatically", Get<&Animation::GetPlayAutomatically>),
    ANIMATION_ROW("set_playAutomatically", Set<&Animation::SetPlayAutomatically>),
    ANIMATION_ROW("get_wrapMode", Get<&Animation::GetWrapMode>),
    ANIMATION_ROW("set_wrapMode", Set<&Animation::SetWrapMode>),
    ANIMATION_ROW("INTERNAL_CALL_Stop", Invoke<kStopAll>),
    ANIMATION_ICALL("Internal_StopByName", Animation_CUSTOM_Internal_StopByName),
    ANIMATION_ICALL("Internal_RewindByName", Animation_CUSTOM_Internal_RewindByName),
    ANIMATION_ROW("INTERNAL_CALL_Rewind", Invoke<kRewindAll>),
    ANIMATION_ROW("INTERNAL_CALL_Sample", Invoke<&Animation::Sample>),
    ANIMATION_ROW("get_isPlaying", Get<kIsAnyPlaying>),
    ANIMATION_ICALL("IsPlaying", Animation_CUSTOM_IsPlaying),
    ANIMATION_ICALL("Play", Animation_CUSTOM_Play),
    ANIMATION_ICALL("CrossFade", Animation_CUSTOM_CrossFade),
    ANIMATION_ICALL("Blend", Animation_CUSTOM_Blend),
    ANIMATION_ICALL("CrossFadeQueued", Animation_CUSTOM_CrossFadeQueued),
    ANIMATION_ICALL("PlayQueued", Animation_CUSTOM_PlayQueued),
    ANIMATION_ICALL("AddClip", Animation_CUSTOM_AddClip),
    ANIMATION_ICALL("RemoveClip", Animation_CUSTOM_RemoveClip),
    ANIMATION_ROW("GetClipCount", Invoke<&Animation::GetClipCount>),
    ANIMATION_ICALL("RemoveClip2", Animation_CUSTOM_RemoveClip2),
    ANIMATION_ROW("PlayDefaultAnimation", Invoke<kPlayDefault>),
    ANIMATION_ROW("INTERNAL_CALL_SyncLayer", Invoke<&Animation::SyncLayer>),
    ANIMATION_ICALL("GetState", Animation_CUSTOM_GetState),
    ANIMATION_ICALL("GetStateAtIndex", Animation_CUSTOM_GetStateAtIndex),
    ANIMATION_ICALL("GetStateCount", Animation_CUSTOM_GetStateCount),
    ANIMATION_ROW("get_animatePhysics", Get<&Animation::GetAnimatePhysics>),
    ANIMATION_ROW("set_animatePhysics", Set<&Animation::SetAnimatePhysics>),
    ANIMATION_ICALL("get_animateOnlyIfVisible", Animation_Get_Custom_PropAnimateOnlyIfVisible),
    ANIMATION_ICALL("set_animateOnlyIfVisible", Animation_Set_Custom_PropAnimateOnlyIfVisible),
    ANIMATION_ROW("get_cullingType", Get<&Animation::GetCullingType>),
    ANIMATION_ROW("set_cullingType", Set<&Animation::SetCullingType>),
    ANIMATION_ICALL("INTERNAL_get_localBounds", Animation_CUSTOM_INTERNAL_get_localBounds),
    ANIMATION_ICALL("INTERNAL_set_localBounds", Animation_CUSTOM_INTERNAL_set_localBounds),

    STATE_ROW("get_enabled", StateGet<&AnimationState::GetEnabled>),
    STATE_ROW("set_enabled", StateSet<&AnimationState::SetEnabled>),
    STATE_ROW("get_weight", StateGet<&AnimationState::GetWeight>),
    STATE_ROW("set_weight", StateSet<&AnimationState::SetWeight>),
    STATE_ROW("get_wrapMode", StateGet<&AnimationState::GetWrapMode>),
    STATE_ROW("set_wrapMode", StateSet<&AnimationState::SetWrapMode>),
    STATE_ICALL("get_time", AnimationState_Get_Custom_PropTime),
    STATE_ROW("set_time", StateSet<&AnimationState::SetTime>),
    STATE_ROW("get_normalizedTime", StateGet<&AnimationState::GetNormalizedTime>),
    STATE_ROW("set_normalizedTime", StateSet<&AnimationState::SetNormalizedTime>),
    STATE_ROW("get_speed", StateGet<&AnimationState::GetSpeed>),
    STATE_ROW("set_speed", StateSet<&AnimationState::SetSpeed>),
    STATE_ROW("get_normalizedSpeed", StateGet<&AnimationState::GetNormalizedSpeed>),
    STATE_ROW("set_normalizedSpeed", StateSet<&AnimationState::SetNormalizedSpeed>),
    STATE_ROW("get_length", StateGet<&AnimationState::GetLength>),
    STATE_ROW("get_layer", StateGet<&AnimationState::GetLayer>),
    STATE_ROW("set_layer", StateSet<&AnimationState::SetLayer>),
    STATE_ROW("get_clip", StateGet<&AnimationState::GetClip>),
    STATE_ICALL("AddMixingTransform", AnimationState_CUSTOM_AddMixingTransform),
    STATE_ICALL("RemoveMixingTransform", AnimationState_CUSTOM_RemoveMixingTransform),
    STATE_ICALL("get_name", AnimationState_Get_Custom_PropName),
    STATE_ICALL("set_name", AnimationState_Set_Custom_PropName),
    STATE_ROW("get_blendMode", StateGet<&AnimationState::GetBlendMode>),
    STATE_ROW("set_blendMode", StateSet<&AnimationState::SetBlendMode>),
};

#undef CLIP_ICALL
#undef ANIMATION_ICALL
#undef STATE_ICALL
#undef CLIP_ROW
#undef ANIMATION_ROW
#undef STATE_ROW
static_assert(sizeof(kLegacyAnimationICalls) / sizeof(kLegacyAnimationICalls[0]) == 79, "the legacy animation calls");
} // namespace

const bindings::ICallEntry* GetLegacyAnimationICalls(size_t& count)
{
    count = sizeof(kLegacyAnimationICalls) / sizeof(kLegacyAnimationICalls[0]);
    return kLegacyAnimationICalls;
}

void ExportAnimationsBindings()
{
    bindings::RegisterICalls(kLegacyAnimationICalls);
}
