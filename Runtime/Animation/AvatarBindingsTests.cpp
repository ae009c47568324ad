/*
 * Drives the script calls of Avatar, HumanTrait, HumanPoseHandler and AvatarBuilder from the
 * script side and compares what comes back with expected text. The fixture registers the three
 * call tables, reloads the script scope and builds one human and one generic avatar from the same
 * test rig. Most tests then run a named scenario of the AvatarProbe script class, which answers
 * with one string, so a single comparison covers several results. Others read the registration
 * tables or the native asset directly. Tests that need a working human first require that the
 * fixture's build message is empty.
 */
#include "Runtime/Animation/AvatarBindings.h"

#include "Runtime/Allocator/MemoryManager.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/HumanDescriptionScripting.h"
#include "Runtime/Animation/Tests/AvatarTestSupport.h"
#include "Runtime/Animation/testing/TestHumanoidRig.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/human/Human.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

using runtimebindingstest::Int;
using runtimebindingstest::Obj;
using runtimebindingstest::ProbeOf;
using runtimebindingstest::Str;

namespace
{
const char* const kMainThreadOnly = " can only be called from the main thread.";

// Every test gets a fresh fixture, so edits that a scenario makes to the avatars or the rig do not
// reach the next test.
struct AvatarScriptFixture : scriptframetest::ScriptFrameFixture
{
    AvatarScriptFixture()
    {
        // The tables are exported before the reload, so that the reloaded scripts find their
        // native halves registered.
        ExportAvatarBindings();
        ExportHumanPoseHandlerBindings();
        ExportAvatarBuilderBindings();
        scope.Reload();
        human = NewTestObject<Avatar>(true);
        AvatarBuilder::Options options;
        options.avatarType = kHumanoid;
        // The description from rig.Description() carries no skeleton, so the reference pose has to
        // come from the rig's transforms. Without this flag the nodes would stay at identity and
        // the human build would fail.
        options.readTransform = true;
        // The message is copied into a std::string while the returned temporary still exists. It
        // is kept instead of checked here, so a test can report it through its own REQUIRE.
        built = AvatarBuilder::BuildAvatar(*human, rig.Root(), false, rig.Description(), options).c_str();
        generic = NewTestObject<Avatar>(true);
        options.avatarType = kGeneric;
        // The default description names no root motion bone and maps no human bones, which is
        // enough for a generic avatar.
        AvatarBuilder::BuildAvatar(*generic, rig.Root(), false, HumanDescription(), options);
    }

    static MonoObject* Script(Object* object) { return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr; }
    MonoObject* Root() const { return Script(&rig.RootTransform()); }
    MonoObject* RigObject() const { return Script(&rig.Root()); }

    // Each adder puts one argument on the script call, in the order given, so the adders have to
    // match the scenario's parameter list.
    template<class... Adders>
    static std::string Run(const char* scenario, Adders... adders)
    {
        return ProbeOf("AvatarProbe", scenario, adders...);
    }

    // A human description passed to the script side by value.
    std::string BuildHuman(const HumanDescription& description, bool onRig = true) const
    {
        // Both failure paths return a text no test expects, so a failed conversion or a missing
        // result shows up as a plain mismatch instead of a null access.
        MonoHumanDescription mono = {};
        if (!HumanDescriptionToMono(description, mono))
            return "no conversion";
        ScriptingInvocation call(scriptmanagertest::GameClass("", "AvatarProbe"), "BuildHuman");
        // With onRig false the script gets a null game object, which is how the null check of the
        // human entry point is reached.
        call.arguments.AddObject(onRig ? RigObject() : nullptr);
        call.arguments.AddStruct(&mono);
        MonoObject* result = call.Invoke();
        return result != nullptr ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(result)) : std::string("<no result>");
    }

    // The whole lists are compared, so a missing, extra or swapped row fails the test.
    static std::vector<std::string> Names(const bindings::ICallEntry* entries, size_t count)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < count; ++i)
            names.push_back(entries[i].name);
        return names;
    }

    avatartest::TestHumanoidRig rig;
    Avatar* human;
    Avatar* generic;
    // Empty when the human avatar was built, otherwise the builder's message.
    std::string built;
};
} // namespace

