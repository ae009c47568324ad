#include "Runtime/Networking/LanvoHost.h"
#include "Runtime/Network/SocketAddress.h"
#include "Runtime/Network/UdpSocket.h"
#include "Runtime/Networking/LanvoByteOrder.h"
#include "Runtime/Networking/LanvoChannelRecords.h"
#include "Runtime/Networking/LanvoCommunicationBuses.h"
#include "Runtime/Networking/LanvoErrors.h"
#include "Runtime/Networking/LanvoInternalConfig.h"
#include "Runtime/Networking/LanvoNetworkSimulator.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Networking/LanvoVirtualUserHost.h"
#include "Runtime/Networking/LanvoWireFormat.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <netinet/in.h>
#include <cstring>

namespace Lanvo
{
    namespace
    {
        uint32_t AckWindowWidth(uint32_t ackKind) { return ackKind == 2 ? 64 : 32; }

        std::string AddressText(const NetConnection& connection)
        {
            return ConvertAddressToString(reinterpret_cast<const sockaddr*>(&connection.address), connection.addressLength);
        }
    }

    Host::Host(VirtualUserHost& userHost, RelayNetworkHost* relayHost, const char* address, uint16_t port,
               const HostTopology& topology, EventBus& receivedEvents, CommunicationBuses& buses)
        : m_UserHost(userHost), m_Buses(buses), m_ReceivedEvents(receivedEvents), m_RelayHost(relayHost),
          m_MaxPacketSize(topology.maxPacketSize), m_RelayConnectTimeout(topology.defaultConfig.RelayConnectTimeout),
          m_RelayPingTimeout(topology.defaultConfig.RelayPingTimeout)
    {
        m_Timer.reset(new Timer(topology.minUpdateTimeout, topology.maxTimeout, GetCurrentTimeStamp()));
        int family = AF_INET;
        int handle = CreateUdpSocket(address, port, family);
        if (handle < 0)
            ErrorString(Format("Cannot open socket on ip {%s} and port {%d}; check please your network, most probably port has been already occupied",
                               address ? address : "*", int(port)));
        else
        {
            m_Socket.reset(new UdpSocket(handle));
            m_Socket->SetFamily(family);
        }
        m_SpareBuffer = m_Buses.receivedMessagesBus.Allocate();
    }

    Host::~Host()
    {
        auto drain = [this](PresortedMessage* list, int& count) {
            for (int i = 0; i < count; ++i)
                DropBufferReference(list[i].buffer);
            count = 0;
        };
        drain(m_ConnectRequests, m_ConnectRequestCount);
        drain(m_DisconnectRequests, m_DisconnectRequestCount);
        drain(m_Pings, m_PingCount);
        // What the connections still hold goes back to the buses, which
        // outlive this host.
        for (uint16_t i = 0; i < m_ConnectionCount; ++i)
        {
            CleanupConnectionInternalEvents(m_Connections[i]);
            CleanupConnectionInterthreadEvents(m_Connections[i]);
        }
        m_Simulator.reset();
        CloseSocket();
        if (m_SpareBuffer)
            m_Buses.receivedMessagesBus.Discard(m_SpareBuffer);
    }

    bool Host::IsOpen() const { return m_Socket && m_Socket->IsBound(); }

    void Host::CloseSocket() { m_Socket.reset(); }

    unsigned short Host::GetPort() const { return m_Socket ? GetSocketPort(m_Socket->GetHandle()) : 0xFFFF; }

    int Host::GetSocketFamily() const { return m_Socket ? m_Socket->GetFamily() : AF_INET; }

    void Host::AssignConnections(NetConnection* connections, uint16_t count)
    {
        m_Connections = connections;
        m_ConnectionCount = count;
        for (uint16_t i = 0; i < count; ++i)
        {
            connections[i].LeaveTimerList();
            connections[i].packet = nullptr;
        }
    }

    void Host::DropBufferReference(LanvoMemoryBuffer* buffer)
    {
        // The network half allocates received buffers, so its own last
        // reference returns the buffer to the pool directly.
        if (buffer)
            m_Buses.receivedMessagesBus.Discard(buffer);
    }

    void Host::FreeReceivedEvent(UserMessageEvent* event)
    {
        DropBufferReference(event->buffer);
        m_ReceivedEvents.Discard(event);
    }

    void Host::FreeSentEvent(NetConnection& connection, UserMessageEvent* event)
    {
        LeaveResendList(*event);
        if (event->buffer)
            connection.sentMessagesBus->Release(event->buffer);
        event->buffer = nullptr;
        connection.sentEventBus->Release(event);
    }

    // ---- receiving ------------------------------------------------------

    void Host::UpdateReceive(int& budget)
    {
        Receive(budget);
        for (int i = 0; i < m_ConnectRequestCount; ++i)
            HandleConnectionMessage(m_ConnectRequests[i]);
        m_ConnectRequestCount = 0;
        HandleDisconnectionMessages();
        HandlePingMessages();
    }

    void Host::Update(int& budget, uint32_t awakeTimeout)
    {
        if (m_Socket && m_Socket->WaitForAvailableRecvData(long(awakeTimeout)))
            UpdateReceive(budget);
        UpdateSend();
    }

    void Host::Receive(int& budget)
    {
        if (!m_Socket)
            return;
        ReadDatagrams(budget);
        if (m_Simulator)
            HandleSimulatorDelayedPackets();
    }

    void Host::ReadDatagrams(int& budget)
    {
        while (budget > 0)
        {
            --budget;
            LanvoMemoryBuffer* buffer = m_Buses.receivedMessagesBus.Allocate();
            bool spare = buffer == nullptr;
            if (spare)
            {
                printf_console("Error: insufficient buffers number for received messages\n");
                buffer = m_SpareBuffer;
                if (!buffer)
                    return;
            }
            socklen_t addressLength = sizeof(buffer->address);
            size_t room = std::min<size_t>(size_t(m_MaxPacketSize), buffer->capacity);
            int read = m_Socket->Recv(buffer->Data(), room, reinterpret_cast<sockaddr*>(&buffer->address), &addressLength);
            if (read <= 0 || spare)
            {
                if (!spare)
                    DropBufferReference(buffer);
                if (read <= 0)
                    return;
                continue;
            }
            buffer->addressLength = addressLength;
            buffer->length = uint16_t(read);
            HandleIncomingPacket(buffer);
            DropBufferReference(buffer);
        }
    }

    void Host::HandleIncomingPacket(LanvoMemoryBuffer* buffer)
    {
        if (buffer->length <= 5)
        {
            printf_console("Warning: Received packet has size less than Packet header, possible hack attack\n");
            return;
        }
        uint16_t kind = ReadBE16(buffer->Data());
        if (kind == 0)
        {
            PresortSystemPacket(buffer);
            return;
        }
        if (kind >= m_ConnectionCount)
        {
            printf_console("Warning: wrong connectionId in received user packet\n");
            return;
        }
        NetConnection& connection = m_Connections[kind];
        if (m_Simulator && m_Simulator->AddReceivePacket(connection, buffer->Data(), buffer->length, buffer->address, buffer->addressLength))
            return;
        DeliverUserPacket(connection, buffer);
    }

