/*
 * Holds what all handlers share: copying paths into bounded buffers, binding and releasing
 * entries, the enumeration filter, and the base class's answers for operations a handler does not
 * offer. An entry that is copied or assigned tells its handler through InitializeFileEntry, and a
 * destroyed one through DestroyFileEntry. The default operations refuse, and many of them leave a
 * not-supported code in the entry for the caller to act on.
 */
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include <cstring>

void CopyPathIntoEntryBuffer(char (&buffer)[kFileEntryPathCapacity], const char* text)
{
    if (text == nullptr)
        text = "";
    // Never reads past the limit, so a long text need not be scanned to its end. The limit counts
    // bytes, so a cut can fall inside a multi-byte character.
    const size_t length = strnlen(text, kFileEntryPathCapacity - 1);
    memcpy(buffer, text, length);
    buffer[length] = '\0';
}

void FileEntryInfo::SetPath(const char* text)
{
    if (text == nullptr)
        text = "";
    // Cut at the same length as an entry's buffer, so an entry made from this path holds it whole.
    path.assign(text, strnlen(text, kFileEntryPathCapacity - 1));
}

FileEntryData::FileEntryData() : handler(nullptr), ioHandler(nullptr), handlerData(nullptr), lastError(kFileSystemErrorNone)
{
    path[0] = '\0';
}

FileEntryData::FileEntryData(const FileEntryData& other)
    : handler(other.handler), ioHandler(other.ioHandler), handlerData(nullptr), lastError(kFileSystemErrorNone)
{
    // The path has to be in place before the handler is called, as the handler receives the entry
    // itself.
    CopyPathIntoEntryBuffer(path, other.path);
    if (handler != nullptr)
        handler->InitializeFileEntry(*this);
}

FileEntryData& FileEntryData::operator=(const FileEntryData& other)
{
    // Going on with the same entry would drop its handlerData and bind it a second time.
    if (this == &other)
        return *this;
    // The old binding is released once the new one is made, as a destroyed
    // entry's is: a handler may count the entries bound to it.
    FileEntryData replaced;
    // Its destructor releases the old handler when this function returns. With one handler on both
    // sides, a count of 1 goes to 2 and back to 1, never touching 0.
    replaced.handler = handler;
    replaced.ioHandler = ioHandler;
    CopyPathIntoEntryBuffer(path, other.path);
    handler = other.handler;
    ioHandler = other.ioHandler;
    handlerData = nullptr;
    lastError = kFileSystemErrorNone;
    if (handler != nullptr)
        handler->InitializeFileEntry(*this);
    return *this;
}

FileEntryData::~FileEntryData()
{
    if (handler != nullptr)
        handler->DestroyFileEntry(*this);
}

bool IsLeftOutByEnumerationFlags(FileEnumerationFlag flags, const char* name, bool isDirectory, bool isHidden)
{
    if (flags == kEnumerateAll)
        return false;
    // Exactly one bit applies to an entry. A hidden file is tested against kSkipHiddenFiles alone,
    // so kSkipFiles by itself does not leave it out.
    uint32_t classBit;
    if (isHidden)
        classBit = isDirectory ? kSkipHiddenDirectories : kSkipHiddenFiles;
    else
        classBit = isDirectory ? kSkipDirectories : kSkipFiles;
    if ((flags & classBit) != 0)
        return true;
    // Judged by the leading dot alone, for files and directories alike, whatever isHidden says.
    return (flags & kSkipBlacklisted) != 0 && name[0] == '.';
}

bool FileSystemHandler::Parent(FileEntryData&, std::string&)
{
    return false;
}

const char* FileSystemHandler::Filename(FileEntryData&)
{
    return nullptr;
}

bool FileSystemHandler::IsHidden(FileEntryData& entry)
{
    entry.lastError = kFileSystemErrorNotSupported;
    return false;
}

bool FileSystemHandler::IsSymLink(FileEntryData& entry)
{
    entry.lastError = kFileSystemErrorNotSupported;
    return false;
}

DateTime FileSystemHandler::LastModified(FileEntryData& entry)
{
    entry.lastError = kFileSystemErrorNotSupported;
    return DateTime();
}

bool FileSystemHandler::IsLocked(FileEntryData& entry)
{
    entry.lastError = kFileSystemErrorNotSupported;
    return false;
}

bool FileSystemHandler::HasFastHash(FileEntryData&, Hash128&)
{
    return false;
}

bool FileSystemHandler::SetFlags(FileEntryData&, uint32_t, uint32_t)
{
    return false;
}

bool FileSystemHandler::CreateAsFile(FileEntryData&)
{
    return false;
}

bool FileSystemHandler::MoveToTrash(FileEntryData& entry)
{
    Delete(entry, true);
    return true;
}

bool FileSystemHandler::Target(FileEntryData& entry, FileSystemEntry&)
{
    entry.lastError = kFileSystemErrorNotSupported;
    return false;
}

bool FileSystemHandler::Lock(FileEntryData& entry, FileLockMode)
{
    entry.lastError = kFileSystemErrorNotSupported;
    return false;
}

bool FileSystemHandler::Copy(FileEntryData& from, FileEntryData&)
{
    from.lastError = kFileSystemErrorNotSupported;
    return false;
}

bool FileSystemHandler::AtomicMove(FileEntryData& from, FileEntryData&)
{
    // This code matters to FileSystemEntry::Move: it is one of the two after which the move goes
    // on by copying, while another code would make it fail.
    from.lastError = kFileSystemErrorNotSupported;
    return false;
}

NorvoGUID FileSystemHandler::GetAssetGUID(FileEntryData&)
{
    return NorvoGUID();
}

bool FileSystemHandler::MakeLocal(FileEntryData& entry, bool)
{
    entry.lastError = kFileSystemErrorNotSupported;
    return false;
}

bool FileSystemHandler::Touch(FileEntryData& entry)
{
    entry.lastError = kFileSystemErrorNotSupported;
    return false;
}

bool FileSystemHandler::TryUseInPlace(FileEntryData&, uint64_t, uint64_t, FileBytesUser, void*)
{
    return false;
}
