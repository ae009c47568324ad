#pragma once
// The GI kit's stream over an open file of the engine's file system, with
// one 4096-byte window: a read cache of one aligned page, or a write cache
// of bytes not yet sent. A stream is used for reading or for writing.
#include "Platform/GIKit/GeoCore.h"

class FileAccessor;
class StoredFile;

class NorvoGeoStream : public Geo::IGeoStream
{
public:
    enum { kCacheSize = 4096 };

    // The accessor is neither owned nor closed.
    explicit NorvoGeoStream(FileAccessor& accessor) : m_Accessor(&accessor) {}
    // For reading only: the bytes of a file the stored-file opener opened.
    explicit NorvoGeoStream(const StoredFile& file) : m_Stored(&file) {}
    // Does not flush: a writer calls FlushWriteCache after its last Write.
    ~NorvoGeoStream() override {}

    size_t Write(const void* source, size_t elementSize, size_t elementCount) override;
    size_t Read(void* destination, size_t elementSize, size_t elementCount) override;
    uint64_t GetPosition() const override { return m_Position; }
    // Only moves the position; the window and the file stay as they are.
    bool SetPosition(uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    // Exhaustion shows through IsOk only.
    bool IsEof() const override { return m_Eof; }
    bool IsOk() const override { return m_Ok; }

    // On failure the cache is kept and ok left as it was.
    bool FlushWriteCache();

private:
    // At most size bytes at position; got says how many came.
    bool ReadSource(uint64_t position, uint64_t size, void* buffer, uint64_t& got);

    FileAccessor* m_Accessor = nullptr;
    const StoredFile* m_Stored = nullptr;
    bool m_Ok = true;
    bool m_Eof = false;
    uint64_t m_Position = 0;
    uint64_t m_CacheStart = 0;
    uint64_t m_CacheLength = 0;
    uint8_t m_Cache[kCacheSize];
};
