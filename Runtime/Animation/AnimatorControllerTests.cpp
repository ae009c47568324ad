/*
 * Tests how an animator controller is read from a stream, written back, woken and cleared, and how
 * it answers lookups of names and behaviours. The fixtures fill a set of lists and a constant,
 * write them as asset bytes in either byte order and load those bytes into a fresh controller.
 * Loading does not awaken the controller, so tests that need clip bindings or messages from clips
 * call AwakeFromLoad themselves. Damaged, truncated and older data is built on purpose, and a log
 * capture opened before the load counts the errors it causes.
 */
#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/testing/ControllerTestAsset.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

using namespace controllertest;

namespace
{
// Holds the source data of a small valid controller. Tests change the lists first and then call
// Asset, which writes whatever the lists hold at that moment.
struct ControllerAssetFixture : TestFixtureBase
{
    ControllerAssetFixture()
    {
        clips[0] = NewTestObject<AnimationClip>(true);
        clips[1] = NewTestObject<AnimationClip>(true);
        lists.tos = TestControllerNames();
        // Clips are stored as instance IDs, so the objects must exist before the lists are filled.
        lists.clips = {clips[0]->GetInstanceID(), clips[1]->GetInstanceID()};
        // Stored out of key order on purpose: readers keep it.
        lists.ranges = {{kBlendState, 0, 0, 2}, {kIdleState, 1, 2, 1}};
        // The ranges above split these three entries: the pair 0, 2 covers the entries 1 and 0 for
        // the blend state, and 2, 1 covers the last entry for the idle state. The values index the
        // two behaviours below, which are null references.
        lists.indices = {1, 0, 1};
        lists.behaviours = {0, 0};
    }

    // The swap flag must match the one the bytes were written with. Awake is left to the caller,
    // so a test can look at the controller between reading and building.
    AnimatorController* Load(const std::vector<std::uint8_t>& bytes, bool swap)
    {
        AnimatorController* controller = NewTestObject<AnimatorController>(true);
        ReadObjectStream(*controller, bytes, swap);
        return controller;
    }

    // The size is only the number stored in the stream, not a measurement of the constant, which
    // lets tests compare it with what the controller reports.
    std::vector<std::uint8_t> Asset(bool swap, std::uint32_t size = 2048) { return WriteControllerAsset(swap, "Hero", size, source.constant, lists); }

    TestControllerConstant source;
    AnimationClip* clips[2] = {};
    ControllerAssetLists lists;
};

// A controller whose behaviour list holds script components of the test
// game, made as a file would reference them.
struct ControllerBehaviourFixture : ControllerAssetFixture
{
    // The members are built in the order of their declaration, so the data folder is there before
    // the manager scope and outlives it. Reload runs last, and the helpers that look up game
    // classes depend on it.
    ControllerBehaviourFixture() : folder(scriptmanagertest::kValidGameAssembly), scope(scriptmanagertest::StandardAssemblyNames())
    {
        scope.Reload();
    }

    // A null class name leaves the behaviour without a class, which gives the tests a live object
    // that matches no class query.
    MonoBehaviour& Behaviour(const char* className)
    {
        MonoBehaviour* behaviour = NewTestObject<MonoBehaviour>(true);
        if (className != nullptr)
            behaviour->SetClass(scriptmanagertest::GameClass("", className));
        return *behaviour;
    }

    // Registers the script under the game assembly and wakes it as an object created by code, so a
    // behaviour can refer to it without an asset being loaded.
    MonoScript& Script(const char* className)
    {
        MonoScript* script = NewTestObject<MonoScript>(true);
        script->InitializeAndRegisterScript(NorvoStr(), NorvoStr(className), NorvoStr(""), NorvoStr("Assembly-CSharp.dll"), false);
        script->AwakeFromLoad(kAwakeCreatedByCode);
        return *script;
    }

    // Replaces only the behaviour list; the clips, names and ranges stay those of the base
    // fixture.
    AnimatorController& WithBehaviours(const std::vector<int>& behaviours)
    {
        lists.behaviours = behaviours;
        return *Load(Asset(false), false);
    }

    scriptmanagertest::DataFolder folder;
    scriptmanagertest::ManagerScope scope;
};

// Reaches into the constant itself, so writing through the reference changes the data that is
// serialized next. The fixed indices fit only a constant shaped like the test one: a second state
// whose first blend tree has at least three nodes.
kinetra::animation::BlendTreeNodeConstant& BlendLeaf(kinetra::animation::ControllerConstant& constant)
{
    return *constant.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantArray[0]->m_NodeArray[2];
}
} // namespace

