#pragma once
// One clip of an animation set: the clip, how many of its curves the set's
// values use, and the tables that feed those values from its curves.
#include "Runtime/kinetra/animation/ClipBindings.h"

#include <cstdint>

class AnimationClip;

namespace kinetra
{
namespace animation
{
struct AnimationSetClip
{
    AnimationClip* m_AnimationClip;
    std::uint32_t m_UsedCurveCount;
    ClipBindings m_Bindings;
};
} // namespace animation
} // namespace kinetra
