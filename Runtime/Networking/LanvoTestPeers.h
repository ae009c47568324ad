#pragma once
// Test-only: transport hosts on 127.0.0.1 pumped from the test thread, a raw
// datagram peer that speaks the wire format by hand, and bounded polling.
#include "Runtime/Network/SocketAddress.h"
#include "Runtime/Network/UdpSocket.h"
#include "Runtime/Networking/LanvoByteOrder.h"
#include "Runtime/Networking/LanvoCommunicationBuses.h"
#include "Runtime/Networking/LanvoHost.h"
#include "Runtime/Networking/LanvoInternalConfig.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Networking/LanvoVirtualUserHost.h"
#include "Runtime/Networking/LanvoWireFormat.h"
#include "Runtime/Testing/EventWait.h"
#include <arpa/inet.h>
#include <functional>
#include <initializer_list>
#include <memory>
#include <netinet/in.h>
#include <unistd.h>
#include <vector>

namespace lanvotest
{
    // Short time-outs so that every wait stays well under two seconds.
    inline LanvoConnectionConfig QuickConfig()
    {
        LanvoConnectionConfig config;
        config.MinUpdateTimeout = 1;
        config.DisconnectTimeout = 200;
        config.ConnectTimeout = 40;
        config.PingTimeout = 40;
        config.ReducedPingTimeout = 10;
        config.ResendTimeout = 60;
        config.AckDelay = 5;
        return config;
    }

    struct PoppedEvent
    {
        Lanvo::RecEventType kind = Lanvo::kRecNothing;
        uint16_t connection = 0;
        uint8_t channel = 0;
        uint8_t error = 0;
        uint16_t size = 0;
        std::vector<uint8_t> data;
    };

    class Peer
    {
    public:
        explicit Peer(const LanvoHostTopology& topology, uint16_t port = 0, const char* address = "127.0.0.1")
            : m_Global(LanvoGlobalProfile()), m_Buses(m_Global), m_Host(new Lanvo::VirtualUserHost(topology, m_Buses))
        {
            m_Open = m_Host->Init(address, port);
        }
        Peer(const LanvoConnectionConfig& config, uint16_t connections, uint16_t port = 0,
             const char* address = "127.0.0.1")
            : Peer(LanvoHostTopology(config, connections), port, address)
        {
        }

        bool IsOpen() const { return m_Open; }
        Lanvo::VirtualUserHost& User() { return *m_Host; }
        Lanvo::Host& Net() { return *m_Host->GetHost(); }
        uint16_t Port() { return Net().GetPort(); }
        void Pump()
        {
            int budget = 64;
            Net().UpdateReceive(budget);
            Net().UpdateSend();
        }
        PoppedEvent Pop(uint16_t bufferSize = 4000)
        {
            PoppedEvent event;
            event.data.resize(bufferSize);
            event.kind = m_Host->PopData(event.connection, event.channel, event.data.data(), bufferSize, event.size, event.error);
            event.data.resize(event.kind == Lanvo::kRecData && event.error == 0 ? event.size : 0);
            return event;
        }

    private:
        Lanvo::GlobalConfig m_Global;
        Lanvo::CommunicationBuses m_Buses;
        std::unique_ptr<Lanvo::VirtualUserHost> m_Host;
        bool m_Open = false;
    };

    // A wait for an event that must come: the event's bound, far past any
    // machine's need. A wait that must run out names its own short time.
    constexpr uint32_t kEventWaitMs = uint32_t(std::chrono::milliseconds(testwait::kEventBound).count());

    // Pumps every peer (and the extra step, when given) until done answers
    // true or the time is up; false on time-out.
    inline bool PumpUntil(std::initializer_list<Peer*> peers, const std::function<bool()>& done,
                          uint32_t milliseconds = kEventWaitMs, const std::function<void()>& extra = nullptr)
    {
        uint32_t start = Lanvo::GetCurrentTimeStamp();
        while (Lanvo::GetCurrentTimeStamp() - start < milliseconds)
        {
            for (Peer* peer : peers)
                peer->Pump();
            if (extra)
                extra();
            if (done())
                return true;
            usleep(200);
        }
        return done();
    }

    // Pumps until who pops something other than "nothing".
    inline PoppedEvent PumpUntilEvent(Peer& who, std::initializer_list<Peer*> peers,
                                      uint32_t milliseconds = kEventWaitMs, uint16_t bufferSize = 4000)
    {
        PoppedEvent event;
        PumpUntil(peers, [&] {
            event = who.Pop(bufferSize);
            return event.kind != Lanvo::kRecNothing;
        }, milliseconds);
        return event;
    }

    // Connects a to b; the two connection ids, 0 on failure.
    inline std::pair<uint16_t, uint16_t> Handshake(Peer& a, Peer& b)
    {
        uint8_t error = 0;
        uint16_t id = a.User().Connect("127.0.0.1", b.Port(), 0, error);
        if (id == 0)
            return {0, 0};
        uint16_t accepted = 0;
        bool connected = false;
        PumpUntil({&a, &b}, [&] {
            PoppedEvent fromA = a.Pop();
            PoppedEvent fromB = b.Pop();
            connected = connected || fromA.kind == Lanvo::kRecConnect;
            if (fromB.kind == Lanvo::kRecConnect)
                accepted = fromB.connection;
            return connected && accepted != 0;
        });
        return connected && accepted ? std::make_pair(id, accepted) : std::make_pair(uint16_t(0), uint16_t(0));
    }

