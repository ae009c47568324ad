/*
 * Exercises the physics module and body interpolation on real components. The first case writes a
 * full rigid body state, reads it back, compares gravity with the manager and sets a capsule
 * height. The second steps the world and compares the shown transform with positions sampled from
 * the body. Expected values come from what was written or sampled, so no simulated number is fixed
 * here.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Testing/NativeTestReporter.h"

SUITE(PhysicsModuleTests)
{
    TEST_FIXTURE(ColliderTestFixture, IPhysics_StatePairRoundTripsAndTheCapsuleHeightIsSet)
    {
        Norvo::GameObject& ball =
            NewObject("Ball", Vector3f(0, 300, 0), nullptr, "Rigidbody", "SphereCollider", "CapsuleCollider", nullptr);
        Rigidbody& body = Get<Rigidbody>(ball);
        PhysicsModule module;
        // The four fields get distinct values, and the position differs from the spawn point (0,
        // 300, 0), so a dropped or swapped field fails a check below.
        RigidBodyState state;
        state.position = Vector3f(1, 302, 3);
        state.rotation = AxisAndAngleToQuaternion(Vector3f(0, 1, 0), 0.5f);
        state.velocity = Vector3f(0, 2, 0);
        state.angularVelocity = Vector3f(0, 0, 1);
        module.SetRigidBodyState(body, state);

        RigidBodyState read;
        module.GetRigidBodyState(body, read);
        CHECK(CompareApproximately(read.position, state.position));
        CHECK(CompareApproximately(read.rotation, state.rotation));
        CHECK(CompareApproximately(read.velocity, state.velocity));
        CHECK(CompareApproximately(read.angularVelocity, state.angularVelocity));
        CHECK(CompareApproximately(module.GetRigidBodyVelocity(body), state.velocity));
        CHECK(module.GetGravity() == GetPhysicsManager().GetGravity());

        module.CapsuleColliderSetHeight(Get<CapsuleCollider>(ball), 2.0f);
        CHECK_EQUAL(2.0f, Get<CapsuleCollider>(ball).GetHeight());
        // A component of another class is left alone.
        module.CapsuleColliderSetHeight(Get<SphereCollider>(ball), 5.0f);
    }

    TEST_FIXTURE(ColliderTestFixture, InterpolatedBody_ShowsTheMidpointBetweenItsLastTwoSteps)
    {
        Norvo::GameObject& ball = NewObject("Ball", Vector3f(0, 400, 0), nullptr, "Rigidbody", "SphereCollider", nullptr);
        Rigidbody& body = Get<Rigidbody>(ball);
        body.SetInterpolation(kInterpolate);
        Step(2);
        // Sampled after the second step and again after the third, these are the two ends the
        // interpolation runs between.
        const Vector3f before = body.GetPosition();
        Step(1);
        const Vector3f after = body.GetPosition();
        // 0.01 is half of 0.02, so the transform must land on (before + after) * 0.5.
        GetPhysicsManager().Interpolate(0.01f, 0.02f);
        Transform& transform = *ball.GetTransformPtr();
        CHECK(CompareApproximately(transform.GetPosition(), (before + after) * 0.5f, 1e-4f));
    }
}
