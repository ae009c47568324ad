#pragma once
// The byte stream under every reader: one block of a CacheReaderBase is
// locked at a time, small values are copied straight out of it, and every
// access that leaves the block is checked against the byte range of the
// object being read. An access outside the range is reported once per reader
// ("The file '...' is corrupted! ...", or for bytes held in memory "The data
// read from a memory stream is corrupted! ..."); from then on every checked read yields
// zeros, so a damaged object reads as zeros instead of crashing.
//
// The locked block's end is clamped to the range end, so the inline fast path
// never reads beyond the object either.
#include "Runtime/Serialize/SerializationCaching/CacheReaderBase.h"
#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include <cstdint>
#include <cstring>
#include <string>

class CachedReader
{
public:
    static constexpr unsigned long kNoBlock = ~0ul;

    CachedReader();
    CachedReader(const CachedReader&) = delete;
    CachedReader& operator=(const CachedReader&) = delete;

    // Reads [start, start + size) of source; the pointer is placed at start.
    void InitRead(CacheReaderBase& source, unsigned long start, unsigned long size);
    void InitResourceImages(ResourceImageGroup& group);

    // One value: copied from the locked block when it lies inside it.
    template<class T>
    void Read(T& value)
    {
        if (m_CachePosition + sizeof(T) <= m_CacheEnd)
        {
            memcpy(&value, m_CachePosition, sizeof(T));
            m_CachePosition += sizeof(T);
        }
        else
        {
            UpdateReadCache(&value, sizeof(T));
        }
    }

    // Any number of bytes; whole blocks are read directly from the source.
    void Read(void* dst, unsigned long size);
    // Reads at most one block size through the locked blocks.
    void UpdateReadCache(void* dst, unsigned long size);
    void Skip(unsigned long size);
    void SetPosition(unsigned long position);
    unsigned long GetPosition() const;
    void Align4Read();
    // Returns the position reached (reporting it when outside the range) and
    // unlocks the block.
    unsigned long End();

    // Guards a container resize: true when count elements of at least
    // elementSize bytes each (1 when smaller) fit in what is left of the
    // range. Otherwise the range check reports the corruption (once) and the
    // caller leaves the container empty.
    bool CanReadElements(std::uint64_t count, std::uint64_t elementSize);
    // Bytes between the position and the range end.
    std::uint64_t GetBytesLeftInRange() const;
    // Checks an access of size bytes at position, reporting the first failure
    // of this reader. True once any access of this reader failed.
    bool OutOfBoundsError(std::uint64_t position, std::uint64_t size);
    bool HasOutOfBoundsError() const { return m_OutOfBoundsError; }

    // The address of [offset, offset + size) inside the resource image of
    // that kind; null, with an error, when there is none or it is too short.
    const void* FetchResourceImageData(ActiveResourceImage kind, unsigned long offset, unsigned long size);

    std::string GetSerializedFilePathName() const;
    CacheReaderBase* GetCacher() const { return m_Cacher; }
    unsigned long GetRangeStart() const { return m_MinimumPosition; }
    unsigned long GetRangeEnd() const { return m_MaximumPosition; }

private:
    void LockBlock(unsigned long block);
    void UnlockBlock();
    void ReportCorruption();

    unsigned char* m_CachePosition;
    unsigned char* m_CacheStart;
    unsigned char* m_CacheEnd;
    CacheReaderBase* m_Cacher;
    unsigned long m_Block;
    unsigned long m_CacheSize;
    unsigned long m_MinimumPosition;
    unsigned long m_MaximumPosition;
    bool m_OutOfBoundsError;
    ResourceImageGroup m_ResourceImageGroup;
};

// The corrupted-file text readers report for the source at path. A file of
// the data archive lies nowhere on disk: it is named as the archive's entry,
// with no advice to remove it, and only the first time in the process (each
// reader of it would say it again); empty after that.
std::string FormatCorruptedFileMessage(const std::string& path);
// The same report for bytes read from memory, which no file holds.
std::string FormatCorruptedMemoryStreamMessage();
