/*
 * Computes the pose an additive clip is measured against by sampling a reference clip once and
 * moving its values into the additive clip's own layout. The two clips number their curves
 * independently, so a shared animation set of both supplies, per animated value, an index into
 * each. BuildClipReferencePose makes that set, lets InitClipMuscleAdditivePose fill the pose, and
 * releases the set again. The pose comes from the caller's allocator and outlives the call, while
 * evaluation buffers come from temporary memory.
 */
#include "Runtime/Animation/ClipMuscleAdditivePose.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <cstring>

namespace
{
// Copies count floats when both runs hold them: a damaged or foreign index
// never reads or writes past either array.
struct PoseCopy
{
    float* pose;
    std::uint32_t poseCount;
    const float* reference;
    std::uint32_t referenceCount;

    void operator()(std::int32_t to, std::int32_t from, std::uint32_t count) const
    {
        // An index of -1 means the clip does not drive the value and is stopped here, before the
        // casts to unsigned. A run that fits only in part is dropped whole: to 5, count 3 and
        // poseCount 7 give 8 > 7, so nothing is copied.
        if (to < 0 || from < 0 || std::uint32_t(to) + count > poseCount || std::uint32_t(from) + count > referenceCount)
            return;
        std::memcpy(pose + to, reference + from, count * sizeof(float));
    }
};

// A missing table reads as -1 for every value, which PoseCopy then skips. The value itself is not
// range checked, so callers stay below the set's count for that kind.
std::int32_t IndexAt(const std::int16_t* indices, std::uint32_t value)
{
    return indices != nullptr ? indices[value] : -1;
}
} // namespace

void InitClipMuscleAdditivePose(kinetra::animation::ClipMuscleConstant& constant, const kinetra::animation::ClipMuscleConstant& reference,
                                const NorvoEngine::Animation::AnimationSetBindings* bindings, float time,
                                kinetra::memory::Allocator& allocator)
{
    using namespace kinetra::animation;
    const std::uint32_t poseCount = constant.m_ValueArrayDeltaCount;
    float* pose = poseCount != 0 ? static_cast<float*>(allocator.Allocate(poseCount * sizeof(float), alignof(float))) : nullptr;
    if (pose != nullptr)
        std::memset(pose, 0, poseCount * sizeof(float));
    // Stored before the early return below, so pointer and count agree on every way out: a null
    // pose has count 0, and an unusable reference leaves a zeroed pose of full length.
    constant.m_ValueArrayReferencePose = pose;
    constant.m_ValueArrayReferencePoseCount = pose != nullptr ? poseCount : 0;
    const AnimationSet* set = bindings != nullptr ? bindings->set : nullptr;
    // Two clips are needed because entries 0 and 1 of the set are read below.
    if (pose == nullptr || set == nullptr || set->m_ClipCount < 2 || set->m_DynamicValuesConstant == nullptr || reference.m_Clip.IsNull())
        return;

    kinetra::memory::KinetraAllocator scratch(kMemTempAlloc);
    const Clip* referenceClip = reference.m_Clip.Get();
    ClipOutput* output = CreateClipOutput(referenceClip, scratch);
    ClipMemory* memory = CreateClipMemory(referenceClip, scratch);
    ClipInput input;
    input.m_Time = time;
    // One evaluation writes all curves of the reference clip, and every copy below reads from that
    // output.
    EvaluateClip(referenceClip, &input, memory, output);
    const kinetra::ValueKindCounts counts = kinetra::CountValueKinds(set->m_DynamicValuesConstant);

    // Each side has its own limit: targets are bounded by the additive clip's delta values,
    // sources by the reference clip's curves.
    const PoseCopy copy{pose, poseCount, output->m_Values, GetClipCurveCount(*referenceClip)};
    // Entry 0 is the additive clip and entry 1 the reference, the order in which
    // BuildClipReferencePose lists them.
    const ClipBindings& own = set->m_ClipConstant[0].m_Bindings;
    const ClipBindings& other = set->m_ClipConstant[1].m_Bindings;
    // Here i numbers a position in the whole set, and each table turns it into the first of three
    // consecutive curves in its clip.
    for (std::uint32_t i = 0; i < counts.positionCount; ++i)
        copy(IndexAt(own.m_PositionIndex, i), IndexAt(other.m_PositionIndex, i), 3);
    for (std::uint32_t i = 0; i < counts.quaternionCount; ++i)
    {
        const std::int32_t ownQuaternion = IndexAt(own.m_QuaternionIndex, i), ownEuler = IndexAt(own.m_EulerIndex, i);
        const std::int32_t otherQuaternion = IndexAt(other.m_QuaternionIndex, i), otherEuler = IndexAt(other.m_EulerIndex, i);
        // A rotation driven both ways in one clip has no one reference form.
        if ((ownQuaternion != -1 && ownEuler != -1) || (otherQuaternion != -1 && otherEuler != -1))
            continue;
        // If one clip uses a quaternion and the other Euler angles, neither branch applies and the
        // pose stays zero for that rotation.
        if (ownQuaternion != -1 && otherQuaternion != -1)
            copy(ownQuaternion, otherQuaternion, 4);
        // Euler curves are three values: a fourth would be the next curve's.
        else if (ownEuler != -1 && otherEuler != -1)
            copy(ownEuler, otherEuler, 3);
    }
    for (std::uint32_t i = 0; i < counts.scaleCount; ++i)
        copy(IndexAt(own.m_ScaleIndex, i), IndexAt(other.m_ScaleIndex, i), 3);
    for (std::uint32_t i = 0; i < counts.floatCount; ++i)
        copy(IndexAt(own.m_FloatIndex, i), IndexAt(other.m_FloatIndex, i), 1);
    // Muscles are matched by muscle number through the index arrays of the two constants, not
    // through the set's tables.
    for (int m = 0; m < kLastMuscleCurve; ++m)
        copy(constant.m_IndexArray[m], reference.m_IndexArray[m], 1);

    // Every early return lies above the creation of these two, so this is the one place that has
    // to free them, with the allocator that made them.
    DestroyClipMemory(memory, scratch);
    DestroyClipOutput(output, scratch);
}

void BuildClipReferencePose(AnimationClip& clip, AnimationClip& reference, kinetra::animation::ClipMuscleConstant& constant,
                            const kinetra::animation::ClipMuscleConstant& referenceConstant, float time,
                            kinetra::memory::Allocator& allocator)
{
    kinetra::memory::KinetraAllocator bindingAllocator(kMemAnimation);
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    // The order is part of the contract with InitClipMuscleAdditivePose: the additive clip first,
    // its reference second.
    clips.push_back(&clip);
    clips.push_back(&reference);
    NorvoEngine::Animation::AnimationSetBindings* bindings = NorvoEngine::Animation::CreateAnimationSetBindings(clips, bindingAllocator);
    InitClipMuscleAdditivePose(constant, referenceConstant, bindings, time, allocator);
    NorvoEngine::Animation::DestroyAnimationSetBindings(bindings, bindingAllocator);
}
