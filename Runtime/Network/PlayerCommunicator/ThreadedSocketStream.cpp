#include "Runtime/Network/PlayerCommunicator/ThreadedSocketStream.h"
#include "Runtime/Network/PlayerCommunicator/StreamSocketUtility.h"
#include "Runtime/Network/Socket.h"

namespace
{
    const long kThreadWaitMs = 10;
}

ThreadedSocketStream::ThreadedSocketStream(int handle, uint32_t sendBufferSize, uint32_t receiveBufferSize)
    : BufferedSocketStream(handle, sendBufferSize, receiveBufferSize)
{
    m_Reader.SetName("NorvoSocketReader");
    m_Writer.SetName("NorvoSocketWriter");
    m_Reader.Run(&ReaderLoop, this);
    m_Writer.Run(&WriterLoop, this);
}

ThreadedSocketStream::~ThreadedSocketStream()
{
    Shutdown();
    m_Reader.WaitForExit();
    m_Writer.WaitForExit();
}

void* ThreadedSocketStream::ReaderLoop(void* data)
{
    ThreadedSocketStream& stream = *static_cast<ThreadedSocketStream*>(data);
    while (stream.IsConnected() && !stream.IsArtificiallyConnected())
    {
        if (stream.GetRecvBuffer().GetFree() == 0)
        {
            stream.WaitForRecvSpace(kThreadWaitMs);
            continue;
        }
        if (Socket::WaitForHandle(stream.GetHandle(), false, kThreadWaitMs))
            stream.FillRecvbuffer();
    }
    return nullptr;
}

void* ThreadedSocketStream::WriterLoop(void* data)
{
    ThreadedSocketStream& stream = *static_cast<ThreadedSocketStream*>(data);
    while (stream.IsConnected() && !stream.IsArtificiallyConnected())
    {
        if (stream.GetSendBuffer().GetUsed() == 0)
        {
            stream.WaitForSendData(kThreadWaitMs);
            continue;
        }
        if (Socket::WaitForHandle(stream.GetHandle(), true, kThreadWaitMs))
            stream.FlushSendbuffer();
    }
    return nullptr;
}
