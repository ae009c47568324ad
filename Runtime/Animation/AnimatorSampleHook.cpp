#include "Runtime/Animation/AnimatorSampleHook.h"

namespace
{
AnimatorSampleHook s_AnimatorSampleHook = nullptr;
}

void SetAnimatorSampleHook(AnimatorSampleHook hook)
{
    s_AnimatorSampleHook = hook;
}

AnimatorSampleHook GetAnimatorSampleHook()
{
    return s_AnimatorSampleHook;
}
