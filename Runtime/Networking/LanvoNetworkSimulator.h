#pragma once
// Delays and drops a host's packets on chosen connections: each direction
// sits on its own timing wheel, a packet is dropped with the connection's
// loss percentage and otherwise delayed by the minimum plus an exponential
// share, never overtaking a packet queued before it.
#include "Runtime/Allocator/MemoryPool.h"
#include <cstdint>
#include <memory>
#include <sys/socket.h>

namespace Lanvo
{
    struct NetConnection;

    struct SimulatedPacket
    {
        SimulatedPacket* next;
        SimulatedPacket* previous;
        sockaddr_storage address;
        uint32_t addressLength;
        uint32_t packetLength;
        // Which connection it belongs to, for delivery on the way in.
        uint16_t connectionId;

        uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this + 1); }
    };

    // One slot's packets, oldest first.
    struct SimulationPackets
    {
        SimulatedPacket head;
        SimulationPackets() { head.next = head.previous = &head; }
        SimulatedPacket* First() { return head.next == &head ? nullptr : head.next; }
        SimulatedPacket* Next(SimulatedPacket* packet) { return packet->next == &head ? nullptr : packet->next; }
    };

    // minDelay plus an exponential time of mean avgDelay - minDelay, capped at
    // maxTimeout; the draw 2^32 - 1 (an infinite logarithm) gives maxTimeout.
    uint32_t SimulatedDelay(uint32_t draw, uint32_t minDelay, uint32_t avgDelay, uint32_t maxTimeout);

    class NetworkSimulator
    {
    public:
        // Each of the three wheels has a slot per minTimeout up to maxTimeout;
        // bounds needing more slots than this (about 30 MB in all) are
        // refused before a simulator is made.
        static constexpr uint64_t kMaxWheelSlots = 1u << 16;
        static uint64_t WheelSlots(uint32_t minTimeout, uint32_t maxTimeout)
        {
            return maxTimeout / (minTimeout > 0 ? minTimeout : 1) + 1;
        }

        NetworkSimulator(uint32_t maxPacketSize, uint32_t expectedPackets, uint32_t minTimeout, uint32_t maxTimeout);
        ~NetworkSimulator();
        NetworkSimulator(const NetworkSimulator&) = delete;
        NetworkSimulator& operator=(const NetworkSimulator&) = delete;

        // True when the simulator took the packet (queued or dropped); false
        // when the caller must handle it at once.
        bool AddSendPacket(NetConnection& connection, const uint8_t* bytes, uint32_t length);
        bool AddReceivePacket(NetConnection& connection, const uint8_t* bytes, uint32_t length,
                              const sockaddr_storage& from, uint32_t fromLength);
        bool AddPingPacket(NetConnection& connection, const uint8_t* bytes, uint32_t length,
                           const sockaddr_storage& from, uint32_t fromLength);

        // The slot that fell due, advancing that wheel one tick; null once
        // caught up. Hand each slot back with ReleasePackets.
        SimulationPackets* GetSendPackets(uint32_t now) { return m_Send.Collect(now); }
        SimulationPackets* GetReceivePackets(uint32_t now) { return m_Receive.Collect(now); }
        SimulationPackets* GetPingPackets(uint32_t now) { return m_Ping.Collect(now); }
        void ReleasePackets(SimulationPackets& slot);

        uint32_t MinTimeout() const { return m_MinTimeout; }
        uint32_t MaxTimeout() const { return m_MaxTimeout; }
        uint32_t QueuedCount() const { return m_Queued; }

    private:
        struct Wheel
        {
            Wheel(uint32_t tick, uint32_t slotCount, uint32_t now);
            SimulationPackets* Collect(uint32_t now);
            std::unique_ptr<SimulationPackets[]> slots;
            uint32_t slotCount;
            uint32_t tick;
            uint32_t cursor = 0;
            uint32_t nextTickTime;
        };

        bool Take(NetConnection& connection, const uint8_t* bytes, uint32_t length, const sockaddr_storage& address,
                  uint32_t addressLength, Wheel& wheel, bool outgoing);

        MemoryPool m_Pool;
        uint32_t m_MaxPacketSize;
        uint32_t m_MinTimeout;
        uint32_t m_MaxTimeout;
        Wheel m_Send;
        Wheel m_Receive;
        Wheel m_Ping;
        uint32_t m_Queued = 0;
    };
}
