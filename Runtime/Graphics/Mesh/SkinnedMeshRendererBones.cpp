// Bone poses, from the bone transforms or an ancestor animator's skeleton
// through a cached binding of the mesh's bone-name hashes.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformPaths.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/LogAssert.h"

// Produces a matrix for each mesh bone, for the skinning and bounds code. With a filled m_Bones
// array the matrices are read from the transforms; with an empty one, the mesh's bone-name hashes
// are looked up in an ancestor animator, and a task with the resulting indices goes to the
// function held here. The indices stay cached until the animator reports a change, and the next
// use binds again. Tasks hold a raw pointer to that cache, so m_SkinMatricesFence has to be synced
// before the cache is changed.
CalculateAnimatorSkinMatricesFunc gCalculateAnimatorSkinMatricesFunc = nullptr;

namespace
{
    const ClassIDType kAnimatorClassID = ClassIDType(95);
}

// Counterpart of CreateSkinMatricesTask: gives back the mesh reference, which is null for tasks
// made without bind poses, then frees the block under the label it was allocated with.
void DestroySkinMatricesTask(CalculateSkinMatricesTask* task)
{
    if (task == nullptr)
        return;
    if (task->sharedMeshData != nullptr)
        task->sharedMeshData->Release();
    NORVO_FREE(kMemTempJobAlloc, task);
}

bool SkinnedMeshRenderer::CalculateAnimatedPoses(Matrix4x4f* out, int count)
{
    if (m_Bones.empty() && m_CachedMesh != nullptr && !m_CachedMesh->GetBindposes().empty())
    {
        CalculateSkinMatricesTask* task = CreateSkinMatricesTask(out, count, false, true);
        if (task == nullptr)
            return false;
        // Called directly instead of scheduled, so the work is done on this thread.
        gCalculateAnimatorSkinMatricesFunc(task);
        return true;
    }

    if (count <= 0 || m_Bones.size() < size_t(count))
        return false;
    bool anyResolved = false;
    for (int i = 0; i < count; ++i)
    {
        Transform* bone = m_Bones[size_t(i)].IsNull() ? nullptr : static_cast<Transform*>(m_Bones[size_t(i)]);
        if (bone == nullptr)
        {
            // A missing bone still takes its slot, so out[i] keeps matching bone i. With one of
            // three bones missing the result is true; with all three missing it is false, although
            // out was written.
            out[i] = Matrix4x4f::identity;
            continue;
        }
        out[i] = bone->GetLocalToWorldMatrix();
        anyResolved = true;
    }
    return anyResolved;
}

bool SkinnedMeshRenderer::CalculateAnimatedPosesWithRoot(const Matrix4x4f& root, Matrix4x4f* out, int count)
{
    if (!CalculateAnimatedPoses(out, count))
        return false;
    for (int i = 0; i < count; ++i)
        out[i] = root * out[i];
    return true;
}

CalculateSkinMatricesTask* SkinnedMeshRenderer::CreateSkinMatricesTask(Matrix4x4f* out, int count, bool withBindPoses,
                                                                       bool worldSpace)
{
    if (m_AnimatorBoneIndices.empty())
        CreateCachedAnimatorBinding();
    // The skeleton indices cover the mesh's bones; asking for more would read past them.
    if (m_AnimatorBoneIndices.empty() || gCalculateAnimatorSkinMatricesFunc == nullptr || count < 0 ||
        size_t(count) > m_AnimatorBoneIndices.size())
        return nullptr;
    CalculateSkinMatricesTask* task = static_cast<CalculateSkinMatricesTask*>(
        NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(CalculateSkinMatricesTask), 16));
    new (task) CalculateSkinMatricesTask();
    task->animator = m_CachedAnimator;
    // The task borrows the array: freeing or resizing it while the job runs would leave this
    // pointer dangling.
    task->skeletonIndices = m_AnimatorBoneIndices.data();
    task->rootIndex = m_RootBoneAnimatorIndex;
    task->boneCount = count;
    task->sharedMeshData = withBindPoses ? m_CachedMesh->AcquireSharedMeshData() : nullptr;
    task->worldSpace = worldSpace;
    task->output = out;
    return task;
}

