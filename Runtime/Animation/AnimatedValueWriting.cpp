/*
 * Walks the curve lists of a binding constant beside the arrays of evaluated values and stores the
 * values in the objects the curves are bound to. A transform curve's target kind is a channel
 * number, 1 for position, 2 or 4 for rotation and 3 for scale, which picks both the value array
 * and the setter. Those writes stay pending until a function that takes the root transform sends
 * them, so they must come first. Float and integer curves share one loop that wakes their owners.
 */
#include "Runtime/Animation/AnimatedValueWriting.h"

#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Simd/VectorFunctions.h"
#include "Runtime/kinetra/generic/ValueArray.h"

namespace NorvoEngine
{
namespace Animation
{
namespace
{
const int kRectTransformWriteClassID = 224;

Vector3f ToVector(const math::float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// Normalizes first, because a transform rotation has to be a unit quaternion and an evaluated one
// may have drifted from length 1: (0, 0, 0, 2) becomes (0, 0, 0, 1).
Quaternionf ToRotation(const math::float4& q)
{
    const math::float4 n = math::normalize(q);
    return Quaternionf(n.x, n.y, n.z, n.w);
}

// Writes the channel; values stay pending on the transform until its root
// sends them. Only a hierarchy with a rect transform compares, so that an
// unchanged value does not mark its layout dirty; elsewhere every value is
// taken as the clip gives it, however small its step.
void WriteChannel(Transform& transform, std::uint32_t channel, const math::float4& value, bool compare)
{
    if (channel == 1)
    {
        if (compare)
            transform.SetLocalPositionOnCompareWithoutNotification(ToVector(value));
        else
            transform.SetLocalPositionWithoutNotification(ToVector(value));
    }
    else if (channel == 2 || channel == 4)
    {
        if (compare)
            transform.SetLocalRotationOnCompareWithoutNotification(ToRotation(value));
        else
            transform.SetLocalRotationWithoutNotification(ToRotation(value));
    }
    else if (channel == 3)
    {
        if (compare)
            transform.SetLocalScaleOnCompareWithoutNotification(ToVector(value));
        else
            transform.SetLocalScaleWithoutNotification(ToVector(value));
    }
}

// Gives null for a negative index, an index past the end of the channel's array or an unknown
// channel, so callers test one pointer instead of three conditions. With m_ScaleCount 5, channel 3
// accepts indexes 0 to 4.
const math::float4* ValueAt(const kinetra::ValueArray& values, std::uint32_t channel, std::int32_t index)
{
    if (index < 0)
        return nullptr;
    const std::uint32_t i = std::uint32_t(index);
    if (channel == 1)
        return i < values.m_PositionCount ? &values.m_PositionValues[i] : nullptr;
    if (channel == 2 || channel == 4)
        return i < values.m_QuaternionCount ? &values.m_QuaternionValues[i] : nullptr;
    if (channel == 3)
        return i < values.m_ScaleCount ? &values.m_ScaleValues[i] : nullptr;
    return nullptr;
}

// write tells whether it stored a value. Owners A, A, B, A in curve order give three wakes, A, B
// and A, so curves of one object should lie next to each other.
template<class Write>
void WriteObjectCurves(const BoundCurve* curves, std::uint32_t count, Write write)
{
    Object* pending = nullptr;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const BoundCurve& curve = curves[i];
        // A curve that is skipped leaves pending alone and does not split the run around it.
        if (curve.targetKind == kTargetUnbound || !write(curve, i))
            continue;
        if (curve.owner != pending)
        {
            if (pending != nullptr)
                BoundCurveValueAwakeGeneric(*pending);
            pending = curve.owner;
        }
    }
    // The last run has no following owner to trigger its wake.
    if (pending != nullptr)
        BoundCurveValueAwakeGeneric(*pending);
}
} // namespace

// Values are stored per kind in curve order, so the index is a running count of that kind:
// position, scale, position, rotation read slots 0, 0, 1 and 0.
void SetGenericTransformPropertyValues(const AnimatorGenericBindingConstant& binding, const kinetra::ValueArray& values, Transform* skip)
{
    std::int32_t positions = 0, rotations = 0, scales = 0;
    for (std::uint32_t i = 0; i < binding.transformCurveCount; ++i)
    {
        const BoundCurve& curve = binding.transformCurves[i];
        const std::uint32_t channel = std::uint32_t(curve.targetKind);
        std::int32_t index = -1;
        // The counters advance before the owner and skip tests below. A curve that is not written
        // still uses up its slot; otherwise later curves would read their neighbour's value.
        if (channel == 1)
            index = positions++;
        else if (channel == 2 || channel == 4)
            index = rotations++;
        else if (channel == 3)
            index = scales++;
        Transform* transform = static_cast<Transform*>(curve.owner);
        const math::float4* value = ValueAt(values, channel, index);
        if (transform != nullptr && transform != skip && value != nullptr)
            WriteChannel(*transform, channel, *value, binding.boundRectTransform);
    }
}

// Must agree with SetGenericRootTransformPropertyValues, which leaves position and rotation alone
// when root motion has been applied, so that scale alone counts then.
bool HasGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& binding, bool rootMotionApplied)
{
    if (rootMotionApplied)
        return binding.rootScaleIndex != -1;
    return binding.rootPositionIndex != -1 || binding.rootRotationIndex != -1 || binding.rootScaleIndex != -1;
}

void SetGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& binding, const kinetra::ValueArray& values, Transform& root,
                                           bool rootMotionApplied)
{
    if (!rootMotionApplied)
    {
        // An index of -1 makes ValueAt return null, and the channel keeps its present value.
        if (const math::float4* position = ValueAt(values, 1, binding.rootPositionIndex))
            WriteChannel(root, 1, *position, binding.boundRectTransform);
        if (const math::float4* rotation = ValueAt(values, 2, binding.rootRotationIndex))
            WriteChannel(root, 2, *rotation, binding.boundRectTransform);
    }
    if (const math::float4* scale = ValueAt(values, 3, binding.rootScaleIndex))
        WriteChannel(root, 3, *scale, binding.boundRectTransform);
    // Sent even if no root channel was bound, since transforms below the root may hold pending
    // writes.
    root.SendTransformChangedToModifiedTransforms();
}

