#include "Platform/LegacyNetKit/KitHandshake.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/SystemAddress.h"

namespace legacynet
{
void WriteKitHandshake(BitStream& stream, const KitHandshake& message)
{
    stream.Write(uint8_t(message.kind));
    stream.Write(uint8_t(kKitVersion));
    stream.Write(message.guid);
    if (message.kind == kKitHello)
        WriteWireString(stream, message.password);
}

bool ParseKitHandshake(const unsigned char* data, size_t length, KitHandshake& message)
{
    if (data == nullptr || length > kMaxKitHandshakeSize)
        return false;
    BitStream stream(data, length);
    KitHandshake parsed;
    uint8_t version = 0;
    if (!stream.Read(parsed.kind) || !stream.Read(version) || !stream.Read(parsed.guid) || version != kKitVersion)
        return false;
    if (parsed.kind == kKitHello)
    {
        if (!ReadWireString(stream, parsed.password))
            return false;
    }
    else if (parsed.kind != kKitWelcome)
        return false;
    if (stream.GetNumberOfUnreadBits() != 0)
        return false;
    message = parsed;
    return true;
}
}
