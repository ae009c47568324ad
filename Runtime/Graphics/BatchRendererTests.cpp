/*
 * Passes lists of fake renderers to RenderMultipleMeshes and checks how they are split into static
 * runs, dynamic batches and single draws, then tests TransformVertices on its own. Add appends a
 * renderer and an instance with the same position in two parallel lists, and Render joins them
 * just before the call. A hook replaces the function that reads a renderer, so the batch code gets
 * its info from the fakes. The device copies draw ranges, stream buffers and batch sizes for the
 * checks, and these pile up until a test clears them.
 */
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include <UnitTest++/UnitTest++.h>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{
    // Keeps the ranges of every draw and the sizes of every dynamic batch.
    class BatchCapturingDevice : public GfxDeviceRecording
    {
    public:
        struct Batch
        {
            size_t maxVertices;
            size_t maxIndices;
            // Filled once per DynamicBatchMesh call, in step with meshFlags, so the same position
            // in both describes one mesh.
            std::vector<uint32_t> meshIndexCounts;
            std::vector<GfxTransformVerticesFlags> meshFlags;
        };

        void DrawBuffers(GfxBuffer* indexBuf, const VertexStreamSource* vertexStreams, int vertexStreamCount,
                         const DrawBuffersRange* drawRanges, int drawRangeCount, VertexDeclaration* vertexDecl,
                         const ChannelAssigns& channels) override
        {
            // The ranges are copied, since the caller's array need not outlive the call.
            draws.emplace_back(drawRanges, drawRanges + drawRangeCount);
            // Added even for a draw without streams, so streams[i] and draws[i] belong to the same
            // draw.
            streams.emplace_back();
            for (int i = 0; i < vertexStreamCount; ++i)
                streams.back().push_back(vertexStreams[i].buffer);
            GfxDeviceRecording::DrawBuffers(indexBuf, vertexStreams, vertexStreamCount, drawRanges, drawRangeCount,
                                            vertexDecl, channels);
        }
        void BeginDynamicBatching(const ChannelAssigns& shaderChannels, uint32_t channelMask, uint32_t stride,
                                  VertexDeclaration* vertexDecl, size_t maxVertices, size_t maxIndices,
                                  GfxPrimitiveType topology) override
        {
            // The new entry becomes the last one, to which DynamicBatchMesh adds its meshes until
            // the next batch begins.
            batches.push_back({maxVertices, maxIndices, {}, {}});
            GfxDeviceRecording::BeginDynamicBatching(shaderChannels, channelMask, stride, vertexDecl, maxVertices,
                                                     maxIndices, topology);
        }
        void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                              uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                              GfxTransformVerticesFlags flags) override
        {
            // Calling back() on an empty list is undefined, so a mesh that comes without a batch
            // is only passed on.
            if (!batches.empty())
            {
                batches.back().meshIndexCounts.push_back(indexCount);
                batches.back().meshFlags.push_back(flags);
            }
            GfxDeviceRecording::DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, flags);
        }

        std::vector<std::vector<DrawBuffersRange> > draws;
        // The vertex buffers each draw bound, stream by stream.
        std::vector<std::vector<GfxBuffer*>> streams;
        std::vector<Batch> batches;
    };

    // Being the first base of BatchFixture, this is constructed before MeshFixture and destroyed
    // after it, so the device is there for the whole life of the fixture's meshes.
    struct BatchDeviceScope
    {
        ~BatchDeviceScope() { GetMeshVertexFormatManager().ReleaseAll(); }
        BatchCapturingDevice device;
        ScopedGfxDeviceForTests scope{&device, &device};
    };

    // Test renderers are their own info records.
    struct FakeRenderer
    {
        BatchRendererInfo info;
    };
    void ReadFakeRenderer(BaseRenderer& renderer, BatchRendererInfo& out)
    {
        // Undoes the cast made in BatchFixture::Render. It holds only for pointers that were made
        // from a FakeRenderer.
        out = reinterpret_cast<FakeRenderer&>(renderer).info;
    }
    // Reports a mesh renderer that names no mesh; an instance read through this would be skipped
    // and draw nothing.
    void ReadRendererWithoutMesh(BaseRenderer&, BatchRendererInfo& out)
    {
        out = BatchRendererInfo();
        out.kind = kBatchRendererMesh;
    }

    struct BatchFixture : BatchDeviceScope, MeshFixture
    {
        BatchFixture()
        {
            // Three channels are bound. The batching limits below count on that number: 300
            // vertices x 3 channels = 900.
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
            channels.Bind(kShaderChannelNormal, kVertexCompNormal);
            channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        }
        // count positions and one triangle sub-mesh per entry of indexCounts,
        // its indices cycling over the vertices.
        Mesh* NewMeshWithSubMeshes(uint32_t vertexCount, const std::vector<uint32_t>& indexCounts,
                                   GfxPrimitiveType topology = kPrimitiveTriangles)
        {
            Mesh* mesh = NewLine(vertexCount);
            mesh->SetSubMeshCount(uint32_t(indexCounts.size()), false);
            for (size_t s = 0; s < indexCounts.size(); ++s)
            {
                std::vector<uint32_t> indices(indexCounts[s]);
                // With 4 vertices and 6 indices this gives 0, 1, 2, 3, 0, 1. The sub-mesh uses all
                // vertices only if it has at least as many indices as there are vertices.
                for (uint32_t i = 0; i < indexCounts[s]; ++i)
                    indices[i] = i % vertexCount;
                mesh->SetIndices(indices.data(), indexCounts[s], uint32_t(s), topology);
            }
            return mesh;
        }

        void Add(Mesh* mesh, int subset, int staticBatchIndex = 0, int kind = kBatchRendererMesh,
                 TransformType type = kTransformNoScale, Mesh* extraStreams = nullptr)
        {
            // The instance gets no renderer pointer yet, because a later Add can make this vector
            // grow and move its elements.
            renderers.emplace_back();
            renderers.back().info.kind = kind;
            renderers.back().info.mesh = mesh;
            renderers.back().info.staticBatchIndex = staticBatchIndex;
            renderers.back().info.additionalStreams = extraStreams;
            BatchInstanceData instance;
            instance.subsetIndex = subset;
            instance.transformType = type;
            instances.push_back(instance);
        }

        void Render(bool allowDynamic)
        {
            // The vector no longer grows, so the addresses now stay valid for the call. Both lists
            // must have the same length here, as they are matched by position.
            for (size_t i = 0; i < instances.size(); ++i)
                instances[i].renderer = reinterpret_cast<BaseRenderer*>(&renderers[i]);
            RenderMultipleMeshData data;
            data.instances = instances.data();
            data.instanceCount = instances.size();
            data.allowDynamicBatching = allowDynamic;
            RenderMultipleMeshes(data, channels, true);
        }

        // Installed for as long as the fixture lives; the tests that go through Render depend on
        // it unless they put another hook on top.
        ScopedHook<BatchRendererInfoFunc> fakeRenderers{gBatchRendererInfoHook, &ReadFakeRenderer};
        ChannelAssigns channels;
        std::vector<FakeRenderer> renderers;
        std::vector<BatchInstanceData> instances;
    };
}

