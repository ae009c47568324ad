#pragma once
// The base of every playable that produces animation. On top of the graph
// node it defines the evaluation pass (each playable writes values, root
// motion and the humanoid pose into the output record, pulling from its
// inputs) and the recursive walks the animator needs around it: evaluation
// memory, pre-processing, events, clip lists, behaviour set-up and the flag
// telling that the graph's wiring changed its bindings. Also the helpers a
// controller's state machines build and tear down their graphs with.
#include "Runtime/Animation/Director/AnimationPlayableEvaluation.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <new>
#include <vector>

class AnimationClip;
class AnimatorControllerPlayable;
class Object;
class UserList;
struct AnimationClipEventInfo;

class AnimationPlayable : public Playable
{
public:
    explicit AnimationPlayable(MonoObject* scriptObject = nullptr);

    bool IsMultithreadable() const override { return false; }
    // Clears the allocated flag, then unpins the script object.
    void DeallocateResources() override;
    // Marks the binding rebuild whatever the result.
    bool SetInputConnection(Playable* source, int port) override;

    virtual void AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant);
    // The base evaluates every input into the same output (meant for one input).
    virtual void ProcessAnimation(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                                  const AnimationPlayableEvaluationOutput& output);
    virtual void GetAnimationClips(std::vector<AnimationClip*>& clips);
    // Clears the rebuild mark, then every input.
    virtual void PreProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
                                     const kinetra::animation::AnimationNodeState* nodeState);
    // Every input with the weight times its connection weight.
    virtual void PrepareAnimationEvents(float weight, std::vector<AnimationClipEventInfo>& events);
    virtual void CollectAnimatorControllerPlayables(std::vector<AnimatorControllerPlayable*>& playables);
    virtual void SetupStateMachineBehaviours(Object* animator);
    virtual void CleanupStateMachineBehaviours();
    virtual void ClearBindings();
    virtual void AddObjectUser(UserList& users);
    // Own mark or that of any input below.
    virtual bool ComputeNeedsBindingRebuilded();
    // The asset the node plays; null for mixers and poses.
    virtual Object* GetAsset() const { return nullptr; }
    virtual void SetStateMachineMessage(std::int32_t message) { (void)message; }
    // Every input first, then this node, each back to the allocator.
    virtual void DestroyRecursive(kinetra::memory::Allocator& allocator);
    virtual void Destroy(kinetra::memory::Allocator& allocator);

    // Parents first.
    void AnimationPlayableAllocateRecursive(const AnimationPlayableEvaluationConstant& constant);
    // Leaves first.
    void DeallocateResourcesRecursive();

    // Wiring that does not ask for new bindings.
    static bool ConnectNoTopologyChange(Playable* source, Playable* destination, int sourcePort, int destinationPort);
    static void DisconnectNoTopologyChange(Playable* destination, int port);

    bool NeedsBindingRebuild() const { return m_NeedsBindingRebuild; }
    void ClearNeedsBindingRebuild() { m_NeedsBindingRebuild = false; }
    bool ResourcesAllocated() const { return m_ResourcesAllocated; }

protected:
    // The animation playable at an input port, or null.
    AnimationPlayable* AnimationInputAt(size_t port) const;

    bool m_NeedsBindingRebuild = false;
    kinetra::memory::KinetraAllocator m_Allocator;
    bool m_ResourcesAllocated = false;
};

// Around the root's evaluation: clears the output first; afterwards gives
// every unwritten value its default (the mask is left marking them) and
// turns the root motion into velocities over the frame's delta time.
void AnimationPlayableEvaluateBegin(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                                    const AnimationPlayableEvaluationOutput& output);
void AnimationPlayableEvaluateEnd(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                                  const AnimationPlayableEvaluationOutput& output);

// Clears the motion output and, for humanoids, both human poses of a node state.
void ClearMotionAndHumanPoses(const AnimationPlayableEvaluationConstant& constant, kinetra::animation::AnimationNodeState& state);

// A node of type T constructed in memory from the allocator.
template<class T>
T* CreateAnimationPlayable(kinetra::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(T), alignof(T));
    return memory != nullptr ? new (memory) T() : nullptr;
}

// Destroys a node made by CreateAnimationPlayable and, first, every node
// below it; each is detached from its neighbours. Null is allowed; a node
// reached twice is destroyed once.
void DestroyAnimationPlayableRecursive(Playable* playable, kinetra::memory::Allocator& allocator);

// Connects source as input port of target, appending when port is the input
// count; the source's output is freed first.
bool ConnectAnimationInput(Playable* source, Playable* target, int port);
// The playable at an input port, null for an empty or missing one.
Playable* GetAnimationInput(const Playable* target, int port);
