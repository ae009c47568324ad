#pragma once
// The legacy multiplayer manager (global manager 149, slot 13): runs the kit
// peer as a server or a client, dispatches what it delivers once a frame and
// keeps the player table, the initial-state indices and the view-ID batches
// handed to each player. Main thread only.
#include "Platform/LegacyNetKit/SystemAddress.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/NetworkBufferedCallLimit.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "Runtime/Utilities/NorvoGUID.h"
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace legacynet { class BitStream; class KitPeer; struct Packet; struct RPCParameters; }
namespace Norvo { class GameObject; }
class ConnectionTester;
struct MessageIdentifier;
class NetworkView;
class Object;
struct Quaternionf;
class Transform;
struct Vector3f;
class NetworkMasterServerLink;
class Ping;
class Thread;

// A group's bit in a group mask; groups are used modulo 32.
inline unsigned NetworkGroupBit(int group) { return 1u << (unsigned(group) % 32u); }

// Whether a buffered call of sender, view and group goes with a removal for
// player (-1 any), view (unassigned: any) and group mask.
bool MatchesBufferedRemoval(int player, const NetworkViewID& viewID, unsigned groupMask, int sender,
                            const NetworkViewID& entryViewID, int group);

class NetworkManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager, 149)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum PeerType { kDisconnected = 0, kServer = 1, kClient = 2 };
    enum Result { kOk = 0, kStartFailed = -2, kConnectRefused = -3, kEmptyHostList = -4, kNoPong = -5 };
    // Seconds a list connect waits for the first pong.
    static constexpr int kPingConnectTimeoutSeconds = 6;
    enum { kDefaultFacilitatorPort = 50005, kDefaultConnTesterPort = 10737, kDefaultProxyPort = 10746 };
    // The player index that stands for a proxied server's public endpoint.
    enum { kProxyEndpointPlayer = -2 };

    struct PlayerTable
    {
        int playerIndex = 0;
        int initIndex = 0;
        legacynet::SystemAddress playerAddress;
        std::string guid;
        unsigned mayReceiveGroups = 0xFFFFFFFFu;
        unsigned maySendGroups = 0xFFFFFFFFu;
        bool isDisconnected = false;
        bool relayed = false;

        // Whether a broadcast of that group that leaves out `except` reaches it.
        bool TakesBroadcast(const legacynet::SystemAddress& except, unsigned group) const
        {
            return playerAddress != except && !isDisconnected && (maySendGroups & NetworkGroupBit(int(group))) != 0;
        }
    };

    // A call the server keeps for players that join later: its parameter
    // stream as whole bytes.
    struct BufferedRPC
    {
        std::string name;
        NetworkViewID viewID;
        int sender = 0;
        unsigned group = 0;
        std::vector<unsigned char> stream;
        // Place among every buffered call and instantiation, in sending order.
        uint64_t order = 0;
    };
    using RPCHandler = void (*)(const legacynet::RPCParameters& parameters);

    using AssetToPrefab = std::map<NorvoGUID, PPtr<Norvo::GameObject> >;
    // Engine messages for every active game object; the argument is null
    // for the messages that carry none. Without a sink they go to every
    // active game object.
    using EngineMessageSink = std::function<void(const char* message, const int* argument)>;
    // Seconds: the calendar clock for the time-outs, the real-time clock for
    // state sends.
    using WallClock = std::function<double()>;

    // The defaults serve managers built outside the object table (tests).
    explicit NetworkManager(MemLabelId label = kMemBaseObject, ObjectCreationMode mode = kObjectCreationMainThread);
    ~NetworkManager() override;

    static void InitializeClass() {}
    static void CleanupClass() {}
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    void NetworkUpdate() override;
    void NetworkOnApplicationQuit() override;

    void SetEngineMessageSink(EngineMessageSink sink) { m_EngineMessages = std::move(sink); }
    void SetWallClock(WallClock clock) { m_Clock = std::move(clock); }
    // Without one, the manager in slot 14 when it is a link.
    void SetMasterServerLink(NetworkMasterServerLink* link) { m_MasterServerLink = link; }

    int InitializeServer(int connections, int listenPort, bool useNat);
    // A fresh peer, then the running-peer form.
    int Connect(const std::string& host, int remotePort, int listenPort, const std::string& password);
    int ConnectRunning(const std::string& host, int remotePort, const std::string& password);
    // Pings every host and joins the first that answers.
    int Connect(const std::vector<std::string>& hosts, int remotePort, int listenPort, const std::string& password);
    // Through the facilitator's punch-through to the server of that GUID.
    int ConnectByGuid(uint64_t guid, int listenPort, const std::string& password);
    void Disconnect(unsigned blockMs, bool resetParameters);
    void CloseConnection(int player, bool notify);

    void ProcessPacket(const legacynet::Packet& packet);

    // Settings; they survive disconnects.
    void SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const;
    bool IsPasswordProtected() const { return !GetIncomingPassword().empty(); }
    // Connections accepted from then on must be sealed; refused while the
    // peer runs. Disconnect with reset switches it off again.
    void InitializeSecurity();
    bool IsSecurityEnabled() const { return m_SecurityEnabled; }
    void SetMaxConnections(int connections);
    int GetMaxConnections() const { return m_MaxConnections; }
    void SetMinimumViewIDs(int count) { m_MinimumViewIDs = count; }
    int GetMinimumViewIDs() const { return m_MinimumViewIDs; }
    // The scripts' setter: the running allocator's minimum changes with it.
    void SetMinimumAllocatableViewIDs(int count)
    {
        m_MinimumViewIDs = count;
        m_Allocator.SetMinAvailableViewIDs(count);
    }
    // What clients may make a server keep; a limit reached is logged.
    static constexpr int kDefaultMaxViewIDBatchesPerPlayer = 1024;
    static constexpr size_t kDefaultMaxBufferedCalls = 10000;
    static constexpr size_t kDefaultMaxBufferedBytes = 32 * 1024 * 1024;
    void SetMaxViewIDBatchesPerPlayer(int batches) { m_MaxViewIDBatchesPerPlayer = batches; }
    int GetMaxViewIDBatchesPerPlayer() const { return m_MaxViewIDBatchesPerPlayer; }
    void SetBufferedRPCLimit(size_t calls, size_t bytes) { m_RPCBufferLimit.Set(calls, bytes); }
    const NetworkBufferedCallLimit& GetBufferedRPCLimit() const { return m_RPCBufferLimit; }
    void SetBufferedInstantiateLimit(size_t calls, size_t bytes) { m_InstantiateBufferLimit.Set(calls, bytes); }
    const NetworkBufferedCallLimit& GetBufferedInstantiateLimit() const { return m_InstantiateBufferLimit; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    bool GetUseNat() const { return m_UseNat; }
    void SetUseNat(bool useNat) { m_UseNat = useNat; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool useProxy) { m_UseProxy = useProxy; }
    const std::string& GetProxyPassword() const { return m_ProxyPassword; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    const legacynet::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    void SetProxyAddress(const legacynet::SystemAddress& address) { m_ProxyAddress = address; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    // With resolve, an unset address is looked up first.
    legacynet::SystemAddress GetFacilitatorAddress(bool resolve);
    void SetFacilitatorAddress(const legacynet::SystemAddress& address) { m_FacilitatorID = address; }
    // The master server's redirect: leaves the current facilitator for this one.
    void SwapFacilitatorID(const legacynet::SystemAddress& address);
    void SetOldMasterServerAddress(const legacynet::SystemAddress& address) { m_OldMasterServerID = address; }
    const legacynet::SystemAddress& GetConnTesterAddress() const { return m_ConnTesterAddress; }
    void SetConnTesterAddress(const legacynet::SystemAddress& address);
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetLevelPrefix(int prefix) { m_LevelPrefix = prefix; }
    int GetLevelPrefix() const { return m_LevelPrefix; }
    const AssetToPrefab& GetAssetToPrefab() const { return m_AssetToPrefab; }
    void SetAssetToPrefab(const AssetToPrefab& map);
    // Prefab instance ID to its asset, rebuilt from the serialized map.
    const std::map<int, NorvoGUID>& GetPrefabToAsset() const { return m_PrefabToAsset; }

    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int GetPeerType() const { return m_PeerType; }
    int GetPlayerID() const { return m_PlayerID; }
    int GetConnectionCount() const { return int(m_Players.size()); }
    const std::vector<PlayerTable>& GetPlayers() const { return m_Players; }
    const PlayerTable* FindPlayer(const legacynet::SystemAddress& address) const;
    const PlayerTable* FindPlayer(int playerIndex) const;
    int GetIndexFromSystemAddress(const legacynet::SystemAddress& address) const;
    legacynet::SystemAddress GetSystemAddressFromIndex(int playerIndex) const;
    const NetworkViewIDAllocator& GetViewIDAllocator() const { return m_Allocator; }
    legacynet::KitPeer* GetPeer() { return m_Peer.get(); }
    const legacynet::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    uint16_t GetListenPort() const;
    // Own internal address and port while the peer runs, else "" and 0.
    std::string GetIPAddress() const;
    int GetPort() const { return GetListenPort(); }
    // Where the first connected peer sees this one (behind a NAT, the
    // router's side); the own address and port until one has said.
    std::string GetExternalIP() const;
    int GetExternalPort() const;
    // A player's; -2 on a proxied server is the proxy's relay endpoint.
    std::string GetIPAddress(int player) const;
    int GetPort(int player) const;
    std::string GetGUID() const;
    std::string GetGUID(int player) const;
    int GetLastPing(int player) const;
    int GetAveragePing(int player) const;
    double GetTime() const;

    // Player indices in table order.
    std::vector<int> GetConnections() const;
    // Groups 0 to 31, used modulo 32.
    bool MayReceiveFromPlayer(const legacynet::SystemAddress& address, int group) const;
    bool MaySendToPlayer(const legacynet::SystemAddress& address, int group) const;
    bool MaySend(int group) const { return (m_SendingEnabled & NetworkGroupBit(group)) != 0; }
    void SetReceivingGroupEnabled(int player, int group, bool enabled);
    void SetSendingGroupEnabled(int group, bool enabled);
    void SetSendingGroupEnabled(int player, int group, bool enabled);

    // The lowest free initial-state index, taken.
    int GetValidInitIndex();
    size_t GetUsedInitIndexCount() const { return m_UsedInitIndices.size(); }

    // RPC routes. A view's parameter stream goes to the server from a
    // client, to every client whose group is on from the server; the server
    // relays clients' calls and keeps the buffered ones for late joiners.
    void PerformRPC(const std::string& name, int mode, const legacynet::BitStream& stream, const NetworkViewID& viewID, unsigned group);
    void PerformRPCSpecificTarget(const std::string& name, const PlayerTable& player, const legacynet::BitStream& stream, unsigned group);
    // To every player but `except` (unassigned for none).
    void BroadcastRPC(const std::string& name, const legacynet::BitStream& stream, const legacynet::SystemAddress& except,
                      const uint64_t* timestamp, unsigned group);
    // Server: a client's call goes on to the others and into the buffer as
    // its mode asks.
    void PerformRPCRelayAll(const std::string& name, int mode, const NetworkViewID& viewID, unsigned group, const uint64_t* timestamp,
                            const legacynet::SystemAddress& sender, const legacynet::BitStream& stream);
    void PerformRPCRelaySpecific(const std::string& name, const legacynet::BitStream& stream, int target);
    void AddRPC(const std::string& name, int sender, const NetworkViewID& viewID, unsigned group, const legacynet::BitStream& stream);
    // A joining player gets the buffered calls and instantiations in the
    // order the server sent them.
    void SendBuffers(const PlayerTable& player);
    // One call to one player, wrapped for the proxy when the player is relayed.
    bool SendRPCToPlayer(const std::string& name, const legacynet::BitStream& stream, const legacynet::SystemAddress& address,
                         bool relayed, const uint64_t* timestamp);
    // Player -1 and the zero view ID match every call; a client asks the server.
    void RemoveRPCs(int player, const NetworkViewID& viewID, unsigned groupMask);
    const std::vector<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer; }
    // Handlers are named once for the process (script RPC names come from
    // the script classes); each is told which manager received the call.
    static bool RegisterRPC(const std::string& name, RPCHandler handler);
    // The kit's time in milliseconds.
    static uint64_t GetTimestamp();

    // Connection test: a known status stays until forced.
    int TestConnection(bool natTest, bool force);
    int GetConnectionTestStatus() const { return m_ConnStatus; }
    // Null until the first test or tester address.
    ConnectionTester* GetConnectionTester() { return m_ConnTester.get(); }
    // Runs at once when no ping runs, else waits its turn; retains the ping.
    void PingWrapper(Ping* ping);
    size_t GetQueuedPingCount() const { return m_PingQueue.size(); }
    // The kit's statistics of the server link, or of the player at that
    // position on a server; empty when there are none.
    std::string GetStats(int position);
    // Presets 1 to 4 slow the link; anything else switches the simulator off.
    void SetSimulation(int preset);

    // View IDs. Allocating asks the server for batches (or makes them on a
    // server) when the reserve is low; the zero ID when the pool is empty.
    NetworkViewID AllocateViewID();
    NetworkViewID AllocateSceneViewID();
    // The ID when it is a unique non-zero scene ID, else a fresh one.
    NetworkViewID ValidateSceneViewID(NetworkView* view, const NetworkViewID& id);
    // This manager's synchronised or unsynchronised view with that ID; null
    // with an error.
    NetworkView* ViewIDToNetworkView(const NetworkViewID& id);
    NetworkViewID NetworkViewToViewID(const NetworkView* view) const;
    int GetNetworkViewIDOwner(const NetworkViewID& id) const { return m_Allocator.FindOwner(id); }
    bool WasViewIdAllocatedByMe(const NetworkViewID& id) const { return GetNetworkViewIDOwner(id) == m_PlayerID; }
    bool WasViewIdAllocatedByPlayer(const NetworkViewID& id, int player) const { return GetNetworkViewIDOwner(id) == player; }

    // Instantiation on every peer: a prefab game object, or a component of
    // one, listed in the asset map. Returns the local clone or null.
    Object* Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group);
    // Builds the clone an instantiate record describes.
    Object* NetworkInstantiateImpl(legacynet::BitStream& record, const legacynet::SystemAddress& sender, double timestamp);
    // Destroys the view's game object here and on every peer.
    void DestroyDelayed(const NetworkViewID& id);
    void DestroyPlayerObjects(int player);
    // Server: instantiations replayed to every new player, in order.
    size_t GetBufferedInstantiateCount() const { return m_InstantiateBuffer.size(); }
    // Drops the buffered instantiations of that player (-1: any) and view
    // (the zero ID: any) whose group is in the mask; returns how many.
    int RemoveBufferedInstantiates(int player, const NetworkViewID& viewID, unsigned groupMask);

    // Logging filtered by the debug level.
    void NetworkError(const std::string& message) const;
    void NetworkWarning(const std::string& message) const { NetworkError(message); }
    void NetworkInfo(const std::string& message) const;
    void NetworkLog(const std::string& message) const;

private:
    bool StartPeer(unsigned maxConnections, int listenPort);
    bool SendReliable(const unsigned char* data, size_t length, const legacynet::SystemAddress& target);
    bool ConnectTo(const legacynet::SystemAddress& address, const std::string& password);
    void SendEngineMessage(const MessageIdentifier& message, int argument);
    void SendEngineMessage(const MessageIdentifier& message);
    // "OnDisconnectedFromServer", once however the game answers it.
    void TellDisconnected(int code);
    void ConnectionAccepted(const legacynet::Packet& packet);
    void NewIncomingConnection(const legacynet::Packet& packet);
    void MsgNewConnection(const legacynet::Packet& packet, const legacynet::BitStream* relayedStream,
                          const legacynet::SystemAddress& relayedAddress);
    void MsgClientInit(const legacynet::Packet& packet);
    void MsgStateUpdate(const legacynet::Packet& packet);
    // `stream` stands at the state message's first byte; `sender` is the
    // player it comes from (behind the proxy: the relayed client).
    void MsgStateUpdate(legacynet::BitStream& stream, size_t length, const legacynet::SystemAddress& sender);
    void MsgProxyRelayed(const legacynet::Packet& packet);
    void MsgProxyServerInit(const legacynet::Packet& packet);
    void MsgInternalCall(const legacynet::Packet& packet, const legacynet::SystemAddress& sender);
    void RPCRequestViewIDBatch(const legacynet::SystemAddress& sender);
    void RPCReceiveViewIDBatch(legacynet::BitStream& parameters, const legacynet::SystemAddress& sender);
    void RPCNetworkInstantiate(legacynet::BitStream& parameters, const legacynet::SystemAddress& sender, double timestamp);
    void RPCNetworkDestroy(legacynet::BitStream& parameters, const legacynet::SystemAddress& sender);
    // One internal call to one player (wrapped for the proxy when relayed).
    bool SendInternalCall(const char* name, const legacynet::BitStream& parameters, const PlayerTable& target,
                          const uint64_t* timestampMs);
    // A client's call to its server; behind the proxy wrapped for it.
    bool SendInternalCallToServer(const char* name, const legacynet::BitStream& parameters, const uint64_t* timestampMs);
    bool SendInternalCallTo(const char* name, const legacynet::BitStream& parameters, const legacynet::SystemAddress& address,
                            bool relayed, const uint64_t* timestampMs);
    // To every player but `except` whose sending groups hold the group.
    void BroadcastInternalCall(const char* name, const legacynet::BitStream& parameters,
                               const legacynet::SystemAddress& except, const uint64_t* timestampMs, unsigned group);
    // Kept for the players that join later.
    void BufferInstantiate(int sender, const NetworkViewID& viewID, unsigned group, const legacynet::BitStream& record);
    void SendStateUpdates();
    void MsgRemoveRPCs(const legacynet::Packet& packet);
    void HandleRPCPacket(const unsigned char* data, size_t length, const legacynet::SystemAddress& sender, const char* errorPrefix);
    void NatPacket(const legacynet::Packet& packet, unsigned char identifier);
    void Disconnected(const legacynet::Packet& packet, unsigned char identifier);
    void MsgClientDidDisconnect(const legacynet::SystemAddress& address);
    void ResolveProxyAddress();
    void CreateConnectionTester();
    void ApplySimulation();
    NetworkMasterServerLink* MasterServerLink() const;
    void StartQueuedPing();
    void ResetServiceSettings();
    double Now() const;

    std::unique_ptr<legacynet::KitPeer> m_Peer;
    NetworkViewIDAllocator m_Allocator;
    std::vector<PlayerTable> m_Players;
    std::vector<BufferedRPC> m_RPCBuffer;
    NetworkBufferedCallLimit m_RPCBufferLimit{"RPC", kDefaultMaxBufferedCalls, kDefaultMaxBufferedBytes};
    int m_MaxViewIDBatchesPerPlayer = kDefaultMaxViewIDBatchesPerPlayer;
    // Players told that they reached their view ID batches.
    std::set<int> m_PlayersAtViewIDBatchLimit;
    std::vector<bool> m_UsedInitIndices;
    EngineMessageSink m_EngineMessages;
    WallClock m_Clock;
    NetworkMasterServerLink* m_MasterServerLink = nullptr;
    legacynet::SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    std::string m_IncomingPassword;
    bool m_SecurityEnabled = false;
    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0F;
    double m_LastSendTime = -1;
    bool m_TellingDisconnect = false;
    int m_PeerType = kDisconnected;
    int m_PlayerID = -1;
    int m_HighestPlayerID = 0;
    int m_MaxConnections = 0;
    int m_MinimumViewIDs = 100;
    int m_LevelPrefix = 0;
    int m_DebugLevel = 0;
    unsigned m_SendingEnabled = 0;
    uint64_t m_NATTargetGUID = 0;
    bool m_UseNat = false;
    legacynet::SystemAddress m_FacilitatorID;
    legacynet::SystemAddress m_OldMasterServerID;
    legacynet::SystemAddress m_OldFacilitatorID;
    bool m_PingConnectPending = false;
    double m_PingConnectStart = 0;
    std::unique_ptr<ConnectionTester> m_ConnTester;
    int m_ConnStatus = -1;
    legacynet::SystemAddress m_ConnTesterAddress;
    std::unique_ptr<Thread> m_PingThread;
    Ping* m_RunningPing = nullptr;
    std::deque<Ping*> m_PingQueue;
    legacynet::SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    int m_SimulationPreset = 0;
    AssetToPrefab m_AssetToPrefab;
    std::map<int, NorvoGUID> m_PrefabToAsset;

    struct BufferedInstantiate
    {
        int sender;
        NetworkViewID viewID;
        unsigned group;
        std::vector<unsigned char> parameters;
        uint64_t order;
    };
    std::vector<BufferedInstantiate> m_InstantiateBuffer;
    uint64_t m_BufferedOrder = 0;
    NetworkBufferedCallLimit m_InstantiateBufferLimit{"instantiation", kDefaultMaxBufferedCalls, kDefaultMaxBufferedBytes};

    static size_t BufferedBytes(const BufferedRPC& entry) { return sizeof(entry) + entry.name.size() + entry.stream.size(); }
    static size_t BufferedBytes(const BufferedInstantiate& entry) { return sizeof(entry) + entry.parameters.size(); }
    // After calls left the buffers.
    void RecountBufferedCalls();
};

NetworkManager& GetNetworkManager();
NetworkManager* GetNetworkManagerPtr();

void RegisterClass_NetworkManager();
