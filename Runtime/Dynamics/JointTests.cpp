/*
 * Checks the native joint components against the physics layer's own joint objects. The fixture
 * builds game objects with a collider, a rigidbody and a joint; the tests then change settings and
 * read the result back from the layer joint, or step the simulation and watch where the bodies go.
 * Frames are compared in world space, because each side stores its frame relative to its own
 * actor. The later tests follow a joint through deactivation, a replaced actor and breaking, where
 * the component itself is destroyed.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/PhysicsSdk/Actors.h"
#include "Platform/PhysicsSdk/Joints.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
    const float kPi = 3.1415927F;

    Quaternionf TurnAbout(const Vector3f& axis, float degrees)
    {
        return AxisAndAngleToQuaternion(axis, degrees * kPi / 180.0F);
    }

    // Where a joint frame sits in the world: its actor's pose carried onto it.
    void WorldFrame(const physicssdk::Joint& joint, uint32_t index, Vector3f& position, Quaternionf& rotation)
    {
        // Index 0 is the joint's own body and index 1 the connected one. A side left null is fixed
        // to the world.
        physicssdk::RigidActor* actors[2] = {nullptr, nullptr};
        joint.getActors(actors[0], actors[1]);
        const physicssdk::Pose local = joint.getLocalPose(index);
        position = FromSdk(local.p);
        rotation = FromSdk(local.q);
        // For a side without an actor the local pose already is the world pose and is returned
        // unchanged.
        if (actors[index] != nullptr)
        {
            const physicssdk::Pose actor = actors[index]->getGlobalPose();
            const Quaternionf q = FromSdk(actor.q);
            // The offset is turned by the actor before the actor's position is added. With an
            // unturned actor at (1, 0, 0) and a local position of (-1, 0, 0) the result is the
            // world origin.
            position = q * position + FromSdk(actor.p);
            rotation = q * rotation;
        }
    }

    // Both frames in the world: the same point and the same axes.
    bool FramesCoincide(const physicssdk::Joint& joint, float tolerance = 1e-4F)
    {
        Vector3f p0, p1;
        Quaternionf q0, q1;
        WorldFrame(joint, 0, p0, q0);
        WorldFrame(joint, 1, p1, q1);
        // A quaternion and its negative are the same turn, so the dot product may be 1 or -1 for
        // equal rotations; the inner fabs accepts both.
        return Magnitude(p0 - p1) < tolerance && std::fabs(std::fabs(Dot(q0, q1)) - 1.0F) < tolerance;
    }

    bool Near(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4F)
    {
        return Magnitude(a - b) < tolerance;
    }

    struct JointFixture : ColliderTestFixture
    {
        template<class T>
        T& NewJointObject(const char* name, const Vector3f& position, const char* jointClass, Norvo::GameObject** out = nullptr)
        {
            // The class names form a list ended by nullptr. The Rigidbody stands before the joint,
            // so the joint finds its body when it is added.
            Norvo::GameObject& gameObject = NewObject(name, position, nullptr, "SphereCollider", "Rigidbody", jointClass, nullptr);
            if (out != nullptr)
                *out = &gameObject;
            return Get<T>(gameObject);
        }

        Rigidbody& NewBody(const char* name, const Vector3f& position)
        {
            return Get<Rigidbody>(NewObject(name, position, nullptr, "SphereCollider", "Rigidbody", nullptr));
        }

        physicssdk::RigidActor* Actor(const physicssdk::Joint& joint, int index)
        {
            physicssdk::RigidActor* actors[2] = {nullptr, nullptr};
            joint.getActors(actors[0], actors[1]);
            return actors[index];
        }
    };
}

SUITE(JointTests)
{
    TEST_FIXTURE(JointFixture, NewJointWithoutConnectedBody_FramesMeetAtTheAnchorInTheWorld)
    {
        // The object is made without its joint and turned first, so the joint added afterwards is
        // built from the turned pose.
        Norvo::GameObject* owner = &NewObject("Door", Vector3f(1, 2, 3), nullptr, "SphereCollider", "Rigidbody", nullptr);
        owner->GetTransformPtr()->SetRotation(TurnAbout(Vector3f(0, 1, 0), 40.0F));
        HingeJoint& hinge = *static_cast<HingeJoint*>(AddComponent(*owner, "HingeJoint", nullptr));
        hinge.SetAnchor(Vector3f(0.5F, 0.25F, 0));
        REQUIRE CHECK(hinge.GetLayerJoint() != nullptr);
        // A turn of 40 degrees about y takes (0.5, 0.25, 0) to about (0.383, 0.25, -0.321); with
        // the position added the anchor lies near (1.383, 2.25, 2.679).
        const Vector3f anchor = owner->GetTransformPtr()->TransformPoint(Vector3f(0.5F, 0.25F, 0));
        CHECK(Near(anchor, hinge.GetConnectedAnchor()));
        CHECK(Actor(*hinge.GetLayerJoint(), 1) == nullptr);
        CHECK(FramesCoincide(*hinge.GetLayerJoint()));
        Vector3f p;
        Quaternionf q;
        WorldFrame(*hinge.GetLayerJoint(), 1, p, q);
        CHECK(Near(anchor, p));
        // The frames' x axis is the joint axis in the world.
        CHECK(Near(owner->GetTransformPtr()->TransformDirection(Vector3f(1, 0, 0)), q * Vector3f(1, 0, 0)));
    }

    TEST_FIXTURE(JointFixture, ZeroAxis_FramesUseTheXAxisAndTheStoredAxisStays)
    {
        Norvo::GameObject* owner = nullptr;
        FixedJoint& joint = NewJointObject<FixedJoint>("Box", Vector3f(0, 1, 0), "FixedJoint", &owner);
        owner->GetTransformPtr()->SetRotation(TurnAbout(Vector3f(0, 0, 1), 90.0F));
        joint.SetAxis(Vector3f::zero);
        // The object was turned after its joint had been built, so the joint is created again to
        // take up the new pose. The 90 degree turn about z carries x to (0, 1, 0) and y to (-1, 0,
        // 0), the two directions checked below.
        joint.Create();
        joint.SetAutoConfigureConnectedAnchor(true);
        CHECK(joint.GetAxis() == Vector3f::zero);
        Vector3f p;
        Quaternionf q;
        WorldFrame(*joint.GetLayerJoint(), 1, p, q);
        CHECK(Near(Vector3f(0, 1, 0), q * Vector3f(1, 0, 0)));
        // The anchor at the origin lies on the axis line: the normal falls back.
        CHECK(Near(Vector3f(-1, 0, 0), q * Vector3f(0, 1, 0)));
    }

    TEST_FIXTURE(JointFixture, OwnBodyAsConnectedBody_IsRefusedAndTheOldOneKept)
    {
        Norvo::GameObject* owner = nullptr;
        HingeJoint& hinge = NewJointObject<HingeJoint>("Arm", Vector3f::zero, "HingeJoint", &owner);
        Rigidbody& other = NewBody("Other", Vector3f(0, 2, 0));
        hinge.SetConnectedBody(&other);
        CHECK(Actor(*hinge.GetLayerJoint(), 1) == other.GetActor());
        ExpectLogMessageTriggeredByTest(LogType_Error, "It is illegal for a joint to connect a rigid body to itself.");
        hinge.SetConnectedBody(&Get<Rigidbody>(*owner));
        // The refused call must leave the earlier connection alone, so the ID is still that of the
        // other body.
        CHECK_EQUAL(other.GetInstanceID(), hinge.GetConnectedBody().GetInstanceID());
        // An empty reference is accepted, unlike the own body, and moves the second side to the
        // world.
        hinge.SetConnectedBody(PPtr<Rigidbody>());
        CHECK(Actor(*hinge.GetLayerJoint(), 1) == nullptr);
    }

    TEST_FIXTURE(JointFixture, BreakValuesAndFlags_ReachTheLayerWithInfinityAsTheLargestFloat)
    {
        SpringJoint& joint = NewJointObject<SpringJoint>("Body", Vector3f::zero, "SpringJoint");
        physicssdk::Joint& layer = *joint.GetLayerJoint();
        joint.SetBreakForce(std::numeric_limits<float>::infinity());
        joint.SetBreakTorque(12.0F);
        float force = 0, torque = 0;
        layer.getBreakForce(force, torque);
        CHECK_EQUAL(FLT_MAX, force);
        CHECK_EQUAL(12.0F, torque);
        // The layer gets the largest float, but the getter answers from the stored value, so a
        // script that sets infinity reads infinity and not FLT_MAX.
        CHECK_EQUAL(std::numeric_limits<float>::infinity(), joint.GetBreakForce());
        CHECK(layer.userData == &joint);
        joint.SetEnableCollision(true);
        joint.SetEnablePreprocessing(false);
        CHECK((layer.getConstraintFlags() & physicssdk::kConstraintCollisionEnabled) != 0);
        CHECK((layer.getConstraintFlags() & physicssdk::kConstraintDisablePreprocessing) != 0);
        CHECK_EQUAL(1e-8F, layer.getConstraint()->getMinResponseThreshold());

        // Defaults reach the distance joint with all three of its switches on.
        physicssdk::DistanceJoint& distance = static_cast<physicssdk::DistanceJoint&>(layer);
        CHECK_EQUAL(0.0F, distance.getMinDistance());
        CHECK_EQUAL(0.0F, distance.getMaxDistance());
        CHECK_EQUAL(10.0F, distance.getStiffness());
        CHECK_EQUAL(0.2F, distance.getDamping());
        CHECK_EQUAL(uint32_t(2 | 4 | 8), distance.getDistanceJointFlags() & (2 | 4 | 8));
        // A maximum at or below the layer's minimum goes in as the minimum.
        joint.SetMinDistance(2.0F);
        joint.SetMaxDistance(3.0F);
        // With the minimum at 2, a maximum of 0.5 would turn the range upside down. The layer
        // takes the two in order, 0.5 as its minimum and 2 as its maximum.
        joint.SetMaxDistance(0.5F);
        CHECK_EQUAL(0.5F, distance.getMinDistance());
        CHECK_EQUAL(2.0F, distance.getMaxDistance());
    }

    TEST_FIXTURE(JointFixture, JointWithoutRigidbody_MakesNothingAndOnlyStores)
    {
        Norvo::GameObject& bare = NewObject("Bare", Vector3f::zero, nullptr, nullptr);
        std::string error;
        // The unchecked call is used to get a joint onto an object that has no rigidbody, the
        // state under test.
        HingeJoint* hinge = static_cast<HingeJoint*>(AddComponentUnchecked(bare, HingeJoint::kClassID, static_cast<Object*>(nullptr), &error));
        REQUIRE CHECK(hinge != nullptr);
        CHECK(hinge->GetLayerJoint() == nullptr);
        hinge->SetUseSpring(true);
        hinge->SetAnchor(Vector3f(1, 0, 0));
        hinge->SetBreakForce(5.0F);
        // Even an explicit Create makes no layer joint without a body. The setters above and the
        // angle below must therefore cope with a null layer joint; the angle then reads 0.
        hinge->Create();
        CHECK(hinge->GetLayerJoint() == nullptr);
        CHECK_EQUAL(5.0F, hinge->GetBreakForce());
        CHECK_EQUAL(0.0F, hinge->GetAngle());
    }

    TEST_FIXTURE(JointFixture, InactiveJoint_OnlyStoresAndActivationBuildsFromTheStoredValues)
    {
        Norvo::GameObject* owner = nullptr;
        FixedJoint& joint = NewJointObject<FixedJoint>("Box", Vector3f(0, 3, 0), "FixedJoint", &owner);
        owner->Deactivate(Norvo::kDeactivateNormal);
        CHECK(joint.GetLayerJoint() == nullptr);
        // Deactivation has dropped the layer joint, so this only changes the stored anchor.
        // Activation then builds from it: position (0, 3, 0) plus anchor (0, 1, 0) gives the
        // connected anchor (0, 4, 0).
        joint.SetAnchor(Vector3f(0, 1, 0));
        CHECK(joint.GetLayerJoint() == nullptr);
        owner->Activate();
        REQUIRE CHECK(joint.GetLayerJoint() != nullptr);
        CHECK(Near(Vector3f(0, 4, 0), joint.GetConnectedAnchor()));
        CHECK(FramesCoincide(*joint.GetLayerJoint()));
    }

    // A door hinged on a kinematic frame: the frame switched off and on again
    // (a new actor) still holds the door up.
    TEST_FIXTURE(JointFixture, ConnectedBodyDeactivatedAndActivated_TheJointHoldsItsNewActor)
    {
        Norvo::GameObject* door = nullptr;
        HingeJoint& hinge = NewJointObject<HingeJoint>("Door", Vector3f(1, 0, 0), "HingeJoint", &door);
        Rigidbody& frame = NewBody("Frame", Vector3f(0, 0, 0));
        // A kinematic frame does not fall, so any drop of the door comes from the hinge.
        frame.SetIsKinematic(true);
        hinge.SetAxis(Vector3f(0, 1, 0));
        // The door's centre is at x = 1, so this anchor puts the hinge at the origin, on the
        // frame's position. The last check relies on it: the door stays 1 unit from the frame
        // however it swings.
        hinge.SetAnchor(Vector3f(-1, 0, 0));
        hinge.SetConnectedBody(&frame);
        REQUIRE CHECK(hinge.GetLayerJoint() != nullptr);
        // The solver lets it sag a little; a loose door falls metres in a second.
        Step(5);
        CHECK_CLOSE(0.0F, Get<Rigidbody>(*door).GetPosition().y, 0.1F);

        frame.GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        // A step is run while the frame is off, so the simulation also passes through the state in
        // which the connected body has no actor.
        Step(1);
        frame.GetGameObjectPtr()->Activate();
        REQUIRE CHECK(frame.GetActor() != nullptr);
        REQUIRE CHECK(hinge.GetLayerJoint() != nullptr);
        CHECK(Actor(*hinge.GetLayerJoint(), 0) == Get<Rigidbody>(*door).GetActor());
        // Activation gave the frame a new actor. A joint still holding the old one would fail here
        // before the door had time to fall.
        CHECK(Actor(*hinge.GetLayerJoint(), 1) == frame.GetActor());
        Step(50);
        CHECK_CLOSE(0.0F, Get<Rigidbody>(*door).GetPosition().y, 0.1F);
        CHECK_CLOSE(1.0F, Magnitude(Get<Rigidbody>(*door).GetPosition() - frame.GetPosition()), 0.1F);
    }

    TEST_FIXTURE(JointFixture, HingeAngle_FollowsTheOwnBodysTurnAboutTheAxis)
    {
        HingeJoint& hinge = NewJointObject<HingeJoint>("Lid", Vector3f(0, 1, 0), "HingeJoint");
        Rigidbody& body = Get<Rigidbody>(*hinge.GetGameObjectPtr());
        CHECK_EQUAL(0.0F, hinge.GetAngle());
        const float cases[][2] = {{30.0F, 30.0F}, {-30.0F, -30.0F}, {170.0F, 170.0F}};
        for (const auto& c : cases)
        {
            // The hinge keeps its default axis, x, so turns about x show up directly as its angle.
            // The case of 170 degrees lies close to the half turn and must not come back with its
            // sign changed.
            body.SetRotation(TurnAbout(Vector3f(1, 0, 0), c[0]));
            CHECK_CLOSE(c[1], hinge.GetAngle(), 0.01F);
        }
        body.SetRotation(Quaternionf::identity());
        body.SetAngularVelocity(Vector3f(2, 0, 0));
        // The body turns at 2 radians a second and the hinge reports degrees, so about 114.59 is
        // expected.
        CHECK_CLOSE(2.0F * 180.0F / kPi, hinge.GetVelocity(), 0.01F);
    }

    TEST_FIXTURE(JointFixture, HingeLimits_StopAFallingArmAtTheLowEnd)
    {
        // A level arm hinged at the world origin about z falls clockwise: its
        // angle goes negative until the low limit holds it.
        HingeJoint& hinge = NewJointObject<HingeJoint>("Arm", Vector3f(1, 0, 0), "HingeJoint");
        hinge.SetAxis(Vector3f(0, 0, 1));
        hinge.SetAnchor(Vector3f(-1, 0, 0));
        JointLimits limits;
        limits.min = -30.0F;
        limits.max = 10.0F;
        // Limits set while off reach the layer when they are turned on.
        hinge.SetUseLimits(false);
        hinge.SetLimits(limits);
        hinge.Create();
        hinge.SetUseLimits(true);
        float lowest = 0.0F;
        // 300 steps of 0.005 make 1.5 seconds, long enough for the arm to fall and settle. The
        // lowest angle is kept along the way, since the final one would not show an overshoot.
        for (int i = 0; i < 300; ++i)
        {
            Step(1, 0.005F);
            lowest = std::min(lowest, hinge.GetAngle());
        }
        CHECK_CLOSE(-30.0F, hinge.GetAngle(), 0.5F);
        CHECK(lowest > -32.0F);
        // The arm is 1 long, so at -30 degrees its centre is at y = -0.5; the bound leaves room
        // for the half degree allowed above.
        CHECK(Get<Rigidbody>(*hinge.GetGameObjectPtr()).GetPosition().y < -0.45F);
    }

    TEST_FIXTURE(JointFixture, FixedAndSpringJoints_HoldTheirBodiesUnderGravity)
    {
        FixedJoint& fixed = NewJointObject<FixedJoint>("Welded", Vector3f(0, 5, 0), "FixedJoint");
        SpringJoint& spring = NewJointObject<SpringJoint>("Hanging", Vector3f(4, 5, 0), "SpringJoint");
        // The default damping of 0.2 would leave the body still bouncing after the 6 seconds
        // below. At 5, with the mass of 1 that the expected height implies, the swing has died out
        // by then and the body rests near 5 - 0.981 = 4.019.
        spring.SetDamper(5.0F);
        Step(300, 0.02F);
        CHECK_CLOSE(5.0F, Get<Rigidbody>(*fixed.GetGameObjectPtr()).GetPosition().y, 0.01F);
        // The spring stretches until it carries the weight: m g / k below its rest.
        const Vector3f hanging = Get<Rigidbody>(*spring.GetGameObjectPtr()).GetPosition();
        CHECK_CLOSE(5.0F - 9.81F / 10.0F, hanging.y, 0.05F);
        CHECK_CLOSE(4.0F, hanging.x, 0.01F);
    }

    TEST_FIXTURE(JointFixture, AutoConfigurationOff_KeepsTheLastConnectedAnchor)
    {
        HingeJoint& hinge = NewJointObject<HingeJoint>("Gate", Vector3f(0, 1, 0), "HingeJoint");
        hinge.SetAnchor(Vector3f(0, 0.5F, 0));
        CHECK(Near(Vector3f(0, 1.5F, 0), hinge.GetConnectedAnchor()));
        hinge.SetAutoConfigureConnectedAnchor(false);
        // The own anchor moves to (0, 0.5, 0) in the world while the connected one stays at (0,
        // 1.5, 0), so the two frames no longer meet and the solver has to pull them together.
        hinge.SetAnchor(Vector3f(0, -0.5F, 0));
        CHECK(Near(Vector3f(0, 1.5F, 0), hinge.GetConnectedAnchor()));
        // The world frame stays where the connected anchor says.
        Vector3f p;
        Quaternionf q;
        WorldFrame(*hinge.GetLayerJoint(), 1, p, q);
        CHECK(Near(Vector3f(0, 1.5F, 0), p));
    }

    TEST_FIXTURE(JointFixture, HingePendulum_SwingsWithThePeriodOfAPendulum)
    {
        const float start = 5.0F * kPi / 180.0F;
        Norvo::GameObject* owner = nullptr;
        // The bob starts 5 degrees off the vertical at about (0.087, -0.996, 0), exactly 1 from
        // the origin, which is the pivot.
        HingeJoint& hinge = NewJointObject<HingeJoint>("Bob", Vector3f(std::sin(start), -std::cos(start), 0), "HingeJoint", &owner);
        owner->GetTransformPtr()->SetLocalScale(Vector3f(0.1F, 0.1F, 0.1F));
        Rigidbody& body = Get<Rigidbody>(*owner);
        body.SetAngularDrag(0.0F);
        hinge.SetAxis(Vector3f(0, 0, 1));
        // The anchor is in local space and the object is scaled by 0.1, so the offset to the pivot
        // is multiplied by 10 to come out at the world origin.
        hinge.SetAnchor(Vector3f(-std::sin(start), std::cos(start), 0) * 10.0F);
        hinge.Create();
        // Times at which the bob passes the bottom, moving either way.
        std::vector<float> crossings;
        float previous = owner->GetTransformPtr()->GetPosition().x;
        const float dt = 0.005F;
        // Five crossings are enough. They come half a period apart, the first after a quarter
        // period, so the fifth is due at about 4.5 seconds, well within the 7 seconds that 1400
        // steps allow.
        for (int i = 1; i <= 1400 && crossings.size() < 5; ++i)
        {
            Step(1, dt);
            const float x = body.GetPosition().x;
            // A change of sign means the bob passed the bottom within this step. The time is
            // interpolated between the two positions: going from 0.002 to -0.001 puts the crossing
            // at two thirds of the step.
            if ((previous > 0.0F) != (x > 0.0F))
                crossings.push_back((i - 1 + previous / (previous - x)) * dt);
            previous = x;
        }
        REQUIRE CHECK_EQUAL(5u, crossings.size());
        // From the first crossing to the fifth are four half swings, hence two periods. The
        // expected 2.00607 is 2 pi times the root of 1 / 9.81, the small-swing period for a length
        // of 1.
        const float period = (crossings[4] - crossings[0]) / 2.0F;
        CHECK_CLOSE(2.00607F, period, 2.00607F * 0.02F);
        // The bob stays on its circle about the pivot.
        CHECK_CLOSE(1.0F, Magnitude(body.GetPosition()), 0.01F);
    }

    TEST_FIXTURE(JointFixture, BreakForce_BreaksUnderAStrongerPullAndTheJointGoesWithTheMessage)
    {
        messagetest::ScopedMessageHandler handler;
        Rigidbody::InitializeClass();
        Collider::InitializeClass();
        handler.Register(33, kJointBreak, &messagetest::Record<'B'>, kMessageParamFloat);
        handler.Build();

        Norvo::GameObject* owner = nullptr;
        FixedJoint& joint = NewJointObject<FixedJoint>("Weight", Vector3f(0, 5, 0), "FixedJoint", &owner);
        messagetest::TestComponent<33>* receiver = NewTestObject<messagetest::TestComponent<33> >(false);
        owner->AddComponentInternal(receiver);
        // Without gravity the joint carries no load, so the first step shows that a limit of 10
        // alone does not break it. The force of 100 added later is then the cause.
        Get<Rigidbody>(*owner).SetUseGravity(false);
        // The reference looks the joint up by ID, so it can be tested after the joint is
        // destroyed, when the plain reference must no longer be used.
        const PPtr<FixedJoint> weak(&joint);
        joint.SetBreakForce(10.0F);
        Step(1, 0.02F);
        CHECK(static_cast<FixedJoint*>(weak) != nullptr);
        CHECK(messagetest::Log().empty());
        Get<Rigidbody>(*owner).GetActor()->addForce(physicssdk::Vec3(100, 0, 0));
        Step(1, 0.02F);
        REQUIRE CHECK_EQUAL(1u, messagetest::Log().size());
        // The message carries the force as a float, and it must exceed the limit it broke.
        CHECK(messagetest::Log()[0].data.GetData<float>() > 10.0F);
        CHECK(static_cast<FixedJoint*>(weak) == nullptr);
    }

    TEST_FIXTURE(JointFixture, BrokenJointList_SkipsGoneJointsAndDestroysInactiveOnesSilently)
    {
        messagetest::ScopedMessageHandler handler;
        Rigidbody::InitializeClass();
        Collider::InitializeClass();
        handler.Register(33, kJointBreak, &messagetest::Record<'B'>, kMessageParamFloat);
        handler.Build();

        Norvo::GameObject* sleeper = nullptr;
        Norvo::GameObject* gone = nullptr;
        FixedJoint& inactive = NewJointObject<FixedJoint>("Sleeper", Vector3f(0, 5, 0), "FixedJoint", &sleeper);
        FixedJoint& doomed = NewJointObject<FixedJoint>("Gone", Vector3f(3, 5, 0), "FixedJoint", &gone);
        // The sleeper gets a receiver of the message, so the empty log below means the message was
        // held back and not that nobody listened.
        sleeper->AddComponentInternal(NewTestObject<messagetest::TestComponent<33> >(false));
        physicssdk::ConstraintInfo infos[3];
        infos[0].externalReference = &doomed;
        infos[1].externalReference = nullptr;
        infos[2].externalReference = &inactive;
        PhysicsReports& reports = GetPhysicsManager().GetReports();
        reports.RecordBrokenJoints(infos, 3);
        // Of the three entries the one with a null reference is dropped while recording, which
        // leaves two.
        CHECK_EQUAL(2u, reports.GetBrokenJoints().size());
        const PPtr<FixedJoint> inactiveRef(&inactive);
        // The joint goes away between recording and processing. Its entry stays in the list and
        // has to be passed over without using the destroyed object.
        DestroyObjectHighLevel(&doomed);
        sleeper->Deactivate(Norvo::kDeactivateNormal);
        reports.ProcessJointBreaks();
        CHECK(messagetest::Log().empty());
        // Being inactive holds back the message but not the destruction: a broken joint is removed
        // either way, and the list is empty afterwards.
        CHECK(static_cast<FixedJoint*>(inactiveRef) == nullptr);
        CHECK(reports.GetBrokenJoints().empty());
    }
}
