/*
 * Blends, layers, subtracts and loop-corrects arrays of typed values, one kind after another,
 * under per-slot masks. A blend runs ValueArrayBlendBegin, then ValueArrayBlendNode per input,
 * then ValueArrayBlendEnd; the output array holds running sums, the weight array their totals, and
 * the output mask the slots written so far. ValueArrayAdd reads the output mask the other way
 * round: true there means no layer has written the slot yet. Loops stop at the smallest count
 * among the arrays they index. Quaternions have their own loops because q and -q are one rotation
 * and sums lose unit length, and integers are picked, not mixed.
 */
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/Math/Simd/QuaternionFunctions.h"
#include "Runtime/Math/Simd/VectorFunctions.h"
#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
// Positions, scales and quaternions share this type, so the linear templates below would also
// compile for quaternions. Rotations must still go through the separate quaternion loops, which
// align signs and normalise.
typedef math::float4 BlendVector;

// Gives the loop bound for arrays that may come from different layouts. A kind missing from one
// array has count 0 there, so its loop does not run. The list must not be empty, as std::min
// requires at least one element.
std::uint32_t SmallestValueCount(std::initializer_list<std::uint32_t> counts)
{
    return std::min(counts);
}

// q, or -q when its dot product with reference has the sign bit set (also for -0).
BlendVector AlignedToQuaternion(const BlendVector& q, const BlendVector& reference)
{
    // Against an all-zero reference, as for the first input of a blend, the product is zero and
    // either sign may come out. That does no harm, since both signs are the same rotation.
    return std::signbit(float(math::dot(q, reference))) ? -q : q;
}

// (v.xyz * t, v.w) normalised: the rotation v scaled toward identity.
BlendVector ScaledQuaternion(const BlendVector& v, float t)
{
    // The angle does not shrink in proportion to t. A 90 degree turn about z is (0, 0, 0.707,
    // 0.707); with t = 0.5 it becomes (0, 0, 0.354, 0.707) before normalising, about 53 degrees
    // and not 45. With t = 1 the rotation is unchanged, and with t = 0 and a nonzero w only the
    // sign of w remains.
    return math::normalize(BlendVector(float(v.x) * t, float(v.y) * t, float(v.z) * t, float(v.w)));
}

// Adds one weighted input to the running sums of a linear kind. The sums are not divided by the
// total weight here; BlendEndRun tops up what is missing. Input 4 at weight 0.25 leaves value 1
// and weight 0.25.
template<class V, class W>
void BlendNodeRun(V* out, W* weights, bool* outMask, const V* in, const bool* inMask, std::uint32_t n, float weight,
                  const V& reset, W emptyWeight)
{
    for (std::uint32_t i = 0; i < n; ++i)
    {
        if (!inMask[i])
            continue;
        // The first input to reach a slot clears what an earlier blend left there, which is why
        // ValueArrayBlendBegin needs to reset just the mask, not the values or weights.
        if (!outMask[i])
        {
            weights[i] = emptyWeight;
            out[i] = reset;
            outMask[i] = true;
        }
        // An input of weight 0 adds nothing but has already marked the slot as written, so
        // ValueArrayBlendEnd will treat it as blended and can fill it wholly from the defaults.
        out[i] = out[i] + V(weight) * in[i];
        weights[i] += weight;
    }
}

// Fills the weight still missing from 1 with the default value: sum 1 at weight 0.25 with default
// 8 gives 1 + 0.75 * 8 = 7. Totals of 1 or more stay as summed, without being scaled back. Slots
// no input wrote keep their old contents and do not receive the default.
template<class V>
void BlendEndRun(V* out, const float* weights, const bool* mask, const V* defaults, std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i)
        if (mask[i] && weights[i] < 1.0f)
            out[i] = out[i] + V(1.0f - weights[i]) * defaults[i];
}

