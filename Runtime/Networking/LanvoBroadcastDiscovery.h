#pragma once
// The sender of local broadcast discovery: the library manager fills it, the
// reactor sends its packet to every broadcast address once per interval.
#include <atomic>
#include <cstdint>
#include <memory>

class UdpSocket;

namespace Lanvo
{
    enum BroadcastDiscoveryState : int32_t
    {
        kDiscoveryStopped = 0,
        kDiscoveryRunning = 1,
        kDiscoveryStopRequested = 2,
    };

    struct LocalBroadcastDiscoveryHost
    {
        LocalBroadcastDiscoveryHost();
        ~LocalBroadcastDiscoveryHost();
        LocalBroadcastDiscoveryHost(const LocalBroadcastDiscoveryHost&) = delete;
        LocalBroadcastDiscoveryHost& operator=(const LocalBroadcastDiscoveryHost&) = delete;

        uint32_t lastSendTime = 0;
        uint32_t interval = 0;
        // Network byte order.
        uint16_t broadcastPort = 0;
        uint16_t packetSize = 0;
        std::unique_ptr<UdpSocket> socket;
        // The packet fields are written before the state turns running, and
        // read by the reactor only after it saw that.
        std::atomic<int32_t> state{kDiscoveryStopped};
        std::unique_ptr<uint8_t[]> packet;
    };
}
