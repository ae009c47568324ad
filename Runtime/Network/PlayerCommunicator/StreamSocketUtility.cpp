/*
 * Opens and uses the host link's TCP handles and supplies the clock its periods are timed by.
 * Connect starts a non-blocking connect, has PollAsyncConnection wait for the outcome through
 * errno, and tags its log lines with the address's identifier so a later success can remove them.
 * On failure it closes the handle itself; on success the caller owns it.
 */
#include "Runtime/Network/PlayerCommunicator/StreamSocketUtility.h"
#include "Runtime/Network/Socket.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TimeTicks.h"
#include "Runtime/Utilities/Word.h"
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <ctime>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Atomic, so one thread can advance the clock while others read it. At 0 the clock is the plain
// tick count.
std::atomic<uint64_t> gClockAdvanceNs(0);
}

namespace streamsocket
{
uint64_t MonotonicNanoseconds()
{
    return TimeToNanoseconds(GetHighResolutionTicks()) + gClockAdvanceNs.load();
}
void AdvanceMonotonicClockForTests(uint64_t nanoseconds)
{
    gClockAdvanceNs += nanoseconds;
}

    // No SO_NOSIGPIPE here: every send asks for no signal instead.
    ssize_t Send(int handle, const void* data, size_t size) { return send(handle, data, size, MSG_NOSIGNAL); }
    ssize_t Recv(int handle, void* buffer, size_t size) { return recv(handle, buffer, size, 0); }

    int ComputeIdentifier(const sockaddr* address)
    {
        if (address == nullptr)
            return 0;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(address);
        return int(CRCDone(CRCFeed(CRCFeed(CRCBegin(), bytes + 4, 4), bytes + 2, 2)));
    }

    // The wait is split into seconds and nanoseconds: 2500 ms gives 2 s and 500000000 ns. Negative
    // values are treated like zero.
    int PollAsyncConnection(int handle, long ms)
    {
        Socket::NoteWaitBegun(ms);
        pollfd entry = {handle, POLLOUT, 0};
        // A zero wait still gives the connect a moment: 10 microseconds.
        const timespec wait = ms <= 0 ? timespec{0, 10000} : timespec{time_t(ms / 1000), long(ms % 1000) * 1000000L};
        const int result = ppoll(&entry, 1, &wait, nullptr);
        if (result == 0)
        {
            // ppoll leaves errno alone when time runs out, so it is set here for callers to tell
            // "still going" from a refusal.
            errno = EINPROGRESS;
            return -1;
        }
        if (result != 1)
            return -1;
        // A failed connect makes the socket writable too, so the poll result alone proves nothing;
        // SO_ERROR holds the real outcome.
        int error = 0;
        socklen_t length = sizeof(error);
        if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return -1;
        errno = error;
        return error == 0 ? 0 : -1;
    }

    int Connect(const char* ip, unsigned short port, long timeoutMs, bool silent, bool verbose)
    {
        sockaddr_in address;
        std::memset(&address, 0, sizeof(address));
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = ip != nullptr ? inet_addr(ip) : INADDR_NONE;
        return Connect(reinterpret_cast<const sockaddr*>(&address), sizeof(address), timeoutMs, silent, verbose);
    }

    int Connect(const sockaddr* address, unsigned length, long timeoutMs, bool silent, bool verbose)
    {
        const int identifier = ComputeIdentifier(address);
        const int handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (Socket::CheckError(handle, silent ? nullptr : "failed to create socket"))
            return -1;
        if (!Socket::SetBlocking(handle, false) && !silent)
            ErrorString("unable to set blocking mode");
        const char* message = verbose && !silent ? "connect failed" : nullptr;
        // EINPROGRESS is the normal answer of a non-blocking connect and is let through here.
        // After the wait below it is not, so running out of time fails the connect.
        bool failed = Socket::CheckError(connect(handle, address, socklen_t(length)), message, EINPROGRESS, identifier);
        if (!failed && timeoutMs != -1)
            failed = Socket::CheckError(PollAsyncConnection(handle, timeoutMs), message, 0, identifier);
        if (failed)
        {
            // Keeps a connect failure to one log line: verbose callers had theirs from CheckError,
            // silent ones get none.
            if (!silent && !verbose)
                DebugStringToFile("connect failed", 0, __FILE__, __LINE__, kLogModeError, 0, identifier);
            close(handle);
            return -1;
        }
        RemoveErrorWithIdentifierFromConsole(identifier);
        return handle;
    }
}
