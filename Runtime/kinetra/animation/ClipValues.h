#pragma once
// Moves animation values between a sampled clip's float output, the typed
// value array of an animation set and a skeleton pose. None of them allocates.
#include "Runtime/Math/Simd/Xform.h"
#include "Runtime/kinetra/animation/ClipBindings.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <cstdint>

namespace kinetra
{
namespace animation
{
struct ClipMuscleConstant;
struct ClipOutput;

// Per avatar-skeleton node, the value slots of its translation, rotation and scale (-1: not animated).
struct SkeletonTQSMap
{
    std::int32_t m_TIndex;
    std::int32_t m_QIndex;
    std::int32_t m_SIndex;
};

// The rotation of Euler angles in degrees, in one of the six rotation orders (others read as 0).
math::float4 EulerToQuaternion(float x, float y, float z, std::int32_t order);

void ValuesFromClip(const ValueArray& defaults, const ClipMuscleConstant& constant, const ClipOutput& clipOutput, const ClipBindings& bindings,
                    std::int32_t integerRemapStride, ValueArray& values, ValueArrayMask& mask, bool markDefaults);
void DeltasFromClip(const ClipMuscleConstant& constant, const ClipBindings& bindings, const ValueArrayMask& mask, ValueArray& starts,
                    ValueArray& stops, ValueArray& references);

void SkeletonPoseFromValue(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPoseT<math::trsX>& defaultPose, const ValueArray& values,
                           const SkeletonTQSMap* map, const std::int32_t* indexArray, skeleton::SkeletonPoseT<math::trsX>& pose,
                           std::int32_t index, std::int32_t stopIndex);
void ValueFromSkeletonPose(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPoseT<math::trsX>& pose, const SkeletonTQSMap* map,
                           ValueArray& values);
void ValueFromSkeletonPose(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPoseT<math::trsX>& pose, const SkeletonTQSMap* map,
                           const std::int32_t* indexArray, ValueArray& values, std::int32_t index, std::int32_t stopIndex);
} // namespace animation
} // namespace kinetra
