/*
 * Connects script calls on an animator to the native Animator: a table pairs script method names
 * with native functions, and ExportAnimatorBindings registers that table. Calls that map straight
 * onto a member go through the Get, Set and Invoke templates, while the hand-written functions
 * deal with hashing, argument order, default results and conversion to script objects. Their usual
 * path is a thread check, then script object to Animator or a raise, then the forwarded call.
 * Parameter access by name and by ID meets in the same hash-based Animator methods, through the
 * helpers ByName and ByID.
 */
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

// Hashes the name here and leaves finding the animator to the shared call, which gets
// AnimatorOrRaise as a function. The operation receives the animator and the hash and returns a
// status code. `answered` is passed along; it is kGetSetSuccess except for the curve queries,
// which name another code.
template<class Operation>
int ByName(MonoObject* self, MonoString* name, Operation operation, int answered = kGetSetSuccess)
{
    return animatorcalls::ByName(AnimatorOrRaise, self, name, Animator::ScriptingStringToCRC32(name), operation, answered);
}

// The counterpart of ByName for a hash the script already holds, so no string is read or hashed.
template<class Operation>
int ByID(MonoObject* self, int id, Operation operation, int answered = kGetSetSuccess)
{
    return animatorcalls::ByID(AnimatorOrRaise, self, id, operation, answered);
}

// The parameter setters drop the status that ByName or ByID returns, so a script gets no result
// from them.
void Animator_CUSTOM_SetFloatString(MonoObject* self, MonoString* name, float value)
{
    // The thread check comes before self or the name is used. Each bound function written out
    // below begins with it, except StringToHash; helpers such as ByName rely on their caller
    // having done it.
    CheckMainThread("SetFloatString");
    ByName(self, name, [&](Animator& animator, int hash) { return animator.SetFloat(hash, value); });
}

void Animator_CUSTOM_SetFloatID(MonoObject* self, int id, float value)
{
    CheckMainThread("SetFloatID");
    // The operation is the same SetFloat call as in the string form, so a change to one form
    // belongs in the other too.
    ByID(self, id, [&](Animator& animator, int hash) { return animator.SetFloat(hash, value); });
}

// The result is 0 unless GetFloat writes a value; the status code is not passed on to the script.
float Animator_CUSTOM_GetFloatString(MonoObject* self, MonoString* name)
{
    CheckMainThread("GetFloatString");
    float value = 0.0f;
    // The lambda captures `value` by reference, so the operation has to run before ByName returns.
    // Kept for later, it would write to a stack variable that is gone.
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

// The script's bool arrives as a byte. Any nonzero byte counts as true, so 1 and 255 both set the
// parameter.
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

// Works on a C++ bool and turns it into the script's byte only at the end. The answer is false
// when GetBool writes nothing.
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

// The integer goes through unchanged. Unlike floats, integers have no damped form among these
// bindings.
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
    // Needs a starting value, since the local is returned even when the operation writes nothing
    // to it.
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

// A trigger call carries no value: SetTrigger and ResetTrigger get only the hash, and these
// bindings have no getter for triggers.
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
    // kGetSetControlledByCurve is both the code named as the expected answer and the one compared
    // with the result. Leaving out the argument would make ByName work with kGetSetSuccess
    // instead. Any other status gives the script false.
    return ToBool(ByName(self, name, [&](Animator& animator, int hash) { return animator.ParameterControlledByCurve(hash); }, kGetSetControlledByCurve) == kGetSetControlledByCurve);
}

unsigned char Animator_CUSTOM_IsParameterControlledByCurveID(MonoObject* self, int id)
{
    CheckMainThread("IsParameterControlledByCurveID");
    // The two uses of the constant have to stay equal here as well, as in the string form.
    return ToBool(ByID(self, id, [&](Animator& animator, int hash) { return animator.ParameterControlledByCurve(hash); }, kGetSetControlledByCurve) == kGetSetControlledByCurve);
}

