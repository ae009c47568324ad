#include "Runtime/Networking/LanvoHandshakeCookie.h"
#include "Runtime/Utilities/SpookyV2.h"

#include <cstring>
#include <netinet/in.h>

namespace Lanvo
{
    HandshakeCookie::Reply HandshakeCookie::ForEpoch(const sockaddr_storage& peer, uint16_t peerId,
                                                     uint16_t peerSession, uint16_t slot, uint32_t epoch) const
    {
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
        put(&epoch, sizeof(epoch));
        const uint64_t hash = SpookyHash::Hash64(bytes, length, m_Secret);
        Reply reply;
        reply.session = uint16_t(hash | 1u);
        reply.packetId = uint16_t(hash >> 16);
        return reply;
    }

    HandshakeCookie::Reply HandshakeCookie::For(const sockaddr_storage& peer, uint16_t peerId, uint16_t peerSession,
                                                uint16_t slot, uint32_t now) const
    {
        return ForEpoch(peer, peerId, peerSession, slot, now >> kEpochShift);
    }

    bool HandshakeCookie::Matches(const sockaddr_storage& peer, uint16_t peerId, uint16_t peerSession, uint16_t slot,
                                  uint16_t echoedSession, uint32_t now, Reply& reply) const
    {
        const uint32_t epoch = now >> kEpochShift;
        for (uint32_t candidate : {epoch, epoch - 1})
        {
            reply = ForEpoch(peer, peerId, peerSession, slot, candidate);
            if (reply.session == echoedSession)
                return true;
        }
        return false;
    }
}
