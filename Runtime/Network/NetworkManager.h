#pragma once
// The legacy multiplayer manager: runs the kit peer as a server or a client,
// dispatches what it delivers and keeps the player table, the initial-state
// indices and the view-ID batches handed to each player.
#include "Platform/LegacyNetKit/SystemAddress.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace legacynet { class KitPeer; struct Packet; }

class NetworkManager
{
public:
    enum PeerType { kDisconnected = 0, kServer = 1, kClient = 2 };
    enum Result { kOk = 0, kStartFailed = -2, kConnectRefused = -3, kEmptyHostList = -4, kNoPong = -5 };
    // Seconds a list connect waits for the first pong.
    enum { kPingConnectTimeoutSeconds = 6 };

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
    };

    // Engine messages for every active game object; the argument is null
    // for the messages that carry none.
    using EngineMessageSink = std::function<void(const char* message, const int* argument)>;
    using WallClock = std::function<double()>;

    NetworkManager();
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    void SetEngineMessageSink(EngineMessageSink sink) { m_EngineMessages = std::move(sink); }
    void SetWallClock(WallClock clock) { m_Clock = std::move(clock); }

    int InitializeServer(int connections, int listenPort, bool useNat);
    // A fresh peer, then the running-peer form.
    int Connect(const std::string& host, int remotePort, int listenPort, const std::string& password);
    int ConnectRunning(const std::string& host, int remotePort, const std::string& password);
    // Pings every host and joins the first that answers.
    int Connect(const std::vector<std::string>& hosts, int remotePort, int listenPort, const std::string& password);
    void Disconnect(unsigned blockMs, bool resetParameters);

    // Drains the peer, dispatching each packet, and fails a list connect
    // that went unanswered too long.
    void NetworkUpdate();
    void ProcessPacket(const legacynet::Packet& packet);

    void SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const;
    bool IsPasswordProtected() const { return !GetIncomingPassword().empty(); }
    void SetMaxConnections(int connections);
    int GetMaxConnections() const { return m_MaxConnections; }
    void SetMinimumViewIDs(int count) { m_MinimumViewIDs = count; }
    int GetMinimumViewIDs() const { return m_MinimumViewIDs; }

    // 0 errors only, 1 information, 2 everything.
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    bool GetUseNat() const { return m_UseNat; }
    void SetUseNat(bool useNat) { m_UseNat = useNat; }
    int GetConnectionCount() const { return int(m_Players.size()); }

    int GetPeerType() const { return m_PeerType; }
    int GetPlayerID() const { return m_PlayerID; }
    const std::vector<PlayerTable>& GetPlayers() const { return m_Players; }
    const PlayerTable* FindPlayer(const legacynet::SystemAddress& address) const;
    const NetworkViewIDAllocator& GetViewIDAllocator() const { return m_Allocator; }
    legacynet::KitPeer* GetPeer() { return m_Peer.get(); }
    uint16_t GetListenPort() const;

    // The lowest free initial-state index, taken.
    int GetValidInitIndex();

private:
    bool StartPeer(unsigned maxConnections, int listenPort);
    bool SendReliable(const unsigned char* data, size_t length, const legacynet::SystemAddress& target);
    void SendEngineMessage(const char* message, int argument);
    void SendEngineMessage(const char* message);
    void ConnectionAccepted(const legacynet::Packet& packet);
    void MsgNewConnection(const legacynet::Packet& packet);
    void MsgClientInit(const legacynet::Packet& packet);
    void Disconnected(const legacynet::Packet& packet, unsigned char identifier);
    void MsgClientDidDisconnect(const legacynet::SystemAddress& address);
    double Now() const;

    std::unique_ptr<legacynet::KitPeer> m_Peer;
    NetworkViewIDAllocator m_Allocator;
    std::vector<PlayerTable> m_Players;
    std::vector<bool> m_UsedInitIndices;
    EngineMessageSink m_EngineMessages;
    WallClock m_Clock;
    legacynet::SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    std::string m_IncomingPassword;
    int m_PeerType = kDisconnected;
    int m_PlayerID = 0;
    int m_HighestPlayerID = 0;
    int m_MaxConnections = 0;
    int m_MinimumViewIDs = 100;
    unsigned m_SendingEnabled = 0xFFFFFFFFu;
    bool m_PingConnectPending = false;
    int m_DebugLevel = 0;
    bool m_UseNat = false;
    double m_PingConnectStart = 0;
};
