#include "Fuzz/Seeds/SeedSet.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitHandshake.h"
#include "Platform/LegacyNetKit/SystemAddress.h"
#include "Runtime/Network/NetworkViewID.h"

namespace
{
SeedBytes Bytes(const legacynet::BitStream& stream)
{
    return SeedBytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
}

void WriteLegacyNetPacketSeeds(SeedSet& seeds)
{
    legacynet::BitStream hello;
    legacynet::WriteKitHandshake(hello, {legacynet::kKitHello, 0x1122334455667788ull, "password"});
    seeds.AddValid("hello", Bytes(hello));

    legacynet::BitStream welcome;
    legacynet::WriteKitHandshake(welcome, {legacynet::kKitWelcome, 7, ""});
    seeds.AddValid("welcome", Bytes(welcome));

    legacynet::BitStream mixed;
    NetworkViewID id;
    id.SetSceneID(5);
    id.ReplaceLevelPrefix(2);
    id.Write(mixed);
    id.SetAllocatedID(100000);
    id.Write(mixed);
    legacynet::SystemAddress address;
    address.SetFromText("127.0.0.1", 25000);
    address.Write(mixed);
    legacynet::WriteWireString(mixed, "OnServerInitialized");
    seeds.AddValid("view-ids-address-string", Bytes(mixed));

    seeds.AddHostile("string-count-past-the-end", {0x00, 0x00, 0x0F, 0xFF, 'a'});
    seeds.AddHostile("wide-view-id", {0xE0, 0xFF, 0xFF});
}
