#pragma once
// The per-controller table of what its clips animate: the clips with their
// bindings onto one shared value array, a mask per layer and a few indices;
// and, per animator, the clips' sampling state with one shared output buffer.
#include "Runtime/kinetra/animation/AnimationSetClip.h"
#include "Runtime/kinetra/animation/ClipBindings.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/memory/Allocator.h"

#include <cstdint>

class AnimationClip;

namespace kinetra
{
namespace animation
{
struct ClipMemory;
struct ClipOutput;

struct AnimationSet
{
    std::uint32_t m_LayerMaskCount = 0;
    std::uint32_t m_ClipCount = 0;
    AnimationSetClip* m_ClipConstant = nullptr;
    std::uint32_t m_ParameterCount = 0;
    std::int32_t* m_ParameterCurveIndexArray = nullptr;
    ValueArrayConstant* m_DynamicValuesConstant = nullptr;
    ValueArrayMask** m_LayerMaskArray = nullptr;
    std::int32_t m_GravityWeightIndex = -1;
    std::int32_t m_IntegerRemapStride = -1;
    bool m_HasMotionCurves = false;
};

struct AnimationSetMemory
{
    std::uint32_t m_ClipCount = 0;
    ClipMemory** m_ClipMemory = nullptr;
    ClipOutput* m_ClipOutput = nullptr;
};

AnimationSet* CreateAnimationSet(std::uint32_t clipCount, std::uint32_t layerCount, std::uint32_t parameterCount, memory::Allocator& alloc);
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& alloc);
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet* set, bool constantClipOptimisation, memory::Allocator& alloc);
void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& alloc);

// The clip of an entry, null for an index outside the table or an empty slot.
AnimationClip* GetAnimationSetClip(const AnimationSet& set, std::uint32_t index);
} // namespace animation
} // namespace kinetra
