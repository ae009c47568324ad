/*
 * Turns asynchronous read commands into blocking calls: each lock or direct read queues its
 * request and returns only once that request has finished or failed. LockCacheBlock gets its slot
 * from RequestBlock, queues the following block into the other slot, and only then waits for its
 * own. DirectRead uses a third command, so it leaves both cached blocks alone. Failures on either
 * path end in HandleFailedRead, which zeroes the destination and reports only the object's first
 * failure. Command i serves slot i throughout, and a slot's buffer must not be refilled or freed
 * while its command is in progress.
 */
#include "Runtime/Serialize/SerializationCaching/FileCacherRead.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Serialize/SerializationCaching/CachedReader.h"
#include "Runtime/Utilities/FileProblem.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
    const int kCorruptedFileLogMode = 0x8011;
    // Commands address files with 32-bit offsets and sizes.
    const unsigned long kMaxCommandValue = 0xFFFFFFFFul;
    // Keeps each piece of a direct read within a command's 32-bit size, however large the whole
    // request is.
    const unsigned long kMaxDirectReadChunk = 1ul << 30;
}

FileCacherRead::FileCacherRead(const std::string& pathName, unsigned long cacheSize, unsigned long,
                               std::shared_ptr<const AsyncReadSource> source)
    : m_CacheSize(cacheSize), m_FileSize(0), m_Path(PathToAbsolutePath(pathName)), m_Source(std::move(source)),
      m_ReportedFailedRead(false)
{
    // The length is fixed here and later end-of-file decisions rely on it, so a file that shrinks
    // afterwards gives failed reads, not shorter blocks.
    if (m_Source != nullptr)
        m_FileSize = static_cast<unsigned long>(m_Source->Size());
    else
    {
        FileSystemEntry entry(m_Path);
        m_FileSize = static_cast<unsigned long>(entry.Size());
    }
    for (CacheSlot& slot : m_Slots)
        slot.data = static_cast<unsigned char*>(NORVO_MALLOC(kMemFile, m_CacheSize));
    for (AsyncReadCommand& command : m_Commands)
    {
        command.fileName = m_Path;
        // The command holds a bare pointer; m_Source keeps the source alive for as long as the
        // commands exist.
        command.source = m_Source.get();
    }
}

FileCacherRead::~FileCacherRead()
{
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        // A read-ahead may still be writing into the buffer, so the wait must come before the
        // free. The direct read command needs none, since DirectRead waits for its own requests.
        AsyncReadWaitDone(&m_Commands[slot]);
        NORVO_FREE(kMemFile, m_Slots[slot].data);
    }
    AsyncReadForceCloseFile(m_Path);
}

bool FileCacherRead::IsBeingRead(int command) const
{
    return m_Commands[command].status == AsyncReadCommand::kInProgress;
}

void FileCacherRead::HandleFailedRead(void* dst, unsigned long size, int openError)
{
    // Zeroing comes before the early return, so later failures still yield zeros, only without a
    // message.
    memset(dst, 0, size);
    if (m_ReportedFailedRead)
        return;
    m_ReportedFailedRead = true;
    // A file on disk that the system will not open is unreadable, not
    // corrupted, with the cause its open met: asked again, the system may
    // open it by now (a descriptor freed since). A file of the data archive
    // is read from the archive.
    const bool inArchive = FileSystemIsMounted() && !GetFileSystem().DescribeDataArchiveEntry(m_Path.c_str()).empty();
    // The source's own account wins, then the cause on disk; the corrupted-file message is left
    // for when neither gives any text.
    const std::string held = m_Source != nullptr ? m_Source->DescribeFailure() : std::string();
    std::string problem = held;
    if (problem.empty() && !inArchive)
        problem = openError != 0 ? DescribeOpenFailure(m_Path, openError) : DescribeFileProblem(m_Path);
    const std::string message = problem.empty() ? FormatCorruptedFileMessage(m_Path)
                                                : "The file '" + m_Path + "' " + problem;
    if (!message.empty())
        DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kCorruptedFileLogMode);
}

