#pragma once
// An animator over Root -> Hip -> Knee (Hip at (0, 1, 0), Knee one unit along
// z from it) with a generic avatar built from that hierarchy, which
// Optimize flattens, Knee staying exposed when asked. Clips animate "Hip".
#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Animation/CharacterTestFixture.h"
#include "Runtime/Animation/Tests/AnimatorFixture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>

namespace animatortest
{
struct OptimizedCharacterFixture : AnimatorFixture
{
    OptimizedCharacterFixture()
    {
        hip->SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
        knee = &Add("Knee", hip);
        knee->SetLocalPosition(Vector3f(0.0f, 0.0f, 1.0f));
    }

    // A generic avatar over the hierarchy as it stands, given to the animator.
    void MakeAvatar()
    {
        avatar = NewTestObject<Avatar>(true);
        BuildGenericAvatarOver(*avatar, GameObjectOf(*root));
        animator->SetAvatar(avatar);
    }

    void Optimize(bool exposeKnee = true)
    {
        MakeAvatar();
        const NorvoStr exposed[1] = {NorvoStr("Hip/Knee")};
        OptimizeTransformHierarchy(GameObjectOf(*root), exposed, exposeKnee ? 1 : 0);
    }

    // The avatar skeleton's node at a path below the root, -1 when none.
    int Node(const char* path) const
    {
        const kinetra::skeleton::Skeleton* skeleton = avatar->GetAsset()->m_AvatarSkeleton.Get();
        return kinetra::skeleton::SkeletonFindNode(skeleton, kinetra::processCRC32(path, std::strlen(path)));
    }

    kinetra::skeleton::SkeletonPoseT<math::affineX>* OutputPose() const
    {
        return animator->GetAvatarDataSet().m_AvatarOutput->m_SkeletonPoseAffine;
    }

    Transform* knee = nullptr;
    Avatar* avatar = nullptr;
};
} // namespace animatortest
