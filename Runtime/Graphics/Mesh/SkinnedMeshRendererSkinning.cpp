// The skinning preparation of one renderer and the frame's skinning pass:
// every renderer in the active list is prepared first, then the device gets
// one batch of CPU jobs (or skins on the GPU).
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstring>

// Turns a renderer's mesh, bone matrices and blend shape weights into deformed vertices.
// PrepareSkinCommon collects the inputs in a SkinMeshInfo; SkinMesh then either skins on the
// device and frees it, or records an instruction for a geometry job. Renderers with a cloth are
// updated in a separate call, where the jobs write to a cached array that is passed to physics.
// Bone matrices may still be in the making when a description is returned, so info->poseFence has
// to be synced before they are read.
List<ListNode<SkinnedMeshRenderer> >& GetActiveSkinnedMeshes();
bool IsGPUSkinningPlayerSettingOn();

namespace
{
    ProfilerInformation gMeshSkinningUpdate("MeshSkinning.Update", kGroupRender);
    ProfilerInformation gMeshSkinningPrepare("MeshSkinning.Prepare", kGroupRender);
    ProfilerInformation gMeshSkinningSkinOnGPU("MeshSkinning.SkinOnGPU", kGroupRender);

    // The instruction array stays on the stack up to this many bytes.
    const size_t kMaxStackInstructionBytes = 1999;

    void DeformSkinnedMeshGeometryJob(GeometryJobData* data)
    {
        // The job header is the description's first member.
        DeformSkinnedMeshJob(reinterpret_cast<SkinMeshInfo*>(data));
    }

    void DeformSkinnedMeshJobFunc(void* data)
    {
        DeformSkinnedMeshJob(static_cast<SkinMeshInfo*>(data));
    }

    // The 3x3 scale part of the world matrix as a full matrix.
    Matrix4x4f WorldScaleMatrix(const Transform& transform)
    {
        const Matrix3x3f scale = transform.GetWorldScale();
        Matrix4x4f matrix = Matrix4x4f::identity;
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                matrix.Get(row, column) = scale.Get(row, column);
        return matrix;
    }

    // Where a channel sits inside a first-stream vertex; -1 outside it.
    int FirstStreamOffset(const VertexData& vertexData, ShaderChannel channel)
    {
        if (!vertexData.HasChannel(channel) || vertexData.GetChannel(channel).stream != 0)
            return -1;
        return vertexData.GetChannel(channel).offset;
    }

    // What the cloth gets after the job, taken before the job frees its description.
    struct ClothHandOff
    {
        SkinnedMeshRenderer* renderer;
        uint8_t* vertices;
        int normalOffset;
        int tangentOffset;
        size_t stride;
        JobFence fence;
    };
}

// Counts the weights up to the last one above 0.0001, within m_CachedBlendShapeChannelCount.
// Weights {0, 50, 0, 0} give 2: the zero in front stays, because a weight's position is its
// channel. Trailing negative weights and NaN are dropped too, since the test is a negated
// greater-than.
int SkinnedMeshRenderer::GetValidBlendShapeWeightCount() const
{
    int count = m_CachedBlendShapeChannelCount < int(m_BlendShapeWeights.size()) ? m_CachedBlendShapeChannelCount
                                                                                  : int(m_BlendShapeWeights.size());
    while (count > 0 && !(m_BlendShapeWeights[size_t(count - 1)] > 0.0001f))
        --count;
    return count;
}

// Covers the renderer, the player setting and the device; PrepareSkinCommon also asks for bones,
// no active blend shapes and a caller that allows it.
bool SkinnedMeshRenderer::DoesQualifyForGPUSkinning() const
{
    return m_Cloth == nullptr && m_GPUSkinPoseBuffer != nullptr && IsGPUSkinningPlayerSettingOn() &&
           GetGraphicsCaps().supportsGPUSkinning;
}

