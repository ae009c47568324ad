// Skinned bounds: kept in the root bone's space (m_AABB), computed from the
// mesh's per-bone boxes, never from the vertices. The skinned vertices are
// in the root's position and rotation without its scale.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
    // Bone matrices on the stack up to this many bytes, else temporary memory.
    const size_t kMaxStackPoseBytes = 1999;

    // Scratch matrices for one calculation, uninitialized at first and valid as long as the
    // object. The 15 spare bytes count toward the limit: with 64-byte matrices, 31 bones need 31 *
    // 64 + 15 = 1999 bytes and stay on the stack, while 32 need 2063 and go to temporary memory.
    class PoseBuffer
    {
    public:
        explicit PoseBuffer(int count)
        {
            const size_t bytes = size_t(count > 0 ? count : 0) * sizeof(Matrix4x4f) + 15;
            m_Heap = bytes > kMaxStackPoseBytes ? NORVO_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16) : nullptr;
            m_Matrices = static_cast<Matrix4x4f*>(m_Heap != nullptr ? m_Heap : static_cast<void*>(m_Stack));
        }
        ~PoseBuffer()
        {
            if (m_Heap != nullptr)
                NORVO_FREE(kMemTempAlloc, m_Heap);
        }
        // A copy would free the same heap block twice or point into another object's stack array.
        PoseBuffer(const PoseBuffer&) = delete;
        PoseBuffer& operator=(const PoseBuffer&) = delete;
        Matrix4x4f* Get() { return m_Matrices; }

    private:
        alignas(16) uint8_t m_Stack[kMaxStackPoseBytes];
        void* m_Heap;
        Matrix4x4f* m_Matrices;
    };

    AABB ToAABB(const MinMaxAABB& box)
    {
        return AABB(box.GetCenter(), box.GetExtent());
    }
}

// Merges the valid bone boxes after moving them by their matrices, so the matrices decide the
// space of the result: world matrices give a world box, root-relative ones a root-local box. Fails
// when the mesh's bone indices do not fit count or there are too few boxes.
bool SkinnedMeshRenderer::CalculateBoneBasedBounds(const Matrix4x4f* boneMatrices, int count, MinMaxAABB& out)
{
    if (m_CachedMesh == nullptr || !m_CachedMesh->VerifyBoneIndices(count))
        return false;
    const dynamic_array<MinMaxAABB>& boneBounds = m_CachedMesh->GetCachedBonesBounds();
    if (boneBounds.size() < size_t(count > 0 ? count : 0))
        return false;
    out.Init();
    for (int i = 0; i < count; ++i)
    {
        const MinMaxAABB& bone = boneBounds[size_t(i)];
        if (!bone.IsValid())
            continue;
        AABB transformed;
        TransformAABB(ToAABB(bone), boneMatrices[i], transformed);
        out.Encapsulate(transformed.GetMin());
        out.Encapsulate(transformed.GetMax());
    }
    return true;
}

bool SkinnedMeshRenderer::CalculateRootLocalSpaceBounds(MinMaxAABB& out)
{
    const int count = GetBindposeCount();
    PoseBuffer poses(count);
    if (!CalculateAnimatedPoses(poses.Get(), count))
        return false;
    // The full inverse, scale included: m_AABB is kept unscaled and gets the root's scale again in
    // UpdateTransformInfo.
    const Matrix4x4f worldToRoot = GetActualRootBone().GetWorldToLocalMatrix();
    for (int i = 0; i < count; ++i)
        poses.Get()[i] = worldToRoot * poses.Get()[i];
    return CalculateBoneBasedBounds(poses.Get(), count, out);
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform& root = GetActualRootBone();
    Vector3f position;
    Quaternionf rotation;
    int type = root.GetPositionAndRotationWithTransformType(position, rotation);
    const bool skinned = IsSkinned();
    TransformInfo& info = m_TransformInfo;

    // Without bones or cloth nothing has applied the root's scale to the vertices, so the matrix
    // must carry it. In the other branch the matrix is position and rotation alone.
    if (!skinned && m_Cloth == nullptr && type != kTransformNoScale)
    {
        info.worldMatrix = root.GetLocalToWorldMatrix();
        type = ComputeTransformType(info.worldMatrix, 0.00001f);
        info.transformType = TransformType(type);
    }
    else
    {
        info.transformType = TransformType(type & kTransformOddNegativeScale);
        info.worldMatrix.SetTR(position, rotation);
        if (m_UpdateWhenOffscreen && skinned)
        {
            const int count = GetBindposeCount();
            PoseBuffer poses(count);
            MinMaxAABB bounds;
            // The poses are in world space here, so the world box comes first and is taken back to
            // the unscaled root frame. m_AABB and its dirty flag stay as they were.
            if (CalculateAnimatedPoses(poses.Get(), count) && CalculateBoneBasedBounds(poses.Get(), count, bounds))
            {
                info.worldAABB = ToAABB(bounds);
                InverseTransformAABB(info.worldAABB, position, rotation, info.localAABB);
                return;
            }
        }
    }

    if (m_DirtyAABB)
    {
        if (skinned)
        {
            MinMaxAABB bounds;
            if (CalculateRootLocalSpaceBounds(bounds))
            {
                m_AABB = ToAABB(bounds);
                m_DirtyAABB = false;
            }
            else
            {
                // The dirty flag stays set, so the next update tries again instead of keeping this
                // empty box.
                m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
            }
        }
        else
        {
            m_AABB = m_CachedMesh->GetLocalAABB();
            m_DirtyAABB = false;
        }
    }

    if (type == kTransformNoScale)
    {
        info.localAABB = m_AABB;
        TransformAABB(m_AABB, position, rotation, info.worldAABB);
        return;
    }
    Matrix4x4f world;
    root.CalculateTransformMatrix(world);
    TransformAABB(m_AABB, world, info.worldAABB);
    // Takes position and rotation out of the world matrix and leaves the scale: a box 1 wide under
    // a root scale of 2 becomes 2 wide in info.localAABB.
    Matrix4x4f unrotated;
    unrotated.SetTRInverse(position, rotation);
    TransformAABB(m_AABB, unrotated * world, info.localAABB);
}

void SkinnedMeshRenderer::GetSkinnedMeshLocalAABB(AABB& out)
{
    if (IsTransformInfoDirty())
        GetTransformInfo();
    // While the box follows the animation it lives in the transform info, and m_AABB may be out of
    // date.
    out = m_UpdateWhenOffscreen ? m_TransformInfo.localAABB : m_AABB;
}

void SkinnedMeshRenderer::SetLocalAABB(const AABB& box)
{
    m_AABB = box;
    m_DirtyAABB = false;
}
