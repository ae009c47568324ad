/*
 * Hands out one-frame patch renderers from a pool guarded by a mutex and turns each into one
 * indexed draw. Setup keeps the terrain's serial and a node index rather than pointers, and
 * drawing resolves both again, so a renderer that outlives its terrain finds no owner and returns.
 * The pool's lifetime follows the blocks: StaticDestroy frees it at once when none are out, and
 * otherwise leaves that to the operator delete that returns the last one.
 */
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"

#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedMeshRenderingData.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    // The render loop may free one-frame renderers off the thread that made them.
    struct NodeRendererPool
    {
        NodeRendererPool()
            : pool(true, "QuadTreeNodeRenderer", int(sizeof(QuadTreeNodeRenderer)), QuadTreeNodeRenderer::kPoolSize, kMemTerrain)
        {
        }
        Mutex mutex;
        MemoryPool pool;
    };

    // Null before StaticInitialize and after FreePool; allocation and release both test it first.
    NodeRendererPool* gPool = nullptr;
    // Blocks handed out; a pool asked to go while some are still queued
    // goes with the last of them.
    size_t gLiveBlocks = 0;
    // While set, operator new refuses new blocks, so the live count can only fall.
    bool gDestroyWhenEmpty = false;

    // Must run with the pool's mutex released, because the mutex is a member of the object deleted
    // here.
    void FreePool()
    {
        NORVO_DELETE(gPool, kMemTerrain);
        gPool = nullptr;
        gDestroyWhenEmpty = false;
    }

    void InitializePool(void*) { QuadTreeNodeRenderer::StaticInitialize(); }
    void DestroyPool(void*) { QuadTreeNodeRenderer::StaticDestroy(); }
    RegisterRuntimeInitializeAndCleanup gPoolRegistration(&InitializePool, &DestroyPool);
}

void QuadTreeNodeRenderer::StaticInitialize()
{
    // Starting again while old blocks are still out cancels the pending destruction and keeps the
    // same pool, so those blocks still return to where they came from.
    gDestroyWhenEmpty = false;
    if (gPool == nullptr)
        gPool = NORVO_NEW_AS_ROOT(NodeRendererPool, kMemTerrain, "QuadTreeRenderers", "");
}

void QuadTreeNodeRenderer::StaticDestroy()
{
    if (gPool == nullptr)
        return;
    // With three renderers still queued, this only sets the flag; the third operator delete then
    // frees the pool.
    if (gLiveBlocks != 0)
    {
        gDestroyWhenEmpty = true;
        return;
    }
    FreePool();
}

// Being noexcept, a null return makes the new-expression skip the constructor and yield null, so
// callers must test the result. The size argument is ignored: blocks are fixed at
// sizeof(QuadTreeNodeRenderer), so a larger derived class must not allocate through this operator.
void* QuadTreeNodeRenderer::operator new(size_t) noexcept
{
    if (gPool == nullptr || gDestroyWhenEmpty)
        return nullptr;
    Mutex::AutoLock lock(gPool->mutex);
    void* block = gPool->pool.Allocate();
    // A failed allocation is not counted, or the count would never return to zero and a pending
    // destruction would not finish.
    gLiveBlocks += block != nullptr ? 1 : 0;
    return block;
}

void QuadTreeNodeRenderer::operator delete(void* memory)
{
    if (gPool == nullptr || memory == nullptr)
        return;
    // Decided under the lock but acted on after the inner scope ends, since FreePool destroys the
    // mutex that the lock holds.
    bool last = false;
    {
        Mutex::AutoLock lock(gPool->mutex);
        gPool->pool.Deallocate(memory);
        last = --gLiveBlocks == 0;
    }
    if (last && gDestroyWhenEmpty)
        FreePool();
}

size_t QuadTreeNodeRenderer::GetLiveCount()
{
    return gLiveBlocks;
}

