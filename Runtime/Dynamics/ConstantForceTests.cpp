/*
 * Checks the constant force component by calling its fixed update by hand and then stepping the
 * world, so that velocities can be compared with force / mass * step. The fixture builds one box
 * with a body and the component, stripped of gravity and angular drag. The tests cover both
 * spaces, sleeping and kinematic bodies, a missing body and reset.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <string>

namespace
{
    // A copy, because the component keeps its own message in an unnamed namespace.
    const char* const kConstantForceTestNoBody = "ConstantForce requires a Rigidbody component, but non is present.";

    size_t CountConstantForceErrors(const std::string& text)
    {
        size_t count = 0;
        // Searching again from one past the last hit keeps the loop moving to the end of the text.
        for (size_t at = text.find(kConstantForceTestNoBody); at != std::string::npos;
             at = text.find(kConstantForceTestNoBody, at + 1))
            ++count;
        return count;
    }

    struct ConstantForceFixture : ColliderTestFixture
    {
        // A weightless body of mass 2 with a constant force, stepped as the
        // player loop does: the behaviour's fixed update, then the world.
        ConstantForceFixture()
            : object(NewObject("Pushed", Vector3f(0, 0, 0), nullptr, "Rigidbody", "BoxCollider", "ConstantForce", nullptr)),
              body(Get<Rigidbody>(object)),
              force(Get<ConstantForce>(object))
        {
            body.SetUseGravity(false);
            body.SetAngularDrag(0.0F);
            body.SetMass(2.0F);
        }
        void FixedStep(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                force.FixedUpdate();
                Step(1);
            }
        }
        // Declared before the two references below because members are initialised in this order
        // and both are looked up on the object.
        Norvo::GameObject& object;
        Rigidbody& body;
        ConstantForce& force;
    };
}

SUITE(ConstantForceTests)
{
    TEST_FIXTURE(ConstantForceFixture, Force_ChangesVelocityByForceOverMassPerStep)
    {
        force.SetForce(Vector3f(0, 10, 0));
        FixedStep(3);
        // Each step adds 10 / 2 * 0.02 = 0.1, so three steps give 0.3.
        CHECK_CLOSE(3 * 10.0F / 2.0F * 0.02F, body.GetVelocity().y, 1e-4F);
    }

    TEST_FIXTURE(ConstantForceFixture, RelativeForceFollowsTheBodysRotationAndWorldForceDoesNot)
    {
        body.SetRotation(AxisAndAngleToQuaternion(Vector3f(0, 1, 0), float(M_PI) * 0.5F));
        force.SetRelativeForce(Vector3f(0, 0, 2));
        force.SetForce(Vector3f(0, 0, 2));
        FixedStep(1);
        // World +Z from the force, world +X from the body's +Z.
        CHECK_CLOSE(0.02F, body.GetVelocity().x, 1e-4F);
        CHECK_CLOSE(0.02F, body.GetVelocity().z, 1e-4F);
    }

    TEST_FIXTURE(ConstantForceFixture, ZeroVectorsOrAKinematicBody_ApplyNothingAndLogNothing)
    {
        // A sleeping body shows whether zero vectors have an effect: the update must leave it
        // asleep.
        body.Sleep();
        logtest::LogCapture capture;
        force.FixedUpdate();
        CHECK(body.IsSleeping());

        body.SetIsKinematic(true);
        force.SetTorque(Vector3f(1, 1, 1));
        FixedStep(2);
        CHECK_EQUAL(0.0F, Magnitude(body.GetAngularVelocity()));
        CHECK_EQUAL(0u, capture.Count());
    }

    TEST_FIXTURE(ConstantForceFixture, WithoutABody_EveryStepLogsOnce)
    {
        force.SetForce(Vector3f(0, 1, 0));
        // From here the fixture's body reference must not be used; only the component is called.
        DestroyObjectHighLevel(&body, true);
        logtest::LogCapture capture;
        for (int i = 0; i < 3; ++i)
            force.FixedUpdate();
        CHECK_EQUAL(3u, CountConstantForceErrors(capture.Text()));
    }

    TEST_FIXTURE(ConstantForceFixture, Reset_ZeroesTheFourVectors)
    {
        // No component is zero beforehand, so a vector that Reset missed would show.
        force.SetForce(Vector3f(1, 2, 3));
        force.SetRelativeForce(Vector3f(1, 2, 3));
        force.SetTorque(Vector3f(1, 2, 3));
        force.SetRelativeTorque(Vector3f(1, 2, 3));
        force.Reset();
        CHECK(force.GetForce() == Vector3f::zero && force.GetRelativeForce() == Vector3f::zero);
        CHECK(force.GetTorque() == Vector3f::zero && force.GetRelativeTorque() == Vector3f::zero);
    }
}
