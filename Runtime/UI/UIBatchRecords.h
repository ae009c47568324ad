#pragma once
// The records of batch generation: renderables split from instructions,
// geometry entries for the geometry job, and the batches and sub-batches a
// canvas keeps between frames. Renderables and geometry entries live in job
// memory for one scheduling; only Batches survives.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/SubMesh.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class GfxBuffer;
class ShaderPropertySheet;
class SharedMeshData;
class VertexDeclaration;
namespace Norvo
{
    class Material;
}

namespace UI
{
    // One drawable sub-mesh of an instruction.
    struct alignas(16) RenderableUIInstruction
    {
        PPtr<Norvo::Material> material;
        TextureID texture;
        SharedMeshData* meshData = nullptr;
        SubMesh subMesh;
        int32_t index = 0;
        Matrix4x4f transform;
        alignas(16) Vector4f minNegMax;
        alignas(16) Vector4f maxNegMin;
        MinMaxAABB worldBounds;
        ColorRGBAf color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
        float inheritedAlpha = 1.0F;
        Rectf clipRect;
        bool textureIsAlpha8 = false;
        bool rectClipping = false;
        bool isCanvasInjectionIndex = false;
        bool isFlat = true;
        bool cull = false;
        bool valid = false;
    };

    // One batched renderable as the geometry job writes it.
    struct TransformGeometryInstruction
    {
        SharedMeshData* meshData = nullptr;
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        uint32_t firstByte = 0;
        uint32_t indexCount = 0;
        Matrix4x4f transform;
        ColorRGBAf colorMultiply;
        uint32_t baseVertex = 0;
        bool valid = false;
    };

    struct Batch
    {
        // Stands for the next nested canvas and draws nothing itself.
        bool isCanvasInjection = false;
        PPtr<Norvo::Material> material;
        int32_t firstSubBatch = 0;
        int32_t subBatchCount = 0;
    };

    // One draw call.
    struct SubBatch
    {
        SubBatch() { drawRange.topology = GfxPrimitiveType(-1); }

        // Releases the sheets.
        void Destroy();

        // Counted; made on first use and kept across generations.
        ShaderPropertySheet* properties = nullptr;
        // Counted: the sheet a render thread still held when this
        // generation's values needed one, taken again once it lets go.
        ShaderPropertySheet* spare = nullptr;
        DrawBuffersRange drawRange;
    };

    // Job memory one canvas's chain takes again at its next scheduling, grown
    // only: a block of a megabyte or more comes from fresh pages each time it
    // is allocated, and a large canvas rebuilt every frame paid a fault for
    // each page it wrote.
    struct ReusedJobBlock
    {
        ReusedJobBlock() = default;
        ReusedJobBlock(const ReusedJobBlock&) = delete;
        ReusedJobBlock& operator=(const ReusedJobBlock&) = delete;
        ~ReusedJobBlock() { Free(); }

        // Room for count Ts, 16-aligned; what it held before is not kept.
        template<class T>
        T* Reserve(size_t count)
        {
            return static_cast<T*>(ReserveBytes(sizeof(T) * (count == 0 ? 1 : count)));
        }
        void Free();

    private:
        void* ReserveBytes(size_t bytes);

        void* m_Data = nullptr;
        size_t m_Bytes = 0;
    };

    struct Batches
    {
        Batches();
        ~Batches();
        Batches(const Batches&) = delete;
        Batches& operator=(const Batches&) = delete;

        // Waits for the last scheduling, releases every sheet, hands the
        // geometry-job fence back and deletes the device buffers.
        void Destroy();

        dynamic_array<Batch> batches;
        dynamic_array<SubBatch> subBatches;
        int32_t usedSubBatchCount;
        MinMaxAABB bounds;
        GfxBuffer* vertexBuffer;
        GfxBuffer* indexBuffer;
        uint32_t vertexStride;
        VertexDeclaration* vertexDeclaration;
        JobFence fence;
        UniqueSmallID geometryJobFence;
        // The chain's renderables, their sorted copy and the geometry
        // entries; only a scheduling after the wait for the last one writes
        // them, and Destroy frees them once that wait is over.
        ReusedJobBlock renderableBlock;
        ReusedJobBlock sortedBlock;
        ReusedJobBlock geometryBlock;
    };

    // Completes the batches' job fence and hands their geometry-job fence
    // back to the device; nothing the second time.
    void WaitOnBatchGeneration(Batches& batches);

    // The sort record of batching: by depth, then material (signed), then
    // texture (unsigned), then index.
    struct DepthSortEntry
    {
        int32_t index;
        int32_t depth;
        int32_t material;
        uint32_t texture;
    };
    // Inline: the batching sort calls it for every comparison.
    inline bool operator<(const DepthSortEntry& a, const DepthSortEntry& b)
    {
        if (a.depth != b.depth)
            return a.depth < b.depth;
        if (a.material != b.material)
            return a.material < b.material;
        if (a.texture != b.texture)
            return a.texture < b.texture;
        return a.index < b.index;
    }

    // The x/y rectangle of one renderable in the four-wide overlap form.
    struct alignas(16) VectorizedBox
    {
        Vector4f minNegMax;
        Vector4f maxNegMin;
    };
    // Strict overlap; rectangles sharing only an edge do not overlap. Inline:
    // the batching sort tests every entry of a cell.
    inline bool Overlaps(const VectorizedBox& a, const VectorizedBox& b)
    {
        return a.minNegMax.x < b.maxNegMin.x && a.minNegMax.y < b.maxNegMin.y && a.minNegMax.z < b.maxNegMin.z &&
               a.minNegMax.w < b.maxNegMin.w;
    }
    // The overlap form of a box's x and y.
    VectorizedBox MakeVectorizedBox(const MinMaxAABB& bounds);
}
