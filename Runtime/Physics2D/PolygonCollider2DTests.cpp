#include <UnitTest++/UnitTest++.h>
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2DTestFixture.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include <cmath>
#include <limits>
#include <vector>

using physics2dtest::BodyFixture;

namespace
{
    Polygon2D::TPath PolygonTestPath(std::initializer_list<Vector2f> points)
    {
        Polygon2D::TPath path;
        for (const Vector2f& p : points)
            path.push_back(p);
        return path;
    }

    Polygon2D::TPath PolygonTestSquare(float half, float x = 0.0F, float y = 0.0F)
    {
        return PolygonTestPath({Vector2f(x - half, y - half), Vector2f(x - half, y + half), Vector2f(x + half, y + half),
                                Vector2f(x + half, y - half)});
    }

    // The outline under its old field name.
    struct StoredOldPolygonCollider2D
    {
        Polygon2D poly;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(poly, "m_Poly");
        }
    };

    struct PolygonCollider2DFixture : BodyFixture
    {
        PolygonCollider2DFixture() : polygon(NewWith<PolygonCollider2D>({PolygonCollider2D::kClassID})) {}

        void SetPaths(std::initializer_list<Polygon2D::TPath> paths)
        {
            Polygon2D& poly = polygon.GetPoly();
            poly.SetPathCount(int(paths.size()));
            int index = 0;
            for (const Polygon2D::TPath& path : paths)
                poly.SetPath(index++, path);
            polygon.RefreshPoly();
        }

        PolygonCollider2D& polygon;
    };
}

