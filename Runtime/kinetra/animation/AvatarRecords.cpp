/*
 * Creates, checks, upgrades and destroys the records an avatar is evaluated with: one shared
 * constant plus the input, memory, workspace, output and node states built beside it. The constant
 * drives the rest: it counts as humanoid only when its human record has a skeleton with at least
 * one node, and that answer decides which human buffers the workspace and output receive. Index
 * maps in the constant tie human and root motion nodes to avatar nodes, with -1 for no
 * counterpart. Storage comes from the allocator passed in, so a record must be destroyed with the
 * allocator that created it.
 */
#include "Runtime/kinetra/animation/Avatar.h"

#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/kinetra/human/HumanPose.h"

#include <cmath>
#include <new>

namespace kinetra
{
namespace animation
{
namespace
{
// The requested alignment can only raise the type's own: asking for 16 on a type that needs 4
// gives 16, asking for 4 on one that needs 16 still gives 16. On failure no constructor runs and
// the result is null.
template<class T>
T* AvatarAllocate(memory::Allocator& allocator, std::size_t align = alignof(T))
{
    void* p = allocator.Allocate(sizeof(T), align < alignof(T) ? alignof(T) : align);
    return p != nullptr ? new (p) T() : nullptr;
}

// Counterpart of AvatarAllocate. Null is accepted, so optional members can be passed without a
// test. Only the object itself is released; whatever it points at must be freed first.
template<class T>
void AvatarFree(T* p, memory::Allocator& allocator)
{
    if (p == nullptr)
        return;
    p->~T();
    allocator.Deallocate(p);
}

// Null means either a count of zero or a failed allocation. Entries start at 0, which is a real
// node index and not "none", so a caller that needs "none" has to write -1 itself.
std::int32_t* AvatarAllocateIndices(std::uint32_t count, memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    std::int32_t* indices = static_cast<std::int32_t*>(allocator.Allocate(sizeof(std::int32_t) * count, 4));
    if (indices != nullptr)
        for (std::uint32_t i = 0; i < count; ++i)
            indices[i] = 0;
    return indices;
}

// A missing skeleton counts as zero nodes, which makes the later range checks accept nothing but
// -1.
std::uint32_t AvatarNodeCount(const skeleton::Skeleton* s)
{
    return s != nullptr ? s->m_Count : 0;
}

// -1 stands for "none" and passes even when count is 0. With a count of 5, the values -1 to 4 pass
// while -2 and 5 fail. The sign is tested before the cast so that a negative value is never
// compared as a huge unsigned one.
bool AvatarIndexInRange(std::int32_t index, std::uint32_t count)
{
    return index == -1 || (index >= 0 && std::uint32_t(index) < count);
}

// Parents before their children, joint records and both arrays present.
bool AvatarValidSkeleton(const skeleton::Skeleton& s)
{
    if (s.m_Count != 0 && (s.m_Node.IsNull() || s.m_ID.IsNull()))
        return false;
    if (s.m_AxesCount != 0 && s.m_AxesArray.IsNull())
        return false;
    // A parent index must be -1 or lower than the node's own: node 3 may name 0, 1 or 2. Node 0 is
    // therefore a root, loops cannot occur, and one forward pass meets each parent before its
    // children. Several roots are allowed.
    for (std::uint32_t i = 0; i < s.m_Count; ++i)
    {
        const skeleton::Node& node = s.m_Node[i];
        if (node.m_ParentId != -1 && !(node.m_ParentId >= 0 && std::uint32_t(node.m_ParentId) < i))
            return false;
        if (!AvatarIndexInRange(node.m_AxesId, s.m_AxesCount))
            return false;
    }
    return true;
}

// A missing pose passes, so a caller that requires one tests for null itself. A pose may hold more
// entries than the skeleton has nodes, but not fewer.
bool AvatarValidPose(const skeleton::SkeletonPose* pose, std::uint32_t nodes)
{
    return pose == nullptr || (pose->m_Count >= nodes && (pose->m_Count == 0 || !pose->m_X.IsNull()));
}

// Here needed is the number of source nodes the map must cover and range is the node count of the
// skeleton it points into. With needed 3 and range 10, {0, 4, -1} passes and {0, 10, 2} fails. An
// empty map is valid only when nothing needs covering; entries beyond needed are still checked.
bool AvatarValidMap(const OffsetPtr<std::int32_t>& map, std::uint32_t count, std::uint32_t needed, std::uint32_t range)
{
    if (count == 0)
        return needed == 0;
    if (map.IsNull() || count < needed)
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!AvatarIndexInRange(map[i], range))
            return false;
    return true;
}

// A missing hand passes here; AvatarValidHuman decides from its flags whether one has to exist.
bool AvatarValidHand(const hand::Hand* h, std::uint32_t nodes)
{
    if (h == nullptr)
        return true;
    for (std::int32_t index : h->m_HandBoneIndex)
        if (!AvatarIndexInRange(index, nodes))
            return false;
    return true;
}

// The human's index maps live in the constant, not in the human record, which is why both are
// passed along with the avatar's node count.
bool AvatarValidHuman(const human::Human& h, std::uint32_t avatarNodes, const AvatarConstant& constant)
{
    if (h.m_Skeleton.IsNull())
        return false;
    const skeleton::Skeleton& s = *h.m_Skeleton;
    if (!AvatarValidSkeleton(s))
        return false;
    const std::uint32_t nodes = s.m_Count;
    if (nodes == 0)
        return true; // not a humanoid: nothing follows its indices
    // For a humanoid the pose is mandatory, and AvatarValidPose alone would let null through.
    if (h.m_SkeletonPose.IsNull() || !AvatarValidPose(h.m_SkeletonPose.Get(), nodes))
        return false;
    float mass = 0.0f;
    for (int b = 0; b < human::kLastBone; ++b)
    {
        if (!AvatarIndexInRange(h.m_HumanBoneIndex[b], nodes) || !AvatarIndexInRange(h.m_ColliderIndex[b], h.m_ColliderCount))
            return false;
        // The range check above accepts -1 for every bone; required bones must also name an actual
        // node.
        if (human::RequiredBone(unsigned(b)) && h.m_HumanBoneIndex[b] < 0)
            return false;
        if (!std::isfinite(h.m_HumanBoneMass[b]) || h.m_HumanBoneMass[b] < 0.0f)
            return false;
        mass += h.m_HumanBoneMass[b];
    }
    // Single bones may weigh nothing, but not all of them: masses of 0, 0 and 2.5 pass, all zeros
    // fail. The scale must be finite and above zero.
    if (!(mass > 0.0f) || !std::isfinite(h.m_Scale) || !(h.m_Scale > 0.0f))
        return false;
    // A raised flag demands its hand record. The reverse is tolerated: a hand present without its
    // flag is still range checked below.
    if ((h.m_HasLeftHand && h.m_LeftHand.IsNull()) || (h.m_HasRightHand && h.m_RightHand.IsNull()))
        return false;
    if (!AvatarValidHand(h.m_LeftHand.Get(), nodes) || !AvatarValidHand(h.m_RightHand.Get(), nodes))
        return false;
    if ((h.m_ColliderCount != 0 && h.m_ColliderArray.IsNull()) || (h.m_HandlesCount != 0 && h.m_Handles.IsNull()))
        return false;
    // The parent index is unsigned, so "no parent" is all bits set, the unsigned form of -1. Other
    // values must be below kLastBone.
    for (std::uint32_t i = 0; i < h.m_HandlesCount; ++i)
        if (h.m_Handles[i].m_ParentHumanIndex >= std::uint32_t(human::kLastBone) && h.m_Handles[i].m_ParentHumanIndex != 0xFFFFFFFFu)
            return false;
    // The forward map must cover every human node and point into the avatar. The reverse map may
    // be absent; if present it must cover every avatar node and point into the human skeleton.
    return AvatarValidMap(constant.m_HumanSkeletonIndexArray, constant.m_HumanSkeletonIndexCount, nodes, avatarNodes) &&
           (constant.m_HumanSkeletonReverseIndexCount == 0 ||
            AvatarValidMap(constant.m_HumanSkeletonReverseIndexArray, constant.m_HumanSkeletonReverseIndexCount, avatarNodes, nodes));
}
} // namespace

// Lets data that stores these two fields as m_Skeleton and m_SkeletonPose load into the members
// with the longer names.
void AvatarConstant::InitializeClass()
{
    RegisterAllowNameConversion("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterAllowNameConversion("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}

// The tests run from the outside in, so each pointer is known to be set before it is followed. A
// human record without bones gives false.
bool AvatarIsHuman(const AvatarConstant* constant)
{
    return constant != nullptr && !constant->m_Human.IsNull() && !constant->m_Human->m_Skeleton.IsNull() &&
           constant->m_Human->m_Skeleton->m_Count > 0;
}

// The avatar skeleton is checked first because its node count bounds the checks that follow.
// Having no avatar skeleton is not an error in itself, but then indices into it can only be -1.
bool IsValidAvatarConstant(const AvatarConstant& constant)
{
    const skeleton::Skeleton* avatar = constant.m_AvatarSkeleton.Get();
    if (avatar != nullptr && !AvatarValidSkeleton(*avatar))
        return false;
    const std::uint32_t nodes = AvatarNodeCount(avatar);
    if (!AvatarValidPose(constant.m_AvatarSkeletonPose.Get(), nodes) || !AvatarValidPose(constant.m_DefaultPose.Get(), nodes))
        return false;
    if (constant.m_SkeletonNameIDCount != 0 && constant.m_SkeletonNameIDArray.IsNull())
        return false;
    if (!AvatarIndexInRange(constant.m_RootMotionBoneIndex, nodes))
        return false;
    if (!constant.m_Human.IsNull() && !AvatarValidHuman(*constant.m_Human, nodes, constant))
        return false;
    const skeleton::Skeleton* rootMotion = constant.m_RootMotionSkeleton.Get();
    // The root motion pose and map are both optional, but a map that exists must cover each root
    // motion node and point into the avatar skeleton. A map count without a root motion skeleton
    // fails.
    if (rootMotion != nullptr)
    {
        if (!AvatarValidSkeleton(*rootMotion) || !AvatarValidPose(constant.m_RootMotionSkeletonPose.Get(), rootMotion->m_Count))
            return false;
        if (constant.m_RootMotionSkeletonIndexCount != 0 &&
            !AvatarValidMap(constant.m_RootMotionSkeletonIndexArray, constant.m_RootMotionSkeletonIndexCount, rootMotion->m_Count, nodes))
            return false;
    }
    else if (constant.m_RootMotionSkeletonIndexCount != 0)
        return false;
    return true;
}

// The constant keeps the given pointers and does not copy what they refer to, so those objects
// must outlive it. Index maps are built here and belong to the constant. A human takes precedence:
// when one is passed, no root motion map is built even if a root motion bone is set.
AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* avatarSkeleton, skeleton::SkeletonPose* avatarSkeletonPose,
                                     skeleton::SkeletonPose* defaultPose, human::Human* human, skeleton::Skeleton* rootMotionSkeleton,
                                     int rootMotionBoneIndex, const math::trsX& rootMotionBoneX, memory::Allocator& allocator)
{
    AvatarConstant* c = AvatarAllocate<AvatarConstant>(allocator, 16);
    if (c == nullptr)
        return nullptr;
    c->m_AvatarSkeleton = avatarSkeleton;
    c->m_AvatarSkeletonPose = avatarSkeletonPose;
    c->m_DefaultPose = defaultPose;
    c->m_Human = human;
    c->m_RootMotionSkeleton = rootMotionSkeleton;
    c->m_RootMotionBoneIndex = rootMotionBoneIndex;
    c->m_RootMotionBoneX = rootMotionBoneX;
    if (human != nullptr)
    {
        const skeleton::Skeleton* humanSkeleton = human->m_Skeleton.Get();
        const std::uint32_t humanNodes = AvatarNodeCount(humanSkeleton);
        const std::uint32_t avatarNodes = AvatarNodeCount(avatarSkeleton);
        if (humanNodes != 0 && avatarSkeleton != nullptr)
        {
            std::int32_t* map = AvatarAllocateIndices(humanNodes, allocator);
            // Entry i receives the avatar node that matches human node i.
            skeleton::SkeletonBuildIndexArray(map, humanSkeleton, avatarSkeleton);
            c->m_HumanSkeletonIndexArray = map;
            c->m_HumanSkeletonIndexCount = humanNodes;
            if (avatarNodes != 0)
            {
                std::int32_t* reverse = AvatarAllocateIndices(avatarNodes, allocator);
                // The finished forward map is an input here, so the two builds cannot change
                // places.
                skeleton::SkeletonBuildReverseIndexArray(reverse, map, humanSkeleton, avatarSkeleton);
                c->m_HumanSkeletonReverseIndexArray = reverse;
                c->m_HumanSkeletonReverseIndexCount = avatarNodes;
            }
        }
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr && avatarSkeleton != nullptr && rootMotionSkeleton->m_Count != 0)
    {
        // Without a human, the map leads from root motion nodes to avatar nodes, and is built only
        // when a root motion bone is named and both skeletons exist.
        std::int32_t* map = AvatarAllocateIndices(rootMotionSkeleton->m_Count, allocator);
        skeleton::SkeletonBuildIndexArray(map, rootMotionSkeleton, avatarSkeleton);
        c->m_RootMotionSkeletonIndexArray = map;
        c->m_RootMotionSkeletonIndexCount = rootMotionSkeleton->m_Count;
    }
    return c;
}

// Releases the three index arrays and the record. The skeletons, poses and human it points at are
// left alone.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // The arrays go first, since their pointers are stored in the record freed last.
    allocator.Deallocate(constant->m_HumanSkeletonIndexArray.Get());
    allocator.Deallocate(constant->m_HumanSkeletonReverseIndexArray.Get());
    allocator.Deallocate(constant->m_RootMotionSkeletonIndexArray.Get());
    AvatarFree(constant, allocator);
}

