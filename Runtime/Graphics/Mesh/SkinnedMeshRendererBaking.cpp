// Uses of the skinning preparation besides the frame's pass: baking the
// deformed mesh into another, the matrices-only preparation, and the cloth's
// skinned input and simulated output.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IPhysics.h"
#include <algorithm>
#include <cstring>

namespace
{
    // Puts the root bone back however baking ends.
    class RootBoneOverride
    {
    public:
        // While the reference is cleared, GetActualRootBone returns the renderer's own transform,
        // so baked vertices are relative to that and not to the root bone. The initialiser list
        // saves the old value before the body clears it.
        explicit RootBoneOverride(PPtr<Transform>& root) : m_Root(root), m_Saved(root) { m_Root = PPtr<Transform>(); }
        ~RootBoneOverride() { m_Root = m_Saved; }
        // A copy would write the saved root back a second time, possibly after the caller had
        // changed it.
        RootBoneOverride(const RootBoneOverride&) = delete;
        RootBoneOverride& operator=(const RootBoneOverride&) = delete;

    private:
        PPtr<Transform>& m_Root;
        PPtr<Transform> m_Saved;
    };
}

void SkinnedMeshRenderer::BakeMesh(Mesh& target)
{
    // Baking into the mesh being read would overwrite the source mid-way.
    if (m_CachedMesh == nullptr || &target == m_CachedMesh)
        return;
    Mesh& source = *m_CachedMesh;
    // Has to exist before the preparation and lasts until the function returns, on the early exits
    // as well.
    RootBoneOverride ownTransformAsRoot(m_RootBone);
    SkinMeshInfo* info = PrepareSkinCommon(kSkinPrepareNoVertexBuffer, nullptr);
    if (info == nullptr)
        return;

    const VertexData& sourceData = source.GetVertexData();
    const uint32_t vertexCount = sourceData.GetVertexCount();
    // The target receives vertices that are already deformed; keeping bone weights would mark it
    // for skinning again.
    target.SetBoneWeights(nullptr, 0);
    target.ResizeVertices(vertexCount, m_CachedChannelMask, m_CachedChannelMask, sourceData.GetChannelsLayout(),
                          sourceData.GetStreamsLayout());
    SharedMeshData& targetShared = target.GetWritableSharedMeshData();
    VertexData& targetData = targetShared.m_VertexData;
    // The record's output is pointed at the target's stream 0 only after ResizeVertices, which
    // sets up the storage this address lies in.
    info->destVertices = targetData.GetDataPtr() + targetData.GetStream(0).offset;
    info->destStride = int16_t(targetData.GetStream(0).stride);
    DeformSkinnedMesh(*info);
    // Deformation fills stream 0, so the channels kept in other streams are copied unchanged. With
    // a cached mask of binary 1011 and a stream 0 mask of 0011, only 1000 is copied.
    CopyVertexDataChannels(vertexCount, m_CachedChannelMask & ~sourceData.GetStream(0).channelMask, sourceData, targetData);
    SkinMeshInfo::Deallocate(info);

    const SharedMeshData& sourceShared = source.GetSharedMeshData();
    targetShared.m_IndexBuffer.assign(sourceShared.m_IndexBuffer.begin(), sourceShared.m_IndexBuffer.end());
    targetShared.m_SubMeshes.assign(sourceShared.m_SubMeshes.begin(), sourceShared.m_SubMeshes.end());
    target.CopyColorsSwizzledBit(source);
    target.SetChannelsDirty(1, true);

    // A mesh with blend shapes but no bind poses ends here, without bone-based bounds being set.
    const int boneCount = GetBindposeCount();
    if (boneCount == 0)
        return;
    // Every pose is written by the calculation.
    dynamic_array<Matrix4x4f> poses(kMemTempAlloc);
    poses.resize_uninitialized(size_t(boneCount));
    if (!CalculateAnimatedPoses(poses.data(), boneCount))
        return;
    // Moves the poses from world space into the renderer's own space, without its scale, to match
    // the space of the baked vertices.
    Matrix4x4f ownInverse;
    GetTransform().GetWorldToLocalMatrixNoScale(ownInverse);
    for (Matrix4x4f& pose : poses)
        pose = ownInverse * pose;
    MinMaxAABB bounds;
    if (CalculateBoneBasedBounds(poses.data(), boneCount, bounds))
        target.SetBounds(AABB(bounds.GetCenter(), bounds.GetExtent()));
}