template<class V>
void AddLinearRun(const V* defaults, const V* layer, const bool* layerMask, float weight, bool additive, V* out,
                  bool* outMask, std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i)
    {
        if (!layerMask[i])
            continue;
        // The first layer on a slot starts from the defaults and later ones from the result so
        // far. The copy is taken before out is written, so defaults and out may be the same array.
        const V source = outMask[i] ? defaults[i] : out[i];
        // The additive test comes first, so additive weights above 1 still scale the layer.
        // Override at 1 or more copies the layer value directly, which keeps it exact and stops it
        // from overshooting.
        if (additive)
            out[i] = source + V(weight) * layer[i];
        else if (weight < 1.0f)
            out[i] = source + (layer[i] - source) * V(weight);
        else
            out[i] = layer[i];
        // Clearing the mask makes the next layer stack on this result; left set, that layer would
        // start again from the defaults and drop this one.
        outMask[i] = false;
    }
}

// Turns values into differences from the reference, the form the additive path of AddLinearRun
// takes: adding the difference to the same reference at weight 1 restores the value, up to
// rounding.
template<class V>
void SubLinearRun(const V* reference, V* values, const bool* mask, std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i)
        if (mask[i])
            values[i] = values[i] - reference[i];
}

// Shifts a value by a share t of the gap between stop and start. With start 0 and stop 10, a value
// of 10 at t = 1 becomes 0 and so meets the start; at t = 0 nothing changes.
template<class V>
void LoopLinearRun(const V* start, const V* stop, V* values, float t, const bool* mask, std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i)
        if (mask[i])
            values[i] = values[i] + (start[i] - stop[i]) * V(t);
}
} // namespace

// Must run before the first ValueArrayBlendNode of a blend. With a mask left over from the
// previous blend, new inputs would be added onto the old sums.
void ValueArrayBlendBegin(ValueArrayMask& outMask)
{
    SetValueMask(&outMask, false);
}

// Accumulates one input at the given weight. Until ValueArrayBlendEnd has run, quaternions in out
// are unnormalised sums and linear values may lack part of their weight, so out should not be read
// as a result in between.
void ValueArrayBlendNode(ValueArray& out, ValueArrayWeight& outWeight, ValueArrayMask& outMask, const ValueArray& in,
                         const ValueArrayMask& inMask, float weight)
{
    const BlendVector zero(0.0f);
    std::uint32_t n = SmallestValueCount({out.m_PositionCount, outWeight.m_PositionCount, outMask.m_PositionCount,
                                          in.m_PositionCount, inMask.m_PositionCount});
    BlendNodeRun(out.m_PositionValues.Get(), outWeight.m_PositionValues.Get(), outMask.m_PositionValues.Get(),
                 in.m_PositionValues.Get(), inMask.m_PositionValues.Get(), n, weight, zero, 0.0f);
    n = SmallestValueCount({out.m_ScaleCount, outWeight.m_ScaleCount, outMask.m_ScaleCount, in.m_ScaleCount, inMask.m_ScaleCount});
    BlendNodeRun(out.m_ScaleValues.Get(), outWeight.m_ScaleValues.Get(), outMask.m_ScaleValues.Get(), in.m_ScaleValues.Get(),
                 inMask.m_ScaleValues.Get(), n, weight, zero, 0.0f);
    n = SmallestValueCount({out.m_FloatCount, outWeight.m_FloatCount, outMask.m_FloatCount, in.m_FloatCount, inMask.m_FloatCount});
    BlendNodeRun(out.m_FloatValues.Get(), outWeight.m_FloatValues.Get(), outMask.m_FloatValues.Get(), in.m_FloatValues.Get(),
                 inMask.m_FloatValues.Get(), n, weight, 0.0f, 0.0f);

    n = SmallestValueCount({out.m_QuaternionCount, outWeight.m_QuaternionCount, outMask.m_QuaternionCount,
                            in.m_QuaternionCount, inMask.m_QuaternionCount});
    for (std::uint32_t i = 0; i < n; ++i)
    {
        if (!inMask.m_QuaternionValues[i])
            continue;
        BlendVector& value = out.m_QuaternionValues[i];
        if (!outMask.m_QuaternionValues[i])
        {
            outWeight.m_QuaternionValues[i] = 0.0f;
            value = zero;
            outMask.m_QuaternionValues[i] = true;
        }
        // The input is turned to the same sign side as the sum so far. Without this, q and -q at
        // 0.5 each would cancel to zero although they are the same rotation.
        value = value + BlendVector(weight) * AlignedToQuaternion(in.m_QuaternionValues[i], value);
        outWeight.m_QuaternionValues[i] += weight;
    }

    n = SmallestValueCount({out.m_IntCount, outWeight.m_IntCount, outMask.m_IntCount, in.m_IntCount, inMask.m_IntCount});
    for (std::uint32_t i = 0; i < n; ++i)
    {
        if (!inMask.m_IntValues[i])
            continue;
        if (!outMask.m_IntValues[i])
        {
            // For integers the weight slot holds the largest weight seen, not a sum. Starting at
            // -1 lets an input of weight 0 still win the slot.
            outWeight.m_IntValues[i] = -1.0f;
            out.m_IntValues[i] = 0;
            outMask.m_IntValues[i] = true;
        }
        // Strictly greater: of equal weights the first stays.
        if (weight > outWeight.m_IntValues[i])
        {
            out.m_IntValues[i] = in.m_IntValues[i];
            outWeight.m_IntValues[i] = weight;
        }
    }
}

