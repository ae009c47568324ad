/*
 * Checks the index arithmetic, channel sets and size limits behind batching, first as plain
 * functions and then through a device. The function tests run tables of cases or single calls and
 * compare exact results. The device tests call BeginDynamicBatching, DynamicBatchMesh and
 * EndDynamicBatching in that order on a BatchDevice, whose dynamic VBO copies a chunk's indices
 * instead of drawing it. With the vertex transform switched off, they look at indices, vertex
 * counts, frame statistics and recorded calls, not at vertex contents.
 */
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include <UnitTest++/UnitTest++.h>
#include <vector>

namespace
{
    // Keeps each drawn chunk's indices.
    class IndexCapturingVBO : public GenericDynamicVBO
    {
    public:
        explicit IndexCapturingVBO(GfxDevice& device) : GenericDynamicVBO(device, kGfxBufferModeCircular, 0, 0) {}
        void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns&, uint32_t, VertexDeclaration*,
                       const DrawParams*) override
        {
            // A handle without a chunk leaves both vectors alone, so drawn[i] and vertexCounts[i]
            // describe the same draw.
            const GenericDynamicVBOChunk* chunk = HandleToChunk(handle, false);
            if (chunk == nullptr)
                return;
            // The null device's buffers are host memory: the written indices stay readable.
            const uint16_t* indices = static_cast<const uint16_t*>(handle.ibPtr);
            // Copied at draw time, so later writes to the circular buffer cannot change what a
            // test compares.
            drawn.push_back(std::vector<uint16_t>(indices, indices + chunk->indexCount));
            vertexCounts.push_back(chunk->vertexCount);
        }
        std::vector<std::vector<uint16_t>> drawn;
        std::vector<uint32_t> vertexCounts;
    };

    // The vertex layout lives above the device: these tests count what the
    // device writes, with no transform installed to read the stand-in data.
    struct NoVertexTransformScope
    {
        ScopedHook<TransformVerticesFunc> noTransform{gTransformVerticesHook, nullptr};
    };

    // The hook scope is the first base on purpose: bases are built in order and destroyed in
    // reverse, so the transform is already null when the device is constructed and stays so until
    // the device is gone.
    class BatchDevice : private NoVertexTransformScope, public GfxDeviceRecording
    {
    public:
        DynamicVBO* CreateDynamicVBO() override { return vbo = new IndexCapturingVBO(*this); }
        // Null until the device first asks for a dynamic VBO, so tests check it before reading. It
        // is the same pointer CreateDynamicVBO returned, and this class does not delete it.
        IndexCapturingVBO* vbo = nullptr;
    };

    // Never read: the batch devices install no vertex transform.
    const VertexBufferData& NoVertexData()
    {
        static const char bytes[64] = {};
        return *reinterpret_cast<const VertexBufferData*>(bytes);
    }
}

