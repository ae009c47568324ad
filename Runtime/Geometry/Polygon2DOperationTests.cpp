/*
 * Exercises the polygon's editing, generation, search and serialization through its public
 * interface. Many cases rely on the square that a new polygon starts with: it serves as old
 * content to be replaced, as a known path to copy, or as a path that already has a memory label.
 * Outline generation runs against a fake sprite, which supplies paths chosen by the test and
 * records the arguments it was given. Expected values are small enough to work out by hand.
 */
#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Math/Tests/TestStreamedTransfer.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
    // Stands in for a sprite: appends the given paths and records the request.
    class FakeOutlineSprite : public SpriteOutlineSource
    {
    public:
        void GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection, OutlinePathList& paths, int extrude) override
        {
            // Taken before anything is appended, so it shows the list exactly as the polygon
            // handed it over.
            pathsOnEntry = (int)paths.size();
            lastDetail = detail;
            lastAlphaTolerance = alphaTolerance;
            lastHoleDetection = holeDetection;
            lastExtrude = extrude;
            for (const OutlinePath& path : outline)
                paths.push_back(path);
        }

        OutlinePathList outline;
        // Starts at -1 because 0 is the expected value; a sprite that was never called would
        // otherwise pass the check.
        int pathsOnEntry = -1;
        float lastDetail = 0.0F;
        // Wider than the uint8_t argument, so that -1 can mean that no request has arrived.
        int lastAlphaTolerance = -1;
        bool lastHoleDetection = false;
        int lastExtrude = -1;
    };

    OutlinePath MakePath(std::initializer_list<Vector2f> points)
    {
        OutlinePath path;
        for (const Vector2f& point : points)
            path.push_back(point);
        return path;
    }

    // Needed for generated points: sine and cosine of a rounded angle give values close to 0 or 1,
    // not exactly those.
    bool Near(const Vector2f& a, const Vector2f& b)
    {
        return CompareApproximately(a, b, 1e-5F);
    }
}

