// Copying and moving entries, also between handlers: within one handler a
// move is the handler's rename and a file copy the handler's own copy;
// everything else streams the bytes and deletes the source, with an optional
// backup of the destination and a rollback when a step fails.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

namespace
{
    const uint64_t kCopyChunkSize = 65536;
    // An error that is also shown as failed.
    const int kLogModeRollbackError = kLogModeError | kLogModeFailedCheck;

    // Codes after which a rename is impossible and copying is the way.
    bool RenameCannotWork(int lastError)
    {
        return lastError == kFileSystemErrorCrossDevice || lastError == kFileSystemErrorNotSupported;
    }

    void ReportCleanupFailure(const FileSystemEntry& source, const FileSystemEntry& destination)
    {
        DebugStringToFile(Format("Unable to cleanup copied data after failed file move operation from '%s' to '%s'.",
                                 source.Path(), destination.Path()),
                          0, __FILE__, __LINE__, kLogModeError);
    }

    void ReportRollbackFailure(const FileSystemEntry& source, const FileSystemEntry& destination, const char* backup)
    {
        DebugStringToFile(Format("Error while rolling data back after failed file move operation from '%s' to '%s'. "
                                 "Backup is located at '%s'",
                                 source.Path(), destination.Path(), backup),
                          0, __FILE__, __LINE__, kLogModeRollbackError);
    }

    bool DeleteOrReport(FileSystemEntry& destination, bool recursive, const FileSystemEntry& source)
    {
        if (destination.Handler() != nullptr && destination.Delete(recursive))
            return true;
        ReportCleanupFailure(source, destination);
        return false;
    }

    // Streams the source's bytes into the destination, one reused buffer of at
    // most 64 KiB, until the size measured before the copy has arrived.
    bool StreamCopy(FileSystemEntry& source, FileSystemEntry& destination)
    {
        FileAccessor reader;
        FileAccessor writer;
        if (!reader.Open(source, kReadPermission) || !writer.Open(destination, kWritePermission))
            return false;
        const uint64_t size = source.Data().ioHandler->Size(source.Data());
        if (size == 0)
            return true;
        const uint64_t chunk = size < kCopyChunkSize ? size : kCopyChunkSize;
        void* buffer = NORVO_MALLOC(kMemTempAlloc, size_t(chunk));
        bool copied = true;
        for (uint64_t total = 0; total < size;)
        {
            const uint64_t wanted = size - total < chunk ? size - total : chunk;
            uint64_t bytesRead = 0;
            uint64_t bytesWritten = 0;
            // A successful read of nothing (a source at its end, one that
            // shrank) would otherwise repeat forever; a short write would drop
            // the bytes it left out.
            if (!reader.Read(wanted, buffer, &bytesRead) || bytesRead == 0 ||
                !writer.Write(bytesRead, buffer, &bytesWritten) || bytesWritten != bytesRead)
            {
                copied = false;
                break;
            }
            total += bytesWritten;
        }
        NORVO_FREE(kMemTempAlloc, buffer);
        return writer.Close() && copied;
    }
}

bool FileSystemEntry::AtomicMove(FileSystemEntry& destination)
{
    if (m_Data.handler == nullptr)
        return false;
    if (IsOnSameHandlerAs(destination))
        return m_Data.handler->AtomicMove(m_Data, destination.m_Data);
    m_Data.lastError = kFileSystemErrorCrossDevice;
    return false;
}

