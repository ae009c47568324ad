/*
 * Checks the behaviour the 2D joint components share, using a hinge as the concrete joint. The
 * fixture places a game object and adds its Rigidbody2D ahead of the joint; a test then changes
 * the joint through setters, steps the world or destroys objects, and compares the component with
 * its solver joint. The world's joint count shows whether a re-creation or destruction left one
 * over. Joints that may break are looked up by instance ID, since a reference to a destroyed
 * component must not be used.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/Box2D/Box2D/Dynamics/Joints/b2RevoluteJoint.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Joint2DTestFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <limits>

using physics2dtest::JointFixture;

namespace
{
    const float kJointTestInfinity = std::numeric_limits<float>::infinity();
}

SUITE(Joint2DTests)
{
    TEST_FIXTURE(JointFixture, AutoConfiguredAnchor_OnTheWorldWithoutABody_HalfTheOffsetOnABodyScaledTwice)
    {
        Norvo::GameObject& door = Place("Door", 2.0F, 3.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID});
        HingeJoint2D& hinge = Get<HingeJoint2D>(door);
        REQUIRE CHECK(hinge.GetJoint() != nullptr);
        // With no connected body the anchor is stored in world space, so it is the door's own
        // position.
        CHECK(hinge.GetConnectedAnchor() == Vector2f(2.0F, 3.0F));
        CHECK(hinge.GetJoint()->GetBodyB() == GetPhysicsGroundBody2D());

        Norvo::GameObject& frame = Place("Frame", 4.0F, 0.0F, {Rigidbody2D::kClassID}, 2.0F);
        // The body is set while the door is inactive: deactivation clears m_CreatedWhilePlaying,
        // so the activation below configures the anchor anew, now against the frame.
        door.Deactivate(Norvo::kDeactivateNormal);
        hinge.SetConnectedBody(&Get<Rigidbody2D>(frame));
        door.Activate();
        REQUIRE CHECK(hinge.GetJoint() != nullptr);
        // (2, 3) seen from (4, 0) is (-2, 3), stored before the frame's scale.
        CHECK_CLOSE(-1.0F, hinge.GetConnectedAnchor().x, 1e-5F);
        CHECK_CLOSE(1.5F, hinge.GetConnectedAnchor().y, 1e-5F);
        // The solver knows no scale, so creation multiplies the stored anchor by the frame's 2
        // again: (-1, 1.5) becomes (-2, 3).
        b2Vec2 anchorB = static_cast<b2RevoluteJoint*>(hinge.GetJoint())->GetLocalAnchorB();
        CHECK_CLOSE(-2.0F, anchorB.x, 1e-5F);
        CHECK_CLOSE(3.0F, anchorB.y, 1e-5F);
    }

    TEST_FIXTURE(JointFixture, AnchorChange_KeepsTheConfiguredAnchor_ReactivationConfiguresAgain_DisableDoesNot)
    {
        Norvo::GameObject& door = Place("Door", 2.0F, 3.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID});
        HingeJoint2D& hinge = Get<HingeJoint2D>(door);
        b2Joint* first = hinge.GetJoint();
        // This re-creates the joint, but m_CreatedWhilePlaying is still set, so the connected
        // anchor keeps (2, 3) instead of following the new anchor to (3, 3).
        hinge.SetAnchor(Vector2f(1.0F, 0.0F));
        CHECK(hinge.GetJoint() != nullptr);
        CHECK_EQUAL(1, SolverJointCount());
        CHECK(hinge.GetConnectedAnchor() == Vector2f(2.0F, 3.0F));
        (void)first;

        hinge.SetEnabled(false);
        CHECK(hinge.GetJoint() == nullptr);
        hinge.SetEnabled(true);
        CHECK(hinge.GetJoint() != nullptr);
        CHECK(hinge.GetConnectedAnchor() == Vector2f(2.0F, 3.0F));

        // Disabling above left the flag set and so kept the anchor; deactivating the game object
        // clears it. The next creation takes the anchor's world position, (2, 3) plus the local
        // (1, 0), which gives (3, 3).
        Reactivate(door);
        CHECK(hinge.GetJoint() != nullptr);
        CHECK_CLOSE(3.0F, hinge.GetConnectedAnchor().x, 1e-5F);
        CHECK_CLOSE(3.0F, hinge.GetConnectedAnchor().y, 1e-5F);
    }

    TEST_FIXTURE(JointFixture, BreakForceZero_BreaksOnTheFirstStepWithAReaction_TheMessageComesFirst)
    {
        Norvo::GameObject& door = Place("Door", 1.0F, 0.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID});
        Record(door);
        HingeJoint2D& hinge = Get<HingeJoint2D>(door);
        // Kept as a number, because the hinge reference dangles once the break has destroyed the
        // component.
        const int jointID = hinge.GetInstanceID();
        hinge.SetBreakForce(0.0F);
        CHECK(hinge.m_JointBreakNode.IsInList());
        bool presentAtMessage = false;
        // Looks the joint up while the message is being handled, which shows that it goes out
        // before the component is destroyed.
        physics2dtest::OnNextReport2D() = [&] { presentAtMessage = Object::IDToPointer(jointID) != nullptr; };
        Step();
        CHECK_EQUAL("OnJointBreak2D", MessagesOf(door));
        CHECK(presentAtMessage);
        CHECK(Object::IDToPointer(jointID) == nullptr);
        CHECK_EQUAL(0, SolverJointCount());
    }

    TEST_FIXTURE(JointFixture, BreakTorque_ComparedByItsSize)
    {
        // The own body is the joint's first body, so spinning it forwards
        // runs the joint angle into its lower limit, which pushes back with a
        // positive torque; the other way the limit's torque is negative, and
        // breaks the joint as well.
        const struct
        {
            float spin;
            bool breaks;
        } cases[] = {{600.0F, true}, {-600.0F, true}, {0.0F, false}};
        for (const auto& c : cases)
        {
            Norvo::GameObject& wheel = Place("Wheel", 0.0F, 0.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID});
            // With gravity off the resting wheel carries no load, so the last case tests the
            // comparison itself: a torque of 0 does not exceed a limit of 0.
            Get<Rigidbody2D>(wheel).SetGravityScale(0.0F);
            HingeJoint2D& hinge = Get<HingeJoint2D>(wheel);
            JointAngleLimits2D limits;
            limits.m_LowerAngle = -1.0F;
            limits.m_UpperAngle = 1.0F;
            hinge.SetLimits(limits);
            hinge.SetBreakTorque(0.0F);
            const int jointID = hinge.GetInstanceID();
            Get<Rigidbody2D>(wheel).SetAngularVelocity(c.spin);
            Step(3);
            CHECK_EQUAL(c.breaks, Object::IDToPointer(jointID) == nullptr);
        }
    }

    // The destructor runs later on the batch-delete thread: the list must not
    // hold the joint until then.
    TEST_FIXTURE(JointFixture, BreakList_LeftAtOnceWhenTheGameObjectIsDestroyed)
    {
        Norvo::GameObject& door = Place("Door", 1.0F, 0.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID});
        Get<HingeJoint2D>(door).SetBreakTorque(3.0F);
        REQUIRE CHECK(!GetPhysicsManager2D()->GetJointBreakList().empty());
        DestroyObjectHighLevel(&door);
        CHECK(GetPhysicsManager2D()->GetJointBreakList().empty());
        Step(1);
    }

    TEST_FIXTURE(JointFixture, BreakList_FollowsTheLimits_NegativeStoresZero_NaNIsIgnored)
    {
        Norvo::GameObject& door = Place("Door", 1.0F, 0.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID});
        HingeJoint2D& hinge = Get<HingeJoint2D>(door);
        CHECK(!hinge.m_JointBreakNode.IsInList());
        // The value is stored as 0, which is a real limit and not a switch for unbreakable, so the
        // joint enters the list. Only the infinite limit below takes it out again.
        hinge.SetBreakTorque(-3.0F);
        CHECK_EQUAL(0.0F, hinge.GetBreakTorque());
        CHECK(hinge.m_JointBreakNode.IsInList());
        hinge.SetBreakTorque(std::nanf(""));
        CHECK_EQUAL(0.0F, hinge.GetBreakTorque());
        hinge.SetBreakTorque(kJointTestInfinity);
        CHECK(!hinge.m_JointBreakNode.IsInList());
    }

    TEST_FIXTURE(JointFixture, BreakHandler_ThatUnlistsAnotherJoint_SpareIt)
    {
        Norvo::GameObject& first = Place("First", 1.0F, 0.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID});
        Norvo::GameObject& second = Place("Second", 5.0F, 0.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID});
        Record(first);
        Record(second);
        HingeJoint2D& a = Get<HingeJoint2D>(first);
        HingeJoint2D& b = Get<HingeJoint2D>(second);
        // Both doors hang from the ground and would break in the same step. The first one's
        // message lifts the second one's limit, so the manager has to respect a change made by a
        // handler instead of breaking joints it picked beforehand.
        a.SetBreakForce(0.0F);
        b.SetBreakForce(0.0F);
        const int bID = b.GetInstanceID();
        physics2dtest::OnNextReport2D() = [&b] { b.SetBreakForce(kJointTestInfinity); };
        Step();
        CHECK_EQUAL("OnJointBreak2D", MessagesOf(first));
        CHECK_EQUAL("", MessagesOf(second));
        CHECK(Object::IDToPointer(bID) != nullptr);
        CHECK(b.GetJoint() != nullptr);
    }

    TEST_FIXTURE(JointFixture, SelfConnection_LogsAndCreatesNothing)
    {
        Norvo::GameObject& door = Place("Door", 0.0F, 0.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID});
        HingeJoint2D& hinge = Get<HingeJoint2D>(door);
        logtest::LogCapture capture;
        // Until here the hinge was tied to the ground. The change destroys that joint and refuses
        // the new one, so the world ends with none.
        hinge.SetConnectedBody(&Get<Rigidbody2D>(door));
        CHECK_EQUAL(1u, capture.Count());
        CHECK(capture.Text().find("Cannot create 2D joint on 'Door' as it connects to itself.\n") != std::string::npos);
        CHECK(hinge.GetJoint() == nullptr);
        CHECK_EQUAL(0, SolverJointCount());
    }

    TEST_FIXTURE(JointFixture, WithoutARigidbody_CreatesNothingAndWakesNoBody)
    {
        Norvo::GameObject& frame = Place("Frame", 3.0F, 0.0F, {Rigidbody2D::kClassID});
        b2Body* frameBody = Get<Rigidbody2D>(frame).GetBody();
        // Put to sleep so that a wake-up caused by the setters below would show.
        frameBody->SetAwake(false);
        // Added by hand: adding it the usual way brings a Rigidbody2D along.
        Norvo::GameObject& loose = Place("Loose", 0.0F, 0.0F, {});
        HingeJoint2D& hinge = *NewTestObject<HingeJoint2D>(false);
        hinge.Reset();
        loose.AddComponentInternal(&hinge);
        hinge.AwakeFromLoad(kAwakeCreatedByCode);
        // The connected body is valid; creation fails in CanCreateJoint because the hinge's own
        // game object has no Rigidbody2D.
        hinge.SetConnectedBody(&Get<Rigidbody2D>(frame));
        hinge.SetAnchor(Vector2f(1.0F, 1.0F));
        CHECK(hinge.GetJoint() == nullptr);
        CHECK(!frameBody->IsAwake());
        CHECK_EQUAL(0, SolverJointCount());
    }

    TEST_FIXTURE(JointFixture, DestroyingEitherSide_LeavesNoSolverJointBehind)
    {
        // The own body cannot leave before the joint that needs it: its game
        // object goes as a whole.
        const struct
        {
            bool bodyFirst;
            bool connectedSide;
        } cases[] = {{true, true}, {true, false}, {false, true}};
        for (const auto& c : cases)
        {
            Norvo::GameObject& door = Place("Door", 0.0F, 0.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID});
            Norvo::GameObject& frame = Place("Frame", 2.0F, 0.0F, {Rigidbody2D::kClassID});
            HingeJoint2D& hinge = Get<HingeJoint2D>(door);
            hinge.SetConnectedBody(&Get<Rigidbody2D>(frame));
            // Going from the ground to the frame replaces the joint, so the count is 1 only if the
            // round before left none behind.
            REQUIRE CHECK_EQUAL(1, SolverJointCount());
            Rigidbody2D& body = Get<Rigidbody2D>(c.connectedSide ? frame : door);
            if (c.bodyFirst && !c.connectedSide)
            {
                // Takes the hinge and the body along, so from here only the world's count may be
                // read.
                DestroyObjectHighLevel(&door);
                CHECK_EQUAL(0, SolverJointCount());
            }
            else if (c.bodyFirst)
            {
                // The hinge outlives the connected body here, so its pointer has to be cleared
                // together with the solver joint.
                DestroyObjectHighLevel(&body);
                CHECK(hinge.GetJoint() == nullptr);
                CHECK_EQUAL(0, SolverJointCount());
                DestroyObjectHighLevel(&hinge);
            }
            else
            {
                DestroyObjectHighLevel(&hinge);
                CHECK_EQUAL(0, SolverJointCount());
                DestroyObjectHighLevel(&body);
            }
            CHECK_EQUAL(0, SolverJointCount());
        }
    }

    TEST_FIXTURE(JointFixture, LostConnectedBody_TheNextCreationJoinsTheGround)
    {
        Norvo::GameObject& door = Place("Door", 0.0F, 0.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID});
        Norvo::GameObject& frame = Place("Frame", 2.0F, 0.0F, {Rigidbody2D::kClassID});
        HingeJoint2D& hinge = Get<HingeJoint2D>(door);
        hinge.SetConnectedBody(&Get<Rigidbody2D>(frame));
        DestroyObjectHighLevel(&Get<Rigidbody2D>(frame));
        CHECK(hinge.GetJoint() == nullptr);
        // Called for the re-creation it causes: the connected body no longer resolves, which
        // CanCreateJoint accepts, and FetchBodyB then falls back to the ground body.
        hinge.SetEnableCollision(true);
        REQUIRE CHECK(hinge.GetJoint() != nullptr);
        CHECK(hinge.GetJoint()->GetBodyB() == GetPhysicsGroundBody2D());
        CHECK(hinge.GetJoint()->GetCollideConnected());
    }

    TEST_FIXTURE(JointFixture, Reaction_ZeroBelowTheSmallestStepOrWithoutAJoint)
    {
        Norvo::GameObject& door = Place("Door", 1.0F, 0.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID});
        HingeJoint2D& hinge = Get<HingeJoint2D>(door);
        Step();
        // The ground holds the falling door up.
        CHECK(hinge.GetReactionForce(0.02F).y < 0.0F);
        // Just below the smallest step of 0.0001 the result is zero although the joint still
        // carries a load.
        CHECK(hinge.GetReactionForce(0.00009F) == Vector2f(0.0F, 0.0F));
        CHECK_EQUAL(0.0F, hinge.GetReactionTorque(0.00009F));
        hinge.SetEnabled(false);
        CHECK(hinge.GetReactionForce(0.02F) == Vector2f(0.0F, 0.0F));
    }
}
