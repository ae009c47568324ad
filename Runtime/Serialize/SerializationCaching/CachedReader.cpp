/*
 * Turns a block source into a checked byte stream. InitRead sets the byte range and locks the
 * first block; small reads then copy from the locked block, and an access that leaves it goes
 * through OutOfBoundsError, which compares it with both the range and the source's length. The
 * first failure sets m_OutOfBoundsError, and from then on checked reads give zeros and checked
 * moves are refused. The position is a pointer into the locked block plus the block's index. End
 * releases the block and closes the sequence.
 */
#include "Runtime/Serialize/SerializationCaching/CachedReader.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <algorithm>
#include <set>

namespace
{
    // Stands in for a block the source has no memory for (beyond its end):
    // a block of no bytes, so every access goes through the range check.
    unsigned char* EmptyBlock()
    {
        static unsigned char empty[4];
        return empty;
    }

    // Mode of the corruption report: an error that also counts as a failed check.
    const int kCorruptedFileLogMode = 0x8011;
}

namespace
{
    // The archive entries already named damaged; a game has a bounded set.
    bool FirstReportOfDamagedEntry(const std::string& path)
    {
        static Mutex lock;
        static std::set<std::string> reported;
        Mutex::AutoLock held(lock);
        if (reported.count(path) != 0 || reported.size() >= 4096)
            return false;
        reported.insert(path);
        return true;
    }
}

std::string FormatCorruptedFileMessage(const std::string& path)
{
    // A file of the data archive exists nowhere on disk under that name.
    const std::string entry = FileSystemIsMounted() ? GetFileSystem().DescribeDataArchiveEntry(path.c_str())
                                                    : std::string();
    if (!entry.empty())
        return FirstReportOfDamagedEntry(path)
                   ? "The file '" + path + "' is damaged: it is " + entry + ", and reading it ends before what it names"
                   : std::string();
    return "The file '" + path + "' is corrupted! Remove it and launch norvo again!\n[Position out of bounds!]";
}

std::string FormatCorruptedMemoryStreamMessage()
{
    return "The data read from a memory stream is corrupted!\n[Position out of bounds!]";
}

CachedReader::CachedReader()
    : m_CachePosition(nullptr)
    , m_CacheStart(nullptr)
    , m_CacheEnd(nullptr)
    , m_Cacher(nullptr)
    , m_Block(kNoBlock)
    , m_CacheSize(0)
    , m_MinimumPosition(0)
    , m_MaximumPosition(0)
    , m_OutOfBoundsError(false)
{
}

void CachedReader::InitRead(CacheReaderBase& source, unsigned long start, unsigned long size)
{
    // Must come before m_Cacher changes: the held block has to be unlocked in the source that
    // locked it.
    if (m_Cacher != nullptr)
        UnlockBlock();
    m_Cacher = &source;
    m_CacheSize = source.GetCacheSize();
    m_MinimumPosition = start;
    // A range reaching past the address space ends there.
    m_MaximumPosition = size > ~0ul - start ? ~0ul : start + size;
    m_OutOfBoundsError = false;

    // With blocks of 7168 bytes a start of 7200 gives block 1 and offset 32. The range limits are
    // set above because LockBlock clamps the block to them.
    const unsigned long block = start / m_CacheSize;
    LockBlock(block);
    m_CachePosition = m_CacheStart + (start - block * m_CacheSize);
    // A size of 0 checks the start alone, so a start equal to the range end passes and one beyond
    // the source's length is reported here, before any read.
    OutOfBoundsError(start, 0);
}

void CachedReader::InitResourceImages(ResourceImageGroup& group)
{
    for (int i = 0; i < kResourceImageCount; ++i)
        m_ResourceImageGroup.resourceImages[i] = group.resourceImages[i];
}

// Keeps at most one block locked, and leaves m_CachePosition stale: callers set it from the new
// m_CacheStart.
void CachedReader::LockBlock(unsigned long block)
{
    UnlockBlock();
    unsigned char* begin = nullptr;
    unsigned char* end = nullptr;
    m_Cacher->LockCacheBlock(block, &begin, &end);
    m_Block = block;
    if (begin == nullptr || end < begin)
        begin = end = EmptyBlock();

    // The fast path copies up to the block end without a check: end the
    // block where the object's range ends.
    const unsigned long blockStart = block * m_CacheSize;
    // For a range ending at 7300, block 1 of 7168 bytes starts at 7168 and is cut to 132 bytes. A
    // block starting at or past the range end is cut to none.
    const unsigned long held = static_cast<unsigned long>(end - begin);
    if (blockStart >= m_MaximumPosition)
        end = begin;
    else if (held > m_MaximumPosition - blockStart)
        end = begin + (m_MaximumPosition - blockStart);
    m_CacheStart = begin;
    m_CacheEnd = end;
}

