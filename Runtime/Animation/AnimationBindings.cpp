/*
 * Carries script calls on animation clips, the Animation component and its animation states to the
 * native objects behind them. A table pairs each script method name with either a hand-written
 * function or a generic Get, Set or Invoke wrapper around a native member, and one exported
 * function registers that table. The hand-written functions first check for the main thread, then
 * turn script wrappers into native references, convert arguments and make the native call. Clips
 * and components are resolved as engine objects, while states are reached through a native pointer
 * stored in their script object. Calls that hand back a state wrap it in a script object again.
 */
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

// Turns a script string into the native name type the animation classes take. A null string gives
// a default-constructed name instead of raising, so the callers below pass names on without
// testing them. What a missing name means is left to the native method that receives it.
NorvoStr LegacyNameOf(MonoString* name)
{
    // The converted string is a temporary that lives until the end of this full expression, long
    // enough for the name to be built from its characters.
    return name != nullptr ? NorvoStr(scripting_cpp_string_for(name).c_str()) : NorvoStr();
}

// States are found through the pointer field of their script object, not through the instance
// lookup used for clips and components. Table rows for states ask for the same route with
// kIntPtrField; a new state row that left it out would use the wrapper's default lookup.
AnimationState& StateOf(MonoObject* self)
{
    // Raises to the script when no state can be had, so callers may use the reference without a
    // test.
    return bindings::IntPtrFieldOrRaise<AnimationState>(self);
}

// ---- AnimationClip

void AnimationClip_CUSTOM_SampleAnimation(MonoObject* self, MonoObject* go, float time)
{
    // The text given to the check is the script-side member name, here and in the functions below,
    // so keep the two alike when adding or renaming a call.
    CheckMainThread("SampleAnimation");
    // The game object is resolved before the clip, so when both are missing the script hears about
    // the game object.
    Norvo::GameObject& gameObject = InstanceOrRaise<Norvo::GameObject>(go);
    AnimationClip& clip = InstanceOrRaise<AnimationClip>(self);
    // The free function takes the wrap mode as an argument, so the clip's own mode is read here
    // and decides how a time outside the clip is wrapped.
    SampleAnimation(gameObject, clip, time, clip.GetWrapMode());
}

// Gives a script object that already exists its native clip. Nothing is returned: the link made in
// the callback is what lets later calls on the same wrapper find the clip.
void AnimationClip_CUSTOM_Internal_CreateAnimationClip(MonoObject* self)
{
    CheckMainThread("Internal_CreateAnimationClip");
    // The lambda captures self by reference, so it has to run before this function returns and
    // must not be stored.
    CreateObjectFromCode<AnimationClip>(kAwakeCreatedByCode, kMemBaseObject,
                                        [&](AnimationClip& clip) { Scripting::ConnectScriptingWrapperToObject(self, &clip); });
}

// Start and stop time are the two halves of one range pair: for a range of 0.5 to 2.0 this gives
// 0.5 and get_stopTime gives 2.0.
float AnimationClip_Get_Custom_PropStartTime(MonoObject* self)
{
    CheckMainThread("get_startTime");
    return InstanceOrRaise<AnimationClip>(self).GetRange().first;
}

// Reads the second half of the pair, the end of the range as a time and not its duration.
float AnimationClip_Get_Custom_PropStopTime(MonoObject* self)
{
    CheckMainThread("get_stopTime");
    return InstanceOrRaise<AnimationClip>(self).GetRange().second;
}

