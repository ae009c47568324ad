#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Misc/SystemInfo.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/PlayerCommunicator/StreamSocketUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sstream>
#include <time.h>
#include <unistd.h>

namespace
{
    PlayerConnection* s_Instance = nullptr;
    PlayerConnection::Ports s_Ports;
    PlayerConnection::HostLimits s_HostLimits;
    std::atomic<unsigned> s_NextGuid(0);

    const char* const kConfigFile = "PlayerConnectionConfigFile";
    const char* const kMulticastGroup = "225.0.0.222";
    const char* const kLinkLocalBroadcast = "169.254.255.255";
    const uint64_t kSecondNs = 1000000000ull;
    const uint64_t kShortAnnouncePeriodNs = 10000000ull;

    unsigned NextGUID() { return ++s_NextGuid; }

    // The machine's name as every network feature gives it (its address
    // when the name cannot be read), spaces made underscores.
    std::string HostNameWithoutSpaces()
    {
        std::string text = GetHostName();
        std::replace(text.begin(), text.end(), ' ', '_');
        return text;
    }

    // The handler that was installed before ours (a test reporter, say)
    // still sees every entry.
    LogEntryHandler s_PreviousLogHandler = nullptr;
    bool s_LoggingInstalled = false;

    bool PlainLogToPlayerConnection(LogType type, const char* format, va_list args)
    {
        if (s_Instance != nullptr)
            s_Instance->LogToPlayerConnectionMessage(GeneralConnection::kLogMessage, format, args);
        if (s_PreviousLogHandler == nullptr)
            return true;
        va_list copy;
        va_copy(copy, args);
        const bool toConsole = s_PreviousLogHandler(type, format, copy);
        va_end(copy);
        return toConsole;
    }

    bool CleanLogToPlayerConnection(LogType, const char* format, va_list args)
    {
        if (s_Instance != nullptr)
            s_Instance->LogToPlayerConnectionMessage(GeneralConnection::kCleanLogMessage, format, args);
        return true;
    }

    void AppendWord(std::string& record, uint32_t value)
    {
        const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
        record.append(bytes, 4);
    }
}
void PlayerConnection::SetHostLimitsForTests(const HostLimits& limits)
{
    s_HostLimits = limits;
}

void PlayerConnection::SetPortsForTests(const Ports& ports) { s_Ports = ports; }

std::string PlayerConnection::MakeAnnounceText(const std::string& ip, unsigned port, unsigned flags, unsigned guid, unsigned editorId,
                                               const std::string& hostName, int allowDebugging)
{
    const std::string identifier = Format("%s(%s)", systeminfo::GetRuntimePlatformString(), hostName.c_str());
    return Format("[IP] %s [Port] %u [Flags] %u [Guid] %u [EditorId] %u [Version] %d [Id] %s [Debug] %d", ip.c_str(), port, flags, guid,
                  editorId, int(kProtocolVersion), identifier.c_str(), allowDebugging);
}

PlayerConnection::PlayerConnection(const std::string& dataFolder, bool allowDebugging)
{
    if (!ReadConfigFile(dataFolder))
        m_AllowDebugging = allowDebugging ? 1 : 0;
    m_Enabled = true;
    // The instance is reachable while construction polls and waits.
    s_Instance = this;
    if (m_Mode == kConnectMode)
        StartConnectMode();
    else
        StartListenMode();
}

PlayerConnection::~PlayerConnection()
{
    if (m_PendingConnect >= 0)
        close(m_PendingConnect);
}

bool PlayerConnection::ReadConfigFile(const std::string& dataFolder)
{
    m_Mode = kListenMode;
    m_EditorId = 0xFFFFFFFFu;
    m_AllowDebugging = 0;
    m_WaitOnStartup = false;
    std::string config;
    if (!ReadStringFromFile(&config, AppendPathName(dataFolder, kConfigFile)))
        return false;

    unsigned editorId = 0;
    int debugging = 0;
    int waitOnStartup = 0;
    if (std::sscanf(config.c_str(), "listen %u %d %d", &editorId, &debugging, &waitOnStartup) == 3)
    {
        m_EditorId = editorId;
        m_AllowDebugging = debugging;
        m_WaitOnStartup = waitOnStartup != 0;
        return true;
    }

    // Up to ten dotted addresses; one that cannot fit its 15 characters
    // makes the line malformed rather than being cut.
    std::istringstream words(config);
    std::string keyword;
    bool addressTooLong = false;
    int count = 0;
    if (words >> keyword && keyword == "connect")
    {
        std::string address;
        while (count < kMaxConnectAddresses && words >> address)
        {
            if (address.size() > 15)
            {
                addressTooLong = true;
                break;
            }
            std::memcpy(m_ConnectAddresses[count], address.c_str(), address.size() + 1);
            ++count;
        }
    }
    if (count > 0 && !addressTooLong)
    {
        m_ConnectAddressCount = count;
        m_Mode = kConnectMode;
        return true;
    }
    m_ConnectAddressCount = 0;
    ErrorString(Format("PlayerConnection config should be in the format: \"%s\" or \"%s\"", "listen <guid> <debugging> <waitonstartup>",
                       "connect <ip>"));
    return false;
}

