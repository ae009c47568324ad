#pragma once
// The interface every file-system handler implements, and the records and
// codes all handlers share. The front end binds a path to a handler in a
// FileEntryData; every later operation on that path is a call of the
// handler's operations with the record. Handlers keep no per-path state:
// what an open file needs lives in the record.
#include "Runtime/Utilities/DateTime.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/NorvoGUID.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <climits>
#include <cstdint>
#include <string>

class FileSystemEntry;
class FileSystemHandler;

// Room for the longest path the system takes and its terminator: longer
// paths are cut to 4095 characters, which no system call would take anyway.
enum
{
    kFileEntryPathCapacity = PATH_MAX
};

// Values of FileEntryData::lastError.
enum FileSystemError
{
    kFileSystemErrorNone = 0,
    kFileSystemErrorNotFound = 1,
    kFileSystemErrorAccessDenied = 9,
    // The paths lie on different handlers or devices; moves fall back to copying.
    kFileSystemErrorCrossDevice = 10,
    kFileSystemErrorUnknown = 14,
    // The handler does not implement the operation; moves fall back to copying.
    kFileSystemErrorNotSupported = 15
};

enum FilePermission
{
    kReadPermission = 0,
    // Creates the file or cuts it to length 0.
    kWritePermission = 1,
    // The disk handler creates a missing file.
    kReadWritePermission = 2,
    // Created when missing; writes go to the end.
    kAppendPermission = 3
};

// Carried to the handler unchanged; no handler acts on it.
enum FileAutoBehavior
{
    kNormalBehavior = 0
};

enum FileOrigin
{
    kBeginning = 1,
    kCurrent = 2,
    kEnd = 3
};

// The values of the flock operations.
enum FileLockMode
{
    kShared = 1,
    kExclusive = 2,
    kNoLock = 8
};

// Bits of an enumeration filter; 0 keeps everything. Every entry is in one of
// four classes (hidden or not, directory or not) and each class has its bit,
// so leaving out all files takes kSkipHiddenFiles | kSkipFiles.
enum FileEnumerationFlag : uint32_t
{
    kEnumerateAll = 0,
    kSkipHiddenFiles = 2,
    kSkipHiddenDirectories = 4,
    kSkipFiles = 8,
    kSkipDirectories = 16,
    // Names that begin with '.'.
    kSkipBlacklisted = 32
};
inline FileEnumerationFlag operator|(FileEnumerationFlag a, FileEnumerationFlag b)
{
    return FileEnumerationFlag(uint32_t(a) | uint32_t(b));
}

enum FileSystemCopyMoveFlags
{
    kReplaceExisting = 1,
    kBackupDestination = 2,
    kRollbackCopy = 4
};

// Copies the text into a path buffer, cut to 4095 characters and terminated.
void CopyPathIntoEntryBuffer(char (&buffer)[kFileEntryPathCapacity], const char* text);

// One path bound to its handler. A copy takes the path and the handlers but
// never the open file, and is bound again by its handler.
struct FileEntryData
{
    char path[kFileEntryPathCapacity];
    // Answers every query and every operation that is not file I/O.
    FileSystemHandler* handler;
    // Performs Open, the reads and writes, Close, Seek, Position, SetLength and Size.
    FileSystemHandler* ioHandler;
    // Per-open data of ioHandler (the disk handler's stream); null when not open.
    void* handlerData;
    int32_t lastError;

    FileEntryData();
    FileEntryData(const FileEntryData& other);
    FileEntryData& operator=(const FileEntryData& other);
    // Lets the handler release its data for the entry; does not close a file.
    ~FileEntryData();
};

// One result of an enumeration. A listing may hold many thousands, so the
// path is held at its own length, not in an entry's buffer.
struct FileEntryInfo
{
    // The enumerated folder, '/', the entry's name.
    std::string path;
    DateTime lastModified;
    bool isDirectory = false;
    bool isSymLink = false;
    bool isHidden = false;

    // Cut to 4095 characters, as an entry's path is.
    void SetPath(const char* text);
};

