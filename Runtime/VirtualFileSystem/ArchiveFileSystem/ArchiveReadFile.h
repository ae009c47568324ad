#pragma once
// A read-only view of one archive node: positions are relative to the node's
// start and reads go through the archive's reader. The view holds a reference
// of its reader, so it keeps reading after its archive was unmounted. One
// view belongs to one thread at a time (its position is a plain field).
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/VirtualFileSystem/IFile.h"

class ArchiveStorageReader;

class ArchiveReadFile : public IFile
{
public:
    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveStorageHeader::Node* node);
    ~ArchiveReadFile() override;
    ArchiveReadFile(const ArchiveReadFile&) = delete;
    ArchiveReadFile& operator=(const ArchiveReadFile&) = delete;

    bool IsOpen() const override { return true; }
    bool Close() override { return true; }
    // An offset past the node's end fails without asking the reader; at the
    // end the reader is asked for 0 bytes and gives its answer.
    bool Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(uint64_t, const void*, uint64_t*) override { return false; }
    // kEnd counts back from the end; a target at or past the end fails and
    // keeps the position.
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() override { return m_Position; }
    bool SetLength(uint64_t) override { return false; }
    uint64_t Size() override { return m_Node->size; }
    bool Flush() override { return true; }

private:
    ArchiveStorageReader* m_Reader;
    const ArchiveStorageHeader::Node* m_Node;
    uint64_t m_Position;
};
