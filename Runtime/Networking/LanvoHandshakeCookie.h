#pragma once
// The host's answer to a connect request it keeps no slot for. While half
// the slots already wait on handshakes (or the sender's address holds its
// share), a request is answered with a ping that carries a cookie in the two
// fields a peer echoes back: the session (16 bits, bytes 5-6, echoed in
// bytes 25-26 of every ping the peer sends) and the send time (32 bits,
// bytes 11-14, echoed in bytes 15-18 from the peer's second ping on). The
// time field holds a coarse send time in its top byte and the rest, with
// the session, is a keyed hash of the sender's endpoint, its id and session,
// the slot the ping names and that send time: 40 bits no one who did not
// receive the ping can know. What peers send is unchanged.
#include <cstdint>
#include <sys/socket.h>

namespace Lanvo
{
    class HandshakeCookie
    {
    public:
        // What the host's ping carries: session (never 0), packet id and
        // send time field.
        struct Reply
        {
            uint16_t session = 0;
            uint16_t packetId = 0;
            uint32_t sentTime = 0;
        };
        // An echo is taken for this long after its ping was sent, no longer.
        static constexpr uint32_t kWindowMs = 4000;
        // The send time travels in ticks of this many milliseconds.
        static constexpr uint32_t kTickMs = 32;

        // A key of its own from the system's random source.
        HandshakeCookie();
        explicit HandshakeCookie(const uint8_t (&key)[32]);

        Reply For(const sockaddr_storage& peer, uint16_t peerId, uint16_t peerSession, uint16_t slot,
                  uint32_t now) const;
        // Whether the echoed session and time are, bit for bit, what a ping
        // for these values carried at most kWindowMs before now; reply gets
        // that ping's values.
        bool Matches(const sockaddr_storage& peer, uint16_t peerId, uint16_t peerSession, uint16_t slot,
                     uint16_t echoedSession, uint32_t echoedTime, uint32_t now, Reply& reply) const;

    private:
        Reply ForTick(const sockaddr_storage& peer, uint16_t peerId, uint16_t peerSession, uint16_t slot,
                      uint32_t tick) const;

        uint8_t m_Key[32];
    };
}
