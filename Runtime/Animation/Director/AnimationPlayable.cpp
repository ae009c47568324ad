#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"

#include <vector>

void AnimationPlayable::DeallocateResources()
{
    m_ResourcesAllocated = false;
    Playable::DeallocateResources();
}

bool AnimationPlayable::SetInputConnection(Playable* source, int port)
{
    m_NeedsBindingRebuild = true;
    return Playable::SetInputConnection(source, port);
}

void AnimationPlayable::DeallocateResourcesRecursive()
{
    // Explicit stack: graphs built from data may be deep.
    std::vector<AnimationPlayable*> pending{this};
    while (!pending.empty())
    {
        AnimationPlayable* node = pending.back();
        pending.pop_back();
        node->DeallocateResources();
        for (const Connection& input : node->GetInputs())
        {
            if (auto* child = dynamic_cast<AnimationPlayable*>(input.playable))
                pending.push_back(child);
        }
    }
}

void DestroyAnimationPlayableRecursive(Playable* playable, kinetra::memory::Allocator& allocator)
{
    if (playable == nullptr || playable == Playable::kPlayerMarker)
        return;
    std::vector<Playable*> order{playable};
    for (size_t i = 0; i < order.size(); ++i)
    {
        for (const Playable::Connection& input : order[i]->GetInputs())
        {
            if (input.playable != nullptr && input.playable != Playable::kPlayerMarker)
                order.push_back(input.playable);
        }
    }
    // Children last in the walk are destroyed first; a node reached twice is destroyed once.
    for (size_t i = order.size(); i-- > 0;)
    {
        Playable* node = order[i];
        bool seenEarlier = false;
        for (size_t j = i + 1; j < order.size() && !seenEarlier; ++j)
            seenEarlier = order[j] == node;
        if (seenEarlier)
            continue;
        node->DetachFromNeighbours();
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
    return Playable::Connect(source, target, 0, port == count ? -1 : port);
}

Playable* GetAnimationInput(const Playable* target, int port)
{
    if (target == nullptr || port < 0 || size_t(port) >= target->GetInputs().size())
        return nullptr;
    Playable* input = target->GetInputs()[size_t(port)].playable;
    return input == Playable::kPlayerMarker ? nullptr : input;
}

Object* AnimationClipPlayable::GetAsset() const { return m_Clip; }
