// The relay client of the network half: host registration with its pings
// and disconnect, connection registration and the relay's replies.
#include "Runtime/Networking/LanvoHost.h"
#include "Runtime/Network/SocketAddress.h"
#include "Runtime/Network/UdpSocket.h"
#include "Runtime/Networking/LanvoErrors.h"
#include "Runtime/Networking/LanvoInternalConfig.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Networking/LanvoWireFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Lanvo
{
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
                           int(connection.config->MaxConnectionAttempt), connection.AddressText().c_str());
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

    namespace
    {
        // Relay replies carry no session: only the relay server's own address
        // may register, refuse or drop a connection.
        bool FromRelayServer(const LanvoMemoryBuffer& buffer, const sockaddr_storage& relay, uint32_t relayLength)
        {
            if (SameSocketAddress(reinterpret_cast<const sockaddr*>(&buffer.address), socklen_t(buffer.addressLength),
                                  reinterpret_cast<const sockaddr*>(&relay), socklen_t(relayLength)))
                return true;
            printf_console("Warning: relay packet from {%s}, which is not the relay server, dropped\n",
                           ConvertAddressToString(reinterpret_cast<const sockaddr*>(&buffer.address),
                                                  socklen_t(buffer.addressLength)).c_str());
            return false;
        }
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
            if (!FromRelayServer(*buffer, m_RelayHost->address, m_RelayHost->addressLength))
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
        // A relayed connection's address is its relay server's.
        if (!FromRelayServer(*buffer, connection.address, connection.addressLength))
            return;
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
        if (!FromRelayServer(*buffer, m_RelayHost->address, m_RelayHost->addressLength))
            return;
        if (networkId != m_RelayHost->networkId)
        {
            printf_console("Log: disconnection packet for network {%llX} doesn't match host network {%llX}\n",
                           (unsigned long long)networkId, (unsigned long long)m_RelayHost->networkId);
            return;
        }
        m_RelayHost->state.store(kRelayDisconnected, std::memory_order_seq_cst);
    }
}
