/*
 * Keeps a canvas's instruction list and the handles pointing into it consistent. Attaching appends
 * to both lists and stores the positions in the handle; detaching empties the slots without
 * erasing them, so the positions held by other handles stay valid. Slots go away only when the
 * whole list is cleared or destroyed. Each of these operations first waits for the batching jobs
 * that may be reading the instructions.
 */
#include "Runtime/UI/CanvasData.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/UIBatchRecords.h"

namespace UI
{
    void CanvasHandle::Reset()
    {
        data = nullptr;
        instructionIndex = -1;
        rendererIndex = -1;
        eventIndex = -1;
    }

    UIInstruction::UIInstruction()
        : drawCount(0), texture(), meshData(nullptr), depth(0), minNegMax(0.0F, 0.0F, 0.0F, 0.0F),
          maxNegMin(0.0F, 0.0F, 0.0F, 0.0F), color(1.0F, 1.0F, 1.0F, 1.0F), inheritedAlpha(1.0F), clipRect(),
          textureIsAlpha8(false), rectClipping(false), isCanvasInjectionIndex(false), isFlat(true), cull(false)
    {
        transform.SetIdentity();
    }

    void UIInstruction::ReleaseMeshData()
    {
        if (meshData != nullptr)
            meshData->Release();
        // Nulling the pointer makes a second release do nothing.
        meshData = nullptr;
    }

    void UIInstruction::SetMeshData(SharedMeshData* data)
    {
        // Taken before the old one goes, so the same data survives.
        if (data != nullptr)
            data->AddRef();
        ReleaseMeshData();
        meshData = data;
    }

    CanvasData::CanvasData()
        : renderers(kMemDynamicArray), instructions(kMemDynamicArray), vertexTotal(0), indexTotal(0), dirtyFlag(0)
    {
        rootWorldToLocal.SetIdentity();
    }

    // The wait inside follows the generation pointer, so those batches must still exist here or
    // the pointer must already be null.
    CanvasData::~CanvasData()
    {
        DestroyCanvasData(*this);
    }

    void WaitForBatchGenerationReading(CanvasData& data)
    {
        if (data.generation != nullptr)
            WaitOnBatchGeneration(*data.generation);
    }

    void AddCanvasRendererToCanvas(CanvasHandle* handle, CanvasData& data)
    {
        // Appending can move the instruction storage, which a running job would still be reading.
        WaitForBatchGenerationReading(data);
        // Both positions are taken before the appends, so they name the new slots. They are kept
        // apart because the two lists can differ in length.
        handle->rendererIndex = int32_t(data.renderers.size());
        handle->instructionIndex = int32_t(data.instructions.size());
        handle->data = &data;
        data.instructions.emplace_back();
        data.renderers.push_back(handle);
        data.SetFlag(kBatchesAndOrderDirty);
    }

    void RemoveCanvasRendererFromCanvas(CanvasHandle* handle, CanvasData& data)
    {
        WaitForBatchGenerationReading(data);
        // A handle of other data is left alone: its indices mean nothing here.
        if (handle->data == &data && size_t(handle->rendererIndex) < data.renderers.size() &&
            size_t(handle->instructionIndex) < data.instructions.size())
        {
            data.instructions[size_t(handle->instructionIndex)].ReleaseMeshData();
            data.renderers[size_t(handle->rendererIndex)] = nullptr;
            handle->Reset();
        }
        data.SetFlag(kBatchesAndOrderDirty);
    }

    namespace
    {
        void DetachHandlesAndReleaseMeshes(CanvasData& data)
        {
            for (CanvasHandle* handle : data.renderers)
            {
                // Entries may be null after a detach, and a handle since attached to other data
                // must keep its new link.
                if (handle != nullptr && handle->data == &data)
                    handle->Reset();
            }
            // UIInstruction has no destructor that drops its mesh reference, so emptying the list
            // without this loop would leak one count per mesh.
            for (UIInstruction& instruction : data.instructions)
                instruction.ReleaseMeshData();
            data.vertexTotal = 0;
            data.indexTotal = 0;
        }
    }

    void ClearCanvasData(CanvasData& data)
    {
        WaitForBatchGenerationReading(data);
        DetachHandlesAndReleaseMeshes(data);
        data.renderers.clear();
        data.instructions.clear();
    }

    void DestroyCanvasData(CanvasData& data)
    {
        WaitForBatchGenerationReading(data);
        DetachHandlesAndReleaseMeshes(data);
        data.renderers.clear_and_free();
        data.instructions.clear_and_free();
    }
}
