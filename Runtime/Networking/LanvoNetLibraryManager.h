/*
 * Maps integer host ids to VirtualUserHost objects and reports failures through a return value
 * plus an error byte. A host's life spans several calls: AddHost hands out an id at once, the
 * reactor answers the order later, and DispatchHosts takes the answer in. An id given to
 * RemoveHost likewise stays in the table until a later dispatch clears its slot. In the poll model
 * Update has to run between these steps, or no answer comes. The table, the order lists and the
 * pop cursor hold plain pointers to the same hosts.
 */
#pragma once
// The one entry point of the transport: the table of user hosts (at most 16)
// and the WebSocket host, the order handshake with the reactor, round-robin
// receiving, discovery, relay entry points and the packet statistics. Main
// thread only; the reactor is reached through its queues.
#include "Runtime/Networking/LanvoCommunicationBuses.h"
#include "Runtime/Networking/LanvoErrors.h"
#include "Runtime/Networking/LanvoInternalConfig.h"
#include <cstdint>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

struct LanvoConnectionSimulatorConfig;
struct LanvoGlobalProfile;
struct LanvoHostTopology;
struct NetworkMessageStats;
struct NetworkOperationStats;

namespace Lanvo
{
    class Reactor;
    class VirtualUserHost;
    class VirtualWsUserHost;
    struct LocalBroadcastDiscoveryHost;

    class NetLibraryManager
    {
    public:
        static constexpr int kMaxHosts = 16;
        // Lies far above the table's ids, 0 to 15, so one int can name either kind of host. Code
        // that indexes m_Hosts has to sort this value out first.
        static constexpr int kWsHostId = 0xFFFE;
        static constexpr int kMaxMessageSize = 65527;
        // Valid statistic ids run from 0 to 254; an id of 255 is one past the end of both count
        // arrays.
        static constexpr int kStatCount = 255;
        static constexpr int kMaxBroadcastAddresses = 16;

        // Null profile: the defaults.
        explicit NetLibraryManager(const LanvoGlobalProfile* profile);
        // Defined out of line because Reactor and LocalBroadcastDiscoveryHost are incomplete here,
        // and unique_ptr needs the full type to delete them.
        ~NetLibraryManager();
        NetLibraryManager(const NetLibraryManager&) = delete;
        NetLibraryManager& operator=(const NetLibraryManager&) = delete;

        const GlobalConfig& GetConfig() const { return m_Config; }
        bool IsInitialized() const { return m_Initialized != 0; }

        // A null topology is logged and gives -1; the script API raises for
        // it before calling.
        int AddHost(const LanvoHostTopology* topology, const char* address, int port, uint32_t minTimeout, uint32_t maxTimeout);
        int AddWsHost(const LanvoHostTopology* topology, const char* address, int port);
        bool RemoveHost(int hostId);
        bool DispatchHosts();
        // One reactor pass on the calling thread; reactor model 2 only.
        void Update();
        // The parameter is unsigned, so a caller's -1 arrives as 4294967295 and fails an upper
        // bound check without a separate test for negatives.
        bool CheckHost(uint32_t hostId);

        int Connect(int hostId, const char* address, int port, int exceptionConnectionId, uint8_t& error);
        int ConnectSockAddr(int hostId, const sockaddr* address, int length, int exceptionConnectionId, uint8_t& error);
        int ConnectWithSimulator(int hostId, const char* address, int port, int exceptionConnectionId, uint8_t& error,
                                 const LanvoConnectionSimulatorConfig* config);
        bool Disconnect(int hostId, int connectionId, uint8_t& error);
        bool Send(int hostId, int connectionId, int channelId, const void* buffer, int size, uint8_t& error);
        RecEventType PopData(int& hostId, int& connectionId, int& channelId, void* buffer, int bufferSize, int& receivedSize,
                             uint8_t& error);
        RecEventType PopDataFromHost(int hostId, int& connectionId, int& channelId, void* buffer, int bufferSize,
                                     int& receivedSize, uint8_t& error);
        // The payload is given here once; SendMulticast then names just a connection, so the host
        // has to keep the message between the calls.
        bool StartSendMulticast(int hostId, int channelId, const void* buffer, int size, uint8_t& error);
        bool SendMulticast(int hostId, int connectionId, uint8_t& error);
        bool FinishSendMulticast(int hostId, uint8_t& error);

        int GetNetworkLostPacketNum(int hostId, int connectionId, uint8_t& error);
        int GetCurrentRtt(int hostId, int connectionId, uint8_t& error);
        int GetPacketSentRate(int hostId, int connectionId, uint8_t& error);
        int GetPacketReceivedRate(int hostId, int connectionId, uint8_t& error);
        int GetRemotePacketReceivedRate(int hostId, int connectionId, uint8_t& error);
        int GetRemoteDelayTimeMS(int hostId, int connectionId, int remoteTime, uint8_t& error);
        void GetConnectionInfo(int hostId, int connectionId, char* address, int addressSize, int& port, uint64_t& network,
                               uint16_t& node, uint8_t& error);

