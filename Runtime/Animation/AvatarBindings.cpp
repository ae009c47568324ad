/*
 * Connects the managed Avatar, HumanTrait and HumanPoseHandler classes to native code through
 * tables of Mono internal calls. Handwritten wrappers check the thread, turn managed arguments
 * into native ones and forward the call; most Avatar members go through the Get and Invoke
 * templates instead. A pose handler's native object is kept in a pointer field of its managed
 * object: the constructor call stores it, the pose calls read it and Dispose frees it. The Export
 * functions register the tables, and the Get functions hand them out with their sizes.
 */
#include "Runtime/Animation/AvatarBindings.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/HumanPoseHandler.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <mono/metadata/appdomain.h>

#include <vector>

namespace
{
using bindings::CheckMainThread;
using bindings::Get;
using bindings::InstanceOrRaise;
using bindings::Invoke;
using bindings::ToBool;

// Builds a new managed array with new strings on each call, so a script that changes the result
// does not alter the native name lists. The elements are references, hence the size of a pointer.
MonoArray* NewNameArray(const std::vector<NorvoStr>& names)
{
    MonoArray* array = scripting_array_new(mono_get_string_class(), sizeof(MonoString*), std::uint32_t(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i)
        Scripting::SetScriptingArrayStringElementImpl(array, std::uint32_t(i),
                                                      scripting_string_new(names[i].c_str(), std::uint32_t(names[i].size())));
    return array;
}

// ---- Avatar

unsigned char Avatar_Get_Custom_PropIsHuman(MonoObject* self)
{
    // Each wrapper makes this check before it touches an argument or native data, and passes the
    // managed member's name along.
    CheckMainThread("get_isHuman");
    const Avatar& avatar = InstanceOrRaise<Avatar>(self);
    // Validity is tested first and stops the expression, so IsHuman is not asked of an invalid
    // avatar.
    return ToBool(avatar.IsValid() && avatar.IsHuman());
}

// ---- HumanTrait

int HumanTrait_Get_Custom_PropMuscleCount()
{
    CheckMainThread("get_MuscleCount");
    return HumanTrait::kMuscleCount;
}

MonoArray* HumanTrait_Get_Custom_PropMuscleName()
{
    CheckMainThread("get_MuscleName");
    // The list is converted anew for each read of the property; a script that needs many names
    // does better to keep the array.
    return NewNameArray(HumanTrait::GetMuscleName());
}

int HumanTrait_Get_Custom_PropBoneCount()
{
    CheckMainThread("get_BoneCount");
    return HumanTrait::kBoneCount;
}

MonoArray* HumanTrait_Get_Custom_PropBoneName()
{
    CheckMainThread("get_BoneName");
    return NewNameArray(HumanTrait::GetBoneName());
}

int HumanTrait_CUSTOM_MuscleFromBone(int bone, int dof)
{
    CheckMainThread("MuscleFromBone");
    // Bone and degree of freedom are handed on as given; no range is tested at this level.
    return HumanTrait::MuscleFromBone(bone, dof);
}

int HumanTrait_CUSTOM_BoneFromMuscle(int muscle)
{
    CheckMainThread("BoneFromMuscle");
    return HumanTrait::BoneFromMuscle(muscle);
}

unsigned char HumanTrait_CUSTOM_RequiredBone(int bone)
{
    CheckMainThread("RequiredBone");
    // A managed bool crosses the call boundary as one byte, which is why these wrappers return
    // unsigned char.
    return ToBool(HumanTrait::RequiredBone(bone));
}

int HumanTrait_Get_Custom_PropRequiredBoneCount()
{
    CheckMainThread("get_RequiredBoneCount");
    return HumanTrait::RequiredBoneCount();
}

unsigned char HumanTrait_CUSTOM_HasCollider(MonoObject* avatar, int bone)
{
    CheckMainThread("HasCollider");
    // The avatar is resolved before the query, so a failed lookup raises a managed exception and
    // HasCollider is not called.
    return ToBool(HumanTrait::HasCollider(InstanceOrRaise<Avatar>(avatar), bone));
}

float HumanTrait_CUSTOM_GetMuscleDefaultMin(int muscle)
{
    CheckMainThread("GetMuscleDefaultMin");
    return HumanTrait::GetMuscleDefaultMin(muscle);
}

float HumanTrait_CUSTOM_GetMuscleDefaultMax(int muscle)
{
    CheckMainThread("GetMuscleDefaultMax");
    return HumanTrait::GetMuscleDefaultMax(muscle);
}

int HumanTrait_CUSTOM_GetParentBone(int bone)
{
    CheckMainThread("GetParentBone");
    return HumanTrait::GetParent(bone);
}

// ---- HumanPoseHandler

void DestroyHandler(HumanPoseHandler* handler)
{
    // Null is accepted because a managed object may have no handler yet. The memory label must be
    // the one the handler was allocated with below.
    if (handler != nullptr)
        NORVO_DELETE(handler, kMemAnimation);
}

void HumanPoseHandler_CUSTOM_Dispose(MonoObject* self)
{
    CheckMainThread("Dispose");
    // The pointer is taken out of the field before the handler is destroyed.
    DestroyHandler(bindings::TakeIntPtrField<HumanPoseHandler>(self));
}

// Both arguments are checked before anything is allocated, so an exception raised here leaves no
// handler behind. Reading them with NativeOf lets a missing one be reported with a message that
// names the argument at fault.
void HumanPoseHandler_CUSTOM_Internal_HumanPoseHandler(MonoObject* self, MonoObject* avatarObject, MonoObject* rootObject)
{
    CheckMainThread("Internal_HumanPoseHandler");
    Avatar* avatar = bindings::NativeOf<Avatar>(avatarObject);
    Transform* root = bindings::NativeOf<Transform>(rootObject);
    if (avatar == nullptr || !avatar->IsHuman())
        Scripting::RaiseArgumentException("The avatar of a HumanPoseHandler must be a valid human avatar");
    if (root == nullptr)
        Scripting::RaiseArgumentException("The root of a HumanPoseHandler must be a Transform");
    // Without a managed object there is no field to hold the pointer, so no handler is made.
    if (self == nullptr)
        return;
    // The new handler is complete before it is exchanged for the old one, so the field does not
    // point to a freed handler at any moment.
    HumanPoseHandler* handler = NORVO_NEW_ALIGNED(HumanPoseHandler, kMemAnimation, 16)(avatar, root);
    // A handler made again on the same object replaces the earlier one, which is freed.
    DestroyHandler(static_cast<HumanPoseHandler*>(Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), handler)));
}

