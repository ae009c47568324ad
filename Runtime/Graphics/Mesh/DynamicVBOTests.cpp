/*
 * Drives GenericDynamicVBO through request, write, release, draw and frame-swap cycles and checks
 * what reaches the device. A capturing device keeps draws and buffer resizes, and a fixture turns
 * native quads off so that quad translation runs. Emit performs one whole cycle for a chunk; the
 * tests then compare its handle, its record and the captured calls. A frame ends with
 * SwapBuffers(DynamicVBO::NextFrame()), and since the frame counter is static it runs on from test
 * to test, so checks compare frames instead of expecting fixed numbers.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <climits>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
    // A recording device (host-memory buffers) that keeps each draw's range,
    // stream and index buffer.
    class DrawCapturingDevice : public GfxDeviceRecording
    {
    public:
        struct Draw
        {
            DrawBuffersRange range;
            GfxBuffer* indexBuffer;
            GfxBuffer* vertexBuffer;
            uint32_t stride;
        };

        // Forwards first so the base class still records the call, then keeps draws of exactly one
        // range with at least one stream. Stream 0 is the chunk's own vertex data; further streams
        // are not kept.
        void DrawBuffers(GfxBuffer* indexBuf, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override
        {
            GfxDeviceRecording::DrawBuffers(indexBuf, streams, streamCount, ranges, rangeCount, declaration, channels);
            if (rangeCount == 1 && streamCount >= 1)
                draws.push_back({ranges[0], indexBuf, streams[0].buffer, streams[0].stride});
        }

        // The buffer sizes asked for, in call order.
        std::vector<size_t> ResizesOf(GfxBufferTarget target) const { return target == kGfxBufferTargetVertex ? vertexResizes : indexResizes; }
        // Files the requested size under the buffer's target before forwarding, so the lists show
        // what was asked for whatever the base makes of it. A null buffer has no target to ask and
        // is passed on unlisted.
        void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                          uint32_t flags) override
        {
            if (buffer != nullptr)
                (buffer->GetTarget() == kGfxBufferTargetVertex ? vertexResizes : indexResizes).push_back(size);
            GfxDeviceRecording::UpdateBuffer(buffer, mode, label, size, data, flags);
        }

        std::vector<Draw> draws;
        std::vector<size_t> vertexResizes;
        std::vector<size_t> indexResizes;
    };

    // Quads are translated only where the device cannot draw them.
    struct VBOFixture
    {
        // caps refers to the shared capabilities, not a copy, so the old value has to be saved
        // before it is overwritten and put back by the destructor; otherwise the setting would
        // leak into later tests.
        VBOFixture() : caps(GetGraphicsCaps()), savedQuads(caps.supportsNativeQuads) { caps.supportsNativeQuads = false; }
        ~VBOFixture() { caps.supportsNativeQuads = savedQuads; }

        // Requests, fills with the vertex numbers, releases and draws.
        DynamicVBOChunkHandle Emit(GenericDynamicVBO& vbo, uint32_t stride, uint32_t vertices, const std::vector<uint16_t>& indices,
                                   GfxPrimitiveType topology)
        {
            // When the request fails the handle comes back unreleased and undrawn, so a test sees
            // the failure as a missing draw or record. Vertex memory is left as it is: the tests
            // look at offsets, counts and indices.
            DynamicVBOChunkHandle handle = vbo.AllocateHandle();
            if (!vbo.GetChunk(stride, vertices, uint32_t(indices.size()), topology, &handle))
                return handle;
            // Without indices ibPtr is null, so the copy has to be skipped.
            if (!indices.empty())
                memcpy(handle.ibPtr, indices.data(), indices.size() * sizeof(uint16_t));
            vbo.ReleaseChunk(handle, vertices, uint32_t(indices.size()));
            // Null draw parameters stand for the whole released chunk.
            vbo.DrawChunk(handle, channels, 1, nullptr, nullptr);
            return handle;
        }

        // Gives back the indices a chunk ended up with after release, which for translated quads
        // are the triangle indices and not those passed to Emit. It reads through the handle after
        // writing has ended, which works because the recording device keeps its buffers in host
        // memory.
        std::vector<uint16_t> DrawnIndices(const DynamicVBOChunkHandle& handle, const GenericDynamicVBO& vbo)
        {
            // HandleToChunk is not const because it can add records; with create false it only
            // looks up, so the cast changes nothing in the buffer.
            const GenericDynamicVBOChunk* chunk = const_cast<GenericDynamicVBO&>(vbo).HandleToChunk(handle, false);
            if (chunk == nullptr || handle.ibPtr == nullptr)
                return {};
            const uint16_t* indices = static_cast<const uint16_t*>(handle.ibPtr);
            return std::vector<uint16_t>(indices, indices + chunk->indexCount);
        }

        // Must stay declared before savedQuads: members are initialised in declaration order, and
        // savedQuads is read through this reference.
        GraphicsCaps& caps;
        bool savedQuads;
        ChannelAssigns channels;
        // Belongs to the fixture and so outlives the buffers local to a test body, whose
        // destructors hand their device buffers back to it.
        DrawCapturingDevice device;
    };

    const size_t kMiB = 1024 * 1024;
}

SUITE(DynamicVBOTests)
{
    TEST_FIXTURE(VBOFixture, Quads_BecomeTwoTrianglesEach_OnlyWholeQuadsAreTranslated)
    {
        struct Case
        {
            uint32_t vertices;
            std::vector<uint16_t> indices;
            std::vector<uint16_t> expected;
        };
        // Each whole group of four corners gives six indices. Eight implicit corners make two
        // quads and 12 indices; five user indices make one quad, and index 9 is dropped; three
        // corners make none. With user indices the vertex count of 14 plays no part in the number
        // of quads.
        const Case cases[] = {
            {8, {}, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
            {14, {10, 11, 12, 13}, {10, 11, 12, 10, 12, 13}},
            // A partial quad is left out rather than read past its corners.
            {6, {}, {0, 1, 2, 0, 2, 3}},
            {14, {10, 11, 12, 13, 9}, {10, 11, 12, 10, 12, 13}},
            {3, {}, {}},
        };
        GenericDynamicVBO vbo(device, kGfxBufferModeCircular, 0, 0);
        for (const Case& test : cases)
        {
            device.draws.clear();
            const DynamicVBOChunkHandle handle = Emit(vbo, 16, test.vertices, test.indices, kPrimitiveQuads);
            CHECK(test.expected == DrawnIndices(handle, vbo));
            const GenericDynamicVBOChunk* chunk = vbo.HandleToChunk(handle, false);
            // The record is switched to indexed triangles even when the translation is empty, as
            // with three vertices.
            CHECK(chunk != nullptr && chunk->primitiveType == kPrimitiveTriangles && chunk->indexed);
            // An empty translation draws nothing.
            CHECK_EQUAL(test.expected.empty() ? 0u : 1u, device.draws.size());
            // A failed CHECK does not end the test, so the first draw may be read only when there
            // is one.
            if (!device.draws.empty())
            {
                CHECK_EQUAL(kPrimitiveTriangles, device.draws[0].range.topology);
                CHECK_EQUAL(uint32_t(test.expected.size()), device.draws[0].range.indexCount);
                CHECK(device.draws[0].indexBuffer != nullptr);
            }
        }

        // Native quads go to the device unchanged.
        caps.supportsNativeQuads = true;
        // The capability is switched while the same buffer is in use, so whether to translate has
        // to be decided per chunk and not once at construction.
        device.draws.clear();
        const DynamicVBOChunkHandle native = Emit(vbo, 16, 8, {}, kPrimitiveQuads);
        CHECK(device.draws.size() == 1 && device.draws[0].range.topology == kPrimitiveQuads && device.draws[0].indexBuffer == nullptr);
        CHECK(native.ibPtr == nullptr);
    }

    TEST_FIXTURE(VBOFixture, SharedBuffer_RoundsToTheStride_AndDrawsFromWholeVertices)
    {
        GenericDynamicVBO vbo(device, kGfxBufferModeCircular, kMiB, 64 * 1024);
        // 100 bytes of stride 4, then stride 24: written from byte 120, vertex 5.
        const DynamicVBOChunkHandle first = Emit(vbo, 4, 25, {0, 1, 2}, kPrimitiveTriangles);
        // The first chunk ends at byte 100 with 6 bytes of indices. This one starts at 120, the
        // next multiple of 24, and its three vertices end at 192, where the third chunk starts
        // without padding.
        const DynamicVBOChunkHandle indexed = Emit(vbo, 24, 3, {0, 1, 2}, kPrimitiveTriangles);
        const DynamicVBOChunkHandle plain = Emit(vbo, 24, 3, {}, kPrimitiveTriangles);
        CHECK_EQUAL(3u, device.draws.size());
        if (device.draws.size() != 3)
            return;
        CHECK_EQUAL(120u, vbo.HandleToChunk(indexed, false)->vertexByteOffset);
        CHECK_EQUAL(5u, device.draws[1].range.baseVertex);
        // Indices are packed by bytes: the three 16-bit indices of the first chunk fill bytes 0 to
        // 5.
        CHECK_EQUAL(6u, device.draws[1].range.firstIndexByte);
        CHECK_EQUAL(24u, device.draws[1].stride);
        // 120 + 72 = 192 bytes, vertex 8 of stride 24.
        CHECK_EQUAL(8u, device.draws[2].range.firstVertex);
        // A draw without indices carries its offset in firstVertex; adding it to baseVertex as
        // well would shift the vertices twice.
        CHECK_EQUAL(0u, device.draws[2].range.baseVertex);
        CHECK(device.draws[2].indexBuffer == nullptr);
        // The pointers handed to the writer must agree with the offsets used for drawing, or a
        // draw would read another chunk's data.
        CHECK_EQUAL(static_cast<uint8_t*>(first.vbPtr) + 120, static_cast<uint8_t*>(indexed.vbPtr));
        CHECK_EQUAL(static_cast<uint8_t*>(first.vbPtr) + 192, static_cast<uint8_t*>(plain.vbPtr));
        CHECK_EQUAL(1u, vbo.GetVertexBufferCount());
        CHECK_EQUAL(kMiB, vbo.GetVertexBuffer(0)->GetBufferSize());

        // A part of a chunk: byte offsets become whole vertices.
        DynamicVBO::DrawParams part;
        part.stride = 24;
        // Both starts are bytes within the chunk: 24 skips one vertex and the firstIndex of 2
        // skips one index. Added to the chunk's own offsets they give vertex (24 + 120) / 24 = 6
        // and index byte 2 + 6 = 8.
        part.firstVertex = 24;
        part.vertexCount = 2;
        part.firstIndex = 2;
        part.indexCount = 2;
        device.draws.clear();
        vbo.DrawChunk(indexed, channels, 1, nullptr, &part);
        CHECK(device.draws.size() == 1 && device.draws[0].range.baseVertex == 6 && device.draws[0].range.firstIndexByte == 8 &&
              device.draws[0].range.indexCount == 2 && device.draws[0].range.vertexCount == 2);
    }

    TEST_FIXTURE(VBOFixture, SharedBuffer_AChunkEndingExactlyAtTheEndMovesOn_AndTheNextFrameStartsAtTheFirst)
    {
        GenericDynamicVBO vbo(device, kGfxBufferModeCircular, kMiB, 0);
        Emit(vbo, 8, 128, {}, kPrimitiveTriangles);
        // The first chunk took 1024 bytes, so this one would end on the last byte of the first
        // buffer. The fit test wants room left over, so the chunk goes to the start of a second
        // buffer.
        const DynamicVBOChunkHandle exact = Emit(vbo, 8, uint32_t((kMiB - 1024) / 8), {}, kPrimitiveTriangles);
        CHECK_EQUAL(vbo.GetVertexBuffer(1), vbo.HandleToChunk(exact, false)->vertexBuffer);
        CHECK_EQUAL(0u, vbo.HandleToChunk(exact, false)->vertexByteOffset);
        // The second buffer is 1 MiB as well, because the minimum size exceeds the chunk, so 1024
        // bytes remain there and these 128 fit.
        const DynamicVBOChunkHandle fits = Emit(vbo, 8, 16, {}, kPrimitiveTriangles);
        CHECK_EQUAL(vbo.GetVertexBuffer(1), vbo.HandleToChunk(fits, false)->vertexBuffer);

        vbo.SwapBuffers(DynamicVBO::NextFrame());
        const DynamicVBOChunkHandle next = Emit(vbo, 8, 16, {}, kPrimitiveTriangles);
        CHECK_EQUAL(vbo.GetVertexBuffer(0), vbo.HandleToChunk(next, false)->vertexBuffer);
        CHECK_EQUAL(0u, vbo.HandleToChunk(next, false)->vertexByteOffset);
        // The new frame goes back to the existing buffers, so the count stays at two.
        CHECK_EQUAL(2u, vbo.GetVertexBufferCount());
    }

    TEST_FIXTURE(VBOFixture, BufferSizes_ExactModesFollowTheRequest_OthersGrowToPowersOfTwo)
    {
        struct Case
        {
            GfxBufferMode mode;
            size_t minimum;
            uint32_t firstFrameBytes;
            uint32_t secondFrameBytes;
            std::vector<size_t> resizes;
        };
        // Exact modes resize on any difference, so 2000 after 3000 shrinks the buffer, while a
        // repeated 3000 does nothing. The other modes resize only when too small: 3000 gives 4096,
        // which also holds 2000, and 5000 then needs 8192. A 1 MiB minimum replaces the smaller
        // request.
        const Case cases[] = {
            {kGfxBufferModeDynamic, 0, 3000, 2000, {3000, 2000}},
            {GfxBufferMode(4), 0, 3000, 3000, {3000}},
            {kGfxBufferModeImmutable, 0, 3000, 2000, {4096}},
            {kGfxBufferModeImmutable, kMiB, 3000, 2000, {kMiB}},
            {kGfxBufferModeStreamOut, 0, 3000, 5000, {4096, 8192}},
        };
        for (const Case& test : cases)
        {
            device.vertexResizes.clear();
            GenericDynamicVBO vbo(device, test.mode, test.minimum, 0);
            // With a stride of 1 the vertex count is the size in bytes.
            Emit(vbo, 1, test.firstFrameBytes, {}, kPrimitivePoints);
            // Outside the circular mode each chunk takes the next buffer of the frame. The swap
            // returns to the first one, so the second request meets the size left by the first.
            vbo.SwapBuffers(DynamicVBO::NextFrame());
            Emit(vbo, 1, test.secondFrameBytes, {}, kPrimitivePoints);
            CHECK(test.resizes == device.vertexResizes);
            CHECK_EQUAL(1u, vbo.GetVertexBufferCount());
        }

        GenericDynamicVBO growing(device, kGfxBufferModeImmutable, kMiB, 0);
        // The minimum given to the constructor is not applied here or in ReserveVertexBuffer: both
        // answer 4096 in spite of the 1 MiB minimum.
        CHECK_EQUAL(4096u, growing.GetAllocateSize(nullptr, 3000));
        // Reserving index 2 creates buffers 0 and 1 on the way, which makes three.
        CHECK(growing.ReserveVertexBuffer(2, 3000));
        CHECK_EQUAL(3u, growing.GetVertexBufferCount());
        CHECK_EQUAL(4096u, growing.GetVertexBuffer(2)->GetBufferSize());
        // Zero means no resize is needed; a request equal to the size still fits.
        CHECK_EQUAL(0u, growing.GetAllocateSize(growing.GetVertexBuffer(2), 4096));
        GenericDynamicVBO exact(device, kGfxBufferModeDynamic, 0, 0);
        CHECK_EQUAL(3000u, exact.GetAllocateSize(nullptr, 3000));
    }

    TEST_FIXTURE(VBOFixture, Handles_OfAnEarlierFrameAreRenewed_RenderThreadHandlesStayValid)
    {
        GenericDynamicVBO vbo(device, kGfxBufferModeCircular, 0, 0);
        DynamicVBOChunkHandle handle = vbo.AllocateHandle();
        CHECK(vbo.IsHandleValid(handle));
        CHECK(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &handle));
        vbo.ReleaseChunk(handle, 3, 0);
        const uint32_t oldFrame = handle.frame;
        // Clears the record array the handle points into, so its id now lies past the end and the
        // lookup gives null.
        vbo.SwapBuffers(DynamicVBO::NextFrame());
        CHECK(!vbo.IsHandleValid(handle));
        // The old record is gone: release and draw find nothing.
        CHECK(vbo.HandleToChunk(handle, false) == nullptr);
        device.draws.clear();
        vbo.ReleaseChunk(handle, 3, 0);
        vbo.DrawChunk(handle, channels, 1, nullptr, nullptr);
        CHECK(device.draws.empty());

        // The stale handle is passed in on purpose: GetChunk renews it in place, so callers may
        // keep one handle across frames.
        CHECK(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &handle));
        CHECK(handle.frame != oldFrame);
        CHECK(vbo.IsHandleValid(handle));

        // Built by hand because a buffer made on the main thread hands out handles of the current
        // frame instead.
        DynamicVBOChunkHandle renderThread;
        renderThread.chunkID = 0;
        renderThread.frame = DynamicVBOChunkHandle::kRenderThreadFrame;
        vbo.SwapBuffers(DynamicVBO::NextFrame());
        CHECK(vbo.IsHandleValid(renderThread));
        // A default handle carries the invalid id, which is rejected before its frame is looked
        // at.
        CHECK(!vbo.IsHandleValid(DynamicVBOChunkHandle()));

        // A buffer made off the main thread hands out render-thread handles
        // and never rejects one.
        GenericDynamicVBO* offMain = nullptr;
        // Just the construction runs on the other thread, as that is where the buffer's origin is
        // settled. The join comes before any further use, so the two threads never touch the
        // buffer together.
        std::thread maker([&] { offMain = new GenericDynamicVBO(device, kGfxBufferModeCircular, 0, 0); });
        maker.join();
        DynamicVBOChunkHandle own = offMain->AllocateHandle();
        CHECK(offMain->IsCreatedOffMainThread());
        CHECK_EQUAL(uint32_t(DynamicVBOChunkHandle::kRenderThreadFrame), own.frame);
        DynamicVBOChunkHandle mainSide = vbo.AllocateHandle();
        // Advancing the shared frame counter makes mainSide stale for vbo, yet offMain accepts it
        // since it does not compare frames.
        offMain->SwapBuffers(DynamicVBO::NextFrame());
        CHECK(offMain->IsHandleValid(mainSide));
        delete offMain;
    }

    TEST_FIXTURE(VBOFixture, Requests_ThatWrap32BitsFail_ReleasesAreCutToTheRequest_EmptyRequestsDrawNothing)
    {
        GenericDynamicVBO vbo(device, kGfxBufferModeCircular, 0, 0);
        DynamicVBOChunkHandle handle = vbo.AllocateHandle();
        // 65536 · 65537 wraps to 65536 in 32 bits.
        CHECK(!vbo.GetChunk(65536, 65537, 0, kPrimitiveTriangles, &handle));
        CHECK(handle.vbPtr == nullptr && handle.ibPtr == nullptr);
        CHECK(!vbo.LastChunkSucceeded());
        // 0x80000000 indices of 2 bytes are 2^32 bytes, which wraps to 0 in 32 bits.
        CHECK(!vbo.GetChunk(4, 4, 0x80000000u, kPrimitiveTriangles, &handle));
        CHECK(!vbo.GetChunk(4, 4, 0, kPrimitiveTriangles, nullptr));
        // The failed requests are turned down before any vertex buffer is sized.
        CHECK_EQUAL(0u, device.vertexResizes.size());

        // A handle whose requests failed can be used again.
        CHECK(vbo.GetChunk(8, 4, 6, kPrimitiveTriangles, &handle));
        CHECK(vbo.LastChunkSucceeded());
        // 10 vertices and 9 indices are cut to the 4 and 6 requested, so the record never covers
        // memory that was not reserved.
        vbo.ReleaseChunk(handle, 10, 9);
        const GenericDynamicVBOChunk* chunk = vbo.HandleToChunk(handle, false);
        CHECK(chunk != nullptr && chunk->vertexCount == 4 && chunk->indexCount == 6);

        DynamicVBOChunkHandle empty = vbo.AllocateHandle();
        // An empty request succeeds with null pointers, so callers must judge failure by the
        // return value and not by vbPtr.
        CHECK(vbo.GetChunk(16, 0, 0, kPrimitiveTriangles, &empty));
        CHECK(empty.vbPtr == nullptr && empty.ibPtr == nullptr);
        vbo.ReleaseChunk(empty, 0, 0);
        device.draws.clear();
        vbo.DrawChunk(empty, channels, 1, nullptr, nullptr);
        // A stride of 0 has no vertex memory to address.
        DynamicVBOChunkHandle strideless = vbo.AllocateHandle();
        CHECK(vbo.GetChunk(0, 5, 0, kPrimitiveTriangles, &strideless));
        vbo.ReleaseChunk(strideless, 5, 0);
        vbo.DrawChunk(strideless, channels, 1, nullptr, nullptr);
        CHECK(device.draws.empty());
    }

    TEST_FIXTURE(VBOFixture, SteadyFrames_CreateAndResizeNothingAfterTheFirst)
    {
        // A frame writes 300 · 64 · 32 = 614400 vertex bytes and 300 · 12 = 3600 index bytes,
        // which fit one buffer of each kind.
        GenericDynamicVBO vbo(device, kGfxBufferModeCircular, kMiB, 64 * 1024);
        size_t buffersAfterFirstFrame = 0;
        size_t recordsAfterFirstFrame = 0;
        for (int frame = 0; frame < 4; ++frame)
        {
            if (frame == 1)
            {
                // Cleared after the first frame, so whatever is listed at the end was resized in a
                // later one.
                device.vertexResizes.clear();
                device.indexResizes.clear();
                buffersAfterFirstFrame = device.CountOf("CreateVertexBuffer") + device.CountOf("CreateIndexBuffer");
            }
            for (int chunk = 0; chunk < 300; ++chunk)
                Emit(vbo, 32, 64, {0, 1, 2, 0, 2, 3}, chunk % 2 == 0 ? kPrimitiveTriangles : kPrimitiveQuads);
            // The capacity is read between NextFrame and SwapBuffers, while the ended frame's
            // records are still in place.
            const uint32_t ended = DynamicVBO::NextFrame();
            if (frame == 0)
                recordsAfterFirstFrame = vbo.GetChunkArrayCapacity(false, ended);
            // Records alternate between two arrays by the frame's lowest bit. Frame 2 returns to
            // the array of frame 0, while frame 1 fills the other, so these are the two to
            // compare.
            if (frame == 2)
                CHECK_EQUAL(recordsAfterFirstFrame, vbo.GetChunkArrayCapacity(false, ended));
            vbo.SwapBuffers(ended);
        }
        CHECK(device.vertexResizes.empty());
        CHECK(device.indexResizes.empty());
        CHECK_EQUAL(buffersAfterFirstFrame, device.CountOf("CreateVertexBuffer") + device.CountOf("CreateIndexBuffer"));
    }
}
