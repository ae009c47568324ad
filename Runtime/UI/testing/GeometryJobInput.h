#pragma once
// The geometry job's input made by hand, as the batch preparation leaves it:
// the entries copied into job memory, each holding a reference on its mesh
// data. The job frees the blocks and drops the references.
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/UI/UIGeometryJobs.h"
#include <cstring>
#include <new>

namespace canvastest
{
    inline UI::UIGeometryJobData* MakeGeometryJobInput(const UI::TransformGeometryInstruction* entries, size_t count,
                                                       void* vertices, uint32_t vertexBytes, uint16_t* indices,
                                                       uint32_t indexCount, bool linear = false, bool bgra = false)
    {
        UI::UIJobSharedData* shared = UI::AllocateJobBlock<UI::UIJobSharedData>(1);
        shared->renderableCount = int32_t(count);
        shared->renderables = nullptr;
        shared->sortedRenderables = nullptr;
        shared->geometry = UI::AllocateJobBlock<UI::TransformGeometryInstruction>(count);
        shared->blocksKeptByBatches = false;
        std::memcpy(static_cast<void*>(shared->geometry), entries, sizeof(UI::TransformGeometryInstruction) * count);
        for (size_t i = 0; i < count; ++i)
        {
            if (entries[i].valid && entries[i].meshData != nullptr)
                entries[i].meshData->AddRef();
        }
        UI::UIGeometryJobData* data = UI::AllocateJobBlock<UI::UIGeometryJobData>(1);
        new (data) UI::UIGeometryJobData();
        data->vertexData = vertices;
        data->indexData = indices;
        data->vertexAmount = vertexBytes;
        data->indexAmount = indexCount * 2;
        data->shared = shared;
        data->linearColorSpace = linear;
        data->vertexColorsBGRA = bgra;
        return data;
    }
}
