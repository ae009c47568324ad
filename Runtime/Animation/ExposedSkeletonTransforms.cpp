/*
 * Builds a global-space skeleton pose from evaluated animation values, then copies chosen bones of
 * it to transforms. The pose is first filled with local matrices and then turned global in place,
 * so it has to be complete before the exposed transforms are set from it. On a humanoid, node 0
 * and the retargeted nodes are inputs: they must already be in the pose, in local space, when the
 * computation starts.
 */
#include "Runtime/Animation/ExposedSkeletonTransforms.h"
#include "Runtime/Animation/KinetraMathConversion.h"

#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/AvatarBinding.h"
#include "Runtime/Animation/RotationFrame.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/ControllerBindingConstant.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

namespace NorvoEngine
{
namespace Animation
{
namespace
{
// Null means the channel is unbound, its index lies past the run or there is no run; the caller
// then keeps its default value.
const math::_float4* BoundValue(const math::float4* run, std::uint32_t count, std::int32_t index)
{
    return run != nullptr && index >= 0 && std::uint32_t(index) < count ? &run[index] : nullptr;
}

// The retargeting writes these nodes itself.
bool PlacedByRetargeting(const kinetra::animation::AvatarConstant& avatar, bool human, std::uint32_t node)
{
    // The reverse index array maps a skeleton node to its human bone, with -1 for none. Nodes past
    // its end count as not human and are posed from values.
    return human && !avatar.m_HumanSkeletonReverseIndexArray.IsNull() && node < avatar.m_HumanSkeletonReverseIndexCount &&
           avatar.m_HumanSkeletonReverseIndexArray[node] != -1;
}

// Blended rotations need not be unit length; a zero one means no rotation.
math::_float4 UnitRotation(const math::_float4& q)
{
    // The limit is on the squared length, so it matches a length of 1e-6. Dividing by a length of
    // zero would give invalid numbers, which the global pass would spread to every node below. A
    // value of (0, 0, 0, 2) has squared length 4 and becomes (0, 0, 0, 1).
    const float squared = float(math::dot(q, q));
    return squared > 1e-12f ? math::normalize(q) : math::quatIdentity();
}
} // namespace

void ComputeFlattenedSkeletonPose(const kinetra::animation::AvatarConstant& avatar, const kinetra::animation::ControllerBindingConstant* binding,
                                  const kinetra::ValueArray* values, const kinetra::animation::AvatarMemory& memory,
                                  kinetra::skeleton::SkeletonPoseT<math::affineX>& pose)
{
    const kinetra::skeleton::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    if (skeleton == nullptr || skeleton->m_Count == 0 || pose.m_Count < skeleton->m_Count)
        return;
    const kinetra::skeleton::SkeletonPose* defaultPose = avatar.m_DefaultPose.Get();
    const kinetra::animation::NodeValueIndex* indices = binding != nullptr ? binding->m_NodeValueIndices : nullptr;
    const bool human = kinetra::animation::AvatarIsHuman(&avatar);
    const kinetra::animation::NodeValueIndex unbound{-1, -1, -1};
    // Node 0 is left out because its pose comes from the avatar's memory, or on a humanoid from
    // what the pose already holds.
    for (std::uint32_t node = 1; node < skeleton->m_Count; ++node)
    {
        if (PlacedByRetargeting(avatar, human, node))
            continue;
        math::trsX local = defaultPose != nullptr && node < defaultPose->m_Count ? defaultPose->m_X[node] : math::trsIdentity();
        // The table is read by node without a count, so it must hold an entry for every skeleton
        // node.
        const kinetra::animation::NodeValueIndex& index = indices != nullptr ? indices[node] : unbound;
        if (values != nullptr)
        {
            // Each channel is replaced on its own: a node with just its rotation bound keeps the
            // default position and scale.
            if (const math::_float4* t = BoundValue(values->m_PositionValues.Get(), values->m_PositionCount, index.positionIndex))
                local.t = *t;
            if (const math::_float4* q = BoundValue(values->m_QuaternionValues.Get(), values->m_QuaternionCount, index.rotationIndex))
                local.q = *q;
            if (const math::_float4* s = BoundValue(values->m_ScaleValues.Get(), values->m_ScaleCount, index.scaleIndex))
                local.s = *s;
        }
        local.q = UnitRotation(local.q);
        pose.m_X[node] = math::affineFromTrs(local);
    }
    if (!human)
    {
        math::trsX root = memory.m_AvatarX;
        root.q = UnitRotation(root.q);
        pose.m_X[0] = math::affineFromTrs(root);
    }
    // Parents come before their children, so the pose turns global in place.
    kinetra::skeleton::SkeletonPoseComputeGlobal(skeleton, &pose, &pose);
}

void SetExposedSkeletonTransforms(const AnimatorGenericBindingConstant& genericBindings,
                                  const kinetra::skeleton::SkeletonPoseT<math::affineX>& globalPose, AvatarBindingConstant& avatarBindings)
{
    if (globalPose.m_Count == 0 || avatarBindings.exposed == nullptr)
        return;
    // Exposed transforms are children of the avatar root and inherit its placement, so it is taken
    // out of each bone's pose here. With an unrotated, unscaled root at (5, 0, 0), a bone at (6,
    // 2, 3) gets the local position (1, 2, 3).
    const math::affineX& root = globalPose.m_X[0];
    for (std::uint32_t i = 0; i < avatarBindings.exposedCount; ++i)
    {
        const ExposedBone& bone = avatarBindings.exposed[i];
        if (bone.transform == nullptr || bone.updateNodeIndex < 0 || std::uint32_t(bone.updateNodeIndex) >= globalPose.m_Count)
            continue;
        // The bone relative to the root; a root without an inverse counts as the identity.
        const math::affineX relative = math::invMul(root, globalPose.m_X[bone.updateNodeIndex]);
        // The scale below is measured along the axes of this frame: an axis (1, 0, 0) against a
        // column (2, 0, 0) gives 2, and against (-2, 0, 0) gives -2.
        const math::affineX rotation = RotationFrameOf(relative);
        const math::_float4 q = math::quatFromBasis(rotation.m0, rotation.m1, rotation.m2);
        Transform& transform = *bone.transform;
        transform.SetLocalPositionWithoutNotification(kinetraconvert::ToVector3f(relative.t));
        transform.SetLocalRotationWithoutNotification(kinetraconvert::ToQuaternionf(q));
        // The flags run parallel to the exposed list. Without a flag the transform keeps the scale
        // it has, even one set by a script.
        if (genericBindings.exposedScaleFlags == nullptr || genericBindings.exposedScaleFlags[i] == 0)
            continue;
        // Signed, so a mirrored bone keeps its sign on the axis that flips.
        const Vector3f scale(float(math::dot(math::_float3(rotation.m0), math::_float3(relative.m0))),
                             float(math::dot(math::_float3(rotation.m1), math::_float3(relative.m1))),
                             float(math::dot(math::_float3(rotation.m2), math::_float3(relative.m2))));
        transform.SetLocalScaleWithoutNotification(scale);
    }
}
} // namespace Animation
} // namespace NorvoEngine