// Completes the sums once the inputs are in. Passing null for defaults skips the fill but not the
// normalising of quaternions. Integers need no step here, as ValueArrayBlendNode already stored
// the winning value.
void ValueArrayBlendEnd(ValueArray& out, const ValueArrayMask& outMask, const ValueArrayWeight& outWeight, const ValueArray* defaults)
{
    if (defaults != nullptr)
    {
        BlendEndRun(out.m_PositionValues.Get(), outWeight.m_PositionValues.Get(), outMask.m_PositionValues.Get(),
                    defaults->m_PositionValues.Get(),
                    SmallestValueCount({out.m_PositionCount, outMask.m_PositionCount, outWeight.m_PositionCount, defaults->m_PositionCount}));
        BlendEndRun(out.m_ScaleValues.Get(), outWeight.m_ScaleValues.Get(), outMask.m_ScaleValues.Get(), defaults->m_ScaleValues.Get(),
                    SmallestValueCount({out.m_ScaleCount, outMask.m_ScaleCount, outWeight.m_ScaleCount, defaults->m_ScaleCount}));
        BlendEndRun(out.m_FloatValues.Get(), outWeight.m_FloatValues.Get(), outMask.m_FloatValues.Get(), defaults->m_FloatValues.Get(),
                    SmallestValueCount({out.m_FloatCount, outMask.m_FloatCount, outWeight.m_FloatCount, defaults->m_FloatCount}));
        const std::uint32_t n = SmallestValueCount(
            {out.m_QuaternionCount, outMask.m_QuaternionCount, outWeight.m_QuaternionCount, defaults->m_QuaternionCount});
        for (std::uint32_t i = 0; i < n; ++i)
        {
            if (!outMask.m_QuaternionValues[i] || !(outWeight.m_QuaternionValues[i] < 1.0f))
                continue;
            // The default joins the sum before the normalising below, because the accumulated
            // weight describes the unnormalised sum. Aligning it to the sum avoids cancellation,
            // as for the inputs.
            BlendVector& value = out.m_QuaternionValues[i];
            value = value + BlendVector(1.0f - outWeight.m_QuaternionValues[i]) *
                                AlignedToQuaternion(defaults->m_QuaternionValues[i], value);
        }
    }
    const std::uint32_t n = SmallestValueCount({out.m_QuaternionCount, outMask.m_QuaternionCount});
    for (std::uint32_t i = 0; i < n; ++i)
        if (outMask.m_QuaternionValues[i])
            out.m_QuaternionValues[i] = math::normalize(out.m_QuaternionValues[i]);
}

