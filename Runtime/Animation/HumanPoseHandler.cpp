/*
 * Converts between the transforms below a root and a body position, a body rotation and a flat
 * array of muscles. Both directions start with Prepare, which looks the avatar and root up again
 * and rebuilds the work poses if needed. Reading goes from transforms to avatar pose to human pose
 * and then through RetargetFrom; writing goes through RetargetTo and TwistSolve, fits the human
 * pose under the avatar's nodes and writes the transforms. The work poses are members shared by
 * both directions, so a call overwrites what the last one left, and calls on one handler must not
 * overlap.
 */
#include "Runtime/Animation/HumanPoseHandler.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBinding.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/human/HumanRetarget.h"
#include "Runtime/kinetra/human/HumanSolve.h"

namespace
{
using kinetra::skeleton::SkeletonPose;

// Layout of the muscle array: the body values start at 0, the left hand takes 52 to 71 and the
// right hand 72 to 91, which makes 92 floats. kLastDoF must not exceed 52, or body and hand values
// would share slots.
const int kHumanHandMuscles = 20;
const int kFirstLeftHandMuscle = 52;
const int kFirstRightHandMuscle = 72;

// Returns null for ID 0, for an ID without an object and for an object of another type. Looking
// the pointer up again on each call is how Prepare notices that an object has been destroyed.
template<class T>
T* LiveObject(int instanceID)
{
    return instanceID != 0 ? dynamic_cast<T*>(Object::IDToPointer(instanceID)) : nullptr;
}
} // namespace

// Null arguments are stored as ID 0, which makes Prepare fail later on.
HumanPoseHandler::HumanPoseHandler(Avatar* avatar, Transform* root)
    : m_Allocator(kMemAnimation), m_AvatarConstant(nullptr), m_Root(nullptr), m_AvatarInstanceID(avatar != nullptr ? avatar->GetInstanceID() : 0),
      m_RootInstanceID(root != nullptr ? root->GetInstanceID() : 0), m_AvatarGeneration(0), m_AvatarBindingConstant(nullptr),
      m_AvatarPose(nullptr), m_AvatarGlobalPose(nullptr), m_HumanPose0(nullptr), m_HumanPose1(nullptr), m_HumanPose2(nullptr),
      m_HumanPose3(nullptr), m_HumanPose4(nullptr)
{
    // The result is ignored, because GetHumanPose and SetHumanPose call Prepare again and report
    // failure themselves.
    Prepare();
}

HumanPoseHandler::~HumanPoseHandler()
{
    Release();
}

// Clears the pointers after destroying, so a repeated call, such as the destructor's after a
// failed Prepare, does not free anything twice. With m_AvatarConstant null, the next usable
// constant is bound to differ and triggers Build.
void HumanPoseHandler::Release()
{
    NorvoEngine::Animation::DestroyAvatarBindingConstant(m_AvatarBindingConstant, m_Allocator);
    m_AvatarBindingConstant = nullptr;
    // Holds the addresses of the members, so that the loop can null the members themselves.
    SkeletonPose** const poses[] = {&m_AvatarPose, &m_AvatarGlobalPose, &m_HumanPose0, &m_HumanPose1,
                                    &m_HumanPose2, &m_HumanPose3,       &m_HumanPose4};
    for (SkeletonPose** pose : poses)
    {
        kinetra::skeleton::DestroySkeletonPose(*pose, m_Allocator);
        *pose = nullptr;
    }
    m_AvatarConstant = nullptr;
}

// Overwrites the pointers without freeing them, so Release must come first. Prepare has also
// checked by then that m_Root and the skeletons' constant are usable. The avatar poses follow the
// avatar skeleton and the five human poses the human skeleton, so a node index from one does not
// fit the other.
void HumanPoseHandler::Build(const kinetra::animation::AvatarConstant* constant)
{
    m_AvatarConstant = constant;
    m_AvatarBindingConstant = NorvoEngine::Animation::CreateAvatarBindingConstant(*m_Root, constant, m_Allocator);
    const kinetra::skeleton::Skeleton* avatarSkeleton = constant->m_AvatarSkeleton.Get();
    const kinetra::skeleton::Skeleton* humanSkeleton = constant->m_Human->m_Skeleton.Get();
    m_AvatarPose = kinetra::skeleton::CreateSkeletonPose<math::trsX>(avatarSkeleton, m_Allocator);
    m_AvatarGlobalPose = kinetra::skeleton::CreateSkeletonPose<math::trsX>(avatarSkeleton, m_Allocator);
    SkeletonPose** const humanPoses[] = {&m_HumanPose0, &m_HumanPose1, &m_HumanPose2, &m_HumanPose3, &m_HumanPose4};
    for (SkeletonPose** pose : humanPoses)
        *pose = kinetra::skeleton::CreateSkeletonPose<math::trsX>(humanSkeleton, m_Allocator);
}

