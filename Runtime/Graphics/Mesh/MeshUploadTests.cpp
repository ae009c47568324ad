/*
 * Checks mesh uploads against a recording device, whose logged calls are compared as text or
 * counted. Most tests build a mesh through the fixture, clear the log where earlier calls would
 * disturb it, upload or draw, and then look at the log and the mesh. A second device keeps a
 * system-memory copy of each buffer, to show which object its memory is charged to. In both
 * fixtures the device must outlive the meshes, which the order of the base classes ensures.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
    struct MeshDeviceScope
    {
        // Declarations belong to this device: the shared formats forget them
        // before it goes.
        ~MeshDeviceScope() { GetMeshVertexFormatManager().ReleaseAll(); }

        // Declared before the scope that installs it: members are destroyed in reverse, so the
        // device is uninstalled before it is destroyed.
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope{&device, &device};
    };

    // Keeps a copy of each buffer's bytes in system memory, as the GL device
    // does in its system-memory mode: a container made with the buffer.
    class SystemCopyDevice : public GfxDeviceRecording
    {
    public:
        GfxBuffer* CreateVertexBuffer() override { return Track(GfxDeviceRecording::CreateVertexBuffer()); }
        GfxBuffer* CreateIndexBuffer() override { return Track(GfxDeviceRecording::CreateIndexBuffer()); }
        void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                          uint32_t flags) override
        {
            GfxDeviceRecording::UpdateBuffer(buffer, mode, label, size, data, flags);
            // An update without data leaves the bytes kept so far.
            for (const std::unique_ptr<Copy>& copy : m_Copies)
                if (copy->buffer == buffer && data != nullptr)
                    copy->bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        }
        void DeleteBuffer(GfxBuffer* buffer) override
        {
            // The entry goes together with the buffer, so that a later buffer at the same address
            // cannot be matched with an old copy.
            m_Copies.erase(
                std::remove_if(m_Copies.begin(), m_Copies.end(),
                               [buffer](const std::unique_ptr<Copy>& copy) { return copy->buffer == buffer; }),
                m_Copies.end());
            GfxDeviceRecording::DeleteBuffer(buffer);
        }
        // Whom the copy of the buffer's bytes is charged to.
        AllocationRootReference* CopyOwner(const GfxBuffer* buffer) const
        {
            // The owner is read from the label of the byte array, so it can be asked for even
            // before bytes are written. A buffer that is not tracked gives null.
            for (const std::unique_ptr<Copy>& copy : m_Copies)
                if (copy->buffer == buffer)
                    return copy->bytes.get_memory_label().rootReference;
            return nullptr;
        }

    private:
        struct Copy
        {
            explicit Copy(GfxBuffer* of) : buffer(of) {}
            GfxBuffer* buffer;
            dynamic_array<uint8_t> bytes{kMemGfxDevice};
        };
        // Called while the buffer is being created, so the copy's array is constructed under
        // whichever allocation root is open at that moment. A failed creation passes through as
        // null without an entry.
        GfxBuffer* Track(GfxBuffer* buffer)
        {
            if (buffer != nullptr)
                m_Copies.push_back(std::make_unique<Copy>(buffer));
            return buffer;
        }
        // Held by pointer: when the vector grows, the byte arrays stay in place with the labels
        // they were made with.
        std::vector<std::unique_ptr<Copy>> m_Copies;
    };

    struct SystemCopyDeviceScope
    {
        ~SystemCopyDeviceScope() { GetMeshVertexFormatManager().ReleaseAll(); }

        SystemCopyDevice device;
        ScopedGfxDeviceForTests scope{&device, &device};
    };
    // Bases are destroyed in reverse order, so the meshes go first here as well.
    struct SystemCopyUploadFixture : SystemCopyDeviceScope, MeshFixture
    {};

    // The device scope is listed first: meshes are destroyed while it is installed.
    struct MeshUploadFixture : MeshDeviceScope, MeshFixture
    {
        // Matches by prefix and keeps the recorded order. CreateMesh writes vertex streams before
        // indices, so for a mesh with one stream entry 0 is the vertex write and entry 1 the index
        // write.
        std::vector<std::string> Lines(const char* operation) const
        {
            std::vector<std::string> lines;
            for (const std::string& line : device.GetLines())
                if (line.compare(0, strlen(operation), operation) == 0)
                    lines.push_back(line);
            return lines;
        }
    };
}

SUITE(MeshUploadTests)
{
    TEST_FIXTURE(MeshUploadFixture, Upload_PointsTheDeviceAtTheSharedData_AndHandsItsReferenceBack)
    {
        Mesh* mesh = NewQuad();
        device.ClearEntries();
        mesh->UploadMeshData(false);

        const uint32_t stride = mesh->GetVertexData().GetStream(0).stride;
        const std::vector<std::string> updates = Lines("UpdateBuffer");
        CHECK_EQUAL(2u, updates.size());
        if (updates.size() == 2)
        {
            // The fields after the buffer are mode, label, size, data and flags. The final 1 tells
            // the device that the source stays valid, so it need not copy at once.
            CHECK_EQUAL("UpdateBuffer(VertexBuffer#1, 0, 0, " + std::to_string(4 * stride) + ", ptr, 1)", updates[0]);
            // Six 16-bit indices make 12 bytes.
            CHECK_EQUAL("UpdateBuffer(IndexBuffer#1, 0, 0, 12, ptr, 1)", updates[1]);
        }
        // The reference taken for the writes came back after them.
        const std::vector<std::string> lines = device.GetLines();
        CHECK(lines.back().compare(0, 21, "ReleaseSharedMeshData") == 0);
        // Only the mesh itself holds the record again.
        CHECK_EQUAL(1, mesh->GetSharedMeshData().GetRefCount());
        CHECK_EQUAL(0, mesh->GetStateBits() & 0x03);

        // Drawing without a change uploads nothing.
        device.ClearEntries();
        MeshBuffers buffers;
        CHECK(mesh->GetMeshBuffers(buffers, mesh->GetAvailableChannels()));
        CHECK_EQUAL(0u, device.CountOf("UpdateBuffer"));
        CHECK_EQUAL(1u, buffers.vertexStreamCount);
        CHECK(buffers.indexBuffer != nullptr);

        // A dynamic mesh writes in dynamic mode.
        mesh->MarkDynamic();
        // The positions do not matter; setting them marks the vertices as changed, which makes the
        // next GetMeshBuffers upload.
        const Vector3f moved[4] = {};
        mesh->SetVertices(moved, 4);
        device.ClearEntries();
        mesh->GetMeshBuffers(buffers, mesh->GetAvailableChannels());
        // The second field is now 1, the dynamic mode. The name is still VertexBuffer#1, because
        // nobody else holds the rendering record and the existing buffer is rewritten.
        CHECK_EQUAL("UpdateBuffer(VertexBuffer#1, 1, 0, " + std::to_string(4 * stride) + ", ptr, 1)", Lines("UpdateBuffer").at(0));
    }

    TEST_FIXTURE(MeshUploadFixture, UploadingAsUnreadable_FreesTheCpuCopy_UnlessSkinnedOrKept)
    {
        struct Case
        {
            bool skinned, keepVertices, keepIndices;
        };
        // The first case frees both arrays; each of the others sets a single reason to keep
        // something. Skinning keeps both, while a keep flag saves just its own array.
        const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
        for (const Case& c : cases)
        {
            Mesh* mesh = NewQuad();
            if (c.skinned)
            {
                // Zero weights are enough, since the upload only asks whether there are any.
                const BoneInfluence weights[4] = {};
                mesh->SetBoneWeights(weights, 4);
            }
            mesh->SetKeepVertices(c.keepVertices);
            mesh->SetKeepIndices(c.keepIndices);
            mesh->UploadMeshData(true);

            CHECK(!mesh->CanAccessFromScript());
            // The vertex count and the sub-mesh's index count must survive the freeing, as draws
            // still need them.
            CHECK_EQUAL(4u, mesh->GetVertexCount());
            CHECK_EQUAL(6u, mesh->GetSubMesh(0).indexCount);
            CHECK_EQUAL(c.skinned || c.keepVertices, mesh->GetVertexData().GetDataPtr() != nullptr);
            // The total index count follows the stored indices, so it no longer reads 6 once they
            // are freed.
            CHECK_EQUAL(c.skinned || c.keepIndices, mesh->GetTotalIndexCount() == 6);
            // It still draws.
            MeshBuffers buffers;
            // The change bits are clear by now, so this uses the buffers already made and does not
            // need the freed data.
            CHECK(mesh->GetMeshBuffers(buffers, mesh->GetAvailableChannels()));
            CHECK(buffers.indexBuffer != nullptr);
        }
    }

    TEST_FIXTURE(MeshUploadFixture, QuadSubMeshes_UploadTheirTriangleFormBehindTheStoredIndices)
    {
        Mesh* mesh = NewLine(8);
        const uint32_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        // Two quads of four indices; each becomes two triangles, so 12 indices are added.
        mesh->SetIndices(quads, 8, 0, kPrimitiveQuads);
        device.ClearEntries();
        mesh->UploadMeshData(false);
        // 8 stored and 12 converted indices, copied by the device at once.
        CHECK_EQUAL("UpdateBuffer(IndexBuffer#1, 0, 0, 40, ptr, 0)", Lines("UpdateBuffer").at(1));
        // The triangles start behind 8 stored indices of 2 bytes each, at byte 16.
        CHECK_EQUAL(16u, mesh->GetSubMesh(0).triangleFirstByte);
        CHECK_EQUAL(12u, mesh->GetSubMesh(0).triangleIndexCount);
        // False asks for the form that is drawn as triangles; true, below, gives the 8 quad
        // indices as they were set.
        const DrawBuffersRange range = mesh->GetSubMeshDrawBuffersRange(0, false);
        CHECK_EQUAL(int(kPrimitiveTriangles), int(range.topology));
        CHECK_EQUAL(16u, range.firstIndexByte);
        CHECK_EQUAL(8u, mesh->GetSubMeshDrawBuffersRange(0, true).indexCount);
    }

    TEST_FIXTURE(MeshUploadFixture, UnsharedRenderingData_DeletesEachBufferOnce)
    {
        Mesh* mesh = NewTestObject<Mesh>(false);
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        mesh->SetVertices(positions, 3);
        const uint32_t tri[3] = {0, 1, 2};
        mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles);
        mesh->UploadMeshData(false);

        // A frame still holds the old record when the mesh uploads again.
        SharedMeshRenderingData* frame = mesh->AcquireSharedMeshRenderingData();
        mesh->SetVertices(positions, 3);
        mesh->UploadMeshData(false);
        CHECK(&mesh->GetSharedMeshRenderingData() != frame);
        // Only the vertices changed, so both records still refer to one index buffer.
        CHECK(frame->GetIndexBuffer() == mesh->GetSharedMeshRenderingData().GetIndexBuffer());

        DestroySingleObject(mesh);
        // The frame's record still refers to both buffers, so destroying the mesh must not delete
        // either. It also shows that the second upload made no vertex buffer of its own, which
        // would have gone with the mesh.
        CHECK_EQUAL(0u, device.CountOf("DeleteBuffer"));
        CHECK(frame->GetVertexStream(0).buffer != nullptr);
        frame->Release();
        // The last holder deletes one vertex and one index buffer, each a single time.
        CHECK_EQUAL(2u, device.CountOf("DeleteBuffer"));
    }

    TEST_FIXTURE(MeshUploadFixture, DynamicBatching_TakesSubMeshesOfUpTo300Vertices)
    {
        struct Case
        {
            uint32_t lastIndex;
            bool suitable;
        };
        const Case cases[] = {{299, true}, {300, false}};
        for (const Case& c : cases)
        {
            // The highest index used below is 100 + 300 = 400, which needs 401 vertices.
            Mesh* mesh = NewLine(401);
            mesh->SetSubMeshCount(2, false);
            // Spans vertices 0 to 299, exactly 300, and passes in both cases, so the second
            // sub-mesh decides the result.
            const uint32_t first[3] = {0, 1, 299};
            // The count is the span from the lowest to the highest index, not the number of
            // indices: 100 to 399 is 300 vertices and fits, 100 to 400 is 301 and does not.
            const uint32_t second[3] = {100, 101, 100 + c.lastIndex};
            mesh->SetIndices(first, 3, 0, kPrimitiveTriangles);
            mesh->SetIndices(second, 3, 1, kPrimitiveTriangles);
            CHECK_EQUAL(c.suitable, mesh->IsSuitableSizeForDynamicBatching());
        }
    }

    TEST_FIXTURE(MeshUploadFixture, PreferredTexCoord_IsTheHighestPresentSetUpToTheWanted)
    {
        Mesh* quad = NewQuad();
        Mesh* bare = NewLine(4);
        // The quad has only the first set, so a request for the fourth falls back to it. Color
        // lies before the texture sets and gives -1, while Tangent lies behind them and is treated
        // like the fourth set.
        CHECK_EQUAL(int(kShaderChannelTexCoord0), quad->GetPreferredTexCoordChannel(kShaderChannelTexCoord3));
        CHECK_EQUAL(-1, bare->GetPreferredTexCoordChannel(kShaderChannelTexCoord3));
        CHECK_EQUAL(-1, quad->GetPreferredTexCoordChannel(kShaderChannelColor));
        CHECK_EQUAL(int(kShaderChannelTexCoord0), quad->GetPreferredTexCoordChannel(kShaderChannelTangent));
    }

    TEST_FIXTURE(MeshUploadFixture, GpuSkinSourceBuffer_IsMadeOnce_UntilTheVerticesChange)
    {
        Mesh* mesh = NewQuad();
        // Without bone weights there is nothing to fill a buffer with.
        CHECK(mesh->QueryGpuSkinSourceBuffer(4) == nullptr);
        const BoneInfluence weights[4] = {};
        mesh->SetBoneWeights(weights, 4);
        GfxBuffer* first = mesh->QueryGpuSkinSourceBuffer(4);
        CHECK(first != nullptr);
        CHECK(first == mesh->QueryGpuSkinSourceBuffer(4));
        // Each bone count has a slot of its own, so both buffers exist side by side from here on.
        CHECK(first != mesh->QueryGpuSkinSourceBuffer(2));
        const size_t deletes = device.CountOf("DeleteBuffer");
        // Writing the same positions back still counts as a change.
        mesh->SetVertices(PositionsOf(*mesh).data(), 4);
        mesh->UploadMeshData(false);
        // Both skin buffers must go. The comparison leaves room for other deletions during the
        // upload.
        CHECK(device.CountOf("DeleteBuffer") >= deletes + 2);
        CHECK(mesh->QueryGpuSkinSourceBuffer(4) != nullptr);
    }

    TEST_FIXTURE(MeshUploadFixture, AdditionalStreams_FollowTheMeshsOwn)
    {
        Mesh* mesh = NewLine(4);
        Mesh* colors = NewMesh();
        // This mesh has colors alone, without positions or indices, and serves only as a source of
        // an extra stream.
        colors->ResizeVertices(4, 1u << kShaderChannelColor);
        mesh->UploadMeshData(false);
        // Has to be uploaded by hand, since GetMeshBuffers uploads just the mesh it is called on.
        colors->UploadMeshData(false);
        MeshBuffers buffers;
        CHECK(mesh->GetMeshBuffers(buffers, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor), colors));
        // Two streams and not three: the extra mesh supplies the color, so no default color stream
        // is added.
        CHECK_EQUAL(2u, buffers.vertexStreamCount);
        CHECK(buffers.vertexStreams[0].buffer == mesh->GetSharedMeshRenderingData().GetVertexStream(0).buffer);
        CHECK(buffers.vertexStreams[1].buffer == colors->GetSharedMeshRenderingData().GetVertexStream(0).buffer);
    }

    // What a device makes with a mesh's buffers is charged to the mesh,
    // however the upload was reached: a draw uploads with no root open.
    TEST_FIXTURE(SystemCopyUploadFixture, DeviceCopiesOfTheBuffers_AreChargedToTheMesh)
    {
        // UploadMeshData and GetMeshBuffers both end in CreateMesh, which has to open the mesh's
        // allocation root itself.
        for (bool byDrawing : {false, true})
        {
            Mesh* mesh = NewQuad();
            if (byDrawing)
            {
                MeshBuffers buffers;
                CHECK(mesh->GetMeshBuffers(buffers, mesh->GetAvailableChannels()));
            }
            else
            {
                mesh->UploadMeshData(false);
            }
            AllocationRootReference* const owner = mesh->GetMemoryLabel().rootReference;
            // CopyOwner gives null for an unknown buffer, so with a null owner the comparisons
            // below could pass without proving anything.
            REQUIRE CHECK(owner != nullptr);
            const SharedMeshRenderingData& rendering = mesh->GetSharedMeshRenderingData();
            CHECK(device.CopyOwner(rendering.GetVertexStream(0).buffer) == owner);
            CHECK(device.CopyOwner(rendering.GetIndexBuffer()) == owner);
        }
    }
}