// Whether an enumeration filter leaves the entry out.
bool IsLeftOutByEnumerationFlags(FileEnumerationFlag flags, const char* name, bool isDirectory, bool isHidden);

// Given the stored bytes a caller asked for, where they lie; what it makes
// of them it keeps in its context.
typedef void (*FileBytesUser)(const uint8_t* bytes, void* context);

// Operations are declared in the order of their slots. Where the base gives
// a body, a handler that does not support the operation inherits it.
class FileSystemHandler
{
public:
    virtual ~FileSystemHandler() {}

    // On success the handler binds the entry to itself and keeps its open
    // file in handlerData.
    virtual bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) = 0;
    virtual bool Read(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    // At the current position, which advances.
    virtual bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Write(FileEntryData& entry, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool Write(FileEntryData& entry, uint64_t size, const void* buffer, uint64_t* bytesWritten) = 0;
    // Releases handlerData and sets it to null.
    virtual bool Close(FileEntryData& entry) = 0;
    virtual bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) = 0;
    // 0 when not open.
    virtual uint64_t Position(FileEntryData& entry) = 0;
    virtual bool SetLength(FileEntryData& entry, uint64_t length) = 0;
    // 0 when the size cannot be read.
    virtual uint64_t Size(FileEntryData& entry) = 0;
    // Sees the path exactly as the caller gave it: before separators are
    // replaced and before it is cut.
    virtual bool CanHandle(const char* path) = 0;
    virtual std::string ToAbsolute(const char* path) = 0;
    virtual bool IsAbsoluteFilePath(const char* path) = 0;
    // Sets handler and ioHandler.
    virtual void InitializeFileEntry(FileEntryData& entry) = 0;
    virtual void DestroyFileEntry(FileEntryData& entry) = 0;
    virtual const char* Name() = 0;
    virtual bool Parent(FileEntryData& entry, std::string& parentPath);
    // Points into the entry's path.
    virtual const char* Filename(FileEntryData& entry);
    virtual bool IsDir(FileEntryData& entry) = 0;
    virtual bool IsHidden(FileEntryData& entry);
    virtual bool IsSymLink(FileEntryData& entry);
    virtual DateTime LastModified(FileEntryData& entry);
    virtual bool IsLocked(FileEntryData& entry);
    virtual bool HasFastHash(FileEntryData& entry, Hash128& hash);
    // Bit 4 is the hidden flag.
    virtual bool SetFlags(FileEntryData& entry, uint32_t bitsToClear, uint32_t bitsToSet);
    virtual bool CreateAsFile(FileEntryData& entry);
    virtual bool CreateAsDir(FileEntryData& entry) = 0;
    virtual bool Delete(FileEntryData& entry, bool recursive) = 0;
    // Deletes recursively and reports success whatever the delete gave.
    virtual bool MoveToTrash(FileEntryData& entry);
    virtual bool Target(FileEntryData& entry, FileSystemEntry& target);
    virtual bool Lock(FileEntryData& entry, FileLockMode mode);
    virtual bool Copy(FileEntryData& from, FileEntryData& to);
    virtual bool AtomicMove(FileEntryData& from, FileEntryData& to);
    virtual NorvoGUID GetAssetGUID(FileEntryData& entry);
    virtual bool MakeLocal(FileEntryData& entry, bool flag);
    // Appends to results, never clearing or reordering what is there; with
    // recursive set also everything below the folder. The context is passed
    // on to the recursive calls.
    virtual bool Enumerate(const char* folder, dynamic_array<FileEntryInfo>& results, bool recursive, void** context,
                           FileEnumerationFlag flags) = 0;
    virtual bool Touch(FileEntryData& entry);
    virtual bool Exists(FileEntryData& entry) = 0;
    // Lends the open entry's bytes [position, position + size) to use where
    // they lie, nothing changing them until it returns; use must not touch
    // the file. False without calling use when the handler keeps no such
    // bytes or they are not all there: the caller reads them instead. Never
    // moves the position.
    virtual bool TryUseInPlace(FileEntryData& entry, uint64_t position, uint64_t size, FileBytesUser use,
                               void* context);
};
