#pragma once
// The network half of one transport host: the UDP socket, the receive path
// with the connection handshake, pings and acknowledgements, and the send
// pass with its timers and resends. Runs on the thread that serves hosts (the
// test thread, in tests); it meets the user host only through the state
// words, the send queues and the event buses.
#include "Runtime/Networking/LanvoCommunicationBus.h"
#include "Runtime/Networking/LanvoConnections.h"
#include "Runtime/Networking/LanvoAddressRateLimit.h"
#include "Runtime/Networking/LanvoHandshakeCookie.h"
#include "Runtime/Networking/LanvoTimer.h"
#include <atomic>
#include <cstdint>
#include <memory>

class UdpSocket;

namespace Lanvo
{
    struct CommunicationBuses;
    struct HostTopology;
    class VirtualUserHost;
    class NetworkSimulator;
    struct ConnectRequest;

    class Host
    {
    public:
        static constexpr int kMaxConnectRequests = 50;
        static constexpr int kMaxDisconnectRequests = 50;
        static constexpr int kMaxPings = 200;

        Host(VirtualUserHost& userHost, RelayNetworkHost* relayHost, const char* address, uint16_t port,
             const HostTopology& topology, EventBus& receivedEvents, CommunicationBuses& buses);
        ~Host();
        Host(const Host&) = delete;
        Host& operator=(const Host&) = delete;

        bool IsOpen() const;
        void CloseSocket();
        // 0xFFFF without a socket.
        unsigned short GetPort() const;
        int GetSocketFamily() const;
        // -1 without a socket.
        int GetSocketHandle() const;
        void AssignConnections(NetConnection* connections, uint16_t count);

        // Reads up to budget datagrams (budget drops by the reads made), then
        // handles the queued connects, disconnects and pings.
        void UpdateReceive(int& budget);
        // Timers, the send pass.
        void UpdateSend();
        // Both halves, receiving only when a datagram came within the wait.
        void Update(int& budget, uint32_t awakeTimeout);

        void HandleIncomingPacket(LanvoMemoryBuffer* buffer);
        // Delays and drops the packets of connections that carry simulator
        // parameters, within these bounds.
        void SetNetworkSimulator(uint32_t minTimeout, uint32_t maxTimeout, const HostTopology& topology);
        NetworkSimulator* GetSimulator() { return m_Simulator.get(); }
        void CloseConnection(NetConnection& connection);

        // Messages that reached the user.
        uint64_t IncomingMessageCount() const { return m_IncomingMessages; }
        // The library's shared count of incoming messages, added to as they
        // arrive; set before the reactor serves the host.
        void SetIncomingMessageCounter(std::atomic<int32_t>* counter) { m_IncomingCounter = counter; }
        const Timer& GetTimer() const { return *m_Timer; }

    private:
        struct PresortedMessage
        {
            NetConnection* connection;
            LanvoMemoryBuffer* buffer;
        };

        void Receive(int& budget);
        void ReadDatagrams(int& budget);
        void PresortSystemPacket(LanvoMemoryBuffer* buffer);
        void HandleBroadcastPacket(LanvoMemoryBuffer* buffer);
        void PresortPingPacket(NetConnection& connection, LanvoMemoryBuffer* buffer);
        void HandleConnectionMessage(const PresortedMessage& entry);
        // A request no slot is kept for: answered with a cookie ping naming
        // a free slot; false when no slot is free.
        bool AnswerWithCookie(const ConnectRequest& request, const LanvoMemoryBuffer& buffer);
        // A ping to a free slot that echoes a cookie takes the slot, as an
        // accepted handshake; false for any other ping.
        bool AdmitAnsweredCookie(NetConnection& connection, LanvoMemoryBuffer& buffer);
        // Whether a peer from this address, its cookie echoed, may take a
        // slot: within its share, after an open handshake of that address
        // gave way when the share is full.
        bool MakeRoomForProvenPeer(const sockaddr_storage& from);
        // The slot now serves the peer the buffer came from: nothing of an
        // earlier peer is left, and its silence is timed from now.
        void BindToPeer(NetConnection& connection, const LanvoMemoryBuffer& buffer, uint16_t remoteId,
                        uint16_t remoteSession);
        // Arms the slot's pings and hands it to the user half as accepted.
        void MarkAccepted(NetConnection& connection);
        // The disconnect reason for a request this slot's settings refuse.
        uint8_t RefusalReason(const ConnectRequest& request, const NetConnection& connection) const;
        void LogRefusedConnectRequests();
        void HandleDisconnectionMessages();
        void HandlePingMessages();
        void DeliverUserPacket(NetConnection& connection, LanvoMemoryBuffer* buffer);
        // Reliable messages of one packet refused by the window, told to the
        // log in one line per kind, so that a packet of stale messages costs
        // a line rather than one each.
        struct ReliableRefusals
        {
            int older = 0;
            int younger = 0;
            int gaps = 0;
            uint16_t youngerLast = 0;
            uint16_t youngerId = 0;
            void Log() const;
        };
        // False after closing the connection for a malformed packet.
        bool DeliverMessages(NetConnection& connection, LanvoMemoryBuffer* buffer, size_t offset);
        bool DeliverMessagesCounted(NetConnection& connection, LanvoMemoryBuffer* buffer, size_t offset,
                                    ReliableRefusals& refusals);
        bool AcceptReliable(NetConnection& connection, uint16_t reliableId, ReliableRefusals& refusals);
        void DeliverEvent(NetConnection& connection, NetChannel& channel, UserMessageEvent* event, uint8_t sequence);
        void DeliverStateUpdateEvent(UserMessageEvent* event, NetConnection& connection, NetChannel& channel);
        void UpdateConnectionAcks(NetConnection& connection, uint16_t ackId, uint64_t mask);
        void NotifyIncommingConnection(NetConnection& connection, uint16_t packetId);
        void PushConnectionStateEvent(NetConnection& connection);
        void CloseForMalformed(NetConnection& connection);
        void CountIncoming(uint32_t delivered)
        {
            m_IncomingMessages += delivered;
            if (m_IncomingCounter && delivered)
                m_IncomingCounter->fetch_add(int32_t(delivered), std::memory_order_relaxed);
        }