void QuadTreeNodeRenderer::Setup(TerrainRenderer* terrainRenderer, QuadTreeNode* node, int reflectionProbeUsage,
                                 Transform* probeAnchor)
{
    // Serial 0 stands for no owner. A missing terrain or a missing node gives 0, so
    // GetTerrainRenderer returns null and nothing is drawn.
    m_TerrainRendererSerial = terrainRenderer != nullptr && node != nullptr ? terrainRenderer->GetSerial() : 0;
    m_NodeIndex = terrainRenderer != nullptr && node != nullptr ? terrainRenderer->GetNodeIndex(*node) : 0;
    SetReflectionProbeUsage(reflectionProbeUsage);
    SetProbeAnchor(PPtr<Transform>(probeAnchor));
}

void QuadTreeNodeRenderer::SetLightmapParams(uint16_t index, const Vector4f& scaleOffset, int type)
{
    // Any non-zero type selects the dynamic map. Only that map's index and scale-offset are passed
    // on, so type 1 leaves staticIndex as it was.
    const LightmapType which = type != 0 ? kDynamicLightmap : kStaticLightmap;
    if (which == kStaticLightmap)
        m_LightmapIndices.staticIndex = index;
    else
        m_LightmapIndices.dynamicIndex = index;
    SetLightmapSTNoDirty(scaleOffset, which);
}

TerrainRenderer* QuadTreeNodeRenderer::GetTerrainRenderer() const
{
    return m_TerrainRendererSerial != 0 ? TerrainRenderer::FindLive(m_TerrainRendererSerial) : nullptr;
}

// Null when the terrain is no longer live. The result is looked up afresh on each call and should
// not be kept across frames.
QuadTreeNode* QuadTreeNodeRenderer::GetNode() const
{
    TerrainRenderer* owner = GetTerrainRenderer();
    return owner != nullptr ? owner->GetNodeAt(m_NodeIndex) : nullptr;
}

// The subset index is ignored, as a patch is a single draw.
void QuadTreeNodeRenderer::Render(int, const ChannelAssigns& channels)
{
    RenderWithSecondaryMesh(channels, nullptr);
}

void QuadTreeNodeRenderer::RenderWithSecondaryMesh(const ChannelAssigns& channels, Mesh* secondaryMesh)
{
    TerrainRenderer* owner = GetTerrainRenderer();
    QuadTreeNode* node = owner != nullptr ? owner->GetNodeAt(m_NodeIndex) : nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    if (node == nullptr || device == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        device->SetShaderPropertiesCopied(*m_CustomProperties);

    // Must come before the node's buffer pointers and counts are read, because it may create or
    // refresh them.
    owner->PrepareNodeBuffers(*node);
    MeshVertexFormat* format = owner->GetPatchMeshVertexFormat();
    if (node->vertexBuffer == nullptr || node->indexBuffer == nullptr || format == nullptr)
        return;

    MeshBuffers buffers;
    buffers.indexBuffer = node->indexBuffer;
    buffers.vertexStreams[0].buffer = node->vertexBuffer;
    buffers.vertexStreams[0].stride = node->vertexStride;
    buffers.vertexStreamCount = 1;
    uint32_t available = format->GetAvailableChannels();
    const MeshVertexFormat* extraFormat = nullptr;
    const uint32_t wanted = channels.GetSourceMap();
    if (secondaryMesh != nullptr)
    {
        // The stream count before and after the call tells whether the secondary mesh added
        // anything. Only then do its format and channels join the patch's; otherwise the patch is
        // drawn from its own single stream.
        const uint32_t before = buffers.vertexStreamCount;
        secondaryMesh->GetMeshBuffers(buffers, wanted, nullptr, true);
        if (buffers.vertexStreamCount > before)
        {
            extraFormat = secondaryMesh->GetSharedMeshRenderingData().GetVertexFormat();
            available |= secondaryMesh->GetAvailableChannels();
        }
    }
    // Requested only now, since the declaration depends on whether the secondary mesh's format
    // takes part.
    buffers.vertexDecl = format->GetVertexDeclaration(wanted, extraFormat);

    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.indexCount = node->indexCount;
    range.vertexCount = node->vertexCount;
    // Runs once the available mask is final and before the draw, which reads the streams and their
    // count back out of the same structure.
    AddDefaultStreamsToMeshBuffers(*device, buffers, range, wanted, available);
    device->DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, int(buffers.vertexStreamCount), &range, 1,
                        buffers.vertexDecl, channels);
    gpu_time_sample();
}