// The steps add up by stored version: version 1 can run both, version 2 only the second, version 3
// neither. Both derive their data from the avatar skeleton, so without one nothing is done.
void AvatarConstantUpgrade(AvatarConstant* constant, int storedVersion, memory::Allocator& allocator)
{
    const skeleton::Skeleton* avatar = constant->m_AvatarSkeleton.Get();
    if (avatar == nullptr)
        return;
    // The root motion skeleton becomes a full copy of the avatar skeleton, with a pose of its own.
    if (storedVersion <= 1 && constant->m_RootMotionBoneIndex != -1)
    {
        skeleton::Skeleton* copy = skeleton::CreateSkeleton(int(avatar->m_Count), int(avatar->m_AxesCount), allocator);
        skeleton::SkeletonCopy(avatar, copy);
        skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose<math::trsX>(copy, allocator);
        if (!constant->m_AvatarSkeletonPose.IsNull())
            skeleton::SkeletonPoseCopy(constant->m_AvatarSkeletonPose.Get(), pose);
        std::int32_t* map = AvatarAllocateIndices(avatar->m_Count, allocator);
        // The copy has the same nodes in the same order, so each maps to itself: three nodes give
        // {0, 1, 2}.
        for (std::uint32_t i = 0; i < avatar->m_Count; ++i)
            map[i] = std::int32_t(i);
        constant->m_RootMotionSkeleton = copy;
        constant->m_RootMotionSkeletonPose = pose;
        constant->m_RootMotionSkeletonIndexArray = map;
        constant->m_RootMotionSkeletonIndexCount = avatar->m_Count;
    }
    if (storedVersion <= 2 && AvatarIsHuman(constant))
    {
        const std::uint32_t nodes = avatar->m_Count;
        std::int32_t* reverse = AvatarAllocateIndices(nodes, allocator);
        // Avatar nodes that no human node maps to must read as -1; the zeros from the allocation
        // would tie them to human node 0.
        for (std::uint32_t j = 0; j < nodes; ++j)
            reverse[j] = -1;
        // Limits the loop to the entries the forward map holds: 20 human nodes with 15 entries
        // visits 15.
        std::uint32_t humanNodes = constant->m_Human->m_Skeleton->m_Count;
        if (humanNodes > constant->m_HumanSkeletonIndexCount)
            humanNodes = constant->m_HumanSkeletonIndexCount;
        // Inverts the forward map. For four avatar nodes, {2, 0, -1} becomes {1, -1, 0, -1}.
        // Entries outside the avatar are skipped, and if two human nodes share an avatar node the
        // later one wins.
        for (std::uint32_t i = 0; i < humanNodes; ++i)
        {
            const std::int32_t j = constant->m_HumanSkeletonIndexArray[i];
            if (j >= 0 && std::uint32_t(j) < nodes)
                reverse[j] = std::int32_t(i);
        }
        constant->m_HumanSkeletonReverseIndexArray = reverse;
        constant->m_HumanSkeletonReverseIndexCount = nodes;
    }
}

