/*
 * Carries the state of one observed component through a BitstreamPacker, out of the component when
 * the packer writes and back into it when it reads. No field names or counts are written here, so
 * the order of the Serialize calls is the wire format and both sides must run the same sequence.
 * Transforms have one function for each direction; bodies, animations and scripts use a single
 * function for both. When a needed module, state or script method is absent, nothing is packed.
 */
#include "Runtime/Network/NetworkStateSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include <cstring>
#include <vector>

namespace
{
// The single-precision values nearest the thresholds.
const float kPositionDelta = 0.00001F;
const float kRotationDelta = 0.0001F;
const float kAnimationDelta = 0.01F;
// Scratch records up to this many bytes live on the stack.
const int kStackScratchBytes = 1999;
}

namespace
{
// The references are not const because the same three calls either send the values or overwrite
// them. Changing the order here changes it for PackTransform and UnpackTransform together.
void SerializeTRS(BitstreamPacker& packer, Vector3f& position, Quaternionf& rotation, Vector3f& scale)
{
    packer.Serialize(position, kPositionDelta);
    packer.Serialize(rotation, kRotationDelta);
    packer.Serialize(scale, kPositionDelta);
}
}

bool PackTransform(Transform& transform, BitstreamPacker& packer)
{
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    SerializeTRS(packer, position, rotation, scale);
    return packer.IsDifferent();
}

void UnpackTransform(Transform& transform, BitstreamPacker& packer)
{
    // The current values go in first, so the packer is handed defined values whichever fields it
    // fills.
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    SerializeTRS(packer, position, rotation, scale);
    // A short stream would fill the rest from the snapshot (zeros for an
    // initial state): only a whole state moves the transform.
    if (packer.HasNoErrors())
        transform.SetLocalTRS(position, rotation, scale);
}

bool SerializeRigidbody(Norvo::Component& rigidbody, BitstreamPacker& packer)
{
    IPhysics* physics = GetIPhysics();
    if (!physics)
        return false;
    RigidBodyState state;
    // A reader starts from a default state instead of the body's own, which is why an incomplete
    // read must not reach SetRigidBodyState.
    if (packer.IsWriting())
        physics->GetRigidBodyState(rigidbody, state);
    packer.Serialize(state.position, kPositionDelta);
    packer.Serialize(state.rotation, kRotationDelta);
    packer.Serialize(state.velocity, kPositionDelta);
    packer.Serialize(state.angularVelocity, kPositionDelta);
    if (packer.IsReading() && packer.HasNoErrors())
        physics->SetRigidBodyState(rigidbody, state);
    return packer.IsDifferent();
}

bool SerializeAnimation(Animation& animation, BitstreamPacker& packer)
{
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    if (!provider)
        return false;
    const int count = provider->GetNetworkAnimationStateCount(animation);
    if (count <= 0)
        return packer.IsDifferent();
    AnimationStateForNetwork onStack[kStackScratchBytes / sizeof(AnimationStateForNetwork)];
    std::vector<AnimationStateForNetwork> onHeap;
    AnimationStateForNetwork* states = onStack;
    // The 15 spare bytes move the switch to the heap slightly ahead of the array's end. With
    // 12-byte records the array holds 166: 165 need 1995 bytes and stay on the stack, 166 need
    // 2007 and go to the heap.
    if (size_t(count) * sizeof(AnimationStateForNetwork) + 15 > size_t(kStackScratchBytes))
    {
        onHeap.resize(size_t(count));
        states = onHeap.data();
    }
    // Gives each record a defined value in case the provider fills fewer than count.
    for (int i = 0; i < count; ++i)
        states[i] = AnimationStateForNetwork{false, 0.0F, 0.0F};
    // Read into the current states too, so values the stream lacks stay.
    provider->GetNetworkAnimationState(animation, states, count);
    // State by state, not field by field: a receiver with more or fewer states than the sender
    // still lines up on the leading ones.
    for (int i = 0; i < count; ++i)
    {
        packer.Serialize(states[i].enabled);
        packer.Serialize(states[i].weight, kAnimationDelta);
        packer.Serialize(states[i].time, kAnimationDelta);
    }
    if (packer.IsReading())
        provider->SetNetworkAnimationState(animation, states, count);
    return packer.IsDifferent();
}

namespace
{
void SetNativeStream(MonoObject* stream, int pointerOffset, BitstreamPacker* packer)
{
    std::memcpy(reinterpret_cast<char*>(stream) + pointerOffset, &packer, sizeof(packer));
}
}

bool SerializeMono(MonoBehaviour& script, BitstreamPacker& packer, const NetworkMessageInfo& info)
{
    Norvo::GameObject* gameObject = script.GetGameObjectPtr();
    MonoObject* instance = script.GetInstance();
    const ScriptingMethodMono* methods = script.GetMethods();
    // An inactive object or a script without the callback adds nothing to the stream.
    if (gameObject == nullptr || !gameObject->IsActive() || instance == nullptr || methods == nullptr ||
        methods[kSerializeNetView].IsNull())
        return packer.IsDifferent();
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    const int pointerOffset = classes.bitStreamPtrOffset;
    MonoObject* stream = pointerOffset > 0 ? scripting_object_new(classes.bitStream) : nullptr;
    if (stream == nullptr)
        return packer.IsDifferent();
    SetNativeStream(stream, pointerOffset, &packer);
    ScriptingInvocation invocation(instance, methods[kSerializeNetView]);
    invocation.logExceptions = true;
    invocation.errorContextInstanceID = script.GetInstanceID();
    invocation.arguments.AddObject(stream);
    // info is const, so the script's argument is built from a local copy that outlives the call.
    NetworkMessageInfo copy = info;
    invocation.arguments.AddStruct(&copy);
    invocation.AdjustArgumentsToMatchMethod();
    MonoException* exception = nullptr;
    invocation.Invoke(&exception);
    // A script that keeps the stream finds no packer behind it later.
    SetNativeStream(stream, pointerOffset, nullptr);
    return packer.IsDifferent();
}
