/*
 * Turns a canvas's UI instructions into batches and into the vertices and 16-bit indices those
 * batches draw. Scheduling lays out shared blocks and starts a chain: ranges split instructions
 * into renderables in parallel, a combine step packs them together, a sort orders them, and
 * preparation builds batches and geometry entries. The geometry job, started through the device,
 * waits for preparation and writes the mapped buffers. Mesh references taken in the combine step
 * are given back by the geometry job. Each stage frees its own parameter block, and the last one
 * also frees the shared data.
 */
#include "Runtime/UI/UIGeometryJobs.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/UI/BatchGeneration.h"
#include "Runtime/UI/BatchSorting.h"
#include "Runtime/UI/CanvasData.h"
#include "Runtime/UI/UIVertex.h"
#include <cstddef>
#include <cstring>
#include <cmath>
#include <new>

namespace
{
    ProfilerInformation gSplitInstructionsJob("Canvas.SplitInstructionsJob", kGroupRender);
    ProfilerInformation gCombineInstructionsJob("Canvas.CombineInstructionsJob", kGroupRender);
    ProfilerInformation gSortJob("Canvas.SortJob", kGroupRender);
    ProfilerInformation gPrepareBatchesJob("Canvas.PrepareBatchesJob", kGroupRender);
    ProfilerInformation gGeometryJob("Canvas.GeometryJob", kGroupRender);

    // Only for blocks from the temporary job allocator. The blocks a Batches keeps come from
    // another memory label and must not be passed here, which is why the callers look at
    // blocksKeptByBatches first.
    void FreeJobBlock(void* block)
    {
        if (block != nullptr)
            NORVO_FREE(kMemTempJobAlloc, block);
    }

    // Looks the material up by instance ID through the thread-safe call, because it runs on job
    // threads. ID 0 names no material and counts as not loaded without a look-up.
    bool IsMaterialLoaded(const PPtr<Norvo::Material>& material)
    {
        const int id = material.GetInstanceID();
        return id != 0 && InstanceIDToObjectPartiallyLoadedThreadSafe(id, true) != nullptr;
    }

    // The materials one split range has looked up: a canvas draws many
    // elements with a few materials, and every look-up takes the object lock
    // that all the ranges running at once share.
    class MaterialLookups
    {
    public:
        // Searches the few kept answers first. Only the first m_Count entries are read, as the
        // arrays start uninitialised. Failed look-ups are kept too, so a missing material costs
        // one look-up and not one per element.
        bool IsLoaded(const PPtr<Norvo::Material>& material)
        {
            const int id = material.GetInstanceID();
            for (int i = 0; i < m_Count; ++i)
                if (m_IDs[i] == id)
                    return m_Loaded[i];
            const bool loaded = IsMaterialLoaded(material);
            // The first four materials fill the slots in order; after that the slots are
            // overwritten in turn, the fifth material taking slot 0, the sixth slot 1.
            const int slot = m_Count < kKept ? m_Count++ : m_Next++ % kKept;
            m_IDs[slot] = id;
            m_Loaded[slot] = loaded;
            return loaded;
        }

    private:
        static const int kKept = 4;
        int m_IDs[kKept];
        bool m_Loaded[kKept];
        int m_Count = 0;
        int m_Next = 0;
    };

    // Compares a box with itself in the overlap form. A box with equal minimum and maximum on
    // either axis fails, since the comparison is strict.
    bool HasPositiveArea(const Vector4f& minNegMax, const Vector4f& maxNegMin)
    {
        return minNegMax.x < maxNegMin.x && minNegMax.y < maxNegMin.y && minNegMax.z < maxNegMin.z &&
               minNegMax.w < maxNegMin.w;
    }

    uint8_t ToByte(float value)
    {
        value = std::max(value, 0.0F);
        if (value > 1.0F)
            return 255;
        // Adding a half before the truncation rounds to the nearest byte: 0.5 gives 127.5, then
        // 128. Values above 1 have returned already, so the result fits.
        return uint8_t(int(value * 255.0F + 0.5F));
    }

