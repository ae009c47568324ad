#pragma once
// The master-server client: registers the running game server with a lobby
// service and keeps its entry current over the network manager's peer, and
// asks for the hosts of one game type over a peer of its own that starts on
// demand and stops when idle. Global manager in slot 14; main thread only.
#include "Platform/LegacyNetKit/SystemAddress.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Network/NetworkMasterServerLink.h"
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace legacynet { class KitPeer; struct KitCellUpdate; }
class NetworkManager;
struct MessageIdentifier;

struct HostData
{
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> ip;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

class MasterServerInterface : public GlobalGameManager, public NetworkMasterServerLink
{
    DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager, 155)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kDefaultMasterServerPort = 23466, kDefaultUpdateRate = 10, kRegistrationCells = 8 };
    // Arguments of "OnMasterServerEvent".
    enum Event
    {
        kRegistrationFailedGameType = 0,
        kRegistrationFailedGameName = 1,
        kRegistrationFailedNoServer = 2,
        kRegistrationSucceeded = 3,
        kHostListReceived = 4
    };

    // Engine messages for every active game object; tests record them.
    using EngineMessageSink = std::function<void(const char* message, int argument)>;
    // Calendar seconds; tests step it.
    using Clock = std::function<time_t()>;

    MasterServerInterface(MemLabelId label, ObjectCreationMode mode);
    ~MasterServerInterface() override;

    void MainThreadCleanup() override;
    void NetworkOnApplicationQuit() override;
    void NetworkUpdate() override;

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    void QueryHostList() { QueryHostList(m_GameType); }
    std::vector<HostData> PollHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }
    void Disconnect();
    void ProcessPacket(const legacynet::Packet& packet);
    void ResetHostState();
    void ResolveMasterServerAddress();

    bool IsMasterServerAddress(const legacynet::SystemAddress& address) const override;
    void ProcessMasterServerPacket(const legacynet::Packet& packet) override { ProcessPacket(packet); }
    void OnNetworkDisconnect() override;

    // A set address is never looked up again.
    void SetMasterServerAddress(const legacynet::SystemAddress& address) { m_MasterServerID = address; }
    const legacynet::SystemAddress& GetMasterServerAddress() const { return m_MasterServerID; }
    void SetMasterServerPort(int port) { m_MasterServerID.port = uint16_t(port); }
    int GetMasterServerPort() const { return m_MasterServerID.port; }
    // Looked up while the address is unset; empty by default.
    void SetMasterServerHostName(const std::string& name) { m_MasterServerHostName = name; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetDedicatedServer(bool dedicated) { m_IsDedicatedServer = dedicated; }
    bool GetDedicatedServer() const { return m_IsDedicatedServer; }

    int GetHostIdentifier() const { return m_HostIdentifier; }
    bool IsRegistered() const { return m_Registered; }
    bool IsRegistrationPending() const { return m_PendingRegister; }
    bool IsQueryPending() const { return m_PendingQuery; }
    bool IsClientPeerActive() const;

    void SetEngineMessageSink(EngineMessageSink sink) { m_EngineMessages = std::move(sink); }
    void SetClock(Clock clock) { m_Clock = std::move(clock); }
    // The manager in slot 13 unless one is given.
    void SetNetworkManager(NetworkManager* manager) { m_NetworkManagerOverride = manager; }

private:
    NetworkManager* GetManager() const;
    time_t Now() const;
    int DebugLevel() const;
    void SendEngineMessage(const MessageIdentifier& message, int argument);
    bool CheckServerConnection();
    void ServerConnect();
    void ClientConnect();
    bool PopulateUpdate();
    // Registration past the pending and two-second checks.
    void SubmitRegistration(std::string gameType, std::string gameName, std::string comment);
    bool SendRegistrationRow(bool withHostIdentifier);
    void ProcessHostList(const legacynet::Packet& packet);
    void ProcessIdentifier(const legacynet::Packet& packet);
    void ProcessRedirect(const legacynet::Packet& packet);
    void ProcessText(const legacynet::Packet& packet);
    void NetworkInfo(const std::string& text) const;
    void NetworkLog(const std::string& text) const;
    void NetworkError(const std::string& text) const;

    std::unique_ptr<legacynet::KitPeer> m_ClientPeer;
    bool m_PendingRegister = false;
    bool m_PendingQuery = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int m_HostIdentifier = -1;
    bool m_Registered = false;
    time_t m_LastHostUpdateTime = 0;
    legacynet::SystemAddress m_MasterServerID;
    std::string m_MasterServerHostName;
    int m_UpdateRate = kDefaultUpdateRate;
    std::unique_ptr<legacynet::KitCellUpdate[]> m_Record;
    bool m_IsDedicatedServer = false;
    time_t m_LastQueryTime = 0;
    EngineMessageSink m_EngineMessages;
    Clock m_Clock;
    NetworkManager* m_NetworkManagerOverride = nullptr;
};

// Slot 14: the first must exist, the second is null when absent.
MasterServerInterface& GetMasterServerInterface();
MasterServerInterface* GetMasterServerInterfacePtr();

void RegisterClass_MasterServerInterface();