// Adds a curve for one property of one component type. The script type is reduced to a class ID,
// plus a script reference for the one ID that needs it, because a class ID alone can't tell two
// script classes apart. The same pair appears in CurveID, whose equality compares both.
void AnimationClip_CUSTOM_SetCurve(MonoObject* self, MonoString* relativePath, MonoObject* type, MonoString* propertyName,
                                   MonoObject* curve)
{
    CheckMainThread("SetCurve");
    // The type is tested before the class lookup below, which needs a real type object to work on.
    if (type == nullptr)
        Scripting::RaiseNullExceptionObject(type);
    MonoClass* klass = scripting_class_from_systemtypeinstance(type);
    const int classID = Scripting::GetClassIDFromScriptingClass(klass);
    // Stays empty for every class ID but the one tested next.
    PPtr<MonoScript> script;
    if (classID == 114)
    {
        // By the class itself: a name misses a class in a namespace and finds
        // another of the same short name.
        MonoScript* found = GetScriptingManager().GetMonoScriptManager().FindRuntimeScript(klass);
        // An unknown script class is logged, not raised: the script caller carries on and the clip
        // keeps its curves as they were.
        if (found == nullptr)
        {
            ErrorString("The script class couldn't be found");
            return;
        }
        script = PPtr<MonoScript>(found);
    }
    // The clip is resolved only now, after the type checks, so a missing type is reported ahead of
    // a missing clip.
    AnimationClip& clip = InstanceOrRaise<AnimationClip>(self);
    // The curve argument is a script object holding a native curve pointer, so it is read from the
    // pointer field as states are, but with the variant that doesn't carry OrRaise in its name.
    const AnimationCurveTpl<float>* native = bindings::IntPtrFieldOf<AnimationCurveTpl<float>>(curve);
    clip.SetCurve(LegacyNameOf(relativePath), classID, script, LegacyNameOf(propertyName), native, true, true);
}

// Converts one script event to its native form and adds it to the clip's runtime events.
// SetEventsInternal is the counterpart that hands over a whole list.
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

// Hands the clip a complete event list built from a script array. The work runs in a fixed order:
// test all elements, convert them, then look up the clip. A null element therefore stops the call
// before the clip is touched, and no partial list ever reaches it.
void AnimationClip_CUSTOM_SetEventsInternal(MonoObject* self, MonoArray* events)
{
    CheckMainThread("SetEventsInternal");
    AnimationClip::Events list;
    // A null array counts as length 0, so the clip is given an empty list and no exception is
    // raised for it.
    const uint32_t count = events != nullptr ? scripting_array_length(events) : 0;
    // This pass comes before the resize on purpose: a raise here leaves while the list is still
    // empty and holds no storage. Merging it with the conversion loop would lose that. With
    // elements {event, null, event} the message names element 1.
    for (uint32_t i = 0; i < count; ++i)
    {
        MonoObject* element = Scripting::GetScriptingArrayObjectElementNoRefImpl(events, i);
        if (element == nullptr)
            Scripting::RaiseNullException("Element %d is null", int(i));
    }
    // Sized once up front, so the conversion loop can fill each slot in place by index.
    list.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        AnimationEventFromMono(Scripting::GetScriptingArrayObjectElementNoRefImpl(events, i), list[i]);
    // Looked up without raising, unlike the other clip calls, because the filled list has to be
    // released before an exception leaves this function.
    AnimationClip* clip = NativeOf<AnimationClip>(self);
    if (clip == nullptr)
    {
        // Swapping with a temporary moves the storage into it, and the temporary frees it at the
        // end of this statement. A Mono exception doesn't run C++ destructors on its way out, so
        // waiting for the list's own destructor would leak the events.
        AnimationClip::Events().swap(list);
        Scripting::RaiseNullExceptionObject(self);
    }
    clip->SetRuntimeEvents(list);
}

// Builds a new script array on each call, with one new conversion per native event in the same
// order. An empty event list gives an array of length 0, not null.
MonoArray* AnimationClip_CUSTOM_GetEventsInternal(MonoObject* self)
{
    CheckMainThread("GetEventsInternal");
    AnimationClip& clip = InstanceOrRaise<AnimationClip>(self);
    // A reference, not a copy, so the event list must not change until the loop below is done.
    const AnimationClip::Events& events = clip.GetEvents();
    // Elements are object references, hence the pointer size rather than the size of an event.
    MonoArray* array = scripting_array_new(GetAnimationScriptingClasses().animationEvent, sizeof(MonoObject*), uint32_t(events.size()));
    for (size_t i = 0; i < events.size(); ++i)
        Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), AnimationEventToMono(events[i]));
    return array;
}

// ---- Animation

