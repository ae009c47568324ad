#pragma once
// Both halves of one connection slot. The user half belongs to the main
// thread, the network half to the reactor; they share the state word and the
// error byte, and the relay records of the slot and of the host.
#include "Runtime/Networking/LanvoCommunicationBus.h"
#include "Runtime/Networking/LanvoConnectionRecords.h"
#include "Runtime/Networking/LanvoTimer.h"
#include <atomic>
#include <cstdint>
#include <string>
#include <sys/socket.h>

namespace Lanvo
{
    struct ConnectionConfig;
    struct ConnectionSimulatorParams;
    struct UsrChannel;
    class NetChannel;
    struct CommunicationBuses;

    typedef MessageQueue<UserMessageEvent> SentQueue;

    enum RelayState : int32_t
    {
        kRelayIdle = 1,
        kRelayDisconnectRequested = 2,
        kRelayDisconnected = 3,
        kRelayConnecting = 4,
        kRelayConnected = 8,
        kRelayReported = 12,
    };

    struct RelayNetworkUser
    {
        RelayNetworkUser() { Reset(0); }
        void Reset(uint8_t attempts);
        bool IsConnected() const { return state == kRelayReported; }

        uint64_t networkId;
        uint64_t sourceId;
        uint16_t nodeId;
        // 1 direct, 4 registering at the relay, 12 relay connected.
        int32_t state;
        uint8_t attemptsLeft;
        uint16_t peerNodeId;
        uint16_t ownNodeId;
    };

    struct RelayNetworkHost
    {
        explicit RelayNetworkHost(CommunicationBuses* buses);
        void Reset(uint8_t attempts);

        uint64_t networkId;
        uint64_t sourceId;
        uint16_t nodeId;
        std::atomic<int32_t> state;
        uint8_t attemptsLeft;
        uint16_t hostNodeId;
        uint16_t reserved;
        CommunicationBuses* buses;
        uint32_t lastSendTime;
        sockaddr_storage address;
        uint32_t addressLength;
    };

    struct FragmentEntry
    {
        LanvoMemoryBuffer* buffer;
        uint8_t* data;
        uint16_t length;
    };

    // Reassembly of one fragmented channel, and its next outgoing fragment id.
    struct FragmentedMessageContext
    {
        static constexpr int kMaxFragments = 128;
        FragmentedMessageContext();
        // The next outgoing id: 255 wraps to 1, so 0 never occurs.
        uint8_t NextSendId();

        uint8_t sendFragmentId;
        // 0 while no message is being joined.
        uint8_t receiveFragmentId;
        FragmentEntry entries[kMaxFragments];
        uint8_t receivedCount;
        uint8_t fragmentCount;
    };

    struct UsrConnection
    {
        void AssignSentQueue(SentQueue* queue, EventBus* bus)
        {
            sendQueue = queue;
            sentEvents = bus;
        }
        int32_t State() const { return state.load(std::memory_order_seq_cst); }
        void SetState(int32_t value) { state.store(value, std::memory_order_seq_cst); }

        uint16_t id = 0;
        std::atomic<int32_t> state{kConnectionFree};
        uint8_t error = 0;
        UsrChannel* channels = nullptr;
        const ConnectionConfig* config = nullptr;
        SentQueue* sendQueue = nullptr;
        EventBus* sentEvents = nullptr;
    };

    struct NetConnection : TimedConnection
    {
        NetConnection() = default;
        ~NetConnection();
        NetConnection(const NetConnection&) = delete;
        NetConnection& operator=(const NetConnection&) = delete;

        // Header sizes and the send window from the configuration's ack kind.
        void ResetShiftsAndAckSize();
        // Back to a fresh slot: new packet id and session, counters cleared,
        // relay part reset, simulator parameters freed.
        void Reset(uint32_t now);

        int32_t State() const { return state->load(std::memory_order_seq_cst); }
        void SetState(int32_t value) { state->store(value, std::memory_order_seq_cst); }
        void SetError(uint8_t value) { *error = value; }
        // The peer's address as "host:port", for the log.
        std::string AddressText() const;

        std::atomic<int32_t>* state = nullptr;
        uint8_t* error = nullptr;
        uint16_t remoteId = 0;
        uint16_t remoteSession = 0;
        NetChannel* channels = nullptr;
        sockaddr_storage address = {};
        uint32_t addressLength = 0;
        uint32_t lastReceiveTime = 0;
        ConnectionStats stats;
        uint16_t packetId = 0;
        uint16_t session = 0;
        uint16_t lastReliableReceived = 0;
        uint16_t lastReliableSent = 0;
        uint64_t receiveMask = 0;
        AckPacing ackPacing;
        ReplayProtector replayProtector;
        AckWindowArray sendWindow;
        int32_t connectAttempts = 0;
        LanvoMemoryBuffer* packet = nullptr;
        uint16_t headerSize = 6;
        uint16_t headerOffset = 0;
        uint16_t maxOverhead = 14;
        UserMessageEvent* pendingEvent = nullptr;
        RelayNetworkUser relay;
        const ConnectionConfig* config = nullptr;
        uint8_t lastChannel = 0;
        uint8_t channelCount = 0;
        ConnectionSimulatorParams* simulatorParams = nullptr;
        SentQueue* sendQueue = nullptr;
        EventBus* sentEventBus = nullptr;
        MemoryBufferBus* sentMessagesBus = nullptr;
        BandwidthRegulator bandwidth;
    };
}
