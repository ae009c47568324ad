// Collecting the transforms an avatar is built from and checking them, and
// the description alone, against the humanoid rig's rules.
#include "Runtime/Animation/AvatarBuilder.h"

#include "Runtime/Animation/AvatarBuilderLookup.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformPaths.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace
{
using avatarbuilder::FindHumanBone;

// An empty filter means no filtering, not that nothing is accepted. Names are compared whole and
// exactly, so two transforms of the same name pass or fail together.
bool FilterAccepts(const std::vector<NorvoStr>& filter, const char* name)
{
    return filter.empty() || std::find(filter.begin(), filter.end(), NorvoStr(name)) != filter.end();
}

void AppendChildren(Transform& transform, NorvoStr& path, AvatarBuilder::NamedTransformMap& map, const std::vector<NorvoStr>& filter)
{
    // The filter decides only whether this transform is recorded. The walk below goes on either
    // way, so a wanted child under an unwanted parent still enters the map.
    if (FilterAccepts(filter, transform.GetName()))
        map.push_back(AvatarBuilder::NamedTransform{transform.GetName(), path, &transform});
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        if (child == nullptr)
            continue;
        // One path buffer serves the whole recursion. Its length is kept before the child's name
        // is appended and restored afterwards, otherwise the next sibling would inherit that name:
        // with path "Hips", visiting "Spine" makes "Hips/Spine", and the cut brings back "Hips".
        const std::size_t length = path.size();
        AppendTransformPath(path, child->GetName());
        AppendChildren(*child, path, map, filter);
        path.resize(length);
    }
}

// Resolves a name to the first map entry in pre-order. With several transforms of one name, the
// later ones are never returned, and an absent name gives null.
Transform* Mapped(const AvatarBuilder::NamedTransformMap& map, const NorvoStr& name)
{
    const int entry = avatarbuilder::FirstEntryNamed(map, name);
    return entry >= 0 ? map[std::size_t(entry)].transform : nullptr;
}

// Compares pointers and not names, because another transform in the map may carry the parent's
// name without being the parent.
bool InMap(const AvatarBuilder::NamedTransformMap& map, const Transform* transform)
{
    for (const AvatarBuilder::NamedTransform& entry : map)
        if (entry.transform == transform)
            return true;
    return false;
}

// The first entry with a transform name that a later entry matches in field.
bool FindLaterTwin(const std::vector<HumanBone>& bones, NorvoStr HumanBone::*field, std::size_t& first, std::size_t& later)
{
    // Only the earlier entry needs a transform name; the later one may lack it. So Head on "Head"
    // followed by an unnamed Head is a twin with first 0 and later 1, while two unnamed entries
    // for one human bone are not. The indices are meaningful only when the result is true.
    for (first = 0; first < bones.size(); ++first)
    {
        if (bones[first].m_BoneName.empty())
            continue;
        for (later = first + 1; later < bones.size(); ++later)
            if (bones[later].*field == bones[first].*field)
                return true;
    }
    return false;
}

std::vector<NorvoStr> AllHumanBoneNames()
{
    // The position in this list is the human bone index that GetTransform takes, so the order must
    // stay that of HumanTrait. IsValidHuman also indexes it with body bone numbers, which relies
    // on both numberings agreeing.
    std::vector<NorvoStr> names;
    names.reserve(HumanTrait::kBoneCount);
    for (int b = 0; b < HumanTrait::kBoneCount; ++b)
        names.push_back(HumanTrait::BoneNameOf(b));
    return names;
}
} // namespace

void AvatarBuilder::GetAllChildren(Transform& transform, NamedTransformMap& map, const std::vector<NorvoStr>& filter)
{
    // The starting path runs from the topmost ancestor, not from the given transform. Entries of a
    // subtree therefore carry the same paths as they would in a map of the whole hierarchy.
    NorvoStr path = CalculateTransformPath(transform, transform.GetRoot());
    AppendChildren(transform, path, map, filter);
}

void AvatarBuilder::GetAllParent(Transform& transform, NamedTransformMap& map, const std::vector<NorvoStr>& filter, bool includeSelf)
{
    Transform* root = transform.GetRoot();
    std::vector<Transform*> ancestors;
    // Parents are gathered from the bottom up and then walked in reverse, which gives the map its
    // parents-first order.
    for (Transform* parent = transform.GetParent(); parent != nullptr; parent = parent->GetParent())
        ancestors.push_back(parent);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        if (FilterAccepts(filter, (*it)->GetName()))
            map.push_back(NamedTransform{(*it)->GetName(), CalculateTransformPath(**it, root), *it});
    if (includeSelf && FilterAccepts(filter, transform.GetName()))
        map.push_back(NamedTransform{transform.GetName(), CalculateTransformPath(transform, root), &transform});
}

