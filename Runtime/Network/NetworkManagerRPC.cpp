// The manager's RPC routes and the server's RPC buffer. Parameter streams
// are built once by the view and go to every target as they are.
#include "Runtime/Network/NetworkManager.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/KitRPC.h"
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkInternalCall.h"
#include "Runtime/Utilities/LogAssert.h"

using legacynet::BitStream;
using legacynet::SystemAddress;

namespace
{
// Routes RPCs by peer role and keeps the server's replay buffer. A call leaves through PerformRPC
// or PerformRPCSpecificTarget; the server passes on those of others with the two relay methods.
// Buffered calls are stored by AddRPC, replayed by SendBuffers in one sequence with the
// instantiations, and taken out by RemoveRPCs. The handlers live in this function's single static
// registry, so every manager in the process shares them. Removals must be followed by a recount,
// or the limits would go on charging for entries that are gone.
legacynet::RPCRegistry& Registry()
{
    static legacynet::RPCRegistry registry;
    return registry;
}

// Combined with the base mode: 6 is mode 2 with the call also kept for replay, and 5 is mode 1
// likewise.
const unsigned char kBufferedBit = 4;

// Erases the buffered calls a removal matches, logging each; returns how many went.
template<class Buffer, class NameOf>
int EraseMatchingBuffered(const NetworkManager& manager, Buffer& buffer, int player, const NetworkViewID& viewID,
                          unsigned groupMask, NameOf nameOf)
{
    int removed = 0;
    for (auto entry = buffer.begin(); entry != buffer.end();)
    {
        if (!MatchesBufferedRemoval(player, viewID, groupMask, entry->sender, entry->viewID, int(entry->group)))
        {
            ++entry;
            continue;
        }
        // Logged before the erase, while the entry still exists.
        manager.NetworkInfo(std::string("RPC ") + nameOf(*entry) + " with " + entry->viewID.ToString() + ", player ID " +
                            std::to_string(entry->sender) + " and group " + std::to_string(entry->group) +
                            ", removed from RPC buffer.");
        // erase returns the following entry, so the loop must not advance the iterator itself
        // here.
        entry = buffer.erase(entry);
        ++removed;
    }
    return removed;
}
}

bool NetworkManager::RegisterRPC(const std::string& name, RPCHandler handler)
{
    return Registry().RegisterAsRemoteProcedureCall(name, handler);
}

uint64_t NetworkManager::GetTimestamp()
{
    return legacynet::GetTime();
}

// Passes this manager along, because the shared registry does not belong to one. The caller's
// prefix is put in front of the registry's error text.
void NetworkManager::HandleRPCPacket(const unsigned char* data, size_t length, const SystemAddress& sender, const char* errorPrefix)
{
    std::string error;
    if (!Registry().HandleRPCPacket(data, length, sender, this, error))
        NetworkError(errorPrefix + error);
}

bool NetworkManager::SendRPCToPlayer(const std::string& name, const BitStream& stream, const SystemAddress& address, bool relayed,
                                     const uint64_t* timestamp)
{
    // A relayed player is reached through the proxy, which passes the call on.
    if (relayed)
        return legacynet::SendProxiedRPC(*m_Peer, name, stream, kMsgProxyToClient, address, m_ProxyAddress, timestamp);
    return legacynet::SendRPC(*m_Peer, name, stream, address, timestamp);
}

