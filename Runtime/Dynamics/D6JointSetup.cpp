/*
 * Converts joint settings into the layer's limit and drive records, and brings settings into
 * range. The Make functions leave their inputs alone; the Clamp functions change theirs in place.
 * Conversion to radians happens here, so callers pass angles in degrees.
 */
#include "Runtime/Dynamics/D6JointSetup.h"
#include <algorithm>

float SwingConeAngle(float degrees)
{
    // Only an exact 0 becomes a quarter turn; 40 degrees gives about 0.698.
    return degrees == 0.0F ? 1.5707964F : degrees * kJointDegToRad;
}

physicssdk::JointAngularLimitPair MakeTwistLimitPair(const SoftJointLimit& low, const SoftJointLimit& high, const SoftJointLimit& source,
                                                     const SoftJointLimitSpring& spring, bool limitToRange)
{
    physicssdk::JointAngularLimitPair pair(low.limit * kJointDegToRad, high.limit * kJointDegToRad);
    float distance = source.contactDistance * kJointDegToRad;
    // A range of -20 to 70 degrees is about 1.571 radians, so a longer contact distance is cut to
    // that; an inverted range gives 0.
    if (limitToRange)
        distance = std::max(0.0F, std::min(distance, pair.upper - pair.lower));
    pair.restitution = source.bounciness;
    pair.bounceThreshold = 0.5F;
    pair.stiffness = spring.spring;
    pair.damping = spring.damper;
    pair.contactDistance = SoftLimitContactDistance(source.bounciness, distance);
    return pair;
}

physicssdk::JointLimitCone MakeSwingCone(const SoftJointLimit& y, const SoftJointLimit& z, const SoftJointLimit& source,
                                         const SoftJointLimitSpring& spring)
{
    physicssdk::JointLimitCone cone(SwingConeAngle(y.limit), SwingConeAngle(z.limit));
    cone.restitution = source.bounciness;
    cone.bounceThreshold = 0.5F;
    cone.stiffness = spring.spring;
    cone.damping = spring.damper;
    cone.contactDistance = SoftLimitContactDistance(source.bounciness, source.contactDistance * kJointDegToRad);
    return cone;
}

physicssdk::JointLinearLimit MakeLinearLimit(const SoftJointLimit& limit, const SoftJointLimitSpring& spring)
{
    physicssdk::JointLinearLimit linear(limit.limit);
    linear.restitution = limit.bounciness;
    linear.bounceThreshold = 0.0F;
    linear.stiffness = spring.spring;
    linear.damping = spring.damper;
    // A length, so it is passed on without the degree conversion used for the angular limits.
    linear.contactDistance = SoftLimitContactDistance(limit.bounciness, limit.contactDistance);
    return linear;
}

physicssdk::D6JointDrive MakeD6Drive(const JointDrive& drive)
{
    return physicssdk::D6JointDrive(drive.positionSpring, drive.positionDamper, drive.maximumForce, 0);
}

// Only the end being set gives way to the other: with high at 70, a low of 80 becomes 70, and a
// high set below the low end is raised to it.
void ClampTwistPair(SoftJointLimit& low, SoftJointLimit& high, bool lowWasSet)
{
    // Both ends are clamped first, so the comparison is between values already in range.
    const float a = ClampTwistAngle(low.limit);
    const float b = ClampTwistAngle(high.limit);
    if (lowWasSet)
    {
        low.limit = std::min(a, b);
        high.limit = b;
    }
    else
    {
        low.limit = a;
        high.limit = std::max(a, b);
    }
    ClampSoftJointLimitShared(low);
    ClampSoftJointLimitShared(high);
}

void ClampSwingLimit(SoftJointLimit& limit)
{
    limit.limit = ClampSwingAngle(limit.limit);
    ClampSoftJointLimitShared(limit);
}

void ClampLinearSoftLimit(SoftJointLimit& limit)
{
    limit.limit = ClampLinearLimit(limit.limit);
    ClampSoftJointLimitShared(limit);
}
