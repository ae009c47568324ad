/*
 * Runs obstacles through the navigation manager and checks which tiles get carved, when they
 * return to their source data and what happens if the data is unloaded midway. Each frame has two
 * halves: the post-script update schedules tiles, and the next frame's update puts the results in
 * place. Tests that only need the number of scheduled tiles call Frame, while those that look into
 * the pending tiles run the halves themselves. The final test checks the ordering of carve data
 * directly, without a manager.
 */
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/AI/Internal/Components/Tests/NavComponentTestFixture.h"
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/Obstacles/NavMeshCarving.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

namespace
{
    // LoadTwoTiles has to run before the tile helpers, because it sets the layer they look in and
    // loads the mesh they read.
    struct CarvingFixture : navtest::ComponentFixture
    {
        // Two tiles far apart: x 0..10 and 30..40, z 0..10.
        void LoadTwoTiles()
        {
            CHECK(manager.LoadData(MakeData({navtest::GridTile(0, 0, 4), navtest::GridTile(3, 0, 4)})));
            layer = manager.GetLayers().begin()->first;
        }

        NavMeshObstacle& NewCarver(const Vector3f& position, bool onlyStationary = true)
        {
            NavMeshObstacle& obstacle = New<NavMeshObstacle>(position);
            obstacle.SetCarving(true);
            obstacle.SetCarveOnlyStationary(onlyStationary);
            return obstacle;
        }

        // Post-script work, then the next frame's update that applies it.
        size_t Frame()
        {
            // The count is taken between the two updates, when the first has scheduled its tiles
            // and the second has not yet applied them.
            manager.UpdatePostScriptFrame(0.1F);
            const size_t scheduled = manager.GetCarving()->GetPendingTiles().size();
            manager.UpdateFrame(0.1F);
            return scheduled;
        }

        const dtMeshTile* Tile(int x) const
        {
            // A zero reference means there is no tile at that place, which callers see as null.
            const dtRef ref = manager.GetNavMesh()->getTileRefAt(layer, x, 0);
            return ref != 0 ? manager.GetNavMesh()->getTileByRef(ref) : nullptr;
        }

        // Compares addresses, not contents: an uncarved tile points straight at the source asset's
        // bytes, while a carved one has data of its own. A missing tile also gives false, so a
        // test for "carved" should check Tile(x) as well.
        bool IsSource(int x) const
        {
            const dtMeshTile* tile = Tile(x);
            const NavMeshTileData* source = manager.GetSourceTileDataAt(layer, x, 0);
            return tile != nullptr && source != nullptr && tile->data == source->m_MeshData.data();
        }

        // Returns a copy, so the result can still be compared after a later frame has replaced the
        // tile. A missing tile gives an empty vector.
        std::vector<unsigned char> Bytes(int x) const
        {
            const dtMeshTile* tile = Tile(x);
            return tile != nullptr ? std::vector<unsigned char>(tile->data, tile->data + tile->dataSize)
                                   : std::vector<unsigned char>();
        }

        int layer = 0;
    };
}

