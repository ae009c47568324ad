/*
 * Builds the runtime data of an avatar from a game object's transforms and a human description.
 * BuildAvatar turns the transforms into a map whose index is also the node number in the avatar
 * skeleton and its poses, and fills the reference pose from up to three sources. A humanoid then
 * goes through BuildHuman, which cuts a smaller skeleton out of the avatar's, while other types
 * may get a root motion chain. Errors travel as strings, empty meaning success, and the avatar is
 * not touched until the last step, so a failed build leaves it as it was.
 */
#include "Runtime/Animation/AvatarBuilder.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBinding.h"
#include "Runtime/Animation/AvatarBuilderLookup.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/human/Human.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"

#include <unordered_map>

namespace
{
using kinetra::skeleton::Skeleton;
using kinetra::skeleton::SkeletonPose;
using avatarbuilder::FindHumanBone;
using avatarbuilder::FirstEntryNamed;

ProfilerInformation gAvatarBuildMarker("AvatarBuilder.BuildAvatar", kGroupAnimation);
const std::size_t kAvatarBuildChunkBytes = 30720;

// Puts the object's name in front, as in: AvatarBuilder 'Rig': Required human bone 'Hips' not
// found.
NorvoStr BuildMessage(const Norvo::GameObject& gameObject, const NorvoStr& message)
{
    return NorvoStr(Format("AvatarBuilder '%s': %s", gameObject.GetName(), message.c_str()));
}

// The name hash of a path's last component; 0 for the empty path.
std::uint32_t NameIDOfPath(const NorvoStr& path)
{
    // For Hips/Spine/Chest the last slash is at index 10 and the hash is taken over Chest; a path
    // without a slash is hashed whole.
    const std::size_t slash = path.rfind('/');
    const NorvoStr last = slash == NorvoStr::npos ? path : NorvoStr(path.substr(slash + 1));
    return last.empty() ? 0u : kinetra::processCRC32(last.c_str());
}

// The fourth component is 0 for the position and 1 for the scale, so it stays neutral when
// transforms are added or multiplied.
math::trsX TransformOfSkeletonBone(const SkeletonBone& bone)
{
    return math::trsX(math::_float4(bone.m_Position.x, bone.m_Position.y, bone.m_Position.z, 0.0f),
                      math::_float4(bone.m_Rotation.x, bone.m_Rotation.y, bone.m_Rotation.z, bone.m_Rotation.w),
                      math::_float4(bone.m_Scale.x, bone.m_Scale.y, bone.m_Scale.z, 1.0f));
}

// The human bone each avatar node plays, counted per hand.
struct HumanBoneNodes
{
    // These three are indexed by avatar node and hold the bone the node plays, or -1. The nodeOf
    // arrays below are the reverse, indexed by bone.
    std::vector<int> body;
    std::vector<int> leftFinger;
    std::vector<int> rightFinger;
    int leftCount = 0;
    int rightCount = 0;
    // The arrays have no initial value; MarkBones writes a node or -1 for each bone it visits.
    // BuildHuman reads kLastBone entries, so the bone counts of HumanTrait must equal these sizes.
    int nodeOfBody[kinetra::human::kLastBone];
    int nodeOfLeftFinger[kinetra::hand::kLastBone];
    int nodeOfRightFinger[kinetra::hand::kLastBone];

