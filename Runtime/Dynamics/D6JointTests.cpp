/*
 * Builds hinge, configurable and character joints on sphere bodies and compares the joint the
 * layer holds with what the component was told. Some tests read motions, limits, drives and frames
 * straight after a setter; others step the world and measure where the body ends up. The fixture's
 * layer helper fetches the joint anew on each use, while the hinge tests cast by hand because a
 * hinge can change the kind of its layer joint. Settings are in degrees and the layer's angles in
 * radians, so expected values are converted.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/PhysicsSdk/Actors.h"
#include "Platform/PhysicsSdk/Joints.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
    using physicssdk::D6Axis;
    using physicssdk::D6Motion;

    const float kD6Pi = 3.1415927F;

    struct D6JointFixture : ColliderTestFixture
    {
        // The class name must be that of T, since the component is created by name and then looked
        // up by type.
        template<class T>
        T& NewD6Joint(const char* name, const Vector3f& position, const char* jointClass)
        {
            Norvo::GameObject& gameObject = NewObject(name, position, nullptr, "SphereCollider", "Rigidbody", jointClass, nullptr);
            return Get<T>(gameObject);
        }

        // The cast is unchecked, so this suits joints that are always six-axis; a hinge needs a
        // look at its kind first.
        static physicssdk::D6Joint& Layer(const Joint& joint) { return *static_cast<physicssdk::D6Joint*>(joint.GetLayerJoint()); }

        static Rigidbody& BodyOf(const Joint& joint) { return Get<Rigidbody>(*joint.GetGameObjectPtr()); }

        static SoftJointLimit Limit(float limit, float bounciness = 0.0F)
        {
            SoftJointLimit result;
            result.limit = limit;
            result.bounciness = bounciness;
            return result;
        }

        // Both frames at one point of the world with the same axes.
        static bool FramesMeet(const physicssdk::Joint& joint)
        {
            physicssdk::RigidActor* actors[2] = {nullptr, nullptr};
            joint.getActors(actors[0], actors[1]);
            Vector3f p[2];
            Quaternionf q[2];
            for (uint32_t i = 0; i < 2; ++i)
            {
                const physicssdk::Pose local = joint.getLocalPose(i);
                p[i] = FromSdk(local.p);
                q[i] = FromSdk(local.q);
                // For the world end there is no actor, and the local pose is already in world
                // space.
                if (actors[i] != nullptr)
                {
                    const physicssdk::Pose pose = actors[i]->getGlobalPose();
                    p[i] = FromSdk(pose.q) * p[i] + FromSdk(pose.p);
                    q[i] = FromSdk(pose.q) * q[i];
                }
            }
            // A quaternion and its negative are the same rotation, so the dot product may be close
            // to 1 or to -1.
            return Magnitude(p[0] - p[1]) < 1e-4F && std::fabs(std::fabs(Dot(q[0], q[1])) - 1.0F) < 1e-4F;
        }
    };
}

SUITE(D6JointTests)
{
    TEST_FIXTURE(D6JointFixture, HingeKind_FollowsSpringAndMotorAndKeepsFramesAndBreakValues)
    {
        HingeJoint& hinge = NewD6Joint<HingeJoint>("Wheel", Vector3f(0, 1, 0), "HingeJoint");
        // Set before the spring, so the value has to be carried over to the six-axis joint.
        hinge.SetBreakForce(50.0F);
        hinge.SetUseSpring(true);
        // The cast below is valid only for the spring kind, so the test stops here if it is not.
        REQUIRE CHECK(hinge.IsSpringKind());
        physicssdk::D6Joint& d6 = static_cast<physicssdk::D6Joint&>(*hinge.GetLayerJoint());
        CHECK(d6.getMotion(physicssdk::D6Axis::X) == physicssdk::D6Motion::Locked);
        CHECK(d6.getMotion(physicssdk::D6Axis::Swing1) == physicssdk::D6Motion::Locked);
        CHECK(d6.getMotion(physicssdk::D6Axis::Twist) == physicssdk::D6Motion::Free);
        // The new kind can still break and report.
        float force = 0, torque = 0;
        d6.getBreakForce(force, torque);
        CHECK_EQUAL(50.0F, force);
        CHECK(d6.userData == &hinge);
        // Copied by value: the next change of kind ends the use of d6.
        const physicssdk::Pose frame1 = d6.getLocalPose(1);

        // The spring is still switched on, and the motor takes precedence over it.
        hinge.SetUseMotor(true);
        CHECK(!hinge.IsSpringKind());
        CHECK(hinge.GetLayerJoint()->userData == &hinge);
        CHECK(Magnitude(FromSdk(frame1.p) - FromSdk(hinge.GetLayerJoint()->getLocalPose(1).p)) < 1e-5F);
        JointMotor motor;
        // 90 degrees a second reaches the layer as -pi / 2 radians a second: the sign is turned
        // round.
        motor.targetVelocity = 90.0F;
        motor.force = 10.0F;
        hinge.SetMotor(motor);
        physicssdk::RevoluteJoint& revolute = static_cast<physicssdk::RevoluteJoint&>(*hinge.GetLayerJoint());
        CHECK_CLOSE(-1.5707964F, revolute.getDriveVelocity(), 1e-6F);
        CHECK((revolute.getRevoluteJointFlags() & physicssdk::kRevoluteDriveEnabled) != 0);

        JointLimits limits;
        // The layer gets these held to 177 degrees either way, while the getter still returns 200
        // as set.
        limits.min = -200.0F;
        limits.max = 200.0F;
        hinge.SetUseLimits(true);
        hinge.SetLimits(limits);
        CHECK_CLOSE(-177.0F * kD6Pi / 180.0F, revolute.getLimit().lower, 1e-5F);
        CHECK_CLOSE(177.0F * kD6Pi / 180.0F, revolute.getLimit().upper, 1e-5F);
        CHECK_EQUAL(-200.0F, hinge.GetLimits().min);
        CHECK_CLOSE(0.2F, revolute.getLimit().contactDistance, 1e-6F);
    }

    TEST_FIXTURE(D6JointFixture, HingeSpringAndMotor_DriveTheHingeAngleTheWayTheyAsk)
    {
        const float targets[] = {45.0F, -60.0F};
        float z = 0.0F;
        for (float target : targets)
        {
            // Each round makes a new hinge 4 units further along Z, clear of the one before.
            HingeJoint& hinge = NewD6Joint<HingeJoint>("Flap", Vector3f(0, 0, z += 4.0F), "HingeJoint");
            BodyOf(hinge).SetUseGravity(false);
            JointSpring spring;
            spring.spring = 50.0F;
            spring.damper = 5.0F;
            spring.targetPosition = target;
            hinge.SetSpring(spring);
            hinge.SetUseSpring(true);
            Step(200, 0.02F);
            CHECK_CLOSE(target, hinge.GetAngle(), 1.0F);

            // The motor turns it at its target speed.
            JointMotor motor;
            motor.targetVelocity = target;
            motor.force = 1000.0F;
            hinge.SetMotor(motor);
            hinge.SetUseMotor(true);
            // One second is enough to reach speed; the velocity is in degrees a second, as the
            // target is.
            Step(50, 0.02F);
            CHECK_CLOSE(target, hinge.GetVelocity(), 1.0F);
        }
    }

    TEST_FIXTURE(D6JointFixture, NewConfigurableJoint_ConstrainsNothing)
    {
        ConfigurableJoint& joint = NewD6Joint<ConfigurableJoint>("Free", Vector3f(0, 5, 0), "ConfigurableJoint");
        const D6Axis axes[] = {D6Axis::X, D6Axis::Y, D6Axis::Z, D6Axis::Twist, D6Axis::Swing1, D6Axis::Swing2};
        for (D6Axis axis : axes)
            CHECK(Layer(joint).getMotion(axis) == D6Motion::Free);
        // Half a second of fall is about 1.23 units, so the body should be near 3.77. The
        // tolerance takes up the error of stepping.
        Step(25, 0.02F);
        // It falls as a free body does.
        CHECK_CLOSE(5.0F - 0.5F * 9.81F * 0.5F * 0.5F, BodyOf(joint).GetPosition().y, 0.15F);
    }

    TEST_FIXTURE(D6JointFixture, DegenerateConfigurableLimits_LockTheirAxes)
    {
        ConfigurableJoint& joint = NewD6Joint<ConfigurableJoint>("Slider", Vector3f::zero, "ConfigurableJoint");
        // The linear limit is still 0, so a limited axis has no room and is locked.
        joint.SetXMotion(1);
        CHECK(Layer(joint).getMotion(D6Axis::X) == D6Motion::Locked);
        // The setter works out the motion again, with no second call to SetXMotion.
        joint.SetLinearLimit(Limit(0.5F));
        CHECK(Layer(joint).getMotion(D6Axis::X) == D6Motion::Limited);
        CHECK_EQUAL(0.5F, Layer(joint).getLinearLimit().value);
        CHECK_CLOSE(0.2F, Layer(joint).getLinearLimit().contactDistance, 1e-6F);

        joint.SetAngularYMotion(1);
        CHECK(Layer(joint).getMotion(D6Axis::Swing1) == D6Motion::Locked);
        // The cone gets a quarter turn in place of the zero limit; the lock is what holds the
        // swing.
        CHECK_CLOSE(kD6Pi / 2.0F, Layer(joint).getSwingLimit().yAngle, 1e-6F);

        joint.SetAngularXMotion(1);
        // The low end is set second: set first it would be held below the high end of 0.
        joint.SetHighAngularXLimit(Limit(30.0F));
        // Both ends at 30 leave a range of no width, so the twist locks though the ends are not 0.
        joint.SetLowAngularXLimit(Limit(30.0F));
        CHECK(Layer(joint).getMotion(D6Axis::Twist) == D6Motion::Locked);

        // Unknown motions are handed on and reported as stored.
        joint.SetZMotion(7);
        CHECK_EQUAL(7, joint.GetZMotion());
        CHECK_EQUAL(7u, uint32_t(Layer(joint).getMotion(D6Axis::Z)));
    }

    TEST_FIXTURE(D6JointFixture, RotationDriveAndProjectionModes_HandOnOnlyWhatTheyChoose)
    {
        ConfigurableJoint& joint = NewD6Joint<ConfigurableJoint>("Driven", Vector3f::zero, "ConfigurableJoint");
        JointDrive slerp;
        slerp.positionSpring = 40.0F;
        JointDrive twist;
        twist.positionSpring = 7.0F;
        joint.SetAngularXDrive(twist);
        joint.SetSlerpDrive(slerp);
        // In mode 0 the slerp spring is stored but not handed on.
        CHECK_EQUAL(0.0F, Layer(joint).getDrive(physicssdk::D6Drive::Slerp).stiffness);
        joint.SetRotationDriveMode(1);
        CHECK_EQUAL(40.0F, Layer(joint).getDrive(physicssdk::D6Drive::Slerp).stiffness);
        // In mode 1 the new twist spring waits in the component: the layer still has 7.
        twist.positionSpring = 9.0F;
        joint.SetAngularXDrive(twist);
        CHECK_EQUAL(7.0F, Layer(joint).getDrive(physicssdk::D6Drive::Twist).stiffness);
        joint.SetRotationDriveMode(0);
        CHECK_EQUAL(9.0F, Layer(joint).getDrive(physicssdk::D6Drive::Twist).stiffness);
        // Going back does not clear the slerp drive in the layer; the 40 from mode 1 stays.
        CHECK_EQUAL(40.0F, Layer(joint).getDrive(physicssdk::D6Drive::Slerp).stiffness);

        // The mode that projects comes first, so the later rows also show the flags being cleared.
        const struct
        {
            int mode;
            bool projects;
        } projections[] = {{1, true}, {2, false}, {0, false}, {-1, false}};
        for (const auto& c : projections)
        {
            joint.SetProjectionMode(c.mode);
            CHECK_EQUAL(c.projects, (Layer(joint).getConstraintFlags() & physicssdk::kConstraintProjection) == physicssdk::kConstraintProjection);
        }
        // The mode is -1 at this point, and the tolerance is handed on all the same, in radians.
        joint.SetProjectionAngle(90.0F);
        CHECK_CLOSE(kD6Pi / 2.0F, Layer(joint).getProjectionAngularTolerance(), 1e-6F);
    }

    TEST_FIXTURE(D6JointFixture, SwappedBodies_EachActorKeepsItsOwnFrameThroughLaterChanges)
    {
        ConfigurableJoint& joint = NewD6Joint<ConfigurableJoint>("Swapped", Vector3f(0, 2, 0), "ConfigurableJoint");
        Norvo::GameObject& other = NewObject("Other", Vector3f(1, 2, 0), nullptr, "SphereCollider", "Rigidbody", nullptr);
        // The two bodies get different turns and places, so frames given to the wrong actors would
        // not meet.
        other.GetTransformPtr()->SetRotation(AxisAndAngleToQuaternion(Vector3f(0, 0, 1), 0.7F));
        joint.GetGameObjectPtr()->GetTransformPtr()->SetRotation(AxisAndAngleToQuaternion(Vector3f(0, 1, 0), 0.3F));
        joint.SetConnectedBody(&Get<Rigidbody>(other));
        joint.SetAnchor(Vector3f(0.5F, 0, 0));
        joint.SetSwapBodies(true);
        physicssdk::RigidActor* actors[2] = {nullptr, nullptr};
        Layer(joint).getActors(actors[0], actors[1]);
        CHECK(actors[0] == Get<Rigidbody>(other).GetActor());
        CHECK(actors[1] == BodyOf(joint).GetActor());
        CHECK(FramesMeet(Layer(joint)));
        // Setters that recompute frames keep them on the right actors.
        joint.SetAnchor(Vector3f(0, 0.5F, 0));
        joint.SetAxis(Vector3f(0, 0, 1));
        joint.SetSecondaryAxis(Vector3f(1, 0, 0));
        CHECK(FramesMeet(Layer(joint)));
        joint.SetConfiguredInWorldSpace(true);
        CHECK(FramesMeet(Layer(joint)));
        // Swapping back has to restore both the actor order and the frames.
        joint.SetSwapBodies(false);
        Layer(joint).getActors(actors[0], actors[1]);
        CHECK(actors[0] == BodyOf(joint).GetActor());
        CHECK(FramesMeet(Layer(joint)));
    }

    TEST_FIXTURE(D6JointFixture, WorldSpaceAxes_IgnoreTheBodysTurnButTheAnchorFollowsIt)
    {
        Norvo::GameObject& owner = NewObject("Turned", Vector3f(0, 2, 0), nullptr, "SphereCollider", "Rigidbody", nullptr);
        // A quarter turn about Z takes the body's X to world Y, so the anchor at (1, 0, 0) lies at
        // (0, 2, 0) + (0, 1, 0) = (0, 3, 0).
        owner.GetTransformPtr()->SetRotation(AxisAndAngleToQuaternion(Vector3f(0, 0, 1), kD6Pi / 2.0F));
        ConfigurableJoint& joint = *static_cast<ConfigurableJoint*>(AddComponent(owner, "ConfigurableJoint", nullptr));
        joint.SetAnchor(Vector3f(1, 0, 0));
        const struct
        {
            bool worldSpace;
            Vector3f worldAxis;
        } cases[] = {{false, Vector3f(0, 1, 0)}, {true, Vector3f(1, 0, 0)}};
        for (const auto& c : cases)
        {
            joint.SetConfiguredInWorldSpace(c.worldSpace);
            // The world-side frame shows the axis and the anchor in the world.
            const physicssdk::Pose world = Layer(joint).getLocalPose(1);
            CHECK(Magnitude(FromSdk(world.q) * Vector3f(1, 0, 0) - c.worldAxis) < 1e-4F);
            CHECK(Magnitude(FromSdk(world.p) - Vector3f(0, 3, 0)) < 1e-4F);
            CHECK(FramesMeet(Layer(joint)));
        }
    }

    TEST_FIXTURE(D6JointFixture, LinearDrive_SettlesOnItsTargetAndAZeroForceLimitHoldsStill)
    {
        // The second limit leaves the same spring without any force, which shows that the limit is
        // handed on.
        const float forceLimits[] = {FLT_MAX, 0.0F};
        float z = 0.0F;
        for (float forceLimit : forceLimits)
        {
            ConfigurableJoint& joint = NewD6Joint<ConfigurableJoint>("Piston", Vector3f(0, 1, z += 5.0F), "ConfigurableJoint");
            BodyOf(joint).SetUseGravity(false);
            // The other five axes are locked, so the drive along X is the only way to move.
            joint.SetYMotion(0);
            joint.SetZMotion(0);
            joint.SetAngularXMotion(0);
            joint.SetAngularYMotion(0);
            joint.SetAngularZMotion(0);
            JointDrive drive;
            drive.positionSpring = 100.0F;
            // For a mass of 1 this is critical damping, 2 * sqrt(100 * 1) = 20, which settles
            // without overshoot.
            drive.positionDamper = 20.0F;
            drive.maximumForce = forceLimit;
            joint.SetXDrive(drive);
            joint.SetTargetPosition(Vector3f(1, 0, 0));
            Step(250, 0.02F);
            const float moved = std::fabs(BodyOf(joint).GetPosition().x);
            if (forceLimit > 0.0F)
                CHECK_CLOSE(1.0F, moved, 0.01F);
            else
                CHECK(moved < 1e-4F);
            CHECK_CLOSE(1.0F, BodyOf(joint).GetPosition().y, 1e-3F);
        }
    }

    TEST_FIXTURE(D6JointFixture, NewCharacterJoint_HasItsDefaultRangesAndOrdersItsTwist)
    {
        CharacterJoint& joint = NewD6Joint<CharacterJoint>("Limb", Vector3f::zero, "CharacterJoint");
        CHECK_EQUAL(-20.0F, joint.GetLowTwistLimit().limit);
        CHECK_EQUAL(70.0F, joint.GetHighTwistLimit().limit);
        CHECK_EQUAL(40.0F, joint.GetSwing1Limit().limit);
        CHECK_EQUAL(40.0F, joint.GetSwing2Limit().limit);
        CHECK_EQUAL(0.1F, joint.GetProjectionDistance());
        CHECK_EQUAL(180.0F, joint.GetProjectionAngle());
        CHECK(!joint.GetEnableProjection());
        // Held across the setters below, so it relies on them changing the layer joint in place.
        physicssdk::D6Joint& d6 = Layer(joint);
        CHECK(d6.getMotion(D6Axis::X) == D6Motion::Locked);
        CHECK(d6.getMotion(D6Axis::Twist) == D6Motion::Limited);
        CHECK_CLOSE(-20.0F * kD6Pi / 180.0F, d6.getTwistLimit().lower, 1e-5F);
        CHECK_CLOSE(0.2F, d6.getTwistLimit().contactDistance, 1e-6F);

        // With a bounciness of 0.3 the contact distance drops from 0.2 to 0.00001.
        joint.SetHighTwistLimit(Limit(70.0F, 0.3F));
        CHECK_CLOSE(0.00001F, d6.getTwistLimit().contactDistance, 1e-9F);
        // 80 is held to the high end of 70, which leaves no range and locks the twist.
        joint.SetLowTwistLimit(Limit(80.0F));
        CHECK_EQUAL(70.0F, joint.GetLowTwistLimit().limit);
        CHECK(d6.getMotion(D6Axis::Twist) == D6Motion::Locked);

        joint.SetSwing1Limit(Limit(0.0F));
        CHECK(d6.getMotion(D6Axis::Swing1) == D6Motion::Locked);
        CHECK_CLOSE(kD6Pi / 2.0F, d6.getSwingLimit().yAngle, 1e-6F);
        joint.SetSwing1Limit(Limit(20.0F));
        CHECK(d6.getMotion(D6Axis::Swing1) == D6Motion::Limited);
        // 270 is held to half a turn in the layer.
        joint.SetProjectionAngle(270.0F);
        CHECK_CLOSE(kD6Pi, d6.getProjectionAngularTolerance(), 1e-6F);
    }

    TEST_FIXTURE(D6JointFixture, CharacterLimbUnderGravity_NeverSwingsPastItsLimit)
    {
        // A limb held out level from a world shoulder falls onto its swing limit.
        CharacterJoint& joint = NewD6Joint<CharacterJoint>("Forearm", Vector3f(1, 0, 0), "CharacterJoint");
        // Puts the shoulder at the world origin, one unit from the body's position.
        joint.SetAnchor(Vector3f(-1, 0, 0));
        joint.Create();
        float widest = 0.0F;
        for (int i = 0; i < 500; ++i)
        {
            Step(1, 0.005F);
            const Vector3f limb = BodyOf(joint).GetRotation() * Vector3f(1, 0, 0);
            // Rounding could take x just past 1, where acos gives NaN; the clamp prevents it.
            widest = std::max(widest, std::acos(std::clamp(limb.x, -1.0F, 1.0F)) * 180.0F / kD6Pi);
        }
        // The default swing limit is 40: the limb must come within 1 degree of it and may pass it
        // by less than 1 degree.
        CHECK(widest < 41.0F);
        CHECK(widest > 39.0F);
        // At 40 degrees down the body is near -sin(40) = -0.64, so -0.5 shows that it fell.
        CHECK(BodyOf(joint).GetPosition().y < -0.5F);
    }
}
