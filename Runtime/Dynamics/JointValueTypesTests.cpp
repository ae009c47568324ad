#include <UnitTest++/UnitTest++.h>
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/D6JointSetup.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/JointValueTypes.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
    const float kInf = std::numeric_limits<float>::infinity();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();

    // A character joint as the first version stored it: each limit with its
    // own spring.
    struct StoredCharacterJointVersion1
    {
        SoftJointLimitWithSpring low{-30.0F, 0.5F, 10.0F, 3.0F};
        SoftJointLimitWithSpring high{60.0F, 0.25F, 25.0F, 1.0F};
        SoftJointLimitWithSpring swing1{20.0F, 0.0F, 4.0F, 9.0F};
        SoftJointLimitWithSpring swing2{35.0F, 0.0F, 7.0F, 2.0F};
        bool enableProjection = true;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(low, "m_LowTwistLimit");
            transfer.Transfer(high, "m_HighTwistLimit");
            transfer.Transfer(swing1, "m_Swing1Limit");
            transfer.Transfer(swing2, "m_Swing2Limit");
            transfer.Transfer(enableProjection, "m_EnableProjection");
            transfer.Align();
        }
    };

    // Hinge limits of the older form, with one bounce per end.
    struct StoredLimitsWithTwoBounces
    {
        static const char* GetTypeString() { return "JointLimits"; }
        static bool MightContainPPtr() { return false; }
        float min = -10.0F, max = 20.0F, minBounce = 0.25F, maxBounce = 0.75F;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(min, "min");
            transfer.Transfer(max, "max");
            transfer.Transfer(minBounce, "minBounce");
            transfer.Transfer(maxBounce, "maxBounce");
        }
    };

    struct StoredHingeWithOldLimits
    {
        StoredLimitsWithTwoBounces limits;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(limits, "m_Limits");
        }
    };

    // A drive of the first form, without a force limit.
    struct StoredDriveVersion1
    {
        static const char* GetTypeString() { return "JointDrive"; }
        static bool MightContainPPtr() { return false; }
        float positionSpring = 50.0F, positionDamper = 5.0F;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(positionSpring, "positionSpring");
            transfer.Transfer(positionDamper, "positionDamper");
        }
    };

    struct StoredConfigurableVersion1
    {
        SoftJointLimitWithSpring linear{0.5F, 0.1F, 8.0F, 0.5F};
        StoredDriveVersion1 xDrive;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(linear, "m_LinearLimit");
            transfer.Transfer(xDrive, "m_XDrive");
        }
    };

    SoftJointLimit Limit(float limit, float bounciness = 0.0F, float contactDistance = 0.0F)
    {
        SoftJointLimit result;
        result.limit = limit;
        result.bounciness = bounciness;
        result.contactDistance = contactDistance;
        return result;
    }
}