Transform* AvatarBuilder::GetHipsNode(const HumanDescription& description, const NamedTransformMap& map)
{
    const HumanBone* hips = FindHumanBone(description, HumanTrait::BoneNameOf(0));
    return hips != nullptr ? Mapped(map, hips->m_BoneName) : nullptr;
}

Transform* AvatarBuilder::GetRootMotionNode(const HumanDescription& description, const NamedTransformMap& map)
{
    return Mapped(map, description.m_RootMotionBoneName);
}

Transform* AvatarBuilder::GetTransform(int humanBoneIndex, const HumanDescription& description, const NamedTransformMap& map,
                                       const std::vector<NorvoStr>& humanBoneNames)
{
    // An index outside the name list gives null, the same answer as for a bone the description
    // leaves out or a transform the map lacks.
    if (humanBoneIndex < 0 || std::size_t(humanBoneIndex) >= humanBoneNames.size())
        return nullptr;
    const HumanBone* bone = FindHumanBone(description, humanBoneNames[std::size_t(humanBoneIndex)]);
    return bone != nullptr ? Mapped(map, bone->m_BoneName) : nullptr;
}

void AvatarBuilder::ReadFromLocalTransformToSkeletonPose(kinetra::skeleton::SkeletonPose& pose, const NamedTransformMap& map)
{
    // Pose node i takes map entry i, so both must come from the same ordering. The smaller count
    // bounds the loop; pose nodes beyond the map keep what they held.
    const std::size_t count = std::min<std::size_t>(pose.m_Count, map.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        const Transform& t = *map[i].transform;
        const Vector3f& p = t.GetLocalPosition();
        const Quaternionf& q = t.GetLocalRotation();
        const Vector3f& s = t.GetLocalScale();
        pose.m_X[i] = math::trsX(math::_float4(p.x, p.y, p.z, 0.0f), math::_float4(q.x, q.y, q.z, q.w), math::_float4(s.x, s.y, s.z, 1.0f));
    }
}

bool AvatarBuilder::IsValidHumanDescription(const HumanDescription& description, NorvoStr& message)
{
    // The checks run from missing required bones over repeated human bones to repeated transforms,
    // and the first hit decides the message. A description with several problems shows only the
    // earliest.
    for (int b = 0; b < HumanTrait::Body::GetBoneCount(); ++b)
    {
        if (HumanTrait::RequiredBone(b) && FindHumanBone(description, HumanTrait::Body::GetBoneName(b)) == nullptr)
        {
            message = Format("Required human bone '%s' not found", HumanTrait::Body::GetBoneName(b).c_str());
            return false;
        }
    }
    const std::vector<HumanBone>& bones = description.m_Human;
    std::size_t first = 0, later = 0;
    if (FindLaterTwin(bones, &HumanBone::m_HumanName, first, later))
    {
        // The later entry's transform is printed first. With Head on "Head" and a second Head on
        // "Jaw", the text reads "with transform 'Jaw' and 'Head'".
        message = Format("Found duplicate human bone '%s' with transform '%s' and '%s'", bones[first].m_HumanName.c_str(),
                         bones[later].m_BoneName.c_str(), bones[first].m_BoneName.c_str());
        return false;
    }
    if (FindLaterTwin(bones, &HumanBone::m_BoneName, first, later))
    {
        message = Format("Found duplicate transform '%s' for human bone '%s' and '%s'", bones[first].m_BoneName.c_str(),
                         bones[later].m_HumanName.c_str(), bones[first].m_HumanName.c_str());
        return false;
    }
    return true;
}

