/*
 * Tests the 2D colliders on real game objects and solver fixtures: when fixtures exist, which body
 * and frame they are built in, and how bad input is limited. Most tests build objects with the
 * BodyFixture helpers, change a setting or the transform, then read both the collider's stored
 * value and the solver shape made from it. The constants and helper types at the top supply
 * non-finite numbers, an effector without behaviour and a hand-written stored form of a box, so
 * that loading can be tested with chosen values and versions.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2DTestFixture.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <limits>

using physics2dtest::BodyFixture;

namespace
{
    // NaN compares unequal even to itself, so it serves here only as input; the expected results
    // are finite numbers.
    const float kCollider2DTestNaN = std::numeric_limits<float>::quiet_NaN();
    const float kCollider2DTestInf = std::numeric_limits<float>::infinity();
    // Looked up with find in the captured log, so the log may hold other text around it.
    const char* const kCollider2DDensityWarning =
        "Density cannot be set on the collider unless it is attached to a rigid-body that is using auto-mass.";

    // A concrete effector with empty callbacks, so that a test can watch which effector a collider
    // holds without any forces or manager registration taking part.
    class Collider2DTestEffector : public Effector2D
    {
    public:
        Collider2DTestEffector(MemLabelId label, ObjectCreationMode mode) : Effector2D(label, mode) {}
        void AddToManager() override {}
        void RemoveFromManager() override {}
        void BeginContactCallback(EffectorContact&) override {}
        void PreSolveContactCallback(EffectorContact&) override {}
        void ContactUpdateCallback(float) override {}
        bool UseContactUpdate() const override { return true; }
        bool DesignedForTrigger() const override { return true; }
        bool DesignedForNonTrigger() const override { return true; }
    };

    // The base's fields and the box's size, at a chosen version.
    struct StoredBoxCollider2D
    {
        // Also decides which fields Transfer writes, so a test that wants the old layout changes
        // only this number.
        int version = 2;
        float density = 1.0F;
        PPtr<Object> material;
        bool isTrigger = false;
        bool usedByEffector = false;
        Vector2f offset = Vector2f(0.0F, 0.0F);
        Vector2f size = Vector2f(1.0F, 1.0F);
        Vector2f center = Vector2f(0.0F, 0.0F);

        // Version 2 stores m_Offset before the size, version 1 stores m_Center after it, and
        // neither stores both. The names and types have to match those the collider reads, or a
        // value set by a test would not reach it.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(density, "m_Density");
            transfer.Transfer(material, "m_Material");
            transfer.Transfer(isTrigger, "m_IsTrigger");
            transfer.Transfer(usedByEffector, "m_UsedByEffector");
            transfer.Align();
            if (version >= 2)
                transfer.Transfer(offset, "m_Offset");
            transfer.Transfer(size, "m_Size");
            if (version < 2)
                transfer.Transfer(center, "m_Center");
        }
    };
}

SUITE(Collider2DTests)
{
    TEST_FIXTURE(BodyFixture, DisabledOrInactive_HasNoShapes_NoOverlap_AndBoundsAtTheTransform)
    {
        Norvo::GameObject& gameObject = NewObject({BoxCollider2D::kClassID});
        TransformOf(gameObject).SetPosition(Vector3f(3.0F, 4.0F, 5.0F));
        BoxCollider2D& box = Get<BoxCollider2D>(gameObject);
        REQUIRE CHECK_EQUAL(1, box.GetShapeCount());
        // The default box is 1 by 1 around the object, so it covers x from 2.5 to 3.5: 3.2 lies
        // inside and 3.7 outside.
        CHECK(box.OverlapPoint(Vector2f(3.2F, 4.2F)));
        CHECK(!box.OverlapPoint(Vector2f(3.7F, 4.0F)));
        const AABB bounds = box.GetBounds();
        CHECK_CLOSE(3.0F, bounds.m_Center.x, 1e-5F);
        CHECK_EQUAL(5.0F, bounds.m_Center.z);
        CHECK_CLOSE(0.5F, bounds.m_Extent.x, 1e-5F);

        box.SetEnabled(false);
        CHECK_EQUAL(0, box.GetShapeCount());
        CHECK(!box.OverlapPoint(Vector2f(3.0F, 4.0F)));
        // Without fixtures there is nothing to enclose, so the bounds shrink to a point at the
        // transform's position, z included.
        CHECK(box.GetBounds().m_Extent == Vector3f(0.0F, 0.0F, 0.0F));
        CHECK(box.GetBounds().m_Center == Vector3f(3.0F, 4.0F, 5.0F));

        box.SetEnabled(true);
        CHECK_EQUAL(1, box.GetShapeCount());
        // Goes through the game object this time, while the component itself stays enabled; the
        // fixtures have to go in this case too.
        gameObject.Deactivate(Norvo::kDeactivateNormal);
        CHECK_EQUAL(0, box.GetShapeCount());
        CHECK(!box.OverlapPoint(Vector2f(3.0F, 4.0F)));
    }

    TEST_FIXTURE(BodyFixture, Density_NeedsAnAutoMassBody_ElseWarnsAndKeepsTheValue)
    {
        BoxCollider2D& grounded = NewWith<BoxCollider2D>({BoxCollider2D::kClassID});
        Norvo::GameObject& moving = NewObject({Rigidbody2D::kClassID, BoxCollider2D::kClassID});
        BoxCollider2D& onBody = Get<BoxCollider2D>(moving);
        CHECK_EQUAL(1.0F, onBody.GetShapes()[0]->GetDensity());
        // One collider has no rigid body and the other has one without auto-mass; both must refuse
        // the density. The capture is made anew in each turn, so the count of 1 belongs to that
        // collider alone.
        for (BoxCollider2D* collider : {&grounded, &onBody})
        {
            logtest::LogCapture capture;
            collider->SetDensity(4.0F);
            CHECK_EQUAL(1u, capture.Count());
            CHECK(capture.Text().find(kCollider2DDensityWarning) != std::string::npos);
            CHECK_EQUAL(1.0F, collider->GetDensity());
        }
        Get<Rigidbody2D>(moving).SetUseAutoMass(true);
        onBody.SetDensity(4.0F);
        CHECK_EQUAL(4.0F, onBody.GetDensity());
        CHECK_EQUAL(4.0F, onBody.GetShapes()[0]->GetDensity());
        // The box has an area of 1, so density 4 gives a mass of 4.
        CHECK_CLOSE(4.0F, Get<Rigidbody2D>(moving).GetMass(), 1e-3F);
        // Too large a density is not refused but limited to 1000000, and the NaN that follows
        // leaves that value standing.
        onBody.SetDensity(5e6F);
        CHECK_EQUAL(1000000.0F, onBody.GetDensity());
        onBody.SetDensity(kCollider2DTestNaN);
        CHECK_EQUAL(1000000.0F, onBody.GetDensity());
    }

    TEST_FIXTURE(BodyFixture, WithoutAMaterial_FixturesGetTheFallbackFrictionAndNoBounce)
    {
        BoxCollider2D& box = NewWith<BoxCollider2D>({BoxCollider2D::kClassID});
        // Start values that neither result should have, so a call that failed to write its outputs
        // would show up in the comparison with the fixture.
        float friction = -1.0F;
        float bounciness = -1.0F;
        box.GetColliderMaterialState(friction, bounciness);
        REQUIRE CHECK_EQUAL(1, box.GetShapeCount());
        CHECK_EQUAL(friction, box.GetShapes()[0]->GetFriction());
        CHECK_EQUAL(bounciness, box.GetShapes()[0]->GetRestitution());
        // The user data is the way back from a solver fixture to its collider.
        CHECK(box.GetShapes()[0]->GetUserData() == &box);
        CHECK(!box.GetShapes()[0]->IsSensor());
        box.SetIsTrigger(true);
        // The fixture is fetched from the list again, because a pointer taken before the change
        // could belong to a fixture that was since replaced.
        CHECK(box.GetShapes()[0]->IsSensor());
    }

    TEST_FIXTURE(BodyFixture, BodyChoice_OwnRigidbody_AncestorsOrTheGround_AndWhichMovesRebuild)
    {
        Norvo::GameObject& root = NewObject({Rigidbody2D::kClassID, BoxCollider2D::kClassID});
        Norvo::GameObject& child = NewObject({BoxCollider2D::kClassID}, &root);
        BoxCollider2D& own = Get<BoxCollider2D>(root);
        BoxCollider2D& childBox = Get<BoxCollider2D>(child);
        BoxCollider2D& grounded = NewWith<BoxCollider2D>({BoxCollider2D::kClassID});
        CHECK(own.GetAttachedBody() == Get<Rigidbody2D>(root).GetBody());
        CHECK(childBox.GetAttachedBody() == Get<Rigidbody2D>(root).GetBody());
        CHECK(grounded.GetAttachedBody() == GetPhysicsGroundBody2D());
        CHECK(grounded.GetAttachedRigidbody(false) == nullptr);
        CHECK(childBox.GetAttachedRigidbody(false) == &Get<Rigidbody2D>(root));

        // Moving the body's own object leaves the shapes in the body frame
        // alone; a child moved relative to its body is rebuilt there.
        auto firstVertex = [](const BoxCollider2D& box) {
            // The cast holds because only boxes are passed in, and they build polygon shapes.
            // Solver vertices are in the body's frame, so they tell a rebuild apart from a mere
            // move of the body.
            return static_cast<const b2PolygonShape*>(box.GetShapes()[0]->GetShape())->m_vertices[0];
        };
        // A copy, not a reference, so it keeps the old value even if the fixture is destroyed.
        const b2Vec2 ownVertex = firstVertex(own);
        TransformOf(root).SetPosition(Vector3f(2.0F, 0.0F, 0.0F));
        CHECK(firstVertex(own) == ownVertex);
        // The shape is unchanged but the body now stands at x = 2, so the point is 0.2 from the
        // box's centre.
        CHECK(own.OverlapPoint(Vector2f(2.2F, 0.0F)));
        TransformOf(child).SetLocalPosition(Vector3f(0.0F, 1.0F, 0.0F));
        // With the child one unit up, its box spans y from 0.5 to 1.5 in the root body's frame,
        // and the first vertex lies on the lower edge.
        CHECK_CLOSE(0.5F, firstVertex(childBox).y, 1e-5F);
        // The root's (2, 0) plus the child's (0, 1) puts the centre at (2, 1); the point is 0.2
        // above it.
        CHECK(childBox.OverlapPoint(Vector2f(2.0F, 1.2F)));
        // The ground body does not follow the object, so the move has to end up in the shape
        // itself. The second check makes sure nothing stays behind at the old place.
        TransformOf(*grounded.GetGameObjectPtr()).SetPosition(Vector3f(-5.0F, 0.0F, 0.0F));
        CHECK(grounded.OverlapPoint(Vector2f(-5.2F, 0.0F)));
        CHECK(!grounded.OverlapPoint(Vector2f(0.0F, 0.0F)));
    }

    TEST_FIXTURE(BodyFixture, RotatedBoxUnderStretchedParent_BecomesAParallelogram)
    {
        Norvo::GameObject& parent = NewObject({});
        TransformOf(parent).SetLocalScale(Vector3f(2.0F, 1.0F, 1.0F));
        Norvo::GameObject& child = NewObject({BoxCollider2D::kClassID}, &parent);
        // 30 degrees. The parent stretches x after this rotation, which shears the box, so a size
        // and an angle can no longer describe it.
        TransformOf(child).SetLocalRotation(AxisAndAngleToQuaternion(Vector3f(0.0F, 0.0F, 1.0F), 0.5235988F));
        BoxCollider2D& box = Get<BoxCollider2D>(child);
        REQUIRE CHECK_EQUAL(1, box.GetShapeCount());
        const b2PolygonShape* shape = static_cast<const b2PolygonShape*>(box.GetShapes()[0]->GetShape());
        REQUIRE CHECK_EQUAL(4, shape->m_count);
        // Opposite sides stay parallel, neighbouring ones are not square.
        const b2Vec2 a = shape->m_vertices[1] - shape->m_vertices[0];
        const b2Vec2 b = shape->m_vertices[2] - shape->m_vertices[1];
        const b2Vec2 c = shape->m_vertices[3] - shape->m_vertices[2];
        CHECK_CLOSE(0.0F, b2Cross(a, c), 1e-4F);
        // The sides become (1.732, 0.5) and (-1, 0.866), up to order and sign. Their dot product
        // is about -1.3, far from the 0 of a right angle.
        CHECK(std::fabs(b2Dot(a, b)) > 0.1F);
        // Shearing does not add area: the 1 by 1 box is scaled by 2 along x, so its area is 2.
        CHECK_CLOSE(2.0F, PolygonArea(box), 1e-3F);
    }

    TEST_FIXTURE(BodyFixture, CheckConsistency_OfBaseAndBox_AndOldCentreLoadsAsOffset)
    {
        // The same box is loaded again for each case, so every case has to set all the values it
        // checks.
        BoxCollider2D* box = NewTestObject<BoxCollider2D>(true);
        struct Case
        {
            float density;
            Vector2f offset, size;
            float wantDensity;
            Vector2f wantOffset, wantSize;
        };
        // Finite values are limited one by one: density -3 becomes 0, and a size of (0, 3) becomes
        // (0.0001, 3). One non-finite component discards the whole vector: (NaN, 3) gives size (1,
        // 1), and (infinity, 0) gives offset (0, 0). In the last case this also replaces the -2
        // beside the infinity, which is not limited on its own. A NaN density falls back to 1.
        const Case cases[] = {
            {-3.0F, Vector2f(1.0F, 2.0F), Vector2f(kCollider2DTestNaN, 3.0F), 0.0F, Vector2f(1.0F, 2.0F), Vector2f(1.0F, 1.0F)},
            {5e6F, Vector2f(kCollider2DTestInf, 0.0F), Vector2f(0.0F, 3.0F), 1000000.0F, Vector2f(0.0F, 0.0F), Vector2f(0.0001F, 3.0F)},
            {kCollider2DTestNaN, Vector2f(0.0F, kCollider2DTestNaN), Vector2f(-2.0F, kCollider2DTestInf), 1.0F, Vector2f(0.0F, 0.0F),
             Vector2f(1.0F, 1.0F)},
        };
        for (const Case& c : cases)
        {
            StoredBoxCollider2D stored;
            stored.density = c.density;
            stored.offset = c.offset;
            stored.size = c.size;
            ReadStoredFormSafely(stored, "BoxCollider2D", *box);
            box->CheckConsistency();
            CHECK_EQUAL(c.wantDensity, box->GetDensity());
            CHECK(box->GetOffset() == c.wantOffset);
            CHECK(box->GetSize() == c.wantSize);
        }

        StoredBoxCollider2D old;
        // The last case left the offset at (0, 0) and version 1 stores no m_Offset, so (2, 3) can
        // only have come from m_Center.
        old.version = 1;
        old.center = Vector2f(2.0F, 3.0F);
        ReadStoredFormSafely(old, "BoxCollider2D", *box);
        CHECK(box->GetOffset() == Vector2f(2.0F, 3.0F));
    }

    TEST_FIXTURE(BodyFixture, BoxSetSize_ZeroIsLimitedAndTooSmallForTheSolver_NearlySameDoesNothing)
    {
        BoxCollider2D& box = NewWith<BoxCollider2D>({BoxCollider2D::kClassID});
        b2Fixture* first = box.GetShapes()[0];
        // The change of 0.000005 is below what counts as a difference, so the new size is not even
        // stored.
        box.SetSize(Vector2f(1.000005F, 1.0F));
        CHECK(box.GetShapes()[0] == first);
        CHECK(box.GetSize() == Vector2f(1.0F, 1.0F));

        // The limit keeps the size positive, yet a box of 0.0001 is still too small to make a
        // polygon. The collider then has no fixtures and reports the error, while its stored size
        // stays valid.
        box.SetSize(Vector2f(0.0F, 0.0F));
        CHECK(box.GetSize() == Vector2f(0.0001F, 0.0001F));
        CHECK_EQUAL(0, box.GetShapeCount());
        CHECK_EQUAL(int(kShapeErrorAllRejected), box.GetErrorState());

        // The setter ignores a NaN and keeps the previous size, unlike CheckConsistency, which
        // puts 1 by 1 in its place.
        box.SetSize(Vector2f(kCollider2DTestNaN, 1.0F));
        CHECK(box.GetSize() == Vector2f(0.0001F, 0.0001F));
        // A usable size brings the fixture back and clears the error, so a rejected shape is not a
        // lasting state.
        box.SetSize(Vector2f(2.0F, 1.0F));
        CHECK_EQUAL(1, box.GetShapeCount());
        CHECK_EQUAL(int(kShapeErrorNone), box.GetErrorState());
    }

    TEST_FIXTURE(BodyFixture, OffsetAndTrigger_UnchangedValuesDoNotRebuild_NonFiniteOffsetsAreIgnored)
    {
        BoxCollider2D& box = NewWith<BoxCollider2D>({BoxCollider2D::kClassID});
        b2Fixture* first = box.GetShapes()[0];
        box.SetOffset(Vector2f(0.000005F, 0.0F));
        box.SetIsTrigger(false);
        CHECK(box.GetShapes()[0] == first);
        // One bad component rejects the whole offset; the valid y of 1 is not taken either.
        box.SetOffset(Vector2f(kCollider2DTestNaN, 1.0F));
        CHECK(box.GetOffset() == Vector2f(0.0F, 0.0F));
        box.SetOffset(Vector2f(1.0F, 0.0F));
        // The box now covers x from 0.5 to 1.5. The point at -0.4 was inside before the offset, so
        // the next check shows that the old shape is gone.
        CHECK(box.OverlapPoint(Vector2f(1.4F, 0.0F)));
        CHECK(!box.OverlapPoint(Vector2f(-0.4F, 0.0F)));
    }

    TEST_FIXTURE(BodyFixture, CircleRadius_TakesTheLargerAxisScale)
    {
        struct Case
        {
            Vector3f scale;
            float radius;
        };
        // The default radius is 0.5. Scale (2, 0.5) gives 0.5 * 2 = 1, a mirrored -3 counts as 3
        // and gives 1.5, and a zero scale ends at the lower limit of 0.0001, which is still enough
        // for a circle fixture.
        const Case cases[] = {{Vector3f(2.0F, 0.5F, 1.0F), 1.0F}, {Vector3f(-3.0F, 1.0F, 1.0F), 1.5F},
                              {Vector3f(0.0F, 0.0F, 1.0F), 0.0001F}};
        for (const Case& c : cases)
        {
            Norvo::GameObject& gameObject = NewObject({});
            // Set before the circle is added, so its first fixture is already built with this
            // scale.
            TransformOf(gameObject).SetLocalScale(c.scale);
            std::string error;
            AddComponent(gameObject, CircleCollider2D::kClassID, nullptr, &error);
            CircleCollider2D& circle = Get<CircleCollider2D>(gameObject);
            REQUIRE CHECK_EQUAL(1, circle.GetShapeCount());
            CHECK_CLOSE(c.radius, circle.GetShapes()[0]->GetShape()->m_radius, 1e-6F);
        }
    }

    TEST_FIXTURE(BodyFixture, ATransformOffTheFiniteNumbers_LeavesEveryShapeClassWithoutFixtures)
    {
        const int classIDs[] = {BoxCollider2D::kClassID, CircleCollider2D::kClassID, EdgeCollider2D::kClassID,
                                PolygonCollider2D::kClassID};
        for (int classID : classIDs)
        {
            Norvo::GameObject& gameObject = NewObject({classID});
            // The component was asked for by its own class ID, and each ID in the list is a
            // collider class, so the cast to the base holds.
            Collider2D& collider = *static_cast<Collider2D*>(gameObject.QueryComponentImplementation(classID));
            REQUIRE CHECK(collider.GetShapeCount() > 0);
            TransformOf(gameObject).SetPosition(Vector3f(kCollider2DTestNaN, 0.0F, 0.0F));
            // Called directly, so the result does not depend on whether the move alone caused a
            // rebuild.
            collider.RecreateCollider(false, nullptr);
            CHECK_EQUAL(0, collider.GetShapeCount());
            CHECK_EQUAL(int(kShapeErrorAllRejected), collider.GetErrorState());
        }
        // The four objects still exist here, so a count of 0 means that none of them left a
        // fixture in the solver's broad phase. The step then has to run with the world in this
        // state.
        CHECK_EQUAL(0, GetPhysicsWorld2D()->GetProxyCount());
        Step();
    }

    TEST_FIXTURE(BodyFixture, AttachedEffector_FollowsAddedEffectors_AndAnyRemovedOneClearsIt)
    {
        BoxCollider2D& box = NewWith<BoxCollider2D>({BoxCollider2D::kClassID});
        Collider2DTestEffector* first = NewTestObject<Collider2DTestEffector>(true);
        Collider2DTestEffector* second = NewTestObject<Collider2DTestEffector>(true);
        // A box is a component but no effector, so neither adding nor removing it may touch the
        // attached effector.
        Norvo::Component* other = NewTestObject<BoxCollider2D>(true);
        box.ComponentAdded(other);
        CHECK(box.GetAttachedEffector() == nullptr);
        box.ComponentAdded(first);
        box.ComponentAdded(second);
        // The effector added last wins, even though the first was not removed.
        CHECK(box.GetAttachedEffector() == second);
        box.ComponentRemoved(other);
        CHECK(box.GetAttachedEffector() == second);
        // The attached effector is the second one, yet removing the first clears it as well.
        box.ComponentRemoved(first);
        CHECK(box.GetAttachedEffector() == nullptr);
        // There is nothing to compare afterwards; the call only has to cope with null.
        box.ComponentRemoved(nullptr);
    }

    TEST_FIXTURE(BodyFixture, UpdateMessage_GivesEdgeAndPolygonTheFirstPath)
    {
        Norvo::GameObject& gameObject = NewObject({EdgeCollider2D::kClassID, PolygonCollider2D::kClassID});
        Polygon2D outline;
        const Vector2f triangle[3] = {Vector2f(0.0F, 0.0F), Vector2f(2.0F, 0.0F), Vector2f(0.0F, 2.0F)};
        outline.SetPoints(triangle, 3);
        MessageData data;
        // The message carries a pointer, not a copy, so the outline has to live until the send has
        // returned.
        data.SetData(static_cast<const Polygon2D*>(&outline), kMessageParamCollider2DUpdate);
        gameObject.SendMessageAny(kUpdateCollider2D, data);
        // The edge takes the three points as they are; no fourth one is added to close the
        // outline.
        CHECK_EQUAL(3, Get<EdgeCollider2D>(gameObject).GetPointCount());
        PolygonCollider2D& polygon = Get<PolygonCollider2D>(gameObject);
        // A right triangle with two legs of 2 has an area of 2.
        CHECK_CLOSE(2.0F, PolygonArea(polygon), 1e-4F);

        // A polygon without paths changes neither.
        Polygon2D empty;
        // Makes sure that there is no path, whatever a new polygon starts with.
        empty.Clear();
        data.SetData(static_cast<const Polygon2D*>(&empty), kMessageParamCollider2DUpdate);
        gameObject.SendMessageAny(kUpdateCollider2D, data);
        CHECK_EQUAL(3, Get<EdgeCollider2D>(gameObject).GetPointCount());
        CHECK_CLOSE(2.0F, PolygonArea(polygon), 1e-4F);
    }

    TEST_FIXTURE(BodyFixture, SmartReset_FitsBoxAndCircleToTheRenderer_AndKeepsTheDefaultsWithoutOne)
    {
        Norvo::GameObject& bare = NewObject({BoxCollider2D::kClassID, CircleCollider2D::kClassID});
        // Nothing here has a renderer to fit to, so the size of 1 by 1 and the radius of 0.5 have
        // to survive the reset.
        Get<BoxCollider2D>(bare).SmartReset();
        Get<CircleCollider2D>(bare).SmartReset();
        CHECK(Get<BoxCollider2D>(bare).GetSize() == Vector2f(1.0F, 1.0F));
        CHECK_EQUAL(0.5F, Get<CircleCollider2D>(bare).GetRadius());

        Mesh* mesh = NewTestObject<Mesh>(true);
        // A rectangle from (1, 1) to (3, 2), placed off the origin so that the fit has to set the
        // offset too: size (2, 1), centre (2, 1.5).
        const Vector3f positions[4] = {Vector3f(1, 1, 0), Vector3f(3, 1, 0), Vector3f(3, 2, 0), Vector3f(1, 2, 0)};
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(positions, 4);
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        Norvo::GameObject& drawn = NewObject({MeshFilter::kClassID, MeshRenderer::kClassID, BoxCollider2D::kClassID,
                                             CircleCollider2D::kClassID});
        // The mesh has to be in place before the resets, because the renderer's local bounds come
        // from it.
        Get<MeshFilter>(drawn).SetSharedMesh(mesh);
        BoxCollider2D& box = Get<BoxCollider2D>(drawn);
        CircleCollider2D& circle = Get<CircleCollider2D>(drawn);
        box.SmartReset();
        circle.SmartReset();
        CHECK_CLOSE(2.0F, box.GetSize().x, 1e-5F);
        CHECK_CLOSE(1.0F, box.GetSize().y, 1e-5F);
        CHECK_CLOSE(2.0F, box.GetOffset().x, 1e-5F);
        CHECK_CLOSE(1.5F, box.GetOffset().y, 1e-5F);
        // Half of the longer side, 2 / 2 = 1; the shorter side would have given 0.5.
        CHECK_CLOSE(1.0F, circle.GetRadius(), 1e-5F);
        CHECK_CLOSE(1.5F, circle.GetOffset().y, 1e-5F);
    }

    TEST_FIXTURE(BodyFixture, CircleSetRadius_OnADisabledCircleStoresOnly_AndLimitsTheValue)
    {
        CircleCollider2D& circle = NewWith<CircleCollider2D>({CircleCollider2D::kClassID});
        circle.SetEnabled(false);
        // With the circle disabled this only stores the radius. Enabling it afterwards builds the
        // fixture, which must then have the new value.
        circle.SetRadius(2.0F);
        CHECK_EQUAL(0, circle.GetShapeCount());
        circle.SetEnabled(true);
        REQUIRE CHECK_EQUAL(1, circle.GetShapeCount());
        CHECK_EQUAL(2.0F, circle.GetShapes()[0]->GetShape()->m_radius);
        // The order matters: NaN comes right after 5e6, which was limited to 1000000, and the
        // radius must still read 1000000 afterwards. A negative radius is raised to 0.0001 and not
        // mirrored.
        const float given[] = {-1.0F, 5e6F, kCollider2DTestNaN};
        const float stored[] = {0.0001F, 1000000.0F, 1000000.0F};
        for (int i = 0; i < 3; ++i)
        {
            circle.SetRadius(given[i]);
            CHECK_EQUAL(stored[i], circle.GetRadius());
        }
    }
}
