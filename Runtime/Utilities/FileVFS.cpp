/*
 * Implements the File class and the free path functions on top of the virtual file system. A File
 * owns a heap copy of its entry and an accessor; OpenFileSystemEntry creates both, Close frees
 * them, and m_Position follows the reads and writes in between. ReadBufferFromFile and
 * ReadStringFromFile share ReadWholeFile and hand over a result only when the whole file arrived.
 * The functions at the end list folders and raise the process's limit on open files.
 */
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <algorithm>
#include <cerrno>
#include <sys/resource.h>

namespace
{
    const int kOpenAttemptsWithRetry = 5;
    const double kSecondsBetweenOpenAttempts = 0.2;

    // Failing to open and failing to read are kept apart because the callers treat them
    // differently: the first leaves the caller's old content alone, the second empties it.
    enum WholeFileRead
    {
        kNotOpened,
        kNotReadWhole,
        kReadWhole
    };

    // Every byte is about to be overwritten by the read, so the array is not filled first.
    // std::string offers no such choice here and fills the new characters with zeros.
    void SizeTo(dynamic_array<uint8_t>& output, size_t size) { output.resize_uninitialized(size); }
    void SizeTo(std::string& output, size_t size) { output.resize(size); }

    // The size is checked against what the output can hold before anything
    // is allocated: cut to fewer bits, a 4 GiB + 10 byte file would seem to
    // be 10 bytes long.
    template<class Output>
    WholeFileRead ReadWholeFile(Output& output, const std::string& path)
    {
        FileSystemEntry entry(path.c_str());
        const uint64_t size = entry.Size();
        FileAccessor accessor;
        if (!accessor.Open(entry, kReadPermission))
            return kNotOpened;
        bool whole = false;
        if (size <= kMaxWholeFileReadSize)
            SizeTo(output, size_t(size));
        // Also refused when the memory could not be had.
        if (size <= kMaxWholeFileReadSize && output.size() == size_t(size))
        {
            uint64_t bytesRead = 0;
            // An empty file is complete without a read, and its output has no first element to
            // point at.
            const bool read = size == 0 || accessor.Read(size, &output[0], &bytesRead);
            // A file that shrank after its size was taken gives fewer bytes and counts as not read
            // whole.
            whole = read && bytesRead == size;
        }
        accessor.Close();
        return whole ? kReadWhole : kNotReadWhole;
    }
}

// Null pointers stand for a closed file: reads then give 0 bytes, writes and locks fail, and the
// length is 0.
File::File() : m_Entry(nullptr), m_Accessor(nullptr), m_Position(0)
{
}

File::~File()
{
    Close();
}

bool File::Open(const std::string& path, Permission permission, int behavior)
{
    FileSystemEntry entry(path.c_str());
    return OpenFileSystemEntry(entry.Data(), permission, behavior);
}

bool File::OpenFileSystemEntry(const FileEntryData& entry, Permission permission, int behavior)
{
    NORVO_DELETE(m_Entry, kMemResource);
    NORVO_DELETE(m_Accessor, kMemResource);
    m_Position = 0;
    // A copy of its own, so the File does not depend on how long the caller's entry lives, and so
    // Lock has a lasting place for its state.
    m_Entry = NORVO_NEW(FileEntryData, kMemResource)(entry);
    m_Accessor = NORVO_NEW(FileAccessor, kMemResource)();

    // With kRetry there are five tries and four waits of 0.2 seconds, so a file that stays
    // unavailable holds the calling thread for about 0.8 seconds of sleep.
    const int attempts = (behavior & kRetry) != 0 ? kOpenAttemptsWithRetry : 1;
    FileSystemEntry opened(*m_Entry);
    for (int attempt = 1;; ++attempt)
    {
        if (m_Accessor->Open(opened, permission, kNormalBehavior))
            return true;
        // Leaves before the sleep, so there is no wait after the last try.
        if (attempt == attempts)
            break;
        Thread::Sleep(kSecondsBetweenOpenAttempts);
    }
    // Returns the object to the closed state, so later reads and writes fail quietly instead of
    // using an accessor that did not open.
    Close();
    return false;
}

bool File::Close()
{
    // A lock lives on a descriptor of its own in the entry: released and
    // closed with the file, or it would stay held (and open) until exit.
    if (m_Entry != nullptr && m_Entry->handler != nullptr && m_Entry->handlerData != nullptr)
        m_Entry->handler->Lock(*m_Entry, kNoLock);
    // A File that was never opened also reports true, which lets the destructor call Close in any
    // state.
    bool closed = true;
    if (m_Accessor != nullptr && !m_Accessor->Close())
    {
        closed = false;
        DebugStringToFile(std::string("Closing file ") + m_Entry->path, 0, __FILE__, __LINE__, kLogModeError);
    }
    // Freed last: releasing the lock and the error message above both still need the entry.
    NORVO_DELETE(m_Entry, kMemResource);
    NORVO_DELETE(m_Accessor, kMemResource);
    return closed;
}

