// The manager's packet dispatch: the kit's identifiers, the handshake, the
// relay proxy's messages and the punch-through answers.
#include "Runtime/Network/NetworkManager.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/NetworkConnectionTester.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkInternalCall.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>

using namespace legacynet;

namespace
{

std::string GuidText(uint64_t guid)
{
    return std::to_string(guid);
}

// The u64 GUID after the identifier as text; a packet cut short before it
// names no GUID, and no number stands in for one.
std::string PacketGuidText(const Packet& packet)
{
    BitStream stream;
    OpenAfterIdentifier(stream, packet);
    uint64_t guid = 0;
    return stream.Read(guid) ? GuidText(guid) : std::string("(unnamed: the message ends before its GUID)");
}

// A player's index for a message, or what the address is when no player has it.
std::string PlayerIndexText(int index)
{
    return index >= 0 ? std::to_string(index) : std::string("(none: not a connected player)");
}
}

// Sorts a packet by its identifier and hands it on. In a stamped packet byte 0 is ID_TIMESTAMP,
// bytes 1 to 8 are the stamp and byte 9 is the real identifier, hence the minimum of 10 bytes; a
// shorter one is judged by its first byte.
void NetworkManager::ProcessPacket(const Packet& packet)
{
    // Guards the reads of data[0] below.
    if (packet.data.empty())
        return;
    // A time stamp puts the real identifier behind its eight bytes.
    const unsigned char identifier =
        packet.data[0] == ID_TIMESTAMP && packet.data.size() >= 10 ? packet.data[9] : packet.data[0];
    const std::string sender = packet.systemAddress.ToString(true);
    switch (identifier)
    {
    case 1: // an unconnected ping the peer answers itself
        break;
    case ID_RPC:
        HandleRPCPacket(packet.data.data(), packet.data.size(), packet.systemAddress, "");
        break;
    case ID_CONNECTION_REQUEST_ACCEPTED:
        ConnectionAccepted(packet);
        break;
    case ID_CONNECTION_ATTEMPT_FAILED:
        ErrorString("The connection request to " + sender + " failed. Are you sure the server can be connected to?");
        // The connect failures share one engine message; the identifier sent along tells the game
        // which kind it was.
        SendEngineMessage(kConnectionAttemptFailed, identifier);
        break;
    case ID_ALREADY_CONNECTED:
        NetworkError("Failed to connect to " + sender + " because this system is already connected. This can occur when the network connection is disconnected too quickly for the remote system to receive the disconnect notification, for example when using Network.Disconnect(0).");
        SendEngineMessage(kConnectionAttemptFailed, identifier);
        break;
    case ID_NEW_INCOMING_CONNECTION:
        NewIncomingConnection(packet);
        break;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        ErrorString("The system we attempted to connect to is not accepting new connections.");
        SendEngineMessage(kConnectionAttemptFailed, identifier);
        break;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        Disconnected(packet, identifier);
        break;
    case ID_RSA_PUBLIC_KEY_MISMATCH:
        ErrorString("We preset an RSA public key which does not match what the system we connected to is using.");
        SendEngineMessage(kConnectionAttemptFailed, identifier);
        break;
    case ID_CONNECTION_BANNED:
        ErrorString("We are banned from the system we attempted to connect to.");
        SendEngineMessage(kConnectionAttemptFailed, identifier);
        break;
    case ID_INVALID_PASSWORD:
        // The proxy and the server refuse with the same identifier, so the sender's address
        // decides whose password was wrong.
        if (packet.systemAddress == m_ProxyAddress)
            ErrorString("The proxy server is using a password and has refused our connection because we did not set it correctly.");
        else
            ErrorString("The remote system is using a password and has refused our connection because we did not set the correct password.");
        SendEngineMessage(kConnectionAttemptFailed, identifier);
        break;
    case ID_MODIFIED_PACKET:
        ErrorString("A packet has been tampered with in transit.");
        break;
    case ID_PONG:
        LogString("Received pong from " + sender);
        // The flag is cleared before connecting, so when three pinged hosts answer, the first gets
        // the connect request and the other two pongs are just logged.
        if (m_PingConnectPending)
        {
            m_PingConnectPending = false;
            ConnectRunning(packet.systemAddress.ToString(false), packet.systemAddress.port, m_ServerPassword);
        }
        break;
    case ID_NAT_TARGET_NOT_CONNECTED:
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    case ID_NAT_PUNCHTHROUGH_FAILED:
    case ID_NAT_PUNCHTHROUGH_SUCCEEDED:
        NatPacket(packet, identifier);
        break;
    case kMsgStateDelta:
    case kMsgStateInitial:
        MsgStateUpdate(packet);
        break;
    case kMsgClientInit:
        MsgClientInit(packet);
        break;
    case kMsgNewConnection:
        // The null stream marks the message as direct; MsgProxyRelayed passes a stream and the
        // client's address instead.
        MsgNewConnection(packet, nullptr, SystemAddress::Unassigned());
        break;
    case kMsgProxyRelayed:
        MsgProxyRelayed(packet);
        break;
    case kMsgProxyServerInit:
        MsgProxyServerInit(packet);
        break;
    case kMsgInternalCall:
        MsgInternalCall(packet, packet.systemAddress);
        break;
    case kMsgRemoveRPCs:
        MsgRemoveRPCs(packet);
        break;
    default:
        NetworkError("Unhandled message " + std::to_string(int(packet.data[0])) + " from " + sender);
        break;
    }
}

