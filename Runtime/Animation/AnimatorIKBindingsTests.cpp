/*
 * Drives the animator's IK and body members from managed code and compares the text a probe script
 * returns, along with the captured log and the native pose. The fixture joins the script
 * assemblies to a humanoid rig with a controller, and each test names a probe scenario and passes
 * it the animator's wrapper. Tests switch the IK pass flag by hand instead of running a frame, so
 * they must clear it again when done. Numbers in the probe's text are in thousandths.
 */
#include "Runtime/Animation/AnimatorBindings.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Tests/AnimatorScriptAssemblies.h"
#include "Runtime/Animation/Tests/HumanoidAnimatorFixture.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/human/HumanPose.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <string>

using runtimebindingstest::Float;
using runtimebindingstest::Int;
using runtimebindingstest::Obj;
using runtimebindingstest::ProbeOf;
using runtimebindingstest::Str;
using runtimebindingstest::Bool;

namespace
{
// Matched as a part of the captured log, so the member name and other text around it do not
// matter.
const char kIKWarning[] = "should only be done in OnAnimatorIK or OnStateIK";

struct HumanoidScriptFixture : animatortest::ScriptAssemblies<ExportAnimatorBindings>, animatortest::HumanoidAnimatorFixture
{
    HumanoidScriptFixture() { human->SetRuntimeAnimatorController(&TestController()); }

    // Needs a live animator. A test that destroys it must take the wrapper beforehand.
    MonoObject* Self() const { return Scripting::ScriptingWrapperFor(human); }

    template<class... Adders>
    static std::string Run(const char* scenario, Adders... adders)
    {
        // A managed exception comes back as text too, which lets the tests compare it like a
        // normal result.
        return ProbeOf("AnimatorIKProbe", scenario, adders...);
    }

    // Goes straight to the stored pose, past the IK pass check, so it shows what a call really
    // wrote. It checks no pointers and needs an initialized humanoid.
    kinetra::human::HumanPose& Pose() { return *human->GetAvatarDataSet().m_AvatarOutput->m_HumanPose; }

    // Goes from the human name to the rig's own bone name and then to the transform; null if the
    // description does not map that name.
    Transform* Bone(const char* humanName) const
    {
        for (const HumanBone& bone : rig.Description().m_Human)
            if (bone.m_HumanName == humanName)
                return rig.Find(bone.m_BoneName.c_str());
        return nullptr;
    }

    // Keeps the first line and drops what follows, such as a stack trace. Without a newline, find
    // gives npos and the whole text is kept.
    static std::string Head(const std::string& text) { return text.substr(0, text.find('\n')); }
};

// The members over IK and body access, by registered name.
const char* const kIKAndBodyMembers[] = {
    "INTERNAL_get_bodyPosition", "INTERNAL_set_bodyPosition", "INTERNAL_get_bodyRotation", "INTERNAL_set_bodyRotation",
    "get_feetPivotActive", "set_feetPivotActive", "get_pivotWeight", "get_stabilizeFeet", "set_stabilizeFeet",
    "get_leftFeetBottomHeight", "get_rightFeetBottomHeight", "GetBoneTransform", "IsBoneTransform",
    "INTERNAL_CALL_GetIKPositionInternal", "INTERNAL_CALL_SetIKPositionInternal", "INTERNAL_CALL_GetIKRotationInternal",
    "INTERNAL_CALL_SetIKRotationInternal", "GetIKPositionWeightInternal", "SetIKPositionWeightInternal", "GetIKRotationWeightInternal",
    "SetIKRotationWeightInternal", "INTERNAL_CALL_GetIKHintPositionInternal", "INTERNAL_CALL_SetIKHintPositionInternal",
    "GetHintWeightPositionInternal", "SetIKHintPositionWeightInternal", "INTERNAL_CALL_SetLookAtPositionInternal", "SetLookAtWeightInternal",
    "INTERNAL_CALL_SetBoneLocalRotationInternal",
};
} // namespace