void Animator_CUSTOM_SetFloatStringDamp(MonoObject* self, MonoString* name, float value, float dampTime, float deltaTime)
{
    CheckMainThread("SetFloatStringDamp");
    // The smoothing is done by SetFloatDamp. The time step comes from the script with each call,
    // and nothing is kept here from one call to the next.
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
    // The parameter list is converted for the script on each call, so code that needs only the
    // number is better served by parameterCount.
    return ScriptParameterArray(InstanceOrRaise<Animator>(self).GetParameters());
}

int Animator_Get_Custom_PropParameterCount(MonoObject* self)
{
    CheckMainThread("get_parameterCount");
    // Takes the size of the same list that get_parameters converts, without making a script array.
    // The cast brings the size to the script's int.
    return int(InstanceOrRaise<Animator>(self).GetParameters().size());
}

// Touches no engine state: any thread may hash.
int Animator_CUSTOM_StringToHash(MonoString* name)
{
    // This is the hash that ByName uses, so an ID obtained here addresses the same parameter in
    // the ID calls. The result is a signed 32-bit int: a CRC with its top bit set comes out
    // negative, 0xFFFFFFFF being -1, so IDs should be compared for equality and not by size or
    // sign.
    return Animator::ScriptingStringToCRC32(name);
}

MonoString* Animator_CUSTOM_ResolveHash(MonoObject* self, int hash)
{
    CheckMainThread("ResolveHash");
    // A CRC cannot be turned back into text by calculation, so unlike StringToHash this needs an
    // animator to look the hash up in.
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
    // The animator is resolved before the string is made. A raise skips destructors, so in the
    // other order it would leave the string's memory behind.
    Animator& animator = InstanceOrRaise<Animator>(self);
    // A null name is searched for as an empty string and does not reach the string conversion.
    return animator.GetLayerIndex(name != nullptr ? scripting_cpp_string_for(name) : std::string());
}

// ---- states and transitions ----

AnimatorStateInfo QueryStateInfo(MonoObject* self, int layer, StateInfoIndex which)
{
    // The outcome of GetAnimatorStateInfo is not looked at. If the query fills nothing, the script
    // gets the info as constructed here, so a caller sees default values and no exception from
    // this function.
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
    // The index is the only difference from the current-state query; both share QueryStateInfo and
    // its treatment of a query that gives no answer.
    return QueryStateInfo(self, layer, kNextState);
}

AnimatorTransitionInfo Animator_CUSTOM_GetAnimatorTransitionInfo(MonoObject* self, int layer)
{
    CheckMainThread("GetAnimatorTransitionInfo");
    // Transitions have an info type and a query of their own, hence no QueryStateInfo here. The
    // rule is the same: what the query does not fill stays as constructed.
    AnimatorTransitionInfo info;
    InstanceOrRaise<Animator>(self).GetAnimatorTransitionInfo(layer, info);
    return info;
}

void Animator_CUSTOM_Play(MonoObject* self, int stateNameHash, int layer, float normalizedTime)
{
    CheckMainThread("Play");
    // Script and native argument orders differ: GotoState takes the layer first, then the hash and
    // the time. The first of the two zeros is the transition duration, as CrossFade shows, so Play
    // is a crossfade of no length. Layer and hash are both ints, so the compiler will not notice
    // if they are swapped.
    InstanceOrRaise<Animator>(self).GotoState(layer, stateNameHash, normalizedTime, 0.0f, 0.0f);
}

void Animator_CUSTOM_PlayInFixedTime(MonoObject* self, int stateNameHash, int layer, float fixedTime)
{
    CheckMainThread("PlayInFixedTime");
    // Same reordering as in Play, but on the fixed-time path: the start time is handed over as a
    // fixed time, and the duration is again 0.
    InstanceOrRaise<Animator>(self).GotoStateInFixedTime(layer, stateNameHash, fixedTime, 0.0f, 0.0f);
}

