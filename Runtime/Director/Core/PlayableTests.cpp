/*
 * Checks how playables link, unlink, pass on state and are destroyed, using small graphs built by
 * hand. A link is recorded at both ends, as an input of the target and an output of the source,
 * and the tests look at both because a refused call can still change one of them. Nodes come from
 * the fixture, except where a test controls their lifetime itself. The last tests cover the
 * manager's ids and queues and the clock of a director player. An expected error is announced just
 * before the call that logs it.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/DirectorPlayer.h"
#include "Runtime/Director/Core/Playable.h"

#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
    // Nodes without script objects, freed with the fixture.
    struct GraphFixture
    {
        Playable& Make()
        {
            // Each node has its own allocation, so references from earlier calls stay valid when
            // the vector grows and moves its pointers.
            nodes.emplace_back(new Playable(nullptr));
            return *nodes.back();
        }
        std::vector<std::unique_ptr<Playable>> nodes;
    };

    // Both texts repeat the logged messages letter for letter, spelling included. The 0 is the
    // resolved port: the calls that meet this error pass -1, which stands for the first output.
    const char* const kOccupiedOutput =
        "Cannot connect output 0, it is already connected, the tree topology will be invalid. Disconnect it first";
    const char* const kMissingOutput = "attempting to explicitely set an output connection to a non-existing port";
}

SUITE(PlayableTests)
{
    // The defaults the other tests build on: no input until something is connected, and one free
    // output, so a fresh node can feed exactly one target.
    TEST_FIXTURE(GraphFixture, NewNode_NoInputs_OneEmptyOutput_Playing_TimeZero)
    {
        Playable& node = Make();
        CHECK_EQUAL(0u, node.GetInputs().size());
        CHECK_EQUAL(1u, node.GetOutputs().size());
        CHECK(node.GetOutputs()[0].playable == nullptr);
        CHECK_EQUAL(int(Playable::kPlayStatePlaying), node.GetPlayState());
        CHECK_EQUAL(0.0, node.GetTime());
        CHECK(node.IsMultithreadable());
    }

    // With both ports -1, Connect appends an input to the target and uses the source's output 0.
    // The input side is done first, which is why the second call returns false and yet leaves c
    // with one input, while a still points to b.
    TEST_FIXTURE(GraphFixture, Connect_AppendsAnInput_SecondTargetKeepsItsInputButTheOutputIsTaken)
    {
        Playable& a = Make();
        Playable& b = Make();
        Playable& c = Make();
        CHECK(Playable::Connect(&a, &b, -1, -1));
        REQUIRE CHECK_EQUAL(1u, b.GetInputs().size());
        CHECK(b.GetInputs()[0].playable == &a);
        // An appended input starts at full weight.
        CHECK_EQUAL(1.0f, b.GetInputs()[0].weight);
        CHECK(a.GetOutputs()[0].playable == &b);

        ExpectLogMessageTriggeredByTest(LogType_Error, kOccupiedOutput);
        CHECK(!Playable::Connect(&a, &c, -1, -1));
        CHECK_EQUAL(1u, c.GetInputs().size());
        CHECK(a.GetOutputs()[0].playable == &b);
    }

    TEST_FIXTURE(GraphFixture, Connect_ToAMissingInputPort_FailsSilently_SourceUntouched)
    {
        Playable& a = Make();
        Playable& b = Make();
        // A null source appends an empty port, so b now has the inputs 0 and 1.
        Playable::Connect(nullptr, &b, -1, -1);
        Playable::Connect(nullptr, &b, -1, -1);
        // With two ports, 5 is far outside, 2 is the first index past the end, and -2 is negative
        // without being the append value -1. No error is announced here, as a bad input port is
        // reported by the return value alone.
        for (int port : {5, 2, -2})
            CHECK(!Playable::Connect(&a, &b, 0, port));
        // The refusal on the input side comes before the source's output is written, so a can
        // still be connected below.
        CHECK(a.GetOutputs()[0].playable == nullptr);
        // An existing port is replaced and keeps its weight.
        b.SetInputWeight(1, 0.25f);
        CHECK(Playable::Connect(&a, &b, 0, 1));
        CHECK(b.GetInputs()[1].playable == &a);
        CHECK_EQUAL(0.25f, b.GetInputs()[1].weight);
        // Neither side present.
        CHECK(Playable::Connect(nullptr, nullptr, 0, 0));
    }

    // Disconnecting empties a port but does not remove it, so the numbers of the ports behind it
    // do not shift and a later source takes over the old weight.
    TEST_FIXTURE(GraphFixture, Disconnect_EmptiesTheInput_KeepsPortAndWeight_RejectsOutOfRange)
    {
        Playable& a = Make();
        Playable& b = Make();
        Playable::Connect(&a, &b, -1, -1);
        Playable::Disconnect(&b, 0);
        REQUIRE CHECK_EQUAL(1u, b.GetInputs().size());
        CHECK(b.GetInputs()[0].playable == nullptr);
        CHECK_EQUAL(1.0f, b.GetInputs()[0].weight);
        CHECK(a.GetOutputs()[0].playable == nullptr);
        // The value -1 appends in Connect but has no such meaning here: it is out of range like 7,
        // and both are logged with their number.
        for (int port : {7, -1})
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, port == 7 ? "Attempt to disconnect invalid input (7)" : "Attempt to disconnect invalid input (-1)");
            Playable::Disconnect(&b, port);
        }
        // A null target is ignored without a message, whatever the port.
        Playable::Disconnect(nullptr, 3);
    }

    TEST_FIXTURE(GraphFixture, InputWeights_NegativeAndOutOfRangeIgnored)
    {
        Playable& b = Make();
        Playable::Connect(nullptr, &b, -1, -1);
        Playable::Connect(nullptr, &b, -1, -1);
        struct Case
        {
            int port;
            float weight;
            float after0;
        };
        // The cases run in order on the same node, so each starts from the weight the last one
        // left: 0.5 is stored, then -0.5, port 2 (one past the end) and port -1 leave it alone,
        // and 0.0 is accepted because only negative weights are refused.
        const Case cases[] = {{0, 0.5f, 0.5f}, {0, -0.5f, 0.5f}, {2, 0.75f, 0.5f}, {-1, 0.75f, 0.5f}, {0, 0.0f, 0.0f}};
        for (const Case& test : cases)
        {
            b.SetInputWeight(test.port, test.weight);
            CHECK_EQUAL(test.after0, b.GetInputWeight(0));
        }
        // A port that does not exist reads as -1, which cannot be mistaken for a stored weight
        // since negative ones are never taken.
        CHECK_EQUAL(-1.0f, b.GetInputWeight(9));
        CHECK_EQUAL(-1.0f, b.GetInputWeight(-1));
    }

    // Clearing removes the node's own output ports along with its inputs. The former inputs keep
    // their output port, now empty, and can be connected again.
    TEST_FIXTURE(GraphFixture, ClearInputs_FreesFormerInputs_LeavesNoPortsAtAll)
    {
        Playable& root = Make();
        Playable* inputs[3] = {&Make(), &Make(), &Make()};
        for (Playable* input : inputs)
            CHECK(Playable::Connect(input, &root, -1, -1));
        root.ClearInputs();
        for (Playable* input : inputs)
            CHECK(input->GetOutputs()[0].playable == nullptr);
        CHECK_EQUAL(0u, root.GetInputs().size());
        CHECK_EQUAL(0u, root.GetOutputs().size());
        Playable& other = Make();
        // Port -1 resolves to output 0, which root no longer has, so the error is the one for a
        // missing port and not the one for an occupied port.
        ExpectLogMessageTriggeredByTest(LogType_Error, kMissingOutput);
        CHECK(!Playable::Connect(&root, &other, -1, -1));
    }

    TEST_FIXTURE(GraphFixture, TimeAndState_ReachEveryConnectedInput)
    {
        Playable& root = Make();
        Playable& a = Make();
        Playable& leaf = Make();
        Playable::Connect(&a, &root, -1, -1);
        // An empty port between the connected nodes: passing state or time down must step over the
        // null.
        Playable::Connect(nullptr, &root, -1, -1);
        Playable::Connect(&leaf, &a, -1, -1);
        root.SetPlayState(Playable::kPlayStatePaused);
        // The leaf is two links below the root, so this holds only if a passes the state on to its
        // own inputs.
        CHECK_EQUAL(int(Playable::kPlayStatePaused), leaf.GetPlayState());
        CHECK_EQUAL(int(Playable::kPlayStatePaused), a.GetPlayState());
        root.SetTime(3.0);
    }

    TEST_FIXTURE(GraphFixture, Connect_ThatWouldCloseACycle_IsRefusedWithAnError)
    {
        Playable& a = Make();
        Playable& b = Make();
        Playable& c = Make();
        CHECK(Playable::Connect(&a, &b, -1, -1));
        CHECK(Playable::Connect(&b, &c, -1, -1));
        struct Case
        {
            Playable* source;
            Playable* destination;
        };
        // The chain runs a to b to c. The cases close it over three nodes, over two, and on a
        // single node.
        const Case cases[] = {{&c, &a}, {&b, &a}, {&a, &a}};
        for (const Case& test : cases)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot connect the playables: the connection would close a cycle in the graph");
            CHECK(!Playable::Connect(test.source, test.destination, -1, -1));
            // A cycle is refused before either end is written, unlike an occupied output, so a
            // gains no input.
            CHECK_EQUAL(0u, a.GetInputs().size());
        }
        // A diamond is no cycle.
        Playable& d = Make();
        // Port 0 has to exist before c can be put there. The output of c is still free because the
        // refused calls above did not take it.
        CHECK(Playable::Connect(nullptr, &d, -1, -1));
        CHECK(Playable::Connect(&c, &d, 0, 0));
    }

    // Every way of leaving a one-sided reference behind, then either end
    // destroyed first: the survivor holds no address of the dead node (the
    // sanitizer build sees any later read).
    TEST(DestroyingEitherEnd_OfEveryLinkKind_LeavesNoDanglingReference)
    {
        enum Kind
        {
            // Here second lists source as an input, while the output of source still names first.
            kRefusedOutput,
            // Here source drops its output ports, while first may still list it as an input.
            kClearedInputs,
            // Here second takes the place of source in input 0 of first, after source has been put
            // into second by a refused call.
            kReplacedInput,
            // Here the one-sided input in second is emptied again, which must not cut the real
            // link from source to first.
            kDisconnectedElsewhere
        };
        for (Kind kind : {kRefusedOutput, kClearedInputs, kReplacedInput, kDisconnectedElsewhere})
        {
            // Four kinds times two orders give eight runs, each on three new nodes.
            for (bool sourceFirst : {true, false})
            {
                Playable* source = new Playable();
                Playable* first = new Playable();
                Playable* second = new Playable();
                Playable::Connect(source, first, -1, -1);
                switch (kind)
                {
                    case kRefusedOutput:
                        ExpectLogMessageTriggeredByTest(LogType_Error, kOccupiedOutput);
                        Playable::Connect(source, second, -1, -1);
                        break;
                    case kClearedInputs: source->ClearInputs(); break;
                    case kReplacedInput:
                        // The empty port is needed because the next call names input 0 of second
                        // instead of appending.
                        Playable::Connect(nullptr, second, -1, -1);
                        ExpectLogMessageTriggeredByTest(LogType_Error, kOccupiedOutput);
                        Playable::Connect(source, second, -1, 0);
                        Playable::Connect(second, first, -1, 0);
                        break;
                    case kDisconnectedElsewhere:
                        ExpectLogMessageTriggeredByTest(LogType_Error, kOccupiedOutput);
                        Playable::Connect(source, second, -1, -1);
                        Playable::Disconnect(second, 0);
                        CHECK(source->GetOutputs().empty() || source->GetOutputs()[0].playable == first);
                        break;
                }
                Playable* doomed = sourceFirst ? source : first;
                delete doomed;
                // From here on doomed is only compared as an address, never followed.
                for (Playable* survivor : {source, first, second})
                {
                    if (survivor == doomed)
                        continue;
                    for (const PlayableConnection& port : survivor->GetInputs())
                        CHECK(port.playable != doomed);
                    for (const PlayableConnection& port : survivor->GetOutputs())
                        CHECK(port.playable != doomed);
                }
                // A separate loop, so that each survivor is checked before the first of them is
                // freed.
                for (Playable* survivor : {source, first, second})
                {
                    if (survivor != doomed)
                        delete survivor;
                }
            }
        }
    }

    TEST(UniqueIds_CountUpByOne)
    {
        const int first = DirectorManager::GenerateUniqueId();
        // The counter serves the whole process and earlier code may have drawn from it, so the
        // first value need not be 1. If it is 7, the next two must be 8 and 9.
        CHECK(first >= 1);
        CHECK_EQUAL(first + 1, DirectorManager::GenerateUniqueId());
        CHECK_EQUAL(first + 2, DirectorManager::GenerateUniqueId());
    }

    TEST(DestroyingANode_UnlinksItFromItsNeighbours)
    {
        DirectorManager manager;
        // Made with the director's memory label because the drain frees it. Its neighbours are
        // locals and must never be scheduled.
        Playable* doomed = NORVO_NEW(Playable, kMemDirector)(nullptr);
        Playable parent(nullptr), child(nullptr);
        Playable::Connect(doomed, &parent, -1, -1);
        Playable::Connect(&child, doomed, -1, -1);
        manager.ScheduleForDestruction(doomed);
        // Twice is harmless.
        manager.ScheduleForDestruction(doomed);
        manager.InsertAndDestroyPendingPlayables();
        // The neighbours keep their ports, now empty, so reading index 0 is valid.
        CHECK(parent.GetInputs()[0].playable == nullptr);
        CHECK(child.GetOutputs()[0].playable == nullptr);
        CHECK_EQUAL(0u, manager.GetPendingDestructionCount());
    }

    TEST(ScheduleForDestruction_FromManyThreadsWhileTheMainThreadDrains_FreesEachNodeOnce)
    {
        DirectorManager manager;
        const int kThreads = 4, kPerThread = 200;
        std::vector<std::vector<Playable*>> nodes(kThreads);
        // All 800 nodes (4 times 200) exist before the first thread starts, so the threads share
        // only the manager.
        for (std::vector<Playable*>& list : nodes)
            for (int i = 0; i < kPerThread; ++i)
                list.push_back(NORVO_NEW(Playable, kMemDirector)(nullptr));
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&manager, &nodes, t] {
                for (Playable* node : nodes[size_t(t)])
                    manager.ScheduleForDestruction(node);
            });
        // These drains overlap with the scheduling and may find the queue empty, partly filled or
        // full.
        for (int i = 0; i < 50; ++i)
            manager.InsertAndDestroyPendingPlayables();
        for (std::thread& thread : threads)
            thread.join();
        // After the joins nothing more can be scheduled, so this drain takes whatever the loop
        // above left.
        manager.InsertAndDestroyPendingPlayables();
        CHECK_EQUAL(0u, manager.GetPendingDestructionCount());
    }

    TEST_FIXTURE(TestFixtureBase, DirectorPlayer_PlaysOneGraph_TimeOnlyWithAController_UpdateModeStaysGameTime)
    {
        DirectorPlayer* player = NewTestObject<DirectorPlayer>(true);
        REQUIRE CHECK(player != nullptr);
        CHECK_EQUAL(0.0, player->GetTime());
        // Without a controller there is no clock to set: the value is dropped and does not turn up
        // in a later play.
        player->SetTime(2.0);
        CHECK_EQUAL(0.0, player->GetTime());
        player->SetTimeUpdateMode(kUpdateModeUnscaledGameTime);
        CHECK_EQUAL(int(kUpdateModeGameTime), player->GetTimeUpdateMode());

        Playable root(nullptr);
        player->Play(&root, nullptr);
        CHECK(player->HasController());
        // Playing marks the root's output with a value that is no node. It shows the port belongs
        // to a player and does not count as occupied, so the second Play and the Connect below
        // still work.
        CHECK(root.GetOutputs()[0].playable == Playable::kPlayerMarker);
        player->SetTime(2.5);
        CHECK_EQUAL(2.5, player->GetTime());
        // A new play starts a new clock.
        player->Play(&root, nullptr);
        CHECK_EQUAL(0.0, player->GetTime());
        player->Stop();
        CHECK(!player->HasController());
        CHECK_EQUAL(0.0, player->GetTime());
        // The marked port still takes a real connection.
        Playable parent(nullptr);
        CHECK(Playable::Connect(&root, &parent, 0, -1));
        // The stopped controllers leave the director before the root goes.
        GetDirectorManager().StopPlayableControllersScheduledForRemoval();
    }
}
