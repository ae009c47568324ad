/*
 * Blends the weighted inputs into one node state. ProcessAnimation first collects the animation
 * children with a positive weight, then takes one of three paths: clear the output, hand it to a
 * single child of weight 1, or run a begin, node, end blend over values, motion and human poses.
 * In the blend each child is evaluated into one temporary state and folded into the output before
 * the next child overwrites it. The weight sum goes to the closing calls, which complete the
 * result.
 */
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"

#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/MotionOutput.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/human/HumanPose.h"

using namespace kinetra;
using namespace kinetra::animation;

void AnimationMixerPlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                                              const AnimationPlayableEvaluationOutput& output)
{
    const bool isHuman = constant.isHuman, hasMotion = EvaluatesMotion(constant);
    AnimationNodeState& state = *output.nodeState;

    // Two parallel arrays: weights[i] belongs to active[i]. Ports with no animation child or
    // without a positive weight are dropped here, so the later paths need no further checks.
    dynamic_array<AnimationPlayable*> active(kMemTempAlloc);
    dynamic_array<float> weights(kMemTempAlloc);
    for (size_t port = 0; port < GetInputs().size(); ++port)
    {
        const float weight = GetInputs()[port].weight;
        AnimationPlayable* child = AnimationInputAt(port);
        if (child != nullptr && weight > 0.0f)
        {
            active.push_back(child);
            weights.push_back(weight);
        }
    }

    if (active.empty())
    {
        // An all-false mask reports that no value was written, which lets the caller fill in the
        // defaults.
        SetValueMask(state.m_NodeValuesMask, false);
        ClearMotionAndHumanPoses(constant, state);
        return;
    }
    // Only a weight of exactly 1 may skip the blend. A single child at 0.4 must go through it, so
    // that the defaults supply the other 0.6.
    if (active.size() == 1 && weights[0] == 1.0f)
    {
        active[0]->ProcessAnimation(constant, input, output);
        return;
    }

    memory::KinetraAllocator scratch(kMemTempAlloc);
    const human::HumanPoseMask mask = input.humanPoseMask != nullptr ? *input.humanPoseMask : human::FullBodyMask();
    // The begin calls reset the accumulators and must precede the first node call; otherwise
    // whatever the output held before would leak into the blend.
    ValueArrayBlendBegin(*state.m_NodeValuesMask);
    if (hasMotion && state.m_MotionOutput != nullptr)
        MotionOutputBlendBegin(state.m_MotionOutput, constant.hasRootMotion, isHuman);
    if (isHuman && state.m_HumanPose != nullptr)
        human::HumanPoseBlendBegin(*state.m_HumanPose);
    if (isHuman && state.m_BaseLayerHumanPose != nullptr)
        human::HumanPoseBlendBegin(*state.m_BaseLayerHumanPose);

    // Weights are tracked per value because children may write different sets of values, so one
    // total would not fit them all.
    ValueArrayWeight* blendWeights = CreateValueArrayWeight(constant.valueArrayConstant, scratch);
    AnimationNodeState* node =
        CreateAnimationNodeState(*constant.valueArrayConstant, constant.hasRootMotion, isHuman, constant.layersAffectMassCenter, scratch);
    const AnimationPlayableEvaluationOutput nodeOutput{node};
    float weightSum = 0.0f;
    for (size_t i = 0; i < active.size(); ++i)
    {
        const float weight = weights[i];
        // Not normalised: weights 0.5 and 0.25 give 0.75, and the end calls receive that figure as
        // it is.
        weightSum += weight;
        active[i]->ProcessAnimation(constant, input, nodeOutput);
        ValueArrayBlendNode(*state.m_NodeValues, *blendWeights, *state.m_NodeValuesMask, *node->m_NodeValues, *node->m_NodeValuesMask, weight);
        if (state.m_MotionOutput != nullptr && node->m_MotionOutput != nullptr && hasMotion)
            MotionOutputBlendNode(state.m_MotionOutput, node->m_MotionOutput, weight, constant.hasRootMotion, isHuman, mask);
        if (isHuman && state.m_HumanPose != nullptr && node->m_HumanPose != nullptr)
            human::HumanPoseBlendNode(*state.m_HumanPose, node->m_HumanPose, weight);
        if (isHuman && state.m_BaseLayerHumanPose != nullptr && node->m_BaseLayerHumanPose != nullptr)
            human::HumanPoseBlendNode(*state.m_BaseLayerHumanPose, node->m_BaseLayerHumanPose, weight);
    }
    ValueArrayBlendEnd(*state.m_NodeValues, *state.m_NodeValuesMask, *blendWeights, constant.defaultValues);
    if (hasMotion && state.m_MotionOutput != nullptr)
    {
        // Each end call gets its own copy of the sum, so nothing one call does to its argument can
        // affect the next.
        float motionSum = weightSum;
        MotionOutputBlendEnd(state.m_MotionOutput, constant.hasRootMotion, isHuman, mask, motionSum);
    }
    if (isHuman && state.m_HumanPose != nullptr)
    {
        float poseSum = weightSum;
        human::HumanPoseBlendEnd(*state.m_HumanPose, poseSum);
    }
    if (isHuman && state.m_BaseLayerHumanPose != nullptr)
    {
        float poseSum = weightSum;
        human::HumanPoseBlendEnd(*state.m_BaseLayerHumanPose, poseSum);
    }
    // Both temporaries must go back to the scratch allocator that created them.
    DestroyAnimationNodeState(node, scratch);
    DestroyValueArrayWeight(blendWeights, scratch);
}