// Schedules the job that fills info.boneMatrices from the animator's skeleton, bind poses
// included, and returns without waiting for it. On false nothing was scheduled, so the caller may
// free info.
bool SkinnedMeshRenderer::FillAnimatorSkinMatrices(SkinMeshInfo& info, JobBatchDispatcher* dispatcher)
{
    if (m_AnimatorBoneIndices.empty())
        CreateCachedAnimatorBinding();
    IAnimation* animation = GetIAnimation();
    if (m_AnimatorBoneIndices.empty() || animation == nullptr)
        return false;
    CalculateSkinMatricesTask* task = CreateSkinMatricesTask(info.boneMatrices, info.boneCount, true, false);
    if (task == nullptr)
        return false;
    JobFence& poseFence = animation->GetReadWriteGlobalSpaceSkeletonPoseFence(m_CachedAnimator);
    // The previous job must end before its fence is overwritten.
    SyncFence(m_SkinMatricesFence);
    if (dispatcher != nullptr)
        dispatcher->ScheduleJobDependsInternal(m_SkinMatricesFence, gCalculateAnimatorSkinMatricesFunc, task, poseFence);
    else
        ScheduleJobDependsInternal(m_SkinMatricesFence, gCalculateAnimatorSkinMatricesFunc, task, poseFence);
    // Later readers of the animator's pose wait for this job too.
    ClearFenceWithoutSync(poseFence);
    // The old fence could be dropped without waiting because the new job already depends on it.
    poseFence = m_SkinMatricesFence;
    info.poseFence = m_SkinMatricesFence;
    return true;
}

// Creates the buffer on first use and reallocates it when mode or size differ, for example when a
// renderer moves between GPU and CPU skinning. If the device returns no buffer, the pointer stays
// null and SkinMeshImmediate reports failure.
void SkinnedMeshRenderer::UpdateSkinnedVertexBuffer(bool onGPU, uint32_t size)
{
    GfxDevice& device = *GetGfxDevice();
    if (m_SkinnedVertexBuffer == nullptr)
        m_SkinnedVertexBuffer = device.CreateVertexBuffer();
    if (m_SkinnedVertexBuffer == nullptr)
        return;
    const GfxBufferMode mode = onGPU ? kGfxBufferModeStreamOut
                                     : (device.GetRenderer() == kGfxRendererOpenGL ? kGfxBufferModeCircular : kGfxBufferModeDynamic);
    if (m_SkinnedVertexBuffer->GetMode() != mode || m_SkinnedVertexBuffer->GetBufferSize() != size)
    {
        // The running job still writes the old buffer memory.
        EndCurrentSkinningInstance();
        device.UpdateBuffer(m_SkinnedVertexBuffer, mode, GfxBufferLabel(0), size, nullptr, 0);
    }
}

// A missing mesh counts as skinned, so code that sees false may use m_CachedMesh without a check.
bool SkinnedMeshRenderer::IsSkinned() const
{
    return m_CachedMesh == nullptr || !m_CachedMesh->GetBoneWeights().empty();
}

