// The manager's internal calls between peers: receipt and dispatch by name,
// and sending to one player or to every player of a group.
#include "Runtime/Network/NetworkManager.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkInternalCall.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstring>

using namespace legacynet;

// Reads an internal call, takes its handler by name, and sends such calls out. A message that
// doesn't parse or has an unknown name is logged and dropped. A call without a timestamp gets the
// local time, so handlers always receive seconds. On the way out, SendInternalCall,
// SendInternalCallToServer and BroadcastInternalCall all end in SendInternalCallTo, the one place
// that decides between the direct route and the proxy.
void NetworkManager::MsgInternalCall(const Packet& packet, const SystemAddress& sender)
{
    InternalCallMessage message;
    std::string error;
    if (!ReadInternalCall(packet.data.data(), packet.data.size(), message, error))
    {
        NetworkError("Dropped an internal call of " + std::to_string(packet.data.size()) + " bytes from " + sender.ToString(true) +
                     ": " + error);
        return;
    }
    BitStream parameters;
    OpenParameters(message, parameters);
    const double timestamp = message.timestampMs >= 0 ? double(message.timestampMs) / 1000.0 : double(legacynet::GetTime()) / 1000.0;
    if (message.name == kRPCNetworkInstantiate)
        RPCNetworkInstantiate(parameters, sender, timestamp);
    else if (message.name == kRPCRequestViewIDBatch)
        RPCRequestViewIDBatch(sender);
    else if (message.name == kRPCReceiveViewIDBatch)
        RPCReceiveViewIDBatch(parameters, sender);
    else if (message.name == kRPCNetworkDestroy)
        RPCNetworkDestroy(parameters, sender);
    else
        NetworkError("Dropped the unknown internal call '" + message.name + "' from " + sender.ToString(true));
}

bool NetworkManager::SendInternalCall(const char* name, const BitStream& parameters, const PlayerTable& target,
                                      const uint64_t* timestampMs)
{
    return SendInternalCallTo(name, parameters, target.playerAddress, target.relayed, timestampMs);
}

// Needs no player entry, just m_ServerAddress. Passing false for relayed is right for a client:
// SendInternalCallTo checks m_UseProxy itself.
bool NetworkManager::SendInternalCallToServer(const char* name, const BitStream& parameters, const uint64_t* timestampMs)
{
    return SendInternalCallTo(name, parameters, m_ServerAddress, false, timestampMs);
}

bool NetworkManager::SendInternalCallTo(const char* name, const BitStream& parameters, const SystemAddress& address, bool relayed,
                                        const uint64_t* timestampMs)
{
    // The proxy passes what follows the address on to it: a server's
    // relayed player, or the server of a client that connected through it.
    const bool throughProxy = relayed || (m_PeerType == kClient && m_UseProxy);
    BitStream out;
    if (throughProxy)
    {
        // The message type and the final address have to precede the call, since the packet itself
        // goes to the proxy. Without a proxy the stream starts directly with the internal call.
        out.Write<unsigned char>(relayed ? kMsgProxyToClient : kMsgProxyToServer);
        address.Write(out);
    }
    WriteInternalCall(out, name, parameters, timestampMs);
    // Reports whether the send was accepted; logging a failure is left to the callers.
    return SendReliable(out.GetData(), out.GetNumberOfBytesUsed(), throughProxy ? m_ProxyAddress : address);
}

void NetworkManager::BroadcastInternalCall(const char* name, const BitStream& parameters, const SystemAddress& except,
                                           const uint64_t* timestampMs, unsigned group)
{
    // A copy: a failed send may not change whom the rest reach.
    const std::vector<PlayerTable> players = m_Players;
    for (const PlayerTable& player : players)
    {
        // The player's own entry decides, from the excepted address and the group, whether it is
        // served.
        if (!player.TakesBroadcast(except, group))
            continue;
        // A failure is logged and the loop goes on, so one unreachable player does not keep the
        // call from the rest.
        if (!SendInternalCall(name, parameters, player, timestampMs))
            NetworkError(std::string("Couldn't send RPC function '") + name + (player.relayed ? "' through proxy\n" : "'\n"));
    }
}
