#pragma once
// An open file as an object: the open-file interface of memory files and of
// the files the archive file system serves. Offsets, sizes and counts are
// 64-bit; the byte counts are optional.
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include <cstdint>

class IFile
{
public:
    virtual ~IFile() {}
    virtual bool IsOpen() const = 0;
    virtual bool Close() = 0;
    virtual bool Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    // At the position, which advances.
    virtual bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Write(uint64_t offset, uint64_t size, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool Seek(int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t Position() = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;
    virtual bool Flush() = 0;
    // As FileSystemHandler::TryUseInPlace; a file that keeps no bytes of its
    // own in memory never lends them.
    virtual bool TryUseInPlace(uint64_t, uint64_t, FileBytesUser, void*) { return false; }
};