    // With linear set, the byte is taken as gamma-encoded and converted before the multiply; the
    // product is then stored in linear form without converting back.
    float Channel(uint8_t byte, bool linear)
    {
        const float value = float(byte) / 255.0F;
        return linear ? GammaToLinearSpace(value) : value;
    }

    // Forced inline: in the vertex loop the call and the spills around it
    // cost more than the colour itself.
    [[gnu::always_inline]] inline ColorRGBA32 MultiplyColor(ColorRGBA32 source, const ColorRGBAf& multiply, bool linear, bool bgra)
    {
        // With bgra the fields r and b hold each other's values. They are exchanged here so that
        // each multiplier meets its own colour, and exchanged back on return, so the byte order of
        // the source is kept.
        const uint8_t red = bgra ? source.b : source.r;
        const uint8_t blue = bgra ? source.r : source.b;
        const uint8_t r = ToByte(Channel(red, linear) * multiply.r);
        const uint8_t g = ToByte(Channel(source.g, linear) * multiply.g);
        const uint8_t b = ToByte(Channel(blue, linear) * multiply.b);
        // Alpha is coverage and not a colour, so it skips the gamma conversion.
        const uint8_t a = ToByte(float(source.a) / 255.0F * multiply.a);
        return bgra ? ColorRGBA32(b, g, r, a) : ColorRGBA32(r, g, b, a);
    }

    // Where one entry's source channels sit; null for a missing channel.
    struct SourceChannels
    {
        const uint8_t* position = nullptr;
        const uint8_t* normal = nullptr;
        const uint8_t* color = nullptr;
        const uint8_t* uv0 = nullptr;
        const uint8_t* uv1 = nullptr;
        const uint8_t* tangent = nullptr;
        uint32_t positionStride = 0, normalStride = 0, colorStride = 0, uv0Stride = 0, uv1Stride = 0, tangentStride = 0;
    };

    // The channel pointer worked out here rather than by a call: an element
    // has only a few vertices, and six calls per element showed in the job.
    // The caller has checked that the data exists.
    const uint8_t* ChannelStart(const VertexData& data, ShaderChannel channel, uint32_t firstVertex, uint32_t& stride)
    {
        const ChannelInfo& info = data.GetChannel(channel);
        // A dimension of 0 marks a channel the mesh does not have. The stride then keeps its
        // initial 0, and the vertex loop never steps the null pointer.
        if (info.dimension == 0)
            return nullptr;
        const StreamInfo& stream = data.GetStream(info.stream);
        stride = stream.stride;
        // With a stream stride of 36, a channel offset of 12 and first vertex 4, the start lies 12
        // + 144 = 156 bytes into the stream. The product is taken in size_t so that it does not
        // wrap at 32 bits.
        return data.GetDataPtr() + stream.offset + info.offset + size_t(firstVertex) * stream.stride;
    }

    // False for an entry whose source the job cannot read safely: no vertex
    // data, no position channel, or a range outside the mesh.
    bool ResolveSource(const UI::TransformGeometryInstruction& entry, SourceChannels& source)
    {
        const SharedMeshData* mesh = entry.meshData;
        if (mesh == nullptr)
            return false;
        const VertexData& data = mesh->m_VertexData;
        if (data.GetDataPtr() == nullptr || !data.HasChannel(kShaderChannelVertex))
            return false;
        // Summed in 64 bits: in 32 bits a large first vertex plus the count could wrap to a small
        // number and pass.
        if (uint64_t(entry.firstVertex) + entry.vertexCount > data.GetVertexCount())
            return false;
        // Each index takes two bytes, and firstByte is already a byte offset, so only the count is
        // doubled.
        if (uint64_t(entry.firstByte) + 2ull * entry.indexCount > mesh->m_IndexBuffer.size())
            return false;
        source.position = ChannelStart(data, kShaderChannelVertex, entry.firstVertex, source.positionStride);
        source.normal = ChannelStart(data, kShaderChannelNormal, entry.firstVertex, source.normalStride);
        source.color = ChannelStart(data, kShaderChannelColor, entry.firstVertex, source.colorStride);
        source.uv0 = ChannelStart(data, kShaderChannelTexCoord0, entry.firstVertex, source.uv0Stride);
        source.uv1 = ChannelStart(data, kShaderChannelTexCoord1, entry.firstVertex, source.uv1Stride);
        source.tangent = ChannelStart(data, kShaderChannelTangent, entry.firstVertex, source.tangentStride);
        return true;
    }

