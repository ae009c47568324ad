#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"
#include "Runtime/AI/Internal/NavMeshHit.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/NavMeshPath.h"
#include "Runtime/AI/Internal/Tests/NavDataTestSupport.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace
{
    using navtest::Blob;
    using navtest::GridTile;

    // A tile with one 10 x 10 square polygon, flags 1 and area 3.
    Blob SquareTile(int x, int y, float height = 0.0F)
    {
        NavTileBuilder builder(x, y, 10.0F);
        builder.AddSquare(x * 10.0F, y * 10.0F, x * 10.0F + 10.0F, y * 10.0F + 10.0F, height);
        builder.Polygon(0).area = 3;
        builder.ConnectPolygons(true);
        return builder.Build();
    }

    void CheckNoHit(const NavMeshHit& hit)
    {
        CHECK(std::isinf(hit.position.x) && std::isinf(hit.position.y) && std::isinf(hit.position.z));
        CHECK(hit.normal.x == 0.0F && hit.normal.y == 0.0F && hit.normal.z == 0.0F);
        CHECK(std::isinf(hit.distance) && hit.distance > 0.0F);
        CHECK_EQUAL(0u, hit.mask);
        CHECK_EQUAL(0, hit.hit);
    }

    struct QueryFixture : navtest::NavDataFixture
    {
        // Tiles (0, 0) and (1, 0) joined, (3, 0) apart.
        void LoadTiles() { REQUIRE CHECK(manager.LoadData(MakeData({GridTile(0, 0), GridTile(1, 0), GridTile(3, 0)}))); }

        dtQueryFilter filter;
        NavMeshManager manager;
    };
}