// Applies one layer on top of defaults or of earlier layers. Before the first layer the slots of
// outMask should be true, so that they start from defaults; each slot written is then set to
// false. Slots outside layerMask keep both value and flag. Apart from defaults, the pointers must
// not be null.
void ValueArrayAdd(const ValueArray* defaults, const ValueArray* layer, const ValueArrayMask* layerMask, float weight,
                   bool additive, ValueArray* out, ValueArrayMask* outMask)
{
    // With out standing in for the defaults, both choices of source read the same slot, so the
    // flag no longer affects the result.
    if (defaults == nullptr)
        defaults = out;
    AddLinearRun(defaults->m_PositionValues.Get(), layer->m_PositionValues.Get(), layerMask->m_PositionValues.Get(), weight,
                 additive, out->m_PositionValues.Get(), outMask->m_PositionValues.Get(),
                 SmallestValueCount({layer->m_PositionCount, layerMask->m_PositionCount, defaults->m_PositionCount,
                                     out->m_PositionCount, outMask->m_PositionCount}));
    AddLinearRun(defaults->m_ScaleValues.Get(), layer->m_ScaleValues.Get(), layerMask->m_ScaleValues.Get(), weight, additive,
                 out->m_ScaleValues.Get(), outMask->m_ScaleValues.Get(),
                 SmallestValueCount({layer->m_ScaleCount, layerMask->m_ScaleCount, defaults->m_ScaleCount, out->m_ScaleCount,
                                     outMask->m_ScaleCount}));
    AddLinearRun(defaults->m_FloatValues.Get(), layer->m_FloatValues.Get(), layerMask->m_FloatValues.Get(), weight, additive,
                 out->m_FloatValues.Get(), outMask->m_FloatValues.Get(),
                 SmallestValueCount({layer->m_FloatCount, layerMask->m_FloatCount, defaults->m_FloatCount, out->m_FloatCount,
                                     outMask->m_FloatCount}));

    std::uint32_t n = SmallestValueCount({layer->m_QuaternionCount, layerMask->m_QuaternionCount, defaults->m_QuaternionCount,
                                          out->m_QuaternionCount, outMask->m_QuaternionCount});
    for (std::uint32_t i = 0; i < n; ++i)
    {
        if (!layerMask->m_QuaternionValues[i])
            continue;
        const BlendVector source = outMask->m_QuaternionValues[i] ? defaults->m_QuaternionValues[i] : out->m_QuaternionValues[i];
        const BlendVector& l = layer->m_QuaternionValues[i];
        BlendVector result;
        // The additive rotation is multiplied on the right, matching the order in which
        // ValueArraySub takes its difference. The partial override aligns signs first so that it
        // follows the shorter way round, then restores unit length.
        if (additive)
            result = math::quatMul(source, ScaledQuaternion(l, weight));
        else if (weight < 1.0f)
            result = math::normalize(source + (AlignedToQuaternion(l, source) - source) * BlendVector(weight));
        else
            result = l;
        out->m_QuaternionValues[i] = result;
        outMask->m_QuaternionValues[i] = false;
    }

    n = SmallestValueCount({layer->m_IntCount, layerMask->m_IntCount, defaults->m_IntCount, out->m_IntCount, outMask->m_IntCount});
    for (std::uint32_t i = 0; i < n; ++i)
    {
        if (!layerMask->m_IntValues[i])
            continue;
        const std::int32_t source = outMask->m_IntValues[i] ? defaults->m_IntValues[i] : out->m_IntValues[i];
        // Integers switch over instead of mixing, and additive makes no difference to them. The
        // layer wins above one half: at exactly 0.5 the source stays, at 0.75 the layer's value is
        // taken.
        out->m_IntValues[i] = weight > 0.5f ? layer->m_IntValues[i] : source;
        outMask->m_IntValues[i] = false;
    }
}

