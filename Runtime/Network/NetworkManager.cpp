/*
 * Runs one network session for the engine: it owns the peer, the player table and the settings
 * that outlive a single connection. StartPeer creates the peer, NetworkUpdate drains its packets
 * and sends view state, and Disconnect tears the peer down and clears the session. Received
 * packets go either to the master server link or to ProcessPacket. Scripts run from inside several
 * of these steps and may disconnect or start again, so the code re-reads m_Peer and m_PeerType
 * after such calls instead of relying on earlier values. Player lookups answer with a neutral
 * value when nothing matches.
 */
#include "Runtime/Network/NetworkManager.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/NorvoGUIDSerialization.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkConnectionTester.h"
#include "Runtime/Network/NetworkMasterServerLink.h"
#include "Runtime/Network/NetworkPing.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include <chrono>

using namespace legacynet;

namespace
{
enum { kMaxManagerPacketsPerUpdate = 10000 };
ProfilerInformation gNetworkUpdateMarker("Network.Update", kGroupNetwork);
}

NetworkManager::NetworkManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_FacilitatorID(SystemAddress::UnresolvedService(kDefaultFacilitatorPort)),
      m_OldMasterServerID(), m_OldFacilitatorID(), m_ConnTesterAddress(SystemAddress::UnresolvedService(kDefaultConnTesterPort)),
      m_PingThread(new Thread()), m_ProxyAddress(SystemAddress::UnresolvedService(kDefaultProxyPort))
{
    m_PingThread->SetName("Network Ping");
}

NetworkManager::~NetworkManager()
{
    MainThreadCleanup();
}

void NetworkManager::MainThreadCleanup()
{
    if (m_Peer)
    {
        m_Peer->Shutdown(0);
        m_Peer.reset();
    }
    // The thread is waited for before the queue is emptied, so no ping is released while it still
    // runs. Each queued ping holds a reference that is given back here.
    if (m_PingThread && m_PingThread->IsRunning())
        m_PingThread->WaitForExit(true);
    for (Ping* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
    m_ConnTester.reset();
}

void NetworkManager::Reset()
{
    GlobalGameManager::Reset();
    m_DebugLevel = 0;
    m_Sendrate = 15.0F;
    m_AssetToPrefab.clear();
    m_PrefabToAsset.clear();
}

void NetworkManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeFromLoad(mode);
    // Only the forward map is serialized, so the reverse map has to be rebuilt after every load.
    SetAssetToPrefab(AssetToPrefab(m_AssetToPrefab));
}

void NetworkManager::SetAssetToPrefab(const AssetToPrefab& map)
{
    m_AssetToPrefab = map;
    m_PrefabToAsset.clear();
    // In GUID order, so the first asset naming a prefab keeps it.
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabToAsset.insert(std::make_pair(entry.second.GetInstanceID(), entry.first));
}

template<class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_DebugLevel);
    TRANSFER(m_Sendrate);
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab", TransferMetaFlags(1));
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