// A connection alone makes nobody a player. On a server the entry in m_Players is added when the
// client's kMsgNewConnection arrives.
void NetworkManager::NewIncomingConnection(const Packet& packet)
{
    const std::string sender = packet.systemAddress.ToString(true);
    // Tested first because the tester may reach a peer that is not a server, which would otherwise
    // close the connection as unexpected.
    if (m_ConnTester && packet.systemAddress == m_ConnTesterAddress)
    {
        // The tester reached our public port.
        m_ConnTester->ReportTestSucceeded();
        m_ConnStatus = m_ConnTester->GetStatus();
        return;
    }
    if (m_PeerType == kServer)
    {
        NetworkInfo("New connection established (" + sender + ")");
        return;
    }
    if (m_Peer)
        m_Peer->CloseConnection(packet.systemAddress, true);
    NetworkError("New incoming connection but not a server.");
}

// The accepting address decides what comes next. The facilitator is asked for a punch-through, a
// server registers with its proxy, and in the remaining case this peer is a client that introduces
// itself to the server, directly or through the proxy.
void NetworkManager::ConnectionAccepted(const Packet& packet)
{
    const std::string sender = packet.systemAddress.ToString(true);
    if (packet.systemAddress == m_FacilitatorID)
    {
        NetworkInfo("Connected to facilitator at " + sender + "\n");
        // A server just keeps this link open so that clients can find it; a client that came
        // through ConnectByGuid now names its target.
        if (m_UseNat && m_PeerType != kServer && m_Peer)
        {
            NetworkInfo("Doing NAT punch through to " + GuidText(m_NATTargetGUID) + " using " + sender + "\n");
            m_Peer->OpenNAT(m_NATTargetGUID, m_FacilitatorID);
        }
        return;
    }
    // A client connected to the proxy fails this test on purpose and goes on to send its client
    // init below.
    if (packet.systemAddress == m_ProxyAddress && m_PeerType == kServer)
    {
        if (!m_UseProxy)
        {
            ErrorString("Connected to proxy server but proxy support not enabled.");
            return;
        }
        // Asks the proxy to relay for this server. The answer comes back as kMsgProxyServerInit
        // and is handled in MsgProxyServerInit.
        BitStream stream;
        stream.Write((unsigned char)kMsgProxyServerInit);
        stream.Write(int32_t(1));
        if (!SendReliable(stream.GetData(), stream.GetNumberOfBytesUsed(), m_ProxyAddress))
            ErrorString("Failed to send server init to proxy server.");
        NetworkInfo("Sending init req. to proxy server at " + sender);
        return;
    }
    BitStream stream;
    SystemAddress target = packet.systemAddress;
    // Behind a proxy the message goes to the proxy and carries the real server's address, as
    // stored by ConnectRunning. Without one the accepting system is the server, and its address is
    // kept for the sender check in MsgStateUpdate.
    if (m_UseProxy)
    {
        WriteProxyClientInit(stream, m_ServerAddress, m_ServerPassword, m_UseNat);
        NetworkInfo("Sending init req. to " + m_ServerAddress.ToString(true) + ", relayed through proxy");
    }
    else
    {
        m_ServerAddress = packet.systemAddress;
        WriteNewConnection(stream);
    }
    // Sending this does not make the peer a client yet; m_PeerType changes when the server's
    // answer reaches MsgClientInit.
    if (!SendReliable(stream.GetData(), stream.GetNumberOfBytesUsed(), target))
        ErrorString("Failed to send client init to server.");
    NetworkInfo("Connected to " + sender + "\n");
}

