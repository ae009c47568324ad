#pragma once
// Holds a frozen pose: captures the node state handed to its next
// pre-processing once (in a controller graph, its layer's last output),
// then replays it every frame within the input's human mask.
#include "Runtime/Animation/Director/AnimationPlayable.h"

class AnimationPosePlayable : public AnimationPlayable
{
public:
    explicit AnimationPosePlayable(MonoObject* scriptObject = nullptr) : AnimationPlayable(scriptObject) {}
    ~AnimationPosePlayable() override;

    void AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant) override;
    void DeallocateResources() override;
    void PreProcessAnimation(const AnimationPlayableEvaluationConstant& constant, const kinetra::animation::AnimationNodeState* nodeState) override;
    void ProcessAnimation(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                          const AnimationPlayableEvaluationOutput& output) override;

    // Set by the creator right after construction; cleared once captured.
    bool m_CapturePending = false;
    kinetra::animation::AnimationNodeState* m_Pose = nullptr;
};
