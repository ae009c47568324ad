/*
 * Converts an animated character between a full bone hierarchy and a flattened one, using the
 * avatar's skeleton and its id-to-path table to tell which transforms are skeleton nodes.
 * Flattening detaches the skinned renderers from their bones, lifts descendants up to the avatar
 * root and then prunes bare transforms. Restoring rebuilds the nodes from their stored paths and
 * default pose, then binds the renderers again through the bone hashes in their meshes. The
 * animator's has-hierarchy flag selects the direction: each conversion returns early unless the
 * flag shows the opposite state, and flips it as its last step.
 */
#include "Runtime/Animation/AnimatorUtility.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/HumanDescription.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformPaths.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace
{
// The query is by class ID, which is what makes the static downcast valid; a null result stays
// null, so callers test for it.
Animator* AnimatorOf(Norvo::GameObject& gameObject)
{
    return static_cast<Animator*>(gameObject.QueryComponentImplementation(Animator::kClassID));
}

void SkinnedRenderersBelow(Transform& avatarRoot, dynamic_array<SkinnedMeshRenderer*>& renderers)
{
    dynamic_array<Norvo::Component*> found(kMemTempAlloc);
    GetComponentsInChildren(*avatarRoot.GetGameObjectPtr(), true, SkinnedMeshRenderer::kClassID, found);
    for (Norvo::Component* component : found)
        renderers.push_back(static_cast<SkinnedMeshRenderer*>(component));
}

bool SkeletonHasNode(const kinetra::skeleton::Skeleton& skeleton, std::uint32_t id)
{
    return kinetra::skeleton::SkeletonFindNode(&skeleton, id) != -1;
}

// Hashes the path relative to root, not the bare name, so the id depends on where the transform
// currently sits: moving it to another parent changes its id.
std::uint32_t PathID(const Transform& transform, const Transform& root)
{
    const NorvoStr path = CalculateTransformPath(transform, &root);
    return kinetra::processCRC32(path.c_str(), path.size());
}

// The node's path in the avatar's table, or empty.
std::string NodePath(const Avatar& avatar, std::uint32_t id)
{
    const Avatar::TOSMap& tos = avatar.GetTOS();
    const Avatar::TOSMap::const_iterator found = tos.find(id);
    return found != tos.end() ? std::string(found->second.c_str()) : std::string();
}

// Resolves a bone hash in two steps: it must be a node of the skeleton, then its path is looked up
// below the avatar root. An empty path yields the avatar root itself, while null means the hash is
// no skeleton node or no transform exists at that path.
Transform* TransformAtNodeHash(const Avatar& avatar, const kinetra::skeleton::Skeleton& skeleton, Transform& avatarRoot, std::uint32_t hash)
{
    if (!SkeletonHasNode(skeleton, hash))
        return nullptr;
    const std::string path = NodePath(avatar, hash);
    if (path.empty())
        return &avatarRoot;
    return FindRelativeTransformWithPath(avatarRoot, path.c_str(), false);
}
} // namespace

// Recursion continues only through skeleton nodes. Once a child fails the test it is recorded and
// its subtree is not entered, so nothing beneath it is listed separately.
void GetNonSkeletonTransformsRecursive(const kinetra::skeleton::Skeleton& skeleton, const Transform& avatarRoot, const Transform& transform,
                                       dynamic_array<const Transform*>& out)
{
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        const Transform& child = *transform.GetChild(i);
        if (SkeletonHasNode(skeleton, PathID(child, avatarRoot)))
            GetNonSkeletonTransformsRecursive(skeleton, avatarRoot, child, out);
        else
            out.push_back(&child);
    }
}

void FlattenSkeletonTransformHierarchyRecurse(const dynamic_array<const Transform*>& keepInPlace, Transform& avatarRoot, Transform& transform)
{
    // The index advances only when the child stays in the list. With children Spine, Mesh and Leg,
    // and Mesh kept: Spine leaves at 0, Mesh is now at 0 and moves the index to 1, then Leg leaves
    // from 1 and the loop ends with Mesh alone.
    int i = 0;
    while (i < transform.GetChildrenCount())
    {
        Transform& child = *transform.GetChild(i);
        if (std::find(keepInPlace.begin(), keepInPlace.end(), &child) != keepInPlace.end())
        {
            ++i;
            continue;
        }
        // The child leaves this list, so the next one takes its index.
        if (&transform != &avatarRoot)
            child.SetParent(&avatarRoot, kWorldPositionStays);
        else
            ++i;
        // The child's own subtree is handled after the child has moved, and its descendants also
        // end up as direct children of the avatar root. A kept child never gets here, so its
        // subtree stays attached to it.
        FlattenSkeletonTransformHierarchyRecurse(keepInPlace, avatarRoot, child);
    }
}