// The overloads the rows call: the ones that take no state name.
constexpr void (Animation::*kStopAll)() = &Animation::Stop;
// Typed member pointers like this one pick a single overload; the bare name of an overloaded
// method would be ambiguous as a template argument in the table.
constexpr void (Animation::*kRewindAll)() = &Animation::Rewind;
// Takes no name, so it backs the isPlaying property, while the IsPlaying method with a name has
// its own function below.
constexpr bool (Animation::*kIsAnyPlaying)() = &Animation::IsPlaying;
// The overload with only a mode backs PlayDefaultAnimation; playing by name goes through
// Animation_CUSTOM_Play.
constexpr bool (Animation::*kPlayDefault)(int) = &Animation::Play;

// Only the component is resolved with a raise. The clip travels as an instance ID inside a PPtr,
// so this setter doesn't demand a native clip behind the value.
void Animation_Set_Custom_PropClip(MonoObject* self, MonoObject* value)
{
    CheckMainThread("set_clip");
    InstanceOrRaise<Animation>(self).SetClip(PPtr<AnimationClip>(Scripting::GetInstanceIDFromScriptingWrapper(value)));
}

// The name argument selects the overload that takes a state name; stopping everything is a
// separate table row using kStopAll.
void Animation_CUSTOM_Internal_StopByName(MonoObject* self, MonoString* name)
{
    CheckMainThread("Internal_StopByName");
    InstanceOrRaise<Animation>(self).Stop(LegacyNameOf(name));
}

// Pairs with the kRewindAll row in the same way: this one rewinds by name.
void Animation_CUSTOM_Internal_RewindByName(MonoObject* self, MonoString* name)
{
    CheckMainThread("Internal_RewindByName");
    InstanceOrRaise<Animation>(self).Rewind(LegacyNameOf(name));
}

// Booleans cross to script as one byte, so the native bool goes through ToBool here and in the
// other calls that answer yes or no.
unsigned char Animation_CUSTOM_IsPlaying(MonoObject* self, MonoString* name)
{
    CheckMainThread("IsPlaying");
    return ToBool(InstanceOrRaise<Animation>(self).IsPlaying(LegacyNameOf(name)));
}

// The mode is forwarded as the plain integer the script passed, with no range check at this level.
unsigned char Animation_CUSTOM_Play(MonoObject* self, MonoString* name, int mode)
{
    CheckMainThread("Play");
    return ToBool(InstanceOrRaise<Animation>(self).Play(LegacyNameOf(name), mode));
}

// Fade length and mode go on as given; any limit on them has to come from the component.
void Animation_CUSTOM_CrossFade(MonoObject* self, MonoString* name, float fadeLength, int mode)
{
    CheckMainThread("CrossFade");
    InstanceOrRaise<Animation>(self).CrossFade(LegacyNameOf(name), fadeLength, mode);
}

// Unlike CrossFade, this takes a target weight for the named state and has no mode.
void Animation_CUSTOM_Blend(MonoObject* self, MonoString* name, float targetWeight, float fadeLength)
{
    CheckMainThread("Blend");
    InstanceOrRaise<Animation>(self).Blend(LegacyNameOf(name), targetWeight, fadeLength);
}

// Returns the state that the component made for the queued fade, wrapped for script, so the caller
// can adjust that queued state rather than the one it named.
MonoObject* Animation_CUSTOM_CrossFadeQueued(MonoObject* self, MonoString* name, float fadeLength, int queue, int mode)
{
    CheckMainThread("CrossFadeQueued");
    return AnimationStateScriptObject(
        InstanceOrRaise<Animation>(self).QueueCrossFade(LegacyNameOf(name), fadeLength, queue, mode));
}

// Queued play is a queued cross fade with a fade length of 0, so both calls share one native path
// and a change to QueueCrossFade affects both.
MonoObject* Animation_CUSTOM_PlayQueued(MonoObject* self, MonoString* name, int queue, int mode)
{
    CheckMainThread("PlayQueued");
    return AnimationStateScriptObject(
        InstanceOrRaise<Animation>(self).QueueCrossFade(LegacyNameOf(name), 0.0f, queue, mode));
}