    Vector3f ReadVector3(const uint8_t* p)
    {
        // Copied bytewise because a channel's offset and stride need not leave the floats aligned.
        float v[3];
        std::memcpy(v, p, sizeof(v));
        return Vector3f(v[0], v[1], v[2]);
    }

    void WriteEntry(const UI::TransformGeometryInstruction& entry, const SourceChannels& source, uint8_t* vertexOut,
                    uint16_t* indexOut, uint32_t written, bool linear, bool bgra)
    {
        // Copies: the vertex writes below go through bytes, which could alias
        // the entry, so references into it would be read again per vertex.
        const Matrix4x4f m = entry.transform;
        const ColorRGBAf multiply = entry.colorMultiply;
        // The length of the transformed x axis stands for the scale of the whole matrix. At a
        // uniform scale of 2 normals and tangents come out twice as long, and h = 0.5 brings them
        // back. An axis shrunk to nearly nothing uses 1 instead of dividing by zero.
        const float axisLength = Magnitude(m.GetAxisX());
        const float h = axisLength > 1e-6F ? 1.0F / axisLength : 1.0F;

        // The channels the mesh lacks are the same for every vertex.
        Vector3f normalValue = m.MultiplyVector3(Vector3f(0.0F, 0.0F, -1.0F)) * h;
        // A mesh without colours is drawn as white times the multiplier, worked out once. With
        // colours the zero is only a placeholder that every vertex overwrites.
        ColorRGBA32 colorValue = source.color == nullptr
                                     ? MultiplyColor(ColorRGBA32(255, 255, 255, 255), multiply, linear, bgra)
                                     : ColorRGBA32(0, 0, 0, 0);
        Vector2f uv0Value(0.0F, 0.0F);
        Vector2f uv1Value(0.0F, 0.0F);
        Vector4f tangentValue(m.MultiplyVector3(Vector3f(1.0F, 0.0F, 0.0F)) * h, -1.0F);

        const uint8_t* position = source.position;
        const uint8_t* normal = source.normal;
        const uint8_t* color = source.color;
        const uint8_t* uv0 = source.uv0;
        const uint8_t* uv1 = source.uv1;
        const uint8_t* tangent = source.tangent;
        // The output is shared by all entries, and this one starts after the vertices counted
        // before it. The stride is the fixed UI vertex size, whatever strides the source streams
        // have.
        uint8_t* out = vertexOut + size_t(written) * UI::kUIVertexStride;
        const uint32_t vertexCount = entry.vertexCount;
        // Field by field into the output: a whole vertex built on the stack
        // and copied out is read back before its parts have left the store
        // buffer.
        for (uint32_t j = 0; j < vertexCount; ++j, out += UI::kUIVertexStride)
        {
            // Positions take the full transform with its translation; normals and tangents below
            // use the vector form, which leaves the translation out.
            const Vector3f positionValue = m.MultiplyPoint3(ReadVector3(position));
            position += source.positionStride;
            if (normal != nullptr)
            {
                normalValue = m.MultiplyVector3(ReadVector3(normal)) * h;
                normal += source.normalStride;
            }
            if (color != nullptr)
            {
                ColorRGBA32 c;
                std::memcpy(&c, color, sizeof(c));
                colorValue = MultiplyColor(c, multiply, linear, bgra);
                color += source.colorStride;
            }
            if (uv0 != nullptr)
            {
                std::memcpy(&uv0Value, uv0, sizeof(uv0Value));
                uv0 += source.uv0Stride;
            }
            if (uv1 != nullptr)
            {
                std::memcpy(&uv1Value, uv1, sizeof(uv1Value));
                uv1 += source.uv1Stride;
            }
            if (tangent != nullptr)
            {
                float t[4];
                std::memcpy(t, tangent, sizeof(t));
                // Only x, y and z are directions to transform and rescale. The fourth component
                // passes through unchanged.
                tangentValue = Vector4f(m.MultiplyVector3(Vector3f(t[0], t[1], t[2])) * h, t[3]);
                tangent += source.tangentStride;
            }
            std::memcpy(out + offsetof(UI::UIVertex, position), &positionValue, sizeof(positionValue));
            std::memcpy(out + offsetof(UI::UIVertex, normal), &normalValue, sizeof(normalValue));
            std::memcpy(out + offsetof(UI::UIVertex, color), &colorValue, sizeof(colorValue));
            std::memcpy(out + offsetof(UI::UIVertex, uv0), &uv0Value, sizeof(uv0Value));
            std::memcpy(out + offsetof(UI::UIVertex, uv1), &uv1Value, sizeof(uv1Value));
            std::memcpy(out + offsetof(UI::UIVertex, tangent), &tangentValue, sizeof(tangentValue));
        }

        const uint16_t* indices =
            reinterpret_cast<const uint16_t*>(entry.meshData->m_IndexBuffer.data() + entry.firstByte);
        const uint32_t firstVertex = entry.firstVertex;
        // Indices are stored relative to the entry's base vertex so that they fit in 16 bits. With
        // 70000 vertices written and a base of 65000 the offset is 5000; source index 12 in an
        // entry starting at vertex 10 is local 2 and is written as 5002.
        const uint32_t outputBase = written - entry.baseVertex;
        for (uint32_t k = 0; k < entry.indexCount; ++k)
        {
            uint16_t index;
            std::memcpy(&index, indices + k, sizeof(index));
            // An index outside the entry's vertices would make the draw read
            // another element's or unwritten vertices: it collapses onto the
            // first one.
            uint32_t local = uint32_t(index) - firstVertex;
            // One comparison catches both sides: an index below firstVertex wraps around in the
            // unsigned subtraction to a huge value.
            if (local >= vertexCount)
                local = 0;
            // The cast keeps the value only while it stays below 65536, so whoever sets baseVertex
            // must start a new base before a batch grows past that.
            indexOut[k] = uint16_t(local + outputBase);
        }
    }
}

