/*
 * Runs real KitPeer endpoints against each other over loopback and checks what each side delivers:
 * welcomes, refusals, data, pongs, closes and delays. Nothing moves on a socket until a peer's
 * Receive is called, so the tests start an action, then pump every peer involved until an expected
 * packet has been collected or a time limit passes. Received keeps what each peer delivered,
 * PumpUntil drives the loop, and ServerAndClient bundles the usual two peers with their records.
 * Since records accumulate over a test, a wait is meaningful only for an identifier that has not
 * been seen yet.
 */
#include "Runtime/Testing/EventWait.h"
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <enet/enet.h>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace legacynet;

namespace
{
// Owns the packets one peer has delivered, in order of delivery. Each packet has its own heap
// allocation, so a pointer from Find survives later growth of the vector, but not a clear() or the
// end of this object.
struct Received
{
    std::vector<std::unique_ptr<Packet>> packets;
    // Returns the oldest match, so a second packet with the same identifier stays hidden behind
    // the first. Tests that send several messages give them different first bytes, or walk the
    // vector themselves.
    const Packet* Find(unsigned char identifier) const
    {
        for (const auto& packet : packets)
            if (!packet->data.empty() && packet->data[0] == identifier)
                return packet.get();
        return nullptr;
    }
};

// Pumps the peers until the condition holds or the time runs out.
bool PumpUntil(
    std::vector<std::pair<KitPeer*, Received*>> peers, const std::function<bool()>& done,
    unsigned timeoutMs = unsigned(std::chrono::duration_cast<std::chrono::milliseconds>(testwait::kEventBound).count()))
{
    // The limit is checked before a round begins. With a timeout of 0 the condition is never
    // evaluated and the result is false.
    const uint64_t end = GetTime() + timeoutMs;
    while (GetTime() < end)
    {
        // Every peer is drained until Receive returns null, which also lets it answer the others.
        // A handshake needs several rounds, because each side must run to react to what the other
        // sent.
        for (auto& entry : peers)
            while (std::unique_ptr<Packet> packet = entry.first->Receive())
                entry.second->packets.push_back(std::move(packet));
        // Checked after draining, so the condition sees everything this round delivered.
        if (done())
            return true;
        Sleep(2);
    }
    return false;
}

// A started server and client on loopback, not yet connected. Each test or loop pass builds its
// own, so no packets, ports or passwords carry over.
struct ServerAndClient
{
    KitPeer server, client;
    Received serverSeen, clientSeen;
    uint16_t port = 0;

    explicit ServerAndClient(unsigned maxIncoming, const std::string& password = std::string())
    {
        // Port 0 lets the system pick a free port, read back below for the client. The 8 is the
        // total number of connections; how many of those may come from outside is the separate
        // maxIncoming, which can be 0.
        REQUIRE CHECK(server.Startup(8, 0));
        server.SetMaximumIncomingConnections(maxIncoming);
        server.SetIncomingPassword(password);
        port = server.GetInternalID().port;
        REQUIRE CHECK(client.Startup(1, 0));
    }

    bool Pump(const std::function<bool()>& done,
              unsigned timeoutMs =
                  unsigned(std::chrono::duration_cast<std::chrono::milliseconds>(testwait::kEventBound).count()))
    {
        return PumpUntil({{&server, &serverSeen}, {&client, &clientSeen}}, done, timeoutMs);
    }

    // Waits for both ends, since one side learns of the connection before the other. The records
    // are kept, so a second call on the same pair would be satisfied by the first call's packets.
    bool Join(const std::string& password = std::string())
    {
        if (!client.Connect("127.0.0.1", port, password))
            return false;
        return Pump([&] { return clientSeen.Find(ID_CONNECTION_REQUEST_ACCEPTED) && serverSeen.Find(ID_NEW_INCOMING_CONNECTION); });
    }
};
}

