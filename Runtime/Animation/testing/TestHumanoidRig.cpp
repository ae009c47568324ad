/*
 * Builds a humanoid GameObject hierarchy from the TestHumanoidRows table and, alongside it, the
 * HumanDescription that maps human bones to transform names. The constructor goes through the rows
 * once, creating transforms with Add and noting bones in m_Description. DescriptionWithSkeleton
 * later adds the transforms' local poses, read at the time of the call, to a copy of that
 * description. The rig owns the hierarchy and destroys it from the root.
 */
#include "Runtime/Animation/testing/TestHumanoidRig.h"

#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformPaths.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/kinetra/human/testing/TestHumanoid.h"

#include <vector>

namespace avatartest
{
namespace
{
void CollectSkeleton(Transform& transform, const std::string& skip, std::vector<SkeletonBone>& out)
{
    // Only a matching transform is left out; its children are still visited. Parents come before
    // their children in out.
    if (skip != transform.GetName())
    {
        SkeletonBone bone;
        bone.m_Name = transform.GetName();
        bone.m_Position = transform.GetLocalPosition();
        bone.m_Rotation = transform.GetLocalRotation();
        bone.m_Scale = transform.GetLocalScale();
        out.push_back(bone);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectSkeleton(*transform.GetChild(i), skip, out);
}
} // namespace

void SetTestTuning(HumanDescription& description)
{
    // The seven floats all differ, so a value that lands in the wrong field can be told from the
    // right one.
    description.m_ArmTwist = 0.1f;
    description.m_ForeArmTwist = 0.2f;
    description.m_UpperLegTwist = 0.3f;
    description.m_LegTwist = 0.4f;
    description.m_ArmStretch = 0.06f;
    description.m_LegStretch = 0.07f;
    description.m_FeetSpacing = 0.08f;
    description.m_HasTDoF = true;
}

TestHumanoidRig::TestHumanoidRig(bool optionalBones, bool hands, const char* rootName) : m_Root(nullptr)
{
    const std::vector<kinetra::testing::TestHumanoidRow> rows = kinetra::testing::TestHumanoidRows();
    std::vector<Transform*> transformOfRow(rows.size(), nullptr);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const kinetra::testing::TestHumanoidRow& row = rows[i];
        if ((row.optional && !optionalBones) || (row.handBone >= 0 && !hands))
            continue;
        int parentRow = row.parent;
        // A skipped row leaves a null here, so the climb ends at the nearest ancestor that was
        // built. Parents have to come before children in the table.
        while (parentRow >= 0 && transformOfRow[std::size_t(parentRow)] == nullptr)
            parentRow = rows[std::size_t(parentRow)].parent;
        if (parentRow < 0)
        {
            // The row without a built ancestor becomes the root, takes rootName instead of its own
            // name and gets no human bone entry.
            m_Root = &CreateGameObject(rootName, "Transform", nullptr);
            transformOfRow[i] = m_Root->GetTransformPtr();
            transformOfRow[i]->SetLocalPosition(Vector3f(row.position[0], row.position[1], row.position[2]));
            continue;
        }
        const float* p = rows[std::size_t(parentRow)].position;
        // Row positions share one space, so the offset is taken from the ancestor actually used:
        // with it at y = 1.0 and the row at 1.5, the local y is 0.5 even if a row at 1.2 between
        // them was skipped.
        transformOfRow[i] = &Add(row.name.c_str(), *transformOfRow[std::size_t(parentRow)], row.position[0] - p[0],
                                 row.position[1] - p[1], row.position[2] - p[2]);
        // A body bone is tried before a finger; for a finger, negative x selects the left hand and
        // zero counts as right.
        if (row.bone >= 0)
            m_Description.m_Human.push_back(HumanBone(HumanTrait::Body::GetBoneName(row.bone)));
        else if (row.handBone >= 0)
            m_Description.m_Human.push_back(HumanBone(row.position[0] < 0.0f ? HumanTrait::LeftFinger::GetBoneName(row.handBone)
                                                                              : HumanTrait::RightFinger::GetBoneName(row.handBone)));
        else
            continue;
        m_Description.m_Human.back().m_BoneName = row.name.c_str();
    }
}

TestHumanoidRig::~TestHumanoidRig()
{
    DestroyObjectHighLevel(m_Root, true);
}

Transform& TestHumanoidRig::RootTransform() const
{
    return *m_Root->GetTransformPtr();
}

Transform* TestHumanoidRig::Find(const char* name) const
{
    return FindTransformWithName(m_Root->GetTransformPtr(), name);
}

Transform& TestHumanoidRig::Add(const char* name, Transform& parent, float x, float y, float z)
{
    Norvo::GameObject& child = CreateGameObject(name, "Transform", nullptr);
    Transform& transform = *child.GetTransformPtr();
    transform.SetParent(&parent, kLocalPositionStays);
    transform.SetLocalPosition(Vector3f(x, y, z));
    return transform;
}

HumanDescription TestHumanoidRig::DescriptionWithSkeleton(const std::string& skip) const
{
    HumanDescription description = m_Description;
    CollectSkeleton(RootTransform(), skip, description.m_Skeleton);
    return description;
}
} // namespace avatartest