// Starting values are the same for every avatar, so the constant is not consulted.
AvatarInput* CreateAvatarInput(const AvatarConstant*, memory::Allocator& allocator)
{
    AvatarInput* input = AvatarAllocate<AvatarInput>(allocator);
    if (input == nullptr)
        return nullptr;
    input->m_DeltaTime = 0.0f;
    input->m_TargetIndex = -1;
    input->m_TargetTime = 1.0f;
    input->m_FeetPivotActive = 1.0f;
    input->m_StabilizeFeet = false;
    input->m_LayersAffectMassCenter = false;
    input->m_LinearVelocityBlending = false;
    input->m_IKOnFeet = false;
    return input;
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    AvatarFree(input, allocator);
}

// Nothing here depends on the avatar either: transforms begin at identity, the pivot weight at
// 0.5, and m_FirstEval is raised.
AvatarMemory* CreateAvatarMemory(const AvatarConstant*, memory::Allocator& allocator)
{
    AvatarMemory* m = AvatarAllocate<AvatarMemory>(allocator, 16);
    if (m == nullptr)
        return nullptr;
    m->m_AvatarX = m->m_LeftFootX = m->m_RightFootX = math::trsIdentity();
    m->m_Pivot = math::_float4(0.0f);
    m->m_PivotWeight = 0.5f;
    m->m_FirstEval = true;
    m->m_SkeletonPoseOutputReady = false;
    return m;
}