// Must succeed before any work pose or m_AvatarConstant is used. The generation is compared
// besides the pointer, since a new constant can sit at the address of the old one.
bool HumanPoseHandler::Prepare()
{
    Avatar* avatar = LiveObject<Avatar>(m_AvatarInstanceID);
    m_Root = LiveObject<Transform>(m_RootInstanceID);
    const kinetra::animation::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    if (m_Root == nullptr || !kinetra::animation::AvatarIsHuman(constant) || constant->m_AvatarSkeleton.IsNull())
    {
        Release();
        return false;
    }
    // The constant a handler was built for dies with the avatar's next SetAsset or read.
    if (constant != m_AvatarConstant || avatar->GetConstantGeneration() != m_AvatarGeneration)
    {
        Release();
        Build(constant);
        m_AvatarGeneration = avatar->GetConstantGeneration();
    }
    // Build does not check its allocations, so they are checked here.
    return m_AvatarBindingConstant != nullptr && m_AvatarPose != nullptr && m_AvatarGlobalPose != nullptr && m_HumanPose0 != nullptr &&
           m_HumanPose1 != nullptr && m_HumanPose2 != nullptr && m_HumanPose3 != nullptr && m_HumanPose4 != nullptr;
}

int HumanPoseHandler::HumanRootNode() const
{
    if (m_AvatarConstant->m_HumanSkeletonIndexCount == 0 || m_AvatarConstant->m_HumanSkeletonIndexArray.IsNull())
        return -1;
    // The first entry maps human node 0. With 20 avatar nodes, an entry of 3 gives 3, while -1 or
    // 20 gives -1.
    const int node = m_AvatarConstant->m_HumanSkeletonIndexArray[0];
    return node >= 0 && std::uint32_t(node) < m_AvatarPose->m_Count ? node : -1;
}

bool HumanPoseHandler::GetHumanPose(Vector3f& bodyPosition, Quaternionf& bodyRotation, float* muscles)
{
    if (!Prepare())
        return false;
    const kinetra::skeleton::Skeleton* avatarSkeleton = m_AvatarConstant->m_AvatarSkeleton.Get();
    const kinetra::human::Human* human = m_AvatarConstant->m_Human.Get();
    const int r = HumanRootNode();

    NorvoEngine::Animation::GetHumanTransformPropertyValues(*m_AvatarBindingConstant, *m_AvatarPose);
    if (r >= 0)
        kinetra::skeleton::SkeletonPoseComputeGlobal(avatarSkeleton, m_AvatarPose, m_AvatarGlobalPose, r, 0);
    kinetra::skeleton::SkeletonPoseCopy(avatarSkeleton, m_AvatarPose, human->m_Skeleton.Get(), m_HumanPose0);
    // The human root takes the global transform of its avatar node, because the human skeleton has
    // no nodes for the parents above it. Set after the copy, so that the copy can't replace it.
    m_HumanPose0->m_X[0] = r >= 0 ? m_AvatarGlobalPose->m_X[r] : math::trsIdentity();

    kinetra::human::HumanPose pose;
    kinetra::human::RetargetFrom(human, m_HumanPose0, &pose, m_HumanPose1, m_HumanPose2, m_HumanPose3, m_HumanPose4, nullptr);

    // Normalised here, so the caller gets a unit rotation even after writing one of another
    // length.
    const math::_float4 rotation = math::normalize(pose.m_RootX.q);
    bodyPosition = Vector3f(pose.m_RootX.t.x, pose.m_RootX.t.y, pose.m_RootX.t.z);
    bodyRotation = Quaternionf(rotation.x, rotation.y, rotation.z, rotation.w);
    for (int m = 0; m < kinetra::human::kLastDoF; ++m)
        muscles[m] = pose.m_DoFArray[m];
    for (int m = 0; m < kHumanHandMuscles; ++m)
    {
        muscles[kFirstLeftHandMuscle + m] = pose.m_LeftHandPose.m_DoFArray[m];
        muscles[kFirstRightHandMuscle + m] = pose.m_RightHandPose.m_DoFArray[m];
    }
    return true;
}

