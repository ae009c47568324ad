#pragma once
// How the soft limits, springs and drives of the character and configurable
// joints become the six-axis layer joint's limit and drive records.
#include "Platform/PhysicsSdk/Joints.h"
#include "Runtime/Dynamics/JointValueTypes.h"

// The layer joint of a character or configurable joint, which is always a
// six-axis one.
inline physicssdk::D6Joint* AsD6Joint(physicssdk::Joint* joint)
{
    return static_cast<physicssdk::D6Joint*>(joint);
}

// Twist pair from the two ends; restitution and contact distance from
// `source` (one end's), the converted contact distance first limited to the
// range when `limitToRange` is set.
physicssdk::JointAngularLimitPair MakeTwistLimitPair(const SoftJointLimit& low, const SoftJointLimit& high, const SoftJointLimit& source,
                                                     const SoftJointLimitSpring& spring, bool limitToRange);
// Swing cone; a limit of 0 gives a quarter turn (that swing is then locked).
physicssdk::JointLimitCone MakeSwingCone(const SoftJointLimit& y, const SoftJointLimit& z, const SoftJointLimit& source,
                                         const SoftJointLimitSpring& spring);
physicssdk::JointLinearLimit MakeLinearLimit(const SoftJointLimit& limit, const SoftJointLimitSpring& spring);
physicssdk::D6JointDrive MakeD6Drive(const JointDrive& drive);
// A swing limit angle in radians as the cone takes it.
float SwingConeAngle(float degrees);
// Clamps a twist pair: the end being set is ordered against the other one.
void ClampTwistPair(SoftJointLimit& low, SoftJointLimit& high, bool lowWasSet);
void ClampSwingLimit(SoftJointLimit& limit);
void ClampLinearSoftLimit(SoftJointLimit& limit);