void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator)
{
    AvatarFree(memory, allocator);
}

// The constant may be null, which yields a workspace without human poses, as for a generic avatar.
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant* constant, memory::Allocator& allocator)
{
    AvatarWorkspace* w = AvatarAllocate<AvatarWorkspace>(allocator, 16);
    if (w == nullptr)
        return nullptr;
    // Cleared up front because the poses are created only for humanoids, and
    // DestroyAvatarWorkspace reads all three pointers regardless.
    w->m_HumanLocalPose = w->m_HumanGlobalPose = w->m_HumanWorkPose = nullptr;
    w->m_AvatarX = math::trsIdentity();
    w->m_ComputeHints = w->m_IKPassPending = w->m_WritePending = false;
    if (AvatarIsHuman(constant) && !constant->m_AvatarSkeleton.IsNull())
    {
        const skeleton::Skeleton* s = constant->m_Human->m_Skeleton.Get();
        // These poses are sized by the human skeleton, not by the avatar's, which may have a
        // different node count.
        w->m_HumanLocalPose = skeleton::CreateSkeletonPose<math::trsX>(s, allocator);
        w->m_HumanGlobalPose = skeleton::CreateSkeletonPose<math::trsX>(s, allocator);
        w->m_HumanWorkPose = skeleton::CreateSkeletonPose<math::trsX>(s, allocator);
    }
    return w;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    skeleton::DestroySkeletonPose(workspace->m_HumanWorkPose, allocator);
    skeleton::DestroySkeletonPose(workspace->m_HumanGlobalPose, allocator);
    skeleton::DestroySkeletonPose(workspace->m_HumanLocalPose, allocator);
    AvatarFree(workspace, allocator);
}