void FileCacherRead::ReadIntoSlot(int slot, unsigned long block)
{
    CacheSlot& cache = m_Slots[slot];
    AsyncReadCommand& command = m_Commands[slot];
    cache.block = block;
    // Widened before multiplying, because the product could wrap where unsigned long has 32 bits.
    const std::uint64_t offset = std::uint64_t(block) * m_CacheSize;
    if (offset >= m_FileSize)
    {
        cache.size = 0;
        return;
    }
    // The last block may be partial: with 7168-byte blocks and a 21604-byte file, block 3 starts
    // at 21504 and gets 100 bytes.
    cache.size = std::min<std::uint64_t>(m_CacheSize, m_FileSize - offset);
    command.openError = 0;
    if (offset > kMaxCommandValue)
    {
        // Beyond what a command can address: the wait sees a failed read.
        command.status = AsyncReadCommand::kFailed;
        return;
    }
    command.buffer = cache.data;
    command.size = static_cast<uint32_t>(cache.size);
    command.offset = static_cast<uint32_t>(offset);
    command.type = AsyncReadCommand::kAsyncRead;
    // Without a read manager the request is dropped and the wait sees this.
    command.status = AsyncReadCommand::kNotStarted;
    AsyncReadRequest(&command);
}

int FileCacherRead::RequestBlock(unsigned long block)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (m_Slots[slot].block == block)
            return slot;
    }
    // Slot 1 is preferred for a miss. If its read is still running, slot 0 is taken instead, after
    // waiting out whatever read it has.
    int slot = 1;
    if (IsBeingRead(1))
    {
        slot = 0;
        AsyncReadWaitDone(&m_Commands[0]);
    }
    ReadIntoSlot(slot, block);
    return slot;
}

void FileCacherRead::LockCacheBlock(unsigned long block, unsigned char** begin, unsigned char** end)
{
    const int slot = RequestBlock(block);

    const int other = 1 - slot;
    const std::uint64_t nextOffset = (std::uint64_t(block) + 1) * m_CacheSize;
    // Queued before the wait below, so the next block loads while this one is awaited and parsed.
    // Locking block 0 on a fresh object puts it in slot 1 and block 1 in slot 0; locking block 1
    // then hits slot 0 and refills slot 1 with block 2.
    if (!IsBeingRead(other) && m_Slots[other].block != block + 1 && nextOffset < m_FileSize)
        ReadIntoSlot(other, block + 1);

    CacheSlot& cache = m_Slots[slot];
    AsyncReadCommand& command = m_Commands[slot];
    AsyncReadWaitDone(&command);
    // The slot's buffer holds the block only after a completed read.
    if (cache.size != 0 && command.status != AsyncReadCommand::kCompleted)
        HandleFailedRead(cache.data, cache.size, command.openError);
    cache.locked = true;
    *begin = cache.data;
    *end = cache.data + cache.size;
}

void FileCacherRead::UnlockCacheBlock(unsigned long block)
{
    for (CacheSlot& slot : m_Slots)
    {
        if (slot.block == block)
            slot.locked = false;
    }
}

void FileCacherRead::DirectRead(void* dst, unsigned long position, unsigned long size)
{
    // Testing size first keeps the subtraction from wrapping. The check only logs; the read still
    // goes ahead.
    if (size > m_FileSize || position > m_FileSize - size)
        DebugStringToFile("m_FileSize - position < size", 0, __FILE__, __LINE__, kCorruptedFileLogMode);

    AsyncReadCommand& command = m_Commands[kDirectReadCommand];
    unsigned char* out = static_cast<unsigned char*>(dst);
    bool failed = false;
    command.openError = 0;
    while (size > 0 && !failed)
    {
        const unsigned long count = std::min(size, kMaxDirectReadChunk);
        if (position > kMaxCommandValue)
        {
            failed = true;
            break;
        }
        command.buffer = out;
        command.size = static_cast<uint32_t>(count);
        command.offset = static_cast<uint32_t>(position);
        command.type = AsyncReadCommand::kAsyncRead;
        command.status = AsyncReadCommand::kNotStarted;
        AsyncReadRequest(&command);
        AsyncReadWaitDone(&command);
        failed = command.status != AsyncReadCommand::kCompleted;
        // Advancing only after success leaves out and size describing the unread tail, so earlier
        // pieces survive a later failure.
        if (!failed)
        {
            out += count;
            position += count;
            size -= count;
        }
    }
    // What a failed or short read left unwritten is unknown: zero it all.
    if (failed)
        HandleFailedRead(out, size, command.openError);
}