SUITE(AnimatorControllerTests)
{
TEST_FIXTURE(ControllerAssetFixture, Stream_RoundTripsToTheSameBytesFromEitherByteOrder)
{
    // The native bytes are the expected output of both passes. A swapped asset must therefore be
    // turned into native order while reading, as writing it back swapped would fail the last
    // check.
    const std::vector<std::uint8_t> native = Asset(false);
    for (int swap = 0; swap < 2; ++swap)
    {
        AnimatorController& controller = *Load(Asset(swap != 0), swap != 0);
        // REQUIRE ends the test here if the constant is missing, before the lines below
        // dereference it.
        REQUIRE CHECK(controller.GetAsset() != nullptr);
        CHECK_EQUAL("Hero", controller.GetName());
        CHECK_EQUAL(2048u, controller.GetControllerSize());
        CHECK_EQUAL(2u, controller.GetAsset()->m_LayerCount);
        CHECK_EQUAL(kUpperLayer, controller.GetAsset()->m_LayerArray[1]->m_Binding);
        CHECK_EQUAL(4u, controller.GetAsset()->m_Values->m_Count);
        CHECK_EQUAL(2u, controller.GetAnimationClips().size());
        // Comparing the second clip, and not just the count, shows that the order of the
        // references survives.
        CHECK_EQUAL(clips[1]->GetInstanceID(), controller.GetAnimationClips()[1].GetInstanceID());
        const auto& ranges = controller.GetStateMachineBehaviourVectorDescription().m_StateMachineBehaviourRanges.m_Pairs;
        REQUIRE CHECK_EQUAL(2u, ranges.size());
        // The blend state is still first, as it was stored, so the ranges were not sorted while
        // being read.
        CHECK_EQUAL(kBlendState, ranges[0].first.m_StateID);
        CHECK_EQUAL(2u, ranges[0].second.m_Count);
        CHECK_EQUAL(3u, controller.GetStateMachineBehaviourVectorDescription().m_StateMachineBehaviourIndices.size());
        CHECK_EQUAL(2u, controller.GetBehaviours().size());
        CHECK(WriteObjectStream(controller) == native);
    }
}

TEST_FIXTURE(ControllerAssetFixture, StringFromID_AnswersStoredTextsFirstOfEqualKeysAndEmptyForOthers)
{
    // Adds a second text under a key that is already there. The lookup must go on giving "Idle",
    // so the first entry wins.
    lists.tos.push_back({kIdleState, "Shadowed"});
    AnimatorController& controller = *Load(Asset(false), false);
    const struct
    {
        std::uint32_t id;
        const char* text;
    } cases[] = {{kIdleState, "Idle"}, {kBlendParam, "Mix"}, {kUpperLayer, "Upper"}, {0x9999u, ""}, {0u, ""}};
    for (const auto& c : cases)
        CHECK_EQUAL(c.text, controller.StringFromID(c.id).c_str());
}

TEST_FIXTURE(ControllerAssetFixture, StoredSize_ReservesOneChunkBoundedByTheDataAndSwappedFirst)
{
    // A stored size of 0 falls back to a chunk of 4096 bytes, while 400 is used as it is. Read
    // without swapping, 400 (0x190) would come out as 0x90010000, so the swapped rows show that
    // the size is converted before it is used to reserve memory.
    const struct
    {
        std::uint32_t size;
        bool swap;
        std::size_t firstChunk;
    } cases[] = {{0, false, 4096}, {0, true, 4096}, {400, false, 400}, {400, true, 400}};
    for (const auto& c : cases)
    {
        // An empty constant fits in any first chunk.
        AnimatorController& controller = *Load(WriteControllerAsset(c.swap, "Hero", c.size, nullptr, ControllerAssetLists()), c.swap);
        REQUIRE CHECK(controller.GetAsset() != nullptr);
        CHECK_EQUAL(c.size, controller.GetControllerSize());
        // With a single chunk, the tail is also the first chunk, so its capacity is the size that
        // was reserved at the start.
        CHECK_EQUAL(1u, controller.GetControllerAllocator().GetChunkCount());
        CHECK_EQUAL(c.firstChunk, controller.GetControllerAllocator().GetTailCapacity());
    }
    // A damaged size reserves no more than the data left could fill.
    const std::vector<std::uint8_t> bytes = WriteControllerAsset(false, "Hero", 0x7FFFFFF0u, nullptr, ControllerAssetLists());
    AnimatorController& controller = *Load(bytes, false);
    REQUIRE CHECK(controller.GetAsset() != nullptr);
    // The stored size asks for almost 2 GiB, yet the chunk may be at most eight times the length
    // of the whole stream. The load itself still succeeds, because the empty constant needs little
    // room.
    CHECK(controller.GetControllerAllocator().GetTailCapacity() <= 8 * bytes.size());
}

TEST_FIXTURE(ControllerAssetFixture, EmptyController_WritesAnEmptyConstantThatReadsBack)
{
    AnimatorController& empty = *NewTestObject<AnimatorController>(true);
    empty.SetName("Hero");
    const std::vector<std::uint8_t> written = WriteObjectStream(empty);
    CHECK(written == WriteControllerAsset(false, "Hero", 0, nullptr, ControllerAssetLists()));
    // Writing must not create a constant as a side effect: the controller that was never loaded
    // still has none.
    CHECK(empty.GetAsset() == nullptr);
    AnimatorController& copy = *Load(written, false);
    // After reading, the constant exists with zero counts, so an empty constant and a missing one
    // are different states.
    REQUIRE CHECK(copy.GetAsset() != nullptr);
    CHECK_EQUAL(0u, copy.GetAsset()->m_LayerCount);
    CHECK_EQUAL(0u, copy.GetAsset()->m_StateMachineCount);
}

// Each case moves one index out of its range. Loading must then reject the whole constant, as
// later code would follow these indices into the arrays.
TEST_FIXTURE(ControllerAssetFixture, IndexPointingNowhere_DropsTheConstantWithOneError)
{
    const struct
    {
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // needs no wrapper type.
        void (*damage)(kinetra::animation::ControllerConstant&);
    } cases[] = {
        {[](kinetra::animation::ControllerConstant& c) { c.m_LayerArray[1]->m_StateMachineIndex = 3; }},
        {[](kinetra::animation::ControllerConstant& c) { c.m_LayerArray[0]->m_StateMachineMotionSetIndex = 1; }},
        {[](kinetra::animation::ControllerConstant& c) { BlendLeaf(c).m_ClipID = 2; }},
        {[](kinetra::animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_DefaultState = 3; }},
    };
    for (const auto& c : cases)
    {
        // A fresh constant for each case keeps the damage of one from reaching the next. For the
        // leaf case, the asset has two clips, so the indices 0 and 1 are valid and 2 is the first
        // one past the end.
        TestControllerConstant damaged;
        c.damage(*damaged.constant);
        const std::vector<std::uint8_t> bytes = WriteControllerAsset(false, "Hero", 2048, damaged.constant, lists);
        logtest::LogCapture capture;
        AnimatorController& controller = *Load(bytes, false);
        CHECK_EQUAL(1u, capture.Count());
        CHECK(capture.Text().find("animator controller 'Hero' is damaged") != std::string::npos);
        CHECK(controller.GetAsset() == nullptr);
        // No chunk may remain, so the memory of the rejected constant is given back as well as the
        // pointer cleared.
        CHECK_EQUAL(0u, controller.GetControllerAllocator().GetChunkCount());
        // The lists behind the constant are still read; awake builds nothing.
        CHECK_EQUAL(2u, controller.GetAnimationClips().size());
        controller.AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK(controller.GetAnimationSetBindings() == nullptr);
    }
}

TEST_FIXTURE(ControllerAssetFixture, TruncatedStream_IsReportedOnceAndLeavesNoConstant)
{
    const std::vector<std::uint8_t> whole = Asset(false);
    // One cut falls in the middle of the stream, the other eight bytes past the start of the size
    // field, which is shortly after the size has been read. The offset depends on the name, so it
    // must be asked for with the name the asset was written with.
    for (std::size_t keep : {whole.size() / 2, ControllerSizeOffset("Hero") + 8})
    {
        const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + std::ptrdiff_t(keep));
        logtest::LogCapture capture;
        AnimatorController& controller = *Load(bytes, false);
        // Running out of data affects each later read too, but only one message may be logged for
        // the load.
        CHECK_EQUAL(1u, capture.Count());
        CHECK(controller.GetAsset() == nullptr);
    }
}

