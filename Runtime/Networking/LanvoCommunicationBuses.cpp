/*
 * Builds the three buses from the global config: all share the packet size, and the two sent buses
 * both take the sent-message limit.
 */
#include "Runtime/Networking/LanvoCommunicationBuses.h"
#include "Runtime/Networking/LanvoInternalConfig.h"

namespace Lanvo
{
    CommunicationBuses::CommunicationBuses(const GlobalConfig& config)
        : receivedMessagesBus(config.MaxPacketSize, config.ReactorMaximumReceivedMessages, "ReceivedMessagesBus"),
          sentMessagesBus(config.MaxPacketSize, config.ReactorMaximumSentMessages, "SentMessagesBus"),
          sentPacketBus(config.MaxPacketSize, config.ReactorMaximumSentMessages, "SentPacketBus")
    {
    }
}
