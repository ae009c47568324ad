// What rigging tools use beside building: the T-pose match report and the
// removal of leaf transforms that play no human bone.
#include "Runtime/Animation/AvatarBuilder.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/human/Human.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <algorithm>
#include <cmath>

namespace
{
// Millimetres here are thousandths of the human's scale unit, because TPoseMatch divides each
// distance by m_Scale before multiplying by 1000.
const float kTPosePositionToleranceMillimetres = 1.0f;
const float kTPoseRotationToleranceDegrees = 0.05f;

// Looks at direct children only and compares names, not pointers, so any entry carrying a child's
// name counts as that child. RemoveAllNoneHumanLeaf treats a transform as a leaf when this answers
// false, even if it still has children outside the map.
bool HasChildNamedInMap(const Transform& transform, const AvatarBuilder::NamedTransformMap& map)
{
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
    {
        const Transform* child = transform.GetChild(c);
        if (child == nullptr)
            continue;
        for (const AvatarBuilder::NamedTransform& entry : map)
            if (entry.name == child->GetName())
                return true;
    }
    return false;
}

bool PlaysAHumanBone(const HumanDescription& description, const NorvoStr& name)
{
    for (const HumanBone& bone : description.m_Human)
        if (bone.m_BoneName == name)
            return true;
    return false;
}

// The poses a match compares, released in one place.
struct TPoseScratch
{
    explicit TPoseScratch(const kinetra::animation::AvatarConstant& constant)
        : allocator(kMemTempAlloc),
          avatarScene(kinetra::skeleton::CreateSkeletonPose<math::trsX>(constant.m_AvatarSkeleton.Get(), allocator)),
          humanScene(kinetra::skeleton::CreateSkeletonPose<math::trsX>(constant.m_Human->m_Skeleton.Get(), allocator))
    {
    }
    ~TPoseScratch()
    {
        kinetra::skeleton::DestroySkeletonPose(avatarScene, allocator);
        kinetra::skeleton::DestroySkeletonPose(humanScene, allocator);
    }
    // A copy would hold the same two pose pointers, and both destructors would destroy them.
    TPoseScratch(const TPoseScratch&) = delete;
    TPoseScratch& operator=(const TPoseScratch&) = delete;

    kinetra::memory::KinetraAllocator allocator;
    kinetra::skeleton::SkeletonPose* avatarScene;
    kinetra::skeleton::SkeletonPose* humanScene;
};

// The vector part of a unit quaternion has the length of the sine of half the angle, so a 90
// degree turn gives 0.7071, asin gives 45 and doubling restores 90. That length ignores sign, so q
// and -q count as the same rotation. Near zero the sine keeps its precision: at the 0.05 degree
// tolerance the cosine differs from 1 by only about 1e-7, the limit of a float.
float AngleBetweenDegrees(const math::_float4& a, const math::_float4& b)
{
    const math::_float4 relative = math::normalize(math::quatMul(math::quatConj(a), b));
    const float x = relative.x, y = relative.y, z = relative.z;
    // Rounding can push the length just above 1, where asin would return NaN.
    const float sine = std::min(1.0f, std::sqrt(x * x + y * y + z * z));
    return 2.0f * std::asin(sine) * 57.29578f;
}
} // namespace

// One pass from front to back. With parents listed before children, a chain A, B of two non-human
// transforms loses only B, since A still had a child when it was tested. The next call removes A,
// so a caller who wants the whole chain gone repeats until the answer is false.
bool AvatarBuilder::RemoveAllNoneHumanLeaf(NamedTransformMap& map, const HumanDescription& description)
{
    bool removed = false;
    for (std::size_t i = 0; i < map.size();)
    {
        const bool leaf = !HasChildNamedInMap(*map[i].transform, map);
        if (leaf && !PlaysAHumanBone(description, map[i].name))
        {
            // The following entry slides into slot i, so i must not advance here or that entry
            // would be skipped.
            map.erase(map.begin() + std::ptrdiff_t(i));
            removed = true;
            continue;
        }
        ++i;
    }
    return removed;
}

