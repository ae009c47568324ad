/*
 * Stores a file's bytes through a table of block pointers: an offset divided by the block size
 * picks the block, and the remainder is the place inside it. Write and SetLength resize the table
 * through AdjustBlocksCount before they touch the length. One mutex guards the table, its count
 * and the length. Lock keeps that mutex until Unlock and may call Read meanwhile, so the mutex
 * must let its own thread take it again.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MultiBlocksMemoryFileData.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <algorithm>
#include <cstring>

namespace
{
    const size_t kInitialTableCapacity = 64;
    // Far beyond any memory, and small enough that table sizes in bytes never wrap.
    const uint64_t kMaxTableEntries = uint64_t(1) << 40;
}

// A block size of 0 is replaced, since offsets are divided by it. If the table cannot be
// allocated, the capacity stays 0 and the first growth tries again.
MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelId label, uint32_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize != 0 ? blockSize : kDefaultBlockSize), m_Blocks(nullptr), m_BlockCount(0),
      m_BlockCapacity(0), m_Length(0)
{
    m_Blocks = static_cast<uint8_t**>(NORVO_MALLOC_NULL(m_Label, kInitialTableCapacity * sizeof(uint8_t*)));
    if (m_Blocks != nullptr)
        m_BlockCapacity = kInitialTableCapacity;
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    AdjustBlocksCount(0);
    if (m_Blocks != nullptr)
        NORVO_FREE(m_Label, m_Blocks);
}

// Callers other than the destructor hold m_Mutex. A higher count frees no block, so a failed
// growth leaves table and content as they were. A lower one frees the blocks past it and cannot
// fail.
bool MultiBlocksMemoryFileData::AdjustBlocksCount(uint64_t count)
{
    if (count > kMaxTableEntries)
        return false;
    for (size_t i = size_t(count); i < m_BlockCount; ++i)
        if (m_Blocks[i] != nullptr)
            NORVO_FREE(m_Label, m_Blocks[i]);
    if (count > m_BlockCapacity)
    {
        // With a capacity of 64, a need for 65 entries gives 128, while a need for 1000 gives
        // 1000.
        const size_t capacity = std::max(size_t(count), 2 * m_BlockCapacity);
        uint8_t** table = static_cast<uint8_t**>(NORVO_MALLOC_NULL(m_Label, capacity * sizeof(uint8_t*)));
        if (table == nullptr)
            return false;
        if (m_BlockCount > 0)
            std::memcpy(table, m_Blocks, m_BlockCount * sizeof(uint8_t*));
        if (m_Blocks != nullptr)
            NORVO_FREE(m_Label, m_Blocks);
        m_Blocks = table;
        m_BlockCapacity = capacity;
    }
    // These entries may be uninitialized or still hold pointers freed by an earlier shrink.
    for (size_t i = m_BlockCount; i < size_t(count); ++i)
        m_Blocks[i] = nullptr;
    m_BlockCount = size_t(count);
    return true;
}

bool MultiBlocksMemoryFileData::Lock(void** outPointer)
{
    // Still held on return whenever the result is true, even with a null pointer for an empty
    // file, so Unlock must follow then too.
    m_Mutex.Lock();
    *outPointer = nullptr;
    if (m_Length == 0)
        return true;
    if (m_Length <= m_BlockSize)
    {
        // A length set without a write has no first block yet.
        if (m_Blocks[0] == nullptr)
            m_Blocks[0] = static_cast<uint8_t*>(
                calloc_internal(1, m_BlockSize, 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        *outPointer = m_Blocks[0];
    }
    else if (m_Length <= SIZE_MAX)
    {
        void* copy = NORVO_MALLOC_NULL(m_Label, size_t(m_Length));
        if (copy != nullptr)
            Read(0, m_Length, copy);
        *outPointer = copy;
    }
    if (*outPointer == nullptr)
    {
        m_Mutex.Unlock();
        return false;
    }
    return true;
}

void MultiBlocksMemoryFileData::Unlock(void* pointer)
{
    // A pointer that is not the first block is the copy made by Lock; changes made to it are
    // dropped.
    if (pointer != nullptr && (m_BlockCount == 0 || pointer != m_Blocks[0]))
        NORVO_FREE(m_Label, pointer);
    m_Mutex.Unlock();
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t offset, uint64_t count, void* buffer) const
{
    Mutex::AutoLock lock(m_Mutex);
    if (offset >= m_Length)
        return 0;
    const uint64_t n = std::min(count, m_Length - offset);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    uint64_t index = offset / m_BlockSize;
    uint64_t within = offset % m_BlockSize;
    // With 8192-byte blocks, 4 bytes at 8190 are read as 2 from the end of block 0 and 2 from the
    // start of block 1.
    for (; done < n && index < m_BlockCount; ++index, within = 0)
    {
        const uint64_t piece = std::min<uint64_t>(n - done, m_BlockSize - within);
        if (m_Blocks[index] != nullptr)
            std::memcpy(out + done, m_Blocks[index] + within, size_t(piece));
        else
            std::memset(out + done, 0, size_t(piece));
        done += piece;
    }
    return done;
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t offset, uint64_t count, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    if (count == 0 || offset > UINT64_MAX - count)
        return 0;
    const uint64_t end = offset + count;
    // The table is adjusted just when it is too short, because passing a smaller count would free
    // the blocks past this write.
    if (BlocksFor(end) > m_BlockCount && !AdjustBlocksCount(BlocksFor(end)))
        return 0;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    uint64_t index = offset / m_BlockSize;
    uint64_t within = offset % m_BlockSize;
    for (; done < count; ++index, within = 0)
    {
        if (m_Blocks[index] == nullptr)
        {
            m_Blocks[index] = static_cast<uint8_t*>(NORVO_MALLOC_NULL(m_Label, m_BlockSize));
            if (m_Blocks[index] == nullptr)
                break;
            // What this write leaves of a new block reads as zeros.
            if (within != 0 || count - done < m_BlockSize)
                std::memset(m_Blocks[index], 0, m_BlockSize);
        }
        const uint64_t piece = std::min<uint64_t>(count - done, m_BlockSize - within);
        std::memcpy(m_Blocks[index] + within, in + done, size_t(piece));
        done += piece;
    }
    // Uses the bytes stored, not those asked for, so a write cut short by memory does not lengthen
    // the file over missing bytes.
    if (done > 0)
        m_Length = std::max(m_Length, offset + done);
    return done;
}

void MultiBlocksMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    if (!AdjustBlocksCount(BlocksFor(length)))
        return;
    // A shortened length may have left stale bytes in its last block.
    if (length > m_Length && m_Length % m_BlockSize != 0)
    {
        // Going from 100 to 9000 with 8192-byte blocks clears 8092 bytes of block 0, and block 1
        // enters as a null entry.
        uint8_t* last = m_Blocks[m_Length / m_BlockSize];
        if (last != nullptr)
        {
            const uint64_t within = m_Length % m_BlockSize;
            const uint64_t clear = std::min<uint64_t>(m_BlockSize - within, length - m_Length);
            std::memset(last + within, 0, size_t(clear));
        }
    }
    m_Length = length;
}

uint64_t MultiBlocksMemoryFileData::Size() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Length;
}
