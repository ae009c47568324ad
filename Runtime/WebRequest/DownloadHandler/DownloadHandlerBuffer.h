#pragma once
// Collects the response body in memory. The worker appends; readers on the
// main thread lock the handler (LockData) while a transfer may still run.
// The body is a mapping of its own (MappedBlock.h), so the transfer thread's
// heap keeps none of the blocks it grew through.
#include "Runtime/Threads/Mutex.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandler.h"

class DownloadHandlerBuffer : public DownloadHandler
{
public:
    DownloadHandlerBuffer();
    // Reserves exactly size bytes.
    explicit DownloadHandlerBuffer(size_t size);

    // Grows to the larger of twice the capacity and the need; 0 when memory
    // runs out or the body would pass its limit, which stops the transfer.
    size_t OnReceiveData(const void* data, size_t length) override;
    // Reserves up to the announced length, at most
    // kMaxContentLengthReservation; never shrinks. The announced length
    // becomes the body's limit; one above the buffer limit is refused.
    void OnReceiveContentLength(std::uint64_t length) override;
    void OnCompleteContent() override { SetDone(); }
    const std::uint8_t* GetBytes() override { return m_Size == 0 ? nullptr : m_Data; }
    size_t GetMemorySize() override;
    size_t GetLength() override;
    float GetProgress() override;

    Mutex& GetDataMutex() { return m_DataMutex; }

protected:
    ~DownloadHandlerBuffer() override;

private:
    void RefuseOverLimit(std::uint64_t bytes);
    // Room for capacity bytes at least; false when memory ran out.
    bool Reserve(size_t capacity);

    Mutex m_DataMutex;
    std::uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    // The most the body may hold: the buffer limit in force at creation,
    // lowered to the announced length.
    std::uint64_t m_Limit;
};
