// The manager's set-up side: starting a server, the four connects and the
// links to the facilitator and the relay proxy.
#include "Runtime/Network/NetworkManager.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Runtime/Network/NetworkAddressLookup.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace legacynet;

namespace
{
const char* kFacilitatorUnresolved =
    "Cannot resolve facilitator address, make sure you are connected to the internet before connecting to a server with NAT punchthrough enabled";
const char* kProxyUnresolved = "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server.";
const char* kClientStartFailedText = "Failed to initialize network connection before connecting.";
// The services' host names; empty until a game sets an address.
const char* kFacilitatorHostName = "";
const char* kProxyHostName = "";
enum { kServerBatchSize = 50 };
}

// With resolve false this returns the stored address without a lookup; with true, ResolveAddress
// runs on m_FacilitatorID first.
SystemAddress NetworkManager::GetFacilitatorAddress(bool resolve)
{
    if (resolve)
        ResolveAddress(m_FacilitatorID, kFacilitatorHostName, kFacilitatorUnresolved);
    return m_FacilitatorID;
}

void NetworkManager::ResolveProxyAddress()
{
    ResolveAddress(m_ProxyAddress, kProxyHostName, kProxyUnresolved);
}

// kOk means that the peer is listening. Trouble with the facilitator or the proxy is reported as
// an error text but does not change the result.
int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    Disconnect(200, false);
    // Keeps the unsigned casts below from wrapping: -1 would otherwise become 4294967295.
    if (connections < 0)
        connections = 0;
    m_MaxConnections = connections;
    m_UseNat = useNat;
    // For 8 connections the peer starts with 10 and lets in 8. The two on top match the two links
    // this method may open itself, to the facilitator and to the proxy.
    if (!StartPeer(unsigned(connections) + 2, listenPort))
    {
        ErrorString("Failed to initialize network interface. Is the listen port already in use?");
        return kStartFailed;
    }
    m_Peer->SetMaximumIncomingConnections(unsigned(connections));
    m_PlayerID = 0;
    m_HighestPlayerID = 0;
    m_SendingEnabled = 0xFFFFFFFFu;
    // Clear comes first because it resets the allocator, with the server as player 0 and no client
    // number yet. The server then feeds itself a batch allocated to player 0.
    m_Allocator.Clear(kServerBatchSize, m_MinimumViewIDs, 0, -1);
    m_Allocator.FeedAvailableBatchOnServer(m_Allocator.AllocateBatch(0));
    // Set before the links below are opened, because ConnectionAccepted and Disconnected treat the
    // facilitator and the proxy differently on a server.
    m_PeerType = kServer;
    NetworkInfo("Running as server. Player ID is 0.");
    if (m_UseNat && !m_Peer->IsConnected(m_FacilitatorID))
    {
        GetFacilitatorAddress(true);
        m_Peer->SetNatFacilitator(m_FacilitatorID);
        if (!ConnectTo(m_FacilitatorID, std::string()))
            ErrorString("Failed to connect to NAT facilitator\n");
    }
    // Without a proxy the game hears of the start here, with value 0. With one, the message waits
    // until MsgProxyServerInit has the proxy's answer.
    if (!m_UseProxy)
    {
        SendEngineMessage(kServerInitialized, 0);
        return kOk;
    }
    ResolveProxyAddress();
    if (!ConnectTo(m_ProxyAddress, m_ProxyPassword))
        ErrorString("Failed to connect to proxy server at " + m_ProxyAddress.ToString(true) + ".");
    return kOk;
}

int NetworkManager::Connect(const std::string& host, int remotePort, int listenPort, const std::string& password)
{
    Disconnect(200, true);
    if (!StartPeer(2, listenPort))
    {
        ErrorString(kClientStartFailedText);
        return kStartFailed;
    }
    return ConnectRunning(host, remotePort, password);
}

