/*
 * Tests how hosts and connections register with a relay server, lose it and talk through it, over
 * loopback UDP. FakeRelay plays the server without a thread of its own: the tests pass its Serve
 * to PumpUntil, so it works in turn with the peers. A sender becomes known to it by registering,
 * and only then can packets be forwarded to that sender. Outcomes are read from the relay host's
 * state, from PopRelayHostData or popped events, from the log and from the relay's counters.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Networking/LanvoByteOrder.h"
#include "Runtime/Networking/LanvoTestPeers.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <map>
#include <string>

using namespace lanvotest;

namespace lanvorelaytests
{
    // Stands in for the relay server: answers registrations with node ids
    // and forwards prefixed packets to the addressed node without the prefix.
    class FakeRelay
    {
    public:
        // kSilent counts registrations but never answers them. kMismatchedNodes spoils only host
        // registrations and kRefuseConnections only those of connections.
        enum Mode { kAnswer, kSilent, kMismatchedNodes, kRefuseConnections };

        explicit FakeRelay(Mode mode = kAnswer) : m_Mode(mode) { m_Socket.Open("127.0.0.1", 0); }

        // The socket was opened with port 0, which lets the system choose a free one, so the real
        // number has to be asked for.
        uint16_t Port() { return GetSocketPort(m_Socket.GetHandle()); }

        // Sends from the relay's own socket, so the receiver sees the address it registered with.
        // A RawPeer sending the same bytes shows up as a stranger.
        void SendTo(uint16_t port, const std::vector<uint8_t>& bytes)
        {
            sockaddr_in to = Loopback(port);
            m_Socket.Send(bytes.data(), bytes.size(), reinterpret_cast<sockaddr*>(&to), sizeof(to));
        }

        // Handles whatever has arrived and returns once Recv has nothing more to give. It relies
        // on Recv not blocking, because the peers are pumped from the same test.
        void Serve()
        {
            uint8_t bytes[4096];
            for (;;)
            {
                sockaddr_storage from;
                // Set afresh for each packet, since receiving overwrites it with the length of the
                // sender's address.
                socklen_t fromLength = sizeof(from);
                int read = m_Socket.Recv(bytes, sizeof(bytes), reinterpret_cast<sockaddr*>(&from), &fromLength);
                if (read <= 0)
                    return;
                sockaddr_in sender = *reinterpret_cast<sockaddr_in*>(&from);
                Lanvo::RelayConnectRequest request;
                if (Lanvo::ReadRelayConnectRequest(bytes, size_t(read), request))
                {
                    // Counted before the silent check, so the tests can tell how often an
                    // unanswered peer tried.
                    ++registrations;
                    if (m_Mode == kSilent)
                        continue;
                    uint16_t own = NodeOf(sender);
                    Lanvo::RelayConnectReply reply;
                    reply.connectionId = request.connectionId;
                    // Connection id 0 marks the registration of a host, which this mode still
                    // accepts. The 3 is the code that the refusal test looks for in the log.
                    if (m_Mode == kRefuseConnections && request.connectionId != 0)
                        reply.error = 3;
                    reply.nodeA = own;
                    // A host expects its own node in both fields. The first sender gets 7 and 7,
                    // or 7 and 8 in the mismatched mode. For a connection the second field repeats
                    // the node it asked for.
                    reply.nodeB = request.connectionId == 0 ? (m_Mode == kMismatchedNodes ? uint16_t(own + 1) : own) : request.nodeId;
                    uint8_t out[Lanvo::kRelayConnectReplySize];
                    Lanvo::WriteRelayConnectReply(out, sizeof(out), reply);
                    m_Socket.Send(out, sizeof(out), reinterpret_cast<sockaddr*>(&sender), sizeof(sender));
                    continue;
                }
                // These have to be sorted out before the lookup: node 0 is never assigned, so they
                // would otherwise count as unprefixed.
                if (read == int(Lanvo::kRelayHostPacketSize) && Lanvo::ReadBE16(bytes) == 0)
                    continue;  // relay pings and disconnects
                // The prefix is four bytes long and begins with the target's node id, high byte
                // first. A shorter packet is looked up as node 0 and so counts as unprefixed.
                uint16_t peer = read >= 4 ? Lanvo::ReadBE16(bytes) : 0;
                auto node = m_Nodes.find(peer);
                if (node == m_Nodes.end())
                {
                    ++unprefixed;
                    continue;
                }
                ++forwarded;
                // The receiver gets the packet without the prefix and sees the relay as its
                // sender.
                m_Socket.Send(bytes + 4, size_t(read - 4), reinterpret_cast<sockaddr*>(&node->second), sizeof(node->second));
            }
        }

        int registrations = 0;
        int forwarded = 0;
        int unprefixed = 0;

    private:
        uint16_t NodeOf(const sockaddr_in& address)
        {
            // The port alone tells senders apart, as they all share the loopback address. A
            // repeated registration therefore gets the same node again.
            for (auto& entry : m_Nodes)
                if (entry.second.sin_port == address.sin_port)
                    return entry.first;
            uint16_t node = m_NextNode++;
            m_Nodes[node] = address;
            return node;
        }

        UdpSocket m_Socket;
        Mode m_Mode;
        std::map<uint16_t, sockaddr_in> m_Nodes;
        // Any start above 0 keeps node 0 free to mean no node.
        uint16_t m_NextNode = 7;
    };

    // The short timeouts let the unanswered cases give up soon, and the one reliable channel is
    // channel 0, on which the tests send.
    LanvoConnectionConfig RelayConfig()
    {
        LanvoConnectionConfig config = QuickConfig();
        config.RelayConnectTimeout = 15;
        config.RelayPingTimeout = 30;
        config.AddChannel(LanvoQosType::Reliable);
        return config;
    }

    // Searches for a part of the text, so an expected message can stop just before a port number
    // that changes with each run.
    bool LoggedRelay(logtest::LogCapture& capture, const char* text)
    {
        return capture.Text().find(text) != std::string::npos;
    }
}

using namespace lanvorelaytests;

SUITE(LanvoRelayTests)
{
    TEST(HostRegistration_AnsweredUnansweredAndMismatched)
    {
        // popped is the first answer of PopRelayHostData: 1 for a finished registration, 2 for a
        // lost or failed one. The answer 3 means that there is nothing to report.
        struct Case { FakeRelay::Mode mode; int32_t afterReply; int popped; const char* message; };
        const Case cases[] = {
            {FakeRelay::kAnswer, Lanvo::kRelayConnected, 1, nullptr},
            {FakeRelay::kMismatchedNodes, Lanvo::kRelayDisconnected, 2, "Error: host connection request failed host nodeid assignment\n"},
            {FakeRelay::kSilent, Lanvo::kRelayDisconnected, 2, nullptr},
        };
        for (const Case& c : cases)
        {
            FakeRelay relay(c.mode);
            Peer host(RelayConfig(), 2);
            uint8_t error = 0;
            logtest::LogCapture capture;
            host.User().ConnectAsNetworkHost("127.0.0.1", relay.Port(), 0x1122334455667788ull, 5, 0, error);
            CHECK_EQUAL(0, int(error));
            // Holds without any pumping: the call itself moves the state to connecting, and the
            // relay hasn't been served yet.
            CHECK_EQUAL(int(Lanvo::kRelayConnecting), int(host.User().GetRelayHost().state.load()));
            CHECK(PumpUntil(
                {&host}, [&] { return host.User().GetRelayHost().state.load() == c.afterReply; }, kEventWaitMs,
                [&] { relay.Serve(); }));
            // The silent relay sees nine requests before the host gives up; any answer, even a
            // mismatched one, ends the requests after the first.
            if (c.mode == FakeRelay::kSilent)
                CHECK_EQUAL(9, relay.registrations);
            else
                CHECK_EQUAL(1, relay.registrations);
            if (c.message)
                CHECK(LoggedRelay(capture, c.message));
            CHECK_EQUAL(c.popped, host.User().PopRelayHostData(error));
            // Popping also moves the state on: a success becomes reported, while a failure returns
            // to idle.
            int32_t expected = c.popped == 1 ? Lanvo::kRelayReported : Lanvo::kRelayIdle;
            CHECK_EQUAL(int(expected), int(host.User().GetRelayHost().state.load()));
            // The same outcome is not handed out twice.
            CHECK_EQUAL(3, host.User().PopRelayHostData(error));
        }
    }

    TEST(RelayReplies_ForUnknownOrWrongConnections_AreLoggedAndDropped)
    {
        // This host never registers with a relay, so every reply sent to it below is unexpected.
        // It is kept for all cases, which shows that a dropped packet doesn't stop it from
        // handling the next.
        Peer host(RelayConfig(), 2);
        RawPeer raw;
        struct Case { Lanvo::RelayConnectReply reply; size_t length; const char* message; };
        // The first reply names a connection id out of range, the second a valid id but from a
        // sender that isn't its relay, and the third is cut to 11 bytes, less than a system
        // header.
        const Case cases[] = {
            {{0, 0xFFFF, 1, 2}, Lanvo::kRelayConnectReplySize, "Log: malformed connection packet from relay come in, connection id is not in the allowed range\n"},
            {{0, 1, 1, 2}, Lanvo::kRelayConnectReplySize, "Warning: relay packet from {127.0.0.1:"},
            {{0, 1, 1, 2}, 11, "Warning: received system packet has size less than system message header, possible hack attack\n"},
        };
        for (const Case& c : cases)
        {
            // Zero filled first, so the bytes sent are defined even where the buffer is too short
            // for a whole reply.
            std::vector<uint8_t> bytes(c.length, 0);
            Lanvo::WriteRelayConnectReply(bytes.data(), bytes.size(), c.reply);
            logtest::LogCapture capture;
            raw.SendTo(host.Port(), bytes);
            CHECK(PumpUntil({&host}, [&] { return LoggedRelay(capture, c.message); }));
        }
        std::vector<uint8_t> disconnect(Lanvo::kRelayDisconnectReplySize);
        Lanvo::WriteRelayDisconnectReply(disconnect.data(), disconnect.size(), 42);
        logtest::LogCapture capture;
        raw.SendTo(host.Port(), disconnect);
        CHECK(PumpUntil({&host}, [&] { return LoggedRelay(capture, "Log: host has been already disconnected\n"); }));
        // An idle relay host refuses to disconnect, yet asks for it.
        uint8_t error = 0;
        host.User().DisconnectNetworkHost(error);
        CHECK_EQUAL(int(Lanvo::kNetErrWrongOperation), int(error));
        CHECK_EQUAL(int(Lanvo::kRelayDisconnectRequested), int(host.User().GetRelayHost().state.load()));
    }

    TEST(RelayServerDisconnect_OnlyForTheRegisteredNetwork)
    {
        FakeRelay relay;
        Peer host(RelayConfig(), 2);
        uint8_t error = 0;
        host.User().ConnectAsNetworkHost("127.0.0.1", relay.Port(), 0xABCD, 1, 0, error);
        REQUIRE CHECK(PumpUntil(
            {&host}, [&] { return host.User().GetRelayHost().state.load() == Lanvo::kRelayConnected; }, kEventWaitMs,
            [&] { relay.Serve(); }));
        // Popping the success moves the state from connected to reported, the value that the
        // dropped packets below must leave unchanged.
        CHECK_EQUAL(1, host.User().PopRelayHostData(error));
        RawPeer raw;
        // Anyone who learns the network id could otherwise drop the host.
        struct Case { bool fromRelay; uint64_t network; int32_t state; const char* message; };
        // Sender and network id must both match. The first two cases get one of them wrong each;
        // the accepted one has to come last because it ends the registration.
        const Case cases[] = {
            {false, 0xABCD, Lanvo::kRelayReported, "which is not the relay server, dropped\n"},
            {true, 0x1234, Lanvo::kRelayReported, "Log: disconnection packet for network {1234} doesn't match host network {ABCD}\n"},
            {true, 0xABCD, Lanvo::kRelayDisconnected, nullptr},
        };
        for (const Case& c : cases)
        {
            std::vector<uint8_t> disconnect(Lanvo::kRelayDisconnectReplySize);
            Lanvo::WriteRelayDisconnectReply(disconnect.data(), disconnect.size(), c.network);
            logtest::LogCapture capture;
            if (c.fromRelay)
                relay.SendTo(host.Port(), disconnect);
            else
                raw.SendTo(host.Port(), disconnect);
            // The dropped packets are awaited by their message. Waiting for the state would
            // succeed at once, before the packet was even read, because the state already has the
            // expected value.
            if (c.message)
                CHECK(PumpUntil({&host}, [&] { return LoggedRelay(capture, c.message); }));
            else
                CHECK(PumpUntil({&host}, [&] { return host.User().GetRelayHost().state.load() == c.state; }));
            CHECK_EQUAL(int(c.state), int(host.User().GetRelayHost().state.load()));
        }
        // The disconnect from the relay is reported with the same answer as a failed registration.
        CHECK_EQUAL(2, host.User().PopRelayHostData(error));
    }

    TEST(ConnectionRegistration_RefusedOrUnanswered_ClosesTheConnection)
    {
        struct Case { FakeRelay::Mode mode; uint8_t error; const char* message; int requests; };
        // A refusal ends the connection after one request with no error in the event, while
        // silence ends it with a timeout. The log then speaks of 10 attempts, though nine requests
        // reach the relay.
        const Case cases[] = {
            {FakeRelay::kRefuseConnections, Lanvo::kNetErrOk, "Error: relay connection request for connection {1} failed with error code {3}\n", 1},
            {FakeRelay::kSilent, Lanvo::kNetErrTimeout, "Log: cannot connect to relay server after 10 attempt to address {127.0.0.1:", 9},
        };
        for (const Case& c : cases)
        {
            FakeRelay relay(c.mode);
            Peer a(RelayConfig(), 2);
            uint8_t error = 0;
            logtest::LogCapture capture;
            uint16_t id = a.User().ConnectToNetworkPeer("127.0.0.1", relay.Port(), 0, 0, 99, 2, 8, 0, 1.0f, error);
            REQUIRE CHECK_EQUAL(1, int(id));
            PoppedEvent event;
            PumpUntil(
                {&a},
                [&] {
                    // Stops at the first event of any kind, so a connect event ahead of the
                    // disconnect would fail the checks below.
                    event = a.Pop();
                    return event.kind != Lanvo::kRecNothing;
                },
                kEventWaitMs, [&] { relay.Serve(); });
            CHECK_EQUAL(int(Lanvo::kRecDisconnect), int(event.kind));
            CHECK_EQUAL(int(c.error), int(event.error));
            CHECK(LoggedRelay(capture, c.message));
            CHECK_EQUAL(c.requests, relay.registrations);
            // Once the disconnect event has been popped, the slot must be free for another
            // connection.
            CHECK_EQUAL(int(Lanvo::kConnectionFree), a.User().ConnectionState(id));
        }
    }

    TEST(ConnectionThroughTheRelay_HandshakesAndCarriesThePrefixOnEveryPacket)
    {
        FakeRelay relay;
        LanvoConnectionConfig config = RelayConfig();
        Peer a(config, 2), b(config, 2);
        uint8_t error = 0;
        // b has to register first, because a needs b's node id to address it. With this order b
        // becomes node 7 and a node 8.
        b.User().ConnectAsNetworkHost("127.0.0.1", relay.Port(), 99, 1, 0, error);
        REQUIRE CHECK(PumpUntil(
            {&b}, [&] { return b.User().GetRelayHost().state.load() == Lanvo::kRelayConnected; }, kEventWaitMs,
            [&] { relay.Serve(); }));
        // Only valid once the registration is connected, since the id comes with the relay's
        // reply.
        uint16_t bNode = b.User().GetRelayHost().hostNodeId;
        uint16_t id = a.User().ConnectToNetworkPeer("127.0.0.1", relay.Port(), 0, 0, 99, 2, bNode, 0, 1.0f, error);
        REQUIRE CHECK(id != 0);
        bool connectedA = false;
        uint16_t idB = 0;
        CHECK(PumpUntil(
            {&a, &b},
            [&] {
                // After its connect event a is left alone, so later events stay queued for the
                // data check.
                connectedA = connectedA || a.Pop().kind == Lanvo::kRecConnect;
                PoppedEvent fromB = b.Pop();
                if (fromB.kind == Lanvo::kRecConnect)
                    idB = fromB.connection;
                return connectedA && idB != 0;
            },
            kEventWaitMs, [&] { relay.Serve(); }));
        REQUIRE CHECK(connectedA && idB != 0);
        // The connection keeps a relay state of its own, apart from that of the relay host, and it
        // too must have been answered and reported.
        CHECK_EQUAL(int(Lanvo::kRelayReported), int(a.User().GetNetConnection(id).relay.state));
        CHECK_EQUAL(int(bNode), int(a.User().GetNetConnection(id).relay.peerNodeId));

        const uint8_t hello[] = {'h', 'i', '!'};
        CHECK(a.User().Send(id, 0, hello, 3, error));
        // Three bytes go one way and two the other, so the checks below can tell the directions
        // apart.
        CHECK(b.User().Send(idB, 0, hello, 2, error));
        PoppedEvent atB, atA;
        PumpUntil(
            {&a, &b},
            [&] {
                // Each side stops popping at its first event, which keeps that event from being
                // overwritten while the other side is still waiting.
                if (atB.kind == Lanvo::kRecNothing)
                    atB = b.Pop();
                if (atA.kind == Lanvo::kRecNothing)
                    atA = a.Pop();
                return atA.kind != Lanvo::kRecNothing && atB.kind != Lanvo::kRecNothing;
            },
            kEventWaitMs, [&] { relay.Serve(); });
        CHECK(atB.data == std::vector<uint8_t>(hello, hello + 3));
        CHECK(atA.data == std::vector<uint8_t>(hello, hello + 2));
        // The two messages alone can't account for more than four packets, so the handshake must
        // have gone through the relay as well.
        CHECK(relay.forwarded > 4);
        // Registrations, pings and disconnects are filtered out before this count, so zero means
        // that every other packet the relay read began with the id of a known node.
        CHECK_EQUAL(0, relay.unprefixed);
    }
}