// Sends a call that starts on this peer. A server broadcasts it and may buffer it itself; a client
// only sends it to the server. A disconnected peer sends nothing and reports nothing.
void NetworkManager::PerformRPC(const std::string& name, int mode, const BitStream& stream, const NetworkViewID& viewID, unsigned group)
{
    const uint64_t timestamp = GetTimestamp();
    if (m_PeerType == kServer)
    {
        BroadcastRPC(name, stream, SystemAddress::Unassigned(), &timestamp, group);
        NetworkInfo("Sent RPC call '" + name + "' to all connected clients\n");
        // Buffering is done on the server: a call that a client starts is stored when the server
        // relays it.
        if ((mode & kBufferedBit) != 0)
            AddRPC(name, m_PlayerID, viewID, group, stream);
        return;
    }
    if (m_PeerType != kClient || !m_Peer)
        return;
    if (m_UseProxy && MaySendToPlayer(m_ServerAddress, int(group)))
    {
        NetworkLog("Performing proxied RPC '" + name + "' to server " + m_ServerAddress.ToString(true));
        if (!legacynet::SendProxiedRPC(*m_Peer, name, stream, kMsgProxyToServer, m_ServerAddress, m_ProxyAddress, &timestamp))
            NetworkError("Couldn't send proxied RPC function '" + name + "' to proxy server\n");
        return;
    }
    if (!legacynet::SendRPC(*m_Peer, name, stream, m_ServerAddress, &timestamp))
        NetworkError("Couldn't send RPC function '" + name + "' to server\n");
}

void NetworkManager::BroadcastRPC(const std::string& name, const BitStream& stream, const SystemAddress& except,
                                  const uint64_t* timestamp, unsigned group)
{
    if (!m_Peer)
        return;
    // Index walk: a refused send may report a disconnect that edits the table.
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        const PlayerTable& player = m_Players[i];
        if (!player.TakesBroadcast(except, group))
            continue;
        // Copied out before the send: if the table is edited meanwhile, the reference to the entry
        // may no longer be valid, yet the error text still needs relayed.
        const SystemAddress address = player.playerAddress;
        const bool relayed = player.relayed;
        if (!SendRPCToPlayer(name, stream, address, relayed, timestamp))
            NetworkError("Couldn't send RPC function '" + name + (relayed ? "' through proxy\n" : "'\n"));
    }
}

// Reaches one player. A group that may not be sent to that player ends the call without a message.
void NetworkManager::PerformRPCSpecificTarget(const std::string& name, const PlayerTable& target, const BitStream& stream, unsigned group)
{
    const uint64_t timestamp = GetTimestamp();
    if (!MaySendToPlayer(target.playerAddress, int(group)) || !m_Peer)
        return;
    const PlayerTable& player = *FindPlayer(target.playerAddress);
    const SystemAddress address = player.playerAddress;
    const bool relayed = player.relayed;
    bool sent = false;
    if (m_PeerType == kClient && m_UseProxy)
    {
        NetworkLog("Client sending specific target RPC '" + name + "' to " + address.ToString(true));
        sent = legacynet::SendProxiedRPC(*m_Peer, name, stream, kMsgProxyToServer, address, m_ProxyAddress, &timestamp);
    }
    else
    {
        if (m_PeerType == kServer && relayed)
            NetworkLog("Server sending specific target RPC '" + name + "' to " + address.ToString(true));
        // The relayed flag counts only on the server. A client that uses the proxy took the branch
        // above, which addresses the packet to the server's side.
        sent = SendRPCToPlayer(name, stream, address, m_PeerType == kServer && relayed, &timestamp);
    }
    if (!sent)
        NetworkError("Couldn't send RPC function '" + name + "'\n");
}

// Relays with the timestamp it was given, so receivers see the time of the original call rather
// than that of the relay.
void NetworkManager::PerformRPCRelayAll(const std::string& name, int mode, const NetworkViewID& viewID, unsigned group,
                                        const uint64_t* timestamp, const SystemAddress& sender, const BitStream& stream)
{
    // mode & 3 drops the buffered bit for the log: 6 is shown as 2.
    NetworkLog("Relay RPC - name: " + name + " - mode " + std::to_string(mode & 3) + " - sender " + sender.ToString(true));
    if (m_PeerType != kServer)
        return;
    // Others and all (buffered or not) go on; server and one player do not.
    if (((mode - 1) & 2) == 0)
        BroadcastRPC(name, stream, sender, timestamp, group);
    // Buffered under the player who sent it, not under the server, so that a removal by player
    // finds it.
    if ((mode & kBufferedBit) != 0)
        AddRPC(name, GetIndexFromSystemAddress(sender), viewID, group, stream);
}

