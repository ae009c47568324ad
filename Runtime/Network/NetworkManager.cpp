#include "Runtime/Network/NetworkManager.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Utilities/LogAssert.h"
#include <chrono>

using namespace legacynet;

namespace
{
const char* kServerInitialized = "OnServerInitialized";
const char* kPlayerConnected = "OnPlayerConnected";
const char* kConnectedToServer = "OnConnectedToServer";
const char* kPlayerDisconnected = "OnPlayerDisconnected";
const char* kDisconnectedFromServer = "OnDisconnectedFromServer";
const char* kConnectionAttemptFailed = "OnFailedToConnect";

enum { kConnectAttempts = 12, kConnectIntervalMs = 500, kServerBatchSize = 50 };
}

NetworkManager::NetworkManager() = default;

NetworkManager::~NetworkManager()
{
    if (m_Peer)
        m_Peer->Shutdown(0);
}

double NetworkManager::Now() const
{
    if (m_Clock)
        return m_Clock();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void NetworkManager::SendEngineMessage(const char* message, int argument)
{
    if (m_EngineMessages)
        m_EngineMessages(message, &argument);
}

void NetworkManager::SendEngineMessage(const char* message)
{
    if (m_EngineMessages)
        m_EngineMessages(message, nullptr);
}

bool NetworkManager::StartPeer(unsigned maxConnections, int listenPort)
{
    if (listenPort < 0 || listenPort > 0xFFFF)
        return false;
    m_Peer.reset(new KitPeer());
    if (!m_Peer->Startup(maxConnections, uint16_t(listenPort)))
    {
        m_Peer.reset();
        return false;
    }
    m_Peer->SetIncomingPassword(m_IncomingPassword);
    return true;
}

uint16_t NetworkManager::GetListenPort() const
{
    return m_Peer ? m_Peer->GetInternalID().port : 0;
}

bool NetworkManager::SendReliable(const unsigned char* data, size_t length, const SystemAddress& target)
{
    return m_Peer && m_Peer->Send(data, length, RELIABLE_ORDERED, target, false);
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_IncomingPassword = password;
    if (m_Peer)
        m_Peer->SetIncomingPassword(password);
}

std::string NetworkManager::GetIncomingPassword() const
{
    return m_Peer ? m_Peer->GetIncomingPassword() : m_IncomingPassword;
}

void NetworkManager::SetMaxConnections(int connections)
{
    if (connections == -1)
        connections = int(m_Players.size());
    if (connections < 0)
        connections = 0;
    m_MaxConnections = connections;
    if (m_Peer)
        m_Peer->SetMaximumIncomingConnections(unsigned(connections));
}

int NetworkManager::InitializeServer(int connections, int listenPort, bool /*useNat*/)
{
    Disconnect(200, false);
    if (connections < 0)
        connections = 0;
    m_MaxConnections = connections;
    if (!StartPeer(unsigned(connections) + 2, listenPort))
    {
        ErrorString("Failed to initialize network interface. Is the listen port already in use?");
        return kStartFailed;
    }
    m_Peer->SetMaximumIncomingConnections(unsigned(connections));
    m_PlayerID = 0;
    m_HighestPlayerID = 0;
    m_SendingEnabled = 0xFFFFFFFFu;
    m_Allocator.Clear(kServerBatchSize, m_MinimumViewIDs, 0, 0);
    m_Allocator.FeedAvailableBatchOnServer(m_Allocator.AllocateBatch(0));
    m_PeerType = kServer;
    LogString("Running as server. Player ID is 0.");
    SendEngineMessage(kServerInitialized, 0);
    return kOk;
}

int NetworkManager::Connect(const std::string& host, int remotePort, int listenPort, const std::string& password)
{
    Disconnect(200, true);
    if (!StartPeer(2, listenPort))
    {
        ErrorString("Failed to initialize network connection before connecting.");
        return kStartFailed;
    }
    return ConnectRunning(host, remotePort, password);
}

int NetworkManager::ConnectRunning(const std::string& host, int remotePort, const std::string& password)
{
    if (!m_Peer || remotePort < 0 || remotePort > 0xFFFF || !m_Peer->Connect(host.c_str(), uint16_t(remotePort), password))
    {
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return kConnectRefused;
    }
    LogString("Running as client. No player ID set yet.");
    return kOk;
}

int NetworkManager::Connect(const std::vector<std::string>& hosts, int remotePort, int listenPort, const std::string& password)
{
    if (hosts.empty())
    {
        ErrorString("Empty host IP list given in Connect\n");
        return kEmptyHostList;
    }
    if (hosts.size() == 1)
        return Connect(hosts[0], remotePort, listenPort, password);
    if (!password.empty())
        m_ServerPassword = password;
    for (const std::string& host : hosts)
    {
        if (host.empty())
            continue;
        if (!m_Peer && !StartPeer(2, listenPort))
        {
            ErrorString("Failed to initialize network connection before connecting.");
            return kStartFailed;
        }
        if (remotePort >= 0 && remotePort <= 0xFFFF)
            m_Peer->Ping(host.c_str(), uint16_t(remotePort));
        m_PingConnectPending = true;
        m_PingConnectStart = Now();
    }
    return kOk;
}

void NetworkManager::Disconnect(unsigned blockMs, bool resetParameters)
{
    if (m_Peer)
    {
        if (m_PeerType != kDisconnected)
            SendEngineMessage(kDisconnectedFromServer, ID_DISCONNECTION_NOTIFICATION);
        m_Peer->Shutdown(blockMs);
        m_Peer.reset();
    }
    m_PeerType = kDisconnected;
    m_Players.clear();
    m_UsedInitIndices.clear();
    m_PingConnectPending = false;
    if (resetParameters)
        m_ServerPassword.clear();
}

void NetworkManager::NetworkUpdate()
{
    // Bounded, so a flood cannot hold the frame.
    for (int drained = 0; m_Peer && drained < 10000; ++drained)
    {
        std::unique_ptr<Packet> packet = m_Peer->Receive();
        if (!packet)
            break;
        ProcessPacket(*packet);
    }
    if (m_PingConnectPending && Now() - m_PingConnectStart > kPingConnectTimeoutSeconds)
    {
        m_PingConnectPending = false;
        LogString("Unable to connect internally to NAT target(s), no response.");
        SendEngineMessage(kConnectionAttemptFailed, kNoPong);
    }
}

void NetworkManager::ProcessPacket(const Packet& packet)
{
    if (packet.data.empty())
        return;
    const unsigned char identifier = packet.data[0];
    const std::string sender = packet.systemAddress.ToString(true);
    switch (identifier)
    {
    case 1: // an unconnected ping the peer answers itself
        break;
    case ID_CONNECTION_REQUEST_ACCEPTED:
        ConnectionAccepted(packet);
        break;
    case ID_CONNECTION_ATTEMPT_FAILED:
        ErrorString("The connection request to " + sender + " failed. Are you sure the server can be connected to?");
        SendEngineMessage(kConnectionAttemptFailed, identifier);
        break;
    case ID_ALREADY_CONNECTED:
        ErrorString("Failed to connect to " + sender + " because this system is already connected. This can occur when the network connection is disconnected too quickly for the remote system to receive the disconnect notification, for example when using Network.Disconnect(0).");
        SendEngineMessage(kConnectionAttemptFailed, identifier);
        break;
    case ID_NEW_INCOMING_CONNECTION:
        if (m_PeerType == kServer)
            LogString("New connection established (" + sender + ")");
        else
        {
            if (m_Peer)
                m_Peer->CloseConnection(packet.systemAddress, true);
            ErrorString("New incoming connection but not a server.");
        }
        break;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        ErrorString("The system we attempted to connect to is not accepting new connections.");
        SendEngineMessage(kConnectionAttemptFailed, identifier);
        break;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        Disconnected(packet, identifier);
        break;
    case ID_CONNECTION_BANNED:
        ErrorString("We are banned from the system we attempted to connect to.");
        SendEngineMessage(kConnectionAttemptFailed, identifier);
        break;
    case ID_INVALID_PASSWORD:
        ErrorString("The remote system is using a password and has refused our connection because we did not set the correct password.");
        SendEngineMessage(kConnectionAttemptFailed, identifier);
        break;
    case ID_PONG:
        LogString("Received pong from " + sender);
        if (m_PingConnectPending)
        {
            m_PingConnectPending = false;
            ConnectRunning(packet.systemAddress.ToString(false), packet.systemAddress.port, m_ServerPassword);
        }
        break;
    case kMsgClientInit:
        MsgClientInit(packet);
        break;
    case kMsgNewConnection:
        MsgNewConnection(packet);
        break;
    default:
        ErrorString("Unhandled message " + std::to_string(int(identifier)) + " from " + sender);
        break;
    }
}

void NetworkManager::ConnectionAccepted(const Packet& packet)
{
    m_ServerAddress = packet.systemAddress;
    BitStream stream;
    WriteNewConnection(stream);
    if (!SendReliable(stream.GetData(), stream.GetNumberOfBytesUsed(), m_ServerAddress))
        ErrorString("Failed to send client init to server.");
    LogString("Connected to " + packet.systemAddress.ToString(true) + "\n");
}

int NetworkManager::GetValidInitIndex()
{
    for (size_t index = 0; index < m_UsedInitIndices.size(); ++index)
        if (!m_UsedInitIndices[index])
        {
            m_UsedInitIndices[index] = true;
            return int(index);
        }
    m_UsedInitIndices.push_back(true);
    return int(m_UsedInitIndices.size() - 1);
}

const NetworkManager::PlayerTable* NetworkManager::FindPlayer(const SystemAddress& address) const
{
    for (const PlayerTable& player : m_Players)
        if (player.playerAddress == address)
            return &player;
    return nullptr;
}

void NetworkManager::MsgNewConnection(const Packet& packet)
{
    if (m_PeerType != kServer)
    {
        ErrorString("Dropped a connection message from " + packet.systemAddress.ToString(true) + ": this peer is not a server");
        return;
    }
    if (FindPlayer(packet.systemAddress))
    {
        ErrorString("Dropped a repeated connection message from " + packet.systemAddress.ToString(true));
        return;
    }
    BitStream in;
    in.SetData(packet.data.data(), packet.data.size());
    in.IgnoreBits(8);
    int version = 0;
    if (!in.Read(version))
    {
        ErrorString("Dropped a connection message of " + std::to_string(packet.data.size()) + " bytes from " + packet.systemAddress.ToString(true));
        return;
    }
    LogString("Network protocol version " + std::to_string(version) + " connected");

    PlayerTable player;
    player.playerIndex = ++m_HighestPlayerID;
    player.initIndex = GetValidInitIndex();
    player.playerAddress = packet.systemAddress;
    player.guid = std::to_string(packet.guid);
    m_Players.push_back(player);

    BitStream out;
    WriteClientInit(out, m_PlayerID, player.playerIndex, m_MinimumViewIDs, m_Allocator);
    LogString("Allocated " + std::to_string(InitialBatchCount(m_MinimumViewIDs, m_Allocator.GetBatchSize())) + " batches of size " + std::to_string(m_Allocator.GetBatchSize()) + " for player " + std::to_string(player.playerIndex));
    if (SendReliable(out.GetData(), out.GetNumberOfBytesUsed(), packet.systemAddress))
        LogString("Sent initalization to player " + std::to_string(player.playerIndex));
    else
        ErrorString("Failed to send initialization message to new client");
    SendEngineMessage(kPlayerConnected, player.playerIndex);
}

void NetworkManager::MsgClientInit(const Packet& packet)
{
    if (m_PeerType == kServer)
    {
        ErrorString("Dropped a client initialization message sent to a server by " + packet.systemAddress.ToString(true));
        return;
    }
    ClientInitMessage message;
    if (!ReadClientInit(packet.data.data(), packet.data.size(), message))
        return;
    m_PlayerID = message.clientPlayer;
    m_Allocator.Clear(int(message.batchSize), m_MinimumViewIDs, message.serverPlayer, message.clientPlayer);
    for (unsigned batch : message.batches)
        m_Allocator.FeedAvailableBatchOnClient(batch);
    m_Players.clear();
    PlayerTable server;
    server.playerIndex = message.serverPlayer;
    server.playerAddress = packet.systemAddress;
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_SendingEnabled = 0xFFFFFFFFu;
    SendEngineMessage(kConnectedToServer);
    LogString("Set player ID to " + std::to_string(m_PlayerID) + "\n");
}

void NetworkManager::Disconnected(const Packet& packet, unsigned char identifier)
{
    if (m_PeerType == kServer)
    {
        const PlayerTable* player = FindPlayer(packet.systemAddress);
        LogString("A client has disconnected from this server. Player ID " + std::to_string(player ? player->playerIndex : -1) + ", IP " + packet.systemAddress.ToString(true));
        MsgClientDidDisconnect(packet.systemAddress);
        return;
    }
    LogString("The server has disconnected from the client. Most likely the server has shut down.");
    SendEngineMessage(kDisconnectedFromServer, identifier);
    m_PeerType = kDisconnected;
    m_Players.clear();
}

void NetworkManager::MsgClientDidDisconnect(const SystemAddress& address)
{
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        if (m_Players[i].playerAddress != address)
            continue;
        const PlayerTable player = m_Players[i];
        m_Players.erase(m_Players.begin() + long(i));
        if (player.initIndex >= 0 && size_t(player.initIndex) < m_UsedInitIndices.size())
            m_UsedInitIndices[size_t(player.initIndex)] = false;
        SendEngineMessage(kPlayerDisconnected, player.playerIndex);
        return;
    }
}