namespace UI
{
    // Gives code outside the job the same colour arithmetic, rounding included, as the vertex
    // loop.
    ColorRGBA32 MultiplyVertexColor(ColorRGBA32 source, const ColorRGBAf& multiply, bool linear, bool bgra)
    {
        return MultiplyColor(source, multiply, linear, bgra);
    }

    // Readies the vertex declaration and makes the buffers large enough before a geometry job is
    // pointed at them. The buffers only grow, so a canvas that shrinks and grows again does not
    // resize them each time.
    void PrepareOutput(Batches& batches, uint32_t vertexTotal, uint32_t indexTotal)
    {
        GfxDevice* device = GetGfxDevice();
        // Built once and then kept with the batches. If no format is found the pointer stays null
        // and the next call tries again.
        if (batches.vertexDeclaration == nullptr)
        {
            VertexChannelsInfo channels;
            batches.vertexStride =
                BuildSingleStreamChannelInfo(kUIVertexChannelMask, VertexLayouts::kVertexChannelsDefault, channels.channels);
            if (MeshVertexFormat* format = GetMeshVertexFormatManager().GetMeshVertexFormat(channels))
                batches.vertexDeclaration = format->GetVertexDeclaration(kUIVertexChannelMask, nullptr);
        }
        // Tested only now, because the declaration above does not go through the device, while
        // everything below does.
        if (device == nullptr)
            return;
        const size_t vertexBytes = size_t(vertexTotal) * kUIVertexStride;
        const size_t indexBytes = size_t(indexTotal) * 2;
        if (batches.vertexBuffer == nullptr)
            batches.vertexBuffer = device->CreateVertexBuffer();
        // No data is passed: the call only sets the size, and the geometry job writes the contents
        // later. Widening to size_t before the multiply keeps large totals from wrapping.
        if (batches.vertexBuffer != nullptr && batches.vertexBuffer->GetBufferSize() < vertexBytes)
            device->UpdateBuffer(batches.vertexBuffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, vertexBytes, nullptr, 0);
        if (batches.indexBuffer == nullptr)
            batches.indexBuffer = device->CreateIndexBuffer();
        if (batches.indexBuffer != nullptr && batches.indexBuffer->GetBufferSize() < indexBytes)
            device->UpdateBuffer(batches.indexBuffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, indexBytes, nullptr, 0);
    }