TEST_FIXTURE(ControllerAssetFixture, AwakeFromLoad_BuildsBindingsOnceAndOnlyForALoadedConstant)
{
    AnimatorController& never = *NewTestObject<AnimatorController>(true);
    never.AwakeFromLoad(kAwakeLoadedFromFile);
    CHECK(never.GetAnimationSetBindings() == nullptr);
    // Without a constant, awake must not enter the controller in the user list of a clip either.
    CHECK_EQUAL(0u, clips[0]->GetUserList().size());

    AnimatorController& controller = *Load(Asset(false), false);
    CHECK(controller.GetAnimationSetBindings() == nullptr);
    controller.AwakeFromLoad(kAwakeLoadedFromFile);
    NorvoEngine::Animation::AnimationSetBindings* built = controller.GetAnimationSetBindings();
    CHECK(built != nullptr);
    // The chunk count is noted after the first awake. If the second awake built the bindings
    // again, the pointer, this count or the clips' user lists would show it.
    const std::size_t chunks = controller.GetControllerAllocator().GetChunkCount();
    controller.AwakeFromLoad(kAwakeLoadedFromFile);
    CHECK(controller.GetAnimationSetBindings() == built);
    CHECK_EQUAL(chunks, controller.GetControllerAllocator().GetChunkCount());
    // One entry per clip matters because a clip sends its messages through this list: a second
    // entry would notify the controller twice.
    CHECK_EQUAL(1u, clips[0]->GetUserList().size());
    CHECK_EQUAL(1u, clips[1]->GetUserList().size());

    // Cleared, the same controller reads and builds anew.
    controller.ClearAsset();
    CHECK(controller.GetAsset() == nullptr);
    CHECK(controller.GetAnimationSetBindings() == nullptr);
    CHECK(controller.GetTOS().empty());
    CHECK(controller.GetAnimationClips().empty());
    // Clearing drops the constant, the bindings, the names and the clips, but the size read from
    // the stream stays.
    CHECK_EQUAL(2048u, controller.GetControllerSize());
    ReadObjectStream(controller, Asset(false), false);
    controller.AwakeFromLoad(kAwakeLoadedFromFile);
    CHECK(controller.GetAsset() != nullptr);
    CHECK(controller.GetAnimationSetBindings() != nullptr);
}