// Shared by the direct connect and by the pong handling in ProcessPacket, so it neither
// disconnects nor starts a peer. kOk means that a request went out; the outcome arrives later as a
// packet.
int NetworkManager::ConnectRunning(const std::string& host, int remotePort, const std::string& password)
{
    // ConnectByGuid sets this flag to have ConnectionAccepted punch through to a GUID; a connect
    // by address must not trigger that.
    m_UseNat = false;
    if (m_UseProxy)
    {
        ResolveProxyAddress();
        SystemAddress server;
        // The port range is tested before the cast, which would turn 65536 into 0. The request
        // itself goes to the proxy; the host is merely parsed here.
        if (!m_Peer || remotePort < 0 || remotePort > 0xFFFF || !server.SetFromText(host.c_str(), uint16_t(remotePort)) ||
            !ConnectTo(m_ProxyAddress, m_ProxyPassword))
        {
            ErrorString("Failed to connect to proxy server at " + m_ProxyAddress.ToString(true) + "\n");
            return kStartFailed;
        }
        NetworkInfo("Sent connect request to proxy at " + m_ProxyAddress.ToString(true) + "\n");
        // ConnectionAccepted writes this address into the init message, which is how the proxy
        // learns which server is meant.
        m_ServerAddress = server;
        if (!password.empty())
            m_ServerPassword = password;
    }
    else if (!m_Peer || remotePort < 0 || remotePort > 0xFFFF || !m_Peer->Connect(host.c_str(), uint16_t(remotePort), password))
    {
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return kConnectRefused;
    }
    NetworkInfo("Running as client. No player ID set yet.");
    return kOk;
}

// With two or more hosts no connection is requested here. Each non-empty host is pinged, and the
// first pong to reach ProcessPacket picks the server.
int NetworkManager::Connect(const std::vector<std::string>& hosts, int remotePort, int listenPort, const std::string& password)
{
    if (hosts.empty())
    {
        ErrorString("Empty host IP list given in Connect\n");
        return kEmptyHostList;
    }
    if (hosts.size() == 1)
        return Connect(hosts[0], remotePort, listenPort, password);
    // Stored now because the connect happens later, when the pong handler passes m_ServerPassword
    // on.
    if (!password.empty())
        m_ServerPassword = password;
    for (const std::string& host : hosts)
    {
        if (host.empty())
            continue;
        // The first usable host starts the peer; later ones find it active and reuse it.
        if ((!m_Peer || !m_Peer->IsActive()) && !StartPeer(2, listenPort))
        {
            ErrorString(kClientStartFailedText);
            return kStartFailed;
        }
        if (remotePort >= 0 && remotePort <= 0xFFFF)
            m_Peer->Ping(host.c_str(), uint16_t(remotePort));
        m_PingConnectPending = true;
        m_PingConnectStart = Now();
    }
    return kOk;
}

// Reaches the server in three steps: this request to the facilitator, OpenNAT once
// ConnectionAccepted sees the facilitator's answer, and the real connect in NatPacket after the
// punch-through succeeds.
int NetworkManager::ConnectByGuid(uint64_t guid, int listenPort, const std::string& password)
{
    Disconnect(200, true);
    m_UseNat = true;
    if (!StartPeer(2, listenPort))
    {
        ErrorString(kClientStartFailedText);
        return kStartFailed;
    }
    GetFacilitatorAddress(true);
    if (!ConnectTo(m_FacilitatorID, std::string()))
    {
        ErrorString("Failed to connect to NAT facilitator at " + m_FacilitatorID.ToString(true) + "\n");
        return kStartFailed;
    }
    NetworkInfo("Sent connect request to facilitator at " + m_FacilitatorID.ToString(true) + "\n");
    if (!password.empty())
        m_ServerPassword = password;
    m_NATTargetGUID = guid;
    return kOk;
}

void NetworkManager::SwapFacilitatorID(const SystemAddress& address)
{
    // Must be read before the close below, since it decides whether a link to the new address is
    // opened at all.
    const bool wasConnected = m_Peer && m_Peer->IsConnected(m_FacilitatorID);
    if (m_Peer)
        m_Peer->CloseConnection(m_FacilitatorID, true);
    // Lets Disconnected on a server recognise the closing of the old link and ignore it instead of
    // reconnecting.
    m_OldFacilitatorID = m_FacilitatorID;
    m_FacilitatorID = address;
    if (m_Peer)
        m_Peer->SetNatFacilitator(address);
    if (wasConnected && !ConnectTo(m_FacilitatorID, std::string()))
        ErrorString("Internal problem connecting to new facilitator address");
}
