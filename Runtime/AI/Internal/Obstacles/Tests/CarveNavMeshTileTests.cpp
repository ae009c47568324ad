/*
 * Runs CarveNavMeshTile on tiles made by GridTile and compares the result code and the new tile
 * blob with what the geometry and the tile format call for. Carve makes the call, validates and
 * copies the blob, and frees the returned memory. The accessors then find their way through the
 * copy in storage order: header, vertices, polygons, detail meshes, detail vertices, detail
 * triangles. Where a section starts depends on counts in the header, so each accessor builds on
 * the one before it. MeshTakes adds the blob to a test mesh as a further check of the format.
 */
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshTileFormat.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"
#include "Runtime/AI/Internal/Obstacles/CarveNavMeshTile.h"
#include "Runtime/AI/Internal/Obstacles/NavMeshCarveData.h"
#include "Runtime/AI/Internal/Obstacles/Tests/CarveTestShapes.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    typedef std::vector<unsigned char> Blob;

    // In the carve, the height extends an obstacle downward and the radius widens it sideways.
    const float kHeight = 2.0F;
    const float kRadius = 0.5F;
    // Shared by the builder, the carve and the test mesh, which have to agree on the size of a
    // tile.
    const float kTileSize = 10.0F;

    // Builds a 10 by 10 tile at tile position (0, 0): one square, or two by two cells cut into
    // triangles. The area is set on each polygon before Build, so a test can look for it on the
    // carved pieces.
    Blob GridTile(bool triangles, uint8_t area = 0)
    {
        NavTileBuilder builder(0, 0, kTileSize);
        builder.AddGrid(triangles ? 2 : 1, triangles);
        for (int p = 0; p < builder.PolygonCount(); ++p)
            builder.Polygon(p).area = area;
        builder.ConnectPolygons(true);
        return builder.Build();
    }

    // The carve's result and blob (copied out, the original freed).
    struct Carved
    {
        int result = -1;
        bool hasBlob = false;
        Blob blob;
    };

    Carved Carve(const Blob& source, const std::vector<NavMeshCarveData>& obstacles)
    {
        Carved out;
        // Neither start value is a valid answer, so a call that leaves an output unset cannot pass
        // for one that returned no blob, which must give null and size 0.
        unsigned char* blob = reinterpret_cast<unsigned char*>(1);
        int size = -1;
        out.result = CarveNavMeshTile(&blob, &size, source.empty() ? nullptr : source.data(), (int)source.size(),
                                      obstacles.size(), obstacles.empty() ? nullptr : obstacles.data(), kHeight,
                                      kRadius, kTileSize);
        out.hasBlob = blob != nullptr;
        if (blob != nullptr)
        {
            // Every blob handed out must load into the mesh.
            CHECK(dtStatusSucceed(dtValidateTileData(blob, (size_t)size)));
            // The copy has to be taken before dtFree; the tests read only the copy.
            out.blob.assign(blob, blob + size);
            dtFree(blob);
        }
        else
            CHECK_EQUAL(0, size);
        return out;
    }

    // The reference points into the blob's own bytes, so the blob must stay alive and unresized
    // while it is used. The same holds for the pointers returned below.
    const dtTileHeader& Header(const Blob& blob)
    {
        return *reinterpret_cast<const dtTileHeader*>(blob.data());
    }

    const dtPoly* Polys(const Blob& blob)
    {
        // A vertex is three floats, 12 bytes, so with 8 vertices the polygons start 96 bytes after
        // the header.
        return reinterpret_cast<const dtPoly*>(blob.data() + sizeof(dtTileHeader) + 12 * (size_t)Header(blob).vertCount);
    }

    const dtDetailMesh* DetailMeshes(const Blob& blob)
    {
        return reinterpret_cast<const dtDetailMesh*>(reinterpret_cast<const unsigned char*>(Polys(blob)) +
                                                     sizeof(dtPoly) * (size_t)Header(blob).polyCount);
    }

    const dtDetailTriangle* DetailTriangles(const Blob& blob)
    {
        // There is one detail mesh per polygon, so polyCount sizes that section; the detail
        // vertices, 12 bytes each, come next.
        return reinterpret_cast<const dtDetailTriangle*>(reinterpret_cast<const unsigned char*>(DetailMeshes(blob)) +
                                                         sizeof(dtDetailMesh) * (size_t)Header(blob).polyCount +
                                                         12 * (size_t)Header(blob).detailVertCount);
    }

    bool MeshTakes(const Blob& blob)
    {
        NavTestMesh mesh(NavTestParams(kTileSize));
        return dtStatusSucceed(mesh.AddBlob(blob));
    }
}