void PlayerConnection::StartConnectMode()
{
    for (int i = 0; i < m_ConnectAddressCount; ++i)
    {
        m_ConnectAddress = m_ConnectAddresses[i];
        printf_console("Connecting directly to [%s]...\n", m_ConnectAddress.c_str());
        if (ConnectToHost())
            return;
    }
    ErrorString("Connecting to host failed, aborting playback");
    std::exit(1);
}

void PlayerConnection::StartListenMode()
{
    if (s_Ports.listenPort >= 0)
        m_ListenPort = uint16_t(s_Ports.listenPort);
    else
    {
        Rand random{uint32_t(streamsocket::MonotonicNanoseconds())};
        m_ListenPort = uint16_t(kListenPortBase + (random.Get() & 0x1FF));
    }
    const char* address = s_Ports.listenAddress.c_str();
    printf_console("PlayerConnection initialized network socket : %s %i\n", address, int(m_ListenPort));
    if (m_ListenSocket.StartListening(address, m_ListenPort, false) && m_ListenPort == 0)
        m_ListenPort = uint16_t(m_ListenSocket.GetPort());
    m_HostName = HostNameWithoutSpaces();
    m_AnnounceText = MakeAnnounceText(m_LocalIP, m_ListenPort, 2u + (m_WaitOnStartup ? 1u : 0u), GetLocalGuid(), m_EditorId, m_HostName,
                                      m_AllowDebugging);
    InitializeMulticastAddress(s_Ports.announcePort);

    if (!m_WaitOnStartup)
        return;
    printf_console("Waiting for connection from host on [%s:%i]...\n", m_LocalIP.c_str(), int(m_ListenPort));
    const uint64_t start = streamsocket::MonotonicNanoseconds();
    const uint64_t waitNs = uint64_t(s_HostLimits.startupWaitMs) * 1000000ull;
    while (!HasConnections() && streamsocket::MonotonicNanoseconds() - start < waitNs)
    {
        PollOnce();
        Thread::Sleep(0.05);
    }
    if (!HasConnections())
        printf_console("Timed out. Continuing without host connection.\n");
}

void PlayerConnection::InitializeMulticastAddress(unsigned short port)
{
    if (!s_Ports.announceAddress.empty())
    {
        if (!m_AnnounceSocket.Initialize(s_Ports.announceAddress.c_str(), port, false))
            ErrorString("Unable to setup multicast socket for player connection.");
        return;
    }
    // A link-local network has no multicast routing: broadcast there.
    if (m_LocalIP.compare(0, 7, "169.254") == 0)
    {
        if (!m_AnnounceSocket.Initialize(kLinkLocalBroadcast, port, false))
            ErrorString("Unable to setup multicast socket for player connection.");
        if (!m_AnnounceSocket.SetBroadcast(true))
            ErrorString("Unable to set broadcast mode for player connection socket.");
        printf_console("Broadcasting \"%s\" to [%s:%i]...\n", m_AnnounceText.c_str(), kLinkLocalBroadcast, int(port));
        return;
    }
    if (!m_AnnounceSocket.Initialize(kMulticastGroup, port, false))
        ErrorString("Unable to setup multicast socket for player connection.");
    printf_console("Multi-casting \"%s\" to [%s:%i]...\n", m_AnnounceText.c_str(), kMulticastGroup, int(port));
    m_AnnounceSocket.SetTTL(31);
    m_AnnounceSocket.SetLoop(true);
}

void PlayerConnection::PollOnce()
{
    GeneralConnection::Poll();
    if (m_Mode == kListenMode)
        PollListenMode();
    else
        PollConnectMode();
}

