#pragma once
// Blends its inputs by their connection weights (least form: the inputs and
// weights a controller's state machine sets).
#include "Runtime/Animation/Director/AnimationPlayable.h"

class AnimationMixerPlayable : public AnimationPlayable
{
};
