#pragma once
// The storage behind an in-memory file. Shared by reference count: the node
// that names a file holds one reference and every open file on it another,
// so open files outlive deletes, moves and new content of their path.
// Offsets, counts and lengths are 64-bit throughout.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include <cstdint>
#include <new>

class MemoryFileData : public ThreadSharedObject
{
public:
    explicit MemoryFileData(MemLabelId label) : m_Label(label) {}

    // One contiguous pointer to all bytes (null when there are none), holding
    // the data's lock for the calling thread until Unlock. False when the
    // variant has no contiguous view.
    virtual bool Lock(void** outPointer) = 0;
    // Gives back the pointer Lock handed out and releases the lock.
    virtual void Unlock(void* pointer) = 0;
    // The stored bytes [offset, offset + count) where they lie, to be read
    // until EndLend without the data's lock: writes, new lengths and Lock
    // wait, holding the lock, for every lend to end, so the borrower must
    // not call the data before it ends its lend. False when they are not
    // all stored or the variant keeps them apart.
    virtual bool LendRange(uint64_t, uint64_t, const uint8_t**) { return false; }
    virtual void EndLend() {}
    // Up to count bytes from offset; the number copied.
    virtual uint64_t Read(uint64_t offset, uint64_t count, void* buffer) const = 0;
    // The number stored.
    virtual uint64_t Write(uint64_t offset, uint64_t count, const void* source) = 0;
    virtual void SetLength(uint64_t length) = 0;
    virtual uint64_t Size() const = 0;

    const MemLabelId& GetMemLabel() const { return m_Label; }

    // Allocate variants with NORVO_NEW under the label they are given: the
    // last Release destroys the object and frees it under that label.
    static void operator delete(MemoryFileData* data, std::destroying_delete_t);

protected:
    MemLabelId m_Label;
};
