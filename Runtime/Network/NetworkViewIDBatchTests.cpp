/*
 * Runs view IDs through whole network managers: how batches travel from server to client, how
 * scene IDs are validated, how views are looked up, and how state updates depend on owner, send
 * rate and player index. Most tests join a RecordingManager to a Session and pump both until a
 * condition holds; two use a FakeService that sends hand-written messages to a real client. Many
 * results can only be seen in the log, so a LogCapture has to be alive before the step it is meant
 * to observe. The fixture's views must be listed with a manager before lookups, validation or
 * state sends can find them.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/NetworkInternalCall.h"
#include "Runtime/Network/NetworkManagerTestSupport.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewTestSupport.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>
#include <vector>

using namespace nettest;

namespace viewidbatchtest
{
bool HasLogged(logtest::LogCapture& capture, const std::string& text)
{
    return capture.Text().find(text) != std::string::npos;
}

size_t CountLines(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Adds up what is left in each available batch, so partly used batches count with their remaining
// IDs only.
unsigned AvailableIDs(const NetworkManager& manager)
{
    unsigned count = 0;
    for (const NetworkViewIDAllocator::AvailableBatch& batch : manager.GetViewIDAllocator().GetAvailableBatches())
        count += batch.count;
    return count;
}

NetworkViewID SceneID(unsigned id)
{
    NetworkViewID result;
    result.SetSceneID(id);
    return result;
}

// A client-init message: server 0, the client 1, batches of 50.
legacynet::BitStream ClientInit(const std::vector<uint32_t>& batches)
{
    // The order and width of these fields are the wire format: message byte, protocol version,
    // server number, client number, batch size, batch count, then the batches. Changing one type
    // here shifts everything the client reads after it.
    legacynet::BitStream init;
    init.Write(uint8_t(kMsgClientInit));
    init.Write(int32_t(kNetworkProtocolVersion));
    init.Write(int32_t(0));
    init.Write(int32_t(1));
    init.Write(uint32_t(50));
    init.Write(uint32_t(batches.size()));
    for (uint32_t batch : batches)
        init.Write(batch);
    return init;
}

struct ListedViewFixture : TestFixtureBase
{
    // Listed among the manager's views at once.
    NetworkView* MakeView(NetworkManager& manager, const NetworkViewID& id, Transform** transformOut = nullptr)
    {
        NetworkView* view = MakeTestView(*this, manager, id, transformOut);
        view->AddToManager();
        return view;
    }
};
}

using namespace viewidbatchtest;

SUITE(NetworkViewIDBatchTests)
{
    TEST(AllocateViewID_ClientLowOnIDsAsksTheServerForBatchesAndTheyArrive)
    {
        logtest::LogCapture quiet;
        // The minimum of 1 is what keeps the client quiet at first: its 50 IDs stay at or above
        // the minimum until the last one is drawn.
        Session session(1);
        RecordingManager client;
        // One batch of 50 at the minimum of 1: no request while it lasts.
        REQUIRE CHECK(session.Join(client, 1));
        REQUIRE CHECK_EQUAL(50u, AvailableIDs(client.manager));
        NetworkViewID last;
        // Batch 0 belongs to the server, so the client holds batch 1 with the IDs 50 to 99.
        // Drawing 49 of them ends at 98 and leaves only 99.
        for (int i = 0; i < 49; ++i)
            last = client.manager.AllocateViewID();
        CHECK_EQUAL(98u, last.GetIDValue());
        CHECK_EQUAL(0, client.manager.GetViewIDAllocator().m_RequestedBatches);

        // One left and a minimum of 100: two batches asked for, the last ID
        // given at once.
        client.manager.SetMinimumAllocatableViewIDs(100);
        // The pool lacks 99 IDs before this draw and 100 after it; both round up to two batches of
        // 50.
        last = client.manager.AllocateViewID();
        CHECK_EQUAL(99u, last.GetIDValue());
        CHECK(last.IsAllocatedID());
        CHECK_EQUAL(2, client.manager.GetViewIDAllocator().m_RequestedBatches);

        // The pool was empty, so the two batches bring exactly 2 * 50 = 100 IDs, and each arrival
        // takes one off the requested count.
        REQUIRE CHECK(session.Pump(client, [&] { return AvailableIDs(client.manager) == 100u; }));
        CHECK_EQUAL(0, client.manager.GetViewIDAllocator().m_RequestedBatches);
        const NetworkViewID next = client.manager.AllocateViewID();
        // Both ends must agree on the owner: the client knows it from the batches it received, the
        // server from the player it gave them to.
        CHECK(client.manager.WasViewIdAllocatedByMe(next));
        CHECK_EQUAL(client.manager.GetPlayerID(), session.server.manager.GetNetworkViewIDOwner(next));
        CHECK(session.server.manager.WasViewIdAllocatedByPlayer(next, client.manager.GetPlayerID()));
    }

    TEST(HostileServer_BatchesNotAskedForOrWithoutAPackedFormAreRefused)
    {
        logtest::LogCapture capture;
        FakeService server;
        RecordingManager client;
        REQUIRE CHECK_EQUAL(0, client.manager.Connect("127.0.0.1", server.port, 0, ""));
        // The service learns the client's address from this message, so nothing can be sent to the
        // client before it has arrived.
        REQUIRE CHECK(PumpWith({&client.manager}, {&server}, [&] { return server.Find(kMsgNewConnection) != nullptr; }));
        const legacynet::SystemAddress clientAddress = server.Find(kMsgNewConnection)->systemAddress;
        // Two whole batches and one whose IDs lie past every packed form.
        REQUIRE CHECK(server.Send(ClientInit({1u, 2u, 0x7FFFFFF0u}), clientAddress));
        REQUIRE CHECK(PumpWith({&client.manager}, {&server}, [&] { return client.manager.IsClient(); }));
        CHECK_EQUAL(100u, AvailableIDs(client.manager));
        CHECK(HasLogged(capture, "Refused view ID batch 2147483632 from the server: its IDs have no packed form"));

        // Sends one batch as the server's answer to a request, then pumps until the given
        // condition holds or the waiting time is over. The result tells which of the two happened.
        auto answer = [&](uint32_t batch, const std::function<bool()>& done) {
            legacynet::BitStream parameters;
            parameters.Write(batch);
            legacynet::BitStream call;
            WriteInternalCall(call, kRPCReceiveViewIDBatch, parameters, nullptr);
            REQUIRE CHECK(server.Send(call, clientAddress));
            return PumpWith({&client.manager}, {&server}, done, nettest::kNetEventWaitMs);
        };
        // Nobody asked.
        CHECK(answer(7, [&] { return HasLogged(capture, "Refused view ID batch 7 from the server: none was asked for"); }));
        CHECK_EQUAL(100u, AvailableIDs(client.manager));
        // One asked for (the second ID takes the pool below its minimum): IDs
        // without a packed form are not it, a whole batch is.
        client.manager.AllocateViewID();
        client.manager.AllocateViewID();
        REQUIRE CHECK_EQUAL(1, client.manager.GetViewIDAllocator().m_RequestedBatches);
        // The count is 2 because the client-init message already logged this text once. Waiting
        // for the second line proves that this answer was handled before the pool is checked.
        CHECK(answer(0x7FFFFFF0u, [&] { return CountLines(capture.Text(), "its IDs have no packed form") == 2; }));
        CHECK_EQUAL(98u, AvailableIDs(client.manager));
        // The refused answer did not use up the request, so batch 5 is still accepted: 98 + 50 =
        // 148 IDs, and the requested count drops to 0.
        CHECK(answer(5, [&] { return AvailableIDs(client.manager) == 148u; }));
        CHECK_EQUAL(0, client.manager.GetViewIDAllocator().m_RequestedBatches);
        // Refused batches cost the server nothing but a log line; the client stays connected.
        CHECK(client.manager.IsClient());
    }

    TEST(HostileServer_ClientInitWithTenThousandBadBatches_CostsOneLine)
    {
        logtest::LogCapture capture;
        FakeService server;
        RecordingManager client;
        REQUIRE CHECK_EQUAL(0, client.manager.Connect("127.0.0.1", server.port, 0, ""));
        REQUIRE CHECK(
            PumpWith({&client.manager}, {&server}, [&] { return server.Find(kMsgNewConnection) != nullptr; }));
        std::vector<uint32_t> batches(10000);
        // The numbers run down from 2147483632 to 2147473633, so they are all different and all
        // too high to pack. One slot is then overwritten with batch 3, which leaves 9999 to refuse
        // and 50 IDs to keep.
        for (size_t i = 0; i < batches.size(); ++i)
            batches[i] = 0x7FFFFFF0u - uint32_t(i);
        batches[5000] = 3;
        REQUIRE CHECK(server.Send(ClientInit(batches), server.Find(kMsgNewConnection)->systemAddress));
        REQUIRE CHECK(PumpWith({&client.manager}, {&server}, [&] { return client.manager.IsClient(); }));
        CHECK_EQUAL(50u, AvailableIDs(client.manager));
        // The refusals are gathered into one line with their count and the first number, so a long
        // list from the server cannot flood the log.
        CHECK_EQUAL(1u, CountLines(capture.Text(), "view ID batch"));
        CHECK(HasLogged(
            capture,
            "Refused 9999 view ID batches from the server, the first 2147483632: their IDs have no packed form"));
    }

    TEST(AllocateViewID_ServerFeedsItselfAndAnEmptyPoolGivesTheZeroID)
    {
        logtest::LogCapture capture;
        Session session(100);
        NetworkManager& server = session.server.manager;
        // The server's own batch 0 holds 49 IDs; allocating tops the pool up.
        const NetworkViewID first = server.AllocateViewID();
        CHECK_EQUAL(1u, first.GetIDValue());
        CHECK(AvailableIDs(server) >= 100u);
        CHECK(server.WasViewIdAllocatedByMe(first));

        // This manager is neither server nor connected client, so no batch ever reached it. The
        // caller gets the unassigned ID and an error in the log, and has to check for it.
        RecordingManager disconnected;
        CHECK(disconnected.manager.AllocateViewID() == NetworkViewID());
        CHECK(HasLogged(capture, "Failed to allocate view id because no NetworkView's were available to allocate from. You should increase "
                              "the minimum client NetworkViewID count."));
    }

    TEST_FIXTURE(ListedViewFixture, SceneIDs_DuplicatesAndZeroAreFixedAboveTheHighest)
    {
        RecordingManager peer;
        NetworkView* first = MakeView(peer.manager, SceneID(4));
        MakeView(peer.manager, SceneID(9));
        // Another manager's views do not count.
        RecordingManager other;
        MakeView(other.manager, SceneID(40));
        // The next scene ID is one above the highest listed with this manager: 9 + 1 = 10. The
        // gaps between 4 and 9 are not filled.
        CHECK(peer.manager.AllocateSceneViewID() == SceneID(10));

        struct Case { NetworkViewID id; NetworkViewID expected; bool fixed; };
        // A free ID such as 12 is kept. 4 is taken by the first view, and zero or unassigned names
        // no view, so these three are replaced by 10.
        const Case cases[] = {
            {SceneID(12), SceneID(12), false},
            {SceneID(4), SceneID(10), true},
            {SceneID(0), SceneID(10), true},
            {NetworkViewID(), SceneID(10), true},
        };
        NetworkView* second = MakeView(peer.manager, SceneID(11));
        // Moving this view from 11 down to 2 leaves 9 as the highest listed ID, which is why the
        // replacements in the table are 10 and not 12.
        second->SetViewID(SceneID(2));
        for (const Case& c : cases)
        {
            // A new capture for each case keeps the message of an earlier case from being taken
            // for this one.
            logtest::LogCapture capture;
            CHECK(peer.manager.ValidateSceneViewID(second, c.id) == c.expected);
            CHECK_EQUAL(c.fixed, HasLogged(capture, "Fixing invalid scene view ID " + c.id.ToString()));
        }
        // A view's own ID is no duplicate of itself.
        CHECK(peer.manager.ValidateSceneViewID(first, SceneID(4)) == SceneID(4));
    }

    TEST_FIXTURE(ListedViewFixture, SetupSceneViewID_OnlyOutsidePlay)
    {
        // The playing flag belongs to the whole process and not to the fixture, so it is put back
        // at the end for the tests that follow.
        const bool wasPlaying = IsWorldPlaying();
        RecordingManager peer;
        MakeView(peer.manager, SceneID(3));
        NetworkView* fresh = MakeView(peer.manager, NetworkViewID());
        SetIsWorldPlaying(true);
        // During play the call leaves the view unassigned. Outside play the same call gives it 3 +
        // 1 = 4.
        fresh->SetupSceneViewID();
        CHECK(fresh->GetViewID() == NetworkViewID());
        SetIsWorldPlaying(false);
        fresh->SetupSceneViewID();
        CHECK(fresh->GetViewID() == SceneID(4));
        NetworkView* duplicate = MakeView(peer.manager, SceneID(3));
        logtest::LogCapture capture;
        // ID 3 is held by the first view and 4 by the fresh one, so the duplicate moves to 5. The
        // earlier holder keeps its ID.
        duplicate->SetupSceneViewID();
        CHECK(duplicate->GetViewID() == SceneID(5));
        CHECK(HasLogged(capture, "Fixing invalid scene view ID"));
        SetIsWorldPlaying(wasPlaying);
    }

    TEST_FIXTURE(ListedViewFixture, ViewIDToNetworkView_FindsOnlyListedViewsOfThisManager)
    {
        RecordingManager peer;
        RecordingManager other;
        NetworkView* view = MakeView(peer.manager, SceneID(6));
        MakeView(other.manager, SceneID(8));
        CHECK(peer.manager.ViewIDToNetworkView(SceneID(6)) == view);
        CHECK(peer.manager.NetworkViewToViewID(view) == SceneID(6));
        // A null view is allowed and maps to the unassigned ID.
        CHECK(peer.manager.NetworkViewToViewID(nullptr) == NetworkViewID());
        logtest::LogCapture capture;
        // ID 8 exists, but only in the other manager's list. The lookup returns null and logs, so
        // callers have to test the result.
        CHECK(peer.manager.ViewIDToNetworkView(SceneID(8)) == nullptr);
        CHECK(HasLogged(capture, "View ID " + SceneID(8).ToString() + " not found during lookup. Strange behaviour may occur"));
        // Taking the view off the list is enough to end the lookup, even though the view object
        // still exists.
        view->RemoveFromManager();
        CHECK(peer.manager.ViewIDToNetworkView(SceneID(6)) == nullptr);
    }

    TEST(DestroyPlayerObjects_RefusalsAndNothingToDestroy)
    {
        logtest::LogCapture quiet;
        Session session;
        RecordingManager client;
        REQUIRE CHECK(session.Register(client));
        // A client is refused for every number but its own, which is 1 here. Its own number and
        // any number on the server pass that check, and then find no objects to delete.
        struct Case { NetworkManager* manager; int player; const char* text; };
        const Case cases[] = {
            {&client.manager, 0, "A client can only destroy his own player objects, 0 is a remote player"},
            {&client.manager, 5, "A client can only destroy his own player objects, 5 is a remote player"},
            {&client.manager, client.manager.GetPlayerID(), "No objects for the given player ID were deleted 1"},
            {&session.server.manager, 3, "No objects for the given player ID were deleted 3"},
        };
        for (const Case& c : cases)
        {
            logtest::LogCapture capture;
            c.manager->DestroyPlayerObjects(c.player);
            CHECK(HasLogged(capture, c.text));
        }
        logtest::LogCapture capture;
        session.server.manager.DestroyDelayed(SceneID(77));
        CHECK(HasLogged(capture, "Couldn't destroy object because the associate network view was not found"));
    }

    TEST_FIXTURE(ListedViewFixture, StateSends_FollowTheSendRateAndStopWithoutPlayers)
    {
        logtest::LogCapture quiet;
        Session session;
        RecordingManager client;
        REQUIRE CHECK(session.Register(client));
        // At this debug level the client logs a line for each state update it receives; counting
        // those lines is how the test measures the send rate.
        client.manager.SetDebugLevel(2);
        Transform* serverTransform = nullptr;
        Transform* clientTransform = nullptr;
        MakeView(session.server.manager, SceneID(7), &serverTransform);
        MakeView(client.manager, SceneID(7), &clientTransform);
        const std::string received = "Received state update for view ID";

        // Moving every frame at 10 sends a second: over 600 ms of frames every
        // 2 ms, some but never one per frame.
        session.server.manager.SetSendRate(10.0F);
        float y = 0;
        const uint64_t start = legacynet::GetTime();
        // The callback never returns true, so the pump runs its full 600 ms and the transform
        // moves before every step.
        session.Pump(client, [&] {
            serverTransform->SetLocalPosition(Vector3f(0, y += 1.0F, 0));
            return false;
        }, 600);
        // The limit uses the time that really passed, since a slow machine may overrun the 600 ms.
        // For 0.6 s it allows 0.6 * 10 + 2 = 8 updates, against roughly 300 if each frame sent
        // one.
        const double seconds = double(legacynet::GetTime() - start) / 1000.0;
        // Nothing moves in this extra time; it lets updates already on their way arrive before
        // they are counted.
        session.Pump(client, [] { return false; }, 100);
        const size_t count = CountLines(quiet.Text(), received);
        CHECK(count >= 1);
        CHECK(double(count) <= seconds * 10.0 + 2.0);
        CHECK(clientTransform->GetLocalPosition().y > 0.0F);

        // The server alone: nothing to send, nothing sent.
        RecordingManager alone;
        REQUIRE CHECK_EQUAL(0, alone.manager.InitializeServer(2, 0, false));
        Transform* aloneTransform = nullptr;
        NetworkView* aloneView = MakeView(alone.manager, SceneID(7), &aloneTransform);
        aloneTransform->SetLocalPosition(Vector3f(3, 3, 3));
        // Slot 0 would belong to the first player. With nobody connected it must stay unset, or
        // the first player to join would be taken to hold the state already.
        for (int i = 0; i < 5; ++i)
            alone.manager.NetworkUpdate();
        CHECK(!aloneView->GetInitStateStatus(0));
    }

    TEST_FIXTURE(ListedViewFixture, StateSends_AClientSendsOnlyTheViewsItOwns)
    {
        logtest::LogCapture quiet;
        Session session;
        session.server.manager.SetDebugLevel(2);
        RecordingManager client;
        REQUIRE CHECK(session.Register(client));
        // The ID comes out of the client's own batch, which makes the client the owner of this
        // view on both ends. Scene ID 2 below belongs to the server.
        const NetworkViewID owned = client.manager.AllocateViewID();
        Transform* serverOwned = nullptr;
        Transform* clientOwned = nullptr;
        Transform* clientScene = nullptr;
        MakeView(session.server.manager, owned, &serverOwned);
        MakeView(client.manager, owned, &clientOwned);
        MakeView(session.server.manager, SceneID(2));
        NetworkView* sceneView = MakeView(client.manager, SceneID(2), &clientScene);
        clientOwned->SetLocalPosition(Vector3f(0, 0, 8));
        clientScene->SetLocalPosition(Vector3f(0, 0, 9));
        session.server.manager.SetSendRate(0.0F);
        // Once the owned view's position has arrived, the client has certainly sent state. Only
        // then does the unset flag of the scene view show that it was passed over.
        REQUIRE CHECK(session.Pump(client, [&] { return serverOwned->GetLocalPosition().z == 8.0F; }));
        CHECK(!sceneView->GetInitStateStatus(0));

        // A disconnect forgets who holds the state and who owns the view.
        NetworkView* clientView = client.manager.ViewIDToNetworkView(owned);
        REQUIRE CHECK(clientView != nullptr);
        // On a client, slot 0 stands for the server, which has just received this view's first
        // state.
        CHECK(clientView->GetInitStateStatus(0));
        client.manager.Disconnect(0, true);
        CHECK(!clientView->GetInitStateStatus(0));
        CHECK(clientView->GetOwnerAddress().IsUnassigned());
    }

    TEST_FIXTURE(ListedViewFixture, StateSends_APlayerTakingALeaversIndexGetsTheInitialState)
    {
        logtest::LogCapture quiet;
        Session session;
        Transform* serverTransform = nullptr;
        NetworkView* serverView = MakeView(session.server.manager, SceneID(5), &serverTransform);
        serverTransform->SetLocalPosition(Vector3f(4, 0, 0));
        // The leaver's manager outlives the test: its view stays listed, and a
        // second manager built where the first one stood would own it too.
        RecordingManager first;
        {
            NetworkView* firstView = MakeView(first.manager, SceneID(5));
            REQUIRE CHECK(session.Register(first));
            REQUIRE CHECK(session.Pump(first, [&] { return firstView->HasReceivedInitialState(); }));
            REQUIRE CHECK(serverView->GetInitStateStatus(0));
            first.manager.Disconnect(0, true);
            // The server must have dropped the leaver before the second player registers;
            // otherwise index 0 would still be taken and the case would not arise.
            REQUIRE CHECK(session.Pump(first, [&] { return session.server.manager.GetPlayers().empty(); }));
        }
        RecordingManager second;
        Transform* secondTransform = nullptr;
        NetworkView* secondView = MakeView(second.manager, SceneID(5), &secondTransform);
        REQUIRE CHECK(session.Register(second));
        // The second player gets the slot whose flag was set for the leaver. If that flag
        // survived, the server would count the initial state as delivered and x would never become
        // 4.
        REQUIRE CHECK_EQUAL(0, session.server.manager.GetPlayers().front().initIndex);
        CHECK(session.Pump(second, [&] { return secondView->HasReceivedInitialState(); }));
        CHECK_EQUAL(4.0F, secondTransform->GetLocalPosition().x);
    }
}
