#pragma once
// A buffered socket stream pumped by two threads of its own: a reader that
// fills the receive ring and a writer that drains the send ring. Each waits
// at most 10 ms at a time, so shutting down ends both promptly.
#include "Runtime/Network/PlayerCommunicator/BufferedSocketStream.h"
#include "Runtime/Threads/Thread.h"

class ThreadedSocketStream : public BufferedSocketStream
{
public:
    ThreadedSocketStream(int handle, uint32_t sendBufferSize, uint32_t receiveBufferSize);
    ~ThreadedSocketStream() override;

    // The threads move the bytes; this only reports the state.
    bool Poll(uint64_t) override { return IsConnected(); }

private:
    static void* ReaderLoop(void* stream);
    static void* WriterLoop(void* stream);

    Thread m_Reader;
    Thread m_Writer;
};
