/*
 * Turns a clip's flat value list into transforms, seven values to a group, and computes the pose
 * difference that loop blending rests on. The sampled readers and the start/stop readers share one
 * builder, which looks up each table entry and normalises the rotation; they differ in the
 * callback that fetches a value. Callers supply the ClipMemory used for sampling and the allocator
 * for temporary buffers, so nothing is kept here between calls.
 */
#include "Runtime/kinetra/animation/ClipMuscleCurves.h"

#include "Runtime/Math/Simd/Trigonometry.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace animation
{
namespace
{
// A group of seven values as a transform: scale 1, translation w 0,
// missing rotation curves from the identity.
template<class ValueOf>
math::trsX ClipMuscleGroupTransform(const ClipMuscleConstant& constant, int first, ValueOf valueOf)
{
    float v[7];
    for (int k = 0; k < 7; ++k)
    {
        const int index = ClipMuscleValueIndex(constant, first + k);
        // The callback runs only for an index below the clip's curve count. A group whose third
        // curve alone is mapped, with value 1.2, becomes translation (0, 0, 1.2) and rotation (0,
        // 0, 0, 1).
        v[k] = index < 0 ? (k == 6 ? 1.0f : 0.0f) : valueOf(index);
    }
    return math::trsX(math::_float4(v[0], v[1], v[2], 0.0f), math::normalize(math::_float4(v[3], v[4], v[5], v[6])),
                      math::_float4(1.0f));
}

// Evaluates the group's mapped curves one by one at the given time in clip seconds, so no full
// ClipOutput is needed for a single transform.
math::trsX ClipMuscleSampleGroup(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int first)
{
    ClipInput input;
    input.m_Time = time;
    const Clip* clip = constant.m_Clip.Get();
    return ClipMuscleGroupTransform(constant, first, [&](int index) {
        return EvaluateClipAtIndex(clip, &input, &memory, std::uint32_t(index));
    });
}

math::trsX ClipMuscleDeltaGroup(const ClipMuscleConstant& constant, int first, bool stop)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    return ClipMuscleGroupTransform(constant, first, [&](int index) {
        // Pairs are per clip value; a short array gives the defaults' zero.
        if (std::uint32_t(index) >= constant.m_ValueArrayDeltaCount)
            return 0.0f;
        return stop ? deltas[index].m_Stop : deltas[index].m_Start;
    });
}

bool ClipMuscleHasGroup(const ClipMuscleConstant& constant, int first)
{
    // One mapped curve is enough to count as a group, because the builder completes the others.
    for (int k = 0; k < 7; ++k)
        if (constant.m_IndexArray[first + k] != -1)
            return true;
    return false;
}
} // namespace

int ClipMuscleValueIndex(const ClipMuscleConstant& constant, int curve)
{
    const std::int32_t index = constant.m_IndexArray[curve];
    return index >= 0 && std::uint32_t(index) < GetClipCurveCount(constant) ? int(index) : -1;
}

math::trsX EvaluateMotion(const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    return ClipMuscleSampleGroup(constant, memory, time, kMotionCurveStart);
}

math::trsX EvaluateRoot(const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    return ClipMuscleSampleGroup(constant, memory, time, kRootCurveStart);
}

math::trsX EvaluateGoal(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int goal)
{
    // An index outside the goals would read another group's entries or run past the table, so it
    // returns before the clip is touched. Goal 2 starts 14 entries after goal 0.
    if (goal < 0 || goal >= human::kLastGoal)
        return math::trsIdentity();
    return ClipMuscleSampleGroup(constant, memory, time, kGoalCurveStart + 7 * goal);
}

math::trsX GetMotionStartX(const ClipMuscleConstant& constant)
{
    return ClipMuscleDeltaGroup(constant, kMotionCurveStart, false);
}

math::trsX GetMotionStopX(const ClipMuscleConstant& constant)
{
    return ClipMuscleDeltaGroup(constant, kMotionCurveStart, true);
}

math::trsX GetRootStartX(const ClipMuscleConstant& constant)
{
    return ClipMuscleDeltaGroup(constant, kRootCurveStart, false);
}

math::trsX GetRootStopX(const ClipMuscleConstant& constant)
{
    return ClipMuscleDeltaGroup(constant, kRootCurveStart, true);
}

bool HasMotionCurves(const ClipMuscleConstant& constant)
{
    return ClipMuscleHasGroup(constant, kMotionCurveStart);
}

bool HasRootCurves(const ClipMuscleConstant& constant)
{
    return ClipMuscleHasGroup(constant, kRootCurveStart);
}

void ComputeClipMuscleDeltaPose(const ClipMuscleConstant& constant, float startTime, float stopTime,
                                human::HumanPose& deltaPose, math::trsX& startX, math::trsX& leftFootStartX,
                                math::trsX& rightFootStartX, memory::Allocator& allocator)
{
    human::HumanPose startPose;
    human::HumanPose stopPose;
    const Clip* clip = constant.m_Clip.Get();
    ClipOutput* startOutput = CreateClipOutput(clip, allocator);
    ClipOutput* stopOutput = CreateClipOutput(clip, allocator);
    ClipMemory* memory = CreateClipMemory(clip, allocator);

    ClipInput input;
    input.m_Time = startTime;
    EvaluateClip(clip, &input, memory, startOutput);
    GetHumanPose(constant, startOutput->m_Values, startPose);
    input.m_Time = stopTime;
    EvaluateClip(clip, &input, memory, stopOutput);
    GetHumanPose(constant, stopOutput->m_Values, stopPose);

    // The operand order matters: the result leads from the stop pose to the start pose, which is
    // what EvaluateClipMuscle adds towards the end of a loop. Swapped operands would widen the
    // seam instead of closing it.
    human::HumanPoseSub(deltaPose, startPose, stopPose);
    startX = startPose.m_RootX;
    leftFootStartX = startPose.m_GoalArray[human::kLeftFootGoal].m_X;
    rightFootStartX = startPose.m_GoalArray[human::kRightFootGoal].m_X;

    DestroyClipMemory(memory, allocator);
    DestroyClipOutput(stopOutput, allocator);
    DestroyClipOutput(startOutput, allocator);
}

math::_float4 ClipMuscleOrientationOffsetY(float degrees)
{
    const float kPi = 3.14159265f;
    const float kTwoPi = 6.28318531f;
    const float a = degrees * 0.017453292f;
    // Wraps the magnitude and then restores the sign. For 270 degrees, 4.712 + pi is 7.854, less
    // one full turn 1.571, less pi -1.571, which is -90 degrees; -270 gives +90.
    float w = std::fabs(a) + kPi;
    w = w - std::trunc(w / kTwoPi) * kTwoPi;
    w = w - kPi;
    if (a < 0.0f)
        w = -w;
    // The limit lies just below pi/2, so a half turn cannot bring the cosine to zero in the
    // division below.
    const float h = std::clamp(w * 0.5f, -1.5707954f, 1.5707954f);
    math::_float1 s, c;
    math::sincos(math::_float1(h), s, c);
    // Normalising (tan h, 1) gives (sin h, cos h), since the cosine is positive in the clamped
    // range.
    return math::normalize(math::_float4(0.0f, float(s) / float(c), 0.0f, 1.0f));
}

math::_float4 ClipMuscleYaw(const math::_float4& q)
{
    // Dropping x and z and normalising again leaves the twist about Y; a rotation that is already
    // pure yaw comes back unchanged.
    return math::normalize(math::_float4(0.0f, float(q.y), 0.0f, float(q.w)));
}
} // namespace animation
} // namespace kinetra
