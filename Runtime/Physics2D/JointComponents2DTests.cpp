/*
 * Checks what the distance, spring, hinge and slider joints add to the shared base: how setters
 * clamp values, what reaches the solver joint, and which changes happen in place and which
 * re-create it. Tests read the component and then the Box2D joint behind it, since units, order
 * and signs can differ between the two. A solver joint pointer is good only until the next
 * re-creation, so it is fetched again after one. The last suite works on stored data instead: it
 * writes a source object, relabels the data as an older version and reads it into a fresh target.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/Box2D/Box2D/Dynamics/Joints/b2DistanceJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2PrismaticJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2RevoluteJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2RopeJoint.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Joint2DTestFixture.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include <cmath>
#include <cstring>

using physics2dtest::JointFixture;

namespace
{
    const float kJointComponentNaN = std::nanf("");

    // Reads source's stored form into target by field name, as data of an
    // older version whose field renamed (when given) still had its old name.
    template<class T>
    void ReadStoredJoint2D(T& source, T& target, int version, const char* newName = nullptr, const char* oldName = nullptr)
    {
        TypeTree tree(kMemTypeTree);
        GenerateTypeTree(source, &tree, kNoTransferInstructionFlags);
        // Only the label on the root changes; the bytes are still written in the present layout.
        // The target sees the lower version and runs its conversions on values the test knows.
        tree.GetNode(0).m_Version = std::uint16_t(version);
        // Renaming a node in the tree leaves type and position alone, so the tree still describes
        // the bytes written below while the field carries its former name.
        if (newName != nullptr)
            for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
                if (std::strcmp(child.Name().c_str(), newName) == 0)
                    tree.AssignNameString(child, oldName);
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteTypeToVector(source, &bytes, kNoTransferInstructionFlags);
        MemoryCacheReader reader(bytes);
        SafeBinaryRead read;
        // This reader finds fields through the tree instead of by position, which is why a changed
        // version or name there is enough to imitate older data.
        read.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemBaseObject).InitRead(reader, 0, bytes.size());
        target.VirtualRedirectTransfer(read);
        read.GetCachedReader().End();
    }

    b2Joint* SolverJointOf(const Joint2D& joint) { return joint.GetJoint(); }
}

SUITE(DistanceJoint2DTests)
{
    TEST_FIXTURE(JointFixture, Distance_ClampsInfinitiesAndIgnoresNaN)
    {
        DistanceJoint2D& joint = Get<DistanceJoint2D>(Place("Rope", 0.0F, 0.0F, {Rigidbody2D::kClassID, DistanceJoint2D::kClassID}));
        // Values are held between 0.005 and 1e6, infinities included. The order of the rows
        // matters: NaN is ignored, so the last row expects the 3 that the row before it stored.
        const struct
        {
            float set;
            float stored;
        } cases[] = {{0.0F, 0.005F},
                     {-1.0F, 0.005F},
                     {2e6F, 1e6F},
                     {-std::numeric_limits<float>::infinity(), 0.005F},
                     {std::numeric_limits<float>::infinity(), 1e6F},
                     {3.0F, 3.0F},
                     {kJointComponentNaN, 3.0F}};
        for (const auto& c : cases)
        {
            joint.SetDistance(c.set);
            CHECK_EQUAL(c.stored, joint.GetDistance());
        }
        // The live joint took the last value that was a number.
        REQUIRE CHECK(SolverJointOf(joint) != nullptr);
        CHECK_EQUAL(3.0F, static_cast<b2DistanceJoint*>(SolverJointOf(joint))->GetLength());
    }

    TEST_FIXTURE(JointFixture, AutoDistance_MeasuredOncePerActivation)
    {
        Norvo::GameObject& bob = Place("Bob", 3.0F, 4.0F, {Rigidbody2D::kClassID, DistanceJoint2D::kClassID});
        Get<Rigidbody2D>(bob).SetGravityScale(0.0F);
        DistanceJoint2D& joint = Get<DistanceJoint2D>(bob);
        // The connected anchor is not configured here and stays at the world's origin, so the
        // measured distance from (3, 4) is the root of 9 + 16, which is 5.
        CHECK(!joint.GetAutoConfigureConnectedAnchor());
        CHECK_CLOSE(5.0F, joint.GetDistance(), 1e-5F);

        joint.SetDistance(2.0F);
        b2Joint* live = SolverJointOf(joint);
        CHECK(live == SolverJointOf(joint));
        // Switching the kind re-creates the joint, but m_CreatedWhilePlaying is still set, so the
        // distance is not measured again and the rope takes the 2 set above. Only the reactivation
        // below measures 5 anew.
        joint.SetMaxDistanceOnly(true);
        REQUIRE CHECK(SolverJointOf(joint) != nullptr);
        CHECK_EQUAL(int(e_ropeJoint), int(SolverJointOf(joint)->GetType()));
        CHECK_EQUAL(2.0F, joint.GetDistance());
        CHECK_EQUAL(2.0F, static_cast<b2RopeJoint*>(SolverJointOf(joint))->GetMaxLength());

        Reactivate(bob);
        CHECK_CLOSE(5.0F, joint.GetDistance(), 1e-4F);
    }

    TEST_FIXTURE(JointFixture, MaxDistanceOnly_SwitchesTheSolverJoint_TheSameValueDoesNothing)
    {
        DistanceJoint2D& joint = Get<DistanceJoint2D>(Place("Rope", 0.0F, 2.0F, {Rigidbody2D::kClassID, DistanceJoint2D::kClassID}));
        b2Joint* distance = SolverJointOf(joint);
        REQUIRE CHECK(distance != nullptr);
        CHECK_EQUAL(int(e_distanceJoint), int(distance->GetType()));
        // In Box2D a frequency of 0 makes the distance joint a stiff rod instead of a spring.
        CHECK_EQUAL(0.0F, static_cast<b2DistanceJoint*>(distance)->GetFrequency());
        CHECK_EQUAL(1.0F, static_cast<b2DistanceJoint*>(distance)->GetDampingRatio());
        joint.SetMaxDistanceOnly(false);
        CHECK(SolverJointOf(joint) == distance);
        joint.SetMaxDistanceOnly(true);
        // Compared by type and not by address, because the old joint is gone and a new one could
        // be given the same memory.
        CHECK_EQUAL(int(e_ropeJoint), int(SolverJointOf(joint)->GetType()));
        joint.SetMaxDistanceOnly(false);
        CHECK_EQUAL(int(e_distanceJoint), int(SolverJointOf(joint)->GetType()));
    }

    TEST_FIXTURE(JointFixture, LiveDistance_ChangesInPlaceWithoutWaking)
    {
        Norvo::GameObject& bob = Place("Bob", 0.0F, 2.0F, {Rigidbody2D::kClassID, DistanceJoint2D::kClassID});
        DistanceJoint2D& joint = Get<DistanceJoint2D>(bob);
        b2Joint* live = SolverJointOf(joint);
        b2Body* body = Get<Rigidbody2D>(bob).GetBody();
        body->SetAwake(false);
        joint.SetDistance(1.0F);
        // The same pointer and a sleeping body together show that nothing was re-created:
        // destroying a joint in Box2D wakes the bodies it connects.
        CHECK(SolverJointOf(joint) == live);
        CHECK(!body->IsAwake());
        CHECK_EQUAL(1.0F, static_cast<b2DistanceJoint*>(live)->GetLength());
    }
}

SUITE(SpringJoint2DTests)
{
    TEST_FIXTURE(JointFixture, Values_ClampAndChangeTheLiveJointInPlace)
    {
        Norvo::GameObject& bob = Place("Bob", 0.0F, 2.0F, {Rigidbody2D::kClassID, SpringJoint2D::kClassID});
        SpringJoint2D& spring = Get<SpringJoint2D>(bob);
        CHECK_EQUAL(1.0F, spring.GetFrequency());
        CHECK_CLOSE(2.0F, spring.GetDistance(), 1e-5F);
        b2DistanceJoint* live = static_cast<b2DistanceJoint*>(SolverJointOf(spring));
        REQUIRE CHECK(live != nullptr);
        b2Body* body = Get<Rigidbody2D>(bob).GetBody();
        body->SetAwake(false);

        // The first three values lie outside their ranges and are clamped to 1, 0 and 0.005. The
        // NaN comes after the frequency is already 0, and has to leave that 0 standing.
        spring.SetDampingRatio(1.5F);
        spring.SetFrequency(-1.0F);
        spring.SetDistance(0.0F);
        spring.SetFrequency(kJointComponentNaN);
        CHECK_EQUAL(1.0F, spring.GetDampingRatio());
        CHECK_EQUAL(0.0F, spring.GetFrequency());
        CHECK_EQUAL(0.005F, spring.GetDistance());
        CHECK(SolverJointOf(spring) == live);
        CHECK(!body->IsAwake());
        CHECK_EQUAL(1.0F, live->GetDampingRatio());
        CHECK_EQUAL(0.0F, live->GetFrequency());
        CHECK_EQUAL(0.005F, live->GetLength());

        // The measured rest distance stays through re-creations.
        spring.SetDistance(4.0F);
        // The new anchor re-creates the joint. Measuring again would give the root of 0.01 + 4,
        // about 2.0025, so a distance still at 4 shows that no measurement took place.
        spring.SetAnchor(Vector2f(0.1F, 0.0F));
        CHECK_EQUAL(4.0F, spring.GetDistance());
    }
}

SUITE(HingeJoint2DTests)
{
    TEST_FIXTURE(JointFixture, Limits_DefaultToAFullTurnLessOne_ReversedOnesApplySorted)
    {
        HingeJoint2D& hinge = Get<HingeJoint2D>(Place("Door", 0.0F, 0.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID}));
        CHECK_EQUAL(0.0F, hinge.GetLimits().m_LowerAngle);
        CHECK_EQUAL(359.0F, hinge.GetLimits().m_UpperAngle);
        JointAngleLimits2D limits;
        limits.m_LowerAngle = 90.0F;
        limits.m_UpperAngle = -90.0F;
        // The component keeps the limits as given, 90 and -90, and only the solver joint gets them
        // sorted and in radians, about -1.5708 and 1.5708. Setting limits also switches their use
        // on.
        hinge.SetLimits(limits);
        CHECK_EQUAL(90.0F, hinge.GetLimits().m_LowerAngle);
        CHECK_EQUAL(-90.0F, hinge.GetLimits().m_UpperAngle);
        CHECK(hinge.GetUseLimits());
        const b2RevoluteJoint* live = static_cast<const b2RevoluteJoint*>(SolverJointOf(hinge));
        REQUIRE CHECK(live != nullptr);
        CHECK(live->IsLimitEnabled());
        CHECK_CLOSE(-1.5707963F, live->GetLowerLimit(), 1e-6F);
        CHECK_CLOSE(1.5707963F, live->GetUpperLimit(), 1e-6F);
        limits.m_LowerAngle = kJointComponentNaN;
        hinge.SetLimits(limits);
        CHECK_EQUAL(90.0F, hinge.GetLimits().m_LowerAngle);
    }

    TEST_FIXTURE(JointFixture, Motor_ClampsAndDrivesInRadians)
    {
        HingeJoint2D& hinge = Get<HingeJoint2D>(Place("Wheel", 0.0F, 0.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID}));
        JointMotor2D motor;
        motor.m_MotorSpeed = 2e6F;
        motor.m_MaximumMotorForce = -5.0F;
        hinge.SetMotor(motor);
        CHECK_EQUAL(1e6F, hinge.GetMotor().m_MotorSpeed);
        CHECK_EQUAL(0.0F, hinge.GetMotor().m_MaximumMotorForce);
        CHECK(hinge.GetUseMotor());
        motor.m_MotorSpeed = 180.0F;
        motor.m_MaximumMotorForce = 1000.0F;
        hinge.SetMotor(motor);
        const b2RevoluteJoint* live = static_cast<const b2RevoluteJoint*>(SolverJointOf(hinge));
        REQUIRE CHECK(live != nullptr);
        CHECK(live->IsMotorEnabled());
        // The component works in degrees per second and the solver in radians, so 180 becomes pi.
        CHECK_CLOSE(3.1415927F, live->GetMotorSpeed(), 1e-5F);
        Step();
        // Read back in degrees. The pivot is the wheel's centre, so gravity does not turn it and
        // the motor alone sets the speed.
        CHECK_CLOSE(180.0F, hinge.GetJointSpeed(), 0.5F);
        CHECK(hinge.GetMotorTorque(0.02F) > 0.0F);
        CHECK_EQUAL(0.0F, hinge.GetMotorTorque(0.00009F));
    }

    TEST_FIXTURE(JointFixture, AnchorChange_KeepsTheReferenceAngle_ANewConnectedBodyTakesAFreshOne)
    {
        Norvo::GameObject& door = Place("Door", 1.0F, 0.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID});
        HingeJoint2D& hinge = Get<HingeJoint2D>(door);
        // Moves the pivot one unit away from the door's centre, so that gravity makes it swing
        // during the steps.
        hinge.SetAnchor(Vector2f(-1.0F, 0.0F));
        Step(20);
        const float swung = hinge.GetJointAngle();
        CHECK(std::fabs(swung) > 5.0F);
        hinge.SetAnchor(Vector2f(-1.0F, 0.0F));
        // Had the call above taken a fresh reference angle, the joint angle would start again near
        // 0 instead of keeping the swing.
        CHECK_CLOSE(swung, hinge.GetJointAngle(), 1e-3F);
        CHECK_EQUAL(0.0F, hinge.GetReferenceAngle());

        Norvo::GameObject& frame = Place("Frame", -3.0F, 0.0F, {Rigidbody2D::kClassID});
        // A changed connected body makes Cleanup forget the reference angle, so the present pose
        // of the two bodies becomes the new zero.
        hinge.SetConnectedBody(&Get<Rigidbody2D>(frame));
        CHECK_CLOSE(0.0F, hinge.GetJointAngle(), 1e-3F);
    }

    TEST_FIXTURE(JointFixture, WithoutASolverJoint_ReadsZero)
    {
        HingeJoint2D& hinge = Get<HingeJoint2D>(Place("Door", 0.0F, 0.0F, {Rigidbody2D::kClassID, HingeJoint2D::kClassID}));
        Get<Rigidbody2D>(*hinge.GetGameObjectPtr()).SetAngularVelocity(90.0F);
        // The wheel turns first and its angle is checked, so the zeros below come from the missing
        // joint and not from one at rest.
        Step(5);
        CHECK(hinge.GetJointAngle() != 0.0F);
        hinge.SetEnabled(false);
        CHECK_EQUAL(0.0F, hinge.GetJointAngle());
        CHECK_EQUAL(0.0F, hinge.GetReferenceAngle());
        CHECK_EQUAL(0.0F, hinge.GetJointSpeed());
        CHECK_EQUAL(0, hinge.GetLimitState());
    }
}

SUITE(SliderJoint2DTests)
{
    TEST_FIXTURE(JointFixture, AutoAngle_PointsAtTheConnectedAnchor)
    {
        Norvo::GameObject& lift = Place("Lift", 0.0F, 0.0F, {Rigidbody2D::kClassID});
        Norvo::GameObject& shaft = Place("Shaft", 0.0F, 2.0F, {Rigidbody2D::kClassID});
        // The slider is added while the lift is inactive, so its first creation, and with it the
        // one automatic configuration, already sees the shaft as connected body.
        lift.Deactivate(Norvo::kDeactivateNormal);
        std::string error;
        AddComponent(lift, SliderJoint2D::kClassID, nullptr, &error);
        SliderJoint2D& slider = Get<SliderJoint2D>(lift);
        slider.SetConnectedBody(&Get<Rigidbody2D>(shaft));
        lift.Activate();
        // The direction from the lift at (0, 0) to the shaft at (0, 2) is straight up, 90 degrees,
        // and the solver's axis is its cosine and sine, (0, 1).
        CHECK_CLOSE(90.0F, slider.GetAngle(), 1e-4F);
        const b2PrismaticJoint* live = static_cast<const b2PrismaticJoint*>(SolverJointOf(slider));
        REQUIRE CHECK(live != nullptr);
        CHECK_CLOSE(0.0F, live->GetLocalAxisA().x, 1e-6F);
        CHECK_CLOSE(1.0F, live->GetLocalAxisA().y, 1e-6F);
    }

    TEST_FIXTURE(JointFixture, Limits_UpperRaisedToLower_MotorSpeedIsLinear)
    {
        SliderJoint2D& slider = Get<SliderJoint2D>(Place("Lift", 0.0F, 0.0F, {Rigidbody2D::kClassID, SliderJoint2D::kClassID}));
        JointTranslationLimits2D limits;
        limits.m_LowerTranslation = 5.0F;
        limits.m_UpperTranslation = -5.0F;
        slider.SetLimits(limits);
        // Unlike the hinge, which keeps reversed limits as given, the slider changes the stored
        // pair: the upper -5 is raised to the lower 5.
        CHECK_EQUAL(5.0F, slider.GetLimits().m_LowerTranslation);
        CHECK_EQUAL(5.0F, slider.GetLimits().m_UpperTranslation);
        const b2PrismaticJoint* live = static_cast<const b2PrismaticJoint*>(SolverJointOf(slider));
        REQUIRE CHECK(live != nullptr);
        CHECK(live->IsLimitEnabled());
        CHECK_EQUAL(5.0F, live->GetLowerLimit());
        JointMotor2D motor;
        motor.m_MotorSpeed = 2.0F;
        slider.SetMotor(motor);
        // No conversion from degrees, as the speed is linear. The joint is read through the
        // pointer taken before SetMotor, so that setter has to work in place.
        CHECK_EQUAL(2.0F, live->GetMotorSpeed());
    }

    TEST_FIXTURE(JointFixture, SetAngle_RecreatesWithAFreshReferenceAngle_WithoutAJointReadsZero)
    {
        Norvo::GameObject& lift = Place("Lift", 0.0F, 0.0F, {Rigidbody2D::kClassID, SliderJoint2D::kClassID});
        SliderJoint2D& slider = Get<SliderJoint2D>(lift);
        Rigidbody2D& body = Get<Rigidbody2D>(lift);
        body.SetGravityScale(0.0F);
        body.SetRotation(30.0F);
        // Re-creation keeps the reference angle taken at 0 degrees.
        slider.SetAnchor(Vector2f(0.0F, 0.0F));
        slider.SetConnectedAnchor(Vector2f(0.0F, 0.0F));
        CHECK_CLOSE(0.0F, slider.GetReferenceAngle(), 1e-4F);
        slider.SetAngle(45.0F);
        CHECK_EQUAL(45.0F, slider.GetAngle());
        // A new angle takes the reference from the present pose: the ground's 0 minus the body's
        // 30 gives -30.
        CHECK_CLOSE(-30.0F, slider.GetReferenceAngle(), 1e-3F);
        slider.SetAngle(kJointComponentNaN);
        CHECK_EQUAL(45.0F, slider.GetAngle());

        slider.SetEnabled(false);
        CHECK_EQUAL(0.0F, slider.GetJointTranslation());
        CHECK_EQUAL(0.0F, slider.GetJointSpeed());
        CHECK_EQUAL(0.0F, slider.GetMotorForce(0.02F));
    }
}

SUITE(Joint2DStoredFormTests)
{
    TEST_FIXTURE(JointFixture, OlderData_ConvertsAnglesSpeedsAndAutoConfiguration)
    {
        SliderJoint2D& source = *NewTestObject<SliderJoint2D>(true);
        source.Reset();
        JointMotor2D motor;
        motor.m_MotorSpeed = 180.0F;
        source.SetMotor(motor);
        source.SetAngle(90.0F);
        source.SetAutoConfigureConnectedAnchor(true);
        // Each row reads the same stored values, angle 90, speed 180 and automatic anchor on,
        // under another version. Version 4 takes them as they are. Version 3 turns the speed from
        // degrees into radians, and version 1 leaves the speed but ends with angle 0 and the
        // automatic angle on. Versions 1 and 3 both end with the automatic anchor off.
        const struct
        {
            int version;
            float angle;
            float speed;
            bool autoAngle;
            bool autoAnchor;
        } cases[] = {
            {1, 0.0F, 180.0F, true, false},
            {3, 90.0F, 3.1415927F, false, false},
            {4, 90.0F, 180.0F, true, true},
        };
        for (const auto& c : cases)
        {
            SliderJoint2D& target = *NewTestObject<SliderJoint2D>(true);
            target.Reset();
            ReadStoredJoint2D(source, target, c.version);
            CHECK_EQUAL(c.angle, target.GetAngle());
            CHECK_EQUAL(c.speed, target.GetMotor().m_MotorSpeed);
            CHECK_EQUAL(c.autoAngle, target.GetAutoConfigureAngle());
            CHECK_EQUAL(c.autoAnchor, target.GetAutoConfigureConnectedAnchor());
        }
    }

    TEST_FIXTURE(JointFixture, OlderData_StopsMeasuringDistances_CollideConnectedLoadsAsEnableCollision)
    {
        Joint2D::InitializeClass();
        DistanceJoint2D& source = *NewTestObject<DistanceJoint2D>(true);
        source.Reset();
        // The member starts as false in the class, so a true in the target shows that the value
        // stored under the former name arrived.
        source.SetEnableCollision(true);
        const struct
        {
            // The field is renamed in both rows; only the version decides whether automatic
            // measuring stays on, so a distance stored by version 3 is not replaced at activation.
            int version;
            bool autoDistance;
        } cases[] = {{3, false}, {4, true}};
        for (const auto& c : cases)
        {
            DistanceJoint2D& target = *NewTestObject<DistanceJoint2D>(true);
            target.Reset();
            ReadStoredJoint2D(source, target, c.version, "m_EnableCollision", "m_CollideConnected");
            CHECK_EQUAL(c.autoDistance, target.GetAutoConfigureDistance());
            CHECK(target.GetEnableCollision());
        }
    }
}
