/*
 * Moves bytes between a non-blocking socket and two rings, so that callers deal with memory and
 * not with the network. Send and Recv touch only the rings; FlushSendbuffer and FillRecvbuffer
 * carry the bytes to and from the socket, driven by Poll. Two flags hold the state: m_Connected
 * while the socket is open, m_ArtificiallyConnected when it has failed with received bytes still
 * unread. SendAll and RecvAll build whole transfers on top by pumping until done.
 */
#include "Runtime/Network/PlayerCommunicator/BufferedSocketStream.h"
#include "Runtime/Network/PlayerCommunicator/StreamSocketUtility.h"
#include "Runtime/Network/Socket.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

BufferedSocketStream::BufferedSocketStream(int handle, uint32_t sendBufferSize, uint32_t receiveBufferSize)
    : m_Handle(handle), m_Connected(handle >= 0), m_ArtificiallyConnected(false), m_SendBuffer(sendBufferSize), m_RecvBuffer(receiveBufferSize)
{
    // The pump relies on reads and writes that return at once; a blocking handle would stall Poll,
    // so the stream is shut down instead.
    if (handle >= 0 && !Socket::SetBlocking(handle, false))
    {
        ErrorString("Unable to set blocking mode for socket stream, shutting down socket!");
        Shutdown();
    }
}

BufferedSocketStream::~BufferedSocketStream()
{
    Shutdown();
    if (m_Handle >= 0)
        close(m_Handle);
}

bool BufferedSocketStream::IsConnected() const
{
    return (m_ArtificiallyConnected.load() && m_RecvBuffer.GetUsed() != 0) || m_Connected.load();
}

int BufferedSocketStream::Send(const void* data, uint32_t size)
{
    if (!m_Connected.load())
        return -1;
    uint32_t span = 0;
    void* target = m_SendBuffer.GetWritePtr(span);
    // Limited to the piece the ring offers in one stretch: for 100 bytes with 60 free and a span
    // of 40 it takes 40. Callers must handle a partial count, as SendAll does.
    const uint32_t count = std::min(std::min(size, m_SendBuffer.GetFree()), span);
    if (count == 0)
        return 0;
    std::memcpy(target, data, count);
    m_SendBuffer.WritePtrUpdate(count);
    m_Event.notify_all();
    return int(count);
}

int BufferedSocketStream::Recv(void* buffer, uint32_t size)
{
    if (!m_Connected.load() && !m_ArtificiallyConnected.load())
        return 0;
    uint32_t span = 0;
    const void* source = m_RecvBuffer.GetReadPtr(span);
    const uint32_t count = std::min(size, span);
    if (count > 0)
    {
        std::memcpy(buffer, source, count);
        m_RecvBuffer.ReadPtrUpdate(count);
        m_Event.notify_all();
        return int(count);
    }
    if (!m_ArtificiallyConnected.load())
        return -1;
    // What the vanished peer sent has all been handed out.
    Shutdown();
    return 0;
}

bool BufferedSocketStream::ShutdownSocket()
{
    // The exchange lets one caller through to shut the handle down; later calls find false and
    // report success.
    if (!m_Connected.exchange(false))
        return true;
    return !Socket::CheckError(shutdown(m_Handle, SHUT_RDWR), "failed to shutdown stream", ENOTCONN);
}

bool BufferedSocketStream::Shutdown()
{
    const bool ok = ShutdownSocket();
    m_ArtificiallyConnected.store(false);
    WakeWaiters();
    return ok;
}

void BufferedSocketStream::OnSocketError()
{
    // Set before ShutdownSocket clears m_Connected, so a Recv that finds the socket closed already
    // sees that bytes are left.
    m_ArtificiallyConnected.store(m_RecvBuffer.GetUsed() != 0);
    ShutdownSocket();
    WakeWaiters();
}

void BufferedSocketStream::WakeWaiters()
{
    // Taking the lock keeps the wake-up from falling between a waiter's test of its condition and
    // its going to sleep.
    std::lock_guard<std::mutex> lock(m_EventLock);
    m_Event.notify_all();
}

void BufferedSocketStream::WaitForSendData(long ms)
{
    Socket::NoteWaitBegun(ms);
    std::unique_lock<std::mutex> lock(m_EventLock);
    m_Event.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_SendBuffer.GetUsed() != 0 || !m_Connected.load(); });
}

void BufferedSocketStream::WaitForRecvSpace(long ms)
{
    Socket::NoteWaitBegun(ms);
    std::unique_lock<std::mutex> lock(m_EventLock);
    m_Event.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_RecvBuffer.GetFree() != 0 || !m_Connected.load(); });
}

