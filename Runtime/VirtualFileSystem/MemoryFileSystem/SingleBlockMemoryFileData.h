#pragma once
// File bytes in one contiguous array, which may be a caller's buffer used in
// place. Borrowed storage is never freed or reallocated: writes stop at its
// capacity until SetLength asks for more, which moves the content into
// storage of its own.
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"
#include <atomic>

class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // buffer and size given: the buffer itself is the content, size bytes
    // long. With takeOwnership the buffer, which must come from the label's
    // allocator, is freed with the data; otherwise the caller keeps it valid
    // for as long as the data lives. A null buffer with a size reserves that
    // much owned capacity for an empty content.
    SingleBlockMemoryFileData(MemLabelId label, void* buffer, uint64_t size, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    // The storage itself; the lock is held until Unlock.
    bool Lock(void** outPointer) override;
    void Unlock(void* pointer) override;
    bool LendRange(uint64_t offset, uint64_t count, const uint8_t** outBytes) override;
    void EndLend() override;
    uint64_t Read(uint64_t offset, uint64_t count, void* buffer) const override;
    // Owned storage grows (at least doubling); borrowed storage cuts the write.
    uint64_t Write(uint64_t offset, uint64_t count, const void* source) override;
    // Past the capacity the content moves into owned storage of exactly that length.
    void SetLength(uint64_t length) override;
    uint64_t Size() const override;

    uint64_t Capacity() const;
    bool OwnsStorage() const;

private:
    bool MoveToOwnedStorage(uint64_t capacity);
    // Under the mutex, before the bytes are changed or moved: no new lend
    // can start, and those under way end.
    void WaitForLends() const;

    uint8_t* m_Bytes;
    uint64_t m_Length;
    uint64_t m_Capacity;
    bool m_Owned;
    mutable Mutex m_Mutex;
    // Lends under way; raised only under the mutex.
    std::atomic<int> m_Lends{0};
};
