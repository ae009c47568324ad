#pragma once
// The main-thread half of one transport host: builds every connection and
// channel from the topology, hands out connection slots, connects and
// disconnects, queues messages (whole, fragmented, state update) and pops the
// events the network half delivers.
#include "Runtime/Networking/LanvoCommunicationBus.h"
#include "Runtime/Networking/LanvoConnections.h"
#include "Runtime/Networking/LanvoErrors.h"
#include "Runtime/Networking/LanvoInternalConfig.h"
#include <cstdint>
#include <memory>

namespace Lanvo
{
    struct CommunicationBuses;
    struct UsrChannel;
    class NetChannel;
    class Host;

    class VirtualUserHost
    {
    public:
        VirtualUserHost(const LanvoHostTopology& topology, CommunicationBuses& buses);
        ~VirtualUserHost();
        VirtualUserHost(const VirtualUserHost&) = delete;
        VirtualUserHost& operator=(const VirtualUserHost&) = delete;

        // Null address: every interface. False when the topology is refused,
        // a structure cannot be built or the socket does not open.
        bool Init(const char* address, uint16_t port);

        // A claimed slot id, or 0.
        uint16_t FindFreeSlot(uint16_t exceptionConnectionId);
        uint16_t Connect(const char* address, uint16_t port, uint16_t exceptionConnectionId, uint8_t& error);
        uint16_t ConnectSockAddr(const sockaddr* address, socklen_t length, uint16_t exceptionConnectionId, uint8_t& error);
        // Takes params; freed when the connect fails.
        uint16_t ConnectWithSimulator(const char* address, uint16_t port, uint16_t exceptionConnectionId, uint8_t& error,
                                      ConnectionSimulatorParams* params);
        void SetNetworkSimulator(uint32_t minTimeout, uint32_t maxTimeout);
        bool Disconnect(uint16_t connectionId, uint8_t& error);

        // One message queued to several default connections, prepared once.
        bool StartSendMulticast(uint8_t channelId, const void* data, uint16_t length, uint8_t& error);
        bool SendMulticast(uint16_t connectionId, uint8_t& error);
        bool FinishSendMulticast(uint8_t& error);
        void CleanupMulticastMessages();
        bool IsMulticastPending() const { return m_MulticastCount != 0; }

        // What a discovery packet must carry to be reported: key, 32 zero
        // bytes, version and subversion, all big-endian.
        void SetBroadcastCredentials(uint32_t key, uint32_t version, uint32_t subversion);
        static constexpr size_t kCredentialSize = 44;
        const uint8_t* Credentials() const { return m_Credentials; }
        // The announcing host and its message, after a pop that answered
        // kRecBroadcast.
        bool GetBroadcastConnectionInfo(char* address, int addressSize, int& port, uint8_t& error);
        bool GetBroadcastConnectionMessage(void* buffer, uint16_t bufferSize, uint16_t& receivedSize, uint8_t& error);

        // Statistics of a reported connection; error 2 and 0 otherwise.
        uint32_t GetCurrentRtt(uint16_t connectionId, uint8_t& error);
        int32_t GetNetworkLostPacketNum(uint16_t connectionId, uint8_t& error);
        int32_t GetPacketSentRate(uint16_t connectionId, uint8_t& error);
        int32_t GetPacketReceivedRate(uint16_t connectionId, uint8_t& error);
        int32_t GetRemotePacketReceivedRate(uint16_t connectionId, uint8_t& error);
        // Milliseconds since the peer stamped remoteTime, by the measured
        // clock offset; error 8 before any estimate.
        int32_t GetRemoteDelayTimeMS(uint16_t connectionId, uint32_t remoteTime, uint8_t& error);
        bool GetConnectionInfo(uint16_t connectionId, char* address, int addressSize, int& port, uint64_t& networkId,
                               uint16_t& nodeId, uint8_t& error);

        // Registration of this host at a relay server, and connections
        // through it.
        void ConnectAsNetworkHost(const char* relayAddress, uint16_t relayPort, uint64_t networkId, uint64_t sourceId,
                                  uint16_t nodeId, uint8_t& error);
        uint16_t ConnectToNetworkPeer(const char* relayAddress, uint16_t relayPort, uint16_t exceptionConnectionId,
                                      uint16_t relaySlotId, uint64_t networkId, uint64_t sourceId, uint16_t nodeId,
                                      uint32_t bytesPerSecond, float bucketSizeFactor, uint8_t& error);
        void DisconnectNetworkHost(uint8_t& error);
        // 1 registered, 2 registration ended, 3 nothing new.
        int PopRelayHostData(uint8_t& error);
        const RelayNetworkHost& GetRelayHost() const { return m_RelayHost; }
        bool Send(uint16_t connectionId, uint8_t channelId, const void* data, uint16_t length, uint8_t& error);

        // One event per call; receivedSize is the message length, also when
        // the buffer was too small (error 7, the message stays for the next
        // call).
        RecEventType PopData(uint16_t& connectionId, uint8_t& channelId, void* buffer, uint16_t bufferSize,
                             uint16_t& receivedSize, uint8_t& error);

