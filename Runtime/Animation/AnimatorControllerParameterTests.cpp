/*
 * Tests a controller parameter's change notices, type checks, serialized layout and script form.
 * Most tests share a fixture in which a recording component is registered as a user of a real
 * controller, so a notice is counted by the messages that component has received. The script form
 * test needs a loaded script domain instead and uses a second fixture for it. Tests that count
 * notices compare the total before and after a step, since the record keeps growing.
 */
#include "Runtime/Animation/AnimatorControllerParameter.h"

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/animation/Tests/RecordStreamTestIO.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// A parameter tied to a controller with one user, which records every
// "OnDidModifyAnimatorController" it hears.
struct ParameterFixture : TestFixtureBase
{
    ParameterFixture()
    {
        // The class ID must match that of TestComponent<95> below, or the user would receive the
        // message with no handler to record it.
        handler.Register(ClassIDType(95), kDidModifyAnimatorController, &messagetest::Record<'C'>);
        handler.Build();
        controller = NewTestObject<AnimatorController>(true);
        user = NewTestObject<messagetest::TestComponent<95>>(true);
        userNode = std::make_unique<UserListNode>(user);
        // The node ties the user to the controller's user list; this is the link NotifyObjectUsers
        // follows to reach it.
        controller->GetUsers().AddUser(*userNode);
        // SetController sends no notice, so each test starts from a count of zero.
        parameter.SetController(controller);
    }

    // The total since the fixture was built, not since the last call.
    std::size_t Notices() const { return messagetest::CallbacksOf(*user).size(); }

    messagetest::ScopedMessageHandler handler;
    AnimatorController* controller = nullptr;
    messagetest::TestComponent<95>* user = nullptr;
    std::unique_ptr<UserListNode> userNode;
    AnimatorControllerParameter parameter;
};

struct ParameterScriptFixture : TestFixtureBase
{
    ParameterScriptFixture() : folder(scriptmanagertest::kValidGameAssembly), scope(scriptmanagertest::StandardAssemblyNames())
    {
        scope.Reload();
    }

    // Members are constructed in this order, so the data folder is in place before the manager
    // scope starts and Reload runs. Swapping the two would change that.
    scriptmanagertest::DataFolder folder;
    scriptmanagertest::ManagerScope scope;
};
} // namespace