// Stamps the call with the time of the relay, unlike PerformRPCRelayAll, which keeps the one it is
// given.
void NetworkManager::PerformRPCRelaySpecific(const std::string& name, const BitStream& stream, int target)
{
    const PlayerTable* player = FindPlayer(target);
    if (player == nullptr)
    {
        NetworkError("Couldn't relay RPC call '" + name + "' because the player " + std::to_string(target) + " is not connected");
        return;
    }
    if (!m_Peer)
        return;
    const uint64_t timestamp = GetTimestamp();
    if (player->relayed)
        NetworkLog("Server sending proxied relay specific target RPC '" + name + "' to " + player->playerAddress.ToString(true));
    if (!SendRPCToPlayer(name, stream, player->playerAddress, player->relayed, &timestamp))
        NetworkError("Couldn't relay RPC call '" + name + "'");
}

void NetworkManager::AddRPC(const std::string& name, int sender, const NetworkViewID& viewID, unsigned group, const BitStream& stream)
{
    BufferedRPC entry;
    entry.name = name;
    entry.viewID = viewID;
    entry.sender = sender;
    entry.group = group;
    // The bytes are copied because the entry outlives the caller's stream.
    entry.stream.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    entry.order = m_BufferedOrder + 1;
    // The order number is taken provisionally; the counter moves only after the entry is admitted
    // and stored, so a refusal leaves no gap.
    if (!m_RPCBufferLimit.Admit(m_RPCBuffer.size(), BufferedBytes(entry)))
        return;
    m_RPCBuffer.push_back(std::move(entry));
    ++m_BufferedOrder;
    NetworkInfo("Added RPC '" + name + "' to buffer.");
}

// Replays what is buffered to one player. The order across both buffers matters: a call on a
// networked object must not arrive before the instantiation that creates it.
void NetworkManager::SendBuffers(const PlayerTable& player)
{
    if (!m_Peer)
        return;
    // The entries store no time, so each replayed call carries the time of this replay, not that
    // of the first sending.
    const uint64_t timestamp = GetTimestamp();
    const uint64_t now = legacynet::GetTime();
    const char* const failure = player.relayed ? "Couldn't send buffered RPCs to proxied client"
                                               : "Couldn't send buffered RPCs to client";
    // Both buffers grow in sending order: merged by their places.
    size_t call = 0;
    size_t instantiation = 0;
    while (call < m_RPCBuffer.size() || instantiation < m_InstantiateBuffer.size())
    {
        // Takes the entry with the lower order, or the one left when the other buffer is used up.
        // With calls ordered 1 and 4 and instantiations 2 and 3, the sequence is call 1,
        // instantiations 2 and 3, call 4.
        const bool callFirst = instantiation == m_InstantiateBuffer.size() ||
                               (call < m_RPCBuffer.size() &&
                                m_RPCBuffer[call].order < m_InstantiateBuffer[instantiation].order);
        if (callFirst)
        {
            // The index moves on before the send, so an entry that fails is logged and skipped,
            // not tried again.
            const BufferedRPC& entry = m_RPCBuffer[call++];
            const BitStream stream(entry.stream.data(), entry.stream.size());
            if (!SendRPCToPlayer(entry.name, stream, player.playerAddress, player.relayed, &timestamp))
                NetworkError(failure);
            continue;
        }
        const BufferedInstantiate& entry = m_InstantiateBuffer[instantiation++];
        BitStream parameters(entry.parameters.data(), entry.parameters.size());
        if (!SendInternalCall(kRPCNetworkInstantiate, parameters, player, &now))
            ErrorString(failure);
    }
}