void SkinnedMeshRenderer::CreateCachedAnimatorBinding()
{
    ClearCachedAnimatorBinding();
    if (m_CachedMesh == nullptr)
        return;
    dynamic_array<uint32_t>& hashes = m_CachedMesh->GetBoneNameHashes();
    // Entry i of the binding is used with bind pose i, so both arrays must have the same length.
    if (hashes.size() != m_CachedMesh->GetBindposes().size())
    {
        ErrorStringObject("Bones do not match bindpose.", m_CachedMesh);
        return;
    }
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    Norvo::Component* animator = FindAncestorComponentExactTypeImpl(*gameObject, kAnimatorClassID);
    IAnimation* animation = GetIAnimation();
    if (animator == nullptr || animation == nullptr)
        return;
    m_CachedAnimator = animator;
    // A job may still be reading the index array that is resized below.
    SyncFence(m_SkinMatricesFence);

    if (animator->GetGameObjectPtr() == gameObject)
    {
        m_RootBoneAnimatorIndex = 0;
    }
    else
    {
        // Zero counts as no stored hash; the fallback hashes the path from the animator's
        // transform to the renderer's own.
        uint32_t rootHash = m_CachedMesh->GetRootBoneNameHash();
        if (rootHash == 0)
        {
            const Transform* animatorTransform = animator->GetGameObjectPtr() != nullptr ? animator->GetGameObjectPtr()->GetTransformPtr() : nullptr;
            Transform* own = gameObject->GetTransformPtr();
            if (own != nullptr)
            {
                const NorvoStr path = CalculateTransformPath(*own, animatorTransform);
                rootHash = CRCDone(CRCFeed(CRCBegin(), path.data(), path.size()));
            }
        }
        unsigned short rootIndex = 0;
        if (rootHash == 0 || !animation->PathHashesToIndices(*animator, &rootHash, 1, &rootIndex))
        {
            // Not bound: nothing keeps the animator in the cache.
            m_CachedAnimator = nullptr;
            return;
        }
        m_RootBoneAnimatorIndex = rootIndex;
    }

    m_AnimatorBoneIndices.resize_uninitialized(hashes.size());
    // If the lookup fails the whole array is dropped, so no uninitialized index survives. The
    // animator stays cached, so the next clear still removes the event added below.
    if (!hashes.empty() &&
        !animation->PathHashesToIndices(*animator, hashes.data(), hashes.size(), m_AnimatorBoneIndices.data()))
        m_AnimatorBoneIndices.clear_and_free();
    animator->AddEvent(&SkinnedMeshRenderer::AnimatorModifiedCallback, this);
}

// Waits for the job before freeing the indices it reads. With no cached animator there is no event
// to remove and nothing happens.
void SkinnedMeshRenderer::ClearCachedAnimatorBinding()
{
    if (m_CachedAnimator == nullptr)
        return;
    m_CachedAnimator->RemoveEvent(&SkinnedMeshRenderer::AnimatorModifiedCallback, this);
    SyncFence(m_SkinMatricesFence);
    m_AnimatorBoneIndices.clear_and_free();
    m_CachedAnimator = nullptr;
}

// An empty result means that no binding could be made; the next call tries again.
const dynamic_array<uint16_t>& SkinnedMeshRenderer::GetOptBones()
{
    if (m_AnimatorBoneIndices.empty())
        CreateCachedAnimatorBinding();
    return m_AnimatorBoneIndices;
}

dynamic_array<uint16_t>& SkinnedMeshRenderer::GetOptBonesWritable()
{
    SyncFence(m_SkinMatricesFence);
    return m_AnimatorBoneIndices;
}

void SkinnedMeshRenderer::AnimatorModifiedCallback(void* renderer, void*, int event)
{
    SkinnedMeshRenderer* self = static_cast<SkinnedMeshRenderer*>(renderer);
    // A destroyed animator must not stay cached either.
    if ((event == kEventAnimatorCleared || event == kEventWillDestroy) && self->m_CachedAnimator != nullptr)
        self->ClearCachedAnimatorBinding();
}
