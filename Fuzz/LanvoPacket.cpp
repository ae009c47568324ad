// One datagram into a transport host whose connection 1 is connected (remote
// session 0x1235, every channel kind): system packets, handshakes, pings,
// user packets with every message kind, then every event popped.
#include "Fuzz/FuzzTarget.h"
#include "Runtime/Networking/LanvoCommunicationBuses.h"
#include "Runtime/Networking/LanvoHost.h"
#include "Runtime/Networking/LanvoInternalConfig.h"
#include "Runtime/Networking/LanvoVirtualUserHost.h"
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <vector>

namespace
{
    // Members are built in the order they are declared, and each needs the one before: the buses
    // take the global configuration and the user host takes the buses. Keep that order when adding
    // members.
    struct FuzzHost
    {
        static LanvoHostTopology Topology()
        {
            LanvoConnectionConfig config;
            for (uint32_t kind = 0; kind < uint32_t(Lanvo::kQosKindCount); ++kind)
                config.AddChannel(kind);
            return LanvoHostTopology(config, 4);
        }

        FuzzHost() : global(LanvoGlobalProfile()), buses(global), user(Topology(), buses)
        {
            user.Init("127.0.0.1", 0);
        }

        Lanvo::GlobalConfig global;
        Lanvo::CommunicationBuses buses;
        Lanvo::VirtualUserHost user;
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    // The host is made once and kept for the life of the process, so whatever state one input
    // leaves behind is there for the next.
    static FuzzHost* host = new FuzzHost();
    Lanvo::Host* net = host->user.GetHost();
    if (!net)
        return 0;
    Lanvo::NetConnection& connection = host->user.GetNetConnection(1);
    // An earlier packet may have moved connection 1 out of the connected state. It is put back
    // before the next packet, or later inputs would meet a closed connection.
    if (connection.State() != Lanvo::kConnectionReported)
    {
        connection.remoteId = 1;
        connection.remoteSession = 0x1235;
        connection.SetState(Lanvo::kConnectionReported);
    }
    LanvoMemoryBuffer* buffer = host->buses.receivedMessagesBus.Allocate();
    if (!buffer)
        return 0;
    // The length is cut to the buffer's capacity and then to 65535, because it is stored in 16
    // bits: 70000 would otherwise wrap to 4464.
    size_t length = size < buffer->capacity ? size : buffer->capacity;
    if (length > 0xFFFF)
        length = 0xFFFF;
    // An empty input may come with a null pointer, which memcpy must not be given.
    if (length != 0)
        memcpy(buffer->Data(), data, length);
    buffer->length = uint16_t(length);
    sockaddr_in from = {};
    from.sin_family = AF_INET;
    from.sin_port = htons(9);
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    memcpy(&buffer->address, &from, sizeof(from));
    buffer->addressLength = sizeof(from);
    net->HandleIncomingPacket(buffer);
    // The buffer goes back to the bus it was allocated from. Skipping this would keep one more
    // buffer out of circulation with each input.
    host->buses.receivedMessagesBus.Discard(buffer);
    int budget = 0;
    net->UpdateReceive(budget);

    static std::vector<uint8_t> out(70000);
    // The count bounds the work for one input even if events keep coming. Events still queued
    // after 1000 stay in the host.
    for (int i = 0; i < 1000; ++i)
    {
        uint16_t connectionId = 0, received = 0;
        uint8_t channel = 0, error = 0;
        if (host->user.PopData(connectionId, channel, out.data(), uint16_t(out.size() - 1), received, error) == Lanvo::kRecNothing)
            break;
    }
    return 0;
}