        int GetCurrentIncomingMessageAmount() const { return m_IncomingMessageAmount.load(); }
        int GetCurrentOutgoingMessageAmount() const { return m_OutgoingMessageAmount; }
        // Uses an atomic add, so counts may come from another thread while the main thread reads
        // the total. The outgoing counter below is a plain int and must stay on one thread.
        void AddIncomingMessages(int count) { m_IncomingMessageAmount.fetch_add(count); }
        void AddOutgoingMessage() { ++m_OutgoingMessageAmount; }
        void ResetStatistic();
        void NetworkInitialize();
        // Clears the flag and nothing else: hosts, reactor and counters stay as they are until
        // they are removed or the manager is destroyed.
        void NetworkCleanup() { m_Initialized = 0; }
        int GetCurrentPacketCountIncoming(int statId) const;
        int GetCurrentPacketCountOutgoing(int statId) const;
        void ClearCurrentPacketCount();
        // Direction 0 counts as incoming and 1 as outgoing. Other directions, and ids outside the
        // arrays, leave the counts unchanged.
        void SetPacketStat(int direction, int statId, int messageCount, int byteCount);
        int GetNetIOTimeuS() const;
        static int GetNetworkTimestamp();
        void GetProfilerStats(NetworkOperationStats& stats) const;
        void GetProfilerStats(NetworkMessageStats& stats);

        bool StartBroadcastDiscovery(int hostId, int broadcastPort, int key, int version, int subversion, const void* buffer,
                                     int size, int timeout, uint8_t& error);
        // A request to the reactor: discovery still counts as running until a reactor pass has
        // handled it, so wait for IsBroadcastDiscoveryRunning to turn false before starting again.
        void StopBroadcastDiscovery();
        bool IsBroadcastDiscoveryRunning() const;
        void SetBroadcastCredentials(int hostId, int key, int version, int subversion, uint8_t& error);
        void GetBroadcastConnectionInfo(int hostId, char* address, int addressSize, int& port, uint8_t& error);
        int GetBroadcastConnectionMessage(int hostId, void* buffer, int bufferSize, int& receivedSize, uint8_t& error);
        // Tests send discovery to addresses of their own choosing.
        void SetBroadcastAddressesForTests(const in_addr* addresses, int count);

        void ConnectAsNetworkHost(int hostId, const char* relayAddress, int relayPort, uint64_t network, uint64_t source,
                                  uint16_t node, uint8_t& error);
        int ConnectToNetworkPeer(int hostId, const char* relayAddress, int relayPort, int exceptionConnectionId,
                                 int relaySlotId, uint64_t network, uint64_t source, uint16_t node, int bytesPerSecond,
                                 float bucketSizeFactor, uint8_t& error);
        bool DisconnectNetworkHost(int hostId, uint8_t& error);
        int PopRelayHostData(int hostId, uint8_t& error);

        Reactor& GetReactor() { return *m_Reactor; }
        // Gives null for a slot whose host is gone, which is how a caller sees that a removal has
        // finished.
        VirtualUserHost* GetUserHost(int hostId);
        VirtualWsUserHost* GetWsHost() { return m_WsHost; }
        size_t HostTableSize() const { return m_Hosts.size(); }

    private:
        // The user host behind a valid id that is not the WebSocket host;
        // error 1 otherwise.
        VirtualUserHost* UserHostOrError(int hostId, uint8_t& error);
        bool PostAdd(VirtualUserHost* host);
        // Hands the host's removal to the reactor; refused, it stays active.
        bool PostRemove(VirtualUserHost* host);
        static void Unlink(std::vector<VirtualUserHost*>& list, VirtualUserHost* host);
        static bool Contains(const std::vector<VirtualUserHost*>& list, const VirtualUserHost* host);
        // The cursor is a plain pointer into the set of hosts; left on a destroyed host, the next
        // PopData would start from freed memory.
        void ForgetPopCursor(VirtualUserHost* host);
        void DestroyHost(VirtualUserHost* host);
        bool CheckMessageSize(int size, uint8_t& error);

        // The index is the host id. A freed slot stays as null and is reused, so the ids of the
        // other hosts never shift.
        std::vector<VirtualUserHost*> m_Hosts;
        uint8_t m_Initialized = 1;
        GlobalConfig m_Config;
        CommunicationBuses m_Buses;
        VirtualWsUserHost* m_WsHost = nullptr;
        std::vector<VirtualUserHost*> m_PendingAdd;
        std::vector<VirtualUserHost*> m_PendingRemove;
        std::vector<VirtualUserHost*> m_Active;
        // Members are destroyed in reverse order of declaration: the discovery host first, then
        // the reactor, and only then the buses and the configuration declared above it. Moving
        // this line above m_Buses would take the queues away before the reactor.
        std::unique_ptr<Reactor> m_Reactor;
        VirtualUserHost* m_PopCursor = nullptr;
        int32_t m_IncomingPacketCount[kStatCount] = {};
        int32_t m_OutgoingPacketCount[kStatCount] = {};
        std::atomic<int32_t> m_IncomingMessageAmount{0};
        int32_t m_OutgoingMessageAmount = 0;
        in_addr m_BroadcastAddresses[kMaxBroadcastAddresses] = {};
        int32_t m_BroadcastAddressCount = 0;
        std::unique_ptr<LocalBroadcastDiscoveryHost> m_DiscoveryHost;
    };
}
