/*
 * Checks the life of a mesh: its state on creation and after clearing, how its shared data record
 * splits when a second holder exists, and which messages its users get. The sharing tests take a
 * reference with AcquireSharedMeshData, change the mesh, then read the held record and release it.
 * The user test links list nodes to a mesh and compares the letters logged per user. A last test
 * runs the high-level scenarios under log capture.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Mesh/HighLevelMeshTests.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstring>

using messagetest::CallbacksOf;
using messagetest::Log;

SUITE(MeshTests)
{
    TEST(CreatedMesh_HasOneTriangleSubMesh_ThatIsEmpty)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>(kAwakeCreatedByCode, kMemBaseObject);
        CHECK(mesh != nullptr);
        // CHECK records a failure and carries on, so the early return keeps the calls below from
        // using a null mesh.
        if (mesh == nullptr)
            return;
        CHECK_EQUAL(1u, mesh->GetSubMeshCount());
        CHECK_EQUAL(int(kPrimitiveTriangles), int(mesh->GetSubMesh(0).topology));
        CHECK_EQUAL(0u, mesh->GetSubMesh(0).indexCount);
        CHECK_EQUAL(0u, mesh->GetSubMesh(0).vertexCount);
        CHECK_EQUAL(0u, mesh->GetVertexCount());
        CHECK_EQUAL(0, mesh->GetPrimitiveCount());
        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        mesh->GetTriangles(triangles);
        CHECK(triangles.empty());
        CHECK(mesh->CanAccessFromScript());
        CHECK_EQUAL(0x03, mesh->GetStateBits() & 0x03);
        // Created directly and not through a fixture, so the test has to destroy the mesh itself.
        DestroySingleObject(mesh);
    }

    TEST_FIXTURE(MeshFixture, Clear_LeavesOneEmptySubMesh_AndKeepsTheLayoutOnlyWhenAsked)
    {
        for (bool keepLayout : {false, true})
        {
            Mesh* mesh = NewQuad();
            // Raises the count above one first, so the check for a single sub-mesh after Clear
            // proves a reset.
            mesh->SetSubMeshCount(3, false);
            const uint32_t channels = mesh->GetAvailableChannels();
            const AABB bounds = mesh->GetLocalAABB();
            mesh->Clear(keepLayout);
            CHECK_EQUAL(1u, mesh->GetSubMeshCount());
            CHECK_EQUAL(0u, mesh->GetSubMesh(0).indexCount);
            CHECK_EQUAL(0u, mesh->GetTotalIndexCount());
            CHECK_EQUAL(0u, mesh->GetVertexCount());
            CHECK_EQUAL(keepLayout ? channels : 0u, mesh->GetAvailableChannels());
            CHECK_EQUAL(0x03, mesh->GetStateBits() & 0x03);
            // Bounds stay as they were.
            CHECK_EQUAL(bounds.GetExtent().x, mesh->GetLocalAABB().GetExtent().x);
        }
    }

    TEST_FIXTURE(MeshFixture, AChange_CopiesTheSharedData_WhileAnotherHolderReadsIt)
    {
        Mesh* mesh = NewQuad();
        SharedMeshData* held = mesh->AcquireSharedMeshData();
        // One reference belongs to the mesh and one to this test.
        CHECK_EQUAL(2, held->GetRefCount());

        const Vector3f moved[4] = {Vector3f(5, 5, 5), Vector3f(6, 5, 5), Vector3f(6, 6, 5), Vector3f(5, 6, 5)};
        // With two references on the record, the write must go to a new one owned by the mesh
        // alone. That leaves a count of 1 on each side.
        mesh->SetVertices(moved, 4);
        const uint32_t swapped[3] = {2, 1, 0};
        mesh->SetIndices(swapped, 3, 0, kPrimitiveTriangles);

        CHECK(&mesh->GetSharedMeshData() != held);
        CHECK_EQUAL(1, mesh->GetSharedMeshData().GetRefCount());
        CHECK_EQUAL(1, held->GetRefCount());
        // The holder still reads the old quad.
        const float* x = reinterpret_cast<const float*>(held->m_VertexData.GetChannelPointer(kShaderChannelVertex, 1));
        // Vertex 1 of the quad has x = 0 + 1 = 1; the moved vertex would give 6.
        CHECK_EQUAL(1.0F, x[0]);
        // Six 16-bit indices take 12 bytes; the three swapped ones would take 6.
        CHECK_EQUAL(12u, uint32_t(held->m_IndexBuffer.size()));
        CHECK_EQUAL(2u, held->GetIndices()[2]);
        held->Release();
    }

    TEST_FIXTURE(MeshFixture, InPlaceOperations_NeverWriteARecordAnotherHolderReads)
    {
        Mesh* mesh = NewQuad();
        const BoneInfluence weights[4] = {{{0.5F, 0.5F, 0, 0}, {0, 1, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}},
                                          {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
        mesh->SetBoneWeights(weights, 4);
        // Builds the two-weight array skin2, which the cache clearing below must not take from the
        // holder.
        mesh->GetSkinInfluence(2);

        // A queued skinning job holds the record with its reduced weights.
        SharedMeshData* held = mesh->AcquireSharedMeshData();
        const BoneInfluence2* jobWeights = held->m_Skinning.skin2.data();
        mesh->ClearSkinCache();
        CHECK_EQUAL(4u, uint32_t(held->m_Skinning.skin2.size()));
        // An equal address shows that the holder's array was neither moved nor reallocated, so a
        // job's raw pointer stays valid.
        CHECK(held->m_Skinning.skin2.data() == jobWeights);
        CHECK(mesh->GetSharedMeshData().m_Skinning.skin2.empty());
        held->Release();

        // Takes a fresh hold on the mesh's current record, since the earlier one was split off and
        // released.
        held = mesh->AcquireSharedMeshData();
        mesh->ByteSwapIndices();
        mesh->SetBounds(0, AABB(Vector3f(9, 9, 9), Vector3f(1, 1, 1)));
        mesh->CreateCustomFormatChannel(kShaderChannelTexCoord1, kChannelFormatFloat, 3);
        // A byte swap of the 16-bit index 1 would read as 256 here.
        CHECK_EQUAL(1u, uint32_t(held->GetIndices()[1]));
        // The unit quad spans 0 to 1 in x, so its centre is 0.5; the new bounds would give 9.
        CHECK_EQUAL(0.5F, held->m_SubMeshes[0].localAABB.GetCenter().x);
        CHECK(!held->m_VertexData.HasChannel(kShaderChannelTexCoord1));
        held->Release();
    }

    TEST_FIXTURE(MeshUserFixture, Users_AreAllTold_EvenWhenOneLeavesWhileTold_AndDestructionFreesTheID)
    {
        // Passes false where NewMesh passes true, as the test destroys this mesh itself below.
        Mesh* mesh = NewTestObject<Mesh>(false);
        const uint32_t id = mesh->GetMeshID();
        CHECK(id != 0);
        Mesh::ObjectUserNode first, second, third;
        User* a = NewUser(*mesh, first);
        User* b = NewUser(*mesh, second);
        User* c = NewUser(*mesh, third);

        // The middle node unlinks itself during the dispatch, so the walk over the list must still
        // reach the third user.
        LeaveOnModify() = &second;
        mesh->SetChannelsDirty(1, false);
        CHECK_EQUAL("M", CallbacksOf(*a));
        // The handler logs M before it unlinks the node, so the leaving user has its letter too.
        CHECK_EQUAL("M", CallbacksOf(*b));
        CHECK_EQUAL("M", CallbacksOf(*c));
        CHECK(!second.IsInList());

        // Without this, the first user would read MD after the destruction.
        Log().clear();
        DestroySingleObject(mesh);
        CHECK_EQUAL("D", CallbacksOf(*a));
        CHECK_EQUAL("", CallbacksOf(*b));
        CHECK_EQUAL("D", CallbacksOf(*c));
        CHECK(!first.IsInList() && !third.IsInList());

        // The ID's slot is handed out again.
        CHECK_EQUAL(id, NewMesh()->GetMeshID());
    }

    // The high-level scenarios under the sanitizers: every step completes and
    // every mesh and shared record is freed.
    TEST(HighLevelMeshScenarios_RunToTheEnd)
    {
        // Re-formatting float channels as half floats is a conversion the
        // vertex copy refuses; nothing else may be reported.
        logtest::LogCapture log;
        // The capture must already exist when the scenarios run. The loop below accepts any number
        // of matching lines, including none.
        TestHighLevelMeshTests();
        for (const logtest::CapturedLine& line : log.Lines())
            CHECK(line.text.find("Unsupported conversion of vertex formats") != std::string::npos);
    }
}
