/*
 * Drives EdgeCollider2D through its setters and through stored data, then inspects the Box2D chain
 * that results. The cases keep two things apart: the point list, which stays as given, and the
 * built chain, which may have fewer vertices or be absent. SetPoints refuses bad input outright,
 * whereas loading goes around that check, so bad points show up as an error state and no fixture.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/Box2D/Box2D/Collision/Shapes/b2ChainShape.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2DTestFixture.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include <limits>
#include <vector>

using physics2dtest::BodyFixture;

namespace
{
    const float kEdgeCollider2DTestNaN = std::numeric_limits<float>::quiet_NaN();

    struct StoredEdgeCollider2D
    {
        dynamic_array<Vector2f> points;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(points, "m_Points");
        }
    };

    const b2ChainShape* EdgeChain(const EdgeCollider2D& edge)
    {
        // The cast is unchecked and relies on an edge collider building nothing but a chain shape;
        // null stands for no fixture.
        return edge.GetShapeCount() == 1 ? static_cast<const b2ChainShape*>(edge.GetShapes()[0]->GetShape()) : nullptr;
    }
}

SUITE(EdgeCollider2DTests)
{
    TEST_FIXTURE(BodyFixture, Points_MergeOnlyConsecutiveRepeatsInTheBodyFrame)
    {
        struct Case
        {
            std::vector<Vector2f> points;
            Vector3f scale;
            int vertices;
            int errorState;
        };
        // Row one loses the point 0.001 from its neighbour, so three points give two vertices. Row
        // two returns to its start, but the equal points are not adjacent and all three stay. Zero
        // scale collapses row three to one place. In row four a scale of 0.01 puts the points at
        // 0, 0.001 and 0.002, too close together to leave a segment.
        const Case cases[] = {
            {{Vector2f(0.0F, 0.0F), Vector2f(0.0F, 0.001F), Vector2f(1.0F, 0.0F)}, Vector3f(1.0F, 1.0F, 1.0F), 2, 0},
            {{Vector2f(0.0F, 0.0F), Vector2f(1.0F, 0.0F), Vector2f(0.0F, 0.0F)}, Vector3f(1.0F, 1.0F, 1.0F), 3, 0},
            {{Vector2f(0.0F, 0.0F), Vector2f(1.0F, 0.0F)}, Vector3f(0.0F, 0.0F, 1.0F), 0, 1},
            {{Vector2f(0.0F, 0.0F), Vector2f(0.1F, 0.0F), Vector2f(0.2F, 0.0F)}, Vector3f(0.01F, 1.0F, 1.0F), 0, 1},
        };
        for (const Case& c : cases)
        {
            Norvo::GameObject& gameObject = NewObject({});
            TransformOf(gameObject).SetLocalScale(c.scale);
            std::string error;
            AddComponent(gameObject, EdgeCollider2D::kClassID, nullptr, &error);
            EdgeCollider2D& edge = Get<EdgeCollider2D>(gameObject);
            // True is expected even for the rows that yield no chain: acceptance depends on the
            // raw points, not on the scaled result.
            CHECK(edge.SetPoints(c.points.data(), c.points.size()));
            CHECK_EQUAL(c.errorState, edge.GetErrorState());
            const b2ChainShape* chain = EdgeChain(edge);
            CHECK_EQUAL(c.vertices, chain != nullptr ? chain->m_count : 0);
            CHECK_EQUAL(int(c.points.size()), edge.GetPointCount());
        }
    }

    TEST_FIXTURE(BodyFixture, SetPoints_RefusesFewerThanTwoAndNonFinitePoints_KeepingTheOldOnes)
    {
        EdgeCollider2D& edge = NewWith<EdgeCollider2D>({EdgeCollider2D::kClassID});
        REQUIRE CHECK_EQUAL(2, edge.GetPointCount());
        const Vector2f one[] = {Vector2f(3.0F, 3.0F)};
        // The NaN sits in the middle, so copying points while checking them would leave (0, 0) in
        // front and fail the comparison with (-0.5, 0) below.
        const Vector2f bad[] = {Vector2f(0.0F, 0.0F), Vector2f(kEdgeCollider2DTestNaN, 1.0F), Vector2f(2.0F, 0.0F)};
        CHECK(!edge.SetPoints(one, 1));
        CHECK(!edge.SetPoints(bad, 3));
        CHECK_EQUAL(2, edge.GetPointCount());
        CHECK(edge.GetPoints()[0] == Vector2f(-0.5F, 0.0F));
        CHECK_EQUAL(1, edge.GetShapeCount());
    }

    TEST_FIXTURE(BodyFixture, LoadedPoints_NonFiniteOrSingle_GiveNoFixtureAndErrorOne)
    {
        EdgeCollider2D& edge = NewWith<EdgeCollider2D>({EdgeCollider2D::kClassID});
        struct Case
        {
            std::vector<Vector2f> points;
            int edges;
        };
        // Edge counts follow the loaded list and not the fixture: two points give 1 even with a
        // NaN among them, and an empty list gives 0 - 1 = -1.
        const Case cases[] = {{{Vector2f(0.0F, 0.0F), Vector2f(kEdgeCollider2DTestNaN, 0.0F)}, 1},
                              {{Vector2f(0.0F, 0.0F)}, 0},
                              {{}, -1}};
        for (const Case& c : cases)
        {
            StoredEdgeCollider2D stored;
            stored.points.assign(c.points.data(), c.points.data() + c.points.size());
            ReadStoredFormSafely(stored, "EdgeCollider2D", edge);
            edge.RecreateCollider(false, nullptr);
            CHECK_EQUAL(0, edge.GetShapeCount());
            CHECK_EQUAL(int(kShapeErrorAllRejected), edge.GetErrorState());
            CHECK_EQUAL(c.edges, edge.GetEdgeCount());
        }
    }

    TEST_FIXTURE(BodyFixture, SmartResetWithoutARenderer_KeepsTheTwoDefaultPoints)
    {
        EdgeCollider2D& edge = NewWith<EdgeCollider2D>({EdgeCollider2D::kClassID});
        edge.SmartReset();
        REQUIRE CHECK_EQUAL(2, edge.GetPointCount());
        CHECK(edge.GetPoints()[0] == Vector2f(-0.5F, 0.0F));
        CHECK(edge.GetPoints()[1] == Vector2f(0.5F, 0.0F));
    }

    TEST_FIXTURE(BodyFixture, ManyPoints_AreBuiltPastTheStackBuffer)
    {
        EdgeCollider2D& edge = NewWith<EdgeCollider2D>({EdgeCollider2D::kClassID});
        const int counts[] = {247, 248, 5000};
        for (int count : counts)
        {
            std::vector<Vector2f> points;
            // Neighbours lie 0.1 apart in x, far enough that none merge.
            for (int i = 0; i < count; ++i)
                points.push_back(Vector2f(float(i) * 0.1F, float(i % 2) * 0.1F));
            REQUIRE CHECK(edge.SetPoints(points.data(), points.size()));
            const b2ChainShape* chain = EdgeChain(edge);
            REQUIRE CHECK(chain != nullptr);
            CHECK_EQUAL(count, chain->m_count);
            CHECK_EQUAL(count - 1, edge.GetEdgeCount());
            // The last vertex shows that the tail was copied too; for 5000 points its x is 4999 *
            // 0.1 = 499.9.
            CHECK_CLOSE(float(count - 1) * 0.1F, chain->m_vertices[count - 1].x, 1e-3F);
        }
    }
}