bool HumanPoseHandler::SetHumanPose(const Vector3f& bodyPosition, const Quaternionf& bodyRotation, const float* muscles)
{
    if (!Prepare())
        return false;
    const kinetra::skeleton::Skeleton* avatarSkeleton = m_AvatarConstant->m_AvatarSkeleton.Get();
    const kinetra::human::Human* human = m_AvatarConstant->m_Human.Get();
    const kinetra::skeleton::Skeleton* humanSkeleton = human->m_Skeleton.Get();
    const int r = HumanRootNode();

    const Vector3f position = m_Root->GetPosition();
    const Quaternionf rotation = m_Root->GetRotation();
    const Vector3f scale = m_Root->GetWorldScaleLossy();
    const math::trsX rootX(math::_float4(position.x, position.y, position.z, 0.0f),
                           math::_float4(rotation.x, rotation.y, rotation.z, rotation.w),
                           math::_float4(scale.x, scale.y, scale.z, 0.0f));

    kinetra::human::HumanPose pose;
    kinetra::human::HumanPose out;
    // The body rotation goes to retargeting as given, unit length or not.
    pose.m_RootX.t = math::_float4(bodyPosition.x, bodyPosition.y, bodyPosition.z, 0.0f);
    pose.m_RootX.q = math::_float4(bodyRotation.x, bodyRotation.y, bodyRotation.z, bodyRotation.w);
    for (int m = 0; m < kinetra::human::kLastDoF; ++m)
        pose.m_DoFArray[m] = muscles[m];
    for (int m = 0; m < kHumanHandMuscles; ++m)
    {
        pose.m_LeftHandPose.m_DoFArray[m] = muscles[kFirstLeftHandMuscle + m];
        pose.m_RightHandPose.m_DoFArray[m] = muscles[kFirstRightHandMuscle + m];
    }
    kinetra::human::RetargetTo(human, &pose, nullptr, rootX, &out, m_HumanPose0, m_HumanPose1);

    // m_HumanPose1 becomes the pose that the twist step and the steps after it work on; whatever
    // RetargetTo left in it is overwritten.
    kinetra::skeleton::SkeletonPoseCopy(m_HumanPose0, m_HumanPose1);
    kinetra::human::TwistSolve(human, m_HumanPose1, m_HumanPose2);

    // Starts from the avatar's stored pose, so nodes without a human counterpart don't keep values
    // from an earlier call.
    if (!m_AvatarConstant->m_AvatarSkeletonPose.IsNull())
        kinetra::skeleton::SkeletonPoseCopy(m_AvatarConstant->m_AvatarSkeletonPose.Get(), m_AvatarPose);
    m_AvatarPose->m_X[0] = rootX;
    // Human node 1 has to keep its global place while its parent, node 0, is replaced by avatar
    // node r. Both are made global, the parent is swapped and node 1 is made local again. Without
    // rotation or scale, a node 1 at height 5 under a new parent at height 2 gets a local height
    // of 3.
    const bool hasHips = humanSkeleton->m_Count > 1;
    if (r >= 0)
        kinetra::skeleton::SkeletonPoseComputeGlobal(avatarSkeleton, m_AvatarPose, m_AvatarPose, r, 0);
    if (hasHips)
        kinetra::skeleton::SkeletonPoseComputeGlobal(humanSkeleton, m_HumanPose1, m_HumanPose1, 1, 1);
    m_HumanPose1->m_X[0] = r >= 0 ? m_AvatarPose->m_X[r] : rootX;
    if (r >= 0)
        kinetra::skeleton::SkeletonPoseComputeLocal(avatarSkeleton, m_AvatarPose, m_AvatarPose, r, 0);
    if (hasHips)
        kinetra::skeleton::SkeletonPoseComputeLocal(humanSkeleton, m_HumanPose1, m_HumanPose1, 1, 1);
    // Avatar node r is local again by now. Node 0 takes that local value, since the copy below
    // writes it back to node r, where the global one would apply the parents twice.
    m_HumanPose1->m_X[0] = r >= 0 ? m_AvatarPose->m_X[r] : rootX;

    // Entries of -1 (human nodes the avatar lacks) are skipped by the copy.
    kinetra::skeleton::SkeletonPoseCopy(m_HumanPose1, m_AvatarPose, m_AvatarConstant->m_HumanSkeletonIndexCount,
                                        m_AvatarConstant->m_HumanSkeletonIndexArray.Get());
    NorvoEngine::Animation::SetHumanTransformPropertyValues(*m_AvatarBindingConstant, *m_AvatarPose, true);
    // Sent after the pose has been written, so that listeners see the finished transforms.
    m_Root->SendTransformChangedToModifiedTransforms();
    return true;
}
