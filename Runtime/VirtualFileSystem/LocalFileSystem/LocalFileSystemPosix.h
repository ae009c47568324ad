#pragma once
// The local disk through the POSIX file calls: C streams, stat, opendir,
// flock and rename. An open file's stream lives in the entry's handlerData.
// Offsets and sizes are 64-bit throughout.
//
// Every path given to the system is first made the disk's own: a relative
// path is taken from the front end's current directory (the process's
// working folder while none is set), and a path that names nothing as
// written is looked up again ignoring letter case (CaseFoldingPathLookup.h).
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemHandler.h"

struct VisitedFolders;

class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    ~LocalFileSystemPosix() override;

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    // A short read at the end of the file succeeds.
    bool Read(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    // Fails, with no error, when nothing is left to read.
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(FileEntryData& entry, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    // True when nothing is open.
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileEntryData& entry) override;
    // By path, not through the stream.
    bool SetLength(FileEntryData& entry, uint64_t length) override;
    uint64_t Size(FileEntryData& entry) override;
    // A leading '~' becomes the home folder; relative paths are joined to the
    // current directory, or to the working folder while none is set.
    std::string ToAbsolute(const char* path) override;
    // The path before its last '/', trailing separators aside; false when
    // there is none.
    bool Parent(FileEntryData& entry, std::string& parentPath) override;
    const char* Filename(FileEntryData& entry) override;
    bool IsDir(FileEntryData& entry) override;
    // A dot-name, or an entry given the hidden flag (4) through SetFlags;
    // false when the status cannot be read. The listing marks the same.
    bool IsHidden(FileEntryData& entry) override;
    bool IsSymLink(FileEntryData& entry) override;
    DateTime LastModified(FileEntryData& entry) override;
    // A file another holder has locked or that cannot be opened; a folder
    // holding such a file at any depth.
    bool IsLocked(FileEntryData& entry) override;
    // Only the hidden flag (4): cleared when in bitsToClear, then set when in
    // bitsToSet; the other bits change nothing. False for a missing entry,
    // when the disk cannot keep the flag, and when clearing it leaves a
    // dot-name, which stays hidden.
    bool SetFlags(FileEntryData& entry, uint32_t bitsToClear, uint32_t bitsToSet) override;
    // Creates the file or empties an existing one.
    bool CreateAsFile(FileEntryData& entry) override;
    bool CreateAsDir(FileEntryData& entry) override;
    // A link is removed as a link; a folder needs recursive unless empty.
    bool Delete(FileEntryData& entry, bool recursive) override;
    // The link's text as stored, or the entry's own path when it is no link.
    bool Target(FileEntryData& entry, FileSystemEntry& target) override;
    // Never waits: a lock held elsewhere fails at once. The lock keeps the
    // file open in the entry until kNoLock.
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    bool Copy(FileEntryData& from, FileEntryData& to) override;
    bool AtomicMove(FileEntryData& from, FileEntryData& to) override;
    // A folder's records follow its own at once, depth first. A directory is
    // entered once however many links lead to it; a link's record is still
    // listed.
    bool Enumerate(const char* folder, dynamic_array<FileEntryInfo>& results, bool recursive, void** context,
                   FileEnumerationFlag flags) override;
    // Sets the modification time to now. (The file utilities of the core
    // relied on it before the platform's handler exists.)
    bool Touch(FileEntryData& entry) override;
    bool Exists(FileEntryData& entry) override;

    std::string GetApplicationPath() override;
    std::string GetApplicationFolder() override;
    std::string GetApplicationManagedPath() override;
    std::string GetApplicationContentsPath() override;
    std::string GetUserAppCacheFolder() override;
    std::string GetUserAppDataFolder() override;
    // HOME joined with ".config/norvo3d", made when missing; empty without HOME.
    std::string GetUserConfigFolder() override;

    // HOME, or else the user's password entry, read once; empty when neither
    // gives one.
    std::string GetHomeDirectoryPath();
    static int ConvertErrnoToFileSystemError(int error);

    // The path as the system is given it (see the top of this file).
    static std::string NativePath(const char* path);

private:
    bool IsFolderLocked(const char* path, VisitedFolders& visited);
    bool IsFileLocked(FileEntryData& entry);

    Mutex m_HomeDirectoryMutex;
    std::string m_HomeDirectory;
};
