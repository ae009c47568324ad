/*
 * Checks the script calls for playable graphs and their players against the native director. Most
 * tests run a named scenario of a managed probe class and compare the one line of text it returns,
 * then look at the director's own counts. Disposed nodes are only queued, so the fixture flushes
 * the shared director before and after each test; without that, counts would carry over. The last
 * test skips the probe and builds native nodes for script classes itself, to follow caching,
 * preparation and release step by step.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/DirectorPlayer.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableController.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    // The nodes the scenarios dispose of are destroyed before the next test.
    struct DirectorFixture : ScriptFrameFixture
    {
        // Flushes what earlier code left queued, so that the pending counts checked in a test come
        // from that test alone.
        DirectorFixture() { GetDirectorManager().InsertAndDestroyPendingPlayables(); }
        ~DirectorFixture() override { GetDirectorManager().InsertAndDestroyPendingPlayables(); }

        // Runs one scenario of the probe class with its arguments and returns the scenario's text.
        template<class... Adders>
        std::string Director(const char* scenario, Adders... adders)
        {
            return ProbeOf("DirectorProbe", scenario, adders...);
        }
    };

    // What a call on a released node raises. A destroyed player raises the same exception type
    // with an empty message, so the text tells the two checks apart.
    const char* const kGetRef = "System.NullReferenceException: GetRef";

    // Reads a field of a script object by name. T must have the size and layout of the managed
    // field, because the runtime copies raw bytes into it. An unknown name leaves the zero value,
    // so a test that expects something other than zero also proves that the field was found.
    template<class T>
    T FieldOf(MonoObject* object, const char* name)
    {
        T value{};
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
        if (field != nullptr)
            mono_field_get_value(object, field, &value);
        return value;
    }

    // A native node for a new object of the game class, as the script constructor makes it.
    Playable* ScriptNode(const char* className)
    {
        MonoClass* klass = scriptmanagertest::GameClass("", className);
        // Null when the class is not found, which is why callers require a node before using it.
        // The caller does not delete the node: it goes through ScheduleForDestruction or the
        // director's release of script resources.
        return klass != nullptr ? NORVO_NEW(Playable, kMemDirector)(Playable::FromScriptClass(), klass) : nullptr;
    }
}

SUITE(DirectorBindingsTests)
{
    TEST_FIXTURE(DirectorFixture, PlayableAndPlayerCallsResolve)
    {
        struct Case
        {
            const char* nameSpace;
            const char* className;
            int count;
            int resolved;
        };
        // The number of internal calls each class declares and how many of them find a native
        // function. Equal numbers mean that none is left unbound, so adding a managed call means
        // raising both.
        const Case cases[] = {
            {"NorvoEngine.Experimental.Director", "Playable", 21, 21},
            {"NorvoEngine.Experimental.Director", "DirectorPlayer", 6, 6},
            {"NorvoEngine", "RuntimeUndo", 3, 3},
        };
        for (const Case& test : cases)
        {
            std::string unresolved;
            // Starts at a value no row expects, so a count that was never filled in fails.
            int resolved = -1;
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls(test.nameSpace, test.className, &unresolved, &resolved));
            CHECK_EQUAL(test.resolved, resolved);
        }
    }

    TEST_FIXTURE(DirectorFixture, UniqueIds_FollowEachOtherByOne)
    {
        CHECK_EQUAL("1 1 True", Director("UniqueIds"));
    }

    TEST_FIXTURE(DirectorFixture, Graph_ConnectsWeighsAndDisconnects_OutOfRangeIndicesGiveNull)
    {
        // connect, counts, inputs 0 1, inputs -1 and 2, output, output 1, arrays;
        // weights (true true true, 0.5 kept, -1 outside); state reaches inputs, time 0;
        // disconnect keeps the port; ClearInputs leaves nothing.
        CHECK_EQUAL("True True 2 1 ab nullnull True null 2b True TrueTrueTrue 500 -1000 Paused 0 2null True 00True", Director("Graph"));
        // The scenario's disposed nodes still exist here, waiting in the queue.
        CHECK_EQUAL(3u, GetDirectorManager().GetPendingDestructionCount());
        // Disposed nodes leave the director at its next stage.
        const size_t listed = GetDirectorManager().GetScriptPlayableCount();
        GetDirectorManager().InsertAndDestroyPendingPlayables();
        // Flushing the three nodes leaves the list of script playables at its earlier length while
        // the queue drops to 0.
        CHECK_EQUAL(listed, GetDirectorManager().GetScriptPlayableCount());
        CHECK_EQUAL(0u, GetDirectorManager().GetPendingDestructionCount());
    }

    // The base node keeps no time of its own: it answers 0.
    TEST_FIXTURE(DirectorFixture, SetTime_ReachesTheScriptsOverride)
    {
        CHECK_EQUAL("1500 0", Director("SetTime"));
    }

    TEST_FIXTURE(DirectorFixture, Disconnect_InvalidInputIsLogged)
    {
        // Announced before the call, because the error is logged while the scenario runs.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Attempt to disconnect invalid input (5)");
        CHECK_EQUAL("2", Director("DisconnectInvalid"));
    }

    TEST_FIXTURE(DirectorFixture, ResultsList_KeepsALongBackingArrayAndItsSurplus_NullListRefused)
    {
        struct Case
        {
            int surplus;
            const char* expected;
        };
        // The rows differ in the surplus alone, and the fourth value of the text follows it: 2
        // stays 2, and 0 stays 0.
        const Case cases[] = {
            {2, "3 abnull True 2 new version 3 3 | System.ArgumentException: The results list cannot be null"},
            {0, "3 abnull True 0 new version 3 3 | System.ArgumentException: The results list cannot be null"},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.expected, Director("ResultsList", Int(test.surplus)));
    }

    TEST_FIXTURE(DirectorFixture, Released_TwiceIsHarmless_LaterCallsRaiseGetRef_ConnectionsSeeNoNode)
    {
        CHECK_EQUAL(std::string(kGetRef) + " | " + kGetRef + " | System.ArgumentException: The results list cannot be null | True ok",
                    Director("Released"));
        // Released twice, yet queued once: a second entry for the same node would have it
        // destroyed twice.
        CHECK_EQUAL(1u, GetDirectorManager().GetPendingDestructionCount());
    }

    TEST_FIXTURE(DirectorFixture, UniqueID_IsTheNodesAddress)
    {
        CHECK_EQUAL("True True True", Director("UniqueIDIsTheNode"));
    }

    // Animators play through the same calls until the animation system
    // gives them their own.
    TEST_FIXTURE(DirectorFixture, DirectorPlayer_UpdateModeStaysOne_TimeNeedsAPlayingGraph)
    {
        const int kAnimatorClassID = 95;
        // A plain player, and an animator created by class ID, which the cast relies on being a
        // DirectorPlayer. Both must give the same text.
        DirectorPlayer* players[] = {
            NewTestObject<DirectorPlayer>(false),
            static_cast<DirectorPlayer*>(Object::Produce(kAnimatorClassID, 0, kMemBaseObject, kObjectCreationMainThread)),
        };
        for (DirectorPlayer* player : players)
        {
            REQUIRE CHECK(player != nullptr);
            MonoObject* wrapper = Scripting::ScriptingWrapperFor(player);
            REQUIRE CHECK(wrapper != nullptr);
            CHECK_EQUAL("1 0 0 1500 0", Director("Player", Obj(wrapper)));
            // The scenario must leave the player without a controller before it is destroyed.
            CHECK(!player->HasController());
            // A destroyed player meets the engine-object check.
            DestroySingleObject(player);
            // The script wrapper outlives the native player, and it is the wrapper that the probe
            // calls here.
            CHECK_EQUAL("System.NullReferenceException: ", Director("DestroyedPlayer", Obj(wrapper)));
        }
    }

    TEST_FIXTURE(DirectorFixture, ScriptOverrides_CachedOncePerClass_ARootWithThemIsPreparedOnTheMainThread_WorldEndReleasesAll)
    {
        DirectorManager& director = GetDirectorManager();
        // Empties the cache of script methods first; the index 1 and the count of 1 checked below
        // depend on starting from nothing.
        director.ReleaseResourcesCreatedViaScripting();
        Playable* recording = ScriptNode("RecordingScriptPlayable");
        Playable* quiet = ScriptNode("QuietScriptPlayable");
        Playable* quietToo = ScriptNode("QuietScriptPlayable");
        REQUIRE CHECK(recording != nullptr && quiet != nullptr && quietToo != nullptr);
        // The first class with overrides gets index 1, while a class without them gets -1. Three
        // nodes of two classes thus leave a single cached entry.
        CHECK_EQUAL(1, int(recording->GetScriptMethodsIndex()));
        CHECK_EQUAL(-1, int(quiet->GetScriptMethodsIndex()));
        CHECK_EQUAL(-1, int(quietToo->GetScriptMethodsIndex()));
        CHECK_EQUAL(1u, director.GetScriptMethodCount());
        // A node with script overrides has to be prepared on the main thread, and the index
        // decides that: 1 here, -1 for the quiet node, which may go to workers.
        CHECK(!recording->IsMultithreadable());
        CHECK(quiet->IsMultithreadable());

        MonoObject* script = Playable::GetScriptInstance(recording);
        recording->SetTime(2.5);
        recording->SetPlayState(kPlayStatePaused);
        recording->SetPlayState(kPlayStatePlaying);
        // The managed field is a float, and 2.5 has an exact form in it, so comparing for equality
        // is sound.
        CHECK_EQUAL(2.5f, FieldOf<float>(script, "lastSetTime"));
        // Two states were set, and the script keeps the last one it was given: 1, for playing.
        CHECK_EQUAL(1, FieldOf<int>(script, "lastPlayState"));

        DirectorPlayer* player = NewTestObject<DirectorPlayer>(true);
        player->Play(recording, nullptr);
        // The job lands in the list for the main thread and not in the one for workers, in line
        // with IsMultithreadable above.
        CHECK_EQUAL(1u, director.GetPrepareJobs(kStageUpdate, false).size());
        CHECK_EQUAL(0u, director.GetPrepareJobs(kStageUpdate, true).size());
        // Time moves on before the stage runs, as the stage works with the update that was just
        // advanced.
        director.AdvanceTime(0.02f, 0.02f);
        director.ExecuteStage(kStageUpdate);
        // Once at binding, once in the stage; processed once.
        CHECK_EQUAL(2, FieldOf<int>(script, "prepares"));
        CHECK_EQUAL(1, FieldOf<int>(script, "lastUpdateId"));
        CHECK_EQUAL(1, FieldOf<int>(script, "processes"));
        player->Stop();
        // Stopping only marks the controller for removal; this call takes it out, so that no
        // controller still holds the node when the release below destroys it.
        director.StopPlayableControllersScheduledForRemoval();

        // The world ends: every script playable goes, also those not inserted yet.
        CHECK_EQUAL(3u, director.GetScriptPlayableCount());
        // Made after the count and not yet inserted, so the release has to find it in the waiting
        // list as well. That call ends the life of this node and of the three above, and none of
        // these pointers may be used after it.
        Playable* pending = ScriptNode("RecordingScriptPlayable");
        REQUIRE CHECK(pending != nullptr);
        director.ReleaseResourcesCreatedViaScripting();
        CHECK_EQUAL(0u, director.GetScriptPlayableCount());
        CHECK_EQUAL(0u, director.GetPendingDestructionCount());
        CHECK_EQUAL(0u, director.GetScriptMethodCount());
        Playable* next = ScriptNode("RecordingScriptPlayable");
        REQUIRE CHECK(next != nullptr);
        // The index is 1 again and not 2: the cache was rebuilt from the start, with nothing kept
        // from the released world.
        CHECK_EQUAL(1, int(next->GetScriptMethodsIndex()));
        // Destruction takes two steps: this call queues the node, and the next one frees it.
        next->ScheduleForDestruction();
        director.InsertAndDestroyPendingPlayables();
    }
}
