/*
 * Exercises a navigation mesh through its public calls: reference encoding, adding and removing
 * tiles, slot reuse, spatial queries, polygon geometry and blob ownership. Tile tests build a blob
 * with NavTileBuilder, hand it to a mesh and compare statuses and references with exact values. A
 * tile reference has zero polygon bits, so it also names polygon 0, and the tests reach polygon p
 * by or-ing p into it. Blobs added through NavTestMesh stay in the holder's memory, while the last
 * test gives the mesh blobs to own.
 */
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshSlots.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"

#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <set>

namespace
{
    // Squares, cells by cells, linked to each other and with portal edges on the tile's border.
    // Square (i, j) is polygon i * cells + j, so a grid of 2 has polygons 0 to 3.
    NavTileBuilder GridTile(int x, int y, float size, int cells, bool tree = true)
    {
        NavTileBuilder builder(x, y, size);
        builder.AddGrid(cells, false);
        builder.ConnectPolygons(true);
        builder.withTree = tree;
        return builder;
    }

    // Gathers the references a query delivers and the size of each batch. One query may call back
    // several times, so results are appended, and each query needs a fresh object.
    class CollectQuery : public dtQueryCallback
    {
    public:
        void processPolygons(const dtMeshTile*, const dtRef* refs, const dtPoly* const*, int count) override
        {
            // A batch holds 1 to 32 polygons; a query that finds nothing must not call back with
            // an empty one.
            CHECK(count >= 1 && count <= 32);
            batches.push_back(count);
            refsSeen.insert(refsSeen.end(), refs, refs + count);
        }

        std::vector<dtRef> refsSeen;
        std::vector<int> batches;
    };

    // Drops tile and salt, so that results from two different meshes can be compared by polygon
    // alone.
    std::set<uint32_t> PolyIndices(const std::vector<dtRef>& refs)
    {
        std::set<uint32_t> out;
        for (dtRef r : refs)
            out.insert(dtDecodeRefPoly(r));
        return out;
    }
}

