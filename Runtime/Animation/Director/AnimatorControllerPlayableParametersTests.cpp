/*
 * Drives a controller playable's parameter, layer and warning calls against a small controller
 * assembled in memory. ParameterConstant builds the raw constant; ParameterFixture writes it to a
 * stream, reads it back into an AnimatorController and hands that to the playable, so queries run
 * on data that has been through loading. In the fixture's tests a parameter is addressed by the
 * CRC32 of its name, which has to agree between the constant, the name table and the call. The
 * last two tests use a bare playable instead, to pin down its neutral answers and the text of its
 * warnings.
 */
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerParameter.h"
#include "Runtime/Animation/testing/ControllerTestAsset.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

namespace
{
const std::string kLongLayerName = std::string(127, 'L');

// The size is passed explicitly, so the terminating null is not part of the hash. Callers cast the
// result to int for the playable's signed ids, which keeps the same 32 bits.
std::uint32_t Hash(const std::string& text)
{
    return kinetra::processCRC32(text.data(), text.size());
}

// Speed (float, default 1.5), Count (integer, default 3), Grounded (boolean,
// default true) and Jump (trigger), over two layers: "Base" and a layer
// named by the first 127 characters of a longer name.
struct ParameterConstant
{
    ParameterConstant() : allocator(4096)
    {
        using namespace kinetra;
        // The position in this list is the parameter's index, and names below runs in the same
        // order; a change to one needs the same change to the other.
        const std::uint32_t types[4] = {kValueFloat, kValueInt, kValueBool, kValueTrigger};
        ValueArrayConstant* values = CreateValueArrayConstant(types, 4, allocator);
        const char* names[4] = {"Speed", "Count", "Grounded", "Jump"};
        for (std::uint32_t i = 0; i < 4; ++i)
            values->m_ValueArray[i].m_ID = Hash(names[i]);
        ValueArray* defaults = CreateValueArray(values, allocator);
        // Defaults sit in one array per type, so Count is parameter 1 but still entry 0 of the
        // integers.
        defaults->m_FloatValues[0] = 1.5f;
        defaults->m_IntValues[0] = 3;
        // The 2 is Grounded's place among the parameters, while m_Index gives its place in the
        // boolean array. Jump's default is not set here, and the parameter test expects it to read
        // as false.
        defaults->m_BoolValues[values->m_ValueArray[2].m_Index] = true;

        // One state in one machine is enough, because no test here evaluates the playable.
        statemachine::StateConstant* idle = statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, nullptr, 0,
                                                                              0x5001u, 0x5001u, 0x5001u, 0, true, allocator);
        statemachine::StateMachineConstant* machine = statemachine::CreateStateMachineConstant(&idle, 1, 0, nullptr, 0, nullptr, 0, 1, allocator);
        animation::LayerConstant* layers[2] = {animation::CreateLayerConstant(0, 0, allocator), animation::CreateLayerConstant(0, 0, allocator)};
        // A layer carries only the hash of its name. The text comes from the fixture's name table,
        // so a layer added here needs an entry there too.
        layers[0]->m_Binding = Hash("Base");
        layers[1]->m_Binding = Hash(kLongLayerName);
        // Neither 0 nor 1, so the weight test can tell a value read from the constant from the
        // fallbacks a playable without a controller returns.
        layers[1]->m_DefaultWeight = 0.5f;
        constant = animation::CreateControllerConstant(2, layers, 1, &machine, values, defaults, allocator);
    }

    // The constant and all it points to are allocated here, so it may be used only while this
    // struct is alive.
    kinetra::memory::ChainedAllocator allocator;
    kinetra::animation::ControllerConstant* constant = nullptr;
};