void SetGenericFloatPropertyValues(const AnimatorGenericBindingConstant& binding, const kinetra::ValueArray& values)
{
    WriteObjectCurves(binding.floatCurves, binding.floatCurveCount, [&values](const BoundCurve& curve, std::uint32_t i) {
        // The range test has to come first, as it guards the read of m_FloatValues. The curve's
        // own index is the slot, so unbound curves occupy one too.
        if (i >= values.m_FloatCount || !SetBoundCurveFloatValue(curve, values.m_FloatValues[i]))
            return false;
        // The rect hears of the change with the transforms, after its wake
        // has placed it: told now, it would take its stale position for a
        // move and undo the written value.
        if (curve.owner != nullptr && curve.owner->IsDerivedFrom(ClassIDType(kRectTransformWriteClassID)))
            static_cast<Transform&>(*curve.owner).MarkPendingChange(kPositionChanged);
        return true;
    });
}

void SetGenericPPtrPropertyValues(const AnimatorGenericBindingConstant& binding, const kinetra::ValueArray& values)
{
    WriteObjectCurves(binding.objectCurves, binding.objectCurveCount, [&values](const BoundCurve& curve, std::uint32_t i) {
        // Reference values travel as integers, with one slot per curve as for floats.
        return i < values.m_IntCount && SetBoundCurveIntValue(curve, values.m_IntValues[i]);
    });
}

// Only sends what earlier writes left pending; the binding arguments are not used.
void SetTransformPropertyApplyMainThread(Transform& root, const AnimatorGenericBindingConstant*, const AvatarBindingConstant*)
{
    root.SendTransformChangedToModifiedTransforms();
}

void SetFlattenedSkeletonTransformsMainThread(Transform& root, const AvatarBindingConstant*)
{
    root.SendTransformChangedToModifiedTransforms();
}
} // namespace Animation
} // namespace NorvoEngine