SUITE(NavMeshQueryTests)
{
    TEST_FIXTURE(QueryFixture, WithoutData_EveryQueryFailsWithTheNoHitValues)
    {
        NavMeshHit hit;
        hit.hit = 1;
        CHECK(!manager.Raycast(hit, Vector3f(1, 0, 1), Vector3f(5, 0, 5), filter));
        CheckNoHit(hit);
        hit.hit = 1;
        CHECK(!manager.SamplePosition(hit, Vector3f(1, 0, 1), filter, 5.0F));
        CheckNoHit(hit);
        hit.hit = 1;
        CHECK(!manager.DistanceToEdge(hit, Vector3f(1, 0, 1), filter));
        CheckNoHit(hit);
        dtRef ref = 5;
        Vector3f nearest;
        CHECK(!manager.MapPosition(ref, nearest, Vector3f(1, 0, 1), Vector3f(1, 1, 1), filter));
        CHECK_EQUAL(0u, ref);
        NavMeshPath path;
        CHECK_EQUAL(0, manager.CalculatePolygonPath(path, Vector3f(1, 0, 1), Vector3f(5, 0, 5), filter));
        CHECK_EQUAL(kPathInvalid, path.GetStatus());
        Vector3f corners[4];
        CHECK_EQUAL(0, manager.CalculatePathCorners(corners, 4, path));
        NavMeshManager::Triangulation triangulation;
        triangulation.areas.push_back(1);
        manager.Triangulate(triangulation);
        CHECK(triangulation.areas.empty() && triangulation.indices.empty() && triangulation.vertices.empty());
    }

    TEST_FIXTURE(QueryFixture, Raycast_ReachingTheTargetOrStoppedAtTheBorder)
    {
        LoadTiles();
        NavMeshHit hit;
        CHECK(!manager.Raycast(hit, Vector3f(2, 1, 5), Vector3f(15, 0, 5), filter));
        CHECK_EQUAL(0, hit.hit);
        CHECK_CLOSE(15.0F, hit.position.x, 1e-4F);
        CHECK_CLOSE(0.0F, hit.position.y, 1e-4F);
        // Measured from the source given, not its point on the mesh.
        CHECK_CLOSE(std::sqrt(13.0F * 13.0F + 1.0F), hit.distance, 1e-3F);

        // The joined pair ends at x = 20; tile (3, 0) is not reached.
        CHECK(manager.Raycast(hit, Vector3f(2, 0, 5), Vector3f(32, 0, 5), filter));
        CHECK_EQUAL(1, hit.hit);
        CHECK_CLOSE(20.0F, hit.position.x, 1e-3F);
        CHECK_EQUAL(0.0F, hit.normal.y);
        CHECK_CLOSE(1.0F, std::fabs(hit.normal.x), 1e-4F);
        CHECK_CLOSE(18.0F, hit.distance, 1e-3F);
        // Stopped by an edge with no neighbour.
        CHECK_EQUAL(0u, hit.mask);
    }

    TEST_FIXTURE(QueryFixture, SamplePosition_KeepsTheDistanceFoundAndHonoursTheLimit)
    {
        LoadTiles();
        NavMeshHit hit;
        CHECK(manager.SamplePosition(hit, Vector3f(4, 0.5F, 4), filter, 1.0F));
        CHECK_CLOSE(0.5F, hit.distance, 1e-5F);
        CHECK_CLOSE(0.0F, hit.position.y, 1e-5F);
        CHECK_EQUAL(1u, hit.mask);
        CHECK_EQUAL(1, hit.hit);

        CHECK(!manager.SamplePosition(hit, Vector3f(4, 0.5F, 4), filter, 0.4F));
        CheckNoHit(hit);
        CHECK(manager.SamplePosition(hit, Vector3f(4, 0, 4), filter, 0.0F));
        CHECK_EQUAL(0.0F, hit.distance);
        CHECK(!manager.SamplePosition(hit, Vector3f(4, 0.01F, 4), filter, 0.0F));
    }

    TEST_FIXTURE(QueryFixture, SamplePosition_HeightRefinedPointKeepsTheDistanceFound)
    {
        NavMeshData* data = MakeData({GridTile(0, 0)});
        HeightMeshData mesh;
        const Vector3f vertices[] = {Vector3f(0, 0.3F, 0), Vector3f(0, 0.3F, 10), Vector3f(10, 0.3F, 10), Vector3f(10, 0.3F, 0)};
        mesh.m_Vertices.assign(vertices, vertices + 4);
        const int32_t indices[] = {0, 1, 2, 0, 2, 3};
        mesh.m_Indices.assign(indices, indices + 6);
        mesh.m_Bounds = AABB(Vector3f(5, 0.3F, 5), Vector3f(5, 0, 5));
        data->EditHeightMeshes().push_back(mesh);
        REQUIRE CHECK(manager.LoadData(data));

        NavMeshHit hit;
        CHECK(manager.SamplePosition(hit, Vector3f(4, 0.5F, 4), filter, 1.0F));
        CHECK_CLOSE(0.3F, hit.position.y, 1e-4F);
        CHECK_CLOSE(0.5F, hit.distance, 1e-5F);
        // A ray's end takes the refined height too.
        CHECK(!manager.Raycast(hit, Vector3f(1, 0, 1), Vector3f(6, 0, 6), filter));
        CHECK_CLOSE(0.3F, hit.position.y, 1e-4F);
    }

    TEST_FIXTURE(QueryFixture, DistanceToEdge_FindsTheNearestBorder)
    {
        LoadTiles();
        NavMeshHit hit;
        CHECK(manager.DistanceToEdge(hit, Vector3f(3, 0, 1), filter));
        CHECK_EQUAL(1, hit.hit);
        CHECK_CLOSE(1.0F, hit.distance, 1e-4F);
        CHECK_CLOSE(0.0F, hit.position.z, 1e-4F);
        CHECK(!manager.DistanceToEdge(hit, Vector3f(50, 0, 50), filter));
        CheckNoHit(hit);
    }

    TEST_FIXTURE(QueryFixture, CalculatePolygonPath_NonFiniteInputLeavesThePathUntouched)
    {
        LoadTiles();
        NavMeshPath path;
        path.SetStatus(kPathPartial);
        path.SetTimeStamp(77);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        const Vector3f bad[] = {Vector3f(nan, 0, 1), Vector3f(1, inf, 1), Vector3f(1, 0, -inf)};
        for (const Vector3f& point : bad)
        {
            CHECK_EQUAL(0, manager.CalculatePolygonPath(path, point, Vector3f(5, 0, 5), filter));
            CHECK_EQUAL(0, manager.CalculatePolygonPath(path, Vector3f(5, 0, 5), point, filter));
        }
        CHECK_EQUAL(kPathPartial, path.GetStatus());
        CHECK_EQUAL(77, path.GetTimeStamp());
        CHECK_EQUAL(0, path.GetPolygonCount());
    }

    TEST_FIXTURE(QueryFixture, CalculatePolygonPath_CompleteSamePolygonAndPartial)
    {
        LoadTiles();
        NavMeshPath path;
        const int complete = manager.CalculatePolygonPath(path, Vector3f(1, 0, 1), Vector3f(18, 0, 8), filter);
        CHECK(complete > 1);
        CHECK_EQUAL(complete, path.GetPolygonCount());
        CHECK_EQUAL(kPathComplete, path.GetStatus());
        CHECK_EQUAL(manager.GetNavMesh()->timeStamp(), path.GetTimeStamp());
        CHECK_EQUAL(0u, path.GetPolygonCapacity() % 32);

        CHECK_EQUAL(1, manager.CalculatePolygonPath(path, Vector3f(1, 0, 1), Vector3f(2, 0, 2), filter));
        CHECK_EQUAL(kPathComplete, path.GetStatus());

        // Tile (3, 0) cannot be reached: the path ends on the joined pair,
        // its target moved onto the last polygon.
        const int partial = manager.CalculatePolygonPath(path, Vector3f(1, 0, 5), Vector3f(35, 0, 5), filter);
        CHECK(partial > 0);
        CHECK_EQUAL(kPathPartial, path.GetStatus());
        CHECK_CLOSE(20.0F, path.GetTargetPosition().x, 1e-3F);
        CHECK_CLOSE(5.0F, path.GetTargetPosition().z, 1e-3F);

        // No polygon under the target.
        path.SetStatus(kPathComplete);
        CHECK_EQUAL(0, manager.CalculatePolygonPath(path, Vector3f(1, 0, 5), Vector3f(60, 0, 60), filter));
        CHECK_EQUAL(kPathComplete, path.GetStatus());
    }

    TEST(ReservePolygons_GrowsInStepsOf32AndNeverWraps)
    {
        const struct
        {
            size_t count;
            size_t capacity;
        } cases[] = {{1, 32}, {32, 32}, {33, 64}, {0, 64}};
        NavMeshPath path;
        for (const auto& c : cases)
        {
            CHECK(path.ReservePolygons(c.count));
            CHECK_EQUAL(c.capacity, path.GetPolygonCapacity());
        }
        for (size_t huge : {std::numeric_limits<size_t>::max(), std::numeric_limits<size_t>::max() - 30,
                            size_t(0x7FFFFFFF)})
        {
            CHECK(!path.ReservePolygons(huge));
            CHECK_EQUAL(64u, path.GetPolygonCapacity());
        }
    }

    TEST_FIXTURE(QueryFixture, CalculatePathCorners_IsBoundedByTheCallersBuffer)
    {
        REQUIRE CHECK(manager.LoadData(MakeData({GridTile(0, 0, 1)})));
        NavMeshPath path;
        REQUIRE CHECK_EQUAL(1, manager.CalculatePolygonPath(path, Vector3f(1, 0, 1), Vector3f(8, 0, 9), filter));
        Vector3f corners[3];
        CHECK_EQUAL(0, manager.CalculatePathCorners(corners, 1, path));
        CHECK_EQUAL(0, manager.CalculatePathCorners(nullptr, 3, path));
        REQUIRE CHECK_EQUAL(2, manager.CalculatePathCorners(corners, 3, path));
        CHECK_CLOSE(1.0F, corners[0].x, 1e-5F);
        CHECK_CLOSE(9.0F, corners[1].z, 1e-5F);

        // A path round a corner has three: a buffer of two gets two.
        manager.Cleanup();
        NavTileBuilder builder(0, 0, 10.0F);
        builder.AddSquare(0, 0, 5, 5);
        builder.AddSquare(5, 0, 10, 5);
        builder.AddSquare(5, 5, 10, 10);
        builder.ConnectPolygons(true);
        REQUIRE CHECK(manager.LoadData(MakeData({builder.Build()})));
        REQUIRE CHECK_EQUAL(3, manager.CalculatePolygonPath(path, Vector3f(1, 0, 1), Vector3f(6, 0, 9), filter));
        Vector3f four[4];
        CHECK_EQUAL(3, manager.CalculatePathCorners(four, 4, path));
        Vector3f guarded[3];
        guarded[2] = Vector3f(-7, -7, -7);
        CHECK_EQUAL(2, manager.CalculatePathCorners(guarded, 2, path));
        CHECK_EQUAL(-7.0F, guarded[2].x);
    }

    // The seam between two joined tiles leaves the corners as on one tile
    // of the same cells. The search's polygon path is a staircase of cells,
    // and the shortest line through it wraps round the cell corners it
    // passes: a line that leaves the staircase bends there, whatever the
    // tiles; a corner on the line itself is kept.
    TEST_FIXTURE(QueryFixture, Corners_AcrossATileSeam_AsOnOneTile)
    {
        struct Case
        {
            Vector3f source, target;
            const char* expected;
        };
        const Case cases[] = {
            {Vector3f(1, 0, 1), Vector3f(18, 0, 8), "1,1 7.5,2.5 12.5,5 18,8"},
            {Vector3f(1, 0, 5), Vector3f(18, 0, 5), "1,5 17.5,5 18,5"},
            {Vector3f(1, 0, 3), Vector3f(19, 0, 4), "1,3 19,4"},
        };
        const auto cornersOn = [this](const Case& c) {
            NavMeshPath path;
            std::string text;
            if (manager.CalculatePolygonPath(path, c.source, c.target, filter) == 0)
                return std::string("no path");
            Vector3f corners[16];
            const int count = manager.CalculatePathCorners(corners, 16, path);
            for (int i = 0; i < count; ++i)
            {
                char point[40];
                std::snprintf(point, sizeof(point), "%s%g,%g", i == 0 ? "" : " ", corners[i].x, corners[i].z);
                text += point;
            }
            return text;
        };
        for (const Case& c : cases)
        {
            manager.Cleanup();
            REQUIRE CHECK(manager.LoadData(MakeData({GridTile(0, 0), GridTile(1, 0)})));
            CHECK_EQUAL(c.expected, cornersOn(c));
            manager.Cleanup();
            REQUIRE CHECK(manager.LoadData(MakeData({GridTile(0, 0, 8, false, 20.0F)}, navtest::Params(20.0F))));
            CHECK_EQUAL(c.expected, cornersOn(c));
        }
    }

    TEST_FIXTURE(QueryFixture, Triangulate_OneSquareGivesAFanOfTwoTriangles)
    {
        REQUIRE CHECK(manager.LoadData(MakeData({SquareTile(0, 0, 2.0F)})));
        NavMeshManager::Triangulation triangulation;
        manager.Triangulate(triangulation);
        REQUIRE CHECK_EQUAL(4u, triangulation.vertices.size());
        CHECK(std::vector<int32_t>(triangulation.indices.begin(), triangulation.indices.end()) ==
              std::vector<int32_t>({0, 1, 2, 0, 2, 3}));
        CHECK(std::vector<int32_t>(triangulation.areas.begin(), triangulation.areas.end()) == std::vector<int32_t>({3, 3}));
        for (const Vector3f& vertex : triangulation.vertices)
            CHECK_CLOSE(2.0F, vertex.y, 1e-4F);
    }

    TEST_FIXTURE(QueryFixture, Triangulate_WritesSharedVerticesOncePerPolygon)
    {
        REQUIRE CHECK(manager.LoadData(MakeData({GridTile(0, 0, 2)})));
        NavMeshManager::Triangulation triangulation;
        manager.Triangulate(triangulation);
        CHECK_EQUAL(16u, triangulation.vertices.size());
        CHECK_EQUAL(24u, triangulation.indices.size());
        CHECK_EQUAL(8u, triangulation.areas.size());
    }
}
