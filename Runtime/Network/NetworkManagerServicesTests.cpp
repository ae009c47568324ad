#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/testing/BareKitServer.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkInternalCall.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkManagerTestSupport.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "Runtime/Utilities/LogTestHelpers.h"

using namespace legacynet;

namespace
{
SystemAddress Loopback(uint16_t port)
{
    SystemAddress address;
    address.SetFromText("127.0.0.1", port);
    return address;
}

// A server and a client that both know the fake facilitator.
struct PunchThrough
{
    FakeService facilitator;
    RecordingManager server;
    RecordingManager client;
    SystemAddress serverAtFacilitator;
    SystemAddress clientAtFacilitator;

    // Leaves the server already linked to the facilitator, so a test can start with the client's
    // request. Both managers learn the facilitator's address first, because InitializeServer,
    // given true as its last argument, makes the server dial it.
    PunchThrough()
    {
        server.manager.SetFacilitatorAddress(facilitator.Address());
        client.manager.SetFacilitatorAddress(facilitator.Address());
        REQUIRE CHECK_EQUAL(0, server.manager.InitializeServer(4, 0, true));
        // Both ends must agree: the facilitator has seen the connection come in, and the server's
        // peer counts it as established.
        REQUIRE CHECK(PumpWith({&server.manager}, {&facilitator}, [&] {
            return facilitator.Find(ID_NEW_INCOMING_CONNECTION) != nullptr && server.manager.GetPeer()->IsConnected(facilitator.Address());
        }));
        // The address is copied before the list that Find searches is emptied. Emptying it also
        // lets a later wait for ID_NEW_INCOMING_CONNECTION see a fresh connection and not this
        // one.
        serverAtFacilitator = facilitator.Find(ID_NEW_INCOMING_CONNECTION)->systemAddress;
        facilitator.received.clear();
    }

    // The client's request, as the facilitator sees it.
    const Packet* Request()
    {
        // Call this before anything is sent to clientAtFacilitator, which is filled in here. The
        // result is null if the request does not arrive in time; otherwise it belongs to
        // facilitator.received, so use it before clearing that list.
        REQUIRE CHECK_EQUAL(0, client.manager.ConnectByGuid(server.manager.GetPeer()->GetGuid(), 0, ""));
        if (!PumpWith({&server.manager, &client.manager}, {&facilitator}, [&] { return facilitator.Find(ID_NAT_PUNCHTHROUGH_REQUEST) != nullptr; }))
            return nullptr;
        clientAtFacilitator = facilitator.Find(ID_NAT_PUNCHTHROUGH_REQUEST)->systemAddress;
        return facilitator.Find(ID_NAT_PUNCHTHROUGH_REQUEST);
    }

    // Tells one side where the other can be reached. The message is the id byte, a byte that is 1
    // for the initiator and 0 for the other side, the other side's address and its 64-bit GUID.
    // The order of the writes is the wire layout and must not change.
    void SendTarget(const SystemAddress& to, bool initiator, const SystemAddress& other, uint64_t otherGuid)
    {
        BitStream stream;
        stream.Write((unsigned char)ID_NAT_PUNCHTHROUGH_TARGET);
        stream.Write((unsigned char)(initiator ? 1 : 0));
        other.Write(stream);
        stream.Write(otherGuid);
        REQUIRE CHECK(facilitator.Send(stream, to));
    }
};
}

