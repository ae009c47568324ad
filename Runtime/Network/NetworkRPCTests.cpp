// Script RPCs between real managers over 127.0.0.1: routes by mode, the
// server's buffer for late joiners, its removal, and hostile calls.
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/KitRPC.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkManagerTestSupport.h"
#include "Runtime/Network/NetworkRPCTestSupport.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace nettest;
using legacynet::BitStream;
using rpctest::Args;
using rpctest::Int;

namespace
{
// Views on different peers are matched by this ID, so MakeView gives the same one to the server's
// view and to the clients' views. An ID one higher serves below as one that no view has.
const unsigned kSceneID = 9;
// ProxiedRPCFixture registers Peel under this name, and the receivers' log spells it too, as in
// "server.Hit(5 from 1)". The text searches for ".Hit(" rely on it.
const char* const kHit = "Hit";

// The noted calls in sorted order, so that arrival order between peers
// does not matter.
std::string Sorted(const std::string& calls)
{
    // Splitting on whitespace means that doubled or trailing spaces, which the polling code does
    // add, make no difference to the result.
    std::istringstream in(calls);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    // Whole calls have to be rebuilt before sorting, or the words of different calls would mix.
    // "first.Hit(12 from 1)" splits into "first.Hit(12", "from" and "1)". A trailing group of
    // fewer than three words is left out.
    std::vector<std::string> joined;
    // A call reads "side.Hit(a from b)": three words.
    for (size_t i = 0; i + 2 < words.size(); i += 3)
        joined.push_back(words[i] + " " + words[i + 1] + " " + words[i + 2]);
    // Plain text order: "first" < "second" < "server" < "third", since 'c' sorts before 'r'.
    // Expected strings in the tests must be written in this order, whoever really answered first.
    std::sort(joined.begin(), joined.end());
    std::string result;
    for (const std::string& call : joined)
        result += (result.empty() ? "" : " ") + call;
    return result;
}

// A server and clients, each with one view of the same scene ID on a game
// object whose script notes which peer ran the call.
struct RPCFixture : scriptframetest::ScriptFrameFixture
{
    // Declared first and so destroyed last: what the managers log while they are torn down still
    // lands in the capture.
    logtest::LogCapture log;
    Session session;
    // Held by pointer because a view keeps the address of its manager. When the vector grows, the
    // pointers move and the managers stay where they are.
    std::vector<std::unique_ptr<RecordingManager>> clients;
    NetworkView* serverView = nullptr;
    // Runs parallel to `clients`: clientViews[i] belongs to clients[i], so the two must be
    // appended together.
    std::vector<NetworkView*> clientViews;
    // Taking the receivers' log empties it, so what successive polls take is gathered here.
    // PumpCalls leaves it empty; NoteUntil leaves its text in it for the test to read.
    std::string calls;

    RPCFixture()
    {
        session.server.manager.SetDebugLevel(1);
        serverView = MakeView(session.server.manager, "RpcServerSide");
        // The log lives on the script side and outlasts a fixture. Taking it once here drops what
        // an earlier test left, which would otherwise be counted as calls of this one.
        rpctest::TakeCalls();
    }

