/*
 * Checks that a navigation data asset survives being stored and loaded, directly through a stream
 * and through files in either byte order, and that parameter comparison and reference remapping
 * behave. FillEverything gives an asset at least one of each kind of content, and CheckSameAsset
 * compares two assets field by field, so the round-trip tests share one idea of equality.
 * In-memory tests use a fixture that destroys its tracked objects, while file tests go through the
 * persistent manager. A field added to the asset needs a value in the first helper and a check in
 * the second.
 */
#include "Runtime/AI/Internal/NavMeshData.h"
#include "Runtime/AI/Internal/Tests/NavDataTestSupport.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <limits>

namespace
{
    using navtest::Blob;
    using navtest::NavDataFixture;

    // One of everything the asset holds, two links so their packing shows.
    void FillEverything(NavMeshData& data, bool foreignTiles)
    {
        // The empty tile between two real ones shows that a record without data keeps its place in
        // the array.
        navtest::FillData(&data, {navtest::GridTile(0, 0, 4, foreignTiles), Blob(), navtest::GridTile(1, 0, 2, foreignTiles)},
                          navtest::Params(), "Baked");
        HeightmapData heightmap;
        heightmap.position = Vector3f(1.0F, 2.0F, 3.0F);
        // Pointing at the asset itself gives a reference to an object that really exists, without
        // having to make a terrain.
        heightmap.terrainData = PPtr<Object>(&data);
        data.EditHeightmaps().push_back(heightmap);

        HeightMeshData mesh;
        const Vector3f vertices[] = {Vector3f(0, 1, 0), Vector3f(4, 1, 0), Vector3f(0, 1, 4)};
        mesh.m_Vertices.assign(vertices, vertices + 3);
        const int32_t indices[] = {0, 1, 2};
        mesh.m_Indices.assign(indices, indices + 3);
        // Centre (2, 1, 2) with extents (2, 0, 2) spans 0 to 4 in x and z, the same range as the
        // node below.
        mesh.m_Bounds = AABB(Vector3f(2, 1, 2), Vector3f(2, 0, 2));
        HeightMeshBVNode node;
        node.min = Vector3f(0, 1, 0);
        node.max = Vector3f(4, 1, 4);
        node.i = 0;
        node.n = 1;
        mesh.m_Nodes.push_back(node);
        data.EditHeightMeshes().push_back(mesh);

        // The two links differ in every field, so mixed-up or shifted records show. The two bytes
        // of 0x1234 differ as well, so a missing byte swap would turn it into 0x3412.
        for (int i = 0; i < 2; ++i)
        {
            AutoOffMeshLinkData link;
            link.m_Start = Vector3f(1.0F + i, 0.0F, 1.0F);
            link.m_End = Vector3f(8.0F, 0.5F, 1.0F + i);
            link.m_Radius = 0.25F * (i + 1);
            link.m_LinkType = uint16_t(0x1234 + i);
            link.m_Area = uint8_t(2 + i);
            link.m_LinkDirection = uint8_t(i);
            data.EditOffMeshLinks().push_back(link);
        }
    }

    // The comparison is exact, because storing a float and loading it must not change its value,
    // even slightly.
    bool SameFloats(const Vector3f& a, const Vector3f& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }

