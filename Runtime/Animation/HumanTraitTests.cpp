/*
 * Pins the numbering of HumanTrait with tables of expected values, many of them where one section
 * ends and the next begins. One test walks over all muscles to show that the two conversions undo
 * each other. The name tests check spelling, order and uniqueness; the list test does not build
 * the lists itself, so HumanTrait::InitializeClass must have run before it.
 */
#include "Runtime/Animation/HumanTrait.h"

#include <UnitTest++/UnitTest++.h>

#include <set>
#include <string>

SUITE(HumanTraitTests)
{
TEST(BoneFromMuscle_JoinsBodyAndBothHands)
{
    const struct
    {
        // 51 to 52 crosses from the body to the left hand, 71 to 72 from left to right, and 92 and
        // -1 lie just outside. Muscles 52 and 53 share bone 24.
        int muscle, bone;
    } cases[] = {{0, 7}, {18, 1}, {51, 18}, {52, 24}, {53, 24}, {54, 25}, {71, 38}, {72, 39}, {91, 53}, {92, -1}, {-1, -1}};
    for (const auto& c : cases)
        CHECK_EQUAL(c.bone, HumanTrait::BoneFromMuscle(c.muscle));
}

TEST(MuscleFromBone_OnlyWhereABoneDoFHasAMuscle)
{
    const struct
    {
        // Bone 25 has a muscle for dof 2 but none for dof 1, so -1 is also a normal answer for a
        // bone in range.
        int bone, dof, muscle;
    } cases[] = {{0, 0, -1}, {0, 1, -1}, {0, 2, -1}, {3, 1, -1}, {1, 2, 18}, {7, 0, 2}, {24, 1, 53}, {24, 2, 52}, {24, 0, -1},
                 {25, 1, -1}, {25, 2, 54}, {41, 2, 75}, {24, 3, -1}, {54, 0, -1}, {-1, 0, -1}, {39, 2, 72}, {53, 2, 91}};
    for (const auto& c : cases)
        CHECK_EQUAL(c.muscle, HumanTrait::MuscleFromBone(c.bone, c.dof));
}

TEST(BoneAndMuscle_AreInversesOverEveryMuscle)
{
    for (int m = 0; m < HumanTrait::kMuscleCount; ++m)
    {
        const int bone = HumanTrait::BoneFromMuscle(m);
        // Exactly one hit is wanted: 0 means the muscle cannot be found again from its bone, 2
        // that two degrees of freedom claim it.
        int found = 0;
        for (int d = 0; d < 3; ++d)
            found += HumanTrait::MuscleFromBone(bone, d) == m ? 1 : 0;
        CHECK_EQUAL(1, found);
    }
}

TEST(Parents_RequiredBonesAndDefaultLimits)
{
    const struct
    {
        // Bones 24 and 39 open the two hands and hang from body bones 17 and 18.
        int bone, parent;
    } parents[] = {{0, -1}, {5, 3}, {19, 5}, {23, 10}, {24, 17}, {26, 25}, {39, 18}, {53, 52}, {54, -1}, {-1, -1}};
    for (const auto& c : parents)
        CHECK_EQUAL(c.parent, HumanTrait::GetParent(c.bone));

    CHECK_EQUAL(15, HumanTrait::RequiredBoneCount());
    const struct
    {
        int bone;
        bool required;
    } required[] = {{0, true}, {7, true}, {8, false}, {10, true}, {17, true}, {23, false}, {30, false}, {-1, false}, {54, false}};
    for (const auto& c : required)
        CHECK_EQUAL(c.required, HumanTrait::RequiredBone(c.bone));

    const struct
    {
        int muscle;
        // Muscle 81 is 81 - 72 = 9 in the right hand: finger 2, part 1. Muscle 53 is the same part
        // of finger 0, yet has wider limits.
        float min, max;
    } limits[] = {{18, -90.0f, 50.0f}, {0, -40.0f, 40.0f}, {12, -10.0f, 15.0f}, {36, -60.0f, 100.0f}, {52, -20.0f, 20.0f},
                  {53, -25.0f, 25.0f}, {81, -7.5f, 7.5f}, {54, -40.0f, 35.0f}, {91, -45.0f, 45.0f}, {92, 0.0f, 0.0f}, {-1, 0.0f, 0.0f}};
    for (const auto& c : limits)
    {
        CHECK_EQUAL(c.min, HumanTrait::GetMuscleDefaultMin(c.muscle));
        CHECK_EQUAL(c.max, HumanTrait::GetMuscleDefaultMax(c.muscle));
    }
}

TEST(Names_InIndexOrderAndDistinct)
{
    const std::vector<NorvoStr> muscles = HumanTrait::GetMuscleName();
    const std::vector<NorvoStr> bones = HumanTrait::GetBoneName();
    // A wrong size has to stop the test here, as the tables below index up to 91 and 53.
    REQUIRE CHECK_EQUAL(92u, muscles.size());
    REQUIRE CHECK_EQUAL(54u, bones.size());
    const struct
    {
        int index;
        const char* name;
    } muscleNames[] = {{0, "Spine Front-Back"}, {51, "Right Hand In-Out"}, {52, "Left Thumb 1 Stretched"}, {53, "Left Thumb Spread"},
                       {71, "Left Little 3 Stretched"}, {72, "Right Thumb 1 Stretched"}, {91, "Right Little 3 Stretched"}};
    for (const auto& c : muscleNames)
        CHECK_EQUAL(c.name, muscles[std::size_t(c.index)].c_str());
    const struct
    {
        int index;
        const char* name;
    } boneNames[] = {{0, "Hips"}, {23, "Jaw"}, {24, "Left Thumb Proximal"}, {38, "Left Little Distal"}, {39, "Right Thumb Proximal"},
                     {53, "Right Little Distal"}};
    for (const auto& c : boneNames)
        CHECK_EQUAL(c.name, bones[std::size_t(c.index)].c_str());
    // A set drops duplicates, so an unchanged size proves the names distinct.
    CHECK_EQUAL(92u, std::set<NorvoStr>(muscles.begin(), muscles.end()).size());
    CHECK_EQUAL(54u, std::set<NorvoStr>(bones.begin(), bones.end()).size());
}

TEST(FingerNames_OutOfRangeGiveTheSideAlone)
{
    // 15 and 20 are the first indices past a hand's bones and muscles.
    CHECK_EQUAL("Left ", HumanTrait::GetFingerName(15, true).c_str());
    CHECK_EQUAL("Right ", HumanTrait::GetFingerMuscleName(20, false).c_str());
    CHECK_EQUAL("Left ", HumanTrait::GetFingerName(-1, true).c_str());
    CHECK_EQUAL("Right Index Intermediate", HumanTrait::RightFinger::GetBoneName(4).c_str());
    CHECK_EQUAL("Left Middle Spread", HumanTrait::LeftFinger::GetMuscleName(9).c_str());
}
}
