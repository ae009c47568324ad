/*
 * Does arithmetic on whole poses: sum, difference, scaling, mirroring, weighted blending and
 * masked layering. Apart from mirroring, the operations walk root and goals as transforms through
 * one index, and pass muscles and translation offsets as plain numbers to a small function. A
 * blend is a fixed sequence: HumanPoseBlendBegin, one HumanPoseBlendNode for each input, then
 * HumanPoseBlendEnd with the total of the weights, which the caller adds up. Look-at data and the
 * weights and hints of goals are not touched by these operations.
 */
#include "Runtime/kinetra/human/HumanPose.h"

#include <cmath>

namespace kinetra
{
namespace human
{
namespace
{
const int kBlendTransformCount = 1 + kLastGoal;

// Index 0 is the root and 1 to 4 are goals 0 to 3, so one loop covers all transforms.
inline math::trsX& BlendTransform(HumanPose& pose, int i)
{
    return i == 0 ? pose.m_RootX : pose.m_GoalArray[i - 1].m_X;
}

inline const math::trsX& BlendTransform(const HumanPose& pose, int i)
{
    return i == 0 ? pose.m_RootX : pose.m_GoalArray[i - 1].m_X;
}

inline int BlendTransformMaskBit(int i)
{
    // Matches the index of BlendTransform: 0 gives bit 0, 1 gives bit 53 and 4 gives bit 56.
    return i == 0 ? kMaskRootIndex : kMaskGoalStartIndex + i - 1;
}

// -1 when the sign bit of a.b is set.
inline math::_float4 BlendHemisphere(const math::_float4& a, const math::_float4& b)
{
    // q and -q are the same rotation, but half of each would add up to zero. Multiplying one by
    // this sign makes them reinforce each other.
    return std::signbit(float(math::dot(a, b))) ? math::_float4(-1.0f) : math::_float4(1.0f);
}

// (w q.xyz, q.w) normalised; a half turn scaled to nothing has no direction left: identity.
inline math::_float4 BlendScaledAxis(const math::_float4& q, float w)
{
    // Scales the tangent of the half angle, not the angle: a 90 degree turn with w = 0.5 becomes
    // about 53 degrees, not 45.
    const math::_float4 scaled(w * float(q.x), w * float(q.y), w * float(q.z), float(q.w));
    return float(math::dot(scaled, scaled)) > 0.0f ? math::normalize(scaled) : math::quatIdentity();
}

// Calls f(outValue, inValue...) for every value of the poses: body and hand muscles and TDoF lanes.
template<class F>
void BlendForEachValue(HumanPose& out, const HumanPose& a, const HumanPose& b, F f)
{
    // Values are read before their own slot is written, so out may be the same pose as a or b.
    for (int i = 0; i < kLastDoF; ++i)
        out.m_DoFArray[i] = f(a.m_DoFArray[i], b.m_DoFArray[i]);
    for (int i = 0; i < hand::kLastDoF; ++i)
    {
        out.m_LeftHandPose.m_DoFArray[i] = f(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i]);
        out.m_RightHandPose.m_DoFArray[i] = f(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i]);
    }
    for (int i = 0; i < kLastTDoF; ++i)
    {
        const math::_float4 va = a.m_TDoFArray[i], vb = b.m_TDoFArray[i];
        out.m_TDoFArray[i] = math::_float4(f(va.x, vb.x), f(va.y, vb.y), f(va.z, vb.z), f(va.w, vb.w));
    }
}

// Calls f(dstValue&, srcValue) for every value whose mask bit is set.
template<class F>
void BlendForEachMaskedValue(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, F f)
{
    for (int i = 0; i < kLastDoF; ++i)
        if (mask.test(kMaskDoFStartIndex + i))
            f(dst.m_DoFArray[i], src.m_DoFArray[i]);
    if (mask.test(kMaskLeftHand))
        for (int i = 0; i < hand::kLastDoF; ++i)
            f(dst.m_LeftHandPose.m_DoFArray[i], src.m_LeftHandPose.m_DoFArray[i]);
    if (mask.test(kMaskRightHand))
        for (int i = 0; i < hand::kLastDoF; ++i)
            f(dst.m_RightHandPose.m_DoFArray[i], src.m_RightHandPose.m_DoFArray[i]);
    for (int i = 0; i < kLastTDoF; ++i)
        if (mask.test(kMaskTDoFStartIndex + i))
        {
            // The lanes go through plain arrays because f changes its first argument through a
            // float reference.
            float d[4] = {dst.m_TDoFArray[i].x, dst.m_TDoFArray[i].y, dst.m_TDoFArray[i].z, dst.m_TDoFArray[i].w};
            const float s[4] = {src.m_TDoFArray[i].x, src.m_TDoFArray[i].y, src.m_TDoFArray[i].z, src.m_TDoFArray[i].w};
            for (int k = 0; k < 4; ++k)
                f(d[k], s[k]);
            dst.m_TDoFArray[i] = math::_float4(d[0], d[1], d[2], d[3]);
        }
}

inline void BlendSwap(float& a, float& b)
{
    const float t = a;
    a = b;
    b = t;
}
} // namespace

