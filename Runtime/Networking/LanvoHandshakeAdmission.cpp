/*
 * Decides whether a connection request may take a slot, from the connection array alone and
 * without any state of its own. Judge first walks the open handshakes to recognise a repeat and to
 * count them, then checks the host-wide limit, and for direct peers calls HoldingsOf to weigh the
 * source's connected peers as well.
 */
#include "Runtime/Networking/LanvoHandshakeAdmission.h"
#include "Runtime/Networking/LanvoConnections.h"
#include "Runtime/Network/SocketAddress.h"

#include <cstring>
#include <netinet/in.h>

namespace Lanvo
{
    bool HandshakeAdmission::SameSource(const sockaddr_storage& a, const sockaddr_storage& b)
    {
        if (a.ss_family != b.ss_family)
            return false;
        if (a.ss_family == AF_INET)
            return reinterpret_cast<const sockaddr_in&>(a).sin_addr.s_addr ==
                   reinterpret_cast<const sockaddr_in&>(b).sin_addr.s_addr;
        if (a.ss_family == AF_INET6)
            return std::memcmp(&reinterpret_cast<const sockaddr_in6&>(a).sin6_addr,
                               &reinterpret_cast<const sockaddr_in6&>(b).sin6_addr, sizeof(in6_addr)) == 0;
        // A zeroed address has neither family, so a slot that was reset matches no source, not
        // even another zeroed address.
        return false;
    }

    bool HandshakeAdmission::SameEndpoint(const sockaddr_storage& a, const sockaddr_storage& b)
    {
        return SameSocketAddress(reinterpret_cast<const sockaddr*>(&a), sizeof(a), reinterpret_cast<const sockaddr*>(&b),
                                 sizeof(b));
    }

    bool HandshakeAdmission::IsLocalMachine(const sockaddr_storage& address)
    {
        if (address.ss_family == AF_INET)
            return reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr == htonl(INADDR_LOOPBACK);
        if (address.ss_family != AF_INET6)
            return false;
        const in6_addr& in6 = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
        static const uint8_t kMappedLoopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 127, 0, 0, 1};
        // The loopback macro matches only ::1, so the mapped form needs its own comparison.
        return IN6_IS_ADDR_LOOPBACK(&in6) || std::memcmp(&in6, kMappedLoopback, sizeof(kMappedLoopback)) == 0;
    }

    HandshakeAdmission::SourceHoldings HandshakeAdmission::HoldingsOf(const NetConnection* connections, uint16_t count,
                                                                      const sockaddr_storage& from)
    {
        SourceHoldings holdings;
        uint32_t stalest = 0;
        for (uint16_t slot = 1; slot < count; ++slot)
        {
            const NetConnection& connection = connections[slot];
            const int32_t state = connection.State();
            // A peer connected through a relay carries the relay's address and must not be charged
            // to a direct source.
            if (connection.relay.IsConnected() || !SameSource(connection.address, from))
                continue;
            if (state == kConnectionAccepted)
            {
                ++holdings.pending;
                // The signed difference keeps the order right when the clock wraps: 4294967290
                // against 5 gives -11, so it counts as older. The first match is taken
                // unconditionally because stalest holds no real time yet.
                if (holdings.stalestPending == 0 || int32_t(connection.lastReceiveTime - stalest) < 0)
                {
                    holdings.stalestPending = slot;
                    stalest = connection.lastReceiveTime;
                }
            }
            else if (state == kConnectionConnected || state == kConnectionReported)
                ++holdings.connected;
        }
        return holdings;
    }

    HandshakeAdmission::Verdict HandshakeAdmission::Judge(const NetConnection* connections, uint16_t count, int slots,
                                                          const sockaddr_storage& from, bool relayed, uint16_t remoteId,
                                                          uint16_t remoteSession, uint16_t& repeated)
    {
        int pending = 0;
        int pendingFromSource = 0;
        for (uint16_t slot = 1; slot < count; ++slot)
        {
            const NetConnection& connection = connections[slot];
            if (connection.State() != kConnectionAccepted)
                continue;
            ++pending;
            if (!SameSource(connection.address, from))
                continue;
            ++pendingFromSource;
            // A different session from the same endpoint is a new request, not a repeat. The match
            // returns before any limit is checked, so a repeat is recognised even on a full host.
            // Only here is repeated written.
            if (connection.remoteId == remoteId && connection.remoteSession == remoteSession &&
                SameEndpoint(connection.address, from))
            {
                repeated = slot;
                return kRepeated;
            }
        }
        // With 10 slots the host-wide limit is (10 + 1) / 2 = 5 and the share of one source is 10
        // - 2 = 8.
        if (pending >= PendingLimit(slots))
            return kTooManyPending;
        const int share = PerSourceLimit(slots);
        if (!HasConnectedShare(relayed))
            return pendingFromSource >= share ? kTooManyFromSource : kAdmit;
        // A second walk is needed because the loop above skips connected peers.
        const SourceHoldings holdings = HoldingsOf(connections, count, from);
        // Must come before the sum, which would also be reached: with a share of 8, 8 connected
        // peers end here, while 7 connected and 1 pending give kTooManyFromSource.
        if (holdings.connected >= share)
            return kSourceHoldsItsShare;
        return holdings.connected + holdings.pending >= share ? kTooManyFromSource : kAdmit;
    }
}
