/*
 * Turns sampled clip curves into human poses through an index table, and precomputes what a muscle
 * clip needs before playback: start and stop values per curve, a delta pose and average speeds.
 * The Init functions sample the clip with temporary memory and write their results into the
 * constant. InitClipMuscleAverageSpeed reads m_StartX, which InitClipMuscleDeltaPose passes on to
 * be computed, so the delta pose has to come first. ComputeClipTime stands apart and maps
 * normalised time to clip time.
 */
#include "Runtime/kinetra/animation/ClipMuscle.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/kinetra/animation/ClipMuscleCurves.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace kinetra
{
namespace animation
{
namespace
{
// Table curves whose missing value is 1: the rotation w of the root and the four goals.
bool ClipMuscleDefaultsToOne(int curve)
{
    // Without this a missing rotation would be (0, 0, 0, 0), which cannot be normalised; with it
    // the result is the identity (0, 0, 0, 1). The step of 7 is the number of curves per goal.
    return curve == 13 || curve == 20 || curve == 27 || curve == 34 || curve == 41;
}

// These two overloads let one template build a pose from plain samples or from start/stop pairs;
// for pairs the start value is used.
inline float ClipMuscleValueOf(float value) { return value; }
inline float ClipMuscleValueOf(const ValueDelta& value) { return value.m_Start; }

template<class Value>
void ClipMuscleHumanPose(const ClipMuscleConstant& constant, const Value* values, human::HumanPose& pose)
{
    // A negative index means the clip does not animate this curve, so values is not touched and
    // the default applies.
    auto value = [&](int curve) {
        const int index = ClipMuscleValueIndex(constant, curve);
        return index < 0 ? (ClipMuscleDefaultsToOne(curve) ? 1.0f : 0.0f) : ClipMuscleValueOf(values[index]);
    };
    pose.m_RootX.t = math::_float4(value(7), value(8), value(9), 0.0f);
    // The four components come from separate curves and need not form a unit quaternion, hence the
    // normalise here and for each goal.
    pose.m_RootX.q = math::normalize(math::_float4(value(10), value(11), value(12), value(13)));
    pose.m_RootX.s = math::_float4(1.0f);
    for (int g = 0; g < human::kLastGoal; ++g)
    {
        // Each goal uses seven curves in a row, three for position and four for rotation, so goal
        // 2 starts 14 after kGoalCurveStart. The goal's scale is left as the caller had it.
        const int first = kGoalCurveStart + 7 * g;
        math::trsX& x = pose.m_GoalArray[g].m_X;
        x.t = math::_float4(value(first), value(first + 1), value(first + 2), 0.0f);
        x.q = math::normalize(math::_float4(value(first + 3), value(first + 4), value(first + 5), value(first + 6)));
    }
    for (int i = 0; i < human::kLastDoF; ++i)
        pose.m_DoFArray[i] = value(kMuscleDoFStart + i);
    for (int i = 0; i < hand::kLastDoF; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = value(kLeftHandDoFStart + i);
        pose.m_RightHandPose.m_DoFArray[i] = value(kRightHandDoFStart + i);
    }
    for (int j = 0; j < human::kLastTDoF; ++j)
        pose.m_TDoFArray[j] = math::_float4(value(kTDoFStart + 3 * j), value(kTDoFStart + 1 + 3 * j), value(kTDoFStart + 2 + 3 * j), 0.0f);
}
} // namespace

ClipMuscleConstant::ClipMuscleConstant()
    : m_StartX(math::trsIdentity()),
      m_LeftFootStartX(math::trsIdentity()),
      m_RightFootStartX(math::trsIdentity()),
      m_AverageSpeed(0.0f),
      m_StartTime(0.0f),
      m_StopTime(1.0f),
      m_OrientationOffsetY(0.0f),
      m_Level(0.0f),
      m_CycleOffset(0.0f),
      m_AverageAngularSpeed(0.0f),
      m_ValueArrayDeltaCount(0),
      m_ValueArrayReferencePoseCount(0),
      m_Mirror(false),
      m_LoopTime(false),
      m_LoopBlend(false),
      m_LoopBlendOrientation(false),
      m_LoopBlendPositionY(false),
      m_LoopBlendPositionXZ(false),
      m_KeepOriginalOrientation(false),
      m_KeepOriginalPositionY(true),
      m_KeepOriginalPositionXZ(false),
      m_HeightFromFeet(false)
{
    // Filling every byte with 0xFF makes each entry -1, the value IsValidClipMuscleConstant
    // accepts as "no curve".
    std::memset(m_IndexArray, 0xFF, sizeof(m_IndexArray));
}

ClipMuscleConstant* CreateClipMuscleConstant(Clip* clip, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ClipMuscleConstant), alignof(ClipMuscleConstant));
    if (memory == nullptr)
        return nullptr;
    ClipMuscleConstant* constant = new (memory) ClipMuscleConstant();
    constant->m_Clip = clip;
    // Reads the count through m_Clip, so the clip must be assigned first. A null clip gives 0 and
    // no delta array.
    constant->m_ValueArrayDeltaCount = GetClipCurveCount(*constant);
    if (constant->m_ValueArrayDeltaCount != 0)
    {
        void* deltas = allocator.Allocate(sizeof(ValueDelta) * std::size_t(constant->m_ValueArrayDeltaCount), alignof(ValueDelta));
        // Keeps count and pointer in step on failure. For a clip with curves, the constant then
        // fails IsValidClipMuscleConstant, which wants one delta per curve.
        if (deltas == nullptr)
            constant->m_ValueArrayDeltaCount = 0;
        else
            std::memset(deltas, 0, sizeof(ValueDelta) * std::size_t(constant->m_ValueArrayDeltaCount));
        constant->m_ValueArrayDelta = static_cast<ValueDelta*>(deltas);
    }
    return constant;
}

