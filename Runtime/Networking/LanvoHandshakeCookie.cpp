/*
 * Answers a connect request without keeping anything about it: For hashes the sender's endpoint,
 * ids, slot and the current time into the reply's fields, and Matches rebuilds those fields from
 * an echo and compares. Both go through ForTick, so they agree as long as the key and the inputs
 * are the same. The key is the only state, set at construction and then only read, so an object
 * with another key does not recognise the cookie.
 */
#include "Runtime/Networking/LanvoHandshakeCookie.h"

#include <cstring>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace Lanvo
{
    namespace
    {
        // The millisecond clock wraps at 2^32: ticks are counted modulo 2^27.
        constexpr uint32_t kTickMask = (1u << 27) - 1;
        constexpr uint32_t kTagTicks = 256;
        static_assert(HandshakeCookie::kWindowMs / HandshakeCookie::kTickMs < kTagTicks / 2,
                      "an echo older than the window must never read as a fresh one");

        uint32_t TickOf(uint32_t now)
        {
            return (now / HandshakeCookie::kTickMs) & kTickMask;
        }
    }

    HandshakeCookie::HandshakeCookie()
    {
        // Without the system's randomness the key could be guessed and the
        // cookie forged: then no echo is ever taken.
        if (RAND_bytes(m_Key, sizeof(m_Key)) != 1)
            std::memset(m_Key, 0, sizeof(m_Key));
    }

    HandshakeCookie::HandshakeCookie(const uint8_t (&key)[32])
    {
        std::memcpy(m_Key, key, sizeof(m_Key));
    }

    HandshakeCookie::Reply HandshakeCookie::ForTick(const sockaddr_storage& peer, uint16_t peerId, uint16_t peerSession,
                                                    uint16_t slot, uint32_t tick) const
    {
        // The fields are packed without gaps and put checks no bounds: IPv6 fills 16+2+2+2+2+4 =
        // 28 bytes, IPv4 16. A field added here must still fit in 32.
        uint8_t bytes[32] = {};
        size_t length = 0;
        auto put = [&](const void* data, size_t size) {
            std::memcpy(bytes + length, data, size);
            length += size;
        };
        if (peer.ss_family == AF_INET6)
        {
            const sockaddr_in6& in6 = reinterpret_cast<const sockaddr_in6&>(peer);
            put(&in6.sin6_addr, sizeof(in6.sin6_addr));
            put(&in6.sin6_port, sizeof(in6.sin6_port));
        }
        else
        {
            const sockaddr_in& in4 = reinterpret_cast<const sockaddr_in&>(peer);
            put(&in4.sin_addr, sizeof(in4.sin_addr));
            put(&in4.sin_port, sizeof(in4.sin_port));
        }
        put(&peerId, sizeof(peerId));
        put(&peerSession, sizeof(peerSession));
        put(&slot, sizeof(slot));
        put(&tick, sizeof(tick));
        uint8_t mac[EVP_MAX_MD_SIZE] = {};
        unsigned int macLength = 0;
        HMAC(EVP_sha256(), m_Key, int(sizeof(m_Key)), bytes, length, mac, &macLength);
        Reply reply;
        reply.session = uint16_t(mac[0] << 8 | mac[1]);
        if (reply.session == 0)
            reply.session = 1; // a session of 0 would turn the peer's session checks off
        reply.packetId = uint16_t(mac[2] << 8 | mac[3]);
        // Only the tick's low byte travels, but the hash above covers all 27 bits, so an echo
        // exactly 256 ticks old gets the right tag and still a different hash.
        reply.sentTime = uint32_t(tick % kTagTicks) << 24 | uint32_t(mac[4]) << 16 | uint32_t(mac[5]) << 8 | mac[6];
        return reply;
    }

    HandshakeCookie::Reply HandshakeCookie::For(const sockaddr_storage& peer, uint16_t peerId, uint16_t peerSession,
                                                uint16_t slot, uint32_t now) const
    {
        return ForTick(peer, peerId, peerSession, slot, TickOf(now));
    }

    bool HandshakeCookie::Matches(const sockaddr_storage& peer, uint16_t peerId, uint16_t peerSession, uint16_t slot,
                                  uint16_t echoedSession, uint32_t echoedTime, uint32_t now, Reply& reply) const
    {
        const uint32_t nowTick = TickOf(now);
        // Rebuilds the full tick from its low byte. With nowTick 1000 and a tag of 222, 1000 - 222
        // = 778, modulo 256 gives an age of 10, so tick 990. The unsigned arithmetic also holds
        // across the wrap: nowTick 3 and tag 254 give an age of 5.
        const uint32_t age = (nowTick - (echoedTime >> 24)) % kTagTicks;
        const uint32_t tick = (nowTick - age) & kTickMask;
        // Timed from the start of its tick: never taken past the window,
        // and taken for all but the last tick's worth of it.
        if (age * kTickMs + now % kTickMs > kWindowMs)
            return false;
        // The reply is written even if the comparison then fails, so it means something only when
        // this returns true. The packet id is not compared; the caller gets it from here.
        reply = ForTick(peer, peerId, peerSession, slot, tick);
        return reply.session == echoedSession && reply.sentTime == echoedTime;
    }
}