    // Fills one slot from sub-mesh k of an instruction and decides whether it is worth drawing.
    // The result is left in out.valid, which the split uses to keep or reuse the slot.
    void PopulateWith(RenderableUIInstruction& out, const UIInstruction& in, int k, bool reject,
                      MaterialLookups& materials)
    {
        // The slot is raw memory or holds a rejected renderable, so it is constructed afresh;
        // otherwise fields not set below would carry old values.
        new (&out) RenderableUIInstruction();
        out.isCanvasInjectionIndex = in.isCanvasInjectionIndex;
        // An instruction with no draws still gets a slot for k = 0. It keeps the null material
        // here, and unless it is a canvas injection the material check below rejects it.
        const bool drawn = k < in.drawCount && k < kMaxUIInstructionSubMeshes;
        if (drawn)
        {
            out.material = in.materials[k];
            out.subMesh = in.subMeshs[k];
        }
        out.texture = in.texture;
        out.meshData = in.meshData;
        out.textureIsAlpha8 = in.textureIsAlpha8;
        out.transform = in.transform;
        out.minNegMax = in.minNegMax;
        out.maxNegMin = in.maxNegMin;
        out.worldBounds = in.worldBounds;
        out.color = in.color;
        out.inheritedAlpha = in.inheritedAlpha;
        out.rectClipping = in.rectClipping;
        out.clipRect = in.clipRect;
        out.isFlat = in.isFlat;
        out.cull = in.cull;
        out.valid = true;
        // An injection marks the place of a nested canvas in the order. It returns still valid,
        // before the tests for mesh, colour and material that it could not pass, and its null mesh
        // means no reference is counted for it.
        if (out.isCanvasInjectionIndex)
        {
            out.meshData = nullptr;
            return;
        }
        // Without reject an empty rectangle stays drawable. The tests run from cheap to dear: the
        // material look-up, which may take the object lock, comes last and is skipped once
        // anything else has failed.
        bool valid = !reject || HasPositiveArea(out.minNegMax, out.maxNegMin);
        valid = valid && out.meshData != nullptr && out.subMesh.vertexCount != 0 && out.subMesh.indexCount != 0;
        valid = valid && !out.cull && out.inheritedAlpha > 0.0F && out.color.a > 0.0F;
        valid = valid && materials.IsLoaded(out.material);
        out.valid = valid;
    }

    void Populate(RenderableUIInstruction& out, const UIInstruction& in, int k, bool reject)
    {
        // A single call has no range to share answers with, so the kept look-ups last only for
        // this renderable.
        MaterialLookups materials;
        PopulateWith(out, in, k, reject, materials);
    }

    // At least 1, so that a canvas injection with a draw count of 0 still gets its slot, and at
    // most the renderables one instruction may have. Scheduling and the split must both use this
    // count, or a range would write past its slots.
    int32_t SlotsOfInstruction(const UIInstruction& instruction)
    {
        return std::max(1, std::min<int>(instruction.drawCount, kMaxRenderablesPerInstruction));
    }

    // Handles range r alone. It writes only to its own stretch of slots and its own count, so
    // ranges need no lock among themselves.
    void GenerateRenderableUIInstruction(PreprocessUIInstructionsData* data, unsigned r)
    {
        PROFILER_AUTO(gSplitInstructionsJob);
        const BlockRange& range = data->ranges[r];
        RenderableUIInstruction* slots = data->shared->renderables + data->slotStarts[r];
        MaterialLookups materials;
        int32_t c = 0;
        for (unsigned i = 0; i < range.rangeSize; ++i)
        {
            const UIInstruction& u = data->instructions[range.startIndex + i];
            const int subMeshes = SlotsOfInstruction(u);
            for (int k = 0; k < subMeshes; ++k)
            {
                // A rejected renderable does not advance c, and the next one is built over it. If
                // the second of three single-mesh instructions is rejected, the third lands in
                // slot 1 and the range reports 2.
                RenderableUIInstruction& slot = slots[c];
                PopulateWith(slot, u, k, data->rejectEmptyRects, materials);
                // Counted within the range only; the combine step numbers the renderables again
                // across the canvas.
                slot.index = c;
                if (slot.valid)
                    ++c;
            }
        }
        data->rangeCounts[r] = c;
    }

