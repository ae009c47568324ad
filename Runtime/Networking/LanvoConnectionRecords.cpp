/*
 * Keeps the running state of a connection: packet ids, traffic counters, messages waiting for
 * acknowledgement, ack pacing, header sizes and a token bucket for the send rate. IsPacketReplayed
 * reports skipped ids in the form that CountArrival takes, and CalculateDropRate turns the sums
 * into percentages. AckWindowArray needs SetCapacity first; then Add appends, AcknowledgeElem
 * marks in any order and AdjustSize gives back one message at a time from the oldest end.
 */
#include "Runtime/Networking/LanvoConnectionRecords.h"
#include <algorithm>

namespace Lanvo
{
    void ReplayProtector::InitPacketId(uint16_t id)
    {
        m_Newest = id;
        // With all bits set, the ids just before this one read as already received.
        m_History = 0xFFFFFFFFu;
        m_Initialised = true;
    }

    void ReplayProtector::Reset()
    {
        m_Initialised = false;
        m_Newest = 0;
        m_History = 0xFFFFFFFFu;
    }

    bool ReplayProtector::IsPacketReplayed(uint16_t id, int32_t& lost)
    {
        lost = 0;
        if (!m_Initialised)
            return false;
        // The 16-bit subtraction handles the wrap: with a newest id of 65535, id 1 is 2 ahead,
        // which leaves 1 lost.
        uint16_t ahead = uint16_t(id - m_Newest);
        if (ahead <= 32766)
        {
            if (ahead > 32)
            {
                lost = -1;
                return false;
            }
            lost = int32_t(ahead) - 1;
            // Shifting a 32-bit value by 32 is undefined, so that distance clears the history by
            // hand. Bit 0 then stands for the new newest id.
            m_History = ahead >= 32 ? 0u : m_History << ahead;
            m_History |= 1u;
            m_Newest = id;
            return false;
        }
        uint16_t behind = uint16_t(m_Newest - id);
        if (behind <= 31)
            return (m_History >> behind) & 1u;
        return behind == 32;
    }

    void ConnectionStats::Reset(uint32_t interval, uint32_t now)
    {
        rtt = 0;
        minRtt = 0xFFFFFFFFu;
        remoteTime = 0;
        remoteTimeReceivedAt = 0;
        remoteTimeOffset = 0;
        pingDeadline = now;
        overflowDropRate = networkDropRate = 0;
        remoteOverflowDropRate = remoteNetworkDropRate = 0;
        receivedBytes = droppedBytes = 0;
        sentPackets = 0;
        sentPacketsLastInterval = 0;
        expectedPackets = 0;
        lostPackets = 0;
        lostPacketsTotal = 0;
        receivedPackets = 0;
        receivedPacketsLastInterval = 0;
        nextSendTime = now;
        sendInterval = interval;
        reducedPings = 32;
    }

    void ConnectionStats::CountArrival(int32_t lost)
    {
        // A gap of 2 counts 3 expected packets, the two missing ones and the one that arrived.
        expectedPackets += uint32_t(lost + 1);
        lostPackets += lost;
        lostPacketsTotal += lost;
    }

    namespace
    {
        // A percentage from counters that far-ahead ids can drive below 0.
        uint8_t Percent(float part, float whole)
        {
            // The clamp comes before the cast because converting an out-of-range float to uint8_t
            // is undefined. Fractions are cut: 3 of 120 is 2.5 and gives 2.
            float percent = part / whole * 100.0f;
            return uint8_t(std::clamp(percent, 0.0f, 100.0f));
        }
    }

    void ConnectionStats::CalculateDropRate()
    {
        if (receivedBytes == 0)
        {
            overflowDropRate = 0;
            return;
        }
        overflowDropRate = Percent(float(droppedBytes), float(receivedBytes));
        receivedBytes = droppedBytes = 0;
        // Up to 100 expected packets the counters keep summing over several calls, so a few early
        // losses don't swing the rate.
        if (expectedPackets > 100)
        {
            networkDropRate = Percent(float(lostPackets), float(expectedPackets));
            lostPackets = 0;
            expectedPackets = 0;
        }
    }

    // Each true answer uses up one of the 32 reduced pings that Reset grants.
    bool ConnectionStats::IsPingTimeoutReduced()
    {
        if (reducedPings == 0)
            return false;
        --reducedPings;
        return true;
    }

