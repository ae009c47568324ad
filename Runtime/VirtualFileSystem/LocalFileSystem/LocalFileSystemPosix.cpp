/*
 * Carries out the file entry operations with POSIX calls and C streams. Paths go through
 * NativePath, which joins relative ones to the current directory and then finds the disk's letter
 * case, just before they reach the system. Open leaves its FILE pointer in the entry's
 * handlerData, where reading, writing, seeking and locking pick it up until Close clears it; a
 * null there means not open. Questions about size, kind or date work on the path alone and need no
 * open stream. Many operations leave their outcome in the entry's lastError, converted from errno
 * or from the stream's error indicator.
 */
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemPosix.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/CaseFoldingPathLookup.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/VisitedFolders.h"
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
    // The disk keeps no hidden flag of its own: a dot-name hides an entry, and
    // the flag set through SetFlags is kept in this extended attribute.
    const char* const kHiddenAttribute = "user.norvo.hidden";
    // The one bit of the SetFlags masks that has an effect on this disk.
    const uint32_t kHiddenFlag = 4;

    // "." and ".." name folders and hide nothing, while ".git" does.
    bool IsDotName(const std::string& name)
    {
        return name.size() > 1 && name[0] == '.' && name != "..";
    }

    // The last component, trailing separators aside.
    std::string LastComponent(const char* path)
    {
        // "/a/b//" gives "b". The root "/" keeps its slash through the loop and then gives an
        // empty name.
        std::string name(path);
        while (name.size() > 1 && name.back() == '/')
            name.pop_back();
        const size_t slash = name.rfind('/');
        return slash == std::string::npos ? name : name.substr(slash + 1);
    }

    // False when absent or when the disk keeps no attributes.
    bool HasHiddenAttribute(const std::string& nativePath)
    {
        // A size of 0 asks for the value's length without fetching it, so the attribute's presence
        // is what counts and not its content.
        return getxattr(nativePath.c_str(), kHiddenAttribute, nullptr, 0) >= 0;
    }

    bool WriteHiddenAttribute(const std::string& nativePath, bool hidden)
    {
        // Flags of 0 let setxattr create or replace. Removal also succeeds when the attribute is
        // already gone (ENODATA) or the disk keeps none (ENOTSUP), because the entry is unmarked
        // either way; marking on such a disk fails.
        if (hidden)
            return setxattr(nativePath.c_str(), kHiddenAttribute, "1", 1, 0) == 0;
        return removexattr(nativePath.c_str(), kHiddenAttribute) == 0 || errno == ENODATA || errno == ENOTSUP;
    }

    FILE* Stream(const FileEntryData& entry)
    {
        return static_cast<FILE*>(entry.handlerData);
    }

    // To be called straight after the failing call, before another library call can change errno.
    int32_t MappedErrno()
    {
        return LocalFileSystemPosix::ConvertErrnoToFileSystemError(errno);
    }

    // After a stream read or write the stream's error indicator tells, not errno.
    int32_t StreamError(FILE* stream)
    {
        return ferror(stream) ? kFileSystemErrorAccessDenied : kFileSystemErrorNone;
    }

    DateTime ToDateTime(time_t seconds)
    {
        // Past 2038 too: 48-bit seconds, earlier times as two's complement.
        return DateTime::FromSecondsSinceEpoch(uint64_t(int64_t(seconds)));
    }

    // Process working folder; empty when it cannot be read (removed).
    std::string WorkingFolder()
    {
        // With a null buffer getcwd allocates the result itself, which is why it is freed here.
        char* folder = getcwd(nullptr, 0);
        if (folder == nullptr)
            return std::string();
        std::string result(folder);
        free(folder);
        return result;
    }

    // Fills the optional count and passes the result through, so that the early returns of Read
    // and Write still set the caller's count.
    bool Store(uint64_t* out, uint64_t value, bool result)
    {
        if (out != nullptr)
            *out = value;
        return result;
    }
}

LocalFileSystemPosix::~LocalFileSystemPosix()
{
}

