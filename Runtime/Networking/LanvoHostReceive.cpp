// The receive path of the network half: datagrams sorted into system and
// user packets, the handshake, disconnects, pings, acknowledgements and the
// delivery of messages as events.
#include "Runtime/Networking/LanvoHost.h"
#include "Runtime/Network/SocketAddress.h"
#include "Runtime/Network/UdpSocket.h"
#include "Runtime/Networking/LanvoByteOrder.h"
#include "Runtime/Networking/LanvoChannelRecords.h"
#include "Runtime/Networking/LanvoCommunicationBuses.h"
#include "Runtime/Networking/LanvoErrors.h"
#include "Runtime/Networking/LanvoHandshakeAdmission.h"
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
        // Only kind 2 gives a 64-wide window. Kind 0, whose packets carry no acks, still gets 32
        // here, because AcceptReliable uses the width to tell repeated reliable messages from new
        // ones.
        uint32_t AckWindowWidth(uint32_t ackKind) { return ackKind == 2 ? 64 : 32; }
    }

    // Fresh datagrams are read before the packets the simulator held back. Without a socket
    // neither step runs.
    void Host::Receive(int& budget)
    {
        if (!m_Socket)
            return;
        ReadDatagrams(budget);
        if (m_Simulator)
            HandleSimulatorDelayedPackets();
    }

    // The loop holds one reference to each buffer it allocates and drops it once the packet has
    // been handled. Code that needs the bytes for longer, such as a queue entry or an event
    // pointing into them, takes a reference of its own first.
    void Host::ReadDatagrams(int& budget)
    {
        while (budget > 0)
        {
            // Charged before the read, so a read that finds nothing costs one too. When the budget
            // runs out, the remaining datagrams wait in the socket for the next call.
            --budget;
            LanvoMemoryBuffer* buffer = m_Buses.receivedMessagesBus.Allocate();
            // With the pool empty the datagram is still read, into the spare buffer, and thrown
            // away, so the loop keeps draining the socket until it is empty or the budget is
            // spent. Without a spare buffer the datagram stays where it is.
            bool spare = buffer == nullptr;
            if (spare)
            {
                printf_console("Error: insufficient buffers number for received messages\n");
                buffer = m_SpareBuffer;
                if (!buffer)
                    return;
            }
            socklen_t addressLength = sizeof(buffer->address);
            // The read is bounded by both the packet size and the buffer, so a buffer smaller than
            // the configured packet size is not overrun.
            size_t room = std::min<size_t>(size_t(m_MaxPacketSize), buffer->capacity);
            int read = m_Socket->Recv(buffer->Data(), room, reinterpret_cast<sockaddr*>(&buffer->address), &addressLength);
            // The spare buffer belongs to the host and serves again for the next read, so its
            // reference is not dropped here. An empty or failed read ends the loop; a read into
            // the spare buffer moves on to the next datagram.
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

    // The first two bytes, big-endian, choose the path: 00 00 marks a system packet, and 00 07 is
    // a user packet for local connection 7.
    void Host::HandleIncomingPacket(LanvoMemoryBuffer* buffer)
    {
        // At least six bytes are needed, because DeliverUserPacket reads the packet id at offset 2
        // and the session at offset 4 without a length check of its own.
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
        // Zero has already left as a system packet, so the ids that pass are 1 to
        // m_ConnectionCount - 1. With no connections assigned, every id is refused before the
        // array is touched.
        if (kind >= m_ConnectionCount)
        {
            printf_console("Warning: wrong connectionId in received user packet\n");
            return;
        }
        NetConnection& connection = m_Connections[kind];
        // When the simulator takes the packet, it is not delivered now.
        if (m_Simulator && m_Simulator->AddReceivePacket(connection, buffer->Data(), buffer->length, buffer->address, buffer->addressLength))
            return;
        DeliverUserPacket(connection, buffer);
    }

    // Sorts by the type byte at offset 2. Discovery and relay packets are handled at once, while
    // pings, disconnects and connect requests are put into fixed arrays, each entry with its own
    // buffer reference, and handled after the reading.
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
        // The relay's reply is recognised by its exact size, ahead of the general minimum below. A
        // relay disconnect of another size that passes that minimum is reported as malformed.
        if (type == kRelayDisconnect && length == kRelayDisconnectReplySize)
        {
            HandleDisconnectionRelayMessage(buffer);
            return;
        }
        // The size of a relay connect reply is exempt from the minimum, so that such a reply
        // reaches its branch below.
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
        // Pings have no minimum here; PresortPingPacket demands their exact size.
        if (length < needed)
        {
            printf_console("Warning: received system packet has size less than system message header, possible hack attack\n");
            return;
        }
        // Must come before the array is indexed. Id 0 is valid and means that the sender names no
        // connection of ours, which is enough for a connect request but not for a ping or a
        // disconnect.
        if (header.receiverConnectionId >= m_ConnectionCount)
        {
            printf_console("Warning: received system packet has wrong connection id\n");
            return;
        }
        NetConnection* connection = nullptr;
        if (header.receiverConnectionId != 0)
        {
            connection = &m_Connections[header.receiverConnectionId];
            // A slot out of service ignores system packets, with one exception: a ping that echoes
            // a cookie. AdmitAnsweredCookie then binds the slot to the sender, so the session
            // check below passes and the same ping goes on to the queue like any other.
            if (IsOutOfService(connection->State()) && !(type == kPing && AdmitAnsweredCookie(*connection, *buffer)))
                return;
            // A remote session of 0 means the peer's session is not known yet, so whichever
            // session comes is let through. Once it is set, packets from an earlier or foreign
            // session stop here.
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
                // A disconnect beyond the array's capacity is dropped, and its buffer goes back
                // with the reading loop's reference.
                if (connection && m_DisconnectRequestCount < kMaxDisconnectRequests)
                {
                    buffer->refCount.fetch_add(1, std::memory_order_seq_cst);
                    m_DisconnectRequests[m_DisconnectRequestCount++] = {connection, buffer};
                }
                return;
            case kConnectRequest:
            case kRelayedConnectRequest:
                // The entry carries no connection: a slot is chosen only when
                // HandleConnectionMessage has judged the request.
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

    // Passes another host's announcement to the user as an event. The layout read here is the port
    // at offset 3 and the credentials from offset 5, with the user's data after the header.
    void Host::HandleBroadcastPacket(LanvoMemoryBuffer* buffer)
    {
        // Also keeps the payload length below from wrapping: a packet of exactly the header size
        // gives a payload of 0 bytes.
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
        // The port is written into the buffer's own address, which travels with the event. An
        // address of another family is left as it came.
        if (buffer->address.ss_family == AF_INET)
            reinterpret_cast<sockaddr_in*>(&buffer->address)->sin_port = htons(port);
        else if (buffer->address.ss_family == AF_INET6)
            reinterpret_cast<sockaddr_in6*>(&buffer->address)->sin6_port = htons(port);
        UserMessageEvent* event = m_ReceivedEvents.Allocate();
        // The extra reference is not taken until there is an event to own it, so nothing has to be
        // undone here.
        if (!event)
            return;
        buffer->refCount.fetch_add(1, std::memory_order_seq_cst);
        event->buffer = buffer;
        event->data = data + kDiscoveryHeaderSize;
        event->length = uint16_t(buffer->length - kDiscoveryHeaderSize);
        event->hostStamp = m_UserHost.GetHostStamp();
        event->hostId = m_UserHost.GetId();
        // Connection id 0 sets a discovery event apart from a change of connection state, which
        // uses the same channel but names a real connection and brings no buffer.
        event->connectionId = 0;
        event->channelId = kConnectionStateChannel;
        if (!m_ReceivedEvents.Push(event))
            FreeReceivedEvent(event);
    }

    // Does the part of ping handling that depends on arrival: the replay check, the loss counts
    // and the receive time. The contents wait for HandlePingMessages.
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
        // A negative gap counts as none, so a packet adds at least itself to the expected ones.
        // With lost at 2, expectedPackets grows by 3 and lostPackets by 2.
        lost = std::max(lost, 0);
        connection.stats.expectedPackets += uint32_t(lost + 1);
        connection.stats.lostPackets += lost;
        connection.lastReceiveTime = GetCurrentTimeStamp();
        if (buffer->length != kPingSize)
        {
            printf_console("Warning: malformed ping received\n");
            return;
        }
        // The buffer must have room for four bytes more than the ping itself. A ping that finds
        // the array full is dropped, though it has already been counted.
        if (m_PingCount >= kMaxPings || buffer->capacity < kPingSize + 4)
            return;
        // The local receive time rides behind the ping until it is handled.
        WriteBE32(buffer->Data() + kPingSize, GetCurrentTimeStamp());
        // Taking the time on arrival keeps the wait in the queue out of the round trip that
        // HandlePingMessages computes. The length now covers the added time, so the parser there
        // is given kPingSize instead.
        buffer->length = kPingSize + 4;
        buffer->refCount.fetch_add(1, std::memory_order_seq_cst);
        m_Pings[m_PingCount++] = {&connection, buffer};
    }

    // Answers one queued connect request with a ping, a cookie, a disconnect or silence. Each way
    // out drops the queue's reference exactly once, and only after the last use of the buffer's
    // address.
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
        uint16_t repeated = 0;
        // Entry 0 is no connection, and the special connections have the ids just after it. With
        // 11 entries and 2 special ones, 8 slots remain, ids 3 to 10.
        const int slots = int(m_ConnectionCount) - 1 - int(m_UserHost.GetTopology().specialCount);
        const bool relayed = request.header.type == kRelayedConnectRequest;
        switch (HandshakeAdmission::Judge(m_Connections, m_ConnectionCount, slots, buffer->address, relayed,
                                          request.header.senderConnectionId, request.header.session, repeated))
        {
            case HandshakeAdmission::kRepeated:
                // Our ping was lost or is on its way: answer again.
                SendPing(m_Connections[repeated]);
                DropBufferReference(buffer);
                return;
            case HandshakeAdmission::kTooManyPending:
            case HandshakeAdmission::kTooManyFromSource:
                // The request's bytes are credited before AnswerWithCookie asks the same limiter
                // for the size of a ping. Addresses of this machine bypass the limiter in both
                // places.
                if (!HandshakeAdmission::IsLocalMachine(buffer->address))
                    m_CookieReplies.Credit(uint32_t(buffer->length));
                // A relayed peer is reached only through its relay: no cookie.
                if (relayed || !AnswerWithCookie(request, *buffer))
                    ++m_RefusedConnectRequests;
                DropBufferReference(buffer);
                return;
            case HandshakeAdmission::kSourceHoldsItsShare:
                // Told, not left to time out: the rest of the slots are kept
                // for other addresses. A disconnect is shorter than the
                // request it answers.
                ++m_RefusedConnectRequests;
                // A relayed peer gets no disconnect here, and another remote address gets one only
                // while the limiter has a token for it. The sender id and session are 0 because no
                // slot stands behind the message.
                if (!relayed && (HandshakeAdmission::IsLocalMachine(buffer->address) ||
                                 m_CookieReplies.Take(buffer->address, GetCurrentTimeStamp())))
                    SendDisconnect(buffer->address, buffer->addressLength, nullptr, 0,
                                   request.header.senderConnectionId, 0, kDisconnectNoResources);
                DropBufferReference(buffer);
                return;
            case HandshakeAdmission::kAdmit:
                break;
        }
        // 0 can stand for "none" because it is never the id of a connection.
        uint16_t slot = m_UserHost.FindFreeSlot(0);
        if (slot == 0)
        {
            printf_console("Warning: no free slot for incoming connection\n");
            DropBufferReference(buffer);
            return;
        }
        NetConnection& connection = m_Connections[slot];
        // The request is checked against the settings of the chosen slot, so a slot has to be
        // found first.
        const uint8_t reason = RefusalReason(request, connection);
        RelayNetworkUser relay;
        // The node ids change sides: the sender's own node is our peer. A request with own node 5
        // and peer node 9 is stored as peer 5, own 9.
        if (request.header.type == kRelayedConnectRequest)
        {
            relay.peerNodeId = request.ownNodeId;
            relay.ownNodeId = request.peerNodeId;
            relay.networkId = request.networkId;
            relay.state = kRelayReported;
        }
        if (reason != kDisconnectNormal)
        {
            // Gives the slot back for another request; nothing of this peer has been bound to it
            // yet.
            connection.SetState(kConnectionFree);
            SendDisconnect(buffer->address, buffer->addressLength, relay.IsConnected() ? &relay : nullptr, 0,
                           request.header.senderConnectionId, 0, reason);
            DropBufferReference(buffer);
            return;
        }
        // The address, the remote ids and the relay fields must all be in place before SendPing,
        // which builds and addresses its packet from the connection.
        BindToPeer(connection, *buffer, request.header.senderConnectionId, request.header.session);
        if (relay.IsConnected())
        {
            connection.relay.peerNodeId = relay.peerNodeId;
            connection.relay.ownNodeId = relay.ownNodeId;
            connection.relay.networkId = relay.networkId;
            connection.relay.state = kRelayReported;
        }
        // The address and ids have been copied into the connection and the request was parsed into
        // a local, so the datagram is no longer needed.
        DropBufferReference(buffer);
        SendPing(connection);
        MarkAccepted(connection);
    }

    void Host::BindToPeer(NetConnection& connection, const LanvoMemoryBuffer& buffer, uint16_t remoteId,
                          uint16_t remoteSession)
    {
        CleanupConnectionInterthreadEvents(connection);
        connection.lastReceiveTime = GetCurrentTimeStamp();
        connection.address = buffer.address;
        connection.addressLength = buffer.addressLength;
        // Later packets are held against this session: PresortSystemPacket compares it for system
        // packets and DeliverUserPacket for user packets.
        connection.remoteId = remoteId;
        connection.remoteSession = remoteSession;
    }

    // The state is written last, since it is what tells the user half about the slot; everything
    // else must be ready by then. The slot becomes connected with the peer's first valid ping or
    // with a user packet that arrives earlier.
    void Host::MarkAccepted(NetConnection& connection)
    {
        // A connection already in the timer list keeps its entry and is not linked in a second
        // time.
        if (!connection.IsInTimerList())
            m_Timer->AddPingTimer(connection, connection.config->MinUpdateTimeout, GetCurrentTimeStamp());
        connection.SetState(kConnectionAccepted);
    }

    // kDisconnectNormal here means that nothing speaks against the request. The checksum is
    // compared first, so a peer that differs in both settings and version is told about the
    // settings.
    uint8_t Host::RefusalReason(const ConnectRequest& request, const NetConnection& connection) const
    {
        if (request.checksum != connection.config->checksum)
            return kDisconnectConfigMismatch;
        if (request.libVersion != kLibVersion)
            return kDisconnectVersionMismatch;
        return kDisconnectNormal;
    }

    // Offers a free slot without reserving it: the slot stays free, and nothing about the peer is
    // stored in it until the cookie comes back to AdmitAnsweredCookie. True means the request has
    // been dealt with, which includes a disconnect and the case where no send buffer was left.
    bool Host::AnswerWithCookie(const ConnectRequest& request, const LanvoMemoryBuffer& buffer)
    {
        const uint16_t first = uint16_t(m_UserHost.GetTopology().specialCount + 1);
        // Also keeps span above 0, which the modulo below needs.
        if (first >= m_ConnectionCount)
            return false;
        const uint16_t span = uint16_t(m_ConnectionCount - first);
        uint16_t slot = 0;
        for (uint16_t step = 0; step < span && slot == 0; ++step)
        {
            // The search starts at the cursor and wraps within the ordinary slots. With first 3,
            // span 8 and the cursor at 6, the candidates are 9, 10, 3, 4 and so on.
            const uint16_t candidate = uint16_t(first + (m_NextCookieSlot + step) % span);
            if (m_Connections[candidate].State() == kConnectionFree)
                slot = candidate;
        }
        if (slot == 0)
            return false;
        // Each answer is a datagram to an address that may not have asked.
        const uint32_t now = GetCurrentTimeStamp();
        // Asked only once a free slot is known, so a request that could not be answered anyway
        // uses up none of the address's allowance.
        if (!HandshakeAdmission::IsLocalMachine(buffer.address) &&
            !m_CookieReplies.TakeAnswer(buffer.address, now, uint32_t(kPingSize)))
            return false;
        // The next answer names another slot, so that peers answered at
        // the same time rarely meet on one.
        m_NextCookieSlot = uint16_t((slot - first + 1) % span);
        // A peer with the wrong settings is told now rather than after a round of cookies. The
        // disconnect takes the place of the ping that the limiter has just allowed.
        const NetConnection& connection = m_Connections[slot];
        const uint8_t reason = RefusalReason(request, connection);
        if (reason != kDisconnectNormal)
        {
            SendDisconnect(buffer.address, buffer.addressLength, nullptr, 0, request.header.senderConnectionId, 0,
                           reason);
            return true;
        }
        // The cookie is tied to the address, the peer's id and session, the slot and the time. It
        // travels in the session and sent time of an ordinary ping, and the peer returns both as
        // echoedSession and echoedTime.
        const HandshakeCookie::Reply reply = m_Cookie.For(buffer.address, request.header.senderConnectionId,
                                                          request.header.session, slot, now);
        LanvoMemoryBuffer* out = m_Buses.sentPacketBus.Allocate();
        if (!out)
            return true;
        PingPacket ping;
        ping.header.type = kPing;
        ping.header.packetId = reply.packetId;
        ping.header.session = reply.session;
        // Naming the slot as the sender makes the peer address its next ping to it.
        ping.header.senderConnectionId = slot;
        ping.header.receiverConnectionId = request.header.senderConnectionId;
        ping.sentTime = reply.sentTime;
        // A peer running this code drops a ping that does not echo its own session, as
        // HandlePingMessages does.
        ping.echoedSession = request.header.session;
        const size_t length = WritePing(out->Data(), out->capacity, ping);
        // Sent straight to the address: there is no connection whose simulator settings or relay
        // prefix could apply. The packet is not kept for a resend, so its buffer goes back at
        // once.
        Send(buffer.address, buffer.addressLength, out->Data(), length);
        m_Buses.sentPacketBus.Discard(out);
        return true;
    }

    // Runs while datagrams are being sorted. The tests go from cheap to costly, and the slot is
    // left unchanged until the cookie has matched, the address has room and the claim on the slot
    // has succeeded.
    bool Host::AdmitAnsweredCookie(NetConnection& connection, LanvoMemoryBuffer& buffer)
    {
        PingPacket ping;
        // Special connections are never given away like this, and a slot that is no longer free is
        // left to its holder.
        if (connection.id <= m_UserHost.GetTopology().specialCount || connection.State() != kConnectionFree ||
            !ReadPing(buffer.Data(), buffer.length, ping))
            return false;
        // A peer's first answer echoes no time yet; its next ping does.
        if (ping.echoedTime == 0)
            return false;
        const uint32_t now = GetCurrentTimeStamp();
        const bool limited = !HandshakeAdmission::IsLocalMachine(buffer.address);
        // This only looks for a token; one is spent further down, when an echo fails to match.
        // Correct echoes therefore cost nothing, but an address that has run out is refused before
        // its cookie is even checked.
        if (limited && !m_FailedEchoes.HasToken(buffer.address, now))
            return false;
        HandshakeCookie::Reply reply;
        if (!m_Cookie.Matches(buffer.address, ping.header.senderConnectionId, ping.header.session, connection.id,
                              ping.echoedSession, ping.echoedTime, now, reply))
        {
            if (limited)
                m_FailedEchoes.Take(buffer.address, now);
            return false;
        }
        // A matching echo shows that the peer really receives at this address, and the reply
        // limiter is told so.
        if (limited)
            m_CookieReplies.NoteEchoed(buffer.address, now);
        // May close another handshake, so it must not run before the cookie has matched.
        if (!MakeRoomForProvenPeer(buffer.address))
            return false;
        // The user half may be taking the same free slot for a connect.
        int32_t expected = kConnectionFree;
        // Free becomes preparing in one atomic step. If the user half was quicker, the exchange
        // fails and the ping is ignored.
        if (!connection.state->compare_exchange_strong(expected, kConnectionPreparing))
            return false;
        BindToPeer(connection, buffer, ping.header.senderConnectionId, ping.header.session);
        // The slot takes on the session and packet id that the cookie ping already showed the
        // peer. Without that session, HandlePingMessages would reject this very ping, whose
        // echoedSession is the cookie's, and the peer would reject our later packets.
        connection.session = reply.session;
        connection.packetId = reply.packetId;
        MarkAccepted(connection);
        // The echo was our cookie, not a time: no round trip is measured from it.
        PingPacket unechoed = ping;
        // Written back into the buffer because the same datagram goes on to PresortPingPacket.
        // HandlePingMessages takes an echoed time of 0 as "no sample".
        unechoed.echoedTime = 0;
        WritePing(buffer.Data(), buffer.length, unechoed);
        return true;
    }

    bool Host::MakeRoomForProvenPeer(const sockaddr_storage& from)
    {
        if (!HandshakeAdmission::HasConnectedShare(false))
            return true;
        // Counted as in HandleConnectionMessage, so that both judge an address by the same number
        // of slots.
        const int slots = int(m_ConnectionCount) - 1 - int(m_UserHost.GetTopology().specialCount);
        const HandshakeAdmission::SourceHoldings holdings = HandshakeAdmission::HoldingsOf(m_Connections,
                                                                                           m_ConnectionCount, from);
        const int share = HandshakeAdmission::PerSourceLimit(slots);
        // Connected peers never give way. With a share of 4, an address with 4 connected is
        // refused, while one with 2 connected and 2 pending loses its stalest handshake. Past this
        // test a full share includes at least one pending slot, so there is one to close.
        if (holdings.connected >= share)
            return false;
        // A peer that proved its address takes the place of an open
        // handshake from there that never answered.
        if (holdings.connected + holdings.pending >= share)
            CloseConnection(m_Connections[holdings.stalestPending]);
        return true;
    }

    void Host::HandleDisconnectionMessages()
    {
        for (int i = 0; i < m_DisconnectRequestCount; ++i)
        {
            NetConnection& connection = *m_DisconnectRequests[i].connection;
            DisconnectPacket packet;
            bool parsed = ReadDisconnect(m_DisconnectRequests[i].buffer->Data(), m_DisconnectRequests[i].buffer->length, packet);
            // The values needed are in packet by now, so the buffer can go before any of the
            // branches below.
            DropBufferReference(m_DisconnectRequests[i].buffer);
            uint8_t error = kNetErrOk;
            // A packet that could not be parsed is given 0xFF so that it falls into the default
            // case and closes the connection as a bad message.
            switch (parsed ? packet.reason : 0xFF)
            {
                case kDisconnectNormal: break;
                case kDisconnectNoResources: printf_console("Log: Connected peer has not got free resources\n"); error = kNetErrNoResources; break;
                case kDisconnectVersionMismatch: printf_console("Log: Library version mismatch\n"); error = kNetErrVersionMismatch; break;
                case kDisconnectConfigMismatch: printf_console("Log: Channel configuration mismatch\n"); error = kNetErrConfigMismatch; break;
                default: printf_console("Error: Hack attack in disconnect packet\n"); error = kNetErrBadMessage; break;
            }
            // An earlier entry of this queue may already have closed the same connection, for
            // instance when the peer sent its disconnect twice.
            if (IsOutOfService(connection.State()))
                continue;
            // Recorded before closing, as in CloseForMalformed, so that the reason is in place
            // when the connection goes down. A normal disconnect records kNetErrOk.
            connection.SetError(error);
            CloseConnection(connection);
        }
        m_DisconnectRequestCount = 0;
    }

    // Completes open handshakes, measures the round trip and clock offset, and adapts the send
    // interval to the drop rates the peer reports. Entries were checked for replay when queued, so
    // only what can have changed since is checked again.
    void Host::HandlePingMessages()
    {
        for (int i = 0; i < m_PingCount; ++i)
        {
            NetConnection& connection = *m_Pings[i].connection;
            LanvoMemoryBuffer* buffer = m_Pings[i].buffer;
            PingPacket ping;
            bool parsed = ReadPing(buffer->Data(), kPingSize, ping);
            // Both this time and the ping are copied out before the buffer is released.
            uint32_t received = ReadBE32(buffer->Data() + kPingSize);
            DropBufferReference(buffer);
            // A ping must echo our current session, which excludes one meant for an earlier use of
            // the slot. The state is read again because a connection can have been closed after
            // its ping was queued.
            if (!parsed || ping.echoedSession != connection.session || IsOutOfService(connection.State()))
                continue;
            const ConnectionConfig& config = *connection.config;
            int32_t state = connection.State();
            // Covers both directions: connecting when we asked, accepted when the peer did.
            if (state == kConnectionConnecting || state == kConnectionAccepted)
            {
                // Leaves the list first because the handshake's timer is replaced by one with the
                // reduced ping timeout.
                connection.LeaveTimerList();
                // When we asked, the peer's id and session become known only with its first ping.
                // An accepted slot already has them from BindToPeer.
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
            // 0 means the peer had no time of ours to echo yet, or that AdmitAnsweredCookie
            // cleared it.
            if (ping.echoedTime != 0)
            {
                // The unsigned difference stays right when the clock wraps. The time the peer held
                // our stamp is taken off: stamped at 1000, back at 1080, held for 20 gives a
                // sample of 60. A previous rtt of 100 then becomes 0.125 * 60 + 0.875 * 100 = 95.
                uint32_t elapsed = received - ping.echoedTime;
                uint32_t sample = elapsed > ping.echoDelay ? elapsed - ping.echoDelay : 0;
                stats.rtt = uint32_t(0.125 * sample + 0.875 * stats.rtt);
                // The offset is renewed only by a sample at least as short as the best so far,
                // where assuming equal travel times errs least. Received at 1080 with a sample of
                // 60, the ping left at about 1050 local time; if it says 5000, the offset is
                // -3950, to be added to remote time.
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
            // One rate above its threshold is enough to slow sending by an eighth; otherwise it
            // speeds up by an eighth, down to MinUpdateTimeout. An interval of 100 becomes 112 or
            // 87.
            if (ping.overflowDropRate > config.OverflowDropThreshold || ping.networkDropRate > config.NetworkDropThreshold)
            {
                next = uint32_t(interval * 1.125);
                // Below 8 the added eighth is lost in truncation: 7 * 1.125 gives 7 again.
                // Doubling to 14 keeps the interval growing.
                if (next == interval)
                    next = interval * 2;
            }
            else
                next = std::max<uint32_t>(uint32_t(interval * 0.875), config.MinUpdateTimeout);
            stats.sendInterval = next;
            // A link so lossy that its interval has grown past the disconnect timeout is treated
            // as timed out.
            if (next > config.DisconnectTimeout)
            {
                connection.SetError(kNetErrTimeout);
                CloseConnection(connection);
            }
        }
        m_PingCount = 0;
    }

    // Makes the connection usable and tells the user. It must run once per connection, because the
    // relay sizes are added to the fields; both callers in this path call it only from the
    // handshake states, which it ends.
    void Host::NotifyIncommingConnection(NetConnection& connection, uint16_t packetId)
    {
        if (connection.relay.IsConnected())
        {
            connection.headerSize = uint16_t(connection.headerSize + kRelayPrefixSize);
            connection.headerOffset = uint16_t(kRelayPrefixSize);
            connection.maxOverhead = uint16_t(connection.maxOverhead + kRelayPrefixSize);
        }
        // Packet ids are judged from here on. HandlePingMessages passes the id of the ping it has
        // just handled, DeliverUserPacket the id before its packet's.
        connection.replayProtector.InitPacketId(packetId);
        connection.SetState(kConnectionConnected);
        // Pushed after the state is set, so a user who reacts to the event finds the connection
        // connected.
        PushConnectionStateEvent(connection);
    }

    void Host::PushConnectionStateEvent(NetConnection& connection)
    {
        UserMessageEvent* event = m_ReceivedEvents.Allocate();
        if (!event)
        {
            // Only the notice is lost; the state word has already changed.
            printf_console("Error: no free events for connection {%d} state\n", int(connection.id));
            return;
        }
        event->hostStamp = m_UserHost.GetHostStamp();
        event->hostId = m_UserHost.GetId();
        event->connectionId = connection.id;
        event->channelId = kConnectionStateChannel;
        // No buffer was attached, so the event is discarded without the reference handling of
        // FreeReceivedEvent.
        if (!m_ReceivedEvents.Push(event))
            m_ReceivedEvents.Discard(event);
    }

    void Host::CloseForMalformed(NetConnection& connection)
    {
        connection.SetError(kNetErrBadMessage);
        CloseConnection(connection);
    }

    // Checks a user packet in the order state, session, replay and size, then applies its acks and
    // delivers its messages. Its header is the connection id, packet id and session, two bytes
    // each, followed by the acks if the connection uses them.
    void Host::DeliverUserPacket(NetConnection& connection, LanvoMemoryBuffer* buffer)
    {
        const uint8_t* data = buffer->Data();
        size_t length = buffer->length;
        uint16_t packetId = ReadBE16(data + 2);
        int32_t state = connection.State();
        if (!AcceptsUserPackets(state))
            return;
        // A user packet can overtake the ping that would have completed the handshake, so it
        // completes it instead. Passing the id before its own lets this packet pass the replay
        // check below; id 0 wraps to 65535.
        if (state == kConnectionAccepted)
            NotifyIncommingConnection(connection, uint16_t(packetId - 1));
        // Comes before the replay check, so a packet of another session leaves the replay window
        // and the loss counts alone.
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

        // Cannot wrap, since HandleIncomingPacket turns away packets of five bytes or fewer.
        size_t body = length - 6;
        uint32_t ackKind = connection.config->AckKind;
        if (body > size_t(m_MaxPacketSize))
        {
            printf_console("Warning: received not well-formed packet, connection {%d} will be closed\n", int(connection.id));
            CloseForMalformed(connection);
            return;
        }
        // Kind 2 needs a 2-byte ack id and an 8-byte mask, 10 bytes; kind 1 has a 4-byte mask and
        // needs 6.
        if ((ackKind == 2 && body < 10) || (ackKind == 1 && body < 6))
        {
            printf_console("Warning: received packet too short to hold regular acks, connection {%d} will be closed\n", int(connection.id));
            CloseForMalformed(connection);
            return;
        }
        UserPacketHeader header;
        if (!ReadUserHeader(data, length, ackKind, header))
            return;
        // Applied before the messages are read, so the acks count even if a malformed message then
        // closes the connection.
        if (ackKind != 0)
            UpdateConnectionAcks(connection, header.ackId, header.ackMask);
        DeliverMessages(connection, buffer, UserHeaderSize(ackKind));
    }

    // Wraps the counted version so that the refusals are logged once, whichever of its returns is
    // taken.
    bool Host::DeliverMessages(NetConnection& connection, LanvoMemoryBuffer* buffer, size_t offset)
    {
        ReliableRefusals refusals;
        const bool delivered = DeliverMessagesCounted(connection, buffer, offset, refusals);
        refusals.Log();
        return delivered;
    }

    void Host::ReliableRefusals::Log() const
    {
        if (older == 1)
            printf_console("Warning: receive reliable message older then window size\n");
        else if (older > 1)
            printf_console("Warning: receive reliable message older then window size, %d messages of one packet\n",
                           older);
        // The ids shown are those of the first message refused for this reason, also when there
        // were several.
        if (younger == 1)
            printf_console(
                "Warning: receive reliable message younger than window size last was {%d} incoming is {%d}\n",
                int(youngerLast), int(youngerId));
        else if (younger > 1)
            printf_console(
                "Warning: receive reliable message younger than window size last was {%d} incoming is {%d}, %d "
                "messages of one packet\n",
                int(youngerLast), int(youngerId), younger);
        if (gaps == 1)
            printf_console("Warning: not all old messages was acknowledged\n");
        else if (gaps > 1)
            printf_console("Warning: not all old messages was acknowledged, %d messages of one packet\n", gaps);
    }

    // Walks the messages packed into one datagram. Payloads are not copied: each event points into
    // the buffer and holds a reference to it, so the datagram lives until its last event is freed.
    // Messages ahead of a malformed one stay delivered and are counted before the connection is
    // closed.
    bool Host::DeliverMessagesCounted(NetConnection& connection, LanvoMemoryBuffer* buffer, size_t offset,
                                      ReliableRefusals& refusals)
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
                CountIncoming(delivered);
                CloseForMalformed(connection);
                return false;
            }
            uint8_t channelIndex = data[offset];
            // The count is tested as well because index 0 is never greater than lastChannel, so a
            // connection without channels would let it through.
            if (connection.channelCount == 0 || channelIndex > connection.lastChannel)
            {
                printf_console("Warning: Received packet contains message for non-existing channel. Possible hack attack, connection will be closed. Connection {%d}, channel {%d}\n",
                               int(connection.id), int(channelIndex));
                CountIncoming(delivered);
                CloseForMalformed(connection);
                return false;
            }
            NetChannel& channel = connection.channels[channelIndex];
            // The local channel's flags decide which header fields are read, so both ends need the
            // same channel settings; the checksum in RefusalReason compares them during the
            // handshake.
            uint32_t flags = channel.qos->flags;
            MessageHeader message;
            const uint8_t* payload = nullptr;
            size_t payloadLength = 0;
            // A length below the kind's header bytes or past the datagram is
            // refused before anything is read from it.
            if (!ReadMessage(data + offset, remaining, flags, message, payload, payloadLength))
            {
                printf_console("Warning: this packet is not well formed. Possible hack attack, connection will be closed. Connection {%d}\n", int(connection.id));
                CountIncoming(delivered);
                CloseForMalformed(connection);
                return false;
            }
            // Advanced before the branches that continue, or the loop would read the same message
            // again.
            offset += message.length;
            UserMessageEvent* event = m_ReceivedEvents.Allocate();
            // Decided before AcceptReliable, so a reliable message dropped here is not marked as
            // received and is not acknowledged; the peer can send it again.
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
            // Refused messages, repeats among them, release the event and the reference taken
            // above. They do not count as delivered.
            if ((flags & kQosReliable) && !AcceptReliable(connection, message.reliableId, refusals))
            {
                FreeReceivedEvent(event);
                continue;
            }
            ++delivered;
            // Fragments go on as separate events with their place in the whole; they are not
            // joined here.
            if (flags & kQosFragmented)
            {
                event->fragmentId = message.fragmentId;
                event->fragmentIndex = message.fragmentIndex;
                event->fragmentCount = message.fragmentCount;
            }
            DeliverEvent(connection, channel, event, message.sequence);
        }
        CountIncoming(delivered);
        return true;
    }

    // Takes over the event: on each path it is pushed, stored or freed, so the caller must not use
    // it afterwards. The channel's flags choose between newest only, strict order, no going back,
    // and plain delivery.
    void Host::DeliverEvent(NetConnection& connection, NetChannel& channel, UserMessageEvent* event, uint8_t sequence)
    {
        uint32_t flags = channel.qos->flags;
        if (flags & kQosStateUpdate)
        {
            // A state no newer than the last one taken is dropped, repeats included.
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
            // The first number expected on a channel is 1, whichever message arrives first. If 2
            // comes first, it waits for 1.
            if (!reorder.started)
            {
                reorder.started = true;
                reorder.expected = 1;
            }
            {
                // The 8-bit difference carries across the wrap: with 254 expected, sequence 1 is 3
                // ahead. A number already passed comes out large, 9 with 10 expected as 255, and
                // is refused as outside the window. An occupied slot means a repeat.
                uint8_t ahead = uint8_t(sequence - reorder.expected);
                uint8_t position = uint8_t((reorder.head + ahead) % ReorderBuffer::kWindowSize);
                if (ahead >= ReorderBuffer::kWindowSize || reorder.slots[position])
                {
                    FreeReceivedEvent(event);
                    return;
                }
                reorder.slots[position] = event;
            }
            // Hands over the run of messages that is now complete and stops at the first gap. Head
            // and expected advance together, so the head slot always stands for the expected
            // number. With 2 and 3 waiting, the arrival of 1 releases all three.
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
        // Without a reorder buffer nothing is held back: a late message is dropped, and a gap is
        // simply skipped.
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

    // Keeps just the newest state in a one-place slot and queues an event without data that tells
    // the user to look there. If updates 5, 6 and 7 arrive before the user looks, there is one
    // notice and the slot holds 7.
    void Host::DeliverStateUpdateEvent(UserMessageEvent* event, NetConnection& connection, NetChannel& channel)
    {
        // Must be atomic because the slot is shared with the user half. An older event coming back
        // means it was not collected yet and its notice is still due, so a second one is not
        // needed.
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

    // Records a reliable id in the receive window and returns true only for one not seen before.
    // Bit 0 of receiveMask stands for lastReliableReceived and bit n for the id n before it.
    bool Host::AcceptReliable(NetConnection& connection, uint16_t reliableId, ReliableRefusals& refusals)
    {
        uint32_t width = AckWindowWidth(connection.config->AckKind);
        uint64_t windowMask = width == 64 ? ~uint64_t(0) : 0xFFFFFFFFull;
        uint16_t last = connection.lastReliableReceived;
        // The 16-bit difference works across the wrap: with last at 2, id 65535 is 3 behind.
        // Differences above 32766 are read as ids ahead.
        uint16_t behind = uint16_t(last - reliableId);
        if (behind <= 32766)
        {
            // Too old for a bit in the mask, so it can no longer be told whether it came before.
            if (behind >= width)
            {
                ++refusals.older;
                return false;
            }
            // Done for repeats too: a message sent again suggests that the peer has not seen our
            // ack for it.
            connection.ackPacing.ResetSendAckCounter();
            uint64_t bit = uint64_t(1) << behind;
            if (connection.receiveMask & bit)
                return false;
            connection.receiveMask |= bit;
            return true;
        }
        uint16_t ahead = uint16_t(reliableId - last);
        // Besides bounding the jump, this keeps the shift counts below between 1 and width - 1.
        if (ahead >= width)
        {
            if (refusals.younger++ == 0)
            {
                refusals.youngerLast = last;
                refusals.youngerId = reliableId;
            }
            return false;
        }
        connection.ackPacing.ResetSendAckCounter();
        // The ids that would leave the window must all have arrived.
        uint64_t leaving = (windowMask >> (width - ahead)) << (width - ahead) & windowMask;
        // With a width of 32 and an id 3 ahead, bits 29 to 31 would be shifted out. If one of them
        // is clear, its message would later be refused as too old and lost, so the new message is
        // refused instead and left unacknowledged.
        if ((connection.receiveMask & leaving) != leaving)
        {
            ++refusals.gaps;
            return false;
        }
        // With last at 10 and id 13 arriving, the mask moves up by 3 and bit 0 is set for 13. Bits
        // 1 and 2 stay clear for 12 and 11, which may still arrive.
        connection.receiveMask = ((connection.receiveMask << ahead) | 1) & windowMask;
        connection.lastReliableReceived = reliableId;
        return true;
    }

    // Applies the peer's acks to the send window, whose index 0 is the last reliable id sent. Mask
    // bit j stands for ackId - j. With 20 sent last, ackId 18 and mask 101 in binary, ids 18 and
    // 16 are acknowledged, at indexes 2 and 4.
    void Host::UpdateConnectionAcks(NetConnection& connection, uint16_t ackId, uint64_t mask)
    {
        uint16_t distance = uint16_t(connection.lastReliableSent - ackId);
        // Catches acks for ids never sent as well: with 20 sent last, ackId 21 gives a distance of
        // 65535.
        if (distance > 512)
        {
            printf_console("Warning: Incoming message has out of window acknowledged id; connection {%d} ack Id {%d} out Id {%d}\n",
                           int(connection.id), int(ackId), int(connection.lastReliableSent));
            return;
        }
        if (connection.config->AckKind == 1)
            mask &= 0xFFFFFFFFull;
        // Ends when no set bits are left or the window is exhausted, so bits for ids already gone
        // from the window have no effect.
        for (uint32_t j = 0; mask != 0 && distance + j < connection.sendWindow.Count(); ++j, mask >>= 1)
        {
            if (!(mask & 1))
                continue;
            // The buffer is released as soon as its message is acknowledged, but the event keeps
            // its place in the window. It has to leave the resend list first, and the cleared
            // pointer keeps the buffer from being released a second time.
            if (UserMessageEvent* acknowledged = connection.sendWindow.AcknowledgeElem(distance + j))
            {
                LeaveResendList(*acknowledged);
                connection.sentMessagesBus->Release(acknowledged->buffer);
                acknowledged->buffer = nullptr;
            }
        }
        // Events go back to the pool only when the window gives them up, which may be later than
        // their own ack.
        while (UserMessageEvent* done = connection.sendWindow.AdjustSize())
            connection.sentEventBus->Release(done);
    }
}