void CachedReader::UnlockBlock()
{
    if (m_Block == kNoBlock)
        return;
    m_Cacher->UnlockCacheBlock(m_Block);
    m_Block = kNoBlock;
}

unsigned long CachedReader::GetPosition() const
{
    if (m_Block == kNoBlock)
        return static_cast<unsigned long>(m_CachePosition - m_CacheStart);
    return static_cast<unsigned long>(m_CachePosition - m_CacheStart) + m_Block * m_CacheSize;
}

bool CachedReader::OutOfBoundsError(std::uint64_t position, std::uint64_t size)
{
    if (m_OutOfBoundsError)
        return true;
    // Testing size first keeps the subtraction from wrapping. With a range ending at 150, 4 bytes
    // at 147 fail since 147 > 146, while 4 bytes at 146 pass.
    const std::uint64_t length = m_Cacher->GetFileLength();
    // Compared without forming position + size, which could wrap.
    const bool pastSource = size > length || position > length - size;
    const bool pastRange = size > m_MaximumPosition || position > m_MaximumPosition - size;
    const bool beforeRange = position < m_MinimumPosition;
    if (!pastSource && !pastRange && !beforeRange)
        return false;
    m_OutOfBoundsError = true;
    ReportCorruption();
    return true;
}

void CachedReader::ReportCorruption()
{
    const std::string message = m_Cacher->IsMemoryStream() ? FormatCorruptedMemoryStreamMessage()
                                                           : FormatCorruptedFileMessage(m_Cacher->GetPathName());
    if (!message.empty())
        DebugStringToFile(message, 0, __FILE__, __LINE__, kCorruptedFileLogMode);
}

std::uint64_t CachedReader::GetBytesLeftInRange() const
{
    const std::uint64_t position = GetPosition();
    const std::uint64_t end = std::min<std::uint64_t>(m_MaximumPosition, m_Cacher->GetFileLength());
    return position < end ? end - position : 0;
}

bool CachedReader::CanReadElements(std::uint64_t count, std::uint64_t elementSize)
{
    if (count == 0)
        return true;
    if (elementSize == 0)
        elementSize = 1;
    // With 8 bytes left and elements of 4, a count of 3 exceeds 8 / 4 = 2. After an earlier
    // failure even a fitting count is refused, though 0 elements still pass above.
    if (!m_OutOfBoundsError && count <= GetBytesLeftInRange() / elementSize)
        return true;
    // count and elementSize come from 32-bit values: the product fits.
    OutOfBoundsError(GetPosition(), count * elementSize);
    return false;
}

void CachedReader::UpdateReadCache(void* dst, unsigned long size)
{
    unsigned long position = GetPosition();
    unsigned char* out = static_cast<unsigned char*>(dst);
    // The whole size is checked before a byte is copied, so a failed read gives only zeros and
    // leaves the position unchanged.
    if (OutOfBoundsError(position, size))
    {
        memset(out, 0, size);
        return;
    }
    unsigned long remaining = size;
    while (remaining > 0)
    {
        const unsigned long block = position / m_CacheSize;
        // A read that ended exactly on a block end left that block locked; the next read finds the
        // following index here and locks it.
        if (block != m_Block)
            LockBlock(block);
        unsigned char* at = m_CacheStart + (position - block * m_CacheSize);
        const unsigned long available = at < m_CacheEnd ? static_cast<unsigned long>(m_CacheEnd - at) : 0;
        if (available == 0)
        {
            // The source holds less than its length claims.
            memset(out, 0, remaining);
            m_CachePosition = at + remaining;
            return;
        }
        const unsigned long count = std::min(available, remaining);
        memcpy(out, at, count);
        out += count;
        remaining -= count;
        position += count;
        m_CachePosition = at + count;
    }
}

