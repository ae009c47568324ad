/*
 * Fires messages at a behaviour player through a fake sender and compares the text that script
 * classes in a test assembly leave in a shared log. Taking the log as one string checks at once
 * which behaviours ran, in what order and with which arguments. The sender resolves a behaviour in
 * two steps: a key's range selects a run of indices, and each index selects an instance id. The
 * fixture fills both lists before a test starts, and a test then fires a message and takes the log
 * before firing the next.
 */
#include "Runtime/Animation/Director/StateMachineBehaviourPlayer.h"

#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/Director/IStateMachineBehaviourSender.h"
#include "Runtime/Animation/StateMachineBehaviourVectorDescription.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/object.h>

#include <string>
#include <vector>

using kinetra::statemachine::StateMachineMessage;
namespace sm = kinetra::statemachine;

namespace
{
// The result is the raw managed object, so each caller has to know the method's return type:
// Stopped is unboxed to a bool, Take is read as a string, and Reset's result is ignored.
MonoObject* CallStateLog(const char* method)
{
    ScriptingInvocation call(scriptmanagertest::GameClass("", "StateCallLog"), method);
    return call.Invoke();
}

// A controller playable's sending side over lists set by the test. Once a
// script reports that it took the controller away, the lists are freed as
// the controller's would be.
class TestSender : public IStateMachineBehaviourSender
{
public:
    bool IsInitialized() const override
    {
        // The flag is tested first, so a stopped sender stays stopped and the script is not asked
        // again. The lists are released from this const query, which is why the fields are
        // mutable.
        if (m_Initialized && *static_cast<bool*>(mono_object_unbox(CallStateLog("Stopped"))))
        {
            m_Initialized = false;
            m_Behaviours.clear_and_free();
            // Swapping with an empty vector gives the storage back, where clear() would keep it. A
            // range or pointer held across a behaviour call then refers to freed memory, not to
            // old entries that still look valid.
            std::vector<std::pair<StateKey, StateRange>>().swap(m_Description.m_StateMachineBehaviourRanges.m_Pairs);
            m_Description.m_StateMachineBehaviourIndices.clear_and_free();
        }
        return m_Initialized;
    }
    bool HasStateMachineBehaviour() const override { return !m_Behaviours.empty(); }
    const dynamic_array<int>& GetStateMachineBehaviours() const override { return m_Behaviours; }
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override { return m_Description; }

    // Ranges in key order, each over the given behaviour positions.
    void AddRange(std::uint32_t stateID, std::int32_t layer, const std::vector<std::uint32_t>& positions)
    {
        StateKey key;
        key.m_StateID = stateID;
        key.m_LayerIndex = layer;
        StateRange range;
        // Taken before the positions are appended, so the range starts where the previous one
        // ended. In the fixture the first range gets start 0 and count 3, the second start 3 and
        // count 1, the third start 4 and count 4.
        range.m_StartIndex = std::uint32_t(m_Description.m_StateMachineBehaviourIndices.size());
        range.m_Count = std::uint32_t(positions.size());
        for (std::uint32_t position : positions)
            m_Description.m_StateMachineBehaviourIndices.push_back(position);
        // Nothing is sorted here: the key order comes from the order of the calls, so a new range
        // has to be added at its place among the others.
        m_Description.m_StateMachineBehaviourRanges.m_Pairs.push_back({key, range});
    }