        void HandleTimers();
        void SendUpdate();
        void UpdateSendConnection(NetConnection& connection, uint32_t now);
        bool AddEventPayloadToPacket(UserMessageEvent* event, NetConnection& connection, NetChannel& channel, uint32_t now);
        UserMessageEvent* AddCombinedMessageEvent(uint32_t freeSpace, UserMessageEvent* event, NetConnection& connection);
        bool OpenPacket(NetConnection& connection);
        bool SendRegularPacket(NetConnection& connection);
        void SendPing(NetConnection& connection);
        void SendConnectToPeer(NetConnection& connection);
        void DoConnect(NetConnection& connection);
        // Relay registration of the host and of connections.
        void RelayHostUpdate();
        void SendConnectToRelay(NetConnection& connection);
        void HandleConnectionRelayMessage(LanvoMemoryBuffer* buffer);
        void HandleDisconnectionRelayMessage(LanvoMemoryBuffer* buffer);
        // The relay prefix, when the connection goes through the relay; the
        // bytes written (0 or 4).
        size_t WritePrefix(const NetConnection& connection, uint8_t* out) const;
        void SendDisconnect(const sockaddr_storage& address, uint32_t addressLength, const RelayNetworkUser* relay,
                            uint16_t senderId, uint16_t receiverId, uint16_t session, uint8_t reason);
        bool Send(const sockaddr_storage& address, uint32_t addressLength, const uint8_t* data, size_t length);
        // Through the simulator when it takes the packet.
        bool Send(NetConnection& connection, const uint8_t* data, size_t length);
        void HandleSimulatorDelayedPackets();
        void SendSimulatorDelayedPackets();
        LanvoMemoryBuffer* CopyToReceivedBuffer(const uint8_t* bytes, uint32_t length, const sockaddr_storage& from, uint32_t fromLength);
        uint32_t ResendTimeout(const NetConnection& connection, const NetChannel& channel) const;

        void CleanupConnectionInternalEvents(NetConnection& connection);
        void CleanupConnectionInterthreadEvents(NetConnection& connection);
        void FreeSentEvent(NetConnection& connection, UserMessageEvent* event);
        void FreeReceivedEvent(UserMessageEvent* event);
        void DropBufferReference(LanvoMemoryBuffer* buffer);
        // On the reactor through the bus's release queue, whose one producer
        // the reactor is; while the host is destroyed on the main thread,
        // straight to the pool.
        template<class Bus, class Element>
        void GiveBack(Bus& bus, Element* element)
        {
            if (m_Destroying)
                bus.Discard(element);
            else
                bus.Release(element);
        }

        VirtualUserHost& m_UserHost;
        CommunicationBuses& m_Buses;
        EventBus& m_ReceivedEvents;
        RelayNetworkHost* m_RelayHost;
        NetConnection* m_Connections = nullptr;
        uint16_t m_ConnectionCount = 0;
        int32_t m_MaxPacketSize;
        std::unique_ptr<UdpSocket> m_Socket;
        std::unique_ptr<Timer> m_Timer;
        std::unique_ptr<NetworkSimulator> m_Simulator;
        LanvoMemoryBuffer* m_SpareBuffer = nullptr;
        bool m_Destroying = false;
        PresortedMessage m_ConnectRequests[kMaxConnectRequests];
        int m_ConnectRequestCount = 0;
        // Requests refused while too many handshakes were open, told to the
        // log at most once a second.
        int m_RefusedConnectRequests = 0;
        uint32_t m_RefusalLogTime = 0;
        PresortedMessage m_DisconnectRequests[kMaxDisconnectRequests];
        int m_DisconnectRequestCount = 0;
        PresortedMessage m_Pings[kMaxPings];
        int m_PingCount = 0;
        uint16_t m_SendCursor = 0;
        uint32_t m_RelayConnectTimeout;
        uint32_t m_RelayPingTimeout;
        uint64_t m_IncomingMessages = 0;
        std::atomic<int32_t>* m_IncomingCounter = nullptr;
        HandshakeCookie m_Cookie;
        // Per source address: cookie pings sent (each answers a datagram
        // that may come from a forged address), and echoes that did not
        // match (so a cookie cannot be guessed within its window).
        AddressRateLimit m_CookieReplies{8, 8};
        AddressRateLimit m_FailedEchoes{8, 4};
        // Where the search for the slot a cookie ping names starts.
        uint16_t m_NextCookieSlot = 0;
    };
}