// Replaces masked values by their difference from the reference, ready for additive use in
// ValueArrayAdd. Integers are left as they are. The mask is a pointer but is read without a null
// check.
void ValueArraySub(const ValueArray& reference, ValueArray& values, const ValueArrayMask* mask)
{
    SubLinearRun(reference.m_PositionValues.Get(), values.m_PositionValues.Get(), mask->m_PositionValues.Get(),
                 SmallestValueCount({reference.m_PositionCount, values.m_PositionCount, mask->m_PositionCount}));
    SubLinearRun(reference.m_ScaleValues.Get(), values.m_ScaleValues.Get(), mask->m_ScaleValues.Get(),
                 SmallestValueCount({reference.m_ScaleCount, values.m_ScaleCount, mask->m_ScaleCount}));
    SubLinearRun(reference.m_FloatValues.Get(), values.m_FloatValues.Get(), mask->m_FloatValues.Get(),
                 SmallestValueCount({reference.m_FloatCount, values.m_FloatCount, mask->m_FloatCount}));
    // For unit quaternions, reference * (conj(reference) * value) gives value back, so this
    // product is the rotation to append to the reference. Equal rotations give identity. Swapping
    // the factors would no longer match ValueArrayAdd.
    const std::uint32_t n = SmallestValueCount({reference.m_QuaternionCount, values.m_QuaternionCount, mask->m_QuaternionCount});
    for (std::uint32_t i = 0; i < n; ++i)
        if (mask->m_QuaternionValues[i])
            values.m_QuaternionValues[i] =
                math::normalize(math::quatMul(math::quatConj(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
}

// Spreads the mismatch between the two ends of a clip over its values, with t as the share to
// apply. Integers are not changed.
void ValueArrayLoop(const ValueArray& start, const ValueArray& stop, ValueArray& values, float t, const ValueArrayMask& mask)
{
    LoopLinearRun(start.m_PositionValues.Get(), stop.m_PositionValues.Get(), values.m_PositionValues.Get(), t,
                  mask.m_PositionValues.Get(),
                  SmallestValueCount({start.m_PositionCount, stop.m_PositionCount, values.m_PositionCount, mask.m_PositionCount}));
    LoopLinearRun(start.m_ScaleValues.Get(), stop.m_ScaleValues.Get(), values.m_ScaleValues.Get(), t, mask.m_ScaleValues.Get(),
                  SmallestValueCount({start.m_ScaleCount, stop.m_ScaleCount, values.m_ScaleCount, mask.m_ScaleCount}));
    LoopLinearRun(start.m_FloatValues.Get(), stop.m_FloatValues.Get(), values.m_FloatValues.Get(), t, mask.m_FloatValues.Get(),
                  SmallestValueCount({start.m_FloatCount, stop.m_FloatCount, values.m_FloatCount, mask.m_FloatCount}));
    const std::uint32_t n =
        SmallestValueCount({start.m_QuaternionCount, stop.m_QuaternionCount, values.m_QuaternionCount, mask.m_QuaternionCount});
    for (std::uint32_t i = 0; i < n; ++i)
    {
        if (!mask.m_QuaternionValues[i])
            continue;
        // For unit quaternions d takes stop to start, since stop * d = start. Appending it on the
        // right at t = 1 therefore moves a value equal to stop onto start.
        const BlendVector d = math::quatMul(math::quatConj(stop.m_QuaternionValues[i]), start.m_QuaternionValues[i]);
        values.m_QuaternionValues[i] = math::normalize(math::quatMul(values.m_QuaternionValues[i], ScaledQuaternion(d, t)));
    }
}
} // namespace kinetra
