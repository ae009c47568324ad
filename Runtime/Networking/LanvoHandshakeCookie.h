#pragma once
// The host's answer to a connect request it keeps no slot for. While half
// the slots already wait on handshakes (or a quarter from the sender's
// address), a request is answered with a ping whose session and packet id
// are a keyed hash of the sender's address, its id and session, the slot the
// ping names and a coarse time. Only a peer that receives the ping can echo
// that session back, so the slot is taken when the echo arrives: requests
// that never answer hold nothing. What peers send is unchanged.
#include <cstdint>
#include <sys/socket.h>

namespace Lanvo
{
    class HandshakeCookie
    {
    public:
        // The session (odd, never 0) and packet id of the host's ping.
        struct Reply
        {
            uint16_t session = 0;
            uint16_t packetId = 0;
        };
        // An echo is taken for about 4 to 8 seconds after the ping.
        static constexpr uint32_t kEpochShift = 12;

        explicit HandshakeCookie(uint64_t secret) : m_Secret(secret) {}

        Reply For(const sockaddr_storage& peer, uint16_t peerId, uint16_t peerSession, uint16_t slot,
                  uint32_t now) const;
        // Whether echoedSession is what a ping for these values carried in
        // this time window or the one before; reply gets that ping's values.
        bool Matches(const sockaddr_storage& peer, uint16_t peerId, uint16_t peerSession, uint16_t slot,
                     uint16_t echoedSession, uint32_t now, Reply& reply) const;

    private:
        Reply ForEpoch(const sockaddr_storage& peer, uint16_t peerId, uint16_t peerSession, uint16_t slot,
                       uint32_t epoch) const;

        uint64_t m_Secret;
    };
}