// Applies b in the frame of a, so for transforms the order of the arguments matters: b's
// translation is scaled and rotated by a before it is added.
void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    for (int i = 0; i < kBlendTransformCount; ++i)
    {
        const math::trsX& x = BlendTransform(a, i);
        const math::trsX& y = BlendTransform(b, i);
        BlendTransform(out, i) = math::trsX(x.t + math::quatMulVec(x.q, x.s * y.t), math::normalize(math::quatMul(x.q, y.q)), x.s * y.s);
    }
    BlendForEachValue(out, a, b, [](float u, float v) { return u + v; });
}

// Undoes HumanPoseAdd from the left: subtracting a from Add(a, b) gives b back, as long as the
// scales are 1. The result always has scale 1.
void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    for (int i = 0; i < kBlendTransformCount; ++i)
    {
        const math::trsX& x = BlendTransform(a, i);
        const math::trsX& y = BlendTransform(b, i);
        const math::_float4 conj = math::quatConj(y.q);
        BlendTransform(out, i) = math::trsX(math::quatMulVec(conj, x.t - y.t), math::normalize(math::quatMul(conj, x.q)), math::_float4(1.0f));
    }
    BlendForEachValue(out, a, b, [](float u, float v) { return u - v; });
}

// Weight 0 turns translations and numbers into 0 and rotations into identity. The scale of in is
// dropped for 1.
void HumanPoseWeight(HumanPose& out, const HumanPose& in, float weight)
{
    for (int i = 0; i < kBlendTransformCount; ++i)
    {
        const math::trsX& x = BlendTransform(in, i);
        BlendTransform(out, i) = math::trsX(x.t * math::_float4(weight), BlendScaledAxis(x.q, weight), math::_float4(1.0f));
    }
    // The helper wants two poses, so in is passed twice and the second value ignored.
    BlendForEachValue(out, in, in, [weight](float u, float) { return weight * u; });
}

void HumanPoseMirror(HumanPose& out, const HumanPose&)
{
    math::trsX& root = out.m_RootX;
    // Reflects along x: the x translation changes sign, and so do the y and z parts of the
    // rotation.
    root.t = root.t * math::_float4(-1.0f, 1.0f, 1.0f, 1.0f);
    root.q = root.q * math::_float4(1.0f, -1.0f, -1.0f, 1.0f);

    const math::_float4 flipX(-1.0f, 1.0f, 1.0f, 1.0f);
    for (int pair = 0; pair < 2; ++pair)
    {
        math::trsX& l = out.m_GoalArray[2 * pair].m_X;
        math::trsX& r = out.m_GoalArray[2 * pair + 1].m_X;
        // Both old values are kept because l is overwritten before r is computed from it.
        const math::trsX oldL = l, oldR = r;
        auto mirrorQ = [pair](const math::_float4& q) {
            // Goals 0 and 1 use another lane shuffle than goals 2 and 3. Either one is its own
            // inverse, so (x, y, z, w) becomes (z, w, x, y) and then (x, y, z, w) again.
            return pair == 0 ? math::normalize(math::_float4(q.z, q.w, q.x, q.y))
                             : math::normalize(math::_float4(-float(q.y), -float(q.x), q.w, q.z));
        };
        l = math::trsX(oldR.t * flipX, mirrorQ(oldR.q), oldR.s);
        r = math::trsX(oldL.t * flipX, mirrorQ(oldL.q), oldL.s);
    }

    // Muscles 0 to 17 have no counterpart on the other side, so they change sign or stay, but do
    // not move.
    const int negated[] = {1, 2, 4, 5, 7, 8, 10, 11, 13, 15, 17};
    for (int m : negated)
        out.m_DoFArray[m] = -out.m_DoFArray[m];
    // Swaps 18..25 with 26..33; the next loop swaps 34..42 with 43..51, the last muscle.
    for (int i = 0; i < 8; ++i)
        BlendSwap(out.m_DoFArray[18 + i], out.m_DoFArray[26 + i]);
    for (int i = 0; i < 9; ++i)
        BlendSwap(out.m_DoFArray[34 + i], out.m_DoFArray[43 + i]);
    for (int i = 0; i < hand::kLastDoF; ++i)
        BlendSwap(out.m_LeftHandPose.m_DoFArray[i], out.m_RightHandPose.m_DoFArray[i]);
    for (int i = 0; i < 3; ++i)
        out.m_TDoFArray[i] = out.m_TDoFArray[i] * flipX;
    // Offsets from 3 on come in pairs, 3 with 4 and 5 with 6, which swap sides besides being
    // reflected.
    for (int i = 3; i < kLastTDoF; i += 2)
    {
        const math::_float4 a = out.m_TDoFArray[i];
        out.m_TDoFArray[i] = out.m_TDoFArray[i + 1] * flipX;
        out.m_TDoFArray[i + 1] = a * flipX;
    }
}

