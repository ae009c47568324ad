#pragma once
// The three library-wide buses of packet buffers, sized by the global
// maximum packet size.
#include "Runtime/Networking/LanvoCommunicationBus.h"

namespace Lanvo
{
    struct GlobalConfig;

    struct CommunicationBuses
    {
        explicit CommunicationBuses(const GlobalConfig& config);

        // Network half takes, user hosts give back.
        MemoryBufferBus receivedMessagesBus;
        // User hosts take, network half gives back once sent (and acknowledged).
        MemoryBufferBus sentMessagesBus;
        // The network half's own system packets.
        MemoryBufferBus sentPacketBus;
    };
}
