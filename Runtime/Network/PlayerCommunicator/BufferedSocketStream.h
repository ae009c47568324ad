#pragma once
// A connected TCP handle behind a send ring and a receive ring: sending
// never blocks the caller, received bytes wait in memory. Someone moves the
// bytes between rings and socket: Poll here, two threads in
// ThreadedSocketStream. Received bytes stay readable after the peer went
// ("artificially connected") until they are read.
#include "Runtime/Network/PlayerCommunicator/GrowingRingbuffer.h"
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class BufferedSocketStream
{
public:
    // Takes over the handle and closes it at the end.
    BufferedSocketStream(int handle, uint32_t sendBufferSize, uint32_t receiveBufferSize);
    virtual ~BufferedSocketStream();
    BufferedSocketStream(const BufferedSocketStream&) = delete;
    BufferedSocketStream& operator=(const BufferedSocketStream&) = delete;

    // What fits of the bytes into the send ring (0: full); -1 when gone.
    int Send(const void* data, uint32_t size);
    // Up to size received bytes; -1 when none yet; 0 once the peer is gone
    // and everything it sent was read.
    int Recv(void* buffer, uint32_t size);
    // Open, or closed with received bytes still to read.
    bool IsConnected() const;
    bool IsArtificiallyConnected() const { return m_ArtificiallyConnected.load(); }
    // The socket itself: false once the peer closed or Shutdown ran.
    bool IsSocketOpen() const { return m_Connected.load(); }
    bool CanSendNonblocking(uint32_t size) const { return m_SendBuffer.GetFree() >= size; }
    // Whether received bytes still wait to be read: in the socket, in a
    // socket read under way, or in the receive ring.
    bool HoldsUnreadBytes();
    bool Shutdown();
    // Moves bytes both ways for up to ms milliseconds; whether still connected.
    virtual bool Poll(uint64_t ms);

    // Whole transfers; they wait while the rings are full or empty and the
    // stream is connected. A positive time-out bounds each socket wait.
    bool SendAll(const void* data, uint32_t size, long timeoutMs);
    bool RecvAll(void* buffer, uint32_t size, long timeoutMs);

    // One socket read into the receive ring / write from the send ring.
    bool FillRecvbuffer();
    bool FlushSendbuffer();

    GrowingRingbuffer& GetSendBuffer() { return m_SendBuffer; }
    GrowingRingbuffer& GetRecvBuffer() { return m_RecvBuffer; }
    int GetHandle() const { return m_Handle; }

protected:
    void OnSocketError();
    // Wakes every thread waiting on a ring event.
    void WakeWaiters();
    // Waits up to ms for the send ring to hold bytes or the stream to end.
    void WaitForSendData(long ms);
    // Waits up to ms for room in the receive ring or the stream to end.
    void WaitForRecvSpace(long ms);

private:
    bool ShutdownSocket();

    int m_Handle;
    std::atomic<bool> m_Connected;
    std::atomic<bool> m_ArtificiallyConnected;
    GrowingRingbuffer m_SendBuffer;
    GrowingRingbuffer m_RecvBuffer;
    std::mutex m_PollLock;
    // Held by a socket read from its recv to the ring's commit, while its
    // bytes are in neither.
    std::mutex m_FillLock;
    std::mutex m_EventLock;
    std::condition_variable m_Event;
};