// Handles the outcomes of the punch-through that ConnectionAccepted requested. The side that
// initiated it has a connect attempt to fail or to continue; the side that was the target just
// logs.
void NetworkManager::NatPacket(const Packet& packet, unsigned char identifier)
{
    const std::string sender = packet.systemAddress.ToString(true);
    switch (identifier)
    {
    case ID_NAT_TARGET_NOT_CONNECTED:
        ErrorString("NAT target " + PacketGuidText(packet) + " not connected to NAT facilitator " + sender + "\n");
        SendEngineMessage(kConnectionAttemptFailed, identifier);
        break;
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
        ErrorString("Connection to target " + PacketGuidText(packet) + " lost\n");
        SendEngineMessage(kConnectionAttemptFailed, identifier);
        break;
    case ID_NAT_PUNCHTHROUGH_FAILED:
    {
        BitStream stream;
        OpenAfterIdentifier(stream, packet);
        // Starts as false so that a message without the bit counts as the receiving side and
        // raises no failed connect in the game.
        bool initiator = false;
        stream.ReadBit(initiator);
        if (initiator)
        {
            ErrorString("Initiating NAT punchthrough attempt to target " + GuidText(packet.guid) + " failed\n");
            SendEngineMessage(kConnectionAttemptFailed, identifier);
        }
        else
            ErrorString("Receiving NAT punchthrough attempt from target " + GuidText(packet.guid) + " failed\n");
        break;
    }
    case ID_NAT_PUNCHTHROUGH_SUCCEEDED:
        // A non-zero byte after the identifier marks the initiating side, and that side alone
        // sends the connect request. The size test lets a one-byte packet count as the accepting
        // side.
        if (packet.data.size() >= 2 && packet.data[1] != 0)
        {
            NetworkInfo("Successfully performed NAT punchthrough to " + sender + "\n");
            m_ServerAddress = packet.systemAddress;
            if (!ConnectTo(packet.systemAddress, m_ServerPassword))
                ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        }
        else
            NetworkInfo("Successfully accepted NAT punchthrough connection from " + sender + "\n");
        break;
    default:
        break;
    }
}

