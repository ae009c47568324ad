/*
 * Checks the wheel, target, fixed, friction and relative 2D joints in small scenes built through
 * JointFixture. A test places objects, sets values on the joint component, and compares its
 * getters with the Box2D joint that GetJoint returns, some of them after stepping the world.
 * Out-of-range, NaN and infinite inputs pin down what the setters clamp and what they refuse. The
 * stored-form tests write plain structs field by field and read them back as engine types, through
 * a version 1 type tree or streamed in both byte orders. A solver joint pointer must be fetched
 * again after a change that may rebuild the joint.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/Box2D/Box2D/Dynamics/Joints/b2FrictionJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2MotorJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2MouseJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2WeldJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2WheelJoint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Physics2D/FixedJoint2D.h"
#include "Runtime/Physics2D/FrictionJoint2D.h"
#include "Runtime/Physics2D/Joint2DTestFixture.h"
#include "Runtime/Physics2D/RelativeJoint2D.h"
#include "Runtime/Physics2D/TargetJoint2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <limits>

using physics2dtest::JointFixture;

namespace
{
    // Ordered comparisons with NaN are false, so a clamp built from < and > hands it back
    // unchanged. The setters therefore have to refuse it before they clamp, which is what the
    // tests below look for.
    const float kMoreJointsNaN = std::nanf("");
    // Unlike NaN, infinity would pass through a clamp as the finite bound, so a refused infinity
    // shows as the earlier value staying in place.
    const float kMoreJointsInfinity = std::numeric_limits<float>::infinity();

    // The suspension as first stored: an axis vector instead of an angle.
    struct AxisSuspension2D
    {
        float m_DampingRatio = 0.5F;
        // Differs from the 2 that a fresh wheel joint has, so a frequency that loading skipped
        // would show up in the check.
        float m_Frequency = 3.0F;
        // Has no value of its own here; the test assigns one for each case before the struct is
        // written.
        Vector2f m_LocalAxis;

        // One template serves two passes: ProxyTransfer walks it to describe the fields and
        // WriteTypeToVector walks it to write them. Since both follow the same call order, the
        // type tree and the bytes agree.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_DampingRatio, "m_DampingRatio");
            transfer.Transfer(m_Frequency, "m_Frequency");
            transfer.Transfer(m_LocalAxis, "m_LocalAxis");
        }
    };

    // Builds a type tree and a byte buffer from the same struct, then lets SafeBinaryRead load
    // them into the present JointSuspension2D. The argument is a copy, so the non-const Transfer
    // runs on a local object.
    JointSuspension2D ReadAxisSuspension2D(AxisSuspension2D stored)
    {
        TypeTree tree(kMemTypeTree);
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        // The root is given the name JointSuspension2D, not the struct's own name, because the
        // reader below begins its transfer under that name.
        proxy.BeginTransfer("Base", "JointSuspension2D", nullptr, kNoTransferFlags);
        stored.Transfer(proxy);
        proxy.EndTransfer();
        // Marks the data as version 1, the form that holds an axis. It comes after the proxy pass,
        // which creates the root node.
        tree.GetNode(0).m_Version = 1;
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteTypeToVector(stored, &bytes, kNoTransferInstructionFlags);
        MemoryCacheReader reader(bytes);
        SafeBinaryRead read;
        read.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemBaseObject).InitRead(reader, 0, bytes.size());
        JointSuspension2D suspension;
        // No case expects 12, so an angle that loading left untouched fails the check instead of
        // passing by chance.
        suspension.m_Angle = 12.0F;
        SafeBinaryRead::ConversionFunction* converter = nullptr;
        // Fields are read, and the transfer ended, only after a positive result. On a mismatch the
        // 12 set above survives and the caller's check reports it.
        if (read.BeginTransfer("Base", "JointSuspension2D", &converter, true) > 0)
        {
            suspension.Transfer(read);
            read.EndTransfer();
        }
        // Ends the cached read while the memory reader and the byte buffer it draws on are still
        // in scope.
        read.GetCachedReader().End();
        return suspension;
    }
}

SUITE(WheelJoint2DTests)
{
    // A wheel with nothing connected has no solver joint, so the translation and torque getters
    // must answer 0 without reaching through the null joint.
    TEST_FIXTURE(JointFixture, WithoutAConnectedBody_NoSolverJoint)
    {
        WheelJoint2D& wheel = Get<WheelJoint2D>(Place("Car", 0.0F, 0.0F, {Rigidbody2D::kClassID, WheelJoint2D::kClassID}));
        CHECK(wheel.GetJoint() == nullptr);
        CHECK_EQUAL(0, SolverJointCount());
        CHECK_EQUAL(0.0F, wheel.GetJointTranslation());
        CHECK_EQUAL(0.0F, wheel.GetMotorTorque(0.02F));
    }

    TEST_FIXTURE(JointFixture, DefaultAxis_MovesAlongLocalY_SuspensionRecreates)
    {
        Norvo::GameObject& car = Place("Car", 0.0F, 0.0F, {Rigidbody2D::kClassID, WheelJoint2D::kClassID});
        Norvo::GameObject& tyre = Place("Tyre", 0.0F, 0.0F, {Rigidbody2D::kClassID});
        // A kinematic car is not moved by gravity, so the translation read after stepping comes
        // from the tyre's fall alone.
        Get<Rigidbody2D>(car).SetIsKinematic(true);
        WheelJoint2D& wheel = Get<WheelJoint2D>(car);
        // An angle of 90 degrees gives the axis (cos 90, sin 90) = (0, 1), which the live joint's
        // local axis is compared with below.
        CHECK_EQUAL(90.0F, wheel.GetSuspension().m_Angle);
        wheel.SetConnectedBody(&Get<Rigidbody2D>(tyre));
        b2WheelJoint* live = static_cast<b2WheelJoint*>(wheel.GetJoint());
        // REQUIRE ends the test when the check fails, so the lines after it can use the pointer
        // without a null test.
        REQUIRE CHECK(live != nullptr);
        CHECK_EQUAL(int(e_wheelJoint), int(live->GetType()));
        CHECK_CLOSE(0.0F, live->GetLocalAxisA().x, 1e-6F);
        CHECK_CLOSE(1.0F, live->GetLocalAxisA().y, 1e-6F);
        CHECK_EQUAL(2.0F, live->GetSpringFrequencyHz());
        // Gravity drops the wheel along the axis; it never leaves x = 0.
        Step(10);
        // The axis points up along y and the tyre falls, so the translation has to be negative.
        CHECK(wheel.GetJointTranslation() < -0.001F);
        CHECK_CLOSE(0.0F, Get<Rigidbody2D>(tyre).GetBody()->GetPosition().x, 1e-4F);

        JointSuspension2D suspension = wheel.GetSuspension();
        suspension.m_Frequency = 7.0F;
        wheel.SetSuspension(suspension);
        // The joint is asked for again instead of using live, because the new suspension may have
        // replaced the solver joint that live pointed to.
        REQUIRE CHECK(wheel.GetJoint() != nullptr);
        CHECK_EQUAL(7.0F, static_cast<b2WheelJoint*>(wheel.GetJoint())->GetSpringFrequencyHz());
        // A NaN angle must leave the stored 90 as it was.
        suspension.m_Angle = kMoreJointsNaN;
        wheel.SetSuspension(suspension);
        CHECK_EQUAL(90.0F, wheel.GetSuspension().m_Angle);
    }

    TEST_FIXTURE(JointFixture, Motor_StoredUnclamped_NonFiniteIgnored_ClampedOnLoad)
    {
        Norvo::GameObject& car = Place("Car", 0.0F, 0.0F, {Rigidbody2D::kClassID, WheelJoint2D::kClassID});
        Norvo::GameObject& tyre = Place("Tyre", 0.0F, 0.0F, {Rigidbody2D::kClassID});
        WheelJoint2D& wheel = Get<WheelJoint2D>(car);
        wheel.SetConnectedBody(&Get<Rigidbody2D>(tyre));
        JointMotor2D motor;
        motor.m_MotorSpeed = 180.0F;
        // A negative limit is kept as given by SetMotor; it is CheckConsistency, called at the
        // end, that raises -5 to 0.
        motor.m_MaximumMotorForce = -5.0F;
        wheel.SetMotor(motor);
        CHECK_EQUAL(-5.0F, wheel.GetMotor().m_MaximumMotorForce);
        // The motor reads as in use although the test makes no call to SetUseMotor.
        CHECK(wheel.GetUseMotor());
        const b2WheelJoint* live = static_cast<const b2WheelJoint*>(wheel.GetJoint());
        REQUIRE CHECK(live != nullptr);
        // The component speaks degrees and the solver radians: 180 * 0.017453292 = 3.14159.
        CHECK_CLOSE(3.1415927F, live->GetMotorSpeed(), 1e-5F);
        // With a NaN speed the motor is refused, so both the component's 180 and the live joint's
        // speed stay.
        motor.m_MotorSpeed = kMoreJointsNaN;
        wheel.SetMotor(motor);
        CHECK_EQUAL(180.0F, wheel.GetMotor().m_MotorSpeed);
        CHECK_CLOSE(3.1415927F, live->GetMotorSpeed(), 1e-5F);
        wheel.CheckConsistency();
        CHECK_EQUAL(0.0F, wheel.GetMotor().m_MaximumMotorForce);
    }
}

SUITE(WheelJoint2DStoredFormTests)
{
    TEST(AxisData_LoadsAsAnAngle_ANonFiniteAxisAsNinety)
    {
        // The axis (0, 1) must load as 90 degrees and (1, 0) as 0, which shows that 90 is not
        // simply the answer to everything. An axis with a NaN or infinite part falls back to 90.
        const struct
        {
            Vector2f axis;
            float angle;
        } cases[] = {{Vector2f(0.0F, 1.0F), 90.0F}, {Vector2f(1.0F, 0.0F), 0.0F}, {Vector2f(kMoreJointsNaN, 1.0F), 90.0F},
                     {Vector2f(0.0F, kMoreJointsInfinity), 90.0F}};
        for (const auto& c : cases)
        {
            AxisSuspension2D stored;
            stored.m_LocalAxis = c.axis;
            const JointSuspension2D read = ReadAxisSuspension2D(stored);
            CHECK_CLOSE(c.angle, read.m_Angle, 1e-4F);
            // Damping and frequency must come through unchanged beside the field that is
            // converted.
            CHECK_EQUAL(0.5F, read.m_DampingRatio);
            CHECK_EQUAL(3.0F, read.m_Frequency);
        }
    }
}

SUITE(TargetJoint2DTests)
{
    TEST_FIXTURE(JointFixture, FreshActivation_HoldsTheBody_ThenDragsToTheTarget)
    {
        Norvo::GameObject& box = Place("Box", 3.0F, 4.0F, {Rigidbody2D::kClassID, TargetJoint2D::kClassID});
        TargetJoint2D& joint = Get<TargetJoint2D>(box);
        // No target has been set, so (3, 4) can only come from the body's own position when the
        // joint was activated.
        CHECK_EQUAL(3.0F, joint.GetTarget().x);
        CHECK_EQUAL(4.0F, joint.GetTarget().y);
        b2Body* body = Get<Rigidbody2D>(box).GetBody();
        // Thirty steps under gravity show that the joint holds the body near its starting point.
        Step(30);
        CHECK_CLOSE(3.0F, body->GetPosition().x, 0.05F);
        CHECK_CLOSE(4.0F, body->GetPosition().y, 0.05F);

        // Kept for comparison after the loop: 60 rounds of SetTarget must move the target of this
        // same solver joint and not build a new one.
        b2Joint* live = joint.GetJoint();
        for (int frame = 0; frame < 60; ++frame)
        {
            joint.SetTarget(Vector2f(6.0F, 4.0F));
            // A NaN target is refused, so the body is never pulled to the origin.
            joint.SetTarget(Vector2f(kMoreJointsNaN, 0.0F));
            Step();
        }
        CHECK(joint.GetJoint() == live);
        CHECK_EQUAL(6.0F, joint.GetTarget().x);
        CHECK_CLOSE(6.0F, body->GetPosition().x, 0.1F);
    }

    TEST_FIXTURE(JointFixture, ScaledAnchor_PullsThatPoint)
    {
        // The last argument scales the box by 2, so the anchor (1, 0) set below lands at (2, 0) on
        // the solver joint.
        Norvo::GameObject& box = Place("Box", 0.0F, 0.0F, {Rigidbody2D::kClassID}, 2.0F);
        Get<Rigidbody2D>(box).SetGravityScale(0.0F);
        std::string error;
        AddComponent(box, TargetJoint2D::kClassID, nullptr, &error);
        TargetJoint2D& joint = Get<TargetJoint2D>(box);
        joint.SetAnchor(Vector2f(1.0F, 0.0F));
        const b2MouseJoint* live = static_cast<const b2MouseJoint*>(joint.GetJoint());
        REQUIRE CHECK(live != nullptr);
        // GetAnchorB answers in world space; the body sits unturned at the origin, so the world
        // point equals the scaled local anchor.
        CHECK_EQUAL(2.0F, live->GetAnchorB().x);
        CHECK_EQUAL(0.0F, live->GetAnchorB().y);
    }

    TEST_FIXTURE(JointFixture, Values_Clamp_NonFiniteIgnored)
    {
        TargetJoint2D& joint = Get<TargetJoint2D>(Place("Box", 0.0F, 0.0F, {Rigidbody2D::kClassID, TargetJoint2D::kClassID}));
        // The first three calls go out of range and are limited: -1 to 0, 2 to 1 and 2e6 to 1e6.
        // The three after them pass NaN or infinity and must leave those results standing.
        joint.SetMaxForce(-1.0F);
        joint.SetDampingRatio(2.0F);
        joint.SetFrequency(2e6F);
        joint.SetMaxForce(kMoreJointsNaN);
        joint.SetDampingRatio(kMoreJointsInfinity);
        joint.SetFrequency(kMoreJointsNaN);
        CHECK_EQUAL(0.0F, joint.GetMaxForce());
        CHECK_EQUAL(1.0F, joint.GetDampingRatio());
        CHECK_EQUAL(1e6F, joint.GetFrequency());
        const b2MouseJoint* live = static_cast<const b2MouseJoint*>(joint.GetJoint());
        REQUIRE CHECK(live != nullptr);
        // The solver joint has to hold the limited values too, not just the component.
        CHECK_EQUAL(0.0F, live->GetMaxForce());
        CHECK_EQUAL(1.0F, live->GetDampingRatio());
        CHECK_EQUAL(1e6F, live->GetFrequency());
    }

    TEST_FIXTURE(JointFixture, ConnectedBodyAndCollision_LogAndChangeNothing)
    {
        Norvo::GameObject& box = Place("Box", 0.0F, 0.0F, {Rigidbody2D::kClassID, TargetJoint2D::kClassID});
        Norvo::GameObject& other = Place("Other", 2.0F, 0.0F, {Rigidbody2D::kClassID});
        TargetJoint2D& joint = Get<TargetJoint2D>(box);
        joint.CheckConsistency();
        CHECK(joint.GetEnableCollision());
        // The capture starts after the set-up, so the count of 2 covers one message from each
        // refused setter and nothing earlier.
        logtest::LogCapture capture;
        joint.SetConnectedBody(&Get<Rigidbody2D>(other));
        joint.SetEnableCollision(false);
        CHECK_EQUAL(2u, capture.Count());
        CHECK(capture.Text().find("The connected body for the 'TargetJoint2D' type cannot be set.") != std::string::npos);
        CHECK(capture.Text().find("The enable collision flag for the 'TargetJoint2D' type cannot be changed.") != std::string::npos);
        CHECK(joint.GetConnectedBody() == nullptr);
        CHECK(joint.GetEnableCollision());
    }
}

SUITE(FixedJoint2DTests)
{
    TEST_FIXTURE(JointFixture, Values_Clamp_InactiveReadsZero)
    {
        Norvo::GameObject& box = Place("Box", 0.0F, 0.0F, {Rigidbody2D::kClassID, FixedJoint2D::kClassID});
        FixedJoint2D& joint = Get<FixedJoint2D>(box);
        joint.SetDampingRatio(2.0F);
        // -3 is raised to 0, and the NaN that follows must leave that 0 in place.
        joint.SetFrequency(-3.0F);
        joint.SetFrequency(kMoreJointsNaN);
        CHECK_EQUAL(1.0F, joint.GetDampingRatio());
        CHECK_EQUAL(0.0F, joint.GetFrequency());
        REQUIRE CHECK(joint.GetJoint() != nullptr);
        CHECK_EQUAL(1.0F, static_cast<b2WeldJoint*>(joint.GetJoint())->GetDampingRatio());
        // Once the object is inactive the reference angle must read 0.
        box.Deactivate(Norvo::kDeactivateNormal);
        CHECK_EQUAL(0.0F, joint.GetReferenceAngle());
    }

    TEST_FIXTURE(JointFixture, WeldAngle_SurvivesDisableEnable_ANewConnectedBodyMeasuresAfresh)
    {
        Norvo::GameObject& a = Place("A", 0.0F, 0.0F, {Rigidbody2D::kClassID});
        Norvo::GameObject& b = Place("B", 2.0F, 0.0F, {Rigidbody2D::kClassID});
        Norvo::GameObject& c = Place("C", 4.0F, 0.0F, {Rigidbody2D::kClassID});
        // B is turned before the joint exists, so connecting it measures 30 degrees against the
        // unturned A.
        Get<Rigidbody2D>(b).SetRotation(30.0F);
        std::string error;
        AddComponent(a, FixedJoint2D::kClassID, nullptr, &error);
        FixedJoint2D& joint = Get<FixedJoint2D>(a);
        joint.SetConnectedBody(&Get<Rigidbody2D>(b));
        CHECK_CLOSE(30.0F, joint.GetReferenceAngle(), 1e-3F);

        joint.SetEnabled(false);
        // B turns to 75 while the joint is off. A fresh measurement on enabling would give 75, so
        // reading 30 shows that the first angle was kept.
        Get<Rigidbody2D>(b).SetRotation(75.0F);
        joint.SetEnabled(true);
        CHECK_CLOSE(30.0F, joint.GetReferenceAngle(), 1e-3F);
        Reactivate(a);
        CHECK_CLOSE(30.0F, joint.GetReferenceAngle(), 1e-3F);

        // A different connected body drops the kept angle; C is unturned, so the new measurement
        // is 0.
        joint.SetConnectedBody(&Get<Rigidbody2D>(c));
        CHECK_CLOSE(0.0F, joint.GetReferenceAngle(), 1e-3F);
    }
}

SUITE(FrictionJoint2DTests)
{
    TEST_FIXTURE(JointFixture, Defaults_Clamps_AndLiveChangesWithoutRebuildOrWake)
    {
        Norvo::GameObject& puck = Place("Puck", 0.0F, 0.0F, {Rigidbody2D::kClassID, FrictionJoint2D::kClassID});
        FrictionJoint2D& joint = Get<FrictionJoint2D>(puck);
        CHECK_EQUAL(1.0F, joint.GetMaxForce());
        CHECK_EQUAL(1.0F, joint.GetMaxTorque());
        b2FrictionJoint* live = static_cast<b2FrictionJoint*>(joint.GetJoint());
        REQUIRE CHECK(live != nullptr);
        CHECK_EQUAL(1.0F, live->GetMaxForce());
        b2Body* body = Get<Rigidbody2D>(puck).GetBody();
        // The body is put to sleep so that the setters below can be seen not to wake it.
        body->SetAwake(false);
        // -5 becomes 0 and 5e6 becomes 1e6; the NaN after them is ignored. The pointer comparison
        // that follows shows the live joint was changed in place.
        joint.SetMaxForce(-5.0F);
        joint.SetMaxTorque(5e6F);
        joint.SetMaxTorque(kMoreJointsNaN);
        CHECK_EQUAL(0.0F, joint.GetMaxForce());
        CHECK_EQUAL(1e6F, joint.GetMaxTorque());
        CHECK(joint.GetJoint() == live);
        CHECK(!body->IsAwake());
        CHECK_EQUAL(0.0F, live->GetMaxForce());
        CHECK_EQUAL(1e6F, live->GetMaxTorque());
    }

    TEST_FIXTURE(JointFixture, SlidingBody_SlowsAndStops)
    {
        Norvo::GameObject& puck = Place("Puck", 0.0F, 0.0F, {Rigidbody2D::kClassID, FrictionJoint2D::kClassID});
        Rigidbody2D& body = Get<Rigidbody2D>(puck);
        // Without gravity, the joint's friction is what changes the sliding velocity.
        body.SetGravityScale(0.0F);
        Get<FrictionJoint2D>(puck).SetMaxForce(10.0F);
        body.GetBody()->SetLinearVelocity(b2Vec2(1.0F, 0.0F));
        Step(100);
        CHECK_CLOSE(0.0F, body.GetBody()->GetLinearVelocity().x, 1e-4F);
    }
}

SUITE(RelativeJoint2DTests)
{
    TEST_FIXTURE(JointFixture, AutoOffset_InTheOwnBodysFrame)
    {
        Norvo::GameObject& a = Place("A", 0.0F, 0.0F, {});
        Norvo::GameObject& b = Place("B", 0.0F, 2.0F, {});
        // The angle is given in radians, a quarter turn about z.
        const Quaternionf quarterTurn = EulerToQuaternion(Vector3f(0.0F, 0.0F, 1.5707964F));
        TransformOf(a).SetRotation(quarterTurn);
        TransformOf(b).SetRotation(quarterTurn);
        std::string error;
        // The bodies are added after both transforms are turned, so they start out with that
        // rotation.
        AddComponent(b, Rigidbody2D::kClassID, nullptr, &error);
        AddComponent(a, Rigidbody2D::kClassID, nullptr, &error);
        // A is inactive while the joint is added and connected, so the offset is measured on
        // activation with B already known.
        a.Deactivate(Norvo::kDeactivateNormal);
        AddComponent(a, RelativeJoint2D::kClassID, nullptr, &error);
        RelativeJoint2D& joint = Get<RelativeJoint2D>(a);
        joint.SetConnectedBody(&Get<Rigidbody2D>(b));
        a.Activate();
        REQUIRE CHECK(joint.GetJoint() != nullptr);
        // B lies at (0, 2) in world space. Seen from A, which is turned by 90 degrees, that is (2,
        // 0); an offset kept in world axes would read (0, 2). Both bodies share the same turn, so
        // the angular offset is 0.
        CHECK_CLOSE(2.0F, joint.GetLinearOffset().x, 1e-5F);
        CHECK_CLOSE(0.0F, joint.GetLinearOffset().y, 1e-5F);
        CHECK_CLOSE(0.0F, joint.GetAngularOffset(), 1e-4F);
    }

    TEST_FIXTURE(JointFixture, Offsets_DegreesOutside_RadiansInside_Target)
    {
        Norvo::GameObject& a = Place("A", 0.0F, 0.0F, {Rigidbody2D::kClassID, RelativeJoint2D::kClassID});
        Norvo::GameObject& b = Place("B", 5.0F, 5.0F, {Rigidbody2D::kClassID});
        RelativeJoint2D& joint = Get<RelativeJoint2D>(a);
        CHECK_EQUAL(0.0F, Get<RelativeJoint2D>(a).GetTarget().x);
        joint.SetEnabled(false);
        CHECK_EQUAL(0.0F, joint.GetTarget().x);
        CHECK_EQUAL(0.0F, joint.GetTarget().y);
        // Automatic configuration is switched off first; otherwise the offset set by hand could be
        // replaced by a measured one when the joint goes live.
        joint.SetAutoConfigureOffset(false);
        joint.SetConnectedBody(&Get<Rigidbody2D>(b));
        joint.SetLinearOffset(Vector2f(1.0F, 0.0F));
        joint.SetAngularOffset(0.0F);
        joint.SetEnabled(true);
        b2MotorJoint* live = static_cast<b2MotorJoint*>(joint.GetJoint());
        REQUIRE CHECK(live != nullptr);
        // The target is where A has to be for B to sit at the offset: (5, 5) - (1, 0) = (4, 5),
        // with A unturned.
        CHECK_CLOSE(4.0F, joint.GetTarget().x, 1e-5F);
        CHECK_CLOSE(5.0F, joint.GetTarget().y, 1e-5F);

        joint.SetAngularOffset(45.0F);
        // 45 * 0.017453292 = 0.785398 radians in the solver, while the component still answers in
        // degrees.
        CHECK_CLOSE(0.7853982F, live->GetAngularOffset(), 1e-6F);
        CHECK_CLOSE(45.0F, joint.GetAngularOffset(), 1e-4F);

        // Unchanged or non-finite offsets wake nothing.
        Get<Rigidbody2D>(a).GetBody()->SetAwake(false);
        Get<Rigidbody2D>(b).GetBody()->SetAwake(false);
        joint.SetLinearOffset(Vector2f(1.0F, 0.0F));
        joint.SetLinearOffset(Vector2f(kMoreJointsNaN, 0.0F));
        joint.SetAngularOffset(kMoreJointsInfinity);
        CHECK(!Get<Rigidbody2D>(b).GetBody()->IsAwake());
        CHECK_EQUAL(1.0F, joint.GetLinearOffset().x);
        CHECK_CLOSE(45.0F, joint.GetAngularOffset(), 1e-4F);

        // The limits apply in both directions: -5 becomes 0, 2e6 becomes 1e6 and the scale 1.5
        // becomes 1.
        joint.SetMaxForce(-5.0F);
        joint.SetMaxTorque(2e6F);
        joint.SetCorrectionScale(1.5F);
        CHECK_EQUAL(0.0F, joint.GetMaxForce());
        CHECK_EQUAL(1e6F, joint.GetMaxTorque());
        CHECK_EQUAL(1.0F, joint.GetCorrectionScale());
        CHECK_EQUAL(1.0F, live->GetCorrectionFactor());
    }

    // A clip writes the joint's stored fields; sampled on its own the joint
    // pushes them into its live joint, played by the object's animation the
    // joint is made again from them. Either way the live joint gets them
    // limited as the setters limit them.
    TEST_FIXTURE(JointFixture, AnimatedOffsetsAndLimits_ReachTheLiveJoint)
    {
        // The manager may already exist from elsewhere in the process, so it is created only when
        // missing.
        if (GetAnimationManager() == nullptr)
            AnimationManager::InitializeClass();
        AnimationState::InitializeClass();
        AnimationClip* clip = NewTestObject<AnimationClip>(true);
        clip->SetName("drive");
        clip->SetLegacy(true);
        // The attributes are the names of stored fields, so the curves bypass the setters. The
        // last two values are out of range on purpose and must arrive as 1e6 and 0; 90 degrees
        // must arrive as 1.5707964 radians.
        const struct
        {
            const char* attribute;
            float value;
        } curves[] = {{"m_LinearOffset.x", 3.0F},
                      {"m_LinearOffset.y", -1.0F},
                      {"m_AngularOffset", 90.0F},
                      {"m_MaxForce", 5e6F},
                      {"m_CorrectionScale", -2.0F}};
        for (const auto& curve : curves)
        {
            AnimationCurveTpl<float> keys;
            // Two keys of equal value make a flat curve, so the result does not depend on the time
            // at which it is sampled.
            keys.GetKeys().push_back(KeyframeTpl<float>(0.0F, curve.value));
            keys.GetKeys().push_back(KeyframeTpl<float>(1.0F, curve.value));
            clip->AddFloatCurve(keys, "", RelativeJoint2D::kClassID, curve.attribute);
        }
        // Comes after the curves are added, so that a range cached earlier is not used for them.
        clip->ClearCachedRange();

        // The first pass samples the clip directly, the second plays it through the Animation
        // component. Each pass places its own pair of objects, so nothing carries over.
        for (const bool byComponent : {false, true})
        {
            Norvo::GameObject& a = Place("A", 0.0F, 0.0F,
                                         {Rigidbody2D::kClassID, RelativeJoint2D::kClassID, Animation::kClassID});
            Norvo::GameObject& b = Place("B", 5.0F, 5.0F, {Rigidbody2D::kClassID});
            RelativeJoint2D& joint = Get<RelativeJoint2D>(a);
            // As in the offset test, measuring must be off or it could compete with the animated
            // offset.
            joint.SetAutoConfigureOffset(false);
            joint.SetConnectedBody(&Get<Rigidbody2D>(b));
            REQUIRE CHECK(joint.GetJoint() != nullptr);
            if (byComponent)
            {
                Animation& animation = Get<Animation>(a);
                Animation::Animations clips;
                clips.push_back(PPtr<AnimationClip>(clip));
                animation.SetClips(clips);
                animation.BuildAnimationStates();
                REQUIRE CHECK(animation.Play(NorvoStr("drive"), 0));
                animation.Sample();
            }
            else
                SampleAnimation(a, *clip, 0.5F, 0);

            // Read after sampling, because playing through the component may have made a new
            // solver joint.
            const b2MotorJoint* live = static_cast<b2MotorJoint*>(joint.GetJoint());
            REQUIRE CHECK(live != nullptr);
            CHECK_CLOSE(3.0F, live->GetLinearOffset().x, 1e-6F);
            CHECK_CLOSE(-1.0F, live->GetLinearOffset().y, 1e-6F);
            CHECK_CLOSE(1.5707964F, live->GetAngularOffset(), 1e-6F);
            CHECK_EQUAL(1e6F, live->GetMaxForce());
            CHECK_EQUAL(0.0F, live->GetCorrectionFactor());
            // The stored fields must end up limited as well, so the getters agree with the solver.
            CHECK_EQUAL(1e6F, joint.GetMaxForce());
            CHECK_EQUAL(0.0F, joint.GetCorrectionScale());
        }
    }
}

namespace
{
    // The anchored joint base as a file stores it, field by field.
    struct StoredAnchoredJoint2D
    {
        PPtr<Object> gameObject;
        bool enabled = true;
        bool enableCollision = false;
        PPtr<Object> connectedBody;
        // The floats in this struct are exact binary fractions, so the reads can be compared with
        // plain equality.
        float breakForce = 125.5F;
        float breakTorque = -0.75F;
        bool autoConfigureConnectedAnchor = false;
        Vector2f anchor = Vector2f(1.25F, -2.5F);
        Vector2f connectedAnchor = Vector2f(3.0F, 0.125F);

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(gameObject, "m_GameObject");
            transfer.Transfer(enabled, "m_Enabled");
            // A bool takes one byte; the padding after it keeps the next field at its expected
            // offset. Leaving out one Align would shift what follows it.
            transfer.Align();
            transfer.Transfer(enableCollision, "m_EnableCollision");
            transfer.Align();
            transfer.Transfer(connectedBody, "m_ConnectedRigidBody");
            transfer.Transfer(breakForce, "m_BreakForce");
            transfer.Transfer(breakTorque, "m_BreakTorque");
            transfer.Transfer(autoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
            transfer.Align();
            transfer.Transfer(anchor, "m_Anchor");
            transfer.Transfer(connectedAnchor, "m_ConnectedAnchor");
        }
    };

    // Two floats after the base: damping and frequency, or force and torque.
    struct StoredTwoFloatJoint2D : StoredAnchoredJoint2D
    {
        // The field names are data, so one struct can stand for both joint types. A test sets them
        // before writing.
        const char* firstName = "";
        const char* secondName = "";
        float first = 0.0F;
        float second = 0.0F;

        // Hides the base's Transfer and does not override it, so the struct must be passed by its
        // derived type. The base fields go first, as they precede the joint's own in storage.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            StoredAnchoredJoint2D::Transfer(transfer);
            transfer.Transfer(first, firstName);
            transfer.Transfer(second, secondName);
        }
    };

    template<bool kSwap, class Joint>
    void ReadJointStoredForm(StoredTwoFloatJoint2D& stored, Joint& joint)
    {
        // The number of bytes the joint consumed must equal the number written, which catches a
        // field or padding that is read too much or too little even when the values look right.
        CHECK_EQUAL(WriteStoredForm<kSwap>(stored).size(), ReadStoredFormStreamed<kSwap>(stored, joint));
        CHECK(!joint.GetEnableCollision());
        CHECK_EQUAL(125.5F, joint.GetBreakForce());
        // The negative torque must come back exactly as stored.
        CHECK_EQUAL(-0.75F, joint.GetBreakTorque());
        CHECK(!joint.GetAutoConfigureConnectedAnchor());
        CHECK(joint.GetAnchor() == Vector2f(1.25F, -2.5F));
        CHECK(joint.GetConnectedAnchor() == Vector2f(3.0F, 0.125F));
    }
}

SUITE(JointStoredForms2DTests)
{
    TEST_FIXTURE(JointFixture, FixedAndFrictionJoints_ReadTheirFloatsInBothByteOrders)
    {
        for (int swap = 0; swap < 2; ++swap)
        {
            StoredTwoFloatJoint2D stored;
            stored.firstName = "m_DampingRatio";
            stored.secondName = "m_Frequency";
            stored.first = 0.375F;
            stored.second = 7.5F;
            FixedJoint2D* fixed = NewTestObject<FixedJoint2D>(true);
            // The swap flag is a template argument and has to be a constant, so the loop variable
            // picks between two instantiations.
            if (swap != 0)
                ReadJointStoredForm<true>(stored, *fixed);
            else
                ReadJointStoredForm<false>(stored, *fixed);
            CHECK_EQUAL(0.375F, fixed->GetDampingRatio());
            CHECK_EQUAL(7.5F, fixed->GetFrequency());

            // The same struct is reused for the friction joint: the base fields stay as they were
            // and just the two trailing names and values change.
            stored.firstName = "m_MaxForce";
            stored.secondName = "m_MaxTorque";
            // Both values lie within the joint's limits and are exact in binary, so neither
            // clamping nor rounding can alter them.
            stored.first = 2500.25F;
            stored.second = 0.0625F;
            FrictionJoint2D* friction = NewTestObject<FrictionJoint2D>(true);
            if (swap != 0)
                ReadJointStoredForm<true>(stored, *friction);
            else
                ReadJointStoredForm<false>(stored, *friction);
            CHECK_EQUAL(2500.25F, friction->GetMaxForce());
            CHECK_EQUAL(0.0625F, friction->GetMaxTorque());
        }
    }
}