// All three conditions must hold, but two have a wildcard: the default view ID matches each entry
// and player -1 each sender. The group mask has none; a mask of 0 matches nothing. With player -1,
// the default view ID and just the bit of group 2, the entries of group 2 go, whoever sent them.
bool MatchesBufferedRemoval(int player, const NetworkViewID& viewID, unsigned groupMask, int sender,
                            const NetworkViewID& entryViewID, int group)
{
    return (groupMask & NetworkGroupBit(group)) != 0 && (viewID == NetworkViewID() || entryViewID == viewID) &&
           (player == -1 || player == sender);
}

// On a client this only forwards the request, since the buffer is the server's. Elsewhere it
// removes the matching entries directly.
void NetworkManager::RemoveRPCs(int player, const NetworkViewID& viewID, unsigned groupMask)
{
    if (m_PeerType == kClient)
    {
        BitStream stream;
        stream.Write<unsigned char>(kMsgRemoveRPCs);
        // MsgRemoveRPCs reads these fields in the same order and widths: player, view ID, group
        // mask. A change here has to be made there too.
        stream.Write(int32_t(player));
        viewID.Write(stream);
        stream.Write(uint32_t(groupMask));
        if (!SendReliable(stream.GetData(), stream.GetNumberOfBytesUsed(), m_ServerAddress))
            NetworkError("Failed to send remove RPCs command to network");
        else
            NetworkInfo("Sent remove RPCs player command to server");
        return;
    }
    int removed = EraseMatchingBuffered(*this, m_RPCBuffer, player, viewID, groupMask,
                                        [](const BufferedRPC& entry) { return entry.name; });
    // Instantiations are buffered calls too.
    // Recounts both buffers.
    removed += RemoveBufferedInstantiates(player, viewID, groupMask);
    NetworkInfo(std::to_string(removed) + " RPC function were removed with RemoveRPC");
}

// Filters instantiations by the same rule as RPCs and returns how many were removed.
int NetworkManager::RemoveBufferedInstantiates(int player, const NetworkViewID& viewID, unsigned groupMask)
{
    const int removed = EraseMatchingBuffered(*this, m_InstantiateBuffer, player, viewID, groupMask,
                                              [](const BufferedInstantiate&) { return std::string(kRPCNetworkInstantiate); });
    // Covers the RPC buffer as well, which is why RemoveRPCs calls this after erasing there and
    // does no recount of its own.
    RecountBufferedCalls();
    return removed;
}

// The server's end of a client's RemoveRPCs. The request is applied only when it is complete and
// comes from a connected player.
void NetworkManager::MsgRemoveRPCs(const legacynet::Packet& packet)
{
    BitStream stream;
    OpenAfterIdentifier(stream, packet);
    int32_t player = 0;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    // The reads run left to right and stop at the first failure, so a short message never gets as
    // far as a removal. A peer that is not the server reads nothing.
    if (m_PeerType != kServer || !stream.Read(player) || !viewID.Read(stream) || !stream.Read(groupMask))
    {
        ErrorString("Dropped a remove RPCs message of " + std::to_string(packet.data.size()) + " bytes from " +
                    packet.systemAddress.ToString(true));
        return;
    }
    // A peer that never joined has no say over the players' buffer.
    if (FindPlayer(packet.systemAddress) == nullptr)
    {
        ErrorString("Dropped a remove RPCs message from " + packet.systemAddress.ToString(true) + ", which is not a connected player");
        return;
    }
    RemoveRPCs(player, viewID, groupMask);
}

// Sums the stored entries afresh instead of subtracting the removed ones, using the BufferedBytes
// measure that Admit was given. If 5 entries of 40 bytes lose 2, the limit is told 120.
void NetworkManager::RecountBufferedCalls()
{
    size_t bytes = 0;
    for (const BufferedRPC& entry : m_RPCBuffer)
        bytes += BufferedBytes(entry);
    m_RPCBufferLimit.Recount(bytes);
    bytes = 0;
    for (const BufferedInstantiate& entry : m_InstantiateBuffer)
        bytes += BufferedBytes(entry);
    m_InstantiateBufferLimit.Recount(bytes);
}
