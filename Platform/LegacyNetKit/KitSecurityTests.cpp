/*
 * Runs two KitPeer objects, or one KitPeer against a bare ENet host, over loopback to check what
 * secure and plain connections do. In the paired tests RelayedPair starts the server, puts a
 * UdpRelay in front of it and points the client at the relay, so whatever crosses between them is
 * recorded and can be damaged. Datagrams move only while Pump runs, and packets that arrive are
 * collected in the two Seen lists that the checks search. The remaining tests speak the handshake
 * by hand through ENet, to send first messages that a KitPeer must turn down.
 */
#include "Runtime/Testing/EventWait.h"
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <enet/enet.h>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace legacynet;
using logtest::LogCapture;

namespace
{
// Forwards datagrams between one client and the server on 127.0.0.1, keeps
// what it saw, and can damage one client datagram on request.
class UdpRelay
{
public:
    // Both sockets are bound before the constructor ends, so Port and ServerSidePort give usable
    // numbers at once. The server port must already be known, which means the server has to be
    // started first.
    explicit UdpRelay(uint16_t serverPort)
    {
        m_ClientSide = OpenSocket();
        m_ServerSide = OpenSocket();
        m_Server.sin_family = AF_INET;
        m_Server.sin_port = htons(serverPort);
        m_Server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~UdpRelay()
    {
        close(m_ClientSide);
        close(m_ServerSide);
    }

    // Where the client reaches the relay, and where the server sees it from.
    uint16_t Port() const { return PortOf(m_ClientSide); }
    // The server sees the client at this port, because Pump sends client datagrams on from the
    // server-side socket.
    uint16_t ServerSidePort() const { return PortOf(m_ServerSide); }

    // Empties both sockets without waiting and returns. Client datagrams go first, because they
    // teach the relay the address that replies are sent to; a server datagram read before any
    // client has spoken is recorded but not forwarded.
    void Pump()
    {
        // Larger than the biggest UDP payload over IPv4, so no datagram is cut short.
        unsigned char buffer[65536];
        sockaddr_in from {};
        socklen_t length = sizeof(from);
        ssize_t got = 0;
        while ((got = recvfrom(m_ClientSide, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length)) > 0)
        {
            // Taken anew from each datagram, so replies follow the latest sender.
            m_Client = from;
            m_HaveClient = true;
            // Hits the first client datagram that is long enough, then clears the threshold so
            // later ones pass whole. The threshold must be at least 20, or the index got - 20
            // could fall before the buffer.
            if (m_DamageAtLeast != 0 && size_t(got) >= m_DamageAtLeast)
            {
                // Twenty bytes from the end lies in the last packet's ciphertext
                // or tag even when ENet adds a small command after it.
                buffer[got - 20] ^= 0x5A;
                m_DamageAtLeast = 0;
                ++damaged;
            }
            // Recorded after the damage step, so the list holds the bytes as they were sent on.
            seen.emplace_back(buffer, buffer + got);
            sendto(m_ServerSide, buffer, size_t(got), 0, reinterpret_cast<const sockaddr*>(&m_Server), sizeof(m_Server));
            // recvfrom overwrites length with the size of the address it stored, so it is set back
            // to the full size before the next call.
            length = sizeof(from);
        }
        while ((got = recv(m_ServerSide, buffer, sizeof(buffer), 0)) > 0)
        {
            seen.emplace_back(buffer, buffer + got);
            if (m_HaveClient)
                sendto(m_ClientSide, buffer, size_t(got), 0, reinterpret_cast<const sockaddr*>(&m_Client), sizeof(m_Client));
        }
    }

    // Arms a single hit; 0 means no damage. Call it after the handshake when only a data packet
    // should be struck.
    void DamageNextClientDatagramOf(size_t atLeast) { m_DamageAtLeast = atLeast; }

    // Searches each datagram by itself, in both directions, so text split over two datagrams is
    // not found. Markers therefore have to be short enough to travel in one piece.
    bool SawText(const std::string& text) const
    {
        for (const auto& datagram : seen)
            if (std::search(datagram.begin(), datagram.end(), text.begin(), text.end()) != datagram.end())
                return true;
        return false;
    }

    std::vector<std::vector<unsigned char>> seen;
    int damaged = 0;

private:
    // The sockets are bound to port 0, so the number the system picked has to be read back, and it
    // comes in network order.
    static uint16_t PortOf(int handle)
    {
        sockaddr_in bound {};
        socklen_t length = sizeof(bound);
        getsockname(handle, reinterpret_cast<sockaddr*>(&bound), &length);
        return ntohs(bound.sin_port);
    }

    // Leaves sin_port at 0 so that the system picks a free port and tests don't collide over a
    // fixed one.
    static int OpenSocket()
    {
        const int handle = socket(AF_INET, SOCK_DGRAM, 0);
        REQUIRE CHECK(handle >= 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        REQUIRE CHECK(bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0);
        // Pump reads until a socket has nothing left; on a blocking socket that last read would
        // hang the test.
        fcntl(handle, F_SETFL, O_NONBLOCK);
        return handle;
    }

    int m_ClientSide = -1;
    int m_ServerSide = -1;
    sockaddr_in m_Server {};
    sockaddr_in m_Client {};
    bool m_HaveClient = false;
    size_t m_DamageAtLeast = 0;
};

struct Seen
{
    std::vector<std::vector<unsigned char>> packets;
    bool Has(const std::vector<unsigned char>& data) const { return std::find(packets.begin(), packets.end(), data) != packets.end(); }
    // Compares the first byte, where a packet's identifier stands, and skips empty packets that
    // have none.
    bool HasIdentifier(unsigned char identifier) const
    {
        for (const auto& packet : packets)
            if (!packet.empty() && packet[0] == identifier)
                return true;
        return false;
    }
};

// A server and a client that talk only through the relay.
struct RelayedPair
{
    KitPeer server, client;
    Seen serverSeen, clientSeen;
    std::unique_ptr<UdpRelay> relay;

    // Security is set on the server alone; the client is never told and learns of it in the
    // handshake.
    explicit RelayedPair(bool secure, const std::string& password)
    {
        REQUIRE CHECK(server.Startup(4, 0));
        server.SetMaximumIncomingConnections(4);
        server.SetIncomingPassword(password);
        if (secure)
            server.InitializeSecurity();
        // The server was started on port 0, so its real port is known only after Startup, and the
        // relay can't be built earlier.
        relay.reset(new UdpRelay(server.GetInternalID().port));
        REQUIRE CHECK(client.Startup(1, 0));
        client.SetConnectTimeout(8, 500);
    }

    // Drives relay, server and client in turn until done returns true, or returns false when the
    // time is up. Packets pile up in serverSeen and clientSeen over the life of the pair, so a
    // condition may already be met by something received in an earlier call. Between calls nothing
    // crosses the relay.
    bool Pump(const std::function<bool()>& done,
              unsigned timeoutMs =
                  unsigned(std::chrono::duration_cast<std::chrono::milliseconds>(testwait::kEventBound).count()))
    {
        const uint64_t end = GetTime() + timeoutMs;
        while (GetTime() < end)
        {
            relay->Pump();
            while (std::unique_ptr<Packet> packet = server.Receive())
                serverSeen.packets.push_back(packet->data);
            // A second pass carries what the server has just sent to the client within the same
            // round, instead of after the next sleep.
            relay->Pump();
            while (std::unique_ptr<Packet> packet = client.Receive())
                clientSeen.packets.push_back(packet->data);
            if (done())
                return true;
            Sleep(2);
        }
        return false;
    }

    // Waits for both notices, since either side may report the connection before the other. Tests
    // that send straight afterwards depend on both ends being ready.
    bool Join(const std::string& password)
    {
        REQUIRE CHECK(client.Connect("127.0.0.1", relay->Port(), password));
        return Pump([&] {
            return clientSeen.HasIdentifier(ID_CONNECTION_REQUEST_ACCEPTED) && serverSeen.HasIdentifier(ID_NEW_INCOMING_CONNECTION);
        });
    }

    // The client knows the server by the relay's client-facing port, so this address, not the
    // server's own, is the one to pass to the client's Send and IsConnectionSecure.
    SystemAddress ServerAddress() const
    {
        SystemAddress address;
        address.SetFromText("127.0.0.1", relay->Port());
        return address;
    }
};

// Puts the identifier in front of the text, so the result is one byte longer than the text: "ab"
// becomes 200, 'a', 'b'.
std::vector<unsigned char> Payload(const std::string& text, unsigned char identifier = 200)
{
    std::vector<unsigned char> data(1, identifier);
    data.insert(data.end(), text.begin(), text.end());
    return data;
}
}

SUITE(LegacyNetKitSecurityTests)
{
    // The ports cross over: the client's external address carries the relay's server-facing port,
    // and the server's carries the client-facing one. Both modes run, because the address has to
    // be learned in the secure handshake as well as in the plain one.
    TEST(BehindARelay_EachSideLearnsWhereTheOtherSeesIt)
    {
        for (bool secure : {false, true})
        {
            RelayedPair pair(secure, "pw");
            // Until a handshake says otherwise, a peer is where it thinks it is.
            CHECK(pair.client.GetExternalID() == pair.client.GetInternalID());
            REQUIRE CHECK(pair.Join("pw"));
            // Like a router, the relay stands between: each side is seen at
            // the relay's address, not its own.
            CHECK_EQUAL("127.0.0.1:" + std::to_string(pair.relay->ServerSidePort()), pair.client.GetExternalID().ToString(true));
            CHECK_EQUAL("127.0.0.1:" + std::to_string(pair.relay->Port()), pair.server.GetExternalID().ToString(true));
            CHECK(pair.client.GetExternalID() != pair.client.GetInternalID());
            pair.client.Shutdown(0);
            // Shutdown forgets the learned address, so a stale one can't be read afterwards.
            CHECK(pair.client.GetExternalID().IsUnassigned());
        }
    }

    // Runs the same traffic with and without security. The plain run is the control: there both
    // markers and the password must show up in the capture, which proves that finding nothing in
    // the secure run means something.
    TEST(SecureConnectionsCarryDataBothWaysWhileTheWireShowsNoPlainText)
    {
        const std::string password = "hunter2-password-text";
        const std::string clientText = "client-marker-text-that-must-not-be-seen-on-the-wire";
        const std::string serverText = "server-marker-text-that-must-not-be-seen-on-the-wire";
        const struct { bool secure; } cases[] = {{true}, {false}};
        for (const auto& entry : cases)
        {
            LogCapture log;
            RelayedPair pair(entry.secure, password);
            REQUIRE CHECK(pair.Join(password));
            CHECK_EQUAL(entry.secure, pair.client.IsConnectionSecure(pair.ServerAddress()));
            const std::vector<unsigned char> up = Payload(clientText);
            const std::vector<unsigned char> down = Payload(serverText);
            REQUIRE CHECK(pair.client.Send(up.data(), up.size(), RELIABLE_ORDERED, pair.ServerAddress(), false));
            REQUIRE CHECK(pair.client.Send(up.data(), up.size(), UNRELIABLE_SEQUENCED, pair.ServerAddress(), false));
            // An unassigned address with the last argument true sends to every connected peer,
            // which here is the one client.
            REQUIRE CHECK(pair.server.Send(down.data(), down.size(), RELIABLE, SystemAddress::Unassigned(), true));
            CHECK(pair.Pump([&] {
                // Two copies are expected because the same bytes were sent once reliably and once
                // unreliably; both kinds must come through intact.
                return std::count(pair.serverSeen.packets.begin(), pair.serverSeen.packets.end(), up) == 2 && pair.clientSeen.Has(down);
            }));
            // Without security the relay does see the text, so its capture is real.
            CHECK_EQUAL(!entry.secure, pair.relay->SawText(clientText));
            CHECK_EQUAL(!entry.secure, pair.relay->SawText(serverText));
            CHECK_EQUAL(!entry.secure, pair.relay->SawText(password));
            CHECK(!pair.serverSeen.HasIdentifier(ID_MODIFIED_PACKET) && !pair.clientSeen.HasIdentifier(ID_MODIFIED_PACKET));
        }
    }

    // The damage touches packet content and not the connection: the server reports
    // ID_MODIFIED_PACKET, keeps the peer, and delivers the next packet on the same ordered stream
    // without waiting for the lost one.
    TEST(ADamagedSecurePacketIsDroppedAndLoggedAndTheNextOneStillArrives)
    {
        LogCapture log;
        RelayedPair pair(true, "");
        REQUIRE CHECK(pair.Join(""));
        const std::vector<unsigned char> first = Payload(std::string(300, 'a'));
        const std::vector<unsigned char> second = Payload(std::string(100, 'b'));
        // Armed after Join so no handshake datagram is struck. The first payload is 301 bytes,
        // giving a threshold of 325, which passes over small datagrams such as acknowledgements
        // and is met only if sealing and framing add at least 24 bytes.
        pair.relay->DamageNextClientDatagramOf(first.size() + 24);
        REQUIRE CHECK(pair.client.Send(first.data(), first.size(), RELIABLE_ORDERED, pair.ServerAddress(), false));
        CHECK(pair.Pump([&] { return pair.serverSeen.HasIdentifier(ID_MODIFIED_PACKET); }));
        CHECK_EQUAL(1, pair.relay->damaged);
        REQUIRE CHECK(pair.client.Send(second.data(), second.size(), RELIABLE_ORDERED, pair.ServerAddress(), false));
        CHECK(pair.Pump([&] { return pair.serverSeen.Has(second); }));
        CHECK(!pair.serverSeen.Has(first));
        CHECK(log.Text().find("Dropped a packet that failed to open from") != std::string::npos);
        CHECK_EQUAL(1u, pair.server.GetConnectionCount());
    }

    // Plays the client by hand through ENet, because a KitPeer would answer the server's offer
    // properly. For each first message the server must make its offer, refuse with a reason the
    // client can read, log why, and never announce a connection.
    TEST(ASecureServerRefusesAPlainHelloAndAnUnusableKeyWithAClearMessage)
    {
        const std::vector<unsigned char> plainHello = {'H', kKitVersion, 0, 0, 0, 0, 0, 0, 0, 7, 0x80, 0xFF, 0xFF, 0xFE, 0x12, 0x34, 0, 0};
        std::vector<unsigned char> zeroKey(34, 0);
        zeroKey[0] = 'K';
        zeroKey[1] = kKitVersion;
        const struct { const char* what; std::vector<unsigned char> first; const char* logged; } cases[] = {
            // An old-style client: its hello goes out plain right away.
            {"plain hello", plainHello, "the server asked for a secure connection and the peer does not speak it"},
            {"zero key", zeroKey, "its key could not be used"},
        };
        for (const auto& entry : cases)
        {
            logtest::LogCapture log;
            KitPeer server;
            REQUIRE CHECK(server.Startup(4, 0));
            server.SetMaximumIncomingConnections(4);
            server.InitializeSecurity();
            // With no address given the host takes no fixed port and only connects outward. It has
            // room for one peer and three channels, numbered 0 to 2; the handshake messages below
            // use channel 2.
            ENetHost* raw = enet_host_create(nullptr, 1, 3, 0, 0);
            REQUIRE CHECK(raw != nullptr);
            ENetAddress address;
            enet_address_set_host(&address, "127.0.0.1");
            address.port = server.GetInternalID().port;
            ENetPeer* peer = enet_host_connect(raw, &address, 3, 0);
            REQUIRE CHECK(peer != nullptr);
            bool offeredSecure = false;
            bool refused = false;
            enet_uint32 reason = 0;
            bool serverAccepted = false;
            // Bounds the wait, so a server that never refuses fails the checks below instead of
            // hanging the run.
            const uint64_t end = GetTime() + 5000;
            while (GetTime() < end && !refused)
            {
                while (std::unique_ptr<Packet> packet = server.Receive())
                    serverAccepted = serverAccepted || (!packet->data.empty() && packet->data[0] == ID_NEW_INCOMING_CONNECTION);
                ENetEvent event;
                // A timeout of 0 polls without blocking, since the server is driven from this same
                // loop. The call also sends whatever enet_peer_send has queued.
                while (enet_host_service(raw, &event, 0) > 0)
                {
                    if (event.type == ENET_EVENT_TYPE_CONNECT)
                    {
                        // enet_packet_create copies the bytes here, and enet_peer_send takes over
                        // the packet once it is queued, so neither needs freeing in this loop.
                        enet_peer_send(peer, 2, enet_packet_create(entry.first.data(), entry.first.size(), ENET_PACKET_FLAG_RELIABLE));
                        // What a well-behaved hello would follow with; never reaches the game.
                        enet_peer_send(peer, 2, enet_packet_create(plainHello.data(), plainHello.size(), ENET_PACKET_FLAG_RELIABLE));
                    }
                    else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    {
                        // Stays true once an offer has been seen: 35 bytes, starting with 'O',
                        // with 1 in the third byte. This shows that the server offered security
                        // before it refused.
                        offeredSecure = offeredSecure ||
                                        (event.packet->dataLength == 35 && event.packet->data[0] == 'O' && event.packet->data[2] == 1);
                        // A received packet belongs to the receiver and has to be destroyed here.
                        enet_packet_destroy(event.packet);
                    }
                    else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                    {
                        refused = true;
                        // Carries the number the server gave when it disconnected. A connection
                        // that merely timed out would leave 0, so the later check tells a refusal
                        // from silence.
                        reason = event.data;
                    }
                }
                Sleep(2);
            }
            enet_host_destroy(raw);
            CHECK(refused);
            CHECK_EQUAL(unsigned(ID_CONNECTION_ATTEMPT_FAILED), unsigned(reason));
            CHECK(offeredSecure);
            CHECK(!serverAccepted);
            CHECK_EQUAL(0u, server.GetConnectionCount());
            // The two texts differ, so this comparison fails whenever it is reached; it is there
            // to print which case lacked its log line.
            if (log.Text().find(entry.logged) == std::string::npos)
                CHECK_EQUAL(entry.logged, entry.what);
        }
    }

    // The roles are swapped: a bare ENet host acts as the server and makes an offer whose key the
    // client can't use. The client must report a failed attempt and must not send its hello, and
    // the password must not turn up in its log.
    TEST(AClientGivenAnUnusableServerKeyGivesUpAndSendsNoHello)
    {
        logtest::LogCapture log;
        ENetAddress bind;
        bind.host = ENET_HOST_ANY;
        bind.port = 0;
        ENetHost* raw = enet_host_create(&bind, 2, 3, 0, 0);
        REQUIRE CHECK(raw != nullptr);
        ENetAddress bound;
        // The host was bound to port 0, so the port the client must connect to is read back from
        // the socket.
        REQUIRE CHECK(enet_socket_get_address(raw->socket, &bound) == 0);
        KitPeer client;
        REQUIRE CHECK(client.Startup(1, 0));
        REQUIRE CHECK(client.Connect("127.0.0.1", bound.port, "password-never-sent"));
        // Has the shape the client expects of a secure offer: 'O', the version, 1, then 32 bytes
        // of key.
        std::vector<unsigned char> offer(35, 0);
        offer[0] = 'O';
        offer[1] = kKitVersion;
        offer[2] = 1;
        bool failed = false;
        bool gotHello = false;
        const uint64_t end = GetTime() + 5000;
        while (GetTime() < end && !failed)
        {
            ENetEvent event;
            while (enet_host_service(raw, &event, 0) > 0)
            {
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                    enet_peer_send(event.peer, 2, enet_packet_create(offer.data(), offer.size(), ENET_PACKET_FLAG_RELIABLE));
                else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    // Looks for 'H', the byte that opens a hello, and remembers it even if the
                    // client fails later.
                    gotHello = gotHello || (event.packet->dataLength > 0 && event.packet->data[0] == 'H');
                    enet_packet_destroy(event.packet);
                }
            }
            while (std::unique_ptr<Packet> packet = client.Receive())
                failed = failed || (!packet->data.empty() && packet->data[0] == ID_CONNECTION_ATTEMPT_FAILED);
            Sleep(2);
        }
        client.Shutdown(0);
        enet_host_destroy(raw);
        CHECK(failed);
        CHECK(!gotHello);
        CHECK(log.Text().find("Could not agree on keys with") != std::string::npos);
        CHECK(log.Text().find("password-never-sent") == std::string::npos);
    }

    // Security is turned off after the server has started but before the client joins, and the
    // connection comes out plain. The setting that counts is therefore the one in force when a
    // connection is made, not the one at startup.
    TEST(SecurityAppliesToConnectionsMadeWhileItIsOn)
    {
        LogCapture log;
        RelayedPair pair(true, "");
        CHECK(pair.server.IsSecurityEnabled());
        pair.server.DisableSecurity();
        CHECK(!pair.server.IsSecurityEnabled());
        REQUIRE CHECK(pair.Join(""));
        CHECK(!pair.client.IsConnectionSecure(pair.ServerAddress()));
        CHECK(!pair.client.IsSecurityEnabled());
    }
}