    void Host::SetNetworkSimulator(uint32_t minTimeout, uint32_t maxTimeout, const HostTopology& topology)
    {
        uint32_t update = std::max<uint32_t>(topology.minUpdateTimeout, 1);
        m_Simulator.reset(new NetworkSimulator(topology.maxPacketSize, maxTimeout * topology.connectionCount / update,
                                               minTimeout, maxTimeout));
    }

    LanvoMemoryBuffer* Host::CopyToReceivedBuffer(const uint8_t* bytes, uint32_t length, const sockaddr_storage& from, uint32_t fromLength)
    {
        LanvoMemoryBuffer* buffer = m_Buses.receivedMessagesBus.Allocate();
        if (!buffer)
            return nullptr;
        if (length > buffer->capacity)
        {
            DropBufferReference(buffer);
            return nullptr;
        }
        memcpy(buffer->Data(), bytes, length);
        buffer->length = uint16_t(length);
        buffer->address = from;
        buffer->addressLength = fromLength;
        return buffer;
    }

    void Host::HandleSimulatorDelayedPackets()
    {
        uint32_t now = GetCurrentTimeStamp();
        while (SimulationPackets* slot = m_Simulator->GetPingPackets(now))
        {
            for (SimulatedPacket* packet = slot->First(); packet; packet = slot->Next(packet))
            {
                if (packet->connectionId >= m_ConnectionCount)
                    continue;
                NetConnection& connection = m_Connections[packet->connectionId];
                if (IsOutOfService(connection.State()))
                    continue;
                if (LanvoMemoryBuffer* buffer = CopyToReceivedBuffer(packet->Bytes(), packet->packetLength, packet->address, packet->addressLength))
                {
                    PresortPingPacket(connection, buffer);
                    DropBufferReference(buffer);
                }
            }
            m_Simulator->ReleasePackets(*slot);
        }
        while (SimulationPackets* slot = m_Simulator->GetReceivePackets(now))
        {
            for (SimulatedPacket* packet = slot->First(); packet; packet = slot->Next(packet))
            {
                if (packet->connectionId >= m_ConnectionCount)
                    continue;
                if (LanvoMemoryBuffer* buffer = CopyToReceivedBuffer(packet->Bytes(), packet->packetLength, packet->address, packet->addressLength))
                {
                    DeliverUserPacket(m_Connections[packet->connectionId], buffer);
                    DropBufferReference(buffer);
                }
            }
            m_Simulator->ReleasePackets(*slot);
        }
    }

    void Host::SendSimulatorDelayedPackets()
    {
        uint32_t now = GetCurrentTimeStamp();
        while (SimulationPackets* slot = m_Simulator->GetSendPackets(now))
        {
            for (SimulatedPacket* packet = slot->First(); packet; packet = slot->Next(packet))
                Send(packet->address, packet->addressLength, packet->Bytes(), packet->packetLength);
            m_Simulator->ReleasePackets(*slot);
        }
    }

    bool Host::Send(NetConnection& connection, const uint8_t* data, size_t length)
    {
        if (m_Simulator && length >= 7 && m_Simulator->AddSendPacket(connection, data, uint32_t(length)))
            return true;
        return Send(connection.address, connection.addressLength, data, length);
    }

    void Host::PresortSystemPacket(LanvoMemoryBuffer* buffer)
    {
        const uint8_t* data = buffer->Data();
        size_t length = buffer->length;
        uint8_t type = data[2];
        if (type == kBroadcastDiscovery)
        {
            HandleBroadcastPacket(buffer);
            return;
        }
        if (type == kRelayDisconnect && length == kRelayDisconnectReplySize)
        {
            HandleDisconnectionRelayMessage(buffer);
            return;
        }
        if (length <= kSystemHeaderSize && length != kRelayConnectReplySize)
        {
            printf_console("Warning: received system packet has size less than system message header, possible hack attack\n");
            return;
        }
        if (type == kRelayDisconnect)
        {
            printf_console("Log: malformed disconnection packet from relay come in\n");
            return;
        }
        if (type == kRelayConnect)
        {
            HandleConnectionRelayMessage(buffer);
            return;
        }
        SystemHeader header;
        if (!ReadSystemHeader(data, length, header))
            return;
        // A request shorter than its kind would be read past its end.
        size_t needed = type == kConnectRequest ? kConnectRequestSize
                      : type == kRelayedConnectRequest ? kRelayedConnectRequestSize
                      : type == kDisconnect ? kDisconnectSize : 0;
        if (length < needed)
        {
            printf_console("Warning: received system packet has size less than system message header, possible hack attack\n");
            return;
        }
        if (header.receiverConnectionId >= m_ConnectionCount)
        {
            printf_console("Warning: received system packet has wrong connection id\n");
            return;
        }
        NetConnection* connection = nullptr;
        if (header.receiverConnectionId != 0)
        {
            connection = &m_Connections[header.receiverConnectionId];
            if (IsOutOfService(connection->State()))
                return;
            if (connection->remoteSession != 0 && connection->remoteSession != header.session)
            {
                printf_console("Warning: received system packet belongs to wrong session\n");
                return;
            }
        }
        switch (type)
        {
            case kPing:
                if (!connection)
                    return;
                if (m_Simulator && m_Simulator->AddPingPacket(*connection, data, uint32_t(length), buffer->address, buffer->addressLength))
                    return;
                PresortPingPacket(*connection, buffer);
                return;
            case kDisconnect:
                if (connection && m_DisconnectRequestCount < kMaxDisconnectRequests)
                {
                    buffer->refCount.fetch_add(1, std::memory_order_seq_cst);
                    m_DisconnectRequests[m_DisconnectRequestCount++] = {connection, buffer};
                }
                return;
            case kConnectRequest:
            case kRelayedConnectRequest:
                if (m_ConnectRequestCount < kMaxConnectRequests)
                {
                    buffer->refCount.fetch_add(1, std::memory_order_seq_cst);
                    m_ConnectRequests[m_ConnectRequestCount++] = {nullptr, buffer};
                }
                return;
            default:
                printf_console("Warning: received unknown type of system request\n");
        }
    }

    void Host::HandleBroadcastPacket(LanvoMemoryBuffer* buffer)
    {
        if (buffer->length < kDiscoveryHeaderSize)
            return;
        uint8_t* data = buffer->Data();
        if (memcmp(data + 5, m_UserHost.Credentials(), VirtualUserHost::kCredentialSize) != 0)
        {
            printf_console("incoming broadcast packet has wrong credentials\n");
            return;
        }
        // The announced port, not the one the announcement left from.
        uint16_t port = ReadBE16(data + 3);
        if (buffer->address.ss_family == AF_INET)
            reinterpret_cast<sockaddr_in*>(&buffer->address)->sin_port = htons(port);
        else if (buffer->address.ss_family == AF_INET6)
            reinterpret_cast<sockaddr_in6*>(&buffer->address)->sin6_port = htons(port);
        UserMessageEvent* event = m_ReceivedEvents.Allocate();
        if (!event)
            return;
        buffer->refCount.fetch_add(1, std::memory_order_seq_cst);
        event->buffer = buffer;
        event->data = data + kDiscoveryHeaderSize;
        event->length = uint16_t(buffer->length - kDiscoveryHeaderSize);
        event->hostStamp = m_UserHost.GetHostStamp();
        event->hostId = m_UserHost.GetId();
        event->connectionId = 0;
        event->channelId = kConnectionStateChannel;
        if (!m_ReceivedEvents.Push(event))
            FreeReceivedEvent(event);
    }

