/*
 * Reads one node of an archive by turning offsets within the node into offsets in the reader's
 * data stream, and holds a reference to that reader from construction to destruction.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveReadFile.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include <algorithm>

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveStorageHeader::Node* node)
    : m_Reader(reader), m_Node(node), m_Position(0)
{
    m_Reader->AddRef();
}

ArchiveReadFile::~ArchiveReadFile()
{
    m_Reader->Release();
}

bool ArchiveReadFile::Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    uint64_t ignored;
    if (bytesRead == nullptr)
        bytesRead = &ignored;
    *bytesRead = 0;
    if (offset > m_Node->size)
        return false;
    const uint64_t count = std::min(size, m_Node->size - offset);
    const bool ok = m_Reader->Read(m_Node->offset + offset, count, buffer, bytesRead);
    if (!ok)
        *bytesRead = 0;
    // A read at an explicit offset moves the position as well.
    m_Position = offset + *bytesRead;
    return ok;
}

bool ArchiveReadFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return Read(m_Position, size, buffer, bytesRead);
}

bool ArchiveReadFile::Seek(int64_t offset, FileOrigin origin)
{
    // Unsigned arithmetic wraps on purpose: from 3 an offset of -2 gives 1, while a target below 0
    // becomes a huge number and fails the size check.
    uint64_t target;
    if (origin == kCurrent)
        target = m_Position + uint64_t(offset);
    else if (origin == kEnd)
        target = m_Node->size - uint64_t(offset);
    else
        target = uint64_t(offset);
    if (target >= m_Node->size)
        return false;
    m_Position = target;
    return true;
}
