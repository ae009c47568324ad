/*
 * Checks the polygon container: its default square, clearing, path editing, copying and the test
 * for emptiness. Each test builds its own polygons, so the tests share no state. The default
 * square often serves as known content, against which a lost or leftover point shows up.
 * GetPointCount is checked on polygons with at most one path, GetTotalPointCount on those with
 * two.
 */
#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

SUITE(Polygon2DTests)
{
    TEST(NewPolygon2D_HasOnePath)
    {
        Polygon2D polygon;
        CHECK_EQUAL(1, polygon.GetPathCount());
    }

    TEST(NewPolygon2D_IsDefinedByFourPoints)
    {
        Polygon2D polygon;
        CHECK_EQUAL(4u, polygon.GetPointCount());
        // Compared index by index, so the starting corner and the clockwise order (y up) are fixed
        // as well as the positions.
        const Vector2f expected[] = {Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)};
        for (int i = 0; i < 4; ++i)
            CHECK(polygon.GetPoints()[i] == expected[i]);
    }

    TEST(ClearedPolygon2D_HasNoPaths)
    {
        Polygon2D polygon;
        polygon.Clear();
        CHECK(polygon.IsEmpty());
        CHECK_EQUAL(0u, polygon.GetPointCount());
        CHECK(polygon.GetPoints() == NULL);
        CHECK_EQUAL(0, polygon.GetPathCount());
    }

    TEST(Polygon2D_WithTwoPaths_HasEightPoints)
    {
        Polygon2D a;
        Polygon2D b;
        const Vector2f points[] = {Vector2f(-2, -2), Vector2f(-2, 2), Vector2f(2, 2), Vector2f(2, -2)};
        b.SetPoints(points, 4);
        Polygon2D c;
        // The slots have to exist first: SetPath refuses index 1 on a polygon with a single path.
        c.SetPathCount(2);
        c.SetPath(0, a.GetPath(0));
        c.SetPath(1, b.GetPath(0));
        CHECK_EQUAL(2, c.GetPathCount());
        CHECK_EQUAL(8u, c.GetTotalPointCount());
        // Index 2 of a's square is (1, 1), so mixed-up paths would fail here.
        CHECK(c.GetPath(1)[2] == Vector2f(2, 2));
    }

    TEST(Polygon2D_CopyFromAnother_ProducesIdenticalPolygon)
    {
        Polygon2D a;
        a.SetPathCount(2);
        a.SetPath(1, a.GetPath(0));
        // A target with more paths than the source loses the surplus.
        Polygon2D b;
        b.SetPathCount(5);
        b.CopyFrom(a);
        CHECK_EQUAL(2, b.GetPathCount());
        CHECK_EQUAL(8u, b.GetTotalPointCount());
        for (int p = 0; p < 2; ++p)
        {
            for (int i = 0; i < 4; ++i)
                CHECK(b.GetPath(p)[i] == a.GetPath(0)[i]);
        }
        // Equal points in separate storage: the copy must not share its buffer with the source.
        CHECK(b.GetPath(0).data() != a.GetPath(0).data());
    }

    TEST(Polygon2D_CopyFromClearedPolygon_ProducesClearedPolygon)
    {
        Polygon2D a;
        a.Clear();
        // Starts with the default square, so a count of 0 shows that copying removed it.
        Polygon2D b;
        b.CopyFrom(a);
        CHECK_EQUAL(0, b.GetPathCount());
    }

    TEST(Polygon2D_WithIncompletePath_IsConsideredEmpty)
    {
        Polygon2D polygon;
        const Vector2f points[] = {Vector2f(0, 1), Vector2f(1, 0)};
        // Two points enclose no area, so the polygon counts as empty although it holds points;
        // three are enough.
        polygon.SetPoints(points, 2);
        CHECK(polygon.IsEmpty());
        const Vector2f triangle[] = {Vector2f(0, 1), Vector2f(1, 0), Vector2f(0, 0)};
        polygon.SetPoints(triangle, 3);
        CHECK(!polygon.IsEmpty());
    }

    TEST(Polygon2D_SetPathWithInvalidIndex_ReturnsError)
    {
        Polygon2D polygon;
        Polygon2D::TPath replacement;
        replacement.push_back(Vector2f(5, 5));
        // Announced before the call that logs it, once for each failing call.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed setting path. Index is out of bounds.");
        polygon.SetPath(-1, replacement);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed setting path. Index is out of bounds.");
        polygon.SetPath(1, replacement);
        CHECK_EQUAL(1, polygon.GetPathCount());
        // The replacement has one point, (5, 5), so a stray write would change this count or the
        // first point.
        CHECK_EQUAL(4u, polygon.GetPointCount());
        CHECK(polygon.GetPoints()[0] == Vector2f(-1, -1));
    }

    TEST(ClearedPolygon2D_SetPath_AddsPath)
    {
        Polygon2D polygon;
        polygon.Clear();
        // Index 0 equals the path count here and is still accepted; the new path counts even
        // without points.
        polygon.SetPath(0, Polygon2D::TPath());
        CHECK_EQUAL(1, polygon.GetPathCount());
        CHECK_EQUAL(0u, polygon.GetPointCount());
    }
}