TEST_FIXTURE(ControllerAssetFixture, ClipChange_ReachesEachUserExactlyOnce)
{
    messagetest::ScopedMessageHandler handler;
    AnimatorController::RegisterMessageCallbacks();
    // The handler adds a C to a component's record for each controller message, so the length of
    // the record counts the deliveries. The class ID must be that of the test components below,
    // and the callbacks are registered before Build.
    handler.Register(ClassIDType(95), kDidModifyAnimatorController, &messagetest::Record<'C'>);
    handler.Build();

    AnimatorController& controller = *Load(Asset(false), false);
    // Awake enters the controller in the user lists of its clips. Without it, the messages sent
    // below would not reach the controller or its users.
    controller.AwakeFromLoad(kAwakeLoadedFromFile);
    auto& first = *NewTestObject<messagetest::TestComponent<95>>(true);
    auto& second = *NewTestObject<messagetest::TestComponent<95>>(true);
    UserListNode firstNode(&first), secondNode(&second);
    controller.GetUsers().AddUser(firstNode);
    controller.GetUsers().AddUser(secondNode);

    clips[0]->GetUserList().SendMessage(kDidModifyMotion);
    CHECK_EQUAL("C", messagetest::CallbacksOf(first));
    CHECK_EQUAL("C", messagetest::CallbacksOf(second));
    // A deleted clip is passed on as the same controller message as a changed one, so the record
    // grows from C to CC.
    clips[1]->GetUserList().SendMessage(kDidDeleteMotion);
    CHECK_EQUAL("CC", messagetest::CallbacksOf(first));
    // Nothing is rebuilt on either message.
    CHECK(controller.GetAsset() != nullptr);
}