// With current directory "/game", "data/level0" becomes "/game/data/level0" and then
// "/game/Data/Level0" if the disk spells it so. An empty or null path stays empty instead of
// naming the current directory. Without a current directory a relative path is left to the
// process's working folder.
std::string LocalFileSystemPosix::NativePath(const char* path)
{
    std::string full = path != nullptr ? path : "";
    if (!full.empty() && full[0] != '/' && currentDirectory[0] != '\0')
        full = AppendPathName(currentDirectory, full);
    return LookUpPathIgnoringCase(full);
}

// Codes not listed, such as EEXIST or ENOTEMPTY, come out as the unknown error.
int LocalFileSystemPosix::ConvertErrnoToFileSystemError(int error)
{
    switch (error)
    {
        case 0: return kFileSystemErrorNone;
        case EPERM:
        case EACCES: return kFileSystemErrorAccessDenied;
        case ENOENT: return kFileSystemErrorNotFound;
        case EXDEV: return kFileSystemErrorCrossDevice;
        default: return kFileSystemErrorUnknown;
    }
}

bool LocalFileSystemPosix::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior)
{
    // "wb" empties an existing file or creates one, "r+b" keeps the contents but needs the file to
    // exist, and "ab" creates a missing file and sends every write to its end.
    const char* mode;
    switch (permission)
    {
        case kReadPermission: mode = "rb"; break;
        case kWritePermission: mode = "wb"; break;
        case kReadWritePermission: mode = "r+b"; break;
        case kAppendPermission: mode = "ab"; break;
        default: return false;
    }
    const std::string native = NativePath(entry.path);
    FILE* stream = fopen(native.c_str(), mode);
    // Only a missing file is created: retrying any other failure with "w+b"
    // would empty a file that exists but could not be opened for reading.
    if (stream == nullptr && permission == kReadWritePermission && errno == ENOENT)
        stream = fopen(native.c_str(), "w+b");
    // Saved at once, since the seek below may change errno. On success errno says nothing, hence
    // the 0.
    const int openError = stream == nullptr ? errno : 0;
    if (stream != nullptr && permission == kAppendPermission)
        fseeko(stream, 0, SEEK_END);

    // Also set after a failure: the null stream is what makes the other methods treat the entry as
    // not open.
    entry.handlerData = stream;
    entry.handler = this;
    entry.ioHandler = this;
    entry.lastError = ConvertErrnoToFileSystemError(openError);
    return entry.lastError == kFileSystemErrorNone;
}

// Reading up to the end of the file is a success with a smaller count. For a 3-byte file, 10 bytes
// asked at position 0 give 3 and true, and at position 3 give 0 and true; the Read without a
// position returns false in that last case.
bool LocalFileSystemPosix::Read(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    FILE* stream = Stream(entry);
    // A larger position would turn negative as off_t.
    if (stream == nullptr || position > uint64_t(INT64_MAX))
        return Store(bytesRead, 0, false);
    // The indicator stays set until cleared, so an earlier failure would otherwise be reported for
    // this read too.
    clearerr(stream);
    // Always sought, also where the last read ended: the seek drops a byte
    // pushed back into the stream and ends a write, and asking the stream
    // its position would cost the same system call.
    if (fseeko(stream, off_t(position), SEEK_SET) != 0)
    {
        entry.lastError = MappedErrno();
        return Store(bytesRead, 0, false);
    }
    const size_t count = fread(buffer, 1, size_t(size), stream);
    entry.lastError = StreamError(stream);
    return Store(bytesRead, count, entry.lastError == kFileSystemErrorNone);
}

bool LocalFileSystemPosix::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return Store(bytesRead, 0, false);
    clearerr(stream);
    const size_t count = fread(buffer, 1, size_t(size), stream);
    entry.lastError = StreamError(stream);
    // Here a count of 0 returns false, so a loop can end on the result; lastError still tells the
    // end of the file from a failure.
    return Store(bytesRead, count, entry.lastError == kFileSystemErrorNone && count > 0);
}