    // Closes the gaps that rejected renderables left between ranges, keeping the instruction
    // order. It runs once, after all ranges, and is the last user of the split data, which it
    // frees.
    void GenerateRenderableUIInstructionCombineJob(PreprocessUIInstructionsData* data)
    {
        PROFILER_AUTO(gCombineInstructionsJob);
        UIJobSharedData& shared = *data->shared;
        int32_t total = 0;
        for (int32_t r = 0; r < data->rangeCount; ++r)
        {
            const RenderableUIInstruction* from = shared.renderables + data->slotStarts[r];
            RenderableUIInstruction* to = shared.renderables + total;
            // Ranges move towards the front only, so earlier slots are free.
            if (from != to)
                std::memmove(static_cast<void*>(to), from, sizeof(RenderableUIInstruction) * size_t(data->rangeCounts[r]));
            total += data->rangeCounts[r];
        }
        // The references are taken here, on one thread: the elements of a
        // canvas share a few meshes, and ranges counting on one mesh at once
        // queued on its count for every element.
        for (int32_t i = 0; i < total; ++i)
        {
            RenderableUIInstruction& renderable = shared.renderables[i];
            renderable.index = i;
            // Keeps the mesh alive until the geometry job has read it, even if its owner lets go
            // in the meantime. The matching Release is at the end of that job.
            if (renderable.meshData != nullptr)
                renderable.meshData->AddRef();
        }
        shared.renderableCount = total;
        FreeJobBlock(data);
    }

    void SortForBatchingJob(SortingJobData* data)
    {
        PROFILER_AUTO(gSortJob);
        UIJobSharedData& shared = *data->shared;
        // The sorted copy takes over the mesh references along with the pointers, so the unsorted
        // array is dropped without releasing any.
        SortForBatching(shared.renderables, shared.renderableCount, shared.sortedRenderables);
        if (!shared.blocksKeptByBatches)
            FreeJobBlock(shared.renderables);
        shared.renderables = nullptr;
        FreeJobBlock(data);
    }

    void PrepareBatchesJob(PrepareBatchesJobData* data)
    {
        PROFILER_AUTO(gPrepareBatchesJob);
        UIJobSharedData& shared = *data->shared;
        // The block is raw, and a new entry starts as not valid. The geometry job can therefore
        // run over all entries and skip those that preparation did not fill.
        for (int32_t i = 0; i < shared.renderableCount; ++i)
            new (&shared.geometry[i]) TransformGeometryInstruction();
        const ColorRGBA32 c = data->canvasColor;
        // Bytes to the range 0 to 1. Scheduling passes white with the canvas's alpha, so this
        // normally fades the elements without tinting them.
        const ColorRGBAf canvasColor(float(c.r) / 255.0F, float(c.g) / 255.0F, float(c.b) / 255.0F, float(c.a) / 255.0F);
        PrepareBatchess(*data->batches, shared.sortedRenderables, shared.geometry, shared.renderableCount, canvasColor);
        if (!shared.blocksKeptByBatches)
            FreeJobBlock(shared.sortedRenderables);
        shared.sortedRenderables = nullptr;
        FreeJobBlock(data);
    }

