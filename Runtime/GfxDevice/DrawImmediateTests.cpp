/*
 * Drives the device's immediate mode (begin, attributes, vertices, end) and checks the draws that
 * reach DrawBuffers. A capturing device runs the recording base, remembers the memory handed out
 * for vertex writes and the last index upload, and copies both into a list at each matching draw.
 * The fixtures set the capability flags before they create that device and put them back
 * afterwards. Emit numbers the vertices through their x position, so a test can tell from a
 * captured vertex where a batch began. The tests cover batch splitting at 768 vertices, strips,
 * quads, attribute state and unbalanced calls.
 */
#include "Runtime/GfxDevice/DrawImmediate.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <vector>

namespace
{
    // What one draw of the immediate buffer saw.
    struct ImmediateDraw
    {
        GfxPrimitiveType topology;
        uint32_t vertexCount;
        uint32_t indexCount;
        // Tells whether the draw was given an index buffer. It is kept apart from indices, which
        // can be empty even for an indexed draw when no index upload was seen.
        bool indexed;
        std::vector<DrawImmediate::ImmediateVert> vertices;
        std::vector<uint16_t> indices;
    };

    // A null device that keeps what its draws read from its own buffers.
    class CapturingDevice : public GfxDeviceRecording
    {
    public:
        void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
        {
            void* memory = GfxDeviceRecording::BeginBufferWrite(buffer, offset, size);
            // Only vertex memory is remembered; a write to an index buffer must not replace the
            // pointer that the next draw reads its vertices from.
            if (buffer != nullptr && buffer->GetTarget() == kGfxBufferTargetVertex)
                mapped = static_cast<uint8_t*>(memory);
            return memory;
        }
        // Keeps a 16-bit copy of the last index data uploaded. size is in bytes, so 2304 bytes
        // become 1152 indices.
        void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                          uint32_t flags) override
        {
            GfxDeviceRecording::UpdateBuffer(buffer, mode, label, size, data, flags);
            if (buffer != nullptr && buffer->GetTarget() == kGfxBufferTargetIndex && data != nullptr)
                quadIndices.assign(static_cast<const uint16_t*>(data), static_cast<const uint16_t*>(data) + size / 2);
        }
        void DrawBuffers(GfxBuffer* indexBuf, const VertexStreamSource* streams, int streamCount,
                         const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                         const ChannelAssigns& channels) override
        {
            GfxDeviceRecording::DrawBuffers(indexBuf, streams, streamCount, ranges, rangeCount, declaration, channels);
            // Draws of another shape are still recorded by the base class but stay out of draws.
            // The stride test also keeps the cast below from reading vertices of a different
            // layout.
            if (rangeCount != 1 || streamCount != 1 || streams[0].stride != sizeof(DrawImmediate::ImmediateVert))
                return;
            ImmediateDraw draw{ranges[0].topology, ranges[0].vertexCount, ranges[0].indexCount, indexBuf != nullptr,
                               {}, {}};
            // The vertices are copied at draw time, because mapped is replaced by the next vertex
            // write and the tests look at draws after several batches.
            const auto* vertices = reinterpret_cast<const DrawImmediate::ImmediateVert*>(mapped);
            draw.vertices.assign(vertices, vertices + ranges[0].vertexCount);
            // The count is capped at the captured size, so a draw that asks for more indices than
            // were uploaded does not read past the vector.
            if (indexBuf != nullptr)
                draw.indices.assign(quadIndices.begin(), quadIndices.begin() + std::min<size_t>(ranges[0].indexCount, quadIndices.size()));
            draws.push_back(draw);
        }
        // Cleanup runs here while the object is still a CapturingDevice; from the base destructor,
        // virtual calls would no longer reach the overrides of this class.
        ~CapturingDevice() override { CleanupSharedBuffers(); }

        std::vector<ImmediateDraw> draws;
        // Outlives a single draw: a shared index buffer is uploaded once, and later draws take
        // their indices from this same copy.
        std::vector<uint16_t> quadIndices;
        uint8_t* mapped = nullptr;
    };

    // Both ways of buffering, chosen by the capability the immediate buffer
    // reads when the device is made.
    struct ImmediateFixture
    {
        explicit ImmediateFixture(bool dynamicVBO = true)
            : caps(GetGraphicsCaps()), savedDynamic(caps.drawImmediateUsesDynamicVBO),
              savedQuads(caps.supportsNativeQuads)
        {
            caps.drawImmediateUsesDynamicVBO = dynamicVBO;
            // Quads start out unsupported whatever the machine reports, so quad tests take the
            // indexed triangle path unless they switch the flag on.
            caps.supportsNativeQuads = false;
            device = new CapturingDevice();
        }
        ~ImmediateFixture()
        {
            // The device goes first, so that it is destroyed under the same capabilities it was
            // created with.
            delete device;
            caps.drawImmediateUsesDynamicVBO = savedDynamic;
            caps.supportsNativeQuads = savedQuads;
        }
        // Vertex i gets x = i. Floats hold these small integers exactly, which lets the tests
        // compare positions with CHECK_EQUAL.
        void Emit(GfxPrimitiveType primitive, int count)
        {
            device->ImmediateBegin(primitive, nullptr);
            for (int i = 0; i < count; ++i)
                device->ImmediateVertex(float(i), 0.0f, 0.0f);
            device->ImmediateEnd();
        }
        // A reference to the global capabilities, so changes are visible to the device. It must
        // stay declared before the saved flags, whose initializers read through it.
        GraphicsCaps& caps;
        bool savedDynamic;
        bool savedQuads;
        CapturingDevice* device;
    };

    struct OwnBufferFixture : ImmediateFixture
    {
        // TEST_FIXTURE default-constructs its fixture, so the false argument needs a type of its
        // own.
        OwnBufferFixture() : ImmediateFixture(false) {}
    };
}

