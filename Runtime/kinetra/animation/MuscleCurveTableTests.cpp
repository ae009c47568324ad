/*
 * Checks the curve tables and the index mapping against literal names, indices and bit numbers,
 * mostly at the edges of the ranges. The fixture builds the global tables before each test body,
 * so neither test depends on the other having run. Changing a range constant or a name source
 * shows up here as a changed row.
 */
#include "Runtime/kinetra/animation/MuscleCurveTable.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <cstring>
#include <string>

using namespace kinetra;
using namespace kinetra::animation;

namespace
{
struct MuscleTableFixture
{
    MuscleTableFixture() { InitializeMuscleClipTables(); }
};
} // namespace

SUITE(KinetraMuscleCurveTable)
{
TEST_FIXTURE(MuscleTableFixture, NamesAndHashes)
{
    // Pins the hash function itself; the rows below compute their ids with the same function and
    // would not notice if it changed.
    CHECK_EQUAL(0x0934FEA1u, processCRC32("MotionT.x"));
    const struct { int index; const char* name; } rows[] = {
        {0, "MotionT.x"},          {13, "RootQ.w"},
        {14, "LeftFootT.x"},       {20, "LeftFootQ.w"},
        {35, "RightHandT.x"},      {41, "RightHandQ.w"},
        {42, "Spine Front-Back"},  {93, "Right Hand In-Out"},
        {94, "LeftHand.Thumb.1 Stretched"}, {95, "LeftHand.Thumb.Spread"},
        {99, "LeftHand.Index.Spread"}, {113, "LeftHand.Little.3 Stretched"},
        {114, "RightHand.Thumb.1 Stretched"}, {134, "SpineTDOF.x"},
        {141, "NeckTDOF.y"},       {154, "RightShoulderTDOF.z"}};
    for (const auto& row : rows)
    {
        CHECK_EQUAL(std::string(row.name), std::string(GetMuscleCurveName(row.index)));
        CHECK_EQUAL(row.index, FindMuscleIndex(processCRC32(row.name)));
    }
    CHECK_EQUAL(-1, FindMuscleIndex(processCRC32("Tail.Wag")));
    CHECK_EQUAL(std::string(""), std::string(GetMuscleCurveName(155)));

    // Sorted by id, all ids distinct, every curve present once.
    bool seen[kLastMuscleCurve] = {};
    for (int i = 0; i < kLastMuscleCurve; ++i)
    {
        // Strictly less, so the check covers both the order and the absence of two names with one
        // hash.
        if (i > 0)
            CHECK(s_ClipMuscleIndexIDArray[i - 1].id < s_ClipMuscleIndexIDArray[i].id);
        seen[s_ClipMuscleIndexIDArray[i].index] = true;
    }
    // With 155 records, every index being seen also means that none occurs twice.
    CHECK(std::all_of(seen, seen + kLastMuscleCurve, [](bool b) { return b; }));

    // Building again gives the same tables.
    const MuscleIndexId first = s_ClipMuscleIndexIDArray[0];
    InitializeMuscleClipTables();
    CHECK_EQUAL(first.id, s_ClipMuscleIndexIDArray[0].id);
    CHECK_EQUAL(first.index, s_ClipMuscleIndexIDArray[0].index);
}

TEST_FIXTURE(MuscleTableFixture, CurveIndexAddressesPoseValuesAndMaskBits)
{
    human::HumanPose pose;
    pose.m_RootX.t = math::float4(1.0f, 2.0f, 3.0f, 0.0f);
    pose.m_GoalArray[3].m_X.q = math::float4(0.1f, 0.2f, 0.3f, 0.4f);
    pose.m_DoFArray[51] = 0.51f;
    pose.m_LeftHandPose.m_DoFArray[5] = 0.05f;
    pose.m_RightHandPose.m_DoFArray[19] = -0.19f;
    // The w of 6.3 has no curve: index 154 reads z, and 155 is already out of range.
    pose.m_TDoFArray[6] = math::float4(6.0f, 6.1f, 6.2f, 6.3f);
    math::trsX motion = math::trsIdentity();
    motion.t = math::float4(-1.0f, -2.0f, -3.0f, 0.0f);
    const struct { int index; float value; } values[] = {
        {0, -1.0f}, {6, 1.0f}, {8, 2.0f}, {41, 0.4f}, {40, 0.3f}, {93, 0.51f},
        {99, 0.05f}, {133, -0.19f}, {154, 6.2f}, {155, 0.0f}, {-1, 0.0f}};
    // Exact comparison is right because the values are only copied. Curve 40, for example, has
    // offset 26 in the goal range: goal 3, part 5, the z of its rotation.
    for (const auto& row : values)
        CHECK_EQUAL(row.value, GetMuscleCurveValue(pose, motion, row.index));
    CHECK_EQUAL(0.0f, GetVectorCurveValue(math::float4(1, 2, 3, 4), 3));
    CHECK_EQUAL(0.0f, GetXformCurveValue(motion, 7));

    const struct { int index, tq; } tqs[] = {{0, 0}, {6, 6}, {20, 6}, {17, 3}, {41, 6}, {42, -1}};
    for (const auto& row : tqs)
        CHECK_EQUAL(row.tq, GetMuscleCurveTQIndex(row.index));

    const human::HumanPoseMask empty;
    for (int i = 0; i < 7; ++i)
        CHECK(GetMuscleCurveInMask(empty, i));
    // Pairs of a curve and its mask bit. Mask order differs from curve order: the muscles take
    // bits 1 to 52 and the goals follow from 53, although goal curves come before muscle curves.
    const struct { int index, bit; } bits[] = {{7, 0}, {13, 0}, {14, 53}, {41, 56}, {42, 1}, {93, 52}, {100, 57},
                                               {120, 58}, {134, 59}, {154, 65}};
    for (const auto& row : bits)
    {
        human::HumanPoseMask mask;
        // Tested before and after setting the one bit, so a curve that ignores the mask or reads
        // another bit fails.
        CHECK(!GetMuscleCurveInMask(mask, row.index));
        mask.set(std::size_t(row.bit));
        CHECK(GetMuscleCurveInMask(mask, row.index));
    }
    CHECK(!GetMuscleCurveInMask(human::HumanPoseMask(true), 155));
}
}