bool BufferedSocketStream::FillRecvbuffer()
{
    if (!m_Connected.load() || m_RecvBuffer.GetFree() == 0)
        return false;
    uint32_t span = 0;
    void* target = m_RecvBuffer.GetWritePtr(span);
    const uint32_t count = std::min(m_RecvBuffer.GetFree(), span);
    if (count == 0)
        return false;
    ssize_t received = 0;
    bool wouldBlock = false;
    {
        std::lock_guard<std::mutex> lock(m_FillLock);
        received = streamsocket::Recv(m_Handle, target, count);
        if (received > 0)
            m_RecvBuffer.WritePtrUpdate(uint32_t(received));
        // Read right after the failed call, before anything else can change the error code.
        wouldBlock = received < 0 && Socket::WouldBlockError();
    }
    // Zero means the peer closed, since count is above zero here. A would-block error only means
    // that nothing has arrived yet.
    if (received == 0 || (received < 0 && !wouldBlock))
    {
        OnSocketError();
        return false;
    }
    if (received < 0)
        return false;
    m_Event.notify_all();
    return true;
}

bool BufferedSocketStream::HoldsUnreadBytes()
{
    {
        // The socket is asked before the ring because bytes move in that direction; the other way
        // round, a read in between could hide them from both looks.
        std::lock_guard<std::mutex> lock(m_FillLock);
        int inSocket = 0;
        if (m_Handle >= 0 && ioctl(m_Handle, FIONREAD, &inSocket) == 0 && inSocket != 0)
            return true;
    }
    return m_RecvBuffer.GetUsed() != 0;
}

bool BufferedSocketStream::FlushSendbuffer()
{
    if (!m_Connected.load() || m_SendBuffer.GetUsed() == 0)
        return false;
    uint32_t span = 0;
    const void* source = m_SendBuffer.GetReadPtr(span);
    if (span == 0)
        return false;
    const ssize_t sent = streamsocket::Send(m_Handle, source, span);
    if (sent < 0)
    {
        if (!Socket::WouldBlockError())
            OnSocketError();
        return false;
    }
    // The socket may take less than was offered; the rest stays in the ring for the next flush.
    m_SendBuffer.ReadPtrUpdate(uint32_t(sent));
    m_Event.notify_all();
    return true;
}

bool BufferedSocketStream::Poll(uint64_t ms)
{
    if (!IsConnected())
        return false;
    std::lock_guard<std::mutex> lock(m_PollLock);
    const auto start = std::chrono::steady_clock::now();
    // With ms at 0 no bytes are moved and only the state is reported.
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms))
    {
        const bool flushed = FlushSendbuffer();
        const bool filled = FillRecvbuffer();
        // Ends as soon as a pass moves nothing, so ms is an upper limit and not a wait.
        if (!m_Connected.load() || (!flushed && !filled))
            break;
    }
    return IsConnected();
}

bool BufferedSocketStream::SendAll(const void* data, uint32_t size, long timeoutMs)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    while (size > 0)
    {
        if (!m_Connected.load() || m_ArtificiallyConnected.load())
            return false;
        // A time-out of 0 or less skips this wait and leaves the pacing to Poll and yield.
        if (timeoutMs > 0 && !Socket::WaitForHandle(m_Handle, true, timeoutMs))
            return false;
        const int sent = Send(bytes, size);
        if (sent > 0)
        {
            bytes += sent;
            size -= uint32_t(sent);
            continue;
        }
        if (sent < 0)
            return false;
        // The ring is full: let the pump make room.
        if (!Poll(1) || m_ArtificiallyConnected.load())
            return false;
        std::this_thread::yield();
    }
    return true;
}

bool BufferedSocketStream::RecvAll(void* buffer, uint32_t size, long timeoutMs)
{
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    while (size > 0)
    {
        if (!IsConnected())
            return false;
        // Waits on the socket only when the ring is empty; bytes already held are handed out
        // first.
        if (timeoutMs > 0 && m_RecvBuffer.GetUsed() == 0 && !Socket::WaitForHandle(m_Handle, false, timeoutMs))
            return false;
        const int received = Recv(bytes, size);
        // Size is above zero here, so 0 means the stream ended. The buffer may then be partly
        // filled.
        if (received == 0)
            return false;
        if (received < 0)
        {
            if (!Poll(1))
                return false;
            std::this_thread::yield();
            continue;
        }
        bytes += received;
        size -= uint32_t(received);
    }
    return true;
}
