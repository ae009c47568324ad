// The network half's use of the simulator: packets offered to it on the
// way out and in, and those whose time has come.
#include "Runtime/Networking/LanvoHost.h"
#include "Runtime/Networking/LanvoCommunicationBuses.h"
#include "Runtime/Networking/LanvoInternalConfig.h"
#include "Runtime/Networking/LanvoNetworkSimulator.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include <algorithm>
#include <cstring>

namespace Lanvo
{
    // Sizes the packet pool from the traffic that can be held at one moment: with a maxTimeout of
    // 200, 10 connections and an update every 10 ms, that is 200 * 10 / 10 = 200 packets. A
    // simulator set earlier is destroyed by the reset, together with what it still held.
    void Host::SetNetworkSimulator(uint32_t minTimeout, uint32_t maxTimeout, const HostTopology& topology)
    {
        // A minUpdateTimeout of 0 counts as 1, which keeps the division below defined.
        uint32_t update = std::max<uint32_t>(topology.minUpdateTimeout, 1);
        // Wide, so that long bounds on many connections do not wrap to a
        // small pool.
        const uint64_t expected = uint64_t(maxTimeout) * topology.connectionCount / update;
        m_Simulator.reset(new NetworkSimulator(topology.maxPacketSize, uint32_t(std::min<uint64_t>(expected, UINT32_MAX)),
                                               minTimeout, maxTimeout));
    }

    // The caller receives the buffer with one reference and has to drop it when done. Null means
    // that the bus had no buffer to give or that the bytes do not fit into one; the packet is then
    // lost, as on a real network.
    LanvoMemoryBuffer* Host::CopyToReceivedBuffer(const uint8_t* bytes, uint32_t length, const sockaddr_storage& from, uint32_t fromLength)
    {
        LanvoMemoryBuffer* buffer = m_Buses.receivedMessagesBus.Allocate();
        if (!buffer)
            return nullptr;
        if (length > buffer->capacity)
        {
            // The buffer is already taken from the bus here, so leaving without this call would
            // leak it.
            DropBufferReference(buffer);
            return nullptr;
        }
        memcpy(buffer->Data(), bytes, length);
        buffer->length = uint16_t(length);
        buffer->address = from;
        buffer->addressLength = fromLength;
        return buffer;
    }

    // Needs a simulator to be set. Due pings are handled before due user packets, and both loops
    // ask with the same time stamp.
    void Host::HandleSimulatorDelayedPackets()
    {
        uint32_t now = GetCurrentTimeStamp();
        while (SimulationPackets* slot = m_Simulator->GetPingPackets(now))
        {
            for (SimulatedPacket* packet = slot->First(); packet; packet = slot->Next(packet))
            {
                // The id was stored when the packet was queued, so it is checked against the
                // present count before it serves as an index.
                if (packet->connectionId >= m_ConnectionCount)
                    continue;
                NetConnection& connection = m_Connections[packet->connectionId];
                if (IsOutOfService(connection.State()))
                    continue;
                if (LanvoMemoryBuffer* buffer = CopyToReceivedBuffer(packet->Bytes(), packet->packetLength, packet->address, packet->addressLength))
                {
                    PresortPingPacket(connection, buffer);
                    // Gives up this method's own reference, whatever PresortPingPacket did with
                    // the buffer.
                    DropBufferReference(buffer);
                }
            }
            // The packets live in the slot, so it is released after the walk over them has ended.
            m_Simulator->ReleasePackets(*slot);
        }
        while (SimulationPackets* slot = m_Simulator->GetReceivePackets(now))
        {
            for (SimulatedPacket* packet = slot->First(); packet; packet = slot->Next(packet))
            {
                if (packet->connectionId >= m_ConnectionCount)
                    continue;
                if (LanvoMemoryBuffer* buffer = CopyToReceivedBuffer(packet->Bytes(), packet->packetLength, packet->address, packet->addressLength))
                {
                    DeliverUserPacket(m_Connections[packet->connectionId], buffer);
                    DropBufferReference(buffer);
                }
            }
            m_Simulator->ReleasePackets(*slot);
        }
    }

    // Sends by address, not by connection: the overload that takes a connection would offer the
    // packet to the simulator a second time.
    void Host::SendSimulatorDelayedPackets()
    {
        uint32_t now = GetCurrentTimeStamp();
        while (SimulationPackets* slot = m_Simulator->GetSendPackets(now))
        {
            for (SimulatedPacket* packet = slot->First(); packet; packet = slot->Next(packet))
                Send(packet->address, packet->addressLength, packet->Bytes(), packet->packetLength);
            m_Simulator->ReleasePackets(*slot);
        }
    }

    // Returns true also when the simulator took the packet, although nothing has gone out yet.
    // Packets shorter than 7 bytes skip the simulator and go straight to the socket.
    bool Host::Send(NetConnection& connection, const uint8_t* data, size_t length)
    {
        if (m_Simulator && length >= 7 && m_Simulator->AddSendPacket(connection, data, uint32_t(length)))
            return true;
        return Send(connection.address, connection.addressLength, data, length);
    }
}
