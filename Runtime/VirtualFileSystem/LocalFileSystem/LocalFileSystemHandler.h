#pragma once
// What every local disk handler shares: it claims every path, so every path
// no mounted handler takes lands on the disk; and it answers where the
// application and the user's folders are. The application path and the
// front end's current directory live here, written during start-up and
// clean-up only.
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include <string>

class LocalFileSystemHandler : public FileSystemHandler
{
public:
    bool CanHandle(const char* path) override;
    // Absolute paths unchanged, others joined to the current directory.
    std::string ToAbsolute(const char* path) override;
    // Begins with '/'.
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData& entry) override;
    const char* Name() override;
    // False when asked to make local; otherwise whether the entry exists.
    bool MakeLocal(FileEntryData& entry, bool flag) override;

    virtual std::string GetApplicationPath() = 0;
    virtual std::string GetApplicationFolder() = 0;
    virtual std::string GetApplicationManagedPath();
    virtual std::string GetApplicationContentsPath();
    virtual std::string GetUserAppCacheFolder();
    virtual std::string GetUserAppDataFolder();
    virtual std::string GetUserConfigFolder();
    virtual std::string LastErrorMessage();
    virtual int LastError();

    // Both cut to 1039 characters.
    static void SetApplicationPath(const char* path);
    static const char* CurrentDirectory();
    // Returns the previous one.
    static std::string SetCurrentDirectory(const char* directory);

    static char applicationPath[kFileEntryPathCapacity];
    static char currentDirectory[kFileEntryPathCapacity];
};
