/*
 * Lets bytes in memory be read and written like an open file. They sit in a reference-counted
 * MemoryFileData that several files can share, while position and permission belong to the single
 * file. Reads and writes without an offset pass m_Position to the forms that take one, which move
 * it past the bytes handled. After Close the data pointer is null, the size is 0 and the other
 * operations fail.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/VirtualFileSystem/IFileAdapter.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MultiBlocksMemoryFileData.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/SingleBlockMemoryFileData.h"

MemoryFile::MemoryFile(MemLabelId label, MemoryFileData* data, FilePermission permission)
    : m_Data(data), m_Permission(permission), m_Position(0)
{
    // Data passed in gains a reference, so the caller still has to release its own. Newly made
    // data starts with the one reference that Close gives back.
    if (m_Data != nullptr)
        m_Data->AddRef();
    else
        m_Data = NORVO_NEW(MultiBlocksMemoryFileData, label)(label, MultiBlocksMemoryFileData::kDefaultBlockSize);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    // Clearing the pointer lets the destructor call Close again after an explicit call without a
    // second release.
    if (m_Data != nullptr)
    {
        m_Data->Release();
        m_Data = nullptr;
    }
    return true;
}

bool MemoryFile::Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    if (m_Data == nullptr || (m_Permission != kReadPermission && m_Permission != kReadWritePermission))
        return false;
    // Set before the end check, so a read at or past the end succeeds with a count of 0 and leaves
    // m_Position alone.
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (offset >= m_Data->Size())
        return true;
    const uint64_t n = m_Data->Read(offset, size, buffer);
    m_Position = offset + n;
    if (bytesRead != nullptr)
        *bytesRead = n;
    return true;
}

bool MemoryFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return Read(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::Write(uint64_t offset, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    if (m_Data == nullptr || m_Permission == kReadPermission)
        return false;
    const uint64_t n = m_Data->Write(offset, size, buffer);
    m_Position = offset + n;
    if (bytesWritten != nullptr)
        *bytesWritten = n;
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    return Write(m_Position, size, buffer, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, FileOrigin origin)
{
    if (m_Data == nullptr)
        return false;
    uint64_t target;
    switch (origin)
    {
        case kEnd:
            target = m_Data->Size() - uint64_t(offset);
            break;
        case kCurrent:
            // Negative steps work by unsigned wrap-around: from 5, a step of -2 gives 3, while -6
            // gives 2^64 - 1, which the size check refuses.
            target = m_Position + uint64_t(offset);
            break;
        default:
            target = uint64_t(offset);
            break;
    }
    // Compared unsigned, so a target before the start fails too.
    if (target > m_Data->Size())
        return false;
    m_Position = target;
    return true;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Permission == kReadPermission)
        return false;
    m_Data->SetLength(length);
    return true;
}

bool MemoryFile::TryUseInPlace(uint64_t offset, uint64_t size, FileBytesUser use, void* context)
{
    if (m_Data == nullptr || (m_Permission != kReadPermission && m_Permission != kReadWritePermission))
        return false;
    const uint8_t* bytes = nullptr;
    if (!m_Data->LendRange(offset, size, &bytes))
        return false;
    // The bytes are lent only for this call, so the user must not keep the pointer. EndLend is
    // owed only after a successful LendRange.
    use(bytes, context);
    m_Data->EndLend();
    return true;
}

uint64_t MemoryFile::Size()
{
    return m_Data != nullptr ? m_Data->Size() : 0;
}

FileSystemEntry MemoryFile::CreateFileSystemEntry(MemLabelId label, FilePermission permission, void* buffer, uint64_t size,
                                                  bool takeOwnership)
{
    MemoryFileData* data = NORVO_NEW(SingleBlockMemoryFileData, label)(label, buffer, size, takeOwnership);
    MemoryFile* file = NORVO_NEW(MemoryFile, label)(label, data, permission);
    // The file holds the only reference.
    data->Release();
    return IFileAdapter::CreateEntry(file, label, true);
}
