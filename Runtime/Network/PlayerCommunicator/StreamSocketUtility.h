#pragma once
// Handle-level TCP helpers of the host link: sends that raise no SIGPIPE and
// a connect with a time-out (waits and address reuse are Socket's). Errors and the blocking mode go through Socket's
// helpers, logged as "Socket: <what>, error: <text>(<errno>)".
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

struct sockaddr;

namespace streamsocket
{
    ssize_t Send(int handle, const void* data, size_t size);
    ssize_t Recv(int handle, void* buffer, size_t size);

    // A non-blocking connect on an IPv4 stream socket, waited for up to
    // timeoutMs (-1: not waited for). The handle, non-blocking, or -1.
    int Connect(const char* ip, unsigned short port, long timeoutMs, bool silent, bool verbose);
    int Connect(const sockaddr* address, unsigned length, long timeoutMs, bool silent, bool verbose);
    // 0 once a pending connect finished well, else -1 (EINPROGRESS: still going).
    int PollAsyncConnection(int handle, long ms);
    // CRC of the address and port bytes; 0 for none. Tags connect errors.
    int ComputeIdentifier(const sockaddr* address);

    // The engine's high-resolution clock in nanoseconds: the link times its
    // periods with it.
    uint64_t MonotonicNanoseconds();
    // Moves that clock forward for the rest of the process, so that a test
    // reaches a period of seconds without waiting it out.
    void AdvanceMonotonicClockForTests(uint64_t nanoseconds);
}
