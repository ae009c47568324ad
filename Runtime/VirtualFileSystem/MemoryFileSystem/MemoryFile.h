#pragma once
// An open file over memory file data, with a position of its own. Not
// locked: the position belongs to the one thread that uses the file; the
// data locks itself.
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/IFile.h"

class MemoryFileData;

class MemoryFile : public IFile
{
public:
    // Holds a reference of its own to data; without data it makes its own
    // empty multi-block data.
    MemoryFile(MemLabelId label, MemoryFileData* data, FilePermission permission);
    ~MemoryFile() override;
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool IsOpen() const override { return m_Data != nullptr; }
    // Drops the data; true also when already closed.
    bool Close() override;
    // Read and read-write permission only. At or past the end: true with
    // nothing read and the position unchanged.
    bool Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    // Not with read permission. Append permission only placed the position
    // at the end on opening; writes go where they are asked to.
    bool Write(uint64_t offset, uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    // kEnd counts a positive offset back from the end. A target past the
    // end (or before the start) fails and keeps the position.
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() override { return m_Position; }
    bool SetLength(uint64_t length) override;
    uint64_t Size() override;
    bool Flush() override { return true; }
    // Read and read-write permission only.
    bool TryUseInPlace(uint64_t offset, uint64_t size, FileBytesUser use, void* context) override;

    MemoryFileData* Data() const { return m_Data; }

    // An entry that reads and writes the caller's buffer through the ordinary
    // file interfaces (FileAccessor). The buffer is used in place; with
    // takeOwnership it is freed with the file. The file is freed exactly
    // once: when the entry's accessor closes it, or else when the last copy
    // of the entry goes; it cannot be opened again after a close.
    static FileSystemEntry CreateFileSystemEntry(MemLabelId label, FilePermission permission, void* buffer, uint64_t size,
                                                 bool takeOwnership);

private:
    MemoryFileData* m_Data;
    FilePermission m_Permission;
    uint64_t m_Position;
};
