/*
 * Renders mesh nodes of a RenderNodeQueue through RenderMultipleMeshes and checks how they are
 * grouped into static runs, dynamic batches or single draws made by the node's callback. AddNode
 * puts a node in the queue and a matching BatchInstanceData in the list; Render hands both over,
 * and the recording device keeps what reached it. The last tests call the draw and clean-up
 * callbacks directly. Mesh data is reference counted, so some tests also compare its counts before
 * and after.
 */
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include <UnitTest++/UnitTest++.h>
#include <string>
#include <vector>

namespace
{
    // Keeps the range count of every draw.
    class RangeCountingDevice : public GfxDeviceRecording
    {
    public:
        void DrawBuffers(GfxBuffer* indexBuf, const VertexStreamSource* vertexStreams, int vertexStreamCount,
                         const DrawBuffersRange* drawRanges, int drawRangeCount, VertexDeclaration* vertexDecl,
                         const ChannelAssigns& channels) override
        {
            rangeCounts.push_back(drawRangeCount);
            // A draw without ranges is stored as 0, so drawRanges[0] is not read and both lists
            // keep one entry per draw.
            firstIndexCounts.push_back(drawRangeCount > 0 ? drawRanges[0].indexCount : 0);
            GfxDeviceRecording::DrawBuffers(indexBuf, vertexStreams, vertexStreamCount, drawRanges, drawRangeCount,
                                            vertexDecl, channels);
        }
        std::vector<int> rangeCounts;
        std::vector<uint32_t> firstIndexCounts;

        // Calls made to the device, not those it makes to itself.
        size_t OuterCountOf(const char* operation) const
        {
            size_t count = 0;
            for (const Entry& entry : GetEntries())
                if (entry.depth == 0 && std::string(entry.operation) == operation)
                    ++count;
            return count;
        }
    };

    struct NodeBatchFixture : MeshFixture
    {
        NodeBatchFixture() : queue(kMemTempAlloc)
        {
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        }
        ~NodeBatchFixture() override
        {
            // The destructor body runs before the members are destroyed, so the queue and the
            // vertex formats are emptied while the device is still installed.
            queue.Cleanup();
            GetMeshVertexFormatManager().ReleaseAll();
        }

        // A mesh node as mesh renderers make them.
        void AddNode(Mesh& mesh, int subMesh, int staticBatchIndex, ShaderPropertySheet* properties = nullptr)
        {
            mesh.CreateMesh();
            const uint32_t index = queue.AddNode();
            const uint32_t dataOffset = queue.AllocateData(sizeof(MeshRenderingData));
            RenderNode& node = queue.GetNode(index);
            // Starting from a fresh node leaves the fields not set below at their defaults.
            node = RenderNode();
            node.worldMatrix.SetTranslate(Vector3f(float(index), 0, 0));
            node.type = RenderNode::kTypeMesh;
            node.staticBatchIndex = staticBatchIndex;
            node.customDataOffset = int32_t(dataOffset);
            node.customProperties = properties;
            // The node counts as a holder of its own; a test that made the sheet still has to
            // release the reference it got.
            if (properties != nullptr)
                properties->AddRef();
            node.drawCallback = &DrawUtil::DrawMeshRawFromNodeQueue;
            node.cleanupCallback = &DrawUtil::CleanupDrawMeshRawFromNodeQueue;
            queue.GetData<MeshRenderingData>(dataOffset)->Init(mesh, nullptr, 0, nullptr);
            BatchInstanceData instance;
            instance.xform = node.worldMatrix;
            // Ties the instance to its node, whose customDataOffset leads on to the mesh.
            instance.nodeIndex = int(index);
            instance.subsetIndex = subMesh;
            instances.push_back(instance);
        }

        void Render(bool allowDynamic, bool shared = true)
        {
            RenderMultipleMeshData data;
            data.instances = instances.data();
            data.instanceCount = instances.size();
            data.allowDynamicBatching = allowDynamic;
            // Drops whatever was recorded earlier, so the counts a test checks cover this render
            // alone.
            device.ClearEntries();
            device.rangeCounts.clear();
            device.firstIndexCounts.clear();
            RenderMultipleMeshes(queue, data, channels, shared);
        }

        Mesh* NewTwoPartQuad()
        {
            Mesh* mesh = NewQuad();
            mesh->SetSubMeshCount(2, false);
            // The first part keeps the quad's 6 indices and the second gets 3, so the index count
            // of a draw tells which part was drawn.
            const uint32_t indices[3] = {0, 2, 3};
            mesh->SetIndices(indices, 3, 1, kPrimitiveTriangles);
            return mesh;
        }

        // The scope points at the device and so is declared after it. Members are destroyed in
        // reverse, so the queue goes first, then the scope, then the device.
        RangeCountingDevice device;
        ScopedGfxDeviceForTests scope{&device, &device};
        RenderNodeQueue queue;
        ChannelAssigns channels;
        std::vector<BatchInstanceData> instances;
    };
}