namespace
{
// The output is cleared before it is handed out; a failed allocation is passed on as null.
MotionOutput* AvatarCreateMotionOutput(memory::Allocator& allocator)
{
    MotionOutput* motion = AvatarAllocate<MotionOutput>(allocator, 16);
    if (motion != nullptr)
        MotionOutputClear(motion);
    return motion;
}
} // namespace

// Unlike CreateAvatarWorkspace, this needs a constant that is not null. Parts that do not apply to
// the avatar stay unset.
AvatarOutput* CreateAvatarOutput(const AvatarConstant* constant, bool keepsTransformHierarchy, bool applyRootMotion,
                                 memory::Allocator& allocator)
{
    AvatarOutput* out = AvatarAllocate<AvatarOutput>(allocator);
    if (out == nullptr)
        return nullptr;
    *out = AvatarOutput{};
    const skeleton::Skeleton* avatar = constant->m_AvatarSkeleton.Get();
    // A generic avatar read from a file still holds a human record, without
    // bones: the humanoid records are for humanoids only.
    const bool hasHuman = AvatarIsHuman(constant);
    // At most one pose is created. Without a transform hierarchy, an avatar with nodes gets the
    // affine pose; with one, only a humanoid gets the TRS pose, and a generic avatar gets neither.
    if (!keepsTransformHierarchy && avatar != nullptr && avatar->m_Count > 0)
        out->m_SkeletonPoseAffine = skeleton::CreateSkeletonPose<math::affineX>(avatar, allocator);
    else if (keepsTransformHierarchy && hasHuman && avatar != nullptr)
        out->m_SkeletonPoseTRS = skeleton::CreateSkeletonPose<math::trsX>(avatar, allocator);
    // Any one of the three reasons is enough, so a generic avatar without a root motion bone still
    // gets a motion output when root motion is applied.
    if (hasHuman || constant->m_RootMotionBoneIndex != -1 || applyRootMotion)
        out->m_MotionOutput = AvatarCreateMotionOutput(allocator);
    if (hasHuman)
    {
        out->m_BaseLayerHumanPose = AvatarAllocate<human::HumanPose>(allocator, 16);
        out->m_HumanPose = AvatarAllocate<human::HumanPose>(allocator, 16);
    }
    return out;
}