bool AvatarBuilder::IsValidHuman(const HumanDescription& description, const NamedTransformMap& map, Transform& root, NorvoStr& message)
{
    const std::vector<NorvoStr> names = AllHumanBoneNames();
    for (int b = 0; b < HumanTrait::Body::GetBoneCount(); ++b)
    {
        if (!HumanTrait::RequiredBone(b))
            continue;
        const HumanBone* bone = FindHumanBone(description, names[std::size_t(b)]);
        if (bone == nullptr)
        {
            message = Format("Required human bone '%s' not found", names[std::size_t(b)].c_str());
            return false;
        }
        if (Mapped(map, bone->m_BoneName) == nullptr)
        {
            message = Format("Transform '%s' for human bone '%s' not found", bone->m_BoneName.c_str(), bone->m_HumanName.c_str());
            return false;
        }
    }

    // The hips' real parent is taken from the scene, but its presence in the map is looked up by
    // name. This catches a mask that leaves the parent out, which the last loop would let pass
    // when that parent is the root.
    if (Transform* hips = GetTransform(0, description, map, names))
    {
        Transform* parent = hips->GetParent();
        if (parent == nullptr)
        {
            message = Format("Hips bone '%s' must have a parent", hips->GetName());
            return false;
        }
        if (avatarbuilder::FirstEntryNamed(map, NorvoStr(parent->GetName())) < 0)
        {
            message = Format("Hips bone parent '%s' must be included in the HumanDescription Skeleton", parent->GetName());
            return false;
        }
    }

    for (int b = 0; b < HumanTrait::kBoneCount; ++b)
    {
        Transform* transform = GetTransform(b, description, map, names);
        if (transform == nullptr)
            continue;
        // Climbs past optional bones to the nearest required one, since an optional bone may have
        // no transform to compare with. Reaching -1 means no required bone lies above, and there
        // is nothing to check.
        int ancestor = HumanTrait::GetParent(b);
        while (ancestor != -1 && !HumanTrait::RequiredBone(ancestor))
            ancestor = HumanTrait::GetParent(ancestor);
        if (ancestor == -1)
            continue;
        Transform* ancestorTransform = GetTransform(ancestor, description, map, names);
        if (ancestorTransform != nullptr && !IsChildOrSameTransform(*transform, *ancestorTransform))
        {
            message = Format("Transform '%s' is not an ancestor of '%s'", ancestorTransform->GetName(), transform->GetName());
            return false;
        }
    }

    // Every mapped transform needs its parent in the map, or the hierarchy would have a gap. The
    // root itself, its direct children and parentless transforms are exempt, so a mask may drop
    // the root as far as this loop is concerned.
    for (const NamedTransform& entry : map)
    {
        Transform* parent = entry.transform->GetParent();
        if (entry.transform == &root || parent == &root || parent == nullptr)
            continue;
        if (!InMap(map, parent))
        {
            message = Format("Transform '%s' parent '%s' must be included in the HumanDescription Skeleton", entry.transform->GetName(),
                             parent->GetName());
            return false;
        }
    }
    return true;
}

NorvoStr AvatarBuilder::GenerateAvatarMap(const Norvo::GameObject& gameObject, NamedTransformMap& map, const HumanDescription& description,
                                          bool, AvatarType type, bool useMask)
{
    NorvoStr message;
    if (type == kHumanoid && !IsValidHumanDescription(description, message))
        return message;
    Transform* root = static_cast<Transform*>(gameObject.QueryComponentTransform());
    if (root == nullptr)
        return NorvoStr("The game object has no Transform");

    // The hips and root-motion lookups use an unfiltered map, so their messages mean that the name
    // is absent under the game object, not that the mask removed it. What the mask removed is
    // judged later by IsValidHuman.
    NamedTransformMap all;
    GetAllChildren(*root, all, std::vector<NorvoStr>());
    if (type == kGeneric && !description.m_RootMotionBoneName.empty() && GetRootMotionNode(description, all) == nullptr)
        return NorvoStr(Format("Cannot find root motion transform '%s'", description.m_RootMotionBoneName.c_str()));
    if (type == kHumanoid && GetHipsNode(description, all) == nullptr)
    {
        const HumanBone* hips = FindHumanBone(description, HumanTrait::BoneNameOf(0));
        return NorvoStr(Format("Transform '%s' for human bone '%s' not found", hips != nullptr ? hips->m_BoneName.c_str() : "", "Hips"));
    }

    std::vector<NorvoStr> filter;
    if (useMask)
        for (const SkeletonBone& bone : description.m_Skeleton)
            filter.push_back(bone.m_Name);
    // Entries are appended to the caller's map, which should start out empty. When the check below
    // fails, the map stays filled, so a caller must look at the returned message before using it.
    GetAllChildren(*root, map, filter);
    if (type == kHumanoid && !IsValidHuman(description, map, *root, message))
        return message;
    return NorvoStr();
}
