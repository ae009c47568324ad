#pragma once
// Hands the response body to script callbacks on the main thread. The
// worker queues records of at most kStreamSize bytes in all; it waits while
// the queue is full, so a slow script slows the transfer down. The
// manager's per-frame pump drains the queue (InvokeScript).
#include "Runtime/WebRequest/DownloadHandler/DownloadHandler.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

class DownloadHandlerScript : public DownloadHandler
{
public:
    static constexpr size_t kStreamSize = 65536;
    // A record's length word and its filler to a multiple of 4 bytes count
    // against the stream as well.
    static constexpr size_t kRecordHeaderSize = 4;
    static constexpr size_t kMaxRecordPayload = kStreamSize - kRecordHeaderSize;

    // The script side: the object's overrides of the four callbacks. Each
    // returns false when the script threw (logged by the receiver) or, for
    // ReceiveData, answered false.
    class Receiver
    {
    public:
        virtual ~Receiver() = default;
        virtual bool ReceiveContentLength(int length) = 0;
        // Length of the preallocated buffer the data is copied into, 0
        // without one.
        virtual size_t GetPreallocatedLength() = 0;
        virtual bool ReceiveData(const std::uint8_t* chunk, size_t length) = 0;
        virtual bool CompleteContent() = 0;
        virtual float GetProgress() = 0;
    };

    DownloadHandlerScript() = default;

    // Main thread. The receiver is owned by the handler from then on; null
    // unbinds with a warning. Bound handlers join the manager's pump.
    void Bind(Receiver* receiver);
    void Unbind();
    void OnUnbindScriptingObject() override { Unbind(); }

    size_t OnReceiveData(const void* data, size_t length) override;
    void OnReceiveContentLength(std::uint64_t length) override;
    void OnCompleteContent() override { m_Complete.store(1); }
    const std::uint8_t* GetBytes() override { return nullptr; }
    size_t GetMemorySize() override { return 0; }
    size_t GetLength() override { return 0; }
    // The script's answer clamped to 0 to 1.
    float GetProgress() override;
    bool HasPendingData() override;

    // Main thread, once per frame: true when the handler is finished and
    // leaves the pump.
    bool InvokeScript();
    bool IsStopped() const { return m_Stopped.load() != 0; }
    // Main thread; null when unbound.
    Receiver* GetReceiver() const { return m_Receiver; }
    // Any thread: drops queued records and wakes a waiting writer; nothing
    // reaches the script any more.
    void Stop();

protected:
    ~DownloadHandlerScript() override;

private:
    bool InvokeReceiver(Receiver& receiver);

    Receiver* m_Receiver = nullptr;
    std::mutex m_QueueMutex;
    std::condition_variable m_SpaceFreed;
    std::deque<std::vector<std::uint8_t>> m_Records;
    size_t m_QueuedBytes = 0;
    std::atomic<int> m_PendingContentLength{0};
    std::atomic<int> m_Complete{0};
    std::atomic<int> m_Stopped{0};
    bool m_Registered = false;
    bool m_Invoking = false;
    std::vector<Receiver*> m_RetiredReceivers;
};
