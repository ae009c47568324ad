#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/AI/Internal/HeightMesh/HeightMeshQuery.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/NavMeshSceneDataRegistry.h"
#include "Runtime/AI/Internal/Tests/NavDataTestSupport.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <vector>

namespace
{
    using navtest::Blob;
    using navtest::GridTile;

    const char kIncompatible[] = "Loading additional NavMesh failed. NavMeshes must be baked using identical bake settings.";

    dtNavMeshQuery* NoQuery(const dtNavMesh*, int)
    {
        return nullptr;
    }

    struct ManagerFixture : navtest::NavDataFixture
    {
        std::vector<int> LayerIDs() const
        {
            std::vector<int> ids;
            for (const auto& layer : manager.GetLayers())
                ids.push_back(layer.first);
            return ids;
        }
        bool Empty() const
        {
            return manager.GetNavMesh() == nullptr && manager.GetNavMeshQuery() == nullptr &&
                   manager.GetHeightMeshQuery() == nullptr && manager.GetLayers().empty();
        }
        bool HasTile(int layer, int x, int y) const
        {
            return manager.GetNavMesh() != nullptr && manager.GetNavMesh()->getTileRefAt(layer, x, y) != 0;
        }

        // Made after the data, so gone before it.
        NavMeshManager manager;
    };
}