SUITE(CarveNavMeshTileTests)
{
    TEST(NothingToCarveOrAnUnusableSource_ByResult)
    {
        Blob old = GridTile(false);
        // Only the version differs from a usable tile, so the Remove result below comes from the
        // version alone.
        reinterpret_cast<dtTileHeader*>(old.data())->version = 15;
        struct Case
        {
            Blob source;
            std::vector<NavMeshCarveData> obstacles;
            int result;
        } cases[] = {
            // No obstacles: the blob is never read.
            {Blob(), {}, kCarveResultRestore},
            {old, {carvetest::UprightCarve(1, Vector3f(1.0F, 1.0F, 1.0F), Vector3f(5.0F, 0.0F, 5.0F))}, kCarveResultRemove},
            // Lowest point 2.5 above the ground, the agent height 2.
            {GridTile(false), {carvetest::UprightCarve(1, Vector3f(1.0F, 0.5F, 1.0F), Vector3f(5.0F, 3.0F, 5.0F))}, kCarveResultRestore},
            // Shapes other than box and capsule are ignored.
            {GridTile(false), {[] { NavMeshCarveData c = carvetest::UprightCarve(1, Vector3f(1.0F, 1.0F, 1.0F), Vector3f(5.0F, 0.0F, 5.0F)); c.shape = 4; return c; }()},
             kCarveResultRestore},
        };
        for (const Case& c : cases)
        {
            const Carved carved = Carve(c.source, c.obstacles);
            CHECK_EQUAL(c.result, carved.result);
            // Restore and Remove both come without a blob, so there is nothing to free.
            CHECK(!carved.hasBlob);
        }
    }

    TEST(BoxOverTheWholeTile_LeavesNoBlob)
    {
        // The box spans -1 to 11 and the radius widens that to -1.5 to 11.5, past the tile's 0 to
        // 10 on every side. The result is still Carved, so that code alone does not promise a
        // blob.
        const Carved carved = Carve(GridTile(false), {carvetest::UprightCarve(1, Vector3f(6.0F, 1.0F, 6.0F), Vector3f(5.0F, 0.0F, 5.0F))});
        CHECK_EQUAL((int)kCarveResultCarved, carved.result);
        CHECK(!carved.hasBlob);
    }

    TEST(HoleInOneSquare_PolygonsAroundIt_InTheFormatTheMeshTakes)
    {
        const Carved carved = Carve(GridTile(false, 3), {carvetest::UprightCarve(1, Vector3f(1.0F, 1.0F, 1.0F), Vector3f(5.0F, 0.0F, 5.0F))});
        REQUIRE CHECK_EQUAL((int)kCarveResultCarved, carved.result);
        REQUIRE CHECK(carved.hasBlob);
        const dtTileHeader& header = Header(carved.blob);
        CHECK_EQUAL(0, header.treeNodeCount);
        // A square with a hole in it cannot be a single convex polygon.
        CHECK(header.polyCount > 1);
        CHECK_EQUAL(header.polyCount, header.detailMeshCount);
        const dtPoly* polys = Polys(carved.blob);
        // Gathers the low three bits of each border edge's code as a bit set. Codes 0, 2, 4 and 6
        // give 1 + 4 + 16 + 64 = 0x55; a missing side or any other code changes the sum.
        uint16_t portals = 0;
        for (int p = 0; p < header.polyCount; ++p)
        {
            CHECK_EQUAL(8u, polys[p].flags);
            CHECK_EQUAL(3, (int)polys[p].area);
            CHECK(polys[p].vertCount >= 3 && polys[p].vertCount <= 6);
            for (int k = 0; k < polys[p].vertCount; ++k)
                if (polys[p].neighbourCodes[k] & kExternalLink)
                    portals |= (uint16_t)(1u << (polys[p].neighbourCodes[k] & 7));
        }
        // One code for each of the four sides.
        CHECK_EQUAL(0x55, (int)portals);
        CHECK(MeshTakes(carved.blob));
        // No polygon covers the obstacle's centre; one covers a tile corner.
        const float* verts = reinterpret_cast<const float*>(carved.blob.data() + sizeof(dtTileHeader));
        // Checks the point against the edges of each polygon by the sign of a cross product. For
        // the edge (0, 0) to (0, 10) and the point (5, 5) it is 0 * 5 - 10 * 5 = -50, so inside.
        // Zero also counts, so points on an edge are covered.
        const auto covered = [&](float x, float z) {
            for (int p = 0; p < header.polyCount; ++p)
            {
                bool inside = true;
                for (int k = 0; k < polys[p].vertCount && inside; ++k)
                {
                    const float* a = verts + polys[p].vertexIndices[k] * 3;
                    const float* b = verts + polys[p].vertexIndices[(k + 1) % polys[p].vertCount] * 3;
                    // Clockwise with x right and z up: inside is to the right.
                    inside = (b[0] - a[0]) * (z - a[2]) - (b[2] - a[2]) * (x - a[0]) <= 0.0F;
                }
                if (inside)
                    return true;
            }
            return false;
        };
        CHECK(!covered(5.0F, 5.0F));
        // The hole runs from 3.5 to 6.5, the half width 1 plus the radius 0.5, so 6.4 is past the
        // box's side at 6 but still carved away.
        CHECK(!covered(6.4F, 5.0F));
        CHECK(covered(0.5F, 0.5F));
        CHECK(covered(7.0F, 5.0F));
    }

    TEST(CutTriangles_WithoutNewDetail_AreOneTriangleFanFlagged0x15)
    {
        // Centred in the first 5-unit cell. With the radius the hole is 1.3 to 3.7 in x and 1.6 to
        // 3.4 in z, so it stays within that cell and cuts its triangles.
        const Carved carved = Carve(GridTile(true), {carvetest::UprightCarve(1, Vector3f(0.7F, 1.0F, 0.4F), Vector3f(2.5F, 0.0F, 2.5F))});
        REQUIRE CHECK(carved.hasBlob);
        CHECK(MeshTakes(carved.blob));
        const dtTileHeader& header = Header(carved.blob);
        const dtPoly* polys = Polys(carved.blob);
        const dtDetailMesh* meshes = DetailMeshes(carved.blob);
        const dtDetailTriangle* triangles = DetailTriangles(carved.blob);
        const float* verts = reinterpret_cast<const float*>(carved.blob.data() + sizeof(dtTileHeader));
        // Source vertices lie on the 5-unit grid; a cut triangle has one off it.
        const auto onGrid = [&](int vertex) {
            const float x = verts[vertex * 3], z = verts[vertex * 3 + 2];
            return std::fabs(x - 5.0F * std::round(x / 5.0F)) < 1e-4F && std::fabs(z - 5.0F * std::round(z / 5.0F)) < 1e-4F;
        };
        int fans = 0;
        for (int p = 0; p < header.polyCount; ++p)
        {
            if (polys[p].vertCount != 3 || meshes[p].vertCount != 0)
                continue;
            // With all three corners on the grid this may be an untouched source triangle, which
            // says nothing about cutting.
            if (onGrid(polys[p].vertexIndices[0]) && onGrid(polys[p].vertexIndices[1]) && onGrid(polys[p].vertexIndices[2]))
                continue;
            ++fans;
            CHECK_EQUAL(1, (int)meshes[p].triCount);
            // firstTriangle indexes the array shared by the whole tile, not one that starts at
            // this polygon.
            CHECK_EQUAL(0x15, (int)triangles[meshes[p].firstTriangle].spare);
        }
        // Without this the test would pass when the loop skipped every polygon.
        CHECK(fans > 0);
    }

    TEST(SameInputsTwice_GiveTheSameBytes)
    {
        const Blob source = GridTile(true);
        NavMeshCarveData capsule = carvetest::UprightCarve(1, Vector3f(0.6F, 1.0F, 0.6F), Vector3f(6.0F, 0.5F, 3.0F));
        // Turns the box data into a capsule, so both kinds of hull take part in the comparison.
        capsule.shape = 0;
        const std::vector<NavMeshCarveData> obstacles = {carvetest::UprightCarve(1, Vector3f(0.5F, 1.0F, 1.5F), Vector3f(2.0F, 0.0F, 7.0F)),
                                                         capsule};
        const Carved first = Carve(source, obstacles);
        const Carved second = Carve(source, obstacles);
        REQUIRE CHECK(first.hasBlob && second.hasBlob);
        // Compares every byte, so a change in polygon order or a byte left unset in the output can
        // fail it.
        CHECK(first.blob == second.blob);
        CHECK(MeshTakes(first.blob));
    }
}