    // The view gets its manager and its ID before AwakeFromLoad, so it never wakes without them.
    // `script` serves both as the argument of Make and as the class of the receiver, which is how
    // the log can tell the peers apart.
    NetworkView* MakeView(NetworkManager& manager, const char* script)
    {
        Norvo::GameObject& gameObject = Make(script);
        NetworkView* view = static_cast<NetworkView*>(Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        view->Reset();
        gameObject.AddComponentInternal(view);
        view->SetManager(&manager);
        NetworkViewID id;
        id.SetSceneID(kSceneID);
        view->SetViewID(id);
        view->AwakeFromLoad(kAwakeCreatedByCode);
        AddScript(gameObject, script);
        return view;
    }

    // Joins a client with its own view; false when it does not get in.
    bool AddClient(const char* script)
    {
        // The view is there before the join, as a scene's would be.
        clients.push_back(std::make_unique<RecordingManager>());
        // The view needs the manager's address, so the manager is made first. The new client is
        // always the last element, which gives the first AddClient index 0 in PlayerOf and From.
        clientViews.push_back(MakeView(clients.back()->manager, script));
        return session.Register(*clients.back());
    }

    // Built afresh on each call because a test may add a client between two pumps. A peer that is
    // not listed here, such as a bare kit peer, has to be polled by the test itself.
    std::vector<NetworkManager*> Managers()
    {
        std::vector<NetworkManager*> managers = {&session.server.manager};
        for (auto& client : clients)
            managers.push_back(&client->manager);
        return managers;
    }

    // Pumps every peer until `count` calls were noted in all (3 s at most),
    // then a little longer so that a stray extra call shows too.
    std::string PumpCalls(size_t count)
    {
        // A logged call holds exactly one '(', so counting that character counts calls. The count
        // runs over the whole gathered text, so calls that arrive in different polls add up.
        auto noted = [&] {
            calls += (calls.empty() ? "" : " ") + rpctest::TakeCalls();
            return size_t(std::count(calls.begin(), calls.end(), '(')) >= count;
        };
        // A timeout is not reported here. The result is then just shorter than expected, and the
        // caller's comparison shows which call is absent. With a count of 0 the condition holds
        // from the start, leaving only the wait below.
        PumpUntil(Managers(), noted, nettest::kNetEventWaitMs);
        // The condition is never true, so this runs its full 200 ms. That makes PumpCalls(0) a
        // real test that nothing arrives.
        PumpUntil(Managers(), [&] { noted(); return false; }, 200);
        noted();
        const std::string result = Sorted(calls);
        // Without this the next PumpCalls in the same test would count these calls again and
        // return too early.
        calls.clear();
        return result;
    }

    // Pumps every peer until the noted calls hold that many calls and
    // instantiations (3 s at most), in arrival order in `calls`; answers the two counts.
    std::string NoteUntil(size_t hits, size_t instantiations)
    {
        // Cleared at the start and not at the end, since the test reads the arrival order from
        // `calls` afterwards.
        calls.clear();
        size_t seenHits = 0, seenInstantiations = 0;
        PumpUntil(
            Managers(),
            [&] {
                std::istringstream in(rpctest::TakeCalls());
                for (std::string word; in >> word;)
                {
                    calls += (calls.empty() ? "" : " ") + word;
                    // Only the first of a call's three words contains ".Hit(", so one call adds
                    // one. The comparison yields 0 or 1, which is added as a number.
                    seenHits += word.find(".Hit(") != std::string::npos;
                    seenInstantiations += word == "OnNetworkInstantiate";
                }
                // Stops as soon as both counts are reached, with no extra wait. Surplus entries
                // taken in the same poll still show in the counts, since they are not capped.
                return seenHits >= hits && seenInstantiations >= instantiations;
            },
            nettest::kNetEventWaitMs);
        return std::to_string(seenHits) + " " + std::to_string(seenInstantiations);
    }

    // The ID comes from the join, so read it only after AddClient succeeded; expected texts are
    // built from it and not from fixed numbers.
    int PlayerOf(size_t client) { return clients[client]->manager.GetPlayerID(); }
    std::string From(size_t client) { return std::to_string(PlayerOf(client)); }
};
}

namespace
{
// The name and parameters of the last call a proxy peeled out of a wrapper.
std::string gPeeledName;
// These are globals because the registry takes a plain function, which has no fixture to write
// into. They hold the last peeled call only.
std::vector<unsigned char> gPeeledParameters;
// Copies the data, as `input` belongs to the caller. The length is in bits and is rounded up to
// whole bytes: 35 bits give (35 + 7) / 8 = 5 bytes, where a plain division would lose the last 3
// bits.
void Peel(const legacynet::RPCParameters& parameters)
{
    gPeeledName = parameters.functionName;
    gPeeledParameters.assign(parameters.input, parameters.input + (parameters.numberOfBitsOfData + 7) / 8);
}

// A server behind the fake proxy with a view; clients reach it relayed.
struct ProxiedRPCFixture : scriptframetest::ScriptFrameFixture
{
    // First in the struct, so that it outlives the session and still catches what is logged at
    // teardown.
    logtest::LogCapture log;
    ProxiedServer session;
    NetworkView* view = nullptr;
    legacynet::RPCRegistry peeler;

