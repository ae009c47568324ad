/*
 * Gives animation playables their default behaviour, which is to forward each request to the
 * animation inputs, and holds the helpers that frame an evaluation and build or destroy graphs.
 * AnimationInputAt filters the inputs, so other kinds of playable are passed over by the
 * forwarding methods. Connecting an input marks the node for a binding rebuild,
 * ComputeNeedsBindingRebuilded gathers those marks from the graph and PreProcessAnimation clears
 * them. AnimationPlayableEvaluateBegin must run before the graph writes its output and
 * AnimationPlayableEvaluateEnd after it, as the end step relies on the value mask set up by the
 * first.
 */
#include "Runtime/Animation/Director/AnimationPlayable.h"

#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/MotionOutput.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/human/HumanPose.h"

#include <vector>

// The layer records name the mask type as kinetra::bitset<66>; this stops the build if
// HumanPoseMask changes to another size.
static_assert(sizeof(kinetra::bitset<66>) == sizeof(kinetra::human::HumanPoseMask), "the human pose mask has 66 bits");

AnimationPlayable::AnimationPlayable(MonoObject* scriptObject) : Playable(scriptObject), m_Allocator(kMemAnimation) {}

// Returns null for a port out of range, an empty port or an input that is not an animation
// playable, so callers need a single null test.
AnimationPlayable* AnimationPlayable::AnimationInputAt(size_t port) const
{
    if (port >= GetInputs().size())
        return nullptr;
    return dynamic_cast<AnimationPlayable*>(GetInput(int(port)));
}

// Every forwarding loop reads the count once and the record again per input.
#define FOR_EACH_ANIMATION_INPUT(child)                                                      \
    for (size_t port = 0, count = GetInputs().size(); port < count; ++port)                  \
        if (AnimationPlayable* child = AnimationInputAt(port); child != nullptr)

void AnimationPlayable::DeallocateResources()
{
    m_ResourcesAllocated = false;
    Playable::DeallocateResources();
}

bool AnimationPlayable::SetInputConnection(Playable* source, int port)
{
    const bool connected = Playable::SetInputConnection(source, port);
    // Set whether or not the connection succeeded; a failed attempt costs at most one extra
    // rebuild.
    m_NeedsBindingRebuild = true;
    return connected;
}

// An override that does not call this must set the flag itself, as the layer mixer does.
void AnimationPlayable::AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant&) { m_ResourcesAllocated = true; }

void AnimationPlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                                         const AnimationPlayableEvaluationOutput& output)
{
    // Every child receives the same output and no weight is applied, so with several inputs a
    // later child writes over an earlier one.
    FOR_EACH_ANIMATION_INPUT(child)
        child->ProcessAnimation(constant, input, output);
}

void AnimationPlayable::GetAnimationClips(std::vector<AnimationClip*>& clips)
{
    FOR_EACH_ANIMATION_INPUT(child)
        child->GetAnimationClips(clips);
}

void AnimationPlayable::PreProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
                                            const kinetra::animation::AnimationNodeState* nodeState)
{
    // Clears the mark on the way down, so the whole animation graph reports no rebuild until a
    // connection changes again.
    m_NeedsBindingRebuild = false;
    FOR_EACH_ANIMATION_INPUT(child)
        child->PreProcessAnimation(constant, nodeState);
}

void AnimationPlayable::PrepareAnimationEvents(float weight, std::vector<AnimationClipEventInfo>& events)
{
    // Weights multiply along the path: a child at 0.4 under a node at 0.5 gets 0.2. Inputs of
    // weight 0 are visited as well. The port variable comes from the loop macro.
    FOR_EACH_ANIMATION_INPUT(child)
        child->PrepareAnimationEvents(weight * GetInputs()[port].weight, events);
}

void AnimationPlayable::CollectAnimatorControllerPlayables(std::vector<AnimatorControllerPlayable*>& playables)
{
    FOR_EACH_ANIMATION_INPUT(child)
        child->CollectAnimatorControllerPlayables(playables);
}