    void Host::PresortPingPacket(NetConnection& connection, LanvoMemoryBuffer* buffer)
    {
        SystemHeader header;
        ReadSystemHeader(buffer->Data(), buffer->length, header);
        int32_t lost = 0;
        if (connection.replayProtector.IsPacketReplayed(header.packetId, lost))
        {
            printf_console("Warning: Packet has been already received, connection {%d}\n", int(connection.id));
            return;
        }
        lost = std::max(lost, 0);
        connection.stats.expectedPackets += uint32_t(lost + 1);
        connection.stats.lostPackets += lost;
        connection.lastReceiveTime = GetCurrentTimeStamp();
        if (buffer->length != kPingSize)
        {
            printf_console("Warning: malformed ping received\n");
            return;
        }
        if (m_PingCount >= kMaxPings || buffer->capacity < kPingSize + 4)
            return;
        // The local receive time rides behind the ping until it is handled.
        WriteBE32(buffer->Data() + kPingSize, GetCurrentTimeStamp());
        buffer->length = kPingSize + 4;
        buffer->refCount.fetch_add(1, std::memory_order_seq_cst);
        m_Pings[m_PingCount++] = {&connection, buffer};
    }

    void Host::HandleConnectionMessage(const PresortedMessage& entry)
    {
        LanvoMemoryBuffer* buffer = entry.buffer;
        ConnectRequest request;
        if (!ReadConnectRequest(buffer->Data(), buffer->length, request))
        {
            printf_console("Warning: received system packet has size less than system message header, possible hack attack\n");
            DropBufferReference(buffer);
            return;
        }
        uint16_t slot = m_UserHost.FindFreeSlot(0);
        if (slot == 0)
        {
            printf_console("Warning: no free slot for incoming connection\n");
            DropBufferReference(buffer);
            return;
        }
        NetConnection& connection = m_Connections[slot];
        uint8_t reason = kDisconnectNormal;
        if (request.libVersion != kLibVersion)
            reason = kDisconnectVersionMismatch;
        if (request.checksum != connection.config->checksum)
            reason = kDisconnectConfigMismatch;
        RelayNetworkUser relay;
        if (request.header.type == kRelayedConnectRequest)
        {
            relay.peerNodeId = request.ownNodeId;
            relay.ownNodeId = request.peerNodeId;
            relay.networkId = request.networkId;
            relay.state = kRelayReported;
        }
        if (reason != kDisconnectNormal)
        {
            connection.SetState(kConnectionFree);
            SendDisconnect(buffer->address, buffer->addressLength, relay.IsConnected() ? &relay : nullptr, 0,
                           request.header.senderConnectionId, 0, reason);
            DropBufferReference(buffer);
            return;
        }
        CleanupConnectionInterthreadEvents(connection);
        connection.lastReceiveTime = GetCurrentTimeStamp();
        connection.address = buffer->address;
        connection.addressLength = buffer->addressLength;
        if (relay.IsConnected())
        {
            connection.relay.peerNodeId = relay.peerNodeId;
            connection.relay.ownNodeId = relay.ownNodeId;
            connection.relay.networkId = relay.networkId;
            connection.relay.state = kRelayReported;
        }
        connection.remoteId = request.header.senderConnectionId;
        connection.remoteSession = request.header.session;
        DropBufferReference(buffer);
        SendPing(connection);
        if (!connection.IsInTimerList())
            m_Timer->AddPingTimer(connection, connection.config->MinUpdateTimeout, GetCurrentTimeStamp());
        connection.SetState(kConnectionAccepted);
    }

    void Host::HandleDisconnectionMessages()
    {
        for (int i = 0; i < m_DisconnectRequestCount; ++i)
        {
            NetConnection& connection = *m_DisconnectRequests[i].connection;
            DisconnectPacket packet;
            bool parsed = ReadDisconnect(m_DisconnectRequests[i].buffer->Data(), m_DisconnectRequests[i].buffer->length, packet);
            DropBufferReference(m_DisconnectRequests[i].buffer);
            uint8_t error = kNetErrOk;
            switch (parsed ? packet.reason : 0xFF)
            {
                case kDisconnectNormal: break;
                case kDisconnectNoResources: printf_console("Log: Connected peer has not got free resources\n"); error = kNetErrNoResources; break;
                case kDisconnectVersionMismatch: printf_console("Log: Library version mismatch\n"); error = kNetErrVersionMismatch; break;
                case kDisconnectConfigMismatch: printf_console("Log: Channel configuration mismatch\n"); error = kNetErrConfigMismatch; break;
                default: printf_console("Error: Hack attack in disconnect packet\n"); error = kNetErrBadMessage; break;
            }
            if (IsOutOfService(connection.State()))
                continue;
            connection.SetError(error);
            CloseConnection(connection);
        }
        m_DisconnectRequestCount = 0;
    }

    void Host::HandlePingMessages()
    {
        for (int i = 0; i < m_PingCount; ++i)
        {
            NetConnection& connection = *m_Pings[i].connection;
            LanvoMemoryBuffer* buffer = m_Pings[i].buffer;
            PingPacket ping;
            bool parsed = ReadPing(buffer->Data(), kPingSize, ping);
            uint32_t received = ReadBE32(buffer->Data() + kPingSize);
            DropBufferReference(buffer);
            if (!parsed || ping.echoedSession != connection.session || IsOutOfService(connection.State()))
                continue;
            const ConnectionConfig& config = *connection.config;
            int32_t state = connection.State();
            if (state == kConnectionConnecting || state == kConnectionAccepted)
            {
                connection.LeaveTimerList();
                if (connection.remoteId == 0)
                {
                    connection.remoteId = ping.header.senderConnectionId;
                    connection.remoteSession = ping.header.session;
                }
                SendPing(connection);
                m_Timer->AddPingTimer(connection, config.ReducedPingTimeout, GetCurrentTimeStamp());
                NotifyIncommingConnection(connection, ping.header.packetId);
            }
            ConnectionStats& stats = connection.stats;
            stats.remoteTime = ping.sentTime;
            stats.remoteTimeReceivedAt = received;
            if (ping.echoedTime != 0)
            {
                uint32_t elapsed = received - ping.echoedTime;
                uint32_t sample = elapsed > ping.echoDelay ? elapsed - ping.echoDelay : 0;
                stats.rtt = uint32_t(0.125 * sample + 0.875 * stats.rtt);
                if (sample <= stats.minRtt)
                {
                    stats.remoteTimeOffset = int32_t(received - sample / 2 - stats.remoteTime);
                    stats.minRtt = sample;
                }
            }
            stats.remoteOverflowDropRate = ping.overflowDropRate;
            stats.remoteNetworkDropRate = ping.networkDropRate;
            uint32_t interval = stats.sendInterval;
            uint32_t next;
            if (ping.overflowDropRate > config.OverflowDropThreshold || ping.networkDropRate > config.NetworkDropThreshold)
            {
                next = uint32_t(interval * 1.125);
                if (next == interval)
                    next = interval * 2;
            }
            else
                next = std::max<uint32_t>(uint32_t(interval * 0.875), config.MinUpdateTimeout);
            stats.sendInterval = next;
            if (next > config.DisconnectTimeout)
            {
                connection.SetError(kNetErrTimeout);
                CloseConnection(connection);
            }
        }
        m_PingCount = 0;
    }

