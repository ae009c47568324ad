#include "Runtime/GI/NorvoGeoStream.h"

#include "Runtime/VirtualFileSystem/FileAccessor.h"

#include <cstring>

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
        const uint64_t page = m_Position / kCacheSize * kCacheSize;
        if (m_Position + n <= page + kCacheSize)
        {
            uint64_t got = 0;
            if (!m_Accessor.Read(page, kCacheSize, m_Cache, &got))
            {
                m_CacheLength = 0;
                m_Ok = false;
                return 0;
            }
            m_CacheStart = page;
            m_CacheLength = got > uint64_t(kCacheSize) ? uint64_t(kCacheSize) : got;
        }
    }
    if (inWindow())
    {
        std::memcpy(destination, m_Cache + (m_Position - m_CacheStart), n);
        m_Position += n;
        return elementCount;
    }
    uint64_t got = 0;
    const bool read = m_Accessor.Read(m_Position, n, destination, &got);
    if (read && got == n)
    {
        m_Position += n;
        return elementCount;
    }
    m_Ok = false;
    return read ? size_t(got > n ? n : got) / elementSize : 0;
}

size_t NorvoGeoStream::Write(const void* source, size_t elementSize, size_t elementCount)
{
    const uint64_t n = uint64_t(elementSize) * elementCount;
    if (m_Position >= m_CacheStart && m_Position + n <= m_CacheStart + kCacheSize && m_Position <= m_CacheStart + m_CacheLength)
    {
        const uint64_t offset = m_Position - m_CacheStart;
        std::memcpy(m_Cache + offset, source, size_t(n));
        if (offset + n > m_CacheLength)
            m_CacheLength = offset + n;
        m_Position += n;
        return elementCount;
    }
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
    if (m_Accessor.Write(m_Position, n, source, &written) && written == n)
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
    if (!m_Accessor.Write(m_CacheStart, m_CacheLength, m_Cache, &written) || written != m_CacheLength)
        return false;
    m_CacheLength = 0;
    return true;
}