// Frees the reference pose, the deltas and the constant, but not the clip, which
// CreateClipMuscleConstant only stored.
void DestroyClipMuscleConstant(ClipMuscleConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Deallocate(constant->m_ValueArrayReferencePose.Get());
    allocator.Deallocate(constant->m_ValueArrayDelta.Get());
    constant->~ClipMuscleConstant();
    allocator.Deallocate(constant);
}

ClipMuscleInput* CreateClipMuscleInput(const ClipMuscleConstant*, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ClipMuscleInput), alignof(ClipMuscleInput));
    if (memory == nullptr)
        return nullptr;
    return new (memory) ClipMuscleInput{0.0f, 0.0f, 0, 1.0f, 1.0f, false, 0.0f};
}

void DestroyClipMuscleInput(ClipMuscleInput* input, memory::Allocator& allocator)
{
    allocator.Deallocate(input);
}

std::uint32_t GetClipCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    return clip == nullptr ? 0u : GetClipCurveCount(*clip);
}

bool IsValidClipMuscleConstant(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr || !IsValidClip(*clip))
        return false;
    const std::uint32_t count = GetClipCurveCount(*clip);
    // Every table entry is -1 or a valid position in the clip's output, so pose reading can index
    // the values without further checks.
    for (std::int32_t index : constant.m_IndexArray)
        if (index != -1 && (index < 0 || std::uint32_t(index) >= count))
            return false;
    if (constant.m_ValueArrayDeltaCount != count || (count != 0 && constant.m_ValueArrayDelta.IsNull()))
        return false;
    // The reference pose is optional. When present it may be longer than the curve count but not
    // shorter.
    if (constant.m_ValueArrayReferencePoseCount != 0 &&
        (constant.m_ValueArrayReferencePoseCount < count || constant.m_ValueArrayReferencePose.IsNull()))
        return false;
    return true;
}

// For start 2, stop 4, normalised time 1.25 and offset 0.5, looping gives 1.75, so cycle is 1, t
// is 0.75 and the result is 3.5. Without looping, 1.25 is clamped to 1 and the result is 4; the
// offset then affects only cycle.
float ComputeClipTime(float normalizedTime, float startTime, float stopTime, float cycleOffset, bool loop,
                      float direction, float& normalizedClipTime, float& cycle, bool timeIsNegative)
{
    // Tests the sign bit rather than comparing with zero, so a direction of -0.0 also plays in
    // reverse.
    const bool reverse = std::signbit(direction);
    const float clamped = std::fmin(std::fmax(normalizedTime, 0.0f), 1.0f);
    float whole;
    // modf truncates toward zero and keeps the sign, so -0.25 yields -0.25 rather than 0.75. The
    // timeIsNegative step adds 1 to bring it back to 0.75; a fraction of exactly 0 becomes 1
    // there, the end of the clip.
    const float fraction = std::modf(normalizedTime + cycleOffset, &whole);
    cycle = whole;
    float t = loop ? fraction : clamped;
    if (loop && timeIsNegative)
        t = t + 1.0f;
    // Reversal comes after wrapping, so it mirrors the final position: 0.75 becomes 0.25.
    if (reverse)
        t = 1.0f - t;
    normalizedClipTime = t;
    return startTime + (stopTime - startTime) * t;
}

void GetHumanPose(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose)
{
    ClipMuscleHumanPose(constant, values, pose);
}

void GetHumanPose(const ClipMuscleConstant& constant, const ValueDelta* values, human::HumanPose& pose)
{
    ClipMuscleHumanPose(constant, values, pose);
}