void Animator_CUSTOM_CrossFade(MonoObject* self, int stateNameHash, float transitionDuration, int layer, float normalizedTime)
{
    CheckMainThread("CrossFade");
    // The script gives the duration before the layer and the time, while GotoState wants it after
    // them. CrossFade(h, 0.25, 1, 0.5) becomes GotoState(1, h, 0.5, 0.25, 0), and the two floats
    // are as easy to swap unnoticed as the two ints.
    InstanceOrRaise<Animator>(self).GotoState(layer, stateNameHash, normalizedTime, transitionDuration, 0.0f);
}

void Animator_CUSTOM_CrossFadeInFixedTime(MonoObject* self, int stateNameHash, float transitionDuration, int layer, float fixedTime)
{
    CheckMainThread("CrossFadeInFixedTime");
    // Start time and duration both go to the fixed-time method. A normalized start time belongs to
    // CrossFade and would be misread on this path.
    InstanceOrRaise<Animator>(self).GotoStateInFixedTime(layer, stateNameHash, fixedTime, transitionDuration, 0.0f);
}

// The clips of the layer's current or next state as script records; an
// empty array when the query fails.
MonoArray* ClipInfoArray(MonoObject* self, int layer, bool current)
{
    // Resolved before the clip list exists, so a raise here leaves behind no list whose destructor
    // would be skipped.
    Animator& animator = InstanceOrRaise<Animator>(self);
    // The list is temporary memory that ends with this call, so its contents have to become script
    // records before the return.
    dynamic_array<AnimatorClipInfo> clips(kMemTempAlloc);
    animator.GetAnimatorClipInfo(layer, current, clips);
    return ScriptClipInfoArray(clips);
}

MonoArray* Animator_CUSTOM_GetCurrentAnimatorClipInfo(MonoObject* self, int layerIndex)
{
    CheckMainThread("GetCurrentAnimatorClipInfo");
    // The flag selects the state: true for the current one, false for the next. It is a bare bool,
    // so the two callers have to be kept apart by hand.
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
    // The clip is looked up by its instance ID at each call. An ID that resolves to no object
    // gives the script null and not an exception, unlike the IDs in GetBehaviours.
    Object* clip = bindings::ResolveInstanceID(instanceID);
    return clip != nullptr ? Scripting::ScriptingWrapperFor(clip) : nullptr;
}

// ---- humanoid ----

MonoObject* Animator_Get_Custom_PropAvatarRoot(MonoObject* self)
{
    CheckMainThread("get_avatarRoot");
    // GetAvatarRoot returns a reference, so its address needs no null test before the wrapper is
    // fetched.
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
    // With weight 0.5, body 0.4, head 1 and eyes 0, the three setters get 0.2, 0.5 and 0. The
    // overall weight is not passed on by itself, so a weight of 0 clears all three parts and the
    // animator sees only the products.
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
    // The text is held in a local because both its characters and its length are needed until the
    // script string has been made.
    const std::string stats = InstanceOrRaise<Animator>(self).GetStats();
    // The length is handed over with the characters, so it need not be found by a search for the
    // terminator.
    return scripting_string_new(stats.c_str(), std::uint32_t(stats.size()));
}

// ---- behaviours ----

// The type is tested and resolved before the animator is looked at.
MonoClass* BehaviourClassOrRaise(MonoObject* type)
{
    // A null type raises here, so the class lookup that follows only gets a real type object.
    Scripting::RaiseIfNull(type);
    return scripting_class_from_systemtypeinstance(type);
}

MonoObject* Animator_CUSTOM_GetBehaviour(MonoObject* self, MonoObject* type)
{
    CheckMainThread("GetBehaviour");
    MonoClass* klass = BehaviourClassOrRaise(type);
    // The animator finds one behaviour by class and gives the object directly. GetBehaviours works
    // from instance IDs instead, which is why it has a resolving step that can fail.
    return Scripting::ScriptingWrapperFor(InstanceOrRaise<Animator>(self).GetBehaviour(klass));
}