TEST_FIXTURE(ControllerAssetFixture, OlderRecords_ReadByNameWithLeafInfoClipIndicesAndNodeThresholds)
{
    kinetra::animation::ControllerConstant::InitializeClass();
    kinetra::statemachine::StateConstant::InitializeClass();
    // These ids lie far above the clip indices 0 to 3, so a leaf that was not remapped cannot pass
    // for a correct one.
    const std::uint32_t A = 0xA1u, B = 0xB2u, C = 0xC3u;
    OlderControllerAsset older;
    older.name = "Veteran";
    older.tos = TestControllerNames();
    for (int i = 0; i < 4; ++i)
        older.clips.push_back(NewTestObject<AnimationClip>(true)->GetInstanceID());
    // Two motion sets; a leaf named nowhere keeps its id.
    older.states.push_back({kBlendState, {0, 0}, {{{A, B}, 0}, {{C}, 2}}, {C, B, A, 3}, {0.0f, 1.0f, 2.0f, 3.0f}, 0.25f});
    // One motion set: the second leaf info (which would name clip 3) is past it.
    older.states.push_back({kIdleState, {0}, {{{2}, 0}, {{0}, 3}}, {2, 0}, {-1.0f, 1.0f}, 0.0f});
    // No leaf infos: nothing is remapped.
    older.states.push_back({kEmptyState, {0}, {}, {1}, {0.5f}, 0.0f});
    // A leaf's clip is the offset of the info that lists its id plus its position there. In the
    // first state A is 0 + 0, B is 0 + 1 and C is 2 + 0, so the leaves C, B, A, 3 become 2, 1, 0,
    // 3. In the second, id 2 becomes 0, and id 0 stays 0 instead of becoming 3.
    const struct
    {
        std::uint32_t leaves[4];
        std::uint32_t leafCount;
        std::uint32_t motionSets;
    } expected[] = {{{2, 1, 0, 3}, 4, 2}, {{0, 0}, 2, 1}, {{1}, 1, 1}};

    for (bool swap : {false, true})
    {
        // The tree describes the fields that were written, and the reader finds them by name
        // through it, so each pass needs its own tree and bytes.
        TypeTree tree(kMemTypeTree);
        std::vector<std::uint8_t> bytes;
        WriteOlderControllerAsset(older, swap, tree, bytes);
        AnimatorController& controller = *NewTestObject<AnimatorController>(true);
        ReadObjectByName(controller, tree, bytes, swap);
        REQUIRE CHECK(controller.GetAsset() != nullptr);
        CHECK_EQUAL("Veteran", controller.GetName());
        CHECK_EQUAL("Blend", controller.StringFromID(kBlendState).c_str());
        CHECK_EQUAL(4u, controller.GetAnimationClips().size());
        const kinetra::animation::ControllerConstant& constant = *controller.GetAsset();
        REQUIRE CHECK_EQUAL(1u, constant.m_LayerCount);
        CHECK_EQUAL(kBaseLayer, constant.m_LayerArray[0]->m_Binding);
        REQUIRE CHECK_EQUAL(1u, constant.m_StateMachineCount);
        const kinetra::statemachine::StateMachineConstant& machine = *constant.m_StateMachineArray[0];
        REQUIRE CHECK_EQUAL(3u, machine.m_StateConstantCount);
        for (std::uint32_t s = 0; s < 3; ++s)
        {
            const kinetra::statemachine::StateConstant& state = *machine.m_StateConstantArray[s];
            CHECK_EQUAL(older.states[s].nameID, state.m_PathID);
            CHECK_EQUAL(older.states[s].cycleOffset, state.m_CycleOffset);
            CHECK_EQUAL(expected[s].motionSets, state.m_BlendTreeConstantIndexCount);
            REQUIRE CHECK_EQUAL(1u, state.m_BlendTreeConstantCount);
            const kinetra::animation::BlendTreeConstant& blendTree = *state.m_BlendTreeConstantArray[0];
            // Node 0 is the root and the leaves follow it, hence one node more than there are
            // leaves, and n + 1 below.
            REQUIRE CHECK_EQUAL(expected[s].leafCount + 1, blendTree.m_NodeCount);
            const kinetra::animation::BlendTreeNodeConstant& root = *blendTree.m_NodeArray[0];
            CHECK_EQUAL(kinetra::animation::kBlendTreeNoClip, root.m_ClipID);
            REQUIRE CHECK(!root.m_Blend1dData.IsNull());
            // The thresholds stored for the nodes must end up in the 1D data of the root, in their
            // order. The count is checked first, since it bounds the loop over the expected
            // values.
            REQUIRE CHECK_EQUAL(std::uint32_t(older.states[s].thresholds.size()), root.m_Blend1dData->m_ChildThresholdCount);
            for (std::uint32_t i = 0; i < root.m_Blend1dData->m_ChildThresholdCount; ++i)
                CHECK_EQUAL(older.states[s].thresholds[i], root.m_Blend1dData->m_ChildThresholdArray[i]);
            for (std::uint32_t n = 0; n < expected[s].leafCount; ++n)
            {
                const kinetra::animation::BlendTreeNodeConstant& leaf = *blendTree.m_NodeArray[n + 1];
                CHECK_EQUAL(expected[s].leaves[n], leaf.m_ClipID);
                // Leaves get 1D data too, without thresholds.
                CHECK(!leaf.m_Blend1dData.IsNull() && leaf.m_Blend1dData->m_ChildThresholdCount == 0);
            }
        }
    }
}