    // Field by field; tile bytes compared with want's (the native blobs).
    void CheckSameAsset(const NavMeshData& want, const NavMeshData& got)
    {
        CHECK_EQUAL(std::string(want.GetName()), std::string(got.GetName()));
        // A count that differs ends the test here, before the loop could index past the shorter
        // array. The other REQUIRE lines guard their arrays in the same way.
        REQUIRE CHECK_EQUAL(want.GetNavMeshTiles().size(), got.GetNavMeshTiles().size());
        for (size_t i = 0; i < want.GetNavMeshTiles().size(); ++i)
            CHECK(navtest::Bytes(want.GetNavMeshTiles()[i]) == navtest::Bytes(got.GetNavMeshTiles()[i]));
        const NavMeshParams& a = want.GetNavMeshParams();
        const NavMeshParams& b = got.GetNavMeshParams();
        CHECK(a.tileSize == b.tileSize && a.walkableHeight == b.walkableHeight && a.walkableRadius == b.walkableRadius &&
              a.walkableClimb == b.walkableClimb && a.cellSize == b.cellSize);
        REQUIRE CHECK_EQUAL(1u, got.GetHeightmaps().size());
        // Only the position is compared. Each filled asset's terrain reference points at that
        // asset itself, so it differs between two separately filled assets; tests that care about
        // it check it on their own.
        CHECK(SameFloats(want.GetHeightmaps()[0].position, got.GetHeightmaps()[0].position));
        REQUIRE CHECK_EQUAL(1u, got.GetHeightMeshes().size());
        const HeightMeshData& m = want.GetHeightMeshes()[0];
        const HeightMeshData& n = got.GetHeightMeshes()[0];
        REQUIRE CHECK_EQUAL(3u, n.m_Vertices.size());
        for (int i = 0; i < 3; ++i)
        {
            CHECK(SameFloats(m.m_Vertices[i], n.m_Vertices[i]));
            CHECK_EQUAL(m.m_Indices[i], n.m_Indices[i]);
        }
        CHECK(SameFloats(m.m_Bounds.GetCenter(), n.m_Bounds.GetCenter()));
        CHECK(SameFloats(m.m_Bounds.GetExtent(), n.m_Bounds.GetExtent()));
        REQUIRE CHECK_EQUAL(1u, n.m_Nodes.size());
        CHECK(SameFloats(m.m_Nodes[0].max, n.m_Nodes[0].max));
        CHECK_EQUAL(1, n.m_Nodes[0].n);
        REQUIRE CHECK_EQUAL(2u, got.GetOffMeshLinks().size());
        for (int i = 0; i < 2; ++i)
        {
            const AutoOffMeshLinkData& x = want.GetOffMeshLinks()[i];
            const AutoOffMeshLinkData& y = got.GetOffMeshLinks()[i];
            CHECK(SameFloats(x.m_Start, y.m_Start) && SameFloats(x.m_End, y.m_End));
            CHECK_EQUAL(x.m_Radius, y.m_Radius);
            CHECK_EQUAL(x.m_LinkType, y.m_LinkType);
            CHECK_EQUAL(int(x.m_Area), int(y.m_Area));
            CHECK_EQUAL(int(x.m_LinkDirection), int(y.m_LinkDirection));
        }
    }

    // The base destroys whatever the test made, so objects are made untracked.
    struct DataFileFixture : PersistentManagerFixture
    {
        // The asset written into a file of the given byte order and read
        // back through the persistent manager.
        NavMeshData* WriteAndLoad(const char* file, bool bigEndian, const std::vector<Blob>* tiles = nullptr)
        {
            // Pass false so that the object is not tracked for tear-down, since the base fixture
            // will destroy it.
            NavMeshData* live = NewTestObject<NavMeshData>(false);
            // A tile is one block of raw bytes with its own byte order, so it is built in the same
            // order as the file around it.
            FillEverything(*live, bigEndian);
            // Swaps in the caller's tiles and leaves everything else as filled, so a test can
            // damage just the tiles.
            if (tiles != nullptr)
                navtest::SetTiles(*live, *tiles);
            SerializedFileBuilder builder;
            builder.bigEndian = bigEndian;
            builder.AddObject(1, *live);
            WriteFile(file, builder);
            // The ID given to AddObject is used to look the object up again. Converting the PPtr
            // to a pointer loads it from the file, so the result is a different object from the
            // one written.
            return PPtr<NavMeshData>(manager.GetInstanceIDFromPathAndFileID(file, 1));
        }
    };
}