SUITE(AnimatorIKBindingsTests)
{
    // Each entry checks the thread under its own registered name, before
    // the animator; on the main thread each reaches its operation.
    TEST_FIXTURE(HumanoidScriptFixture, IKAndBodyMembers_WorkerThreadMessageNamesTheMember)
    {
        REQUIRE CHECK(human->IsInitialized());
        // Guards the list itself: the loops below test only what it holds, so a lost entry would
        // otherwise go unnoticed.
        CHECK_EQUAL(28u, sizeof(kIKAndBodyMembers) / sizeof(kIKAndBodyMembers[0]));
        for (const char* member : kIKAndBodyMembers)
        {
            // A new capture for each member keeps an earlier message from satisfying this check.
            logtest::LogCapture capture;
            const std::string expected = std::string("System.ArgumentException: ") + member + " can only be called from the main thread.";
            CHECK_EQUAL(expected, Head(Run("FromWorker", Obj(Self()), Str(member))));
            CHECK(capture.Text().find(std::string(member) + " can only be called from the main thread.") != std::string::npos);
        }
        // A dead animator raises the null reference on the main thread.
        MonoObject* script = Self();
        // The wrapper was taken while the animator lived and now outlasts it. The fixture's
        // pointer is cleared so that nothing later uses the destroyed object.
        DestroyObjectHighLevel(human, true);
        human = nullptr;
        for (const char* member : kIKAndBodyMembers)
            CHECK_EQUAL("System.NullReferenceException: ", Run("Call", Obj(script), Str(member)));
    }

    // Goals and hints through the script API: set and read back inside the
    // IK pass, neutral (and warned about) outside it; goal 4 is ignored.
    TEST_FIXTURE(HumanoidScriptFixture, IKGoals_ThroughScripts_OnlyInsideThePass)
    {
        REQUIRE CHECK(human->IsHuman());
        // Groups are goal position, goal rotation, position and rotation weight, then hint
        // position with its weight. The identity rotation's w of 1 prints as 1000.
        const char* const neutral = "0 0 0 | 0 0 0 1000 | 0 0 | 0 0 0 0";
        const struct
        {
            int goal;
            bool inPass;
            const char* expected;
        } cases[] = {
            {0, false, neutral},
            {2, false, neutral},
            {0, true, "1000 2000 3000 | 0 600 0 800 | 250 500 | -1000 500 250 750"},
            {3, true, "1000 2000 3000 | 0 600 0 800 | 250 500 | -1000 500 250 750"},
            {4, true, neutral},
        };
        for (const auto& c : cases)
        {
            human->SetStateFlag(Animator::kInIKPass, c.inPass);
            logtest::LogCapture capture;
            CHECK_EQUAL(c.expected, Run("Goal", Obj(Self()), Int(c.goal)));
            // The warning depends on the pass alone: goal 4 inside it is ignored without one.
            CHECK_EQUAL(!c.inPass, capture.Text().find(kIKWarning) != std::string::npos);
        }
        human->SetStateFlag(Animator::kInIKPass, false);
        // The request stays in the pose for the IK job to take.
        CHECK_EQUAL(0.25f, Pose().m_GoalArray[3].m_WeightT);
        // Goal 1 is in no row, so a weight here would mean that a write landed in the wrong entry.
        CHECK_EQUAL(0.0f, Pose().m_GoalArray[1].m_WeightT);
    }

    // The overall look-at weight scales body, head and eyes, not the clamp.
    TEST_FIXTURE(HumanoidScriptFixture, LookAtWeight_ScalesBodyHeadAndEyes)
    {
        // The call passes 0.5 overall, 1 for body, head and eyes, and 0.7 for the clamp. Inside
        // the pass x keeps the clamp's 0.7 and the others become 0.5 * 1 = 0.5.
        const struct
        {
            bool inPass;
            float x, y, z, w;
            float positionX;
        } cases[] = {
            {false, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
            {true, 0.7f, 0.5f, 0.5f, 0.5f, 4.0f},
        };
        for (const auto& c : cases)
        {
            // Cleared for each row, so the values checked below can come only from that row's
            // call.
            Pose().m_LookAtWeight = math::float4(0.0f);
            Pose().m_LookAtPosition = math::float4(0.0f);
            human->SetStateFlag(Animator::kInIKPass, c.inPass);
            logtest::LogCapture capture;
            CHECK_EQUAL("done", Run("LookAt", Obj(Self()), Float(0.5f), Float(1.0f), Float(1.0f), Float(1.0f), Float(0.7f)));
            CHECK_EQUAL(!c.inPass, capture.Text().find(kIKWarning) != std::string::npos);
            const math::float4 weight = Pose().m_LookAtWeight;
            CHECK_CLOSE(c.x, float(weight.x), 1e-6f);
            CHECK_CLOSE(c.y, float(weight.y), 1e-6f);
            CHECK_CLOSE(c.z, float(weight.z), 1e-6f);
            CHECK_CLOSE(c.w, float(weight.w), 1e-6f);
            CHECK_EQUAL(c.positionX, float(Pose().m_LookAtPosition.x));
            CHECK_EQUAL(0.0f, float(Pose().m_LookAtPosition.w));
        }
        human->SetStateFlag(Animator::kInIKPass, false);
    }

    // Body transform, foot settings and bone lookups through the script API,
    // on the humanoid and on the same animator made generic.
    TEST_FIXTURE(HumanoidScriptFixture, BodyFeetAndBones_ThroughScripts)
    {
        Transform* leg = Bone("LeftUpperLeg");
        REQUIRE CHECK(leg != nullptr);
        REQUIRE CHECK(human->IsInitialized());
        // The IK pass flag is not set here, so this also shows that the body transform can be used
        // outside the pass.
        CHECK_EQUAL("500 1000 1500 | 0 0 600 800", Run("Body", Obj(Self()), Bool(true)));
        // The heights depend on the rig, so the expected text is built from the avatar, rounded to
        // thousandths: 0.0834 would print as 83.
        const std::string heights = std::to_string(long(std::lround(avatar->GetLeftFeetBottomHeight() * 1000.0f))) + " " +
                                    std::to_string(long(std::lround(avatar->GetRightFeetBottomHeight() * 1000.0f)));
        // The first group holds the defaults: pivot activity 1, pivot weight 0.5 and no
        // stabilizing. The second holds the values after the script set 0.25 and true.
        CHECK_EQUAL("1000 500 false | 250 true | " + heights, Run("Feet", Obj(Self())));
        CHECK_EQUAL(leg->GetName(), Run("Bone", Obj(Self()), Int(1)));
        // Human bones end at 53, so 54 is the first index past them.
        CHECK_EQUAL("null", Run("Bone", Obj(Self()), Int(54)));
        CHECK_EQUAL("true", Run("IsBone", Obj(Self()), Obj(Scripting::ScriptingWrapperFor(leg))));
        CHECK_EQUAL("false", Run("IsBone", Obj(Self()), Obj(nullptr)));
        {
            // Outside the IK pass: warned about, and an unknown bone is ignored.
            logtest::LogCapture capture;
            CHECK_EQUAL("done", Run("BoneRotation", Obj(Self()), Int(-1)));
            CHECK(capture.Text().find(kIKWarning) != std::string::npos);
        }

        // The animator stays initialized without an avatar, so the neutral answers below come from
        // the missing human and not from a missing data set. The leg still exists in the rig but
        // no longer counts as a bone.
        human->SetAvatar(nullptr);
        REQUIRE CHECK(human->IsInitialized());
        CHECK_EQUAL("0 0 0 | 0 0 0 1000", Run("Body", Obj(Self()), Bool(true)));
        CHECK_EQUAL("null", Run("Bone", Obj(Self()), Int(1)));
        CHECK_EQUAL("false", Run("IsBone", Obj(Self()), Obj(Scripting::ScriptingWrapperFor(leg))));
    }
}