SUITE(PolygonCollider2DTests)
{
    TEST(ValidatePolygonShape_AcceptsOnlyWhatTheSolverBuildsProperly)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        struct Case
        {
            std::vector<Vector2f> points;
            bool valid;
        };
        const Case cases[] = {
            {{Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)}, true},
            {{Vector2f(0, 0), Vector2f(1, 0)}, false},
            {{Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 0)}, false},
            {{Vector2f(0, 0), Vector2f(1, 0), Vector2f(0.5F, 1e-7F)}, false},
            {{Vector2f(0, 0), Vector2f(0.001F, 0), Vector2f(0, 0.001F), Vector2f(1, 1)}, false},
            {{Vector2f(0, 0), Vector2f(1, 0), Vector2f(nan, 1)}, false},
            {{Vector2f(0, 0), Vector2f(2, 0), Vector2f(1, 1), Vector2f(1, 0.2F)}, true},
            {{Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 1), Vector2f(2, 2), Vector2f(1, 3), Vector2f(0, 3), Vector2f(-1, 2),
              Vector2f(-1, 1), Vector2f(-0.5F, 0.2F)},
             false},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.valid, PolygonCollider2D::ValidatePolygonShape(c.points.data(), int(c.points.size())));
    }

    TEST_FIXTURE(PolygonCollider2DFixture, SquareInASquare_MakesAFrameWithAHole)
    {
        SetPaths({PolygonTestSquare(2.0F), PolygonTestSquare(1.0F)});
        CHECK_EQUAL(int(kShapeErrorNone), polygon.GetErrorState());
        CHECK(polygon.GetShapeCount() >= 2);
        CHECK_CLOSE(16.0F - 4.0F, PolygonArea(polygon), 1e-3F);
        CHECK(!polygon.OverlapPoint(Vector2f(0.0F, 0.0F)));
        CHECK(polygon.OverlapPoint(Vector2f(1.5F, 0.0F)));
        CHECK(polygon.OverlapPoint(Vector2f(-1.5F, 1.5F)));
    }

    TEST_FIXTURE(PolygonCollider2DFixture, OverlappingSquares_CancelWhereEnclosedTwice)
    {
        SetPaths({PolygonTestSquare(1.0F), PolygonTestSquare(1.0F, 1.0F, 0.0F)});
        CHECK_CLOSE(4.0F + 4.0F - 2.0F * 2.0F, PolygonArea(polygon), 1e-3F);
        CHECK(!polygon.OverlapPoint(Vector2f(0.5F, 0.0F)));
        CHECK(polygon.OverlapPoint(Vector2f(-0.5F, 0.0F)));
        CHECK(polygon.OverlapPoint(Vector2f(1.5F, 0.0F)));
    }

    TEST_FIXTURE(PolygonCollider2DFixture, TwelveSides_SplitIntoPiecesOfAtMostEight)
    {
        polygon.CreatePrimitive(12, Vector2f(1.0F, 1.0F), Vector2f(0.0F, 0.0F), true);
        REQUIRE CHECK(polygon.GetShapeCount() >= 2);
        for (const b2Fixture* fixture : polygon.GetShapes())
            CHECK(static_cast<const b2PolygonShape*>(fixture->GetShape())->m_count <= 8);
        CHECK_CLOSE(3.0F, PolygonArea(polygon), 1e-3F);
    }

    TEST_FIXTURE(PolygonCollider2DFixture, RejectedPieces_GiveErrorTwoBesideOthers_OneAlone)
    {
        const Polygon2D::TPath sliver = PolygonTestPath({Vector2f(5.0F, 0.0F), Vector2f(6.0F, 0.0F), Vector2f(5.5F, 1e-7F)});
        SetPaths({PolygonTestSquare(1.0F), sliver});
        CHECK_EQUAL(int(kShapeErrorSomeRejected), polygon.GetErrorState());
        CHECK_CLOSE(4.0F, PolygonArea(polygon), 1e-3F);

        SetPaths({sliver});
        CHECK_EQUAL(int(kShapeErrorAllRejected), polygon.GetErrorState());
        CHECK_EQUAL(0, polygon.GetShapeCount());
    }

    TEST_FIXTURE(PolygonCollider2DFixture, FirstPathDecides_AndAFarOrNonFinitePointDropsItsPath)
    {
        SetPaths({PolygonTestPath({Vector2f(0.0F, 0.0F), Vector2f(1.0F, 0.0F)}), PolygonTestSquare(1.0F)});
        CHECK_EQUAL(int(kShapeErrorAllRejected), polygon.GetErrorState());
        CHECK_EQUAL(0, polygon.GetShapeCount());

        const float nan = std::numeric_limits<float>::quiet_NaN();
        SetPaths({PolygonTestSquare(1.0F, 10.0F),
                  PolygonTestPath({Vector2f(0.0F, 0.0F), Vector2f(1e7F, 0.0F), Vector2f(0.0F, 1.0F)}),
                  PolygonTestPath({Vector2f(0.0F, 0.0F), Vector2f(nan, 0.0F), Vector2f(0.0F, 1.0F)})});
        CHECK_EQUAL(int(kShapeErrorNone), polygon.GetErrorState());
        CHECK_CLOSE(4.0F, PolygonArea(polygon), 1e-3F);

        SetPaths({PolygonTestPath({Vector2f(0.0F, 0.0F), Vector2f(1e7F, 0.0F), Vector2f(0.0F, 1.0F)})});
        CHECK_EQUAL(int(kShapeErrorAllRejected), polygon.GetErrorState());
    }

    TEST_FIXTURE(PolygonCollider2DFixture, ResetLeavesNoPath_AndTheOldFieldNameLoads)
    {
        polygon.Reset();
        CHECK_EQUAL(0, polygon.GetPoly().GetPathCount());
        polygon.RefreshPoly();
        CHECK_EQUAL(0, polygon.GetShapeCount());
        CHECK_EQUAL(int(kShapeErrorAllRejected), polygon.GetErrorState());

        StoredOldPolygonCollider2D stored;
        stored.poly.SetPoints(PolygonTestSquare(3.0F).data(), 4);
        ReadStoredFormSafely(stored, "PolygonCollider2D", polygon);
        REQUIRE CHECK_EQUAL(1, polygon.GetPoly().GetPathCount());
        CHECK(polygon.GetPoly().GetPath(0)[2] == Vector2f(3.0F, 3.0F));
    }

    TEST_FIXTURE(PolygonCollider2DFixture, SmartResetWithoutARenderer_MakesAUnitPentagonAroundTheOrigin)
    {
        polygon.Reset();
        polygon.SmartReset();
        REQUIRE CHECK_EQUAL(1, polygon.GetPoly().GetPathCount());
        const Polygon2D::TPath& path = polygon.GetPoly().GetPath(0);
        REQUIRE CHECK_EQUAL(5u, path.size());
        CHECK_CLOSE(0.0F, path[0].x, 1e-6F);
        CHECK_CLOSE(1.0F, path[0].y, 1e-6F);
        for (const Vector2f& p : path)
            CHECK_CLOSE(1.0F, Magnitude(p), 1e-5F);
    }

    TEST_FIXTURE(PolygonCollider2DFixture, LargePaths_UseTemporaryMemoryAndStillBuild)
    {
        Polygon2D::TPath circle;
        const int count = 600;
        for (int i = 0; i < count; ++i)
        {
            const float a = float(i) * 6.2831855F / float(count);
            circle.push_back(Vector2f(10.0F * std::cos(a), 10.0F * std::sin(a)));
        }
        SetPaths({circle});
        CHECK_EQUAL(int(kShapeErrorNone), polygon.GetErrorState());
        CHECK_CLOSE(314.16F, PolygonArea(polygon), 0.5F);
    }
}
