/*
 * Rewrites the root-motion node's animated values so that they are relative to a given motion
 * transform. The values are expanded into a scratch pose, the node's global transform is kept
 * while the root is moved to the motion, and the new local transform goes back into the values.
 * When looping, the start and stop values go through the same scratch poses one after another.
 */
#include "Runtime/Animation/Director/AnimationRootMotion.h"

#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/ClipValues.h"
#include "Runtime/kinetra/animation/MotionOutput.h"

namespace kinetra
{
namespace animation
{
void AdjustPoseForMotion(const AvatarConstant& avatar, const SkeletonTQSMap* map, const math::trsX& motionX, ValueArray& values,
                         skeleton::SkeletonPose& pose, skeleton::SkeletonPose& globalPose)
{
    const skeleton::Skeleton* rootSkeleton = avatar.m_RootMotionSkeleton.Get();
    const skeleton::SkeletonPose* defaults = avatar.m_DefaultPose.Get();
    const std::int32_t* nodes = avatar.m_RootMotionSkeletonIndexArray.Get();
    if (rootSkeleton == nullptr || defaults == nullptr || nodes == nullptr || map == nullptr)
        return;
    const std::int32_t count = std::int32_t(rootSkeleton->m_Count);
    // The motion node must lie below the root for there to be anything to move.
    if (count < 2 || pose.m_Count < std::uint32_t(count) || globalPose.m_Count < std::uint32_t(count) ||
        avatar.m_RootMotionSkeletonIndexCount < std::uint32_t(count))
        return;
    const std::int32_t last = count - 1;
    const skeleton::Node* tree = rootSkeleton->m_Node.Get();
    math::trsX* local = pose.m_X.Get();
    math::trsX* global = globalPose.m_X.Get();

    SkeletonPoseFromValue(*rootSkeleton, *defaults, values, map, nodes, pose, last, -1);
    skeleton::SkeletonPoseComputeGlobal(rootSkeleton, &pose, &globalPose);
    local[0] = motionX;
    // The loop stops before the last node: its global transform must stay as computed with the
    // unmoved root, while the nodes before it now follow the motion.
    for (std::int32_t node = 0; node < last; ++node)
    {
        const std::int32_t parent = tree[node].m_ParentId;
        global[node] = parent < 0 || parent >= node ? local[node] : math::mul(global[parent], local[node]);
    }
    const std::int32_t parent = tree[last].m_ParentId;
    // With the motion at (5, 0, 0) and the node at global (5, 0, 1) directly below the root, the
    // new local position is (0, 0, 1).
    if (parent >= 0 && parent < last)
        local[last] = math::invMul(global[parent], global[last]);
    // The motion served only as a temporary root and must not remain in the pose when the values
    // are read back.
    local[0] = math::trsIdentity();
    ValueFromSkeletonPose(*rootSkeleton, pose, map, nodes, values, last, parent);
}

void ComputeRootMotion(const AvatarConstant& avatar, const SkeletonTQSMap* map, const MotionOutput& motion, ValueArray& values,
                       ValueArray* startValues, ValueArray* stopValues, skeleton::SkeletonPose& pose, skeleton::SkeletonPose& globalPose,
                       bool loop)
{
    if (loop && startValues != nullptr && stopValues != nullptr)
    {
        // Each end is taken relative to its own motion, not to the current one.
        AdjustPoseForMotion(avatar, map, motion.m_MotionStartX, *startValues, pose, globalPose);
        AdjustPoseForMotion(avatar, map, motion.m_MotionStopX, *stopValues, pose, globalPose);
    }
    AdjustPoseForMotion(avatar, map, motion.m_MotionX, values, pose, globalPose);
}
} // namespace animation
} // namespace kinetra