    inline sockaddr_storage AddressOf(const char* ip, uint16_t port)
    {
        sockaddr_storage storage = {};
        sockaddr_in& in = reinterpret_cast<sockaddr_in&>(storage);
        in.sin_family = AF_INET;
        in.sin_port = htons(port);
        inet_pton(AF_INET, ip, &in.sin_addr);
        return storage;
    }

    inline sockaddr_in Loopback(uint16_t port)
    {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // A datagram socket that plays a transport peer by hand.
    class RawPeer
    {
    public:
        explicit RawPeer(const char* address = "127.0.0.1") { m_Socket.Open(address, 0); }

        uint16_t Port() { return GetSocketPort(m_Socket.GetHandle()); }
        void SendTo(uint16_t port, const std::vector<uint8_t>& bytes)
        {
            sockaddr_in to = Loopback(port);
            m_Socket.Send(bytes.data(), bytes.size(), reinterpret_cast<sockaddr*>(&to), sizeof(to));
        }
        // One datagram, or empty when none came in time; the sender's port
        // goes to fromPort.
        std::vector<uint8_t> Receive(uint32_t milliseconds, std::initializer_list<Peer*> pumped, uint16_t* fromPort = nullptr)
        {
            std::vector<uint8_t> bytes(70000);
            int read = 0;
            sockaddr_storage from;
            PumpUntil(pumped, [&] {
                socklen_t length = sizeof(from);
                read = m_Socket.Recv(bytes.data(), bytes.size(), reinterpret_cast<sockaddr*>(&from), &length);
                return read > 0;
            }, milliseconds);
            bytes.resize(size_t(read > 0 ? read : 0));
            if (fromPort && read > 0)
                *fromPort = ntohs(reinterpret_cast<sockaddr_in*>(&from)->sin_port);
            return bytes;
        }
        UdpSocket& Socket() { return m_Socket; }

    private:
        UdpSocket m_Socket;
    };

    // A ping as a hand-played peer sends it: its own id and session, the
    // host's slot, and the host's session echoed (and the host's send time,
    // as a peer's pings after its first do).
    inline std::vector<uint8_t> PingBytes(uint16_t senderId, uint16_t session, uint16_t receiverId,
                                          uint16_t echoedSession, uint16_t packetId, uint32_t echoedTime = 0)
    {
        Lanvo::PingPacket ping;
        ping.header.type = Lanvo::kPing;
        ping.header.packetId = packetId;
        ping.header.session = session;
        ping.header.senderConnectionId = senderId;
        ping.header.receiverConnectionId = receiverId;
        ping.sentTime = 1;
        ping.echoedTime = echoedTime;
        ping.echoedSession = echoedSession;
        std::vector<uint8_t> bytes(Lanvo::kPingSize);
        Lanvo::WritePing(bytes.data(), bytes.size(), ping);
        return bytes;
    }

    inline std::vector<uint8_t> ConnectRequestBytes(uint16_t senderId, uint16_t session, uint32_t checksum, uint16_t packetId = 1)
    {
        Lanvo::ConnectRequest request;
        request.header.type = Lanvo::kConnectRequest;
        request.header.packetId = packetId;
        request.header.session = session;
        request.header.senderConnectionId = senderId;
        request.checksum = checksum;
        std::vector<uint8_t> bytes(Lanvo::kConnectRequestSize);
        Lanvo::WriteConnectRequest(bytes.data(), bytes.size(), request);
        return bytes;
    }

    // A hand-played peer connected to a host: the host's connection id and
    // session, and the raw side's own session.
    struct RawConnection
    {
        uint16_t hostId = 0;
        uint16_t hostSession = 0;
        uint16_t rawSession = 0x1235;
        uint16_t rawId = 1;
        uint16_t nextPacketId = 2;
    };

    // Sends the connect request and answers the host's accepting ping; the
    // host is served by the peers pumped here, or by its reactor when none
    // are. The host then reports the connection to its user.
    inline bool RawConnect(RawPeer& raw, uint16_t hostPort, uint32_t checksum, RawConnection& link,
                           std::initializer_list<Peer*> pumped)
    {
        raw.SendTo(hostPort, ConnectRequestBytes(link.rawId, link.rawSession, checksum));
        std::vector<uint8_t> ping = raw.Receive(1000, pumped);
        Lanvo::PingPacket parsed;
        if (!Lanvo::ReadPing(ping.data(), ping.size(), parsed) || parsed.echoedSession != link.rawSession)
            return false;
        link.hostId = parsed.header.senderConnectionId;
        link.hostSession = parsed.header.session;
        raw.SendTo(hostPort, PingBytes(link.rawId, link.rawSession, link.hostId, link.hostSession, link.nextPacketId++));
        return true;
    }

    // A user packet of a connection without acknowledgements.
    inline std::vector<uint8_t> UserPacket(RawConnection& link, const std::vector<uint8_t>& messages)
    {
        std::vector<uint8_t> bytes(6);
        Lanvo::WriteBE16(bytes.data(), link.hostId);
        Lanvo::WriteBE16(bytes.data() + 2, link.nextPacketId++);
        Lanvo::WriteBE16(bytes.data() + 4, link.rawSession);
        bytes.insert(bytes.end(), messages.begin(), messages.end());
        return bytes;
    }

    inline std::vector<uint8_t> Message(uint32_t flags, const Lanvo::MessageHeader& header, const std::vector<uint8_t>& payload)
    {
        std::vector<uint8_t> bytes(Lanvo::MessageHeaderSize(flags) + payload.size());
        Lanvo::WriteMessage(bytes.data(), bytes.size(), flags, header, payload.data(), payload.size());
        return bytes;
    }
}
