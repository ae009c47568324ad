#pragma once
// The avatar records: the shared constant (skeletons, human and the index maps
// between them), and per animator the input, the persistent memory, the
// scratch workspace and the output of an evaluation; and the output record of
// one node of the animation graph.
#include "Runtime/kinetra/animation/MotionOutput.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/human/Human.h"

namespace kinetra
{
namespace animation
{
struct AvatarConstant
{
    static const int kVersion = 3;

    OffsetPtr<skeleton::Skeleton> m_AvatarSkeleton;
    OffsetPtr<skeleton::SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<skeleton::SkeletonPose> m_DefaultPose;
    std::uint32_t m_SkeletonNameIDCount;
    OffsetPtr<std::uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<human::Human> m_Human;
    std::uint32_t m_HumanSkeletonIndexCount;
    OffsetPtr<std::int32_t> m_HumanSkeletonIndexArray;
    std::uint32_t m_HumanSkeletonReverseIndexCount;
    OffsetPtr<std::int32_t> m_HumanSkeletonReverseIndexArray;
    std::int32_t m_RootMotionBoneIndex;
    math::trsX m_RootMotionBoneX;
    OffsetPtr<skeleton::Skeleton> m_RootMotionSkeleton;
    OffsetPtr<skeleton::SkeletonPose> m_RootMotionSkeletonPose;
    std::uint32_t m_RootMotionSkeletonIndexCount;
    OffsetPtr<std::int32_t> m_RootMotionSkeletonIndexArray;

    AvatarConstant()
        : m_SkeletonNameIDCount(0), m_HumanSkeletonIndexCount(0), m_HumanSkeletonReverseIndexCount(0), m_RootMotionBoneIndex(-1),
          m_RootMotionBoneX(math::trsIdentity()), m_RootMotionSkeletonIndexCount(0)
    {
    }
    // Registers the older names of the first two fields.
    static void InitializeClass();
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct AvatarInput
{
    float m_DeltaTime;
    std::int32_t m_TargetIndex;
    float m_TargetTime;
    float m_FeetPivotActive;
    bool m_StabilizeFeet;
    bool m_LayersAffectMassCenter;
    bool m_LinearVelocityBlending;
    bool m_IKOnFeet;
};

struct alignas(16) AvatarMemory
{
    math::trsX m_AvatarX;
    math::trsX m_LeftFootX;
    math::trsX m_RightFootX;
    math::_float4 m_Pivot;
    float m_PivotWeight;
    bool m_FirstEval;
    bool m_SkeletonPoseOutputReady;

    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct alignas(16) AvatarWorkspace
{
    skeleton::SkeletonPose* m_HumanLocalPose;
    skeleton::SkeletonPose* m_HumanGlobalPose;
    skeleton::SkeletonPose* m_HumanWorkPose;
    math::trsX m_AvatarX;
    bool m_ComputeHints;
    bool m_IKPassPending;
    bool m_WritePending;
};

struct AvatarOutput
{
    ValueArray* m_DynamicValues;
    ValueArrayMask* m_DynamicValuesMask;
    skeleton::SkeletonPoseT<math::trsX>* m_SkeletonPoseTRS;
    skeleton::SkeletonPoseT<math::affineX>* m_SkeletonPoseAffine;
    MotionOutput* m_MotionOutput;
    human::HumanPose* m_BaseLayerHumanPose;
    human::HumanPose* m_HumanPose;
};

struct AnimationNodeState
{
    ValueArray* m_NodeValues;
    ValueArrayMask* m_NodeValuesMask;
    MotionOutput* m_MotionOutput;
    human::HumanPose* m_HumanPose;
    human::HumanPose* m_BaseLayerHumanPose;
};

// A human whose skeleton has at least one node.
bool AvatarIsHuman(const AvatarConstant* constant);
// Every index later code follows lies in range, parents come first, the human's scale and masses are usable.
bool IsValidAvatarConstant(const AvatarConstant& constant);

AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* avatarSkeleton, skeleton::SkeletonPose* avatarSkeletonPose,
                                     skeleton::SkeletonPose* defaultPose, human::Human* human, skeleton::Skeleton* rootMotionSkeleton,
                                     int rootMotionBoneIndex, const math::trsX& rootMotionBoneX, memory::Allocator& allocator);
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

// Rebuilds what data stored before the given version lacks: the root-motion skeleton (1 and older)
// and the reverse human map (2 and older). Entries outside the avatar skeleton are skipped; without
// an avatar skeleton nothing is rebuilt.
void AvatarConstantUpgrade(AvatarConstant* constant, int storedVersion, memory::Allocator& allocator);

AvatarInput* CreateAvatarInput(const AvatarConstant* constant, memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
AvatarMemory* CreateAvatarMemory(const AvatarConstant* constant, memory::Allocator& allocator);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant* constant, memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
AvatarOutput* CreateAvatarOutput(const AvatarConstant* constant, bool keepsTransformHierarchy, bool applyRootMotion,
                                 memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);

AnimationNodeState* CreateAnimationNodeState(const ValueArrayConstant& values, bool hasRootMotion, bool isHuman,
                                             bool layersAffectMassCenter, memory::Allocator& allocator);
void DestroyAnimationNodeState(AnimationNodeState* state, memory::Allocator& allocator);
void CopyAnimationNodeState(const AnimationNodeState* src, AnimationNodeState* dst, bool hasRootMotion, bool isHuman,
                            const human::HumanPoseMask& humanMask);
} // namespace animation
} // namespace kinetra
