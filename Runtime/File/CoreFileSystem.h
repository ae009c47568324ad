#pragma once
// The file operations the core runtime itself needs: the file utilities and
// the console's log folder. The virtual file system sits above the core and
// cannot be linked from it, so it installs its implementation here at
// start-up. Until then, and in programs without it, every operation fails.
// Relative paths are taken from the folder CurrentDirectory names.
#include "Runtime/Utilities/DateTime.h"
#include <string>

class CoreFileSystem
{
public:
    virtual ~CoreFileSystem() {}

    virtual bool Exists(const char* path) = 0;
    // Links are followed.
    virtual bool IsDir(const char* path) = 0;
    virtual bool IsSymLink(const char* path) = 0;
    // One level: the parent must exist.
    virtual bool CreateAsDir(const char* path) = 0;
    // An empty file; an existing one is emptied.
    virtual bool CreateAsFile(const char* path) = 0;
    // A folder with its contents when recursive; a link is removed as a link.
    virtual bool Delete(const char* path, bool recursive) = 0;
    // Replaces an existing destination, keeping it aside until the move is done.
    virtual bool Move(const char* from, const char* to) = 0;
    // The epoch when the time cannot be read.
    virtual DateTime LastModified(const char* path) = 0;
    // Sets the modification time to now.
    virtual bool Touch(const char* path) = 0;
    // The text a link points to, or the path itself when it is no link.
    virtual bool Target(const char* path, std::string& target) = 0;

    // Absolute paths unchanged, "~" as the home folder, others joined to the
    // current directory.
    virtual std::string ToAbsolute(const char* path) = 0;
    // One folder at the path made absolute: true when a folder is there
    // afterwards, false when a file is; any other failure prints
    // "CreateDirectory '<path>' failed: <reason>" to the console.
    virtual bool CreateDirectory(const char* path) = 0;
    virtual std::string CurrentDirectory() = 0;

    virtual std::string GetApplicationPath() = 0;
    virtual std::string GetApplicationFolder() = 0;
    virtual std::string GetApplicationContentsPath() = 0;
    virtual std::string GetApplicationManagedPath() = 0;
    virtual std::string GetUserAppDataFolder() = 0;
    virtual std::string GetUserAppCacheFolder() = 0;
    virtual std::string GetUserConfigFolder() = 0;
    virtual void SetApplicationPath(const char* path) = 0;
};

CoreFileSystem& GetCoreFileSystem();
// Installs the implementation and returns the previous one (null for none);
// null takes it away again. The installed object must outlive its use.
CoreFileSystem* SetCoreFileSystem(CoreFileSystem* fileSystem);
