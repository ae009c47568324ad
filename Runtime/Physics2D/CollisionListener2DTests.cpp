#include <UnitTest++/UnitTest++.h>
#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CollisionReportTestSupport.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"

using physics2dtest::ReceivedReports2D;
using physics2dtest::ReportFixture;

namespace
{
    // A unit box resting on a wide static box, touching it.
    struct BoxOnGroundFixture : ReportFixture
    {
        BoxOnGroundFixture()
            : ground(NewRecorded({BoxCollider2D::kClassID})),
              box(NewRecorded({Rigidbody2D::kClassID, BoxCollider2D::kClassID}))
        {
            Get<BoxCollider2D>(ground).SetSize(Vector2f(10.0f, 1.0f));
            Get<Rigidbody2D>(box).SetPosition(Vector2f(0.0f, 0.99f));
        }

        void SetBoxHeight(float y) { Get<Rigidbody2D>(box).SetPosition(Vector2f(0.0f, y)); }

        Norvo::GameObject& ground;
        Norvo::GameObject& box;
    };

    // A static U-shaped polygon under a box that spans both its posts.
    struct UShapeFixture : ReportFixture
    {
        UShapeFixture()
            : uShape(NewRecorded({PolygonCollider2D::kClassID})), box(NewRecorded({Rigidbody2D::kClassID, BoxCollider2D::kClassID}))
        {
            PolygonCollider2D& polygon = Get<PolygonCollider2D>(uShape);
            // A U: its two posts are separate convex pieces.
            Polygon2D paths;
            paths.SetPathCount(1);
            paths.SetPath(0, {Vector2f(-2.0f, -1.0f), Vector2f(2.0f, -1.0f), Vector2f(2.0f, 0.0f), Vector2f(0.5f, 0.0f),
                              Vector2f(0.5f, -0.5f), Vector2f(-0.5f, -0.5f), Vector2f(-0.5f, 0.0f), Vector2f(-2.0f, 0.0f)});
            polygon.UpdateFromPolygon(paths);
            Get<BoxCollider2D>(box).SetSize(Vector2f(3.0f, 1.0f));
            Get<Rigidbody2D>(box).SetGravityScale(0.0f);
            MoveBox(0.0f);
        }

        // The box's bottom sinks 0.01 into whatever square lies under it.
        void MoveBox(float x) { Get<Rigidbody2D>(box).SetPosition(Vector2f(x, 0.49f)); }

        Norvo::GameObject& uShape;
        Norvo::GameObject& box;
    };
}

