#pragma once
// The byte source and sink the archive records are read from and written to:
// an open file positioned by its caller. Reads and writes move the position.
// Over a file system entry this is a thin adapter around the entry's
// FileAccessor; over bytes in memory it is MemoryArchiveStream.
#include <cstdint>

class ArchiveStream
{
public:
    virtual ~ArchiveStream() {}
    // Both store the bytes moved; a short count is not an error by itself.
    virtual bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten) = 0;
    // Absolute position from the start.
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t Position() = 0;
    // Bytes the source holds now (a growing source may hold more later).
    virtual uint64_t Size() = 0;
};
