/*
 * Drives rigidbodies through forces, torques, explosions, kinematic moves, root motion and sweeps,
 * and compares the velocity, pose or hit that follows with values worked out by hand. The bodies
 * come from a shared helper that takes away gravity and angular drag, so a body shows just what
 * its test asks of it. Requests that wait for the simulation are followed by Step(1) before they
 * are read, while setters and queries are read at once. Tables that make a body for each row share
 * one scene and space the bodies along x so that the boxes do not touch.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <string>

namespace
{
    struct MotionFixture : ColliderTestFixture
    {
        // The collider keeps its default unit size, and the distances in the tests below count on
        // that: each face lies 0.5 from the centre.
        Rigidbody& NewBody(const Vector3f& position, float mass = 1.0F)
        {
            // The first nullptr is the parent, so the body hangs below no other object; the last
            // one ends the list of component names.
            Rigidbody& body = Get<Rigidbody>(NewObject("Body", position, nullptr, "Rigidbody", "BoxCollider", nullptr));
            body.SetUseGravity(false);
            body.SetAngularDrag(0.0F);
            body.SetMass(mass);
            return body;
        }
    };

    bool MotionClose(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4F)
    {
        // The tolerance is the length of the whole difference, not a limit for each component. A
        // NaN in either vector makes the comparison false, so the check fails instead of passing
        // unnoticed.
        return Magnitude(a - b) <= tolerance;
    }
}

SUITE(RigidbodyMotionTests)
{
    TEST_FIXTURE(MotionFixture, ForceModes_MassFreeModesScaleByTheStoredMass)
    {
        // Each pair must give the same velocity on a body of mass 4.
        struct Case
        {
            Vector3f vector;
            // Held as a plain int so that the table can also pass 3 and 77, which are expected to
            // act like kBodyForce.
            int mode;
            Vector3f sameVector;
            int sameMode;
        } cases[] = {
            {Vector3f(1, 0, 0), kBodyVelocityChange, Vector3f(4, 0, 0), kBodyImpulse},
            {Vector3f(0, 2, 0), kBodyAcceleration, Vector3f(0, 8, 0), kBodyForce},
            {Vector3f(0, 0, 3), 3, Vector3f(0, 0, 3), kBodyForce},
            {Vector3f(0, 0, 3), 77, Vector3f(0, 0, 3), kBodyForce},
        };
        float x = 0.0F;
        for (const Case& c : cases)
        {
            // The two boxes of a pair stand 10 apart and the next pair starts 20 further on, so no
            // contact alters the velocities being compared. At mass 4, a velocity change of 1 must
            // match an impulse of 4, since 4 / 4 = 1.
            Rigidbody& a = NewBody(Vector3f(x, 0, 0), 4.0F);
            Rigidbody& b = NewBody(Vector3f(x + 10.0F, 0, 0), 4.0F);
            x += 20.0F;
            a.AddForce(c.vector, c.mode);
            b.AddForce(c.sameVector, c.sameMode);
            Step(1);
            // Two bodies that both stayed still would agree as well, so the pair must first be
            // seen to move.
            CHECK(Magnitude(a.GetVelocity()) > 1e-4F);
            CHECK(MotionClose(a.GetVelocity(), b.GetVelocity()));
        }
    }

    TEST_FIXTURE(MotionFixture, TorqueModes_PassUnscaled)
    {
        // The masses differ, and with them the inertias, so equal spins show that neither entered
        // into the result.
        Rigidbody& a = NewBody(Vector3f(0, 0, 0), 4.0F);
        Rigidbody& b = NewBody(Vector3f(10, 0, 0), 1.0F);
        a.AddTorque(Vector3f(0, 1, 0), kBodyVelocityChange);
        b.AddTorque(Vector3f(0, 1, 0), kBodyVelocityChange);
        Step(1);
        CHECK_CLOSE(1.0F, a.GetAngularVelocity().y, 1e-4F);
        CHECK(MotionClose(a.GetAngularVelocity(), b.GetAngularVelocity()));
    }

    TEST_FIXTURE(MotionFixture, ZeroOrDroppedForces_WakeNoSleepingBody)
    {
        Rigidbody& body = NewBody(Vector3f(0, 0, 0), 4.0F);
        body.Sleep();
        // REQUIRE ends the test here on failure: with a body already awake, the check after the
        // zero forces would say nothing about them.
        REQUIRE CHECK(body.IsSleeping());
        body.AddForce(Vector3f(0, 0, 0), kBodyForce);
        // Negative zero compares equal to zero but has another bit pattern, so a bitwise test for
        // zero would let this one through and wake the body.
        body.AddForce(Vector3f(0, -0.0F, 0), kBodyForce);
        body.AddTorque(Vector3f(-0.0F, 0, 0), kBodyImpulse);
        body.AddRelativeForce(Vector3f(0, 0, 0), kBodyImpulse);
        body.AddForceAtPosition(Vector3f(0, 0, 0), Vector3f(1, 1, 1), kBodyImpulse);
        CHECK(body.IsSleeping());

        Rigidbody& kinematic = NewBody(Vector3f(5, 0, 0));
        kinematic.SetIsKinematic(true);
        // On a dynamic body of mass 1 this impulse would give 100 units a second, or 2 units in a
        // step of 0.02 s, far beyond the tolerance.
        kinematic.AddForce(Vector3f(0, 100, 0), kBodyImpulse);
        Step(1);
        CHECK(MotionClose(Vector3f(5, 0, 0), kinematic.GetPosition()));
    }

    TEST_FIXTURE(MotionFixture, RelativeForces_FollowTheBodysRotation)
    {
        Rigidbody& body = NewBody(Vector3f(0, 0, 0));
        // A quarter turn about y carries the body's own z axis onto world x, which is why a push
        // and a twist along local z are both expected along x.
        body.SetRotation(AxisAndAngleToQuaternion(Vector3f(0, 1, 0), float(M_PI) * 0.5F));
        body.AddRelativeForce(Vector3f(0, 0, 1), kBodyVelocityChange);
        body.AddRelativeTorque(Vector3f(0, 0, 1), kBodyVelocityChange);
        Step(1);
        CHECK(MotionClose(Vector3f(1, 0, 0), body.GetVelocity(), 1e-3F));
        CHECK(MotionClose(Vector3f(1, 0, 0), body.GetAngularVelocity(), 1e-3F));
    }

    TEST_FIXTURE(MotionFixture, ForceAtPosition_OffTheCentreAlsoTurnsTheBody)
    {
        Rigidbody& body = NewBody(Vector3f(0, 0, 0));
        body.AddForceAtPosition(Vector3f(0, 0, 1), Vector3f(1, 0, 0), kBodyImpulse);
        Step(1);
        // The linear part does not depend on where the force acts: an impulse of 1 on mass 1 gives
        // a velocity of 1.
        CHECK_CLOSE(1.0F, body.GetVelocity().z, 1e-3F);
        // r x F = (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
        CHECK(body.GetAngularVelocity().y < -0.1F);
    }

    TEST_FIXTURE(MotionFixture, Explosions_FallOffWithDistanceAndPushUpFromTheCentre)
    {
        // Unit boxes; a centre at distance 2 from the near face, radius 4: falloff 0.5.
        struct Case
        {
            Vector3f centre;
            // Beyond the radius nothing happens: the near face at distance 2 lies outside 1.9. A
            // radius of 0 turns the falloff off, so that row gets the full strength of 1.
            float radius;
            float upwards;
            // For the first row the near face is at x = -0.5 and the centre at -2.5, so the
            // strength is 1 - 2 / 4 = 0.5, pointing away from the centre. In the last two rows the
            // centre is at, or almost at, the body's own, which leaves no usable direction, and
            // the push goes straight up.
            Vector3f velocity;
        } cases[] = {
            {Vector3f(-2.5F, 0, 0), 4.0F, 0.0F, Vector3f(0.5F, 0, 0)},
            {Vector3f(-2.5F, 0, 0), 1.9F, 0.0F, Vector3f(0, 0, 0)},
            {Vector3f(-2.5F, 0, 0), 0.0F, 0.0F, Vector3f(1, 0, 0)},
            {Vector3f(0, 0, 0), 4.0F, 0.0F, Vector3f(0, 1, 0)},
            {Vector3f(0, 0.000005F, 0), 4.0F, 0.0F, Vector3f(0, 1, 0)},
        };
        float x = 0.0F;
        for (const Case& c : cases)
        {
            Rigidbody& body = NewBody(Vector3f(x, 0, 0));
            // The table gives centres relative to the body, so they are shifted by the same x.
            // Strength 1 as a velocity change keeps mass out of it and lets the velocity be read
            // as the falloff itself.
            body.AddExplosionForce(1.0F, c.centre + Vector3f(x, 0, 0), c.radius, c.upwards, kBodyVelocityChange);
            Step(1);
            CHECK(MotionClose(c.velocity, body.GetVelocity(), 1e-3F));
            x += 10.0F;
        }
    }

    TEST_FIXTURE(MotionFixture, ClosestPointOnBounds_OfAPointInsideIsThePoint)
    {
        Rigidbody& body = NewBody(Vector3f(0, 0, 0));
        Vector3f closest;
        // Starts at a value no squared distance can have, so a call that left it unwritten would
        // fail the check for 0.
        float sqrDistance = -1.0F;
        body.ClosestPointOnBounds(Vector3f(0.2F, 0.1F, 0.0F), closest, sqrDistance);
        CHECK(MotionClose(Vector3f(0.2F, 0.1F, 0.0F), closest));
        CHECK_EQUAL(0.0F, sqrDistance);
        body.ClosestPointOnBounds(Vector3f(3.0F, 0.0F, 0.0F), closest, sqrDistance);
        CHECK(MotionClose(Vector3f(0.5F, 0.0F, 0.0F), closest, 1e-3F));
        // The nearest face is at x = 0.5, so the distance is 3 - 0.5 = 2.5 and its square 6.25.
        CHECK_CLOSE(6.25F, sqrDistance, 1e-2F);

        // Without a collider there are no bounds, and the body's position stands in for them: from
        // z = 8 to z = 6 is 2, squared 4.
        Rigidbody& bare = Get<Rigidbody>(NewObject("Bare", Vector3f(4, 5, 6), nullptr, "Rigidbody", nullptr));
        bare.ClosestPointOnBounds(Vector3f(4, 5, 8), closest, sqrDistance);
        CHECK(MotionClose(Vector3f(4, 5, 6), closest));
        CHECK_CLOSE(4.0F, sqrDistance, 1e-4F);
    }

    TEST_FIXTURE(MotionFixture, Rotations_MustBeFiniteUnitQuaternions)
    {
        Rigidbody& body = NewBody(Vector3f(0, 0, 0));
        struct Case
        {
            Quaternionf rotation;
            // The limit lies between the rows: a length of 1.02 is refused, while (0, 0.6, 0,
            // 0.804), about 1.003 long, passes.
            bool accepted;
        } cases[] = {
            {Quaternionf(0, 0, 0, 1.02F), false},
            {Quaternionf(0, 0, 0, NAN), false},
            {Quaternionf(0, 0, 0, 0), false},
            {Quaternionf(0, 0.6F, 0, 0.8F * 1.005F), true},
        };
        for (const Case& c : cases)
        {
            // The first pass goes through SetRotation and the second through MoveRotation, which
            // must apply the same rule.
            for (int move = 0; move < 2; ++move)
            {
                // Put back before the log capture starts, so that each pass begins with y at 0 and
                // its log holds just the call under test.
                body.SetRotation(Quaternionf::identity());
                logtest::LogCapture capture;
                if (move)
                    body.MoveRotation(c.rotation);
                else
                    body.SetRotation(c.rotation);
                bool logged = capture.Text().find("Rotation quaternions must be unit length.") != std::string::npos;
                CHECK_EQUAL(!c.accepted, logged);
                // The accepted row is the one with a y part, so a non-zero y means that the
                // rotation arrived. No step runs in between: on this dynamic body MoveRotation
                // takes effect at once.
                CHECK_EQUAL(c.accepted, body.GetRotation().y != 0.0F);
            }
        }
    }

    TEST_FIXTURE(MotionFixture, Velocities_LoseTheirComponentsOnFrozenAxes)
    {
        Rigidbody& body = NewBody(Vector3f(0, 0, 0));
        // The constraints must be in place before the velocities are set, because this test reads
        // the setters' own filtering, without a step.
        body.SetConstraints(kFreezePositionY | kFreezeRotationX);
        body.SetVelocity(Vector3f(1, 1, 1));
        body.SetAngularVelocity(Vector3f(2, 2, 2));
        CHECK(MotionClose(Vector3f(1, 0, 1), body.GetVelocity()));
        CHECK(MotionClose(Vector3f(0, 2, 2), body.GetAngularVelocity()));
    }

    // Impulses and velocity changes take effect with the next step, as the
    // fixed step's own forces do, and never move a frozen axis: until then
    // the velocity reads as it was.
    TEST_FIXTURE(MotionFixture, ImpulsesAndVelocityChanges_WaitForTheStepAndKeepFrozenAxesStill)
    {
        struct Case
        {
            int mode;
            Vector3f vector;
        };
        // At mass 2 both rows ask for the same change: 2 / 2 = 1 along x and 4 / 2 = 2 along y.
        // The y part is lost to the frozen axis, which leaves (1, 0, 0) after the step.
        const Case cases[] = {{kBodyImpulse, Vector3f(2, 4, 0)}, {kBodyVelocityChange, Vector3f(1, 2, 0)}};
        float x = 0.0F;
        for (const Case& c : cases)
        {
            Rigidbody& body = NewBody(Vector3f(x, 0, 0), 2.0F);
            x += 10.0F;
            body.SetConstraints(kFreezePositionY | kFreezeRotationX);
            body.AddForce(c.vector, c.mode);
            body.AddTorque(Vector3f(3, 0, 0), kBodyImpulse);
            CHECK(MotionClose(Vector3f(0, 0, 0), body.GetVelocity()));
            CHECK(MotionClose(Vector3f(0, 0, 0), body.GetAngularVelocity()));
            Step(1);
            CHECK(MotionClose(Vector3f(1, 0, 0), body.GetVelocity()));
            CHECK(MotionClose(Vector3f(0, 0, 0), body.GetAngularVelocity()));
            // The transform is checked as well as the velocity, since a frozen axis could read
            // zero velocity and still have been moved during the step.
            CHECK_CLOSE(0.0F, body.GetGameObjectPtr()->GetTransformPtr()->GetPosition().y, 1e-6F);
        }
    }

    // Each of the four kinds of velocity a step takes from the calls before
    // it, alone on a body: the step adds it once, and the next adds nothing.
    TEST_FIXTURE(MotionFixture, EachImpulseOrVelocityChange_AloneJoinsTheNextStepOnce)
    {
        struct Case
        {
            const char* name;
            // Picks AddTorque over AddForce, and with it which of the two velocities must change;
            // the other one must stay zero.
            bool torque;
            int mode;
            Vector3f vector;
        };
        const Case cases[] = {
            {"force impulse", false, kBodyImpulse, Vector3f(0, 0, 3)},
            {"force velocity change", false, kBodyVelocityChange, Vector3f(0, 1.5F, 0)},
            {"torque impulse", true, kBodyImpulse, Vector3f(0, 0.5F, 0)},
            {"torque velocity change", true, kBodyVelocityChange, Vector3f(2, 0, 0)},
        };
        float x = 0.0F;
        for (const Case& c : cases)
        {
            Rigidbody& body = NewBody(Vector3f(x, 0, 0), 2.0F);
            x += 10.0F;
            // A unit box of mass 2: an impulse of J gives J / 2 and a torque impulse J / I about each axis.
            const Vector3f inertia = body.GetInertiaTensor();
            // A velocity change is expected back as it was given. For the force impulse the mass
            // divides it: 3 / 2 = 1.5 along z.
            Vector3f expected = c.vector;
            if (c.mode == kBodyImpulse)
                expected = c.torque ? Vector3f(c.vector.x / inertia.x, c.vector.y / inertia.y, c.vector.z / inertia.z)
                                    : c.vector / 2.0F;
            if (c.torque)
                body.AddTorque(c.vector, c.mode);
            else
                body.AddForce(c.vector, c.mode);
            // The second pass expects the same velocity as the first. An impulse kept for another
            // step would show as 3 instead of 1.5.
            for (int step = 0; step < 2; ++step)
            {
                Step(1);
                const Vector3f linear = body.GetVelocity();
                const Vector3f angular = body.GetAngularVelocity();
                // Both strings carry the case's name, so a failure prints which row went wrong.
                CHECK_EQUAL(c.name + std::string(": as asked"),
                            c.name + std::string(MotionClose(c.torque ? Vector3f(0, 0, 0) : expected, linear) &&
                                                         MotionClose(c.torque ? expected : Vector3f(0, 0, 0), angular)
                                                     ? ": as asked"
                                                     : ": other"));
            }
        }
    }

    TEST_FIXTURE(MotionFixture, PointVelocities_AddTheTurningOfTheBody)
    {
        Rigidbody& body = NewBody(Vector3f(2, 0, 0));
        // The turn shows which axes the offset is read in. Taken along the body's own axes, (1, 0,
        // 0) would become (0, 0, -1) in the world and the velocity would be (-1, 0, 0).
        body.SetRotation(AxisAndAngleToQuaternion(Vector3f(0, 1, 0), float(M_PI) * 0.5F));
        body.SetAngularVelocity(Vector3f(0, 1, 0));
        // w x r with r = (1, 0, 0) in world axes: (0, 0, -1).
        CHECK(MotionClose(Vector3f(0, 0, -1), body.GetRelativePointVelocity(Vector3f(1, 0, 0)), 1e-4F));
        // This call takes a world position, so the same offset is reached from the body at x = 2:
        // 3 - 2 = 1.
        CHECK(MotionClose(Vector3f(0, 0, -1), body.GetPointVelocity(Vector3f(3, 0, 0)), 1e-4F));
    }

    TEST_FIXTURE(MotionFixture, KinematicMoves_ChangeOnlyTheTargetUntilTheNextStep)
    {
        Rigidbody& body = NewBody(Vector3f(0, 0, 0));
        body.SetIsKinematic(true);
        body.MovePosition(Vector3f(0, 0, 1));
        CHECK(MotionClose(Vector3f(0, 0, 0), body.GetPosition()));
        // The target now comes from MovePosition and not from the transform, and the flag tells
        // the two apart.
        CHECK(!body.GetKinematicFollowsTransform());
        Step(1);
        CHECK(MotionClose(Vector3f(0, 0, 1), body.GetPosition()));
        CHECK(MotionClose(Vector3f(0, 0, 1), body.GetComponentTransform().GetPosition()));

        Rigidbody& dynamic = NewBody(Vector3f(5, 0, 0));
        dynamic.MovePosition(Vector3f(5, 1, 0));
        // A dynamic body has no target to wait for, so the move is there before the next step.
        CHECK(MotionClose(Vector3f(5, 1, 0), dynamic.GetPosition()));
    }

    TEST_FIXTURE(MotionFixture, RootMotion_IsAppliedOnceAndKeepsVerticalVelocityByTheGravityWeight)
    {
        Rigidbody& kinematic = NewBody(Vector3f(0, 0, 0));
        kinematic.SetIsKinematic(true);
        RootMotionData motion;
        motion.deltaPosition = Vector3f(1, 2, 0);
        MessageData data;
        // The message carries a pointer to `motion`, so the receiver's didApply is written to this
        // object and must be read from it after the send.
        data.SetData(&motion, kMessageParamAnimatorMove);
        kinematic.GetGameObjectPtr()->SendMessageAny(kAnimatorMoveBuiltin, data);
        CHECK(motion.didApply);
        CHECK(MotionClose(Vector3f(1, 2, 0), kinematic.GetPosition()));
        // didApply is still set from the first send, so the same data must not move the body
        // again; a second move would end at (2, 4, 0).
        kinematic.GetGameObjectPtr()->SendMessageAny(kAnimatorMoveBuiltin, data);
        CHECK(MotionClose(Vector3f(1, 2, 0), kinematic.GetPosition()));

        struct Case
        {
            float weight;
            float verticalVelocity;
        } cases[] = {{1.0F, -3.0F}, {0.0F, 0.0F}};
        float x = 10.0F;
        for (const Case& c : cases)
        {
            Rigidbody& body = NewBody(Vector3f(x, 0, 0));
            body.SetVelocity(Vector3f(0, -3, 0));
            // Fresh for each row, because data already marked as applied would be passed over.
            RootMotionData each;
            each.gravityWeight = c.weight;
            body.ApplyRootMotionBuiltin(each);
            CHECK(each.didApply);
            // Weight 1 keeps the fall at -3 and weight 0 removes it.
            CHECK_CLOSE(c.verticalVelocity, body.GetVelocity().y, 1e-4F);
            x += 10.0F;
        }
    }

    TEST_FIXTURE(MotionFixture, SweepTest_HitsWhatTheLayerCollidesWithButNeverTheBodyItself)
    {
        NewObject("Wall", Vector3f(0, 0, 5), nullptr, "BoxCollider", nullptr);
        Rigidbody& body = NewBody(Vector3f(0, 0, 0));
        RaycastHit hit;
        REQUIRE CHECK(body.SweepTest(Vector3f(0, 0, 1), 10.0F, kQueryTriggerUseGlobal, hit));
        // The wall's near face is at z = 4.5 and the body's front face at 0.5, so the box travels
        // 4 before they touch.
        CHECK_CLOSE(4.0F, hit.distance, 1e-3F);
        CHECK(hit.collider != &Get<BoxCollider>(*body.GetGameObjectPtr()));
        CHECK_EQUAL(1u, body.SweepTestAll(Vector3f(0, 0, 1), 10.0F, kQueryTriggerUseGlobal).size());
        CHECK(!body.SweepTest(Vector3f(0, 0, -1), 10.0F, kQueryTriggerUseGlobal, hit));

        // Wall and body are both on layer 0, so ignoring that layer against itself takes the wall
        // out of the sweep.
        GetPhysicsManager().IgnoreCollision(0, 0, true);
        CHECK(!body.SweepTest(Vector3f(0, 0, 1), 10.0F, kQueryTriggerUseGlobal, hit));
        // The pair is set in the physics manager and not on these bodies, so it is put back for
        // whatever uses the manager next.
        GetPhysicsManager().IgnoreCollision(0, 0, false);
    }
}