    mutable bool m_Initialized = true;
    mutable dynamic_array<int> m_Behaviours{kMemDynamicArray};
    mutable StateMachineBehaviourVectorDescription m_Description;
};

const std::uint32_t kRangeState = 0x1001u;
// The top bit makes this hash negative as the int32 of AnimatorStateInfo, while as an unsigned key
// it sorts after all the others. That is why its range is added last.
const std::uint32_t kHighState = 0x80000005u;
const std::uint32_t kDamagedState = 0x1002u;
const std::uint32_t kThrowingState = 0x1003u;
const std::uint32_t kMachine = 0x2001u;

struct PlayerFixture : TestFixtureBase
{
    PlayerFixture() : folder(scriptmanagertest::kValidGameAssembly), scope(scriptmanagertest::StandardAssemblyNames()), player(&sender)
    {
        scope.Reload();
        RegisterStateMachineBehaviourValidators();
        CallStateLog("Reset");
        // Positions: 0 A, 1 B, 2 C, 3 thrower, 4 id 0, 5 a missing object.
        for (const char* className : {"StateRecorderA", "StateRecorderB", "StateRecorderC", "StateThrower"})
            sender.m_Behaviours.push_back(Behaviour(className).GetInstanceID());
        sender.m_Behaviours.push_back(0);
        sender.m_Behaviours.push_back(0x7FFFFF10);
        sender.AddRange(kRangeState, 0, {0, 1, 2});
        sender.AddRange(kRangeState, 1, {2});
        // Four positions but one callable behaviour: 9 lies past the six entries, 4 holds id 0, 5
        // names no object, and 1 is B.
        sender.AddRange(kDamagedState, 0, {9, 4, 5, 1});
        sender.AddRange(kThrowingState, 0, {3, 1});
        sender.AddRange(kMachine, 0, {0, 2});
        sender.AddRange(kHighState, 0, {1});
    }

    MonoBehaviour& Behaviour(const char* className)
    {
        MonoBehaviour* behaviour = NewTestObject<MonoBehaviour>(true);
        behaviour->SetClass(scriptmanagertest::GameClass("", className));
        return *behaviour;
    }
    // Resolves the id stored in the list, so it is valid only for positions 0 to 3; the ids at 4
    // and 5 have no object to dereference.
    MonoBehaviour& At(std::size_t position) { return *PPtr<MonoBehaviour>(sender.m_Behaviours[position]); }

    // Taking the log also empties it, so each check sees just the calls made since the previous
    // one.
    static std::string Calls() { return scripting_cpp_string_for(reinterpret_cast<MonoString*>(CallStateLog("Take"))); }

    static AnimatorStateInfo Info(std::uint32_t fullPathHash)
    {
        AnimatorStateInfo info;
        // The cast keeps the bits: 0x80000005 becomes a negative int32 and converts back to the
        // same unsigned state id.
        info.m_FullPathHash = std::int32_t(fullPathHash);
        return info;
    }

    // Members are built in this order and destroyed in reverse, so the sender exists before the
    // player that points to it and outlives it.
    scriptmanagertest::DataFolder folder;
    scriptmanagertest::ManagerScope scope;
    TestSender sender;
    StateMachineBehaviourPlayer player;
};
} // namespace

