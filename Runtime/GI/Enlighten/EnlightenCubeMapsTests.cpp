/*
 * Exercises the cube map registry through a real runtime manager and kit. The fixture writes a
 * cube map file, loads it into the data manager, then adds or removes it by calling UpdateCubeMaps
 * with a one-entry list. The tests then compare three views that have to agree: what the kit
 * holds, the list of loaded cube maps, and the record found under an index. Loading must come
 * before adding, since the registry takes the kit's GUID from the loaded data.
 */
#include "Runtime/GI/Enlighten/EnlightenConversion.h"
#include "Runtime/GI/testing/EnlightenRuntimeFixture.h"
#include "Runtime/Graphics/CubemapTexture.h"

namespace
{
    using gitest::CountOf;

    // The number sits in the first half of the hash, so a lower i sorts first; the listing test
    // depends on that.
    Hash128 CubeHash(int i) { return Hash128(uint64_t(0xCB00 + i), 0x99); }

    struct CubeMapFixture : gitest::RuntimeFixture
    {
        // The cube map's file and data, its kit GUID that of guidOf.
        bool Load(int i, int guidOf, int environmentResolution = 8, int faceSize = 4)
        {
            // The file is stored under the hash of i but carries the GUID of guidOf, so loading
            // (0, 0) and (1, 0) gives two data sets for one kit object. The default environment
            // resolution of 8 is the one the manager accepts.
            Matrix4x4f matrix;
            matrix.SetIdentity();
            return builder.WriteFile(CubeHash(i), "rcc.sse",
                                     gitest::GIDataBuilder::CubeMapCoreFile(CubeHash(guidOf), faceSize, environmentResolution)) &&
                   manager->GetDataManager().AddCubeMapData(folderText, CubeHash(i), 0, matrix);
        }

        void Add(int i, int index)
        {
            dynamic_array<CubeMapHash> added(kMemTempAlloc);
            added.push_back(CubeMapHash{CubeHash(i), index});
            manager->UpdateCubeMaps(dynamic_array<LoadedCubeMapData>(kMemTempAlloc), added);
            // UpdateCubeMaps only queues the add; without this flush KitHas would not be a fair
            // check.
            Kit().FlushCommands();
        }

        void Remove(int i, int guidOf, int index)
        {
            // No flush is needed afterwards, as UpdateCubeMaps flushes its own removals.
            dynamic_array<LoadedCubeMapData> removed(kMemTempAlloc);
            removed.push_back(LoadedCubeMapData{CubeHash(i), CubeHash(guidOf), index});
            manager->UpdateCubeMaps(removed, dynamic_array<CubeMapHash>(kMemTempAlloc));
        }

        bool KitHas(int guidOf) { return Kit().HasCubeMap(Hash128ToGuid(CubeHash(guidOf))); }

        // Cube map 0, of its own GUID, is the only one registered: in the kit
        // and under index 3 with its 4-texel texture.
        void CheckOnlyCubeMapZeroAtIndexThree()
        {
            CHECK(KitHas(0));
            REQUIRE CHECK_EQUAL(1u, manager->GetLoadedCubeMaps().size());
            CHECK_EQUAL(3, manager->GetLoadedCubeMaps()[0].index);
            const CubeMapRuntimeData* record = manager->GetCubemap(3);
            REQUIRE CHECK(record != nullptr && record->GetTexture() != nullptr);
            CHECK_EQUAL(4, record->GetTexture()->GetDataWidth());
        }
    };
}

