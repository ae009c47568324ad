/*
 * Checks the lookup tables, mass handling, axes, colliders and goal queries of a human. The table
 * and mass tests need no skeleton and at most a plain Human whose bone indices they fill in, where
 * -1 marks an absent bone. The others build a TestHumanoid, whose constructor has already run the
 * mass, axes and collider setup, and then query it or overwrite single fields to reach the
 * fallbacks.
 */
#include "Runtime/kinetra/human/Human.h"
#include "Runtime/kinetra/human/testing/TestHumanoid.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"

#include <UnitTest++/UnitTest++.h>

using namespace kinetra;
using kinetratest::SkeletonTestFinite;
using kinetratest::SkeletonTestNear;
using kinetratest::SkeletonTestSameRotation;

SUITE(KinetraHuman)
{
TEST(BoneAndMuscleTables)
{
    // Packs the answers into one mask. 0x7E4FF has bits 0 to 7, 10 and 13 to 18 set: hips, legs,
    // feet and spine, then the head, then the arms and hands. The loop runs on to 31, so indices
    // past the last bone must come back as not required.
    std::uint32_t required = 0;
    for (unsigned b = 0; b < 32; ++b)
        if (human::RequiredBone(b))
            required |= 1u << b;
    CHECK_EQUAL(0x7E4FFu, required);

    struct Case
    {
        int bone, dof, muscle;
    };
    // Besides valid pairs such as spine DoF 2, which is muscle 0, this covers a bone without
    // muscles (0), DoFs a bone lacks, a DoF past the third and bone indices outside the table; all
    // of those give -1.
    const Case cases[] = {{0, 0, -1}, {0, 1, -1}, {0, 2, -1}, {24, 0, -1}, {3, 3, -1}, {7, 2, 0}, {3, 1, -1}, {18, 1, 51}, {-1, 0, -1}};
    for (const Case& c : cases)
        CHECK_EQUAL(c.muscle, human::MuscleFromBone(c.bone, c.dof));
    // Every muscle's bone and DoF lead back to it.
    for (int m = 0; m < human::kLastDoF; ++m)
        CHECK_EQUAL(m, human::MuscleFromBone(human::BoneFromMuscle(m), human::BoneDoFFromMuscle(m)));
    // 52 is one past the last muscle.
    CHECK_EQUAL(-1, human::BoneFromMuscle(52));
    CHECK_EQUAL(-1, human::BoneFromTDoF(7));
    CHECK_EQUAL(int(human::kSpine), human::BoneParentFromTDoF(1));
    CHECK_EQUAL("Right Hand In-Out", human::MuscleName(51));
    CHECK_EQUAL("Jaw", human::BoneName(23));
}

TEST(DefaultMasses_AreFractionsSummingToOne)
{
    // No skeleton is involved: these are the values a Human is constructed with.
    human::Human h;
    float sum = 0.0f;
    for (int b = 0; b < human::kLastBone; ++b)
        sum += h.m_HumanBoneMass[b];
    CHECK_CLOSE(1.0f, sum, 1e-6f);
    CHECK_CLOSE(12.0f / 82.5f, h.m_HumanBoneMass[human::kHips], 1e-7f);
    CHECK_EQUAL(0.0f, h.m_HumanBoneMass[human::kJaw]);
    CHECK_EQUAL(-1, h.m_HumanBoneIndex[5]);
    CHECK_EQUAL(0.05f, h.m_ArmStretch);
}

TEST(AdjustMass_MovesMissingBonesMasses)
{
    // The expected mass is in units where the whole body weighs 82.5. In the second row the spine
    // has 2.5 of its own and gains 25 from chest and neck and 1 from the two shoulders, 28.5 in
    // all, so mass must travel past a missing chest.
    struct Case
    {
        int missing[4];
        int receiver;
        float expected;
    };
    const Case cases[] = {
        {{human::kNeck, -1, -1, -1}, human::kChest, 25.0f},
        {{human::kNeck, human::kLeftShoulder, human::kRightShoulder, human::kChest}, human::kSpine, 28.5f},
        {{human::kLeftToes, -1, -1, -1}, human::kLeftFoot, 1.0f},
    };
    for (const Case& c : cases)
    {
        human::Human h;
        // Marks every bone as present; the index values name no real nodes.
        for (int b = 0; b < human::kLastBone; ++b)
            h.m_HumanBoneIndex[b] = b;
        // The -1 entries only pad the list.
        for (int b : c.missing)
            if (b >= 0)
                h.m_HumanBoneIndex[b] = -1;
        human::HumanAdjustMass(&h);
        CHECK_CLOSE(c.expected / 82.5f, h.m_HumanBoneMass[c.receiver], 1e-6f);
        // Moved mass must leave the missing bone, or it would count twice.
        for (int b : c.missing)
            if (b >= 0)
                CHECK_EQUAL(0.0f, h.m_HumanBoneMass[b]);
    }
}

TEST(TestHumanoid_BodyFrameScaleAndAxes)
{
    for (bool optional : {true, false})
    {
        testing::TestHumanoid humanoid(optional, optional);
        const human::Human* h = humanoid.human;
        CHECK(SkeletonTestSameRotation(h->m_RootX.q, math::quatIdentity(), 1e-5f));
        // The scale is exactly the height of the body's root frame.
        CHECK_CLOSE(float(h->m_RootX.t.y), h->m_Scale, 0.0f);
        CHECK(h->m_Scale > 1.0f && h->m_Scale < 1.3f);
        CHECK(SkeletonTestNear(human::HumanComputeOrientation(h, humanoid.globalPose), math::quatIdentity(), 1e-5f));
        CHECK(human::HumanComputeMomentumOfInertia(h, humanoid.globalPose) > 0.0f);
        // Feet: the axis length is the foot's height.
        CHECK_CLOSE(0.08f, human::HumanGetFootHeight(h, true), 1e-6f);
        CHECK(SkeletonTestNear(human::HumanGetFootBottom(h, false), math::_float4(0.08f, 0, 0, 0), 1e-6f));
        // The reference pose became the local form of the global one.
        const int hipsNode = humanoid.Node(human::kHips);
        CHECK(SkeletonTestNear(humanoid.localPose->m_X[hipsNode].t, math::_float4(0, 1.0f, 0, 0), 1e-6f));
        // Head axis: neck as reference (factor -1), or spine (factor -0.25) without chest and neck.
        const float headToReference = optional ? 0.1f : 0.5f;
        // With a neck the distance is 1.6 - 1.5 = 0.1, taken whole. Without neck and chest it is
        // 1.6 - 1.1 = 0.5 from the spine, and a quarter of it gives 0.125.
        CHECK_CLOSE((optional ? 1.0f : 0.25f) * headToReference, human::GetAxes(h, human::kHead).m_Length, 1e-5f);
    }
}

TEST(MassCentre_WithoutWeighedBones_IsTheHips)
{
    testing::TestHumanoid humanoid;
    human::Human* h = humanoid.human;
    // With no mass at all a weighted mean would divide by zero, so the hips' position has to be
    // returned exactly.
    for (int b = 0; b < human::kLastBone; ++b)
        h->m_HumanBoneMass[b] = 0.0f;
    CHECK(SkeletonTestNear(human::HumanComputeMassCenter(h, humanoid.globalPose),
                           humanoid.globalPose->m_X[humanoid.Node(human::kHips)].t, 0.0f));
}

TEST(Orientation_OfACollapsedBody_IsFinite)
{
    testing::TestHumanoid humanoid;
    // With every joint at the origin, no direction between joints has a length to normalise.
    for (std::uint32_t n = 0; n < humanoid.globalPose->m_Count; ++n)
        humanoid.globalPose->m_X[n].t = math::_float4(0.0f);
    CHECK(SkeletonTestFinite(human::HumanComputeOrientation(humanoid.human, humanoid.globalPose)));
}

TEST(Colliders_NumberedInBoneOrder_StopAtTheArraysEnd)
{
    testing::TestHumanoid humanoid(false, true);
    const human::Human* h = humanoid.human;
    CHECK_EQUAL(-1, h->m_ColliderIndex[human::kChest]);
    // The chest is absent, so the head takes the number right after the spine: absent bones use up
    // no collider.
    CHECK_EQUAL(h->m_ColliderIndex[human::kSpine] + 1, h->m_ColliderIndex[human::kHead]);
    const math::Collider& spine = h->m_ColliderArray[h->m_ColliderIndex[human::kSpine]];
    CHECK_EQUAL(2u, spine.m_Type);
    CHECK_EQUAL(-7.0f, spine.m_MinLimitX);
    // The upper legs stand at x = -0.1 and 0.1.
    const float hipWidth = 0.2f;
    CHECK_CLOSE(0.8f * hipWidth, float(spine.m_X.s.y), 1e-6f);

    // A collider array shorter than the bones present: the rest get none.
    human::Human* shortHuman = human::CreateHuman(humanoid.skeleton, nullptr, 0, 3, humanoid.allocator);
    // Gives the short human the same present bones, so only the array length differs.
    for (int b = 0; b < human::kLastBone; ++b)
        shortHuman->m_HumanBoneIndex[b] = h->m_HumanBoneIndex[b];
    human::HumanSetupCollider(shortHuman, humanoid.globalPose);
    // Three slots go to the hips, left upper leg and right upper leg, 0 to 2; the left lower leg
    // is next and finds none.
    CHECK_EQUAL(2, shortHuman->m_ColliderIndex[human::kRightUpperLeg]);
    CHECK_EQUAL(-1, shortHuman->m_ColliderIndex[human::kLeftLowerLeg]);
    human::DestroyHuman(shortHuman, humanoid.allocator);
}

TEST(ColliderTransforms_RoundTripAndGuardIndices)
{
    testing::TestHumanoid humanoid;
    human::Human* h = humanoid.human;
    const math::trsX bone(math::_float4(0.3f, 1.2f, -0.1f, 0), math::normalize(math::_float4(0.1f, 0.2f, -0.3f, 1)), math::_float4(1.0f));
    for (int b : {human::kLeftUpperArm, human::kHead, human::kHips})
    {
        const math::trsX collider = human::HumanGetColliderXform(h, bone, b);
        // Subtracting the collider's offset has to undo adding it, for a limb, the head and the
        // hips alike.
        const math::trsX back = human::HumanSubColliderXform(h, collider, b);
        CHECK(SkeletonTestNear(back.t, bone.t, 1e-4f));
        CHECK(SkeletonTestSameRotation(back.q, bone.q, 1e-5f));
    }
    // An index beyond the collider array has to give the identity instead of reading past its end.
    h->m_ColliderIndex[human::kSpine] = 1000;
    CHECK(SkeletonTestNear(human::HumanGetColliderXform(h, bone, human::kSpine).q, math::quatIdentity(), 0.0f));
    CHECK(SkeletonTestNear(human::HumanSubColliderXform(h, bone, human::kSpine).t, math::_float4(0.0f), 0.0f));
    CHECK(SkeletonTestNear(human::NormalizedHandleX(h, 0).q, math::quatIdentity(), 0.0f));
}

TEST(AxisQueries_AbsentBonesGiveDefaults)
{
    testing::TestHumanoid humanoid(false, false);
    const human::Human* h = humanoid.human;
    CHECK_EQUAL(3u, human::GetAxes(h, human::kChest).m_Type);
    CHECK_EQUAL(1u, human::GetAxes(h, human::kSpine).m_Type);
    float lo = 0, hi = 0;
    human::GetMuscleRange(h, 3, lo, hi); // chest front-back
    // For an absent bone the lower limit comes back above the upper one, so callers cannot assume
    // lo <= hi.
    CHECK_EQUAL(1.0f, lo);
    CHECK_EQUAL(-1.0f, hi);
    human::GetMuscleRange(h, 21, lo, hi); // left lower leg stretch: Z of the lower leg
    // 80 degrees in radians, about 1.396.
    CHECK_CLOSE(-80.0f * 0.017453292f, lo, 1e-6f);
    CHECK_CLOSE(80.0f * 0.017453292f, hi, 1e-6f);
}

TEST(GoalOffsetsAndHints)
{
    // Compared with zero tolerance, so the table must hold this very value; a computed square root
    // of 0.5, about 0.70710678, would differ.
    const float h = 0.70710701f;
    CHECK(SkeletonTestNear(human::HumanGetGoalOrientationOffset(human::kLeftHandGoal), math::_float4(h, 0, h, 0), 0.0f));
    CHECK(SkeletonTestNear(human::HumanGetGoalOrientationOffset(human::kRightHandGoal), math::_float4(0, h, 0, h), 0.0f));
    CHECK(SkeletonTestNear(human::HumanGetGoalOrientationOffset(human::kLeftFootGoal), math::_float4(0.5f, -0.5f, 0.5f, 0.5f), 0.0f));

    testing::TestHumanoid humanoid;
    const skeleton::SkeletonPose* g = humanoid.globalPose;
    // For a hand the hint is the elbow's own position.
    CHECK(SkeletonTestNear(human::HumanGetHintPosition(humanoid.human, g, human::kLeftHandGoal), g->m_X[humanoid.Node(human::kLeftLowerArm)].t, 0.0f));
    const math::_float4 knee = g->m_X[humanoid.Node(human::kRightLowerLeg)].t;
    const math::_float4 hint = human::HumanGetHintPosition(humanoid.human, g, human::kRightFootGoal);
    // For a foot the hint stands off from the knee by a quarter of the scale; only the distance is
    // checked, not the direction.
    CHECK_CLOSE(0.25f * humanoid.human->m_Scale, float(math::length(hint - knee)), 1e-5f);
}
}