SUITE(DrawImmediateTests)
{
    TEST_FIXTURE(ImmediateFixture, TriangleList_768VerticesIsOneDrawAndThe769thStartsAnother)
    {
        Emit(kPrimitiveTriangles, 768);
        CHECK_EQUAL(1u, device->draws.size());
        // A failed CHECK_EQUAL does not leave the test, so the size is tested again before
        // indexing.
        if (device->draws.size() == 1)
        {
            CHECK_EQUAL(768u, device->draws[0].vertexCount);
            CHECK_EQUAL(767.0f, device->draws[0].vertices[767].vertex.x);
        }
        device->draws.clear();
        // 771 is the next count after 768 that completes a triangle; the second batch then holds
        // the three vertices 768, 769 and 770.
        Emit(kPrimitiveTriangles, 771);
        CHECK_EQUAL(2u, device->draws.size());
        if (device->draws.size() == 2)
        {
            CHECK_EQUAL(3u, device->draws[1].vertexCount);
            CHECK_EQUAL(768.0f, device->draws[1].vertices[0].vertex.x);
        }
    }

    TEST_FIXTURE(OwnBufferFixture, OwnBuffer_768TriangleVerticesDrawOneBatchOf256Triangles)
    {
        device->GetFrameStats().BeginFrameStats();
        Emit(kPrimitiveTriangles, 768);
        CHECK_EQUAL(1u, device->CountOf("DrawBuffers"));
        // 768 vertices at three per triangle give 256.
        CHECK_EQUAL(256u, device->GetFrameStats().GetDrawStats().tris);
        CHECK_EQUAL(1u, device->draws.size());
        if (device->draws.size() == 1)
            CHECK(!device->draws[0].indexed);
        device->GetFrameStats().EndClientFrameStats();
    }

    // Strips keep every primitive across the flush at 768 vertices: the next
    // buffer starts with the vertices the next primitive shares.
    void CheckStripSplit(CapturingDevice& device, GfxPrimitiveType primitive, int carried)
    {
        CHECK_EQUAL(2u, device.draws.size());
        if (device.draws.size() != 2)
            return;
        const ImmediateDraw& first = device.draws[0];
        const ImmediateDraw& second = device.draws[1];
        CHECK_EQUAL(primitive, first.topology);
        CHECK_EQUAL(768u, first.vertexCount);
        // For a triangle strip this is 1000 - 768 + 2 = 234 vertices, numbered 766 to 999; for a
        // line strip it is 233, starting at 767.
        CHECK_EQUAL(uint32_t(1000 - 768 + carried), second.vertexCount);
        // Positions are the vertex numbers: the second buffer starts at
        // vertex 768 - carried.
        for (int i = 0; i < carried + 2; ++i)
            CHECK_EQUAL(float(768 - carried + i), second.vertices[i].vertex.x);
    }

    TEST_FIXTURE(ImmediateFixture, Strips_ContinueAcrossTheFlush_TrianglesWithTwoLinesWithOne)
    {
        Emit(kPrimitiveTriangleStrip, 1000);
        CheckStripSplit(*device, kPrimitiveTriangleStrip, 2);
        device->draws.clear();
        Emit(kPrimitiveLineStrip, 1000);
        CheckStripSplit(*device, kPrimitiveLineStrip, 1);
        // Lists carry nothing.
        device->draws.clear();
        // Both 768 and 1000 are even, so the flush falls between two lines and the second draw has
        // exactly 1000 - 768 = 232 vertices.
        Emit(kPrimitiveLines, 1000);
        CHECK_EQUAL(2u, device->draws.size());
        if (device->draws.size() == 2)
            CHECK_EQUAL(232u, device->draws[1].vertexCount);
    }

    TEST_FIXTURE(OwnBufferFixture, OwnBuffer_StripsContinueAcrossTheFlushToo)
    {
        Emit(kPrimitiveTriangleStrip, 1000);
        CheckStripSplit(*device, kPrimitiveTriangleStrip, 2);
    }

    TEST_FIXTURE(OwnBufferFixture, QuadsWithoutNativeQuads_DrawTrianglesFromTheSharedQuadIndices)
    {
        Emit(kPrimitiveQuads, 768);
        Emit(kPrimitiveQuads, 8);
        CHECK_EQUAL(2u, device->draws.size());
        // Two quad draws of different sizes must share one index buffer, created once.
        CHECK_EQUAL(1u, device->CountOf("CreateIndexBuffer"));
        if (device->draws.size() != 2)
            return;
        const ImmediateDraw& draw = device->draws[0];
        CHECK(draw.indexed);
        CHECK_EQUAL(kPrimitiveTriangles, draw.topology);
        // 768 vertices are 192 quads, and six indices each make 1152; the 8 vertices of the second
        // draw make 12.
        CHECK_EQUAL(1152u, draw.indexCount);
        CHECK_EQUAL(12u, device->draws[1].indexCount);
        CHECK_EQUAL(1152u, device->quadIndices.size());
        // Starting from the size check keeps the loop from reading past a short vector, and a
        // mismatch is reported once instead of for each quad.
        bool pattern = device->quadIndices.size() == 1152;
        for (size_t quad = 0; pattern && quad < 192; ++quad)
        {
            const uint16_t c = uint16_t(quad * 4);
            // Quad 1 has c = 4 and expects 5, 6, 4, 6, 7, 4: two triangles that share the diagonal
            // from corner 2 to corner 0.
            const uint16_t expected[6] = {uint16_t(c + 1), uint16_t(c + 2), c, uint16_t(c + 2), uint16_t(c + 3), c};
            pattern = memcmp(expected, &device->quadIndices[quad * 6], sizeof(expected)) == 0;
        }
        CHECK(pattern);

        // Native quads draw without indices.
        device->draws.clear();
        // The flag changes on a live device and must count for the next draw, unlike the buffering
        // choice, which is made at creation. The fixture destructor restores it.
        caps.supportsNativeQuads = true;
        Emit(kPrimitiveQuads, 8);
        CHECK(device->draws.size() == 1 && !device->draws[0].indexed && device->draws[0].topology == kPrimitiveQuads);
    }

    TEST_FIXTURE(ImmediateFixture, Attributes_PersistBetweenVerticesAndResetOnBeginAndInvalidate)
    {
        device->ImmediateBegin(kPrimitivePoints, nullptr);
        device->ImmediateColor(0.5f, 0.25f, 0.0f, 1.0f);
        device->ImmediateNormal(0.0f, 1.0f, 0.0f);
        device->ImmediateTexCoordAll(1.0f, 2.0f, 3.0f);
        device->ImmediateTexCoord(2, 7.0f, 8.0f, 9.0f);
        // Units 4 and -1 must be ignored: the checks below still find the ImmediateTexCoordAll
        // values in units 0 and 3.
        device->ImmediateTexCoord(4, 9.0f, 9.0f, 9.0f);
        device->ImmediateTexCoord(-1, 9.0f, 9.0f, 9.0f);
        device->ImmediateVertex(1.0f, 0.0f, 0.0f);
        device->ImmediateVertex(2.0f, 0.0f, 0.0f);
        // Invalidating between vertices resets the current attributes but keeps the batch open:
        // the three points still arrive in one draw, and only the third has the default values.
        device->InvalidateState();
        device->ImmediateVertex(3.0f, 0.0f, 0.0f);
        device->ImmediateEnd();
        CHECK_EQUAL(1u, device->draws.size());
        if (device->draws.size() != 1)
            return;
        const std::vector<DrawImmediate::ImmediateVert>& v = device->draws[0].vertices;
        CHECK_EQUAL(0.25f, v[1].color.g);
        CHECK_EQUAL(1.0f, v[1].normal.y);
        CHECK_EQUAL(1.0f, v[1].texCoords[0].x);
        CHECK_EQUAL(7.0f, v[1].texCoords[2].x);
        CHECK_EQUAL(3.0f, v[1].texCoords[3].z);
        CHECK_EQUAL(1.0f, v[2].color.g);
        CHECK_EQUAL(0.0f, v[2].normal.y);
        CHECK_EQUAL(0.0f, v[2].texCoords[2].x);
    }

    TEST_FIXTURE(ImmediateFixture, BeginTwiceKeepsTheFirst_EndOrVerticesWithoutBeginDoNothing)
    {
        device->ImmediateEnd();
        device->ImmediateVertex(1.0f, 0.0f, 0.0f);
        CHECK_EQUAL(0u, device->draws.size());
        device->ImmediateBegin(kPrimitiveLines, nullptr);
        // If this call won, two vertices would be too few for a triangle and nothing would be
        // drawn; one draw of lines shows that the first primitive stayed.
        device->ImmediateBegin(kPrimitiveTriangles, nullptr);
        device->ImmediateVertex(1.0f, 0.0f, 0.0f);
        device->ImmediateVertex(2.0f, 0.0f, 0.0f);
        device->ImmediateEnd();
        CHECK_EQUAL(1u, device->draws.size());
        if (device->draws.size() == 1)
            CHECK_EQUAL(kPrimitiveLines, device->draws[0].topology);
        // Too few vertices for one primitive: nothing drawn.
        Emit(kPrimitiveTriangles, 2);
        CHECK_EQUAL(1u, device->draws.size());
    }
}
