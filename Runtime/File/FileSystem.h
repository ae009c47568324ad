#pragma once
// The process's file system: operations on paths and the well-known folders,
// on which the file utilities build. Until something else is installed the
// local disk serves every path; the virtual file system installs its front
// end at start-up with SetFileSystem, so the core never links against it.
#include <cstdint>
#include <string>

enum FileSystemCopyMoveFlags
{
    kReplaceExisting = 1,
    // A move replaces an existing destination (keeping it aside until the move is done).
    kBackupDestination = 2,
    kRollbackCopy = 4
};

class FileSystem
{
public:
    virtual ~FileSystem() {}

    // Whether this file system serves the path; every operation on a path it
    // does not serve fails.
    virtual bool CanHandle(const char* path) = 0;

    virtual bool Exists(const char* path) = 0;
    // Links are followed.
    virtual bool IsDir(const char* path) = 0;
    virtual bool IsSymLink(const char* path) = 0;
    // One level: the parent must exist.
    virtual bool CreateAsDir(const char* path) = 0;
    // An empty file.
    virtual bool CreateAsFile(const char* path) = 0;
    // A folder with its contents when recursive; a link is removed as a link.
    virtual bool Delete(const char* path, bool recursive) = 0;
    // copyMoveFlags from FileSystemCopyMoveFlags; without a replacing flag an
    // existing destination makes the move fail.
    virtual bool Move(const char* from, const char* to, int copyMoveFlags) = 0;
    // Seconds since 1970-01-01T00:00:00 UTC, negative before.
    virtual bool LastModified(const char* path, std::int64_t& secondsSinceEpoch) = 0;
    // Sets the modification time to now.
    virtual bool Touch(const char* path) = 0;
    // The text a link points to, or the path itself when it is no link.
    virtual bool Target(const char* path, std::string& target) = 0;

    // Absolute paths unchanged, "~" as the home folder, others joined to the
    // current directory.
    virtual std::string ToAbsolute(const char* path) = 0;
    virtual std::string CurrentDirectory() = 0;
    // The system's text for the calling thread's last failed operation.
    virtual std::string LastErrorMessage() = 0;

    virtual std::string GetApplicationPath() = 0;
    virtual std::string GetApplicationFolder() = 0;
    virtual std::string GetApplicationContentsPath() = 0;
    virtual std::string GetApplicationManagedPath() = 0;
    virtual std::string GetUserAppDataFolder() = 0;
    virtual std::string GetUserAppCacheFolder() = 0;
    virtual std::string GetUserConfigFolder() = 0;
    virtual void SetApplicationPath(const char* path) = 0;
};

FileSystem& GetFileSystem();
// Installs the process's file system and returns the previous one; null
// brings back the local disk. The installed object must outlive its use.
FileSystem* SetFileSystem(FileSystem* fileSystem);
// The local disk, whatever is installed.
FileSystem& GetLocalFileSystem();
