// The manager's diagnostics: the connection test, the ping queue, the
// link statistics and the network simulation presets.
#include "Runtime/Network/NetworkManager.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Runtime/Network/NetworkAddressLookup.h"
#include "Runtime/Network/NetworkConnectionTester.h"
#include "Runtime/Network/NetworkPing.h"
#include "Runtime/Threads/Thread.h"

using namespace legacynet;

namespace
{
const char* kConnTesterUnresolved =
    "Cannot resolve connection tester address, you must be connected to the internet before performing this or set the address to something accessible to you.";
const char* kConnTesterHostName = "";

// One row of link conditions, handed unchanged to the peer's simulator by ApplySimulation.
struct SimulationPreset
{
    double bitsPerSecond;
    unsigned extraPingMs;
    unsigned varianceMs;
};
// m_SimulationPreset is the index, so row 0 is the fallback for unknown presets. SetSimulation
// accepts 1 to 4; adding a row means widening that range too.
const SimulationPreset kSimulationPresets[] = {
    {0, 0, 0}, {1000000, 20, 0}, {700000, 40, 0}, {128000, 60, 0}, {56000, 150, 100},
};

void* RunPing(void* ping)
{
    PingImpl(static_cast<Ping*>(ping));
    return nullptr;
}
}

// Does nothing once a tester exists. The callbacks capture this, so the tester must not outlive
// the manager.
void NetworkManager::CreateConnectionTester()
{
    if (m_ConnTester)
        return;
    ResolveAddress(m_ConnTesterAddress, kConnTesterHostName, kConnTesterUnresolved);
    ConnectionTester::Host host;
    host.wallClock = [this] { return Now(); };
    host.isServer = [this] { return m_PeerType == kServer; };
    host.serverPort = [this] { return int(GetListenPort()); };
    host.info = [this](const std::string& text) { NetworkInfo(text); };
    m_ConnTester.reset(new ConnectionTester(m_ConnTesterAddress, std::move(host)));
}

int NetworkManager::TestConnection(bool natTest, bool force)
{
    // A settled result is reused until force is set or SetConnTesterAddress resets it.
    if (m_ConnStatus != ConnectionTester::kUndetermined && !force)
        return m_ConnStatus;
    CreateConnectionTester();
    m_ConnStatus = m_ConnTester->RunTest(natTest);
    return m_ConnStatus;
}

void NetworkManager::SetConnTesterAddress(const SystemAddress& address)
{
    m_ConnTesterAddress = address;
    CreateConnectionTester();
    // A tester that existed before this call still has its old address, as CreateConnectionTester
    // returned early for it.
    m_ConnTester->SetAddress(address);
    // The old result came from another tester, so the next TestConnection has to run again.
    m_ConnStatus = ConnectionTester::kUndetermined;
}

void NetworkManager::PingWrapper(Ping* ping)
{
    if (ping == nullptr)
        return;
    // The queue keeps a bare pointer, so it takes its own reference before the ping waits for its
    // turn.
    ping->Retain();
    m_PingQueue.push_back(ping);
    StartQueuedPing();
}

// Runs one ping at a time, oldest first. While one is running this returns at once, and the rest
// stay queued until a later call.
void NetworkManager::StartQueuedPing()
{
    if (m_PingQueue.empty() || m_PingThread->IsRunning())
        return;
    // The finished run is joined before the next one starts.
    m_PingThread->WaitForExit(false);
    Ping* ping = m_PingQueue.front();
    m_PingQueue.pop_front();
    m_PingThread->Run(&RunPing, ping);
}

// The position counts only on a server, as an index into m_Players and not as a player ID. A
// client reports its link to the server whatever the position. Without a peer, a connection or a
// valid position the text is empty.
std::string NetworkManager::GetStats(int position)
{
    std::string text;
    if (!m_Peer || m_PeerType == kDisconnected)
        return text;
    if (m_PeerType == kClient)
    {
        m_Peer->StatisticsToString(m_ServerAddress, text);
        return text;
    }
    if (position < 0 || size_t(position) >= m_Players.size())
        return text;
    std::string statistics;
    if (!m_Peer->StatisticsToString(m_Players[size_t(position)].playerAddress, statistics))
        return text;
    return "Player " + std::to_string(position) + "\n" + statistics;
}

void NetworkManager::SetSimulation(int preset)
{
    // Anything outside 1 to 4 selects row 0: both 7 and -1 give 0.
    m_SimulationPreset = preset >= 1 && preset <= 4 ? preset : 0;
    ApplySimulation();
}

void NetworkManager::ApplySimulation()
{
    // Without a peer the choice simply stays in m_SimulationPreset for a later call.
    if (!m_Peer)
        return;
    const SimulationPreset& preset = kSimulationPresets[m_SimulationPreset];
    m_Peer->ApplyNetworkSimulator(preset.bitsPerSecond, preset.extraPingMs, preset.varianceMs);
}