// The component and the clip are both resolved before the name is converted, so either one missing
// raises before anything is added. The frame numbers are passed through unchecked.
void Animation_CUSTOM_AddClip(MonoObject* self, MonoObject* clip, MonoString* newName, int firstFrame, int lastFrame,
                              unsigned char addLoopFrame)
{
    CheckMainThread("AddClip");
    Animation& animation = InstanceOrRaise<Animation>(self);
    AnimationClip& native = InstanceOrRaise<AnimationClip>(clip);
    animation.AddClip(native, LegacyNameOf(newName), firstFrame, lastFrame, addLoopFrame != 0);
}

// Removes by clip object and raises when the clip is missing; RemoveClip2 removes by name and
// needs no clip object.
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

// The lookup result goes straight to the wrapping helper, so a name with no state is handled there
// and not here.
MonoObject* Animation_CUSTOM_GetState(MonoObject* self, MonoString* name)
{
    CheckMainThread("GetState");
    return AnimationStateScriptObject(InstanceOrRaise<Animation>(self).GetState(LegacyNameOf(name)));
}

// Gives scripts indexed access to states. Valid indices run from 0 to the count less one: with
// three states 0, 1 and 2 are accepted, while -1 and 3 raise.
MonoObject* Animation_CUSTOM_GetStateAtIndex(MonoObject* self, int index)
{
    CheckMainThread("GetStateAtIndex");
    Animation& animation = InstanceOrRaise<Animation>(self);
    // The states have to be built before the count is read, or the bounds test would run against
    // an outdated list.
    animation.BuildAnimationStates();
    if (index < 0 || index >= animation.GetStateCount())
        Scripting::RaiseMonoException("Animation State out of bounds!");
    return AnimationStateScriptObject(animation.GetStateAtIndex(index));
}

// Builds the states first, as GetStateAtIndex does, so a script loop from 0 up to this count
// agrees with the bounds tested there.
int Animation_CUSTOM_GetStateCount(MonoObject* self)
{
    CheckMainThread("GetStateCount");
    Animation& animation = InstanceOrRaise<Animation>(self);
    animation.BuildAnimationStates();
    return animation.GetStateCount();
}

// A two-way view of the culling type: true for renderer-based culling alone, false for any other
// value.
unsigned char Animation_Get_Custom_PropAnimateOnlyIfVisible(MonoObject* self)
{
    CheckMainThread("get_animateOnlyIfVisible");
    return ToBool(InstanceOrRaise<Animation>(self).GetCullingType() == Animation::kCullingBasedOnRenderers);
}

// Writes one of just two culling types. Setting false selects always-animate even if another type
// was set through cullingType, so reading this property and writing it back can change the
// component.
void Animation_Set_Custom_PropAnimateOnlyIfVisible(MonoObject* self, unsigned char value)
{
    CheckMainThread("set_animateOnlyIfVisible");
    InstanceOrRaise<Animation>(self).SetCullingType(value != 0 ? Animation::kCullingBasedOnRenderers : Animation::kCullingAlwaysAnimate);
}