SUITE(NavMeshTileTests)
{
    TEST(References_EncodeTheirFields)
    {
        // From the top: 16 bits of salt, 28 of tile, 4 of type and 16 of polygon. The fields fall
        // on hex digits, so BEEF, 0ABCDEF, 1 and 1234 can be read straight from the expected
        // value.
        const dtRef ref = dtEncodeRef(0xBEEF, 0x0ABCDEF, kPolyTypeOffMeshConnection, 0x1234);
        CHECK_EQUAL(0xBEEF0ABCDEF11234ull, ref);
        CHECK_EQUAL(0xBEEFu, dtDecodeRefSalt(ref));
        CHECK_EQUAL(0x0ABCDEFu, dtDecodeRefTile(ref));
        CHECK_EQUAL(1u, dtDecodeRefType(ref));
        CHECK_EQUAL(0x1234u, dtDecodeRefPoly(ref));
    }

    TEST(SameTileTwice_FailsOnOneLayerAndStandsAloneOnAnother)
    {
        NavTestMesh holder(NavTestParams(10.0F));
        dtRef first = 0, second = 0;
        CHECK_EQUAL(kStatusSuccess, holder.Add(GridTile(0, 0, 10, 2), 0, &first));
        // Location (0, 0) is taken on layer 0, so the same data fails there but is accepted on
        // layer 1.
        CHECK_EQUAL(0x80000000u, holder.Add(GridTile(0, 0, 10, 2), 0, nullptr));
        CHECK_EQUAL(kStatusSuccess, holder.Add(GridTile(0, 0, 10, 2), 1, &second));
        CHECK(first != second);
        const dtMeshTile* tiles[4];
        CHECK_EQUAL(2, holder.mesh->getTilesAt(0, 0, tiles, 4));
        CHECK(holder.mesh->getTileAt(1, 0, 0) == holder.mesh->getTileByRef(second));
        // Only internal links: every link stays within its own tile.
        for (dtRef tileRef : {first, second})
        {
            const dtMeshTile* tile = holder.mesh->getTileByRef(tileRef);
            for (int p = 0; p < tile->header->polyCount; ++p)
                for (const dtLink* l = holder.mesh->getFirstLink(tileRef | (dtRef)p); l; l = holder.mesh->getLink(l->next))
                {
                    CHECK_EQUAL(dtDecodeRefTile(tileRef), dtDecodeRefTile(l->ref));
                    CHECK_EQUAL(kLinkInternal, l->side);
                }
        }
    }

    TEST(RemovedTile_OldReferencesStayInvalidAfterTheSlotIsReused)
    {
        NavTestMesh holder(NavTestParams(10.0F));
        dtRef tileRef = 0;
        CHECK_EQUAL(kStatusSuccess, holder.Add(GridTile(0, 0, 10, 2), 0, &tileRef));
        // Polygon 3 is the last of the four squares, so or-ing in 3 gives a valid reference and,
        // further down, 4 gives one past the end.
        const dtRef polyRef = tileRef | 3;
        CHECK(holder.mesh->isValidPolyRef(polyRef));
        unsigned char* data = nullptr;
        int size = 0;
        // The tile was added without kTileFreeData, so removal hands back the holder's own buffer
        // instead of freeing it.
        CHECK_EQUAL(kStatusSuccess, holder.mesh->removeTile(tileRef, &data, &size));
        CHECK(data == holder.blobs[0]->data());
        CHECK_EQUAL((int)holder.blobs[0]->size(), size);
        CHECK_EQUAL(0x80000008u, holder.mesh->removeTile(tileRef, nullptr, nullptr));

        dtRef reused = 0;
        CHECK_EQUAL(kStatusSuccess, holder.Add(GridTile(0, 0, 10, 2), 0, &reused));
        // The freed slot is taken again: the tile index is the same, and the salt alone tells old
        // references from new ones.
        CHECK_EQUAL(dtDecodeRefTile(tileRef), dtDecodeRefTile(reused));
        CHECK(!holder.mesh->isValidPolyRef(polyRef));
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        // A stale salt and a polygon index past the count give 0x80000008, while the zero
        // reference gives 0x80000000.
        CHECK_EQUAL(0x80000008u, holder.mesh->getTileAndPolyByRef(polyRef, &tile, &poly));
        CHECK_EQUAL(0x80000000u, holder.mesh->getTileAndPolyByRef(0, &tile, &poly));
        CHECK_EQUAL(0x80000008u, holder.mesh->getTileAndPolyByRef(reused | 4, &tile, &poly));
        // Lookups that return no status answer a stale reference with 0 flags and no link.
        CHECK_EQUAL(0u, holder.mesh->getPolyFlags(polyRef));
        CHECK(holder.mesh->getFirstLink(polyRef) == nullptr);
    }

    TEST(SlotSalt_RunsToFFFFThenStartsAgainAtOne)
    {
        NavTestMesh holder(NavTestParams(10.0F));
        // One square and no tree keep the blob small, since it is added 65536 times.
        std::vector<unsigned char> blob = GridTile(0, 0, 10, 1, false).Build();
        uint32_t expected = 1;
        bool sawTop = false;
        // Passes 0 to 65534 see the salts 1 to FFFF and the last pass sees 1 again, so the loop
        // runs once more than there are salts. Salt 0 must not appear.
        for (int i = 0; i <= 0xFFFF; ++i)
        {
            dtRef ref = 0;
            if (holder.mesh->addTile(blob.data(), (int)blob.size(), 0, 0, &ref) != kStatusSuccess)
            {
                // Leaving at the first error keeps one fault from being reported thousands of
                // times.
                CHECK(false);
                break;
            }
            const uint32_t salt = dtDecodeRefSalt(ref);
            if (salt != expected)
            {
                CHECK_EQUAL(expected, salt);
                break;
            }
            sawTop = sawTop || salt == 0xFFFF;
            holder.mesh->removeTile(ref, nullptr, nullptr);
            expected = expected == 0xFFFF ? 1 : expected + 1;
        }
        CHECK(sawTop);
        CHECK_EQUAL(1u, dtNextSalt(0xFFFF));
    }

    TEST(SlotArrays_HandOutAscendingSlotsAndNeverGrowPastTheirBound)
    {
        // The tile table's bound is kMaxTileSlots - 1, so doubling from 4 stops
        // at 2^27 slots and tile indices always fit their 28 bits.
        struct Slot
        {
            int32_t next;
            int32_t mark;
        };
        struct Case
        {
            int64_t bound;
            int slotsGiven;
        };
        // Capacity goes 4, 8, 16, and a step past the bound is refused whole, not cut down to fit:
        // a bound of 3 gives no slots and a bound of 7 stays at 4.
        const Case cases[] = {{3, 0}, {4, 4}, {7, 4}, {8, 8}, {(int64_t)kMaxTileSlots - 1, 16}};
        for (const Case& c : cases)
        {
            Slot* slots = nullptr;
            int capacity = 0;
            // -1 marks an empty free list, so the first call has to allocate.
            int32_t freeHead = -1;
            int given = 0;
            for (; given < 16; ++given)
            {
                // The callback sets up a slot; the mark shows that it ran before the slot was
                // handed out.
                const int32_t index = dtTakeSlot(slots, capacity, freeHead, c.bound, [](Slot& s) { s.mark = 7; });
                if (index < 0)
                    break;
                CHECK_EQUAL(given, index);
                CHECK_EQUAL(7, slots[index].mark);
            }
            CHECK_EQUAL(c.slotsGiven, given);
            CHECK(capacity <= c.bound);
            dtFree(slots);
        }
    }

    TEST(CalcTileLoc_RoundsDownAndClamps)
    {
        NavTestMesh holder(NavTestParams(1.0F));
        struct Case
        {
            float x, z;
            int tx, ty;
        };
        // With tiles of size 1, -0.5 goes to -1 where truncation would give 0, and 2.0 on a border
        // belongs to tile 2. Values far outside the int range stop at 2^24, since converting them
        // directly would be undefined.
        const Case cases[] = {{-0.5F, 0.5F, -1, 0}, {2.0F, -2.0F, 2, -2}, {1e30F, -1e30F, 16777216, -16777216}};
        for (const Case& c : cases)
        {
            const float pos[3] = {c.x, 0, c.z};
            int tx = 0, ty = 0;
            holder.mesh->calcTileLoc(pos, &tx, &ty);
            CHECK_EQUAL(c.tx, tx);
            CHECK_EQUAL(c.ty, ty);
        }
    }

    TEST(QueryPolygons_TreeAndBoundsWalkAgreeOnTouchingBoxes)
    {
        // Both meshes hold an 8 by 8 grid of unit squares; one is searched through its tree, the
        // other by walking polygon bounds.
        NavTestMesh withTree(NavTestParams(8.0F));
        NavTestMesh without(NavTestParams(8.0F));
        CHECK_EQUAL(kStatusSuccess, withTree.Add(GridTile(0, 0, 8, 8, true)));
        CHECK_EQUAL(kStatusSuccess, without.Add(GridTile(0, 0, 8, 8, false)));
        struct Case
        {
            float center[3], extents[3];
            size_t expected;
        };
        // The expected counts are exact only for the bounds walk. In the third case x runs from
        // 2.1 to 3.9, columns 2 and 3, and z from 4.3 to 4.7, row 4.
        const Case cases[] = {
            {{0.5F, 0, 0.5F}, {0.1F, 1, 0.1F}, 1},     // inside one cell
            {{2.0F, 0, 2.0F}, {0.01F, 1, 0.01F}, 4},   // a shared corner touches four cells
            {{3.0F, 0, 4.5F}, {0.9F, 1, 0.2F}, 2},     // two columns of one row
            {{4.0F, 0, 4.0F}, {10, 1, 10}, 64},        // covers everything
            {{20.0F, 0, 20.0F}, {1, 1, 1}, 0},         // outside the tiles
            {{4.0F, 5.0F, 4.0F}, {1, 1, 1}, 0},        // above the ground
        };
        for (const Case& c : cases)
        {
            CollectQuery a, b;
            CHECK_EQUAL(kStatusSuccess, withTree.mesh->queryPolygons(c.center, c.extents, &a));
            CHECK_EQUAL(kStatusSuccess, without.mesh->queryPolygons(c.center, c.extents, &b));
            CHECK_EQUAL(c.expected, b.refsSeen.size());
            // The tree may add polygons whose quantized boxes touch; never drop one.
            for (uint32_t p : PolyIndices(b.refsSeen))
                CHECK(PolyIndices(a.refsSeen).count(p) == 1);
        }
        CollectQuery all;
        const float center[3] = {4, 0, 4}, extents[3] = {10, 1, 10};
        without.mesh->queryPolygons(center, extents, &all);
        // 64 hits fill two batches of 32 exactly, and no third call may follow.
        CHECK((std::vector<int>{32, 32}) == all.batches);
    }

    TEST(FindNearestPoly_PicksTheClosestDetailSurface)
    {
        NavTestMesh holder(NavTestParams(4.0F));
        NavTileBuilder builder(0, 0, 4.0F);
        // The vertex columns lie at x = 0, 2 and 4 with heights 0, 0 and 1, so the left cells are
        // flat and the right ones climb.
        builder.AddGrid(2, false, [](float x, float) { return x < 2.5F ? 0.0F : 1.0F; });
        builder.ConnectPolygons(true);
        dtRef tile = 0;
        CHECK_EQUAL(kStatusSuccess, holder.Add(builder, 0, &tile));
        // The box reaches all four cells, but the point is right above cell (0, 1), only 0.3 from
        // its surface.
        const float center[3] = {1.0F, 0.3F, 3.0F}, extents[3] = {2, 2, 2};
        // Filled with 9 so that an unwritten result cannot pass.
        float nearest[3] = {9, 9, 9};
        const dtRef ref = holder.mesh->findNearestPoly(center, extents, nearest);
        CHECK_EQUAL(tile | 1, ref); // cell (0, 1)
        CHECK_CLOSE(0.0F, nearest[1], 1e-6F);
        CHECK_CLOSE(1.0F, nearest[0], 1e-6F);
        const float far[3] = {50, 0, 50};
        // With no polygon in reach the reference is 0, and the output pointer may be null.
        CHECK_EQUAL(0u, holder.mesh->findNearestPoly(far, extents, nullptr));
    }

    TEST(GetPolyGeometry_KeepsOnlyTheFirstLinkPerEdgeWhenAskedForOne)
    {
        // The right edge of tile 0's single square faces two squares of tile 1.
        NavTestMesh holder(NavTestParams(4.0F));
        NavTileBuilder left(0, 0, 4.0F);
        left.AddGrid(1, false);
        left.ConnectPolygons(true);
        NavTileBuilder right(1, 0, 4.0F);
        right.AddGrid(2, false);
        right.ConnectPolygons(true);
        dtRef leftRef = 0, rightRef = 0;
        CHECK_EQUAL(kStatusSuccess, holder.Add(left, 0, &leftRef));
        // The left tile went in first, so its links to the right one can only arise during this
        // call.
        CHECK_EQUAL(kStatusSuccess, holder.Add(right, 0, &rightRef));
        // Room for 6 vertices and 6 edges. With n references per edge, the links of edge e start
        // at e * n, and unused places are 0.
        float verts[18];
        dtRef one[6], four[24];
        CHECK_EQUAL(4, holder.mesh->getPolyGeometry(leftRef, verts, four, 4));
        CHECK_EQUAL(4, holder.mesh->getPolyGeometry(leftRef, verts, one, 1));
        // Edge 2 is the right edge; the list holds the later link first.
        const dtRef a = four[2 * 4], b = four[2 * 4 + 1];
        CHECK(a != 0 && b != 0 && a != b);
        CHECK_EQUAL(0u, four[2 * 4 + 2]);
        CHECK_EQUAL(a, one[2]);
        // Edge 0 is the left edge, with no tile beyond it.
        CHECK_EQUAL(0u, one[0]);
        CHECK_EQUAL(4.0F, verts[2 * 3]);
    }

    TEST(OwnedBlob_IsFreedByTheMesh)
    {
        dtNavMesh* mesh = dtAllocNavMesh();
        // REQUIRE ends the test on failure, since the lines below use the mesh.
        REQUIRE CHECK(mesh != nullptr);
        CHECK_EQUAL(kStatusSuccess, mesh->init(NavTestParams(10.0F)));
        const std::vector<unsigned char> blob = GridTile(0, 0, 10, 2).Build();
        dtRef ref = 0;
        // The mesh takes over the copy; blob itself stays usable for the second add.
        CHECK_EQUAL(kStatusSuccess, mesh->addTile(NavBlobCopy(blob), (int)blob.size(), kTileFreeData, 0, &ref));
        // Start values that show whether both outputs are written. An owned blob is freed on
        // removal, so null and 0 must come back.
        unsigned char* back = (unsigned char*)1;
        int size = -1;
        CHECK_EQUAL(kStatusSuccess, mesh->removeTile(ref, &back, &size));
        CHECK(back == nullptr);
        CHECK_EQUAL(0, size);
        // A second owned tile is released by the mesh's destruction.
        CHECK_EQUAL(kStatusSuccess, mesh->addTile(NavBlobCopy(blob), (int)blob.size(), kTileFreeData, 0, &ref));
        dtFreeNavMesh(mesh);
        dtFreeNavMesh(nullptr);
    }
}
