/*
 * Builds and frees a controller's clip table and the sampling state an animator keeps for it.
 * CreateAnimationSet makes only the empty tables; clips, bindings and masks are put in afterwards,
 * and CreateAnimationSetMemory then reads the filled clip slots. Each destroy function takes back
 * what its record owns, so it needs the allocator the record was created with.
 */
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/ControllerAllocation.h"

#include <algorithm>
#include <cstring>

namespace kinetra
{
namespace animation
{
AnimationSet* CreateAnimationSet(std::uint32_t clipCount, std::uint32_t layerCount, std::uint32_t parameterCount, memory::Allocator& alloc)
{
    AnimationSet* set = ConstructRecord<AnimationSet>(alloc);
    set->m_ClipCount = clipCount;
    set->m_LayerMaskCount = layerCount;
    set->m_ParameterCount = parameterCount;
    set->m_ClipConstant = ConstructRecordArray<AnimationSetClip>(clipCount, alloc);
    set->m_ParameterCurveIndexArray = ConstructRecordArray<std::int32_t>(parameterCount, alloc);
    // -1 marks a parameter that has no curve, since 0 is a valid index.
    std::fill_n(set->m_ParameterCurveIndexArray, parameterCount, -1);
    set->m_LayerMaskArray = ConstructRecordArray<ValueArrayMask*>(layerCount, alloc);
    return set;
}

// Frees the masks, the binding arrays and the value constant along with the tables, but not the
// clips, which the set only points to. The nested arrays go first, while the tables that lead to
// them still exist.
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& alloc)
{
    if (set == nullptr)
        return;
    for (std::uint32_t i = 0; i < set->m_LayerMaskCount; ++i)
        DestroyValueArrayMask(set->m_LayerMaskArray[i], alloc);
    for (std::uint32_t i = 0; i < set->m_ClipCount; ++i)
    {
        ClipBindings& bindings = set->m_ClipConstant[i].m_Bindings;
        for (std::int16_t* array : {bindings.m_PositionIndex, bindings.m_QuaternionIndex, bindings.m_EulerIndex, bindings.m_EulerRotationOrder,
                                    bindings.m_ScaleIndex, bindings.m_FloatIndex, bindings.m_IntIndex})
            alloc.Deallocate(array);
        bindings = ClipBindings();
    }
    alloc.Deallocate(set->m_ClipConstant);
    alloc.Deallocate(set->m_ParameterCurveIndexArray);
    alloc.Deallocate(set->m_LayerMaskArray);
    DestroyValueArrayConstant(set->m_DynamicValuesConstant, alloc);
    DestroyRecord(set, alloc);
}

// A null set gives a memory with no clips. Slots stay aligned with the set's: one whose clip is
// null or has no runtime constant keeps a null memory instead of being left out.
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet* set, bool constantClipOptimisation, memory::Allocator& alloc)
{
    AnimationSetMemory* memory = ConstructRecord<AnimationSetMemory>(alloc);
    memory->m_ClipCount = set != nullptr ? set->m_ClipCount : 0;
    memory->m_ClipMemory = ConstructRecordArray<ClipMemory*>(memory->m_ClipCount, alloc);
    std::uint32_t largest = 0;
    for (std::uint32_t i = 0; i < memory->m_ClipCount; ++i)
    {
        const AnimationSetClip& entry = set->m_ClipConstant[i];
        const ClipMuscleConstant* constant = entry.m_AnimationClip != nullptr ? entry.m_AnimationClip->GetRuntimeAsset() : nullptr;
        if (constant == nullptr || constant->m_Clip.IsNull())
            continue;
        const std::uint32_t full = GetClipCurveCount(*constant);
        // A used count above the clip's own would make the memory claim curves the clip lacks.
        const std::uint32_t count = constantClipOptimisation ? std::min(entry.m_UsedCurveCount, full) : full;
        // One output buffer serves all clips, so it must hold the largest count. Clips needing 5
        // and 3 curves give a buffer for 5.
        largest = std::max(largest, count);
        memory->m_ClipMemory[i] = CreateClipMemory(constant->m_Clip.Get(), std::int32_t(count), alloc);
    }
    memory->m_ClipOutput = CreateClipOutput(std::int32_t(largest), alloc);
    return memory;
}

// Works from the memory's own clip count, so the set is not needed here. Slots that were skipped
// at creation are passed on as null.
void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    for (std::uint32_t i = 0; i < memory->m_ClipCount; ++i)
        DestroyClipMemory(memory->m_ClipMemory[i], alloc);
    alloc.Deallocate(memory->m_ClipMemory);
    DestroyClipOutput(memory->m_ClipOutput, alloc);
    DestroyRecord(memory, alloc);
}

AnimationClip* GetAnimationSetClip(const AnimationSet& set, std::uint32_t index)
{
    if (index >= set.m_ClipCount || set.m_ClipConstant == nullptr)
        return nullptr;
    return set.m_ClipConstant[index].m_AnimationClip;
}
} // namespace animation
} // namespace kinetra
