#pragma once
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStream.h"
#include <cstddef>

// An ArchiveStream over bytes in memory: read-only over a caller's buffer
// (a decoded blocks-info blob, a test archive), or reading and writing an
// array that grows as it is written.
class MemoryArchiveStream : public ArchiveStream
{
public:
    MemoryArchiveStream(const void* data, size_t size);
    explicit MemoryArchiveStream(dynamic_array<uint8_t>& output);

    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    // Fails on a read-only stream.
    bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    // Positions past the end fail.
    bool Seek(uint64_t position) override;
    uint64_t Position() override { return m_Position; }
    uint64_t Size() override;

private:
    const uint8_t* Bytes() const;

    const uint8_t* m_ReadOnly;
    size_t m_ReadOnlySize;
    dynamic_array<uint8_t>* m_Output;
    uint64_t m_Position;
};