SUITE(NavMeshCarvingTests)
{
    TEST_FIXTURE(CarvingFixture, RestingObstacle_IsCarvedOnce_AndLeavesTheCrowd)
    {
        LoadTwoTiles();
        NewCarver(Vector3f(5.0F, 0.0F, 5.0F));
        CHECK_EQUAL(1u, Frame());
        CHECK(!IsSource(0) && Tile(0) != nullptr);
        CHECK(IsSource(3));
        // Once carved, the obstacle holds a carve handle and no crowd handle.
        CHECK_EQUAL(-1, manager.GetObstacles()[0].crowdHandle);
        CHECK(manager.GetObstacles()[0].carveHandle != -1);
        // Nothing changed: nothing scheduled.
        CHECK_EQUAL(0u, Frame());
        CHECK_EQUAL(0u, Frame());
    }

    TEST_FIXTURE(CarvingFixture, MovingToAFarTile_RestoresTheOldOne_AndCarvesTheNew)
    {
        LoadTwoTiles();
        // With the stationary-only option off, the obstacle is carved at its new place in the very
        // frame after it moves.
        NavMeshObstacle& obstacle = NewCarver(Vector3f(5.0F, 0.0F, 5.0F), false);
        Frame();
        REQUIRE CHECK(!IsSource(0));
        TransformOf(obstacle).SetPosition(Vector3f(35.0F, 0.0F, 5.0F));
        // One tile is scheduled to lose the obstacle and the other to gain it.
        CHECK_EQUAL(2u, Frame());
        CHECK(IsSource(0));
        CHECK(!IsSource(3) && Tile(3) != nullptr);
    }

    TEST_FIXTURE(CarvingFixture, RemovingOneOfTwo_KeepsTheTileCarved_RemovingBothRestoresIt)
    {
        LoadTwoTiles();
        NavMeshObstacle& first = NewCarver(Vector3f(3.0F, 0.0F, 5.0F));
        NavMeshObstacle& second = NewCarver(Vector3f(7.0F, 0.0F, 5.0F));
        Frame();
        const std::vector<unsigned char> both = Bytes(0);
        first.GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        // The halves run separately here so that the pending tile can be inspected: it is
        // scheduled once, with only the second obstacle left to carve.
        manager.UpdatePostScriptFrame(0.1F);
        REQUIRE CHECK_EQUAL(1u, manager.GetCarving()->GetPendingTiles().size());
        CHECK_EQUAL(1u, manager.GetCarving()->GetPendingTiles()[0].carveData.size());
        manager.UpdateFrame(0.1F);
        CHECK(!IsSource(0));
        CHECK(Bytes(0) != both);
        second.GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        // The tile is scheduled even though nothing is left to carve in it; that is how it gets
        // back to its source data.
        CHECK_EQUAL(1u, Frame());
        CHECK(IsSource(0));
    }

    TEST_FIXTURE(CarvingFixture, RegistrationOrder_DoesNotChangeTheTile)
    {
        LoadTwoTiles();
        const Vector3f a(3.0F, 0.0F, 4.0F), b(7.0F, 0.0F, 6.0F);
        std::vector<unsigned char> results[2];
        // The first pass registers a and then b, the second b and then a. Both passes must produce
        // the same bytes.
        for (int order = 0; order < 2; ++order)
        {
            NavMeshObstacle& one = NewCarver(order == 0 ? a : b);
            NavMeshObstacle& two = NewCarver(order == 0 ? b : a);
            Frame();
            results[order] = Bytes(0);
            one.GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
            two.GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
            Frame();
            // The second pass has to begin from the uncarved tile, or the comparison would mean
            // nothing.
            REQUIRE CHECK(IsSource(0));
        }
        // Two missing tiles would give two empty vectors, which compare equal.
        CHECK(!results[0].empty());
        CHECK(results[0] == results[1]);
    }

    TEST_FIXTURE(CarvingFixture, TileBoundsWiden_ByTheAgentRadiusSidewaysAndHeightUp)
    {
        LoadTwoTiles();
        // Radius 0.5: tiles reach 0.7075 past their sides, 2 above their top.
        struct Case
        {
            Vector3f position;
            size_t scheduled;
        } cases[] = {
            {Vector3f(10.9F, 0.0F, 5.0F), 1},
            {Vector3f(11.0F, 0.0F, 5.0F), 0},
            {Vector3f(5.0F, 2.5F, 5.0F), 1},
            {Vector3f(5.0F, 3.5F, 5.0F), 0},
        };
        for (const Case& c : cases)
        {
            NavMeshObstacle& obstacle = NewCarver(c.position);
            // With these extents the side nearest the tile is at 10.9 - 0.2 = 10.7, within
            // 10.7075, while 11.0 gives 10.8 and misses. Upwards, 2.5 - 0.75 = 1.75 is below 2,
            // while 3.5 gives 2.75 and misses.
            obstacle.SetExtents(Vector3f(0.2F, 0.75F, 0.2F));
            manager.UpdatePostScriptFrame(0.1F);
            // A reused slot releases its last user's region too, so count the
            // tiles this obstacle is carved into.
            size_t carvedInto = 0;
            for (const NavMeshCarving::CarveDataArrays& tile : manager.GetCarving()->GetPendingTiles())
                carvedInto += tile.carveData.size();
            CHECK_EQUAL(c.scheduled, carvedInto);
            manager.UpdateFrame(0.1F);
            // Take the obstacle out and let a full frame pass, so that it is not carved alongside
            // the next case.
            obstacle.GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
            Frame();
        }
    }

    TEST_FIXTURE(CarvingFixture, UnloadWhileTileJobsRun_WaitsForThemFirst)
    {
        LoadTwoTiles();
        // Six obstacles stand in the first tile, from x = 1.5 to 7.5, and one in the far tile, so
        // two tiles are pending.
        for (int i = 0; i < 6; ++i)
            NewCarver(Vector3f(1.5F + 1.2F * (float)i, 0.0F, 5.0F));
        NewCarver(Vector3f(35.0F, 0.0F, 5.0F));
        manager.UpdatePostScriptFrame(0.1F);
        REQUIRE CHECK_EQUAL(2u, manager.GetCarving()->GetPendingTiles().size());
        // Playing: the jobs are still in flight when the data goes.
        UnloadAll();
        CHECK(manager.GetNavMesh() == nullptr);
        CHECK(manager.GetCarving() == nullptr);
        // The obstacle records outlive the mesh, but must not keep handles into the carving that
        // went with it. They are also why the reload below schedules both tiles again.
        for (const NavMeshManager::ObstacleRecord& record : manager.GetObstacles())
            CHECK_EQUAL(-1, record.carveHandle);
        // Loading again carves afresh.
        LoadTwoTiles();
        CHECK_EQUAL(2u, Frame());
        CHECK(!IsSource(0) && !IsSource(3));
    }

    TEST(CompareCarveData_OrdersByPositionThenLargerExtents)
    {
        NavMeshCarveData a = {}, b = {};
        // Equal x leaves the decision to z, where 2 comes before 3. The heights 5 and 0 would give
        // the opposite answer if y were compared ahead of z.
        a.center = Vector3f(1.0F, 5.0F, 2.0F);
        b.center = Vector3f(1.0F, 0.0F, 3.0F);
        CHECK(NavMeshCarving::CompareCarveData(a, b));
        CHECK(!NavMeshCarving::CompareCarveData(b, a));
        b.center = a.center;
        a.extents = Vector3f(1.0F, 1.0F, 1.0F);
        CHECK(NavMeshCarving::CompareCarveData(a, b));
        CHECK(!NavMeshCarving::CompareCarveData(b, a));
        b.extents = a.extents;
        // Equal items must not come before each other, as a sort's comparison requires.
        CHECK(!NavMeshCarving::CompareCarveData(a, b));
    }
}
