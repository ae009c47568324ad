#pragma once
// Reads and writes the muscle-space pose of a humanoid directly on its
// transforms below a root: body position, body rotation and the 92 muscles.
// It keeps the avatar and root by instance ID and the avatar's constant
// generation, rebuilds its work poses when the avatar's constant changes and
// answers false once the avatar or the root is gone or no longer human.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <cstdint>

class Avatar;
class Transform;
namespace kinetra { namespace animation { struct AvatarConstant; } }
namespace NorvoEngine { namespace Animation { struct AvatarBindingConstant; } }

class HumanPoseHandler
{
public:
    HumanPoseHandler(Avatar* avatar, Transform* root);
    virtual ~HumanPoseHandler();
    HumanPoseHandler(const HumanPoseHandler&) = delete;
    HumanPoseHandler& operator=(const HumanPoseHandler&) = delete;

    // muscles holds 92 floats. False, with nothing read or written, when
    // the avatar or root is gone or the avatar has no usable human.
    bool GetHumanPose(Vector3f& bodyPosition, Quaternionf& bodyRotation, float* muscles);
    bool SetHumanPose(const Vector3f& bodyPosition, const Quaternionf& bodyRotation, const float* muscles);

private:
    bool Prepare();
    void Build(const kinetra::animation::AvatarConstant* constant);
    void Release();
    // The avatar node that plays the human skeleton's root, -1 when none.
    int HumanRootNode() const;

    kinetra::memory::KinetraAllocator m_Allocator;
    const kinetra::animation::AvatarConstant* m_AvatarConstant;
    Transform* m_Root;
    int m_AvatarInstanceID;
    int m_RootInstanceID;
    std::uint32_t m_AvatarGeneration;
    NorvoEngine::Animation::AvatarBindingConstant* m_AvatarBindingConstant;
    kinetra::skeleton::SkeletonPose* m_AvatarPose;
    kinetra::skeleton::SkeletonPose* m_AvatarGlobalPose;
    kinetra::skeleton::SkeletonPose* m_HumanPose0;
    kinetra::skeleton::SkeletonPose* m_HumanPose1;
    kinetra::skeleton::SkeletonPose* m_HumanPose2;
    kinetra::skeleton::SkeletonPose* m_HumanPose3;
    kinetra::skeleton::SkeletonPose* m_HumanPose4;
};