// Turns a connection into a player: checks, number, table entry, init message, buffers, then news
// to the game. For a relayed client the stream must already stand behind the client's identifier
// and the proxy version, where the protocol version begins. Replies go to packet.systemAddress in
// both cases, which for a relayed client is the proxy.
void NetworkManager::MsgNewConnection(const Packet& packet, const BitStream* relayedStream, const SystemAddress& relayedAddress)
{
    const bool relayed = relayedStream != nullptr;
    if (m_PeerType != kServer)
    {
        ErrorString("Dropped a connection message from " + packet.systemAddress.ToString(true) + ": this peer is not a server");
        return;
    }
    // Relayed clients all arrive from the proxy's address, so it could not tell them apart; the
    // address named in the message is what identifies the player.
    const SystemAddress playerAddress = relayed ? relayedAddress : packet.systemAddress;
    // A second entry for one address would give the same client two player numbers, and lookups by
    // address could not separate them.
    if (FindPlayer(playerAddress))
    {
        ErrorString("Dropped a repeated connection message from " + playerAddress.ToString(true));
        return;
    }
    int version = 0;
    if (relayed)
    {
        BitStream in(*relayedStream);
        if (!in.Read(version))
        {
            ErrorString("Dropped a relayed connection message from " + playerAddress.ToString(true));
            return;
        }
    }
    else
    {
        BitStream in;
        OpenAfterIdentifier(in, packet);
        if (!in.Read(version))
        {
            ErrorString("Dropped a connection message of " + std::to_string(packet.data.size()) + " bytes from " + packet.systemAddress.ToString(true));
            return;
        }
    }
    NetworkLog("Network protocol version " + std::to_string(version) + " connected");

    PlayerTable player;
    // InitializeServer sets the counter to 0 for the server itself, so the first client becomes 1
    // and the next 2. When player 1 leaves, the counter stays, and a newcomer becomes 3.
    player.playerIndex = ++m_HighestPlayerID;
    // Unlike the player number, this index is given back in MsgClientDidDisconnect and can be used
    // again.
    player.initIndex = GetValidInitIndex();
    player.playerAddress = playerAddress;
    player.guid = std::to_string(packet.guid);
    player.relayed = relayed;

    BitStream out;
    // For a relayed client the ordinary init message is wrapped: the proxy's identifier and the
    // client's address go in front, so that the proxy knows whom to pass it to.
    if (relayed)
    {
        NetworkInfo("Registering new proxied client " + playerAddress.ToString(true));
        out.Write((unsigned char)kMsgProxyToClient);
        playerAddress.Write(out);
    }
    // The entry is stored before the sends and the engine message, so a game that asks for its
    // connections on kPlayerConnected already finds the player.
    m_Players.push_back(player);
    WriteClientInit(out, m_PlayerID, player.playerIndex, m_MinimumViewIDs, m_Allocator);
    NetworkLog("Allocated " + std::to_string(InitialBatchCount(m_MinimumViewIDs, m_Allocator.GetBatchSize())) + " batches of size " + std::to_string(m_Allocator.GetBatchSize()) + " for player " + std::to_string(player.playerIndex));
    if (SendReliable(out.GetData(), out.GetNumberOfBytesUsed(), packet.systemAddress))
        NetworkInfo("Sent initalization to player " + std::to_string(player.playerIndex));
    else
        ErrorString("Failed to send initialization message to new client");
    // The buffers follow the init message, which carries the player's number and its view ID
    // batches.
    SendBuffers(player);
    SendEngineMessage(kPlayerConnected, player.playerIndex);
}

// The stream starts at byte 0, not behind the identifier, because ReadStateHeader reads the
// identifier itself.
void NetworkManager::MsgStateUpdate(const Packet& packet)
{
    BitStream stream;
    stream.SetData(packet.data.data(), packet.data.size());
    MsgStateUpdate(stream, packet.data.size(), packet.systemAddress);
}