// The script objects of the behaviours with these IDs; false when one has none.
bool GatherBehaviourObjects(const dynamic_array<int>& ids, std::vector<MonoObject*>& objects)
{
    // There is one slot for each ID, null at first, so positions in `objects` match those in
    // `ids`.
    objects.assign(ids.size(), nullptr);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // An ID of 0 stays a null slot in the result and does not count as a failure. If 7 and 9
        // both resolve, IDs {7, 0, 9} give {object, null, object} and the function returns true.
        if (ids[i] == 0)
            continue;
        Object* behaviour = bindings::ResolveInstanceID(ids[i]);
        // A nonzero ID fails when nothing resolves and also when the resolved object has no script
        // wrapper. The walk ends at the first failure with later slots still null, so the list is
        // complete only when the function returns true.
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
    // This may raise as well, so it stands outside the block, at a point where no container has
    // been built yet.
    Animator& animator = InstanceOrRaise<Animator>(self);
    // Declared outside the block so that it outlives the containers. If it is still null
    // afterwards, gathering failed or no array was made.
    MonoArray* array = nullptr;
    {
        // Everything owned here is gone before a raise skips the destructors.
        const dynamic_array<int> ids = animator.GetBehaviours(klass);
        std::vector<MonoObject*> objects;
        // An empty ID list counts as success: the loop does not run, and an array is requested
        // with a count of 0. The class asked for is also the element type of the array.
        if (GatherBehaviourObjects(ids, objects))
            array = Scripting::CreateScriptingArrayFromScriptingObjects(objects.data(), int(objects.size()), klass);
    }
    // Testing a null constant forces the raise. By now the block has closed, so the ID list and
    // the object vector have already been destroyed.
    if (array == nullptr)
        Scripting::RaiseIfNull(static_cast<MonoObject*>(nullptr));
    return array;
}

