#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerScript.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/WebRequest/NorvoWebRequestManager.h"

#include <chrono>

namespace
{
    size_t RecordFootprint(size_t payload)
    {
        return DownloadHandlerScript::kRecordHeaderSize + ((payload + 3) & ~size_t(3));
    }
}

DownloadHandlerScript::~DownloadHandlerScript()
{
    Unbind();
}

void DownloadHandlerScript::Bind(Receiver* receiver)
{
    Unbind();
    if (receiver == nullptr)
    {
        // Nothing would ever take the body: the transfer ends on its first data.
        WarningString("DownloadHandlerScript::OnBindScriptingObject - bound to NULL scripting object");
        return;
    }
    m_Receiver = receiver;
    m_Stopped.store(0);
    NorvoWebRequestManager::RegisterDownloadScriptHandler(this);
    m_Registered = true;
}

void DownloadHandlerScript::Unbind()
{
    Stop();
    if (m_Registered)
    {
        NorvoWebRequestManager::UnregisterDownloadScriptHandler(this);
        m_Registered = false;
    }
    // A script may unbind the handler from inside its own callback: the
    // receiver then lives until the pump is back.
    if (m_Invoking)
        m_RetiredReceivers.push_back(m_Receiver);
    else
        delete m_Receiver;
    m_Receiver = nullptr;
}

void DownloadHandlerScript::Stop()
{
    m_Stopped.store(1);
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    m_Records.clear();
    m_QueuedBytes = 0;
    m_SpaceFreed.notify_all();
}

size_t DownloadHandlerScript::OnReceiveData(const void* data, size_t length)
{
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
    size_t done = 0;
    while (done < length)
    {
        const size_t payload = length - done < kMaxRecordPayload ? length - done : kMaxRecordPayload;
        const size_t footprint = RecordFootprint(payload);
        std::unique_lock<std::mutex> lock(m_QueueMutex);
        // Polled as well: the pump may be gone for good (no frames any more).
        while (m_Stopped.load() == 0 && m_QueuedBytes + footprint > kStreamSize)
            m_SpaceFreed.wait_for(lock, std::chrono::milliseconds(10));
        if (m_Stopped.load() != 0)
            return 0;
        m_Records.emplace_back(bytes + done, bytes + done + payload);
        m_QueuedBytes += footprint;
        done += payload;
    }
    return length;
}

void DownloadHandlerScript::OnReceiveContentLength(std::uint64_t length)
{
    m_PendingContentLength.store(length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(length));
}

float DownloadHandlerScript::GetProgress()
{
    if (m_Receiver == nullptr)
        return 0.0f;
    const float progress = m_Receiver->GetProgress();
    if (!(progress > 0.0f))
        return 0.0f;
    return progress > 1.0f ? 1.0f : progress;
}

bool DownloadHandlerScript::HasPendingData()
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return !m_Records.empty();
}

bool DownloadHandlerScript::InvokeScript()
{
    if (m_Stopped.load() != 0 || m_Receiver == nullptr)
        return true;
    m_Invoking = true;
    const bool finished = InvokeReceiver(*m_Receiver);
    m_Invoking = false;
    for (Receiver* retired : m_RetiredReceivers)
        delete retired;
    m_RetiredReceivers.clear();
    return finished;
}

bool DownloadHandlerScript::InvokeReceiver(Receiver& receiver)
{
    const int contentLength = m_PendingContentLength.exchange(0);
    if (contentLength != 0 && !receiver.ReceiveContentLength(contentLength))
    {
        Stop();
        return true;
    }
    if (IsStopped())
        return true;

    for (;;)
    {
        std::vector<std::uint8_t> record;
        {
            std::lock_guard<std::mutex> lock(m_QueueMutex);
            if (m_Records.empty())
                break;
            record.swap(m_Records.front());
            m_Records.pop_front();
            m_QueuedBytes -= RecordFootprint(record.size());
            m_SpaceFreed.notify_all();
        }
        size_t offset = 0;
        while (offset < record.size())
        {
            const size_t left = record.size() - offset;
            const size_t buffer = receiver.GetPreallocatedLength();
            const size_t chunk = buffer != 0 && buffer < left ? buffer : left;
            const bool wantsMore = receiver.ReceiveData(record.data() + offset, chunk);
            // The chunk reached the script whatever it answered.
            AddBytesReceived(chunk);
            if (!wantsMore)
            {
                Stop();
                return true;
            }
            if (IsStopped())
                return true;
            offset += chunk;
        }
    }

    int complete = 1;
    if (m_Complete.compare_exchange_strong(complete, 0))
    {
        // Data queued after the check is taken first, next frame.
        if (HasPendingData())
        {
            m_Complete.store(1);
            return false;
        }
        receiver.CompleteContent();
        return true;
    }
    return false;
}