void PlayerConnection::PollListenMode()
{
    if (!m_Enabled)
        return;
    AcceptPendingHosts();
    const uint64_t now = streamsocket::MonotonicNanoseconds();
    const uint64_t period = HasConnections() || !m_WaitOnStartup ? kSecondNs : kShortAnnouncePeriodNs;
    if (now - m_LastAnnounceTime > period)
    {
        m_LastAnnounceTime = now;
        m_AnnounceSocket.Send(m_AnnounceText.c_str(), m_AnnounceText.size() + 1);
    }
}

void PlayerConnection::AcceptPendingHosts()
{
    if (!m_ListenSocket.IsListening())
        return;
    // The backlog bounds how many wait at once; past the cap a host is
    // closed at once rather than left hanging in it.
    int refused = 0;
    for (;;)
    {
        sockaddr_in peer;
        unsigned length = sizeof(peer);
        const int handle = m_ListenSocket.Accept(reinterpret_cast<sockaddr*>(&peer), &length);
        if (handle < 0)
            break;
        if (GetConnectionCount() >= kMaxConnectedHosts && !GiveSlotOfQuietHost())
        {
            close(handle);
            ++refused;
            continue;
        }
        char dotted[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &peer.sin_addr, dotted, sizeof(dotted));
        printf_console("PlayerConnection accepted from [%s] handle:0x%x\n", dotted, unsigned(handle));
        RegisterConnection(NextGUID(), handle);
    }
    if (refused > 0)
        WarningString(Format("PlayerConnection refused %d host(s): %d hosts are connected already", refused, int(kMaxConnectedHosts)));
}

bool PlayerConnection::GiveSlotOfQuietHost()
{
    // Sockets that say nothing, or nothing of the link, must not hold the
    // slots against a real host; a host that reads what is sent to it alone
    // keeps its own, and one that only reads keeps it against strangers
    // that repeat what earns nothing.
    GiveWay reason = kGivesWayNeverEarned;
    const unsigned guid = FindLeastEarnedConnection(uint64_t(s_HostLimits.silentHostGraceMs) * 1000000ull,
                                                    uint64_t(s_HostLimits.idleHostMs) * 1000000ull, &reason);
    if (guid == 0)
        return false;
    if (reason == kGivesWayStoppedEarning)
        WarningString(Format(
            "PlayerConnection dropped host %u: nothing of the link came from it or reached it for %.1f s and every "
            "slot is taken",
            guid, s_HostLimits.idleHostMs / 1000.0));
    else if (reason == kGivesWayRepeatingWhatEarnsNothing)
        WarningString(Format("PlayerConnection dropped host %u: since it last took part in the link it has sent only "
                             "what changes nothing, and every slot is taken",
                             guid));
    else
        WarningString(Format(
            "PlayerConnection dropped host %u: nothing of the link came from it in %.1f s and every slot is taken",
            guid, s_HostLimits.silentHostGraceMs / 1000.0));
    Disconnect(guid);
    return true;
}

bool PlayerConnection::ConnectToHost()
{
    const int handle = streamsocket::Connect(m_ConnectAddress.c_str(), s_Ports.hostPort, 4000, false, true);
    if (handle < 0)
    {
        LogConnectFailure();
        return false;
    }
    RegisterConnection(NextGUID(), handle);
    return true;
}

void PlayerConnection::PollConnectMode()
{
    if (!m_Enabled || HasConnections())
        return;
    const uint64_t now = streamsocket::MonotonicNanoseconds();
    if (m_PendingConnect < 0)
    {
        if (now - m_LastConnectAttempt < kSecondNs)
            return;
        m_LastConnectAttempt = now;
        m_PendingConnect = streamsocket::Connect(m_ConnectAddress.c_str(), s_Ports.hostPort, -1, true, false);
        if (m_PendingConnect >= 0)
            return;
    }
    else if (streamsocket::PollAsyncConnection(m_PendingConnect, 0) == 0)
    {
        RegisterConnection(NextGUID(), m_PendingConnect);
        m_PendingConnect = -1;
        return;
    }
    else if (errno == EINPROGRESS && now - m_LastConnectAttempt < 4 * kSecondNs)
        return;
    if (m_PendingConnect >= 0)
        close(m_PendingConnect);
    m_PendingConnect = -1;
    LogConnectFailure();
}

void PlayerConnection::LogConnectFailure() const
{
    ErrorString(Format("Connect failed for direct socket. Ip=%s, port=%d", m_ConnectAddress.c_str(), int(s_Ports.hostPort)));
}

