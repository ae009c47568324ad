/*
 * Runs one ENet host that a test drives by hand: each Service call takes the waiting events, sends
 * an offer on connect and answers a hello with a welcome. The peer welcomed last is the one that
 * Close and the acknowledgement checks look at, through ENet's own command lists. No thread runs
 * here, so between calls to Service or Close nothing is sent, repeated or read.
 */
#include "Platform/LegacyNetKit/testing/BareKitServer.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitHandshake.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include <enet/enet.h>
#include <enet/time.h>

namespace legacynet
{
namespace
{
enum
{
    // Channel ids start at 0, so id 2 needs the host to have at least three channels.
    kKitChannel = 2,
    kChannels = 3,
    kSlots = 4
};

void SendHandshake(ENetPeer* peer, const KitHandshake& message)
{
    BitStream stream;
    WriteKitHandshake(stream, message);
    ENetPacket* packet = enet_packet_create(stream.GetData(), stream.GetNumberOfBytesUsed(), ENET_PACKET_FLAG_RELIABLE);
    // ENet owns the packet once it is queued; after a failed send it is still ours and would leak.
    if (packet != nullptr && enet_peer_send(peer, kKitChannel, packet) != 0)
        enet_packet_destroy(packet);
}

const ENetOutgoingCommand* FirstUnacknowledged(ENetPeer* peer)
{
    if (peer == nullptr || enet_list_empty(&peer->sentReliableCommands))
        return nullptr;
    return static_cast<const ENetOutgoingCommand*>(enet_list_front(&peer->sentReliableCommands));
}
}

BareKitServer::BareKitServer()
{
    if (enet_initialize() != 0)
        return;
    ENetAddress bind;
    bind.host = ENET_HOST_ANY;
    // Port 0 lets the system choose; the number it chose is read back from the socket below.
    bind.port = 0;
    m_Host = enet_host_create(&bind, kSlots, kChannels, 0, 0);
    ENetAddress bound;
    if (m_Host != nullptr && enet_socket_get_address(m_Host->socket, &bound) == 0)
        m_Port = bound.port;
}

BareKitServer::~BareKitServer()
{
    if (m_Host != nullptr)
        enet_host_destroy(m_Host);
    enet_deinitialize();
}

SystemAddress BareKitServer::Address() const
{
    SystemAddress address;
    address.SetFromText("127.0.0.1", m_Port);
    return address;
}

void BareKitServer::Service()
{
    if (m_Host == nullptr)
        return;
    ENetEvent event;
    while (enet_host_service(m_Host, &event, 0) > 0)
    {
        if (event.type == ENET_EVENT_TYPE_CONNECT)
        {
            KitHandshake offer;
            offer.kind = kKitOffer;
            SendHandshake(event.peer, offer);
        }
        if (event.type != ENET_EVENT_TYPE_RECEIVE)
            continue;
        KitHandshake hello;
        if (event.channelID == kKitChannel && ParseKitHandshake(event.packet->data, event.packet->dataLength, hello) &&
            hello.kind == kKitHello)
        {
            SendHandshake(event.peer, KitHandshake(kKitWelcome, 77, std::string()));
            m_Welcomed = event.peer;
            ++m_Welcomes;
        }
        enet_packet_destroy(event.packet);
    }
}

bool BareKitServer::AllAcknowledged() const
{
    // A command moves from the outgoing list to the sent list when it goes out, so both must be
    // empty.
    return m_Welcomed != nullptr && enet_list_empty(&m_Welcomed->outgoingCommands) &&
           FirstUnacknowledged(m_Welcomed) == nullptr;
}

void BareKitServer::Close()
{
    if (m_Welcomed == nullptr)
        return;
    enet_peer_disconnect(m_Welcomed, ID_DISCONNECTION_NOTIFICATION);
    // The disconnect is only queued. A flush sends it without reading, so an acknowledgement stays
    // unseen until Service runs.
    enet_host_flush(m_Host);
}

bool BareKitServer::CloseNoticeRepeatIsDue() const
{
    const ENetOutgoingCommand* notice = FirstUnacknowledged(m_Welcomed);
    // The command byte also carries flag bits, which the mask removes before the comparison.
    return notice != nullptr &&
           (notice->command.header.command & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_DISCONNECT &&
           ENET_TIME_DIFFERENCE(enet_time_get(), notice->sentTime) >= notice->roundTripTimeout;
}
}