// The handler receives a bare pointer without a length, so the size has to be checked here. Longer
// arrays are accepted, since the test only asks for a minimum.
float* MuscleArrayOrRaise(MonoArray* muscles)
{
    if (scripting_array_length_safe(muscles) < std::uint32_t(HumanTrait::kMuscleCount))
        Scripting::RaiseArgumentException("The muscle array of a human pose must hold %d values", int(HumanTrait::kMuscleCount));
    // This points into the managed array itself. What GetHumanPose writes there appears in the
    // script's array without being copied back.
    return static_cast<float*>(scripting_array_element_ptr(muscles, 0, sizeof(float)));
}

unsigned char HumanPoseHandler_CUSTOM_INTERNAL_CALL_Internal_GetHumanPose(MonoObject* self, Vector3f* bodyPosition, Quaternionf* bodyRotation,
                                                                        MonoArray* muscles)
{
    CheckMainThread("INTERNAL_CALL_Internal_GetHumanPose");
    HumanPoseHandler* handler = bindings::IntPtrFieldOf<HumanPoseHandler>(self);
    // An object with no handler, for instance one already disposed, answers false. This is decided
    // before the array is looked at, so a short array raises only when there is a handler to use
    // it.
    if (handler == nullptr)
        return ToBool(false);
    float* values = MuscleArrayOrRaise(muscles);
    // Position and rotation are passed by reference from the managed side, so the handler fills
    // the caller's variables directly.
    return ToBool(handler->GetHumanPose(*bodyPosition, *bodyRotation, values));
}

unsigned char HumanPoseHandler_CUSTOM_INTERNAL_CALL_Internal_SetHumanPose(MonoObject* self, Vector3f* bodyPosition, Quaternionf* bodyRotation,
                                                                        MonoArray* muscles)
{
    CheckMainThread("INTERNAL_CALL_Internal_SetHumanPose");
    HumanPoseHandler* handler = bindings::IntPtrFieldOf<HumanPoseHandler>(self);
    if (handler == nullptr)
        return ToBool(false);
    // The same array check as when reading a pose, but the pointer is const: setting a pose does
    // not change the script's muscle values.
    const float* values = MuscleArrayOrRaise(muscles);
    return ToBool(handler->SetHumanPose(*bodyPosition, *bodyRotation, values));
}

