#pragma once
// Stacks layers: each input is a layer that overrides or adds to the layers
// below, within its value and human pose masks, by its connection weight. It
// tops every controller graph, where the controller fills the layer records;
// the per-layer node states keep each layer's last output across frames.
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace kinetra
{
struct ValueArrayMask;
}

struct AnimationLayerParameters
{
    // The layer's skeleton mask holds the root-motion node.
    bool affectsRootMotion = false;
    bool additive = false;
    // Null: every value.
    const kinetra::ValueArrayMask* valueMask = nullptr;
    // Null: the mask of the evaluation input.
    const kinetra::bitset<66>* humanPoseMask = nullptr;
};

class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    explicit AnimationLayerMixerPlayable(MonoObject* scriptObject = nullptr);
    ~AnimationLayerMixerPlayable() override;

    // The layer records follow the input count (new ones zero) when it succeeds.
    bool SetInputConnection(Playable* source, int port) override;
    void AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant) override;
    void DeallocateResources() override;
    void ProcessAnimation(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                          const AnimationPlayableEvaluationOutput& output) override;

    virtual AnimationLayerParameters& GetParameters(unsigned index) { return m_LayerParameters[index]; }
    virtual const AnimationLayerParameters& GetParameters(unsigned index) const { return m_LayerParameters[index]; }
    size_t GetLayerCount() const { return m_LayerParameters.size(); }
    const dynamic_array<kinetra::animation::AnimationNodeState*>& GetNodeStates() const { return m_NodeStates; }

    // Allocate and keep one node state per layer.
    bool m_KeepNodeStates = true;

private:
    void DestroyNodeStates();

    dynamic_array<kinetra::animation::AnimationNodeState*> m_NodeStates;
    dynamic_array<AnimationLayerParameters> m_LayerParameters;
};