SUITE(AvatarBindingsTests)
{
// The declared count and the resolved count are compared separately, and the names left unresolved
// are printed, so a failure tells which declaration has no native half. A call added to one of
// these script classes needs its count raised here and its row added in the next test.
TEST_FIXTURE(AvatarScriptFixture, EveryDeclaredCallResolves)
{
    const struct
    {
        const char* className;
        int count;
    } cases[] = {{"Avatar", 10}, {"HumanTrait", 12}, {"HumanPoseHandler", 4}, {"AvatarBuilder", 2}};
    for (const auto& c : cases)
    {
        std::string unresolved;
        int resolved = 0;
        CHECK_EQUAL(c.count, bindingstest::CountInternalCalls("NorvoEngine", c.className, &unresolved, &resolved));
        CHECK_EQUAL(c.count, resolved);
        CHECK_EQUAL("", unresolved);
    }
}

TEST_FIXTURE(AvatarScriptFixture, Rows_InRegistrationOrder)
{
    // One table serves two script classes: the 10 Avatar rows come first and the 12 HumanTrait
    // rows follow, 22 in all.
    const std::vector<std::string> avatarRows = {
        "NorvoEngine.Avatar::get_isValid",
        "NorvoEngine.Avatar::get_isHuman",
        "NorvoEngine.Avatar::SetMuscleMinMax",
        "NorvoEngine.Avatar::SetParameter",
        "NorvoEngine.Avatar::GetAxisLength",
        "NorvoEngine.Avatar::INTERNAL_CALL_GetPreRotation",
        "NorvoEngine.Avatar::INTERNAL_CALL_GetPostRotation",
        "NorvoEngine.Avatar::INTERNAL_CALL_GetZYPostQ",
        "NorvoEngine.Avatar::INTERNAL_CALL_GetZYRoll",
        "NorvoEngine.Avatar::INTERNAL_CALL_GetLimitSign",
        "NorvoEngine.HumanTrait::get_MuscleCount",
        "NorvoEngine.HumanTrait::get_MuscleName",
        "NorvoEngine.HumanTrait::get_BoneCount",
        "NorvoEngine.HumanTrait::get_BoneName",
        "NorvoEngine.HumanTrait::MuscleFromBone",
        "NorvoEngine.HumanTrait::BoneFromMuscle",
        "NorvoEngine.HumanTrait::RequiredBone",
        "NorvoEngine.HumanTrait::get_RequiredBoneCount",
        "NorvoEngine.HumanTrait::HasCollider",
        "NorvoEngine.HumanTrait::GetMuscleDefaultMin",
        "NorvoEngine.HumanTrait::GetMuscleDefaultMax",
        "NorvoEngine.HumanTrait::GetParentBone",
    };
    const std::vector<std::string> handlerRows = {
        "NorvoEngine.HumanPoseHandler::Dispose",
        "NorvoEngine.HumanPoseHandler::Internal_HumanPoseHandler",
        "NorvoEngine.HumanPoseHandler::INTERNAL_CALL_Internal_GetHumanPose",
        "NorvoEngine.HumanPoseHandler::INTERNAL_CALL_Internal_SetHumanPose",
    };
    const std::vector<std::string> builderRows = {
        "NorvoEngine.AvatarBuilder::INTERNAL_CALL_BuildHumanAvatarMono",
        "NorvoEngine.AvatarBuilder::BuildGenericAvatar",
    };
    // Each getter writes count, so it is called in a statement of its own before Names reads the
    // value; inside one argument list the order of the two would not be fixed.
    size_t count = 0;
    const bindings::ICallEntry* avatar = GetAvatarICalls(count);
    CHECK(Names(avatar, count) == avatarRows);
    const bindings::ICallEntry* handler = GetHumanPoseHandlerICalls(count);
    CHECK(Names(handler, count) == handlerRows);
    const bindings::ICallEntry* builder = GetAvatarBuilderICalls(count);
    CHECK(Names(builder, count) == builderRows);
}

TEST_FIXTURE(AvatarScriptFixture, Traits_ThroughTheScriptApi)
{
    CHECK_EQUAL("92 92 92 Left Thumb 1 Stretched | Right Little 3 Stretched | 54 54 Hips | Left Little Distal | 15 True False 18 -1 53 75 "
                "17 -1 -90000 50000 -7500",
                Run("Traits"));
}

TEST_FIXTURE(AvatarScriptFixture, AvatarQueries_ThroughTheScriptApi)
{
    REQUIRE CHECK_EQUAL("", built);
    Avatar* empty = NewTestObject<Avatar>(true);
    // A human whose skeleton has no node does not count.
    avatartest::TestAvatarConstant source;
    Avatar* hollow = NewTestObject<Avatar>(true);
    hollow->SetAsset(source.constant, Avatar::TOSMap());
    // The human itself stays in place and just its node count is cleared, so the avatar remains
    // valid while isHuman has to turn false. The expected row therefore starts with True False.
    hollow->GetAsset()->m_Human->m_Skeleton->m_Count = 0;
    const struct
    {
        // The text printed when a case is read in the source; fractions appear in the expected
        // strings as whole thousandths, so an identity rotation reads 0,0,0,1000.
        const char* what;
        Avatar* avatar;
        const char* expected;
    } cases[] = {
        // Valid, human, has an arm length, identity at rest, 10.0 degrees after the edit, unit frames, identity past the bones.
        {"human", human, "True True True 0,0,0,1000 100 1000 1000 0,0,0,1000"},
        {"generic", generic, "True False 0 0,0,0,1000"},
        {"empty", empty, "False False 0 0,0,0,1000"},
        {"hollow human", hollow, "True False 0 0,0,0,1000"},
    };
    for (const auto& c : cases)
        CHECK_EQUAL(c.expected, Run("Queries", Obj(Script(c.avatar))));
    // Read from the native asset after the scenarios ran, not through the script.
    CHECK_EQUAL(0.25f, human->GetAsset()->m_Human->m_FeetSpacing);

    CHECK_EQUAL("False", Run("HasCollider", Obj(Script(human)), Int(24)));
    // The expected value is asked from the native function, so this line checks that script and
    // native agree, whatever the answer for the hips is.
    CHECK_EQUAL(HumanTrait::HasCollider(*human, kinetra::human::kHips) ? "True" : "False",
                Run("HasCollider", Obj(Script(human)), Int(kinetra::human::kHips)));
    CHECK_EQUAL("True", Run("HasCollider", Obj(Script(human)), Int(kinetra::human::kLeftUpperArm)));
    const std::string missing = Run("HasCollider", Obj(nullptr), Int(0));
    // Cutting at the first colon keeps the exception type and leaves its message open.
    CHECK_EQUAL("System.NullReferenceException", missing.substr(0, missing.find(':')));
}

TEST_FIXTURE(AvatarScriptFixture, PoseHandler_ThroughTheScriptApi)
{
    // REQUIRE ends the test here if the build failed, because the scenarios below make no sense
    // without a human avatar.
    REQUIRE CHECK_EQUAL("", built);
    CHECK_EQUAL("92 True True", Run("PoseRoundTrip", Obj(Script(human)), Obj(Root())));
    // Disposed twice, then asked: false both ways, nothing written.
    CHECK_EQUAL("False False 700080009000 1000,2000,3000,4000 5000", Run("Disposed", Obj(Script(human)), Obj(Root())));
    // A handler made again on the same object frees the earlier one: every
    // block the handlers took is back.
    const size_t blocks = GetMemoryManager().GetAllocCount(kMemAnimation);
    CHECK_EQUAL("True True True 92 True", Run("SecondHandler", Obj(Script(human)), Obj(Root())));
    CHECK_EQUAL(blocks, GetMemoryManager().GetAllocCount(kMemAnimation));
}

// A script may destroy a bone while it keeps its handler: the handler reads
// and writes the bones that are left and never touches the destroyed one.
TEST_FIXTURE(AvatarScriptFixture, PoseHandler_GoesOnAfterABoneIsDestroyed)
{
    REQUIRE CHECK_EQUAL("", built);
    const char* const kBones[] = {"LeftEye", "LeftHand", "RightLowerLeg"};
    for (const char* bone : kBones)
    {
        // The scenario destroys a bone, so each case gets its own rig; the avatar is still the one
        // built from the fixture's rig.
        avatartest::TestHumanoidRig fresh;
        // The bone's name stands in front of both sides, so a failure says which bone it was.
        CHECK_EQUAL(std::string(bone) + ": 92 True",
                    std::string(bone) + ": " +
                        Run("DestroyedBone", Obj(Script(human)), Obj(Script(&fresh.RootTransform())), Str(bone),
                            Str("LeftUpperArm")));
    }
}

TEST_FIXTURE(AvatarScriptFixture, PoseHandler_RejectsWhatItCannotServe)
{
    REQUIRE CHECK_EQUAL("", built);
    // The generic avatar plays the part of the other avatar: it is valid but not human, and so
    // gets the same message as null. A muscle array of the wrong length has two different texts,
    // which tell apart the checks that reject it.
    const struct
    {
        const char* which;
        const char* expected;
    } cases[] = {
        {"null avatar", "System.ArgumentException: The avatar of a HumanPoseHandler must be a valid human avatar"},
        {"other avatar", "System.ArgumentException: The avatar of a HumanPoseHandler must be a valid human avatar"},
        {"null root", "System.ArgumentException: The root of a HumanPoseHandler must be a Transform"},
        {"short get", "System.ArgumentException: The muscle array of a human pose must hold 92 values"},
        {"short set", "System.ArgumentException: The muscle array of a human pose must hold 92 values"},
        {"short managed", "System.ArgumentException: HumanPose muscles array must have 92 values"},
    };
    for (const auto& c : cases)
    {
        const std::string result = Run("NativeChecks", Obj(Script(human)), Obj(Script(generic)), Obj(Root()), Str(c.which));
        // The exception text goes on after its first line, so just that line is compared. If there
        // is no line break, find returns npos and the whole text is taken.
        CHECK_EQUAL(c.expected, result.substr(0, result.find('\n')));
    }
}

TEST_FIXTURE(AvatarScriptFixture, WorkerThread_GetsTheMainThreadMessage)
{
    // The message names the registered call, not the script member that led to it. The isHuman
    // case therefore expects get_isHuman, and the human builder expects its INTERNAL_CALL_ name.
    const struct
    {
        const char* which;
        const char* member;
    } cases[] = {
        {"isHuman", "get_isHuman"},
        {"BoneName", "get_BoneName"},
        {"human", "INTERNAL_CALL_BuildHumanAvatarMono"},
        {"generic", "BuildGenericAvatar"},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case keeps the log text of an earlier case from satisfying the
        // check below.
        logtest::LogCapture capture;
        const std::string result = Run("FromWorker", Obj(Script(human)), Obj(RigObject()), Str(c.which));
        const std::string expected = std::string("System.ArgumentException: ") + c.member + kMainThreadOnly;
        CHECK_EQUAL(expected, result.substr(0, result.find('\n')));
        CHECK(result.find("\nConstructors and field initializers will be executed from the loading thread when loading a scene.\n"
                          "Don't use this function in the constructor or field initializers, instead move initialization code to "
                          "the Awake or Start function.") != std::string::npos);
        CHECK(capture.Text().find(std::string(c.member) + kMainThreadOnly) != std::string::npos);
    }
}

TEST_FIXTURE(AvatarScriptFixture, Builder_EntryPointsMakeAvatarsAndLogFailures)
{
    CHECK_EQUAL("System.NullReferenceException: go is null", Run("BuildGeneric", Obj(nullptr), Str("")));
    CHECK_EQUAL("System.NullReferenceException: go is null", BuildHuman(rig.DescriptionWithSkeleton(), false));

    // An empty name asks for no root motion and is no error; LeftHand exists in the rig and serves
    // as the root motion node. Both give a valid avatar that is not human.
    CHECK_EQUAL("True False", Run("BuildGeneric", Obj(RigObject()), Str("")));
    CHECK_EQUAL("True False", Run("BuildGeneric", Obj(RigObject()), Str("LeftHand")));
    {
        logtest::LogCapture capture;
        // A failed build still gives the script an avatar, an invalid one, and exactly one log
        // message tells why.
        CHECK_EQUAL("False False", Run("BuildGeneric", Obj(RigObject()), Str("Nowhere")));
        CHECK_EQUAL(1u, capture.Count());
        CHECK(capture.Text().find("AvatarBuilder 'Rig': Cannot find root motion transform 'Nowhere'") != std::string::npos);
    }

    // The human entry point reads the reference pose from the description's skeleton.
    CHECK_EQUAL("True True", BuildHuman(rig.DescriptionWithSkeleton()));
    {
        HumanDescription description = rig.DescriptionWithSkeleton();
        // The second mapping belongs to the spine, a required bone, so its removal has to stop the
        // build with a message that names it.
        description.m_Human.erase(description.m_Human.begin() + 1);
        logtest::LogCapture capture;
        CHECK_EQUAL("False False", BuildHuman(description));
        CHECK_EQUAL(1u, capture.Count());
        CHECK(capture.Text().find("AvatarBuilder 'Rig': Required human bone 'Spine' not found") != std::string::npos);
    }
    {
        // Without a skeleton every node sits at the origin.
        logtest::LogCapture capture;
        // This entry point does not fall back on the rig's transforms as the fixture does with
        // readTransform. Only the prefix is checked, so the test does not fix which message
        // reports the failure.
        CHECK_EQUAL("False False", BuildHuman(rig.Description()));
        CHECK(capture.Text().find("AvatarBuilder 'Rig': ") != std::string::npos);
    }
}

// Calls the native half directly, without a script in between, so the finished avatar can be
// inspected through its asset.
TEST_FIXTURE(AvatarScriptFixture, BuildHumanAvatarInternal_LeavesTheRootMotionNameEmpty)
{
    HumanDescription description = rig.DescriptionWithSkeleton();
    MonoHumanDescription mono = {};
    REQUIRE CHECK(HumanDescriptionToMono(description, mono));
    MonoObject* made = BuildHumanAvatarInternal(&rig.Root(), mono);
    REQUIRE CHECK(made != nullptr);
    Avatar* avatar = bindings::NativeOf<Avatar>(made);
    REQUIRE CHECK(avatar != nullptr);
    CHECK(avatar->IsHuman());
    CHECK(!avatar->HasRootMotion());
    // The rig and its skeleton description list the same nodes, so the counts must match.
    CHECK_EQUAL(rig.DescriptionWithSkeleton().m_Skeleton.size(), std::size_t(avatar->GetAsset()->m_AvatarSkeleton->m_Count));
    // This avatar was made by the call under test and not by the fixture, so the test destroys it
    // itself.
    DestroySingleObject(avatar);
}
}