    // The view is set up as in RPCFixture: manager and ID first, then AwakeFromLoad, then the
    // script. Peel is registered before a test can look for a wrapped call, and the script log is
    // emptied last.
    ProxiedRPCFixture()
    {
        Norvo::GameObject& gameObject = Make("RpcServerSide");
        view = static_cast<NetworkView*>(Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        gameObject.AddComponentInternal(view);
        view->SetManager(&session.server.manager);
        NetworkViewID id;
        id.SetSceneID(kSceneID);
        view->SetViewID(id);
        view->AwakeFromLoad(kAwakeCreatedByCode);
        AddScript(gameObject, "RpcServerSide");
        peeler.RegisterAsRemoteProcedureCall(kHit, &Peel);
        rpctest::TakeCalls();
    }

    // Lets the proxy relay a join message as if from that address and waits for the server to take
    // it. Clients share port 4321 and differ by IP alone, so a test must pass a different one for
    // each client.
    legacynet::SystemAddress Join(const char* ip)
    {
        legacynet::SystemAddress client;
        client.SetFromText(ip, 4321);
        // Taken before the relay, so that the wait is for exactly one more player and is not met
        // by those who joined earlier.
        const size_t before = session.server.manager.GetPlayers().size();
        session.Relay(client, {131, 0, 0, 0, 7, 0, 0, 0, 1});
        REQUIRE CHECK(PumpWith({&session.server.manager}, {&session.proxy}, [&] { return session.server.manager.GetPlayers().size() == before + 1; }));
        return client;
    }

    // Waits for a call wrapped for that client (134, its address, the call)
    // and peels it; false when none came.
    bool PeelWrappedCall(const legacynet::SystemAddress& client)
    {
        // The prefix is built with the same writers the wire format uses. It takes 7 bytes, one
        // for the message and six for the address, which is why the wrapped call starts at
        // data[7].
        BitStream header;
        header.Write((unsigned char)kMsgProxyToClient);
        client.Write(header);
        const std::vector<unsigned char> prefix(header.GetData(), header.GetData() + header.GetNumberOfBytesUsed());
        // Points into the proxy's list of received packets, so it is used right after the pump and
        // before anything more can arrive. The whole list is searched at each poll: a call that
        // came before this function was entered counts too, and the last match wins.
        const legacynet::Packet* found = nullptr;
        PumpWith(
            {&session.server.manager}, {&session.proxy},
            [&] {
                for (const legacynet::Packet& packet : session.proxy.received)
                    if (packet.data.size() > 8 && std::equal(prefix.begin(), prefix.end(), packet.data.begin()) &&
                        packet.data[7] == legacynet::ID_RPC)
                        found = &packet;
                return found != nullptr;
            },
            nettest::kNetEventWaitMs);
        std::string error;
        // Otherwise the name from an earlier peel would satisfy a test whose own call never
        // reached Peel.
        gPeeledName.clear();
        // The seven wrapper bytes are skipped, so the registry sees an ordinary RPC packet. Peel
        // has run by the time this returns, and the caller can read the globals at once.
        return found != nullptr && peeler.HandleRPCPacket(found->data.data() + 7, found->data.size() - 7, client, nullptr, error);
    }
};
}


SUITE(NetworkRPCTests)
{
    // The server sees the real sender's ID, while a client that gets the call through the server
    // sees it as coming from 0.
    TEST_FIXTURE(RPCFixture, ClientCall_ReachesWhomItsModeNames)
    {
        REQUIRE CHECK(AddClient("RpcFirstClient"));
        REQUIRE CHECK(AddClient("RpcSecondClient"));
        const std::string first = From(0);
        const struct
        {
            int mode;
            std::string expected;
        } cases[] = {
            // Server only: not passed on.
            {0, "server.Hit(10 from " + first + ")"},
            // Others: the server and the other client, never back to the sender.
            {1, "second.Hit(11 from 0) server.Hit(11 from " + first + ")"},
            // All: the sender at once, the others through the server.
            {2, "first.Hit(12 from " + first + ") second.Hit(12 from 0) server.Hit(12 from " + first + ")"},
        };
        // The argument is 10 plus the mode, so a call that arrives late from the previous case is
        // recognised by its number and fails the comparison.
        for (const auto& c : cases)
        {
            clientViews[0]->RPCCall(kHit, c.mode, Args({Int(10 + c.mode)}));
            // The number of calls to wait for is read off the expected text: mode 2 names three
            // receivers and so has three '('. PumpCalls then waits a little more, which shows a
            // copy sent back to the sender.
            CHECK_EQUAL(c.expected, PumpCalls(std::count(c.expected.begin(), c.expected.end(), '(')));
        }
        // Modes 0, 1 and 2 leave nothing for late joiners, unlike 5 and 6 in the tests below.
        CHECK(session.server.manager.GetRPCBuffer().empty());
    }

    // Mode 6 runs on the server itself as well as on both clients, yet makes a single buffer
    // entry, not one for each receiver.
    TEST_FIXTURE(RPCFixture, ServerBufferedCall_ReachesBoth_IsHeldOnce_AndReachesALateJoinerBeforeItIsAnnounced)
    {
        REQUIRE CHECK(AddClient("RpcFirstClient"));
        REQUIRE CHECK(AddClient("RpcSecondClient"));
        serverView->RPCCall(kHit, 6, Args({Int(6)}));
        CHECK_EQUAL("first.Hit(6 from 0) second.Hit(6 from 0) server.Hit(6 from 0)", PumpCalls(3));
        // Stops the test if the buffer is empty, since the next line reads entry 0. A call made by
        // the server is kept under sender 0.
        REQUIRE CHECK_EQUAL(size_t(1), session.server.manager.GetRPCBuffer().size());
        CHECK_EQUAL(0, session.server.manager.GetRPCBuffer()[0].sender);

        // Emptying the buffer as the joiner is announced still lets it have
        // the call: the replay went out first.
        session.server.manager.SetEngineMessageSink([&](const char* name, const int*) {
            if (std::string(name) == "OnPlayerConnected")
                session.server.manager.RemoveRPCs(-1, NetworkViewID(), ~0u);
        });
        // The sink was set after the first two joins, so it fires for this client alone. It
        // removes with -1, an unset view ID and a full mask, which match any player, view and
        // group.
        REQUIRE CHECK(AddClient("RpcThirdClient"));
        CHECK_EQUAL("third.Hit(6 from 0)", PumpCalls(1));
        // Also shows that the sink did run; had it not, the call would still be in the buffer and
        // the line above would prove nothing about the order.
        CHECK(session.server.manager.GetRPCBuffer().empty());
    }

    // A game loads its level with a buffered call, then each player brings
    // its avatar: a late joiner changes level first and then sees both.
    TEST_FIXTURE(RPCFixture, LateJoiner_GetsBufferedCallsAndInstantiationsInTheOrderTheyWereSent)
    {
        // The flag is not part of the fixture, so its old value is kept and put back in the last
        // line of the test.
        const bool wasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        Norvo::GameObject& avatar = Make("Avatar");
        // The prefab's view gets neither a manager nor an ID, unlike those from MakeView. The
        // clones are later told apart from it by having an allocated ID.
        NetworkView* prefabView = static_cast<NetworkView*>(
            Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        prefabView->Reset();
        avatar.AddComponentInternal(prefabView);
        AddScript(avatar, "InstantiateListener");
        NorvoGUID guid;
        // The key itself carries no meaning here. What counts is that the peers map the same key
        // to the same prefab, so that an instantiation sent by one can be resolved by another.
        guid.data[0] = 0x5a;
        NetworkManager::AssetToPrefab prefabs;
        prefabs[guid] = PPtr<Norvo::GameObject>(&avatar);
        session.server.manager.SetAssetToPrefab(prefabs);
        REQUIRE CHECK(AddClient("RpcFirstClient"));
        // Set before the first Instantiate below, since this client both receives the server's
        // avatar and sends its own.
        clients[0]->manager.SetAssetToPrefab(prefabs);

        // The order of these three steps is what the test is about: the call, the server's avatar,
        // then the client's. The late joiner must see the same sequence.
        serverView->RPCCall(kHit, 6, Args({Int(6)}));
        REQUIRE CHECK(session.server.manager.Instantiate(avatar, Vector3f(1, 0, 0), Quaternionf::identity(), 0) !=
                      nullptr);
        REQUIRE CHECK(clients[0]->manager.Instantiate(avatar, Vector3f(2, 0, 0), Quaternionf::identity(), 0) !=
                      nullptr);
        // Each peer changed level and holds both avatars.
        REQUIRE CHECK_EQUAL("2 4", NoteUntil(2, 4));
        // Instantiations and calls are counted apart, two and one, although the replay must merge
        // them back into one sequence.
        CHECK_EQUAL(size_t(2), session.server.manager.GetBufferedInstantiateCount());
        CHECK_EQUAL(size_t(1), session.server.manager.GetRPCBuffer().size());

        // AddClient is not used because it registers at once. This client needs its prefab map
        // before the join, as the buffered instantiations arrive with it.
        clients.push_back(std::make_unique<RecordingManager>());
        clientViews.push_back(MakeView(clients.back()->manager, "RpcThirdClient"));
        clients.back()->manager.SetAssetToPrefab(prefabs);
        REQUIRE CHECK(session.Register(*clients.back()));
        CHECK_EQUAL("1 2", NoteUntil(1, 2));
        // Compared without sorting, since the order is the point. NoteUntil drained the earlier
        // entries, so these come from the replay to the joiner.
        CHECK_EQUAL("third.Hit(6 from 0) OnNetworkInstantiate OnNetworkInstantiate", calls);

        // The clones of every peer go before the prefab.
        for (ListNode<NetworkView>& node : GetAllNetworkViews())
            if (node.GetData()->GetViewID().IsAllocatedID() && node.GetData()->GetGameObjectPtr() != nullptr)
                gameObjects.insert(gameObjects.begin(), node.GetData()->GetGameObjectPtr()->GetInstanceID());
        // Comes after the clones have been put at the front of the fixture's object list, ahead of
        // the prefab.
        SetIsWorldPlaying(wasPlaying);
    }

    // Mode 5 skips the sender, so "first" is absent from the calls. The other client sees sender
    // 0, but the buffer entry keeps the real player, which is what a removal by player has to
    // match.
    TEST_FIXTURE(RPCFixture, ClientBufferedCall_IsKeptUnderItsPlayer_AndRemovingItSparesTheNextJoiner)
    {
        REQUIRE CHECK(AddClient("RpcFirstClient"));
        REQUIRE CHECK(AddClient("RpcSecondClient"));
        clientViews[0]->RPCCall(kHit, 5, Args({Int(5)}));
        CHECK_EQUAL("second.Hit(5 from 0) server.Hit(5 from " + From(0) + ")", PumpCalls(2));
        REQUIRE CHECK_EQUAL(size_t(1), session.server.manager.GetRPCBuffer().size());
        CHECK_EQUAL(PlayerOf(0), session.server.manager.GetRPCBuffer()[0].sender);

        // The client asks; the server removes and says how many went.
        clients[0]->manager.RemoveRPCs(-1, NetworkViewID(), ~0u);
        // The request travels over the network, so the buffer does not shrink at the call itself.
        // Without the wait the third client could join while the entry is still there.
        REQUIRE CHECK(PumpUntil(
            Managers(), [&] { return session.server.manager.GetRPCBuffer().empty(); }, nettest::kNetEventWaitMs));
        CHECK(log.Text().find("1 RPC function were removed with RemoveRPC") != std::string::npos);
        REQUIRE CHECK(AddClient("RpcThirdClient"));
        // Nothing is expected, so this spends its short wait on a replay that must not come.
        CHECK_EQUAL("", PumpCalls(0));
    }

    // A client's buffered calls past the server's limits still run but are
    // not kept; the limit is told once per filling.
    TEST_FIXTURE(RPCFixture, ClientBufferedCallFlood_IsKeptOnlyUpToTheLimits)
    {
        // A single client is enough: mode 5 does not run on the sender, so the server alone notes
        // these calls and the count of 20 is exact.
        REQUIRE CHECK(AddClient("RpcFirstClient"));
        NetworkManager& server = session.server.manager;
        CHECK_EQUAL(NetworkManager::kDefaultMaxBufferedCalls, server.GetBufferedRPCLimit().GetMaxCalls());
        // Only the number of calls is lowered. The byte limit keeps its default, so that the fifth
        // call is what fills the buffer.
        server.SetBufferedRPCLimit(5, NetworkManager::kDefaultMaxBufferedBytes);
        // Twenty buffered calls, each heard by the server before the buffer is read.
        auto sendTwentyAndHearThem = [&] {
            // The helper runs twice, so the count must start from nothing each time. No separator
            // is added between polls, because only the '(' characters are counted here.
            calls.clear();
            for (int i = 0; i < 20; ++i)
                clientViews[0]->RPCCall(kHit, 5, Args({Int(i)}));
            return PumpUntil(
                Managers(),
                [&] {
                    calls += rpctest::TakeCalls();
                    return std::count(calls.begin(), calls.end(), '(') == 20;
                },
                nettest::kNetEventWaitMs);
        };
        REQUIRE CHECK(sendTwentyAndHearThem());
        // All 20 calls ran, yet 5 are kept: the limit governs what is stored and not what is
        // executed.
        CHECK_EQUAL(size_t(5), server.GetRPCBuffer().size());
        const std::string text = log.Text();
        const std::string line = "The RPC buffer reached its limit of 5 calls";
        const size_t first = text.find(line);
        CHECK(first != std::string::npos);
        // Fifteen calls were turned away but the line appears once. The first half guards the
        // second, as npos + 1 would wrap to 0 and search from the start.
        CHECK(first == std::string::npos || text.find(line, first + 1) == std::string::npos);

        // By bytes: room for three calls of the size just kept.
        const size_t callBytes = server.GetBufferedRPCLimit().GetBytes() / 5;
        // The size of one call had to be worked out before this, since the removal brings the byte
        // count back to 0.
        server.RemoveRPCs(-1, NetworkViewID(), ~0u);
        CHECK_EQUAL(size_t(0), server.GetBufferedRPCLimit().GetBytes());
        // Now the bytes decide: 100 calls is far above the 20 sent, while a fourth call would need
        // 4 * callBytes against a limit of 3 * callBytes.
        server.SetBufferedRPCLimit(100, 3 * callBytes);
        REQUIRE CHECK(sendTwentyAndHearThem());
        CHECK_EQUAL(size_t(3), server.GetRPCBuffer().size());
        // The buffer was emptied in between, so filling it again is reported again, this time with
        // the new limits.
        CHECK(log.Text().find("The RPC buffer reached its limit of 100 calls or " + std::to_string(3 * callBytes) + " bytes") !=
              std::string::npos);
    }

    // The passing server does not run the call itself: PumpCalls would list a "server" entry next
    // to that of the target. The target sees sender 0, as with other relayed calls.
    TEST_FIXTURE(RPCFixture, SpecificTarget_AnotherClientIsReachedThroughTheServer)
    {
        REQUIRE CHECK(AddClient("RpcFirstClient"));
        REQUIRE CHECK(AddClient("RpcSecondClient"));
        clientViews[0]->RPCCallSpecificTarget(kHit, PlayerOf(1), Args({Int(3)}));
        CHECK_EQUAL("second.Hit(3 from 0)", PumpCalls(1));
        serverView->RPCCallSpecificTarget(kHit, PlayerOf(0), Args({Int(4)}));
        CHECK_EQUAL("first.Hit(4 from 0)", PumpCalls(1));
        // A server cannot reach a player it does not have.
        serverView->RPCCallSpecificTarget(kHit, 77, Args({Int(4)}));
        CHECK(log.Text().find("Can't send RPC function because the target is not connected to the server.") != std::string::npos);
    }

    TEST_FIXTURE(RPCFixture, DisabledGroup_SkipsThatPlayerButTheCallIsStillBuffered)
    {
        REQUIRE CHECK(AddClient("RpcFirstClient"));
        REQUIRE CHECK(AddClient("RpcSecondClient"));
        // Turns off group 0 towards the second player only; the first still gets the call.
        session.server.manager.SetSendingGroupEnabled(PlayerOf(1), 0, false);
        serverView->RPCCall(kHit, 6, Args({Int(8)}));
        CHECK_EQUAL("first.Hit(8 from 0) server.Hit(8 from 0)", PumpCalls(2));
        // The group setting decides who is sent the call now and has no say in whether it is
        // stored.
        CHECK_EQUAL(size_t(1), session.server.manager.GetRPCBuffer().size());
    }

    TEST_FIXTURE(RPCFixture, RefusedCalls_AreNeitherRunNorSent)
    {
        // Without a connection.
        RecordingManager idle;
        // This manager is neither started nor registered, so a call through its view meets the
        // check for a connection first.
        NetworkView* idleView = MakeView(idle.manager, "RpcThirdClient");
        idleView->RPCCall(kHit, 2, Args({Int(1)}));
        CHECK(log.Text().find("Can't send RPC function since no connection was started.") != std::string::npos);
        rpctest::TakeCalls();

        REQUIRE CHECK(AddClient("RpcFirstClient"));
        // The declaration counts 2 parameters although the other tests supply one argument and
        // succeed, so the second is one the caller may leave out. Supplying none is refused.
        const struct
        {
            const char* name;
            std::vector<MonoObject*> args;
            const char* error;
        } cases[] = {
            {"Missing", {Int(1)}, "RPC call failed because the function 'Missing' does not exist in the any script attached to'RpcFirstClient'"},
            {kHit, {}, "Sending RPC 'Hit' failed because the number of supplied parameters doesn't match the rpc declaration. Expected 2 but got 0 parameters."},
        };
        for (const auto& c : cases)
        {
            // Mode 2 would run at the sender at once and at the server as well, so a refused call
            // that slipped through would show on either side in the check after the loop.
            clientViews[0]->RPCCall(c.name, 2, Args(c.args));
            CHECK(log.Text().find(c.error) != std::string::npos);
        }
        CHECK_EQUAL("", PumpCalls(0));
    }

    TEST_FIXTURE(RPCFixture, HostileClient_BadCallsAreDroppedAndTheConnectionKept)
    {
        // A bare kit peer that joins as a client, then sends calls by hand.
        legacynet::KitPeer rogue;
        REQUIRE CHECK(rogue.Startup(1, 0));
        REQUIRE CHECK(rogue.Connect("127.0.0.1", session.port, ""));
        legacynet::SystemAddress server;
        server.SetFromText("127.0.0.1", session.port);
        bool accepted = false;
        // The bare peer is not in Managers(), so the conditions below call this at each poll.
        // `accepted` stays true once set, however many packets follow.
        auto pumpRogue = [&] {
            while (std::unique_ptr<legacynet::Packet> packet = rogue.Receive())
                if (!packet->data.empty() && packet->data[0] == legacynet::ID_CONNECTION_REQUEST_ACCEPTED)
                    accepted = true;
        };
        REQUIRE CHECK(PumpUntil(Managers(), [&] { pumpRogue(); return accepted; }));
        NetworkViewID id;
        id.SetSceneID(kSceneID);
        // The integer 42 with its highest byte first, as the receiver reads it. Cutting this short
        // is what makes the first two bad calls below.
        const std::vector<unsigned char> fortyTwo = {0, 0, 0, 42};
        // Writes the parameters in the order the receiver reads them: view ID, three bits of mode,
        // then the arguments. The arguments therefore do not start on a byte boundary, and the
        // whole goes through one BitStream.
        auto call = [&](const char* name, int mode, const std::vector<unsigned char>& arguments, const NetworkViewID& view) {
            BitStream parameters;
            view.Write(parameters);
            const unsigned char modeBits = (unsigned char)mode;
            parameters.WriteBits(&modeBits, 3);
            parameters.WriteBits(arguments.data(), arguments.size() * 8);
            const uint64_t now = legacynet::GetTime();
            REQUIRE CHECK(legacynet::SendRPC(rogue, name, parameters, server, &now));
        };
        // Before it joins the server passes nothing on for it: mode 3, relay
        // bit 1, target player 1.
        {
            BitStream parameters;
            id.Write(parameters);
            const unsigned char modeBits = 3;
            parameters.WriteBits(&modeBits, 3);
            parameters.Write1();
            parameters.Write(int32_t(1));
            const uint64_t now = legacynet::GetTime();
            REQUIRE CHECK(legacynet::SendRPC(rogue, kHit, parameters, server, &now));
        }
        // The expected line names the sender by address, so the port is read from the peer. The
        // wait keeps the join below from overtaking the check: the call must be judged while the
        // peer is not yet a player.
        CHECK(PumpUntil(
            Managers(),
            [&] {
                pumpRogue();
                return log.Text().find("Dropped the relayed RPC 'Hit' from 127.0.0.1:" +
                                       std::to_string(rogue.GetInternalID().port) +
                                       ": the sender is not a connected player") != std::string::npos;
            },
            nettest::kNetEventWaitMs));
        // From here on the peer is a joined player, so the calls below are judged by their content
        // and not turned away for their sender.
        BitStream hello;
        WriteNewConnection(hello);
        REQUIRE CHECK(rogue.Send(hello.GetData(), hello.GetNumberOfBytesUsed(), legacynet::RELIABLE_ORDERED, server, false));
        REQUIRE CHECK(PumpUntil(Managers(), [&] { pumpRogue(); return session.server.manager.GetConnectionCount() == 1; }));

        // No view in this test has scene ID 10, so the lookup of the view must fail.
        NetworkViewID nobody;
        nobody.SetSceneID(kSceneID + 1);
        // Put together by hand because its bit count must disagree with what follows. The name's
        // length, 3, precedes its bytes; then 1000000000 bits, or 125000000 bytes, are announced
        // and nothing comes after.
        BitStream overclaim;
        overclaim.Write<unsigned char>(legacynet::ID_RPC);
        overclaim.Write<unsigned char>(0);
        overclaim.Write<unsigned char>(3);
        overclaim.WriteBytes("Hit", 3);
        overclaim.Write(uint32_t(1000000000));
        // The bad calls range from too few argument bytes to an unknown view, an unknown name and
        // lengths that the data does not cover. The one for the unknown view uses mode 6, which a
        // valid call would have had buffered.
        const struct
        {
            std::function<void()> send;
            const char* error;
        } cases[] = {
            {[&] { call(kHit, 0, {0}, id); }, "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. 'Hit' of 'RpcServerSide'."},
            {[&] { call(kHit, 0, {}, id); }, "Failed to invoke arriving RPC method because the parameters didn't match"},
            {[&] { call(kHit, 6, fortyTwo, nobody); }, "Could't invoke RPC function 'Hit' because the networkView '"},
            {[&] { call("NeverRegistered", 0, fortyTwo, id); }, "Dropped the RPC 'NeverRegistered' from 127.0.0.1:"},
            // 10^9 floats claimed, four bytes present.
            {[&] { call("Volley", 0, {0x3B, 0x9A, 0xCA, 0x00, 1, 2, 3, 4}, id); },
             "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. 'Volley' of 'RpcServerSide'."},
            {[&] { rogue.Send(overclaim.GetData(), overclaim.GetNumberOfBytesUsed(), legacynet::RELIABLE_ORDERED, server, false); },
             "claims 1000000000 parameter bits"},
        };
        // The log is a single growing text and is searched whole at each poll; the peer is polled
        // along with the managers so that its traffic keeps moving.
        for (const auto& c : cases)
        {
            c.send();
            CHECK(PumpUntil(
                Managers(),
                [&] {
                    pumpRogue();
                    return log.Text().find(c.error) != std::string::npos;
                },
                nettest::kNetEventWaitMs));
        }
        CHECK_EQUAL("", Sorted(rpctest::TakeCalls()));
        // The mode 6 call for the unknown view was dropped before it could be stored for late
        // joiners.
        CHECK(session.server.manager.GetRPCBuffer().empty());
        // Still connected: a whole call runs.
        CHECK_EQUAL(1, session.server.manager.GetConnectionCount());
        call(kHit, 0, fortyTwo, id);
        PumpUntil(
            Managers(),
            [&] {
                pumpRogue();
                calls += rpctest::TakeCalls();
                return !calls.empty();
            },
            nettest::kNetEventWaitMs);
        // The text must begin with the server's entry. The sender's ID is left open, as the kit
        // peer has no manager to ask for it.
        CHECK(calls.find("server.Hit(42 from ") == 0);
    }

    // Works on a manager alone, with no connection: entries are put into the buffer directly and
    // removed locally.
    TEST(RemoveRPCs_MatchesPlayerViewAndGroupMask)
    {
        logtest::LogCapture log;
        NetworkManager manager;
        manager.SetDebugLevel(1);
        NetworkViewID a;
        a.SetSceneID(1);
        NetworkViewID b;
        b.SetSceneID(2);
        // An entry goes only if player, view and group all match; -1 and an unset view ID match
        // anything. Kept entries read sender, view, group, so "3b35" is player 3, view b, group
        // 35. With player 3 and mask 1 only bit 0 is set: 3a0 goes, while 3a3 and 3b35 stay.
        const struct
        {
            int player;
            NetworkViewID view;
            unsigned mask;
            const char* kept;
            const char* count;
        } cases[] = {
            {-1, NetworkViewID(), ~0u, "", "5 RPC function were removed with RemoveRPC"},
            {3, NetworkViewID(), 1u, "0a0 3a3 3b35 0b0", "1 RPC function were removed with RemoveRPC"},
            {3, NetworkViewID(), ~0u, "0a0 0b0", "3 RPC function were removed with RemoveRPC"},
            {-1, a, ~0u, "3b35 0b0", "3 RPC function were removed with RemoveRPC"},
            // Groups count modulo 32: 35 is group 3.
            {-1, NetworkViewID(), 1u << 3, "0a0 3a0 0b0", "2 RPC function were removed with RemoveRPC"},
            {0, b, 1u, "0a0 3a0 3a3 3b35", "1 RPC function were removed with RemoveRPC"},
        };
        for (const auto& c : cases)
        {
            BitStream stream;
            manager.AddRPC("p", 0, a, 0, stream);
            manager.AddRPC("q", 3, a, 0, stream);
            manager.AddRPC("r", 3, a, 3, stream);
            manager.AddRPC("s", 3, b, 35, stream);
            manager.AddRPC("t", 0, b, 0, stream);
            // Several cases expect the same count text, so the search starts behind what earlier
            // cases logged.
            const size_t before = log.Text().size();
            manager.RemoveRPCs(c.player, c.view, c.mask);
            CHECK(log.Text().find(c.count, before) != std::string::npos);
            std::string kept;
            for (const NetworkManager::BufferedRPC& entry : manager.GetRPCBuffer())
                kept += (kept.empty() ? "" : " ") + std::to_string(entry.sender) + (entry.viewID == a ? "a" : "b") + std::to_string(entry.group);
            CHECK_EQUAL(c.kept, kept);
            // Empties the buffer so that the next case starts with its own five entries and not
            // with leftovers.
            manager.RemoveRPCs(-1, NetworkViewID(), ~0u);
        }
        CHECK(log.Text().find("RPC q with " + a.ToString() + ", player ID 3 and group 0, removed from RPC buffer.") != std::string::npos);
    }

    TEST(RemoveRPCs_OnlyAJoinedPlayerMayAskTheServer)
    {
        logtest::LogCapture log;
        Session session;
        NetworkManager& server = session.server.manager;
        NetworkViewID id;
        id.SetSceneID(kSceneID);
        // Kept under sender 0, the server, so the request below concerns an entry that its sender
        // did not make.
        server.AddRPC(kHit, 0, id, 0, BitStream());
        // Connected to the kit, but not joined: its request changes nothing.
        BareClient rogue;
        REQUIRE CHECK(rogue.peer.Startup(1, 0));
        REQUIRE CHECK(rogue.peer.Connect("127.0.0.1", session.port, ""));
        rogue.server.SetFromText("127.0.0.1", session.port);
        REQUIRE CHECK(PumpUntil({&server}, [&] { rogue.Poll(); return rogue.Saw(legacynet::ID_CONNECTION_REQUEST_ACCEPTED); }));
        // Writes the request field by field: player -1, an unset view ID and a full mask, which
        // together ask for the whole buffer to go. The same bytes are sent before and after the
        // join, so only the sender's standing differs.
        auto askToRemoveAll = [&] {
            BitStream request;
            request.Write<unsigned char>(kMsgRemoveRPCs);
            request.Write(int32_t(-1));
            NetworkViewID().Write(request);
            request.Write(~0u);
            REQUIRE CHECK(rogue.peer.Send(request.GetData(), request.GetNumberOfBytesUsed(), legacynet::RELIABLE_ORDERED, rogue.server, false));
        };
        askToRemoveAll();
        // Waits for the refusal to be logged before the buffer is checked. Otherwise a count of 1
        // could merely mean that the request had not arrived yet.
        CHECK(PumpUntil(
            {&server}, [&] { return log.Text().find(", which is not a connected player") != std::string::npos; },
            nettest::kNetEventWaitMs));
        CHECK_EQUAL(size_t(1), server.GetRPCBuffer().size());

        // Once joined it may.
        BitStream hello;
        WriteNewConnection(hello);
        REQUIRE CHECK(rogue.peer.Send(hello.GetData(), hello.GetNumberOfBytesUsed(), legacynet::RELIABLE_ORDERED, rogue.server, false));
        // The join must be complete on the server before the second request goes out.
        REQUIRE CHECK(PumpUntil({&server}, [&] { return server.GetConnectionCount() == 1; }));
        askToRemoveAll();
        CHECK(PumpUntil(
            {&server}, [&] { return server.GetRPCBuffer().empty(); }, nettest::kNetEventWaitMs));
    }

    TEST_FIXTURE(ProxiedRPCFixture, RelayedClients_CallsGoWrappedThroughTheProxyBothWays_AndTheBufferToo)
    {
        const legacynet::SystemAddress first = Join("203.0.113.9");
        view->RPCCall(kHit, 6, Args({Int(6)}));
        // Read without pumping: on the server itself the call has run by the time RPCCall returns.
        CHECK_EQUAL("server.Hit(6 from 0)", rpctest::TakeCalls());
        REQUIRE CHECK(PeelWrappedCall(first));
        CHECK_EQUAL(kHit, gPeeledName);
        // The view's header, then the argument.
        BitStream peeled(gPeeledParameters.data(), gPeeledParameters.size());
        NetworkViewID peeledID;
        unsigned char mode = 0;
        int32_t argument = 0;
        // The reads must follow the order of writing, since the three bits of mode leave the
        // argument off a byte boundary. The && stops at the first read that fails.
        CHECK(peeledID.Read(peeled) && peeled.ReadBits(&mode, 3) && peeled.Read(argument));
        CHECK(peeledID == view->GetViewID());
        CHECK_EQUAL(6, int(mode));
        CHECK_EQUAL(6, argument);

        // The client's own call comes inside the proxy's 135.
        BitStream parameters;
        view->GetViewID().Write(parameters);
        // Mode 0 addresses the server alone, so this call is run there and not wrapped for anyone.
        const unsigned char toServer = 0;
        parameters.WriteBits(&toServer, 3);
        parameters.Write(int32_t(5));
        BitStream message;
        const uint64_t now = legacynet::GetTime();
        REQUIRE CHECK(legacynet::WriteRPCMessage(message, kHit, parameters, &now));
        session.Relay(first, std::vector<unsigned char>(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed()));
        std::string calls;
        PumpWith(
            {&session.server.manager}, {&session.proxy},
            [&] {
                calls += rpctest::TakeCalls();
                return !calls.empty();
            },
            nettest::kNetEventWaitMs);
        // The sender is player 1, the first to join: the server found it by the relayed address,
        // although the packet came in from the proxy.
        CHECK_EQUAL("server.Hit(5 from 1)", calls);

        // A later relayed joiner gets the buffered call wrapped for it.
        const legacynet::SystemAddress second = Join("203.0.113.10");
        // The copy sent earlier to the first client is still in the proxy's list, but its prefix
        // carries the other address and does not match.
        REQUIRE CHECK(PeelWrappedCall(second));
        CHECK_EQUAL(kHit, gPeeledName);
    }

    // The broadcast is made from inside the notice that a player left, the moment at which a list
    // of receivers could still contain the leaver.
    TEST_FIXTURE(ProxiedRPCFixture, DisconnectingPlayer_GetsNoBroadcastMadeWhileItsLeaveIsReported)
    {
        const legacynet::SystemAddress leaving = Join("203.0.113.9");
        const legacynet::SystemAddress staying = Join("203.0.113.10");
        NetworkManager& server = session.server.manager;
        bool called = false;
        // The sink hears of other events too and ignores them. PerformRPC takes mode and view
        // apart from the parameters, so the stream holds the bare argument. `called` is set last,
        // which makes the wait below end after the broadcast was made.
        server.SetEngineMessageSink([&](const char* name, const int*) {
            if (std::string(name) != "OnPlayerDisconnected")
                return;
            BitStream parameters;
            parameters.Write(int32_t(1));
            server.PerformRPC(kHit, 2, parameters, view->GetViewID(), 0);
            called = true;
        });
        session.Relay(leaving, {legacynet::ID_DISCONNECTION_NOTIFICATION});
        REQUIRE CHECK(PumpWith(
            {&server}, {&session.proxy}, [&] { return called; }, nettest::kNetEventWaitMs));
        // The staying player's copy proves that the broadcast went out, so the absence checked
        // below is not due to nothing having been sent. Waiting for it also brings the proxy's
        // list up to date.
        CHECK(PeelWrappedCall(staying));
        CHECK_EQUAL(kHit, gPeeledName);
        // Nothing wrapped for the leaver.
        BitStream header;
        header.Write((unsigned char)kMsgProxyToClient);
        leaving.Write(header);
        const std::vector<unsigned char> prefix(header.GetData(), header.GetData() + header.GetNumberOfBytesUsed());
        // Uses the same match as PeelWrappedCall but counts over the whole list. Nothing was
        // buffered when this player joined, so not even a replay accounts for a wrapped call and
        // the total must be 0.
        size_t toLeaver = 0;
        for (const legacynet::Packet& packet : session.proxy.received)
            toLeaver += packet.data.size() > 8 && std::equal(prefix.begin(), prefix.end(), packet.data.begin()) &&
                        packet.data[7] == legacynet::ID_RPC;
        CHECK_EQUAL(size_t(0), toLeaver);
        CHECK_EQUAL(size_t(1), server.GetPlayers().size());
    }
}
