#pragma once
// The kit's own hello and welcome (see KitPeer.h for their layout). Parsing
// refuses a truncated or oversized message and any trailing byte.
#include "Platform/LegacyNetKit/SystemAddress.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace legacynet
{
class BitStream;

enum : unsigned char { kKitHello = 'H', kKitWelcome = 'W', kKitOffer = 'O', kKitKey = 'K', kKitVersion = 2 };
enum { kMaxKitHandshakeSize = 2 + 8 + 6 + 2 + 4095 };

struct KitHandshake
{
    KitHandshake() = default;
    KitHandshake(unsigned char kind_, uint64_t guid_, std::string password_)
        : kind(kind_), guid(guid_), password(std::move(password_)) {}

    unsigned char kind = 0;
    uint64_t guid = 0;
    std::string password; // hello only
    bool secure = false; // offer only
    unsigned char publicKey[32] = {}; // a secure offer and the key message
    // Hello and welcome: where the sender sees the receiver, which is how a
    // peer behind a NAT learns the address others reach it at.
    SystemAddress seen;
};

void WriteKitHandshake(BitStream& stream, const KitHandshake& message);
bool ParseKitHandshake(const unsigned char* data, size_t length, KitHandshake& message);
}