SUITE(CollisionListener2DTests)
{
    TEST_FIXTURE(BoxOnGroundFixture, Touching_SendsEnterThenStayToEachGameObjectOnce)
    {
        Manager().FixedUpdate();
        CHECK_EQUAL("OnCollisionEnter2D", MessagesOf(box));
        CHECK_EQUAL("OnCollisionEnter2D", MessagesOf(ground));
        CHECK(Get<BoxCollider2D>(box).IsTouching(&Get<BoxCollider2D>(ground)));
        CHECK(!Get<BoxCollider2D>(box).IsTouching(&Get<BoxCollider2D>(box)));
        CHECK(Get<BoxCollider2D>(box).IsTouchingLayers(1 << int(ground.GetLayer())));
        CHECK(!Get<BoxCollider2D>(box).IsTouchingLayers(0));

        // While a side receives the record, its own collider is the one the
        // flip points at.
        for (const physics2dtest::ReceivedReport2D& report : ReceivedReports2D())
        {
            const int own = report.gameObjectID == box.GetInstanceID() ? Get<BoxCollider2D>(box).GetInstanceID()
                                                                         : Get<BoxCollider2D>(ground).GetInstanceID();
            CHECK_EQUAL(own, report.flipped ? report.colliderAID : report.colliderBID);
        }

        ReceivedReports2D().clear();
        Manager().FixedUpdate();
        CHECK_EQUAL("OnCollisionStay2D", MessagesOf(box));
        CHECK_EQUAL("OnCollisionStay2D", MessagesOf(ground));
    }

    TEST_FIXTURE(BoxOnGroundFixture, BeginAndEndBeforeOneReport_SendEnterThenExit)
    {
        GetPhysicsWorld2D()->Step(0.02f, 8, 3);
        SetBoxHeight(5.0f);
        GetPhysicsWorld2D()->Step(0.02f, 8, 3);
        GetCollisionListener2D()->ReportCollisions();
        CHECK_EQUAL("OnCollisionEnter2D OnCollisionExit2D", MessagesOf(box));
        CHECK_EQUAL("OnCollisionEnter2D OnCollisionExit2D", MessagesOf(ground));
        CHECK(GetCollisionListener2D()->GetCollisions().empty());
    }

    TEST_FIXTURE(BoxOnGroundFixture, SleepingPair_GetsNoStayUntilItWakes)
    {
        for (int step = 0; step < 200 && !Get<Rigidbody2D>(box).IsSleeping(); ++step)
            Manager().FixedUpdate();
        REQUIRE CHECK(Get<Rigidbody2D>(box).IsSleeping());
        ReceivedReports2D().clear();
        Manager().FixedUpdate();
        Manager().FixedUpdate();
        CHECK_EQUAL("", MessagesOf(box));
        CHECK_EQUAL("", MessagesOf(ground));
        Get<Rigidbody2D>(box).SetSleeping(false);
        Manager().FixedUpdate();
        CHECK_EQUAL("OnCollisionStay2D", MessagesOf(box));
    }

    TEST_FIXTURE(UShapeFixture, TwoFixturesOfOneCollider_ShareOneRecord)
    {
        REQUIRE CHECK(Get<PolygonCollider2D>(uShape).GetShapeCount() >= 2);
        Manager().FixedUpdate();
        REQUIRE CHECK_EQUAL(1u, GetCollisionListener2D()->GetCollisions().size());
        const uint32_t bothPosts = GetCollisionListener2D()->GetCollisions().begin()->second.m_TouchingCount;
        CHECK(bothPosts >= 2u);
        CHECK_EQUAL("OnCollisionEnter2D", MessagesOf(box));

        // Off the left post only: still touching, no exit.
        ReceivedReports2D().clear();
        MoveBox(1.6f);
        Manager().FixedUpdate();
        REQUIRE CHECK_EQUAL(1u, GetCollisionListener2D()->GetCollisions().size());
        const uint32_t rightPost = GetCollisionListener2D()->GetCollisions().begin()->second.m_TouchingCount;
        CHECK(rightPost >= 1u && rightPost < bothPosts);
        CHECK_EQUAL("OnCollisionStay2D", MessagesOf(box));

        ReceivedReports2D().clear();
        MoveBox(10.0f);
        Manager().FixedUpdate();
        CHECK_EQUAL("OnCollisionExit2D", MessagesOf(box));
        CHECK_EQUAL("OnCollisionExit2D", MessagesOf(uShape));
        CHECK(GetCollisionListener2D()->GetCollisions().empty());
    }

    TEST_FIXTURE(BoxOnGroundFixture, Trigger_SendsTriggerMessagesWithTheOtherCollider)
    {
        Get<BoxCollider2D>(ground).SetIsTrigger(true);
        Manager().FixedUpdate();
        CHECK_EQUAL("OnTriggerEnter2D", MessagesOf(box));
        CHECK_EQUAL("OnTriggerEnter2D", MessagesOf(ground));
        for (const physics2dtest::ReceivedReport2D& report : ReceivedReports2D())
        {
            const int expectedOther = report.gameObjectID == box.GetInstanceID() ? Get<BoxCollider2D>(ground).GetInstanceID()
                                                                                  : Get<BoxCollider2D>(box).GetInstanceID();
            CHECK_EQUAL(expectedOther, report.otherID);
        }
    }

    // A trigger meets a solid body or another trigger the same way: each
    // side hears of the other.
    TEST_FIXTURE(BoxOnGroundFixture, Trigger_MeetsASolidOrATriggerAlike)
    {
        for (bool boxTrigger : {false, true})
        {
            ReceivedReports2D().clear();
            Get<BoxCollider2D>(ground).SetIsTrigger(true);
            Get<BoxCollider2D>(box).SetIsTrigger(boxTrigger);
            SetBoxHeight(boxTrigger ? 0.5f : 0.99f);
            Manager().FixedUpdate();
            CHECK_EQUAL("OnTriggerEnter2D", MessagesOf(box));
            CHECK_EQUAL("OnTriggerEnter2D", MessagesOf(ground));
            SetBoxHeight(50.0f);
            Manager().FixedUpdate();
        }
    }

    // The handler destroys the other game object at once; the rest of the
    // entry must neither reach it nor read it.
    TEST_FIXTURE(BoxOnGroundFixture, RecipientDestroyedDuringItsReport_IsSkippedSafely)
    {
        const int groundID = ground.GetInstanceID();
        const int boxID = box.GetInstanceID();
        physics2dtest::OnNextReport2D() = [groundID, boxID] {
            const int target = ReceivedReports2D().back().gameObjectID == boxID ? groundID : boxID;
            const bool wasDisabled = GetDisableImmediateDestruction();
            SetDisableImmediateDestruction(false);
            DestroyObjectHighLevel(Object::IDToPointer(target));
            SetDisableImmediateDestruction(wasDisabled);
        };
        Manager().FixedUpdate();
        CHECK_EQUAL(1u, ReceivedReports2D().size());
        CHECK(GetCollisionListener2D()->GetCollisions().empty());
        Manager().FixedUpdate();
        CHECK_EQUAL(1u, ReceivedReports2D().size());
    }

    TEST_FIXTURE(BoxOnGroundFixture, DisabledDuringItsReport_EndsWithoutExit)
    {
        struct Case
        {
            bool changeStops;
            size_t received;
        };
        const Case cases[] = {{true, 1u}, {false, 2u}};
        for (const Case& c : cases)
        {
            settings->SetChangeStopsCallbacks(c.changeStops);
            Get<BoxCollider2D>(ground).SetEnabled(true);
            Get<BoxCollider2D>(ground).SetIsTrigger(true);
            SetBoxHeight(5.0f);
            Manager().FixedUpdate();
            ReceivedReports2D().clear();
            SetBoxHeight(0.99f);
            Norvo::GameObject* groundObject = &ground;
            physics2dtest::OnNextReport2D() = [groundObject] { Get<BoxCollider2D>(*groundObject).SetEnabled(false); };
            Manager().FixedUpdate();
            CHECK_EQUAL(c.received, ReceivedReports2D().size());
            Manager().FixedUpdate();
            CHECK_EQUAL(c.received, ReceivedReports2D().size());
        }
    }

    TEST_FIXTURE(BoxOnGroundFixture, RecordsAlreadyGone_EndAndPreSolveLeaveThemAlone)
    {
        Manager().FixedUpdate();
        REQUIRE CHECK_EQUAL(1u, GetCollisionListener2D()->GetCollisions().size());
        b2Contact* contact = GetPhysicsWorld2D()->GetContactList();
        REQUIRE CHECK(contact != nullptr);
        // The records of a collider go while its contacts may still report.
        GetCollisionListener2D()->DestroyColliderCollisions(&Get<BoxCollider2D>(box));
        GetCollisionListener2D()->PreSolve(contact, contact->GetManifold());
        GetCollisionListener2D()->EndContact(contact);
        CHECK(GetCollisionListener2D()->GetCollisions().empty());

        // A second end of one contact cannot take the count below zero.
        GetCollisionListener2D()->BeginContact(contact);
        GetCollisionListener2D()->EndContact(contact);
        GetCollisionListener2D()->EndContact(contact);
        REQUIRE CHECK_EQUAL(1u, GetCollisionListener2D()->GetCollisions().size());
        CHECK_EQUAL(0u, GetCollisionListener2D()->GetCollisions().begin()->second.m_TouchingCount);
        CHECK_EQUAL(int(Collision2D::kContactModeEnterExit), GetCollisionListener2D()->GetCollisions().begin()->second.m_ContactMode);
    }
}
