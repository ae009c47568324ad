#pragma once
// The base of the playables that produce animation, in its least form: the
// binding-rebuild and allocation flags, the node's own allocator, and the
// helpers the controller's state machines use to build and tear down their
// graphs of clip, mixer and pose playables through a caller's allocator.
#include "Runtime/Director/Playable.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <new>

class Object;

class AnimationPlayable : public Playable
{
public:
    AnimationPlayable() : Playable(nullptr), m_Allocator(kMemAnimation) {}

    bool IsMultithreadable() const override { return false; }
    void DeallocateResources() override;
    bool SetInputConnection(Playable* source, int port) override;

    virtual void AnimationPlayableAllocate() { m_ResourcesAllocated = true; }
    // The asset the node plays; null for mixers and poses.
    virtual Object* GetAsset() const { return nullptr; }
    virtual void SetStateMachineMessage(int) {}

    // This node and every animation playable below it.
    void DeallocateResourcesRecursive();

    bool NeedsBindingRebuild() const { return m_NeedsBindingRebuild; }
    bool ResourcesAllocated() const { return m_ResourcesAllocated; }

protected:
    bool m_NeedsBindingRebuild = false;
    kinetra::memory::KinetraAllocator m_Allocator;
    bool m_ResourcesAllocated = false;
};

// A node of type T constructed in memory from the allocator.
template<class T>
T* CreateAnimationPlayable(kinetra::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(T), alignof(T));
    return memory != nullptr ? new (memory) T() : nullptr;
}

// Destroys a node made by CreateAnimationPlayable and, first, every node
// below it; each is detached from its neighbours. Null is allowed.
void DestroyAnimationPlayableRecursive(Playable* playable, kinetra::memory::Allocator& allocator);

// Connects source as input port of target, appending when port is the input
// count; the source's output is freed first.
bool ConnectAnimationInput(Playable* source, Playable* target, int port);
// The playable at an input port, null for an empty or missing one.
Playable* GetAnimationInput(const Playable* target, int port);
