// The optimised skeleton's global pose as other systems' jobs read it.
#include "Runtime/Animation/Animator.h"

#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

typedef kinetra::skeleton::SkeletonPoseT<math::affineX> AffinePose;

// Gives either the animator's own pose, with temporary set to null, or a newly made one that
// temporary points to as well. On failure both are null. The caller can therefore pass temporary
// to FreeGlobalSpaceSkeletonPose in every case, and must do so only after its last use of the
// pose.
AffinePose* Animator::GetGlobalSpaceSkeletonPose(AffinePose** temporary) const
{
    *temporary = nullptr;
    const kinetra::animation::AvatarOutput* output = m_AvatarDataSet.m_AvatarOutput;
    const kinetra::animation::AvatarMemory* memory = m_AvatarDataSet.m_AvatarMemory;
    if (!m_AvatarDataSet.m_IsInitialized || output == nullptr || output->m_SkeletonPoseAffine == nullptr || memory == nullptr)
        return nullptr;
    if (memory->m_SkeletonPoseOutputReady)
        return output->m_SkeletonPoseAffine;

    // Not written yet this frame or ever: the rest pose stands in.
    const kinetra::animation::AvatarConstant* constant = m_AvatarDataSet.m_AvatarConstant;
    const kinetra::skeleton::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr || skeleton->m_Count == 0)
        return nullptr;
    // The allocator object is local, and the freeing function makes its own one. Both must name
    // the same memory label.
    kinetra::memory::KinetraAllocator allocator(kMemTempAlloc);
    AffinePose* pose = kinetra::skeleton::CreateSkeletonPose<math::affineX>(skeleton, allocator);
    if (pose == nullptr)
        return nullptr;
    // The copied nodes are still relative to their parents; the step below makes them global in
    // place.
    if (const kinetra::skeleton::SkeletonPose* defaultPose = constant->m_DefaultPose.Get())
        kinetra::skeleton::SkeletonPoseCopy(defaultPose, pose);
    if (pose->m_Count >= skeleton->m_Count)
        kinetra::skeleton::SkeletonPoseComputeGlobal(skeleton, pose, pose);
    *temporary = pose;
    return pose;
}

void Animator::FreeGlobalSpaceSkeletonPose(AffinePose* temporary)
{
    // Null means that the animator owns the pose, so there is nothing to free.
    if (temporary == nullptr)
        return;
    kinetra::memory::KinetraAllocator allocator(kMemTempAlloc);
    kinetra::skeleton::DestroySkeletonPose(temporary, allocator);
}
