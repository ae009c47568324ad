/*
 * Tests index storage from both ends: what SetIndices refuses or stores, how slices move as
 * neighbours grow or vanish, and which triangles come out of each topology. Most tests build a
 * line mesh with enough vertices for the indices they use, set one or more sub-meshes and read
 * them back through the fixture helpers. Expected error messages are registered before the call
 * that logs them. One test damages a slice directly to check that reading treats it as empty.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <vector>

using messagetest::CallbacksOf;
using messagetest::Log;

namespace
{
    typedef std::vector<uint32_t> IndexList;
}

SUITE(MeshIndicesTests)
{
    TEST_FIXTURE(MeshFixture, SetIndices_RefusesBadInput_AndChangesNothing)
    {
        Mesh* mesh = NewLine(6);
        const uint32_t good[3] = {0, 1, 2};
        mesh->SetIndices(good, 3, 0, kPrimitiveTriangles);
        struct Case
        {
            IndexList indices;
            uint32_t subMesh;
            GfxPrimitiveType topology;
            const char* message;
        };
        // Each row breaks a single rule, so its message shows which check refused it. In the
        // second row, 6 is the first index past the six vertices.
        const Case cases[] = {
            {{0, 1, 2, 3}, 0, kPrimitiveTriangles, "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
            {{0, 1, 6}, 0, kPrimitiveTriangles, "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 6"},
            {{0, 1, 2}, 1, kPrimitiveTriangles, "Failed setting triangles. Submesh index is out of bounds."},
        };
        for (const Case& c : cases)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, c.message);
            CHECK(!mesh->SetIndices(c.indices.data(), uint32_t(c.indices.size()), c.subMesh, c.topology));
            // Reading the slice back after each refusal shows that the earlier good indices are
            // still there.
            CHECK(IndexList({0, 1, 2}) == IndexList(IndexList(IndicesOf(*mesh, 0))));
        }
        ExpectLogMessageTriggeredByTest(LogType_Error, "failed setting triangles. triangles is NULL");
        CHECK(!mesh->SetIndices(static_cast<const uint32_t*>(nullptr), 3, 0, kPrimitiveTriangles));

        // Four quad indices are fine; sizing without a source skips the checks.
        const uint16_t quad[4] = {0, 1, 2, 3};
        CHECK(mesh->SetIndices(quad, 4, 0, kPrimitiveQuads));
        CHECK(mesh->SetIndicesComplex(nullptr, 6, 0, kPrimitiveTriangles, Mesh::kIndicesNoSource));
        // The slice held the four quad indices; growing it to six adds two zeros behind them, and
        // nothing overwrites the old values.
        CHECK(IndexList({0, 1, 2, 3, 0, 0}) == IndicesOf(*mesh, 0));
    }

    TEST_FIXTURE(MeshUserFixture, SubMeshes_StayPacked_AndTrackTheirVertexRanges)
    {
        Mesh* mesh = NewLine(10);
        mesh->SetSubMeshCount(2, false);
        const uint32_t second[3] = {5, 9, 7};
        mesh->SetIndices(second, 3, 1, kPrimitiveTriangles);
        // Sub-mesh 0 is still empty, so the second slice also starts at byte 0.
        CHECK_EQUAL(0u, mesh->GetSubMesh(1).firstByte);
        CHECK_EQUAL(5u, mesh->GetSubMesh(1).firstVertex);
        CHECK_EQUAL(5u, mesh->GetSubMesh(1).vertexCount);

        Mesh::ObjectUserNode node;
        User* user = NewUser(*mesh, node);
        const uint32_t first[6] = {0, 1, 2, 2, 1, 3};
        mesh->SetIndices(first, 6, 0, kPrimitiveTriangles);
        // Six 16-bit indices now lie in front, so the second slice starts at 6 * 2 = 12, and the
        // check below shows that its values moved along unchanged.
        CHECK_EQUAL(12u, mesh->GetSubMesh(1).firstByte);
        CHECK(IndexList({5, 9, 7}) == IndicesOf(*mesh, 1));
        CHECK_EQUAL("BM", CallbacksOf(*user));
        CHECK_EQUAL(int(Mesh::kIndicesChanged), mesh->GetStateBits() & Mesh::kIndicesChanged);

        // Growing appends empty sub-meshes at the end and tells the users.
        Log().clear();
        mesh->SetSubMeshCount(4, true);
        // The first two slices take 12 + 6 = 18 bytes, and both new empty sub-meshes start at that
        // end.
        CHECK_EQUAL(18u, mesh->GetSubMesh(3).firstByte);
        CHECK_EQUAL(0u, mesh->GetSubMesh(3).indexCount);
        CHECK_EQUAL("B", CallbacksOf(*user));
        // Shrinking cuts the buffer at the first dropped slice, silently.
        Log().clear();
        mesh->SetSubMeshCount(1, false);
        // The first dropped slice started at byte 12, which leaves six indices.
        CHECK_EQUAL(6u, mesh->GetTotalIndexCount());
        CHECK_EQUAL("", CallbacksOf(*user));
    }

    TEST_FIXTURE(MeshFixture, TriangleTopologies_ExtractAsTriangleLists)
    {
        struct Case
        {
            GfxPrimitiveType topology;
            IndexList indices;
            IndexList triangles;
            int primitives;
        };
        // The quad row has two indices too many, which are dropped. In the first strip row, the
        // primitive count is 6 - 2 = 4 while only two triangles come out, because the two windows
        // repeating 2 have no area. The longer strip shows the winding swap on each odd window.
        const Case cases[] = {
            {kPrimitiveQuads, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 0, 2, 3}, 2},
            {kPrimitiveTriangleStrip, {0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}, 4},
            {kPrimitiveTriangleStrip, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7, 6, 7, 8, 8, 7, 9}, 8},
            {kPrimitiveTriangles, {3, 4, 5}, {3, 4, 5}, 1},
        };
        Mesh* mesh = NewLine(10);
        for (const Case& c : cases)
        {
            CHECK(mesh->SetIndices(c.indices.data(), uint32_t(c.indices.size()), 0, c.topology));
            CHECK(c.triangles == TrianglesOf(*mesh, 0));
            CHECK_EQUAL(c.primitives, mesh->GetPrimitiveCount());
        }
        const uint32_t lines[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
        mesh->SetIndices(lines, 9, 0, kPrimitiveLines);
        // Nine line indices make four pairs, and the last index is left over.
        CHECK_EQUAL(4, mesh->GetPrimitiveCount());
    }

    TEST_FIXTURE(MeshFixture, GetTriangles_SkipsLineSubMeshes_WithOneMessage)
    {
        Mesh* mesh = NewLine(6);
        mesh->SetSubMeshCount(3, false);
        const uint32_t tri[3] = {0, 1, 2};
        const uint32_t lines[2] = {3, 4};
        const uint32_t quad[4] = {2, 3, 4, 5};
        mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles);
        mesh->SetIndices(lines, 2, 1, kPrimitiveLines);
        mesh->SetIndices(quad, 4, 2, kPrimitiveQuads);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed getting triangles. Submesh topology is lines or points.");
        dynamic_array<uint32_t> all(kMemTempAlloc);
        mesh->GetTriangles(all);
        // The line sub-mesh between them adds nothing; the quad (2, 3, 4, 5) follows directly as
        // (2, 3, 4) and (2, 4, 5).
        CHECK(IndexList({0, 1, 2, 2, 3, 4, 2, 4, 5}) == IndexList(all.begin(), all.end()));
        CHECK_EQUAL(1, mesh->CalculateTriangleCount());  // lists and strips only

        uint32_t triangle[3] = {};
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed getting triangles. Submesh topology is lines or points.");
        // The nine extracted indices make triangles 0 to 2, so 2 is the last one, (2, 4, 5), and 3
        // below is refused. Each call extracts the whole list anew, so the message has to be
        // expected each time.
        CHECK(mesh->ExtractTriangle(2, triangle));
        CHECK_EQUAL(5u, triangle[2]);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed getting triangles. Submesh topology is lines or points.");
        CHECK(!mesh->ExtractTriangle(3, triangle));
        CHECK_EQUAL((1u << kPrimitiveTriangles) | (1u << kPrimitiveLines) | (1u << kPrimitiveQuads), mesh->GetTopologyMask());
    }

    TEST_FIXTURE(MeshFixture, DrawRanges_UseTheTriangleFormOfQuads_AndOfStripsWhenAsked)
    {
        Mesh* mesh = NewLine(6);
        mesh->SetSubMeshCount(2, false);
        const uint32_t quads[4] = {0, 1, 2, 3};
        const uint32_t strip[4] = {2, 3, 4, 5};
        mesh->SetIndices(quads, 4, 0, kPrimitiveQuads);
        mesh->SetIndices(strip, 4, 1, kPrimitiveTriangleStrip);

        dynamic_array<SubMesh> subMeshes(mesh->GetSharedMeshData().m_SubMeshes, kMemTempAlloc);
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        const uint16_t* stored = mesh->GetSharedMeshData().GetIndices();
        // Four quad and four strip indices, the whole stored buffer.
        indices.assign(stored, stored + 8);
        ConvertSubMeshesToTriangles(subMeshes, indices);
        // The 8 original indices stay, and the quad and the strip each add 6. The strip's
        // triangles start at index 14, which is byte 28.
        CHECK_EQUAL(20u, uint32_t(indices.size()));
        CHECK_EQUAL(16u, subMeshes[0].triangleFirstByte);
        CHECK_EQUAL(6u, subMeshes[0].triangleIndexCount);
        CHECK_EQUAL(28u, subMeshes[1].triangleFirstByte);
        // The strip's second window is odd: (4, 3, 5).
        CHECK_EQUAL(4u, uint32_t(indices[17]));
        CHECK_EQUAL(3u, uint32_t(indices[18]));
    }

    TEST_FIXTURE(MeshFixture, ASliceOutsideTheIndexBuffer_ReadsAsEmpty)
    {
        Mesh* mesh = NewLine(4);
        const uint32_t tri[3] = {0, 1, 2};
        mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles);
        // Inconsistent data as a corrupt file could leave it.
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        // Three indices from byte 4 would end at byte 10, but the buffer holds only 6 bytes.
        data.m_SubMeshes[0].firstByte = 4;
        data.m_SubMeshes[0].topology = kPrimitiveQuads;
        CHECK(TrianglesOf(*mesh, 0).empty());
        CHECK(IndicesOf(*mesh, 0).empty());
        CHECK(mesh->GetSubMeshBuffer16(0) == nullptr);
        // The reads from here on must give zero counts or an empty box instead of following the
        // damaged slice.
        CHECK_EQUAL(0u, mesh->GetSubMeshDrawBuffersRange(0, true).indexCount);
        mesh->UpdateSubMeshVertexRange(0);
        CHECK_EQUAL(0u, mesh->GetSubMesh(0).vertexCount);
        mesh->RecalculateBounds();
        CHECK_EQUAL(0.0F, mesh->GetSubMesh(0).localAABB.GetExtent().x);
        dynamic_array<SubMesh> subMeshes(data.m_SubMeshes, kMemTempAlloc);
        dynamic_array<uint16_t> indices(3, uint16_t(0), kMemTempAlloc);
        ConvertSubMeshesToTriangles(subMeshes, indices);
        CHECK_EQUAL(0u, subMeshes[0].triangleIndexCount);
        // Setting indices again repairs the slice.
        const uint32_t quad[4] = {0, 1, 2, 3};
        CHECK(mesh->SetIndices(quad, 4, 0, kPrimitiveQuads));
        CHECK(IndexList({0, 1, 2, 0, 2, 3}) == TrianglesOf(*mesh, 0));
    }
}
