/*
 * Runs RadiosityDataManager against small GI files that a GIDataBuilder writes into a temporary
 * folder. Systems and probe sets are added from file, wait as pending, become committed through
 * AppendPending, and are then purged or removed. The tests check at these steps which hash set
 * holds an entry and whether its data still exist. Other tests delete a file first, to show which
 * failed reads drop an entry and which leave it, or look at the texture buffers made on first use.
 */
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"

#include "Platform/GIKit/GeoRGBXTexture.h"
#include "Runtime/GI/ChartMask.h"
#include "Runtime/GI/ProbeSetPositions.h"
#include "Runtime/GI/testing/GIDataBuilder.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
    struct ManagerFixture
    {
        // Both systems get a full set of files here; a test that needs a gap deletes a file again.
        // Probe sets and cube maps are written by the tests that use them.
        ManagerFixture() : builder(folder.Path()), folderText(folder.Path().c_str()), a(1, 10), b(2, 20)
        {
            builder.WriteSystem(a);
            builder.WriteSystem(b);
        }
        // Runs for both hashes whatever the test loaded, so the three Remove calls must accept a
        // hash that has no entry, or whose entry the test already removed.
        ~ManagerFixture()
        {
            // The owner removes every entry before the manager goes.
            for (const Hash128& hash : {a, b})
            {
                manager.RemoveSystemCoreData(hash);
                manager.RemoveProbeSetData(hash);
                manager.RemoveCubeMapData(hash);
            }
        }

        // Stops at the first failed read. AddRadiosityData is the step that makes the system
        // pending; the other three only fill in fields of the entry.
        bool AddWholeSystem(const Hash128& hash)
        {
            return manager.AddInputWorkspace(folderText, hash) && manager.AddVisibilityData(folderText, hash) &&
                   manager.AddRadiosityData(folderText, hash) && manager.AddAlbedoData(folderText, hash);
        }

        RadiosityDataManager::HashSet Set(std::initializer_list<Hash128> hashes)
        {
            RadiosityDataManager::HashSet set;
            for (const Hash128& hash : hashes)
                set.push_back(hash);
            return set;
        }

        // The order of the fields matters: the folder scope, the builder and folderText are all
        // built from folder, so it must come first. Being first, it is also destroyed last, after
        // the manager and the scope that refer to its files or path.
        logtest::TemporaryFolder folder;
        gitest::CurrentFolderScope inData{folder.Path()};
        gitest::GIDataBuilder builder;
        core::string folderText;
        Hash128 a, b;
        RadiosityDataManager manager;
    };
}

