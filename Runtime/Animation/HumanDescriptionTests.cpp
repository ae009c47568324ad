/*
 * Checks the conversions between the engine's HumanDescription and the structs that scripts see,
 * for one limit, one skeleton bone and a whole description. Two tests stay in C++ and convert to
 * the script struct and back; the other two call into the AvatarProbe script class, so a field
 * that the two sides place differently shows up as a wrong value. Filled supplies the description
 * for the outgoing direction, and CheckSameDescription compares what the round trip returns.
 */
#include "Runtime/Animation/HumanDescriptionScripting.h"

#include "Runtime/Animation/testing/TestHumanoidRig.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

namespace
{
struct HumanDescriptionScriptFixture : scriptframetest::ScriptFrameFixture
{
    // Numbers are compared exactly, with a tolerance of 0 even for rotations, so a conversion that
    // rounds anything fails. m_RootMotionBoneName is not compared here; the round-trip test checks
    // it by itself.
    static void CheckSameDescription(const HumanDescription& a, const HumanDescription& b)
    {
        // The sizes must agree before the loop, because it indexes b with a's count. REQUIRE ends
        // the test on a mismatch.
        REQUIRE CHECK_EQUAL(a.m_Human.size(), b.m_Human.size());
        for (std::size_t i = 0; i < a.m_Human.size(); ++i)
        {
            const HumanBone& x = a.m_Human[i];
            const HumanBone& y = b.m_Human[i];
            // c_str() picks UnitTest++'s C string overload, which compares the text and not the
            // pointers.
            CHECK_EQUAL(x.m_BoneName.c_str(), y.m_BoneName.c_str());
            CHECK_EQUAL(x.m_HumanName.c_str(), y.m_HumanName.c_str());
            CHECK(x.m_Limit.m_Min == y.m_Limit.m_Min);
            CHECK(x.m_Limit.m_Max == y.m_Limit.m_Max);
            CHECK(x.m_Limit.m_Center == y.m_Limit.m_Center);
            CHECK_EQUAL(x.m_Limit.m_Length, y.m_Limit.m_Length);
            CHECK_EQUAL(x.m_Limit.m_Modified, y.m_Limit.m_Modified);
        }
        REQUIRE CHECK_EQUAL(a.m_Skeleton.size(), b.m_Skeleton.size());
        for (std::size_t i = 0; i < a.m_Skeleton.size(); ++i)
        {
            const SkeletonBone& x = a.m_Skeleton[i];
            const SkeletonBone& y = b.m_Skeleton[i];
            CHECK_EQUAL(x.m_Name.c_str(), y.m_Name.c_str());
            CHECK(x.m_Position == y.m_Position);
            CHECK(CompareApproximately(x.m_Rotation, y.m_Rotation, 0.0f));
            CHECK(x.m_Scale == y.m_Scale);
            CHECK_EQUAL(x.m_TransformModified, y.m_TransformModified);
        }
        CHECK_EQUAL(a.m_ArmTwist, b.m_ArmTwist);
        CHECK_EQUAL(a.m_ForeArmTwist, b.m_ForeArmTwist);
        CHECK_EQUAL(a.m_UpperLegTwist, b.m_UpperLegTwist);
        CHECK_EQUAL(a.m_LegTwist, b.m_LegTwist);
        CHECK_EQUAL(a.m_ArmStretch, b.m_ArmStretch);
        CHECK_EQUAL(a.m_LegStretch, b.m_LegStretch);
        CHECK_EQUAL(a.m_FeetSpacing, b.m_FeetSpacing);
        CHECK_EQUAL(a.m_HasTDoF, b.m_HasTDoF);
    }

    // The rig's description with a skeleton, limits and tuning of its own.
    static HumanDescription Filled(const avatartest::TestHumanoidRig& rig)
    {
        // The edits below go by index, so the rig has to supply at least two human bones and three
        // skeleton nodes. The components of each limit vector differ, so swapped axes, or a
        // swapped minimum and maximum, make a comparison fail.
        HumanDescription description = rig.DescriptionWithSkeleton();
        description.m_Human[1].m_Limit.m_Min = Vector3f(-10, -20, -30);
        description.m_Human[1].m_Limit.m_Max = Vector3f(40, 50, 60);
        description.m_Human[1].m_Limit.m_Center = Vector3f(1, 2, 3);
        description.m_Human[1].m_Limit.m_Length = 0.5f;
        description.m_Human[1].m_Limit.m_Modified = true;
        // Unit length, as 0.36 + 0.64 = 1, so it is a proper rotation.
        description.m_Skeleton[2].m_Rotation = Quaternionf(0.0f, 0.6f, 0.0f, 0.8f);
        description.m_Skeleton[2].m_Scale = Vector3f(1.5f, 1.5f, 1.5f);
        description.m_Skeleton[2].m_TransformModified = true;
        avatartest::SetTestTuning(description);
        return description;
    }
};
} // namespace

