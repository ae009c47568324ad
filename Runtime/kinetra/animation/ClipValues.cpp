/*
 * Moves animation data between a clip's flat curve output, typed value arrays and skeleton poses.
 * ValuesFromClip fills the arrays through the clip's bindings, falls back to defaults and records
 * in a mask what was filled; DeltasFromClip takes such a mask and reads the clip's start, stop and
 * reference values for the marked slots. The pose functions then copy between value arrays and
 * skeleton nodes through an index map. Throughout, a negative index means that nothing is bound.
 */
#include "Runtime/kinetra/animation/ClipValues.h"
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/Math/Simd/Trigonometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kinetra
{
namespace animation
{
namespace
{
// Signs of the two products summed for each quaternion component, in the order x, y, z, w.
struct EulerOrderSigns
{
    float a[4];
    float b[4];
};

// Indexed by rotation order, 0 to 5; EulerToQuaternion brings other orders to 0 before reading it.
const EulerOrderSigns kEulerOrderSigns[6] = {
    {{1, 1, 1, 1}, {-1, 1, -1, 1}}, {{1, 1, 1, 1}, {1, 1, -1, -1}}, {{1, -1, 1, 1}, {-1, 1, 1, 1}},
    {{1, 1, 1, 1}, {-1, 1, 1, -1}}, {{1, -1, 1, 1}, {1, 1, -1, 1}}, {{1, -1, 1, 1}, {1, 1, 1, -1}},
};

// Reads `width` consecutive delta entries (start, stop, reference) at k, or false when any lies outside.
bool ReadClipDeltas(const ClipMuscleConstant& constant, std::int32_t k, int width, float* start, float* stop, float* reference)
{
    // An unbound index of -1 fails here, so callers can pass a binding without checking it. The
    // sum is taken in 64 bits and cannot wrap.
    if (k < 0 || std::uint64_t(k) + std::uint64_t(width) > constant.m_ValueArrayDeltaCount || constant.m_ValueArrayDelta.IsNull())
        return false;
    const ValueDelta* delta = constant.m_ValueArrayDelta.Get();
    // When the reference pose is missing or too short for the whole entry, the start values serve
    // as the reference.
    const bool hasReference = !constant.m_ValueArrayReferencePose.IsNull() &&
                              std::uint64_t(k) + std::uint64_t(width) <= constant.m_ValueArrayReferencePoseCount;
    for (int c = 0; c < width; ++c)
    {
        start[c] = delta[k + c].m_Start;
        stop[c] = delta[k + c].m_Stop;
        reference[c] = hasReference ? constant.m_ValueArrayReferencePose.Get()[k + c] : start[c];
    }
    return true;
}

// A missing index table reads as nothing bound. The caller keeps i within a table that is present.
std::int16_t ClipBindingAt(const std::int16_t* indices, std::uint32_t i) { return indices != nullptr ? indices[i] : std::int16_t(-1); }

// The chain from index up to (not including) stopIndex, root-most last; bounded by the node count.
std::uint32_t CollectSkeletonChain(const skeleton::Skeleton& skeleton, std::int32_t index, std::int32_t stopIndex, std::int32_t* chain,
                                   std::uint32_t capacity)
{
    std::uint32_t length = 0;
    // A chain longer than the skeleton has met a parent loop.
    capacity = std::min(capacity, skeleton.m_Count);
    // Ends at the root's parent, -1, if stopIndex is not met on the way. Starting at stopIndex
    // gives an empty chain.
    while (index != -1 && index != stopIndex && index >= 0 && std::uint32_t(index) < skeleton.m_Count && length < capacity)
    {
        // Nodes are stored child first, which is why the callers walk the chain from its end.
        chain[length++] = index;
        index = skeleton.m_Node.Get()[index].m_ParentId;
    }
    return length;
}
} // namespace

// Takes degrees. An order outside 0 to 5, including the -1 of a missing order table, is treated as
// 0.
math::float4 EulerToQuaternion(float x, float y, float z, std::int32_t order)
{
    if (order < 0 || order > 5)
        order = 0;
    // Degrees to radians, halved because a quaternion holds the sine and cosine of half the angle.
    const float toHalfRadians = 0.0174532924f / 2.0f;
    // The math library's polynomial sine and cosine, as the core's other rotation maths takes them.
    const math::float4 half(x * toHalfRadians, y * toHalfRadians, z * toHalfRadians, 0.0f);
    const math::float4 sines = math::sin(half), cosines = math::cos(half);
    const float sx = float(sines.x), sy = float(sines.y), sz = float(sines.z);
    const float cx = float(cosines.x), cy = float(cosines.y), cz = float(cosines.z);
    const EulerOrderSigns& k = kEulerOrderSigns[order];
    // For x = 90 and y = z = 0 in order 0, sx and cx are about 0.707, sy and sz are 0, cy and cz
    // are 1, giving about (0.707, 0, 0, 0.707).
    return math::float4(cy * cz * sx * k.a[0] + sy * sz * cx * k.b[0], cy * sx * sz * k.a[1] + sy * cx * cz * k.b[1],
                        cy * sz * cx * k.a[2] + sy * cz * sx * k.b[2], cy * cx * cz * k.a[3] + sy * sx * sz * k.b[3]);
}

// Fills every slot of values, so defaults must hold at least as many slots of each kind. The mask
// may be shorter; slots past its end are filled but not marked. With markDefaults, slots filled
// from defaults are marked as well.
void ValuesFromClip(const ValueArray& defaults, const ClipMuscleConstant&, const ClipOutput& clipOutput, const ClipBindings& bindings,
                    std::int32_t integerRemapStride, ValueArray& values, ValueArrayMask& mask, bool markDefaults)
{
    const float* o = clipOutput.m_Values;
    for (std::uint32_t i = 0; i < values.m_PositionCount; ++i)
    {
        const std::int32_t k = ClipBindingAt(bindings.m_PositionIndex, i);
        const bool bound = k >= 0 && o != nullptr;
        // k names the first of three neighbouring curve outputs, all of which the clip output must
        // hold.
        values.m_PositionValues[i] = bound ? math::float4(o[k], o[k + 1], o[k + 2], 0.0f) : defaults.m_PositionValues[i];
        if (i < mask.m_PositionCount)
            mask.m_PositionValues[i] = bound || markDefaults;
    }
    for (std::uint32_t i = 0; i < values.m_QuaternionCount; ++i)
    {
        const std::int32_t kq = ClipBindingAt(bindings.m_QuaternionIndex, i);
        const std::int32_t ke = ClipBindingAt(bindings.m_EulerIndex, i);
        // Quaternion curves win when a slot has both bindings; Euler curves are read only when no
        // quaternion is bound.
        bool bound = o != nullptr;
        if (bound && kq >= 0)
            values.m_QuaternionValues[i] = math::float4(o[kq], o[kq + 1], o[kq + 2], o[kq + 3]);
        else if (bound && ke >= 0)
            values.m_QuaternionValues[i] = EulerToQuaternion(o[ke], o[ke + 1], o[ke + 2], ClipBindingAt(bindings.m_EulerRotationOrder, i));
        else
        {
            bound = false;
            values.m_QuaternionValues[i] = defaults.m_QuaternionValues[i];
        }
        if (i < mask.m_QuaternionCount)
            mask.m_QuaternionValues[i] = bound || markDefaults;
    }
    for (std::uint32_t i = 0; i < values.m_ScaleCount; ++i)
    {
        const std::int32_t k = ClipBindingAt(bindings.m_ScaleIndex, i);
        const bool bound = k >= 0 && o != nullptr;
        // The unused fourth lane is 1 for scales, where positions have 0; DeltasFromClip fills it
        // the same way.
        values.m_ScaleValues[i] = bound ? math::float4(o[k], o[k + 1], o[k + 2], 1.0f) : defaults.m_ScaleValues[i];
        if (i < mask.m_ScaleCount)
            mask.m_ScaleValues[i] = bound || markDefaults;
    }
    for (std::uint32_t i = 0; i < values.m_FloatCount; ++i)
    {
        const std::int32_t k = ClipBindingAt(bindings.m_FloatIndex, i);
        const bool bound = k >= 0 && o != nullptr;
        values.m_FloatValues[i] = bound ? o[k] : defaults.m_FloatValues[i];
        if (i < mask.m_FloatCount)
            mask.m_FloatValues[i] = bound || markDefaults;
    }
    for (std::uint32_t i = 0; i < values.m_IntCount; ++i)
    {
        const std::int32_t k = ClipBindingAt(bindings.m_IntIndex, i);
        bool bound = false;
        if (k >= 0 && o != nullptr && bindings.m_IntegerRemap != nullptr && integerRemapStride > 0)
        {
            // The selector is a curve value: NaN, negative or past the table keeps the default.
            const float selector = std::trunc(o[k]);
            // Table bytes divided by the stride, which is in bytes. Ten integers with stride 8
            // give 5, so selectors 0 to 4 pass.
            const double limit = double(bindings.m_IntegerRemapCount) * 4.0 / double(integerRemapStride);
            // The range is tested before the conversion, because converting a NaN or an
            // out-of-range float to an integer is undefined. A value such as -0.5 has been
            // truncated to -0 and selects entry 0.
            if (selector >= 0.0f && double(selector) < limit)
            {
                const std::uint64_t offset = std::uint64_t(selector) * std::uint64_t(integerRemapStride);
                // The limit can admit a start too close to the end: ten integers with stride 13
                // let selector 3 through at offset 39, where only one byte is left.
                if (offset + sizeof(std::int32_t) <= std::uint64_t(bindings.m_IntegerRemapCount) * sizeof(std::int32_t))
                {
                    const char* table = reinterpret_cast<const char*>(bindings.m_IntegerRemap);
                    std::int32_t value;
                    // Copied bytewise because the stride need not be a multiple of four, so the
                    // offset may be unaligned.
                    std::memcpy(&value, table + offset, sizeof(value));
                    values.m_IntValues[i] = value;
                    bound = true;
                }
            }
        }
        if (!bound)
            values.m_IntValues[i] = defaults.m_IntValues[i];
        if (i < mask.m_IntCount)
            mask.m_IntValues[i] = bound || markDefaults;
    }
}

// Writes only slots that are marked in the mask and whose deltas can be read; the others keep what
// the arrays held. Stops and references must have at least as many slots as starts.
void DeltasFromClip(const ClipMuscleConstant& constant, const ClipBindings& bindings, const ValueArrayMask& mask, ValueArray& starts,
                    ValueArray& stops, ValueArray& references)
{
    float a[4], b[4], r[4];
    for (std::uint32_t i = 0; i < starts.m_PositionCount && i < mask.m_PositionCount; ++i)
    {
        if (!mask.m_PositionValues[i] || !ReadClipDeltas(constant, ClipBindingAt(bindings.m_PositionIndex, i), 3, a, b, r))
            continue;
        starts.m_PositionValues[i] = math::float4(a[0], a[1], a[2], 0.0f);
        stops.m_PositionValues[i] = math::float4(b[0], b[1], b[2], 0.0f);
        references.m_PositionValues[i] = math::float4(r[0], r[1], r[2], 0.0f);
    }
    for (std::uint32_t i = 0; i < starts.m_QuaternionCount && i < mask.m_QuaternionCount; ++i)
    {
        if (!mask.m_QuaternionValues[i])
            continue;
        const std::int32_t kq = ClipBindingAt(bindings.m_QuaternionIndex, i);
        if (kq >= 0)
        {
            // A bound quaternion whose deltas cannot be read leaves the slot alone; the Euler
            // binding is not tried instead.
            if (!ReadClipDeltas(constant, kq, 4, a, b, r))
                continue;
            starts.m_QuaternionValues[i] = math::float4(a[0], a[1], a[2], a[3]);
            stops.m_QuaternionValues[i] = math::float4(b[0], b[1], b[2], b[3]);
            references.m_QuaternionValues[i] = math::float4(r[0], r[1], r[2], r[3]);
            continue;
        }
        // Euler curves hold degrees: the three results are rotations, as when the clip is sampled.
        const std::int32_t order = ClipBindingAt(bindings.m_EulerRotationOrder, i);
        // Fails for a slot marked from defaults, which has neither binding, and so leaves it
        // unchanged.
        if (!ReadClipDeltas(constant, ClipBindingAt(bindings.m_EulerIndex, i), 3, a, b, r))
            continue;
        starts.m_QuaternionValues[i] = EulerToQuaternion(a[0], a[1], a[2], order);
        stops.m_QuaternionValues[i] = EulerToQuaternion(b[0], b[1], b[2], order);
        references.m_QuaternionValues[i] = EulerToQuaternion(r[0], r[1], r[2], order);
    }
    for (std::uint32_t i = 0; i < starts.m_ScaleCount && i < mask.m_ScaleCount; ++i)
    {
        if (!mask.m_ScaleValues[i] || !ReadClipDeltas(constant, ClipBindingAt(bindings.m_ScaleIndex, i), 3, a, b, r))
            continue;
        starts.m_ScaleValues[i] = math::float4(a[0], a[1], a[2], 1.0f);
        stops.m_ScaleValues[i] = math::float4(b[0], b[1], b[2], 1.0f);
        references.m_ScaleValues[i] = math::float4(r[0], r[1], r[2], 1.0f);
    }
    for (std::uint32_t i = 0; i < starts.m_FloatCount && i < mask.m_FloatCount; ++i)
    {
        // Width 1 fills just the first element of each buffer; the rest still holds older values.
        if (!mask.m_FloatValues[i] || !ReadClipDeltas(constant, ClipBindingAt(bindings.m_FloatIndex, i), 1, a, b, r))
            continue;
        starts.m_FloatValues[i] = a[0];
        stops.m_FloatValues[i] = b[0];
        references.m_FloatValues[i] = r[0];
    }
}

namespace
{
// Sizes the chain arrays on the stack, 4 KB each, and is passed along as the limit of the walk.
const std::uint32_t kSkeletonChainCapacity = 1024;

// Each of the three parts is chosen separately, so a node with only a rotation mapped keeps the
// fallback's position and scale.
math::trsX PoseNodeFromValues(const math::trsX& fallback, const ValueArray& values, const SkeletonTQSMap& m)
{
    math::trsX x = fallback;
    if (m.m_TIndex >= 0 && std::uint32_t(m.m_TIndex) < values.m_PositionCount)
        x.t = values.m_PositionValues[m.m_TIndex];
    if (m.m_QIndex >= 0 && std::uint32_t(m.m_QIndex) < values.m_QuaternionCount)
        x.q = values.m_QuaternionValues[m.m_QIndex];
    if (m.m_SIndex >= 0 && std::uint32_t(m.m_SIndex) < values.m_ScaleCount)
        x.s = values.m_ScaleValues[m.m_SIndex];
    return x;
}

// Mirrors PoseNodeFromValues. Parts without a valid index are dropped and the array slots are left
// as they were.
void ValuesFromPoseNode(const math::trsX& x, const SkeletonTQSMap& m, ValueArray& values)
{
    if (m.m_TIndex >= 0 && std::uint32_t(m.m_TIndex) < values.m_PositionCount)
        values.m_PositionValues[m.m_TIndex] = x.t;
    if (m.m_QIndex >= 0 && std::uint32_t(m.m_QIndex) < values.m_QuaternionCount)
        values.m_QuaternionValues[m.m_QIndex] = x.q;
    if (m.m_SIndex >= 0 && std::uint32_t(m.m_SIndex) < values.m_ScaleCount)
        values.m_ScaleValues[m.m_SIndex] = x.s;
}
} // namespace

void SkeletonPoseFromValue(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPoseT<math::trsX>& defaultPose, const ValueArray& values,
                           const SkeletonTQSMap* map, const std::int32_t* indexArray, skeleton::SkeletonPoseT<math::trsX>& pose,
                           std::int32_t index, std::int32_t stopIndex)
{
    std::int32_t chain[kSkeletonChainCapacity];
    // Parents come first; a parent loop in damaged data ends at the chain bound.
    for (std::uint32_t c = CollectSkeletonChain(skeleton, index, stopIndex, chain, kSkeletonChainCapacity); c-- > 0;)
    {
        const std::int32_t node = chain[c];
        // Pose nodes use skeleton numbering, while defaultPose and map use the number from
        // indexArray. If node 5 maps to 2, pose.m_X[5] is built from defaultPose.m_X[2] and
        // map[2].
        const std::int32_t n = indexArray[node];
        // Skipped nodes keep their current pose. The map needs an entry for each node of
        // defaultPose, since n is checked only against that count.
        if (n < 0 || std::uint32_t(n) >= defaultPose.m_Count || std::uint32_t(node) >= pose.m_Count)
            continue;
        pose.m_X[node] = PoseNodeFromValues(defaultPose.m_X[n], values, map[n]);
    }
}

void ValueFromSkeletonPose(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPoseT<math::trsX>& pose, const SkeletonTQSMap* map,
                           ValueArray& values)
{
    // Here the map is read with the skeleton's own node number, so it needs an entry for each node
    // visited.
    for (std::uint32_t j = 0; j < skeleton.m_Count && j < pose.m_Count; ++j)
        ValuesFromPoseNode(pose.m_X[j], map[j], values);
}

void ValueFromSkeletonPose(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPoseT<math::trsX>& pose, const SkeletonTQSMap* map,
                           const std::int32_t* indexArray, ValueArray& values, std::int32_t index, std::int32_t stopIndex)
{
    std::int32_t chain[kSkeletonChainCapacity];
    // Runs from the root side down, so if two nodes map to the same slot, the one nearer to index
    // is kept.
    for (std::uint32_t c = CollectSkeletonChain(skeleton, index, stopIndex, chain, kSkeletonChainCapacity); c-- > 0;)
    {
        const std::int32_t node = chain[c];
        // Unmapped nodes write nothing. The map must reach as far as the largest index that
        // indexArray gives for the chain.
        if (std::uint32_t(node) >= pose.m_Count || indexArray[node] < 0)
            continue;
        ValuesFromPoseNode(pose.m_X[node], map[indexArray[node]], values);
    }
}
} // namespace animation
} // namespace kinetra