    // A node may play both a body bone and a finger, since each table is marked on its own. Asking
    // here gives one answer per node, so such a node still gets a single set of axes.
    bool IsHumanBone(int node) const { return body[node] != -1 || leftFinger[node] != -1 || rightFinger[node] != -1; }
};

// Several transforms may carry a mapped bone's name: only the first plays
// the bone, as every lookup by name finds it.
template<class NameOf>
int MarkBones(const AvatarBuilder::NamedTransformMap& map, const HumanDescription& description, int count, NameOf nameOf,
              std::vector<int>& boneOfNode, int* nodeOfBone)
{
    // Returns how many bones found a node. If bones 3 and 5 are both mapped to node 7, bone 3
    // takes it, bone 5 keeps -1 and the result counts one.
    int matched = 0;
    for (int k = 0; k < count; ++k)
    {
        // Written before any skip, so a bone that is unmapped, mapped to an empty name or not
        // found reads as -1.
        nodeOfBone[k] = -1;
        const HumanBone* bone = FindHumanBone(description, nameOf(k));
        const int node = bone != nullptr && !bone->m_BoneName.empty() ? FirstEntryNamed(map, bone->m_BoneName) : -1;
        if (node < 0 || boneOfNode[std::size_t(node)] != -1)
            continue;
        boneOfNode[std::size_t(node)] = k;
        nodeOfBone[k] = node;
        ++matched;
    }
    return matched;
}

HumanBoneNodes MarkHumanBones(const AvatarBuilder::NamedTransformMap& map, const HumanDescription& description)
{
    HumanBoneNodes nodes;
    nodes.body.assign(map.size(), -1);
    nodes.leftFinger.assign(map.size(), -1);
    nodes.rightFinger.assign(map.size(), -1);
    MarkBones(map, description, HumanTrait::Body::GetBoneCount(), &HumanTrait::Body::GetBoneName, nodes.body, nodes.nodeOfBody);
    nodes.leftCount = MarkBones(map, description, HumanTrait::LeftFinger::GetBoneCount(), &HumanTrait::LeftFinger::GetBoneName,
                                nodes.leftFinger, nodes.nodeOfLeftFinger);
    nodes.rightCount = MarkBones(map, description, HumanTrait::RightFinger::GetBoneCount(), &HumanTrait::RightFinger::GetBoneName,
                                 nodes.rightFinger, nodes.nodeOfRightFinger);
    return nodes;
}

// Replaces the limits of one bone with those of the description, given in degrees and stored in
// radians: 90 becomes about 1.571. humanNode is an index into the human skeleton, not the
// avatar's. Nothing happens if the bone is not mapped, has no node, has no modified limit or its
// node has no axes, so the limits already there stay.
void ApplyModifiedLimit(const HumanDescription& description, const NorvoStr& humanName, int humanNode,
                        kinetra::skeleton::Skeleton& humanSkeleton)
{
    const HumanBone* bone = FindHumanBone(description, humanName);
    if (bone == nullptr || humanNode < 0 || !bone->m_Limit.m_Modified)
        return;
    const int axesId = humanSkeleton.m_Node[humanNode].m_AxesId;
    if (axesId < 0 || std::uint32_t(axesId) >= humanSkeleton.m_AxesCount)
        return;
    math::Limit& limit = humanSkeleton.m_AxesArray[axesId].m_Limit;
    const Vector3f& minimum = bone->m_Limit.m_Min;
    const Vector3f& maximum = bone->m_Limit.m_Max;
    limit.m_Min = math::_float4(minimum.x * HumanTrait::kDegreesToRadians, minimum.y * HumanTrait::kDegreesToRadians, minimum.z * HumanTrait::kDegreesToRadians, 0.0f);
    limit.m_Max = math::_float4(maximum.x * HumanTrait::kDegreesToRadians, maximum.y * HumanTrait::kDegreesToRadians, maximum.z * HumanTrait::kDegreesToRadians, 0.0f);
}

// The human model over the nodes that play human bones and the chains that
// join them to the hips; an empty message on success.
NorvoStr BuildHuman(const AvatarBuilder::NamedTransformMap& map, const HumanDescription& description, const Skeleton& avatarSkeleton,
                    const SkeletonPose& globalReference, kinetra::memory::Allocator& allocator, kinetra::human::Human*& humanOut)
{
    // Set again just before the successful return, so on every error path the caller sees null.
    humanOut = nullptr;
    const HumanBoneNodes bones = MarkHumanBones(map, description);
    const int count = int(map.size());
    // The hips are the anchor of the human skeleton: each other bone is kept or dropped by whether
    // its parents lead to them.
    const int hips = bones.nodeOfBody[kinetra::human::kHips];
    if (hips < 0)
        return NorvoStr("Required human bone 'Hips' not found");

    // A human bone joins the set with its chain up to the hips; one without
    // such a chain plays nothing.
    std::vector<bool> inSet(std::size_t(count), false);
    for (int node = 0; node < count; ++node)
    {
        if (!bones.IsHumanBone(node))
            continue;
        // The first walk only tests whether the chain reaches the hips, and the second marks it.
        // Marking during the first would leave stray nodes in the set for a bone that sits beside
        // or above the hips.
        int walk = node;
        while (walk != -1 && walk != hips)
            walk = avatarSkeleton.m_Node[walk].m_ParentId;
        if (walk == -1)
            continue;
        for (walk = node; walk != hips; walk = avatarSkeleton.m_Node[walk].m_ParentId)
            inSet[std::size_t(walk)] = true;
        // The marking loop stops before the hips, so they are added here. The hips node passes
        // through this line too, so the set is never empty.
        inSet[std::size_t(hips)] = true;
    }
    // Joining nodes count towards the size but not towards the axes. For hips, a plain joint and a
    // spine, setSize is 3 and humanBoneNodes is 2, which gives a skeleton of 4 nodes with 2 axes.
    int setSize = 0;
    int humanBoneNodes = 0;
    for (int node = 0; node < count; ++node)
    {
        setSize += inSet[std::size_t(node)] ? 1 : 0;
        humanBoneNodes += inSet[std::size_t(node)] && bones.IsHumanBone(node) ? 1 : 0;
    }

    // The extra node is number 0 and stands for the parent of the hips.
    Skeleton* humanSkeleton = kinetra::skeleton::CreateSkeleton(setSize + 1, humanBoneNodes, allocator);
    if (humanSkeleton == nullptr || int(humanSkeleton->m_Count) != setSize + 1)
        return NorvoStr("Out of memory building the human skeleton");
    const int hipsParent = avatarSkeleton.m_Node[hips].m_ParentId;
    // When the hips are the topmost node there is no parent to take an ID from, and 0 is used.
    humanSkeleton->m_ID[0] = hipsParent >= 0 ? avatarSkeleton.m_ID[hipsParent] : 0u;
    humanSkeleton->m_Node[0].m_ParentId = -1;
    humanSkeleton->m_Node[0].m_AxesId = -1;
    std::vector<int> humanOfAvatar(std::size_t(count), -1);
    int next = 1;
    int nextAxes = 0;
    // Numbers the chosen nodes in map order, which requires a parent to come before its children;
    // otherwise humanOfAvatar would still hold -1 for the parent. With root 0, hips 1 and spine 2
    // in the avatar, the hips become human node 1 with parent 0 and the spine node 2 with parent
    // 1.
    for (int node = 0; node < count; ++node)
    {
        if (!inSet[std::size_t(node)])
            continue;
        const int parent = avatarSkeleton.m_Node[node].m_ParentId;
        humanSkeleton->m_ID[next] = avatarSkeleton.m_ID[node];
        // The hips are treated apart because their avatar parent is not in the set and may be -1,
        // which must not be used as an index. Any other node in the set has its parent in the set
        // as well.
        humanSkeleton->m_Node[next].m_ParentId = node == hips ? 0 : humanOfAvatar[std::size_t(parent)];
        // nextAxes rises once per human bone, so it ends at the humanBoneNodes count the skeleton
        // was created with.
        humanSkeleton->m_Node[next].m_AxesId = bones.IsHumanBone(node) ? nextAxes++ : -1;
        humanOfAvatar[std::size_t(node)] = next++;
    }

    SkeletonPose* humanPose = kinetra::skeleton::CreateSkeletonPose<math::trsX>(humanSkeleton, allocator);
    kinetra::human::Human* human = kinetra::human::CreateHuman(humanSkeleton, humanPose, 0, humanSkeleton->m_AxesCount, allocator);
    if (human == nullptr || humanPose == nullptr)
        return NorvoStr("Out of memory building the human");
    // Gives -1 in two cases: the bone has no avatar node, or its node was left out because its
    // chain does not reach the hips.
    auto humanNodeOf = [&](int avatarNode) { return avatarNode >= 0 ? humanOfAvatar[std::size_t(avatarNode)] : -1; };
    for (int k = 0; k < kinetra::human::kLastBone; ++k)
        human->m_HumanBoneIndex[k] = humanNodeOf(bones.nodeOfBody[k]);
    // A hand is made when at least one of its fingers found a node. A null hand is skipped in the
    // steps below and also sets the flag that tells whether the human has that hand.
    kinetra::hand::Hand* leftHand = bones.leftCount > 0 ? kinetra::hand::CreateHand(allocator) : nullptr;
    kinetra::hand::Hand* rightHand = bones.rightCount > 0 ? kinetra::hand::CreateHand(allocator) : nullptr;
    for (int f = 0; f < kinetra::hand::kLastBone; ++f)
    {
        if (leftHand != nullptr)
            leftHand->m_HandBoneIndex[f] = humanNodeOf(bones.nodeOfLeftFinger[f]);
        if (rightHand != nullptr)
            rightHand->m_HandBoneIndex[f] = humanNodeOf(bones.nodeOfRightFinger[f]);
    }
    human->m_LeftHand = leftHand;
    human->m_RightHand = rightHand;
    human->m_HasLeftHand = leftHand != nullptr;
    human->m_HasRightHand = rightHand != nullptr;
    human->m_ArmTwist = description.m_ArmTwist;
    human->m_ForeArmTwist = description.m_ForeArmTwist;
    human->m_UpperLegTwist = description.m_UpperLegTwist;
    human->m_LegTwist = description.m_LegTwist;
    human->m_ArmStretch = description.m_ArmStretch;
    human->m_LegStretch = description.m_LegStretch;
    human->m_FeetSpacing = description.m_FeetSpacing;
    human->m_HasTDoF = description.m_HasTDoF;

    // The human's global reference pose, measured from the hips' parent.
    SkeletonPose* global = kinetra::skeleton::CreateSkeletonPose<math::trsX>(humanSkeleton, allocator);
    if (global == nullptr)
        return NorvoStr("Out of memory building the human");
    kinetra::skeleton::SkeletonPoseCopy(&avatarSkeleton, &globalReference, humanSkeleton, global);
    global->m_X[0] = math::trsIdentity();
    kinetra::human::HumanAdjustMass(human);
    kinetra::human::HumanSetupAxes(human, global);
    kinetra::human::HumanSetupCollider(human, global);
    // The last argument tells the left hand from the right.
    if (leftHand != nullptr)
        kinetra::hand::HandSetupAxes(leftHand, global, humanSkeleton, true);
    if (rightHand != nullptr)
        kinetra::hand::HandSetupAxes(rightHand, global, humanSkeleton, false);
    // Retargeting divides by the scale: a rig whose mass centre is not above
    // its root cannot be a human.
    if (!(human->m_Scale > 0.0f))
        return NorvoStr("Human scale must be positive");

    // Done after the axes setup, so that nothing the setup writes can replace the limits of the
    // description.
    for (int k = 0; k < HumanTrait::Body::GetBoneCount(); ++k)
        ApplyModifiedLimit(description, HumanTrait::Body::GetBoneName(k), human->m_HumanBoneIndex[k], *humanSkeleton);
    for (int f = 0; f < kinetra::hand::kLastBone; ++f)
    {
        if (leftHand != nullptr)
            ApplyModifiedLimit(description, HumanTrait::LeftFinger::GetBoneName(f), leftHand->m_HandBoneIndex[f], *humanSkeleton);
        if (rightHand != nullptr)
            ApplyModifiedLimit(description, HumanTrait::RightFinger::GetBoneName(f), rightHand->m_HandBoneIndex[f], *humanSkeleton);
    }
    humanOut = human;
    return NorvoStr();
}

// The chain from the topmost node down to node, ending early at a node
// without parent.
Skeleton* BuildRootMotionSkeleton(const Skeleton& avatarSkeleton, int node, kinetra::memory::Allocator& allocator)
{
    // Collected from the node upwards, so the chain holds the topmost node last. It has at least
    // one entry, as the caller passes a node that was found.
    std::vector<int> chain;
    for (int walk = node; walk != -1; walk = avatarSkeleton.m_Node[walk].m_ParentId)
        chain.push_back(walk);
    Skeleton* skeleton = kinetra::skeleton::CreateSkeleton(int(chain.size()), 0, allocator);
    if (skeleton == nullptr)
        return nullptr;
    for (std::uint32_t j = 0; j < skeleton->m_Count; ++j)
    {
        // Reads the chain backwards to put the topmost node first. For a chain of 4, 1, 0 the
        // skeleton gets the IDs of 0, 1, 4 and the parents -1, 0, 1.
        skeleton->m_ID[j] = avatarSkeleton.m_ID[chain[chain.size() - 1 - j]];
        skeleton->m_Node[j].m_ParentId = int(j) - 1;
        skeleton->m_Node[j].m_AxesId = -1;
    }
    return skeleton;
}
} // namespace