// Reads at a given place and leaves m_Position behind the last byte read. Asking for 50 bytes at
// 100 when only 20 are left returns 20 and sets it to 120. The accessor's own result is not passed
// on, so callers must compare the count with what they asked for.
size_t File::Read(uint64_t position, void* buffer, size_t size)
{
    uint64_t bytesRead = 0;
    if (m_Accessor != nullptr)
        m_Accessor->Read(position, size, buffer, &bytesRead);
    m_Position = position + bytesRead;
    return size_t(bytesRead);
}

// Continues where the accessor stands; m_Position is not passed to it but only moves along by the
// bytes read.
size_t File::Read(void* buffer, size_t size)
{
    uint64_t bytesRead = 0;
    if (m_Accessor != nullptr)
        m_Accessor->Read(size, buffer, &bytesRead);
    m_Position += bytesRead;
    return size_t(bytesRead);
}

// A short write counts as a failure, yet the bytes that did get through still move m_Position.
bool File::Write(const void* buffer, size_t size)
{
    uint64_t bytesWritten = 0;
    const bool written = m_Accessor != nullptr && m_Accessor->Write(size, buffer, &bytesWritten);
    m_Position += bytesWritten;
    return written && bytesWritten == size;
}

bool File::Write(uint64_t position, const void* buffer, size_t size)
{
    uint64_t bytesWritten = 0;
    const bool written = m_Accessor != nullptr && m_Accessor->Write(position, size, buffer, &bytesWritten);
    m_Position = position + bytesWritten;
    return written && bytesWritten == size;
}

// Asks the entry's handler, not the accessor. A closed file gives 0, the same as an empty one.
uint64_t File::GetFileLength()
{
    return m_Entry != nullptr && m_Entry->ioHandler != nullptr ? m_Entry->ioHandler->Size(*m_Entry) : 0;
}

bool File::Lock(LockMode mode, bool)
{
    // On the kept entry itself: the lock's open file stays in it until kNoLock.
    return m_Entry != nullptr && m_Entry->handler != nullptr && m_Entry->handler->Lock(*m_Entry, mode);
}

// The working folder belongs to the shared file system and not to a File object, so the change
// applies to all users of relative paths there.
void File::SetCurrentDirectory(const std::string& directory)
{
    GetFileSystem().SetCurrentDirectory(directory.c_str());
}

std::string File::GetCurrentDirectory()
{
    return GetFileSystem().CurrentDirectory();
}

void File::CleanupClass()
{
    GetFileSystem().SetCurrentDirectory("");
}

std::string PathToAbsolutePath(const std::string& path)
{
    return GetFileSystem().ToAbsolute(path.c_str());
}

bool IsAbsoluteFilePath(const std::string& path)
{
    return GetFileSystem().IsAbsoluteFilePath(path.c_str());
}

bool IsDirectoryCreated(const std::string& path)
{
    FileSystemEntry entry(PathToAbsolutePath(path).c_str());
    return entry.FolderExists();
}

bool IsFileCreated(const std::string& path)
{
    FileSystemEntry entry(PathToAbsolutePath(path).c_str());
    return entry.Exists() && !entry.IsDir();
}

// Unlike the two checks above, this passes the path on as given, and a file or a folder will do.
bool IsPathCreated(const std::string& path)
{
    return FileSystemEntry(path.c_str()).Exists();
}

bool IsFileOrDirectoryInUse(const std::string& path)
{
    return FileSystemEntry(path.c_str()).IsLocked();
}

uint64_t GetFileLength(const std::string& path)
{
    return FileSystemEntry(path.c_str()).Size();
}

bool SetFileFlags(const std::string& path, uint32_t bitsToClear, uint32_t bitsToSet)
{
    return FileSystemEntry(path.c_str()).SetFlags(bitsToClear, bitsToSet);
}

bool DeleteFile(const std::string& path)
{
    return GetFileSystem().Delete(path.c_str(), false);
}

bool DeleteFileOrDirectory(const std::string& path)
{
    return GetFileSystem().Delete(path.c_str(), true);
}

// Creates one level only; a missing parent makes it fail. Something already there counts as
// success only if it is a folder.
bool CreateDirectory(const std::string& path)
{
    const std::string absolute = PathToAbsolutePath(path);
    FileSystemEntry entry(absolute.c_str());
    if (entry.Exists())
        return entry.IsDir();
    if (entry.CreateAsDir())
        return true;
    // Fetched before printing, because the console may do file work of its own and replace the
    // last error.
    const std::string reason = GetFileSystem().LastErrorMessage();
    printf_console("CreateDirectory '%s' failed: %s\n", absolute.c_str(), reason.c_str());
    return false;
}