SUITE(RadiosityDataManagerTests)
{
    TEST_FIXTURE(ManagerFixture, Systems_GoFromPendingToCommitted_AndPurgeOnlyCommittedOnes)
    {
        REQUIRE CHECK(AddWholeSystem(a));
        // Read again, a field replaces the old one (the leak check sees a lost one).
        CHECK(manager.AddInputWorkspace(folderText, a));
        // The same replacement for the material data, which is loaded and released by other code
        // than the input workspace.
        CHECK(manager.AddAlbedoData(folderText, a));
        CHECK(manager.GetPendingSystemHashes().exists(a));
        CHECK(!manager.GetSystemHashes().exists(a));
        // Pending systems take no part in a purge.
        manager.PurgeSystems(Set({}));
        // The keep set was empty, so a committed entry would be gone now; only being pending saved
        // this one.
        CHECK(manager.GetSystemData(a) != nullptr);

        manager.AppendPending();
        CHECK(manager.GetPendingSystemHashes().empty());
        CHECK(manager.GetSystemHashes().exists(a));
        SystemCoreData copy;
        // FindSystemCoreData fills a copy of the struct. The pointers in it still belong to the
        // manager, so the copy must not release them.
        CHECK(manager.FindSystemCoreData(a, copy));
        CHECK(copy.radSystemCore != nullptr && copy.systemTexture != nullptr && copy.chartMask != nullptr &&
              copy.inputWorkspace != nullptr && copy.visibilityData != nullptr && copy.materialData != nullptr);

        REQUIRE CHECK(AddWholeSystem(b));
        manager.AppendPending();
        manager.PurgeSystems(Set({a, b}));
        CHECK(manager.GetSystemData(a) != nullptr && manager.GetSystemData(b) != nullptr);
        // Leaving a out of the keep set must clear both its data and its committed hash. If the
        // hash stayed, it would name a system that has no data.
        manager.PurgeSystems(Set({b}));
        CHECK(manager.GetSystemData(a) == nullptr);
        CHECK(!manager.GetSystemHashes().exists(a));
        CHECK(manager.GetSystemData(b) != nullptr);

        // Removing a pending system takes it out of the pending set too.
        REQUIRE CHECK(AddWholeSystem(a));
        manager.RemoveSystemCoreData(a);
        CHECK(manager.GetSystemData(a) == nullptr);
        CHECK(!manager.GetPendingSystemHashes().exists(a));
    }

    TEST_FIXTURE(ManagerFixture, MissingFiles_DropOrKeepTheEntryAsTheReadOrderSays)
    {
        // Captures the expected errors, so that they can be counted and searched below.
        logtest::LogCapture log;
        // No chart mask: the whole entry goes, the input workspace with it.
        builder.RemoveFile(a, "ecm");
        CHECK(manager.AddInputWorkspace(folderText, a));
        // The core and the texture are still on disk, so the read gets as far as the chart mask
        // before it fails. By then the entry is partly filled, and all of it is dropped.
        CHECK(!manager.AddRadiosityData(folderText, a));
        CHECK(manager.GetSystemData(a) == nullptr);
        CHECK(log.Text().find("Failed opening GI file: '") != std::string::npos);
        CHECK_EQUAL(1u, log.Count());

        // No core: what was there stays.
        builder.RemoveFile(b, "rsc.sse");
        // The core's file name carries the platform postfix, hence "rsc.sse" above, while the
        // chart mask's is plain "ecm".
        CHECK(manager.AddInputWorkspace(folderText, b));
        CHECK(!manager.AddRadiosityData(folderText, b));
        const SystemCoreData* entry = manager.GetSystemData(b);
        REQUIRE CHECK(entry != nullptr);
        CHECK(entry->inputWorkspace != nullptr);
        // Covers both failures: neither the dropped a nor the half-loaded b may be left waiting
        // for AppendPending.
        CHECK(manager.GetPendingSystemHashes().empty());
    }

    TEST_FIXTURE(ManagerFixture, TextureData_IsMadeOnDemandAtHalfTheOutputSize)
    {
        // No visibility data is loaded in this test: the texture data need only the core, the
        // input workspace and the material data.
        REQUIRE CHECK(manager.AddInputWorkspace(folderText, a));
        REQUIRE CHECK(manager.AddRadiosityData(folderText, a));
        SystemCoreData* entry = manager.GetSystemData(a);
        REQUIRE CHECK(entry != nullptr);
        // Without material data nothing is allocated.
        CHECK(entry->GetAlbedoTextureData() == nullptr);
        // A refused request must leave nothing half made, so the kit's workspace and buffer are
        // still null too.
        CHECK(entry->dynamicMaterialWorkspace == nullptr && entry->albedoBuffer == nullptr);

        REQUIRE CHECK(manager.AddAlbedoData(folderText, a));
        entry = manager.GetSystemData(a);
        uint8_t* albedo = entry->GetAlbedoTextureData();
        REQUIRE CHECK(albedo != nullptr);
        int width = -1, height = -1;
        CHECK(entry->GetAlbedoSize(width, height));
        CHECK_EQUAL(2, width);
        CHECK_EQUAL(2, height);
        // Four bytes a texel: 2 * 2 * 4 = 16 bytes, all of which must start at zero.
        for (int i = 0; i < width * height * 4; ++i)
            CHECK_EQUAL(0, albedo[i]);
        CHECK(entry->GetEmissiveBuffer() != nullptr && entry->GetDynamicMaterialWorkspace() != nullptr);
        // The albedo buffer starts as the input workspace's one white entry.
        const float* colours = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(entry->GetAlbedoBuffer()) + 16);
        CHECK_EQUAL(1.0f, colours[0]);

        manager.ReleaseTextureData();
        // The cast picks the const overload, which never allocates and so can show the null. The
        // non-const call on the next line makes the buffer again.
        CHECK(static_cast<const SystemCoreData*>(entry)->GetAlbedoTextureData() == nullptr);
        CHECK(entry->GetAlbedoTextureData() != nullptr);

        SystemCoreData empty;
        // 7 is a marker: without a core the call must fail and leave the outputs as they were.
        width = height = 7;
        CHECK(!empty.GetAlbedoSize(width, height));
        CHECK_EQUAL(7, width);
    }

    TEST_FIXTURE(ManagerFixture, ProbeSets_AreCompleteOrAbsent)
    {
        // Four floats make one position, hence the size of 1 below.
        builder.WriteProbeSet(a, {1, 2, 3, 0});
        CHECK(manager.AddProbeSetData(folderText, a));
        const ProbeSetData* data = manager.GetProbeSetData(a);
        REQUIRE CHECK(data != nullptr);
        CHECK(data->probeSetCore != nullptr);
        CHECK_EQUAL(1u, data->positions->positions.size());
        manager.AppendPending();
        CHECK(manager.GetProbeSetHashes().exists(a));

        logtest::LogCapture log;
        // Only the positions file is taken away. The probe set core can still be read, yet no
        // entry may remain with the core alone.
        builder.WriteProbeSet(b, {});
        builder.RemoveFile(b, "pos");
        CHECK(!manager.AddProbeSetData(folderText, b));
        CHECK(manager.GetProbeSetData(b) == nullptr);
        CHECK_EQUAL(1u, log.Count());

        // a was committed by AppendPending above, so an empty keep set removes it.
        manager.PurgeProbeSets(Set({}));
        CHECK(manager.GetProbeSetData(a) == nullptr);
    }

    TEST_FIXTURE(ManagerFixture, CubeMaps_KeepHashesAndDataApart)
    {
        builder.WriteCubeMap(a);
        Matrix4x4f matrix;
        matrix.SetIdentity();
        // Element 12 is 0 in an identity matrix, so reading back 5 shows that the given matrix was
        // stored.
        matrix[12] = 5.0f;
        CHECK(manager.AddCubeMapData(folderText, a, 3, matrix));
        REQUIRE CHECK(manager.GetCubeMapData(a) != nullptr);
        CHECK_EQUAL(5.0f, manager.GetCubeMapData(a)->matrix[12]);
        CHECK_EQUAL(3, manager.GetCubeMapHashes().find(a)->value);

        manager.PurgeCubeMaps(Set({}));
        CHECK(!manager.GetCubeMapHashes().exists(a));
        CHECK(manager.GetCubeMapData(a) != nullptr);

        // The data outlived the purge, so this adds over an existing entry and puts the hash back.
        // The removal that follows is the reverse of the purge: the data go and the hash stays.
        CHECK(manager.AddCubeMapData(folderText, a, 3, matrix));
        manager.RemoveCubeMapData(a);
        CHECK(manager.GetCubeMapData(a) == nullptr);
        CHECK(manager.GetCubeMapHashes().exists(a));
    }
}