// Returns a description that the caller takes over, or null when there is nothing to skin or the
// poses fail; a failure after the allocation frees it here. With a dispatcher the animator job
// joins its batch, otherwise it is scheduled at once. The description points into the mesh, so a
// reference to the shared mesh data is needed before a CPU job starts.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinCommon(int flags, JobBatchDispatcher* dispatcher)
{
    m_NeedsImmediateSkin = false;
    if (m_CachedMesh == nullptr || m_CachedMesh->GetSubMeshCount() == 0)
        return nullptr;
    Mesh& mesh = *m_CachedMesh;
    const VertexData& vertexData = mesh.GetVertexData();
    // An unreadable mesh may have freed its vertices at upload: jobs would read freed memory.
    if (vertexData.GetDataPtr() == nullptr || vertexData.GetVertexCount() == 0)
        return nullptr;

    int boneCount = int(mesh.GetBindposes().size());
    const int blendCount = GetValidBlendShapeWeightCount();
    bool skinned = false;
    bool onGPU = false;
    // Bind poses without bone weights, or without both transforms and an animator binding, leave
    // skinned false; the mesh can then still be deformed by blend shapes.
    if (boneCount > 0)
    {
        // A bone index past boneCount would make skinning read beyond the matrix array.
        if (!mesh.VerifyBoneIndices(boneCount))
        {
            ErrorStringObject("Bone influences do not match bones.", this);
            return nullptr;
        }
        if (!mesh.GetBoneWeights().empty())
        {
            if (m_Bones.empty() && m_AnimatorBoneIndices.empty())
                CreateCachedAnimatorBinding();
            skinned = !m_Bones.empty() || !m_AnimatorBoneIndices.empty();
        }
        if (skinned)
            onGPU = (flags & kSkinPrepareAllowGPU) != 0 && blendCount == 0 && DoesQualifyForGPUSkinning();
    }
    if (!skinned)
        boneCount = 0;

    m_CachedChannelMask = vertexData.GetChannelMask();
    SkinMeshInfo* info = SkinMeshInfo::Allocate(boneCount, blendCount);
    info->boneCount = boneCount;
    info->blendShapeWeightCount = blendCount;
    info->vertexCount = int(vertexData.GetVertexCount());
    info->skinOnGpu = onGPU;

    if (skinned)
    {
        info->weightsPerVertex = int8_t(GetBonesPerVertexCount());
        info->influences = mesh.GetSkinInfluence(info->weightsPerVertex);
        Matrix4x4f rootInverse;
        GetActualRootBone().GetWorldToLocalMatrixNoScale(rootInverse);
        if (m_Bones.empty())
        {
            if (!FillAnimatorSkinMatrices(*info, dispatcher))
            {
                SkinMeshInfo::Deallocate(info);
                return nullptr;
            }
        }
        else
        {
            if (!CalculateAnimatedPoses(info->boneMatrices, boneCount))
            {
                SkinMeshInfo::Deallocate(info);
                return nullptr;
            }
            const Matrix4x4f* bindPoses = mesh.GetBindposes().data();
            // Read from right to left: the bind pose takes a vertex from mesh to bone space, the
            // bone's matrix takes it to world space, and rootInverse to the root's frame without
            // its scale.
            for (int i = 0; i < boneCount; ++i)
                info->boneMatrices[i] = rootInverse * info->boneMatrices[i] * bindPoses[i];
        }
    }
    else
    {
        // A cloth simulates in world scale; an ordinary renderer copies.
        if (m_Cloth != nullptr && info->boneMatrices != nullptr)
            info->boneMatrices[0] = WorldScaleMatrix(GetActualRootBone());
        else
            info->boneMatrices = nullptr;
        info->influences = nullptr;
    }

    if (blendCount > 0)
    {
        // The weights are copied, so later changes on the renderer do not reach a running job; the
        // shape data is pointed to and stays in the mesh.
        std::memcpy(info->blendShapeWeights, m_BlendShapeWeights.data(), sizeof(float) * size_t(blendCount));
        info->blendShapes = &mesh.GetBlendShapeData();
    }

    const StreamInfo& stream = vertexData.GetStream(0);
    // Deformed vertices keep the layout of stream 0, so one set of offsets serves source and
    // destination.
    info->sourceVertices = vertexData.GetDataPtr() + stream.offset;
    info->sourceStride = int16_t(stream.stride);
    info->destStride = int16_t(stream.stride);

    if ((flags & kSkinPrepareNoVertexBuffer) == 0)
        UpdateSkinnedVertexBuffer(onGPU, uint32_t(stream.stride) * vertexData.GetVertexCount());
    if (onGPU)
        return info;

    const int normalOffset = FirstStreamOffset(vertexData, kShaderChannelNormal);
    const int tangentOffset = FirstStreamOffset(vertexData, kShaderChannelTangent);
    info->deformNormals = normalOffset >= 0;
    info->deformTangents = tangentOffset >= 0;
    info->normalOffset = int16_t(normalOffset >= 0 ? normalOffset : 0);
    info->tangentOffset = int16_t(tangentOffset >= 0 ? tangentOffset : 0);

    if ((flags & kSkinPrepareToCache) != 0)
    {
        const size_t bytes = size_t(info->vertexCount) * size_t(stream.stride);
        // The array grows but is not shrunk here, so a smaller mesh reuses the memory. Growing may
        // move it, so the pointer is taken after the resize.
        if (m_CachedSkinnedVertices.size() < bytes)
            m_CachedSkinnedVertices.resize_uninitialized(bytes);
        info->destVertices = m_CachedSkinnedVertices.data();
    }
    return info;
}