// Returns an empty string on success, otherwise a message that already carries the object's name.
NorvoStr AvatarBuilder::BuildAvatar(Avatar& avatar, const Norvo::GameObject& gameObject, bool, const HumanDescription& description,
                                    Options options)
{
    PROFILER_AUTO(gAvatarBuildMarker);
    NamedTransformMap map;
    // From here on the position in map is the node number, so the order of map must not change.
    const NorvoStr mapMessage = GenerateAvatarMap(gameObject, map, description, false, options.avatarType, options.useMask);
    if (!mapMessage.empty())
        return BuildMessage(gameObject, mapMessage);

    kinetra::memory::ChainedAllocator allocator(kAvatarBuildChunkBytes);
    Avatar::TOSMap table;
    const int count = int(map.size());
    Skeleton* avatarSkeleton = kinetra::skeleton::CreateSkeleton(count, 0, allocator);
    SkeletonPose* reference = kinetra::skeleton::CreateSkeletonPose<math::trsX>(avatarSkeleton, allocator);
    SkeletonPose* global = kinetra::skeleton::CreateSkeletonPose<math::trsX>(avatarSkeleton, allocator);
    SkeletonPose* scene = kinetra::skeleton::CreateSkeletonPose<math::trsX>(avatarSkeleton, allocator);
    // An empty map needs no array, so null counts as a failure below only when count is not 0.
    std::uint32_t* nameIDs = count != 0 ? static_cast<std::uint32_t*>(allocator.Allocate(sizeof(std::uint32_t) * std::size_t(count), 4)) : nullptr;
    if (avatarSkeleton == nullptr || int(avatarSkeleton->m_Count) != count || reference == nullptr || global == nullptr || scene == nullptr ||
        (count != 0 && nameIDs == nullptr))
        return BuildMessage(gameObject, NorvoStr("Out of memory building the avatar skeleton"));

    // Filled completely before parents are looked up, so a parent is found wherever it stands in
    // the map. A parent outside the map, such as that of the topmost object, gives -1.
    std::unordered_map<const Transform*, int> nodeOfTransform;
    for (int i = 0; i < count; ++i)
        nodeOfTransform.emplace(map[std::size_t(i)].transform, i);
    for (int i = 0; i < count; ++i)
    {
        const auto parent = nodeOfTransform.find(map[std::size_t(i)].transform->GetParent());
        avatarSkeleton->m_Node[i].m_ParentId = parent != nodeOfTransform.end() ? parent->second : -1;
        avatarSkeleton->m_Node[i].m_AxesId = -1;
        // The ID comes from the whole path and the name ID from the last component alone, so
        // A/Hand and B/Hand share a name ID.
        avatarSkeleton->m_ID[i] = ProccessString(table, map[std::size_t(i)].path);
        nameIDs[i] = NameIDOfPath(map[std::size_t(i)].path);
    }

    // The local reference pose is filled in rising priority: identity, then the scene's transforms
    // if asked for, then the skeleton entries of the description. A node that no later source
    // covers keeps the earlier value.
    for (int i = 0; i < count; ++i)
        reference->m_X[i] = math::trsIdentity();
    if (options.readTransform)
        ReadFromLocalTransformToSkeletonPose(*reference, map);
    for (std::size_t k = 0; k < description.m_Skeleton.size(); ++k)
    {
        const SkeletonBone& bone = description.m_Skeleton[k];
        // The first skeleton entry stands for the topmost node and is dropped if the names differ,
        // so it cannot land on a deeper node of the same name. Later entries are searched from
        // node 1 on. If two entries reach the same node, the later one stays.
        const int node = k == 0 ? (count != 0 && map[0].name == bone.m_Name ? 0 : -1) : FirstEntryNamed(map, bone.m_Name, 1);
        if (node >= 0)
            reference->m_X[node] = TransformOfSkeletonBone(bone);
    }
    // Must follow the last write to reference, because BuildHuman and the root motion transform
    // work from this global pose.
    kinetra::skeleton::SkeletonPoseComputeGlobal(avatarSkeleton, reference, global);
    // The scene pose is read regardless of readTransform and is not changed by the description, so
    // it can differ from the reference pose.
    ReadFromLocalTransformToSkeletonPose(*scene, map);

    kinetra::human::Human* human = nullptr;
    Skeleton* rootMotionSkeleton = nullptr;
    int rootMotionIndex = -1;
    math::trsX rootMotionX = math::trsIdentity();
    // A human gets no root motion data from here: the skeleton stays null, the index -1 and the
    // transform identity.
    if (options.avatarType == kHumanoid)
    {
        const NorvoStr humanMessage = BuildHuman(map, description, *avatarSkeleton, *global, allocator, human);
        if (!humanMessage.empty())
            return BuildMessage(gameObject, humanMessage);
    }
    else
    {
        const int node = description.m_RootMotionBoneName.empty() ? -1 : FirstEntryNamed(map, description.m_RootMotionBoneName);
        if (node >= 0)
        {
            rootMotionIndex = node;
            // Taken from the global pose, so it includes the transforms of the node's parents and
            // not just its own.
            rootMotionX = global->m_X[node];
            rootMotionSkeleton = BuildRootMotionSkeleton(*avatarSkeleton, node, allocator);
        }
    }

    kinetra::animation::AvatarConstant* constant = kinetra::animation::CreateAvatarConstant(
        avatarSkeleton, reference, scene, human, rootMotionSkeleton, rootMotionIndex, rootMotionX, allocator);
    if (constant == nullptr)
        return BuildMessage(gameObject, NorvoStr("Out of memory building the avatar"));
    // The name IDs are attached after creation because CreateAvatarConstant takes no argument for
    // them. There is one per node, in node order.
    constant->m_SkeletonNameIDCount = std::uint32_t(count);
    constant->m_SkeletonNameIDArray = nameIDs;
    // The avatar receives the constant together with the table that was filled while the path IDs
    // were made.
    avatar.SetAsset(constant, table);
    return NorvoStr();
}