struct ParameterFixture : TestFixtureBase
{
    ParameterFixture()
    {
        lists.clips.push_back(NewTestObject<AnimationClip>(true)->GetInstanceID());
        // Table from hash back to text, needed to report parameter and layer names.
        for (const char* name : {"Speed", "Count", "Grounded", "Jump", "Base"})
            lists.tos.push_back({Hash(name), name});
        lists.tos.push_back({Hash(kLongLayerName), kLongLayerName});
        controller = NewTestObject<AnimatorController>(true);
        controllertest::ReadObjectStream(*controller, controllertest::WriteControllerAsset(false, "Params", 4096, built.constant, lists), false);
        // The controller is read first, then awakened as a loaded object, and only then given to
        // the playable.
        controller->AwakeFromLoad(kAwakeLoadedFromFile);
        playable.SetAnimatorController(controller);
    }
    ~ParameterFixture() override
    {
        // Runs before any member or the base fixture is destroyed, so the playable lets go of the
        // controller while both still exist.
        playable.SetAnimatorController(nullptr);
    }

    // Marks Speed as driven by a curve in the controller's binding set.
    bool DriveSpeedByACurve()
    {
        kinetra::animation::AnimationSet* set = controller->GetAnimationSetBindings() != nullptr ? controller->GetAnimationSetBindings()->set : nullptr;
        // The curve array is indexed by the parameter's place in the value array, not by its hash.
        // Speed is the first value, so entry 0 is the one changed.
        const int index = kinetra::FindValueIndex(playable.GetMemory().m_ControllerConstant->m_Values.Get(), Hash("Speed"));
        if (set == nullptr || set->m_ParameterCurveIndexArray == nullptr || index < 0 || std::uint32_t(index) >= set->m_ParameterCount)
            return false;
        set->m_ParameterCurveIndexArray[index] = 0;
        return true;
    }

    // Members are destroyed in reverse order, so the playable goes before the lists and the
    // constant that the controller was written from.
    ParameterConstant built;
    controllertest::ControllerAssetLists lists;
    AnimatorController* controller = nullptr;
    AnimatorControllerPlayable playable;
};
} // namespace

