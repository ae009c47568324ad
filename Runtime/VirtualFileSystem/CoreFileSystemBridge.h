#pragma once
// Serves the core runtime's file operations (CoreFileSystem) through the
// virtual file system, so that the core's file utilities and its log folder
// reach every handler.
#include "Runtime/File/CoreFileSystem.h"

class CoreFileSystemBridge : public CoreFileSystem
{
public:
    bool Exists(const char* path) override;
    bool IsDir(const char* path) override;
    bool IsSymLink(const char* path) override;
    bool CreateAsDir(const char* path) override;
    bool CreateAsFile(const char* path) override;
    bool Delete(const char* path, bool recursive) override;
    bool Move(const char* from, const char* to) override;
    DateTime LastModified(const char* path) override;
    bool Touch(const char* path) override;
    bool Target(const char* path, std::string& target) override;
    std::string ToAbsolute(const char* path) override;
    bool CreateDirectory(const char* path) override;
    // The folder relative paths are taken from.
    std::string CurrentDirectory() override;
    std::string GetApplicationPath() override;
    std::string GetApplicationFolder() override;
    std::string GetApplicationContentsPath() override;
    std::string GetApplicationManagedPath() override;
    std::string GetUserAppDataFolder() override;
    std::string GetUserAppCacheFolder() override;
    std::string GetUserConfigFolder() override;
    void SetApplicationPath(const char* path) override;
};
