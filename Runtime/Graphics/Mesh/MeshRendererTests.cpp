/*
 * Exercises a mesh renderer against a recording device: how it follows its mesh, the bounds and
 * batch index it reports, the render nodes it adds and the buffers those nodes draw from. Each
 * test gets a fixture holding the device, a node queue and one renderer without a mesh; the
 * helpers build small meshes for it. Nodes hold counted references until the queue's cleanup, so
 * the fixture empties the queue before its base tears down the test objects. Checks compare
 * states, reference counts or the number of device calls recorded since the last ClearEntries.
 */
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include <UnitTest++/UnitTest++.h>
#include <string>
#include <thread>

namespace
{
    // Every layout asked for gets a declaration of its own.
    class DeclaringDevice : public GfxDeviceRecording
    {
    public:
        // The base call keeps the request in the recording; its result is dropped in favour of an
        // address that serves as an identity only. Nothing of a declaration lies behind it, so it
        // may be compared but not read through.
        VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override
        {
            GfxDeviceRecording::GetVertexDeclaration(channels);
            // Steps through the 64 bytes and then wraps: requests 0 to 63 get different addresses,
            // request 64 gets that of request 0 again. A test that compares declarations for
            // inequality has to stay below that number.
            return reinterpret_cast<VertexDeclaration*>(&m_Declarations[m_Count++ % sizeof(m_Declarations)]);
        }

    private:
        char m_Declarations[64] = {};
        size_t m_Count = 0;
    };

    // Keeps a device installed for as long as the scope lives. The destructor's body runs before
    // the members go, so the shared vertex formats are released while the device is still there.
    // scope is declared after device, which makes it end first and never point at a destroyed
    // device.
    struct DeviceScope
    {
        ~DeviceScope() { GetMeshVertexFormatManager().ReleaseAll(); }
        DeclaringDevice device;
        ScopedGfxDeviceForTests scope{&device, &device};
    };

    // The order of the bases matters: DeviceScope is built before MeshFixture and destroyed after
    // it, so meshes are created and destroyed with a device installed. The queue is emptied in the
    // destructor's body, ahead of both bases, since its nodes still hold references to mesh data.
    struct MeshRendererFixture : DeviceScope, MeshFixture
    {
        MeshRendererFixture() : queue(kMemTempAlloc) { renderer = NewTestObject<MeshRenderer>(true); }
        ~MeshRendererFixture() override { queue.Cleanup(); }

        // A quad with two sub-meshes of the given bounds.
        Mesh* NewTwoPartMesh(const AABB& first, const AABB& second)
        {
            Mesh* mesh = NewQuad();
            mesh->SetSubMeshCount(2, false);
            const uint32_t indices[3] = {0, 1, 2};
            mesh->SetIndices(indices, 3, 1, kPrimitiveTriangles);
            // Set after the indices, so the bounds a test reads are the ones it passed in,
            // whatever the earlier calls left there.
            mesh->SetBounds(0, first);
            mesh->SetBounds(1, second);
            return mesh;
        }

        // count vertices whose channels sit in the given streams, uploaded.
        Mesh* NewStreamedMesh(uint32_t count, const VertexStreamsLayout& streams)
        {
            Mesh* mesh = NewMesh();
            uint32_t channels = 0;
            for (uint32_t mask : streams.channelMasks)
                channels |= mask;
            // The vertex format needs the union of the stream masks: a position bit in stream 0
            // and a normal bit in stream 1 ask for both channels, while streams says which buffer
            // each one goes to.
            mesh->ResizeVertices(count, channels, 0, VertexLayouts::kVertexChannelsDefault, streams);
            mesh->CreateMesh();
            return mesh;
        }

        RenderNodeQueue queue;
        MeshRenderer* renderer = nullptr;
    };

    // Lets vectors be compared as strings, so a failed check prints both values. std::to_string
    // writes six decimals, so smaller differences do not show.
    std::string Text(const Vector3f& v)
    {
        return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
    }

