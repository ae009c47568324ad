/*
 * Manages the lifetime of what a canvas keeps between batch generations: property sheets, device
 * buffers, fences and the memory blocks its jobs reuse. Waiting on the job fence comes before
 * anything is released, because the jobs write into the same arrays and blocks. Released pointers,
 * sizes and fence IDs are reset at once, which makes a repeated release or wait harmless. The box
 * conversion at the end prepares the form that the overlap test compares.
 */
#include "Runtime/UI/UIBatchRecords.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace UI
{
    void SubBatch::Destroy()
    {
        if (properties != nullptr)
            properties->Release();
        if (spare != nullptr)
            spare->Release();
        // Cleared so that a second Destroy does not release the same counted sheets again.
        properties = nullptr;
        spare = nullptr;
    }

    void ReusedJobBlock::Free()
    {
        if (m_Data != nullptr)
            NORVO_FREE(kMemDynamicArray, m_Data);
        m_Data = nullptr;
        m_Bytes = 0;
    }

    void* ReusedJobBlock::ReserveBytes(size_t bytes)
    {
        if (bytes <= m_Bytes)
            return m_Data;
        // The old block goes before the new one is taken, so its contents are lost and pointers
        // from an earlier reservation dangle.
        Free();
        // A little over the request, so that a canvas that grows by a few
        // elements at a time does not reallocate at every scheduling.
        const size_t grown = bytes + bytes / 8;
        // A request for 800 bytes takes 900, and later requests up to 900 get the same block back.
        // The alignment of 16 is what the alignas(16) renderables need.
        m_Data = NORVO_MALLOC_ALIGNED(kMemDynamicArray, grown, 16);
        m_Bytes = grown;
        return m_Data;
    }

    Batches::Batches()
        : batches(kMemDynamicArray), subBatches(kMemDynamicArray), usedSubBatchCount(0), vertexBuffer(nullptr),
          indexBuffer(nullptr), vertexStride(0), vertexDeclaration(nullptr)
    {
    }

    Batches::~Batches()
    {
        Destroy();
    }

    void WaitOnBatchGeneration(Batches& batches)
    {
        SyncFence(batches.fence);
        // Zero means that no geometry job ID is held, as after an earlier wait or a scheduling
        // that returned early.
        if (batches.geometryJobFence.value == 0)
            return;
        if (GfxDevice* device = GetGfxDevice())
            device->PutGeometryJobFence(batches.geometryJobFence);
        batches.geometryJobFence = UniqueSmallID();
    }

    void Batches::Destroy()
    {
        // First of all: a running job may still be writing the sub-batches and blocks freed below.
        SyncFence(fence);
        for (SubBatch& subBatch : subBatches)
            subBatch.Destroy();
        // The owner's main-thread cleanup has released the buffers already
        // when its destructor runs on the batch-delete worker: the device,
        // which belongs to the main thread, is looked at only for work left.
        const bool deviceWork = geometryJobFence.value != 0 || vertexBuffer != nullptr || indexBuffer != nullptr;
        GfxDevice* device = deviceWork ? GetGfxDevice() : nullptr;
        if (device != nullptr && geometryJobFence.value != 0)
            device->PutGeometryJobFence(geometryJobFence);
        if (device != nullptr && vertexBuffer != nullptr)
            device->DeleteBuffer(vertexBuffer);
        if (device != nullptr && indexBuffer != nullptr)
            device->DeleteBuffer(indexBuffer);
        batches.clear_and_free();
        subBatches.clear_and_free();
        usedSubBatchCount = 0;
        vertexBuffer = nullptr;
        indexBuffer = nullptr;
        vertexDeclaration = nullptr;
        geometryJobFence = UniqueSmallID();
        bounds.Init();
        renderableBlock.Free();
        sortedBlock.Free();
        geometryBlock.Free();
    }

    VectorizedBox MakeVectorizedBox(const MinMaxAABB& bounds)
    {
        VectorizedBox box;
        // Storing the maxima negated turns overlap into four less-than tests. For x ranges 0 to 10
        // and 10 to 20 the third test compares -10 with -10 and fails, so touching boxes do not
        // overlap.
        box.minNegMax = Vector4f(bounds.m_Min.x, bounds.m_Min.y, -bounds.m_Max.x, -bounds.m_Max.y);
        box.maxNegMin = Vector4f(bounds.m_Max.x, bounds.m_Max.y, -bounds.m_Min.x, -bounds.m_Min.y);
        return box;
    }
}
