#pragma once
// Which connection requests a host takes while their handshakes are open.
// A request holds a slot until its peer answers the host's ping; unbounded,
// a flood of requests that never answer would hold every slot. So at most
// half the slots wait on a handshake and at most a quarter from one source
// address, and a repeated request is answered again from the slot it
// already holds instead of taking another.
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
            kTooManyFromSource,
        };

        // slots: the connections incoming requests may take.
        static int PendingLimit(int slots) { return slots > 1 ? (slots + 1) / 2 : 1; }
        static int PerSourceLimit(int slots) { return slots >= 8 ? slots / 4 : 1; }

        // The host part only: every port of one machine is one source.
        static bool SameSource(const sockaddr_storage& a, const sockaddr_storage& b);
        static bool SameEndpoint(const sockaddr_storage& a, const sockaddr_storage& b);

        // Over the host's connections (slot 0 is never one); repeated gets
        // the connection a repeated request already holds.
        static Verdict Judge(const NetConnection* connections, uint16_t count, int slots, const sockaddr_storage& from,
                             uint16_t remoteId, uint16_t remoteSession, uint16_t& repeated);
    };
}