void OptimizeTransformHierarchy(Norvo::GameObject& gameObject, const NorvoStr* exposedTransformPaths, unsigned long count)
{
    Animator* animator = AnimatorOf(gameObject);
    if (animator == nullptr || !animator->IsOptimizable() || !animator->GetHasTransformHierarchy())
        return;
    Transform& avatarRoot = animator->GetAvatarRoot();
    const kinetra::animation::AvatarConstant* constant = animator->GetAvatar()->GetAsset();
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return;
    const kinetra::skeleton::Skeleton& skeleton = *constant->m_AvatarSkeleton;

    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    SkinnedRenderersBelow(avatarRoot, renderers);
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        // The renderer's own transform takes over the root bone's world pose while that bone is
        // still in place. This has to come before the reference is cleared and before the
        // hierarchy is flattened and pruned, since the bone may be destroyed there.
        Transform* rootBone = renderer->GetRootBone();
        if (rootBone != nullptr)
        {
            Vector3f position;
            Quaternionf rotation;
            rootBone->GetPositionAndRotation(position, rotation);
            renderer->GetGameObjectPtr()->GetTransformPtr()->SetPositionAndRotation(position, rotation);
        }
        renderer->SetRootBone(nullptr);
        renderer->SetBones(SkinnedMeshRenderer::BoneArray(kMemTempAlloc));
    }

    // Must be collected before anything moves, because node ids come from current paths: once
    // Hips/Spine sits directly under the root its path is just Spine, and its hash no longer
    // matches the skeleton.
    dynamic_array<const Transform*> keepInPlace(kMemTempAlloc);
    GetNonSkeletonTransformsRecursive(skeleton, avatarRoot, avatarRoot, keepInPlace);
    // A copy is needed because flattening appends transforms to the avatar root's child list,
    // which would disturb a loop running over that list directly.
    std::vector<Transform*> children(avatarRoot.begin(), avatarRoot.end());
    for (Transform* child : children)
        FlattenSkeletonTransformHierarchyRecurse(keepInPlace, avatarRoot, *child);

    // Flattened transforms sit directly under the avatar root, so an exposed path is reduced to
    // its last component: Hips/Spine/Head is looked up as Head.
    std::vector<NorvoStr> names;
    names.reserve(count);
    for (unsigned long i = 0; i < count; ++i)
        names.push_back(NorvoStr(GetLastPathNameComponent(std::string(exposedTransformPaths[i].c_str())).c_str()));
    // Bones need no protection here, as the renderers' bone arrays were emptied above; bare bones
    // survive only when exposed or when they lead to something kept.
    RemoveUnnecessaryTransforms(gameObject, nullptr, names.data(), count, false);
    animator->SetHasTransformHierarchy(false);
}

void RemoveUnnecessaryTransforms(Norvo::GameObject& gameObject, const HumanDescription* description, const NorvoStr* exposedTransformPaths,
                                 unsigned long count, bool keepSkinnedMeshBones)
{
    Transform* own = gameObject.GetTransformPtr();
    if (own == nullptr)
        return;
    dynamic_array<Norvo::Component*> found(kMemTempAlloc);
    GetComponentsInChildren(gameObject, true, Transform::kClassID, found);
    std::vector<Transform*> transforms;
    transforms.reserve(found.size());
    // Holds one entry for each transform collected from the game object. The count checks below
    // use it as a membership test, so exposed paths or bones that resolve elsewhere add no
    // entries.
    std::map<const Transform*, bool> kept;
    for (Norvo::Component* component : found)
    {
        Transform* transform = static_cast<Transform*>(component);
        transforms.push_back(transform);
        // A count of 1 means just the Transform itself, making it a candidate for removal; a
        // transform with one further component has a count of 2 and is kept.
        kept[transform] = transform->GetGameObjectPtr()->GetComponentCount() > 1;
    }
    if (description != nullptr)
    {
        // The description gives names rather than paths, so every collected transform bearing a
        // listed name is kept, even if several share it.
        std::set<std::string> names;
        for (const HumanBone& bone : description->m_Human)
            names.insert(bone.m_BoneName.c_str());
        if (!description->m_RootMotionBoneName.empty())
            names.insert(description->m_RootMotionBoneName.c_str());
        for (Transform* transform : transforms)
            if (names.count(transform->GetName()) != 0)
                kept[transform] = true;
    }
    for (unsigned long i = 0; i < count; ++i)
        if (Transform* exposed = FindRelativeTransformWithPath(*own, exposedTransformPaths[i].c_str(), false))
            if (kept.count(exposed) != 0)
                kept[exposed] = true;
    if (keepSkinnedMeshBones)
    {
        dynamic_array<Norvo::Component*> skinned(kMemTempAlloc);
        GetComponentsInChildren(gameObject, true, SkinnedMeshRenderer::kClassID, skinned);
        for (Norvo::Component* component : skinned)
            for (const PPtr<Transform>& bone : static_cast<SkinnedMeshRenderer*>(component)->GetBones())
            {
                Transform* transform = bone;
                if (transform != nullptr && kept.count(transform) != 0)
                    kept[transform] = true;
            }
    }
    // Children come after their parents in the list, so one backward walk marks every ancestor.
    for (size_t i = transforms.size(); i-- > 0;)
        if (kept[transforms[i]] && transforms[i] != own && transforms[i]->GetParent() != nullptr)
            kept[transforms[i]->GetParent()] = true;
    // Instance IDs are stored instead of pointers, because a pointer could dangle once an earlier
    // destruction has taken its object along. The backward walk puts children ahead of their
    // parents.
    std::vector<int> doomed;
    for (size_t i = transforms.size(); i-- > 0;)
        if (!kept[transforms[i]])
            doomed.push_back(transforms[i]->GetGameObjectPtr()->GetInstanceID());
    // Destroying a parent takes its children with it, so each is looked up again first.
    for (int id : doomed)
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object);
}