// The parent folder must exist already. The two unnamed numbers have no effect.
bool CreateFile(const std::string& path, int, int)
{
    if (!FileSystemEntry(PathToAbsolutePath(DeleteLastPathNameComponent(path)).c_str()).FolderExists())
        return false;
    return FileSystemEntry(path.c_str()).CreateAsFile();
}

bool MoveReplaceFile(const std::string& from, const std::string& to)
{
    // Folders are turned away before anything is moved. A missing source passes this test and is
    // left to Move.
    if (IsDirectoryCreated(from))
    {
        DebugStringToFile(Format("Path %s is a directory", from.c_str()), 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    FileSystemEntry source(from.c_str());
    FileSystemEntry destination(to.c_str());
    return source.Move(destination, kBackupDestination);
}

// The buffer must hold size bytes. It is all or nothing: 4 bytes at position 8 of a 10-byte file
// give false, though the buffer may already hold the 2 bytes that were there.
bool ReadFromFile(const std::string& path, void* buffer, uint64_t position, uint64_t size)
{
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kReadPermission))
        return false;
    uint64_t bytesRead = 0;
    const bool read = accessor.Read(position, size, buffer, &bytesRead) && bytesRead == size;
    accessor.Close();
    return read;
}

bool ReadBufferFromFile(dynamic_array<uint8_t>& buffer, const std::string& path)
{
    // Uses the buffer's own memory label, so the memory swapped in below is accounted where the
    // caller's was.
    dynamic_array<uint8_t> read(buffer.get_memory_label());
    switch (ReadWholeFile(read, path))
    {
        case kNotOpened:
            return false;
        case kReadWhole:
            buffer.swap(read);
            return true;
        case kNotReadWhole:
            break;
    }
    // The file opened but did not arrive whole: old content is dropped as well, so it cannot be
    // taken for the file's.
    buffer.clear_and_free();
    return false;
}

bool ReadStringFromFile(std::string* text, const std::string& path)
{
    std::string read;
    switch (ReadWholeFile(read, path))
    {
        case kNotOpened:
            return false;
        case kReadWhole:
            text->swap(read);
            return true;
        case kNotReadWhole:
            break;
    }
    // Swapping with an empty temporary also gives up the old memory, which clear() may keep.
    std::string().swap(*text);
    return false;
}

bool WriteBytesToFile(const void* data, uint64_t length, const std::string& path)
{
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kWritePermission))
        return false;
    uint64_t bytesWritten = 0;
    const bool written = accessor.Write(length, data, &bytesWritten) && bytesWritten == length;
    const int writeError = errno;
    // Buffered bytes meet a full disk only when the file is closed.
    const bool closed = accessor.Close();
    // Close may have changed errno, so the cause of the failed write is put back. When only the
    // close failed, its own errno stays.
    if (!written)
        errno = writeError;
    return written && closed;
}

// Adds the direct children to contents without clearing it first, so several folders can be
// gathered in one set; equal paths are kept once.
bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& contents)
{
    FileSystemEntry folder(path.c_str());
    dynamic_array<FileEntryInfo> records(kMemDynamicArray);
    GetFileSystem().Enumerate(folder.Path(), records, false, kEnumerateAll);
    for (const FileEntryInfo& record : records)
        contents.insert(record.path);
    return true;
}

bool GetDeepFolderContentsAtPath(const std::string& path, std::set<std::string>& contents)
{
    dynamic_array<FileEntryInfo> records(kMemDynamicArray);
    // The true asks for the subfolders as well, the one difference in the listing from
    // GetFolderContentsAtPath.
    GetFileSystem().Enumerate(path.c_str(), records, true, kEnumerateAll);
    for (const FileEntryInfo& record : records)
        contents.insert(record.path);
    return true;
}

void SetupFileLimits()
{
    // Only the soft limit rises, never past the hard one: a lowered hard
    // limit could not be raised again by this process or its children.
    const rlim_t wanted = 10240;
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
    {
        printf_console("getrlimit() failed with errno=%d\n", errno);
        return;
    }
    // A hard limit of 4096 gives 4096, one of 1048576 gives 10240.
    const rlim_t raised = std::min(wanted, limit.rlim_max);
    // A soft limit that is already high enough is left alone, so this never lowers it.
    if (limit.rlim_cur >= raised)
        return;
    limit.rlim_cur = raised;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        printf_console("setrlimit() failed with errno=%d\n", errno);
}