    void AckWindowArray::SetCapacity(uint8_t capacity)
    {
        m_Capacity = std::min<uint8_t>(capacity, kMaxCapacity);
        // The head starts on the last slot so that the first Add, which steps forward before it
        // writes, lands on slot 0.
        m_Head = m_Capacity == 0 ? 0 : uint8_t(m_Capacity - 1);
    }

    bool AckWindowArray::Add(UserMessageEvent* event)
    {
        if (m_Capacity == 0 || m_Count >= m_Capacity)
            return false;
        m_Head = uint8_t((m_Head + 1) % m_Capacity);
        m_Elements[m_Head] = event;
        m_Acknowledged[m_Head] = 0;
        ++m_Count;
        return true;
    }

    UserMessageEvent* AckWindowArray::AcknowledgeElem(uint32_t distance)
    {
        // distance == capacity would wrap onto the newest message.
        if (distance >= m_Capacity)
            return nullptr;
        // Distance 0 is the newest message. Adding the capacity first keeps the result from
        // dropping below 0: capacity 4, head 1 and distance 3 give 4 + 1 - 3 = 2.
        uint32_t position = (m_Capacity + m_Head - distance) % m_Capacity;
        // A repeated acknowledgement gives nullptr, so a message is reported once.
        if (m_Acknowledged[position] || m_Elements[position] == nullptr)
            return nullptr;
        m_Acknowledged[position] = 1;
        return m_Elements[position];
    }

    UserMessageEvent* AckWindowArray::AdjustSize()
    {
        if (m_Count == 0 || m_Capacity == 0)
            return nullptr;
        // The oldest message lies m_Count - 1 slots behind the head: capacity 4, head 1 and count
        // 3 give 1 + 4 - 2 = 3.
        uint32_t oldest = (m_Head + m_Capacity - (m_Count - 1)) % m_Capacity;
        // An unacknowledged oldest message holds back newer ones that are already marked, which
        // keeps removal in order.
        if (!m_Acknowledged[oldest])
            return nullptr;
        UserMessageEvent* element = m_Elements[oldest];
        m_Elements[oldest] = nullptr;
        m_Acknowledged[oldest] = 0;
        --m_Count;
        return element;
    }

    bool AckPacing::ShouldSendAckAndReduceAckCounter(uint32_t now, uint32_t ackDelay)
    {
        // The delay must be exceeded, not just reached: with 33, an ack at time 100 allows the
        // next one from 134.
        if (ackCounter == 0 || now - lastAckTime <= ackDelay)
            return false;
        --ackCounter;
        lastAckTime = now;
        return true;
    }

    UserHeaderLayout UserHeaderLayoutFor(uint32_t ackKind, bool relayed)
    {
        UserHeaderLayout layout;
        // Only the low byte selects the layout, and an unknown kind gets the one without
        // acknowledgements.
        switch (ackKind & 0xFF)
        {
            case 2: layout = {16, 24, 64}; break;
            case 1: layout = {12, 20, 32}; break;
            default: layout = {6, 14, 0}; break;
        }
        if (relayed)
        {
            layout.headerSize += 4;
            layout.maxOverhead += 4;
        }
        return layout;
    }

    void BandwidthRegulator::Set(uint32_t now, uint32_t rate, float factor)
    {
        m_Rate = rate;
        float bucket = float(rate) * std::max(1.0f, factor);
        // 2147483520 is the largest float below 2 to the power of 31; anything above it would not
        // fit int32_t.
        m_BucketSize = int32_t(std::min(bucket, 2147483520.0f));
        m_Tokens = m_BucketSize;
        m_LastTime = now;
    }

    bool BandwidthRegulator::CanSend(uint32_t now, uint32_t size)
    {
        // A rate of 0 makes an empty bucket, which means no limit.
        if (m_BucketSize == 0)
            return true;
        // The product is taken in 64 bits so that a long pause can't overflow it. At a rate of
        // 30000, 10 ms add 300 tokens.
        uint64_t refill = uint64_t(now - m_LastTime) * m_Rate / 1000;
        m_Tokens = int32_t(std::min<int64_t>(m_BucketSize, int64_t(m_Tokens) + int64_t(refill)));
        m_LastTime = now;
        if (int64_t(m_Tokens) < int64_t(size))
            return false;
        m_Tokens -= int32_t(size);
        return true;
    }

    void BandwidthRegulator::AddPacketOverhead(uint32_t size)
    {
        // Overhead is charged without a refusal, so the balance stops at 0 instead of going into
        // debt.
        m_Tokens = int64_t(size) < int64_t(m_Tokens) ? m_Tokens - int32_t(size) : 0;
    }
}
