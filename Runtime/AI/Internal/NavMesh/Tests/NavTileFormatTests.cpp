/*
 * Checks the binary tile format: the layout NavTileBuilder writes, the byte-order conversions, and
 * the refusal of blobs whose counts, indices or floats do not hold together. Helpers work out a
 * record's byte offset from the counts in the blob's own header, and the tests patch bytes there.
 * AddToFreshMesh offers a blob to a newly made mesh, so the status and tile count show the result
 * of that blob alone. The offset helpers need a native header, so offsets are taken before it is
 * converted or its counts are changed.
 */
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace
{
    // Two by two squares over a sloped tile, with a tree.
    std::vector<unsigned char> SampleBlob(bool withTree = true)
    {
        // The sizes that the tests below build on: 9 vertices, 4 polygons, 4 detail meshes, 8
        // detail triangles and, with a tree, 7 nodes (4 leaves and 3 inner ones), 532 bytes in
        // all.
        NavTileBuilder builder(3, -2, 8.0F);
        builder.AddGrid(2, false, [](float x, float z) { return 0.1F * x - 0.05F * z; });
        builder.ConnectPolygons(true);
        builder.withTree = withTree;
        return builder.Build();
    }

    int32_t Word(const std::vector<unsigned char>& blob, size_t offset)
    {
        // Copying the bytes avoids a cast that would break aliasing rules; the value is read in
        // the host's byte order.
        int32_t v;
        std::memcpy(&v, &blob[offset], 4);
        return v;
    }

    void SetWord(std::vector<unsigned char>& blob, size_t offset, int32_t v)
    {
        std::memcpy(&blob[offset], &v, 4);
    }

    void SetTileFloat(std::vector<unsigned char>& blob, size_t offset, float v)
    {
        std::memcpy(&blob[offset], &v, 4);
    }

    void SetU16(std::vector<unsigned char>& blob, size_t offset, uint16_t v)
    {
        std::memcpy(&blob[offset], &v, 2);
    }

    size_t PolyOffset(const std::vector<unsigned char>& blob, int index)
    {
        // 72 header bytes, then 12 per vertex with the count at byte 24, then 32 per polygon. An
        // index equal to the polygon count gives the end of the section.
        return 72 + 12 * (size_t)Word(blob, 24) + 32 * (size_t)index;
    }

    size_t DetailMeshOffset(const std::vector<unsigned char>& blob, int index)
    {
        // The detail meshes follow the last polygon. Passing their own count (byte 28) as the
        // index gives the start of the detail vertices.
        return PolyOffset(blob, Word(blob, 20)) + 12 * (size_t)index;
    }

    size_t TreeOffset(const std::vector<unsigned char>& blob, int index)
    {
        // The tree is the last section, so it is found from the blob's end. That needs only the
        // node count at byte 40, but the blob must have its exact size.
        return blob.size() - 16 * (size_t)(Word(blob, 40) - index);
    }

    size_t DetailTriOffset(const std::vector<unsigned char>& blob, int index)
    {
        // The 8-byte triangles end where the tree begins: in the sample the tree starts at 420 and
        // triangle 0 at 420 - 64 = 356.
        return TreeOffset(blob, 0) - 8 * (size_t)(Word(blob, 36) - index);
    }

    dtStatusCode AddToFreshMesh(std::vector<unsigned char>& blob, int* tileCount = nullptr)
    {
        NavTestMesh holder(NavTestParams(8.0F));
        // With flags 0 the mesh does not take over the blob, which is still the caller's after the
        // holder is destroyed on return.
        const dtStatusCode status = holder.mesh->addTile(blob.data(), (int)blob.size(), 0, 0, nullptr);
        if (tileCount != nullptr)
            *tileCount = holder.mesh->getTileCount();
        return status;
    }
}

