#pragma once
// Blends its inputs by their connection weights, unnormalised: below a total
// weight of 1 the defaults fill the rest. One input of weight 1 is passed
// straight through.
#include "Runtime/Animation/Director/AnimationPlayable.h"

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    explicit AnimationMixerPlayable(MonoObject* scriptObject = nullptr) : AnimationPlayable(scriptObject) {}

    void ProcessAnimation(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                          const AnimationPlayableEvaluationOutput& output) override;
};
