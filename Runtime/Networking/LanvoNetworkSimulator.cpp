/*
 * Parks copies of packets on timing wheels so that they come out later than they went in. A packet
 * entering through one of the Add calls gets a loss draw, then a delay draw, and is linked into
 * the slot that matches its deadline. The owner polls each wheel until it yields null, delivers
 * what a slot holds, then hands the slot back so that its blocks return to the one pool the wheels
 * share. Deadlines are remembered per connection and direction, which keeps the order across
 * calls.
 */
#include "Runtime/Networking/LanvoNetworkSimulator.h"
#include "Runtime/Networking/LanvoConnections.h"
#include "Runtime/Networking/LanvoInternalConfig.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace Lanvo
{
    namespace
    {
        // Blocks sit back to back in the pool: whole multiples of 16 keep
        // every record aligned.
        int BlockSize(uint32_t maxPacketSize) { return int((sizeof(SimulatedPacket) + maxPacketSize + 15) / 16 * 16); }

        int BubbleSize(uint32_t maxPacketSize, uint32_t expectedPackets)
        {
            // The product is 64-bit so that it cannot overflow before the cap. The extra 4096
            // makes up for rounding down: 16 blocks of 1568 bytes need 25088, 29184 with the
            // extra, and round to 28672.
            uint64_t bytes = uint64_t(BlockSize(maxPacketSize)) * std::max<uint32_t>(expectedPackets, 16) + 4096;
            bytes = std::min<uint64_t>(bytes, 64u << 20);
            return int(bytes / 4096 * 4096);
        }
    }

    uint32_t SimulatedDelay(uint32_t draw, uint32_t minDelay, uint32_t avgDelay, uint32_t maxTimeout)
    {
        if (draw == 0xFFFFFFFFu)
            return maxTimeout;
        double spread = double(avgDelay >= minDelay ? avgDelay - minDelay : uint32_t(avgDelay - minDelay));
        double delay = double(minDelay) - spread * std::log(1.0 - double(draw) / 4294967295.0);
        // Capping comes before the cast, since converting a double beyond the range of uint32_t is
        // undefined. The negated test sends NaN to the cap too. With minimum 50, average 150 and a
        // draw of 2^31, the delay is 50 + 100 * 0.693, cut to 119.
        if (!(delay < double(maxTimeout)))
            return maxTimeout;
        return uint32_t(delay);
    }

    NetworkSimulator::Wheel::Wheel(uint32_t wheelTick, uint32_t count, uint32_t now)
        : slots(new SimulationPackets[count]), slotCount(count), tick(wheelTick), nextTickTime(now)
    {
    }

    SimulationPackets* NetworkSimulator::Wheel::Collect(uint32_t now)
    {
        // One call moves one tick, so a late caller must loop. With tick 10, nextTickTime 1000 and
        // now 1025, three calls return slots, empty or not, and the fourth returns null.
        if (!LanvoGtrThen32(now, nextTickTime))
            return nullptr;
        SimulationPackets* slot = &slots[cursor];
        cursor = (cursor + 1) % slotCount;
        nextTickTime += tick;
        return slot;
    }

    // The wheels read m_MinTimeout, so it must stay declared before them. Raising 0 to 1 keeps the
    // divisions here and in Take valid.
    NetworkSimulator::NetworkSimulator(uint32_t maxPacketSize, uint32_t expectedPackets, uint32_t minTimeout, uint32_t maxTimeout)
        : m_Pool(false, "SimPacketPool", BlockSize(maxPacketSize), BubbleSize(maxPacketSize, expectedPackets), kMemLanvo, 16),
          m_MaxPacketSize(maxPacketSize), m_MinTimeout(std::max<uint32_t>(minTimeout, 1)), m_MaxTimeout(maxTimeout),
          m_Send(m_MinTimeout, maxTimeout / m_MinTimeout + 1, GetCurrentTimeStamp()),
          m_Receive(m_MinTimeout, maxTimeout / m_MinTimeout + 1, GetCurrentTimeStamp()),
          m_Ping(m_MinTimeout, maxTimeout / m_MinTimeout + 1, GetCurrentTimeStamp())
    {
    }

    NetworkSimulator::~NetworkSimulator()
    {
        m_Pool.DeallocateAll();
    }

    bool NetworkSimulator::AddSendPacket(NetConnection& connection, const uint8_t* bytes, uint32_t length)
    {
        return Take(connection, bytes, length, connection.address, connection.addressLength, m_Send, true);
    }

    bool NetworkSimulator::AddReceivePacket(NetConnection& connection, const uint8_t* bytes, uint32_t length,
                                            const sockaddr_storage& from, uint32_t fromLength)
    {
        return Take(connection, bytes, length, from, fromLength, m_Receive, false);
    }

    // Pings have their own wheel but share the incoming delays and lastInDeadline with received
    // packets.
    bool NetworkSimulator::AddPingPacket(NetConnection& connection, const uint8_t* bytes, uint32_t length,
                                         const sockaddr_storage& from, uint32_t fromLength)
    {
        return Take(connection, bytes, length, from, fromLength, m_Ping, false);
    }

    bool NetworkSimulator::Take(NetConnection& connection, const uint8_t* bytes, uint32_t length,
                                const sockaddr_storage& address, uint32_t addressLength, Wheel& wheel, bool outgoing)
    {
        if (length > m_MaxPacketSize)
        {
            ErrorString(Format("packet length to big; packet length {%u}, max length {%u}", length, m_MaxPacketSize));
            return false;
        }
        ConnectionSimulatorParams* params = connection.simulatorParams;
        if (!params)
            return false;
        uint32_t lossDraw = GetRand();
        // The scaled draw lies in 0 up to but not including 100, so loss 0 drops nothing and loss
        // 100 drops everything.
        if (params->loss > double(lossDraw) / 4294967296.0 * 100.0)
            return true;
        uint32_t minDelay = uint32_t(outgoing ? params->outMinDelay : params->inMinDelay);
        uint32_t avgDelay = uint32_t(outgoing ? params->outAvgDelay : params->inAvgDelay);
        uint32_t delay = SimulatedDelay(GetRand(), minDelay, avgDelay, m_MaxTimeout);
        uint32_t now = GetCurrentTimeStamp();
        uint32_t& lastDeadline = outgoing ? params->lastOutDeadline : params->lastInDeadline;
        // Shorter than a tick goes at once, unless an earlier packet of the
        // connection still waits: it would overtake that one.
        const bool earlierWaits = lastDeadline != 0 && LanvoGtrThen32(lastDeadline, now);
        if (delay / wheel.tick == 0 && !earlierWaits)
            return false;
        // A shorter draw is stretched to the previous deadline: at now 1000 with lastDeadline
        // 1080, a delay of 30 becomes 80.
        if (lastDeadline != 0 && LanvoGtrThen32(lastDeadline, now + delay))
            delay = lastDeadline - now;
        // Zero means no deadline yet, so a sum that wraps to 0 is stored as 1.
        lastDeadline = now + delay == 0 ? 1 : now + delay;
        SimulatedPacket* packet = static_cast<SimulatedPacket*>(m_Pool.Allocate());
        if (!packet)
            return false;
        memset(packet, 0, sizeof(SimulatedPacket));
        packet->address = address;
        packet->addressLength = std::min<uint32_t>(addressLength, sizeof(sockaddr_storage));
        packet->packetLength = length;
        packet->connectionId = connection.id;
        memcpy(packet->Bytes(), bytes, length);
        // The slot comes from the deadline against the wheel's own time, not
        // from the delay: a wheel collected late would otherwise put a later
        // deadline in an earlier slot.
        int32_t ahead = int32_t(lastDeadline - wheel.nextTickTime);
        // Rounds up so that a slot is not due before the deadline: 25 ahead with tick 10 gives 3
        // ticks.
        uint32_t ticks = ahead <= 0 ? 1 : std::max<uint32_t>(1, (uint32_t(ahead) + wheel.tick - 1) / wheel.tick);
        // Beyond one turn the index would wrap onto an earlier slot, so the furthest slot is used.
        uint32_t index = ticks < wheel.slotCount ? (wheel.cursor + ticks) % wheel.slotCount
                                                 : (wheel.cursor + wheel.slotCount - 1) % wheel.slotCount;
        SimulatedPacket& head = wheel.slots[index].head;
        // Appending at the tail keeps packets with equal deadlines in arrival order.
        packet->previous = head.previous;
        packet->next = &head;
        head.previous->next = packet;
        head.previous = packet;
        ++m_Queued;
        return true;
    }

    void NetworkSimulator::ReleasePackets(SimulationPackets& slot)
    {
        SimulatedPacket* packet = slot.head.next;
        while (packet != &slot.head)
        {
            // The link lives inside the block, so it is read before the block is freed.
            SimulatedPacket* next = packet->next;
            m_Pool.Deallocate(packet);
            --m_Queued;
            packet = next;
        }
        // The wheel comes round to this slot again, so it must not keep links to freed blocks.
        slot.head.next = slot.head.previous = &slot.head;
    }
}