// The dynamic values and their mask are not created by CreateAvatarOutput, yet they are destroyed
// here: once attached, they belong to the output.
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->m_DynamicValues, allocator);
    DestroyValueArrayMask(output->m_DynamicValuesMask, allocator);
    skeleton::DestroySkeletonPose(output->m_SkeletonPoseTRS, allocator);
    skeleton::DestroySkeletonPose(output->m_SkeletonPoseAffine, allocator);
    AvatarFree(output->m_MotionOutput, allocator);
    AvatarFree(output->m_HumanPose, allocator);
    AvatarFree(output->m_BaseLayerHumanPose, allocator);
    AvatarFree(output, allocator);
}

// The values and their mask are built from the same description, so they match in layout. The
// remaining buffers depend on the flags and stay null when not needed.
AnimationNodeState* CreateAnimationNodeState(const ValueArrayConstant& values, bool hasRootMotion, bool isHuman,
                                             bool layersAffectMassCenter, memory::Allocator& allocator)
{
    AnimationNodeState* state = AvatarAllocate<AnimationNodeState>(allocator);
    if (state == nullptr)
        return nullptr;
    *state = AnimationNodeState{};
    state->m_NodeValues = CreateValueArray(&values, allocator);
    state->m_NodeValuesMask = CreateValueArrayMask(&values, allocator);
    if (hasRootMotion || isHuman)
        state->m_MotionOutput = AvatarCreateMotionOutput(allocator);
    if (isHuman)
    {
        state->m_HumanPose = AvatarAllocate<human::HumanPose>(allocator, 16);
        // The separate base layer pose exists only while layers do not affect the mass center.
        if (!layersAffectMassCenter)
            state->m_BaseLayerHumanPose = AvatarAllocate<human::HumanPose>(allocator, 16);
    }
    return state;
}

// Buffers the flags left out are null and AvatarFree skips them, so the creation flags need not be
// known here.
void DestroyAnimationNodeState(AnimationNodeState* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    DestroyValueArray(state->m_NodeValues, allocator);
    DestroyValueArrayMask(state->m_NodeValuesMask, allocator);
    AvatarFree(state->m_MotionOutput, allocator);
    AvatarFree(state->m_HumanPose, allocator);
    AvatarFree(state->m_BaseLayerHumanPose, allocator);
    AvatarFree(state, allocator);
}

// Both states and their value arrays must exist. The optional buffers are copied only when both
// sides have them, and the destination's buffer is otherwise left as it was.
void CopyAnimationNodeState(const AnimationNodeState* src, AnimationNodeState* dst, bool hasRootMotion, bool isHuman,
                            const human::HumanPoseMask& humanMask)
{
    ValueArrayCopy(src->m_NodeValues, dst->m_NodeValues);
    // Mind the argument order: the mask copy takes the destination first, the value copy above
    // takes the source first.
    CopyValueMask(dst->m_NodeValuesMask, src->m_NodeValuesMask);
    if (src->m_MotionOutput != nullptr && dst->m_MotionOutput != nullptr)
        MotionOutputCopy(dst->m_MotionOutput, src->m_MotionOutput, hasRootMotion, isHuman, humanMask);
    if (!isHuman)
        return;
    if (src->m_HumanPose != nullptr && dst->m_HumanPose != nullptr)
        human::HumanPoseCopy(*dst->m_HumanPose, *src->m_HumanPose, humanMask);
    // Tested apart from the main pose because a state can have one without the other: if layers
    // affect the mass center, only m_HumanPose was created.
    if (src->m_BaseLayerHumanPose != nullptr && dst->m_BaseLayerHumanPose != nullptr)
        human::HumanPoseCopy(*dst->m_BaseLayerHumanPose, *src->m_BaseLayerHumanPose, humanMask);
}
} // namespace animation
} // namespace kinetra
