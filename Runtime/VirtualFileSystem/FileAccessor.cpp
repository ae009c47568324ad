/*
 * Performs file I/O through the ioHandler of a private copy of an entry. Open takes the copy and
 * hands it to the handler, and the later calls pass that same copy, so what the handler keeps in
 * it lasts from one call to the next. Without an ioHandler, operations give false or 0.
 */
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

FileAccessor::~FileAccessor()
{
    // An accessor filled by FileSystemEntry::Lock has an ioHandler although Open never ran; the
    // m_Opened test keeps its destruction from closing a file that belongs to the locking entry.
    if (m_Opened && m_Entry.ioHandler != nullptr)
        m_Entry.ioHandler->Close(m_Entry);
}

bool FileAccessor::Open(FileSystemEntry& entry, FilePermission permission, FileAutoBehavior behavior)
{
    // From here on the handler works on the copy, so what it records while opening is found
    // through Entry(), not in the caller's entry.
    m_Entry = entry.Data();
    m_Opened = true;
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Open(m_Entry, permission, behavior);
}

bool FileAccessor::Open(const char* path, FilePermission permission, FileAutoBehavior behavior)
{
    // This entry may go out of scope on return because the other overload copies its data.
    FileSystemEntry entry(path);
    return Open(entry, permission, behavior);
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Read(m_Entry, size, buffer, bytesRead);
}

bool FileAccessor::Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Read(m_Entry, position, size, buffer, bytesRead);
}

bool FileAccessor::Write(uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Write(m_Entry, size, buffer, bytesWritten);
}

bool FileAccessor::Write(uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Write(m_Entry, position, size, buffer, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, FileOrigin origin)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Seek(m_Entry, offset, origin);
}

bool FileAccessor::SetLength(uint64_t length)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->SetLength(m_Entry, length);
}

uint64_t FileAccessor::Position()
{
    return m_Entry.ioHandler != nullptr ? m_Entry.ioHandler->Position(m_Entry) : 0;
}

bool FileAccessor::TryUseInPlace(uint64_t position, uint64_t size, FileBytesUser use, void* context)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->TryUseInPlace(m_Entry, position, size, use, context);
}

// 0 stands for an empty file as well as for a missing ioHandler.
uint64_t FileAccessor::Size()
{
    return m_Entry.ioHandler != nullptr ? m_Entry.ioHandler->Size(m_Entry) : 0;
}

bool FileAccessor::Close()
{
    // An accessor that only borrowed a locked file also ends here, with true and no call to the
    // handler. After an Open that found no ioHandler, m_Opened is set and the result is false.
    if (!m_Opened)
        return true;
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Close(m_Entry);
}