SUITE(NavMeshManagerTests)
{
    TEST_FIXTURE(ManagerFixture, LayerIDsStartAtOne_RiseAndStartOverOnceEmpty)
    {
        NavMeshData* a = MakeData({GridTile(0, 0)});
        NavMeshData* b = MakeData({GridTile(1, 0)});
        CHECK(manager.LoadData(a));
        CHECK(manager.LoadData(b));
        CHECK(LayerIDs() == std::vector<int>({1, 2}));
        CHECK(HasTile(1, 0, 0) && HasTile(2, 1, 0));
        CHECK_EQUAL(a->GetInstanceID(), manager.GetNavMeshDataInstanceID(0));
        CHECK_EQUAL(b->GetInstanceID(), manager.GetNavMeshDataInstanceID(1));
        CHECK_EQUAL(0, manager.GetNavMeshDataInstanceID(2));

        manager.UnloadData(1);
        CHECK(LayerIDs() == std::vector<int>({2}));
        CHECK(!HasTile(1, 0, 0) && HasTile(2, 1, 0));
        // Unknown layers are passed over.
        manager.UnloadData(7);
        manager.UnloadData(2);
        CHECK(Empty());

        CHECK(manager.LoadData(b));
        CHECK(LayerIDs() == std::vector<int>({1}));
    }

    TEST_FIXTURE(ManagerFixture, AssetNamedByTwoScenes_IsOneLayerUntilTheLastSceneGoes)
    {
        NavMeshData* shared = MakeData({GridTile(0, 0)});
        manager.LoadNavMeshData(10, shared);
        manager.LoadNavMeshData(11, shared);
        CHECK_EQUAL(1u, manager.GetLayerCount());
        CHECK_EQUAL(2u, manager.GetSceneDataRegistry().GetEntries().size());

        manager.UnloadNavMeshData(10);
        CHECK_EQUAL(1u, manager.GetLayerCount());
        CHECK(HasTile(1, 0, 0));
        manager.UnloadNavMeshData(11);
        CHECK(Empty());
        CHECK(manager.GetSceneDataRegistry().GetEntries().empty());
    }

    TEST_FIXTURE(ManagerFixture, NullDataAndDataWithoutTiles_LoadNothing)
    {
        manager.LoadNavMeshData(3, nullptr);
        CHECK(manager.GetSceneDataRegistry().GetEntries().empty());
        NavMeshData* none = MakeData({});
        CHECK(!manager.LoadData(none));
        CHECK(Empty());
        CHECK(manager.GetCrowd() == nullptr);
    }

    TEST_FIXTURE(ManagerFixture, IncompatibleSecondAsset_IsRefusedAndNotRetried_LoadedLayersStay)
    {
        NavMeshData* first = MakeData({GridTile(0, 0)});
        NavMeshData* wider = MakeData({GridTile(1, 0)}, navtest::Params(10.0F, 0.6F));
        NavMeshParams otherCell = navtest::Params();
        otherCell.cellSize = 0.3F;
        NavMeshData* sameButCell = MakeData({GridTile(2, 0)}, otherCell);

        manager.LoadNavMeshData(1, first);
        ExpectLogMessageTriggeredByTest(LogType_Error, kIncompatible);
        manager.LoadNavMeshData(2, wider);
        CHECK(LayerIDs() == std::vector<int>({1}));
        CHECK(HasTile(1, 0, 0));
        // Named again while its first pair is registered: not tried again
        // (a second message would fail the test).
        manager.LoadNavMeshData(3, wider);
        CHECK_EQUAL(3u, manager.GetSceneDataRegistry().GetEntries().size());

        manager.LoadNavMeshData(4, sameButCell);
        CHECK(LayerIDs() == std::vector<int>({1, 2}));
        CHECK(manager.TileDataConforms(*sameButCell));
        CHECK(!manager.TileDataConforms(*wider));
    }

    TEST_FIXTURE(ManagerFixture, QueryAllocationFailure_IsReportedAndLeavesTheEmptyState)
    {
        manager.SetQueryAllocator(&NoQuery);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Creating NavMesh failed: 'Query allocation'");
        CHECK(!manager.LoadData(MakeData({GridTile(0, 0)})));
        CHECK(Empty());

        manager.SetQueryAllocator(nullptr);
        CHECK(manager.LoadData(MakeData({GridTile(0, 0)})));
        CHECK(LayerIDs() == std::vector<int>({1}));
    }

    TEST_FIXTURE(ManagerFixture, RefusedTile_IsReportedAndItsLayerLeavesNoTiles)
    {
        Blob wrongMagic = GridTile(1, 1);
        wrongMagic[0] ^= 0xFF;
        Blob wrongVersion = GridTile(1, 1);
        wrongVersion[4] = 15;
        Blob cut = GridTile(1, 1);
        cut.resize(cut.size() - 8);
        const struct
        {
            Blob* bad;
            const char* message;
        } cases[] = {
            {&wrongMagic, "Loading NavMesh failed - wrong format. Please rebake the NavMesh."},
            {&wrongVersion, "Loading NavMesh failed - wrong format. Please rebake the NavMesh."},
            {&cut, "Loading NavMesh tile #2 failed. Error code: "},
        };
        for (const auto& c : cases)
        {
            // Alone: back to the empty state.
            ExpectLogMessageTriggeredByTest(LogType_Error, c.message);
            CHECK(!manager.LoadData(MakeData({GridTile(1, 0), Blob(), *c.bad})));
            CHECK(Empty());

            // Beside a loaded layer: that one stays, the new one's first tile is gone again.
            CHECK(manager.LoadData(MakeData({GridTile(0, 0)})));
            ExpectLogMessageTriggeredByTest(LogType_Error, c.message);
            CHECK(!manager.LoadData(MakeData({GridTile(1, 0), Blob(), *c.bad})));
            CHECK(LayerIDs() == std::vector<int>({1}));
            CHECK(HasTile(1, 0, 0));
            CHECK(!HasTile(2, 1, 0));
            manager.Cleanup();
        }
    }

    TEST_FIXTURE(ManagerFixture, AfterTheLastUnload_CrowdSettingsAreTheDefaultsAgain)
    {
        NavMeshData* data = MakeData({GridTile(0, 0)});
        CHECK(manager.LoadData(data));
        manager.SetAvoidancePredictionTime(5.0F);
        manager.SetPathfindingIterationsPerFrame(7);
        REQUIRE CHECK(manager.GetCrowd() != nullptr);
        CHECK_EQUAL(5.0F, manager.GetCrowd()->avoidancePredictionTime);
        manager.UnloadData(1);
        CHECK_EQUAL(2.0F, manager.GetAvoidancePredictionTime());
        CHECK_EQUAL(100, manager.GetPathfindingIterationsPerFrame());
        // The crowd stays, for the next mesh.
        CHECK(manager.GetCrowd() != nullptr);
    }

    TEST_FIXTURE(ManagerFixture, CrowdSettings_NegativeOrNaNStoreZero_InTheCrowdToo)
    {
        CHECK(manager.LoadData(MakeData({GridTile(0, 0)})));
        REQUIRE CHECK(manager.GetCrowd() != nullptr);
        const float times[] = {-1.0F, std::nanf("")};
        for (float time : times)
        {
            manager.SetAvoidancePredictionTime(time);
            CHECK_EQUAL(0.0F, manager.GetAvoidancePredictionTime());
            CHECK_EQUAL(0.0F, manager.GetCrowd()->avoidancePredictionTime);
        }
        manager.SetPathfindingIterationsPerFrame(-5);
        CHECK_EQUAL(0, manager.GetPathfindingIterationsPerFrame());
        CHECK_EQUAL(0, manager.GetCrowd()->pathfindingIterationsPerFrame);
    }

    TEST_FIXTURE(ManagerFixture, FirstMesh_SetsExtentsHeightQueryAndAvoidanceSets)
    {
        CHECK(manager.LoadData(MakeData({GridTile(0, 0)})));
        CHECK_EQUAL(0.5F, manager.GetQueryExtents().x);
        CHECK_EQUAL(2.0F, manager.GetQueryExtents().y);
        CHECK_EQUAL(0.5F, manager.GetQueryExtents().z);
        REQUIRE CHECK(manager.GetHeightMeshQuery() != nullptr);
        CHECK_CLOSE(0.525F, manager.GetHeightMeshQuery()->GetProbeOffset(), 1e-6F);
        const dtCrowd& crowd = *manager.GetCrowd();
        const uint8_t sampling[5][3] = {{0, 0, 0}, {5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        const dtObstacleAvoidanceParams& base = *crowd.getObstacleAvoidanceParams(0);
        for (int set = 1; set < 5; ++set)
        {
            const dtObstacleAvoidanceParams& p = *crowd.getObstacleAvoidanceParams(set);
            CHECK_EQUAL(int(sampling[set][0]), int(p.sampleDirections));
            CHECK_EQUAL(int(sampling[set][1]), int(p.sampleRings));
            CHECK_EQUAL(int(sampling[set][2]), int(p.refineIterations));
            CHECK_EQUAL(base.desiredVelocityWeight, p.desiredVelocityWeight);
        }
    }

    TEST_FIXTURE(ManagerFixture, LayerData_BringsHeightDataAndLinks_UnloadTakesThemOut)
    {
        NavMeshData* base = MakeData({GridTile(0, 0)});
        NavMeshData* linked = MakeData({GridTile(1, 0)});
        HeightMeshData mesh;
        const Vector3f vertices[] = {Vector3f(10, 1, 0), Vector3f(10, 1, 10), Vector3f(20, 1, 0)};
        mesh.m_Vertices.assign(vertices, vertices + 3);
        const int32_t indices[] = {0, 1, 2};
        mesh.m_Indices.assign(indices, indices + 3);
        linked->EditHeightMeshes().push_back(mesh);
        AutoOffMeshLinkData link;
        link.m_Start = Vector3f(12, 0, 2);
        link.m_End = Vector3f(18, 0, 2);
        link.m_Radius = 0.5F;
        link.m_Area = 2;
        link.m_LinkDirection = 1;
        linked->EditOffMeshLinks().push_back(link);
        // An area past the table is damaged data: skipped.
        link.m_Area = 40;
        linked->EditOffMeshLinks().push_back(link);

        CHECK(manager.LoadData(base));
        CHECK(!manager.GetHeightMeshQuery()->HasHeightData());
        CHECK(manager.LoadData(linked));
        CHECK(manager.GetHeightMeshQuery()->HasHeightData());
        const NavMeshManager::LayerData& layer = manager.GetLayers().at(2);
        REQUIRE CHECK_EQUAL(1u, layer.connections.size());
        const dtOffMeshConnection* connection = manager.GetNavMesh()->getOffMeshConnection(layer.connections[0]);
        REQUIRE CHECK(connection != nullptr);
        CHECK_EQUAL(4u, connection->flags);
        CHECK_EQUAL(2, int(connection->area));
        CHECK_EQUAL(1, int(connection->bidirectional));
        CHECK_EQUAL(-1.0F, connection->costModifier);
        const dtRef ref = layer.connections[0];

        manager.UnloadData(2);
        CHECK(manager.GetNavMesh()->getOffMeshConnection(ref) == nullptr);
        CHECK(!manager.GetHeightMeshQuery()->HasHeightData());
        CHECK(HasTile(1, 0, 0) && !HasTile(2, 1, 0));
    }

    TEST_FIXTURE(ManagerFixture, PurgeData_UnloadsItsLayersAndForgetsEveryScenePairedWithIt)
    {
        NavMeshData* a = MakeData({GridTile(0, 0)});
        NavMeshData* b = MakeData({GridTile(1, 0)});
        manager.LoadNavMeshData(1, a);
        manager.LoadNavMeshData(2, a);
        manager.LoadNavMeshData(2, b);
        manager.LoadNavMeshData(3, b);
        manager.PurgeData(a);
        CHECK(LayerIDs() == std::vector<int>({2}));
        // Scenes 1 and 2 are forgotten with all their pairs; scene 3 stays.
        const auto& entries = manager.GetSceneDataRegistry().GetEntries();
        REQUIRE CHECK_EQUAL(1u, entries.size());
        CHECK_EQUAL(3, entries[0].sceneHandle);
    }

    TEST_FIXTURE(ManagerFixture, SourceTiles_AreListedFoundRemovedAndRestored)
    {
        NavMeshData* data = MakeData({GridTile(0, 0), Blob(), GridTile(1, 0), Blob(8, 0)});
        // A record too short for a header is refused when added; without it
        // the rest loads.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Loading NavMesh tile #3 failed. Error code: ");
        CHECK(!manager.LoadData(data));
        navtest::SetTiles(*data, {GridTile(0, 0), Blob(), GridTile(1, 0)});
        CHECK(manager.LoadData(data));

        dynamic_array<NavMeshManager::TileLocation> locations(kMemTempAlloc);
        manager.GetSourceTileDataBounds(locations);
        REQUIRE CHECK_EQUAL(2u, locations.size());
        CHECK_EQUAL(1, locations[1].x);
        CHECK_EQUAL(1, locations[1].layer);
        CHECK_EQUAL(10.0F, locations[1].bounds.m_Min.x);

        const NavMeshTileData* source = manager.GetSourceTileDataAt(1, 1, 0);
        CHECK(source == &data->GetNavMeshTiles()[2]);
        CHECK(manager.GetSourceTileDataAt(1, 5, 5) == nullptr);
        CHECK(manager.GetSourceTileDataAt(9, 1, 0) == nullptr);

        manager.RemoveTileAt(1, 1, 0);
        CHECK(!HasTile(1, 1, 0));
        manager.RestoreTileAt(1, 1, 0);
        REQUIRE CHECK(HasTile(1, 1, 0));
        CHECK(manager.GetNavMesh()->getTileAt(1, 1, 0)->data == source->m_MeshData.data());
        // Restoring what is already there changes nothing.
        const dtRef before = manager.GetNavMesh()->getTileRefAt(1, 1, 0);
        manager.RestoreTileAt(1, 1, 0);
        CHECK_EQUAL(before, manager.GetNavMesh()->getTileRefAt(1, 1, 0));
    }
}