void HumanPoseBlendBegin(HumanPose& pose)
{
    // Rotations start at zero, not identity, so that only the inputs count in the sum. Until
    // HumanPoseBlendEnd has run they are not unit quaternions.
    for (int i = 0; i < kBlendTransformCount; ++i)
        BlendTransform(pose, i) = math::trsX(math::_float4(0.0f), math::_float4(0.0f), math::_float4(1.0f));
    BlendForEachValue(pose, pose, pose, [](float, float) { return 0.0f; });
}

void HumanPoseBlendNode(HumanPose& out, HumanPose* in, float weight)
{
    const math::_float4 w(weight);
    for (int i = 0; i < kBlendTransformCount; ++i)
    {
        math::trsX& x = BlendTransform(out, i);
        const math::trsX& y = BlendTransform(*in, i);
        x.t = x.t + w * y.t;
        // The sign is taken against the sum so far. For the first input that sum is zero, and
        // either sign gives the same rotation.
        x.q = x.q + BlendHemisphere(y.q, x.q) * w * y.q;
    }
    BlendForEachValue(out, out, *in, [weight](float u, float v) { return u + weight * v; });
}

void HumanPoseBlendEnd(HumanPose& pose, float& weightSum)
{
    // A weight total below 1 is filled up with identity: 0.3 adds 0.7 to the w lane, while 1.4
    // adds nothing. Translations and muscles are not divided by the total.
    float missing = 1.0f - weightSum;
    missing = missing > 0.0f ? (missing < 1.0f ? missing : 1.0f) : 0.0f;
    for (int i = 0; i < kBlendTransformCount; ++i)
    {
        math::trsX& x = BlendTransform(pose, i);
        // A sum that cancelled out (or never started) has no direction: identity.
        x.q = math::quatNormalizeOrIdentity(x.q + math::_float4(0.0f, 0.0f, 0.0f, missing));
    }
}

void HumanPoseAddOverrideLayer(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask)
{
    // Written as a negated compare so that a NaN weight returns here as well.
    if (!(weight > 0.0f))
        return;
    // From 1 up the source is copied exactly, so 2.5 does not overshoot and no rounding creeps in.
    const bool copy = weight >= 1.0f;
    const math::_float4 w(weight);
    for (int i = 0; i < kBlendTransformCount; ++i)
    {
        if (!mask.test(BlendTransformMaskBit(i)))
            continue;
        math::trsX& x = BlendTransform(dst, i);
        const math::trsX& y = BlendTransform(src, i);
        if (copy)
            x = y;
        else
        {
            x.t = x.t + w * (y.t - x.t);
            // Moves toward whichever of y.q and -y.q lies nearer, then normalises, since a
            // straight mix of two unit quaternions is shorter than 1.
            x.q = math::normalize(x.q + w * (BlendHemisphere(x.q, y.q) * y.q - x.q));
            x.s = x.s + w * (y.s - x.s);
        }
    }
    // At weight 0.25, a value of 0.8 layered with 0.4 becomes 0.6 + 0.1 = 0.7.
    BlendForEachMaskedValue(dst, src, mask, [copy, weight](float& d, float s) { d = copy ? s : d * (1.0f - weight) + weight * s; });
}

// Adds src on top of dst in the frame of dst, as HumanPoseAdd does, but keeps the scale of dst.
// The weight has no upper limit: 2 adds the source values twice.
void HumanPoseAddAdditiveLayer(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask)
{
    if (!(weight > 0.0f))
        return;
    const math::_float4 w(weight);
    for (int i = 0; i < kBlendTransformCount; ++i)
    {
        if (!mask.test(BlendTransformMaskBit(i)))
            continue;
        math::trsX& x = BlendTransform(dst, i);
        const math::trsX& y = BlendTransform(src, i);
        const math::_float4 q = x.q;
        x.t = x.t + math::quatMulVec(q, x.s * (w * y.t));
        x.q = math::normalize(math::quatMul(q, BlendScaledAxis(y.q, weight)));
    }
    BlendForEachMaskedValue(dst, src, mask, [weight](float& d, float s) { d += weight * s; });
}
} // namespace human
} // namespace kinetra