// Needs a non-null clip, since creating the outputs and the memory dereferences it. The delta
// array must already be allocated; this only fills it.
void InitClipMuscleDeltaValues(ClipMuscleConstant& constant)
{
    memory::KinetraAllocator allocator(kMemTempAlloc);
    const Clip* clip = constant.m_Clip.Get();
    ClipOutput* startOutput = CreateClipOutput(clip, allocator);
    ClipOutput* stopOutput = CreateClipOutput(clip, allocator);
    ClipMemory* memory = CreateClipMemory(clip, allocator);

    ClipInput input;
    input.m_Time = constant.m_StartTime;
    // Start is evaluated before stop with the same memory, so the streamed curves are read forward
    // in time.
    EvaluateClip(clip, &input, memory, startOutput);
    input.m_Time = constant.m_StopTime;
    EvaluateClip(clip, &input, memory, stopOutput);

    // The outputs hold one value per clip curve; the pairs never read past them.
    const std::uint32_t count = std::min(constant.m_ValueArrayDeltaCount, GetClipCurveCount(constant));
    ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    for (std::uint32_t i = 0; i < count; ++i)
        deltas[i] = ValueDelta{startOutput->m_Values[i], stopOutput->m_Values[i]};

    DestroyClipMemory(memory, allocator);
    DestroyClipOutput(stopOutput, allocator);
    DestroyClipOutput(startOutput, allocator);
}

void InitClipMuscleDeltaPose(ClipMuscleConstant& constant)
{
    memory::KinetraAllocator allocator(kMemTempAlloc);
    ComputeClipMuscleDeltaPose(constant, constant.m_StartTime, constant.m_StopTime, constant.m_DeltaPose,
                               constant.m_StartX, constant.m_LeftFootStartX, constant.m_RightFootStartX, allocator);
}

void InitClipMuscleAverageSpeed(ClipMuscleConstant& constant, int sampleCount)
{
    // Cleared before the early return, so a call without samples leaves zeros rather than old
    // averages.
    constant.m_AverageSpeed = math::_float4(0.0f);
    constant.m_AverageAngularSpeed = 0.0f;
    // No samples, no averages (rather than zero sums divided by zero).
    if (sampleCount <= 0)
        return;

    memory::KinetraAllocator allocator(kMemTempAlloc);
    ClipMemory* memory = CreateClipMemory(constant.m_Clip.Get(), allocator);
    const bool hasMotion = HasMotionCurves(constant);

    // The root's yaw, turned by the orientation offset, when the clip has no motion curves.
    math::_float4 offset = ClipMuscleOrientationOffsetY(constant.m_OrientationOffsetY);
    // Also multiplies by the inverse of the start rotation, so the yaw is measured relative to
    // m_StartX.
    if (constant.m_KeepOriginalOrientation)
        offset = math::normalize(math::quatMul(offset, math::quatConj(constant.m_StartX.q)));
    auto sample = [&](float time) {
        if (hasMotion)
            return EvaluateMotion(constant, *memory, time);
        const math::trsX root = EvaluateRoot(constant, *memory, time);
        // With orientation loop blending every sample takes its yaw from the same start rotation,
        // so steps show no turning and the average angular speed is 0.
        const math::_float4 yawSource = constant.m_LoopBlendOrientation ? constant.m_StartX.q : root.q;
        return math::trsX(root.t, math::normalize(math::quatMul(offset, ClipMuscleYaw(yawSource))), root.s);
    };

    const float dt = (constant.m_StopTime - constant.m_StartTime) / float(sampleCount);
    math::_float4 speed(0.0f);
    float angle = 0.0f;
    float time = constant.m_StartTime;
    // The first sample only serves as a reference, so sampleCount steps take sampleCount + 1
    // evaluations.
    math::trsX previous = sample(time);
    for (int i = 1; i <= sampleCount; ++i)
    {
        time += dt;
        const math::trsX x = sample(time);
        const math::_float4 conj = math::quatConj(previous.q);
        // Rotating the movement into the previous sample's frame makes the speed local: a
        // character walking in a circle keeps a steady forward speed instead of averaging out to
        // nothing.
        math::_float4 d = math::quatMulVec(conj, x.t - previous.t) / previous.s;
        math::_float4 r = math::normalize(math::quatMul(conj, x.q));
        if (constant.m_Mirror)
        {
            // Mirrors the step across the plane x = 0: sideways movement flips, and so do the
            // rotation's y and z parts.
            d.x = -float(d.x);
            r = math::_float4(float(r.x), -float(r.y), -float(r.z), float(r.w));
        }
        // Replaces a zero w to keep the division finite. Because the angle comes from the ratio y
        // / w, a quaternion and its negation give the same turn; a ratio of 0.1 is about 0.2
        // radians.
        const float w = float(r.w) == 0.0f ? 1e-6f : float(r.w);
        angle += 2.0f * std::atan(float(r.y) / w) / dt;
        speed = speed + d / math::_float4(dt);
        previous = x;
    }

    constant.m_AverageAngularSpeed = angle / float(sampleCount);
    math::_float4 average = speed / math::_float4(float(sampleCount));
    // Axes covered by position loop blending report no speed: the XZ flag clears x and z together,
    // the Y flag clears y.
    const float ax = constant.m_LoopBlendPositionXZ ? 0.0f : float(average.x);
    const float ay = constant.m_LoopBlendPositionY ? 0.0f : float(average.y);
    const float az = constant.m_LoopBlendPositionXZ ? 0.0f : float(average.z);
    constant.m_AverageSpeed = math::_float4(ax, ay, az, 0.0f);

    DestroyClipMemory(memory, allocator);
}
} // namespace animation
} // namespace kinetra