void AnimationPlayable::SetupStateMachineBehaviours(Object* animator)
{
    FOR_EACH_ANIMATION_INPUT(child)
        child->SetupStateMachineBehaviours(animator);
}

void AnimationPlayable::CleanupStateMachineBehaviours()
{
    FOR_EACH_ANIMATION_INPUT(child)
        child->CleanupStateMachineBehaviours();
}

void AnimationPlayable::ClearBindings()
{
    FOR_EACH_ANIMATION_INPUT(child)
        child->ClearBindings();
}

void AnimationPlayable::AddObjectUser(UserList& users)
{
    FOR_EACH_ANIMATION_INPUT(child)
        child->AddObjectUser(users);
}

bool AnimationPlayable::ComputeNeedsBindingRebuilded()
{
    // Every input is asked, also after a first yes.
    bool needed = m_NeedsBindingRebuild;
    // The call has to stay left of ||. On the right it would be skipped as soon as needed is true.
    FOR_EACH_ANIMATION_INPUT(child)
        needed = child->ComputeNeedsBindingRebuilded() || needed;
    return needed;
}

// Children go first, since they are reached through this node's inputs. Expects a tree in which no
// node has two parents; DestroyAnimationPlayableRecursive handles shared nodes.
void AnimationPlayable::DestroyRecursive(kinetra::memory::Allocator& allocator)
{
    FOR_EACH_ANIMATION_INPUT(child)
        child->DestroyRecursive(allocator);
    Destroy(allocator);
}

void AnimationPlayable::Destroy(kinetra::memory::Allocator& allocator)
{
    // The destructor is virtual, so the derived one runs. The allocator must be the one that
    // supplied this object, and nothing may touch the object after this call.
    this->~AnimationPlayable();
    allocator.Deallocate(this);
}

void AnimationPlayable::AnimationPlayableAllocateRecursive(const AnimationPlayableEvaluationConstant& constant)
{
    // The parent allocates before its children; DeallocateResourcesRecursive releases in the
    // opposite order.
    AnimationPlayableAllocate(constant);
    FOR_EACH_ANIMATION_INPUT(child)
        child->AnimationPlayableAllocateRecursive(constant);
}

void AnimationPlayable::DeallocateResourcesRecursive()
{
    FOR_EACH_ANIMATION_INPUT(child)
        child->DeallocateResourcesRecursive();
    DeallocateResources();
}

#undef FOR_EACH_ANIMATION_INPUT

bool AnimationPlayable::ConnectNoTopologyChange(Playable* source, Playable* destination, int sourcePort, int destinationPort)
{
    const bool connected = Playable::Connect(source, destination, sourcePort, destinationPort);
    // Connecting may mark either end for a rebuild, so the mark is removed afterwards. It is
    // cleared and not restored: a rebuild already pending on either node is dropped too, so use
    // this only while the bindings are up to date.
    for (Playable* end : {source, destination})
    {
        if (auto* animation = dynamic_cast<AnimationPlayable*>(IsPlayable(end) ? end : nullptr))
            animation->m_NeedsBindingRebuild = false;
    }
    return connected;
}

void AnimationPlayable::DisconnectNoTopologyChange(Playable* destination, int port)
{
    Playable::Disconnect(destination, port);
    if (auto* animation = dynamic_cast<AnimationPlayable*>(IsPlayable(destination) ? destination : nullptr))
        animation->m_NeedsBindingRebuild = false;
}

void ClearMotionAndHumanPoses(const AnimationPlayableEvaluationConstant& constant, kinetra::animation::AnimationNodeState& state)
{
    if (EvaluatesMotion(constant) && state.m_MotionOutput != nullptr)
        kinetra::animation::MotionOutputClear(state.m_MotionOutput);
    if (!constant.isHuman)
        return;
    if (state.m_HumanPose != nullptr)
        kinetra::human::HumanPoseClear(*state.m_HumanPose);
    if (state.m_BaseLayerHumanPose != nullptr)
        kinetra::human::HumanPoseClear(*state.m_BaseLayerHumanPose);
}