bool LocalFileSystemPosix::Write(FileEntryData& entry, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr || position > uint64_t(INT64_MAX))
        return Store(bytesWritten, 0, false);
    // The seek also makes the switch from reading to writing, which a C stream requires between
    // the two. A position past the end is allowed, and the gap then reads as zeros.
    if (fseeko(stream, off_t(position), SEEK_SET) != 0)
    {
        entry.lastError = MappedErrno();
        return Store(bytesWritten, 0, false);
    }
    return Write(entry, size, buffer, bytesWritten);
}

bool LocalFileSystemPosix::Write(FileEntryData& entry, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return Store(bytesWritten, 0, false);
    clearerr(stream);
    // The stream buffers, so success means the bytes were accepted. Failures that appear when the
    // buffer is flushed may surface first in Close.
    const size_t count = fwrite(buffer, 1, size_t(size), stream);
    entry.lastError = StreamError(stream);
    return Store(bytesWritten, count, entry.lastError == kFileSystemErrorNone);
}

bool LocalFileSystemPosix::Close(FileEntryData& entry)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return true;
    entry.lastError = kFileSystemErrorNone;
    // Cleared before fclose, because the stream is gone even when fclose fails. A second Close
    // then finds null and returns true.
    entry.handlerData = nullptr;
    if (fclose(stream) == 0)
        return true;
    entry.lastError = MappedErrno();
    return false;
}

bool LocalFileSystemPosix::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return false;
    // Origins other than kCurrent and kEnd count from the start.
    int whence = SEEK_SET;
    if (origin == kCurrent)
        whence = SEEK_CUR;
    else if (origin == kEnd)
        whence = SEEK_END;
    return fseeko(stream, off_t(offset), whence) == 0;
}

uint64_t LocalFileSystemPosix::Position(FileEntryData& entry)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return 0;
    const off_t position = ftello(stream);
    // ftello reports failure as -1, which would become a huge number if converted.
    return position < 0 ? 0 : uint64_t(position);
}

bool LocalFileSystemPosix::SetLength(FileEntryData& entry, uint64_t length)
{
    if (length > uint64_t(INT64_MAX))
        return false;
    // Works on the path, so the entry need not be open, but the file must exist. Lengthening fills
    // the new part with zeros.
    const bool truncated = truncate(NativePath(entry.path).c_str(), off_t(length)) == 0;
    entry.lastError = truncated ? kFileSystemErrorNone : MappedErrno();
    return truncated;
}

// Follows links. A result of 0 stands for an empty file as well as for one that cannot be
// examined.
uint64_t LocalFileSystemPosix::Size(FileEntryData& entry)
{
    struct stat info;
    if (stat(NativePath(entry.path).c_str(), &info) != 0)
        return 0;
    return uint64_t(info.st_size);
}

std::string LocalFileSystemPosix::ToAbsolute(const char* path)
{
    if (path == nullptr)
        path = "";
    if (IsAbsoluteFilePath(path))
        return path;
    // "~/saves" becomes the home folder followed by "/saves". The result keeps the letter case it
    // was given; NativePath does the lookup later.
    if (path[0] == '~')
        return GetHomeDirectoryPath() + (path + 1);
    // An "absolute" path that is still relative would name nothing for sure.
    const std::string base = currentDirectory[0] != '\0' ? std::string(currentDirectory) : WorkingFolder();
    return AppendPathName(base, path);
}

// "/a/b/" gives "/a". A name without a separator, such as "b", returns false and leaves parentPath
// untouched.
bool LocalFileSystemPosix::Parent(FileEntryData& entry, std::string& parentPath)
{
    std::string path = entry.path;
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    parentPath = path.substr(0, slash);
    return true;
}

// Points into the entry's own path, so it holds no longer than that path does. After a trailing
// '/' the name is empty.
const char* LocalFileSystemPosix::Filename(FileEntryData& entry)
{
    if (const char* slash = strrchr(entry.path, '/'))
        return slash + 1;
    return entry.path;
}

