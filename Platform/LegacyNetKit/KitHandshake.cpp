/*
 * Turns the kit's handshake messages into bytes and back, with kind and version first in each.
 * Writer and parser must branch on the kind in the same way, because nothing else in the bytes
 * marks which fields follow. Parsing fills a local copy that reaches the caller only on success.
 */
#include "Platform/LegacyNetKit/KitHandshake.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/SystemAddress.h"

namespace legacynet
{
void WriteKitHandshake(BitStream& stream, const KitHandshake& message)
{
    stream.Write(uint8_t(message.kind));
    stream.Write(uint8_t(kKitVersion));
    if (message.kind == kKitOffer || message.kind == kKitKey)
    {
        if (message.kind == kKitOffer)
            stream.Write(uint8_t(message.secure ? 1 : 0));
        if (message.kind == kKitKey || message.secure)
            stream.WriteBytes(message.publicKey, sizeof(message.publicKey));
        return;
    }
    stream.Write(message.guid);
    message.seen.Write(stream);
    if (message.kind == kKitHello)
        WriteWireString(stream, message.password);
}

namespace
{
bool ReadKeyMessage(BitStream& stream, KitHandshake& parsed)
{
    // A key message has no flag byte, so the default of 1 makes the code below read its 32 bytes.
    uint8_t secure = 1;
    if (parsed.kind == kKitOffer && (!stream.Read(secure) || secure > 1))
        return false;
    parsed.secure = secure != 0;
    return !parsed.secure || stream.ReadBytes(parsed.publicKey, sizeof(parsed.publicKey));
}
}

bool ParseKitHandshake(const unsigned char* data, size_t length, KitHandshake& message)
{
    if (data == nullptr || length > kMaxKitHandshakeSize)
        return false;
    BitStream stream(data, length);
    KitHandshake parsed;
    uint8_t version = 0;
    // Another version stops here, before its fields are read by this layout.
    if (!stream.Read(parsed.kind) || !stream.Read(version) || version != kKitVersion)
        return false;
    if (parsed.kind == kKitOffer || parsed.kind == kKitKey)
    {
        if (!ReadKeyMessage(stream, parsed))
            return false;
        // The flag was borrowed to read the key; secure belongs to offers.
        if (parsed.kind == kKitKey)
            parsed.secure = false;
    }
    else if (!stream.Read(parsed.guid) || !parsed.seen.Read(stream))
        return false;
    else if (parsed.kind == kKitHello)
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