SUITE(BatchRendererTests)
{
    TEST_FIXTURE(BatchFixture, StaticRuns_SplitOnTheBatchIndexAndDrawOneRangePerInstance)
    {
        // Sub-meshes 0 and 2 share batch index 1 and sub-mesh 1 has index 2, so the expected
        // result is a draw with two ranges and then one with a single range of 6 indices.
        Mesh* combined = NewMeshWithSubMeshes(4, {3, 6, 3});
        Add(combined, 0, 1);
        Add(combined, 2, 1);
        Add(combined, 1, 2);
        Render(true);

        CHECK_EQUAL(2u, device.draws.size());
        // A failed CHECK lets the test go on, so it leaves here before reading draws that do not
        // exist.
        if (device.draws.size() != 2)
            return;
        CHECK_EQUAL(2u, device.draws[0].size());
        // Comparing the first bytes shows that the ranges follow the order of the instances and
        // keep their own place in the index buffer, with sub-mesh 1 left out between them.
        CHECK_EQUAL(combined->GetSubMesh(0).firstByte, device.draws[0][0].firstIndexByte);
        CHECK_EQUAL(combined->GetSubMesh(2).firstByte, device.draws[0][1].firstIndexByte);
        CHECK_EQUAL(1u, device.draws[1].size());
        CHECK_EQUAL(6u, device.draws[1][0].indexCount);
        // The last run holds one instance, and even with dynamic batching allowed it is drawn as a
        // static one.
        CHECK_EQUAL(0u, device.batches.size());
    }

    TEST_FIXTURE(BatchFixture, InstancesCarryingTheirRendererInfo_DrawFromIt_WithoutReadingTheRenderer)
    {
        Mesh* combined = NewMeshWithSubMeshes(4, {3, 6, 3});
        Add(combined, 0, 1);
        Add(combined, 2, 1);
        Add(combined, 1, 2);
        // Set only after the last Add, because the pointers lead into the renderers vector, which
        // may move while it grows.
        for (size_t i = 0; i < instances.size(); ++i)
            instances[i].rendererInfo = &renderers[i].info;
        // Read now, the renderers would have no mesh: only the carried info names it.
        ScopedHook<BatchRendererInfoFunc> withoutMesh{gBatchRendererInfoHook, &ReadRendererWithoutMesh};
        Render(true);

        CHECK_EQUAL(2u, device.draws.size());
        if (device.draws.size() != 2)
            return;
        CHECK_EQUAL(2u, device.draws[0].size());
        CHECK_EQUAL(1u, device.draws[1].size());
        CHECK_EQUAL(6u, device.draws[1][0].indexCount);
    }

    TEST_FIXTURE(BatchFixture, StaticRun_StopsBeforeTheInstanceThatWouldPassTheIndexLimit)
    {
        Mesh* combined = NewMeshWithSubMeshes(4, {16002, 15999, 3});
        Add(combined, 0, 1);
        Add(combined, 1, 1);
        Add(combined, 2, 1);
        Render(false);

        // 16002 + 15999 = 32001 passes 32,000: the second starts a new run.
        CHECK_EQUAL(2u, device.draws.size());
        if (device.draws.size() == 2)
        {
            CHECK_EQUAL(1u, device.draws[0].size());
            // 15999 + 3 = 16002 stays under the limit, so the last two instances share the second
            // run.
            CHECK_EQUAL(2u, device.draws[1].size());
        }
    }

    TEST_FIXTURE(BatchFixture, SmallMeshes_ShareOneDynamicBatch_WhenAllowed)
    {
        Mesh* a = NewMeshWithSubMeshes(4, {6});
        Mesh* b = NewMeshWithSubMeshes(4, {6});
        Add(a, 0);
        // The two instances have different renderer kinds and different meshes, and neither keeps
        // them from sharing a batch.
        Add(b, 0, 0, kBatchRendererFirstIntermediate);
        Render(true);

        CHECK_EQUAL(1u, device.batches.size());
        if (device.batches.size() == 1)
        {
            // The batch is opened with the sums over its meshes: 4 + 4 vertices and 6 + 6 indices.
            CHECK_EQUAL(8u, device.batches[0].maxVertices);
            CHECK_EQUAL(12u, device.batches[0].maxIndices);
            CHECK_EQUAL(2u, device.batches[0].meshIndexCounts.size());
        }
        CHECK_EQUAL(1u, device.CountOf("EndDynamicBatching"));
        // The references handed to the device came back.
        CHECK_EQUAL(1, a->GetSharedMeshData().GetRefCount());
        CHECK_EQUAL(1, b->GetSharedMeshData().GetRefCount());

        // Render does not clear the device, so the first result is removed before the same
        // instances are drawn again without batching.
        device.batches.clear();
        device.draws.clear();
        Render(false);
        CHECK_EQUAL(2u, device.draws.size());
        CHECK_EQUAL(0u, device.batches.size());
    }

    TEST_FIXTURE(BatchFixture, DynamicBatching_RefusesMeshesOverTheLimitsAndMirroredInstances)
    {
        struct Case
        {
            uint32_t vertexCount;
            bool withColor;
            GfxPrimitiveType topology;
            TransformType firstType;
            bool batched;
        };
        const Case cases[] = {
            {300, false, kPrimitiveTriangles, kTransformNoScale, true},    // 300 x 3 channels = 900
            {301, false, kPrimitiveTriangles, kTransformNoScale, false},   // more than 300 vertices
            {300, true, kPrimitiveTriangles, kTransformNoScale, false},    // 300 x 4 channels = 1200
            {4, false, kPrimitiveLineStrip, kTransformNoScale, false},     // line strips never
            {4, false, kPrimitiveTriangles, kTransformOddNegativeScale, false},
        };
        for (const Case& c : cases)
        {
            // Holds this case's channels until the swap. After it, used keeps the fixture's own
            // set, and the second swap at the end of the loop puts that back.
            ChannelAssigns used = channels;
            if (c.withColor)
                used.Bind(kShaderChannelColor, kVertexCompColor);
            std::swap(used, channels);
            // Indices that use every vertex, so the sub-mesh spans them all.
            const uint32_t indexCount = (c.vertexCount + 2) / 3 * 3;
            Add(NewMeshWithSubMeshes(c.vertexCount, {indexCount}, c.topology), 0, 0, kBatchRendererMesh, c.firstType);
            // Only the first instance gets the case's transform type. When that one is refused,
            // this one is left alone and is drawn singly too, which makes two draws.
            Add(NewMeshWithSubMeshes(c.vertexCount, {indexCount}, c.topology), 0);
            Render(true);
            // Confirms that the sub-mesh really spans the vertices the case asks for. Otherwise
            // the limit would be tested against a smaller number.
            CHECK_EQUAL(c.vertexCount, instances.size() == 2 ? renderers[0].info.mesh->GetSubMesh(0).vertexCount : 0u);
            CHECK_EQUAL(c.batched ? 1u : 0u, device.batches.size());
            // A batch is one draw of the dynamic chunk at most.
            CHECK(c.batched ? device.draws.size() <= 1 : device.draws.size() == 2);
            std::swap(used, channels);
            device.batches.clear();
            device.draws.clear();
            // Instances and renderers are cleared together, as they are matched by position and
            // the next case starts again at 0.
            instances.clear();
            renderers.clear();
        }
    }

    TEST_FIXTURE(BatchFixture, DynamicRun_EndsAtAMirroredInstanceAndARunOfOneIsDrawnSingly)
    {
        Add(NewMeshWithSubMeshes(4, {6}), 0);
        // The mirrored instance in the middle cuts the list into three runs of one. None of them
        // opens a batch, so three plain draws remain.
        Add(NewMeshWithSubMeshes(4, {6}), 0, 0, kBatchRendererMesh, kTransformOddNegativeScale);
        Add(NewMeshWithSubMeshes(4, {6}), 0);
        Render(true);
        CHECK_EQUAL(0u, device.batches.size());
        CHECK_EQUAL(3u, device.draws.size());
    }

    // A single draw binds its own mesh's streams, and after them those of
    // the instance's extra-streams mesh when it has one.
    TEST_FIXTURE(BatchFixture, SingleDraws_BindTheStreamsOfTheirOwnMeshAndExtraStreams)
    {
        Mesh* first = NewMeshWithSubMeshes(4, {6});
        Mesh* second = NewMeshWithSubMeshes(4, {6});
        Mesh* extra = NewMeshWithSubMeshes(4, {6});
        // Made as a renderer's extra streams are: only a made mesh has buffers.
        extra->CreateMesh();
        struct Row
        {
            Mesh* mesh;
            Mesh* extraStreams;
        };
        // The order makes leftovers visible. The extra streams come and go between neighbouring
        // rows, and the mesh changes from first to second and back, so a stream kept from the
        // previous draw would give a wrong list.
        const Row rows[] = {{first, nullptr}, {first, extra}, {second, nullptr}, {second, extra}, {first, nullptr}};
        for (const Row& row : rows)
            Add(row.mesh, 0, 0, kBatchRendererMesh, kTransformNoScale, row.extraStreams);
        Render(false);

        CHECK_EQUAL(size_t(std::size(rows)), device.streams.size());
        // Built from the same channels as the render, so that the expected buffers are chosen for
        // the same set.
        const uint32_t channelSet = BuildBatchChannelSet(channels.GetSourceMap());
        // Bounded by both sizes, because the size check above does not stop the test when it
        // fails.
        for (size_t i = 0; i < std::size(rows) && i < device.streams.size(); ++i)
        {
            MeshBuffers expected;
            rows[i].mesh->GetMeshBuffers(expected, channelSet, rows[i].extraStreams, false);
            std::vector<GfxBuffer*> buffers;
            for (uint32_t k = 0; k < expected.vertexStreamCount; ++k)
                buffers.push_back(expected.vertexStreams[k].buffer);
            CHECK(buffers == device.streams[i]);
            if (buffers != device.streams[i])
                printf("  draw %d: %d streams, %d expected\n", int(i), int(device.streams[i].size()),
                       int(buffers.size()));
        }
        // The extra mesh adds a stream of its own.
        CHECK(device.streams.size() > 1 && device.streams[1].size() > device.streams[0].size());
    }

    TEST_FIXTURE(BatchFixture, InstancesWithoutMeshOrOfOtherRendererKinds_AreSkipped)
    {
        Mesh* mesh = NewMeshWithSubMeshes(4, {6});
        // Kinds 2 and 9 and the null mesh drop out, which leaves one instance to draw. A single
        // one is not batched, although batching is allowed.
        Add(mesh, 0, 0, 2);
        Add(nullptr, 0);
        Add(mesh, 0, 0, 9);
        Add(mesh, 0);
        Render(true);
        CHECK_EQUAL(1u, device.draws.size());
        CHECK_EQUAL(0u, device.batches.size());
    }

    TEST_FIXTURE(BatchFixture, DynamicBatch_FillsMissingNormalsAndInvertsNormalsOfNonUniformScale)
    {
        // The graphics caps are shared beyond this test, so the mask is saved here and restored
        // before the checks.
        const int savedDefaults = GetGraphicsCaps().defaultStreamChannelMask;
        GetGraphicsCaps().defaultStreamChannelMask = (1 << kShaderChannelNormal) | (1 << kShaderChannelTangent);
        Add(NewMeshWithSubMeshes(4, {6}), 0);
        Add(NewMeshWithSubMeshes(4, {6}), 0, 0, kBatchRendererMesh, kTransformNonUniformScale);
        Render(true);
        GetGraphicsCaps().defaultStreamChannelMask = savedDefaults;

        CHECK_EQUAL(1u, device.batches.size());
        if (device.batches.size() == 1 && device.batches[0].meshFlags.size() == 2)
        {
            // Both meshes carry 0x01 for the normals they lack. The non-uniformly scaled one adds
            // 0x10, which gives 0x11.
            CHECK_EQUAL(0x01u, device.batches[0].meshFlags[0]);
            CHECK_EQUAL(0x11u, device.batches[0].meshFlags[1]);
        }
    }

    TEST(DynamicBatching_WritesVerticesThroughTheInstalledTransform)
    {
        // Without it the device writes batched vertices as zeros.
        CHECK(gTransformVerticesHook.Get() == &TransformVertices);
    }

    TEST_FIXTURE(BatchFixture, TransformVertices_TransformsFromTheFirstVertexAndCopiesColourAndUVAsOneBlock)
    {
        Mesh* mesh = NewQuad(1.0F, 2.0F);
        // The colours differ in every vertex, so reading from the wrong source vertex would show:
        // vertex 2 must start with 9, vertex 3 with 13.
        const ColorRGBA32 colours[4] = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8), ColorRGBA32(9, 10, 11, 12),
                                        ColorRGBA32(13, 14, 15, 16)};
        const Vector4f tangents[4] = {Vector4f(1, 0, 0, -1), Vector4f(1, 0, 0, -1), Vector4f(1, 0, 0, -1),
                                      Vector4f(1, 0, 0, -1)};
        mesh->SetColors(colours, 4);
        mesh->SetTangents(tangents, 4);
        VertexBufferData source;
        mesh->GetVertexBufferData(source);

        Matrix4x4f matrix;
        matrix.SetScale(Vector3f(2, 2, 2));
        // Get returns a reference to the element, here the x translation. Together with the scale,
        // a point p becomes 2p + (10, 0, 0).
        matrix.Get(0, 3) = 10.0F;
        const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
            (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTangent);
        // position, normal, colour, uv, tangent
        const size_t stride = 12 + 12 + 4 + 8 + 16;
        // Room for two vertices, 104 bytes, and 4 bytes more. The filler value lets the last loop
        // see a write past the end.
        std::vector<uint8_t> out(stride * 2 + 4, 0xAB);
        CHECK_EQUAL(2u, TransformVertices(out.data(), matrix, source, 2, 2, channels, 0));

        // Source vertex 2 at (2, 3, 0) becomes (14, 6, 0) and vertex 3 at (1, 3, 0) becomes (12,
        // 6, 0). Starting at vertex 0 would give other values.
        const float expectedPositions[2][3] = {{10 + 2 * 2.0F, 2 * 3.0F, 0}, {10 + 2 * 1.0F, 2 * 3.0F, 0}};
        const float expectedUVs[2][2] = {{1, 1}, {0, 1}};
        for (int v = 0; v < 2; ++v)
        {
            const uint8_t* vertex = out.data() + v * stride;
            float position[3], normal[3], uv[2], tangent[4];
            // The output is raw bytes, so the floats are copied out instead of being read through
            // a cast pointer.
            memcpy(position, vertex, 12);
            memcpy(normal, vertex + 12, 12);
            memcpy(uv, vertex + 28, 8);
            memcpy(tangent, vertex + 36, 16);
            CHECK_ARRAY_CLOSE(expectedPositions[v], position, 3, 1e-5F);
            // With flags 0 the normal takes the matrix's scale and is not brought back to length
            // 1.
            CHECK_CLOSE(2.0F, normal[2], 1e-5F);
            CHECK_EQUAL(0, memcmp(&colours[2 + v], vertex + 24, 4));
            CHECK_ARRAY_CLOSE(expectedUVs[v], uv, 2, 1e-6F);
            CHECK_CLOSE(2.0F, tangent[0], 1e-5F);
            // The direction of the tangent is scaled like the normal, but w must pass through
            // unchanged.
            CHECK_EQUAL(-1.0F, tangent[3]);
        }
        for (size_t i = stride * 2; i < out.size(); ++i)
            CHECK_EQUAL(0xAB, out[i]);
    }
}