// Mono finds an internal call by its full name, so each string must match the managed declaration
// exactly. NORVO_ICALL_OF entries use a wrapper generated from a member function; NORVO_ICALL
// entries use one written above. get_isHuman needs the latter because it combines two queries.
const bindings::ICallEntry kAvatarICalls[] = {
    NORVO_ICALL_OF("NorvoEngine.Avatar::get_isValid", Get<&Avatar::IsValid>),
    NORVO_ICALL("NorvoEngine.Avatar::get_isHuman", Avatar_Get_Custom_PropIsHuman),
    NORVO_ICALL_OF("NorvoEngine.Avatar::SetMuscleMinMax", Invoke<&Avatar::SetMuscleMinMax>),
    NORVO_ICALL_OF("NorvoEngine.Avatar::SetParameter", Invoke<&Avatar::SetParameter>),
    NORVO_ICALL_OF("NorvoEngine.Avatar::GetAxisLength", Invoke<&Avatar::GetAxisLength>),
    NORVO_ICALL_OF("NorvoEngine.Avatar::INTERNAL_CALL_GetPreRotation", Invoke<&Avatar::GetPreRotation>),
    NORVO_ICALL_OF("NorvoEngine.Avatar::INTERNAL_CALL_GetPostRotation", Invoke<&Avatar::GetPostRotation>),
    NORVO_ICALL_OF("NorvoEngine.Avatar::INTERNAL_CALL_GetZYPostQ", Invoke<&Avatar::GetZYPostQ>),
    NORVO_ICALL_OF("NorvoEngine.Avatar::INTERNAL_CALL_GetZYRoll", Invoke<&Avatar::GetZYRoll>),
    NORVO_ICALL_OF("NorvoEngine.Avatar::INTERNAL_CALL_GetLimitSign", Invoke<&Avatar::GetLimitSign>),
    NORVO_ICALL("NorvoEngine.HumanTrait::get_MuscleCount", HumanTrait_Get_Custom_PropMuscleCount),
    NORVO_ICALL("NorvoEngine.HumanTrait::get_MuscleName", HumanTrait_Get_Custom_PropMuscleName),
    NORVO_ICALL("NorvoEngine.HumanTrait::get_BoneCount", HumanTrait_Get_Custom_PropBoneCount),
    NORVO_ICALL("NorvoEngine.HumanTrait::get_BoneName", HumanTrait_Get_Custom_PropBoneName),
    NORVO_ICALL("NorvoEngine.HumanTrait::MuscleFromBone", HumanTrait_CUSTOM_MuscleFromBone),
    NORVO_ICALL("NorvoEngine.HumanTrait::BoneFromMuscle", HumanTrait_CUSTOM_BoneFromMuscle),
    NORVO_ICALL("NorvoEngine.HumanTrait::RequiredBone", HumanTrait_CUSTOM_RequiredBone),
    NORVO_ICALL("NorvoEngine.HumanTrait::get_RequiredBoneCount", HumanTrait_Get_Custom_PropRequiredBoneCount),
    NORVO_ICALL("NorvoEngine.HumanTrait::HasCollider", HumanTrait_CUSTOM_HasCollider),
    NORVO_ICALL("NorvoEngine.HumanTrait::GetMuscleDefaultMin", HumanTrait_CUSTOM_GetMuscleDefaultMin),
    NORVO_ICALL("NorvoEngine.HumanTrait::GetMuscleDefaultMax", HumanTrait_CUSTOM_GetMuscleDefaultMax),
    NORVO_ICALL("NorvoEngine.HumanTrait::GetParentBone", HumanTrait_CUSTOM_GetParentBone),
};
// Ten Avatar entries and twelve HumanTrait entries. Adding or removing one breaks the build until
// this number is changed too.
static_assert(sizeof(kAvatarICalls) / sizeof(kAvatarICalls[0]) == 22, "the avatar and trait calls");

// A table of its own, so that the pose handler calls can be fetched and registered apart from the
// avatar calls.
const bindings::ICallEntry kHumanPoseHandlerICalls[] = {
    NORVO_ICALL("NorvoEngine.HumanPoseHandler::Dispose", HumanPoseHandler_CUSTOM_Dispose),
    NORVO_ICALL("NorvoEngine.HumanPoseHandler::Internal_HumanPoseHandler",
                HumanPoseHandler_CUSTOM_Internal_HumanPoseHandler),
    NORVO_ICALL("NorvoEngine.HumanPoseHandler::INTERNAL_CALL_Internal_GetHumanPose",
                HumanPoseHandler_CUSTOM_INTERNAL_CALL_Internal_GetHumanPose),
    NORVO_ICALL("NorvoEngine.HumanPoseHandler::INTERNAL_CALL_Internal_SetHumanPose",
                HumanPoseHandler_CUSTOM_INTERNAL_CALL_Internal_SetHumanPose),
};
static_assert(sizeof(kHumanPoseHandlerICalls) / sizeof(kHumanPoseHandlerICalls[0]) == 4, "the pose handler calls");
} // namespace

// The table is static and stays owned by this code: the caller gets its address and length and
// must not free it.
const bindings::ICallEntry* GetAvatarICalls(size_t& count)
{
    count = sizeof(kAvatarICalls) / sizeof(kAvatarICalls[0]);
    return kAvatarICalls;
}

const bindings::ICallEntry* GetHumanPoseHandlerICalls(size_t& count)
{
    count = sizeof(kHumanPoseHandlerICalls) / sizeof(kHumanPoseHandlerICalls[0]);
    return kHumanPoseHandlerICalls;
}

// Has to run before a script first uses one of these methods, because Mono looks the function up
// by name when the call is resolved.
void ExportAvatarBindings()
{
    bindings::RegisterICalls(kAvatarICalls);
}

void ExportHumanPoseHandlerBindings()
{
    bindings::RegisterICalls(kHumanPoseHandlerICalls);
}
