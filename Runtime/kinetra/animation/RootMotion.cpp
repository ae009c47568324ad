/*
 * Turns two playback times into the displacement between them and stores it as velocities.
 * ComputeClipMuscleStepTimes yields clip times and cycle numbers, the curves are sampled at both
 * times, and root samples are first converted by ComputeRootMotionX. ClipRootMotionStep then
 * derives the number of loop boundaries from the cycles, lets GetDeltaX chain the pieces across
 * them, and writes the result. State is passed through the arguments; the results go to the
 * caller's MotionOutput.
 */
#include "Runtime/kinetra/animation/RootMotion.h"

#include "Runtime/kinetra/animation/ClipMuscleCurves.h"

#include <climits>
#include <cmath>
#include <utility>

namespace kinetra
{
namespace animation
{
math::trsX xformPow(const math::trsX& x, int n)
{
    math::trsX result = math::trsIdentity();
    if (n <= 0)
        return result;
    // The first power is x as given; every product after it has scale 1.
    if (n == 1)
        return x;
    // Replacing the scale by 1 keeps it from being multiplied up with every squaring.
    math::trsX square(x.t, x.q, math::_float4(1.0f));
    // At most 31 squarings and as many products for any int power.
    bool first = true;
    // Walks the bits of n from the lowest, with square holding x to the power 1, 2, 4 and so on.
    // For n = 13, binary 1101, the result collects the powers 1, 4 and 8. The factors are powers
    // of one transform, so their order does not matter.
    for (unsigned bits = unsigned(n);;)
    {
        if (bits & 1u)
        {
            result = first ? square : math::mul(result, square);
            first = false;
        }
        bits >>= 1;
        // Leaving here skips a last squaring that nothing would use.
        if (bits == 0)
            break;
        square = math::mul(square, square);
    }
    return result;
}

math::trsX GetDeltaX(const math::trsX& x, const math::trsX& previous, const math::trsX& start,
                     const math::trsX& stop, int loops)
{
    const math::trsX toCurrent = math::invMul(previous, x);
    if (loops == 0)
        return toCurrent;
    // From here the path is previous to stop, then the whole cycles, then start to x. Along a line
    // with start 0, stop 1 and both samples at 0.5, two loops give 0.5 + 1 + 0.5 = 2. The order of
    // the products matters once the transforms rotate.
    const math::trsX fromStart = math::invMul(start, x);
    // With one loop the power is 0 and the factor is the identity; a negative count gives the
    // same.
    const math::trsX cycles = xformPow(math::invMul(start, stop), loops - 1);
    return math::mul(math::invMul(previous, stop), math::mul(cycles, fromStart));
}

int ClipMuscleLoopCount(float cycleDifference)
{
    const float magnitude = std::fabs(cycleDifference);
    // Only NaN differs from itself. It has to be caught before the cast, where its conversion to
    // int is undefined.
    if (!(magnitude == magnitude))
        return 0;
    // The limit is 2 to the 31st, because INT_MAX itself has no exact float. Any float below it
    // fits an int, and the cast then drops the fraction.
    if (magnitude >= 2147483648.0f)
        return INT_MAX;
    return int(magnitude);
}

math::trsX ComputeRootMotionX(const ClipMuscleConstant& constant, const math::trsX& root, const math::trsX& start)
{
    const math::_float4 offset = ClipMuscleOrientationOffsetY(constant.m_OrientationOffsetY);
    const math::_float4 startYaw = ClipMuscleYaw(start.q);
    // Applied to the sample and to the start alike, so both end up in the same space. Only the yaw
    // of the rotation survives, and the translation is shifted but not turned by the offset. With
    // height 0.5, start height 0.2 and level 0.7, keeping the original height gives 0.5 + 0.7 -
    // 0.2 = 1.0.
    auto process = [&](const math::trsX& x) {
        const math::_float4 yaw = ClipMuscleYaw(x.q);
        const math::_float4 q = constant.m_KeepOriginalOrientation
                                    ? math::normalize(math::quatMul(offset, math::normalize(math::quatMul(math::quatConj(startYaw), yaw))))
                                    : math::normalize(math::quatMul(offset, yaw));
        float t[3] = {float(x.t.x), float(x.t.y) + constant.m_Level, float(x.t.z)};
        if (constant.m_KeepOriginalPositionY)
            t[1] -= float(start.t.y);
        if (constant.m_KeepOriginalPositionXZ)
        {
            t[0] -= float(start.t.x);
            t[2] -= float(start.t.z);
        }
        return math::trsX(math::_float4(t[0], t[1], t[2], float(x.t.w)), q, math::_float4(1.0f));
    };
    math::trsX result = process(root);
    // A baked component is held at the converted start, not the raw one, so it still includes
    // level and orientation offset.
    const math::trsX processedStart = process(start);
    if (constant.m_LoopBlendOrientation)
        result.q = processedStart.q;
    if (constant.m_LoopBlendPositionY)
        result.t.y = float(processedStart.t.y);
    if (constant.m_LoopBlendPositionXZ)
    {
        result.t.x = float(processedStart.t.x);
        result.t.z = float(processedStart.t.z);
    }
    return result;
}

ClipMuscleStepTimes ComputeClipMuscleStepTimes(const ClipMuscleConstant& constant, const ClipMuscleInput& input)
{
    // The clip's own offset and the one supplied with the input add up, and both times get the
    // same sum.
    const float cycleOffset = constant.m_CycleOffset + input.m_CycleOffset;
    // Both times take the current time's sign.
    const bool negative = input.m_Time < 0.0f;
    ClipMuscleStepTimes times;
    float normalized;
    times.previousTime = ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime, cycleOffset,
                                         constant.m_LoopTime, input.m_Direction, normalized, times.previousCycle,
                                         negative);
    times.currentTime = ComputeClipTime(input.m_Time, constant.m_StartTime, constant.m_StopTime, cycleOffset,
                                        constant.m_LoopTime, input.m_Direction, normalized, times.currentCycle,
                                        negative);
    return times;
}

void EvaluateClipRootMotionDeltaX(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                                  MotionOutput& output, ClipMemory& memory)
{
    const bool hasMotion = HasMotionCurves(constant);
    const bool hasRoot = HasRootCurves(constant);
    output.m_MotionX = math::trsIdentity();
    output.m_Velocity = math::_float4(0.0f);
    output.m_AngularVelocity = math::_float4(0.0f);
    // Leaves after the reset above; delta time and the start and stop transforms keep what the
    // caller had in them.
    if (!hasMotion && !hasRoot)
        return;

    const ClipMuscleStepTimes times = ComputeClipMuscleStepTimes(constant, input);
    math::trsX previous, x, start, stop;
    if (hasMotion)
    {
        previous = EvaluateMotion(constant, memory, times.previousTime);
        x = EvaluateMotion(constant, memory, times.currentTime);
        start = GetMotionStartX(constant);
        stop = GetMotionStopX(constant);
    }
    else
    {
        // The raw start is the reference for all four conversions. Using a converted one would
        // apply level and offset twice.
        const math::trsX rootStart = GetRootStartX(constant);
        previous = ComputeRootMotionX(constant, EvaluateRoot(constant, memory, times.previousTime), rootStart);
        x = ComputeRootMotionX(constant, EvaluateRoot(constant, memory, times.currentTime), rootStart);
        start = ComputeRootMotionX(constant, rootStart, rootStart);
        stop = ComputeRootMotionX(constant, GetRootStopX(constant), rootStart);
    }
    output.m_MotionX = x;
    output.m_MotionStartX = start;
    output.m_MotionStopX = stop;
    // start and stop are passed by value, so the swap for reverse play inside does not reach the
    // transforms stored above.
    ClipRootMotionStep(constant, input, times, x, previous, start, stop, hasRoot, output);
}

void ClipRootMotionStep(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const ClipMuscleStepTimes& times,
                        const math::trsX& x, const math::trsX& previous, math::trsX start, math::trsX stop, bool rootPath,
                        MotionOutput& output)
{
    math::trsX delta;
    if (constant.m_LoopTime)
    {
        const float cycles = times.currentCycle - times.previousCycle;
        const int loops = ClipMuscleLoopCount(cycles);
        // Playback against the sign of the cycle change leaves through start and re-enters at
        // stop. With start 0, stop 1 and samples 0.2 then 0.8, the swapped ends give (0 - 0.2) +
        // (0.8 - 1) = -0.4. With no boundary crossed, GetDeltaX ignores both ends.
        if ((cycles < 0.0f) != (input.m_Direction < 0.0f))
            std::swap(start, stop);
        delta = GetDeltaX(x, previous, start, stop, loops);
    }
    else
        delta = input.m_PreviousTime == input.m_Time ? math::trsIdentity() : math::invMul(previous, x);

    // Scales the quaternion so that w is 1, which makes q and -q give the same three numbers. For
    // a half turn w is 0, and the small substitute keeps the division finite.
    const float w = float(delta.q.w) == 0.0f ? 1e-6f : float(delta.q.w);
    float r[3] = {float(delta.q.x) / w, float(delta.q.y) / w, float(delta.q.z) / w};
    float t[3] = {float(delta.t.x), float(delta.t.y), float(delta.t.z)};
    if (rootPath)
    {
        if (constant.m_LoopBlendPositionY)
            t[1] = 0.0f;
        if (constant.m_LoopBlendPositionXZ)
            t[0] = t[2] = 0.0f;
        // Only the turn about the vertical axis remains.
        r[0] = r[2] = 0.0f;
        if (constant.m_LoopBlendOrientation)
            r[1] = 0.0f;
    }

    // Input times count clip lengths, so the difference is scaled to seconds and divided by speed:
    // 0.8 to 1.2 in a one-second clip at speed 2 takes 0.2. It is stored before the two setters
    // because they need it to turn deltas into velocities.
    output.m_DeltaTime = input.m_Direction != 0.0f ? (input.m_Time - input.m_PreviousTime) *
                                                          (constant.m_StopTime - constant.m_StartTime) /
                                                          std::fabs(input.m_Direction)
                                                    : 0.0f;
    MotionOutputSetDeltaPosition(&output, math::_float4(t[0], t[1], t[2], 0.0f));
    // Normalised there.
    MotionOutputSetDeltaRotation(&output, math::_float4(r[0], r[1], r[2], 1.0f));
}

void EvaluateClipMusclePrevTime(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                                MotionOutput& output, ClipMemory& memory)
{
    // The same time computation as in the delta step, so these transforms belong to the sample
    // that step starts from. The current time matters here only through its sign.
    const float time = ComputeClipMuscleStepTimes(constant, input).previousTime;
    output.m_PrevMotionX = EvaluateMotion(constant, memory, time);
    output.m_PrevRootX = EvaluateRoot(constant, memory, time);
    output.m_PrevLeftFootX = EvaluateGoal(constant, memory, time, human::kLeftFootGoal);
    output.m_PrevRightFootX = EvaluateGoal(constant, memory, time, human::kRightFootGoal);
}
} // namespace animation
} // namespace kinetra