        Host* GetHost() { return m_Host.get(); }
        int GetId() const { return m_Id; }
        void SetId(int id) { m_Id = id; }
        // The add and remove handshake with the reactor (VirtualUserHostState);
        // each store is followed by a full barrier.
        int32_t GetOrderState() const { return m_OrderState.load(std::memory_order_seq_cst); }
        void SetOrderState(int32_t state) { m_OrderState.store(state, std::memory_order_seq_cst); }
        bool IsRemoving() const { return m_Removing != 0; }
        void SetRemoving() { m_Removing = 1; }
        uint32_t GetHostStamp() const { return m_HostStamp; }
        const HostTopology& GetTopology() const { return m_Topology; }
        uint16_t ConnectionCount() const { return m_Topology.connectionCount; }
        int32_t ConnectionState(uint16_t connectionId) const;
        NetConnection& GetNetConnection(uint16_t connectionId) { return m_NetConnections[connectionId]; }
        EventBus& SentEvents() { return *m_SentEvents; }
        // Events queued and not yet given back by the network half.
        int GetOutGoingMessages() const { return m_SentEvents ? m_SentEvents->GetInUse() : 0; }
        // Messages accepted by Send; stands in for the library manager's
        // counter.
        uint64_t OutgoingMessageCount() const { return m_OutgoingMessages; }

    private:
        bool BuildStructures();
        // A claimed slot (state 0), or 0 after logging.
        uint16_t ClaimSlot(uint16_t exceptionConnectionId, uint8_t& error);
        // A claimed slot (state 0) with the peer's address, or 0.
        uint16_t ClaimAndAddress(const char* address, uint16_t port, uint16_t exceptionConnectionId, uint8_t& error);
        bool SendInt(UsrConnection& connection, uint8_t channelId, const uint8_t* data, uint16_t length, uint8_t& error);
        bool SendFragmented(UsrConnection& connection, UsrChannel& channel, const uint8_t* data, uint16_t length,
                            int freeEvents, uint8_t& error);
        UserMessageEvent* NewSentEvent(UsrConnection& connection, uint8_t channelId, LanvoMemoryBuffer* buffer);

        RecEventType DeliverLongMessage(uint16_t& connectionId, uint8_t& channelId, void* buffer, uint16_t bufferSize,
                                        uint16_t& receivedSize, uint8_t& error);
        RecEventType DeliverArrayElement(uint16_t& connectionId, uint8_t& channelId, void* buffer, uint16_t bufferSize,
                                         uint16_t& receivedSize, uint8_t& error);
        RecEventType DeliverFragmentedMessage(uint16_t& connectionId, uint8_t& channelId, void* buffer,
                                              uint16_t bufferSize, uint16_t& receivedSize, uint8_t& error);
        // 0 when the message is complete, 3 otherwise.
        int ChannelAddReceivedFragment(UsrChannel& channel);
        // 0 for a joined message a receive buffer can hold; 3, after a
        // warning and with its fragments released, for a longer one.
        int CompletedFragmentedMessage(const UserMessageEvent& event, FragmentedMessageContext& context);
        void CleanupConnection(UsrConnection& connection);
        void ReleaseReceivedEvent(UserMessageEvent* event);
        void ReleaseFragments(FragmentedMessageContext& context);
        UsrChannel& ChannelOf(const UserMessageEvent& event);
        // The net connection when the id names a reported connection.
        NetConnection* ReportedConnection(uint16_t connectionId, uint8_t& error);
        LanvoMemoryBuffer* BufferForConnection(const UsrChannel& channel, LanvoMemoryBuffer* prepared);
        bool QueueOrExchange(UsrConnection& connection, UsrChannel& channel, UserMessageEvent* event);

        HostTopology m_Topology;
        CommunicationBuses& m_Buses;
        uint32_t m_HostStamp;
        int m_Id = -1;
        std::atomic<int32_t> m_OrderState{0};
        int32_t m_Removing = 0;
        std::unique_ptr<UsrConnection[]> m_UsrConnections;
        std::unique_ptr<NetConnection[]> m_NetConnections;
        std::unique_ptr<UsrChannel[]> m_UsrChannels;
        std::unique_ptr<NetChannel[]> m_NetChannels;
        std::unique_ptr<std::unique_ptr<SentQueue>[]> m_SentQueues;
        // First channel of each slot.
        std::unique_ptr<uint32_t[]> m_ChannelBase;
        std::unique_ptr<EventBus> m_ReceivedEvents;
        std::unique_ptr<EventBus> m_SentEvents;
        RelayNetworkHost m_RelayHost;
        UserMessageEvent* m_CurrentEvent = nullptr;
        static constexpr int kMaxMulticastBuffers = 32;
        // Receive buffers and sizes are 16-bit.
        static constexpr uint32_t kMaxReceivedMessageLength = 0xFFFF;
        LanvoMemoryBuffer* m_MulticastBuffers[kMaxMulticastBuffers] = {};
        uint8_t m_MulticastCount = 0;
        uint8_t m_MulticastChannel = 0;
        uint8_t m_Credentials[kCredentialSize] = {};
        uint64_t m_OutgoingMessages = 0;
        std::unique_ptr<Host> m_Host;
    };
}
