/*
 * Exercises a NetworkManager through its stored settings, message queue, master server link, quit
 * handling, queries, statistics, link simulation, ping queue and group masks. Store and Load push
 * a manager through the engine's binary transfer, so the settings test works on real serialized
 * bytes. Tests that need a connection build a Session, join a RecordingManager client to its
 * server and pump both, because the managers handle packets in NetworkUpdate. Waits for an event
 * that must come use the long default bound, while waits that prove an event stays away pass a
 * short time-out and expect Pump to return false.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Network/NetworkMasterServerLink.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkManagerTestSupport.h"
#include "Runtime/Network/NetworkPing.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogTestHelpers.h"

using namespace legacynet;

namespace
{
typedef dynamic_array<std::uint8_t> StoredBytes;

StoredBytes Store(NetworkManager& manager)
{
    StoredBytes bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWrite<false> write;
    write.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
    manager.VirtualRedirectTransfer(write);
    // The writer caches what it is given, so it has to be completed before the bytes are returned;
    // otherwise the buffer could lack its tail or have the wrong size.
    write.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Feeds stored bytes back through the same transfer that Store uses. It does not call
// AwakeFromLoad, so a caller that needs what the manager derives after loading calls that itself.
void Load(NetworkManager& manager, StoredBytes& bytes)
{
    MemoryCacheReader source(bytes);
    StreamedBinaryRead<false> read;
    read.Init(kNoTransferInstructionFlags, kMemBaseObject).InitRead(source, 0, bytes.size());
    manager.VirtualRedirectTransfer(read);
}

// Claims one address as the master server's and records what it is handed.
struct RecordingMasterServerLink : NetworkMasterServerLink
{
    SystemAddress masterServer;
    std::vector<unsigned char> identifiers;
    int disconnects = 0;

    bool IsMasterServerAddress(const SystemAddress& address) const override { return address == masterServer; }
    // An empty packet has no identifier, so it is noted as 0 and still counts as received.
    void ProcessMasterServerPacket(const Packet& packet) override { identifiers.push_back(packet.data.empty() ? 0 : packet.data[0]); }
    void OnNetworkDisconnect() override { ++disconnects; }
};
}

SUITE(NetworkManagerSettings)
{
    // The object is made from its class ID alone, so this fails if the manager is not registered,
    // or is registered under another ID or name. The type tree then pins the names, types and
    // order of the stored fields.
    TEST(Registration_ProducesTheManagerWithItsStoredSettings)
    {
        Object* object = Object::Produce(149, 0, kMemBaseObject, kObjectCreationMainThread);
        REQUIRE CHECK(dynamic_cast<NetworkManager*>(object) != nullptr);
        CHECK_EQUAL("NetworkManager", Object::ClassIDToString(149));
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, object, Object::ClassIDToRTTI(149)->size);
        object->VirtualRedirectTransfer(proxy);
        CHECK_EQUAL("NetworkManager", tree.Root().Type().c_str());
        std::vector<std::string> names;
        // Next moves between siblings, so the map's inner nodes do not add to the three names.
        for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
            names.push_back(std::string(child.Name().c_str()) + ":" + child.Type().c_str());
        REQUIRE CHECK_EQUAL(3u, names.size());
        CHECK_EQUAL("m_DebugLevel:int", names[0]);
        CHECK_EQUAL("m_Sendrate:float", names[1]);
        CHECK_EQUAL("m_AssetToPrefab:map", names[2]);
        DestroySingleObject(object);
    }

    // The asset-to-prefab map is what gets stored; the reverse map is derived from it and can be
    // smaller. Here three entries give two: prefab 77 keeps the asset with GUID 1, and prefab 88
    // the one with GUID 3.
    TEST(Transfer_RoundTripsTheSettingsAndRebuildsThePrefabMap)
    {
        NetworkManager stored;
        stored.Reset();
        CHECK_EQUAL(15.0F, stored.GetSendRate());
        CHECK_EQUAL(0, stored.GetDebugLevel());
        // Both values differ from what Reset gave, 0 and 15, so a load that left those in place
        // would fail below.
        stored.SetDebugLevel(2);
        stored.SetSendRate(30.0F);
        // Two assets naming one prefab: the first in GUID order keeps it.
        NetworkManager::AssetToPrefab map;
        // GUID 2 goes in ahead of GUID 1, so keeping the first inserted asset would give a
        // different result from keeping the first in key order.
        map[NorvoGUID(2, 0, 0, 0)] = PPtr<Norvo::GameObject>(77);
        map[NorvoGUID(1, 0, 0, 0)] = PPtr<Norvo::GameObject>(77);
        map[NorvoGUID(3, 0, 0, 0)] = PPtr<Norvo::GameObject>(88);
        stored.SetAssetToPrefab(map);
        StoredBytes bytes = Store(stored);
        // Level, rate, count, then 3 x (16 GUID bytes + file ID + path ID).
        CHECK_EQUAL(4u + 4u + 4u + 3u * (16u + 4u + 8u), bytes.size());

        NetworkManager loaded;
        Load(loaded, bytes);
        loaded.AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK_EQUAL(2, loaded.GetDebugLevel());
        CHECK_EQUAL(30.0F, loaded.GetSendRate());
        CHECK_EQUAL(3u, loaded.GetAssetToPrefab().size());
        REQUIRE CHECK_EQUAL(2u, loaded.GetPrefabToAsset().size());
        CHECK(loaded.GetPrefabToAsset().at(77) == NorvoGUID(1, 0, 0, 0));
        CHECK(loaded.GetPrefabToAsset().at(88) == NorvoGUID(3, 0, 0, 0));
    }

    // A stopped queue delays the handshake and does not refuse it. One Connect call serves both
    // halves: the client stays short of kClient while the server leaves its packets unhandled, and
    // the same attempt goes through once the server's queue runs.
    TEST(MessageQueue_StoppedHoldsPacketsUntilRunningAgain)
    {
        logtest::LogCapture quiet;
        Session session;
        RecordingManager client;
        session.server.manager.SetMessageQueueRunning(false);
        REQUIRE CHECK_EQUAL(0, client.manager.Connect("127.0.0.1", session.port, 0, ""));
        // Success means that Pump ran out its 500 ms; the default time-out would make this wait
        // far longer.
        CHECK(!session.Pump(client, [&] { return client.manager.GetPeerType() == NetworkManager::kClient; }, 500));
        CHECK(session.server.manager.GetPlayers().empty());
        session.server.manager.SetMessageQueueRunning(true);
        CHECK(session.Pump(client, [&] { return client.manager.GetPeerType() == NetworkManager::kClient; }));
    }

    // Covers a queue that is stopped from inside message handling. The next packet may already
    // have arrived by then, so the manager has to respect the flag between packets and not just at
    // the start of an update.
    TEST(MessageQueue_StoppedByAHandlerLeavesTheRestForLaterFrames)
    {
        logtest::LogCapture quiet;
        Session session;
        RecordingManager client;
        // Right behind its init the server sends the new player an unknown message.
        session.server.manager.SetEngineMessageSink([&](const char* name, const int*) {
            const unsigned char unknown[] = {200};
            if (std::string(name) == "OnPlayerConnected")
                session.server.manager.GetPeer()->Send(unknown, 1, RELIABLE_ORDERED, SystemAddress::Unassigned(), true);
        });
        // The client stops its queue when it hears of its server.
        client.manager.SetEngineMessageSink([&](const char* name, const int*) {
            // This sink takes the place of the recorder that RecordingManager installed, so it has
            // to fill client.messages itself.
            client.messages.push_back(EngineMessage{name, false, 0});
            if (std::string(name) == "OnConnectedToServer")
                client.manager.SetMessageQueueRunning(false);
        });
        // Opened before the join, since message 200 may arrive while Join is still pumping and
        // handling it then would already be wrong.
        logtest::LogCapture capture;
        REQUIRE CHECK(session.Join(client));
        CHECK(!session.Pump(client, [&] { return capture.Text().find("Unhandled message 200") != std::string::npos; }, 300));
        // Nothing is sent again from here, so seeing 200 now shows that the message was held and
        // not dropped.
        client.manager.SetMessageQueueRunning(true);
        CHECK(session.Pump(client, [&] { return capture.Text().find("Unhandled message 200") != std::string::npos; }));
    }

    // The link claims the address of the session's own server, so the client hands the acceptance
    // to the link and does not go on to join. That is why the client stays kDisconnected and the
    // server's player table stays empty although the two peers are connected.
    TEST(MasterServerPackets_GoToTheLinkAndDisconnectTellsIt)
    {
        logtest::LogCapture quiet;
        Session session;
        RecordingManager client;
        RecordingMasterServerLink link;
        link.masterServer.SetFromText("127.0.0.1", session.port);
        client.manager.SetMasterServerLink(&link);
        REQUIRE CHECK_EQUAL(0, client.manager.Connect("127.0.0.1", session.port, 0, ""));
        // Connect has already told the link of one disconnect by the time it returns, so the later
        // Disconnect is measured against this count: 1 before, 2 after.
        const int disconnectsAtConnect = link.disconnects;
        CHECK_EQUAL(1, disconnectsAtConnect);
        // The server's acceptance is the link's: no init message follows.
        REQUIRE CHECK(session.Pump(client, [&] { return !link.identifiers.empty(); }));
        CHECK_EQUAL(int(ID_CONNECTION_REQUEST_ACCEPTED), int(link.identifiers[0]));
        CHECK(!session.Pump(client, [&] { return client.manager.GetPeerType() != NetworkManager::kDisconnected; }, 300));
        CHECK(session.server.manager.GetPlayers().empty());
        client.manager.Disconnect(0, true);
        CHECK_EQUAL(disconnectsAtConnect + 1, link.disconnects);
        // The link was declared after the client and is destroyed before it, so the client must
        // let go of the pointer while the link still exists.
        client.manager.SetMasterServerLink(nullptr);
    }

    TEST(ApplicationQuit_DisconnectsAndResetsTheServiceSettings)
    {
        logtest::LogCapture quiet;
        RecordingManager manager;
        SystemAddress service;
        service.SetFromText("127.0.0.1", 9999);
        manager.manager.SetUseProxy(true);
        manager.manager.SetProxyAddress(service);
        manager.manager.SetProxyPassword("secret");
        manager.manager.SetFacilitatorAddress(service);
        manager.manager.SetMinimumViewIDs(300);
        manager.manager.SetSendRate(40.0F);
        // The proxy is off while the server starts, because with it on InitializeServer would turn
        // to the proxy's address, where this test runs no proxy. It is switched on again
        // afterwards so that the quit has something to reset.
        manager.manager.SetUseProxy(false);
        REQUIRE CHECK_EQUAL(0, manager.manager.InitializeServer(2, 0, false));
        manager.manager.SetUseProxy(true);
        manager.manager.NetworkOnApplicationQuit();

        REQUIRE CHECK(manager.Find("OnDisconnectedFromServer"));
        CHECK_EQUAL(19, manager.Find("OnDisconnectedFromServer")->argument);
        CHECK_EQUAL(int(NetworkManager::kDisconnected), manager.manager.GetPeerType());
        CHECK_EQUAL(-1, manager.manager.GetPlayerID());
        CHECK(!manager.manager.GetUseProxy());
        CHECK_EQUAL("", manager.manager.GetProxyPassword());
        CHECK_EQUAL(0u, manager.manager.GetProxyAddress().binaryAddress);
        CHECK_EQUAL(10746, int(manager.manager.GetProxyAddress().port));
        CHECK_EQUAL(0u, manager.manager.GetFacilitatorAddress(false).binaryAddress);
        CHECK_EQUAL(50005, int(manager.manager.GetFacilitatorAddress(false).port));
        CHECK_EQUAL(10737, int(manager.manager.GetConnTesterAddress().port));
        CHECK_EQUAL(100, manager.manager.GetMinimumViewIDs());
        // The send rate is a stored setting and stays.
        CHECK_EQUAL(40.0F, manager.manager.GetSendRate());
        // Disconnected already: a second quit tells nobody.
        manager.messages.clear();
        manager.manager.NetworkOnApplicationQuit();
        CHECK(manager.messages.empty());
    }

    // Player 1 is the registered client and player 7 does not exist. Queries for an unknown player
    // give fixed answers: GUID "0", an empty IP address and an unassigned system address. An
    // address that belongs to no player gives index -1.
    TEST(Queries_ReportPlayersAndUnknownOnes)
    {
        logtest::LogCapture quiet;
        Session session;
        RecordingManager client;
        REQUIRE CHECK(session.Register(client));
        NetworkManager& server = session.server.manager;
        CHECK(server.IsServer());
        CHECK(client.manager.IsClient());
        CHECK_EQUAL("127.0.0.1", server.GetIPAddress(1));
        CHECK_EQUAL(int(client.manager.GetListenPort()), server.GetPort(1));
        CHECK_EQUAL(std::to_string(client.manager.GetPeer()->GetGuid()), server.GetGUID(1));
        CHECK_EQUAL("0", server.GetGUID(7));
        CHECK_EQUAL("", server.GetIPAddress(7));
        CHECK_EQUAL(-1, server.GetIndexFromSystemAddress(SystemAddress::Unassigned()));
        CHECK(server.GetSystemAddressFromIndex(7).IsUnassigned());
        CHECK_EQUAL("127.0.0.1", server.GetIPAddress());
        CHECK_EQUAL(int(session.port), server.GetPort());
        // Closing an unknown player only logs; a known one leaves on the kit's notice.
        logtest::LogCapture capture;
        server.CloseConnection(7, true);
        CHECK(capture.Text().find("Couldn't close connection because the player is not connected.") != std::string::npos);
        server.CloseConnection(1, true);
        // The two ends learn of the closing separately, so the wait covers both.
        CHECK(session.Pump(client, [&] { return server.GetConnectionCount() == 0 && !client.manager.IsClient(); }));
        CHECK_EQUAL(1, session.server.Count("OnPlayerDisconnected"));
    }

    // GetStats takes a position in the list of connections and not a player index: the client is
    // player 1 to the server, yet 0 finds it and 1 finds nothing. Positions out of range, and a
    // manager that is not connected, give an empty string.
    TEST(Statistics_DescribeTheLinkOrNothing)
    {
        logtest::LogCapture quiet;
        Session session;
        RecordingManager client;
        CHECK_EQUAL("", client.manager.GetStats(0));
        REQUIRE CHECK(session.Register(client));
        const std::string clientStats = client.manager.GetStats(0);
        CHECK(clientStats.find("Round trip time:") != std::string::npos);
        const std::string serverStats = session.server.manager.GetStats(0);
        CHECK_EQUAL(0u, serverStats.find("Player 0\n"));
        CHECK(serverStats.find("Bytes sent:") != std::string::npos);
        CHECK_EQUAL("", session.server.manager.GetStats(1));
        CHECK_EQUAL("", session.server.manager.GetStats(-1));
    }

    TEST(Simulation_PresetsConfigureThePeerAndSurviveARestart)
    {
        logtest::LogCapture quiet;
        struct Case { int preset; double bitsPerSecond; unsigned extraPing; unsigned variance; };
        // Preset 0 and the unknown values 9 and -1 come after preset 4 on the same peer, so their
        // zeros show that the earlier limits are taken off.
        const Case cases[] = {
            {1, 1000000, 20, 0}, {2, 700000, 40, 0}, {3, 128000, 60, 0}, {4, 56000, 150, 100}, {0, 0, 0, 0}, {9, 0, 0, 0}, {-1, 0, 0, 0},
        };
        RecordingManager manager;
        REQUIRE CHECK_EQUAL(0, manager.manager.InitializeServer(2, 0, false));
        for (const Case& c : cases)
        {
            manager.manager.SetSimulation(c.preset);
            const KitPeer::NetworkSimulator simulator = manager.manager.GetPeer()->GetNetworkSimulator();
            CHECK_EQUAL(c.bitsPerSecond, simulator.maxBitsPerSecond);
            CHECK_EQUAL(c.extraPing, simulator.minExtraPingMs);
            CHECK_EQUAL(c.variance, simulator.extraPingVarianceMs);
        }
        // The manager has to remember the preset itself: after the second InitializeServer the
        // peer shows preset 4's 150 ms without another SetSimulation.
        manager.manager.SetSimulation(4);
        REQUIRE CHECK_EQUAL(0, manager.manager.InitializeServer(2, 0, false));
        CHECK_EQUAL(150u, manager.manager.GetPeer()->GetNetworkSimulator().minExtraPingMs);
    }

    // The reference count tells when a run is over. A Ping starts at 1 for the test, the manager
    // holds a reference of its own while it works on the ping, and a count back at 1 means that it
    // has let go.
    TEST(PingQueue_MeasuresPingsOneAfterAnother)
    {
        logtest::LogCapture quiet;
        NetworkManager manager;
        Ping* first = new Ping("127.0.0.1");
        Ping* second = new Ping("127.0.0.1");
        manager.PingWrapper(first);
        manager.PingWrapper(second);
        // The first runs at once; the second waits its turn.
        CHECK_EQUAL(1u, manager.GetQueuedPingCount());
        // Each run ends and gives its reference back: a measured time where
        // ICMP is allowed, a time-out and the socket error where it is refused.
        logtest::LogCapture capture;
        // Both pings share these 5 seconds. NetworkUpdate runs inside the loop because the test
        // calls nothing else that could move the second ping out of the queue.
        const uint64_t end = GetTime() + 5000;
        while ((first->GetReferenceCount() != 1 || second->GetReferenceCount() != 1) && GetTime() < end)
        {
            manager.NetworkUpdate();
            Sleep(5);
        }
        CHECK_EQUAL(0u, manager.GetQueuedPingCount());
        CHECK_EQUAL(1, first->GetReferenceCount());
        CHECK_EQUAL(1, second->GetReferenceCount());
        for (Ping* ping : {first, second})
        {
            CHECK(ping->GetIsDone());
            CHECK(ping->GetTime() >= 0 || capture.Text().find("Ping: Error creating socket") != std::string::npos);
        }
        first->Release();
        second->Release();
    }

    // Group numbers wrap onto 32 bits: 37 acts as 5, 35 as 3 and -1 as 31. A player has separate
    // settings for receiving and sending; the two-argument SetSendingGroupEnabled changes a
    // further, manager-wide one that MaySend reads.
    TEST(Groups_SwitchOneBitPerPlayerModuloThirtyTwo)
    {
        logtest::LogCapture quiet;
        Session session;
        RecordingManager client;
        REQUIRE CHECK(session.Register(client));
        NetworkManager& server = session.server.manager;
        const SystemAddress address = server.GetSystemAddressFromIndex(1);
        CHECK(server.GetConnections() == std::vector<int>({1}));
        CHECK(server.MaySend(5));
        CHECK(server.MayReceiveFromPlayer(address, 5));

        server.SetReceivingGroupEnabled(1, 37, false);
        CHECK(!server.MayReceiveFromPlayer(address, 5));
        CHECK(server.MayReceiveFromPlayer(address, 6));
        server.SetSendingGroupEnabled(1, 3, false);
        CHECK(!server.MaySendToPlayer(address, 35));
        CHECK(server.MaySendToPlayer(address, 4));
        server.SetSendingGroupEnabled(-1, false);
        CHECK(!server.MaySend(31));
        CHECK(server.MaySend(0));
        server.SetSendingGroupEnabled(31, true);
        CHECK(server.MaySend(-1));

        logtest::LogCapture capture;
        server.SetReceivingGroupEnabled(7, 1, false);
        server.SetSendingGroupEnabled(7, 1, false);
        CHECK(capture.Text().find("SetReceivingEnabled failed because the player is not connected.") != std::string::npos);
        CHECK(capture.Text().find("SetSendingEnabled failed because the player is not connected.") != std::string::npos);
        // An address outside the player table gets a no, although a registered player's groups
        // start enabled.
        CHECK(!server.MaySendToPlayer(SystemAddress::Unassigned(), 1));
        CHECK(!server.MayReceiveFromPlayer(SystemAddress::Unassigned(), 1));
    }
}
