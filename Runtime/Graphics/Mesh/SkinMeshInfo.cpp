/*
 * Builds, runs and frees one CPU deformation record. Allocate lays the head, the bone matrices and
 * the blend-shape weights in one block; the caller fills them and passes the record to
 * DeformSkinnedMesh, which waits for the pose, blends into a temporary buffer when there are
 * shapes and hands the vertices to the bone kernel. DeformSkinnedMeshJob does the same and then
 * frees the record, so its caller must not touch it afterwards.
 */
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"

#include <cstring>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"

namespace
{
    ProfilerInformation gMeshSkinningSkin("MeshSkinning.Skin", kGroupOther);
    // Registered for the renderer's slow path; nothing here opens it.
    ProfilerInformation gMeshSkinningSlowPath("MeshSkinning.SlowPath", kGroupOther);

    // The wait comes first because a pose job may still be writing matrices inside this block.
    void ReleaseRecord(SkinMeshInfo* info)
    {
        SyncFence(info->poseFence);
        if (info->meshDataRef != nullptr)
            info->meshDataRef->Release();
        NORVO_FREE(kMemTempJobAlloc, info);
    }
}

SkinMeshInfo::SkinMeshInfo()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

// Only the head is cleared, so the caller must write the matrices and weights itself. With 30
// bones, 5 weights and 64-byte matrices, the matrices start at 128, the weights at 128 + 1920 =
// 2048, and the block is 2068 bytes long.
SkinMeshInfo* SkinMeshInfo::Allocate(int boneCount, int blendShapeWeightCount)
{
    // With neither bones nor shapes the renderer may still store a scale
    // matrix in the first entry.
    int matrixCount = (boneCount == 0 && blendShapeWeightCount == 0) ? 1 : boneCount;
    size_t size = kHeadSize + sizeof(Matrix4x4f) * matrixCount + sizeof(float) * blendShapeWeightCount;
    uint8_t* block = static_cast<uint8_t*>(NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, size, 64));
    std::memset(block, 0, kHeadSize);
    SkinMeshInfo* info = new (block) SkinMeshInfo();
    if (matrixCount > 0)
        info->boneMatrices = reinterpret_cast<Matrix4x4f*>(block + kHeadSize);
    if (blendShapeWeightCount != 0)
        info->blendShapeWeights = reinterpret_cast<float*>(block + kHeadSize + sizeof(Matrix4x4f) * matrixCount);
    return info;
}

void SkinMeshInfo::Deallocate(SkinMeshInfo* info)
{
    if (info != nullptr)
        ReleaseRecord(info);
}

constinit HookSlot<ApplyBlendShapesFunc> gApplyBlendShapesHook;
constinit HookSlot<SkinMeshFunc> gSkinMeshHook(&SkinMeshMathLib);

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    PROFILER_AUTO(gMeshSkinningSkin);
    SyncFence(info.poseFence);
    if (info.destVertices == nullptr)
        return;

    // Negative counts and strides become 0 before the cast to size_t, where -1 would turn into an
    // enormous copy size.
    size_t sourceBytes = size_t(info.vertexCount > 0 ? info.vertexCount : 0) * size_t(info.sourceStride > 0 ? info.sourceStride : 0);
    if (info.boneCount == 0 && info.blendShapeWeightCount == 0)
    {
        if (sourceBytes != 0)
            std::memcpy(info.destVertices, info.sourceVertices, sourceBytes);
        // Runs after the raw copy: the scaled positions replace the copied ones, and the rest of
        // each vertex stays as copied.
        if (info.boneMatrices != nullptr && info.vertexCount > 0)
            TransformPoints3x3(info.boneMatrices[0], reinterpret_cast<const Vector3f*>(info.sourceVertices),
                               info.sourceStride, reinterpret_cast<Vector3f*>(info.destVertices), info.destStride,
                               info.vertexCount);
        return;
    }

    if (info.blendShapeWeightCount > 0)
    {
        uint8_t* blended = static_cast<uint8_t*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, sourceBytes > 0 ? sourceBytes : 16, 16));
        if (sourceBytes != 0)
            std::memcpy(blended, info.sourceVertices, sourceBytes);
        if (const ApplyBlendShapesFunc applyBlendShapes = gApplyBlendShapesHook.Get())
            applyBlendShapes(info, blended);
        if (info.boneCount > 0)
        {
            // This shallow copy borrows the record's pointers and is not released; redirecting its
            // source leaves the caller's record pointing at the original vertices.
            SkinMeshInfo blendedInfo = info;
            blendedInfo.sourceVertices = blended;
            gSkinMeshHook.Get()(blendedInfo);
        }
        else if (sourceBytes != 0)
            std::memcpy(info.destVertices, blended, sourceBytes);
        NORVO_FREE(kMemTempAlloc, blended);
        return;
    }

    gSkinMeshHook.Get()(info);
}

void DeformSkinnedMeshJob(SkinMeshInfo* info)
{
    PROFILER_AUTO(gMeshSkinningSkin);
    if (info->geometryJob.vertexData != nullptr)
        info->destVertices = static_cast<uint8_t*>(info->geometryJob.vertexData);
    DeformSkinnedMesh(*info);
    ReleaseRecord(info);
}