TEST_FIXTURE(ControllerBehaviourFixture, GetBehaviours_OfAClassGivesItsOwnAndDerivedBehavioursInStoredOrder)
{
    const int plain = Behaviour("StateBehaviour").GetInstanceID();
    const int shared = Behaviour("SharedStateBehaviour").GetInstanceID();
    const int derived = Behaviour("DerivedStateBehaviour").GetInstanceID();
    const int classless = Behaviour(nullptr).GetInstanceID();
    const int missing = 0x7FFFFF00;
    // The list mixes usable entries with a null reference, an ID without an object and a behaviour
    // without a class. A query has to pass over these three without losing the order of the
    // others.
    AnimatorController& controller = WithBehaviours({derived, 0, shared, missing, classless, plain});
    // A null name stands for the engine's base class itself.
    const struct
    {
        const char* className;
        std::vector<int> expected;
    } cases[] = {
        {nullptr, {derived, shared, plain}},
        {"StateBehaviour", {derived, plain}},
        {"SharedStateBehaviour", {shared}},
        {"DerivedStateBehaviour", {derived}},
    };
    for (const auto& c : cases)
    {
        MonoClass* klass = c.className != nullptr ? scriptmanagertest::GameClass("", c.className)
                                                  : GetCoreScriptingClassesPtr()->stateMachineBehaviour;
        REQUIRE CHECK(klass != nullptr);
        logtest::LogCapture capture;
        const RuntimeAnimatorController::BehaviourVector found = controller.GetBehaviours(klass);
        // Null and missing entries are skipped silently; only a class of the wrong kind is worth a
        // message, as the next test shows.
        CHECK_EQUAL(0u, capture.Count());
        // The sizes must agree before the loop, which indexes the expected list by the positions
        // found.
        REQUIRE CHECK_EQUAL(c.expected.size(), found.size());
        for (std::size_t i = 0; i < found.size(); ++i)
            CHECK_EQUAL(c.expected[i], found[i].GetInstanceID());
    }
    // The stored list is left as it was.
    CHECK_EQUAL(6u, controller.GetBehaviours().size());
}

TEST_FIXTURE(ControllerBehaviourFixture, GetBehaviours_OfAClassThatIsNoStateMachineBehaviourLogsAndGivesNothing)
{
    // The controller holds a real behaviour, so the empty answer below comes from the class that
    // was asked for and not from an empty list.
    AnimatorController& controller = WithBehaviours({Behaviour("StateBehaviour").GetInstanceID()});
    logtest::LogCapture capture;
    CHECK_EQUAL(0u, controller.GetBehaviours(scriptmanagertest::GameClass("", "GameSettingsAsset")).size());
    CHECK_EQUAL(1u, capture.Count());
    CHECK(capture.Text().find("'GameSettingsAsset' is not a sub class of 'StateMachineBehaviour'") != std::string::npos);
}

TEST_FIXTURE(ControllerBehaviourFixture, InvalidBehaviourPredicate_NeedsALiveBehaviourWithALiveScript)
{
    // All three behaviours start without a class, so what sets them apart is the script: one has a
    // live script, one has none and one refers to a script that does not exist.
    MonoBehaviour& scripted = Behaviour(nullptr);
    scripted.SetScript(&Script("StateBehaviour"));
    MonoBehaviour& scriptless = Behaviour(nullptr);
    MonoBehaviour& scriptGone = Behaviour(nullptr);
    {
        // The behaviour warns that its script is missing.
        logtest::LogCapture capture;
        scriptGone.SetScript(PPtr<MonoScript>(0x7FFFFF01));
    }
    // The predicate gives true for an entry that cannot be used. The first two rows fail on the
    // behaviour itself, a null reference and an ID without an object; the next two fail on the
    // script.
    const struct
    {
        int instanceID;
        bool invalid;
    } cases[] = {
        {0, true},
        {0x7FFFFF02, true},
        {scriptless.GetInstanceID(), true},
        {scriptGone.GetInstanceID(), true},
        {scripted.GetInstanceID(), false},
    };
    for (const auto& c : cases)
        CHECK_EQUAL(c.invalid, HasInvalidBehaviourPredicate(PPtr<MonoBehaviour>(c.instanceID)));
}
}