    void UIGeometryJob(UIGeometryJobData* data)
    {
        PROFILER_AUTO(gGeometryJob);
        // The device starts this job outside the fence chain, so it has to wait here itself before
        // it reads the geometry entries.
        SyncFence(data->prepareFence);
        UIJobSharedData& shared = *data->shared;
        uint8_t* vertexOut = static_cast<uint8_t*>(data->vertexData);
        uint16_t* indexOut = static_cast<uint16_t*>(data->indexData);
        // Every write stays inside the mapped ranges, whatever the entries say.
        const uint64_t vertexCapacity = data->vertexAmount / kUIVertexStride;
        // Rounded down to whole indices, as the vertex capacity is to whole vertices, so a partial
        // element at the end of a range is never written.
        const uint64_t indexCapacity = data->indexAmount / 2;
        // Without both ranges mapped nothing is written, but the references and blocks below are
        // still given back.
        if (vertexOut != nullptr && indexOut != nullptr)
        {
            uint32_t written = 0;
            uint32_t indicesWritten = 0;
            for (int32_t i = 0; i < shared.renderableCount; ++i)
            {
                const TransformGeometryInstruction& entry = shared.geometry[i];
                if (!entry.valid)
                    continue;
                SourceChannels source;
                // Both sums are taken in 64 bits so that a huge count cannot wrap round and seem
                // to fit.
                const bool fits = uint64_t(written) + entry.vertexCount <= vertexCapacity &&
                                  uint64_t(indicesWritten) + entry.indexCount <= indexCapacity;
                if (fits && ResolveSource(entry, source))
                    WriteEntry(entry, source, vertexOut, indexOut + indicesWritten, written, data->linearColorSpace,
                               data->vertexColorsBGRA);
                // The counts advance even when the entry was not written. Later entries then keep
                // the positions that follow from all valid entries, and their offsets from
                // baseVertex stay right.
                written += entry.vertexCount;
                indicesWritten += entry.indexCount;
            }
        }
        // A loop of its own, so that references return for entries that were skipped or never
        // reached as well as for those written.
        for (int32_t i = 0; i < shared.renderableCount; ++i)
        {
            if (shared.geometry[i].valid && shared.geometry[i].meshData != nullptr)
                shared.geometry[i].meshData->Release();
        }
        if (!shared.blocksKeptByBatches)
            FreeJobBlock(shared.geometry);
        // This is the last stage to use the shared data. The flag above is read first, because the
        // reference is dead after this call.
        FreeJobBlock(&shared);
        FreeJobBlock(data);
    }

