/*
 * Serves skinned meshes and bindings through one shared interface object. Bone hashes are looked
 * up in an optimised animator's skeleton, the animator's pose fence is handed out by reference,
 * and custom bindings pass on to the global cache. InstallAnimationInterface creates the object
 * once and publishes it together with the skin-matrix function; RemoveAnimationInterface withdraws
 * both before it frees the object.
 */
#include "Runtime/Animation/KinetraAnimation.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorSkinMatrices.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <string>

namespace
{
KinetraAnimation* gInterface = nullptr;

// The class check has to precede the cast because a caller may pass a component of another class;
// that and null both give null.
Animator* AnimatorOf(Norvo::Component* component)
{
    return component != nullptr && component->IsDerivedFrom(Animator::kClassID) ? static_cast<Animator*>(component) : nullptr;
}
} // namespace

bool KinetraAnimation::PathHashesToIndices(Norvo::Component& component, const unsigned* hashes, unsigned long count, unsigned short* indices)
{
    Animator* animator = AnimatorOf(&component);
    // Only an optimised animator has a flattened skeleton to map onto.
    if (animator == nullptr || animator->GetHasTransformHierarchy())
        return false;
    const kinetra::animation::AvatarConstant* constant = animator->GetAvatarConstant();
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return false;
    // An empty request succeeds before the arrays are looked at, so both may be null when count is
    // 0.
    if (count == 0)
        return true;
    if (hashes == nullptr || indices == nullptr)
        return false;
    const kinetra::skeleton::Skeleton* skeleton = constant->m_AvatarSkeleton.Get();
    const Avatar* avatar = animator->GetAvatar();
    const std::string name = avatar != nullptr ? std::string(avatar->GetName()) : std::string("NULL");
    for (unsigned long i = 0; i < count; ++i)
    {
        // A hash the skeleton lacks gives -1. The limit is compared as an int, so -1 passes that
        // test and is handled further down.
        const int node = kinetra::skeleton::SkeletonFindNode(skeleton, hashes[i]);
        // Bone indices are 16 bits and 0xFFFF means "not found": a node past that would bind another node's pose.
        if (node > int(kMaximumBoundSkeletonNode))
        {
            indices[i] = 0xFFFF;
            DebugStringToFile(Format("The input bones map onto node %d of the skeleton of the Avatar(%s): a SkinnedMeshRenderer binds "
                                     "only nodes 0 to %d of an optimized Animator's skeleton, so the renderer is not bound.",
                                     node, name.c_str(), int(kMaximumBoundSkeletonNode)),
                              0, __FILE__, __LINE__, kLogModeWarning, avatar != nullptr ? avatar->GetInstanceID() : 0);
            return false;
        }
        // -1 is stored as 0xFFFF. Entries after the first failure stay unwritten, so the array is
        // complete only when the result is true.
        indices[i] = static_cast<unsigned short>(node);
        if (node == -1)
        {
            ErrorStringObject("The input bones do not match the skeleton of the Avatar(" + name +
                                  ").\nPlease check if the Avatar is generated in optimized mode, or if the Avatar is valid for the attached "
                                  "SkinnedMeshRenderer.",
                              avatar);
            return false;
        }
    }
    return true;
}

void KinetraAnimation::RegisterIAnimationBinding(int classID, int customBindingSlot, IAnimationBinding* binding)
{
    // Without a cache the registration is dropped silently.
    if (NorvoEngine::Animation::GenericAnimationBindingCache* cache = NorvoEngine::Animation::GetGenericAnimationBindingCache())
        cache->RegisterIAnimationBinding(classID, customBindingSlot, binding);
}

JobFence& KinetraAnimation::GetReadWriteGlobalSpaceSkeletonPoseFence(Norvo::Component* component)
{
    if (Animator* animator = AnimatorOf(component))
        return animator->GetSkeletonPoseFence();
    // Not an animator: a fence nothing waits on, so the caller's job is ordered after nothing.
    static JobFence s_Unused;
    // Calls without an animator share this object, so a fence stored through an earlier reference
    // is cleared first.
    s_Unused = JobFence();
    return s_Unused;
}

void InstallAnimationInterface()
{
    gCalculateAnimatorSkinMatricesFunc = &DoCalculateAnimatorSkinMatrices;
    // A repeated install keeps the existing object, so pointers to it stay valid.
    if (gInterface == nullptr)
        gInterface = NORVO_NEW(KinetraAnimation, kMemAnimation)();
    SetIAnimation(gInterface);
}

void RemoveAnimationInterface()
{
    gCalculateAnimatorSkinMatricesFunc = nullptr;
    // Withdrawn before the delete, so the published pointer does not outlive the object.
    SetIAnimation(nullptr);
    NORVO_DELETE(gInterface, kMemAnimation);
    gInterface = nullptr;
}
