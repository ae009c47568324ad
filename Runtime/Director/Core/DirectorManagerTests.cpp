/*
 * Runs the director manager through whole frames with small probe graphs and checks what reached
 * them. A test plays graphs through players or bare controllers, moves the clock with AdvanceTime
 * or FixedAdvanceTime, runs a stage with ExecuteStage, and then reads the probes' counters and the
 * sizes of the manager's job lists. The fixture rebuilds the process-wide manager around each
 * test, so counts and ids can be written as plain numbers. Stopping a playing graph only schedules
 * its removal, which is why several tests run one more stage before they look at the lists again.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/DirectorPlayer.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableController.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Threads/CurrentThread.h"

#include <UnitTest++/UnitTest++.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace
{
    // Remembers where and how often the walks reached it.
    struct ProbePlayable : Playable
    {
        bool IsMultithreadable() const override { return multithreadable; }
        void PrepareFrame(const FrameData& frameData, Playable*) override
        {
            // Counts the prepare done at binding as well as those done by a stage, so a graph
            // played and run for one frame shows 2.
            ++prepares;
            preparedOnMainThread = CurrentThread::IsMainThread();
            lastUpdateId = frameData.m_UpdateId;
        }
        void Process(int, const FrameData&, DirectorPlayer*, void*) override { ++processes; }

        // Set it before the graph is played: one node that answers false sends the whole graph to
        // the main-thread job list.
        bool multithreadable = true;
        // Atomic because prepare walks may run on worker threads.
        std::atomic<int> prepares{0};
        int processes = 0;
        bool preparedOnMainThread = false;
        // Stays -1 until the first prepare. Binding prepares with id 0, so 0 already means the
        // probe was reached.
        int lastUpdateId = -1;
    };

    // A probe that runs an action when processed, as a script's graph may.
    struct ActingPlayable : ProbePlayable
    {
        void Process(int port, const FrameData& frameData, DirectorPlayer* player, void* userData) override
        {
            // Counted before the action runs, so the count holds whatever the action stops or
            // plays.
            ProbePlayable::Process(port, frameData, player, userData);
            if (onProcess)
                onProcess();
        }
        std::function<void()> onProcess;
    };

    // A player that counts the topology changes reported to it.
    struct CountingPlayer : DirectorPlayer
    {
        CountingPlayer(MemLabelId label, ObjectCreationMode mode) : DirectorPlayer(label, mode) {}
        void PostProcessTopologyChangeMultithreaded(FrameData&, Playable*, int) override { ++topologyChanges; }
        int topologyChanges = 0;
    };

    // A player that plays other graphs when its own topology first changes,
    // as an animator that rebuilds itself registers its jobs again.
    struct SpawningPlayer : DirectorPlayer
    {
        SpawningPlayer(MemLabelId label, ObjectCreationMode mode) : DirectorPlayer(label, mode) {}
        void PostProcessTopologyChangeMultithreaded(FrameData&, Playable*, int) override
        {
            // The post-increment lets only the first change spawn; later ones are just counted.
            // The two vectors run in parallel: player i plays root i, so they must have the same
            // length.
            if (topologyChanges++ == 0)
                for (size_t i = 0; i < others.size(); ++i)
                    others[i]->Play(roots[i], nullptr);
        }
        std::vector<DirectorPlayer*> others;
        std::vector<Playable*> roots;
        int topologyChanges = 0;
    };

    // A director of its own for each test; the process one is rebuilt after.
    struct FreshDirector : TestFixtureBase
    {
        FreshDirector()
        {
            // A manager already exists when a test starts, so it is taken down before a new one is
            // made.
            DirectorManager::CleanupClass();
            DirectorManager::InitializeClass();
        }
        ~FreshDirector() override
        {
            // Controllers stopped by the test may still be waiting for removal. They are released
            // while the manager that lists them still exists, and only then is it replaced.
            GetDirectorManager().StopPlayableControllersScheduledForRemoval();
            DirectorManager::CleanupClass();
            DirectorManager::InitializeClass();
        }
        DirectorManager& Director() { return GetDirectorManager(); }

        // A controller bound to the player and playing, as a player's Play makes it.
        PlayableController* PlayController(Playable& root, DirectorPlayer& player, DirectorUpdateMode mode, DirectorStage stage)
        {
            // Goes around DirectorPlayer::Play, so the player never learns of this controller and
            // its Stop will not end it: the caller must call Destroy. In return one player can
            // serve several controllers at once. Mode and stage are set before Bind and Play, in
            // the order the player itself uses.
            PlayableController* controller = NORVO_NEW(PlayableController, kMemDirector)();
            controller->SetTimeUpdateMode(mode);
            controller->SetPrepareStage(stage);
            controller->Bind(&root, &player, -1, nullptr);
            controller->Play();
            return controller;
        }
    };
}

SUITE(DirectorManagerTests)
{
    TEST_FIXTURE(FreshDirector, InitializeClass_FillsTheNineSlots_CleanupEmptiesThem)
    {
        // Holds the addresses of the slots, not their values, so the second loop sees what the
        // cleanup wrote.
        PlayerLookCallbacks::Callback* const slots[] = {
            &gPlayerLoopCallbacks.DirectorFixedAdvanceTime, &gPlayerLoopCallbacks.DirectorFixedUpdate,
            &gPlayerLoopCallbacks.DirectorFixedUpdatePostPhysics, &gPlayerLoopCallbacks.DirectorAdvanceTime,
            &gPlayerLoopCallbacks.DirectorUpdate, &gPlayerLoopCallbacks.DirectorUpdateAnimationBegin,
            &gPlayerLoopCallbacks.DirectorUpdateAnimationEnd, &gPlayerLoopCallbacks.DirectorLateUpdate,
            &gPlayerLoopCallbacks.DirectorRenderImage};
        for (PlayerLookCallbacks::Callback* slot : slots)
            CHECK(*slot != nullptr);
        DirectorManager::CleanupClass();
        for (PlayerLookCallbacks::Callback* slot : slots)
            CHECK(*slot == nullptr);
        // The fixture's destructor still asks for the manager, so one has to exist again when the
        // test ends.
        DirectorManager::InitializeClass();
    }

    TEST_FIXTURE(FreshDirector, GenerateUniqueId_CountsFromOne)
    {
        // Expecting 1 relies on the fixture's rebuild to start the count again, whatever earlier
        // tests have drawn.
        CHECK_EQUAL(1, DirectorManager::GenerateUniqueId());
        CHECK_EQUAL(2, DirectorManager::GenerateUniqueId());
        CHECK_EQUAL(3, DirectorManager::GenerateUniqueId());
    }

    TEST_FIXTURE(FreshDirector, TwoPlainPlayers_ShareOneUpdateGroup_PreparedByWorkers_ProcessedOnce)
    {
        JobSystemForTests jobs(2);
        DirectorPlayer* players[2] = {NewTestObject<DirectorPlayer>(true), NewTestObject<DirectorPlayer>(true)};
        ProbePlayable roots[2];
        for (int i = 0; i < 2; ++i)
            players[i]->Play(&roots[i], nullptr);
        // Kept as a reference and read again after the players stop, so the later checks see the
        // live list.
        const ProcessFrameJobGroups& groups = Director().GetProcessFrameJobGroups(kStageUpdate);
        REQUIRE CHECK_EQUAL(1u, groups.size());
        // Both players name the same callback and stage in GetStages, so their jobs land in one
        // group of two instead of two groups of one.
        CHECK(groups[0].callback == &DirectorPlayer::OnProcessStage);
        CHECK_EQUAL(2u, groups[0].jobs.size());
        // True asks for the jobs that workers may prepare, false for those kept on the main
        // thread.
        CHECK_EQUAL(2u, Director().GetPrepareJobs(kStageUpdate, true).size());
        CHECK_EQUAL(0u, Director().GetPrepareJobs(kStageUpdate, false).size());
        CHECK_EQUAL(2u, Director().GetAdvanceTimeControllers(false).size());

        Director().AdvanceTime(0.1f, 0.1f);
        Director().ExecuteStage(kStageUpdate);
        for (ProbePlayable& root : roots)
        {
            // Once at binding, once in the stage.
            CHECK_EQUAL(2, root.prepares.load());
            // Binding prepared with id 0 and the single AdvanceTime moved it to 1, so the last
            // prepare seen is the stage's.
            CHECK_EQUAL(1, root.lastUpdateId);
            CHECK_EQUAL(1, root.processes);
        }
        // Other stages leave the graphs alone.
        Director().ExecuteStage(kStageLateUpdate);
        CHECK_EQUAL(1, roots[0].processes);

        for (DirectorPlayer* player : players)
            player->Stop();
        // The stopped controllers are dropped at the start of this stage, before processing, so
        // the process count stays at 1.
        Director().ExecuteStage(kStageUpdate);
        CHECK_EQUAL(1, roots[0].processes);
        // The group outlives its jobs: the list still has one entry, now with an empty job array.
        CHECK_EQUAL(1u, groups.size());
        CHECK_EQUAL(0u, groups[0].jobs.size());
        CHECK_EQUAL(0u, Director().GetAdvanceTimeControllers(false).size());
    }

    TEST_FIXTURE(FreshDirector, GraphWithANodeThatIsNotMultithreadable_IsPreparedOnTheMainThread)
    {
        JobSystemForTests jobs(2);
        DirectorPlayer* player = NewTestObject<DirectorPlayer>(true);
        ProbePlayable root, leaf;
        // Only the leaf refuses worker threads. The root would accept them, so finding it on the
        // main thread shows that the decision is made for the graph as a whole.
        leaf.multithreadable = false;
        Playable::Connect(&leaf, &root, -1, -1);
        player->Play(&root, nullptr);
        CHECK_EQUAL(1u, Director().GetPrepareJobs(kStageUpdate, false).size());
        Director().ExecuteStage(kStageUpdate);
        // The flag keeps the latest prepare only, so this reads the stage's walk and not the one
        // made at binding.
        CHECK(root.preparedOnMainThread);
        CHECK(leaf.preparedOnMainThread);
        player->Stop();
    }

    // The new jobs outgrow the main-thread job list while the stage walks it.
    TEST_FIXTURE(FreshDirector, PlayerPlayingMoreGraphsOnItsTopologyChange_LeavesTheStageWalkSound)
    {
        const size_t kOthers = 40;
        SpawningPlayer* player = NewTestObject<SpawningPlayer>(true);
        std::vector<std::unique_ptr<ProbePlayable>> roots;
        for (size_t i = 0; i < kOthers; ++i)
        {
            roots.push_back(std::make_unique<ProbePlayable>());
            // Puts the new jobs in the same main-thread list that the stage is walking when the
            // hook plays them.
            roots.back()->multithreadable = false;
            player->others.push_back(NewTestObject<DirectorPlayer>(true));
            player->roots.push_back(roots.back().get());
        }
        ProbePlayable root, added;
        root.multithreadable = false;
        player->Play(&root, nullptr);
        // Connected after Play, so binding has already recorded the shape without this input and
        // the stage's prepare is the first to find a change.
        Playable::Connect(&added, &root, -1, -1);
        Director().AdvanceTime(0.02f, 0.02f);
        Director().ExecuteStage(kStageUpdate);
        CHECK_EQUAL(1, player->topologyChanges);
        // The forty graphs played from the hook plus the player's own: 41 jobs.
        CHECK_EQUAL(kOthers + 1, Director().GetPrepareJobs(kStageUpdate, false).size());
        // Its new topology was kept: the next frame reports no change, and
        // walks each new job once.
        std::vector<int> before;
        // How often the new graphs were prepared during the first frame is left open. The counts
        // are noted here so that only the second frame's single walk is checked.
        for (const auto& other : roots)
            before.push_back(other->prepares.load());
        Director().AdvanceTime(0.02f, 0.02f);
        Director().ExecuteStage(kStageUpdate);
        CHECK_EQUAL(1, player->topologyChanges);
        for (size_t i = 0; i < kOthers; ++i)
            CHECK_EQUAL(before[i] + 1, roots[i]->prepares.load());
        for (DirectorPlayer* other : player->others)
            other->Stop();
        player->Stop();
    }

    // A graph processed by the stage plays or stops other graphs of the
    // same stage: the stage walks the graphs that played when it began and
    // have not stopped since, once each; the new ones come the next frame.
    TEST_FIXTURE(FreshDirector, GraphsPlayedOrStoppedWhileTheStageProcesses_AreWalkedFromTheNextFrame)
    {
        const size_t kLater = 40;
        // The play order matters: the acting graph is played first so that it is processed ahead
        // of the one it stops and the one it leaves alone.
        DirectorPlayer* acting = NewTestObject<DirectorPlayer>(true);
        DirectorPlayer* stopped = NewTestObject<DirectorPlayer>(true);
        DirectorPlayer* kept = NewTestObject<DirectorPlayer>(true);
        ActingPlayable actingRoot;
        ProbePlayable stoppedRoot, keptRoot;
        std::vector<std::unique_ptr<ProbePlayable>> laterRoots;
        std::vector<DirectorPlayer*> later;
        for (size_t i = 0; i < kLater; ++i)
        {
            laterRoots.push_back(std::make_unique<ProbePlayable>());
            later.push_back(NewTestObject<DirectorPlayer>(true));
        }
        acting->Play(&actingRoot, nullptr);
        stopped->Play(&stoppedRoot, nullptr);
        kept->Play(&keptRoot, nullptr);
        // Runs inside the process walk of the acting graph, while the stage still has the other
        // two graphs ahead of it.
        actingRoot.onProcess = [&]() {
            stopped->Stop();
            for (size_t i = 0; i < kLater; ++i)
                later[i]->Play(laterRoots[i].get(), nullptr);
            // Acts in the first frame only; otherwise the second frame would play the forty graphs
            // over again.
            actingRoot.onProcess = nullptr;
        };
        Director().AdvanceTime(0.02f, 0.02f);
        Director().ExecuteStage(kStageUpdate);
        CHECK_EQUAL(1, actingRoot.processes);
        // Its job was already in the stage's array, but the controller no longer plays when its
        // turn comes, so it is skipped.
        CHECK_EQUAL(0, stoppedRoot.processes);
        CHECK_EQUAL(1, keptRoot.processes);
        int laterProcesses = 0;
        for (const auto& root : laterRoots)
            laterProcesses += root->processes;
        // Counts cannot be negative, so a sum of zero means that none of the forty was processed.
        CHECK_EQUAL(0, laterProcesses);

        Director().AdvanceTime(0.02f, 0.02f);
        Director().ExecuteStage(kStageUpdate);
        // In the second frame the acting and kept graphs reach 2, the stopped one stays at 0 and
        // the forty new ones reach 1.
        CHECK_EQUAL(2, actingRoot.processes);
        CHECK_EQUAL(0, stoppedRoot.processes);
        CHECK_EQUAL(2, keptRoot.processes);
        for (const auto& root : laterRoots)
            CHECK_EQUAL(1, root->processes);
        for (DirectorPlayer* player : later)
            player->Stop();
        acting->Stop();
        kept->Stop();
    }

    TEST_FIXTURE(FreshDirector, NewInputBelowAPlayingRoot_FlagsTheNextPrepareOnce_AndTellsThePlayerOnce)
    {
        CountingPlayer* player = NewTestObject<CountingPlayer>(true);
        ProbePlayable root, added;
        player->Play(&root, nullptr);
        // Refers to data inside the controller, so it must not be read after the player stops.
        FrameData& frameData = player->GetPlayableController()->GetFrameData();

        struct Frame
        {
            bool connectFirst;
            std::uint32_t changed;
            // The running total since the start, not the calls made in this frame.
            int hookCalls;
        };
        // Frame one changes nothing. Frame two connects an input first, so the bit is set and the
        // hook is called. Frame three changes nothing again: the bit must be cleared and the total
        // must stay at 1.
        const Frame frames[] = {{false, 0, 0}, {true, kTopologyChangedBit, 1}, {false, 0, 1}};
        for (const Frame& frame : frames)
        {
            if (frame.connectFirst)
                Playable::Connect(&added, &root, -1, -1);
            Director().AdvanceTime(0.02f, 0.02f);
            Director().ExecuteStage(kStageUpdate);
            CHECK_EQUAL(frame.changed, frameData.m_TopologyChanged);
            CHECK_EQUAL(frame.hookCalls, player->topologyChanges);
        }
        player->Stop();
    }

    TEST_FIXTURE(FreshDirector, AdvanceTime_TicksByTheModesDelta_FixedStageTicksByTheFixedDeltaOnly)
    {
        DirectorPlayer* player = NewTestObject<DirectorPlayer>(true);
        struct Case
        {
            DirectorUpdateMode mode;
            DirectorStage stage;
            double afterFrame;
            // The time after both calls, so a controller that ignores the fixed step repeats its
            // value from afterFrame.
            double afterFixedStep;
        };
        // The frame call passes 0.5 as its first delta and 0.25 as its unscaled one; the fixed
        // call passes 0.125. The unscaled mode therefore reads 0.25 in the update stage, but 0 and
        // then 0.125 in the fixed stage, where the stage decides and not the mode. The value 7 is
        // no known mode and never ticks.
        const Case cases[] = {
            {kUpdateModeDspTime, kStageUpdate, 0.5, 0.5},
            {kUpdateModeGameTime, kStageLateUpdate, 0.5, 0.5},
            {kUpdateModeUnscaledGameTime, kStageUpdate, 0.25, 0.25},
            {kUpdateModeUnscaledGameTime, kStageFixedUpdate, 0.0, 0.125},
            {DirectorUpdateMode(7), kStageUpdate, 0.0, 0.0},
        };
        // Both arrays and the loops below use the number of rows in the table, so a new row means
        // changing each of them.
        ProbePlayable roots[5];
        PlayableController* controllers[5];
        for (int i = 0; i < 5; ++i)
            controllers[i] = PlayController(roots[i], *player, cases[i].mode, cases[i].stage);
        Director().AdvanceTime(0.5f, 0.25f);
        for (int i = 0; i < 5; ++i)
            CHECK_CLOSE(cases[i].afterFrame, controllers[i]->GetTime(), 1e-6);
        Director().FixedAdvanceTime(0.125f);
        for (int i = 0; i < 5; ++i)
        {
            CHECK_CLOSE(cases[i].afterFixedStep, controllers[i]->GetTime(), 1e-6);
            // The player does not hold these controllers, so its Stop would not end them.
            controllers[i]->Destroy();
        }
    }

    TEST_FIXTURE(FreshDirector, SetTimeThenOneFrame_LastTimeIsTheSetTime)
    {
        DirectorPlayer* player = NewTestObject<DirectorPlayer>(true);
        ProbePlayable root;
        player->Play(&root, nullptr);
        PlayableController* controller = player->GetPlayableController();
        // Reached once already, by the prepare at binding.
        CHECK_EQUAL(0, root.lastUpdateId);
        player->SetTime(10.0);
        Director().AdvanceTime(0.02f, 0.02f);
        // Exact, because the set time is carried over unchanged as the start of the frame: 10
        // becomes the last time and the frame ends at 10.02.
        CHECK_EQUAL(10.0, controller->GetFrameData().m_LastTime);
        // Needs a tolerance because 0.02f is not exactly 0.02 once widened to double.
        CHECK_CLOSE(10.02, controller->GetFrameData().m_Time, 1e-6);
        // Only the frame advanced the id, from 0 to 1; setting the time did not use one up.
        CHECK_EQUAL(1, controller->GetFrameData().m_UpdateId);
        player->Stop();
    }

    TEST_FIXTURE(FreshDirector, ManualMode_NeverRegisters_StopDuringAFrameStillTicksOnce)
    {
        DirectorPlayer* player = NewTestObject<DirectorPlayer>(true);
        ProbePlayable manualRoot, root;
        PlayableController* manual = PlayController(manualRoot, *player, kUpdateModeManual, kStageUpdate);
        // Playing in manual mode adds nothing to the list that AdvanceTime ticks, so its time is
        // still 0 below.
        CHECK_EQUAL(0u, Director().GetAdvanceTimeControllers(false).size());
        PlayableController* playing = PlayController(root, *player, kUpdateModeGameTime, kStageUpdate);
        // Stopped before the clock moves. The controller is still listed until the next stage, so
        // this one AdvanceTime takes it to 0.5.
        playing->Stop();
        Director().AdvanceTime(0.5f, 0.5f);
        CHECK_CLOSE(0.5, playing->GetTime(), 1e-6);
        CHECK_EQUAL(0.0, manual->GetTime());
        Director().ExecuteStage(kStageUpdate);
        // The one prepare comes from binding: the stage removes the stopped controller before it
        // prepares anything.
        CHECK_EQUAL(1, root.prepares.load());
        CHECK_EQUAL(0u, Director().GetAdvanceTimeControllers(false).size());
        manual->Destroy();
        playing->Destroy();
    }

    TEST_FIXTURE(FreshDirector, PlayTwice_LeavesOneController_TheFirstIsFreedAtTheNextStage)
    {
        DirectorPlayer* player = NewTestObject<DirectorPlayer>(true);
        ProbePlayable first, second;
        player->Play(&first, nullptr);
        player->Play(&second, nullptr);
        // The second Play stopped the first controller, but that one was playing and so is only
        // scheduled for removal. Both are listed until a stage runs.
        CHECK_EQUAL(2u, Director().GetAdvanceTimeControllers(false).size());
        Director().ExecuteStage(kStageUpdate);
        CHECK_EQUAL(1u, Director().GetAdvanceTimeControllers(false).size());
        // The replaced graph leaves before the stage processes anything.
        CHECK_EQUAL(0, first.processes);
        CHECK_EQUAL(1, second.processes);
        player->MainThreadCleanup();
        // No stage runs in between: the cleanup itself must leave nothing registered.
        CHECK_EQUAL(0u, Director().GetAdvanceTimeControllers(false).size());
        CHECK(!player->HasController());
    }

    TEST_FIXTURE(FreshDirector, BindingNullRootOrPlayer_IsLogged_PlayStillRegistersWithoutJobs)
    {
        DirectorPlayer* player = NewTestObject<DirectorPlayer>(true);
        ProbePlayable root;
        PlayableController* controller = NORVO_NEW(PlayableController, kMemDirector)();
        // An expected message has to be announced before the call that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "The playable you are trying to bind is null.");
        controller->Bind(nullptr, player, -1, nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "The player you are trying to bind is null.");
        controller->Bind(&root, nullptr, -1, nullptr);
        controller->Play();
        // Neither bind succeeded, so there is no graph to prepare, yet Play still lists the
        // controller for ticking: one entry there, no jobs, and a root that was never reached.
        CHECK_EQUAL(1u, Director().GetAdvanceTimeControllers(false).size());
        CHECK_EQUAL(0u, Director().GetPrepareJobs(kStageUpdate, true).size());
        CHECK_EQUAL(0, root.prepares.load());
        controller->Destroy();
    }

    TEST_FIXTURE(FreshDirector, ControllerDestroyedWhileNotPlaying_IsFreedAtOnce)
    {
        // Leak checking of the test run catches a controller nobody frees.
        PlayableController* controller = NORVO_NEW(PlayableController, kMemDirector)();
        controller->Destroy();
        // The controller is gone by now. This sweep would touch it again if Destroy had also left
        // it scheduled.
        Director().StopPlayableControllersScheduledForRemoval();
    }

    TEST_FIXTURE(FreshDirector, DestroyingAPlayedRoot_TakesItsControllerOutOfTheStages)
    {
        DirectorPlayer* player = NewTestObject<DirectorPlayer>(true);
        // Made on the heap because the director deletes it once it is scheduled for destruction;
        // the test must not free it.
        ProbePlayable* root = NORVO_NEW(ProbePlayable, kMemDirector)();
        player->Play(root, nullptr);
        Director().ScheduleForDestruction(root);
        Director().AdvanceTime(0.02f, 0.02f);
        Director().ExecuteStage(kStageUpdate);
        CHECK_EQUAL(0u, Director().GetAdvanceTimeControllers(false).size());
        CHECK_EQUAL(0u, Director().GetPrepareJobs(kStageUpdate, true).size());
        // The group made by Play is still there to be indexed, only without jobs.
        CHECK_EQUAL(0u, Director().GetProcessFrameJobGroups(kStageUpdate)[0].jobs.size());
        player->Stop();
    }
}