SUITE(LegacyNetKitPeerTests)
{
    TEST(Connect_WelcomesExchangesDataAndNotifiesTheDisconnect)
    {
        ServerAndClient pair(8, "secret");
        REQUIRE CHECK(pair.Join("secret"));
        // Still valid in the loop below, although more packets are collected meanwhile, because
        // the record holds pointers to packets.
        const Packet* incoming = pair.serverSeen.Find(ID_NEW_INCOMING_CONNECTION);
        CHECK_EQUAL(pair.client.GetGuid(), incoming->guid);
        CHECK_EQUAL(pair.server.GetGuid(), pair.clientSeen.Find(ID_CONNECTION_REQUEST_ACCEPTED)->guid);
        CHECK_EQUAL(1u, pair.server.GetConnectionCount());
        const SystemAddress serverAddress = pair.clientSeen.Find(ID_CONNECTION_REQUEST_ACCEPTED)->systemAddress;
        CHECK_EQUAL(pair.port, serverAddress.port);
        CHECK(pair.client.IsConnected(serverAddress));
        CHECK_EQUAL(pair.server.GetGuid(), pair.client.GetGuidFromSystemAddress(serverAddress));

        // Each reliability reaches the other side intact and says how it was
        // sent; a broadcast skips the named peer.
        const PacketReliability kinds[] = {RELIABLE_ORDERED, RELIABLE, UNRELIABLE_SEQUENCED};
        // Raised after each round, giving 130, 131 and 132 for the three kinds, so Find cannot
        // return the packet of an earlier round.
        unsigned char tag = 130;
        for (PacketReliability kind : kinds)
        {
            const unsigned char message[] = {tag, 1, 2, 3};
            REQUIRE CHECK(pair.client.Send(message, sizeof(message), kind, serverAddress, false));
            REQUIRE CHECK(pair.Pump([&] { return pair.serverSeen.Find(tag) != nullptr; }));
            CHECK(std::vector<unsigned char>(message, message + 4) == pair.serverSeen.Find(tag)->data);
            CHECK(pair.serverSeen.Find(tag)->systemAddress == incoming->systemAddress);
            CHECK_EQUAL(int(kind), int(pair.serverSeen.Find(tag)->reliability));
            ++tag;
        }
        const unsigned char toAll[] = {200, 9};
        // The unassigned address matches no connected peer, so nobody is skipped and the client
        // receives the broadcast.
        CHECK(pair.server.Send(toAll, sizeof(toAll), RELIABLE_ORDERED, SystemAddress::Unassigned(), true));
        REQUIRE CHECK(pair.Pump([&] { return pair.clientSeen.Find(200) != nullptr; }));
        // An empty message has no identifier byte; Send reports false for it.
        CHECK(!pair.client.Send(toAll, 0, RELIABLE, serverAddress, false));

        pair.client.CloseConnection(serverAddress, true);
        REQUIRE CHECK(pair.Pump([&] { return pair.serverSeen.Find(ID_DISCONNECTION_NOTIFICATION) != nullptr; }));
        CHECK_EQUAL(0u, pair.server.GetConnectionCount());
        // The notification still carries the GUID although the connection is no longer counted.
        CHECK_EQUAL(pair.client.GetGuid(), pair.serverSeen.Find(ID_DISCONNECTION_NOTIFICATION)->guid);
    }

    TEST(Connect_RefusalsArriveAsTheirIdentifiers)
    {
        struct Case { unsigned maxIncoming; const char* serverPassword; const char* clientPassword; unsigned char expected; };
        // The last case leaves both passwords empty, so the slot limit of 0 is the sole reason to
        // refuse.
        const Case cases[] = {
            {8, "secret", "wrong", ID_INVALID_PASSWORD},
            {8, "secret", "", ID_INVALID_PASSWORD},
            {0, "", "", ID_NO_FREE_INCOMING_CONNECTIONS},
        };
        for (const Case& c : cases)
        {
            ServerAndClient pair(c.maxIncoming, c.serverPassword);
            // Connect returns true even here: it reports that the attempt began, and the refusal
            // arrives later as a packet.
            REQUIRE CHECK(pair.client.Connect("127.0.0.1", pair.port, c.clientPassword));
            CHECK(pair.Pump([&] { return pair.clientSeen.Find(c.expected) != nullptr; }));
            CHECK(pair.clientSeen.Find(ID_CONNECTION_REQUEST_ACCEPTED) == nullptr);
            CHECK(pair.serverSeen.Find(ID_NEW_INCOMING_CONNECTION) == nullptr);
            CHECK_EQUAL(0u, pair.server.GetConnectionCount());
        }
    }

    TEST(Shutdown_WithTimeToWait_DeliversWhatWasSentJustBefore)
    {
        // As a host's last words to a service before it leaves; a closed
        // connection likewise.
        for (bool viaShutdown : {true, false})
        {
            ServerAndClient pair(8);
            REQUIRE CHECK(pair.Join());
            const SystemAddress serverAddress = pair.clientSeen.Find(ID_CONNECTION_REQUEST_ACCEPTED)->systemAddress;
            const unsigned char last[] = {140, 7, 7};
            REQUIRE CHECK(pair.client.Send(last, sizeof(last), RELIABLE_ORDERED, serverAddress, false));
            if (viaShutdown)
            {
                // The other side runs meanwhile, as another process would.
                std::atomic<bool> closed {false};
                // Shutdown may block for up to 1000 ms while it waits for the far side. On this
                // thread the server would not run during that time and could not acknowledge
                // anything. Until the join, the client is used by the new thread alone and the
                // server by this one.
                std::thread closing([&] {
                    pair.client.Shutdown(1000);
                    closed = true;
                });
                const bool noticed = PumpUntil({{&pair.server, &pair.serverSeen}},
                                               [&] { return closed && pair.serverSeen.Find(ID_DISCONNECTION_NOTIFICATION) != nullptr; });
                // Joined before the result is required: a failed REQUIRE leaves the test, and
                // destroying a thread that is still joinable terminates the process.
                closing.join();
                REQUIRE CHECK(noticed);
            }
            else
            {
                pair.client.CloseConnection(serverAddress, true);
                REQUIRE CHECK(pair.Pump([&] { return pair.serverSeen.Find(ID_DISCONNECTION_NOTIFICATION) != nullptr; }));
            }
            CHECK(pair.serverSeen.Find(140) != nullptr);
        }
    }

    TEST(OwnConnects_DoNotTakeTheSlotsKeptForIncomingOnes)
    {
        // A server with one player slot also connected outward, as to a
        // master server, still takes its one player.
        ServerAndClient pair(1);
        KitPeer service;
        Received serviceSeen;
        REQUIRE CHECK(service.Startup(2, 0));
        service.SetMaximumIncomingConnections(2);
        REQUIRE CHECK(pair.server.Connect("127.0.0.1", service.GetInternalID().port, ""));
        REQUIRE CHECK(PumpUntil({{&pair.server, &pair.serverSeen}, {&service, &serviceSeen}},
                                [&] { return pair.serverSeen.Find(ID_CONNECTION_REQUEST_ACCEPTED) != nullptr; }));
        REQUIRE CHECK(pair.Join());
        CHECK(pair.serverSeen.Find(ID_NO_FREE_INCOMING_CONNECTIONS) == nullptr);
        // One outgoing connection to the service plus one incoming player. The total is 2 while
        // the incoming limit is 1, so the limit cannot be compared with this count.
        CHECK_EQUAL(2u, pair.server.GetConnectionCount());
        // The one slot is now taken.
        KitPeer late;
        Received lateSeen;
        REQUIRE CHECK(late.Startup(1, 0));
        REQUIRE CHECK(late.Connect("127.0.0.1", pair.port, ""));
        CHECK(PumpUntil({{&pair.server, &pair.serverSeen}, {&late, &lateSeen}},
                        [&] { return lateSeen.Find(ID_NO_FREE_INCOMING_CONNECTIONS) != nullptr; }));
        service.Shutdown(0);
    }

    TEST(Connect_ToASilentPortFailsAfterItsAttempts)
    {
        KitPeer silent;
        REQUIRE CHECK(silent.Startup(1, 0));
        // Read before Shutdown, after which the internal address is unassigned. Starting and
        // stopping a peer yields a port that was free a moment ago and that nobody answers on.
        const uint16_t deadPort = silent.GetInternalID().port;
        silent.Shutdown(0);

        KitPeer client;
        Received seen;
        REQUIRE CHECK(client.Startup(1, 0));
        // Three attempts of 100 ms give up after about 300 ms, where the default of 12 x 500 ms
        // would take 6 seconds.
        client.SetConnectTimeout(3, 100);
        REQUIRE CHECK(client.Connect("127.0.0.1", deadPort, ""));
        CHECK(PumpUntil({{&client, &seen}}, [&] { return seen.Find(ID_CONNECTION_ATTEMPT_FAILED) != nullptr; }));
        // A name that cannot be resolved fails at once through the return value, unlike the silent
        // port, whose failure comes as a packet.
        CHECK(!client.Connect("not a host name at all", deadPort, ""));
    }

    TEST(Startup_RefusesABusyPort)
    {
        KitPeer first, second;
        REQUIRE CHECK(first.Startup(2, 0));
        CHECK(!second.Startup(2, first.GetInternalID().port));
        CHECK(!second.IsActive());
        CHECK(first.IsActive());
        first.Shutdown(0);
        CHECK(!first.IsActive());
        CHECK(first.GetInternalID().IsUnassigned());
    }

    TEST(Ping_AnsweredByAServerThatTakesNoConnections)
    {
        ServerAndClient pair(0);
        // Taken before the ping. The pong echoes the client's own clock, so the time it carries
        // must lie between this reading and one taken after arrival.
        const uint64_t before = GetTime();
        REQUIRE CHECK(pair.client.Ping("127.0.0.1", pair.port));
        REQUIRE CHECK(pair.Pump([&] { return pair.clientSeen.Find(ID_PONG) != nullptr; }));
        const Packet* pong = pair.clientSeen.Find(ID_PONG);
        CHECK_EQUAL(pair.port, pong->systemAddress.port);
        // One identifier byte plus the eight bytes of the time.
        REQUIRE CHECK_EQUAL(9u, pong->length());
        uint64_t echoed = 0;
        // Most significant byte first: a time whose last two bytes are 1 and 2, the rest zero,
        // folds to 1 * 256 + 2 = 258.
        for (int i = 1; i < 9; ++i)
            echoed = (echoed << 8) | pong->data[i];
        CHECK(echoed >= before && echoed <= GetTime());
        CHECK(!pair.client.Ping("nowhere", pair.port));
    }

    TEST(DamagedKitPacketsAreDroppedAndTheServerKeepsItsPlayer)
    {
        ServerAndClient pair(8);
        REQUIRE CHECK(pair.Join());

        // A raw ENet peer that skips the hello, or sends a broken one.
        ENetHost* raw = enet_host_create(nullptr, 1, 3, 0, 0);
        REQUIRE CHECK(raw != nullptr);
        ENetAddress address;
        enet_address_set_host(&address, "127.0.0.1");
        address.port = pair.port;
        // Three channels, 0 to 2, because the kit's own datagrams travel on channel 2.
        ENetPeer* peer = enet_host_connect(raw, &address, 3, 0);
        bool connected = false;
        Received rawSeen;
        // PumpUntil knows only KitPeers, so the raw host is serviced inside the condition, once
        // per round, while the server runs in the same loop.
        pair.Pump([&] {
            ENetEvent event;
            while (enet_host_service(raw, &event, 0) > 0)
            {
                connected = connected || event.type == ENET_EVENT_TYPE_CONNECT;
                // The server's offer: the raw peer reads nothing.
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
            }
            return connected;
        });
        REQUIRE CHECK(connected);
        logtest::LogCapture capture;
        // A whole hello starts with 16 bytes: type, version, 8 of GUID and 6 of address. A
        // two-byte password count follows, so 0x10 0x00 claims 4096 bytes, and 0x00 0x09 claims 9
        // where one is present.
        const std::vector<std::vector<unsigned char>> garbage = {
            {'H'},                                                               // truncated
            {'H', 2, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 0x10, 0x00},      // password count above the limit
            {'H', 2, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 0x00, 0x09, 'a'}, // password beyond the bytes
            {'H', 9, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 0x00, 0x00},      // unknown version
            {'W', 2, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6},                  // a welcome sent to a server
        };
        // ENet keeps reliable packets of one channel in order, so these arrive as listed, the
        // welcome last.
        for (const auto& bytes : garbage)
            enet_peer_send(peer, 2, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        const unsigned char early[] = {130, 1};
        enet_peer_send(peer, 0, enet_packet_create(early, sizeof(early), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(raw);
        pair.Pump([&] {
            ENetEvent event;
            while (enet_host_service(raw, &event, 0) > 0)
            {
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
            }
            return capture.Text().find("unexpected kit packet") != std::string::npos;
        });
        CHECK(capture.Text().find("Dropped a damaged kit packet") != std::string::npos);
        CHECK(capture.Text().find("unexpected kit packet") != std::string::npos);
        CHECK(pair.serverSeen.Find(130) == nullptr);
        // The one is the joined client; a raw peer that is connected in ENet but never completed a
        // hello is not counted.
        CHECK_EQUAL(1u, pair.server.GetConnectionCount());
        enet_host_destroy(raw);

        // The welcomed player still gets through.
        const unsigned char message[] = {131, 0};
        const SystemAddress serverAddress = pair.clientSeen.Find(ID_CONNECTION_REQUEST_ACCEPTED)->systemAddress;
        REQUIRE CHECK(pair.client.Send(message, sizeof(message), RELIABLE_ORDERED, serverAddress, false));
        CHECK(pair.Pump([&] { return pair.serverSeen.Find(131) != nullptr; }));
    }

    TEST(CloseConnection_ReportsTheCloseOnBothSides)
    {
        for (bool notify : {true, false})
        {
            ServerAndClient pair(8);
            REQUIRE CHECK(pair.Join());
            const SystemAddress client = pair.serverSeen.Find(ID_NEW_INCOMING_CONNECTION)->systemAddress;
            pair.server.CloseConnection(client, notify);
            // The closing side gets its own notification whether or not it tells the other, so
            // this wait holds for both values of notify.
            CHECK(pair.Pump([&] { return pair.serverSeen.Find(ID_DISCONNECTION_NOTIFICATION) != nullptr; }));
            CHECK(pair.serverSeen.Find(ID_DISCONNECTION_NOTIFICATION)->systemAddress == client);
            CHECK_EQUAL(0u, pair.server.GetConnectionCount());
            if (notify)
                CHECK(pair.Pump([&] { return pair.clientSeen.Find(ID_DISCONNECTION_NOTIFICATION) != nullptr; }));
        }
    }

    TEST(NetworkSimulator_DelaysDeliveryInOrderAndSwitchesOff)
    {
        ServerAndClient pair(8);
        REQUIRE CHECK(pair.Join());
        // Set on the receiving client, since the extra delay applies to packets a peer delivers.
        // Zero variance makes 150 ms a firm lower bound.
        pair.client.ApplyNetworkSimulator(56000, 150, 0);
        CHECK_EQUAL(56000.0, pair.client.GetNetworkSimulator().maxBitsPerSecond);
        const SystemAddress client = pair.serverSeen.Find(ID_NEW_INCOMING_CONNECTION)->systemAddress;
        const unsigned char first[] = {200, 1};
        const unsigned char second[] = {200, 2};
        // Taken before both sends, so a slow machine can only lengthen the measured time and never
        // push it below the delay.
        const uint64_t sent = GetTime();
        REQUIRE CHECK(pair.server.Send(first, 2, RELIABLE_ORDERED, client, false));
        REQUIRE CHECK(pair.server.Send(second, 2, RELIABLE_ORDERED, client, false));
        uint64_t arrived = 0;
        // Counts matches by hand, because Find would stop at the first of the two packets sharing
        // the byte 200.
        REQUIRE CHECK(pair.Pump([&] {
            size_t count = 0;
            for (const auto& packet : pair.clientSeen.packets)
                count += packet->data.size() == 2 && packet->data[0] == 200;
            if (count == 2 && arrived == 0)
                arrived = GetTime();
            return count == 2;
        }));
        CHECK(arrived - sent >= 150);
        std::vector<unsigned char> order;
        for (const auto& packet : pair.clientSeen.packets)
            if (packet->data.size() == 2 && packet->data[0] == 200)
                order.push_back(packet->data[1]);
        CHECK(order == std::vector<unsigned char>({1, 2}));

        // Switched off from a delay longer than the wait: what arrives within
        // the wait came undelayed, however busy the machine.
        pair.client.ApplyNetworkSimulator(0, 60000, 0);
        pair.client.ApplyNetworkSimulator(0, 0, 0);
        CHECK_EQUAL(0u, pair.client.GetNetworkSimulator().minExtraPingMs);
        // Without this, the earlier packets starting with 200 would satisfy the wait below at
        // once.
        pair.clientSeen.packets.clear();
        REQUIRE CHECK(pair.server.Send(first, 2, RELIABLE_ORDERED, client, false));
        CHECK(pair.Pump([&] { return pair.clientSeen.Find(200) != nullptr; }));
    }
}
