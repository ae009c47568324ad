#pragma once
// Which connection requests a host takes. A request holds a slot until its
// peer answers the host's ping; unbounded, a flood of requests that never
// answer would hold every slot. So at most half the slots wait on a
// handshake, and one source address holds at most its share of the slots,
// handshakes and connected peers together: all but a quarter of them (at
// least one is left). Players behind one address (a home's or a carrier's
// NAT) so join a host with room, and peers of other addresses always find
// the rest. The host's own machine (127.0.0.1, ::1) is one address like any
// other. A repeated request is answered again from the slot it already
// holds instead of taking another.
//
// Relayed peers all come from their relay's address, so only their open
// handshakes are counted.
#include <algorithm>
#include <cstdint>
#include <sys/socket.h>

namespace Lanvo
{
    struct NetConnection;

    class HandshakeAdmission
    {
    public:
        enum Verdict
        {
            kAdmit,
            kRepeated,
            kTooManyPending,
            // The source's share is full, but with open handshakes: a peer
            // that proves its address by echoing a cookie may replace one.
            kTooManyFromSource,
            // The source's share is full with connected peers: refused.
            kSourceHoldsItsShare,
        };

        // What one source holds of the host's connections.
        struct SourceHoldings
        {
            int pending = 0;
            int connected = 0;
            // The open handshake heard from longest ago (0: none).
            uint16_t stalestPending = 0;
        };

        // slots: the connections incoming requests may take.
        static int PendingLimit(int slots) { return slots > 1 ? (slots + 1) / 2 : 1; }
        static int PerSourceLimit(int slots) { return slots > 1 ? slots - std::max(1, slots / 4) : 1; }

        // The host part only: every port of one machine is one source.
        static bool SameSource(const sockaddr_storage& a, const sockaddr_storage& b);
        static bool SameEndpoint(const sockaddr_storage& a, const sockaddr_storage& b);
        // 127.0.0.1 or ::1 (also as an IPv4-mapped address): no one can
        // send from there but this machine, so answers to it reflect nowhere.
        static bool IsLocalMachine(const sockaddr_storage& address);
        // Whether the source is held to its share of connected peers.
        static bool HasConnectedShare(bool relayed) { return !relayed; }

        // Over the host's connections (slot 0 is never one).
        static SourceHoldings HoldingsOf(const NetConnection* connections, uint16_t count,
                                         const sockaddr_storage& from);

        // Over the host's connections; repeated gets the connection a
        // repeated request already holds.
        static Verdict Judge(const NetConnection* connections, uint16_t count, int slots, const sockaddr_storage& from,
                             bool relayed, uint16_t remoteId, uint16_t remoteSession, uint16_t& repeated);
    };
}