// Both reports are appended to, never cleared. An avatar that is not human matches trivially, and
// a map or pose of the wrong size fails without any report text.
bool AvatarBuilder::TPoseMatch(const kinetra::animation::AvatarConstant& constant, const NamedTransformMap& map, NorvoStr& positionReport,
                               NorvoStr& rotationReport)
{
    if (!kinetra::animation::AvatarIsHuman(&constant))
        return true;
    const kinetra::human::Human& human = *constant.m_Human;
    const kinetra::skeleton::Skeleton* avatarSkeleton = constant.m_AvatarSkeleton.Get();
    const kinetra::skeleton::Skeleton* humanSkeleton = human.m_Skeleton.Get();
    // Entry i must be node i: any other map is not the one built from.
    if (avatarSkeleton == nullptr || map.size() != avatarSkeleton->m_Count || human.m_SkeletonPose.IsNull() ||
        human.m_SkeletonPose->m_Count < humanSkeleton->m_Count)
        return false;

    TPoseScratch scratch(constant);
    if (scratch.avatarScene == nullptr || scratch.humanScene == nullptr)
        return false;
    ReadFromLocalTransformToSkeletonPose(*scratch.avatarScene, map);
    // Brings the scene pose into the human skeleton's node order, so that index n below means the
    // same node in both poses.
    kinetra::skeleton::SkeletonPoseCopy(avatarSkeleton, scratch.avatarScene, humanSkeleton, scratch.humanScene);

    std::vector<bool> isHumanBone(humanSkeleton->m_Count, false);
    // Bone indices may be negative for bones that are not assigned; those mark nothing.
    auto markNode = [&](int node) {
        if (node >= 0 && std::uint32_t(node) < humanSkeleton->m_Count)
            isHumanBone[std::size_t(node)] = true;
    };
    for (int node : human.m_HumanBoneIndex)
        markNode(node);
    for (const kinetra::hand::Hand* hand : {human.m_LeftHand.Get(), human.m_RightHand.Get()})
        if (hand != nullptr)
            for (int node : hand->m_HandBoneIndex)
                markNode(node);
    // Goes from human node to avatar node to map entry, which works because entry i is node i. A
    // node without a mapping is reported under an empty name.
    auto nameOf = [&](std::uint32_t node) -> NorvoStr {
        if (node >= constant.m_HumanSkeletonIndexCount || constant.m_HumanSkeletonIndexArray.IsNull())
            return NorvoStr();
        const int avatarNode = constant.m_HumanSkeletonIndexArray[node];
        return avatarNode >= 0 && std::size_t(avatarNode) < map.size() ? map[std::size_t(avatarNode)].name : NorvoStr();
    };

    bool match = true;
    // Nodes numbered below the left upper leg are not compared. If that bone is unassigned, the
    // loop starts at its end and the result is a match.
    const int first = human.m_HumanBoneIndex[kinetra::human::kLeftUpperLeg];
    for (std::uint32_t n = first < 0 ? humanSkeleton->m_Count : std::uint32_t(first); n < humanSkeleton->m_Count; ++n)
    {
        const math::trsX& reference = human.m_SkeletonPose->m_X[n];
        const math::trsX& scene = scratch.humanScene->m_X[n];
        const math::_float4 d = reference.t - scene.t;
        const float dx = d.x, dy = d.y, dz = d.z;
        // Dividing by m_Scale makes the tolerance relative to body size: an offset of 0.0006 is
        // 0.6 mm at scale 1 and passes, but 1.2 mm at scale 0.5 and fails.
        const float positionError = std::sqrt(dx * dx + dy * dy + dz * dz) / human.m_Scale * 1000.0f;
        if (positionError > kTPosePositionToleranceMillimetres)
        {
            positionReport += Format("\t'%s' : position error = %f mm\n", nameOf(n).c_str(), positionError);
            match = false;
        }
        // Body and hand bones are held to position only; rotation is judged just for the nodes
        // that play no human bone.
        if (isHumanBone[n])
            continue;
        const float rotationError = AngleBetweenDegrees(reference.q, scene.q);
        if (rotationError > kTPoseRotationToleranceDegrees)
        {
            rotationReport += Format("\t'%s' : rotation error = %f deg\n", nameOf(n).c_str(), rotationError);
            match = false;
        }
    }
    return match;
}