void NetworkManager::RegisterClass()
{
    RegisterObjectClass<NetworkManager>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(NetworkManager)

NetworkManager& GetNetworkManager()
{
    return static_cast<NetworkManager&>(GetManagerFromContext(ManagerContext::kNetworkManager));
}

NetworkManager* GetNetworkManagerPtr()
{
    return dynamic_cast<NetworkManager*>(GetGameManagerIfExists(ManagerContext::kNetworkManager));
}

void NetworkManager::NetworkError(const std::string& message) const
{
    ErrorString(message);
}

void NetworkManager::NetworkInfo(const std::string& message) const
{
    // Level 1 lets these messages through and level 2 adds those of NetworkLog; NetworkError
    // ignores the level.
    if (m_DebugLevel >= 1)
        LogString(message);
}

void NetworkManager::NetworkLog(const std::string& message) const
{
    if (m_DebugLevel >= 2)
        LogString(message);
}

double NetworkManager::Now() const
{
    // An installed clock replaces the system one. The fallback counts whole seconds, so timeouts
    // measured with it are only that precise. State updates use the kit's millisecond clock
    // instead, and the two must not be mixed.
    if (m_Clock)
        return m_Clock();
    return double(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

void NetworkManager::SendEngineMessage(const MessageIdentifier& message, int argument)
{
    if (m_EngineMessages)
    {
        // The handler gets a pointer to this function's own parameter, which is valid only during
        // the call. An installed handler replaces the broadcast to scripts.
        m_EngineMessages(message.messageName, &argument);
        return;
    }
    MessageData data;
    data.SetData(argument, kMessageParamInt);
    SendMessageToEveryone(message, data);
}

void NetworkManager::SendEngineMessage(const MessageIdentifier& message)
{
    if (m_EngineMessages)
        m_EngineMessages(message.messageName, nullptr);
    else
        SendMessageToEveryone(message, MessageData());
}

NetworkMasterServerLink* NetworkManager::MasterServerLink() const
{
    // A link set on this manager wins over the one registered in the context. The result may be
    // null, so callers test it.
    if (m_MasterServerLink)
        return m_MasterServerLink;
    return dynamic_cast<NetworkMasterServerLink*>(GetGameManagerIfExists(ManagerContext::kMasterServerInterface));
}

bool NetworkManager::StartPeer(unsigned maxConnections, int listenPort)
{
    // Checked before the narrowing cast, which would turn 65537 into port 1. A rejected port
    // leaves an existing peer untouched.
    if (listenPort < 0 || listenPort > 0xFFFF)
        return false;
    m_Peer.reset(new KitPeer());
    // On failure the peer is dropped again, so a non-null m_Peer after this function means that
    // startup succeeded.
    if (!m_Peer->Startup(maxConnections, uint16_t(listenPort)))
    {
        m_Peer.reset();
        return false;
    }
    // A new peer knows nothing of settings made earlier, so the stored password, security choice
    // and simulation are applied each time.
    m_Peer->SetIncomingPassword(m_IncomingPassword);
    if (m_SecurityEnabled)
        m_Peer->InitializeSecurity();
    ApplySimulation();
    return true;
}

bool NetworkManager::SendReliable(const unsigned char* data, size_t length, const SystemAddress& target)
{
    return m_Peer && m_Peer->Send(data, length, RELIABLE_ORDERED, target, false);
}

bool NetworkManager::ConnectTo(const SystemAddress& address, const std::string& password)
{
    return m_Peer && m_Peer->Connect(address.ToString(false).c_str(), address.port, password);
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    // Stored even without a peer, for StartPeer to apply later; a running peer gets it at once.
    m_IncomingPassword = password;
    if (m_Peer)
        m_Peer->SetIncomingPassword(password);
}

void NetworkManager::InitializeSecurity()
{
    if (m_Peer && m_Peer->IsActive())
    {
        NetworkError("You may not be connected when initializing security layer.");
        return;
    }
    // Only recorded here; StartPeer turns security on for the next peer. Disconnect forgets the
    // choice when it resets parameters.
    m_SecurityEnabled = true;
}

std::string NetworkManager::GetIncomingPassword() const
{
    return m_Peer ? m_Peer->GetIncomingPassword() : m_IncomingPassword;
}

void NetworkManager::SetMaxConnections(int connections)
{
    // -1 means the present number of players: with 3 connected the limit becomes 3. Other negative
    // values become 0, which also keeps the unsigned cast below from producing a huge limit.
    if (connections == -1)
        connections = int(m_Players.size());
    if (connections < 0)
        connections = 0;
    m_MaxConnections = connections;
    if (m_Peer)
        m_Peer->SetMaximumIncomingConnections(unsigned(connections));
}

void NetworkManager::Disconnect(unsigned blockMs, bool resetParameters)
{
    // The link is told first, while the peer still exists.
    if (NetworkMasterServerLink* link = MasterServerLink())
        link->OnNetworkDisconnect();
    if (m_Peer)
    {
        m_Peer->Shutdown(blockMs);
        m_Peer.reset();
    }
    // Scripts hear of the disconnect after the peer is gone but before the session state is
    // cleared, so m_Players and m_PeerType still hold their old values during the message. A
    // script may call Disconnect again from it; that inner call runs the whole cleanup itself.
    if (m_PeerType != kDisconnected)
    {
        TellDisconnected(ID_DISCONNECTION_NOTIFICATION);
        // A script that started again from the message keeps what it started.
        if (m_Peer)
            return;
    }
    if (resetParameters)
    {
        m_SecurityEnabled = false;
        m_IncomingPassword.clear();
    }
    m_Players.clear();
    m_RPCBuffer.clear();
    m_PlayersAtViewIDBatchLimit.clear();
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    m_SendingEnabled = 0;
    m_LevelPrefix = 0;
    m_ServerAddress = SystemAddress::Unassigned();
    m_ServerPassword.clear();
    m_HighestPlayerID = 0;
    m_PlayerID = -1;
    // Puts the next send time in the past, so a new session's first state update is not held back
    // by the old one.
    m_LastSendTime = -1;
    m_PingConnectPending = false;
    m_UsedInitIndices.clear();
    m_InstantiateBuffer.clear();
    RecountBufferedCalls();
    for (ListNode<NetworkView>& node : GetAllNetworkViews())
        if (node.GetData()->GetManager() == this)
            node.GetData()->ClearInitStateAndOwner();
}

void NetworkManager::TellDisconnected(int code)
{
    // A script that connects or starts a server from the message disconnects
    // first, which must not tell it again.
    if (m_TellingDisconnect)
        return;
    m_TellingDisconnect = true;
    SendEngineMessage(kDisconnectedFromServer, code);
    m_TellingDisconnect = false;
}

void NetworkManager::CloseConnection(int player, bool notify)
{
    const PlayerTable* entry = FindPlayer(player);
    if (entry == nullptr)
    {
        ErrorString("Couldn't close connection because the player is not connected.");
        return;
    }
    // The player's entry in m_Players is not removed here; this only asks the peer to close the
    // connection.
    if (m_Peer)
        m_Peer->CloseConnection(entry->playerAddress, notify);
}

void NetworkManager::NetworkUpdate()
{
    PROFILER_AUTO(gNetworkUpdateMarker);
    if (m_PingConnectPending && Now() - m_PingConnectStart >= kPingConnectTimeoutSeconds)
    {
        // Cleared before the message goes out, so a script that starts another attempt from it
        // does not have its new pending flag wiped.
        m_PingConnectPending = false;
        ErrorString("Unable to connect internally to NAT target(s), no response.");
        SendEngineMessage(kConnectionAttemptFailed, kNoPong);
    }
    if (m_ConnTester)
        m_ConnStatus = m_ConnTester->Update();
    StartQueuedPing();

    NetworkMasterServerLink* link = MasterServerLink();
    // Bounded, so a flood cannot hold the frame.
    for (int drained = 0; m_Peer && m_MessageQueueRunning && drained < kMaxManagerPacketsPerUpdate; ++drained)
    {
        // The loop tests m_Peer and m_MessageQueueRunning again before each packet, because
        // handling the previous one may have closed the peer or paused the queue. Packets beyond
        // the limit wait for a later update.
        std::unique_ptr<Packet> packet = m_Peer->Receive();
        if (!packet)
            break;
        if (link && link->IsMasterServerAddress(packet->systemAddress))
            link->ProcessMasterServerPacket(*packet);
        else
            ProcessPacket(*packet);
    }
    // Tested anew, since the packets just handled may have ended the session.
    if (m_Peer && m_Peer->IsActive())
    {
        SendStateUpdates();
        Sleep(0);
    }
}

void NetworkManager::SendStateUpdates()
{
    const double now = double(legacynet::GetTime()) / 1000.0;
    // With m_Sendrate at 15 the interval is about 0.067 s: after a send at 9.95, a call at 10.00
    // returns and one at 10.02 sends. A rate of 0 gives an infinite interval and sends nothing.
    // While there are no players m_LastSendTime stays as it was, so the first player need not wait
    // out an interval.
    if (!(now > 1.0 / double(m_Sendrate) + m_LastSendTime) || m_Players.empty())
        return;
    const SystemAddress self = m_Peer->GetInternalID();
    // Named first: a view's serialization script may destroy or disable views
    // of the list, its own included, while it is walked.
    std::vector<int> due;
    for (ListNode<NetworkView>& node : GetNetworkViewSources())
        if (node.GetData()->GetManager() == this)
            due.push_back(node.GetData()->GetInstanceID());
    for (int instanceID : due)
    {
        // Looked up again by ID just before use; a view destroyed since the list was made gives
        // null and is skipped.
        NetworkView* found = dynamic_cast<NetworkView*>(Object::IDToPointer(instanceID));
        if (found == nullptr || !MaySend(int(found->GetGroup())))
            continue;
        NetworkView& view = *found;
        // Read for each view, so once a script has disconnected neither branch sends. A client
        // sends only the views it owns, and only to the server; a server passes each view to
        // everyone but its owner.
        if (m_PeerType == kClient)
        {
            if (view.GetOwnerAddress() == self)
                view.Send(m_ServerAddress, false);
        }
        else if (m_PeerType == kServer)
            view.SendToAllButOwner();
    }
    m_LastSendTime = now;
}

void NetworkManager::ResetServiceSettings()
{
    m_MinimumViewIDs = 100;
    m_UseNat = false;
    m_FacilitatorID = SystemAddress::UnresolvedService(kDefaultFacilitatorPort);
    m_ConnTesterAddress = SystemAddress::UnresolvedService(kDefaultConnTesterPort);
    m_ConnTester.reset();
    m_ConnStatus = -1;
    m_MaxConnections = 0;
    m_ProxyAddress = SystemAddress::UnresolvedService(kDefaultProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

void NetworkManager::NetworkOnApplicationQuit()
{
    // The peer is shut down with its 100 ms wait before the service settings are reset, so the
    // disconnect still runs with the settings in force.
    Disconnect(100, true);
    ResetServiceSettings();
    if (m_PingThread->IsRunning())
        m_PingThread->WaitForExit(true);
}

const NetworkManager::PlayerTable* NetworkManager::FindPlayer(const SystemAddress& address) const
{
    // The result points into m_Players, so it must not be kept across a change to the table.
    for (const PlayerTable& player : m_Players)
        if (player.playerAddress == address)
            return &player;
    return nullptr;
}

const NetworkManager::PlayerTable* NetworkManager::FindPlayer(int playerIndex) const
{
    for (const PlayerTable& player : m_Players)
        if (player.playerIndex == playerIndex)
            return &player;
    return nullptr;
}

int NetworkManager::GetIndexFromSystemAddress(const SystemAddress& address) const
{
    const PlayerTable* player = FindPlayer(address);
    return player ? player->playerIndex : -1;
}

SystemAddress NetworkManager::GetSystemAddressFromIndex(int playerIndex) const
{
    const PlayerTable* player = FindPlayer(playerIndex);
    // An unknown player gives the unassigned address, which the ping queries pass on to the peer
    // as it is.
    return player ? player->playerAddress : SystemAddress::Unassigned();
}

uint16_t NetworkManager::GetListenPort() const
{
    return m_Peer && m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}

std::string NetworkManager::GetIPAddress() const
{
    return m_Peer && m_Peer->IsActive() ? m_Peer->GetInternalID().ToString(false) : std::string();
}

std::string NetworkManager::GetExternalIP() const
{
    return m_Peer && m_Peer->IsActive() ? m_Peer->GetExternalID().ToString(false) : std::string();
}

int NetworkManager::GetExternalPort() const
{
    return m_Peer && m_Peer->IsActive() ? m_Peer->GetExternalID().port : 0;
}

std::string NetworkManager::GetIPAddress(int player) const
{
    // On a server using a proxy, this special index stands for the proxy itself, which has no
    // entry in m_Players. In any other state it is looked up like an ordinary player.
    if (player == kProxyEndpointPlayer && m_PeerType == kServer && m_UseProxy)
        return m_ProxyAddress.ToString(false);
    const PlayerTable* entry = FindPlayer(player);
    return entry ? entry->playerAddress.ToString(false) : std::string();
}

int NetworkManager::GetPort(int player) const
{
    // The port reported is m_RelayPort, not the port in m_ProxyAddress.
    if (player == kProxyEndpointPlayer && m_PeerType == kServer && m_UseProxy)
        return m_RelayPort;
    const PlayerTable* entry = FindPlayer(player);
    return entry ? entry->playerAddress.port : 0;
}

std::string NetworkManager::GetGUID() const
{
    return m_Peer ? std::to_string(m_Peer->GetGuid()) : std::string("0");
}

std::string NetworkManager::GetGUID(int player) const
{
    // This case also needs a peer, because the proxy's GUID is asked of it; players' GUIDs come
    // from the table.
    if (player == kProxyEndpointPlayer && m_PeerType == kServer && m_UseProxy && m_Peer)
        return std::to_string(m_Peer->GetGuidFromSystemAddress(m_ProxyAddress));
    const PlayerTable* entry = FindPlayer(player);
    return entry ? entry->guid : std::string("0");
}

int NetworkManager::GetLastPing(int player) const
{
    if (!m_Peer)
        return -1;
    return m_Peer->GetLastPing(GetSystemAddressFromIndex(player));
}

int NetworkManager::GetAveragePing(int player) const
{
    if (!m_Peer)
        return -1;
    return m_Peer->GetAveragePing(GetSystemAddressFromIndex(player));
}

double NetworkManager::GetTime() const
{
    return double(legacynet::GetTime()) / 1000.0;
}

int NetworkManager::GetValidInitIndex()
{
    // Takes the lowest free index: with slots {used, free, used} the result is 1, and with {used,
    // used} the list grows and the result is 2. Reuse keeps indices small as players come and go.
    size_t index = 0;
    while (index < m_UsedInitIndices.size() && m_UsedInitIndices[index])
        ++index;
    if (index == m_UsedInitIndices.size())
        m_UsedInitIndices.push_back(true);
    else
        m_UsedInitIndices[index] = true;
    // A reused index belonged to a player who left: the newcomer holds no
    // state yet and sees every view.
    for (ListNode<NetworkView>& node : GetAllNetworkViews())
    {
        NetworkView& view = *node.GetData();
        // Indices are handed out per manager, so the same number on another manager's view would
        // refer to a different player.
        if (view.GetManager() != this)
            continue;
        view.SetInitState(int(index), false);
        view.SetScope(int(index), true);
    }
    return int(index);
}