    void Host::NotifyIncommingConnection(NetConnection& connection, uint16_t packetId)
    {
        if (connection.relay.IsConnected())
        {
            connection.headerSize = uint16_t(connection.headerSize + kRelayPrefixSize);
            connection.headerOffset = uint16_t(kRelayPrefixSize);
            connection.maxOverhead = uint16_t(connection.maxOverhead + kRelayPrefixSize);
        }
        connection.replayProtector.InitPacketId(packetId);
        connection.SetState(kConnectionConnected);
        PushConnectionStateEvent(connection);
    }

    void Host::PushConnectionStateEvent(NetConnection& connection)
    {
        UserMessageEvent* event = m_ReceivedEvents.Allocate();
        if (!event)
        {
            printf_console("Error: no free events for connection {%d} state\n", int(connection.id));
            return;
        }
        event->hostStamp = m_UserHost.GetHostStamp();
        event->hostId = m_UserHost.GetId();
        event->connectionId = connection.id;
        event->channelId = kConnectionStateChannel;
        if (!m_ReceivedEvents.Push(event))
            m_ReceivedEvents.Discard(event);
    }

    void Host::CloseForMalformed(NetConnection& connection)
    {
        connection.SetError(kNetErrBadMessage);
        CloseConnection(connection);
    }

    void Host::DeliverUserPacket(NetConnection& connection, LanvoMemoryBuffer* buffer)
    {
        const uint8_t* data = buffer->Data();
        size_t length = buffer->length;
        uint16_t packetId = ReadBE16(data + 2);
        int32_t state = connection.State();
        if (!AcceptsUserPackets(state))
            return;
        if (state == kConnectionAccepted)
            NotifyIncommingConnection(connection, uint16_t(packetId - 1));
        if (ReadBE16(data + 4) != connection.remoteSession)
        {
            printf_console("Warning: received user packet belongs to wrong session\n");
            return;
        }
        int32_t lost = 0;
        if (connection.replayProtector.IsPacketReplayed(packetId, lost))
        {
            printf_console("Warning: Packet has been already received, connection {%d}\n", int(connection.id));
            return;
        }
        lost = std::max(lost, 0);
        ConnectionStats& stats = connection.stats;
        stats.expectedPackets += uint32_t(lost + 1);
        stats.lostPackets += lost;
        stats.lostPacketsTotal += lost;
        connection.lastReceiveTime = GetCurrentTimeStamp();
        ++stats.receivedPackets;

        size_t body = length - 6;
        uint32_t ackKind = connection.config->AckKind;
        if (body > size_t(m_MaxPacketSize))
        {
            printf_console("Warning: received not well-formed packet, connection {%d} will be closed\n", int(connection.id));
            CloseForMalformed(connection);
            return;
        }
        if ((ackKind == 2 && body < 10) || (ackKind == 1 && body < 6))
        {
            printf_console("Warning: received packet too short to hold regular acks, connection {%d} will be closed\n", int(connection.id));
            CloseForMalformed(connection);
            return;
        }
        UserPacketHeader header;
        if (!ReadUserHeader(data, length, ackKind, header))
            return;
        if (ackKind != 0)
            UpdateConnectionAcks(connection, header.ackId, header.ackMask);
        DeliverMessages(connection, buffer, UserHeaderSize(ackKind));
    }

    bool Host::DeliverMessages(NetConnection& connection, LanvoMemoryBuffer* buffer, size_t offset)
    {
        const uint8_t* data = buffer->Data();
        size_t length = buffer->length;
        uint32_t delivered = 0;
        while (offset < length)
        {
            size_t remaining = length - offset;
            if (remaining < 3)
            {
                printf_console("Warning: not well formed packet received; connection. Possible hack attack, connection will be closed. Connection {%d}\n", int(connection.id));
                m_IncomingMessages += delivered;
                CloseForMalformed(connection);
                return false;
            }
            uint8_t channelIndex = data[offset];
            if (connection.channelCount == 0 || channelIndex > connection.lastChannel)
            {
                printf_console("Warning: Received packet contains message for non-existing channel. Possible hack attack, connection will be closed. Connection {%d}, channel {%d}\n",
                               int(connection.id), int(channelIndex));
                m_IncomingMessages += delivered;
                CloseForMalformed(connection);
                return false;
            }
            NetChannel& channel = connection.channels[channelIndex];
            uint32_t flags = channel.qos->flags;
            MessageHeader message;
            const uint8_t* payload = nullptr;
            size_t payloadLength = 0;
            // A length below the kind's header bytes or past the datagram is
            // refused before anything is read from it.
            if (!ReadMessage(data + offset, remaining, flags, message, payload, payloadLength))
            {
                printf_console("Warning: this packet is not well formed. Possible hack attack, connection will be closed. Connection {%d}\n", int(connection.id));
                m_IncomingMessages += delivered;
                CloseForMalformed(connection);
                return false;
            }
            offset += message.length;
            UserMessageEvent* event = m_ReceivedEvents.Allocate();
            if (!event)
            {
                connection.stats.receivedBytes += message.length;
                connection.stats.droppedBytes += message.length;
                continue;
            }
            connection.stats.receivedBytes += message.length;
            buffer->refCount.fetch_add(1, std::memory_order_seq_cst);
            event->buffer = buffer;
            event->data = const_cast<uint8_t*>(payload);
            event->length = uint16_t(payloadLength);
            event->combined = message.combined ? 1 : 0;
            event->hostStamp = m_UserHost.GetHostStamp();
            event->hostId = m_UserHost.GetId();
            event->connectionId = connection.id;
            event->channelId = channelIndex;
            if ((flags & kQosReliable) && !AcceptReliable(connection, message.reliableId))
            {
                FreeReceivedEvent(event);
                continue;
            }
            ++delivered;
            if (flags & kQosFragmented)
            {
                event->fragmentId = message.fragmentId;
                event->fragmentIndex = message.fragmentIndex;
                event->fragmentCount = message.fragmentCount;
            }
            DeliverEvent(connection, channel, event, message.sequence);
        }
        m_IncomingMessages += delivered;
        return true;
    }