SUITE(EnlightenCubeMapsTests)
{
    TEST_FIXTURE(CubeMapFixture, AddedCubeMap_IsRegisteredWithItsTextureUnderItsIndex)
    {
        REQUIRE CHECK(Load(0, 0));
        Add(0, 3);
        CheckOnlyCubeMapZeroAtIndexThree();
        CHECK(manager->GetCubemap(2) == nullptr);

        Remove(0, 0, 3);
        CHECK(!KitHas(0));
        CHECK(manager->GetLoadedCubeMaps().empty());
        CHECK(manager->GetCubemap(3) == nullptr);
        // Removal also drops the precomputed data, so adding the cube map again would need a new
        // Load.
        CHECK(manager->GetDataManager().GetCubeMapData(CubeHash(0)) == nullptr);
    }

    TEST_FIXTURE(CubeMapFixture, ANewWorkerShare_RebuildsTheKitWithTheCubeMapsStillRegistered)
    {
        REQUIRE CHECK(Load(0, 0));
        Add(0, 3);
        REQUIRE CHECK(KitHas(0));
        manager->SetProcessorCount(8);
        // Whatever share the fixture began with, going to 25 and then to 100 percent changes it at
        // least once. At 100 percent all 8 processors are used.
        settings->SetRuntimeCPUUsage(25);
        manager->Update();
        settings->SetRuntimeCPUUsage(100);
        manager->Update();
        REQUIRE CHECK_EQUAL(8, manager->GetWorkerThreadCount());
        // The new kit gets the cube map through queued commands, which have to run before it is
        // checked.
        Kit().FlushCommands();
        CheckOnlyCubeMapZeroAtIndexThree();

        // Removing it afterwards shows that the rebuilt entries are complete, not just readable.
        Remove(0, 0, 3);
        CHECK(!KitHas(0));
        CHECK(manager->GetCubemap(3) == nullptr);
    }

    TEST_FIXTURE(CubeMapFixture, RefusedCubeMaps_LeaveNothingRecorded)
    {
        // An environment resolution of 16 differs from the manager's, so this one loads but is
        // refused when added.
        REQUIRE CHECK(Load(0, 0, 16));
        logtest::LogCapture log;
        Add(0, 1);
        // Never loaded.
        Add(5, 2);
        const std::string text = log.Text();
        CHECK_EQUAL(1u, CountOf(text, "Error adding cube map: Environment resolution is not matching."));
        CHECK_EQUAL(1u, CountOf(text, "Error adding cubeMap: No precomputed data present."));
        // The refusal comes before anything is queued or stored, so neither the kit nor the tables
        // know the cube map.
        CHECK(!KitHas(0));
        CHECK(manager->GetLoadedCubeMaps().empty());
        CHECK(manager->GetCubemap(1) == nullptr);
    }

    TEST_FIXTURE(CubeMapFixture, AGuidTheKitHolds_IsLoggedAndReplaced)
    {
        REQUIRE CHECK(Load(0, 0));
        // A second data hash with the GUID of cube map 0, so adding it meets an object the kit
        // already holds.
        REQUIRE CHECK(Load(1, 0));
        Add(0, 1);
        REQUIRE CHECK(manager->GetCubemap(1) != nullptr);
        // The ID is copied now, because the comparison happens after the first texture is gone.
        const int firstID = manager->GetCubemap(1)->textureID;
        logtest::LogCapture log;
        Add(1, 2);
        const std::string expected = "EnlightenRuntimeManager: Cube map already present, removing Guid: " +
                                     std::string(Hash128ToString(CubeHash(0)).c_str());
        CHECK_EQUAL(1u, CountOf(log.Text(), expected));
        CHECK(KitHas(0));
        REQUIRE CHECK(manager->GetCubemap(2) != nullptr);
        CHECK(manager->GetCubemap(2)->textureID != firstID);
        // The replaced cube map's texture went with it: its index's record names none.
        REQUIRE CHECK(manager->GetCubemap(1) != nullptr);
        CHECK(manager->GetCubemap(1)->GetTexture() == nullptr);
    }

    TEST_FIXTURE(CubeMapFixture, Removal_KeepsAnIndexAnotherCubeMapTookMeanwhile)
    {
        REQUIRE CHECK(Load(0, 0));
        REQUIRE CHECK(Load(1, 1));
        Add(0, 1);
        // Both cube maps use index 1, so the second add overwrites the first one's index entry
        // while both stay in the kit.
        Add(1, 1);
        REQUIRE CHECK(manager->GetCubemap(1) != nullptr);
        const int second = manager->GetCubemap(1)->textureID;
        // The index entry now names the hash of cube map 1, so removing cube map 0 has to leave it
        // alone.
        Remove(0, 0, 1);
        CHECK(!KitHas(0));
        CHECK(KitHas(1));
        REQUIRE CHECK(manager->GetCubemap(1) != nullptr);
        // The same texture ID as before shows that the surviving record was neither dropped nor
        // replaced.
        CHECK_EQUAL(second, manager->GetCubemap(1)->textureID);
    }

    TEST_FIXTURE(CubeMapFixture, Records_CarryTheTextureAndTheDataMatrix_AndAreAllListedInHashOrder)
    {
        REQUIRE CHECK(Load(1, 1));
        REQUIRE CHECK(Load(0, 0));
        Matrix4x4f moved;
        moved.SetTranslate(Vector3f(0, 2, 0));
        // The matrix is copied into the record when the cube map is added, so it has to be changed
        // before Add.
        manager->GetDataManager().GetCubeMapData(CubeHash(1))->matrix = moved;
        // Added in the order 1, 0, so a listing in insertion order would fail the checks below.
        Add(1, 4);
        Add(0, 3);
        const CubeMapRuntimeData* record = manager->GetCubemap(4);
        REQUIRE CHECK(record != nullptr && record->GetTexture() != nullptr);
        CHECK_EQUAL(4, record->GetTexture()->GetDataWidth());
        CHECK_EQUAL(2.0f, record->matrix.GetPosition().y);

        dynamic_array<CubeMapRuntimeData> all(kMemTempAlloc);
        // A leftover entry: if GetCubemaps did not clear the array first, the size would be 3
        // instead of 2.
        all.push_back(CubeMapRuntimeData());
        manager->GetCubemaps(all);
        REQUIRE CHECK_EQUAL(2u, all.size());
        CHECK_EQUAL(manager->GetCubemap(3)->textureID, all[0].textureID);
        CHECK_EQUAL(record->textureID, all[1].textureID);
        CHECK_EQUAL(2.0f, all[1].matrix.GetPosition().y);
    }

    TEST_FIXTURE(CubeMapFixture, AFaceSizeNoTextureMayHave_RegistersWithoutATexture)
    {
        // The size comes from the file; no texture is asked for.
        REQUIRE CHECK(Load(0, 0, 8, 1 << 20));
        logtest::LogCapture log;
        Add(0, 1);
        const std::string expected = "Failed to allocate texture for cube map: 0x" + std::string(Hash128ToString(CubeHash(0)).c_str());
        CHECK_EQUAL(1u, CountOf(log.Text(), expected));
        CHECK(KitHas(0));
        // No record exists under the index, yet the kit and the loaded list both count the cube
        // map.
        CHECK(manager->GetCubemap(1) == nullptr);
        CHECK_EQUAL(1u, manager->GetLoadedCubeMaps().size());
    }
}