// Answers with a box of zero centre and zero extent, whatever the component holds. The component
// is resolved only so that a missing one still raises.
void Animation_CUSTOM_INTERNAL_get_localBounds(MonoObject* self, AABB* value)
{
    CheckMainThread("INTERNAL_get_localBounds");
    InstanceOrRaise<Animation>(self);
    *value = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

// The bounds argument is unnamed and dropped; only the thread and the component are checked, so
// the getter's answer stays the same.
void Animation_CUSTOM_INTERNAL_set_localBounds(MonoObject* self, const AABB*)
{
    CheckMainThread("INTERNAL_set_localBounds");
    InstanceOrRaise<Animation>(self);
}

// ---- AnimationState

float AnimationState_Get_Custom_PropTime(MonoObject* self)
{
    CheckMainThread("get_time");
    // Narrowed to float for the script property, which is why reading the time has its own
    // function while writing it uses the generic setter.
    return float(StateOf(self).GetTime());
}

// Resolves the state before the transform, so a bad state is reported first and the mixing list is
// touched only when both exist.
void AnimationState_CUSTOM_AddMixingTransform(MonoObject* self, MonoObject* mix, unsigned char recursive)
{
    CheckMainThread("AddMixingTransform");
    AnimationState& state = StateOf(self);
    state.AddMixingTransform(InstanceOrRaise<Transform>(mix), recursive != 0);
}

// Takes no recursive flag, so how far the removal reaches is up to the state.
void AnimationState_CUSTOM_RemoveMixingTransform(MonoObject* self, MonoObject* mix)
{
    CheckMainThread("RemoveMixingTransform");
    AnimationState& state = StateOf(self);
    state.RemoveMixingTransform(InstanceOrRaise<Transform>(mix));
}

MonoString* AnimationState_Get_Custom_PropName(MonoObject* self)
{
    CheckMainThread("get_name");
    // The script gets a new string made from the name's characters, so later renames don't alter a
    // string it already holds.
    return scripting_string_new(StateOf(self).GetName().c_str());
}

void AnimationState_Set_Custom_PropName(MonoObject* self, MonoString* value)
{
    CheckMainThread("set_name");
    AnimationState& state = StateOf(self);
    // A null value arrives as a default-constructed name, so clearing the name this way doesn't
    // raise.
    state.SetName(LegacyNameOf(value));
}

// Each row ties the full script method name to its native function. The text must match the script
// declaration exactly, and the parameters must agree with it, since Mono calls the function
// through an untyped pointer. Rows with NORVO_ICALL name a function above, those with
// NORVO_ICALL_OF a template wrapper; a member needs its own function when its arguments or result
// take conversion the wrappers aren't used for here.
const bindings::ICallEntry kLegacyAnimationICalls[] = {
    NORVO_ICALL("NorvoEngine.AnimationClip::SampleAnimation", AnimationClip_CUSTOM_SampleAnimation),
    NORVO_ICALL("NorvoEngine.AnimationClip::Internal_CreateAnimationClip",
                AnimationClip_CUSTOM_Internal_CreateAnimationClip),
    NORVO_ICALL_OF("NorvoEngine.AnimationClip::get_length", Get<&AnimationClip::GetLength>),
    NORVO_ICALL("NorvoEngine.AnimationClip::get_startTime", AnimationClip_Get_Custom_PropStartTime),
    NORVO_ICALL("NorvoEngine.AnimationClip::get_stopTime", AnimationClip_Get_Custom_PropStopTime),
    NORVO_ICALL_OF("NorvoEngine.AnimationClip::get_frameRate", Get<&AnimationClip::GetSampleRate>),
    NORVO_ICALL_OF("NorvoEngine.AnimationClip::set_frameRate", Set<&AnimationClip::SetSampleRate>),
    NORVO_ICALL("NorvoEngine.AnimationClip::SetCurve", AnimationClip_CUSTOM_SetCurve),
    NORVO_ICALL_OF("NorvoEngine.AnimationClip::INTERNAL_CALL_EnsureQuaternionContinuity",
                   Invoke<&AnimationClip::EnsureQuaternionContinuity>),
    NORVO_ICALL_OF("NorvoEngine.AnimationClip::INTERNAL_CALL_ClearCurves", Invoke<&AnimationClip::ClearCurves>),
    NORVO_ICALL_OF("NorvoEngine.AnimationClip::get_wrapMode", Get<&AnimationClip::GetWrapMode>),
    NORVO_ICALL_OF("NorvoEngine.AnimationClip::set_wrapMode", Set<&AnimationClip::SetWrapMode>),
    NORVO_ICALL_OF("NorvoEngine.AnimationClip::INTERNAL_get_localBounds", Get<&AnimationClip::GetBounds>),
    NORVO_ICALL_OF("NorvoEngine.AnimationClip::INTERNAL_set_localBounds", Set<&AnimationClip::SetBounds>),
    NORVO_ICALL_OF("NorvoEngine.AnimationClip::get_legacy", Get<&AnimationClip::IsLegacy>),
    NORVO_ICALL_OF("NorvoEngine.AnimationClip::set_legacy", Set<&AnimationClip::SetLegacy>),
    NORVO_ICALL_OF("NorvoEngine.AnimationClip::get_humanMotion", Get<&AnimationClip::IsHumanMotion>),
    NORVO_ICALL("NorvoEngine.AnimationClip::AddEventInternal", AnimationClip_CUSTOM_AddEventInternal),
    NORVO_ICALL("NorvoEngine.AnimationClip::SetEventsInternal", AnimationClip_CUSTOM_SetEventsInternal),
    NORVO_ICALL("NorvoEngine.AnimationClip::GetEventsInternal", AnimationClip_CUSTOM_GetEventsInternal),

    NORVO_ICALL_OF("NorvoEngine.Animation::get_clip", Get<&Animation::GetClip>),
    NORVO_ICALL("NorvoEngine.Animation::set_clip", Animation_Set_Custom_PropClip),
    NORVO_ICALL_OF("NorvoEngine.Animation::get_playAutomatically", Get<&Animation::GetPlayAutomatically>),
    NORVO_ICALL_OF("NorvoEngine.Animation::set_playAutomatically", Set<&Animation::SetPlayAutomatically>),
    NORVO_ICALL_OF("NorvoEngine.Animation::get_wrapMode", Get<&Animation::GetWrapMode>),
    NORVO_ICALL_OF("NorvoEngine.Animation::set_wrapMode", Set<&Animation::SetWrapMode>),
    NORVO_ICALL_OF("NorvoEngine.Animation::INTERNAL_CALL_Stop", Invoke<kStopAll>),
    NORVO_ICALL("NorvoEngine.Animation::Internal_StopByName", Animation_CUSTOM_Internal_StopByName),
    NORVO_ICALL("NorvoEngine.Animation::Internal_RewindByName", Animation_CUSTOM_Internal_RewindByName),
    NORVO_ICALL_OF("NorvoEngine.Animation::INTERNAL_CALL_Rewind", Invoke<kRewindAll>),
    NORVO_ICALL_OF("NorvoEngine.Animation::INTERNAL_CALL_Sample", Invoke<&Animation::Sample>),
    NORVO_ICALL_OF("NorvoEngine.Animation::get_isPlaying", Get<kIsAnyPlaying>),
    NORVO_ICALL("NorvoEngine.Animation::IsPlaying", Animation_CUSTOM_IsPlaying),
    NORVO_ICALL("NorvoEngine.Animation::Play", Animation_CUSTOM_Play),
    NORVO_ICALL("NorvoEngine.Animation::CrossFade", Animation_CUSTOM_CrossFade),
    NORVO_ICALL("NorvoEngine.Animation::Blend", Animation_CUSTOM_Blend),
    NORVO_ICALL("NorvoEngine.Animation::CrossFadeQueued", Animation_CUSTOM_CrossFadeQueued),
    NORVO_ICALL("NorvoEngine.Animation::PlayQueued", Animation_CUSTOM_PlayQueued),
    NORVO_ICALL("NorvoEngine.Animation::AddClip", Animation_CUSTOM_AddClip),
    NORVO_ICALL("NorvoEngine.Animation::RemoveClip", Animation_CUSTOM_RemoveClip),
    NORVO_ICALL_OF("NorvoEngine.Animation::GetClipCount", Invoke<&Animation::GetClipCount>),
    NORVO_ICALL("NorvoEngine.Animation::RemoveClip2", Animation_CUSTOM_RemoveClip2),
    NORVO_ICALL_OF("NorvoEngine.Animation::PlayDefaultAnimation", Invoke<kPlayDefault>),
    NORVO_ICALL_OF("NorvoEngine.Animation::INTERNAL_CALL_SyncLayer", Invoke<&Animation::SyncLayer>),
    NORVO_ICALL("NorvoEngine.Animation::GetState", Animation_CUSTOM_GetState),
    NORVO_ICALL("NorvoEngine.Animation::GetStateAtIndex", Animation_CUSTOM_GetStateAtIndex),
    NORVO_ICALL("NorvoEngine.Animation::GetStateCount", Animation_CUSTOM_GetStateCount),
    NORVO_ICALL_OF("NorvoEngine.Animation::get_animatePhysics", Get<&Animation::GetAnimatePhysics>),
    NORVO_ICALL_OF("NorvoEngine.Animation::set_animatePhysics", Set<&Animation::SetAnimatePhysics>),
    NORVO_ICALL("NorvoEngine.Animation::get_animateOnlyIfVisible", Animation_Get_Custom_PropAnimateOnlyIfVisible),
    NORVO_ICALL("NorvoEngine.Animation::set_animateOnlyIfVisible", Animation_Set_Custom_PropAnimateOnlyIfVisible),
    NORVO_ICALL_OF("NorvoEngine.Animation::get_cullingType", Get<&Animation::GetCullingType>),
    NORVO_ICALL_OF("NorvoEngine.Animation::set_cullingType", Set<&Animation::SetCullingType>),
    NORVO_ICALL("NorvoEngine.Animation::INTERNAL_get_localBounds", Animation_CUSTOM_INTERNAL_get_localBounds),
    NORVO_ICALL("NorvoEngine.Animation::INTERNAL_set_localBounds", Animation_CUSTOM_INTERNAL_set_localBounds),

    NORVO_ICALL_OF("NorvoEngine.AnimationState::get_enabled", Get<&AnimationState::GetEnabled, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::set_enabled", Set<&AnimationState::SetEnabled, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::get_weight", Get<&AnimationState::GetWeight, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::set_weight", Set<&AnimationState::SetWeight, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::get_wrapMode",
                   Get<&AnimationState::GetWrapMode, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::set_wrapMode",
                   Set<&AnimationState::SetWrapMode, bindings::kIntPtrField>),
    NORVO_ICALL("NorvoEngine.AnimationState::get_time", AnimationState_Get_Custom_PropTime),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::set_time", Set<&AnimationState::SetTime, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::get_normalizedTime",
                   Get<&AnimationState::GetNormalizedTime, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::set_normalizedTime",
                   Set<&AnimationState::SetNormalizedTime, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::get_speed", Get<&AnimationState::GetSpeed, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::set_speed", Set<&AnimationState::SetSpeed, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::get_normalizedSpeed",
                   Get<&AnimationState::GetNormalizedSpeed, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::set_normalizedSpeed",
                   Set<&AnimationState::SetNormalizedSpeed, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::get_length", Get<&AnimationState::GetLength, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::get_layer", Get<&AnimationState::GetLayer, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::set_layer", Set<&AnimationState::SetLayer, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::get_clip", Get<&AnimationState::GetClip, bindings::kIntPtrField>),
    NORVO_ICALL("NorvoEngine.AnimationState::AddMixingTransform", AnimationState_CUSTOM_AddMixingTransform),
    NORVO_ICALL("NorvoEngine.AnimationState::RemoveMixingTransform", AnimationState_CUSTOM_RemoveMixingTransform),
    NORVO_ICALL("NorvoEngine.AnimationState::get_name", AnimationState_Get_Custom_PropName),
    NORVO_ICALL("NorvoEngine.AnimationState::set_name", AnimationState_Set_Custom_PropName),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::get_blendMode",
                   Get<&AnimationState::GetBlendMode, bindings::kIntPtrField>),
    NORVO_ICALL_OF("NorvoEngine.AnimationState::set_blendMode",
                   Set<&AnimationState::SetBlendMode, bindings::kIntPtrField>),
};

// Stops the build when a row is added or dropped without changing the number: 20 clip rows, 35
// component rows and 24 state rows make 79.
static_assert(sizeof(kLegacyAnimationICalls) / sizeof(kLegacyAnimationICalls[0]) == 79, "the legacy animation calls");
} // namespace

// The single entry point outside the unnamed namespace. It has to run before scripts first use
// these methods, because Mono resolves such calls by their registered names.
void ExportAnimationsBindings()
{
    bindings::RegisterICalls(kLegacyAnimationICalls);
}