// Each entry pairs a full script name, namespace and class included, with the function that serves
// it. The pairing is by string, so the compiler cannot notice a name that differs from the script
// declaration. NORVO_ICALL takes a function written out above. NORVO_ICALL_OF takes Get, Set or
// Invoke instantiated with an Animator member, for methods that need no reordering or rescaling of
// arguments here. When a hand-written function changes its parameters, the script declaration has
// to change with it.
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
    NORVO_ICALL("NorvoEngine.Animator::IsParameterControlledByCurveString",
                Animator_CUSTOM_IsParameterControlledByCurveString),
    NORVO_ICALL("NorvoEngine.Animator::IsParameterControlledByCurveID", Animator_CUSTOM_IsParameterControlledByCurveID),
    NORVO_ICALL("NorvoEngine.Animator::SetFloatStringDamp", Animator_CUSTOM_SetFloatStringDamp),
    NORVO_ICALL("NorvoEngine.Animator::SetFloatIDDamp", Animator_CUSTOM_SetFloatIDDamp),
    NORVO_ICALL("NorvoEngine.Animator::get_parameters", Animator_Get_Custom_PropParameters),
    NORVO_ICALL("NorvoEngine.Animator::get_parameterCount", Animator_Get_Custom_PropParameterCount),
    NORVO_ICALL("NorvoEngine.Animator::StringToHash", Animator_CUSTOM_StringToHash),
    NORVO_ICALL("NorvoEngine.Animator::ResolveHash", Animator_CUSTOM_ResolveHash),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_layerCount", Get<&Animator::GetLayerCount>),
    NORVO_ICALL("NorvoEngine.Animator::GetLayerName", Animator_CUSTOM_GetLayerName),
    NORVO_ICALL("NorvoEngine.Animator::GetLayerIndex", Animator_CUSTOM_GetLayerIndex),
    NORVO_ICALL_OF("NorvoEngine.Animator::GetLayerWeight", Invoke<&Animator::GetLayerWeight>),
    NORVO_ICALL_OF("NorvoEngine.Animator::SetLayerWeight", Invoke<&Animator::SetLayerWeight>),
    NORVO_ICALL("NorvoEngine.Animator::GetCurrentAnimatorStateInfo", Animator_CUSTOM_GetCurrentAnimatorStateInfo),
    NORVO_ICALL("NorvoEngine.Animator::GetNextAnimatorStateInfo", Animator_CUSTOM_GetNextAnimatorStateInfo),
    NORVO_ICALL("NorvoEngine.Animator::GetAnimatorTransitionInfo", Animator_CUSTOM_GetAnimatorTransitionInfo),
    NORVO_ICALL_OF("NorvoEngine.Animator::IsInTransition", Invoke<&Animator::IsInTransition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::HasState", Invoke<&Animator::HasState>),
    NORVO_ICALL("NorvoEngine.Animator::Play", Animator_CUSTOM_Play),
    NORVO_ICALL("NorvoEngine.Animator::PlayInFixedTime", Animator_CUSTOM_PlayInFixedTime),
    NORVO_ICALL("NorvoEngine.Animator::CrossFade", Animator_CUSTOM_CrossFade),
    NORVO_ICALL("NorvoEngine.Animator::CrossFadeInFixedTime", Animator_CUSTOM_CrossFadeInFixedTime),
    NORVO_ICALL("NorvoEngine.Animator::GetCurrentAnimatorClipInfo", Animator_CUSTOM_GetCurrentAnimatorClipInfo),
    NORVO_ICALL("NorvoEngine.Animator::GetNextAnimatorClipInfo", Animator_CUSTOM_GetNextAnimatorClipInfo),
    NORVO_ICALL("NorvoEngine.AnimatorClipInfo::ClipInstanceToScriptingObject",
                AnimatorClipInfo_CUSTOM_ClipInstanceToScriptingObject),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_get_deltaPosition", Get<&Animator::GetDeltaPosition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_get_deltaRotation", Get<&Animator::GetDeltaRotation>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_get_velocity", Get<&Animator::GetVelocity>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_get_angularVelocity", Get<&Animator::GetAngualrVelocity>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_get_rootPosition", Get<&Animator::GetAvatarPosition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_set_rootPosition", Set<&Animator::SetAvatarPosition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_get_rootRotation", Get<&Animator::GetAvatarRotation>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_set_rootRotation", Set<&Animator::SetAvatarRotation>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_applyRootMotion", Get<&Animator::GetApplyRootMotion>),
    NORVO_ICALL_OF("NorvoEngine.Animator::set_applyRootMotion", Set<&Animator::SetApplyRootMotion>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_linearVelocityBlending", Get<&Animator::GetLinearVelocityBlending>),
    NORVO_ICALL_OF("NorvoEngine.Animator::set_linearVelocityBlending", Set<&Animator::SetLinearVelocityBlending>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_hasRootMotion", Get<&Animator::HasRootMotion>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_isRootPositionOrRotationControlledByCurves",
                   Get<&Animator::IsRootTranslationOrRotationControllerByCurves>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_gravityWeight", Get<&Animator::GetGravityWeight>),
    NORVO_ICALL_OF("NorvoEngine.Animator::ApplyBuiltinRootMotion", Invoke<&Animator::ApplyBuiltinRootMotion>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_CALL_MatchTarget", Invoke<&Animator::MatchTarget>),
    NORVO_ICALL_OF("NorvoEngine.Animator::InterruptMatchTarget", Invoke<&Animator::InterruptMatchTarget>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_isMatchingTarget", Get<&Animator::IsMatchingTarget>),
    NORVO_ICALL_OF("NorvoEngine.Animator::SetTarget", Invoke<&Animator::SetTarget>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_get_targetPosition", Get<&Animator::GetTargetPosition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_get_targetRotation", Get<&Animator::GetTargetRotation>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_get_pivotPosition", Get<&Animator::GetPivotPosition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_isHuman", Get<&Animator::IsHuman>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_humanScale", Get<&Animator::GetHumanScale>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_get_bodyPosition", Get<&Animator::GetBodyPosition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_set_bodyPosition", Set<&Animator::SetBodyPosition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_get_bodyRotation", Get<&Animator::GetBodyRotation>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_set_bodyRotation", Set<&Animator::SetBodyRotation>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_feetPivotActive", Get<&Animator::GetFeetPivotActive>),
    NORVO_ICALL_OF("NorvoEngine.Animator::set_feetPivotActive", Set<&Animator::SetFeetPivotActive>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_pivotWeight", Get<&Animator::GetPivotWeight>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_stabilizeFeet", Get<&Animator::GetStabilizeFeet>),
    NORVO_ICALL_OF("NorvoEngine.Animator::set_stabilizeFeet", Set<&Animator::SetStabilizeFeet>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_layersAffectMassCenter", Get<&Animator::GetLayersAffectMassCenter>),
    NORVO_ICALL_OF("NorvoEngine.Animator::set_layersAffectMassCenter", Set<&Animator::SetLayersAffectMassCenter>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_leftFeetBottomHeight", Get<&Animator::GetLeftFeetBottomHeight>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_rightFeetBottomHeight", Get<&Animator::GetRightFeetBottomHeight>),
    NORVO_ICALL("NorvoEngine.Animator::get_avatarRoot", Animator_Get_Custom_PropAvatarRoot),
    NORVO_ICALL_OF("NorvoEngine.Animator::GetBoneTransform", Invoke<&Animator::GetBoneTransform>),
    NORVO_ICALL_OF("NorvoEngine.Animator::IsBoneTransform", Invoke<&Animator::IsBoneTransform>),
    NORVO_ICALL("NorvoEngine.Animator::IsControlled", Animator_CUSTOM_IsControlled),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_CALL_GetIKPositionInternal", Invoke<&Animator::GetGoalPosition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_CALL_SetIKPositionInternal", Invoke<&Animator::SetGoalPosition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_CALL_GetIKRotationInternal", Invoke<&Animator::GetGoalRotation>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_CALL_SetIKRotationInternal", Invoke<&Animator::SetGoalRotation>),
    NORVO_ICALL_OF("NorvoEngine.Animator::GetIKPositionWeightInternal", Invoke<&Animator::GetGoalWeightPosition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::SetIKPositionWeightInternal", Invoke<&Animator::SetGoalWeightPosition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::GetIKRotationWeightInternal", Invoke<&Animator::GetGoalWeightRotation>),
    NORVO_ICALL_OF("NorvoEngine.Animator::SetIKRotationWeightInternal", Invoke<&Animator::SetGoalWeightRotation>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_CALL_GetIKHintPositionInternal", Invoke<&Animator::GetHintPosition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_CALL_SetIKHintPositionInternal", Invoke<&Animator::SetHintPosition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::GetHintWeightPositionInternal", Invoke<&Animator::GetHintWeightPosition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::SetIKHintPositionWeightInternal", Invoke<&Animator::SetHintWeightPosition>),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_CALL_SetLookAtPositionInternal",
                   Invoke<&Animator::SetLookAtPosition>),
    NORVO_ICALL("NorvoEngine.Animator::SetLookAtWeightInternal", Animator_CUSTOM_SetLookAtWeightInternal),
    NORVO_ICALL_OF("NorvoEngine.Animator::INTERNAL_CALL_SetBoneLocalRotationInternal",
                   Invoke<&Animator::SetBoneLocalRotation>),
    NORVO_ICALL_OF("NorvoEngine.Animator::CheckIfInIKPassInternal", Invoke<&Animator::IsInIKPass>),
    NORVO_ICALL_OF("NorvoEngine.Animator::StartPlayback", Invoke<&Animator::StartPlayback>),
    NORVO_ICALL_OF("NorvoEngine.Animator::StopPlayback", Invoke<&Animator::StopPlayback>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_playbackTime", Get<&Animator::GetPlaybackTime>),
    NORVO_ICALL_OF("NorvoEngine.Animator::set_playbackTime", Set<&Animator::SetPlaybackTime>),
    NORVO_ICALL_OF("NorvoEngine.Animator::StartRecording", Invoke<&Animator::StartRecording>),
    NORVO_ICALL_OF("NorvoEngine.Animator::StopRecording", Invoke<&Animator::StopRecording>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_recorderStartTime", Get<&Animator::GetRecorderStartTime>),
    NORVO_ICALL("NorvoEngine.Animator::set_recorderStartTime", Animator_Set_Custom_PropRecorderStartTime),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_recorderStopTime", Get<&Animator::GetRecorderStopTime>),
    NORVO_ICALL("NorvoEngine.Animator::set_recorderStopTime", Animator_Set_Custom_PropRecorderStopTime),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_recorderMode", Get<&Animator::GetRecorderMode>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_isOptimizable", Get<&Animator::IsOptimizable>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_isInitialized", Get<&Animator::IsInitialized>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_hasTransformHierarchy", Get<&Animator::GetHasTransformHierarchy>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_allowConstantClipSamplingOptimization",
                   Get<&Animator::GetAllowConstantClipSamplingOptimization>),
    NORVO_ICALL_OF("NorvoEngine.Animator::set_allowConstantClipSamplingOptimization",
                   Set<&Animator::SetAllowConstantClipSamplingOptimization>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_updateMode", Get<&Animator::GetUpdateMode>),
    NORVO_ICALL_OF("NorvoEngine.Animator::set_updateMode", Set<&Animator::SetUpdateMode>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_cullingMode", Get<&Animator::GetCullingMode>),
    NORVO_ICALL_OF("NorvoEngine.Animator::set_cullingMode", Set<&Animator::SetCullingMode>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_speed", Get<&Animator::GetSpeed>),
    NORVO_ICALL_OF("NorvoEngine.Animator::set_speed", Set<&Animator::SetSpeed>),
    NORVO_ICALL("NorvoEngine.Animator::GetStats", Animator_CUSTOM_GetStats),
    NORVO_ICALL_OF("NorvoEngine.Animator::Update", Invoke<&Animator::UpdateWithDelta>),
    NORVO_ICALL_OF("NorvoEngine.Animator::Rebind", Invoke<&Animator::Rebind>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_logWarnings", Get<&Animator::GetLogWarnings>),
    NORVO_ICALL_OF("NorvoEngine.Animator::set_logWarnings", Set<&Animator::SetLogWarnings>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_fireEvents", Get<&Animator::GetFireEvents>),
    NORVO_ICALL_OF("NorvoEngine.Animator::set_fireEvents", Set<&Animator::SetFireEvents>),
    NORVO_ICALL("NorvoEngine.Animator::GetBehaviour", Animator_CUSTOM_GetBehaviour),
    NORVO_ICALL("NorvoEngine.Animator::GetBehaviours", Animator_CUSTOM_GetBehaviours),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_avatar", Get<&Animator::GetAvatar>),
    NORVO_ICALL_OF("NorvoEngine.Animator::set_avatar", Set<&Animator::SetAvatar>),
    NORVO_ICALL_OF("NorvoEngine.Animator::get_runtimeAnimatorController", Get<&Animator::GetRuntimeAnimatorController>),
    NORVO_ICALL_OF("NorvoEngine.Animator::set_runtimeAnimatorController", Set<&Animator::SetRuntimeAnimatorController>),
};
} // namespace

// Hands out the table itself, not a copy. It has static storage, so the pointer stays valid and
// the caller must not free it. `count` is purely an output; its old value is overwritten.
const bindings::ICallEntry* GetAnimatorICalls(size_t& count)
{
    // Total bytes divided by the bytes of one entry: 48 bytes of 16-byte entries would give 3. New
    // entries are counted without a change here, but this works only while kAnimatorICalls is an
    // array, since on a pointer the division would not give the entry count.
    count = sizeof(kAnimatorICalls) / sizeof(kAnimatorICalls[0]);
    return kAnimatorICalls;
}

// Has to run before a script first calls one of these methods, because it is the registration that
// ties the names to native functions.
void ExportAnimatorBindings()
{
    // The array is passed without a count and has no end marker, so its length has to come from
    // its type. Passing the pointer from GetAnimatorICalls instead would lose that length.
    bindings::RegisterICalls(kAnimatorICalls);
}