// Takes over info. On the GPU path the work is issued and the description freed before returning.
// On the CPU path one instruction is appended, so the array needs a free slot, and the caller must
// schedule it afterwards.
void SkinnedMeshRenderer::SkinMesh(SkinMeshInfo* info, bool lastGPUSkinThisFrame, GfxDevice& device,
                                   GeometryJobInstruction* instructions, int& instructionCount)
{
    // A default UniqueSmallID means that no fence is held. The old one is given back before a new
    // ID replaces it, or its handle would be lost.
    if (m_GeometryJobID != UniqueSmallID())
    {
        device.PutGeometryJobFence(m_GeometryJobID);
        m_GeometryJobID = UniqueSmallID();
    }
    if (info->skinOnGpu)
    {
        // The animator job may still be writing the matrices that are uploaded next.
        SyncFence(info->poseFence);
        device.UpdateSkinPoseBuffer(m_GPUSkinPoseBuffer, info->boneMatrices, info->boneCount);
        {
            PROFILER_AUTO_OBJECT(gMeshSkinningSkinOnGPU, this);
            const VertexData& vertexData = m_CachedMesh->GetVertexData();
            const uint32_t channelMask = vertexData.GetStream(0).channelMask;
            MeshBuffers buffers;
            m_CachedMesh->GetMeshBuffers(buffers, channelMask);
            device.SkinOnGPU(buffers.vertexStreams[0], static_cast<GfxBuffer*>(info->gpuSourceBuffer), m_GPUSkinPoseBuffer,
                             m_SkinnedVertexBuffer, info->vertexCount, info->weightsPerVertex, channelMask,
                             lastGPUSkinThisFrame);
            // The device skins as if drawing the vertices once: a call with
            // no primitives, counted only while statistics are gathered.
            device.GetFrameStats().AddDrawCall(0, uint32_t(info->vertexCount));
        }
        SkinMeshInfo::Deallocate(info);
        return;
    }

    info->meshDataRef = m_CachedMesh->AcquireSharedMeshData();
    m_GeometryJobID = device.GetGeometryJobIDGenerator().CreateID();
    GeometryJobInstruction& instruction = instructions[instructionCount++];
    instruction = GeometryJobInstruction();
    instruction.fence = m_GeometryJobID;
    instruction.data = &info->geometryJob;
    instruction.vertexBuffer = m_SkinnedVertexBuffer;
    instruction.vertexOffset = 0;
    instruction.vertexSize = m_SkinnedVertexBuffer != nullptr ? uint32_t(m_SkinnedVertexBuffer->GetBufferSize()) : 0;
}

// Skins one renderer outside the frame's pass. Flags of 0 rule out the GPU, so gpuSourceBuffer,
// which the frame's pass fills in, is not needed and one instruction slot is enough. True means
// that a vertex buffer exists, not that the job has finished.
bool SkinnedMeshRenderer::SkinMeshImmediate()
{
    SkinMeshInfo* info = PrepareSkinCommon(0, nullptr);
    if (info == nullptr)
        return false;
    GfxDevice& device = *GetGfxDevice();
    GeometryJobInstruction instruction;
    int count = 0;
    SkinMesh(info, false, device, &instruction, count);
    if (count != 0)
        device.ScheduleGeometryJobsInternal(&DeformSkinnedMeshGeometryJob, &instruction, 1);
    return m_SkinnedVertexBuffer != nullptr;
}

