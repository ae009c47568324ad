#pragma once
// The archive records' byte source over an open FileAccessor, so that they
// read any file of the file system: on disk, in memory, inside a chain.
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStream.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include <cstdint>

class FileAccessorArchiveStream : public ArchiveStream
{
public:
    explicit FileAccessorArchiveStream(FileAccessor& accessor) : m_Accessor(accessor) {}

    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override { return m_Accessor.Read(size, buffer, bytesRead); }
    bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten) override
    {
        return m_Accessor.Write(size, buffer, bytesWritten);
    }
    // Positions a signed seek cannot reach (the all-ones "no offset") fail.
    bool Seek(uint64_t position) override
    {
        return position <= uint64_t(INT64_MAX) && m_Accessor.Seek(int64_t(position), kBeginning);
    }
    uint64_t Position() override { return m_Accessor.Position(); }
    uint64_t Size() override { return m_Accessor.Size(); }

private:
    FileAccessor& m_Accessor;
};
