/*
 * Clears, copies, blends and layers motion outputs, and converts between their velocities and the
 * step's delta transform. The group operations first work out from two flags and the human mask
 * which field groups they may touch, then walk shared lists of member pointers, so copy, blend and
 * layer agree on what belongs to a group. A blend runs in a fixed order: begin zeroes the
 * accumulators, one node call per input adds its weighted share, and end normalizes using the
 * weight sum the caller kept. The delta functions work through m_DeltaTime, which has to be set
 * before they are called.
 */
#include "Runtime/kinetra/animation/MotionOutput.h"

#include "Runtime/Math/Simd/Trigonometry.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace animation
{
namespace
{
// Which field groups an operation touches, from its two flags and the human mask.
struct MotionOutputGroups
{
    // Covers both velocities and the gravity weight.
    bool rootMotion;
    bool motionTransforms;
    bool humanRoot;
    bool leftFoot;
    bool rightFoot;
    bool human;

    // The human root bit alone also turns on rootMotion. A human without root motion but with that
    // bit set thus has its velocities processed while the three m_Motion transforms stay
    // untouched.
    MotionOutputGroups(bool hasRootMotion, bool isHuman, const human::HumanPoseMask& mask)
        : rootMotion(hasRootMotion || (isHuman && mask.test(human::kMaskRootIndex))),
          motionTransforms(hasRootMotion),
          humanRoot(isHuman && mask.test(human::kMaskRootIndex)),
          leftFoot(isHuman && human::MaskHasLeftFootGoal(mask)),
          rightFoot(isHuman && human::MaskHasRightFootGoal(mask)),
          human(isHuman)
    {
    }
};

// The transforms of one group, by member pointer, so every operation walks the same lists.
typedef math::trsX MotionOutput::*MotionTransformMember;
// m_PrevMotionX is left out on purpose of the lists, so copy, blend and layer leave it as it is in
// the destination.
const MotionTransformMember kMotionGroupTransforms[] = {&MotionOutput::m_MotionX, &MotionOutput::m_MotionStartX,
                                                        &MotionOutput::m_MotionStopX};
const MotionTransformMember kHumanRootTransforms[] = {&MotionOutput::m_PrevRootX, &MotionOutput::m_TargetX};

// Calls the function once per transform of each enabled group and passes a member pointer, which
// lets the caller apply it to source and destination alike.
template<class Function>
void ForEachGroupTransform(const MotionOutputGroups& groups, Function function)
{
    if (groups.motionTransforms)
        for (MotionTransformMember member : kMotionGroupTransforms)
            function(member);
    if (groups.humanRoot)
        for (MotionTransformMember member : kHumanRootTransforms)
            function(member);
    if (groups.leftFoot)
        function(&MotionOutput::m_PrevLeftFootX);
    if (groups.rightFoot)
        function(&MotionOutput::m_PrevRightFootX);
}

// q2 turned into q1's hemisphere when their dot product has its sign bit set.
math::_float4 MotionOutputSameHemisphere(const math::_float4& q1, const math::_float4& q2)
{
    // q and -q are the same rotation, but summed as they stand they would cancel out instead of
    // reinforcing each other.
    return std::signbit(float(math::dot(q1, q2))) ? -q2 : q2;
}

void MotionOutputCopyFootSpeeds(MotionOutput* dst, const MotionOutput* src)
{
    dst->m_LeftFootSpeedT = src->m_LeftFootSpeedT;
    dst->m_LeftFootSpeedQ = src->m_LeftFootSpeedQ;
    dst->m_RightFootSpeedT = src->m_RightFootSpeedT;
    dst->m_RightFootSpeedQ = src->m_RightFootSpeedQ;
}

// Speeds are not averaged: the larger one is kept, whatever the weight of its output.
void MotionOutputMaxFootSpeeds(MotionOutput* dst, const MotionOutput* src)
{
    dst->m_LeftFootSpeedT = std::max(dst->m_LeftFootSpeedT, src->m_LeftFootSpeedT);
    dst->m_LeftFootSpeedQ = std::max(dst->m_LeftFootSpeedQ, src->m_LeftFootSpeedQ);
    dst->m_RightFootSpeedT = std::max(dst->m_RightFootSpeedT, src->m_RightFootSpeedT);
    dst->m_RightFootSpeedQ = std::max(dst->m_RightFootSpeedQ, src->m_RightFootSpeedQ);
}

// Has to contain each transform that ForEachGroupTransform can visit; one left out would enter a
// blend with leftover values instead of zeros.
const MotionTransformMember kAllBlendedTransforms[] = {
    &MotionOutput::m_MotionX,   &MotionOutput::m_MotionStartX,  &MotionOutput::m_MotionStopX,
    &MotionOutput::m_PrevRootX, &MotionOutput::m_PrevLeftFootX, &MotionOutput::m_PrevRightFootX,
    &MotionOutput::m_TargetX};
} // namespace

// The vector part of a unit quaternion has length sin(angle / 2), so the angle is twice its
// arcsine. For (0, 0.7071, 0, 0.7071) the length is 0.7071, the angle about 1.571, and the result
// (0, 1.571, 0, 0).
math::_float4 MotionRotationVector(const math::_float4& q)
{
    const math::_float4 v(float(q.x), float(q.y), float(q.z), 0.0f);
    // A zero vector part has no axis, and the division by l below would be 0 / 0.
    const float l = math::length(v);
    if (l == 0.0f)
        return math::_float4(0.0f);
    // A fast normalization can leave the length a hair above 1.
    const float angle = 2.0f * float(math::asin(math::_float1(std::min(l, 1.0f))));
    return v * math::_float4(angle / l);
}

// Leaves m_PrevMotionX and the four foot speeds as they were.
void MotionOutputClear(MotionOutput* output)
{
    output->m_DeltaTime = 0.0f;
    output->m_Velocity = math::_float4(0.0f);
    output->m_AngularVelocity = math::_float4(0.0f);
    for (MotionTransformMember member : kAllBlendedTransforms)
        output->*member = math::trsIdentity();
    output->m_GravityWeight = 0.0f;
    output->m_FeetPivotWeight = 0.0f;
}

void MotionOutputCopy(MotionOutput* dst, const MotionOutput* src, bool hasRootMotion, bool isHuman,
                      const human::HumanPoseMask& humanMask)
{
    const MotionOutputGroups groups(hasRootMotion, isHuman, humanMask);
    if (groups.rootMotion)
    {
        dst->m_Velocity = src->m_Velocity;
        dst->m_AngularVelocity = src->m_AngularVelocity;
        dst->m_GravityWeight = src->m_GravityWeight;
    }
    ForEachGroupTransform(groups, [&](MotionTransformMember member) { dst->*member = src->*member; });
    if (groups.human)
    {
        dst->m_FeetPivotWeight = src->m_FeetPivotWeight;
        MotionOutputCopyFootSpeeds(dst, src);
    }
}

// Resets all groups whatever the flags, since both are ignored. m_DeltaTime and m_PrevMotionX are
// not touched.
void MotionOutputBlendBegin(MotionOutput* output, bool, bool)
{
    output->m_Velocity = math::_float4(0.0f);
    output->m_AngularVelocity = math::_float4(0.0f);
    // Zero accumulators: the blend sums rotations and normalizes at the end.
    for (MotionTransformMember member : kAllBlendedTransforms)
        output->*member = math::trsX(math::_float4(0.0f), math::_float4(0.0f), math::_float4(1.0f));
    output->m_GravityWeight = 0.0f;
    output->m_FeetPivotWeight = 0.0f;
    output->m_LeftFootSpeedT = output->m_LeftFootSpeedQ = 0.0f;
    output->m_RightFootSpeedT = output->m_RightFootSpeedQ = 0.0f;
}

// Adds one weighted input to the accumulators. The scale is not summed, so blended transforms keep
// the 1 set by MotionOutputBlendBegin.
void MotionOutputBlendNode(MotionOutput* dst, MotionOutput* src, float weight, bool hasRootMotion, bool isHuman,
                           const human::HumanPoseMask& humanMask)
{
    const MotionOutputGroups groups(hasRootMotion, isHuman, humanMask);
    const math::_float4 w(weight);
    if (groups.rootMotion)
    {
        dst->m_Velocity = dst->m_Velocity + w * src->m_Velocity;
        dst->m_AngularVelocity = dst->m_AngularVelocity + w * src->m_AngularVelocity;
        dst->m_GravityWeight += weight * src->m_GravityWeight;
    }
    ForEachGroupTransform(groups, [&](MotionTransformMember member) {
        math::trsX& d = dst->*member;
        const math::trsX& s = src->*member;
        d.t = d.t + w * s.t;
        // The input is aligned with the sum so far, not with a fixed reference, so the order of
        // the inputs can affect the signs.
        d.q = d.q + w * MotionOutputSameHemisphere(d.q, s.q);
    });
    if (groups.human)
    {
        dst->m_FeetPivotWeight += weight * src->m_FeetPivotWeight;
        MotionOutputMaxFootSpeeds(dst, src);
    }
}

// Pass the same flags and mask as to the node calls: a group skipped here keeps its unnormalized
// rotation sum. The two weights become averages, while velocities and translations stay scaled by
// the weight sum. The sum is read and not changed.
void MotionOutputBlendEnd(MotionOutput* output, bool hasRootMotion, bool isHuman,
                          const human::HumanPoseMask& humanMask, float& weightSum)
{
    const MotionOutputGroups groups(hasRootMotion, isHuman, humanMask);
    const float sum = weightSum;
    if (groups.rootMotion && sum > 0.0f)
        output->m_GravityWeight /= sum;
    // The missing weight is filled with the identity rotation.
    const math::_float4 missing(0.0f, 0.0f, 0.0f, std::clamp(1.0f - sum, 0.0f, 1.0f));
    ForEachGroupTransform(groups, [&](MotionTransformMember member) {
        math::trsX& x = output->*member;
        // At sum 0 this normalizes (0, 0, 0, 1), the identity; at sum 1 or more nothing is added.
        x.q = math::normalize(x.q + missing);
    });
    if (groups.human && sum > 0.0f)
        output->m_FeetPivotWeight /= sum;
}

// Moves the destination towards the source by the weight, this time including the scale. The foot
// speeds ignore a partial weight and take the maxima, even at weight 0.
void MotionAddOverrideLayer(MotionOutput* dst, const MotionOutput* src, float weight, bool hasRootMotion,
                            bool isHuman, const human::HumanPoseMask& humanMask)
{
    // Also a NaN weight: the layer replaces what it owns.
    if (!(weight < 1.0f))
    {
        MotionOutputCopy(dst, src, hasRootMotion, isHuman, humanMask);
        return;
    }
    const MotionOutputGroups groups(hasRootMotion, isHuman, humanMask);
    const math::_float4 w(weight);
    if (groups.rootMotion)
    {
        dst->m_Velocity = dst->m_Velocity + (src->m_Velocity - dst->m_Velocity) * w;
        dst->m_AngularVelocity = dst->m_AngularVelocity + (src->m_AngularVelocity - dst->m_AngularVelocity) * w;
        dst->m_GravityWeight += (src->m_GravityWeight - dst->m_GravityWeight) * weight;
    }
    ForEachGroupTransform(groups, [&](MotionTransformMember member) {
        math::trsX& d = dst->*member;
        const math::trsX& s = src->*member;
        d.t = d.t + (s.t - d.t) * w;
        d.s = d.s + (s.s - d.s) * w;
        // The linear step shortens the quaternion, so it is normalized again.
        d.q = math::normalize(d.q + (MotionOutputSameHemisphere(d.q, s.q) - d.q) * w);
    });
    if (groups.human)
    {
        dst->m_FeetPivotWeight += (src->m_FeetPivotWeight - dst->m_FeetPivotWeight) * weight;
        MotionOutputMaxFootSpeeds(dst, src);
    }
}

math::_float4 MotionOutputGetDeltaPosition(const MotionOutput* output)
{
    return math::_float4(output->m_DeltaTime) * output->m_Velocity;
}

// The inverse of MotionRotationVector, applied to angular velocity times time. A step of 0.5 at
// (3.1416, 0, 0) gives length 1.571, whose half angle yields x = w = 0.7071.
math::_float4 MotionOutputGetDeltaRotation(const MotionOutput* output)
{
    const math::_float4 v = math::_float4(output->m_DeltaTime) * output->m_AngularVelocity;
    const float l = math::length(v);
    if (l == 0.0f)
        return math::quatIdentity();
    math::_float1 s, c;
    math::sincos(math::_float1(l * 0.5f), s, c);
    // Dividing by l here turns v into the unit axis times the sine in a single factor.
    const float k = float(s) / l;
    return math::_float4(float(v.x) * k, float(v.y) * k, float(v.z) * k, float(c));
}

math::trsX MotionOutputGetDeltaTransform(const MotionOutput* output)
{
    return math::trsX(MotionOutputGetDeltaPosition(output), MotionOutputGetDeltaRotation(output), math::_float4(1.0f));
}

void MotionOutputSetDeltaPosition(MotionOutput* output, const math::_float4& position)
{
    // A zero step cannot carry a delta, so the velocity becomes 0 and the position is lost.
    output->m_Velocity = output->m_DeltaTime != 0.0f ? position / math::_float4(output->m_DeltaTime) : math::_float4(0.0f);
}

void MotionOutputSetDeltaRotation(MotionOutput* output, const math::_float4& rotation)
{
    const math::_float4 r = MotionRotationVector(math::normalize(rotation));
    output->m_AngularVelocity = output->m_DeltaTime != 0.0f ? r / math::_float4(output->m_DeltaTime) : math::_float4(0.0f);
}

// The scale of x is dropped; MotionOutputGetDeltaTransform reports a scale of 1.
void MotionOutputSetDeltaTransform(MotionOutput* output, const math::trsX& x)
{
    MotionOutputSetDeltaPosition(output, x.t);
    MotionOutputSetDeltaRotation(output, x.q);
}
} // namespace animation
} // namespace kinetra
