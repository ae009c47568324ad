/*
 * Fills one matrix per bone for a skinned renderer from its animator's global skeleton pose. The
 * task function borrows the pose, computes the matrices or falls back to identity, then releases
 * the pose and the task. Unless global poses are asked for, a matrix is the inverse root frame
 * times the bone times its bind pose. The maths runs on affine columns, which Load and Store
 * convert from and to 4x4 float matrices.
 */
#include "Runtime/Animation/AnimatorSkinMatrices.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/RotationFrame.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

namespace
{
ProfilerInformation gCalculateSkinningMatricesMarker("MeshSkinning.CalculateSkinningMatrices", kGroupAnimation, false);

typedef kinetra::skeleton::SkeletonPoseT<math::affineX> AffinePose;

// Writes column by column: column c fills elements 4c to 4c+3, so the translation lands in 12, 13
// and 14. The fourth components are set to 0, 0, 0, 1 here and not taken from the source.
void Store(const math::affineX& x, Matrix4x4f& out)
{
    const math::_float4* columns[4] = {&x.m0, &x.m1, &x.m2, &x.t};
    for (int c = 0; c < 4; ++c)
    {
        out.m_Data[c * 4 + 0] = float(columns[c]->x);
        out.m_Data[c * 4 + 1] = float(columns[c]->y);
        out.m_Data[c * 4 + 2] = float(columns[c]->z);
        out.m_Data[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
    }
}

// The 3x3 part and translation; the bottom row is not read.
math::affineX Load(const Matrix4x4f& m)
{
    const float* d = m.m_Data;
    return math::affineX(math::_float4(d[0], d[1], d[2], 0.0f), math::_float4(d[4], d[5], d[6], 0.0f), math::_float4(d[8], d[9], d[10], 0.0f),
                         math::_float4(d[12], d[13], d[14], 0.0f));
}

// Into the root's frame: its translation and rotation undone, its scale kept.
math::affineX InverseRootFrame(const math::affineX& root)
{
    const math::affineX r = NorvoEngine::Animation::RotationFrameOf(root);
    // The transpose of a rotation is its inverse. Building it from the rotation frame, not the
    // full matrix, avoids dividing by the scale, so a root scaled to zero causes no trouble.
    const math::affineX transposed(math::_float4(r.m0.x, r.m1.x, r.m2.x, 0.0f), math::_float4(r.m0.y, r.m1.y, r.m2.y, 0.0f),
                                   math::_float4(r.m0.z, r.m1.z, r.m2.z, 0.0f), math::_float4(0.0f));
    // Undoing x -> R*x + t gives the transpose times (x - t), so the new translation is the
    // transpose applied to -t. Without rotation, a root at (5, 6, 7) gives (-5, -6, -7).
    return math::affineX(transposed.m0, transposed.m1, transposed.m2, math::mulPoint(transposed, math::_float4(0.0f) - root.t));
}

// Null for an index at or past the pose's node count, which each caller has to handle.
const math::affineX* NodeOf(const AffinePose& pose, std::uint32_t node)
{
    return node < pose.m_Count ? &pose.m_X[node] : nullptr;
}

void FillIdentity(Matrix4x4f* output, int count)
{
    for (int i = 0; output != nullptr && i < count; ++i)
        output[i] = Matrix4x4f::identity;
}

void ComputeMatrices(const CalculateSkinMatricesTask& task, const AffinePose& pose)
{
    // The global poses are stored as they are, with neither the root frame nor the bind poses
    // applied.
    if (task.worldSpace)
    {
        for (int i = 0; i < task.boneCount; ++i)
        {
            const math::affineX* bone = NodeOf(pose, task.skeletonIndices[i]);
            if (bone != nullptr)
                Store(*bone, task.output[i]);
            else
                task.output[i] = Matrix4x4f::identity;
        }
        return;
    }
    const math::affineX* root = NodeOf(pose, task.rootIndex);
    // A root index outside the pose counts as identity, which leaves the bones in global space.
    const math::affineX inverseRoot = InverseRootFrame(root != nullptr ? *root : math::affineIdentity());
    const dynamic_array<Matrix4x4f>* bindPoses = task.sharedMeshData != nullptr ? &task.sharedMeshData->m_Skinning.bindPose : nullptr;
    for (int i = 0; i < task.boneCount; ++i)
    {
        // A node outside the skeleton (a stale binding) moves nothing.
        const math::affineX* bone = NodeOf(pose, task.skeletonIndices[i]);
        if (bone == nullptr)
        {
            task.output[i] = Matrix4x4f::identity;
            continue;
        }
        // The rightmost factor acts first: the bind pose takes a vertex into the bone's space, the
        // bone takes it to global space and the inverse root into the root's frame. Swapping
        // factors changes the result.
        math::affineX m = math::mul(inverseRoot, *bone);
        // A mesh with fewer bind poses than bones leaves the rest unbound.
        if (bindPoses != nullptr && size_t(i) < bindPoses->size())
            m = math::mul(m, Load((*bindPoses)[size_t(i)]));
        Store(m, task.output[i]);
    }
}
} // namespace

// Takes ownership of the task and frees it on each path that has one, so the caller must not touch
// it afterwards. A null animator is handled like one without a pose.
void DoCalculateAnimatorSkinMatrices(void* data)
{
    CalculateSkinMatricesTask* task = static_cast<CalculateSkinMatricesTask*>(data);
    if (task == nullptr)
        return;
    PROFILER_AUTO(gCalculateSkinningMatricesMarker);
    const Animator* animator = static_cast<const Animator*>(task->animator);
    AffinePose* temporary = nullptr;
    const AffinePose* pose = animator != nullptr ? animator->GetGlobalSpaceSkeletonPose(&temporary) : nullptr;
    if (pose == nullptr)
    {
        ErrorString("no animated pose. thread failure.");
        FillIdentity(task->output, task->boneCount);
    }
    else if (task->skeletonIndices == nullptr)
        FillIdentity(task->output, task->boneCount);
    else if (task->output != nullptr)
        ComputeMatrices(*task, *pose);
    // Comes after the matrices, since pose may point to this same memory. It does nothing when the
    // animator's own pose was used.
    Animator::FreeGlobalSpaceSkeletonPose(temporary);
    DestroySkinMatricesTask(task);
}
