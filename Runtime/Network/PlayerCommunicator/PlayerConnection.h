#pragma once
// The player's one connection to development hosts, made only for a
// development game: a release game opens no socket and sends no datagram.
// Listen mode (the default) opens a TCP port, announces it by multicast and
// accepts up to 16 hosts; connect mode, named in "PlayerConnectionConfigFile"
// of the data folder, connects out to a host. Log entries go to every host;
// the script runtime's debugger port follows from the local GUID.
#include "Runtime/Network/PlayerCommunicator/GeneralConnection.h"
#include "Runtime/Network/PlayerCommunicator/MulticastSocket.h"
#include "Runtime/Network/PlayerCommunicator/ServerSocket.h"
#include <cstdarg>
#include <cstdint>
#include <string>

class PlayerConnection : public GeneralConnection
{
public:
    enum Mode
    {
        kListenMode = 0,
        kConnectMode = 1
    };
    enum
    {
        kAnnouncePort = 54997,
        kHostPort = 54999,
        kListenPortBase = 55000,
        kMaxConnectAddresses = 10,
        kProtocolVersion = 1048832,
        // More hosts than this are accepted and closed at once, logged,
        // unless one of those connected has stopped earning its slot (see
        // GeneralConnection::Connection): one then gives way, as
        // GeneralConnection::FindLeastEarnedConnection orders them.
        kMaxConnectedHosts = 16,
        // A host that has earned nothing this long after connecting.
        kSilentHostGraceMs = 3000,
        // A host whose last earning is this old.
        kIdleHostMs = 10000,
        // How long a player told to wait for a host at its start waits.
        kStartupWaitMs = 5000
    };

    // Ports and addresses the tests move so parallel runs do not collide and
    // nothing leaves the machine; a listen port of -1 is the random one of
    // 55000 to 55511, 0 one the system picks.
    struct Ports
    {
        int listenPort = -1;
        unsigned short hostPort = kHostPort;
        unsigned short announcePort = kAnnouncePort;
        std::string listenAddress = "0.0.0.0";
        // Empty: the multicast group (or the link-local broadcast).
        std::string announceAddress;
    };
    static void SetPortsForTests(const Ports& ports);
    // How long a host may go without earning its slot, shorter in tests,
    // and how long the start waits for one, longer in tests.
    struct HostLimits
    {
        unsigned silentHostGraceMs = kSilentHostGraceMs;
        unsigned idleHostMs = kIdleHostMs;
        unsigned startupWaitMs = kStartupWaitMs;
    };
    static void SetHostLimitsForTests(const HostLimits& limits);

    // Whether the data folder holds the connection config file, which makes
    // any game a development game.
    static bool HasConfigFile(const std::string& dataFolder);
    // Creates the connection for a development game: a debug build, or one
    // whose data folder holds the config file; otherwise nothing. The first
    // creation may wait for a host, or end the process in connect mode
    // without one; later calls only say where it listens or connects.
    static void Initialize(const std::string& dataFolder, bool allowDebugging, bool debugBuild = false);
    static void Cleanup();
    static bool IsInitialized();
    static PlayerConnection& Get();

    // Message dispatch, then accepting and announcing, or reconnecting.
    // Nothing without a connection.
    static void Poll();
    // Tells every host the player quits, waits for the send rings to empty
    // and disconnects.
    static void SendQuitAndDisconnectAll();
    // Script debugging keeps the player running while unfocused.
    static bool GetRunInBackground();

    ~PlayerConnection() override;
    bool IsServer() const override { return true; }
    bool AllowDebugging() const { return m_AllowDebugging != 0; }
    bool WaitOnStartup() const { return m_WaitOnStartup; }
    Mode GetMode() const { return m_Mode; }
    unsigned short GetListenPort() const { return m_ListenPort; }
    uint32_t GetEditorId() const { return m_EditorId; }
    const std::string& GetAnnounceText() const { return m_AnnounceText; }
    const std::string& GetConnectAddress() const { return m_ConnectAddress; }
    int GetConnectAddressCount() const { return m_ConnectAddressCount; }
    const char* GetConnectAddressAt(int index) const { return m_ConnectAddresses[index]; }

    // The log entry handler and the clean-log handler that forward to hosts.
    void LogToPlayerConnectionMessage(MessageID id, const char* format, va_list args);

    // The announcement of these values.
    static std::string MakeAnnounceText(const std::string& ip, unsigned port, unsigned flags, unsigned guid, unsigned editorId,
                                        const std::string& hostName, int allowDebugging);

private:
    PlayerConnection(const std::string& dataFolder, bool allowDebugging);
    bool ReadConfigFile(const std::string& dataFolder);
    void StartListenMode();
    void StartConnectMode();
    void PollOnce();
    void PollListenMode();
    void AcceptPendingHosts();
    // With every slot taken: drops the host that has earned least, when it
    // has stopped earning; false when every host keeps earning.
    bool GiveSlotOfQuietHost();
    // One connect to the host, waited for up to 4 s: at start-up only.
    bool ConnectToHost();
    // Reconnects across frames: a connect started once a second, checked
    // without waiting, given up after 4 s.
    void PollConnectMode();
    void LogConnectFailure() const;
    void InitializeMulticastAddress(unsigned short port);

    bool m_Enabled = false;
    Mode m_Mode = kListenMode;
    bool m_WaitOnStartup = false;
    unsigned short m_ListenPort = 0;
    std::string m_HostName;
    std::string m_AnnounceText;
    ServerSocket m_ListenSocket;
    MulticastSocket m_AnnounceSocket;
    uint32_t m_EditorId = 0xFFFFFFFFu;
    int m_AllowDebugging = 0;
    int m_ConnectAddressCount = 0;
    std::string m_ConnectAddress;
    char m_ConnectAddresses[kMaxConnectAddresses][16] = {};
    uint64_t m_LastAnnounceTime = 0;
    int m_PendingConnect = -1;
    uint64_t m_LastConnectAttempt = 0;
};

void InstallPlayerConnectionLogging(bool install);
// Sends a file record (name, then prefix and data as its content) to every
// host; in connect mode it waits until the bytes are out.
void TransferFileOverPlayerConnection(const std::string& name, const void* data, unsigned size, const void* prefix, unsigned prefixSize);
// The record as it travels.
std::string MakeFileTransferRecord(const std::string& name, const void* data, unsigned size, const void* prefix, unsigned prefixSize);