void DeoptimizeTransformHierarchy(Norvo::GameObject& gameObject)
{
    Animator* animator = AnimatorOf(gameObject);
    if (animator == nullptr || !animator->IsOptimizable() || animator->GetHasTransformHierarchy())
        return;
    Transform& avatarRoot = animator->GetAvatarRoot();
    const Avatar& avatar = *animator->GetAvatar();
    const kinetra::animation::AvatarConstant* constant = avatar.GetAsset();
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return;
    const kinetra::skeleton::Skeleton& skeleton = *constant->m_AvatarSkeleton;
    const kinetra::skeleton::SkeletonPose* defaultPose = constant->m_DefaultPose.Get();

    // Starts at 1, so node 0 is never created or moved. Parents are looked up by path as the loop
    // goes, so a node's parent must already be in place, which holds when the skeleton lists
    // parents before children.
    for (std::uint32_t i = 1; i < skeleton.m_Count; ++i)
    {
        const std::string path = NodePath(avatar, skeleton.m_ID[i]);
        if (path.empty())
            continue;
        const std::string name = GetLastPathNameComponent(path);
        // The search is by name because a flattened transform is no longer at its stored path. For
        // Hips/Spine it looks for Spine anywhere under the avatar root, then puts it below the
        // transform found at Hips.
        Transform* transform = FindTransformWithName(&avatarRoot, name.c_str());
        const std::string parentPath = DeleteLastPathNameComponent(path);
        Transform* parent = parentPath.empty() || parentPath == "/" ? &avatarRoot
                                                                    : FindRelativeTransformWithPath(avatarRoot, parentPath.c_str(), false);
        // A parent that can be neither found nor made leaves the node out.
        if (parent == nullptr)
            continue;
        // Creation waits until the parent is known, so a skipped node leaves no stray object
        // behind.
        if (transform == nullptr)
            transform = CreateGameObjectWithHideFlags(name, true, 0, "Transform", nullptr).GetTransformPtr();
        if (transform == nullptr || transform == &avatarRoot)
            continue;
        transform->SetParent(parent, kWorldPositionStays);
        // The pose shares the skeleton's node index. Its local values replace those left by the
        // reparenting; a node beyond the pose's count, or with no default pose, keeps the world
        // pose it had.
        if (defaultPose != nullptr && i < defaultPose->m_Count)
        {
            const math::trsX& x = defaultPose->m_X[i];
            transform->SetLocalTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), Vector3f(x.s.x, x.s.y, x.s.z));
            transform->RecalculateTransformType();
        }
    }

    // Binding has to follow the node loop, since bone hashes are resolved through full paths that
    // exist only once the hierarchy is rebuilt.
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    SkinnedRenderersBelow(avatarRoot, renderers);
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        Mesh* mesh = renderer->GetMesh();
        // A hash of 0 is treated as no root bone, as is a missing mesh.
        Transform* rootBone = mesh != nullptr && mesh->GetRootBoneNameHash() != 0
                                  ? TransformAtNodeHash(avatar, skeleton, avatarRoot, mesh->GetRootBoneNameHash())
                                  : nullptr;
        if (rootBone != renderer->GetGameObjectPtr()->GetTransformPtr())
            renderer->SetRootBone(rootBone);
        if (mesh == nullptr)
            continue;
        SkinnedMeshRenderer::BoneArray bones(kMemTempAlloc);
        // Unresolved hashes are pushed as null instead of being skipped, so each bone keeps the
        // index of its hash in the mesh.
        for (std::uint32_t hash : mesh->GetBoneNameHashes())
            bones.push_back(PPtr<Transform>(TransformAtNodeHash(avatar, skeleton, avatarRoot, hash)));
        renderer->SetBones(bones);
    }
    animator->SetHasTransformHierarchy(true);
}

// Appends a transform before descending into it, so a parent's path precedes those of its
// descendants; the starting transform itself is not reported.
template<class Paths>
void GetUsefulTransformPaths(const Transform& root, const Transform& transform, Paths& outPaths)
{
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        const Transform& child = *transform.GetChild(i);
        if (child.GetGameObjectPtr() != nullptr && child.GetGameObjectPtr()->GetComponentCount() > 1)
            outPaths.push_back(CalculateTransformPath(child, &root));
        GetUsefulTransformPaths(root, child, outPaths);
    }
}

// The explicit template argument is essential: a plain call would prefer this non-template
// overload and recurse into itself without end.
void GetUsefulTransformPaths(const Transform& root, const Transform& transform, std::vector<NorvoStr>& outPaths)
{
    GetUsefulTransformPaths<std::vector<NorvoStr>>(root, transform, outPaths);
}