SUITE(AnimatorControllerPlayableParameters)
{
TEST_FIXTURE(ParameterFixture, ReadsAndWritesCheckPresenceThenType_BooleansAndTriggersShareTheirCalls)
{
    enum Op
    {
        kSetFloat,
        kSetInt,
        kSetBool,
        kSetTrigger,
        kResetTrigger
    };
    const struct
    {
        Op op;
        const char* name;
        // One float serves every operation: SetInteger gets it cast to int, SetBool gets whether
        // it differs from zero, and the trigger calls ignore it.
        float value;
        int expected;
    } writes[] = {
        {kSetFloat, "Speed", 2.5f, kGetSetSuccess},     {kSetInt, "Count", 7.0f, kGetSetSuccess},
        {kSetBool, "Jump", 1.0f, kGetSetSuccess},       {kSetTrigger, "Grounded", 0.0f, kGetSetSuccess},
        {kSetFloat, "Count", 9.0f, kGetSetTypeMismatch}, {kSetInt, "Speed", 9.0f, kGetSetTypeMismatch},
        {kSetBool, "Speed", 1.0f, kGetSetTypeMismatch}, {kSetTrigger, "Count", 0.0f, kGetSetTypeMismatch},
        {kSetFloat, "Missing", 9.0f, kGetSetParameterNotFound}, {kResetTrigger, "Missing", 0.0f, kGetSetParameterNotFound},
    };
    for (const auto& write : writes)
    {
        const int id = int(Hash(write.name));
        int result = 0;
        switch (write.op)
        {
            case kSetFloat: result = playable.SetFloat(id, write.value); break;
            case kSetInt: result = playable.SetInteger(id, int(write.value)); break;
            case kSetBool: result = playable.SetBool(id, write.value != 0.0f); break;
            case kSetTrigger: result = playable.SetTrigger(id); break;
            case kResetTrigger: result = playable.ResetTrigger(id); break;
        }
        CHECK_EQUAL(write.expected, result);
    }

    float speed = 0.0f;
    int count = 0;
    bool jump = false, grounded = false;
    CHECK_EQUAL(kGetSetSuccess, playable.GetFloat(int(Hash("Speed")), speed));
    CHECK_EQUAL(kGetSetSuccess, playable.GetInteger(int(Hash("Count")), count));
    CHECK_EQUAL(kGetSetSuccess, playable.GetBool(int(Hash("Jump")), jump));
    CHECK_EQUAL(kGetSetSuccess, playable.GetBool(int(Hash("Grounded")), grounded));
    // The refused writes in the table all came later and used 9, so 2.5 and 7 also show that a
    // type mismatch leaves the stored value alone.
    CHECK_EQUAL(2.5f, speed);
    CHECK_EQUAL(7, count);
    CHECK(jump);
    CHECK(grounded);
    // Grounded is a boolean, yet ResetTrigger accepts it and sets it to false.
    CHECK_EQUAL(kGetSetSuccess, playable.ResetTrigger(int(Hash("Grounded"))));
    CHECK_EQUAL(kGetSetSuccess, playable.GetBool(int(Hash("Grounded")), grounded));
    CHECK(!grounded);

    // Failed reads clear the output.
    count = 99;
    CHECK_EQUAL(kGetSetTypeMismatch, playable.GetInteger(int(Hash("Speed")), count));
    CHECK_EQUAL(0, count);
    // Preloaded with 99 so that a read which left its output untouched would be noticed.
    speed = 99.0f;
    CHECK_EQUAL(kGetSetParameterNotFound, playable.GetFloat(int(Hash("Missing")), speed));
    CHECK_EQUAL(0.0f, speed);
    CHECK(playable.HasParameter(int(Hash("Jump"))));
    CHECK(!playable.HasParameter(int(Hash("Missing"))));
}

TEST_FIXTURE(ParameterFixture, CurveDrivenParameter_RefusesWritesButReads)
{
    // Stops the test on failure, since everything after it depends on Speed being marked.
    REQUIRE CHECK(DriveSpeedByACurve());
    const int speed = int(Hash("Speed"));
    CHECK_EQUAL(kGetSetControlledByCurve, playable.SetFloat(speed, 4.0f));
    // Checked before the type.
    CHECK_EQUAL(kGetSetControlledByCurve, playable.SetInteger(speed, 4));
    CHECK_EQUAL(kGetSetControlledByCurve, playable.ParameterControlledByCurve(speed));
    // The result is a code, not a yes or no: success means the parameter exists and no curve
    // drives it.
    CHECK_EQUAL(kGetSetSuccess, playable.ParameterControlledByCurve(int(Hash("Count"))));
    CHECK_EQUAL(kGetSetParameterNotFound, playable.ParameterControlledByCurve(int(Hash("Missing"))));
    float value = 0.0f;
    CHECK_EQUAL(kGetSetSuccess, playable.GetFloat(speed, value));
    // Still the default, so neither refused write of 4 got through.
    CHECK_EQUAL(1.5f, value);
}

TEST_FIXTURE(ParameterFixture, Parameters_CarryNameTypeAndTheConstantsDefault)
{
    const std::vector<AnimatorControllerParameter> parameters = playable.GetParameters();
    // The indexing below relies on four entries, so a wrong count ends the test here.
    REQUIRE CHECK_EQUAL(4u, parameters.size());
    const char* names[4] = {"Speed", "Count", "Grounded", "Jump"};
    const AnimatorControllerParameterType types[4] = {AnimatorControllerParameterTypeFloat, AnimatorControllerParameterTypeInt,
                                                      AnimatorControllerParameterTypeBool, AnimatorControllerParameterTypeTrigger};
    for (int i = 0; i < 4; ++i)
    {
        CHECK_EQUAL(names[i], std::string(parameters[i].GetName()));
        CHECK_EQUAL(int(types[i]), int(parameters[i].GetType()));
    }
    CHECK_EQUAL(1.5f, parameters[0].GetDefaultFloat());
    CHECK_EQUAL(3, parameters[1].GetDefaultInt());
    CHECK(parameters[2].GetDefaultBool());
    CHECK(!parameters[3].GetDefaultBool());
    CHECK_EQUAL("Jump", std::string(playable.ResolveHash(int(Hash("Jump"))).c_str()));
}

TEST_FIXTURE(ParameterFixture, Layers_AreNamedWeighedAndFoundByTheFirst127Characters)
{
    CHECK_EQUAL(2, playable.GetLayerCount());
    CHECK_EQUAL("Base", std::string(playable.GetLayerName(0).c_str()));
    CHECK_EQUAL(0, playable.GetLayerIndex("Base"));
    // 127 characters plus 73 make a name of 200, which must still find the layer stored under the
    // first 127.
    CHECK_EQUAL(1, playable.GetLayerIndex(kLongLayerName + std::string(73, 'x')));
    CHECK_EQUAL(-1, playable.GetLayerIndex("Upper"));

    CHECK_EQUAL(0.5f, playable.GetLayerWeight(1));
    playable.SetLayerWeight(1, 0.25f);
    CHECK_EQUAL(0.25f, playable.GetLayerWeight(1));

    // Opened only now, so the count of three covers just the calls below: weight 5, weight -1 and
    // name 2, the first index past the two layers.
    logtest::LogCapture capture;
    CHECK_EQUAL(0.0f, playable.GetLayerWeight(5));
    playable.SetLayerWeight(-1, 0.75f);
    CHECK_EQUAL("", std::string(playable.GetLayerName(2).c_str()));
    CHECK_EQUAL(3u, capture.Count());
    CHECK(capture.Text().find("Invalid Layer Index '5'") != std::string::npos);
    CHECK(capture.Text().find("Invalid Layer Index '-1'") != std::string::npos);
}

TEST(WithoutController_EveryQueryIsNeutralAndSilent)
{
    AnimatorControllerPlayable playable;
    logtest::LogCapture capture;
    float value = 5.0f;
    CHECK_EQUAL(kGetSetNotInitialized, playable.SetFloat(1, 1.0f));
    CHECK_EQUAL(kGetSetNotInitialized, playable.GetFloat(1, value));
    CHECK_EQUAL(0.0f, value);
    CHECK_EQUAL(kGetSetNotInitialized, playable.SetTrigger(1));
    CHECK_EQUAL(kGetSetNotInitialized, playable.ParameterControlledByCurve(1));
    CHECK(!playable.HasParameter(1));
    CHECK(playable.GetParameters().empty());
    CHECK_EQUAL("", std::string(playable.ResolveHash(1).c_str()));
    CHECK_EQUAL(0, playable.GetLayerCount());
    CHECK_EQUAL(-1, playable.GetLayerIndex("Base"));
    // Without a controller layer 0 still reports full weight, while other layers report 0.
    CHECK_EQUAL(1.0f, playable.GetLayerWeight(0));
    CHECK_EQUAL(0.0f, playable.GetLayerWeight(3));
    // Unlike a bad layer index on a loaded controller, these calls must not log anything.
    CHECK_EQUAL(0u, capture.Count());
}

TEST(ParameterReports_OneWarningPerBitInOrder)
{
    // Results are bit masks, so one value can ask for several warnings. The lines are listed in
    // the order they must appear, whatever the order of the operands.
    const struct
    {
        int result;
        std::vector<std::string> lines;
    } cases[] = {
        {kGetSetTypeMismatch | kGetSetParameterNotFound, {"Parameter type 'Speed' does not match.", "Parameter 'Speed' does not exist."}},
        {kGetSetNotInitialized | kGetSetControlledByCurve, {"Animator has not been initialized.", "Parameter 'Speed' is controlled by a curve."}},
        {kGetSetSuccess, {}},
    };
    AnimatorControllerPlayable playable;
    for (const auto& test : cases)
    {
        // A fresh capture for each case keeps earlier warnings out of its count.
        logtest::LogCapture capture;
        playable.ValidateParameterString(test.result, "Speed");
        const std::vector<logtest::CapturedLine> lines = capture.Lines();
        // The loop runs over the captured lines but also indexes the expected ones, so the two
        // sizes must match first.
        REQUIRE CHECK_EQUAL(test.lines.size(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            CHECK(lines[i].text.find(test.lines[i]) != std::string::npos);
            CHECK_EQUAL(int(LogType_Warning), int(lines[i].type));
        }
    }
    logtest::LogCapture capture;
    // With no name at hand the id itself is printed, as a signed number.
    playable.ValidateParameterID(kGetSetParameterNotFound, -5);
    CHECK(capture.Text().find("Parameter 'Hash -5' does not exist.") != std::string::npos);
}
}
