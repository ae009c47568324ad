/*
 * Checks what ConstantForce2D leaves in the Box2D body by calling FixedUpdate by hand and reading
 * the solver's accumulated force and torque. Most checks run without a world step, so the sums can
 * be compared with exact numbers. The test with non-finite values does step the world, to see that
 * position, angle and velocities stay finite.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/Rigidbody2DTestFixture.h"
#include <cmath>
#include <limits>

using physics2dtest::BodyFixture;

namespace
{
    struct ConstantForceFixture2D : BodyFixture
    {
        ConstantForceFixture2D()
            : object(NewObject({Rigidbody2D::kClassID, CircleCollider2D::kClassID, ConstantForce2D::kClassID})),
              body(Get<Rigidbody2D>(object)), push(Get<ConstantForce2D>(object))
        {
        }

        b2Body& Solver() { return *body.GetBody(); }

        // Must stay declared before body and push: members are initialised in declaration order,
        // and both are looked up from this object.
        Norvo::GameObject& object;
        Rigidbody2D& body;
        ConstantForce2D& push;
    };
}

SUITE(ConstantForce2DTests)
{
    TEST_FIXTURE(ConstantForceFixture2D, ZeroValuesStillWakeASleepingBody_KinematicGetsNothing)
    {
        REQUIRE CHECK(body.GetBody() != nullptr);
        body.SetSleeping(true);
        REQUIRE CHECK(!Solver().IsAwake());
        // No force or torque has been set yet, so the waking comes from the calls alone.
        push.FixedUpdate();
        CHECK(Solver().IsAwake());

        body.SetIsKinematic(true);
        push.SetForce(Vector2f(3, 4));
        push.SetTorque(90.0F);
        // Put to sleep again after the switch to kinematic, so the check below sees only what
        // FixedUpdate did.
        body.SetSleeping(true);
        push.FixedUpdate();
        CHECK(!Solver().IsAwake());
        CHECK_EQUAL(0.0F, Solver().GetForce().x);
        CHECK_EQUAL(0.0F, Solver().GetTorque());
    }

    TEST_FIXTURE(ConstantForceFixture2D, ForcesAddUp_RelativeForceTurnsWithTheBody_TorqueIsInDegrees)
    {
        Solver().SetTransform(b2Vec2(0, 0), 0.5F * b2_pi);
        push.SetForce(Vector2f(1, 2));
        push.SetRelativeForce(Vector2f(1, 0));
        push.SetTorque(90.0F);
        push.FixedUpdate();
        // The quarter turn makes the relative (1, 0) a world (0, 1), which added to (1, 2) gives
        // (1, 3).
        CHECK_CLOSE(1.0F, Solver().GetForce().x, 1e-5F);
        CHECK_CLOSE(3.0F, Solver().GetForce().y, 1e-5F);
        CHECK_CLOSE(1.5707964F, Solver().GetTorque(), 1e-6F);
        // No step runs between the two calls, so the torque adds up from pi/2 to pi.
        push.FixedUpdate();
        CHECK_CLOSE(3.1415927F, Solver().GetTorque(), 1e-6F);
    }

    TEST_FIXTURE(ConstantForceFixture2D, OnAChildOfTheBody_NothingHappens)
    {
        Norvo::GameObject& child = NewObject({ConstantForce2D::kClassID}, &object);
        ConstantForce2D& childPush = Get<ConstantForce2D>(child);
        childPush.SetForce(Vector2f(5, 0));
        // The child has no Rigidbody2D of its own, and the lookup does not climb to the parent.
        childPush.FixedUpdate();
        CHECK_EQUAL(0.0F, Solver().GetForce().x);
    }

    TEST_FIXTURE(ConstantForceFixture2D, NonFiniteValues_StoredAsGiven_NeverReachTheBody_AndCheckedToZero)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        push.SetForce(Vector2f(nan, 1));
        push.SetRelativeForce(Vector2f(0, inf));
        push.SetTorque(nan);
        CHECK(std::isnan(push.GetForce().x));
        CHECK_EQUAL(1.0F, push.GetForce().y);
        push.FixedUpdate();
        Step(3);
        CHECK(std::isfinite(Solver().GetPosition().x) && std::isfinite(Solver().GetPosition().y));
        CHECK(std::isfinite(Solver().GetAngle()));
        CHECK(std::isfinite(Solver().GetLinearVelocity().x) && std::isfinite(Solver().GetAngularVelocity()));

        push.CheckConsistency();
        CHECK_EQUAL(0.0F, push.GetForce().x);
        // The 1 stored in y goes as well, since the NaN in x clears the whole vector.
        CHECK_EQUAL(0.0F, push.GetForce().y);
        CHECK_EQUAL(0.0F, push.GetRelativeForce().y);
        CHECK_EQUAL(0.0F, push.GetTorque());
        push.SetForce(Vector2f(2, 1));
        push.CheckConsistency();
        CHECK_EQUAL(2.0F, push.GetForce().x);
    }
}
