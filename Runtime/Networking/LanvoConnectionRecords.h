#pragma once
// Small per-connection records of the network half: replay protection, the
// send window of reliable messages, drop-rate statistics, acknowledgement
// pacing and the bandwidth bucket. Socket-free, so each is tested alone.
#include <cstdint>

namespace Lanvo
{
    struct UserMessageEvent;

    // The state word both halves of a connection share.
    enum ConnectionState : int32_t
    {
        kConnectionPreparing = 0,
        kConnectionFree = 1,
        kConnectionDisconnectRequested = 2,
        kConnectionClosed = 3,
        kConnectionConnecting = 4,
        kConnectionConnected = 8,
        kConnectionReported = 12,
        kConnectionAccepted = 20,
    };
    inline bool IsOutOfService(int32_t state) { return (state & 3) != 0; }
    inline bool AcceptsUserPackets(int32_t state) { return (state & 0x18) != 0; }
    inline bool IsPinged(int32_t state) { return (state & 0xC) != 0; }

    class ReplayProtector
    {
    public:
        void InitPacketId(uint16_t id);
        void Reset();
        // lost: packets skipped before this one (-1 when none or when the id
        // is too far ahead to tell).
        bool IsPacketReplayed(uint16_t id, int32_t& lost);

        uint32_t History() const { return m_History; }
        uint16_t Newest() const { return m_Newest; }
        bool IsInitialised() const { return m_Initialised; }

    private:
        uint32_t m_History = 0xFFFFFFFFu;
        uint16_t m_Newest = 0;
        bool m_Initialised = false;
    };

    struct ConnectionStats
    {
        explicit ConnectionStats(uint32_t interval = 10, uint32_t now = 0) { Reset(interval, now); }
        void Reset(uint32_t interval, uint32_t now);
        // Adds what a replay check found about lost packets.
        void CountArrival(int32_t lost);
        void CalculateDropRate();
        bool IsPingTimeoutReduced();

        uint32_t rtt;
        uint32_t minRtt;
        uint32_t remoteTime;
        uint32_t remoteTimeReceivedAt;
        int32_t remoteTimeOffset;
        uint32_t pingDeadline;
        uint8_t overflowDropRate;
        uint8_t networkDropRate;
        uint8_t remoteOverflowDropRate;
        uint8_t remoteNetworkDropRate;
        uint32_t receivedBytes;
        uint32_t droppedBytes;
        uint8_t sentPackets;
        uint32_t sentPacketsLastInterval;
        uint32_t expectedPackets;
        int32_t lostPackets;
        int32_t lostPacketsTotal;
        uint8_t receivedPackets;
        uint32_t receivedPacketsLastInterval;
        uint32_t nextSendTime;
        uint32_t sendInterval;
        uint8_t reducedPings;
    };

    // Reliable messages in flight, newest at head; capacity 32 or 64.
    class AckWindowArray
    {
    public:
        static constexpr int kMaxCapacity = 64;

        void SetCapacity(uint8_t capacity);
        uint8_t Capacity() const { return m_Capacity; }
        uint8_t Count() const { return m_Count; }
        uint8_t Head() const { return m_Head; }
        bool IsFull() const { return m_Count >= m_Capacity; }

        // False when the window is full.
        bool Add(UserMessageEvent* event);
        // The message at distance k from the newest, once; null for k at or
        // beyond the capacity and for a message already acknowledged.
        UserMessageEvent* AcknowledgeElem(uint32_t distance);
        // The oldest message when it is acknowledged, taken out; else null.
        UserMessageEvent* AdjustSize();

    private:
        uint8_t m_Count = 0;
        uint8_t m_Head = 0;
        uint8_t m_Capacity = 0;
        UserMessageEvent* m_Elements[kMaxCapacity] = {};
        uint8_t m_Acknowledged[kMaxCapacity] = {};
    };

    // Acknowledgement-only packets due, no closer than the ack delay.
    struct AckPacing
    {
        void ResetSendAckCounter() { ackCounter = 3; }
        bool ShouldSendAckAndReduceAckCounter(uint32_t now, uint32_t ackDelay);

        uint32_t lastAckTime = 0;
        uint8_t ackCounter = 0;
    };

    struct UserHeaderLayout
    {
        uint16_t headerSize;
        uint16_t maxOverhead;
        // 0 when the window is not used.
        uint8_t windowCapacity;
    };
    // By ack kind: 6/14 without acks, 12/20 with 32-bit masks, 16/24 with
    // 64-bit masks; the relay prefix adds 4 to both.
    UserHeaderLayout UserHeaderLayoutFor(uint32_t ackKind, bool relayed);

    class BandwidthRegulator
    {
    public:
        void Set(uint32_t now, uint32_t rate, float factor);
        void Reset() { *this = BandwidthRegulator(); }
        bool CanSend(uint32_t now, uint32_t size);
        void AddPacketOverhead(uint32_t size);

        uint32_t Rate() const { return m_Rate; }
        int32_t BucketSize() const { return m_BucketSize; }
        int32_t Tokens() const { return m_Tokens; }

    private:
        uint32_t m_Rate = 0;
        int32_t m_BucketSize = 0;
        int32_t m_Tokens = 0;
        uint32_t m_LastTime = 0;
    };
}
