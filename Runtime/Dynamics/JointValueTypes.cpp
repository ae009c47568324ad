#include "Runtime/Dynamics/JointValueTypes.h"
#include <algorithm>

void ConvertOldLimit(const SoftJointLimitWithSpring& old, SoftJointLimit& out, SoftJointLimitSpring& spring)
{
    out.limit = old.limit;
    out.bounciness = old.bounciness;
    out.contactDistance = 0.0F;
    spring.spring = old.spring;
    spring.damper = old.damper;
}

void ConvertOldLimitPair(const SoftJointLimitWithSpring& a, const SoftJointLimitWithSpring& b, SoftJointLimit& outA,
                         SoftJointLimit& outB, SoftJointLimitSpring& spring)
{
    SoftJointLimitSpring unused;
    ConvertOldLimit(a, outA, unused);
    ConvertOldLimit(b, outB, unused);
    spring.spring = std::max(a.spring, b.spring);
    spring.damper = std::max(a.damper, b.damper);
}

void ClampJointSpring(JointSpring& spring)
{
    spring.spring = ClampJointMagnitude(spring.spring);
    spring.damper = ClampJointMagnitude(spring.damper);
    spring.targetPosition = ClampJointValue(spring.targetPosition, -180.0F, 180.0F);
}

void ClampJointMotor(JointMotor& motor)
{
    motor.targetVelocity = ClampJointValue(motor.targetVelocity, -kJointValueBound, kJointValueBound);
    motor.force = ClampJointMagnitude(motor.force);
}

void ClampJointLimits(JointLimits& limits)
{
    const float a = ClampJointValue(limits.min, -kJointValueBound, kJointValueBound);
    const float b = ClampJointValue(limits.max, -kJointValueBound, kJointValueBound);
    limits.min = std::min(a, b);
    limits.max = std::max(a, b);
    limits.bounciness = ClampJointMagnitude(limits.bounciness);
    limits.bounceMinVelocity = ClampJointMagnitude(limits.bounceMinVelocity);
    limits.contactDistance = ClampJointMagnitude(limits.contactDistance);
}

void ClampSoftJointLimitSpring(SoftJointLimitSpring& spring)
{
    spring.spring = ClampJointMagnitude(spring.spring);
    spring.damper = ClampJointMagnitude(spring.damper);
}

void ClampJointDrive(JointDrive& drive)
{
    drive.positionSpring = ClampJointMagnitude(drive.positionSpring);
    drive.positionDamper = ClampJointMagnitude(drive.positionDamper);
    drive.maximumForce = ClampJointMagnitude(drive.maximumForce);
}

void ClampSoftJointLimitShared(SoftJointLimit& limit)
{
    limit.bounciness = ClampJointValue(limit.bounciness, 0.0F, 1.0F);
    limit.contactDistance = ClampJointMagnitude(limit.contactDistance);
}

float ClampTwistAngle(float degrees)
{
    // A NaN end is taken as 0 rather than as either bound.
    if (std::isnan(degrees))
        return 0.0F;
    return std::clamp(degrees, -177.0F, 177.0F);
}

float ClampSwingAngle(float degrees)
{
    if (degrees == 0.0F)
        return 0.0F;
    if (!(degrees >= 3.0F))
        return 3.0F;
    return degrees > 177.0F ? 177.0F : degrees;
}

float ClampLinearLimit(float distance)
{
    if (distance == 0.0F)
        return 0.0F;
    if (!(distance >= 0.001F))
        return 0.001F;
    return distance > kJointValueBound ? kJointValueBound : distance;
}

float ClampJointTarget(float x)
{
    if (std::isnan(x))
        return kJointValueBound;
    return std::clamp(x, -kJointValueBound, kJointValueBound);
}
