#include "Runtime/Network/Socket.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

Socket::Socket(int domain, int type, int protocol)
{
    m_Handle = socket(domain, type, protocol);
    if (CheckError(m_Handle, "unable to create socket"))
        m_Handle = -1;
}

Socket::Socket(int handle)
    : m_Handle(handle)
{
}

Socket::~Socket()
{
    DropHandle();
}

void Socket::DropHandle()
{
    if (m_Handle >= 0)
        Close(m_Handle);
    m_Handle = -1;
}

void Socket::Close(int handle)
{
    close(handle);
}

namespace
{
    // Only the blocking flag changes; the handle's other status flags stay.
    int SetNonBlockingFlag(int handle, bool blocking)
    {
        const int flags = fcntl(handle, F_GETFL, 0);
        if (flags < 0)
            return flags;
        return fcntl(handle, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
    }
}

bool Socket::SetBlocking(int handle, bool blocking)
{
    return SetNonBlockingFlag(handle, blocking) == 0;
}

bool Socket::SetBlocking(bool blocking)
{
    return !CheckError(SetNonBlockingFlag(m_Handle, blocking), "failed to set blocking mode");
}

int Socket::SetSocketOption(int level, int option, void* value, size_t length)
{
    return setsockopt(m_Handle, level, option, value, socklen_t(length));
}

int Socket::SetSocketOption(int level, int option, bool value)
{
    int integer = value ? 1 : 0;
    return SetSocketOption(level, option, &integer, sizeof(integer));
}

bool Socket::SetReuseAddress(bool reuse)
{
    return SetReuseAddress(m_Handle, reuse);
}

bool Socket::SetReuseAddress(int handle, bool reuse)
{
    const int value = reuse ? 1 : 0;
    if (CheckError(setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &value, sizeof(value)), "set reusable addr failed"))
        return false;
    return !CheckError(setsockopt(handle, SOL_SOCKET, SO_REUSEPORT, &value, sizeof(value)), "set reusable port failed");
}

int Socket::Send(const void* data, size_t length, SendUserData* userData)
{
    int flags = SendFlags() | (userData ? userData->flags : 0);
    if (userData && userData->destination)
        return int(sendto(m_Handle, data, length, flags, userData->destination, userData->destinationLength));
    return int(send(m_Handle, data, length, flags));
}

int Socket::Recv(void* data, size_t length, RecvUserData* userData)
{
    int flags = RecvFlags() | (userData ? userData->flags : 0);
    if (userData && userData->source)
        return int(recvfrom(m_Handle, data, length, flags, userData->source, &userData->sourceLength));
    return int(recvfrom(m_Handle, data, length, flags, nullptr, nullptr));
}

namespace
{
thread_local uint64_t tWaitsBegun = 0;
}

void Socket::NoteWaitBegun(long milliseconds)
{
    tWaitsBegun += milliseconds > 0 ? 1 : 0;
}

uint64_t Socket::WaitsBegunOnThisThread()
{
    return tWaitsBegun;
}

// poll rather than select, so handles beyond select's limit wait too; an
// interrupted wait resumes with the time that is left.
bool Socket::WaitForHandle(int handle, bool forWriting, long milliseconds)
{
    if (handle < 0)
        return false;
    NoteWaitBegun(milliseconds);
    const short events = forWriting ? POLLOUT : POLLIN;
    const short ready = forWriting ? POLLOUT : short(POLLIN | POLLHUP | POLLERR);
    auto start = std::chrono::steady_clock::now();
    long left = milliseconds;
    for (;;)
    {
        pollfd entry = {handle, events, 0};
        int result = poll(&entry, 1, int(left < 0 ? 0 : left));
        if (result > 0)
            return (entry.revents & ready) != 0;
        if (result == 0 || errno != EINTR)
            return false;
        long elapsed = long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        left = milliseconds - elapsed;
        if (left < 0)
            left = 0;
    }
}

bool Socket::WaitForAvailableRecvData(long milliseconds)
{
    return WaitForHandle(m_Handle, false, milliseconds);
}

bool Socket::WouldBlockError()
{
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINPROGRESS || errno == EINTR;
}

bool Socket::InterruptedError()
{
    return errno == EINTR;
}

int Socket::GetError()
{
    return errno;
}

void Socket::SetError(int error)
{
    errno = error;
}

bool Socket::CheckError(int result, const char* message, int ignoredErrno, int identifier)
{
    if (result >= 0)
    {
        errno = 0;
        return false;
    }
    int error = errno;
    if (ignoredErrno != 0 && error == ignoredErrno)
        return false;
    if (message)
    {
        DebugStringToFile(Format("Socket: %s, error: %s(%d)", message, GetSocketErrorMsg(error).c_str(), error), 0,
                          __FILE__, __LINE__, kLogModeError, 0, identifier);
        errno = error;
    }
    return true;
}

std::string GetSocketErrorMsg(int error)
{
    return strerror(error);
}
