#pragma once
// The local disk through POSIX calls; serves every path. Folders follow this
// platform's layout: data and caches under ~/Library, configuration under
// ~/.config/norvo3d, the player's contents in "Data" beside the executable.
// No folder is created by the getters.
#include "Runtime/File/FileSystem.h"

class LocalFileSystem : public FileSystem
{
public:
    bool CanHandle(const char* path) override;
    bool Exists(const char* path) override;
    bool IsDir(const char* path) override;
    bool IsSymLink(const char* path) override;
    bool CreateAsDir(const char* path) override;
    bool CreateAsFile(const char* path) override;
    bool Delete(const char* path, bool recursive) override;
    bool Move(const char* from, const char* to, int copyMoveFlags) override;
    bool LastModified(const char* path, std::int64_t& secondsSinceEpoch) override;
    bool Touch(const char* path) override;
    bool Target(const char* path, std::string& target) override;

    std::string ToAbsolute(const char* path) override;
    std::string CurrentDirectory() override;
    std::string LastErrorMessage() override;

    std::string GetApplicationPath() override;
    std::string GetApplicationFolder() override;
    std::string GetApplicationContentsPath() override;
    std::string GetApplicationManagedPath() override;
    std::string GetUserAppDataFolder() override;
    std::string GetUserAppCacheFolder() override;
    std::string GetUserConfigFolder() override;
    // Set during start-up, before other threads ask for folders.
    void SetApplicationPath(const char* path) override;

    // HOME, or else the user's password entry; empty when neither is known.
    static std::string GetHomeDirectory();

private:
    std::string m_ApplicationPath;
};