SUITE(NavTileFormatTests)
{
    TEST(Builder_WritesTheDocumentedLayout)
    {
        const std::vector<unsigned char> blob = SampleBlob();
        CHECK_EQUAL(0x444E4156, Word(blob, 0));
        // The lowest byte comes first, so these lines hold on a little-endian host.
        CHECK_EQUAL('V', blob[0]);
        CHECK_EQUAL('D', blob[3]);
        CHECK_EQUAL(16, Word(blob, 4));
        CHECK_EQUAL(3, Word(blob, 8));
        CHECK_EQUAL(-2, Word(blob, 12));
        CHECK_EQUAL(4, Word(blob, 20));
        CHECK_EQUAL(9, Word(blob, 24));
        CHECK_EQUAL(4, Word(blob, 28));
        // The zero term is the detail vertex section, empty because no polygon got extra vertices.
        // With 7 nodes the sum is 72 + 108 + 128 + 48 + 0 + 64 + 112 = 532.
        const size_t expected = 72 + 12 * 9 + 32 * 4 + 12 * 4 + 12 * 0 + 8 * 8 + 16 * (size_t)Word(blob, 40);
        CHECK_EQUAL(expected, blob.size());
        uint64_t size = 0;
        CHECK(dtTileDataSize(*(const dtTileHeader*)blob.data(), size));
        CHECK_EQUAL((uint64_t)blob.size(), size);
    }

    TEST(SizeOneByteOver_IsRefusedByMeshAndConversion)
    {
        std::vector<unsigned char> blob = SampleBlob();
        // The counts still give 532 bytes, so 533 is refused: the size must match exactly, not
        // merely suffice.
        blob.push_back(0);
        const std::vector<unsigned char> before = blob;
        CHECK(!dtNavMeshDataSwapEndian(blob.data(), blob.size()));
        // A refusal must not leave the blob half converted.
        CHECK(before == blob);
        int tiles = -1;
        CHECK_EQUAL(0x80000000u, AddToFreshMesh(blob, &tiles));
        CHECK_EQUAL(0, tiles);
    }

    TEST(MagicAndVersion_AreCheckedByMeshAndBothConversions)
    {
        struct Case
        {
            int32_t magic, version;
            dtStatusCode status;
        };
        // Magic and version have separate statuses, and a newer version is refused just like an
        // older one.
        const Case cases[] = {
            {0x444E4157, 16, 0x80000001u},
            {0x444E4156, 15, 0x80000002u},
            {0x444E4156, 17, 0x80000002u},
        };
        for (const Case& c : cases)
        {
            std::vector<unsigned char> blob = SampleBlob();
            SetWord(blob, 0, c.magic);
            SetWord(blob, 4, c.version);
            const std::vector<unsigned char> before = blob;
            CHECK_EQUAL(c.status, AddToFreshMesh(blob));
            // The header conversion accepts a native or a reversed header, as the next test shows,
            // but these are neither.
            CHECK(!dtNavMeshHeaderSwapEndian(blob.data(), blob.size()));
            CHECK(!dtNavMeshDataSwapEndian(blob.data(), blob.size()));
            CHECK(before == blob);
        }
    }

    TEST(Conversion_MatchesTheForeignWriterAndRestoresEveryByte)
    {
        NavTileBuilder builder(1, 2, 4.0F);
        builder.AddGrid(3, true, [](float x, float z) { return x * z * 0.01F; });
        builder.ConnectPolygons(true);
        // Polygon 2 is a triangle with corners 0 to 2, so the added detail vertex is number 3. It
        // also gives the otherwise empty detail vertex section something to convert.
        builder.Polygon(2).detailVertices = {1.5F, 0.2F, 8.5F};
        builder.Polygon(2).detailTriangles = {{{0, 1, 3}}, {{1, 2, 3}}, {{2, 0, 3}}};
        const std::vector<unsigned char> native = builder.Build();
        // Written value by value in the other byte order, so the expected bytes do not depend on
        // the conversion being tested.
        const std::vector<unsigned char> foreign = builder.BuildForeign();

        std::vector<unsigned char> blob = native;
        // Data first, header last: the data conversion has to read its counts from a native
        // header. On the way back the header goes first for the same reason.
        CHECK(dtNavMeshDataSwapEndian(blob.data(), blob.size()));
        CHECK(dtNavMeshHeaderSwapEndian(blob.data(), blob.size()));
        CHECK(foreign == blob);
        // A foreign blob is refused by the mesh and by the data conversion
        // until its header is turned around.
        CHECK(!dtNavMeshDataSwapEndian(blob.data(), blob.size()));
        CHECK_EQUAL(0x80000001u, AddToFreshMesh(blob));
        CHECK(dtNavMeshHeaderSwapEndian(blob.data(), blob.size()));
        CHECK(dtNavMeshDataSwapEndian(blob.data(), blob.size()));
        CHECK(native == blob);
        CHECK_EQUAL(kStatusSuccess, AddToFreshMesh(blob));
    }

    TEST(Conversion_LeavesPolygonBytes28To31AndReversesEveryTriangleValue)
    {
        std::vector<unsigned char> blob = SampleBlob();
        const size_t poly = PolyOffset(blob, 1);
        // Bytes 28 and 29 are vertex count and area, single bytes with no order to reverse. The
        // builder writes 30 and 31 as 0, so marks are needed to show that these stay put too.
        const unsigned char tail[4] = {0x04, 0x1F, 0xA5, 0x5A};
        std::memcpy(&blob[poly + 28], tail, 4);
        const size_t tri = DetailTriOffset(blob, 0);
        // The builder writes the fourth value of a triangle as 0, which would look the same after
        // a swap.
        SetU16(blob, tri + 6, 0x1234);
        CHECK(dtNavMeshDataSwapEndian(blob.data(), blob.size()));
        CHECK(std::memcmp(&blob[poly + 28], tail, 4) == 0);
        // 0x1234 lies as 34 12 on a little-endian host and as 12 34 once reversed.
        CHECK_EQUAL(0x12, (int)blob[tri + 6]);
        CHECK_EQUAL(0x34, (int)blob[tri + 7]);
    }

    TEST(TileWithoutTree_IsValidAndHasNoTreeSection)
    {
        std::vector<unsigned char> blob = SampleBlob(false);
        CHECK_EQUAL(0, Word(blob, 40));
        // The sample's 532 bytes less 7 nodes of 16 bytes, which is 420.
        CHECK_EQUAL(72u + 12 * 9 + 32 * 4 + 12 * 4 + 8 * 8, blob.size());
        CHECK_EQUAL(kStatusSuccess, AddToFreshMesh(blob));
        CHECK(dtNavMeshDataSwapEndian(blob.data(), blob.size()));
    }

    TEST(MalformedBlobs_AreRefusedWithoutChangingTheMesh)
    {
        struct Case
        {
            // Printed when the status differs, as the check alone would not tell which case
            // failed.
            const char* name;
            std::function<void(std::vector<unsigned char>&)> damage;
            dtStatusCode status;
            // The counts no longer give the blob's size, so the byte-order
            // conversion must refuse it too rather than run past its end.
            bool countsBroken;
        };
        // The sample's vertex indices run from 0 to 8, so 9 is refused. Neighbours are stored as
        // index + 1: a 4 inside polygon 3 means itself, and 6 would be polygon 5 of only 4. Detail
        // mesh 3 has two triangles, which would end at 9 of 8 if they started at 7. Node 2 is the
        // first leaf, where 4 is one past the last polygon.
        const Case cases[] = {
            {"negative vertex count", [](std::vector<unsigned char>& b) { SetWord(b, 24, -1); }, 0x80000008u, true},
            {"negative tree count", [](std::vector<unsigned char>& b) { SetWord(b, 40, -3); }, 0x80000008u, true},
            {"huge polygon count", [](std::vector<unsigned char>& b) { SetWord(b, 20, 0x7FFFFFFF); }, 0x80000000u, true},
            {"counts that wrap a 32-bit size",
             [](std::vector<unsigned char>& b) {
                 // 2^29 triangles of 8 bytes and 2^28 nodes of 16 bytes come to 2^32 bytes each,
                 // which is 0 in 32 bits, so the size has to be summed in 64.
                 SetWord(b, 36, 0x20000000);
                 SetWord(b, 40, 0x10000000);
             },
             0x80000000u, true},
            {"fewer detail meshes than polygons, size kept",
             [](std::vector<unsigned char>& b) {
                 // A detail mesh and a detail vertex are both 12 bytes.
                 SetWord(b, 28, Word(b, 28) - 1);
                 // 3 meshes and 1 vertex replace 4 and 0, so the size still fits and the mesh
                 // count has to be compared with the polygon count.
                 SetWord(b, 32, Word(b, 32) + 1);
             },
             0x80000008u, false},
            {"seven vertices", [](std::vector<unsigned char>& b) { b[PolyOffset(b, 0) + 28] = 7; }, 0x80000008u, false},
            {"vertex index past the count", [](std::vector<unsigned char>& b) { SetU16(b, PolyOffset(b, 2) + 4, 9); }, 0x80000008u, false},
            {"neighbour past the polygons", [](std::vector<unsigned char>& b) { SetU16(b, PolyOffset(b, 3) + 12, 6); }, 0x80000008u, false},
            {"polygon bordering itself", [](std::vector<unsigned char>& b) { SetU16(b, PolyOffset(b, 3) + 12, 4); }, 0x80000008u, false},
            {"area past the cost table", [](std::vector<unsigned char>& b) { b[PolyOffset(b, 0) + 29] = 32; }, 0x80000008u, false},
            {"detail triangles past the section",
             [](std::vector<unsigned char>& b) { SetWord(b, DetailMeshOffset(b, 3) + 4, 7); }, 0x80000008u, false},
            {"detail vertices past the section",
             [](std::vector<unsigned char>& b) { SetU16(b, DetailMeshOffset(b, 1) + 8, 1); }, 0x80000008u, false},
            {"detail triangle vertex past the sub-mesh",
             [](std::vector<unsigned char>& b) { SetU16(b, DetailTriOffset(b, 0) + 2, 4); }, 0x80000008u, false},
            {"tree escape past the nodes", [](std::vector<unsigned char>& b) { SetWord(b, TreeOffset(b, 0) + 12, -100); }, 0x80000008u, false},
            {"tree escape at the smallest int",
             [](std::vector<unsigned char>& b) { SetWord(b, TreeOffset(b, 0) + 12, INT32_MIN); }, 0x80000008u, false},
            {"tree leaf past the polygons", [](std::vector<unsigned char>& b) { SetWord(b, TreeOffset(b, 2) + 12, 4); }, 0x80000008u, false},
            // Bounds and positions that are not numbers would become undefined tile coordinates.
            {"bounds minimum not a number", [](std::vector<unsigned char>& b) { SetTileFloat(b, 44, std::nanf("")); }, 0x80000008u, false},
            {"infinite bounds maximum", [](std::vector<unsigned char>& b) { SetTileFloat(b, 64, INFINITY); }, 0x80000008u, false},
            {"tree quantisation not a number", [](std::vector<unsigned char>& b) { SetTileFloat(b, 68, -std::nanf("")); }, 0x80000008u, false},
            {"vertex not a number", [](std::vector<unsigned char>& b) { SetTileFloat(b, 72 + 12 * 2 + 4, std::nanf("")); }, 0x80000008u, false},
            // A neighbour one step past the int range has no coordinate.
            {"tile column at the smallest int", [](std::vector<unsigned char>& b) { SetWord(b, 8, INT32_MIN); }, 0x80000008u, false},
            {"tile row at the largest int", [](std::vector<unsigned char>& b) { SetWord(b, 12, INT32_MAX); }, 0x80000008u, false},
        };
        for (const Case& c : cases)
        {
            std::vector<unsigned char> blob = SampleBlob();
            c.damage(blob);
            int tiles = -1;
            const dtStatusCode status = AddToFreshMesh(blob, &tiles);
            if (status != c.status)
                printf("malformed blob '%s' gave 0x%08x\n", c.name, status);
            CHECK_EQUAL(c.status, status);
            // A refused blob must leave no half-added tile behind.
            CHECK_EQUAL(0, tiles);
            if (c.countsBroken)
                CHECK(!dtNavMeshDataSwapEndian(blob.data(), blob.size()));
        }
    }

    TEST(DetailVertexThatIsNotANumber_IsRefused)
    {
        NavTileBuilder builder(3, -2, 8.0F);
        builder.AddGrid(2, false);
        builder.ConnectPolygons(true);
        // No triangles are given, so the builder writes its plain fan, which does not use this
        // vertex. Even an unused vertex has to be checked.
        builder.Polygon(0).detailVertices = {1.0F, 0.0F, 1.0F};
        std::vector<unsigned char> blob = builder.Build();
        // One past the last detail mesh is where the detail vertices start; adding 8 below reaches
        // the z of the first.
        const size_t detailVerts = DetailMeshOffset(blob, Word(blob, 28));
        std::vector<unsigned char> finite = blob;
        // The undamaged blob has to pass, or the refusals below would prove nothing.
        CHECK_EQUAL(kStatusSuccess, AddToFreshMesh(finite));
        // NaN compares false with every number, so it needs testing next to the infinities: a
        // plain range check can let it through.
        for (float bad : {INFINITY, -INFINITY, std::nanf("")})
        {
            std::vector<unsigned char> damaged = blob;
            SetTileFloat(damaged, detailVerts + 8, bad);
            int tiles = -1;
            CHECK_EQUAL(0x80000008u, AddToFreshMesh(damaged, &tiles));
            CHECK_EQUAL(0, tiles);
        }
    }

    TEST(TruncatedOrMisalignedBlobs_AreRefused)
    {
        std::vector<unsigned char> blob = SampleBlob();
        // 40 bytes are fewer than the 72 of the header; the node count at byte 40 already lies
        // outside.
        CHECK_EQUAL(0x80000008u, [&] {
            NavTestMesh holder(NavTestParams(8.0F));
            return holder.mesh->addTile(blob.data(), 40, 0, 0, nullptr);
        }());
        CHECK(!dtNavMeshHeaderSwapEndian(blob.data(), 40));
        // The four spare bytes make room for the shift. One byte past the vector's aligned start,
        // the same valid data no longer suits 4-byte fields.
        std::vector<unsigned char> shifted(blob.size() + 4);
        std::memcpy(shifted.data() + 1, blob.data(), blob.size());
        NavTestMesh holder(NavTestParams(8.0F));
        CHECK_EQUAL(0x80000008u, holder.mesh->addTile(shifted.data() + 1, (int)blob.size(), 0, 0, nullptr));
    }
}
