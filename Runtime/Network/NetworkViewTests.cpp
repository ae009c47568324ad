/*
 * Checks how NetworkView packs, sends, receives and refuses state. The networked tests build a
 * server in a session, let one or more clients join, trigger sends by hand and pump both ends
 * until a log line or a message shows the result. The others call a view's methods directly on a
 * manager with no connection. Log text is the main witness for what was taken or dropped, so a
 * capture has to exist before the traffic it judges. Transform positions then show whether a state
 * was really applied.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkManagerTestSupport.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewTestSupport.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>

using namespace nettest;

namespace
{
// Resumes one character after each hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Views made here belong to the fixture, which destroys them at its end; tests hold plain pointers
// and delete nothing.
struct ViewFixture : TestFixtureBase
{
    // A view observing the Transform of its own game object.
    NetworkView* MakeView(NetworkManager& manager, unsigned sceneID, Transform** transformOut = nullptr)
    {
        // A scene ID is the same number on whichever peer sets it, so two managers given the same
        // value hold views that match each other.
        NetworkViewID id;
        id.SetSceneID(sceneID);
        return MakeTestView(*this, manager, id, transformOut);
    }
    // The initial state message that a view of that ID on another peer
    // sends with its transform at `position`.
    legacynet::BitStream InitialStateAt(NetworkManager& writer, const NetworkViewID& id, const Vector3f& position)
    {
        // The view is built on a manager of its own, so it can carry an ID already in use on the
        // peer under test without standing in for that peer's view.
        Transform* transform = nullptr;
        NetworkView* view = MakeTestView(*this, writer, id, &transform);
        // Must come before Pack, which reads the transform as it is at that moment.
        transform->SetLocalPosition(position);
        legacynet::BitStream state;
        std::vector<unsigned char> packed;
        // Packed as an initial state because a receiver ignores a delta until it has taken one. A
        // failed Pack ends the test here instead of sending an empty message.
        REQUIRE CHECK(view->Pack(state, &packed, nullptr, 0, kMsgStateInitial));
        return state;
    }
};

// Two real managers over 127.0.0.1, one view of the same ID on each side.
struct TwoPeerFixture : ViewFixture
{
    // Declared first, so it captures from before the session starts and is destroyed only after
    // both managers are gone.
    logtest::LogCapture quiet;
    Session session;
    RecordingManager client;
    Transform* serverTransform = nullptr;
    Transform* clientTransform = nullptr;
    NetworkView* serverView = nullptr;
    NetworkView* clientView = nullptr;

    TwoPeerFixture()
    {
        // The constructor leaves the client joined as the server's one player; the tests rely on
        // that when they take GetPlayers().front().
        REQUIRE CHECK(session.Register(client));
        // Received() counts lines in the log, so the client's debug level is raised before any
        // state can reach it.
        client.manager.SetDebugLevel(2);
        // Both views use scene ID 7; that shared ID is how a state sent by the server's view finds
        // the client's.
        serverView = MakeView(session.server.manager, 7, &serverTransform);
        clientView = MakeView(client.manager, 7, &clientTransform);
    }
    // The count runs from the start of the fixture and is never reset, so a test waits for 1, then
    // 2, then 3. A delta ignored for want of an initial state logs the same opening words and
    // would count as well.
    size_t Received() { return Occurrences(quiet.Text(), "Received state update for view ID"); }
    // Pumps both sides until the client has taken `count` state messages.
    bool PumpUntilReceived(size_t count)
    {
        // Compares with >= because one pump may take in more than one message and step past the
        // exact count.
        return session.Pump(
            client, [&] { return Received() >= count; }, nettest::kNetEventWaitMs);
    }
    // The condition never holds, so this runs for the whole time. It is for showing that nothing
    // arrives, where there is no event to wait for.
    void PumpFor(unsigned ms) { session.Pump(client, [] { return false; }, ms); }
};
}

SUITE(NetworkViewTests)
{
    TEST_FIXTURE(TwoPeerFixture, Send_JoinerGetsTheInitialStateAtOnceAndAStillViewSendsNothingMore)
    {
        // Three different values, so that a mixed-up axis would show in the check of y.
        serverTransform->SetLocalPosition(Vector3f(1, 2, 3));
        serverView->SendToAllButOwner();
        REQUIRE CHECK(PumpUntilReceived(1));
        CHECK(clientView->HasReceivedInitialState());
        CHECK_EQUAL(2.0F, clientTransform->GetLocalPosition().y);

        // The transform has not moved since the last send. The client already holds this state, so
        // the count must still be 1 after 150 ms.
        serverView->SendToAllButOwner();
        PumpFor(150);
        CHECK_EQUAL(size_t(1), Received());

        // Only y changes, from 2 to 9, which is enough to make the view send again.
        serverTransform->SetLocalPosition(Vector3f(1, 9, 3));
        serverView->SendToAllButOwner();
        REQUIRE CHECK(PumpUntilReceived(2));
        CHECK_EQUAL(9.0F, clientTransform->GetLocalPosition().y);
    }

    TEST_FIXTURE(ViewFixture, Send_JoinersGetAReliableInitialStateAtOnce_UnreliableUpdatesGoEveryTickSequenced)
    {
        // Uses bare clients instead of TwoPeerFixture, because the test needs to see the kind and
        // reliability of the raw packets, which a manager would consume.
        logtest::LogCapture quiet;
        Session session;
        // Only the sends of this test go out.
        session.server.manager.SetSendRate(0.001F);
        Transform* transform = nullptr;
        NetworkView* view = MakeView(session.server.manager, 7, &transform);
        transform->SetLocalPosition(Vector3f(1, 2, 3));
        BareClient first, second, third;
        std::vector<BareClient*> joined;
        // The state messages a client took since the last look, with how
        // they were sent.
        auto take = [](BareClient& client) {
            // Turns the packets into short words such as "initial/ordered", so that a failed check
            // prints what was really sent.
            std::string seen;
            for (const legacynet::Packet& packet : client.received)
            {
                // The kind follows one ID byte and eight timestamp bytes, at index 9, so a packet
                // needs at least 10 bytes before it may be read. Other traffic is skipped.
                if (packet.data.size() < 10 || packet.data[0] != legacynet::ID_TIMESTAMP)
                    continue;
                const unsigned char kind = packet.data[9];
                seen += std::string(seen.empty() ? "" : " ") + (kind == kMsgStateInitial ? "initial" : kind == kMsgStateDelta ? "delta" : "?") +
                        (packet.reliability == legacynet::RELIABLE_ORDERED       ? "/ordered"
                         : packet.reliability == legacynet::UNRELIABLE_SEQUENCED ? "/sequenced"
                                                                                 : "/other");
            }
            // Emptied so that a message is reported by one look only; the next poll adds just the
            // new ones.
            client.received.clear();
            return seen;
        };
        // One send; then what each joined client saw, in join order, split
        // by " | ". Pumps until that is what was expected, then a little
        // longer so that a stray message shows too.
        auto send = [&](const std::string& expected) {
            view->SendToAllButOwner();
            // Starts empty for each send and gathers over many polls, since the clients' messages
            // need not arrive in the same one.
            std::vector<std::string> seen(joined.size());
            std::string result;
            auto arrived = [&] {
                // Rebuilt on every call from what was gathered so far. With two clients, the first
                // silent and the second given its initial state, it becomes " | initial/ordered".
                result.clear();
                for (size_t i = 0; i < joined.size(); ++i)
                {
                    joined[i]->Poll();
                    const std::string more = take(*joined[i]);
                    // A space goes in only between two messages, so an unexpected second one reads
                    // as "delta/ordered delta/ordered" and fails the comparison.
                    seen[i] += (seen[i].empty() || more.empty() ? "" : " ") + more;
                    result += (i == 0 ? "" : " | ") + seen[i];
                }
                return result == expected;
            };
            // A time-out is not checked here; the returned text then differs from the expected one
            // and the caller's check reports it.
            PumpUntil({&session.server.manager}, arrived, nettest::kNetEventWaitMs);
            // Still calls arrived(), so late messages are polled and added to the result. When
            // nothing is expected the first pump can end at once, and these 60 ms are the real
            // test.
            PumpUntil({&session.server.manager}, [&] { arrived(); return false; }, 60);
            return result;
        };
        auto expect = [&](const std::string& expected) { CHECK_EQUAL(expected, send(expected)); };

        REQUIRE CHECK(first.Join(session));
        joined.push_back(&first);
        expect("initial/ordered");
        // Still: nothing to a player who holds the state.
        expect("");
        REQUIRE CHECK(second.Join(session));
        joined.push_back(&second);
        // The first client holds the state and the transform is still, so its part is empty; only
        // the joiner is served.
        expect(" | initial/ordered");
        transform->SetLocalPosition(Vector3f(1, 9, 3));
        // The move reaches both players as a delta, still reliable and ordered because the mode
        // has not been switched yet.
        expect("delta/ordered | delta/ordered");

        // Unreliable: every tick, moved or not, while a joiner's initial
        // state still goes reliable and ordered.
        view->SetStateSynchronization(NetworkView::kUnreliable);
        REQUIRE CHECK(third.Join(session));
        joined.push_back(&third);
        // The transform has not moved since the last send, yet the two older players get a delta
        // again. The mode of sending is chosen per player: the third is still owed its initial
        // state.
        expect("delta/sequenced | delta/sequenced | initial/ordered");
        // With its initial state delivered, the third client is treated like the others from the
        // next send on.
        expect("delta/sequenced | delta/sequenced | delta/sequenced");
    }

    TEST_FIXTURE(TwoPeerFixture, Send_UnreliableModeSendsTheStateEveryTime)
    {
        serverView->SetStateSynchronization(NetworkView::kUnreliable);
        clientView->SetStateSynchronization(NetworkView::kUnreliable);
        serverTransform->SetLocalPosition(Vector3f(4, 5, 6));
        // The transform stays put between the sends, yet the count must rise by one each time: 1,
        // 2, 3. In the still case of the reliable mode it would stay at 1.
        for (size_t sent = 1; sent <= 3; ++sent)
        {
            serverView->SendToAllButOwner();
            REQUIRE CHECK(PumpUntilReceived(sent));
        }
        CHECK_EQUAL(6.0F, clientTransform->GetLocalPosition().z);
    }

    TEST_FIXTURE(TwoPeerFixture, Send_OutOfScopePlayerGetsNothing)
    {
        const NetworkManager::PlayerTable& player = session.server.manager.GetPlayers().front();
        // Required, because if the scope were not changed the silence checked below would prove
        // nothing.
        REQUIRE CHECK(serverView->SetPlayerScope(player.playerIndex, false));
        serverView->SendToAllButOwner();
        PumpFor(150);
        CHECK_EQUAL(size_t(0), Received());
        // The player must not be marked as holding an initial state, since none was sent. Scope
        // goes by playerIndex but this set goes by initIndex.
        CHECK(!serverView->GetInitStateStatus(player.initIndex));
    }

    TEST_FIXTURE(TwoPeerFixture, HostileServer_TruncatedStateIsDroppedAndTheConnectionKept)
    {
        // Header and view ID, then a single byte where a transform belongs.
        legacynet::BitStream stream;
        // Built by hand in the order a receiver expects: ID byte, eight timestamp bytes, message
        // kind, view ID, then the state.
        stream.Write<unsigned char>(legacynet::ID_TIMESTAMP);
        for (int i = 0; i < 8; ++i)
            stream.Write<unsigned char>(0);
        stream.Write<unsigned char>(kMsgStateInitial);
        serverView->GetViewID().Write(stream);
        stream.Write<unsigned char>(0xFF);
        // Set to values that neither a default transform nor the message would give, so both an
        // overwrite and a reset would show.
        clientTransform->SetLocalPosition(Vector3f(7, 7, 7));
        const legacynet::SystemAddress clientAddress = session.server.manager.GetPlayers().front().playerAddress;
        // Goes straight through the peer, because a view's own send would pack a whole state.
        REQUIRE CHECK(session.server.manager.GetPeer()->Send(stream.GetData(), stream.GetNumberOfBytesUsed(), legacynet::RELIABLE_ORDERED,
                                                             clientAddress, false));
        const std::string dropped = "Dropped the state update for view ID " + clientView->GetViewID().ToString() +
                                    ": it ends before the state it carries";
        REQUIRE CHECK(session.Pump(
            client, [&] { return quiet.Text().find(dropped) != std::string::npos; }, nettest::kNetEventWaitMs));
        // Nothing of it was taken: not the position, not the initial state.
        const Vector3f kept = clientTransform->GetLocalPosition();
        CHECK(kept.x == 7.0F && kept.y == 7.0F && kept.z == 7.0F);
        // The scale is looked at as well as the position, to show that the short state was not
        // applied to another part of the transform.
        CHECK_EQUAL(1.0F, clientTransform->GetLocalScale().x);
        CHECK(!clientView->HasReceivedInitialState());
        CHECK_EQUAL(size_t(0), Received());
        // Both ends are asked: the client must still be a client, and the server must still list
        // one player.
        CHECK_EQUAL(int(NetworkManager::kClient), client.manager.GetPeerType());
        CHECK_EQUAL(size_t(1), session.server.manager.GetPlayers().size());

        // Still usable: the next real state arrives whole.
        serverTransform->SetLocalPosition(Vector3f(3, 3, 3));
        // Nothing was sent by the server's view itself so far, so this is its first send to the
        // player and carries the initial state.
        serverView->SendToAllButOwner();
        REQUIRE CHECK(PumpUntilReceived(1));
        CHECK_EQUAL(3.0F, clientTransform->GetLocalPosition().x);
        CHECK(clientView->HasReceivedInitialState());
    }

    TEST_FIXTURE(TwoPeerFixture, Client_StateFromTheServerForAViewItOwnsIsIgnored)
    {
        // A view of the client's own ID: the client sends its state, nobody
        // else may move it, not even the server.
        const NetworkViewID ownID = client.manager.AllocateViewID();
        REQUIRE CHECK(ownID != NetworkViewID());
        Transform* ownTransform = nullptr;
        NetworkView* ownView = MakeTestView(*this, client.manager, ownID, &ownTransform);
        // Without an owner the view would not be the case under test, so the test stops here if
        // none was set.
        REQUIRE CHECK(!ownView->GetOwnerAddress().IsUnassigned());
        ownTransform->SetLocalPosition(Vector3f(2, 2, 2));

        RecordingManager writer;
        // Position 6 against the client's 2: if the packet were taken, the last check would read
        // 6.
        const legacynet::BitStream state = InitialStateAt(writer.manager, ownID, Vector3f(6, 6, 6));
        const legacynet::SystemAddress clientAddress = session.server.manager.GetPlayers().front().playerAddress;
        REQUIRE CHECK(session.server.manager.GetPeer()->Send(state.GetData(), state.GetNumberOfBytesUsed(),
                                                             legacynet::RELIABLE_ORDERED, clientAddress, false));
        // Has to match the logged sentence letter for letter, as it is searched for in the
        // captured text.
        const char* text = "State update for an object this players owns has been received. Packet was ignored.";
        // The result is left unused and the text searched once more below, so a time-out is
        // reported there and the position is still checked.
        session.Pump(
            client, [&] { return quiet.Text().find(text) != std::string::npos; }, nettest::kNetEventWaitMs);
        CHECK(quiet.Text().find(text) != std::string::npos);
        CHECK_EQUAL(2.0F, ownTransform->GetLocalPosition().x);
    }

    TEST_FIXTURE(ViewFixture, Server_ALeaversViewsTakeNoStateFromALaterPlayerAtItsAddress)
    {
        logtest::LogCapture quiet;
        Session session;
        NetworkManager& server = session.server.manager;
        BareClient leaver;
        REQUIRE CHECK(leaver.Join(session));
        // Copied now, because the player's entry is gone from the table once it has left.
        const legacynet::SystemAddress address = server.GetPlayers().front().playerAddress;
        const int player = server.GetPlayers().front().playerIndex;
        NetworkViewID id;
        // Tries the allocated IDs in turn until the server names this player as the owner. The
        // owner is tested before the body sets the next value, so the matching ID is the one kept.
        for (unsigned value = 1; value < 10000 && server.GetNetworkViewIDOwner(id) != player; ++value)
            id.SetAllocatedID(value);
        // The loop also ends after 9999 without a match, and this tells the two endings apart.
        REQUIRE CHECK_EQUAL(player, server.GetNetworkViewIDOwner(id));
        Transform* serverTransform = nullptr;
        NetworkView* serverView = MakeTestView(*this, server, id, &serverTransform);
        REQUIRE CHECK(serverView->GetOwnerAddress() == address);

        leaver.peer.Shutdown(100);
        // The server has to have dropped the leaver before the next client takes over its port, or
        // the two players would overlap.
        REQUIRE CHECK(PumpUntil({&server}, [&] { return server.GetPlayers().empty(); }));
        // The view outlives its owner's visit but loses the owner's address, so a newcomer with
        // that same address does not match it.
        CHECK(serverView->GetOwnerAddress().IsUnassigned());
        // Another player from the same port.
        BareClient later;
        REQUIRE CHECK(later.Join(session, address.port));
        // Proves that the new player really has the old address; with another one the refusal
        // below would say nothing about reuse.
        REQUIRE CHECK(server.FindPlayer(address) != nullptr);

        RecordingManager writer;
        const legacynet::BitStream state = InitialStateAt(writer.manager, id, Vector3f(4, 4, 4));
        // A well-formed state for the leaver's ID, so the only ground for refusing it is
        // ownership.
        REQUIRE CHECK(later.peer.Send(state.GetData(), state.GetNumberOfBytesUsed(), legacynet::RELIABLE_ORDERED, later.server, false));
        CHECK(PumpUntil(
            {&server},
            [&] { return quiet.Text().find("which does not own it. Ignoring message.") != std::string::npos; },
            nettest::kNetEventWaitMs));
        // The server's transform was never moved, so it must still read 0 and not the 4 that was
        // sent.
        CHECK_EQUAL(0.0F, serverTransform->GetLocalPosition().x);
    }

    TEST_FIXTURE(ViewFixture, ProxiedServer_TakesARelayedOwnersStateAndNoOneElses)
    {
        logtest::LogCapture quiet;
        ProxiedServer session;
        NetworkManager& server = session.server.manager;
        // Raised so that the accepted state is logged too; the first case below waits for that
        // line.
        server.SetDebugLevel(2);
        const legacynet::SystemAddress owner = session.JoinRelayedClient();
        const int player = server.GetIndexFromSystemAddress(owner);
        // An ID of the relayed player's own batches.
        NetworkViewID id;
        // Breaks on the first ID owned by the relayed player. The check after the loop fails if
        // the range ran out without one.
        for (unsigned value = 1; value < 10000; ++value)
        {
            id.SetAllocatedID(value);
            if (server.GetNetworkViewIDOwner(id) == player)
                break;
        }
        REQUIRE CHECK_EQUAL(player, server.GetNetworkViewIDOwner(id));
        Transform* serverTransform = nullptr;
        NetworkView* serverView = MakeTestView(*this, server, id, &serverTransform);
        REQUIRE CHECK(serverView->GetOwnerAddress() == owner);

        // The player's state messages as the proxy hands them on.
        RecordingManager writer;
        Transform* writerTransform = nullptr;
        NetworkView* writerView = MakeTestView(*this, writer.manager, id, &writerTransform);
        // Joins through the proxy like the owner but does not own the ID, while the stranger below
        // never joins at all.
        const legacynet::SystemAddress otherPlayer = session.JoinRelayedClient("203.0.113.10");
        legacynet::SystemAddress stranger;
        stranger.SetFromText("203.0.113.77", 4321);
        struct Case { legacynet::SystemAddress from; float y; float expectedY; const char* text; };
        // The order matters. The owner's state sets y to 5; the 8 and the 9 that follow are
        // refused, so y must stay at 5. Each case waits for a different text because the log keeps
        // the lines of the earlier ones.
        const Case cases[] = {
            {owner, 5.0F, 5.0F, "State update from client 203.0.113.9:4321, through proxy"},
            {otherPlayer, 8.0F, 5.0F, "from 203.0.113.10:4321, which does not own it"},
            {stranger, 9.0F, 5.0F, "and ignored it because the channel 0 is disabled.\n"},
        };
        for (const Case& c : cases)
        {
            writerTransform->SetLocalPosition(Vector3f(1.0F, c.y, 1.0F));
            // A new stream for each case, since Pack adds to the one it is given and a reused
            // stream would still hold the last message.
            legacynet::BitStream state;
            std::vector<unsigned char> packed;
            REQUIRE CHECK(writerView->Pack(state, &packed, nullptr, 0, kMsgStateInitial));
            session.Relay(c.from, std::vector<unsigned char>(state.GetData(), state.GetData() + state.GetNumberOfBytesUsed()));
            PumpWith(
                {&server}, {&session.proxy}, [&] { return quiet.Text().find(c.text) != std::string::npos; },
                nettest::kNetEventWaitMs);
            CHECK(quiet.Text().find(c.text) != std::string::npos);
            CHECK_EQUAL(c.expectedY, serverTransform->GetLocalPosition().y);
        }
        // The refused messages must be turned away by the checks named above, not fall through as
        // an unknown kind.
        CHECK(quiet.Text().find("Unhandled relayed message") == std::string::npos);
    }

    TEST_FIXTURE(ViewFixture, Unpack_DeltaBeforeAnyInitialStateIsIgnored)
    {
        logtest::LogCapture capture;
        RecordingManager peer;
        Transform* transform = nullptr;
        NetworkView* view = MakeView(peer.manager, 3, &transform);
        transform->SetLocalPosition(Vector3f(1, 1, 1));

        legacynet::BitStream stream;
        // A payload is there, so the delta is refused for the missing initial state and not for
        // being empty.
        stream.Write<float>(5.0F);
        NetworkMessageInfo info;
        view->Unpack(stream, info, kMsgStateDelta);
        CHECK(capture.Text().find("Received state update for view ID " + view->GetViewID().ToString() +
                                  " but no initial state has ever been sent. Ignoring message.\n") != std::string::npos);
        // Neither the position nor the initial-state mark may change on an ignored delta.
        CHECK_EQUAL(1.0F, transform->GetLocalPosition().x);
        CHECK(!view->HasReceivedInitialState());
    }

    TEST_FIXTURE(ViewFixture, Pack_UnsupportedObservedKindLogsAndSendsNothing)
    {
        logtest::LogCapture capture;
        RecordingManager peer;
        NetworkView* view = MakeView(peer.manager, 4);
        NetworkView* other = MakeView(peer.manager, 5);
        // A view observing another view: an object that exists but is of a kind Pack cannot write.
        view->SetObserved(other);
        legacynet::BitStream stream;
        std::vector<unsigned char> snapshot;
        CHECK(!view->Pack(stream, &snapshot, nullptr, 0, kMsgStateInitial));
        CHECK(capture.Text().find("cannot be synchronized") != std::string::npos);

        // No observed object at all: silent.
        logtest::LogCapture silent;
        view->SetObserved(nullptr);
        CHECK(!view->Pack(stream, &snapshot, nullptr, 0, kMsgStateInitial));
        CHECK(silent.Text().empty());
    }

    TEST_FIXTURE(ViewFixture, Scope_GrowsOutOfScopeBelowTheIndexAskedFor)
    {
        logtest::LogCapture quiet;
        RecordingManager peer;
        NetworkView* view = MakeView(peer.manager, 6);
        // Index 2 is the first one set, so 0 and 1 come into being with it and must be out of
        // scope.
        view->SetScope(2, true);
        CHECK(!view->CheckScope(0));
        CHECK(!view->CheckScope(1));
        CHECK(view->CheckScope(2));
        // Beyond the end: in scope, and kept so.
        CHECK(view->CheckScope(5));
        // Asking for 5 has grown the set past 4, which was filled in as out of scope. Asked before
        // 5, index 4 would itself have been beyond the end and so in scope.
        CHECK(!view->CheckScope(4));
        view->SetScope(5, false);
        CHECK(!view->CheckScope(5));
    }

    TEST_FIXTURE(ViewFixture, InitState_OnlyATrueValueGrowsTheSet)
    {
        RecordingManager peer;
        NetworkView* view = MakeView(peer.manager, 8);
        // Clearing an index that was never set must leave it reading false.
        view->SetInitState(3, false);
        CHECK(!view->GetInitStateStatus(3));
        view->SetInitState(3, true);
        CHECK(view->GetInitStateStatus(3));
        CHECK(!view->GetInitStateStatus(2));
        // One call resets both things: the players' initial-state marks and the owner's address.
        view->ClearInitStateAndOwner();
        CHECK(!view->GetInitStateStatus(3));
        CHECK(view->GetOwnerAddress().IsUnassigned());
    }

    TEST_FIXTURE(ViewFixture, StoredForm_KeepsModeObservedAndViewID)
    {
        RecordingManager peer;
        Transform* transform = nullptr;
        NetworkView* view = MakeView(peer.manager, 321, &transform);
        view->SetStateSynchronization(NetworkView::kUnreliable);
        // The view is written to bytes and read into a second one, so what matches below went
        // through the stored form.
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(*view, &bytes, kNoTransferInstructionFlags);

        NetworkView* copy = NewTestObject<NetworkView>(true);
        ReadObjectFromVector(copy, bytes, kNoTransferInstructionFlags);
        CHECK_EQUAL(int(NetworkView::kUnreliable), copy->GetStateSynchronization());
        // The same Transform object, not an equal one: the stored reference leads back to it.
        CHECK(copy->GetObserved() == transform);
        CHECK_EQUAL(321u, copy->GetViewID().GetIDValue());
        // The number alone is not enough, as an allocated ID can have the same value; the kind
        // must survive too.
        CHECK(copy->GetViewID().IsSceneID());
    }

    TEST(SetGroup_AcceptsZeroToThirtyOneOnly)
    {
        struct Case { unsigned group; bool accepted; };
        // 31 and 32 are the two sides of the limit, and 0xFFFFFFFF is what -1 becomes as an
        // unsigned number.
        const Case cases[] = {{0, true}, {31, true}, {32, false}, {1000, false}, {0xFFFFFFFFu, false}};
        for (const Case& c : cases)
        {
            NetworkView view(kMemBaseObject, kObjectCreationMainThread);
            // Starts from a valid group that is in none of the cases, so a refused value is seen
            // to leave the 9 in place.
            view.SetGroup(9);
            logtest::LogCapture capture;
            view.SetGroup(c.group);
            CHECK_EQUAL(c.accepted ? c.group : 9u, view.GetGroup());
            // The message must appear exactly when the group is refused: missing for 31, present
            // for 32.
            CHECK_EQUAL(!c.accepted, capture.Text().find("Groups must be between 0 and 31.") != std::string::npos);
        }
    }

    TEST_FIXTURE(ViewFixture, Lists_FollowTheSynchronizationModeWhenAdded)
    {
        RecordingManager peer;
        NetworkView* view = MakeView(peer.manager, 9);
        auto contains = [view](List<ListNode<NetworkView>>& list) {
            for (ListNode<NetworkView>& node : list)
                if (node.GetData() == view)
                    return true;
            return false;
        };
        // Already listed among all views before AddToManager, which only deals with the source
        // lists.
        CHECK(contains(GetAllNetworkViews()));
        view->AddToManager();
        CHECK(contains(GetNetworkViewSources()));
        // Taken out before the mode changes, because the mode picks the list at the moment of
        // adding: sources while synchronizing, non-sync sources when off.
        view->RemoveFromManager();
        view->SetStateSynchronization(NetworkView::kStateSyncOff);
        view->AddToManager();
        CHECK(contains(GetNetworkViewNonSyncSources()));
        CHECK(!contains(GetNetworkViewSources()));
        // A view that does not synchronize can still be found by its ID.
        CHECK(FindNetworkView(peer.manager, view->GetViewID()) == view);
        // Called while the view is still added, so the cleanup itself has to unlink it from both
        // lists.
        view->MainThreadCleanup();
        CHECK(!contains(GetAllNetworkViews()));
        CHECK(!contains(GetNetworkViewNonSyncSources()));
    }
}