bool FileSystemEntry::CopyTo(FileSystemEntry& destination, FileSystemCopyMoveFlags flags)
{
    if (m_Data.handler == nullptr || destination.m_Data.handler == nullptr)
        return false;
    if ((flags & kReplaceExisting) != 0)
        destination.Delete(true);

    if (IsDir())
    {
        // It may exist already.
        destination.CreateAsDir();
        dynamic_array<FileEntryInfo> records(kMemDynamicArray);
        void* context = nullptr;
        m_Data.handler->Enumerate(m_Data.path, records, false, &context, kEnumerateAll);
        for (const FileEntryInfo& record : records)
        {
            FileSystemEntry child(record.path.c_str());
            FileSystemEntry target((std::string(destination.Path()) + '/' + child.Filename()).c_str());
            if (!child.CopyTo(target, kReplaceExisting))
                return false;
        }
        return true;
    }

    if (IsOnSameHandlerAs(destination))
        return m_Data.handler->Copy(m_Data, destination.m_Data);
    return StreamCopy(*this, destination);
}

bool FileSystemEntry::Move(FileSystemEntry& destination, FileSystemCopyMoveFlags flags)
{
    if (m_Data.handler == nullptr)
        return false;
    if (IsOnSameHandlerAs(destination))
    {
        if (m_Data.handler->AtomicMove(m_Data, destination.m_Data))
            return true;
        if (!RenameCannotWork(m_Data.lastError))
            return false;
    }
    else
    {
        m_Data.lastError = kFileSystemErrorCrossDevice;
    }

    const bool withBackup = (flags & (kReplaceExisting | kBackupDestination)) == kBackupDestination &&
                            destination.m_Data.handler != nullptr && destination.Exists();
    FileSystemEntry backup;
    if (withBackup)
    {
        backup.Set(AppendPathNameExtension(destination.Path(), "bak").c_str());
        if (!backup.IsOnSameHandlerAs(destination))
        {
            destination.m_Data.lastError = kFileSystemErrorCrossDevice;
            return false;
        }
        if (!destination.m_Data.handler->AtomicMove(destination.m_Data, backup.m_Data))
            return false;
        backup.m_Data.handler->SetFlags(backup.m_Data, 11, 3);
    }

    if (MoveByCopying(destination, flags))
    {
        if (withBackup && (backup.m_Data.handler == nullptr || !backup.Delete(true)))
            DebugStringToFile(Format("Unable to delete backup after file move operation from '%s' to '%s'.", Path(),
                                     destination.Path()),
                              0, __FILE__, __LINE__, kLogModeError);
        return true;
    }

    if (withBackup)
    {
        if (backup.IsOnSameHandlerAs(destination))
        {
            if (backup.m_Data.handler->AtomicMove(backup.m_Data, destination.m_Data))
                return false;
        }
        else
        {
            backup.m_Data.lastError = kFileSystemErrorCrossDevice;
        }
        ReportRollbackFailure(*this, destination, backup.Path());
    }
    return false;
}

bool FileSystemEntry::MoveByCopying(FileSystemEntry& destination, FileSystemCopyMoveFlags flags)
{
    if (!CopyTo(destination, flags))
    {
        DeleteOrReport(destination, true, *this);
        return false;
    }

    if (!IsDir())
    {
        if (Delete(false))
            return true;
        DeleteOrReport(destination, false, *this);
        return false;
    }

    // A folder is renamed aside before it is deleted, so that a delete
    // failing half way leaves the source's name free for the rollback.
    FileSystemEntry renamed(AppendPathNameExtension(Path(), "tmp").c_str());
    FileSystemEntry original(m_Data);
    FileSystemEntry* leftover = &original;
    if (renamed.IsOnSameHandlerAs(*this))
    {
        if (m_Data.handler->AtomicMove(m_Data, renamed.m_Data))
        {
            leftover = &renamed;
        }
        else if (!RenameCannotWork(m_Data.lastError))
        {
            DeleteOrReport(destination, true, *this);
            return false;
        }
    }
    else
    {
        m_Data.lastError = kFileSystemErrorCrossDevice;
    }

    if (leftover->Delete(true))
        return true;
    m_Data.lastError = leftover->LastError();
    if (!destination.CopyTo(*this, kRollbackCopy))
        ReportRollbackFailure(*this, destination, destination.Path());
    return false;
}