// One call handles either the renderers with a cloth or those without, chosen by type. Renderers
// that yield no description are skipped and do not appear in outRenderers.
void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(UpdateType type, dynamic_array<SkinnedMeshRenderer*>* outRenderers)
{
    PROFILER_AUTO(gMeshSkinningUpdate);
    List<ListNode<SkinnedMeshRenderer> >& active = GetActiveSkinnedMeshes();
    const size_t listed = active.size_slow();
    if (listed == 0)
        return;
    // infos and renderers run in parallel: an index means the same renderer in both, so a skipped
    // renderer must be added to neither.
    dynamic_array<SkinMeshInfo*> infos(kMemTempAlloc);
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    infos.reserve(listed);
    renderers.reserve(listed);
    const bool cloth = type == kUpdateCloth;
    int lastGPU = -1;
    {
        PROFILER_AUTO(gMeshSkinningPrepare);
        JobBatchDispatcher dispatcher(kNormalJobPriority);
        for (ListNode<SkinnedMeshRenderer>& node : active)
        {
            SkinnedMeshRenderer& renderer = *node;
            if ((renderer.m_Cloth != nullptr) != cloth)
                continue;
            SkinMeshInfo* info = renderer.PrepareSkinCommon(cloth ? kSkinPrepareToCache : kSkinPrepareAllowGPU, &dispatcher);
            if (info == nullptr)
                continue;
            if (info->skinOnGpu)
            {
                info->gpuSourceBuffer = renderer.m_CachedMesh->QueryGpuSkinSourceBuffer(info->weightsPerVertex);
                // An index into infos, not into the active list, and the last write wins. With
                // prepared entries GPU, CPU, GPU, CPU it ends at 2, and SkinMesh gets true for
                // that entry alone. Without a GPU renderer it stays -1, which matches no index.
                lastGPU = int(infos.size());
            }
            infos.push_back(info);
            renderers.push_back(&renderer);
        }
        // The batched animator jobs have to be started before SkinMesh waits on their fences.
        dispatcher.KickJobs();
    }
    if (infos.empty())
        return;

    if (!cloth)
    {
        GfxDevice& device = *GetGfxDevice();
        // Room for the worst case of one instruction per description; GPU renderers add none, so
        // count may end lower.
        const size_t bytes = infos.size() * sizeof(GeometryJobInstruction) + 15;
        alignas(16) uint8_t stackBytes[kMaxStackInstructionBytes];
        void* memory = bytes <= kMaxStackInstructionBytes ? static_cast<void*>(stackBytes)
                                                          : NORVO_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16);
        GeometryJobInstruction* instructions = static_cast<GeometryJobInstruction*>(memory);
        int count = 0;
        for (size_t i = 0; i < infos.size(); ++i)
            renderers[i]->SkinMesh(infos[i], int(i) == lastGPU, device, instructions, count);
        if (count > 0)
            device.ScheduleGeometryJobsInternal(&DeformSkinnedMeshGeometryJob, instructions, uint32_t(count));
        if (memory != stackBytes)
            NORVO_FREE(kMemTempAlloc, memory);
    }
    else
    {
        dynamic_array<ClothHandOff> handOffs(kMemTempAlloc);
        // Sized up front, because the dispatcher is given references to the fences inside and a
        // later reallocation would move them.
        handOffs.resize_initialized(infos.size());
        JobBatchDispatcher dispatcher(kNormalJobPriority);
        for (size_t i = 0; i < infos.size(); ++i)
        {
            SkinMeshInfo* info = infos[i];
            SkinnedMeshRenderer& renderer = *renderers[i];
            const VertexData& vertexData = renderer.m_CachedMesh->GetVertexData();
            ClothHandOff& handOff = handOffs[i];
            handOff.renderer = &renderer;
            // Points into the renderer's m_CachedSkinnedVertices, so it does not depend on the
            // description's lifetime.
            handOff.vertices = info->destVertices;
            handOff.normalOffset = vertexData.HasChannel(kShaderChannelNormal) ? info->normalOffset : -1;
            handOff.tangentOffset = vertexData.HasChannel(kShaderChannelTangent) ? info->tangentOffset : -1;
            handOff.stride = size_t(info->destStride);
            // Keeps the source vertices alive while the job reads them.
            info->meshDataRef = renderer.m_CachedMesh->AcquireSharedMeshData();
            dispatcher.ScheduleJobDependsInternal(handOff.fence, &DeformSkinnedMeshJobFunc, info, JobFence());
        }
        dispatcher.KickJobs();
        IPhysics* physics = GetIPhysics();
        for (ClothHandOff& handOff : handOffs)
        {
            // Synced before the checks, so the job writing the cached vertices has finished even
            // when physics is absent.
            SyncFence(handOff.fence);
            if (physics == nullptr || handOff.renderer->m_Cloth == nullptr)
                continue;
            // An offset of -1 turns into a null pointer for that channel. The pointers go into one
            // interleaved array and share its stride: with a normal offset of 12 and a stride of
            // 40, the normal of vertex 2 is at byte 12 + 2 * 40 = 92.
            physics->SetUpSkinnedBuffersOnSkinnedCloth(*handOff.renderer->m_Cloth, handOff.vertices,
                                                       handOff.normalOffset >= 0 ? handOff.vertices + handOff.normalOffset : nullptr,
                                                       handOff.tangentOffset >= 0 ? handOff.vertices + handOff.tangentOffset : nullptr,
                                                       handOff.stride, false);
        }
    }

    if (outRenderers != nullptr)
        outRenderers->assign(renderers.begin(), renderers.end());
}
