#include "Runtime/Networking/LanvoBroadcastDiscovery.h"
#include "Runtime/Network/UdpSocket.h"

namespace Lanvo
{
    LocalBroadcastDiscoveryHost::LocalBroadcastDiscoveryHost() = default;
    // The socket closes with its object.
    LocalBroadcastDiscoveryHost::~LocalBroadcastDiscoveryHost() = default;
}