SUITE(NetworkManagerServices)
{
    TEST(ProxiedServer_IsInitializedOnlyByTheProxysReply)
    {
        logtest::LogCapture quiet;
        struct Case { uint16_t relayPort; int argument; };
        // The relay port in the proxy's reply decides what the game is told: 7777 gives
        // OnServerInitialized the argument -2, while 0 gives -1, and then no proxy endpoint is
        // checked.
        const Case cases[] = {{7777, -2}, {0, -1}};
        for (const Case& c : cases)
        {
            // A new session for each case, since the callback must be absent at the start. By the
            // time it is built the proxy has the server's request, so the lines below read it
            // without pumping.
            ProxiedServer session;
            // Nothing before the proxy answers; then its 136 asked for i32 1.
            CHECK(!session.server.Find("OnServerInitialized"));
            const Packet* request = session.proxy.Find(kMsgProxyServerInit);
            CHECK(request->data == std::vector<unsigned char>({136, 0, 0, 0, 1}));

            BitStream reply;
            reply.Write((unsigned char)kMsgProxyServerInit);
            reply.Write(int32_t(3));
            reply.Write(c.relayPort);
            REQUIRE CHECK(session.proxy.Send(reply, session.serverAddress));
            REQUIRE CHECK(PumpWith({&session.server.manager}, {&session.proxy}, [&] { return session.server.Find("OnServerInitialized") != nullptr; }));
            CHECK_EQUAL(c.argument, session.server.Find("OnServerInitialized")->argument);
            if (c.relayPort != 0)
            {
                CHECK_EQUAL(int(c.relayPort), session.server.manager.GetPort(NetworkManager::kProxyEndpointPlayer));
                // The reply carries a port but no IP address, so this one has to come from the
                // proxy's own address.
                CHECK_EQUAL("127.0.0.1", session.server.manager.GetIPAddress(NetworkManager::kProxyEndpointPlayer));
            }
            CHECK_EQUAL("", session.server.manager.GetIPAddress(7));
            // Nobody holds player number 7, so there is no endpoint to report and the port is 0.
            CHECK_EQUAL(0, session.server.manager.GetPort(7));
        }
    }

    TEST(ProxiedServer_RegistersARelayedClientAndAnswersThroughTheProxy)
    {
        logtest::LogCapture quiet;
        ProxiedServer session;
        // This client has no connection of its own to the server. The server knows it by the
        // address written inside the relayed messages.
        const SystemAddress client = session.JoinRelayedClient();
        REQUIRE CHECK(PumpWith({&session.server.manager}, {&session.proxy}, [&] { return session.proxy.Find(kMsgProxyToClient) != nullptr; }));

        REQUIRE CHECK_EQUAL(1u, session.server.manager.GetPlayers().size());
        const NetworkManager::PlayerTable& player = session.server.manager.GetPlayers()[0];
        CHECK(player.relayed);
        // The packets came from the proxy, yet the player must be filed under the client's own
        // address, or two relayed clients could not be told apart.
        CHECK(player.playerAddress == client);
        CHECK_EQUAL(1, player.playerIndex);
        REQUIRE CHECK(session.server.Find("OnPlayerConnected"));

        // 134, the client's address, then the client's 129.
        const Packet& wrapped = *session.proxy.Find(kMsgProxyToClient);
        // The expected header is built with the same write calls, so its length gives the offset
        // of the inner message without a fixed number for the size of an address.
        BitStream expected;
        expected.Write((unsigned char)kMsgProxyToClient);
        client.Write(expected);
        REQUIRE CHECK(wrapped.data.size() > expected.GetNumberOfBytesUsed());
        CHECK(std::equal(expected.GetData(), expected.GetData() + expected.GetNumberOfBytesUsed(), wrapped.data.begin()));
        ClientInitMessage init;
        const size_t offset = expected.GetNumberOfBytesUsed();
        // Past the header the bytes must read as an ordinary client init, because the client gets
        // them as if the server had sent them directly.
        REQUIRE CHECK(ReadClientInit(wrapped.data.data() + offset, wrapped.data.size() - offset, init));
        CHECK_EQUAL(1, init.clientPlayer);
        CHECK_EQUAL(2u, init.batches.size());

        // Removal requests are only taken directly; a relayed 19 drops the player.
        logtest::LogCapture capture;
        // The removal request goes first, while the player is still registered. The wait then ends
        // on the disconnect that 19 causes, and the log names the proxy's port because the proxy
        // is the sender of the packet.
        session.Relay(client, {130, 0, 0, 0, 0});
        session.Relay(client, {19});
        REQUIRE CHECK(PumpWith({&session.server.manager}, {&session.proxy}, [&] { return session.server.Find("OnPlayerDisconnected") != nullptr; }));
        CHECK(capture.Text().find("Unhandled relayed message 130 from 127.0.0.1:" + std::to_string(session.proxy.port)) != std::string::npos);
        CHECK(session.server.manager.GetPlayers().empty());
    }

    TEST(ProxiedServer_AnswersARelayedBatchRequestThroughTheProxy)
    {
        logtest::LogCapture quiet;
        ProxiedServer session;
        const SystemAddress client = session.JoinRelayedClient();
        REQUIRE CHECK(PumpWith({&session.server.manager}, {&session.proxy}, [&] { return session.proxy.Find(kMsgProxyToClient) != nullptr; }));
        // The client's init also came as kMsgProxyToClient. If it stayed in the list, the next
        // wait would end at once and the init would be taken for the answer.
        session.proxy.received.clear();

        BitStream request;
        // The batch request has no parameters, hence the empty stream.
        WriteInternalCall(request, kRPCRequestViewIDBatch, BitStream(), nullptr);
        session.Relay(client, std::vector<unsigned char>(request.GetData(), request.GetData() + request.GetNumberOfBytesUsed()));
        REQUIRE CHECK(PumpWith({&session.server.manager}, {&session.proxy}, [&] { return session.proxy.Find(kMsgProxyToClient) != nullptr; }));

        // 134 and the client's address, then the answer as the client reads it.
        const Packet& wrapped = *session.proxy.Find(kMsgProxyToClient);
        BitStream header;
        header.Write((unsigned char)kMsgProxyToClient);
        client.Write(header);
        const size_t offset = header.GetNumberOfBytesUsed();
        REQUIRE CHECK(wrapped.data.size() > offset);
        CHECK(std::equal(header.GetData(), header.GetData() + offset, wrapped.data.begin()));
        InternalCallMessage answer;
        std::string error;
        // The bytes after the header are an ordinary internal call; its name is checked before its
        // parameters are opened, since the name says how to read them.
        REQUIRE CHECK(ReadInternalCall(wrapped.data.data() + offset, wrapped.data.size() - offset, answer, error));
        CHECK_EQUAL(std::string(kRPCReceiveViewIDBatch), answer.name);
        BitStream parameters;
        OpenParameters(answer, parameters);
        uint32_t batch = 0;
        REQUIRE CHECK(parameters.Read(batch));
        // Batches 1 and 2 went with the client's init.
        CHECK_EQUAL(3u, batch);
        NetworkViewID inBatch;
        // Batch 3 begins at ID 3 * 50 = 150. Asking who owns that ID shows that the server
        // recorded the batch for player 1 and did not merely send the number.
        inBatch.SetAllocatedID(batch * 50);
        CHECK_EQUAL(1, session.server.manager.GetNetworkViewIDOwner(inBatch));
    }

    TEST(ProxiedServer_DropsShortAndForeignProxyMessages)
    {
        logtest::LogCapture quiet;
        ProxiedServer session;
        struct Case { std::vector<unsigned char> bytes; uint16_t fromPort; const char* text; };
        // Most cases differ from an acceptable message in one respect. Three bytes cannot hold the
        // 136 and the number and port after it, while the second case is long enough but has the
        // wrong sender. A relayed message needs 135 and a six-byte address, 7 bytes in all, so 4
        // are too few. In the fourth case that header is whole but the inner 131 has two bytes
        // after it, where the last case has eight and fails on its sender alone.
        const Case cases[] = {
            {{136, 0, 0}, session.proxy.port, "Dropped a proxy server init of 3 bytes"},
            {{136, 0, 0, 0, 1, 0x1E, 0x61}, kFromStranger, "Dropped a proxy server init from 127.0.0.2:40000"},
            {{135, 1, 2, 3}, session.proxy.port, "Dropped a relayed message too short for its header (4 bytes)"},
            {{135, 0x80, 0xFF, 0xFF, 0xFE, 0x10, 0x00, 131, 0, 0}, session.proxy.port, "Dropped a relayed connection message"},
            // Only the proxy may speak for relayed clients.
            {{135, 0x80, 0xFF, 0xFF, 0xFE, 0x10, 0x00, 131, 0, 0, 0, 7, 0, 0, 0, 1}, kFromStranger,
             "Dropped a relayed message from 127.0.0.2:40000, which is not this server's relay proxy"},
        };
        for (const Case& c : cases)
        {
            logtest::LogCapture capture;
            // Handing the packet over directly lets the test choose a sender that has no
            // connection, and the log can be read as soon as the call returns. The session is
            // shared by the cases, so each drop must leave it as it was.
            session.server.manager.ProcessPacket(MakePacket(c.bytes, c.fromPort));
            CHECK(capture.Text().find(c.text) != std::string::npos);
            CHECK(!session.server.Find("OnServerInitialized"));
            CHECK(session.server.manager.GetPlayers().empty());
        }
    }

    TEST(Server_WithoutAProxyTakesNoRelayedMessageFromAClient)
    {
        logtest::LogCapture quiet;
        Session session;
        RecordingManager honest;
        REQUIRE CHECK(session.Register(honest));
        BareClient rogue;
        REQUIRE CHECK(rogue.Join(session));
        NetworkManager& server = session.server.manager;
        REQUIRE CHECK_EQUAL(size_t(2), server.GetPlayers().size());
        // The honest client registered before the rogue joined, so it is at the front of the list.
        // The address is copied because the list is what the messages below try to change.
        const SystemAddress victim = server.GetPlayers().front().playerAddress;
        SystemAddress invented;
        // No peer in this test has this address, so a player under it could come only from the
        // rogue's message.
        invented.SetFromText("203.0.113.5", 4321);
        // The rogue speaks for the honest client, then for one it made up.
        struct Case { SystemAddress client; std::vector<unsigned char> inner; };
        // If the inner messages were obeyed, the first would remove the victim and leave 1 player,
        // and the second would add one and make 3. Checking for 2 after each case covers both.
        const Case cases[] = {
            {victim, {ID_DISCONNECTION_NOTIFICATION}},
            {invented, {131, 0, 0, 0, 7, 0, 0, 0, 1}},
        };
        for (const Case& c : cases)
        {
            logtest::LogCapture capture;
            BitStream relayed;
            relayed.Write((unsigned char)kMsgProxyRelayed);
            c.client.Write(relayed);
            relayed.WriteBytes(c.inner.data(), c.inner.size());
            REQUIRE CHECK(rogue.peer.Send(relayed.GetData(), relayed.GetNumberOfBytesUsed(), RELIABLE_ORDERED, rogue.server, false));
            // The wait is for the log line, which proves that the server has handled the message.
            // Without it the unchanged player list would prove nothing, as the packet might still
            // be on its way.
            CHECK(session.Pump(
                honest,
                [&] { return capture.Text().find("which is not this server's relay proxy") != std::string::npos; },
                nettest::kNetEventWaitMs));
            CHECK_EQUAL(size_t(2), server.GetPlayers().size());
            CHECK(server.FindPlayer(victim) != nullptr);
            CHECK(!session.server.Find("OnPlayerDisconnected"));
        }
        // Nor did the rogue become the proxy.
        CHECK_EQUAL(0u, unsigned(server.GetProxyAddress().binaryAddress));
        CHECK(honest.manager.IsClient());
    }

    TEST(ProxiedClient_SendsItsServerAndPasswordToTheProxyAndJoinsOnItsInit)
    {
        logtest::LogCapture quiet;
        FakeService proxy;
        RecordingManager client;
        client.manager.SetUseProxy(true);
        client.manager.SetProxyAddress(proxy.Address());
        REQUIRE CHECK_EQUAL(0, client.manager.Connect("127.0.0.2", 25000, 0, "pw"));
        REQUIRE CHECK(PumpWith({&client.manager}, {&proxy}, [&] { return proxy.Find(kMsgProxyClientInit) != nullptr; }));

        BitStream expected;
        SystemAddress server;
        server.SetFromText("127.0.0.2", 25000);
        WriteProxyClientInit(expected, server, "pw", false);
        const Packet& request = *proxy.Find(kMsgProxyClientInit);
        // 132, version, address, password bit + length + bytes, NAT bit, version.
        const std::vector<unsigned char> wanted(expected.GetData(), expected.GetData() + expected.GetNumberOfBytesUsed());
        CHECK(request.data == wanted);
        // The expected bytes come from the same writer that the test calls above, so a change in
        // that writer would go unnoticed by the comparison alone. The fixed length catches one
        // that alters the size.
        CHECK_EQUAL(22u, request.data.size());

        // The proxy forwards the server's init; the client now talks to the proxy.
        NetworkViewIDAllocator allocator;
        allocator.Clear(50, 100, 0, 0);
        BitStream init;
        // The 3 is the player number that the client must take over, as checked below.
        WriteClientInit(init, 0, 3, 100, allocator);
        REQUIRE CHECK(proxy.Send(init, request.systemAddress));
        REQUIRE CHECK(PumpWith({&client.manager}, {&proxy}, [&] { return client.manager.GetPeerType() == NetworkManager::kClient; }));
        CHECK_EQUAL(3, client.manager.GetPlayerID());
        CHECK(client.manager.GetServerAddress() == proxy.Address());
        CHECK(client.Find("OnConnectedToServer"));
    }

    TEST(PunchThrough_ConnectsTheClientDirectlyToTheServer)
    {
        logtest::LogCapture quiet;
        PunchThrough session;
        const Packet* request = session.Request();
        REQUIRE CHECK(request);
        // The request names the server's GUID.
        BitStream stream;
        stream.SetData(request->data.data(), request->data.size());
        // Skips the id byte so that the next read starts at the 64-bit GUID.
        stream.IgnoreBits(8);
        uint64_t target = 0;
        CHECK(stream.Read(target));
        CHECK_EQUAL(session.server.manager.GetPeer()->GetGuid(), target);

        // These are the ports the two managers listen on, used as the addresses each side is told
        // about. The addresses kept by the fixture serve for reaching the two sides over their
        // facilitator links.
        const SystemAddress serverDirect = Loopback(session.server.manager.GetListenPort());
        const SystemAddress clientDirect = Loopback(session.client.manager.GetListenPort());
        // Each side receives the other's address and GUID. The server gets 0 in the initiator byte
        // and the client gets 1, and the client must end up connected to serverDirect.
        session.SendTarget(session.serverAtFacilitator, false, clientDirect, session.client.manager.GetPeer()->GetGuid());
        session.SendTarget(session.clientAtFacilitator, true, serverDirect, session.server.manager.GetPeer()->GetGuid());
        REQUIRE CHECK(PumpWith({&session.server.manager, &session.client.manager}, {&session.facilitator},
                               [&] { return session.client.manager.GetPeerType() == NetworkManager::kClient; }));
        CHECK(session.client.manager.GetServerAddress() == serverDirect);
        CHECK_EQUAL(1u, session.server.manager.GetPlayers().size());
        CHECK(!session.client.Find("OnFailedToConnect"));
    }

    TEST(PunchThrough_FacilitatorFailuresTellTheGame)
    {
        logtest::LogCapture quiet;
        struct Case { std::vector<unsigned char> bytes; const char* text; int failure; };
        // The first byte is the message id, and where the attempt fails the same number reaches
        // the game as the argument of OnFailedToConnect. A GUID takes eight bytes, high byte
        // first, so the first case names 42. The fourth also ends in 42 but has seven bytes, so it
        // names no target. For 73 the top bit of the next byte picks the side: 0x80 means this
        // client was initiating and is told of the failure, while 0x00 or a missing byte means it
        // was receiving. A failure of 0 stands for no callback.
        const Case cases[] = {
            {{69, 0, 0, 0, 0, 0, 0, 0, 42}, "NAT target 42 not connected to NAT facilitator 127.0.0.1:", 69},
            {{71, 0, 0, 0, 0, 0, 0, 0, 42}, "Connection to target 42 lost", 71},
            // Cut short: no number stands in for the GUID it does not hold.
            {{69, 0, 0}, "NAT target (unnamed: the message ends before its GUID) not connected to NAT facilitator", 69},
            {{71, 0, 0, 0, 0, 0, 0, 42}, "Connection to target (unnamed: the message ends before its GUID) lost", 71},
            {{73, 0x80}, "Initiating NAT punchthrough attempt to target", 73},
            {{73, 0x00}, "Receiving NAT punchthrough attempt from target", 0},
            {{73}, "Receiving NAT punchthrough attempt from target", 0},
        };
        for (const Case& c : cases)
        {
            // Each case needs a client whose request is still pending, so the session is not
            // reused after a failure.
            PunchThrough session;
            REQUIRE CHECK(session.Request());
            // Opened after the request has gone out, so the text searched for can come only from
            // the handling of the answer.
            logtest::LogCapture capture;
            BitStream answer;
            answer.WriteBytes(c.bytes.data(), c.bytes.size());
            REQUIRE CHECK(session.facilitator.Send(answer, session.clientAtFacilitator));
            const bool told = PumpWith({&session.client.manager}, {&session.facilitator},
                                       [&] { return capture.Text().find(c.text) != std::string::npos; });
            CHECK(told);
            if (c.failure != 0)
            {
                REQUIRE CHECK(session.client.Find("OnFailedToConnect"));
                CHECK_EQUAL(c.failure, session.client.Find("OnFailedToConnect")->argument);
            }
            else
                CHECK(!session.client.Find("OnFailedToConnect"));
        }
    }

    TEST(PunchThrough_TargetsFromAnyoneButTheFacilitatorOrDamagedAreNotFollowed)
    {
        logtest::LogCapture quiet;
        PunchThrough session;
        REQUIRE CHECK(session.Request());
        logtest::LogCapture capture;
        // A damaged target from the facilitator.
        BitStream damaged;
        // The message stops after the initiator byte, before the address and the GUID.
        damaged.Write((unsigned char)ID_NAT_PUNCHTHROUGH_TARGET);
        damaged.Write((unsigned char)1);
        REQUIRE CHECK(session.facilitator.Send(damaged, session.clientAtFacilitator));
        CHECK(PumpWith({&session.client.manager}, {&session.facilitator},
                       [&] { return capture.Text().find("Dropped a damaged punch-through packet") != std::string::npos; }));
        // A target from an ordinary peer is only an unknown message.
        session.client.manager.ProcessPacket(MakePacket({ID_NAT_PUNCHTHROUGH_TARGET, 1, 0x80, 0xFF, 0xFF, 0xFE, 0x10, 0x00}));
        // The id is the same as in the damaged packet above. It is the sender that makes the
        // client treat it as unknown here, so the facilitator check comes before the content is
        // read.
        CHECK(capture.Text().find("Unhandled message 65 from 127.0.0.2:40000") != std::string::npos);
        // Neither packet may start a connection, so the client is still disconnected and the
        // server has no player.
        CHECK_EQUAL(int(NetworkManager::kDisconnected), session.client.manager.GetPeerType());
        CHECK(session.server.manager.GetPlayers().empty());
    }

    TEST(Facilitator_LostLinkIsRedialledAndTheOldOneIsIgnoredAfterASwap)
    {
        logtest::LogCapture quiet;
        PunchThrough session;
        NetworkManager& server = session.server.manager;
        logtest::LogCapture capture;
        // The facilitator drops the server: the server dials it again.
        session.facilitator.peer.CloseConnection(session.serverAtFacilitator, true);
        // The fixture emptied the facilitator's list, so an incoming connection found now can only
        // be the server's second dial.
        REQUIRE CHECK(PumpWith({&server}, {&session.facilitator}, [&] {
            return session.facilitator.Find(ID_NEW_INCOMING_CONNECTION) != nullptr && server.GetPeer()->IsConnected(session.facilitator.Address());
        }));
        CHECK(capture.Text().find("Connection lost to NAT facilitator, reconnecting.") != std::string::npos);

        // Moved to a second facilitator: the first one's notice changes nothing.
        FakeService second;
        // The server is running at this point, so the swap has to make it dial the new facilitator
        // by itself; the wait below depends on that.
        server.SwapFacilitatorID(second.Address());
        REQUIRE CHECK(PumpWith({&server}, {&session.facilitator, &second}, [&] { return second.Find(ID_NEW_INCOMING_CONNECTION) != nullptr; }));
        CHECK(server.GetFacilitatorAddress(false) == second.Address());
        server.ProcessPacket(MakePacket({ID_DISCONNECTION_NOTIFICATION}, session.facilitator.port));
        // This has to be checked before the stranger's notice below, which writes this very text
        // into the same capture.
        CHECK(capture.Text().find("not in the connected player list") == std::string::npos);
        CHECK(!session.server.Find("OnPlayerDisconnected"));
        CHECK(server.IsServer());
        // A stranger's notice names the stranger and no player.
        server.SetDebugLevel(1);
        server.ProcessPacket(MakePacket({ID_DISCONNECTION_NOTIFICATION}));
        CHECK(capture.Text().find("Player ID (none: not a connected player), IP 127.0.0.2:40000") != std::string::npos);
        CHECK(
            capture.Text().find("A client which was not in the connected player list disconnected: 127.0.0.2:40000") !=
            std::string::npos);
        CHECK(capture.Text().find("???") == std::string::npos);
    }

    // A facilitator that reads the server's acknowledgement of its close late
    // repeats the close notice, onto the connect the server has just sent it.
    TEST(Facilitator_RedialGetsThroughThoughTheFacilitatorRepeatsItsCloseNotice)
    {
        logtest::LogCapture quiet;
        // This facilitator reads and answers when Service is called, so the test decides when it
        // falls behind.
        BareKitServer facilitator;
        REQUIRE CHECK(facilitator.IsRunning());
        RecordingManager server;
        server.manager.SetFacilitatorAddress(facilitator.Address());
        REQUIRE CHECK_EQUAL(0, server.manager.InitializeServer(4, 0, true));
        // Waiting until all is acknowledged leaves the close notice as the one message that can
        // come due for repetition later.
        REQUIRE CHECK(PumpUntil({&server.manager}, [&] {
            facilitator.Service();
            return server.manager.GetPeer()->IsConnected(facilitator.Address()) && facilitator.AllAcknowledged();
        }));

        logtest::LogCapture capture;
        facilitator.Close();
        // The facilitator is deliberately not serviced here. The server sees the close and dials
        // again, while its acknowledgement and its new connect wait unread at the facilitator.
        REQUIRE CHECK(PumpUntil({&server.manager}, [&] {
            return capture.Text().find("Connection lost to NAT facilitator, reconnecting.") != std::string::npos;
        }));
        // No manager is pumped; the test just lets time pass until the facilitator is due to
        // repeat its notice.
        REQUIRE CHECK(PumpUntil({}, [&] { return facilitator.CloseNoticeRepeatIsDue(); }));
        // Service now runs again with the repeat due and the new connect waiting. The second
        // welcome is the redial, the first having come from the original connection, and the
        // server must still count itself as connected afterwards.
        CHECK(PumpUntil({&server.manager}, [&] {
            facilitator.Service();
            return facilitator.WelcomeCount() == 2 && server.manager.GetPeer()->IsConnected(facilitator.Address());
        }));
        // The repeated notice belongs to the old connection, so it must not be reported as a
        // failure of the new attempt, neither to the game nor in the log.
        CHECK(!server.Find("OnFailedToConnect"));
        CHECK(capture.Text().find("The connection request to") == std::string::npos);
    }
}