SUITE(HumanDescriptionTests)
{
TEST_FIXTURE(HumanDescriptionScriptFixture, Flags_ConvertAsTruthAndComeBackCanonical)
{
    // The script struct stores "use defaults" where the engine stores "modified", so the flag
    // flips in both directions: 1 gives modified false and returns as 1. The table also expects 2
    // and -1 to count as modified, just like 0, and to return as 0, so the stored number itself
    // need not survive.
    const struct
    {
        std::int32_t stored;
        bool modified;
        std::int32_t back;
    } limits[] = {{0, true, 0}, {1, false, 1}, {2, true, 0}, {-1, true, 0}};
    for (const auto& c : limits)
    {
        MonoHumanLimit mono = {Vector3f(-1, -2, -3), Vector3f(4, 5, 6), Vector3f(7, 8, 9), 0.25f, c.stored};
        SkeletonBoneLimit limit;
        HumanLimitFromMono(mono, limit);
        CHECK_EQUAL(c.modified, limit.m_Modified);
        CHECK(limit.m_Min == Vector3f(-1, -2, -3) && limit.m_Max == Vector3f(4, 5, 6) && limit.m_Center == Vector3f(7, 8, 9));
        CHECK_EQUAL(0.25f, limit.m_Length);
        // Zeroed first, so the values compared below must have been written by HumanLimitToMono.
        MonoHumanLimit again = {};
        HumanLimitToMono(limit, again);
        CHECK_EQUAL(c.back, again.useDefaultValues);
        CHECK(again.min == mono.min && again.max == mono.max && again.center == mono.center);
    }
    // This flag keeps its sense, unlike the one on limits: 5 becomes true and returns as 1, while
    // 0 stays 0.
    const struct
    {
        std::int32_t stored;
        bool modified;
        std::int32_t back;
    } bones[] = {{0, false, 0}, {1, true, 1}, {5, true, 1}};
    for (const auto& c : bones)
    {
        MonoSkeletonBone mono = {scripting_string_new("Spine", 5), Vector3f(1, 2, 3), Quaternionf(0, 0, 0.6f, 0.8f), Vector3f(2, 2, 2),
                                 c.stored};
        SkeletonBone bone;
        SkeletonBoneFromMono(mono, bone);
        CHECK_EQUAL("Spine", bone.m_Name.c_str());
        CHECK_EQUAL(c.modified, bone.m_TransformModified);
        MonoSkeletonBone again = {};
        SkeletonBoneToMono(bone, again);
        CHECK_EQUAL(c.back, again.transformModified);
        CHECK_EQUAL("Spine", scripting_cpp_string_for(again.name));
    }
}

TEST_FIXTURE(HumanDescriptionScriptFixture, RoundTrip_KeepsEverythingAndLeavesTheRootMotionName)
{
    REQUIRE CHECK(HumanDescriptionScriptLayoutMatches());
    avatartest::TestHumanoidRig rig;
    const HumanDescription description = Filled(rig);
    MonoHumanDescription mono = {};
    REQUIRE CHECK(HumanDescriptionToMono(description, mono));
    // Counting on the script arrays themselves tells a loss on the way out from one on the way
    // back.
    CHECK_EQUAL(description.m_Human.size(), std::size_t(scripting_array_length(mono.human)));
    CHECK_EQUAL(description.m_Skeleton.size(), std::size_t(scripting_array_length(mono.skeleton)));

    HumanDescription back;
    // back starts out dirty. The stale bone has to go: if the conversion appended, m_Human would
    // be one longer than in description and the size check would stop the test. The root motion
    // name has to stay, as the conversion leaves it alone.
    back.m_RootMotionBoneName = "Hips";
    back.m_Human.push_back(HumanBone("Stale"));
    REQUIRE CHECK(HumanDescriptionFromMono(mono, back));
    CheckSameDescription(description, back);
    CHECK_EQUAL("Hips", back.m_RootMotionBoneName.c_str());

    // Null arrays empty what was there.
    mono.human = nullptr;
    // back still holds the bones of the first conversion, so the checks below show that a null
    // array clears a list instead of skipping it.
    mono.skeleton = nullptr;
    REQUIRE CHECK(HumanDescriptionFromMono(mono, back));
    CHECK(back.m_Human.empty());
    CHECK(back.m_Skeleton.empty());
}

TEST_FIXTURE(HumanDescriptionScriptFixture, ScriptSide_ReadsWhatTheEngineWrote)
{
    avatartest::TestHumanoidRig rig;
    const HumanDescription description = Filled(rig);
    MonoHumanDescription mono = {};
    REQUIRE CHECK(HumanDescriptionToMono(description, mono));
    // Numbers come back in thousandths.
    ScriptingInvocation call(scriptmanagertest::GameClass("", "AvatarProbe"), "ReadDescription");
    call.arguments.AddStruct(&mono);
    MonoObject* result = call.Invoke();
    REQUIRE CHECK(result != nullptr);
    // Traced from Filled: the minimum's y of -20 gives -20000, the maximum's z of 60 gives 60000,
    // the length 0.5 gives 500, the rotation's w of 0.8 gives 800 and the scale 1.5 gives 1500.
    // False is the limit's use-defaults flag, the reverse of m_Modified.
    const std::string expected = std::to_string(description.m_Human.size()) + " " + std::to_string(description.m_Skeleton.size()) + " " +
                                 description.m_Human[1].m_HumanName.c_str() + " " + description.m_Human[1].m_BoneName.c_str() +
                                 " False -20000 60000 500 " + description.m_Skeleton[2].m_Name.c_str() + " 100 800 1500 1 100 80 True";
    CHECK_EQUAL(expected, scripting_cpp_string_for(reinterpret_cast<MonoString*>(result)));
}

TEST_FIXTURE(HumanDescriptionScriptFixture, ScriptSide_WritesWhatTheEngineReads)
{
    ScriptingInvocation call(scriptmanagertest::GameClass("", "AvatarProbe"), "MakeDescription");
    MonoObject* boxed = call.Invoke();
    REQUIRE CHECK(boxed != nullptr);
    // mono refers to the data inside the boxed object, so boxed must stay alive until the
    // conversion below has read it.
    const MonoHumanDescription& mono = *static_cast<const MonoHumanDescription*>(scripting_object_unbox(boxed));
    HumanDescription description;
    REQUIRE CHECK(HumanDescriptionFromMono(mono, description));
    // Guards the indexing of bones 0 and 1 below.
    REQUIRE CHECK_EQUAL(2u, description.m_Human.size());
    CHECK_EQUAL("Hips", description.m_Human[0].m_HumanName.c_str());
    CHECK_EQUAL("Pelvis", description.m_Human[0].m_BoneName.c_str());
    // A default script limit has use-defaults 0.
    CHECK(description.m_Human[0].m_Limit.m_Modified);
    const HumanBone& thumb = description.m_Human[1];
    CHECK_EQUAL("Left Thumb Proximal", thumb.m_HumanName.c_str());
    CHECK_EQUAL("Thumb1", thumb.m_BoneName.c_str());
    CHECK(thumb.m_Limit.m_Min == Vector3f(-1, -2, -3));
    CHECK(thumb.m_Limit.m_Max == Vector3f(4, 5, 6));
    CHECK(thumb.m_Limit.m_Center == Vector3f(0.5f, 0.25f, 0.125f));
    CHECK_EQUAL(0.75f, thumb.m_Limit.m_Length);
    CHECK(thumb.m_Limit.m_Modified);
    REQUIRE CHECK_EQUAL(1u, description.m_Skeleton.size());
    const SkeletonBone& root = description.m_Skeleton[0];
    CHECK_EQUAL("Root", root.m_Name.c_str());
    CHECK(root.m_Position == Vector3f(1, 2, 3));
    CHECK(CompareApproximately(Quaternionf(0, 0.6f, 0, 0.8f), root.m_Rotation, 0.0f));
    CHECK(root.m_Scale == Vector3f(2, 2, 2));
    CHECK(root.m_TransformModified);
    // The seven tuning values all differ, so two exchanged fields can't go unnoticed.
    CHECK_EQUAL(0.1f, description.m_ArmTwist);
    CHECK_EQUAL(0.2f, description.m_ForeArmTwist);
    CHECK_EQUAL(0.3f, description.m_UpperLegTwist);
    CHECK_EQUAL(0.4f, description.m_LegTwist);
    CHECK_EQUAL(0.06f, description.m_ArmStretch);
    CHECK_EQUAL(0.07f, description.m_LegStretch);
    CHECK_EQUAL(0.08f, description.m_FeetSpacing);
    CHECK(description.m_HasTDoF);
}
}