    // Runs the renderer's own Transfer through a proxy that records a type tree, then looks for
    // field among the root's direct children. The result is the type name, a colon and the lowest
    // meta flag bit, such as "PPtr<Mesh>:1"; higher bits are masked off, and an unknown field
    // gives "missing".
    std::string MetaFlagsOf(MeshRenderer& renderer, const char* field)
    {
        TypeTree tree(kMemTempAlloc);
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &renderer, int(sizeof(MeshRenderer)));
        proxy.BeginTransfer("Base", "MeshRenderer", reinterpret_cast<char*>(&renderer), kNoTransferFlags);
        renderer.Transfer(proxy);
        proxy.EndTransfer();
        for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
            if (std::string(child.Name().c_str()) == field)
                return std::string(child.Type().c_str()) + ":" + std::to_string(child->m_MetaFlag & 1u);
        return "missing";
    }
}

SUITE(MeshRendererTests)
{
    TEST_FIXTURE(MeshRendererFixture, SameMeshAgain_ChangesNothing_AnotherMesh_LeavesTheBatchAndMovesTheUserNode)
    {
        Mesh* first = NewQuad();
        Mesh* second = NewQuad();
        renderer->SetSharedMesh(first);
        CHECK(renderer->GetCachedMesh() == first);
        CHECK(!first->GetObjectUsers().empty());
        // The material slot has to exist before its subset index is set, and setting that index is
        // what makes the renderer part of a static batch.
        renderer->SetMaterialCount(1);
        renderer->SetSubsetIndex(0, 0);
        AABB bounds;
        // Called for its side effect: computing the world bounds clears the dirty state, so the
        // checks below can tell whether a SetSharedMesh call set it again.
        renderer->GetWorldAABB(bounds);

        renderer->SetSharedMesh(first);
        CHECK(renderer->IsPartOfStaticBatch());
        CHECK(!renderer->IsTransformInfoDirty());

        renderer->SetSharedMesh(second);
        CHECK(renderer->GetCachedMesh() == second);
        CHECK(!renderer->IsPartOfStaticBatch());
        CHECK(renderer->IsTransformInfoDirty());
        CHECK(first->GetObjectUsers().empty());
        CHECK(!second->GetObjectUsers().empty());
        CHECK((*second->GetObjectUsers().begin()).GetData() == renderer);
    }

    TEST_FIXTURE(MeshRendererFixture, DeletedMesh_ClearsTheCachedMesh_AndAddsNoNode)
    {
        // Destroyed by the test, so not tracked by the fixture.
        Mesh* mesh = NewTestObject<Mesh>(false);
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        const uint32_t indices[3] = {0, 1, 2};
        mesh->SetVertices(positions, 3);
        mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles);
        renderer->SetSharedMesh(mesh);
        // This node stays queued while the mesh is destroyed. It holds its own references to the
        // shared data, which the fixture's queue cleanup gives back later.
        CHECK(renderer->AddAsRenderNode(queue, 0, 0, -1) >= 0);
        DestroySingleObject(mesh);
        CHECK(renderer->GetCachedMesh() == nullptr);
        CHECK_EQUAL(-1, renderer->AddAsRenderNode(queue, 0, 1, -1));
        // Still the one node from before the deletion: the refused add returned -1 and left the
        // queue as it was.
        CHECK_EQUAL(1u, queue.GetNodeCount());
        // Forces the local bounds to be computed anew, now without a mesh, so the zero extent
        // below cannot be a leftover of the old value.
        renderer->SetBoundsDirty();
        AABB local;
        renderer->GetLocalAABB(local);
        CHECK_EQUAL(0.0f, local.GetExtent().x);
    }

    TEST_FIXTURE(MeshRendererFixture, MeshChanges_MarkTheBoundsStale)
    {
        Mesh* mesh = NewQuad();
        renderer->SetSharedMesh(mesh);
        AABB local;
        renderer->GetLocalAABB(local);
        CHECK_EQUAL(0.5f, local.GetExtent().x);
        const Vector3f wide[4] = {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(4, 1, 0), Vector3f(0, 1, 0)};
        mesh->SetVertices(wide, 4);
        CHECK(renderer->IsTransformInfoDirty());
        // Reading the bounds clears the dirty state SetVertices caused. Without this read the next
        // check would pass even if RecalculateBounds told the renderer nothing.
        renderer->GetLocalAABB(local);
        mesh->RecalculateBounds();
        CHECK(renderer->IsTransformInfoDirty());
        renderer->GetLocalAABB(local);
        // The new vertices run from 0 to 4 in x, so half the width is 2; the quad before was one
        // unit wide and gave 0.5.
        CHECK_EQUAL(2.0f, local.GetExtent().x);
    }

    TEST_FIXTURE(MeshRendererFixture, StaticBatchBounds_CoverTheSubMeshesUsed)
    {
        const AABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        const AABB b(Vector3f(4, 0, 0), Vector3f(1, 1, 1));
        struct Case
        {
            int materials;
            int subsets[2];
            Vector3f center;
            Vector3f extent;
        };
        // Sub-mesh a covers -1 to 1 in x and b covers 3 to 5. Using both gives -1 to 5, hence
        // center 2 and extent 3; using only index 1 gives b alone. In the last case index 7 is
        // beyond the two sub-meshes, so b alone is left again.
        const Case cases[] = {
            {2, {0, 1}, Vector3f(2, 0, 0), Vector3f(3, 1, 1)},
            {1, {1, 0}, Vector3f(4, 0, 0), Vector3f(1, 1, 1)},
            // Indices from the file that the mesh does not have are left out.
            {2, {1, 7}, Vector3f(4, 0, 0), Vector3f(1, 1, 1)},
        };
        Mesh* mesh = NewTwoPartMesh(a, b);
        for (const Case& c : cases)
        {
            // A new renderer for each case, so no subset index or batch state carries over from
            // the one before.
            MeshRenderer* batched = NewTestObject<MeshRenderer>(true);
            batched->SetSharedMesh(mesh);
            batched->SetMaterialCount(c.materials);
            for (int i = 0; i < c.materials; ++i)
                batched->SetSubsetIndex(i, c.subsets[i]);
            AABB result;
            MeshRenderer::CalculateLocalAABB(result, *batched, *mesh);
            CHECK_EQUAL(Text(c.center), Text(result.GetCenter()));
            CHECK_EQUAL(Text(c.extent), Text(result.GetExtent()));
        }

        // With no index left the whole mesh counts.
        MeshRenderer* stale = NewTestObject<MeshRenderer>(true);
        stale->SetSharedMesh(mesh);
        stale->SetMaterialCount(1);
        // The mesh has sub-meshes 0 and 1 only, so index 9 drops out and leaves nothing to
        // combine. The result then has to equal the mesh's own bounds, not an empty box.
        stale->SetSubsetIndex(0, 9);
        AABB result;
        MeshRenderer::CalculateLocalAABB(result, *stale, *mesh);
        CHECK_EQUAL(Text(mesh->GetLocalAABB().GetCenter()), Text(result.GetCenter()));
        CHECK_EQUAL(Text(mesh->GetLocalAABB().GetExtent()), Text(result.GetExtent()));
    }

    TEST_FIXTURE(MeshRendererFixture, StaticBatchIndex_TheMeshIDOnlyWhileBatched)
    {
        CHECK_EQUAL(0, renderer->GetStaticBatchIndex());
        Mesh* mesh = NewQuad();
        renderer->SetSharedMesh(mesh);
        // Having a mesh is not enough: the index stays 0 until a subset index is set, and only
        // then becomes the mesh's instance ID.
        CHECK_EQUAL(0, renderer->GetStaticBatchIndex());
        renderer->SetMaterialCount(1);
        renderer->SetSubsetIndex(0, 0);
        CHECK_EQUAL(mesh->GetInstanceID(), renderer->GetStaticBatchIndex());
    }

    TEST_FIXTURE(MeshRendererFixture, Node_HoldsFourReferencesWithExtraStreams_AllGivenBackByCleanup)
    {
        Mesh* mesh = NewQuad();
        Mesh* extra = NewQuad();
        mesh->CreateMesh();
        extra->CreateMesh();
        renderer->SetSharedMesh(mesh);
        renderer->SetAdditionalVertexStreams(extra);
        renderer->SetMaterialCount(1);
        renderer->SetSubsetIndex(0, 0);
        // Counts before the node exists. The checks look at the difference from these, so they do
        // not depend on how many references the meshes themselves hold.
        const int counts[4] = {mesh->GetSharedMeshData().GetRefCount(), mesh->GetSharedMeshRenderingData().GetRefCount(),
                               extra->GetSharedMeshData().GetRefCount(), extra->GetSharedMeshRenderingData().GetRefCount()};

        const int index = renderer->AddAsRenderNode(queue, 1, 2, -1);
        CHECK_EQUAL(0, index);
        const RenderNode& node = queue.GetNode(0);
        CHECK_EQUAL(uint32_t(RenderNode::kTypeMesh), node.type);
        CHECK_EQUAL(mesh->GetMeshID(), node.meshIDSmall);
        CHECK_EQUAL(mesh->GetInstanceID(), node.staticBatchIndex);
        CHECK(node.AllowsBatching());
        CHECK(node.drawCallback == &DrawUtil::DrawMeshRawFromNodeQueue);
        CHECK(node.cleanupCallback == &DrawUtil::CleanupDrawMeshRawFromNodeQueue);
        CHECK(node.batchDrawCallback != nullptr);
        const MeshRenderingData* data = queue.GetCustomData<MeshRenderingData>(node);
        CHECK(data != nullptr);
        // CHECK records a failure and carries on, so the test has to leave by itself before
        // reading through a null pointer. The fixture's destructor then empties the queue.
        if (data == nullptr)
            return;
        CHECK_EQUAL(renderer->GetInstanceID(), data->rendererInstanceID);
        CHECK(data->stream0Override == nullptr);
        // One more on each of the four records: shared data and rendering data, for the mesh and
        // for the extra streams.
        CHECK_EQUAL(counts[0] + 1, mesh->GetSharedMeshData().GetRefCount());
        CHECK_EQUAL(counts[1] + 1, mesh->GetSharedMeshRenderingData().GetRefCount());
        CHECK_EQUAL(counts[2] + 1, extra->GetSharedMeshData().GetRefCount());
        CHECK_EQUAL(counts[3] + 1, extra->GetSharedMeshRenderingData().GetRefCount());

        queue.Cleanup();
        CHECK_EQUAL(counts[0], mesh->GetSharedMeshData().GetRefCount());
        CHECK_EQUAL(counts[1], mesh->GetSharedMeshRenderingData().GetRefCount());
        CHECK_EQUAL(counts[2], extra->GetSharedMeshData().GetRefCount());
        CHECK_EQUAL(counts[3], extra->GetSharedMeshRenderingData().GetRefCount());
    }

    TEST_FIXTURE(MeshRendererFixture, AddAsRenderNode_UploadsPendingMeshDataOnTheMainThreadOnly)
    {
        Mesh* mesh = NewQuad();
        renderer->SetSharedMesh(mesh);
        const uint8_t pending = Mesh::kVerticesChanged | Mesh::kIndicesChanged;
        CHECK(mesh->GetStateBits() & pending);

        // Starts at -2, a value the call does not give here: -1 would mean that no node was added,
        // -2 that the job never stored a result.
        int jobIndex = -2;
        std::thread job([&] { jobIndex = renderer->AddAsRenderNode(queue, 0, 0, -1); });
        job.join();
        CHECK_EQUAL(0, jobIndex);
        // The job added its node but left the upload undone, because device uploads belong to the
        // main thread. The same call made from the test's own thread below clears both bits.
        CHECK(mesh->GetStateBits() & pending);

        CHECK_EQUAL(1, renderer->AddAsRenderNode(queue, 0, 1, -1));
        CHECK_EQUAL(0, mesh->GetStateBits() & pending);
    }

    TEST_FIXTURE(MeshRendererFixture, BatchConvert_MeshRenderersWithoutAMeshAddNoNode)
    {
        Mesh* mesh = NewQuad();
        MeshRenderer* empty = NewTestObject<MeshRenderer>(true);
        renderer->SetSharedMesh(mesh);
        BaseRenderer* renderers[] = {renderer, empty, renderer};
        const int indices[] = {10, 11, 12};
        // The same renderer stands at positions 0 and 2 with an empty one between them. The nodes
        // close the gap, yet each keeps the index of its own position, 10 and 12. Without a lists
        // array the node's list is -1.
        BatchConvertRenderers(queue, kRendererMesh, 0, 3, renderers, nullptr, indices, nullptr);
        CHECK_EQUAL(2u, queue.GetNodeCount());
        CHECK_EQUAL(10, queue.GetNode(0).nodeIndex);
        CHECK_EQUAL(12, queue.GetNode(1).nodeIndex);
        CHECK_EQUAL(-1, queue.GetNode(1).rendererList);
    }

    TEST_FIXTURE(MeshRendererFixture, ExtractMeshBuffers_ExtraStreamsComeLastAndTheDeclarationUsesTheirFormat)
    {
        VertexStreamsLayout twoStreams = {{1u << kShaderChannelVertex, 1u << kShaderChannelNormal, 0, 0}};
        VertexStreamsLayout oneStream = {{1u << kShaderChannelColor, 0, 0, 0}};
        Mesh* mesh = NewStreamedMesh(4, twoStreams);
        Mesh* extra = NewStreamedMesh(4, oneStream);
        MeshRenderingData data;
        data.Init(*mesh, extra, 5, nullptr);

        // The two meshes together supply all three channels, so no default stream is needed and
        // the count stays at two plus one.
        const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor);
        MeshBuffers buffers;
        CHECK(data.ExtractMeshBuffers(channels, buffers));
        CHECK_EQUAL(3u, buffers.vertexStreamCount);
        CHECK(buffers.vertexStreams[0].buffer == mesh->GetSharedMeshRenderingData().GetVertexStream(0).buffer);
        CHECK(buffers.vertexStreams[1].buffer == mesh->GetSharedMeshRenderingData().GetVertexStream(1).buffer);
        CHECK(buffers.vertexStreams[2].buffer == extra->GetSharedMeshRenderingData().GetVertexStream(0).buffer);
        MeshVertexFormat* format = mesh->GetSharedMeshRenderingData().GetVertexFormat();
        // The device answers each request with another address, so equality here means that the
        // format kept the declaration it made for this pair of channels and extra format. Asking
        // without the extra format has to give a different one.
        CHECK(buffers.vertexDecl ==
              format->GetVertexDeclaration(channels, extra->GetSharedMeshRenderingData().GetVertexFormat()));
        CHECK(buffers.vertexDecl != format->GetVertexDeclaration(channels, nullptr));
        // MeshRenderingData has no destructor, so the references Init took must be given back by
        // hand.
        data.Release();
    }

    TEST_FIXTURE(MeshRendererFixture, ExtractMeshBuffers_WithoutVerticesGivesEmptyBuffers)
    {
        Mesh* mesh = NewMesh();
        mesh->CreateMesh();
        MeshRenderingData data;
        data.Init(*mesh, nullptr, 0, nullptr);
        MeshBuffers buffers;
        // A stale count put in on purpose: reading 0 afterwards shows that the failing call resets
        // the buffers instead of leaving them alone.
        buffers.vertexStreamCount = 3;
        CHECK(!data.ExtractMeshBuffers(1u, buffers));
        CHECK_EQUAL(0u, buffers.vertexStreamCount);
        CHECK(buffers.vertexDecl == nullptr);
        data.Release();
    }

    TEST_FIXTURE(MeshRendererFixture, StoredForm_AdditionalStreamsIsAMeshReferenceWithMetaFlag1)
    {
        CHECK_EQUAL(std::string("PPtr<Mesh>:1"), MetaFlagsOf(*renderer, "m_AdditionalVertexStreams"));
    }

    TEST_FIXTURE(MeshRendererFixture, Render_DrawsTheCachedMesh_RenderMultipleBatchesThroughTheInstalledReader)
    {
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        device.ClearEntries();
        // No mesh is set yet, so this draw must reach the device with nothing.
        renderer->Render(0, channels);
        CHECK_EQUAL(0u, device.CountOf("DrawBuffers"));

        renderer->SetSharedMesh(NewQuad());
        MeshRenderer* second = NewTestObject<MeshRenderer>(true);
        second->SetSharedMesh(NewQuad(3.0f));
        renderer->Render(0, channels);
        CHECK_EQUAL(1u, device.CountOf("DrawBuffers"));

        // The call is made on one renderer, but what gets drawn comes from this list: two
        // instances with a mesh each give one batch begun and two meshes added to it.
        BatchInstanceData instances[2];
        instances[0].renderer = renderer;
        instances[1].renderer = second;
        RenderMultipleMeshData data;
        data.instances = instances;
        data.instanceCount = 2;
        data.allowDynamicBatching = true;
        device.ClearEntries();
        renderer->RenderMultiple(data, channels);
        CHECK_EQUAL(1u, device.CountOf("BeginDynamicBatching"));
        CHECK_EQUAL(2u, device.CountOf("DynamicBatchMesh"));
    }
}