SUITE(BatchRenderingTests)
{
    TEST(TransformIndices_RebasesJoinsStripsOnlyAfterWrittenIndicesAndEvensOddStrips)
    {
        // Numbered from 10, the firstVertex the cases pass, so a rebased index is mesh[i] - 10 +
        // vertexOffset: with offset 20, 10 becomes 20 and 13 becomes 23.
        const uint16_t mesh[5] = {10, 11, 12, 13, 14};
        struct Case { size_t count; size_t vertexOffset; bool strip; size_t written; std::vector<uint16_t> out; };
        const Case cases[] = {
            // First mesh: never joined, even as a strip; odd strips repeat.
            {4, 0, true, 0, {0, 1, 2, 3}},
            {5, 0, true, 0, {0, 1, 2, 3, 4, 4}},
            {3, 0, false, 0, {0, 1, 2}},
            // Further meshes join with the previous last index (99).
            {4, 20, true, 4, {99, 20, 20, 21, 22, 23}},
            {3, 20, true, 4, {99, 20, 20, 21, 22, 22}},
            {3, 20, false, 4, {20, 21, 22}},
            // Vertices before but no indices yet: nothing to join to.
            {4, 20, true, 0, {20, 21, 22, 23}},
        };
        for (const Case& c : cases)
        {
            uint16_t buffer[16] = {};
            // Joining repeats the index just before the destination, so a known value is planted
            // there. A joined four-index strip then starts 99, 20 and has 2 + 4 = 6 indices; a
            // joined three-index strip also has 6, as 2 + 3 + 1 for evening.
            buffer[0] = 99;
            uint16_t* destination = buffer + 1;
            const size_t written = TransformIndices(destination, mesh, 0, c.count, 10, c.vertexOffset, c.strip, c.written);
            CHECK_EQUAL(c.out.size(), written);
            // The predicted count has to match for the same arguments, or room reserved from it
            // would not fit what is written.
            CHECK_EQUAL(written, TransformedIndexCount(c.count, c.vertexOffset, c.strip, c.written));
            // A failed CHECK does not end the test, so the shorter length keeps the comparison
            // inside the expected array.
            CHECK_ARRAY_EQUAL(c.out.data(), destination, std::min(written, c.out.size()));
            // The earlier index is read for the join but must not be overwritten.
            CHECK_EQUAL(99, buffer[0]);
        }
        // The byte offset picks the start.
        uint16_t out[2];
        // The offset is in bytes: 6 skips three 16-bit indices, so reading starts at 13 and gives
        // 13 - 10 = 3, then 4.
        CHECK_EQUAL(2u, TransformIndices(out, mesh, 6, 2, 10, 0, false, 0));
        CHECK(out[0] == 3 && out[1] == 4);
    }

    TEST(AppendMeshIndices_JoinsStripsWithTwoIndices)
    {
        uint16_t destination[16] = {};
        const uint16_t a[3] = {0, 1, 2};
        const uint16_t b[4] = {5, 6, 7, 8};
        size_t count = AppendMeshIndices(destination, 0, a, 3, true);
        count = AppendMeshIndices(destination, count, b, 4, true);
        // Three indices are evened to four by repeating 2, then 2 and 5 join the strips, then the
        // second strip follows: 3 + 1 + 2 + 4 = 10.
        const uint16_t expected[] = {0, 1, 2, 2, 2, 5, 5, 6, 7, 8};
        CHECK_EQUAL(10u, count);
        CHECK_ARRAY_EQUAL(expected, destination, 10);
        // Plain lists get neither joining nor evening: 10 + 3 = 13.
        CHECK_EQUAL(13u, AppendMeshIndices(destination, 10, a, 3, false));
    }

    TEST(ChannelSet_FillsTheColourAndCoordinateRange)
    {
        // Pairs of input mask and expected mask. Gaps are filled only between the lowest and
        // highest used bits of 2 to 6, so 0x48 grows to 0x78, while 0x90 stays as it is because
        // bit 7 lies outside that range.
        const uint32_t cases[][2] = {
            {0x01, 0x01}, {0x03, 0x03},
            // colour + uv2 pull uv0 and uv1 in
            {0x01 | 0x04 | 0x20, 0x01 | 0x04 | 0x08 | 0x10 | 0x20},
            {0x08 | 0x40, 0x08 | 0x10 | 0x20 | 0x40}, {0x80 | 0x10, 0x80 | 0x10},
        };
        for (const auto& c : cases)
            CHECK_EQUAL(c[1], BuildBatchChannelSet(c[0]));
        CHECK_EQUAL(3, CountChannels(0x07));
    }

    TEST(CanDynamicBatch_LimitsVerticesChannelsTopologyAndMirroring)
    {
        struct Case { uint32_t vertices; int channels; GfxPrimitiveType topology; bool mirrored; bool extra;
                      uint32_t demand; bool expected; };
        // Both limits are inclusive: 300 vertices with 3 channels make exactly 900, 4 channels
        // make 1200 and fail. 301 vertices fail even with one channel. The last case asks for
        // 32000 indices, one more than kDynamicBatchMaxFirstMeshIndices.
        const Case cases[] = {
            {300, 3, kPrimitiveTriangles, false, false, 600, true},
            {301, 1, kPrimitiveTriangles, false, false, 600, false},
            {300, 4, kPrimitiveTriangles, false, false, 600, false},
            {100, 3, kPrimitiveLineStrip, false, false, 99, false},
            {100, 3, kPrimitiveTriangleStrip, false, false, 99, true},
            {100, 3, kPrimitiveTriangles, true, false, 99, false},
            {100, 3, kPrimitiveTriangles, false, true, 99, false},
            {100, 3, kPrimitiveTriangles, false, false, 32000, false},
        };
        for (const Case& c : cases)
        {
            // Built afresh for each case, so hasIndexBuffer and hasIndexData keep their default of
            // true and cannot be the reason for a refusal.
            DynamicBatchCandidate mesh;
            mesh.vertexCount = c.vertices;
            mesh.channelCount = c.channels;
            mesh.topology = c.topology;
            mesh.oddNegativeScale = c.mirrored;
            mesh.hasExtraStreams = c.extra;
            mesh.indexDemand = c.demand;
            CHECK_EQUAL(c.expected, CanDynamicBatch(mesh));
        }
    }

    TEST(StaticRun_StopsBeforePassing32000Indices)
    {
        // Exactly 32000 still fits. A strip counts three extra indices for joining, so 997 reaches
        // 31000 + 997 + 3 = 32000 and 998 goes one over.
        CHECK(StaticRunHasRoom(31000, 1000, kPrimitiveTriangles));
        CHECK(!StaticRunHasRoom(31000, 1001, kPrimitiveTriangles));
        CHECK(!StaticRunHasRoom(31000, 998, kPrimitiveTriangleStrip));
        CHECK(StaticRunHasRoom(31000, 997, kPrimitiveTriangleStrip));
        // The device's published limit must agree with the one StaticRunHasRoom applies.
        CHECK_EQUAL(GfxDevice::GetMaxStaticBatchIndices(), 32000);
        // Three strips of four indices reserve 5 + 7 + 7.
        CHECK_EQUAL(19u, BatchIndexDemand(4, kPrimitiveTriangleStrip, true) +
                             2 * BatchIndexDemand(4, kPrimitiveTriangleStrip, false));
    }

    TEST(DynamicBatching_TwoQuadsWriteTwelveIndicesAndCountFourTriangles)
    {
        BatchDevice device;
        device.GetFrameStats().BeginFrameStats();
        const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        // Room is asked for in source indices: 8 for two quads, although 12 are written once each
        // quad becomes two triangles.
        device.BeginDynamicBatching(ChannelAssigns(), 1, 12, nullptr, 8, 8, kPrimitiveQuads);
        device.DynamicBatchMesh(Matrix4x4f::identity, NoVertexData(), 0, 8, quads, 8, 0);
        device.EndDynamicBatching(kTransformNoScale);
        // Read before EndClientFrameStats, while the frame opened by BeginFrameStats is still
        // current.
        const GfxDeviceStats::DrawStats& stats = device.GetFrameStats().GetDrawStats();
        CHECK_EQUAL(1u, stats.dynamicBatches);
        CHECK_EQUAL(4u, stats.dynamicBatchedTris);
        CHECK_EQUAL(8u, stats.dynamicBatchedVerts);
        CHECK_EQUAL(1u, stats.dynamicBatchedCalls);
        CHECK(device.vbo != nullptr && device.vbo->drawn.size() == 1);
        if (device.vbo != nullptr && device.vbo->drawn.size() == 1)
        {
            // A quad a, b, c, d becomes a, b, c and a, c, d, so the second one, 4 to 7, gives 4,
            // 5, 6, 4, 6, 7.
            const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
            CHECK_EQUAL(12u, device.vbo->drawn[0].size());
            CHECK_ARRAY_EQUAL(expected, device.vbo->drawn[0].data(), 12);
        }
        device.GetFrameStats().EndClientFrameStats();
    }

    TEST(DynamicBatching_StripsJoinAcrossMeshesAndOverfullMeshesAreLeftOut)
    {
        BatchDevice device;
        const uint16_t strip[4] = {0, 1, 2, 3};
        // Room for three strips: 12 vertices, and the 5 + 7 + 7 = 19 indices that BatchIndexDemand
        // reserves for them.
        device.BeginDynamicBatching(ChannelAssigns(), 1, 12, nullptr, 12, 19, kPrimitiveTriangleStrip);
        for (int mesh = 0; mesh < 3; ++mesh)
            device.DynamicBatchMesh(Matrix4x4f::identity, NoVertexData(), 0, 4, strip, 4, 0);
        // No room left: this one is not written.
        device.DynamicBatchMesh(Matrix4x4f::identity, NoVertexData(), 0, 4, strip, 4, 0);
        device.EndDynamicBatching(kTransformNoScale);
        CHECK(device.vbo != nullptr && device.vbo->drawn.size() == 1);
        if (device.vbo != nullptr && device.vbo->drawn.size() == 1)
        {
            // Fewer indices are written than reserved, since even strips need no evening: 4 + 6 +
            // 6 = 16. The pairs 3, 4 and 7, 8 are the joins.
            const uint16_t expected[16] = {0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 7, 8, 8, 9, 10, 11};
            CHECK_EQUAL(16u, device.vbo->drawn[0].size());
            CHECK_ARRAY_EQUAL(expected, device.vbo->drawn[0].data(), 16);
            // Still the 12 vertices of three meshes; the fourth would have made 16.
            CHECK_EQUAL(12u, device.vbo->vertexCounts[0]);
        }
    }

    TEST(DynamicBatching_ARefusedChunkIgnoresMeshesAndDrawsNothing)
    {
        BatchDevice device;
        const uint16_t triangle[3] = {0, 1, 2};
        // A zero stride is refused by the buffer.
        device.BeginDynamicBatching(ChannelAssigns(), 1, 0, nullptr, 3, 3, kPrimitiveTriangles);
        device.DynamicBatchMesh(Matrix4x4f::identity, NoVertexData(), 0, 3, triangle, 3, 0);
        device.EndDynamicBatching(kTransformNoScale);
        // Either no VBO was ever created or it was never asked to draw; both count as drawing
        // nothing.
        CHECK(device.vbo == nullptr || device.vbo->drawn.empty());
        // Ending a refused batch must not touch the world matrix either.
        CHECK_EQUAL(0u, device.CountOf("SetWorldMatrixAndType"));
    }
}
