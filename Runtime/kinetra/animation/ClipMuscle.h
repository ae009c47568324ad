#pragma once
// The run-time form of one animation clip: its curves, the map from the
// muscle-clip curve table to the clip's values, start and stop values for
// loop blending, the delta pose and start transforms, average speeds and the
// clip settings. Built once, then read by every playback of the clip.
#include "Runtime/Math/Simd/Xform.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/animation/MuscleCurveTable.h"
#include "Runtime/kinetra/human/HumanPose.h"
#include "Runtime/kinetra/memory/Allocator.h"

#include <cstdint>

namespace kinetra
{
namespace animation
{
struct ValueDelta
{
    float m_Start;
    float m_Stop;

    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct alignas(16) ClipMuscleConstant
{
    human::HumanPose m_DeltaPose;
    math::trsX m_StartX;
    math::trsX m_LeftFootStartX;
    math::trsX m_RightFootStartX;
    math::_float4 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime;
    float m_StopTime;
    float m_OrientationOffsetY;
    float m_Level;
    float m_CycleOffset;
    float m_AverageAngularSpeed;
    std::int32_t m_IndexArray[kLastMuscleCurve];
    std::uint32_t m_ValueArrayDeltaCount;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    std::uint32_t m_ValueArrayReferencePoseCount;
    OffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror;
    bool m_LoopTime;
    bool m_LoopBlend;
    bool m_LoopBlendOrientation;
    bool m_LoopBlendPositionY;
    bool m_LoopBlendPositionXZ;
    bool m_KeepOriginalOrientation;
    bool m_KeepOriginalPositionY;
    bool m_KeepOriginalPositionXZ;
    bool m_HeightFromFeet;

    // The values of a new constant, with no clip; readers construct the
    // record in their allocator and then read its fields.
    ClipMuscleConstant();

    static const int kVersion = 2;
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ClipMuscleInput
{
    float m_Time;
    float m_PreviousTime;
    std::int32_t m_TargetIndex;
    float m_TargetTime;
    float m_Direction;
    bool m_Mirror;
    float m_CycleOffset;
};

ClipMuscleConstant* CreateClipMuscleConstant(Clip* clip, memory::Allocator& allocator);
void DestroyClipMuscleConstant(ClipMuscleConstant* constant, memory::Allocator& allocator);
ClipMuscleInput* CreateClipMuscleInput(const ClipMuscleConstant* constant, memory::Allocator& allocator);
void DestroyClipMuscleInput(ClipMuscleInput* input, memory::Allocator& allocator);

std::uint32_t GetClipCurveCount(const ClipMuscleConstant& constant);

// Whether a constant read from data may be evaluated: a valid clip, every
// map entry -1 or below the curve count, one start/stop pair per curve and
// a reference pose that is absent or covers every curve.
bool IsValidClipMuscleConstant(const ClipMuscleConstant& constant);

// Maps a normalized playback time to clip seconds; normalizedClipTime gets
// the mapped fraction and cycle the whole cycles (both with the sum's sign).
float ComputeClipTime(float normalizedTime, float startTime, float stopTime, float cycleOffset, bool loop,
                      float direction, float& normalizedClipTime, float& cycle, bool timeIsNegative);

// The human pose of the clip's values (or of the start values of the pairs).
void GetHumanPose(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose);
void GetHumanPose(const ClipMuscleConstant& constant, const ValueDelta* values, human::HumanPose& pose);

void InitClipMuscleDeltaValues(ClipMuscleConstant& constant);
void InitClipMuscleDeltaPose(ClipMuscleConstant& constant);
void InitClipMuscleAverageSpeed(ClipMuscleConstant& constant, int sampleCount);
} // namespace animation
} // namespace kinetra