void CachedReader::Read(void* dst, unsigned long size)
{
    // The first comparison guards the unsigned difference: Align4Read, for one, can put the
    // position past the clamped block end.
    if (m_CachePosition <= m_CacheEnd && size <= static_cast<unsigned long>(m_CacheEnd - m_CachePosition))
    {
        if (size != 0)
            memcpy(dst, m_CachePosition, size);
        m_CachePosition += size;
        return;
    }

    unsigned long position = GetPosition();
    unsigned char* out = static_cast<unsigned char*>(dst);
    if (OutOfBoundsError(position, size))
    {
        memset(out, 0, size);
        return;
    }
    unsigned long remaining = size;
    // Three stages: up to the block boundary, whole blocks, the tail. With blocks of 256, 783
    // bytes at 507 split into 5 bytes, a DirectRead of 768 at 512 and 10 bytes from block 5.
    const unsigned long intoBlock = position % m_CacheSize;
    if (intoBlock != 0)
    {
        const unsigned long count = std::min(remaining, m_CacheSize - intoBlock);
        UpdateReadCache(out, count);
        out += count;
        remaining -= count;
        position += count;
    }

    const unsigned long limit = std::min(m_Cacher->GetFileLength(), position + remaining);
    const unsigned long wholeBlocks = limit > position ? (limit - position) / m_CacheSize : 0;
    if (wholeBlocks != 0)
    {
        const unsigned long count = wholeBlocks * m_CacheSize;
        m_Cacher->DirectRead(out, position, count);
        out += count;
        remaining -= count;
        position += count;
        // The locked block stays the old one, so the pointer now lies outside it, but its offset
        // plus the block's start still gives the right position. UpdateReadCache then locks the
        // block that position falls in.
        m_CachePosition += count;
    }

    while (remaining > 0)
    {
        const unsigned long count = std::min(remaining, m_CacheSize);
        UpdateReadCache(out, count);
        out += count;
        remaining -= count;
    }
}

void CachedReader::Skip(unsigned long size)
{
    if (m_CachePosition <= m_CacheEnd && size <= static_cast<unsigned long>(m_CacheEnd - m_CachePosition))
    {
        m_CachePosition += size;
        return;
    }
    // Formed in 64 bits so that a 32-bit sum cannot wrap back into the range. With a range ending
    // at 150, skipping 30 from 130 is refused and the position stays.
    const std::uint64_t target = std::uint64_t(GetPosition()) + size;
    if (target < size || OutOfBoundsError(target, 0))
        return;
    SetPosition(static_cast<unsigned long>(target));
}

void CachedReader::SetPosition(unsigned long position)
{
    if (OutOfBoundsError(position, 0))
        return;
    const unsigned long block = position / m_CacheSize;
    if (block != m_Block)
        LockBlock(block);
    m_CachePosition = m_CacheStart + (position - block * m_CacheSize);
}

void CachedReader::Align4Read()
{
    const unsigned long offset = static_cast<unsigned long>(m_CachePosition - m_CacheStart);
    // Rounds the offset inside the block, which equals rounding the position when the block size
    // is a multiple of 4. Nothing is checked here; a position pushed past the range shows up at
    // the next checked access or in End.
    m_CachePosition = m_CacheStart + ((offset + 3) & ~3ul);
}

unsigned long CachedReader::End()
{
    // Taken before UnlockBlock, after which the block's start is no longer part of the result.
    const unsigned long position = GetPosition();
    OutOfBoundsError(position, 0);
    UnlockBlock();
    return position;
}

const void* CachedReader::FetchResourceImageData(ActiveResourceImage kind, unsigned long offset, unsigned long size)
{
    ResourceImage* image = unsigned(kind) < unsigned(kResourceImageCount) ? m_ResourceImageGroup.resourceImages[kind] : nullptr;
    if (image == nullptr)
    {
        ErrorString("Resource image for '" + GetSerializedFilePathName() + "' couldn't be loaded!");
        return nullptr;
    }
    bool pastTheEnd = false;
    const void* bytes = image->Fetch(offset, size, pastTheEnd);
    // The offset belongs to the image, not to the stream, so Fetch reports an overrun itself.
    // Setting the shared flag makes later checked stream reads fail too.
    if (pastTheEnd && !m_OutOfBoundsError)
    {
        m_OutOfBoundsError = true;
        ReportCorruption();
    }
    return bytes;
}

std::string CachedReader::GetSerializedFilePathName() const
{
    return m_Cacher != nullptr ? m_Cacher->GetPathName() : std::string();
}