// Follows links, so a link to a folder counts as a folder; Delete asks IsSymLink as well to tell
// them apart.
bool LocalFileSystemPosix::IsDir(FileEntryData& entry)
{
    struct stat info;
    return stat(NativePath(entry.path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool LocalFileSystemPosix::IsHidden(FileEntryData& entry)
{
    const std::string path = NativePath(entry.path);
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return false;
    // The dot is looked for in the name as given, which letter case cannot change, while the
    // attribute needs the disk's spelling.
    return IsDotName(LastComponent(entry.path)) || HasHiddenAttribute(path);
}

bool LocalFileSystemPosix::IsSymLink(FileEntryData& entry)
{
    struct stat info;
    // lstat describes the link itself where stat would describe what it leads to.
    return lstat(NativePath(entry.path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

DateTime LocalFileSystemPosix::LastModified(FileEntryData& entry)
{
    struct stat info;
    if (stat(NativePath(entry.path).c_str(), &info) != 0)
        return DateTime();
    return ToDateTime(info.st_mtime);
}

// A folder is locked as soon as something below it is. An entry that does not exist is not locked.
bool LocalFileSystemPosix::IsLocked(FileEntryData& entry)
{
    VisitedFolders visited;
    if (IsDirectoryCreated(entry.path))
        return IsFolderLocked(entry.path, visited);
    if (IsFileCreated(entry.path))
        return IsFileLocked(entry);
    return false;
}

bool LocalFileSystemPosix::IsFolderLocked(const char* path, VisitedFolders& visited)
{
    // The same set travels down the whole recursion, so a link leading back to a folder already
    // entered ends there instead of being followed forever.
    if (!visited.Enter(NativePath(ToAbsolute(path).c_str()).c_str()))
        return false;
    std::set<std::string> contents;
    GetFolderContentsAtPath(path, contents);
    for (const std::string& child : contents)
    {
        FileSystemEntry childEntry(child.c_str());
        // Folders of this disk are searched here, so that each is searched once.
        if (childEntry.Data().handler == this && IsDirectoryCreated(child))
        {
            if (IsFolderLocked(child.c_str(), visited))
                return true;
        }
        else if (IsFileOrDirectoryInUse(child))
        {
            return true;
        }
    }
    return false;
}

bool LocalFileSystemPosix::IsFileLocked(FileEntryData& entry)
{
    // Opening a copy keeps the caller's own stream and lastError as they were.
    FileEntryData probe(entry);
    // A file that cannot be opened counts as locked.
    if (!Open(probe, kReadPermission, kNormalBehavior))
        return true;
    const int descriptor = fileno(Stream(probe));
    // LOCK_NB makes the attempt fail at once instead of waiting. A shared lock held elsewhere is
    // enough to refuse an exclusive one. flock locks belong to the opening and not to the process,
    // so a lock held through this entry's own stream is noticed too.
    const bool exclusive = flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    if (exclusive)
        flock(descriptor, LOCK_UN | LOCK_NB);
    Close(probe);
    return !exclusive;
}

bool LocalFileSystemPosix::SetFlags(FileEntryData& entry, uint32_t bitsToClear, uint32_t bitsToSet)
{
    const std::string path = NativePath(entry.path);
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return false;
    const bool wasMarked = HasHiddenAttribute(path);
    // A bit in both masks ends up set, as setting is applied last. The attribute is written only
    // when its state changes, so a request that changes nothing also succeeds on a disk without
    // attributes.
    bool marked = wasMarked && (bitsToClear & kHiddenFlag) == 0;
    marked = marked || (bitsToSet & kHiddenFlag) != 0;
    if (marked != wasMarked && !WriteHiddenAttribute(path, marked))
        return false;
    // Asked to unhide, a dot-name still hides the entry.
    return marked || (bitsToClear & kHiddenFlag) == 0 || !IsDotName(LastComponent(entry.path));
}

bool LocalFileSystemPosix::CreateAsFile(FileEntryData& entry)
{
    // Mode "w" empties a file that already exists. The stream is closed again at once, so the
    // entry is not left open.
    FILE* stream = fopen(NativePath(entry.path).c_str(), "w");
    if (stream == nullptr)
    {
        entry.lastError = MappedErrno();
        return false;
    }
    fclose(stream);
    entry.lastError = kFileSystemErrorNone;
    return true;
}

bool LocalFileSystemPosix::CreateAsDir(FileEntryData& entry)
{
    // Makes the last component only, so its parent must exist. A folder already there in another
    // letter case makes this fail, because NativePath leads to it.
    const bool created = mkdir(NativePath(entry.path).c_str(), 0755) == 0;
    entry.lastError = created ? kFileSystemErrorNone : MappedErrno();
    return created;
}

bool LocalFileSystemPosix::Delete(FileEntryData& entry, bool recursive)
{
    if (IsDir(entry))
    {
        // IsDir follows links, so a link to a folder arrives here as well. It must lose just the
        // link, never the contents of the folder behind it.
        const bool isLink = IsSymLink(entry);
        if (recursive && !isLink)
        {
            // The names are gathered first, without recursion, so nothing is removed while the
            // folder is being read. Each child then deletes its own contents.
            dynamic_array<FileEntryInfo> contents(kMemDynamicArray);
            Enumerate(entry.path, contents, false, nullptr, kEnumerateAll);
            for (const FileEntryInfo& record : contents)
            {
                FileSystemEntry child(record.path.c_str());
                child.Delete(true);
            }
        }
        if (!isLink)
        {
            // rmdir refuses a folder that still holds something, so a child that could not be
            // deleted shows up here as failure.
            const bool removed = rmdir(NativePath(entry.path).c_str()) == 0;
            entry.lastError = removed ? kFileSystemErrorNone : MappedErrno();
            return removed;
        }
    }
    const bool removed = unlink(NativePath(entry.path).c_str()) == 0;
    entry.lastError = removed ? kFileSystemErrorNone : MappedErrno();
    return removed;
}

bool LocalFileSystemPosix::Target(FileEntryData& entry, FileSystemEntry& target)
{
    // An entry that is no link is its own target.
    if (!IsSymLink(entry))
    {
        target.Set(entry.path);
        return true;
    }
    char buffer[kFileEntryPathCapacity];
    const ssize_t length = readlink(NativePath(entry.path).c_str(), buffer, sizeof(buffer));
    // readlink adds no terminator and cuts silently. A length equal to the buffer's size may be a
    // cut path and leaves no room for the '\0', so it is refused.
    if (length < 0 || size_t(length) >= sizeof(buffer))
        return false;
    buffer[length] = '\0';
    target.Set(buffer);
    return true;
}

bool LocalFileSystemPosix::Lock(FileEntryData& entry, FileLockMode mode)
{
    // Unlocking also closes the stream, because the lock lives only as long as the file stays
    // open.
    if (mode == kNoLock)
    {
        FILE* stream = Stream(entry);
        if (stream == nullptr || flock(fileno(stream), LOCK_UN) != 0)
            return false;
        return Close(entry);
    }
    // Opening for reading and writing creates a missing file, so a lock can be taken on a name
    // that does not exist yet.
    if (Stream(entry) == nullptr && !Open(entry, kReadWritePermission, kNormalBehavior))
        return false;
    // The mode's number is handed to flock as it is, so the values of FileLockMode must equal the
    // system's LOCK_ constants. If another holder is in the way, the call returns at once and the
    // entry is closed.
    if (flock(fileno(Stream(entry)), int(mode) | LOCK_NB) == 0)
        return true;
    Close(entry);
    return false;
}

bool LocalFileSystemPosix::Copy(FileEntryData& from, FileEntryData& to)
{
    FileAccessor source;
    FileAccessor destination;
    if (!source.Open(from.path, kReadPermission, kNormalBehavior) ||
        !destination.Open(to.path, kWritePermission, kNormalBehavior))
        return false;
    const uint64_t size = source.Size();
    if (size == 0)
        return true;
    // A file of 150000 bytes is copied in pieces of 65536, 65536 and 18928; the last read still
    // asks for a full piece and gets what is left. Small files need a buffer of just their own
    // size.
    const uint64_t chunk = size < 65536 ? size : 65536;
    void* buffer = NORVO_MALLOC(kMemTempAlloc, size_t(chunk));
    uint64_t total = 0;
    bool copied = true;
    while (total < size)
    {
        uint64_t bytesRead = 0;
        uint64_t bytesWritten = 0;
        // A read that gives nothing before the measured size never ends the copy otherwise.
        if (!source.Read(chunk, buffer, &bytesRead) || bytesRead == 0)
        {
            destination.Close();
            copied = false;
            break;
        }
        if (!destination.Write(bytesRead, buffer, &bytesWritten))
        {
            copied = false;
            break;
        }
        total += bytesWritten;
    }
    NORVO_FREE(kMemTempAlloc, buffer);
    // Closing is part of the copy, since buffered bytes may fail to reach the disk only then.
    return copied && destination.Close();
}

bool LocalFileSystemPosix::AtomicMove(FileEntryData& from, FileEntryData& to)
{
    const std::string source = NativePath(ToAbsolute(from.path).c_str());
    const std::string writtenDestination = ToAbsolute(to.path);
    std::string destination = NativePath(writtenDestination.c_str());
    // Renaming to another letter case of the same name: the lookup finds the
    // source itself, but the new spelling is what is asked for.
    if (destination == source)
        destination = writtenDestination;
    // The outcome is judged by errno alone, and a successful rename does not reset it, so an older
    // error would otherwise be taken for this call's. A move between disks gives the cross-device
    // error.
    errno = 0;
    rename(source.c_str(), destination.c_str());
    from.lastError = MappedErrno();
    return from.lastError == kFileSystemErrorNone;
}

bool LocalFileSystemPosix::Enumerate(const char* folder, dynamic_array<FileEntryInfo>& results, bool recursive,
                                     void** context, FileEnumerationFlag flags)
{
    // The native spelling is used for disk access only. The paths in results start with the folder
    // as the caller wrote it.
    const std::string nativeFolder = NativePath(folder);
    DIR* directory = opendir(nativeFolder.c_str());
    if (directory == nullptr)
        return false;

    // The context carries the walk's entered folders down to the recursive
    // calls; the outermost recursive call owns them.
    void* noContext = nullptr;
    if (context == nullptr)
        context = &noContext;
    VisitedFolders ownVisited;
    VisitedFolders* visited = static_cast<VisitedFolders*>(*context);
    // A nested call finds the set already in the context and so does not start one of its own.
    const bool ownsWalk = recursive && visited == nullptr;
    if (ownsWalk)
    {
        visited = &ownVisited;
        // The starting folder is entered too, otherwise a link back to it would list everything a
        // second time.
        struct stat info;
        if (fstat(dirfd(directory), &info) == 0)
            visited->Enter(info);
        *context = visited;
    }

    std::string prefix = folder != nullptr ? folder : "";
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';

    bool result = true;
    while (const dirent* record = readdir(directory))
    {
        const char* name = record->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        const std::string path = prefix + name;
        FileEntryInfo info;
        info.SetPath(path.c_str());
        const bool pathFits = path.size() < kFileEntryPathCapacity;
        struct stat status;
        // A dangling link (or an entry removed meanwhile) has no attributes.
        const bool hasStatus = fstatat(dirfd(directory), name, &status, 0) == 0;
        // After a failed fstatat status holds nothing usable, so every use of it depends on
        // hasStatus. A link to a folder counts as a directory here and is searched, which is why
        // the walk has to remember where it has been.
        info.isDirectory = hasStatus && S_ISDIR(status.st_mode);
        info.isSymLink = hasStatus && S_ISLNK(status.st_mode);
        info.lastModified = hasStatus ? ToDateTime(status.st_mtime) : DateTime();
        info.isHidden = IsDotName(name) || (hasStatus && HasHiddenAttribute(nativeFolder + "/" + name));
        // A folder left out by the flags is not searched either, as the recursion comes after this
        // point.
        if (IsLeftOutByEnumerationFlags(flags, name, info.isDirectory, info.isHidden))
            continue;
        // Added before the recursion, so a folder precedes its contents in results.
        results.push_back(info);
        // A cut path would name another folder.
        if (info.isDirectory && recursive && pathFits && visited->Enter(status) &&
            !Enumerate(info.path.c_str(), results, recursive, context, flags))
        {
            result = false;
            break;
        }
    }
    closedir(directory);
    // The set is a local of this call, so the caller's pointer to it must not outlive the return.
    if (ownsWalk)
        *context = nullptr;
    return result;
}

bool LocalFileSystemPosix::Touch(FileEntryData& entry)
{
    // Null times set both access and modification to now. A missing file is not created.
    const bool touched = utimensat(AT_FDCWD, NativePath(entry.path).c_str(), nullptr, 0) == 0;
    entry.lastError = touched ? kFileSystemErrorNone : MappedErrno();
    return touched;
}

bool LocalFileSystemPosix::Exists(FileEntryData& entry)
{
    // Follows links, so a dangling link does not exist here although the path lookup finds its
    // name.
    return access(NativePath(entry.path).c_str(), F_OK) == 0;
}

std::string LocalFileSystemPosix::GetApplicationPath()
{
    return applicationPath;
}

std::string LocalFileSystemPosix::GetApplicationFolder()
{
    return DeleteLastPathNameComponent(GetApplicationPath());
}

std::string LocalFileSystemPosix::GetApplicationManagedPath()
{
    return AppendPathName(GetApplicationContentsPath(), "Managed");
}

// With application path "/opt/game/run" the folder is "/opt/game", the contents are in
// "/opt/game/Data" and the managed part in "/opt/game/Data/Managed".
std::string LocalFileSystemPosix::GetApplicationContentsPath()
{
    return AppendPathName(GetApplicationFolder(), "Data");
}

std::string LocalFileSystemPosix::GetUserAppCacheFolder()
{
    const std::string data = GetUserAppDataFolder();
    // Without a data folder the answer stays empty; joining would yield a relative "Caches" in
    // whatever folder is current.
    if (data.empty())
        return data;
    const std::string caches = AppendPathName(data, "Caches");
    CreateDirectory(caches);
    return caches;
}

std::string LocalFileSystemPosix::GetUserAppDataFolder()
{
    return GetUserConfigFolder();
}

std::string LocalFileSystemPosix::GetUserConfigFolder()
{
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return std::string();
    const std::string folder = AppendPathName(home, ".config/norvo3d");
    if (!IsDirectoryCreated(folder))
    {
        printf_console("Creating user config folder: %s\n", folder.c_str());
        // Mode 0700 keeps the settings to the user who owns them.
        mkdir(NativePath(folder.c_str()).c_str(), 0700);
    }
    return folder;
}

// Found once and then kept, so a later change of HOME is not seen here, whereas
// GetUserConfigFolder reads HOME on each call. The mutex covers both the search and the copy
// returned. An empty result is not kept as final, and the next call searches again.
std::string LocalFileSystemPosix::GetHomeDirectoryPath()
{
    Mutex::AutoLock lock(m_HomeDirectoryMutex);
    if (!m_HomeDirectory.empty())
        return m_HomeDirectory;
    if (const char* home = getenv("HOME"))
    {
        m_HomeDirectory = home;
        return m_HomeDirectory;
    }
    char buffer[4096];
    passwd record;
    // The strings of record lie in the local buffer, so the folder is copied into the member
    // before the function returns. A null found with a result of 0 means the user has no entry.
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &record, buffer, sizeof(buffer), &found) == 0 && found != nullptr && found->pw_dir != nullptr)
        m_HomeDirectory = found->pw_dir;
    return m_HomeDirectory;
}
