/*
 * Links the nodes of an avatar's skeleton to the Transforms of a hierarchy and copies local poses
 * between them. Both create functions flatten the hierarchy into a map of path hashes and nodes.
 * The full one then fills a slot per skeleton node for the human bones and the chain above them,
 * while the Opt one keeps direct children of the root with the node each takes its pose from.
 * Bound transforms carry a callback holding the binding, which nulls their slots when they are
 * destroyed; the pose copies skip null slots. The binding must therefore be unregistered before it
 * is freed.
 */
#include "Runtime/Animation/AvatarBinding.h"

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/kinetra/animation/Avatar.h"

#include <algorithm>
#include <new>

namespace NorvoEngine
{
namespace Animation
{
namespace
{
const int kObjectDestroyedEvent = 2;
// Marks human nodes while the transforms are assigned; never left behind.
Transform* const kHumanNodeMark = reinterpret_cast<Transform*>(~std::uintptr_t(0));

// No avatar and an avatar without a skeleton both read as null here, and as 0 nodes in
// NodeCountOf, so the builders need only one test for either.
const kinetra::skeleton::Skeleton* SkeletonOf(const kinetra::animation::AvatarConstant* avatar)
{
    return avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
}

std::uint32_t NodeCountOf(const kinetra::animation::AvatarConstant* avatar)
{
    const kinetra::skeleton::Skeleton* skeleton = SkeletonOf(avatar);
    return skeleton != nullptr ? skeleton->m_Count : 0;
}

// Marks the slots that the builder may bind; unmarked ones stay null even if a transform matches
// their node. nodes must have room for all nodes of the skeleton. Nodes lying between the hips and
// another human bone are marked only if they are listed as human themselves.
void MarkHumanNodes(const kinetra::animation::AvatarConstant& avatar, const kinetra::skeleton::Skeleton& skeleton, Transform** nodes)
{
    const std::uint32_t humanCount = avatar.m_HumanSkeletonIndexArray.IsNull() ? 0 : avatar.m_HumanSkeletonIndexCount;
    if (humanCount == 0)
        return;
    // The hips' chain up to the skeleton root; a parent link that loops stops after every node was visited once.
    std::int32_t node = avatar.m_HumanSkeletonIndexArray[0];
    // With parents 2 to 1 to 0 to -1 and the hips at node 2, this marks 2, 1 and 0 and then stops
    // at the negative parent.
    for (std::uint32_t steps = 0; node >= 0 && std::uint32_t(node) < skeleton.m_Count && steps <= skeleton.m_Count; ++steps)
    {
        nodes[node] = kHumanNodeMark;
        node = skeleton.m_Node[node].m_ParentId;
    }
    for (std::uint32_t i = 0; i < humanCount; ++i)
    {
        // An entry may be negative when a human bone has no node; such entries, and any beyond the
        // skeleton, are skipped.
        const std::int32_t bone = avatar.m_HumanSkeletonIndexArray[i];
        if (bone >= 0 && std::uint32_t(bone) < skeleton.m_Count)
            nodes[bone] = kHumanNodeMark;
    }
}

AvatarBindingConstant* NewBindingConstant(kinetra::memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(AvatarBindingConstant), alignof(AvatarBindingConstant));
    // Starting from zero counts and null arrays keeps a partly built binding consistent: the loops
    // over it do nothing until an array exists and its count is set.
    return block != nullptr ? new (block) AvatarBindingConstant{0, nullptr, 0, 0, 0, nullptr, nullptr} : nullptr;
}

// Covers both kinds of binding, as each builder fills just one of the two lists and leaves the
// other's count at 0.
template<class Visit>
void ForEachBoundTransform(AvatarBindingConstant& binding, Visit visit)
{
    for (std::int32_t i = 0; i < binding.nodeTransformCount; ++i)
        if (binding.nodeTransforms[i] != nullptr)
            visit(binding.nodeTransforms[i]);
    for (std::uint32_t i = 0; i < binding.exposedCount; ++i)
        if (binding.exposed[i].transform != nullptr)
            visit(binding.exposed[i].transform);
}
} // namespace

void GenerateTransformBindingMapRecursive(Transform& transform, std::uint32_t pathState, dynamic_array<BoundTransform>& map,
                                          const kinetra::animation::AvatarConstant* avatar, bool matchNodesByPath)
{
    // The finished hash is only for this entry. The running state is what the children continue
    // from, so each path is hashed once as the walk goes down and not from the root again.
    const std::uint32_t pathHash = CRCDone(pathState);
    std::int32_t node = -1;
    if (matchNodesByPath)
    {
        const kinetra::skeleton::Skeleton* skeleton = SkeletonOf(avatar);
        node = skeleton != nullptr ? kinetra::skeleton::SkeletonFindNode(skeleton, pathHash) : -1;
    }
    else
        node = SkeletonFindNodeIndexByNameID(avatar, pathHash);
    // Transforms without a node are added too, with -1. Pushing before the recursion puts a parent
    // ahead of its descendants, and the searches below return the first match in that order.
    map.push_back(BoundTransform{pathHash, &transform, node});
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            GenerateTransformBindingMapRecursive(*child, AppendPathToHash(pathState, child->GetName()), map, avatar, matchNodesByPath);
}

// Siblings with the same name have the same path and hash; the first one in the map is returned,
// or -1 when none matches.
int FindTransformBindingIndexByBindingHash(const dynamic_array<BoundTransform>& map, std::uint32_t pathHash)
{
    for (std::size_t i = 0; i < map.size(); ++i)
        if (map[i].pathHash == pathHash)
            return int(i);
    return -1;
}

// Asking for -1 does not mean "not found": it returns the first transform that has no node.
int FindTransformBindingIndexBySkeletonIndex(const dynamic_array<BoundTransform>& map, int nodeIndex)
{
    for (std::size_t i = 0; i < map.size(); ++i)
        if (map[i].nodeIndex == nodeIndex)
            return int(i);
    return -1;
}

// The result is a position in the name ID array, which the map then uses as a skeleton node index.
// A missing avatar or array gives -1.
int SkeletonFindNodeIndexByNameID(const kinetra::animation::AvatarConstant* avatar, std::uint32_t nameID)
{
    if (avatar == nullptr || avatar->m_SkeletonNameIDArray.IsNull())
        return -1;
    for (std::uint32_t i = 0; i < avatar->m_SkeletonNameIDCount; ++i)
        if (avatar->m_SkeletonNameIDArray[i] == nameID)
            return int(i);
    return -1;
}

// Null comes back only when the binding itself cannot be allocated. Without a skeleton, or when
// the node array cannot be allocated, the caller gets a binding with no bound transforms, which
// still has to be destroyed.
AvatarBindingConstant* CreateAvatarBindingConstant(Transform& root, const kinetra::animation::AvatarConstant* avatar,
                                                   kinetra::memory::Allocator& allocator)
{
    dynamic_array<BoundTransform> map(kMemTempAlloc);
    GenerateTransformBindingMapRecursive(root, CRCBegin(), map, avatar, true);
    AvatarBindingConstant* binding = NewBindingConstant(allocator);
    if (binding == nullptr)
        return nullptr;
    binding->rootGameObjectID = root.GetGameObjectPtr() != nullptr ? root.GetGameObjectPtr()->GetInstanceID() : 0;
    const kinetra::skeleton::Skeleton* skeleton = SkeletonOf(avatar);
    const std::uint32_t count = NodeCountOf(avatar);
    if (count == 0)
        return binding;
    binding->nodeTransforms = static_cast<Transform**>(allocator.Allocate(sizeof(Transform*) * count, alignof(Transform*)));
    binding->bindPose = kinetra::skeleton::CreateSkeletonPose<math::trsX>(skeleton, allocator);
    if (binding->nodeTransforms == nullptr)
        return binding;
    // Set only once the array exists, so that a failed allocation leaves a count of 0 beside the
    // null pointer.
    binding->nodeTransformCount = std::int32_t(count);
    // The block comes uninitialised, and slots that get no mark keep this null for good.
    std::fill_n(binding->nodeTransforms, count, nullptr);
    MarkHumanNodes(*avatar, *skeleton, binding->nodeTransforms);
    for (const BoundTransform& entry : map)
    {
        // Comparing with the mark does two jobs. It rejects nodes that are not human, and nodes
        // already bound, because a bound slot no longer holds the mark. Of two transforms with the
        // same path, the first in the map wins.
        if (entry.nodeIndex < 0 || std::uint32_t(entry.nodeIndex) >= count || binding->nodeTransforms[entry.nodeIndex] != kHumanNodeMark)
            continue;
        binding->nodeTransforms[entry.nodeIndex] = entry.transform;
        // Stays 0 when no transform was bound to a human node.
        binding->humanChangedMask = 3;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Marked nodes that found no transform are cleared here. The mark is not a real object, so
        // none may be left when the callbacks are registered or a pose is copied.
        if (binding->nodeTransforms[i] == kHumanNodeMark)
            binding->nodeTransforms[i] = nullptr;
        Transform* transform = binding->nodeTransforms[i];
        if (transform == nullptr || binding->bindPose == nullptr || i >= binding->bindPose->m_Count)
            continue;
        // The bind pose records where the transforms stand at this moment. Scales, and nodes
        // without a transform, keep what CreateSkeletonPose gave them.
        const Vector3f& t = transform->GetLocalPosition();
        const Quaternionf& q = transform->GetLocalRotation();
        binding->bindPose->m_X[i].t = math::_float4(t.x, t.y, t.z, 0.0f);
        binding->bindPose->m_X[i].q = math::_float4(q.x, q.y, q.z, q.w);
    }
    // Has to follow the loop above, since registration calls into each slot that is not null.
    RegisterAvatarBindingObjects(binding);
    return binding;
}

AvatarBindingConstant* CreateAvatarBindingConstantOpt(Transform& root, const kinetra::animation::AvatarConstant* avatar,
                                                      kinetra::memory::Allocator& allocator)
{
    dynamic_array<BoundTransform> map(kMemTempAlloc);
    // Unlike the full builder, this one finds nodes through the avatar's name ID array.
    GenerateTransformBindingMapRecursive(root, CRCBegin(), map, avatar, false);
    dynamic_array<ExposedBone> kept(kMemTempAlloc);
    const bool hasSkeleton = NodeCountOf(avatar) != 0;
    for (const BoundTransform& entry : map)
    {
        // The map holds the whole hierarchy, root included; only the root's direct children go
        // further.
        if (entry.transform->GetParent() != &root)
            continue;
        // Both indices start as the node found for the transform. Only updateNodeIndex may be
        // replaced below, so nodeIndex keeps the original match.
        ExposedBone bone{entry.transform, entry.nodeIndex, entry.nodeIndex};
        Norvo::GameObject* gameObject = entry.transform->GetGameObjectPtr();
        SkinnedMeshRenderer* skin = hasSkeleton && gameObject != nullptr
                                        ? static_cast<SkinnedMeshRenderer*>(gameObject->QueryComponentImplementation(SkinnedMeshRenderer::kClassID))
                                        : nullptr;
        Mesh* mesh = skin != nullptr ? skin->GetMesh() : nullptr;
        // The mesh names its root bone by its path below the avatar root, as
        // the skinning that draws it relative to that bone does.
        if (mesh != nullptr && mesh->GetRootBoneNameHash() != 0)
        {
            const int rootBone = kinetra::skeleton::SkeletonFindNode(SkeletonOf(avatar), mesh->GetRootBoneNameHash());
            // A child that matches no node, but whose mesh has its root bone at node 5, is kept as
            // (-1, 5) and follows that bone. If the hash finds no node, the transform's own match
            // stays.
            if (rootBone != -1)
                bone.updateNodeIndex = rootBone;
        }
        // A child with neither a node of its own nor a root bone has no pose to take and is
        // dropped.
        if (bone.updateNodeIndex != -1)
            kept.push_back(bone);
    }
    AvatarBindingConstant* binding = NewBindingConstant(allocator);
    if (binding == nullptr)
        return nullptr;
    if (!kept.empty())
    {
        // If this allocation fails, exposedCount stays 0 and the binding is returned empty.
        binding->exposed = static_cast<ExposedBone*>(allocator.Allocate(sizeof(ExposedBone) * kept.size(), alignof(ExposedBone)));
        if (binding->exposed != nullptr)
        {
            std::copy(kept.begin(), kept.end(), binding->exposed);
            binding->exposedCount = std::uint32_t(kept.size());
        }
    }
    RegisterAvatarBindingObjects(binding);
    return binding;
}

// Needs the allocator that the binding was created with, as all its blocks came from there.
void DestroyAvatarBindingConstant(AvatarBindingConstant* binding, kinetra::memory::Allocator& allocator)
{
    if (binding == nullptr)
        return;
    // Comes first because the transforms hold the binding's address as callback data; a transform
    // destroyed after the free would otherwise write into released memory.
    UnregisterAvatarBindingObjects(binding);
    allocator.Deallocate(binding->nodeTransforms);
    allocator.Deallocate(binding->exposed);
    kinetra::skeleton::DestroySkeletonPose(binding->bindPose, allocator);
    allocator.Deallocate(binding);
}

void RegisterAvatarBindingObjects(AvatarBindingConstant* binding)
{
    if (binding == nullptr)
        return;
    ForEachBoundTransform(*binding, [binding](Transform* transform) {
        // The check makes registration repeatable: a transform that already reports to this
        // binding is not given a second callback.
        if (!transform->HasEvent(AvatarBindingCallback, binding))
            transform->AddEvent(AvatarBindingCallback, binding);
    });
}

void UnregisterAvatarBindingObjects(AvatarBindingConstant* binding)
{
    if (binding == nullptr)
        return;
    // Callback and binding together identify the event, so another binding on the same transform
    // keeps its own.
    ForEachBoundTransform(*binding, [binding](Transform* transform) { transform->RemoveEvent(AvatarBindingCallback, binding); });
}

void AvatarBindingCallback(void* userData, void* object, int event)
{
    if (event == kObjectDestroyedEvent)
        InvalidateAvatarBindingObject(static_cast<AvatarBindingConstant*>(userData), static_cast<Object*>(object));
}

// Only the pointer is compared; the object being destroyed is not accessed. Slots are emptied, not
// removed, so the other entries keep their node numbers and the counts stay valid.
void InvalidateAvatarBindingObject(AvatarBindingConstant* binding, Object* object)
{
    if (binding == nullptr || object == nullptr)
        return;
    for (std::int32_t i = 0; i < binding->nodeTransformCount; ++i)
        if (binding->nodeTransforms[i] == object)
            binding->nodeTransforms[i] = nullptr;
    for (std::uint32_t i = 0; i < binding->exposedCount; ++i)
        if (binding->exposed[i].transform == object)
            binding->exposed[i].transform = nullptr;
}

void GetHumanTransformPropertyValues(const AvatarBindingConstant& binding, kinetra::skeleton::SkeletonPose& pose)
{
    // A negative count is raised to 0 before the cast, as -1 would turn into 4294967295. The
    // shorter side then sets the range: 60 transforms and a pose of 50 nodes copy 50.
    const std::uint32_t count = std::min(std::uint32_t(std::max(binding.nodeTransformCount, 0)), pose.m_Count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = binding.nodeTransforms[i];
        if (transform == nullptr)
            continue;
        const Vector3f& t = transform->GetLocalPosition();
        const Quaternionf& q = transform->GetLocalRotation();
        pose.m_X[i].t = math::_float4(t.x, t.y, t.z, 0.0f);
        pose.m_X[i].q = math::_float4(q.x, q.y, q.z, q.w);
    }
}

void SetHumanTransformPropertyValues(const AvatarBindingConstant& binding, const kinetra::skeleton::SkeletonPose& pose, bool skipFirstNode)
{
    const std::uint32_t count = std::min(std::uint32_t(std::max(binding.nodeTransformCount, 0)), pose.m_Count);
    // Starting at 1 leaves the transform of node 0 where it is, for a caller that places it by
    // other means.
    for (std::uint32_t i = skipFirstNode ? 1 : 0; i < count; ++i)
    {
        Transform* transform = binding.nodeTransforms[i];
        if (transform == nullptr)
            continue;
        const math::trsX& x = pose.m_X[i];
        // Rotations in a pose may have drifted from unit length, and the transform is to receive a
        // pure rotation.
        const math::_float4 q = math::normalize(x.q);
        // Every pose is taken whole, however small its step from the last.
        transform->SetLocalPositionWithoutNotification(Vector3f(x.t.x, x.t.y, x.t.z));
        transform->SetLocalRotationWithoutNotification(Quaternionf(q.x, q.y, q.z, q.w));
    }
}
} // namespace Animation
} // namespace NorvoEngine
