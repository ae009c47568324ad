// The send path of the network half: timers, the send pass, combining,
// resends and the packets it builds.
#include "Runtime/Networking/LanvoHost.h"
#include "Runtime/Network/UdpSocket.h"
#include "Runtime/Networking/LanvoByteOrder.h"
#include "Runtime/Networking/LanvoChannelRecords.h"
#include "Runtime/Networking/LanvoCommunicationBuses.h"
#include "Runtime/Networking/LanvoErrors.h"
#include "Runtime/Networking/LanvoInternalConfig.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Networking/LanvoWireFormat.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstring>

namespace Lanvo
{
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
                                   int(connection.id), connection.AddressText().c_str());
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
                           connection.AddressText().c_str());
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
}