void PlayerConnection::LogToPlayerConnectionMessage(MessageID id, const char* format, va_list args)
{
    if (!IsLogEnabled() || !HasConnections())
        return;
    SetLogEnabled(false);
    va_list copy;
    va_copy(copy, args);
    const std::string text = VFormat(format, copy);
    va_end(copy);
    if (!text.empty())
        SendMessage(0, id, text.data(), unsigned(text.size()));
    SetLogEnabled(true);
}

bool PlayerConnection::HasConfigFile(const std::string& dataFolder)
{
    return IsFileCreated(AppendPathName(dataFolder, kConfigFile));
}

void PlayerConnection::Initialize(const std::string& dataFolder, bool allowDebugging, bool debugBuild)
{
    if (s_Instance == nullptr && !debugBuild && !HasConfigFile(dataFolder))
        return;
    if (s_Instance != nullptr)
    {
        if (s_Instance->m_Mode == kListenMode)
            printf_console("PlayerConnection already initialized - listening to [%s:%i]\n", s_Instance->m_LocalIP.c_str(),
                           int(s_Instance->m_ListenPort));
        else
            printf_console("PlayerConnection already initialized - connecting to [%s:%i]\n", s_Instance->m_ConnectAddress.c_str(),
                           int(s_Ports.hostPort));
        return;
    }
    printf_console("PlayerConnection initialized from %s (debug = %i)\n", dataFolder.c_str(), allowDebugging ? 1 : 0);
    GeneralConnection::Initialize();
    NORVO_NEW(PlayerConnection, kMemNetwork)(dataFolder, allowDebugging);
}

void PlayerConnection::Cleanup()
{
    PlayerConnection* instance = s_Instance;
    if (instance == nullptr)
        return;
    // Disconnection handlers still see the connection.
    instance->DisconnectAll();
    s_Instance = nullptr;
    NORVO_DELETE(instance, kMemNetwork);
    GeneralConnection::Cleanup();
}

bool PlayerConnection::IsInitialized() { return s_Instance != nullptr; }
PlayerConnection& PlayerConnection::Get() { return *s_Instance; }

void PlayerConnection::Poll()
{
    if (s_Instance != nullptr)
        s_Instance->PollOnce();
}

void PlayerConnection::SendQuitAndDisconnectAll()
{
    if (s_Instance == nullptr)
        return;
    s_Instance->SendMessage(0, kPlayerQuitMessage, nullptr, 0);
    s_Instance->WaitForFinish();
    s_Instance->DisconnectAll();
}

bool PlayerConnection::GetRunInBackground() { return s_Instance != nullptr && s_Instance->AllowDebugging(); }

void InstallPlayerConnectionLogging(bool install)
{
    if (install == s_LoggingInstalled)
        return;
    s_LoggingInstalled = install;
    if (install)
    {
        s_PreviousLogHandler = gLogEntryHandlerHook.Get();
        gLogEntryHandlerHook.Install(PlainLogToPlayerConnection);
        AddCleanLogEntryHandler(CleanLogToPlayerConnection);
    }
    else
    {
        gLogEntryHandlerHook.Install(s_PreviousLogHandler);
        s_PreviousLogHandler = nullptr;
        RemoveCleanLogEntryHandler(CleanLogToPlayerConnection);
    }
}

std::string MakeFileTransferRecord(const std::string& name, const void* data, unsigned size, const void* prefix, unsigned prefixSize)
{
    std::string record;
    record.reserve(8 + name.size() + size + prefixSize);
    AppendWord(record, uint32_t(name.size()));
    record += name;
    AppendWord(record, size + prefixSize);
    if (prefixSize > 0)
        record.append(static_cast<const char*>(prefix), prefixSize);
    record.append(static_cast<const char*>(data), size);
    return record;
}

void TransferFileOverPlayerConnection(const std::string& name, const void* data, unsigned size, const void* prefix, unsigned prefixSize)
{
    // A release game has no link: it sends nothing and says nothing.
    if (s_Instance == nullptr)
        return;
    printf_console("about to send file over playerconnection %s  with length %d\n", name.c_str(), int(size));
    const std::string record = MakeFileTransferRecord(name, data, size, prefix, prefixSize);
    s_Instance->SendMessage(0, GeneralConnection::kFileTransferMessage, record.data(), unsigned(record.size()));
    if (s_Instance->GetMode() != PlayerConnection::kConnectMode)
        return;
    PlayerConnection::Poll();
    // A host that reads nothing holds the game 5 s at the most.
    for (int pass = 0; pass < 1000 && s_Instance->HasBytesToSend(); ++pass)
    {
        Thread::Sleep(0.005);
        PlayerConnection::Poll();
    }
}