SUITE(AnimatorControllerParameterTests)
{
TEST(NewParameter_IsAnUnnamedFloatWithZeroDefaults)
{
    AnimatorControllerParameter parameter;
    CHECK_EQUAL("", parameter.GetName());
    CHECK_EQUAL(AnimatorControllerParameterTypeFloat, parameter.GetType());
    CHECK_EQUAL(0.0f, parameter.GetDefaultFloat());
    CHECK(parameter.GetController() == nullptr);
    // The int and bool defaults can only be read under their own type, hence the type changes
    // between the checks.
    parameter.SetType(AnimatorControllerParameterTypeInt);
    CHECK_EQUAL(0, parameter.GetDefaultInt());
    parameter.SetType(AnimatorControllerParameterTypeBool);
    CHECK(!parameter.GetDefaultBool());
}

// The cases run in order on one shared parameter, so each depends on those before it. "speed" is a
// change only because "Speed" was set just before, and the int cases work only after the type has
// become Int. Reordering them changes the expected counts.
TEST_FIXTURE(ParameterFixture, Setters_TellTheControllersUsersOfEachChangeOnly)
{
    const float nan = std::nanf("");
    const struct
    {
        const char* what;
        void (*set)(AnimatorControllerParameter&);
        // Notices expected from this one step: 0 when the value is the same, otherwise 1.
        std::size_t notices;
    } cases[] = {
        {"same name", [](AnimatorControllerParameter& p) { p.SetName(""); }, 0},
        {"new name", [](AnimatorControllerParameter& p) { p.SetName("Speed"); }, 1},
        {"case of the name", [](AnimatorControllerParameter& p) { p.SetName("speed"); }, 1},
        {"same type", [](AnimatorControllerParameter& p) { p.SetType(AnimatorControllerParameterTypeFloat); }, 0},
        {"same float", [](AnimatorControllerParameter& p) { p.SetDefaultFloat(0.0f); }, 0},
        {"new float", [](AnimatorControllerParameter& p) { p.SetDefaultFloat(0.5f); }, 1},
        {"NaN over a number", [](AnimatorControllerParameter& p) { p.SetDefaultFloat(std::nanf("")); }, 1},
        {"new type", [](AnimatorControllerParameter& p) { p.SetType(AnimatorControllerParameterTypeInt); }, 1},
        {"same int", [](AnimatorControllerParameter& p) { p.SetDefaultInt(0); }, 0},
        {"new int", [](AnimatorControllerParameter& p) { p.SetDefaultInt(-4); }, 1},
        {"trigger", [](AnimatorControllerParameter& p) { p.SetType(AnimatorControllerParameterTypeTrigger); }, 1},
        {"same bool", [](AnimatorControllerParameter& p) { p.SetDefaultBool(false); }, 0},
        {"new bool", [](AnimatorControllerParameter& p) { p.SetDefaultBool(true); }, 1},
    };
    for (const auto& c : cases)
    {
        const std::size_t before = Notices();
        c.set(parameter);
        CHECK_EQUAL(c.notices, Notices() - before);
        // Fails on purpose after a wrong count, so that the output names the case.
        if (c.notices != Notices() - before)
            CHECK_EQUAL("", c.what);
    }
    // NaN over NaN still counts as a change.
    AnimatorControllerParameter floats;
    floats.SetController(controller);
    floats.SetDefaultFloat(nan);
    // Taken after the first NaN has been stored, so only the NaN over NaN step is counted.
    const std::size_t before = Notices();
    floats.SetDefaultFloat(nan);
    CHECK_EQUAL(1u, Notices() - before);
    CHECK(std::isnan(floats.GetDefaultFloat()));
}

// Runs each type through all three setters and getters. Only the matching pair may work; the
// others must log, leave the zero default and send no notice.
TEST_FIXTURE(ParameterFixture, Defaults_OfAnotherTypeLogAndChangeNothing)
{
    const struct
    {
        AnimatorControllerParameterType type;
        bool floatOK, intOK, boolOK;
    } cases[] = {
        {AnimatorControllerParameterTypeFloat, true, false, false},
        {AnimatorControllerParameterTypeInt, false, true, false},
        {AnimatorControllerParameterTypeBool, false, false, true},
        {AnimatorControllerParameterTypeTrigger, false, false, true},
    };
    for (const auto& c : cases)
    {
        AnimatorControllerParameter p;
        p.SetType(c.type);
        // The controller is attached after SetType, so the type change isn't among the notices.
        p.SetController(controller);
        const std::size_t before = Notices();
        logtest::LogCapture capture;
        p.SetDefaultFloat(1.5f);
        p.SetDefaultInt(6);
        p.SetDefaultBool(true);
        // A refused set and a refused get both show up as 0 here; the log count below is what
        // proves that each was refused.
        CHECK_EQUAL(c.floatOK ? 1.5f : 0.0f, p.GetDefaultFloat());
        CHECK_EQUAL(c.intOK ? 6 : 0, p.GetDefaultInt());
        CHECK_EQUAL(c.boolOK, p.GetDefaultBool());
        // One refused set and one refused get per other kind.
        CHECK_EQUAL(4u, capture.Count());
        // Of the three setters only the one that fits the type stores a value, so exactly one
        // notice arrives.
        CHECK_EQUAL(1u, Notices() - before);
        const std::string text = capture.Text();
        // The three text checks mix set and get messages, so both verbs are covered.
        CHECK_EQUAL(!c.floatOK, text.find("Can't set DefaultFloat for a Parameter that is not of type "
                                          "AnimatorControllerParameterTypeFloat") != std::string::npos);
        CHECK_EQUAL(!c.intOK, text.find("Can't get DefaultInt for a Parameter that is not of type "
                                        "AnimatorControllerParameterTypeInt") != std::string::npos);
        CHECK_EQUAL(!c.boolOK, text.find("Can't get DefaultBool for a Parameter that is not of type "
                                         "AnimatorControllerParameterTypeBool or AnimatorControllerParameterTypeTrigger") !=
                                   std::string::npos);
    }
}

// The float 2.0 survives a change to Int and back. In between it reads as 0 and logs one error.
TEST_FIXTURE(ParameterFixture, TypeChange_KeepsTheOldDefaultUnreadable)
{
    parameter.SetDefaultFloat(2.0f);
    parameter.SetType(AnimatorControllerParameterTypeInt);
    logtest::LogCapture capture;
    CHECK_EQUAL(0.0f, parameter.GetDefaultFloat());
    CHECK_EQUAL(1u, capture.Count());
    parameter.SetType(AnimatorControllerParameterTypeFloat);
    CHECK_EQUAL(2.0f, parameter.GetDefaultFloat());
}

TEST_FIXTURE(ParameterFixture, ControllerThatIsGone_LeavesTheFieldsToChangeAlone)
{
    AnimatorController* gone = NewTestObject<AnimatorController>(false);
    parameter.SetController(gone);
    // The parameter still refers to the destroyed controller, and its setters must cope with a
    // reference that resolves to null.
    DestroySingleObject(gone);
    parameter.SetName("Jump");
    parameter.SetDefaultFloat(3.0f);
    CHECK_EQUAL("Jump", parameter.GetName());
    CHECK_EQUAL(3.0f, parameter.GetDefaultFloat());
    CHECK(parameter.GetController() == nullptr);
    // The recording user belongs to the fixture's own controller, which the parameter left before
    // the changes.
    CHECK_EQUAL(0u, Notices());
}

TEST_FIXTURE(ParameterFixture, Stream_PadsTheNameAndTheBoolAndReadsBack)
{
    parameter.SetName("Speed");
    parameter.SetType(AnimatorControllerParameterTypeBool);
    parameter.SetDefaultBool(true);
    // Both byte orders must give the same layout and read back to the same values.
    for (bool swap : {false, true})
    {
        const std::vector<std::uint8_t> bytes = kinetratest::RecordTestStream(parameter, swap);
        // Name 4 + 5 + 3, type, float, int, bool + 3, reference 4 + 8.
        REQUIRE CHECK_EQUAL(12u + 12u + 4u + 12u, bytes.size());
        // The OR is 0 only if all three bytes are. The length takes bytes 0 to 3 and "Speed" 4 to
        // 8, so 9 to 11 are padding.
        CHECK_EQUAL(0, bytes[9] | bytes[10] | bytes[11]);
        // The name ends at 12, then come type, float and int at 12, 16 and 20, which puts the bool
        // at 24, its padding at 25 to 27 and the controller reference at 28.
        CHECK_EQUAL(1, int(bytes[24]));
        CHECK_EQUAL(0, bytes[25] | bytes[26] | bytes[27]);
        AnimatorControllerParameter copy;
        kinetra::memory::ChainedAllocator unused(4096);
        kinetratest::RecordTestRead(bytes, swap, copy, unused);
        CHECK_EQUAL("Speed", copy.GetName());
        CHECK_EQUAL(AnimatorControllerParameterTypeBool, copy.GetType());
        CHECK(copy.GetDefaultBool());
        CHECK(copy.GetController() == controller);
    }
}

// Compares the native struct with the fields of the real script class first, because the
// conversions are only meaningful if both lay the fields out alike.
TEST_FIXTURE(ParameterScriptFixture, ScriptForm_MatchesTheScriptClassAndConvertsBothWays)
{
    MonoClass* klass = scripting_class_from_fullname("NorvoEngine.dll", "NorvoEngine", "AnimatorControllerParameter");
    REQUIRE CHECK(klass != nullptr);
    const struct
    {
        const char* field;
        std::size_t offset;
    } fields[] = {
        {"m_Name", offsetof(MonoAnimatorControllerParameter, name)},
        {"m_Type", offsetof(MonoAnimatorControllerParameter, type)},
        {"m_DefaultFloat", offsetof(MonoAnimatorControllerParameter, defaultFloat)},
        {"m_DefaultInt", offsetof(MonoAnimatorControllerParameter, defaultInt)},
        {"m_DefaultBool", offsetof(MonoAnimatorControllerParameter, defaultBool)},
    };
    for (const auto& f : fields)
    {
        MonoClassField* field = mono_class_get_field_from_name(klass, f.field);
        REQUIRE CHECK(field != nullptr);
        // Mono counts field offsets from the start of the object, header included, while the
        // native struct starts at the first field. With a 16-byte header, type is at 24 for Mono
        // and at 8 in the struct.
        CHECK_EQUAL(int(f.offset), int(mono_field_get_offset(field)) - int(sizeof(MonoObject)));
    }

    AnimatorController* controller = NewTestObject<AnimatorController>(true);
    AnimatorControllerParameter parameter;
    parameter.SetName("Mix");
    parameter.SetType(AnimatorControllerParameterTypeInt);
    parameter.SetDefaultInt(-9);
    MonoAnimatorControllerParameter mono = {};
    AnimatorControllerParameterToMono(parameter, mono);
    REQUIRE CHECK(mono.name != nullptr);
    CHECK_EQUAL("Mix", scripting_cpp_string_for(mono.name));
    // 3 is the value of AnimatorControllerParameterTypeInt.
    CHECK_EQUAL(3, mono.type);
    CHECK_EQUAL(-9, mono.defaultInt);
    CHECK_EQUAL(0, int(mono.defaultBool));

    mono.name = scripting_string_new("Lean");
    mono.type = AnimatorControllerParameterTypeFloat;
    mono.defaultFloat = 0.25f;
    AnimatorControllerParameter back;
    // Set before the conversion to show that ToCpp leaves the controller alone.
    back.SetController(controller);
    AnimatorControllerParameterToCpp(mono, back);
    CHECK_EQUAL("Lean", back.GetName());
    CHECK_EQUAL(AnimatorControllerParameterTypeFloat, back.GetType());
    CHECK_EQUAL(0.25f, back.GetDefaultFloat());
    CHECK(back.GetController() == controller);
}
}