SUITE(BatchRendererNodesTests)
{
    TEST_FIXTURE(NodeBatchFixture, StaticRun_OneDrawWithARangePerNode_SplitOnTheBatchIndex)
    {
        Mesh* combined = NewTwoPartQuad();
        Mesh* other = NewTwoPartQuad();
        AddNode(*combined, 0, 7);
        AddNode(*combined, 1, 7);
        // The mesh has two parts, so there is no part 5, yet the node still adds a range: 3 ranges
        // for index 7, then 1 for index 8.
        AddNode(*combined, 5, 7);
        AddNode(*other, 0, 8);
        Render(true);
        const std::vector<int> expected = {3, 1};
        CHECK(expected == device.rangeCounts);
        // Dynamic batching was allowed, but nodes with these static batch indices do not use it.
        CHECK_EQUAL(0u, device.CountOf("BeginDynamicBatching"));
    }

    TEST_FIXTURE(NodeBatchFixture, SmallMeshes_ShareOneDynamicBatch_AndTheirDataCountsComeBack)
    {
        Mesh* a = NewQuad();
        Mesh* b = NewQuad(2.0f);
        AddNode(*a, 0, 0);
        AddNode(*b, 0, 0);
        // Read after AddNode, so the references held by the nodes are in the baseline and only
        // what the render takes and fails to return would show.
        const int before = a->GetSharedMeshData().GetRefCount();
        Render(true);
        CHECK_EQUAL(1u, device.CountOf("BeginDynamicBatching"));
        CHECK_EQUAL(2u, device.CountOf("DynamicBatchMesh"));
        CHECK_EQUAL(1u, device.CountOf("EndDynamicBatching"));
        CHECK_EQUAL(before, a->GetSharedMeshData().GetRefCount());
    }

    TEST_FIXTURE(NodeBatchFixture, WithoutDynamicBatching_EachNodeDrawsThroughItsCallbackWithItsProperties)
    {
        ShaderPropertySheet* sheet = NORVO_NEW(ShaderPropertySheet, kMemRenderer)(kMemRenderer);
        Mesh* a = NewQuad();
        AddNode(*a, 0, 0, sheet);
        AddNode(*a, 0, 0);
        Render(false, false);
        CHECK_EQUAL(0u, device.CountOf("BeginDynamicBatching"));
        const std::vector<int> expected = {1, 1};
        CHECK(expected == device.rangeCounts);
        // Once for the batch, again for the node's own single draw.
        CHECK_EQUAL(2u, device.OuterCountOf("SetShaderPropertiesCopied"));
        // The callback sets the node's sheet as shared. The second node has no sheet and adds no
        // such call, hence one and not two.
        CHECK_EQUAL(1u, device.OuterCountOf("SetShaderPropertiesShared"));
        sheet->Release();
    }

    TEST_FIXTURE(NodeBatchFixture, InstancesWithoutANodeOrRenderingData_AreSkipped)
    {
        Mesh* a = NewQuad();
        AddNode(*a, 0, 0);
        // A negative offset stands for no rendering data. The real offset is put back at the end,
        // because the queue's clean-up in the fixture needs it to find the mesh references.
        queue.GetNode(0).customDataOffset = -1;
        BatchInstanceData stray;
        // The queue holds one node, so index 99 is far past its end.
        stray.nodeIndex = 99;
        instances.push_back(stray);
        Render(true);
        CHECK(device.rangeCounts.empty());
        // The node holds its references until its own clean-up.
        queue.GetNode(0).customDataOffset = 0;
    }

    TEST_FIXTURE(NodeBatchFixture, DrawMeshRawFromNodeQueue_ClampsTheSubMeshAndDrawsWithTheNodesMatrixAndProperties)
    {
        ShaderPropertySheet* sheet = NORVO_NEW(ShaderPropertySheet, kMemRenderer)(kMemRenderer);
        Mesh* mesh = NewTwoPartQuad();
        AddNode(*mesh, 0, 0, sheet);
        struct Case
        {
            int subMesh;
            uint32_t indexCount;
        };
        // Parts 0 and 1 are drawn as asked, with 6 and 3 indices. Both 9 and -1 end at the last
        // part, so a negative number does not fall back to part 0.
        const Case cases[] = {{0, 6}, {1, 3}, {9, 3}, {-1, 3}};
        for (const Case& c : cases)
        {
            device.ClearEntries();
            device.firstIndexCounts.clear();
            DrawUtil::DrawMeshRawFromNodeQueue(queue, 0, channels, c.subMesh);
            CHECK_EQUAL(1u, device.firstIndexCounts.size());
            // A failed CHECK does not end the test, so the element is read only when it exists.
            if (!device.firstIndexCounts.empty())
                CHECK_EQUAL(c.indexCount, device.firstIndexCounts[0]);
            CHECK_EQUAL(1u, device.OuterCountOf("SetWorldMatrixAndType"));
            CHECK_EQUAL(1u, device.OuterCountOf("SetShaderPropertiesShared"));
        }
        sheet->Release();
    }

    TEST_FIXTURE(NodeBatchFixture, CleanupCallback_GivesBackTheNodesMeshReferences)
    {
        Mesh* mesh = NewQuad();
        // Made before the counts are read, so that the baselines belong to the finished mesh and
        // AddNode adds only the node's own references.
        mesh->CreateMesh();
        const int data = mesh->GetSharedMeshData().GetRefCount();
        const int rendering = mesh->GetSharedMeshRenderingData().GetRefCount();
        AddNode(*mesh, 0, 0);
        CHECK_EQUAL(data + 1, mesh->GetSharedMeshData().GetRefCount());
        DrawUtil::CleanupDrawMeshRawFromNodeQueue(queue, 0);
        CHECK_EQUAL(data, mesh->GetSharedMeshData().GetRefCount());
        CHECK_EQUAL(rendering, mesh->GetSharedMeshRenderingData().GetRefCount());
        // A second clean-up finds nothing left to give back.
        queue.Cleanup();
        // Still the baseline and not one less: a repeated clean-up must not release twice. The
        // fixture's destructor relies on this too, as it cleans the queue once more.
        CHECK_EQUAL(data, mesh->GetSharedMeshData().GetRefCount());
    }
}
