/*
 * Adapts element-wise reads and writes to byte ranges of a file through one window. The same
 * buffer, start and length describe either a loaded page or pending bytes, and nothing records
 * which, so flushing after reads would send the page back to the file. Moving the position leaves
 * the window alone; the next Read or Write decides whether it still fits.
 */
#include "Runtime/GI/NorvoGeoStream.h"

#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"

#include <cstring>

// A short or empty result is still success here. With 5000 stored bytes, asking for 4096 at 4096
// gives 904.
bool NorvoGeoStream::ReadSource(uint64_t position, uint64_t size, void* buffer, uint64_t& got)
{
    got = 0;
    if (m_Accessor != nullptr)
        return m_Accessor->Read(position, size, buffer, &got);
    if (m_Stored == nullptr)
        return false;
    const uint64_t length = m_Stored->Size();
    const uint64_t available = position < length ? length - position : 0;
    const uint64_t wanted = size < available ? size : available;
    if (wanted > 0 && !m_Stored->ReadAt(position, buffer, wanted))
        return false;
    got = wanted;
    return true;
}

size_t NorvoGeoStream::Read(void* destination, size_t elementSize, size_t elementCount)
{
    // 32-bit like the kit's own sizes; 0 for a zero product or element size.
    const uint32_t n = uint32_t(elementSize * elementCount);
    if (n == 0 || elementSize == 0)
        return 0;
    const auto inWindow = [&] {
        return m_Position >= m_CacheStart && m_Position + n <= m_CacheStart + m_CacheLength;
    };
    if (!inWindow())
    {
        // Rounds down to a page start, for example 4500 to 4096. A request crossing the page end
        // skips the refill and keeps the window.
        const uint64_t page = m_Position / kCacheSize * kCacheSize;
        if (m_Position + n <= page + kCacheSize)
        {
            uint64_t got = 0;
            if (!ReadSource(page, kCacheSize, m_Cache, got))
            {
                // The failed read may have overwritten part of the buffer, so the old window can't
                // be kept.
                m_CacheLength = 0;
                m_Ok = false;
                return 0;
            }
            m_CacheStart = page;
            m_CacheLength = got > uint64_t(kCacheSize) ? uint64_t(kCacheSize) : got;
        }
    }
    // Tested again because the last page of a file can be shorter than the request.
    if (inWindow())
    {
        std::memcpy(destination, m_Cache + (m_Position - m_CacheStart), n);
        m_Position += n;
        return elementCount;
    }
    uint64_t got = 0;
    const bool read = ReadSource(m_Position, n, destination, got);
    if (read && got == n)
    {
        m_Position += n;
        return elementCount;
    }
    m_Ok = false;
    // Only whole elements count, and the position stays put.
    return read ? size_t(got > n ? n : got) / elementSize : 0;
}

size_t NorvoGeoStream::Write(const void* source, size_t elementSize, size_t elementCount)
{
    const uint64_t n = uint64_t(elementSize) * elementCount;
    // The last condition prevents a gap of unset bytes inside the window; overlapping writes are
    // allowed.
    if (m_Position >= m_CacheStart && m_Position + n <= m_CacheStart + kCacheSize && m_Position <= m_CacheStart + m_CacheLength)
    {
        const uint64_t offset = m_Position - m_CacheStart;
        std::memcpy(m_Cache + offset, source, size_t(n));
        if (offset + n > m_CacheLength)
            m_CacheLength = offset + n;
        m_Position += n;
        return elementCount;
    }
    // Pending bytes must go out before the window moves.
    if (!FlushWriteCache())
    {
        m_Ok = false;
        return 0;
    }
    m_CacheStart = m_Position;
    if (n <= kCacheSize)
    {
        std::memcpy(m_Cache, source, size_t(n));
        m_CacheLength = n;
        m_Position += n;
        return elementCount;
    }
    uint64_t written = 0;
    if (m_Accessor != nullptr && m_Accessor->Write(m_Position, n, source, &written) && written == n)
    {
        m_Position += n;
        return elementCount;
    }
    m_Ok = false;
    return 0;
}

bool NorvoGeoStream::FlushWriteCache()
{
    if (m_CacheLength == 0)
        return true;
    uint64_t written = 0;
    if (m_Accessor == nullptr || !m_Accessor->Write(m_CacheStart, m_CacheLength, m_Cache, &written) ||
        written != m_CacheLength)
        return false;
    m_CacheLength = 0;
    return true;
}