// Returns a record holding matrices and influences, with no vertex pointers; the caller owns it
// and frees it with Deallocate. Null means no bind poses, no bone weights or no usable poses.
// meshDataRef stays null, so the record does not keep the mesh data alive.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinCustom(const Matrix4x4f& world)
{
    const int boneCount = GetBindposeCount();
    if (boneCount == 0 || m_CachedMesh->GetBoneWeights().empty())
        return nullptr;
    // Without bones the poses must come from an animator, so the binding is built on demand. If it
    // is still empty, there is nothing to pose the mesh with.
    if (m_Bones.empty() && m_AnimatorBoneIndices.empty())
    {
        CreateCachedAnimatorBinding();
        if (m_AnimatorBoneIndices.empty())
            return nullptr;
    }
    // Its users read matrices and influences only: no blend-shape weights.
    SkinMeshInfo* info = SkinMeshInfo::Allocate(boneCount, 0);
    info->boneCount = boneCount;
    info->vertexCount = int(m_CachedMesh->GetVertexCount());
    info->weightsPerVertex = int8_t(GetBonesPerVertexCount());
    info->influences = m_CachedMesh->GetSkinInfluence(info->weightsPerVertex);
    Matrix4x4f rootInverse;
    GetActualRootBone().GetWorldToLocalMatrixNoScale(rootInverse);
    // The poses are written straight into the record's matrices, and the loop below then replaces
    // each in place.
    if (!CalculateAnimatedPoses(info->boneMatrices, boneCount))
    {
        SkinMeshInfo::Deallocate(info);
        return nullptr;
    }
    // Read right to left, each product applies the bind pose, the bone's pose, the given world
    // matrix and the inverse of the root. The part shared by all bones is multiplied once, outside
    // the loop.
    const Matrix4x4f rootTimesWorld = rootInverse * world;
    const Matrix4x4f* bindPoses = m_CachedMesh->GetBindposes().data();
    for (int i = 0; i < boneCount; ++i)
        info->boneMatrices[i] = rootTimesWorld * info->boneMatrices[i] * bindPoses[i];
    return info;
}

void SkinnedMeshRenderer::UpdateClothData()
{
    if (m_Cloth == nullptr)
        return;
    SkinMeshInfo* info = PrepareSkinCommon(kSkinPrepareNoVertexBuffer | kSkinPrepareToCache, nullptr);
    if (info == nullptr)
        return;
    DeformSkinnedMesh(*info);
    // The cloth reads its pointers, offsets and stride from the record, so the record is freed
    // only after this call.
    ReadSkinningDataForCloth(*info, true);
    SkinMeshInfo::Deallocate(info);
}

void SkinnedMeshRenderer::ReadSkinningDataForCloth(const SkinMeshInfo& info, bool refresh)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr || m_Cloth == nullptr || m_CachedMesh == nullptr)
        return;
    const VertexData& vertexData = m_CachedMesh->GetVertexData();
    uint8_t* vertices = info.destVertices;
    // Normals and tangents are interleaved with positions, so each is the vertex base plus an
    // offset, and all share destStride. With a stride of 40 and a normal offset of 12, the normal
    // of vertex 2 is at byte 92. A missing channel is passed as null.
    uint8_t* normals = vertexData.HasChannel(kShaderChannelNormal) ? vertices + info.normalOffset : nullptr;
    uint8_t* tangents = vertexData.HasChannel(kShaderChannelTangent) ? vertices + info.tangentOffset : nullptr;
    physics->SetUpSkinnedBuffersOnSkinnedCloth(*m_Cloth, vertices, normals, tangents, size_t(info.destStride), refresh);
}

// Two independent steps for each renderer: copy the cached vertices into its buffer, then take the
// bounds from the cloth. A missing buffer or a failed mapping skips only the copy, and missing
// physics skips only the bounds.
void SkinnedMeshRenderer::UploadCloths(const dynamic_array<SkinnedMeshRenderer*>& renderers)
{
    IPhysics* physics = GetIPhysics();
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        if (renderer->m_CachedSkinnedVertices.empty())
            continue;
        if (GfxBuffer* buffer = renderer->m_SkinnedVertexBuffer)
        {
            GfxDevice& device = *GetGfxDevice();
            if (void* mapped = device.BeginBufferWrite(buffer, 0, 0))
            {
                // The cache may have outgrown the buffer (the cloth refresh keeps its size).
                const size_t bytes = std::min(renderer->m_CachedSkinnedVertices.size(), buffer->GetBufferSize());
                std::memcpy(mapped, renderer->m_CachedSkinnedVertices.data(), bytes);
                device.EndBufferWrite(buffer, bytes);
            }
        }
        AABB worldBounds;
        if (physics == nullptr || renderer->m_Cloth == nullptr || !physics->GetClothWorldBounds(*renderer->m_Cloth, worldBounds))
            continue;
        // The stored box is relative to the root bone while physics reports world space. Clearing
        // the dirty flag marks the new box as current, and BoundsChanged then announces it.
        TransformAABB(worldBounds, renderer->GetActualRootBone().GetWorldToLocalMatrix(), renderer->m_AABB);
        renderer->m_DirtyAABB = false;
        renderer->BoundsChanged();
    }
}