    void Host::DeliverEvent(NetConnection& connection, NetChannel& channel, UserMessageEvent* event, uint8_t sequence)
    {
        uint32_t flags = channel.qos->flags;
        if (flags & kQosStateUpdate)
        {
            if (!LanvoGtrThen8(sequence, channel.lastReceivedSequence))
            {
                FreeReceivedEvent(event);
                return;
            }
            channel.lastReceivedSequence = sequence;
            DeliverStateUpdateEvent(event, connection, channel);
            return;
        }
        if ((flags & kQosSequenced) && (flags & kQosReliable) && channel.reorderBuffer)
        {
            ReorderBuffer& reorder = *channel.reorderBuffer;
            if (!reorder.started)
            {
                reorder.started = true;
                reorder.expected = 1;
            }
            {
                uint8_t ahead = uint8_t(sequence - reorder.expected);
                uint8_t position = uint8_t((reorder.head + ahead) % ReorderBuffer::kWindowSize);
                if (ahead >= ReorderBuffer::kWindowSize || reorder.slots[position])
                {
                    FreeReceivedEvent(event);
                    return;
                }
                reorder.slots[position] = event;
            }
            while (UserMessageEvent* ready = reorder.slots[reorder.head])
            {
                reorder.slots[reorder.head] = nullptr;
                ++reorder.expected;
                reorder.head = uint8_t((reorder.head + 1) % ReorderBuffer::kWindowSize);
                if (!m_ReceivedEvents.Push(ready))
                    FreeReceivedEvent(ready);
            }
            return;
        }
        if (flags & kQosSequenced)
        {
            if (!LanvoGtrThen8(sequence, channel.lastReceivedSequence))
            {
                FreeReceivedEvent(event);
                return;
            }
            channel.lastReceivedSequence = sequence;
        }
        if (!m_ReceivedEvents.Push(event))
            FreeReceivedEvent(event);
    }

    void Host::DeliverStateUpdateEvent(UserMessageEvent* event, NetConnection& connection, NetChannel& channel)
    {
        UserMessageEvent* older = LanvoAtomicExchangePointer(*channel.receivedStateSlot, event);
        if (older)
        {
            FreeReceivedEvent(older);
            return;
        }
        UserMessageEvent* notice = m_ReceivedEvents.Allocate();
        if (!notice)
            return;
        notice->hostStamp = m_UserHost.GetHostStamp();
        notice->hostId = m_UserHost.GetId();
        notice->connectionId = connection.id;
        notice->channelId = channel.index;
        if (!m_ReceivedEvents.Push(notice))
            m_ReceivedEvents.Discard(notice);
    }

    bool Host::AcceptReliable(NetConnection& connection, uint16_t reliableId)
    {
        uint32_t width = AckWindowWidth(connection.config->AckKind);
        uint64_t windowMask = width == 64 ? ~uint64_t(0) : 0xFFFFFFFFull;
        uint16_t last = connection.lastReliableReceived;
        uint16_t behind = uint16_t(last - reliableId);
        if (behind <= 32766)
        {
            if (behind >= width)
            {
                printf_console("Warning: receive reliable message older then window size\n");
                return false;
            }
            connection.ackPacing.ResetSendAckCounter();
            uint64_t bit = uint64_t(1) << behind;
            if (connection.receiveMask & bit)
                return false;
            connection.receiveMask |= bit;
            return true;
        }
        uint16_t ahead = uint16_t(reliableId - last);
        if (ahead >= width)
        {
            printf_console("Warning: receive reliable message younger than window size last was {%d} incoming is {%d}\n",
                           int(last), int(reliableId));
            return false;
        }
        connection.ackPacing.ResetSendAckCounter();
        // The ids that would leave the window must all have arrived.
        uint64_t leaving = (windowMask >> (width - ahead)) << (width - ahead) & windowMask;
        if ((connection.receiveMask & leaving) != leaving)
        {
            printf_console("Warning: not all old messages was acknowledged\n");
            return false;
        }
        connection.receiveMask = ((connection.receiveMask << ahead) | 1) & windowMask;
        connection.lastReliableReceived = reliableId;
        return true;
    }

    void Host::UpdateConnectionAcks(NetConnection& connection, uint16_t ackId, uint64_t mask)
    {
        uint16_t distance = uint16_t(connection.lastReliableSent - ackId);
        if (distance > 512)
        {
            printf_console("Warning: Incoming message has out of window acknowledged id; connection {%d} ack Id {%d} out Id {%d}\n",
                           int(connection.id), int(ackId), int(connection.lastReliableSent));
            return;
        }
        if (connection.config->AckKind == 1)
            mask &= 0xFFFFFFFFull;
        for (uint32_t j = 0; mask != 0 && distance + j < connection.sendWindow.Count(); ++j, mask >>= 1)
        {
            if (!(mask & 1))
                continue;
            if (UserMessageEvent* acknowledged = connection.sendWindow.AcknowledgeElem(distance + j))
            {
                LeaveResendList(*acknowledged);
                connection.sentMessagesBus->Release(acknowledged->buffer);
                acknowledged->buffer = nullptr;
            }
        }
        while (UserMessageEvent* done = connection.sendWindow.AdjustSize())
            connection.sentEventBus->Release(done);
    }

    // ---- closing --------------------------------------------------------

    void Host::CloseConnection(NetConnection& connection)
    {
        CleanupConnectionInternalEvents(connection);
        CleanupConnectionInterthreadEvents(connection);
        connection.Reset(GetCurrentTimeStamp());
        connection.SetState(kConnectionClosed);
        PushConnectionStateEvent(connection);
    }

    void Host::CleanupConnectionInternalEvents(NetConnection& connection)
    {
        if (connection.packet)
            m_Buses.sentPacketBus.Discard(connection.packet);
        connection.packet = nullptr;
        if (connection.pendingEvent)
            FreeSentEvent(connection, connection.pendingEvent);
        connection.pendingEvent = nullptr;
        connection.LeaveTimerList();
        for (uint32_t k = 0; k < connection.sendWindow.Capacity(); ++k)
        {
            if (UserMessageEvent* unacknowledged = connection.sendWindow.AcknowledgeElem(k))
            {
                LeaveResendList(*unacknowledged);
                connection.sentMessagesBus->Release(unacknowledged->buffer);
                unacknowledged->buffer = nullptr;
            }
        }
        while (UserMessageEvent* done = connection.sendWindow.AdjustSize())
            connection.sentEventBus->Release(done);
        for (uint32_t i = 0; i < connection.channelCount; ++i)
        {
            NetChannel& channel = connection.channels[i];
            if (UserMessageEvent* waiting = LanvoAtomicExchangePointer(*channel.outgoingStateSlot, static_cast<UserMessageEvent*>(nullptr)))
                FreeSentEvent(connection, waiting);
            if (channel.reorderBuffer)
                for (UserMessageEvent*& held : channel.reorderBuffer->slots)
                    if (held)
                    {
                        FreeReceivedEvent(held);
                        held = nullptr;
                    }
            channel.Init();
        }
    }

    void Host::CleanupConnectionInterthreadEvents(NetConnection& connection)
    {
        for (uint32_t i = 0; i < connection.channelCount; ++i)
            if (UserMessageEvent* waiting = LanvoAtomicExchangePointer(*connection.channels[i].outgoingStateSlot, static_cast<UserMessageEvent*>(nullptr)))
                FreeSentEvent(connection, waiting);
        if (connection.sendQueue)
            while (UserMessageEvent* queued = connection.sendQueue->ConsumerPopFront())
                FreeSentEvent(connection, queued);
    }

    // ---- sending --------------------------------------------------------

    void Host::UpdateSend()
    {
        HandleTimers();
        RelayHostUpdate();
        SendUpdate();
        if (m_Simulator)
            SendSimulatorDelayedPackets();
    }

    bool Host::Send(const sockaddr_storage& address, uint32_t addressLength, const uint8_t* data, size_t length)
    {
        if (length < 7)
            return true;
        if (!m_Socket)
            return false;
        return m_Socket->Send(data, length, reinterpret_cast<const sockaddr*>(&address), addressLength);
    }