void AnimationPlayableEvaluateBegin(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput&,
                                    const AnimationPlayableEvaluationOutput& output)
{
    // All false means nothing written yet; the playables set the bits of the values they produce.
    kinetra::SetValueMask(output.nodeState->m_NodeValuesMask, false);
    ClearMotionAndHumanPoses(constant, *output.nodeState);
}

void AnimationPlayableEvaluateEnd(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                                  const AnimationPlayableEvaluationOutput& output)
{
    kinetra::animation::AnimationNodeState& state = *output.nodeState;
    // After the flip a set bit means not written, so the copy below puts defaults in just those
    // places. The mask is left flipped on return.
    kinetra::InvertValueMask(state.m_NodeValuesMask);
    kinetra::ValueArrayCopy(constant.defaultValues, state.m_NodeValues, state.m_NodeValuesMask);
    if (!EvaluatesMotion(constant) || state.m_MotionOutput == nullptr || input.avatarInput == nullptr)
        return;
    kinetra::animation::MotionOutput& motion = *state.m_MotionOutput;
    const float deltaTime = input.avatarInput->m_DeltaTime;
    motion.m_DeltaTime = deltaTime;
    // With linear velocity blending the velocities are already in their final form and must not be
    // divided by the frame time.
    if (input.avatarInput->m_LinearVelocityBlending)
        return;
    // A zero frame time would make the inverse infinite, so the velocities become zero instead.
    if (deltaTime == 0.0f)
    {
        motion.m_Velocity = math::float4(0.0f);
        motion.m_AngularVelocity = math::float4(0.0f);
        return;
    }
    // Turns the movement of one frame into a rate per second: 0.1 over 0.02 seconds becomes 5.
    const math::float4 inverse(1.0f / deltaTime);
    motion.m_Velocity = math::float4(motion.m_Velocity) * inverse;
    motion.m_AngularVelocity = math::float4(motion.m_AngularVelocity) * inverse;
}

void DestroyAnimationPlayableRecursive(Playable* playable, kinetra::memory::Allocator& allocator)
{
    if (!Playable::IsPlayable(playable))
        return;
    // Breadth-first list of the graph, complete before anything is destroyed. A shared node is
    // listed once for each path to it, and a cycle would never end, so the graph must have none.
    // The loop uses an index because push_back may move the storage.
    std::vector<Playable*> order{playable};
    for (size_t i = 0; i < order.size(); ++i)
    {
        for (const PlayableConnection& input : order[i]->GetInputs())
        {
            if (Playable::IsPlayable(input.playable))
                order.push_back(input.playable);
        }
    }
    // Children last in the walk are destroyed first; a node reached twice is destroyed once.
    for (size_t i = order.size(); i-- > 0;)
    {
        Playable* node = order[i];
        bool seenEarlier = false;
        // Only pointers are compared, so entries already destroyed are not read. Keeping the last
        // occurrence puts a child after all its parents: if A feeds from B and C, and B also from
        // C, the list is A, B, C, C and the destruction order C, B, A.
        for (size_t j = i + 1; j < order.size() && !seenEarlier; ++j)
            seenEarlier = order[j] == node;
        if (seenEarlier)
            continue;
        node->~Playable();
        allocator.Deallocate(node);
    }
}

bool ConnectAnimationInput(Playable* source, Playable* target, int port)
{
    if (source == nullptr || target == nullptr || port < 0)
        return false;
    const int count = static_cast<int>(target->GetInputs().size());
    if (port > count)
        return false;
    // A port one past the end is passed as -1. With 2 inputs, ports 0 and 1 go through unchanged,
    // 2 becomes -1 and 3 was refused above.
    return Playable::Connect(source, target, 0, port == count ? -1 : port);
}

Playable* GetAnimationInput(const Playable* target, int port)
{
    // The negative test comes before the cast to size_t, which would turn a negative port into a
    // huge index.
    if (target == nullptr || port < 0 || size_t(port) >= target->GetInputs().size())
        return nullptr;
    return target->GetInput(port);
}
