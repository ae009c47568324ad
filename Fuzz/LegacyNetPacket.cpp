// One packet as the legacy net kit and the network layer read it: the kit's
// hello and welcome, then the same bytes as a bit stream of view IDs,
// addresses and wire strings, read until the stream runs dry.
#include "Fuzz/FuzzTarget.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitHandshake.h"
#include "Platform/LegacyNetKit/SystemAddress.h"
#include "Runtime/Network/NetworkViewID.h"
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    legacynet::KitHandshake handshake;
    legacynet::ParseKitHandshake(data, size, handshake);

    legacynet::BitStream stream(data, size);
    for (int round = 0; round < 4096 && stream.GetNumberOfUnreadBits() > 0; ++round)
    {
        const size_t before = stream.GetReadOffset();
        NetworkViewID id;
        if (id.Read(stream) && id.HasPackedForm())
        {
            legacynet::BitStream echo;
            id.Write(echo);
        }
        legacynet::SystemAddress address;
        address.Read(stream);
        std::string text;
        legacynet::ReadWireString(stream, text);
        if (stream.GetReadOffset() == before && !stream.IgnoreBits(1))
            break;
    }
    return 0;
}