    uint32_t Host::ResendTimeout(const NetConnection& connection, const NetChannel& channel) const
    {
        const ConnectionConfig& config = *connection.config;
        bool allCost = (channel.qos->flags & kQosAllCost) != 0;
        return ComputeRTO(config.ResendTimeout, connection.stats.sendInterval, config.AckDelay, connection.stats.rtt,
                          allCost, config.AllCostTimeout);
    }

    void Host::HandleTimers()
    {
        uint32_t now = GetCurrentTimeStamp();
        while (TimerSlot* slot = m_Timer->NextDueSlot(now))
        {
            while (TimedConnection* due = slot->PopConnecting())
            {
                NetConnection& connection = static_cast<NetConnection&>(*due);
                if (connection.State() == kConnectionConnecting)
                    DoConnect(connection);
            }
            while (TimedConnection* due = slot->PopPing())
            {
                NetConnection& connection = static_cast<NetConnection&>(*due);
                int32_t state = connection.State();
                if (!IsPinged(state) || IsOutOfService(state))
                    continue;
                const ConnectionConfig& config = *connection.config;
                if (LanvoGtrThen32(now, connection.lastReceiveTime + config.DisconnectTimeout)
                    || connection.stats.rtt > config.DisconnectTimeout)
                {
                    printf_console("Log: connection {%d} has been disconnected by timeout; address {%s}\n",
                                   int(connection.id), AddressText(connection).c_str());
                    connection.SetError(kNetErrTimeout);
                    CloseConnection(connection);
                    continue;
                }
                SendPing(connection);
                bool reduced = state == kConnectionAccepted || connection.stats.IsPingTimeoutReduced();
                m_Timer->AddPingTimer(connection, reduced ? config.ReducedPingTimeout : config.PingTimeout, now);
            }
            while (UserMessageEvent* event = slot->PopResend())
            {
                if (event->connectionId >= m_ConnectionCount)
                    continue;
                NetConnection& connection = m_Connections[event->connectionId];
                if (IsOutOfService(connection.State()))
                    continue;
                if (!connection.packet && !OpenPacket(connection))
                {
                    printf_console("Error: no free messages for send packet\n");
                    // Tried again soon rather than never.
                    m_Timer->AddRTOTimer(*event, connection.config->MinUpdateTimeout);
                    continue;
                }
                LanvoMemoryBuffer& packet = *connection.packet;
                if (packet.capacity - packet.length < event->length)
                {
                    m_Timer->AddRTOTimer(*event, connection.config->MinUpdateTimeout);
                    continue;
                }
                memcpy(packet.Data() + packet.length, event->data, event->length);
                packet.length = uint16_t(packet.length + event->length);
                m_Timer->AddRTOTimer(*event, ResendTimeout(connection, connection.channels[event->channelId]));
            }
        }
    }

    void Host::SendUpdate()
    {
        if (m_ConnectionCount == 0)
            return;
        uint32_t now = GetCurrentTimeStamp();
        for (uint32_t visit = 0; visit < m_ConnectionCount; ++visit)
        {
            m_SendCursor = uint16_t((m_SendCursor + 1) % m_ConnectionCount);
            if (m_SendCursor == 0)
                continue;  // The broadcast slot is never a connection.
            NetConnection& connection = m_Connections[m_SendCursor];
            switch (connection.State())
            {
                case kConnectionReported:
                    UpdateSendConnection(connection, now);
                    now = GetCurrentTimeStamp();
                    break;
                case kConnectionConnecting:
                    if (!connection.IsInTimerList())
                    {
                        CleanupConnectionInterthreadEvents(connection);
                        DoConnect(connection);
                    }
                    break;
                case kConnectionDisconnectRequested:
                    SendDisconnect(connection.address, connection.addressLength,
                                   connection.relay.IsConnected() ? &connection.relay : nullptr, connection.id,
                                   connection.remoteId, connection.session, kDisconnectNormal);
                    CloseConnection(connection);
                    break;
                default:
                    break;
            }
        }
    }

    bool Host::OpenPacket(NetConnection& connection)
    {
        LanvoMemoryBuffer* packet = m_Buses.sentPacketBus.Allocate();
        if (!packet)
            return false;
        packet->capacity = std::min<uint32_t>(packet->capacity, connection.config->PacketSize);
        packet->length = connection.headerSize;
        connection.packet = packet;
        return true;
    }

    void Host::UpdateSendConnection(NetConnection& connection, uint32_t now)
    {
        ConnectionStats& stats = connection.stats;
        if (LanvoGtrThen32(stats.nextSendTime, now))
            return;
        stats.nextSendTime += stats.sendInterval;
        // After an idle stretch the schedule restarts instead of bursting.
        if (LanvoGtrThen32(now, stats.nextSendTime))
            stats.nextSendTime = now + stats.sendInterval;
        if (!connection.packet && !OpenPacket(connection))
        {
            printf_console("Error: Cannot allocate new packet for sending\n");
            return;
        }
        for (;;)
        {
            UserMessageEvent* event = connection.pendingEvent;
            if (!event)
                event = connection.sendQueue ? connection.sendQueue->ConsumerPopFront() : nullptr;
            if (!event)
                break;
            connection.pendingEvent = event;
            if (event->channelId >= connection.channelCount)
            {
                connection.pendingEvent = nullptr;
                FreeSentEvent(connection, event);
                continue;
            }
            NetChannel& channel = connection.channels[event->channelId];
            if ((channel.qos->flags & kQosReliable) && connection.sendWindow.IsFull())
                break;
            if (!AddEventPayloadToPacket(event, connection, channel, now))
            {
                SendRegularPacket(connection);
                return;
            }
        }
        if (connection.packet->length > connection.headerSize
            || connection.ackPacing.ShouldSendAckAndReduceAckCounter(now, connection.config->AckDelay))
            SendRegularPacket(connection);
    }

    bool Host::AddEventPayloadToPacket(UserMessageEvent* event, NetConnection& connection, NetChannel& channel, uint32_t now)
    {
        uint32_t flags = channel.qos->flags;
        if (flags & kQosStateUpdate)
        {
            UserMessageEvent* newest = LanvoAtomicExchangePointer(*channel.outgoingStateSlot, static_cast<UserMessageEvent*>(nullptr));
            if (newest)
            {
                FreeSentEvent(connection, event);
                event = newest;
                connection.pendingEvent = newest;
            }
            else if (!event->buffer)
            {
                FreeSentEvent(connection, event);
                connection.pendingEvent = nullptr;
                return true;
            }
        }
        if (!connection.bandwidth.CanSend(now, event->length))
            return false;
        LanvoMemoryBuffer& packet = *connection.packet;
        uint32_t freeSpace = packet.capacity > packet.length ? packet.capacity - packet.length : 0;
        // Room is checked before combining, so a message that does not fit
        // leaves everything queued as it was.
        if (freeSpace < event->length)
            return false;
        if ((flags & kQosReliable) && connection.sendWindow.IsFull())
            return false;
        UserMessageEvent* next = nullptr;
        if (flags == kQosReliable && event->length <= connection.config->MaxCombinedReliableMessageSize)
            next = AddCombinedMessageEvent(freeSpace, event, connection);

        MessageHeader header;
        header.channel = channel.index;
        header.length = event->length;
        header.combined = event->combined != 0;
        if (flags & kQosReliable)
            header.reliableId = ++connection.lastReliableSent;
        header.fragmentId = event->fragmentId;
        header.fragmentIndex = event->fragmentIndex;
        header.fragmentCount = event->fragmentCount;
        if (flags & (kQosSequenced | kQosStateUpdate))
            header.sequence = ++channel.sendSequence;
        WriteMessageHeader(event->data, flags, header);
        memcpy(packet.Data() + packet.length, event->data, event->length);
        packet.length = uint16_t(packet.length + event->length);
        connection.pendingEvent = next;
        if (flags & kQosReliable)
        {
            connection.ackPacing.lastAckTime = now;
            connection.sendWindow.Add(event);
            m_Timer->AddRTOTimer(*event, ResendTimeout(connection, channel));
        }
        else
            FreeSentEvent(connection, event);
        return true;
    }

