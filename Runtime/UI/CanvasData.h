#pragma once
// What a canvas draws: one instruction per canvas renderer instruction or
// nested canvas, in drawing order, and the handles through which renderers
// keep their instructions current. Written on the main thread only; the
// batching jobs read the instruction list between a scheduling and the
// completion of the canvas's fence.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/SubMesh.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class SharedMeshData;
namespace Norvo
{
    class Material;
}

namespace UI
{
    enum { kMaxUIInstructionSubMeshes = 8 };

    enum CanvasDirtyFlag : uint16_t
    {
        kBatchesDirty = 2,
        kOrderDirty = 4,
        kBatchesAndOrderDirty = kBatchesDirty | kOrderDirty
    };

    struct CanvasData;

    // A renderer's link to one of its instructions; attached exactly while
    // data is not null.
    struct CanvasHandle
    {
        CanvasData* data = nullptr;
        int32_t instructionIndex = -1;
        int32_t rendererIndex = -1;
        int32_t eventIndex = -1;

        bool IsAttached() const { return data != nullptr; }
        void Reset();
    };

    struct alignas(16) UIInstruction
    {
        UIInstruction();

        PPtr<Norvo::Material> materials[kMaxUIInstructionSubMeshes];
        SubMesh subMeshs[kMaxUIInstructionSubMeshes];
        int32_t drawCount;
        TextureID texture;
        // One counted reference per instruction.
        SharedMeshData* meshData;
        int32_t depth;
        // Mesh space to root-canvas space.
        Matrix4x4f transform;
        MinMaxAABB localBounds;
        MinMaxAABB worldBounds;
        // The x/y rectangle of worldBounds: (min x, min y, -max x, -max y)
        // and (max x, max y, -min x, -min y).
        alignas(16) Vector4f minNegMax;
        alignas(16) Vector4f maxNegMin;
        ColorRGBAf color;
        float inheritedAlpha;
        Rectf clipRect;
        bool textureIsAlpha8;
        bool rectClipping;
        bool isCanvasInjectionIndex;
        bool isFlat;
        bool cull;

        // Drops the instruction's mesh reference.
        void ReleaseMeshData();
        // Holds its own reference to meshData (null clears).
        void SetMeshData(SharedMeshData* meshData);
    };

    struct Batches;

    struct CanvasData
    {
        CanvasData();
        ~CanvasData();
        CanvasData(const CanvasData&) = delete;
        CanvasData& operator=(const CanvasData&) = delete;

        // The batches generated from this data: their jobs read the
        // instructions and take references to their mesh data until waited
        // for, so every change below waits first. Null when no batches are
        // made from it (or their owner is going).
        Batches* generation = nullptr;

        Matrix4x4f rootWorldToLocal;
        // One entry per attached instruction, in attach order; a detached
        // renderer leaves null until the list is cleared.
        dynamic_array<CanvasHandle*> renderers;
        dynamic_array<UIInstruction, 16> instructions;
        int32_t vertexTotal;
        int32_t indexTotal;
        uint16_t dirtyFlag;

        bool HasFlag(uint16_t flag) const { return (dirtyFlag & flag) != 0; }
        void SetFlag(uint16_t flag) { dirtyFlag = uint16_t(dirtyFlag | flag); }
        void ClearFlag(uint16_t flag) { dirtyFlag = uint16_t(dirtyFlag & ~flag); }
    };

    // Waits for the jobs of the last batches made from the data; every
    // change of its lists or instructions calls it first.
    void WaitForBatchGenerationReading(CanvasData& data);
    // Appends a default instruction for the handle and attaches it; the data
    // needs a new order and new batches.
    void AddCanvasRendererToCanvas(CanvasHandle* handle, CanvasData& data);
    // Detaches an attached handle, leaving its instruction in place without
    // mesh data and a null in renderers. Both dirty bits are set either way.
    void RemoveCanvasRendererFromCanvas(CanvasHandle* handle, CanvasData& data);
    // Detaches every handle, releases the mesh data and empties both lists,
    // keeping their storage; the dirty bits are left as they are.
    void ClearCanvasData(CanvasData& data);
    // As ClearCanvasData, then frees the storage.
    void DestroyCanvasData(CanvasData& data);
}