SUITE(StateMachineBehaviourPlayerTests)
{
TEST_FIXTURE(PlayerFixture, Messages_ReachTheBehavioursOfTheirStateAndLayerInRangeOrder)
{
    const struct
    {
        bool state;
        std::uint32_t key;
        int layer;
        StateMachineMessage message;
        // The number after the colon is the layer for state messages and the path hash for state
        // machine messages: 0x2001 is 8193.
        const char* calls;
        bool result;
    } cases[] = {
        {true, kRangeState, 0, sm::kStateEnter, "A.enter:0 B.enter:0 C.enter:0", true},
        {true, kRangeState, 1, sm::kStateEnter, "C.enter:1", true},
        // The four-parameter form gets the playable (none here) as well.
        {true, kRangeState, 0, sm::kStateUpdate, "A.update:0:none B.update:0:none C.update:0:none", true},
        // Behaviours without the method are skipped.
        {true, kRangeState, 0, sm::kStateMove, "", false},
        {true, kHighState, 0, sm::kStateEnter, "B.enter:0", true},
        {true, kRangeState, 2, sm::kStateEnter, "", false},
        // Indices past the list, id 0 and missing objects are stepped over.
        {true, kDamagedState, 0, sm::kStateEnter, "B.enter:0", true},
        {false, kMachine, 0, sm::kStateMachineEnter, "A.machineEnter:8193 C.machineEnter:8193", true},
        {false, kMachine, 0, sm::kStateMachineExit, "A.machineExit:8193 C.machineExit:8193", true},
    };
    for (const auto& c : cases)
    {
        const bool result = c.state ? player.FireStateBehaviour(Info(c.key), c.layer, c.message)
                                    : player.FireStateMachineBehaviour(int(c.key), c.layer, c.message);
        CHECK_EQUAL(c.calls, Calls());
        CHECK_EQUAL(c.result, result);
    }
}

TEST_FIXTURE(PlayerFixture, BehaviourThatTakesTheControllerAway_EndsTheRange)
{
    CHECK(player.IsSenderEnabled());
    // The result is true although the range was cut short, because A returned normally before the
    // sender reported itself stopped. B and C are never reached.
    CHECK(player.FireStateBehaviour(Info(kRangeState), 0, sm::kStateExit));
    CHECK_EQUAL("A.exit:0", Calls());
    CHECK(!player.IsSenderEnabled());
    CHECK(!player.FireStateBehaviour(Info(kRangeState), 0, sm::kStateEnter));
    CHECK_EQUAL("", Calls());
}

TEST_FIXTURE(PlayerFixture, DisabledBehaviour_MissesMessagesUntilEnabledAgain)
{
    // Position 1 is B. The sender's lists stay the same throughout, so the enabled state has to be
    // read at each message and not remembered from the first.
    At(1).SetEnabled(false);
    player.FireStateBehaviour(Info(kRangeState), 0, sm::kStateEnter);
    CHECK_EQUAL("A.enter:0 C.enter:0", Calls());
    At(1).SetEnabled(true);
    player.FireStateBehaviour(Info(kRangeState), 0, sm::kStateEnter);
    CHECK_EQUAL("A.enter:0 B.enter:0 C.enter:0", Calls());
}

TEST_FIXTURE(PlayerFixture, ThrowingBehaviour_IsCalledAndLoggedEveryTimeAndTheRestStillRun)
{
    // The second round shows that a throw does not get the behaviour dropped or its error
    // silenced.
    for (int frame = 0; frame < 2; ++frame)
    {
        logtest::LogCapture capture;
        // True because B, which follows the thrower in the range, returned without throwing.
        CHECK(player.FireStateBehaviour(Info(kThrowingState), 0, sm::kStateUpdate));
        CHECK_EQUAL("thrower.update B.update:0:none", Calls());
        CHECK_EQUAL(1u, capture.Count());
        CHECK(capture.Text().find("state update failed") != std::string::npos);
    }
}

TEST_FIXTURE(PlayerFixture, UnknownMessage_IsReportedForEachBehaviourAndCallsNothing)
{
    logtest::LogCapture capture;
    // The range holds A, B and C, hence three reports below, each giving the id in hexadecimal.
    CHECK(!player.FireStateBehaviour(Info(kRangeState), 0, StateMachineMessage(0x80)));
    CHECK_EQUAL("", Calls());
    CHECK_EQUAL(3u, capture.Count());
    CHECK(capture.Text().find("Unknow Message ID: 80") != std::string::npos);
}

TEST_FIXTURE(PlayerFixture, Ranges_AreFoundByKeyOrEmpty)
{
    const StateKey keys[] = {{kHighState, 0}, {kDamagedState, 0}, {kRangeState, 3}};
    // A count covers every position in the range, including those that lead to no behaviour, so
    // the damaged state has 4. Layer 3 was never added and gives 0.
    const std::uint32_t counts[] = {1, 4, 0};
    for (int i = 0; i < 3; ++i)
        CHECK_EQUAL(counts[i], player.FindStateBehavioursRange(keys[i]).m_Count);
    CHECK(player.HasStateMachineBehaviour());
}
}