    UserMessageEvent* Host::AddCombinedMessageEvent(uint32_t freeSpace, UserMessageEvent* event, NetConnection& connection)
    {
        const ConnectionConfig& config = *connection.config;
        const uint32_t headerBytes = 5;
        const uint32_t width = uint32_t(CombinedElementLengthBytes(config.MaxCombinedReliableMessageSize));
        UserMessageEvent* next = connection.sendQueue ? connection.sendQueue->ConsumerPopFront() : nullptr;
        if (!next)
            return nullptr;
        if (next->channelId != event->channelId || !next->buffer
            || next->length + event->length + 2 * width > freeSpace)
            return next;
        // The message grows in its own buffer, which holds a whole packet.
        uint32_t limit = std::min<uint32_t>(freeSpace, event->buffer->capacity - uint32_t(event->data - event->buffer->Data()));
        if (event->length + width > limit)
            return next;
        uint8_t* data = event->data;
        uint32_t payload = event->length - headerBytes;
        memmove(data + headerBytes + width, data + headerBytes, payload);
        if (width == 2)
            WriteBE16(data + headerBytes, uint16_t(payload));
        else
            data[headerBytes] = uint8_t(payload);
        event->length = uint16_t(event->length + width);
        uint32_t remaining = limit - event->length;
        uint32_t appended = 0;
        while (next && next->channelId == event->channelId && next->buffer && next->length >= headerBytes
               && width + next->length - headerBytes <= remaining && appended < config.MaxCombinedReliableMessageCount)
        {
            uint32_t size = next->length - headerBytes;
            uint8_t* at = data + event->length;
            if (width == 2)
                WriteBE16(at, uint16_t(size));
            else
                at[0] = uint8_t(size);
            memcpy(at + width, next->data + headerBytes, size);
            event->length = uint16_t(event->length + width + size);
            remaining -= width + size;
            ++appended;
            FreeSentEvent(connection, next);
            next = connection.sendQueue->ConsumerPopFront();
        }
        event->combined = 1;
        return next;
    }

    bool Host::SendRegularPacket(NetConnection& connection)
    {
        LanvoMemoryBuffer* packet = connection.packet;
        if (!packet)
            return false;
        connection.bandwidth.AddPacketOverhead(connection.headerSize);
        UserPacketHeader header;
        header.connectionId = connection.remoteId;
        header.packetId = ++connection.packetId;
        header.session = connection.session;
        header.ackId = connection.lastReliableReceived;
        header.ackMask = connection.receiveMask;
        uint32_t ackKind = connection.config->AckKind;
        if (ackKind == 1)
            header.ackMask &= 0xFFFFFFFFull;
        WritePrefix(connection, packet->Data());
        WriteUserHeader(packet->Data() + connection.headerOffset, connection.headerSize, ackKind, header);
        ++connection.stats.sentPackets;
        bool sent = Send(connection, packet->Data(), packet->length);
        if (!sent)
            printf_console("Error: sent failed\n");
        m_Buses.sentPacketBus.Discard(packet);
        connection.packet = nullptr;
        return sent;
    }

    void Host::SendPing(NetConnection& connection)
    {
        LanvoMemoryBuffer* buffer = m_Buses.sentPacketBus.Allocate();
        if (!buffer)
            return;
        uint32_t now = GetCurrentTimeStamp();
        ConnectionStats& stats = connection.stats;
        PingPacket ping;
        ping.header.type = kPing;
        ping.header.packetId = ++connection.packetId;
        ping.header.session = connection.session;
        ping.header.senderConnectionId = connection.id;
        ping.header.receiverConnectionId = connection.remoteId;
        ping.sentTime = now;
        ping.echoedTime = stats.remoteTime;
        ping.echoDelay = now - stats.remoteTimeReceivedAt;
        stats.CalculateDropRate();
        ping.overflowDropRate = stats.overflowDropRate;
        ping.networkDropRate = stats.networkDropRate;
        ping.echoedSession = connection.remoteSession;
        stats.receivedPacketsLastInterval = stats.receivedPackets;
        stats.sentPacketsLastInterval = stats.sentPackets;
        stats.receivedPackets = 0;
        stats.sentPackets = 0;
        size_t prefix = WritePrefix(connection, buffer->Data());
        size_t length = prefix + WritePing(buffer->Data() + prefix, buffer->capacity - prefix, ping);
        Send(connection, buffer->Data(), length);
        m_Buses.sentPacketBus.Discard(buffer);
    }

    void Host::SendConnectToPeer(NetConnection& connection)
    {
        if (--connection.connectAttempts <= 0)
        {
            printf_console("Log: cannot connect after %d attempt address {%s}\n", int(connection.config->MaxConnectionAttempt),
                           AddressText(connection).c_str());
            connection.SetError(kNetErrTimeout);
            CloseConnection(connection);
            return;
        }
        LanvoMemoryBuffer* buffer = m_Buses.sentPacketBus.Allocate();
        if (buffer)
        {
            ConnectRequest request;
            bool relayed = connection.relay.IsConnected();
            request.header.type = relayed ? kRelayedConnectRequest : kConnectRequest;
            request.peerNodeId = connection.relay.peerNodeId;
            request.ownNodeId = connection.relay.ownNodeId;
            request.networkId = connection.relay.networkId;
            request.header.packetId = ++connection.packetId;
            request.header.session = connection.session;
            request.header.senderConnectionId = connection.id;
            request.header.receiverConnectionId = connection.remoteId;
            request.checksum = connection.config->checksum;
            size_t prefix = WritePrefix(connection, buffer->Data());
            size_t length = prefix + WriteConnectRequest(buffer->Data() + prefix, buffer->capacity - prefix, request);
            Send(connection, buffer->Data(), length);
            m_Buses.sentPacketBus.Discard(buffer);
        }
        m_Timer->AddConnectingTimer(connection, connection.config->ConnectTimeout, GetCurrentTimeStamp());
    }