// Applies a state update after four checks in turn: the header and view ID can be read, the view
// exists, the sender may use the view's group, and the sender has the right to move this view. A
// failed check drops the whole update before Unpack touches the view. The length is used for the
// error text alone.
void NetworkManager::MsgStateUpdate(BitStream& stream, size_t length, const SystemAddress& sender)
{
    unsigned char identifier = 0;
    double timestamp = -1;
    NetworkViewID viewID;
    // The view ID follows the header, so it is read only if the header was complete.
    if (!ReadStateHeader(stream, identifier, timestamp) || !viewID.Read(stream))
    {
        ErrorString("Dropped a state update of " + std::to_string(length) + " bytes from " + sender.ToString(true));
        return;
    }
    NetworkView* view = FindNetworkView(*this, viewID);
    if (view == nullptr)
    {
        NetworkWarning("Received state update for view id' " + viewID.ToString() + "' but the NetworkView doesn't exist");
        return;
    }
    // An address missing from m_Players fails here too. That is why a client needs the server
    // entry that MsgClientInit adds.
    if (!MayReceiveFromPlayer(sender, int(view->GetGroup())))
    {
        NetworkInfo("Received state update for view '" + viewID.ToString() + "' and ignored it because the channel " +
                    std::to_string(view->GetGroup()) + " is disabled.\n");
        return;
    }
    if (m_PeerType == kClient)
    {
        // What this client owns it sends itself; everything else only the
        // server (behind a proxy, the proxy's address) may move.
        if (!view->GetOwnerAddress().IsUnassigned())
        {
            NetworkError("State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        if (sender != m_ServerAddress)
        {
            NetworkError("State update was received from someone else than the server. Packet was ignored. Sender was " +
                         sender.ToString(true));
            return;
        }
    }
    else if (m_PeerType != kServer || sender != view->GetOwnerAddress())
    {
        // A server takes a view's state only from the player that owns it.
        NetworkWarning("Received state update for view ID " + viewID.ToString() + " from " + sender.ToString(true) +
                       ", which does not own it. Ignoring message.");
        return;
    }
    NetworkMessageInfo info;
    info.timestamp = timestamp;
    // The sender passed the group check, so it has an entry in m_Players and the game gets that
    // player's index.
    info.sender = GetIndexFromSystemAddress(sender);
    info.viewID = viewID;
    view->Unpack(stream, info, identifier);
}

// The client's half of the handshake and the answer to the message sent by ConnectionAccepted. It
// takes over the player number and view ID batches, rebuilds the player table around the server,
// and only then makes this peer a client.
void NetworkManager::MsgClientInit(const Packet& packet)
{
    if (m_PeerType == kServer)
    {
        ErrorString("Dropped a client initialization message sent to a server by " + packet.systemAddress.ToString(true));
        return;
    }
    ClientInitMessage message;
    // A message that cannot be read changes nothing: the number, allocator, table and peer type
    // stay as they were.
    if (!ReadClientInit(packet.data.data(), packet.data.size(), message))
        return;
    m_PlayerID = message.clientPlayer;
    // Has to precede the loop below, since it resets the allocator to the server's batch size and
    // to both player numbers; batches are fed into that fresh state.
    m_Allocator.Clear(int(message.batchSize), m_MinimumViewIDs, message.serverPlayer, message.clientPlayer);
    // A server that lies about many batches costs one line, not one each.
    size_t refused = 0;
    // If the second, fifth and seventh batches are refused, refused ends at 3 and this still holds
    // the second one, because the count is 0 just once.
    unsigned firstRefused = 0;
    for (unsigned batch : message.batches)
    {
        if (m_Allocator.HoldsPackableIDs(batch))
            m_Allocator.FeedAvailableBatchOnClient(batch);
        else if (refused++ == 0)
            firstRefused = batch;
    }
    if (refused == 1)
        NetworkError("Refused view ID batch " + std::to_string(firstRefused) +
                     " from the server: its IDs have no packed form");
    else if (refused > 1)
        NetworkError("Refused " + std::to_string(refused) + " view ID batches from the server, the first " +
                     std::to_string(firstRefused) + ": their IDs have no packed form");
    // A client's table holds a single entry, the server. Its address is the packet's sender, so
    // behind a proxy it is the proxy's address, the same one that later updates arrive from.
    m_Players.clear();
    PlayerTable server;
    server.playerIndex = message.serverPlayer;
    server.playerAddress = packet.systemAddress;
    m_Players.push_back(server);
    m_PeerType = kClient;
    // All 32 bits set: each group may send until SetSendingGroupEnabled clears its bit.
    // InitializeServer starts a server the same way.
    m_SendingEnabled = 0xFFFFFFFFu;
    // So far this was the real server's address, needed for the init message. From here on the
    // server's messages arrive from the proxy, and MsgStateUpdate compares their sender with this
    // field.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    // Comes after the number, allocator, table and peer type are set, so the game's handler
    // already meets a working client.
    SendEngineMessage(kConnectedToServer);
    NetworkInfo("Set player ID to " + std::to_string(m_PlayerID) + "\n");
}

// Unwraps what the proxy passes on for a client and feeds it to the handlers that direct messages
// use, with the client's address in place of the proxy's. The layout is the relay identifier, the
// client's address, then the client's own message from its identifier on.
void NetworkManager::MsgProxyRelayed(const Packet& packet)
{
    unsigned char inner = 0;
    if (!ReadRelayedIdentifier(packet.data.data(), packet.data.size(), inner))
        return;
    if (m_PeerType != kServer)
    {
        ErrorString("Dropped a relayed message from " + packet.systemAddress.ToString(true) + ": this peer is not a server");
        return;
    }
    // A relayed message speaks for any address it names: only the proxy this
    // server relays through may send one, or any client could leave, join or
    // move views as another.
    if (!m_UseProxy || packet.systemAddress != m_ProxyAddress)
    {
        ErrorString("Dropped a relayed message from " + packet.systemAddress.ToString(true) +
                    ", which is not this server's relay proxy");
        return;
    }
    BitStream stream;
    OpenAfterIdentifier(stream, packet);
    SystemAddress client;
    client.Read(stream);
    // The client's own message, from its identifier on.
    const size_t clientMessageStart = stream.GetReadOffset() / 8;
    // The stream still stands on the client's identifier here, since inner was read separately.
    // Each case has to skip or use that byte itself.
    switch (inner)
    {
    case kMsgNewConnection:
    {
        // Steps over the client's identifier. The proxy's version comes next, and behind it the
        // client's protocol version, which MsgNewConnection reads from the same stream.
        stream.IgnoreBits(8);
        int32_t proxyVersion = 0;
        if (!stream.Read(proxyVersion))
        {
            ErrorString("Dropped a relayed connection message from " + client.ToString(true));
            return;
        }
        NetworkLog("Proxy version " + std::to_string(proxyVersion));
        MsgNewConnection(packet, &stream, client);
        break;
    }
    case kMsgInternalCall:
    {
        // As if it came directly.
        Packet inner;
        // This packet hides the identifier of the same name from the switch. It carries the
        // client's address and starts at the client's identifier, so MsgInternalCall sees the
        // layout of a direct message.
        inner.systemAddress = client;
        inner.guid = packet.guid;
        inner.data.assign(packet.data.begin() + long(clientMessageStart), packet.data.end());
        MsgInternalCall(inner, client);
        break;
    }
    case kMsgStateDelta:
    case kMsgStateInitial:
        NetworkLog("State update from client " + client.ToString(true) + ", through proxy");
        // Nothing is skipped first, because ReadStateHeader expects to begin at the identifier.
        MsgStateUpdate(stream, packet.data.size(), client);
        break;
    case ID_RPC:
        // Pointer and length move together: if the client's message starts at byte 7 of a 40-byte
        // packet, 33 bytes are handed on.
        HandleRPCPacket(packet.data.data() + clientMessageStart, packet.data.size() - clientMessageStart, client,
                        "Error receiving proxy RPC: ");
        break;
    case ID_DISCONNECTION_NOTIFICATION:
        // The link to the proxy stays up when one of its clients leaves, so the notice arrives as
        // a relayed message. The text is built first because the next call removes the entry that
        // the index is looked up in.
        NetworkInfo("A proxied client has disconnected from this server. Player ID " +
                    PlayerIndexText(GetIndexFromSystemAddress(client)) + ", IP " + client.ToString(true));
        MsgClientDidDisconnect(client);
        break;
    default:
        NetworkError("Unhandled relayed message " + std::to_string(int(inner)) + " from " + packet.systemAddress.ToString(true));
        break;
    }
}

// The proxy's reply to the request a server sends in ConnectionAccepted. It completes the start
// that InitializeServer left open and gives the game its kServerInitialized message.
void NetworkManager::MsgProxyServerInit(const Packet& packet)
{
    if (m_PeerType != kServer || packet.systemAddress != m_ProxyAddress)
    {
        ErrorString("Dropped a proxy server init from " + packet.systemAddress.ToString(true));
        return;
    }
    BitStream stream;
    OpenAfterIdentifier(stream, packet);
    int32_t version = 0;
    uint16_t port = 0;
    if (!stream.Read(version) || !stream.Read(port))
    {
        ErrorString("Dropped a proxy server init of " + std::to_string(packet.data.size()) + " bytes from " + packet.systemAddress.ToString(true));
        return;
    }
    NetworkLog("Proxy version " + std::to_string(version));
    // Port 0 means that the proxy had none to offer. Both outcomes send the same engine message,
    // and its value tells them apart: kProxyEndpointPlayer for a relayed server, -1 for a failed
    // relay, as against the 0 that InitializeServer sends without a proxy.
    if (port != 0)
    {
        m_RelayPort = port;
        NetworkLog("Successfully initialized relay service from proxy server. Using port " + std::to_string(port) + ".");
        SendEngineMessage(kServerInitialized, kProxyEndpointPlayer);
    }
    else
    {
        NetworkLog("Failed to initialize relay service from proxy server. No available ports reported.");
        SendEngineMessage(kServerInitialized, -1);
    }
}

// Finds out whose link ended before treating it as the end of a session. The helpers (old links,
// tester, facilitator, proxy) are tested first, because the code further down takes the address
// for a player's on a server, or for the server's on a client.
void NetworkManager::Disconnected(const Packet& packet, unsigned char identifier)
{
    const SystemAddress& from = packet.systemAddress;
    // SwapFacilitatorID closes the old link itself, so its end is no news and must not lead to a
    // reconnect.
    if (m_PeerType == kServer && (from == m_OldMasterServerID || from == m_OldFacilitatorID))
        return;
    if (m_ConnTester && from == m_ConnTesterAddress)
        return;
    // A server needs this link for later clients, so it asks for it again at once. No player is
    // affected.
    if (m_PeerType == kServer && from == m_FacilitatorID)
    {
        if (ConnectTo(m_FacilitatorID, std::string()))
            LogString("Connection lost to NAT facilitator, reconnecting.\n");
        else
            ErrorString("Failed to reconnect to NAT facilitator at " + from.ToString(true) + "\n");
        return;
    }
    // For a client the proxy stands for the server, so losing it ends the session. A server logs
    // the loss and keeps its peer type and table.
    if (from == m_ProxyAddress && (m_UseProxy || m_PeerType == kServer))
    {
        NetworkLog("Lost connection to proxy server at " + from.ToString(true));
        if (m_PeerType == kClient)
        {
            // Called while the peer type and the table are still in place; they are reset
            // afterwards.
            TellDisconnected(identifier);
            m_PeerType = kDisconnected;
            m_Players.clear();
        }
        return;
    }
    if (m_PeerType == kServer)
    {
        // The index has to be looked up before MsgClientDidDisconnect erases the entry; later it
        // would read as not connected.
        NetworkInfo("A client has disconnected from this server. Player ID " +
                    PlayerIndexText(GetIndexFromSystemAddress(from)) + ", IP " + from.ToString(true));
        MsgClientDidDisconnect(from);
        return;
    }
    LogString("The server has disconnected from the client. Most likely the server has shut down.");
    TellDisconnected(identifier);
    m_PeerType = kDisconnected;
    m_Players.clear();
}

// Removes a player by address, for direct and relayed clients alike. The game is told while the
// entry still exists, so the table has to be searched again afterwards; then the init index, the
// entry and the ownership of views are released.
void NetworkManager::MsgClientDidDisconnect(const SystemAddress& address)
{
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        if (m_Players[i].playerAddress != address || m_Players[i].playerIndex == -1)
            continue;
        // The mark is what the second search looks for, so an entry added meanwhile for the same
        // address is not mistaken for this one.
        m_Players[i].isDisconnected = true;
        // A copy, because the engine message below may change m_Players and leave a reference into
        // it dangling.
        const PlayerTable player = m_Players[i];
        SendEngineMessage(kPlayerDisconnected, player.playerIndex);
        // The game may have changed the table meanwhile, or disconnected.
        const auto entry = std::find_if(m_Players.begin(), m_Players.end(), [&](const PlayerTable& kept) {
            return kept.isDisconnected && kept.playerIndex == player.playerIndex && kept.playerAddress == address;
        });
        // If the entry is already gone, there is nothing left here to release.
        if (entry == m_Players.end())
            return;
        // Makes the index available to later players. The range test skips an index that has no
        // place in the vector.
        if (player.initIndex >= 0 && size_t(player.initIndex) < m_UsedInitIndices.size())
            m_UsedInitIndices[size_t(player.initIndex)] = false;
        m_Players.erase(entry);
        // Its views are nobody's now: a later player at the same address is
        // not their owner.
        for (ListNode<NetworkView>& node : GetAllNetworkViews())
            if (node.GetData()->GetManager() == this && node.GetData()->GetOwnerAddress() == address)
                node.GetData()->ClearOwner();
        // Leaving here also matters for the loop, since the erase has shifted the entries that i
        // counts.
        return;
    }
    ErrorString("A client which was not in the connected player list disconnected: " + address.ToString(true));
}

namespace
{
// Changes the group's own bit and keeps the rest: where NetworkGroupBit gives 8, disabling turns
// 0xFF into 0xF7 and enabling turns it back.
void SetGroupBit(unsigned& mask, int group, bool enabled)
{
    if (enabled)
        mask |= NetworkGroupBit(group);
    else
        mask &= ~NetworkGroupBit(group);
}
}

// Lists the indices in table order. On a client that is just the server's index, because
// MsgClientInit leaves one entry.
std::vector<int> NetworkManager::GetConnections() const
{
    std::vector<int> players;
    players.reserve(m_Players.size());
    for (const PlayerTable& player : m_Players)
        players.push_back(player.playerIndex);
    return players;
}

// An address without an entry is refused silently here; MaySendToPlayer refuses it as well but
// logs it.
bool NetworkManager::MayReceiveFromPlayer(const SystemAddress& address, int group) const
{
    const PlayerTable* player = FindPlayer(address);
    return player != nullptr && (player->mayReceiveGroups & NetworkGroupBit(group)) != 0;
}

// Looks at the player's own mask alone; the manager-wide m_SendingEnabled is not consulted here.
bool NetworkManager::MaySendToPlayer(const SystemAddress& address, int group) const
{
    const PlayerTable* player = FindPlayer(address);
    if (player == nullptr)
    {
        NetworkInfo("NetworkPlayer instance not found for address " + address.ToString(true) + ", probably not connected");
        return false;
    }
    return (player->maySendGroups & NetworkGroupBit(group)) != 0;
}

void NetworkManager::SetReceivingGroupEnabled(int player, int group, bool enabled)
{
    // Returns at the first match, so the error below is reached only when no entry has this index.
    for (PlayerTable& entry : m_Players)
        if (entry.playerIndex == player)
            return SetGroupBit(entry.mayReceiveGroups, group, enabled);
    ErrorString("SetReceivingEnabled failed because the player is not connected.");
}

// Works on the manager-wide mask, which InitializeServer and MsgClientInit set back to all groups.
// The overload with a player changes that player's entry instead, and neither touches the other's
// mask.
void NetworkManager::SetSendingGroupEnabled(int group, bool enabled)
{
    SetGroupBit(m_SendingEnabled, group, enabled);
}

// The setting lives in the player's table entry, so it is lost when the player leaves and has to
// be made again after a reconnect.
void NetworkManager::SetSendingGroupEnabled(int player, int group, bool enabled)
{
    for (PlayerTable& entry : m_Players)
        if (entry.playerIndex == player)
        {
            NetworkInfo(std::string(enabled ? "Enabling" : "Disabling") + " sending group " + std::to_string(group) + " for player " + std::to_string(player));
            return SetGroupBit(entry.maySendGroups, group, enabled);
        }
    ErrorString("SetSendingEnabled failed because the player is not connected.");
}