SUITE(JointValueTypesTests)
{
    TEST(SwingAndLinearLimits_KeepZeroAndClampTheRest)
    {
        const struct
        {
            float in, swing, linear;
        } cases[] = {{0.0F, 0.0F, 0.0F},          {2.0F, 3.0F, 2.0F},       {-5.0F, 3.0F, 0.001F},
                     {200.0F, 177.0F, 200.0F},    {0.0005F, 3.0F, 0.001F},  {-1.0F, 3.0F, 0.001F},
                     {kInf, 177.0F, kJointValueBound}, {kNaN, 3.0F, 0.001F}, {45.0F, 45.0F, 45.0F}};
        for (const auto& c : cases)
        {
            CHECK_EQUAL(c.swing, ClampSwingAngle(c.in));
            CHECK_EQUAL(c.linear, ClampLinearLimit(c.in));
        }
    }

    TEST(TwistPair_TheEndBeingSetNeverCrossesTheOther)
    {
        const struct
        {
            float low, high;
            bool lowWasSet;
            float expectedLow, expectedHigh;
        } cases[] = {{100.0F, 50.0F, true, 50.0F, 50.0F},   {-20.0F, -200.0F, false, -20.0F, -20.0F},
                     {-300.0F, 300.0F, true, -177.0F, 177.0F}, {10.0F, 20.0F, true, 10.0F, 20.0F},
                     {80.0F, 70.0F, true, 70.0F, 70.0F}};
        for (const auto& c : cases)
        {
            SoftJointLimit low = Limit(c.low), high = Limit(c.high);
            ClampTwistPair(low, high, c.lowWasSet);
            CHECK_EQUAL(c.expectedLow, low.limit);
            CHECK_EQUAL(c.expectedHigh, high.limit);
        }
    }

    TEST(SharedLimitFieldsAndDrives_ClampIntoTheirRanges)
    {
        SoftJointLimit limit = Limit(10.0F, 2.0F, -3.0F);
        ClampSoftJointLimitShared(limit);
        CHECK_EQUAL(1.0F, limit.bounciness);
        CHECK_EQUAL(0.0F, limit.contactDistance);

        JointDrive drive;
        CHECK_EQUAL(FLT_MAX, drive.maximumForce);
        ClampJointDrive(drive);
        CHECK_EQUAL(kJointValueBound, drive.maximumForce);
        drive.positionSpring = -1.0F;
        drive.positionDamper = kNaN;
        ClampJointDrive(drive);
        CHECK_EQUAL(0.0F, drive.positionSpring);
        CHECK_EQUAL(0.0F, drive.positionDamper);
    }

    TEST(Targets_InfinitiesTakeTheBoundAndNaNTheUpperBound)
    {
        CHECK_EQUAL(3.4028233e38F, ClampJointTarget(kInf));
        CHECK_EQUAL(-3.4028233e38F, ClampJointTarget(-kInf));
        CHECK_EQUAL(3.4028233e38F, ClampJointTarget(kNaN));
        CHECK_EQUAL(-2.5F, ClampJointTarget(-2.5F));
        CHECK(3.4028233e38F < FLT_MAX);
    }

    TEST(ContactDistance_BouncyLimitsActAtOnceOthersGetAtLeastPointTwo)
    {
        const struct
        {
            float bounciness, converted, expected;
        } cases[] = {{0.5F, 3.0F, 0.00001F}, {0.0F, 0.0F, 0.2F}, {0.0F, -3.0F, 0.2F},
                     {0.0F, 30.0F * kJointDegToRad, 0.5235988F}, {0.0F, 5.0F * kJointDegToRad, 0.2F}};
        for (const auto& c : cases)
            CHECK_CLOSE(c.expected, SoftLimitContactDistance(c.bounciness, c.converted), 1e-7F);
        // The cone takes a quarter turn for a swing limit of 0.
        CHECK_EQUAL(1.5707964F, SwingConeAngle(0.0F));
    }

    TEST(TwistPairOfTheConfigurableJoint_LimitsTheContactDistanceToTheRange)
    {
        SoftJointLimitSpring spring;
        spring.spring = 4.0F;
        const SoftJointLimit low = Limit(-10.0F, 0.0F, 90.0F), high = Limit(10.0F);
        physicssdk::JointAngularLimitPair pair = MakeTwistLimitPair(low, high, low, spring, true);
        CHECK_CLOSE(20.0F * kJointDegToRad, pair.contactDistance, 1e-6F);
        CHECK_CLOSE(-10.0F * kJointDegToRad, pair.lower, 1e-7F);
        CHECK_EQUAL(4.0F, pair.stiffness);
        CHECK_EQUAL(0.5F, pair.bounceThreshold);
        pair = MakeTwistLimitPair(low, high, low, spring, false);
        CHECK_CLOSE(3.1415927F / 2.0F, pair.contactDistance, 1e-6F);
    }

    TEST_FIXTURE(TestFixtureBase, FirstVersionLimitPairs_ShareTheStifferSpringAndTheStrongerDamper)
    {
        CharacterJoint* joint = NewTestObject<CharacterJoint>(true);
        SoftJointLimit stale = Limit(1.0F, 0.0F, 5.0F);
        joint->SetLowTwistLimit(stale);
        StoredCharacterJointVersion1 stored;
        ReadStoredFormSafely(stored, "CharacterJoint", *joint);
        CHECK_EQUAL(25.0F, joint->GetTwistLimitSpring().spring);
        CHECK_EQUAL(3.0F, joint->GetTwistLimitSpring().damper);
        CHECK_EQUAL(7.0F, joint->GetSwingLimitSpring().spring);
        CHECK_EQUAL(9.0F, joint->GetSwingLimitSpring().damper);
        CHECK_EQUAL(-30.0F, joint->GetLowTwistLimit().limit);
        CHECK_EQUAL(0.5F, joint->GetLowTwistLimit().bounciness);
        CHECK_EQUAL(0.0F, joint->GetLowTwistLimit().contactDistance);
        CHECK_EQUAL(60.0F, joint->GetHighTwistLimit().limit);
        CHECK_EQUAL(35.0F, joint->GetSwing2Limit().limit);
        CHECK(joint->GetEnableProjection());
    }

    TEST_FIXTURE(TestFixtureBase, FirstVersionConfigurableData_GivesTheLinearSpringAndAFullForceDrive)
    {
        ConfigurableJoint* joint = NewTestObject<ConfigurableJoint>(true);
        StoredConfigurableVersion1 stored;
        ReadStoredFormSafely(stored, "ConfigurableJoint", *joint);
        CHECK_EQUAL(0.5F, joint->GetLinearLimit().limit);
        CHECK_EQUAL(8.0F, joint->GetLinearLimitSpring().spring);
        CHECK_EQUAL(0.5F, joint->GetLinearLimitSpring().damper);
        CHECK_EQUAL(50.0F, joint->GetXDrive().positionSpring);
        CHECK_EQUAL(FLT_MAX, joint->GetXDrive().maximumForce);
    }

    TEST_FIXTURE(TestFixtureBase, OlderHingeLimits_TakeTheLargerBounce)
    {
        HingeJoint* joint = NewTestObject<HingeJoint>(true);
        StoredHingeWithOldLimits stored;
        ReadStoredFormSafely(stored, "HingeJoint", *joint);
        CHECK_EQUAL(-10.0F, joint->GetLimits().min);
        CHECK_EQUAL(20.0F, joint->GetLimits().max);
        CHECK_EQUAL(0.75F, joint->GetLimits().bounciness);
    }

    TEST_FIXTURE(TestFixtureBase, SettersGivenValuesOutOfRange_StoreClampedValues)
    {
        SpringJoint* spring = NewTestObject<SpringJoint>(true);
        CHECK_EQUAL(10.0F, spring->GetSpring());
        CHECK_EQUAL(0.2F, spring->GetDamper());
        CHECK_EQUAL(0.0F, spring->GetMinDistance());
        CHECK_EQUAL(0.0F, spring->GetMaxDistance());
        spring->SetTolerance(0.0F);
        CHECK_EQUAL(1e-20F, spring->GetTolerance());
        spring->SetSpring(-3.0F);
        CHECK_EQUAL(0.0F, spring->GetSpring());
        // The distances are not ordered against each other.
        spring->SetMinDistance(2.0F);
        spring->SetMaxDistance(1.0F);
        CHECK_EQUAL(2.0F, spring->GetMinDistance());

        ConfigurableJoint* configurable = NewTestObject<ConfigurableJoint>(true);
        configurable->SetTargetPosition(Vector3f(kInf, -kInf, kNaN));
        CHECK(Vector3f(3.4028233e38F, -3.4028233e38F, 3.4028233e38F) == configurable->GetTargetPosition());
        configurable->SetTargetRotation(Quaternionf(0.0F, kNaN, 0.0F, 1.0F));
        CHECK(configurable->GetTargetRotation() == Quaternionf::identity());
        configurable->SetXMotion(7);
        CHECK_EQUAL(7, configurable->GetXMotion());
        configurable->SetAngularYLimit(Limit(2.0F, 2.0F));
        CHECK_EQUAL(3.0F, configurable->GetAngularYLimit().limit);
        CHECK_EQUAL(1.0F, configurable->GetAngularYLimit().bounciness);
        configurable->SetLinearLimit(Limit(0.0005F));
        CHECK_EQUAL(0.001F, configurable->GetLinearLimit().limit);
        configurable->SetProjectionAngle(270.0F);
        CHECK_EQUAL(180.0F, configurable->GetProjectionAngle());

        HingeJoint* hinge = NewTestObject<HingeJoint>(true);
        JointLimits limits;
        limits.min = 60.0F;
        limits.max = 30.0F;
        limits.bounciness = -1.0F;
        hinge->SetLimits(limits);
        CHECK_EQUAL(30.0F, hinge->GetLimits().min);
        CHECK_EQUAL(60.0F, hinge->GetLimits().max);
        CHECK_EQUAL(0.0F, hinge->GetLimits().bounciness);
        JointSpring target;
        target.targetPosition = 200.0F;
        target.spring = kNaN;
        hinge->SetSpring(target);
        CHECK_EQUAL(180.0F, hinge->GetSpring().targetPosition);
        CHECK_EQUAL(0.0F, hinge->GetSpring().spring);
        JointMotor motor;
        motor.force = -5.0F;
        motor.targetVelocity = -kInf;
        hinge->SetMotor(motor);
        CHECK_EQUAL(0.0F, hinge->GetMotor().force);
        CHECK_EQUAL(-kJointValueBound, hinge->GetMotor().targetVelocity);
    }
}
