#pragma once
// An open file over its own copy of an entry, with a position of its own.
// All file I/O goes to the entry's ioHandler.
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class FileSystemEntry;

class FileAccessor
{
public:
    FileAccessor() : m_Opened(false) {}
    // Closes what Open opened.
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    // Counts as opened even when the handler refuses, so that Close asks it.
    bool Open(FileSystemEntry& entry, FilePermission permission, FileAutoBehavior behavior = kNormalBehavior);
    bool Open(const char* path, FilePermission permission, FileAutoBehavior behavior = kNormalBehavior);

    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten);
    bool Write(uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten);
    bool Seek(int64_t offset, FileOrigin origin);
    bool SetLength(uint64_t length);
    uint64_t Position();
    uint64_t Size();
    // As FileSystemHandler::TryUseInPlace.
    bool TryUseInPlace(uint64_t position, uint64_t size, FileBytesUser use, void* context);
    // True when Open was never called; otherwise the handler's close.
    bool Close();

    FileEntryData& Entry() { return m_Entry; }

private:
    friend class FileSystemEntry;

    FileEntryData m_Entry;
    bool m_Opened;
};