    // Starts one generation and returns without waiting for it. The previous one must have been
    // waited for already: the arrays are cleared, the kept blocks may be reallocated, and both
    // fences are overwritten here.
    void ScheduleUIJobsForInstructions(Batches& batches, uint32_t count, const UIInstruction* instructions, float alpha,
                                       uint32_t vertexTotal, uint32_t indexTotal, bool rejectEmptyRects)
    {
        batches.batches.clear();
        batches.usedSubBatchCount = 0;
        batches.bounds.Init();
        PrepareOutput(batches, vertexTotal, indexTotal);
        GfxDevice* device = GetGfxDevice();
        // With nothing to draw, or no device to draw on, the batches stay empty and no job or
        // geometry ID is created, so a later wait has nothing of this call to finish.
        if (count == 0 || vertexTotal == 0 || indexTotal == 0 || instructions == nullptr || device == nullptr)
            return;
        RegisterUIBatchPropertyNames();

        // Rounds to the nearest byte: 0.5 gives 128. An alpha of 1.2 gives 306, which is clamped
        // to 255 where the canvas colour is made.
        const int alphaByte = int(std::floor(alpha * 255.0F + 0.5F));
        PreprocessUIInstructionsData* split = AllocateJobBlock<PreprocessUIInstructionsData>(1);
        split->rangeCount = ConfigureBlockRangesWithMinIndicesPerJob(split->ranges, int(count), kInstructionsPerSplitRange);
        // Slots as many as the instructions can fill, so that the ranges
        // lie end to end and the combine moves nothing while all are valid.
        int32_t slots = 0;
        for (int32_t r = 0; r < split->rangeCount; ++r)
        {
            // If the instructions of range 0 need 1, 3 and 1 slots, range 1 starts at slot 5. The
            // starts are fixed before the jobs run, so each range knows its stretch without asking
            // the others.
            split->slotStarts[r] = slots;
            const BlockRange& range = split->ranges[r];
            for (unsigned i = 0; i < range.rangeSize; ++i)
                slots += SlotsOfInstruction(instructions[range.startIndex + i]);
        }

        UIJobSharedData* shared = AllocateJobBlock<UIJobSharedData>(1);
        shared->renderableCount = 0;
        // No renderable is made outside the slots: the sorted copy and the
        // geometry entries fit in as many.
        shared->renderables = batches.renderableBlock.Reserve<RenderableUIInstruction>(size_t(slots));
        // All three blocks are reserved here, before any job is scheduled, so the jobs themselves
        // never grow or move them.
        shared->sortedRenderables = batches.sortedBlock.Reserve<RenderableUIInstruction>(size_t(slots));
        shared->geometry = batches.geometryBlock.Reserve<TransformGeometryInstruction>(size_t(slots));
        // The blocks belong to the batches and are used again next time; the flag stops the stages
        // from freeing them.
        shared->blocksKeptByBatches = true;
        split->rejectEmptyRects = rejectEmptyRects;
        split->shared = shared;
        // The pointer is handed on and the instructions are not copied, so the array must stay
        // alive and unchanged until the split has run.
        split->instructions = instructions;
        JobFence splitFence;
        ScheduleJobForEachInternal(splitFence, reinterpret_cast<JobForEachFunc>(&GenerateRenderableUIInstruction), split,
                                   split->rangeCount, reinterpret_cast<JobFunc>(&GenerateRenderableUIInstructionCombineJob));

        SortingJobData* sorting = AllocateJobBlock<SortingJobData>(1);
        sorting->shared = shared;
        JobFence sortFence;
        // Depends on the split's fence, which also covers the combine step, so the renderable
        // count is final when the sort reads it.
        ScheduleJobDependsInternal(sortFence, reinterpret_cast<JobFunc>(&SortForBatchingJob), sorting, splitFence);

        PrepareBatchesJobData* prepare = AllocateJobBlock<PrepareBatchesJobData>(1);
        prepare->canvasColor = ColorRGBA32(255, 255, 255, uint8_t(std::max(0, std::min(255, alphaByte))));
        prepare->shared = shared;
        prepare->batches = &batches;
        // The fence goes into the batches, where WaitOnBatchGeneration finds it. As preparation
        // depends on the sort and the sort on the split, waiting on this one covers all three.
        ScheduleJobDependsInternal(batches.fence, reinterpret_cast<JobFunc>(&PrepareBatchesJob), prepare, sortFence);

        UIGeometryJobData* geometry = AllocateJobBlock<UIGeometryJobData>(1);
        // The block comes as raw memory, so its members are constructed before the fence is
        // assigned into it.
        new (geometry) UIGeometryJobData();
        geometry->prepareFence = batches.fence;
        geometry->shared = shared;
        // Colour space and byte order are read now and stored, so the whole job uses one setting
        // even if it runs later.
        geometry->linearColorSpace = GetActiveColorSpace() == kColorSpaceLinear;
        geometry->vertexColorsBGRA = GetGraphicsCaps().swizzleVertexColors;

        // The ID stays with the batches until WaitOnBatchGeneration or Destroy hands it back to
        // the device.
        batches.geometryJobFence = device->GetGeometryJobIDGenerator().CreateID();
        GeometryJobInstruction instruction;
        instruction.fence = batches.geometryJobFence;
        instruction.data = geometry;
        instruction.vertexBuffer = batches.vertexBuffer;
        instruction.vertexOffset = 0;
        // Only the part this generation needs is asked for, though the buffers may be larger from
        // earlier ones. The job derives its write limits from the mapped amounts, so these totals
        // must cover all valid entries.
        instruction.vertexSize = vertexTotal * kUIVertexStride;
        instruction.indexBuffer = batches.indexBuffer;
        instruction.indexOffset = 0;
        instruction.indexSize = indexTotal * 2;
        device->ScheduleGeometryJobsInternal(reinterpret_cast<GeometryJobFunc>(&UIGeometryJob), &instruction, 1);

        // The dependent jobs have been scheduled against these fences already. Dropping them
        // without a sync keeps the calling thread from waiting for the split and the sort.
        ClearFenceWithoutSync(splitFence);
        ClearFenceWithoutSync(sortFence);
    }
}
