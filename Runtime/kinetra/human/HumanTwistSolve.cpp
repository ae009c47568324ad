/*
 * Spreads twist along the limbs and rates how close a pose is to zero. The twist solve walks a
 * fixed table of bone pairs and hands each to HumanFixTwist with the human's own share. The score
 * weights each muscle by the mass its bone carries, which a recursion over a child table sums up.
 */
#include "Runtime/kinetra/human/HumanRetarget.h"
#include "Runtime/kinetra/human/HumanSolve.h"

namespace kinetra
{
namespace human
{
namespace
{
// Per body bone with children: the count, then the children.
const int kTwistBoneChildren[17][4] = {
    {3, kLeftUpperLeg, kRightUpperLeg, kSpine}, {1, kLeftLowerLeg, 0, 0}, {1, kRightLowerLeg, 0, 0}, {1, kLeftFoot, 0, 0},
    {1, kRightFoot, 0, 0}, {1, kLeftToes, 0, 0}, {1, kRightToes, 0, 0}, {1, kChest, 0, 0},
    {3, kNeck, kLeftShoulder, kRightShoulder}, {1, kHead, 0, 0}, {3, kLeftEye, kRightEye, kJaw}, {1, kLeftUpperArm, 0, 0},
    {1, kRightUpperArm, 0, 0}, {1, kLeftLowerArm, 0, 0}, {1, kRightLowerArm, 0, 0}, {1, kLeftHand, 0, 0},
    {1, kRightHand, 0, 0}};

// Within each limb the outer pair goes first.
struct TwistPair
{
    int bone, child;
    // A member pointer, so one constant table serves every human while each supplies its own
    // share.
    float Human::*share;
};
const TwistPair kTwistPairs[8] = {
    {kLeftLowerArm, kLeftHand, &Human::m_ForeArmTwist},   {kLeftUpperArm, kLeftLowerArm, &Human::m_ArmTwist},
    {kRightLowerArm, kRightHand, &Human::m_ForeArmTwist}, {kRightUpperArm, kRightLowerArm, &Human::m_ArmTwist},
    {kLeftLowerLeg, kLeftFoot, &Human::m_LegTwist},       {kLeftUpperLeg, kLeftLowerLeg, &Human::m_UpperLegTwist},
    {kRightLowerLeg, kRightFoot, &Human::m_LegTwist},     {kRightUpperLeg, kRightLowerLeg, &Human::m_UpperLegTwist}};
} // namespace

void TwistSolve(const Human* human, skeleton::SkeletonPose* pose, skeleton::SkeletonPose* workPose)
{
    for (const TwistPair& pair : kTwistPairs)
        HumanFixTwist(human, pose, workPose, pair.bone, pair.child, math::_float1(human->*pair.share));
}

float ComputeHierarchicMass(int bone, float* masses)
{
    // The unsigned cast turns a negative index into a huge one, so one test rejects both ends.
    if (unsigned(bone) >= unsigned(kLastBone))
        return 0.0f;
    masses[bone] = HumanBoneDefaultMass(unsigned(bone));
    // Bones from 17 up are leaves without a table row.
    if (bone < 17)
        for (int i = 0; i < kTwistBoneChildren[bone][0]; ++i)
            masses[bone] += ComputeHierarchicMass(kTwistBoneChildren[bone][1 + i], masses);
    return masses[bone];
}

float DeltaPoseQuality(const HumanPose& pose, float tolerance)
{
    float masses[kLastBone];
    // Starting at the hips reaches every bone, so no entry stays uninitialised.
    ComputeHierarchicMass(kHips, masses);
    float weighted = 0.0f, total = 0.0f;
    for (int i = 0; i < kLastDoF; ++i)
    {
        const float m = masses[BoneFromMuscle(i)];
        const float value = pose.m_DoFArray[i] < 0.0f ? -pose.m_DoFArray[i] : pose.m_DoFArray[i];
        float share;
        if (tolerance > 0.0f)
        {
            share = (tolerance - value) / tolerance;
            // Beyond the tolerance the share would go negative and take away from other muscles'
            // scores.
            share = share > 0.0f ? (share < 1.0f ? share : 1.0f) : 0.0f;
        }
        else
            share = value == 0.0f ? 1.0f : 0.0f; // no tolerance: only an exact zero counts
        weighted += share * m;
        total += m;
    }
    return total > 0.0f ? weighted / total : 0.0f;
}
} // namespace human
} // namespace kinetra