SUITE(Polygon2DOperationTests)
{
    TEST(GenerateFrom_ReplacesPathsWithTheSpriteOutlineShiftedByOffset)
    {
        FakeOutlineSprite sprite;
        sprite.outline.push_back(MakePath({Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 2)}));
        sprite.outline.push_back(MakePath({Vector2f(5, 5), Vector2f(6, 5), Vector2f(6, 6), Vector2f(5, 6)}));
        Polygon2D polygon;
        // Leaves three old paths, so a result of two proves that they were replaced and not added
        // to.
        polygon.SetPathCount(3);

        polygon.GenerateFrom(&sprite, Vector2f(1, -1), 0.25F, 200, true);

        // The sprite only ever sees an emptied list and an extrude of 0.
        CHECK_EQUAL(0, sprite.pathsOnEntry);
        CHECK_EQUAL(0, sprite.lastExtrude);
        CHECK_EQUAL(0.25F, sprite.lastDetail);
        CHECK_EQUAL(200, sprite.lastAlphaTolerance);
        CHECK(sprite.lastHoleDetection);
        CHECK_EQUAL(2, polygon.GetPathCount());
        CHECK_EQUAL(7u, polygon.GetTotalPointCount());
        // The offset (1, -1) moves (2, 0) to (3, -1), and below it moves (5, 6) to (6, 5).
        CHECK(polygon.GetPath(0)[1] == Vector2f(3, -1));
        CHECK(polygon.GetPath(1)[3] == Vector2f(6, 5));
    }

    TEST(GenerateFrom_WithoutOutlineOrSprite_LeavesNoPaths)
    {
        FakeOutlineSprite sprite;
        Polygon2D polygon;
        polygon.GenerateFrom(&sprite, Vector2f(0, 0), 1.0F, 0, false);
        CHECK_EQUAL(0, polygon.GetPathCount());

        // Brings the square back, so that the null sprite has a path to remove.
        polygon.Reset();
        polygon.GenerateFrom(nullptr, Vector2f(0, 0), 1.0F, 0, false);
        CHECK_EQUAL(0, polygon.GetPathCount());
    }

    TEST(GenerateNSidedPolygon_PlacesPointsClockwiseFromTop)
    {
        Polygon2D polygon;
        polygon.SetPathCount(3);
        polygon.GenerateNSidedPolygon(4, Vector2f(1, 1), Vector2f(0, 0));
        CHECK_EQUAL(1, polygon.GetPathCount());
        CHECK_EQUAL(4u, polygon.GetPointCount());
        const Vector2f expected[] = {Vector2f(0, 1), Vector2f(1, 0), Vector2f(0, -1), Vector2f(-1, 0)};
        for (int i = 0; i < 4; ++i)
            CHECK(Near(polygon.GetPoints()[i], expected[i]));

        polygon.GenerateNSidedPolygon(3, Vector2f(2, 3), Vector2f(10, 20));
        // The first angle is 0, so the point is (2 * 0 + 10, 3 * 1 + 20) = (10, 23).
        CHECK(Near(polygon.GetPoints()[0], Vector2f(10, 23)));
        CHECK_EQUAL(3u, polygon.GetPointCount());
    }

    TEST(NegativeCounts_CountAsZero)
    {
        Polygon2D polygon;
        polygon.SetPathCount(-3);
        CHECK_EQUAL(0, polygon.GetPathCount());

        polygon.GenerateNSidedPolygon(-5, Vector2f(1, 1), Vector2f(0, 0));
        // The polygon had no paths at this point; generating zero sides still adds one, which
        // stays empty.
        CHECK_EQUAL(1, polygon.GetPathCount());
        CHECK_EQUAL(0u, polygon.GetPointCount());
        polygon.GenerateNSidedPolygon(0, Vector2f(1, 1), Vector2f(0, 0));
        CHECK_EQUAL(1, polygon.GetPathCount());
        CHECK_EQUAL(0u, polygon.GetPointCount());
    }

    TEST(SetPathCount_KeepsExistingPointsAndAddsEmptyPaths)
    {
        Polygon2D polygon;
        polygon.SetPathCount(3);
        CHECK_EQUAL(3, polygon.GetPathCount());
        // Growing the list leaves path 0 with the four corners of the initial square.
        CHECK_EQUAL(4u, polygon.GetPath(0).size());
        CHECK_EQUAL(0u, polygon.GetPath(2).size());
        CHECK_EQUAL(kMemDynamicArrayId, polygon.GetPath(2).get_memory_label().identifier);
    }

    TEST(SetPoints_LabelsANewPathPhysicsAndKeepsAnExistingPathsLabel)
    {
        const Vector2f points[] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
        Polygon2D polygon;
        // Without this, path 0 would still exist and keep the label it got on construction, as the
        // second half of the test shows.
        polygon.Clear();
        polygon.SetPoints(points, 3);
        CHECK_EQUAL(kMemPhysicsId, polygon.GetPath(0).get_memory_label().identifier);

        Polygon2D existing;
        existing.SetPoints(points, 3);
        CHECK_EQUAL(kMemDynamicArrayId, existing.GetPath(0).get_memory_label().identifier);
        CHECK_EQUAL(3u, existing.GetPointCount());
    }

    TEST(SetPoints_FromItsOwnPaths_CopiesBeforeFreeing)
    {
        Polygon2D polygon;
        polygon.SetPathCount(2);
        polygon.SetPath(1, MakePath({Vector2f(7, 7), Vector2f(8, 7), Vector2f(8, 8)}));
        // The source is path 1, which is dropped when the polygon shrinks to one path, so the
        // points must be copied out first.
        polygon.SetPoints(polygon.GetPath(1).data(), 3);
        CHECK_EQUAL(1, polygon.GetPathCount());
        CHECK(polygon.GetPoints()[2] == Vector2f(8, 8));

        // Here the source starts in the middle of path 0, the very path being refilled: of (7, 7),
        // (8, 7), (8, 8) the last two remain.
        polygon.SetPoints(polygon.GetPoints() + 1, 2);
        CHECK_EQUAL(2u, polygon.GetPointCount());
        CHECK(polygon.GetPoints()[0] == Vector2f(8, 7));
    }

    TEST(SetPath_FromAnotherOfItsPathsOrItself_Copies)
    {
        Polygon2D polygon;
        polygon.SetPathCount(2);
        polygon.SetPath(1, polygon.GetPath(0));
        // Assigning a path to itself must leave its four points alone; with the copy in path 1
        // that makes 8 in total.
        polygon.SetPath(0, polygon.GetPath(0));
        CHECK_EQUAL(8u, polygon.GetTotalPointCount());
        CHECK(polygon.GetPath(1)[3] == Vector2f(1, -1));
    }

    TEST(GetNearestPoint_FindsTheFirstClosestPointOfAnyPath)
    {
        Polygon2D polygon;
        polygon.SetPathCount(2);
        polygon.SetPath(1, MakePath({Vector2f(10, 10), Vector2f(3, 0), Vector2f(3, 0)}));
        int path = -1, point = -1;
        float distance = -1.0F;
        CHECK(polygon.GetNearestPoint(Vector2f(4, 0), path, point, distance));
        CHECK_EQUAL(1, path);
        // Points 1 and 2 are identical, and the strict comparison in the search keeps the first.
        // The square in path 0 is farther away, its nearest corners at about 3.16.
        CHECK_EQUAL(1, point);
        CHECK_CLOSE(1.0F, distance, 1e-6F);

        Polygon2D empty;
        empty.SetPathCount(0);
        // An arbitrary marker: a search that finds nothing must leave the indices as they were.
        path = point = 42;
        CHECK(!empty.GetNearestPoint(Vector2f(0, 0), path, point, distance));
        CHECK_EQUAL(42, path);
        CHECK_EQUAL(42, point);
    }

    TEST(GetNearestEdge_OpenPathsSkipTheClosingEdge)
    {
        // Nearest to the closing edge (2,0)->(0,0) of an open L shape.
        Polygon2D polygon;
        const Vector2f points[] = {Vector2f(0, 0), Vector2f(0, 4), Vector2f(2, 0)};
        polygon.SetPoints(points, 3);
        const Vector2f below(1, -0.5F);
        int path = -1, start = -1, end = -1;
        float distance = 0.0F;

        CHECK(polygon.GetNearestEdge(below, path, start, end, distance, true));
        CHECK_EQUAL(2, start);
        CHECK_EQUAL(0, end);
        CHECK_CLOSE(0.5F, distance, 1e-6F);

        CHECK(polygon.GetNearestEdge(below, path, start, end, distance, false));
        // Without the closing edge, both remaining edges are nearest at an endpoint, (0, 0) or (2,
        // 0), each sqrt(1.25) = 1.118 away. Rounding may decide between them, so the test accepts
        // either edge and checks just that its end follows its start.
        CHECK(start != 2);
        CHECK_EQUAL(start + 1, end);
        CHECK_CLOSE(1.118034F, distance, 1e-5F);
    }

    TEST(GetNearestEdge_ClampsToEdgeEnds)
    {
        Polygon2D polygon;
        const Vector2f points[] = {Vector2f(0, 0), Vector2f(4, 0), Vector2f(4, 4)};
        polygon.SetPoints(points, 3);
        int path = -1, start = -1, end = -1;
        float distance = 0.0F;
        CHECK(polygon.GetNearestEdge(Vector2f(-3, -4), path, start, end, distance, false));
        CHECK_EQUAL(0, start);
        // The position projects to x = -3, before the start of edge 0, so the distance is measured
        // to (0, 0): sqrt(9 + 16) = 5.
        CHECK_CLOSE(5.0F, distance, 1e-5F);
    }

    TEST(Transfer_WritesThePathsAsNestedArrays)
    {
        Polygon2D polygon;
        polygon.SetPathCount(2);
        polygon.SetPath(1, MakePath({Vector2f(7, 8)}));
        TestStreamedWrite<false> writer;
        // Each count takes 4 bytes and each point 8, which gives 4 + 36 + 12 = 52 bytes.
        polygon.Transfer(writer);
        // path count, 4 points of 2 floats, count 1 and one point.
        CHECK_EQUAL((size_t)(4 + 4 + 4 * 8 + 4 + 8), writer.GetBytes().size());

        TestStreamedRead<false> reader(writer.GetBytes());
        Polygon2D read;
        // The written path 0 equals the square of a new polygon, so it is removed first; otherwise
        // the last check could pass without any reading.
        read.Clear();
        read.Transfer(reader);
        CHECK_EQUAL(2, read.GetPathCount());
        CHECK(read.GetPath(1)[0] == Vector2f(7, 8));
        CHECK(read.GetPath(0)[2] == Vector2f(1, 1));
    }
}
