/*
 * Checks how playables are connected and how a graph is walked, without a manager or a player. The
 * fixture playable builds trees, counts visits in one shared counter and can add inputs while a
 * walk is passing through it. The same trees are walked by the recursive traverser and by a
 * stack-based one written here, and the topology hashes they produce are compared. The remaining
 * tests connect, clear and disconnect inputs directly and let the input array outgrow its
 * capacity.
 */
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableTraverser.h"

#include <UnitTest++/UnitTest++.h>

#include <stack>

SUITE(DirectorTests)
{
    // Counts its visits and can grow the graph while it is walked; owns the
    // playables it creates.
    struct FixturePlayable : Playable
    {
        // Shared by all instances and raised by prepares, processing and tree building alike, so a
        // test sets it before the part it wants to count.
        static int hits;
        int spawnsLeft = 0;
        // Deleted with this playable, so destroying the root frees the whole tree, including
        // inputs added during walks.
        dynamic_array<Playable*> children;

        ~FixturePlayable() override
        {
            for (Playable* child : children)
                delete child;
            children.clear_and_free();
        }

        void PrepareFrame(const FrameData&, Playable*) override
        {
            hits += 1;
            if (spawnsLeft == 0)
                return;
            spawnsLeft -= 1;
            // The new child keeps spawnsLeft at 0 and adds nothing itself. One walk therefore adds
            // one input per original playable, and the growth stays linear.
            FixturePlayable* child = new FixturePlayable();
            children.push_back(child);
            Playable::Connect(child, this, -1, -1);
        }

        void SetData(std::uint64_t, void*) override {}
        void Process(int, const FrameData&, DirectorPlayer*, void*) override { hits += 1; }

        void _SpawnAndMix(int& depth, int count)
        {
            // Lowers the caller's depth and works from the old value. Depth 4 with count 4 creates
            // 4 + 16 + 64 + 256 = 340 playables below this one, and hits rises by 340.
            const int remaining = depth;
            depth -= 1;
            if (remaining == 0 || count <= 0)
                return;
            for (int i = 0; i < count; ++i)
            {
                hits += 1;
                FixturePlayable* child = new FixturePlayable();
                // Copied at creation, so spawnsLeft has to be set on the root before the tree is
                // built.
                child->spawnsLeft = spawnsLeft;
                children.push_back(child);
                Playable::Connect(child, this, -1, -1);
                // A fresh copy for each child, because the call lowers its argument; a shared one
                // would leave later siblings with fewer levels.
                int local = remaining - 1;
                child->_SpawnAndMix(local, count);
            }
        }
    };

    int FixturePlayable::hits = 0;

    // The same walk with an explicit stack: every non-null input is visited,
    // last first, and hashed by its position among the non-null inputs.
    struct StackPlayableTraverser
    {
        struct Entry
        {
            Playable* playable;
            Playable* output;
        };

        void Traverse(FrameData& frameData, Playable* root, Playable* output, DirectorPlayer* player, int intArg, void* userData)
        {
            // A null output marks the top of a walk, the only place where the hash starts again.
            if (output == nullptr)
                hash = 0;
            std::stack<Entry> pending;
            pending.push(Entry{root, output});
            while (!pending.empty())
            {
                // A copy, because the entry is popped and others are pushed while its fields are
                // still needed.
                const Entry top = pending.top();
                // Visited before its inputs are read, so an input added by the visitor is walked
                // and hashed in the same pass.
                visitor(frameData, top.playable, top.output, player, intArg, userData);
                pending.pop();
                unsigned position = 0;
                for (size_t i = 0; i < top.playable->GetInputs().size(); ++i)
                {
                    Playable* input = top.playable->GetInputs()[i].playable;
                    if (input == nullptr)
                        continue;
                    // Positions start at 1 and skip empty ports: inputs a, null, b give a position
                    // 1 and b position 2. The terms are combined with XOR, so the order of the
                    // visits does not affect the result.
                    hash ^= PlayableTopologyTerm(input, ++position);
                    pending.push(Entry{input, top.playable});
                }
            }
        }

        std::uint64_t Hash() const { return hash; }

        PlayableVisitor visitor = nullptr;
        std::uint64_t hash = 0;
    };

    void RecursiveWalk(FrameData& frameData, Playable& root, std::uint64_t& hash)
    {
        RecursivePlayableTraverser traverser;
        traverser.m_Visitor = &Playable::PrepareFrameVisitor;
        traverser.m_AllMultithreadable = true;
        traverser.m_TopologyHash = 0;
        traverser.m_FollowPlayingInputs = true;
        traverser.Traverse(frameData, &root, nullptr, nullptr, 0, nullptr, 1.0f);
        hash = traverser.m_TopologyHash;
    }

    void StackWalk(FrameData& frameData, Playable& root, std::uint64_t& hash)
    {
        StackPlayableTraverser traverser;
        traverser.visitor = &Playable::PrepareFrameVisitor;
        traverser.Traverse(frameData, &root, nullptr, nullptr, 0, nullptr);
        hash = traverser.Hash();
    }

    // Five walks that each add one input below every playable of the first
    // tree, then five over the finished graph.
    void CheckSpawningWalks(void (*walk)(FrameData&, Playable&, std::uint64_t&))
    {
        FixturePlayable root;
        FixturePlayable::hits = 0;
        // Set before building, so that the whole first tree inherits the five spawns.
        root.spawnsLeft = 5;
        int depth = 4;
        root._SpawnAndMix(depth, 4);
        // Building counted the 340 playables below the root; the 1 adds the root.
        const int size = FixturePlayable::hits + 1;
        CHECK_EQUAL(341, size);

        FrameData frameData;
        int previousHits = size;
        std::uint64_t previousHash = 0;
        for (int t = 0; t < 5; ++t)
        {
            FixturePlayable::hits = 0;
            std::uint64_t hash = 0;
            walk(frameData, root, hash);
            // The additions are visited in the walk that makes them, so the visits grow by 341
            // each time: 682, 1023, 1364, 1705 and 2046.
            CHECK_EQUAL(previousHits + size, FixturePlayable::hits);
            CHECK(hash != previousHash);
            previousHits = FixturePlayable::hits;
            previousHash = hash;
        }
        // The spawns are used up, so the shape is final: the walks must repeat 2046 visits and the
        // same hash.
        for (int t = 0; t < 5; ++t)
        {
            FixturePlayable::hits = 0;
            std::uint64_t hash = 0;
            walk(frameData, root, hash);
            CHECK_EQUAL(previousHits, FixturePlayable::hits);
            CHECK_EQUAL(previousHash, hash);
        }
    }

    TEST_FIXTURE(FixturePlayable, Connect_TwoPlayablesTogether_SuccessfullyConnectsThem)
    {
        FixturePlayable root, child;
        Playable::Connect(&child, &root, -1, -1);
        CHECK(root.GetInputs().size() == 1);
        CHECK(child.GetOutputs().size() == 1);
        CHECK(root.GetInputs()[0].playable == &child);
        CHECK(child.GetOutputs()[0].playable == &root);
    }

    TEST_FIXTURE(FixturePlayable, ClearInputs_OnAPlayableThatHasConnectedInputs_SuccessfullyClearsTheInputs)
    {
        FixturePlayable root, a, b;
        Playable::Connect(&a, &root, -1, -1);
        Playable::Connect(&b, &root, -1, -1);
        CHECK_EQUAL(2u, root.GetInputs().size());
        root.ClearInputs();
        CHECK_EQUAL(0u, root.GetInputs().size());
    }

    TEST_FIXTURE(FixturePlayable, Disconnect_PlayablesThatWerePreviouslyConnected_SuccessfullyDisconnectsThemButDoesNotShrinkTheirConnectionStructs)
    {
        FixturePlayable root, children[4];
        for (FixturePlayable& child : children)
            Playable::Connect(&child, &root, -1, -1);
        CHECK_EQUAL(4u, root.GetInputs().size());
        // Port 1 is left out on purpose. Disconnecting empties a port without moving the others,
        // so the second child must still be found at index 1.
        for (int port : {0, 2, 3})
        {
            Playable::Disconnect(&root, port);
            CHECK_EQUAL(4u, root.GetInputs().size());
            CHECK(root.GetInputs()[size_t(port)].playable == nullptr);
        }
        CHECK(root.GetInputs()[1].playable == &children[1]);
    }

    TEST_FIXTURE(FixturePlayable, Traverse_RecursivelyATreeOfPlayable_SuccessfullyVisitsEachPlayableInTheTree)
    {
        FixturePlayable root;
        // Starts at 1 to count the root, which building does not count.
        FixturePlayable::hits = 1;
        int depth = 4;
        root._SpawnAndMix(depth, 4);
        CHECK_EQUAL(341, FixturePlayable::hits);
        FixturePlayable::hits = 0;
        FrameData frameData;
        std::uint64_t hash = 0;
        RecursiveWalk(frameData, root, hash);
        CHECK_EQUAL(341, FixturePlayable::hits);
    }

    TEST_FIXTURE(FixturePlayable, Traverse_ATreeOfPlayableUsingAStackTraverser_SuccessfullyVisitsEachPlayableInTheTree)
    {
        FixturePlayable root;
        FixturePlayable::hits = 1;
        int depth = 4;
        root._SpawnAndMix(depth, 4);
        FixturePlayable::hits = 0;
        FrameData frameData;
        std::uint64_t stackHash = 0, recursiveHash = 0;
        StackWalk(frameData, root, stackHash);
        CHECK_EQUAL(341, FixturePlayable::hits);
        // Without null inputs both walks hash alike.
        RecursiveWalk(frameData, root, recursiveHash);
        CHECK_EQUAL(recursiveHash, stackHash);
    }

    TEST_FIXTURE(FixturePlayable, Traverse_RecursivelyATreeOfPlayableThatSpawnsOtherPlayables_SuccessfullyDetectsATopologyChange)
    {
        CheckSpawningWalks(&RecursiveWalk);
    }

    TEST_FIXTURE(FixturePlayable, Traverse_ATreeOfPlayableThatSpawnsOtherPlayablesUsingAStackTraverser_SuccessfullyDetectsATopologyChange)
    {
        CheckSpawningWalks(&StackWalk);
    }

    TEST_FIXTURE(FixturePlayable,
                 Connect_HundredsOfPlayables_CausesInternalPreallocatedConnectionBucketToGrowAndTheReallocationsDidntDisturbExistingInFlightConnections)
    {
        for (int repetition = 0; repetition < 10; ++repetition)
        {
            dynamic_array<FixturePlayable*> playables;
            for (int i = 0; i < 10; ++i)
                playables.push_back(new FixturePlayable());
            // With -1 for the ports, each connection takes the next input: playable 1 lands at
            // index 0 and playable 9 at index 8, which is what the check expects.
            for (int i = 1; i < 10; ++i)
                Playable::Connect(playables[size_t(i)], playables[0], -1, -1);
            auto check = [&playables] {
                // Stops the test on a wrong size, since the loop below indexes nine inputs.
                REQUIRE CHECK_EQUAL(9u, playables[0]->GetInputs().size());
                for (size_t j = 0; j < 9; ++j)
                    CHECK(playables[0]->GetInputs()[j].playable == playables[j + 1]);
            };
            check();
            // Creates many more playables without connecting them, then checks that the nine
            // existing connections still point where they did.
            for (int i = 0; i < 10000; ++i)
                playables.push_back(new FixturePlayable());
            check();
            for (FixturePlayable* playable : playables)
                delete playable;
            playables.clear_and_free();
        }
    }

    TEST_FIXTURE(FixturePlayable, PurposelyCauseConnectionsToOutGrowTheHighestPotentialConnectionBucketIDandCheckThatTheLastBucketGrowsDynamically)
    {
        FixturePlayable root;
        size_t caps = root.GetInputs().capacity();
        int depth = 1;
        // Depth 1 adds direct inputs only, and one more than the whole capacity, so the array has
        // to grow.
        root._SpawnAndMix(depth, int(caps) + 1);
        size_t newCaps = root.GetInputs().capacity();
        CHECK(newCaps > caps);
        for (int i = 0; i < 6; ++i)
        {
            caps = newCaps;
            // The previous call lowered depth to 0, and a call with 0 adds nothing, so it is set
            // again for each round.
            depth = 1;
            root._SpawnAndMix(depth, int(newCaps) + 1);
            newCaps = root.GetInputs().capacity();
            CHECK(newCaps > caps);
        }
    }
}
