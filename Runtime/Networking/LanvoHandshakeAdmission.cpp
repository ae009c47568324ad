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
        return false;
    }

    bool HandshakeAdmission::SameEndpoint(const sockaddr_storage& a, const sockaddr_storage& b)
    {
        return SameSocketAddress(reinterpret_cast<const sockaddr*>(&a), sizeof(a), reinterpret_cast<const sockaddr*>(&b),
                                 sizeof(b));
    }

    HandshakeAdmission::Verdict HandshakeAdmission::Judge(const NetConnection* connections, uint16_t count, int slots,
                                                          const sockaddr_storage& from, uint16_t remoteId,
                                                          uint16_t remoteSession, uint16_t& repeated)
    {
        int pending = 0;
        int fromSource = 0;
        for (uint16_t slot = 1; slot < count; ++slot)
        {
            const NetConnection& connection = connections[slot];
            if (connection.State() != kConnectionAccepted)
                continue;
            ++pending;
            if (!SameSource(connection.address, from))
                continue;
            ++fromSource;
            if (connection.remoteId == remoteId && connection.remoteSession == remoteSession &&
                SameEndpoint(connection.address, from))
            {
                repeated = slot;
                return kRepeated;
            }
        }
        if (pending >= PendingLimit(slots))
            return kTooManyPending;
        if (fromSource >= PerSourceLimit(slots))
            return kTooManyFromSource;
        return kAdmit;
    }
}