SUITE(NavMeshDataTests)
{
    TEST_FIXTURE(NavDataFixture, StreamedRoundTrip_GivesEqualFieldsTileBytesIncluded)
    {
        NavMeshData* written = NewTestObject<NavMeshData>(true);
        FillEverything(*written, false);
        const dynamic_array<uint8_t> bytes = WriteStoredForm<false>(*written);

        NavMeshData* read = NewTestObject<NavMeshData>(true);
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<false> reader;
        CachedReader& cache = reader.Init(kNoTransferInstructionFlags, read->GetMemoryLabel());
        cache.InitRead(source, 0, bytes.size());
        read->VirtualRedirectTransfer(reader);
        // All bytes have to be used up; a leftover or an overrun would mean that reading and
        // writing disagree on the layout.
        CHECK_EQUAL(bytes.size(), cache.End());

        CheckSameAsset(*written, *read);
        // Both references name the written asset, because the stream carries the reference over as
        // it is.
        CHECK_EQUAL(written->GetInstanceID(), read->GetHeightmaps()[0].terrainData.GetInstanceID());
        // The empty record stays an empty record.
        CHECK(read->GetNavMeshTiles()[1].m_MeshData.empty());
    }

    // A link holds two vectors (24 bytes), a radius (4), a type (2), an area (1) and a direction
    // (1), which makes 32. Subtracting the size of an empty asset cancels everything else that is
    // written, and using three links would reveal padding between them.
    TEST_FIXTURE(NavDataFixture, OffMeshLinks_Take32BytesEachWithoutPadding)
    {
        NavMeshData* data = NewTestObject<NavMeshData>(true);
        const size_t empty = WriteStoredForm<false>(*data).size();
        data->EditOffMeshLinks().resize_initialized(3);
        CHECK_EQUAL(empty + 3 * 32, WriteStoredForm<false>(*data).size());
    }

    TEST_FIXTURE(NavDataFixture, EmptyAsset_WritesAndReadsWithEmptyArrays)
    {
        NavMeshData* written = NewTestObject<NavMeshData>(true);
        const dynamic_array<uint8_t> bytes = WriteStoredForm<false>(*written);
        // The target starts with a tile and a tile size of 10, so the read has to clear old
        // content and not merely leave an empty object empty.
        NavMeshData* read = MakeData({navtest::GridTile(0, 0)});
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<false> reader;
        CachedReader& cache = reader.Init(kNoTransferInstructionFlags, read->GetMemoryLabel());
        cache.InitRead(source, 0, bytes.size());
        read->VirtualRedirectTransfer(reader);
        cache.End();
        CHECK(read->GetNavMeshTiles().empty() && read->GetHeightmaps().empty() && read->GetHeightMeshes().empty() &&
              read->GetOffMeshLinks().empty());
        // The written asset never had its parameters set; its 0 must replace the 10.
        CHECK_EQUAL(0.0F, read->GetNavMeshParams().tileSize);
    }

    TEST_FIXTURE(DataFileFixture, SwappedFile_GivesTilesByteIdenticalToTheNativeFile)
    {
        NavMeshData* native = WriteAndLoad("native.asset", false);
        NavMeshData* swapped = WriteAndLoad("swapped.asset", true);
        REQUIRE CHECK(native != nullptr && swapped != nullptr);
        NavMeshData* want = NewTestObject<NavMeshData>(false);
        // The expected asset is built with native tiles, and both loaded assets are compared with
        // it. The swapped file passes only if its tile bytes were converted during loading.
        FillEverything(*want, false);
        CheckSameAsset(*want, *native);
        CheckSameAsset(*want, *swapped);
        CHECK(swapped->GetNavMeshTiles()[1].m_MeshData.empty());
    }

    TEST_FIXTURE(DataFileFixture, SwappedFile_DamagedTileIsReportedAndTheRestStillConverts)
    {
        Blob cut = navtest::GridTile(0, 0, 4, true);
        // Half a tile cannot be converted to the native byte order, so loading has to report it.
        cut.resize(cut.size() / 2);
        const std::vector<Blob> tiles = {cut, navtest::GridTile(1, 0, 2, true)};
        // The error is raised while the file loads, so it must be announced before WriteAndLoad.
        ExpectLogMessageTriggeredByTest(LogType_Error, "!dtNavMeshDataSwapEndian (&data[0], data.size ())");
        NavMeshData* swapped = WriteAndLoad("damaged.asset", true, &tiles);
        REQUIRE CHECK(swapped != nullptr);
        REQUIRE CHECK_EQUAL(2u, swapped->GetNavMeshTiles().size());
        // The damaged tile is kept at its cut length, not dropped, so the tile after it keeps its
        // index.
        CHECK_EQUAL(cut.size(), swapped->GetNavMeshTiles()[0].m_MeshData.size());
        // Compared with a natively built tile, which shows that the failure before it did not stop
        // the conversion.
        CHECK(navtest::Bytes(swapped->GetNavMeshTiles()[1]) == navtest::GridTile(1, 0, 2));
        CHECK_EQUAL(0.5F, swapped->GetNavMeshParams().walkableRadius);
    }

    TEST(CompareNavMeshParams_FollowsTheTolerance)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        struct Case
        {
            const char* name;
            // A pointer to member lets one table vary any single field while the others stay at
            // the base values.
            float NavMeshParams::*field;
            float value;
            bool equal;
        } cases[] = {
            {"cellSize only", &NavMeshParams::cellSize, 7.0F, true},
            {"tileSize 2.000005", &NavMeshParams::tileSize, 2.000005F, true},
            {"tileSize 2.00002", &NavMeshParams::tileSize, 2.00002F, false},
            {"walkableHeight", &NavMeshParams::walkableHeight, 2.001F, false},
            {"walkableRadius", &NavMeshParams::walkableRadius, 0.6F, false},
            {"walkableClimb", &NavMeshParams::walkableClimb, 0.4F, false},
        };
        NavMeshParams base = navtest::Params();
        base.tileSize = 2.0F;
        for (const Case& c : cases)
        {
            NavMeshParams other = base;
            other.*c.field = c.value;
            CHECK_EQUAL(c.equal, CompareNavMeshParams(base, other));
            // The answer must not depend on which side is given first.
            CHECK_EQUAL(c.equal, CompareNavMeshParams(other, base));
            // A failed check shows only the two booleans; the printed name tells which row it was.
            if (c.equal != CompareNavMeshParams(base, other))
                printf("case: %s\n", c.name);
        }
        // Tries NaN in each field that takes part in the comparison. It must never count as equal,
        // not even when a set of parameters is compared with itself.
        for (float NavMeshParams::*field :
             {&NavMeshParams::tileSize, &NavMeshParams::walkableHeight, &NavMeshParams::walkableRadius,
              &NavMeshParams::walkableClimb})
        {
            NavMeshParams withNaN = base;
            withNaN.*field = nan;
            CHECK(!CompareNavMeshParams(withNaN, withNaN));
            CHECK(!CompareNavMeshParams(base, withNaN));
        }
    }

    TEST_FIXTURE(NavDataFixture, Remapping_ChangesOnlyTheHeightmapsTerrainData)
    {
        NavMeshData* data = NewTestObject<NavMeshData>(true);
        FillEverything(*data, false);
        HeightmapData second;
        // A second reference, to an ID picked for the test, shows that each heightmap is visited
        // and in which order.
        second.terrainData = PPtr<Object>(12345);
        data->EditHeightmaps().push_back(second);
        NavMeshData* reference = NewTestObject<NavMeshData>(true);
        FillEverything(*reference, false);

        // Null references (the named object's own) are passed through.
        struct AddOne : ReferenceRemapFunctor
        {
            // Records the IDs in the order they arrive, so an unexpected reference elsewhere in
            // the asset would show up as an extra entry.
            std::vector<int> seen;
            int GenerateInstanceID(int instanceID, TransferMetaFlags) override
            {
                if (instanceID == 0)
                    return 0;
                seen.push_back(instanceID);
                // Adding one makes repeated remapping visible: 12345 must become 12346, and a
                // second visit would give 12347.
                return instanceID + 1;
            }
        } remap;
        // Read before the transfer, which overwrites the reference in place.
        const int first = data->GetHeightmaps()[0].terrainData.GetInstanceID();
        RemapPPtrTransfer transfer(kNoTransferInstructionFlags, true);
        transfer.SetGenerateIDFunctor(&remap);
        data->VirtualRedirectTransfer(transfer);

        CHECK(remap.seen == std::vector<int>({first, 12345}));
        CHECK_EQUAL(first + 1, data->GetHeightmaps()[0].terrainData.GetInstanceID());
        CHECK_EQUAL(12346, data->GetHeightmaps()[1].terrainData.GetInstanceID());
        // Removes the extra heightmap, because CheckSameAsset expects exactly one. What remains
        // must equal an asset that was filled the same way and never remapped.
        data->EditHeightmaps().pop_back();
        CheckSameAsset(*reference, *data);
    }
}