    void Host::SendDisconnect(const sockaddr_storage& address, uint32_t addressLength, const RelayNetworkUser* relay,
                              uint16_t senderId, uint16_t receiverId, uint16_t session, uint8_t reason)
    {
        LanvoMemoryBuffer* buffer = m_Buses.sentPacketBus.Allocate();
        if (!buffer)
            return;
        DisconnectPacket packet;
        packet.header.type = kDisconnect;
        packet.header.packetId = 0;
        packet.header.session = session;
        packet.header.senderConnectionId = senderId;
        packet.header.receiverConnectionId = receiverId;
        packet.reason = reason;
        size_t prefix = relay ? WriteRelayPrefix(buffer->Data(), buffer->capacity, RelayPrefix{relay->peerNodeId, relay->ownNodeId}) : 0;
        size_t length = prefix + WriteDisconnect(buffer->Data() + prefix, buffer->capacity - prefix, packet);
        Send(address, addressLength, buffer->Data(), length);
        m_Buses.sentPacketBus.Discard(buffer);
    }

    size_t Host::WritePrefix(const NetConnection& connection, uint8_t* out) const
    {
        if (!connection.relay.IsConnected())
            return 0;
        return WriteRelayPrefix(out, kRelayPrefixSize, RelayPrefix{connection.relay.peerNodeId, connection.relay.ownNodeId});
    }

    void Host::DoConnect(NetConnection& connection)
    {
        if (connection.relay.state == kRelayConnecting)
            SendConnectToRelay(connection);
        else
            SendConnectToPeer(connection);
    }

    // ---- relay ----------------------------------------------------------

    void Host::RelayHostUpdate()
    {
        if (!m_RelayHost)
            return;
        RelayNetworkHost& relay = *m_RelayHost;
        uint32_t now = GetCurrentTimeStamp();
        int32_t state = relay.state.load(std::memory_order_seq_cst);
        if (state == kRelayConnecting)
        {
            if (now - relay.lastSendTime <= m_RelayConnectTimeout)
                return;
            if (relay.attemptsLeft == 0 || --relay.attemptsLeft == 0)
            {
                relay.state.store(kRelayDisconnected, std::memory_order_seq_cst);
                return;
            }
            relay.lastSendTime = now;
            uint8_t request[kRelayConnectRequestSize];
            RelayConnectRequest fields;
            fields.networkId = relay.networkId;
            fields.sourceId = relay.sourceId;
            fields.nodeId = relay.nodeId;
            fields.connectionId = 0;
            size_t length = WriteRelayConnectRequest(request, sizeof(request), fields);
            Send(relay.address, relay.addressLength, request, length);
        }
        else if (state == kRelayConnected || state == kRelayReported)
        {
            if (now - relay.lastSendTime <= m_RelayPingTimeout)
                return;
            relay.lastSendTime = now;
            uint8_t ping[kRelayHostPacketSize];
            size_t length = WriteRelayHostPacket(ping, sizeof(ping), kRelayPing, relay.hostNodeId);
            if (m_Socket)
                m_Socket->Send(ping, length, reinterpret_cast<const sockaddr*>(&relay.address), relay.addressLength);
        }
        else if (state == kRelayDisconnectRequested)
        {
            if (relay.hostNodeId != 0 && m_Socket)
            {
                uint8_t packet[kRelayHostPacketSize];
                size_t length = WriteRelayHostPacket(packet, sizeof(packet), kRelayDisconnect, relay.hostNodeId);
                m_Socket->Send(packet, length, reinterpret_cast<const sockaddr*>(&relay.address), relay.addressLength);
            }
            relay.state.store(kRelayDisconnected, std::memory_order_seq_cst);
        }
    }

    void Host::SendConnectToRelay(NetConnection& connection)
    {
        RelayNetworkUser& relay = connection.relay;
        if (relay.attemptsLeft == 0 || --relay.attemptsLeft == 0)
        {
            printf_console("Log: cannot connect to relay server after %d attempt to address {%s}\n",
                           int(connection.config->MaxConnectionAttempt), AddressText(connection).c_str());
            connection.SetError(kNetErrTimeout);
            CloseConnection(connection);
            return;
        }
        uint8_t request[kRelayConnectRequestSize];
        RelayConnectRequest fields;
        fields.networkId = relay.networkId;
        fields.sourceId = relay.sourceId;
        fields.nodeId = relay.nodeId;
        fields.connectionId = connection.id;
        size_t length = WriteRelayConnectRequest(request, sizeof(request), fields);
        Send(connection, request, length);
        m_Timer->AddConnectingTimer(connection, connection.config->RelayConnectTimeout, GetCurrentTimeStamp());
    }

    void Host::HandleConnectionRelayMessage(LanvoMemoryBuffer* buffer)
    {
        RelayConnectReply reply;
        if (!ReadRelayConnectReply(buffer->Data(), buffer->length, reply))
        {
            printf_console("Log: malformed connection packet from relay come in\n");
            return;
        }
        if (reply.connectionId == 0)
        {
            if (!m_RelayHost || m_RelayHost->state.load(std::memory_order_seq_cst) != kRelayConnecting)
                return;
            if (reply.error != 0)
            {
                printf_console("Error: host connection request failed with error code {%d}\n", int(reply.error));
                m_RelayHost->state.store(kRelayDisconnected, std::memory_order_seq_cst);
            }
            else if (reply.nodeA != reply.nodeB)
            {
                printf_console("Error: host connection request failed host nodeid assignment\n");
                m_RelayHost->state.store(kRelayDisconnected, std::memory_order_seq_cst);
            }
            else
            {
                m_RelayHost->hostNodeId = reply.nodeA;
                m_RelayHost->state.store(kRelayConnected, std::memory_order_seq_cst);
            }
            return;
        }
        if (reply.connectionId >= m_ConnectionCount)
        {
            printf_console("Log: malformed connection packet from relay come in, connection id is not in the allowed range\n");
            return;
        }
        NetConnection& connection = m_Connections[reply.connectionId];
        if (reply.error != 0)
        {
            printf_console("Error: relay connection request for connection {%d} failed with error code {%d}\n",
                           int(reply.connectionId), int(reply.error));
            if (!IsOutOfService(connection.State()))
                CloseConnection(connection);
            return;
        }
        RelayNetworkUser& relay = connection.relay;
        if (relay.state == kRelayReported)
            return;
        if (relay.state != kRelayConnecting)
        {
            printf_console("Error: receive relay packet for connection {%d} which in the wrong state {%d}\n",
                           int(reply.connectionId), int(relay.state));
            return;
        }
        relay.peerNodeId = reply.nodeB;
        if (relay.ownNodeId == 0)
            relay.ownNodeId = reply.nodeA;
        relay.state = kRelayReported;
    }

    void Host::HandleDisconnectionRelayMessage(LanvoMemoryBuffer* buffer)
    {
        uint64_t networkId = 0;
        if (!ReadRelayDisconnectReply(buffer->Data(), buffer->length, networkId))
        {
            printf_console("Log: malformed disconnection packet from relay come in\n");
            return;
        }
        if (!m_RelayHost)
            return;
        int32_t state = m_RelayHost->state.load(std::memory_order_seq_cst);
        if (state != kRelayConnected && state != kRelayReported)
        {
            printf_console("Log: host has been already disconnected\n");
            return;
        }
        if (networkId != m_RelayHost->networkId)
        {
            printf_console("Log: disconnection packet for network {%llX} doesn't match host network {%llX}\n",
                           (unsigned long long)networkId, (unsigned long long)m_RelayHost->networkId);
            return;
        }
        m_RelayHost->state.store(kRelayDisconnected, std::memory_order_seq_cst);
    }
}
