/*
 * Evaluates a stack of layers into one output node state. SetInputConnection fits the layer
 * records to the inputs, AnimationPlayableAllocate makes the kept node states, and
 * ProcessAnimation runs each weighted child into a node state, masks it and accumulates it on the
 * output in port order. A single layer skips the accumulation and writes straight to the output.
 * Kept states also feed the first layer's values back to the children as current values; when they
 * are absent or too few, one temporary state serves all layers. A changed input count reaches the
 * kept states only after DeallocateResources, since allocation does nothing while resources are
 * marked allocated.
 */
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"

#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/MotionOutput.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/human/Human.h"
#include "Runtime/kinetra/human/HumanPose.h"

using namespace kinetra;
using namespace kinetra::animation;

namespace
{
    // Bit indexes into the 66-bit human pose mask, used by HandAwareMask.
    enum
    {
        kLeftHandMaskBit = 57,
        kRightHandMaskBit = 58
    };

    // The layer's evaluation input: the incoming one with its own additive
    // flag and mask, and the first layer's values as current values.
    AnimationPlayableEvaluationInput LayerInput(const AnimationPlayableEvaluationInput& incoming, const AnimationLayerParameters& layer,
                                                const ValueArray* currentValues)
    {
        AnimationPlayableEvaluationInput input = incoming;
        // The layer's flag replaces the incoming one instead of combining with it, so an additive
        // flag from further up does not reach the child.
        input.additive = layer.additive;
        input.humanPoseMask = layer.humanPoseMask != nullptr ? layer.humanPoseMask : incoming.humanPoseMask;
        input.currentValues = currentValues;
        return input;
    }

    // The hand parts survive only on an avatar that has the hand.
    human::HumanPoseMask HandAwareMask(const AnimationPlayableEvaluationConstant& constant, const human::HumanPoseMask& layerMask)
    {
        // Works on a copy because layerMask belongs to the caller, which still uses it unmodified
        // for motion.
        human::HumanPoseMask mask = layerMask;
        const human::Human* human =
            constant.avatarConstant != nullptr ? constant.avatarConstant->m_Human.Get() : nullptr;
        // Without an avatar or its human description both hand bits are cleared, the same as for
        // an avatar with no hands.
        if (human == nullptr || !human->m_HasLeftHand)
            mask.set(kLeftHandMaskBit, false);
        if (human == nullptr || !human->m_HasRightHand)
            mask.set(kRightHandMaskBit, false);
        return mask;
    }
}

AnimationLayerMixerPlayable::AnimationLayerMixerPlayable(MonoObject* scriptObject) : AnimationPlayable(scriptObject) {}

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    // The array holds raw pointers, so the states must be destroyed through m_Allocator before
    // their storage is freed.
    DestroyNodeStates();
    m_NodeStates.clear_and_free();
    m_LayerParameters.clear_and_free();
}

bool AnimationLayerMixerPlayable::SetInputConnection(Playable* source, int port)
{
    const bool connected = AnimationPlayable::SetInputConnection(source, port);
    // Records keep their port index. With 2 records and 3 inputs, both are copied and a default
    // third is added: override, no masks of its own, no root motion. The swap replaces the
    // storage, so a reference obtained from GetParameters must not be held across a connection.
    // m_NodeStates is left alone here; ProcessAnimation copes with the mismatch.
    if (connected && m_LayerParameters.size() != GetInputs().size())
    {
        dynamic_array<AnimationLayerParameters> resized(m_LayerParameters.get_memory_label());
        resized.reserve(GetInputs().size());
        resized.assign(m_LayerParameters.begin(), m_LayerParameters.begin() + std::min(m_LayerParameters.size(), GetInputs().size()));
        resized.resize_initialized(GetInputs().size(), AnimationLayerParameters());
        m_LayerParameters.swap(resized);
    }
    return connected;
}

void AnimationLayerMixerPlayable::DestroyNodeStates()
{
    // Iterates by reference so each slot becomes null after its state is destroyed; a second call
    // then finds nothing to destroy.
    for (AnimationNodeState*& state : m_NodeStates)
    {
        if (state != nullptr)
            DestroyAnimationNodeState(state, m_Allocator);
        state = nullptr;
    }
}

void AnimationLayerMixerPlayable::AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant)
{
    // Without a value layout (a controller whose states play no clip binds
    // no values) there is nothing to keep: the layers stay without states.
    const bool hasValues = constant.valueArrayConstant != nullptr && constant.defaultValues != nullptr;
    if (m_KeepNodeStates && !m_ResourcesAllocated && hasValues)
    {
        const size_t layers = GetInputs().size();
        if (m_NodeStates.size() != layers)
        {
            DestroyNodeStates();
            m_NodeStates.clear_and_free();
            m_NodeStates.resize_initialized(layers, nullptr);
        }
        for (AnimationNodeState*& state : m_NodeStates)
        {
            if (state == nullptr)
                state = CreateAnimationNodeState(*constant.valueArrayConstant, constant.hasRootMotion, constant.isHuman,
                                                 constant.layersAffectMassCenter, m_Allocator);
            // Starting from the defaults gives the first evaluation valid current values, and a
            // layer that has not run yet, for example at weight 0, holds defaults instead of
            // uninitialised data.
            ValueArrayCopy(constant.defaultValues, state->m_NodeValues);
        }
    }
    // Set even when no states were made, so later calls skip the work until DeallocateResources
    // clears the flag.
    m_ResourcesAllocated = true;
}

void AnimationLayerMixerPlayable::DeallocateResources()
{
    if (m_ResourcesAllocated)
    {
        DestroyNodeStates();
        m_NodeStates.clear_and_free();
    }
    // Must come last: the base call clears m_ResourcesAllocated, which the test above reads.
    AnimationPlayable::DeallocateResources();
}

void AnimationLayerMixerPlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
                                                   const AnimationPlayableEvaluationInput& incoming, const AnimationPlayableEvaluationOutput& output)
{
    const bool isHuman = constant.isHuman, hasMotion = EvaluatesMotion(constant);
    AnimationNodeState& out = *output.nodeState;
    const size_t layers = std::min(GetInputs().size(), m_LayerParameters.size());
    // Kept states are used only if there is one for every layer. After a third input joins two
    // kept states, 2 >= 3 fails and all layers use the temporary state until the next allocation.
    const bool keep = m_KeepNodeStates && m_NodeStates.size() >= layers && layers > 0 && m_NodeStates[0] != nullptr;
    // Points into the live state of layer 0. That layer therefore sees its values from the
    // previous evaluation, while the layers above see the ones it has just written.
    const ValueArray* firstLayerValues = keep ? m_NodeStates[0]->m_NodeValues : nullptr;

    // A lone layer is evaluated directly into the output and its connection weight is not read.
    // With no child the output stays as the caller prepared it.
    if (layers == 1)
    {
        const AnimationLayerParameters& layer = m_LayerParameters[0];
        AnimationPlayable* child = AnimationInputAt(0);
        if (child == nullptr)
            return;
        child->ProcessAnimation(constant, LayerInput(incoming, layer, firstLayerValues), output);
        if (layer.valueMask != nullptr)
            AndValueMask(out.m_NodeValuesMask, layer.valueMask);
        if (isHuman && out.m_HumanPose != nullptr)
        {
            // Same order of choice as in LayerInput: the layer's mask, then the incoming one, then
            // the full body.
            const human::HumanPoseMask* mask = layer.humanPoseMask != nullptr ? layer.humanPoseMask : incoming.humanPoseMask;
            human::HumanPoseClear(*out.m_HumanPose, mask != nullptr ? *mask : human::FullBodyMask());
        }
        // The child wrote to the output and not to the kept state, so the result is copied back,
        // after masking, to serve as current values next time.
        if (keep)
            CopyAnimationNodeState(&out, m_NodeStates[0], constant.hasRootMotion, isHuman, human::FullBodyMask());
        return;
    }

    // The output mask runs inverted during the loop: it starts all true and is flipped at the end.
    // If no layer is active it therefore ends all false, meaning that nothing was written.
    SetValueMask(out.m_NodeValuesMask, true);
    ClearMotionAndHumanPoses(constant, out);

    memory::KinetraAllocator scratch(kMemTempAlloc);
    AnimationNodeState* shared = nullptr;
    for (size_t i = 0; i < layers; ++i)
    {
        const float weight = GetInputs()[i].weight;
        AnimationPlayable* child = AnimationInputAt(i);
        // Written as a negated comparison so that a NaN weight is skipped too, along with zero and
        // negative ones.
        if (!(weight > 0.0f) || child == nullptr)
            continue;
        const AnimationLayerParameters& layer = m_LayerParameters[i];
        AnimationNodeState* node = keep && m_NodeStates[i] != nullptr ? m_NodeStates[i] : nullptr;
        if (node == nullptr)
        {
            // Created on first need and reused by later layers, which works because each layer is
            // added to the output before the next child runs.
            if (shared == nullptr)
                shared = CreateAnimationNodeState(*constant.valueArrayConstant, constant.hasRootMotion, isHuman, constant.layersAffectMassCenter,
                                                  scratch);
            node = shared;
        }
        const AnimationPlayableEvaluationInput layerInput = LayerInput(incoming, layer, firstLayerValues);
        // The child writes to the layer's node and not to the output, so that the value mask and
        // weight can be applied before anything reaches the layers below.
        child->ProcessAnimation(constant, layerInput, AnimationPlayableEvaluationOutput{node});
        if (layer.valueMask != nullptr)
            AndValueMask(node->m_NodeValuesMask, layer.valueMask);
        ValueArrayAdd(constant.defaultValues, node->m_NodeValues, node->m_NodeValuesMask, weight, layer.additive, out.m_NodeValues,
                      out.m_NodeValuesMask);

        const human::HumanPoseMask layerMask = layerInput.humanPoseMask != nullptr ? *layerInput.humanPoseMask : human::FullBodyMask();
        // Additive layers contribute no motion. An override layer contributes root motion only if
        // its record allows it as well as the constant.
        if (!layer.additive && hasMotion && out.m_MotionOutput != nullptr && node->m_MotionOutput != nullptr)
            MotionAddOverrideLayer(out.m_MotionOutput, node->m_MotionOutput, weight, constant.hasRootMotion && layer.affectsRootMotion, isHuman,
                                   layerMask);
        if (isHuman && out.m_HumanPose != nullptr && node->m_HumanPose != nullptr)
        {
            const human::HumanPoseMask mask = HandAwareMask(constant, layerMask);
            // Both functions share a signature, so one choice serves the full pose and the
            // base-layer pose. The latter is added only while bit 0 of the mask is set.
            auto add = layer.additive ? &human::HumanPoseAddAdditiveLayer : &human::HumanPoseAddOverrideLayer;
            add(*out.m_HumanPose, *node->m_HumanPose, weight, mask);
            if (out.m_BaseLayerHumanPose != nullptr && node->m_BaseLayerHumanPose != nullptr && mask.test(0))
                add(*out.m_BaseLayerHumanPose, *node->m_BaseLayerHumanPose, weight, mask);
        }
    }
    if (shared != nullptr)
        DestroyAnimationNodeState(shared, scratch);
    InvertValueMask(out.m_NodeValuesMask);
}
