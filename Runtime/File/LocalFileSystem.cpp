/*
 * Implements the file operations with POSIX calls and holds the process-wide choice between this
 * disk and an installed file system. Operations pass their outcome through Succeeded, which keeps
 * an error number per thread, so LastErrorMessage must be asked on the same thread before its next
 * operation. The folder getters build names from the executable's path or the home folder without
 * checking the disk.
 */
#include "Runtime/File/LocalFileSystem.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    thread_local int tLastError = 0;

    // Records errno for LastErrorMessage; passes the result through.
    bool Succeeded(bool result)
    {
        // errno is meaningful only right after a failed call; a success clears the stored number.
        tLastError = result ? 0 : errno;
        return result;
    }

    void DeleteFolderContents(LocalFileSystem& local, const std::string& folder)
    {
        // A folder that cannot be opened is skipped; if it has contents, the caller's rmdir then
        // fails and records the reason.
        DIR* directory = opendir(folder.c_str());
        if (directory == nullptr)
            return;
        while (dirent* record = readdir(directory))
        {
            // Following these two would recurse into the folder itself and its parent.
            if (strcmp(record->d_name, ".") == 0 || strcmp(record->d_name, "..") == 0)
                continue;
            // A child that stays makes the folder's own removal fail.
            local.Delete(AppendPathName(folder, record->d_name).c_str(), true);
        }
        closedir(directory);
    }

    // Raw static storage aligned for the object built in it, so no destructor is registered and no
    // heap memory is needed.
    alignas(LocalFileSystem) unsigned char gLocalStorage[sizeof(LocalFileSystem)];
    std::atomic<FileSystem*> gInstalled{nullptr};
}

FileSystem& GetLocalFileSystem()
{
    // Never destroyed: logging may reach the disk during static destruction.
    static LocalFileSystem* local = new (gLocalStorage) LocalFileSystem();
    return *local;
}

FileSystem& GetFileSystem()
{
    FileSystem* installed = gInstalled.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : GetLocalFileSystem();
}

FileSystem* SetFileSystem(FileSystem* fileSystem)
{
    // Returns null when the local disk was serving by default.
    return gInstalled.exchange(fileSystem, std::memory_order_acq_rel);
}

bool LocalFileSystem::CanHandle(const char*)
{
    return true;
}

bool LocalFileSystem::Exists(const char* path)
{
    // access follows links, so a link whose target is gone does not exist here, though IsSymLink
    // still finds it.
    return Succeeded(access(path, F_OK) == 0);
}

bool LocalFileSystem::IsDir(const char* path)
{
    struct stat info;
    // A plain file gives false with no error recorded, since only the outcome of stat is passed
    // on.
    return Succeeded(stat(path, &info) == 0) && S_ISDIR(info.st_mode);
}

bool LocalFileSystem::IsSymLink(const char* path)
{
    struct stat info;
    return Succeeded(lstat(path, &info) == 0) && S_ISLNK(info.st_mode);
}

bool LocalFileSystem::CreateAsDir(const char* path)
{
    return Succeeded(mkdir(path, 0755) == 0);
}

bool LocalFileSystem::CreateAsFile(const char* path)
{
    // O_CLOEXEC keeps the descriptor from leaking into programs started by another thread.
    const int descriptor = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (!Succeeded(descriptor >= 0))
        return false;
    return Succeeded(close(descriptor) == 0);
}

bool LocalFileSystem::Delete(const char* path, bool recursive)
{
    // Asked first because IsDir follows links: otherwise a recursive delete of a link to a folder
    // would empty the target.
    const bool isLink = IsSymLink(path);
    if (!isLink && IsDir(path))
    {
        if (recursive)
            DeleteFolderContents(*this, path);
        // Fails on a folder that still has contents, which covers both a non-recursive call and a
        // child that could not be removed. Its result overwrites errors recorded for children.
        return Succeeded(rmdir(path) == 0);
    }
    return Succeeded(unlink(path) == 0);
}

bool LocalFileSystem::Move(const char* from, const char* to, int copyMoveFlags)
{
    // kRollbackCopy alone does not permit replacing: 4 & (1 | 2) is 0.
    const bool replaces = (copyMoveFlags & (kReplaceExisting | kBackupDestination)) != 0;
    // A move that only changes letter case names the same entry on a
    // case-blind disk; it is never a move onto something else.
    if (!replaces && strcasecmp(from, to) != 0 && access(to, F_OK) == 0)
    {
        // Set by hand, since access has just succeeded and errno describes no failure.
        tLastError = EEXIST;
        return false;
    }
    // rename replaces an existing file in one step but does not cross mounted file systems; such a
    // move fails.
    return Succeeded(rename(from, to) == 0);
}

bool LocalFileSystem::LastModified(const char* path, std::int64_t& secondsSinceEpoch)
{
    struct stat info;
    if (!Succeeded(stat(path, &info) == 0))
        return false;
    secondsSinceEpoch = std::int64_t(info.st_mtime);
    return true;
}

bool LocalFileSystem::Touch(const char* path)
{
    // Null times mean now, for the access time as well as the modification time.
    return Succeeded(utimensat(AT_FDCWD, path, nullptr, 0) == 0);
}

bool LocalFileSystem::Target(const char* path, std::string& target)
{
    if (!IsSymLink(path))
    {
        target = path;
        return true;
    }
    char buffer[1024];
    const ssize_t length = readlink(path, buffer, sizeof(buffer));
    // readlink cuts long text silently and adds no terminator, so a full buffer counts as cut:
    // 1023 bytes are accepted, 1024 refused.
    if (!Succeeded(length >= 0) || size_t(length) >= sizeof(buffer))
        return false;
    target.assign(buffer, size_t(length));
    return true;
}

std::string LocalFileSystem::ToAbsolute(const char* path)
{
    if (path[0] == '/')
        return path;
    if (path[0] == '~')
        return GetHomeDirectory() + (path + 1);
    return AppendPathName(CurrentDirectory(), path);
}

std::string LocalFileSystem::CurrentDirectory()
{
    // With a null buffer getcwd allocates one of the needed size, which must be released with
    // free.
    char* folder = getcwd(nullptr, 0);
    if (!Succeeded(folder != nullptr))
        return std::string();
    std::string result(folder);
    free(folder);
    return result;
}

std::string LocalFileSystem::LastErrorMessage()
{
    char buffer[256];
    // This form of strerror_r may return a pointer to fixed text and leave the buffer unused, so
    // its result is what counts.
    return strerror_r(tLastError, buffer, sizeof(buffer));
}

std::string LocalFileSystem::GetApplicationPath()
{
    // A path given to SetApplicationPath wins over the running executable's own link.
    if (!m_ApplicationPath.empty())
        return m_ApplicationPath;
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
    return length > 0 && size_t(length) < sizeof(buffer) ? std::string(buffer, size_t(length)) : std::string();
}

std::string LocalFileSystem::GetApplicationFolder()
{
    return DeleteLastPathNameComponent(GetApplicationPath());
}

std::string LocalFileSystem::GetApplicationContentsPath()
{
    // With the executable at /opt/game/player this gives /opt/game/Data.
    return AppendPathName(GetApplicationFolder(), "Data");
}

std::string LocalFileSystem::GetApplicationManagedPath()
{
    return AppendPathName(GetApplicationContentsPath(), "Managed");
}

std::string LocalFileSystem::GetUserAppDataFolder()
{
    const std::string home = GetHomeDirectory();
    // An unknown home stays empty; joining would give a relative path that lands in the current
    // directory. The next two getters do the same.
    return home.empty() ? home : AppendPathName(home, "Library/Norvo");
}

std::string LocalFileSystem::GetUserAppCacheFolder()
{
    const std::string home = GetHomeDirectory();
    return home.empty() ? home : AppendPathName(home, "Library/Caches/Norvo");
}

std::string LocalFileSystem::GetUserConfigFolder()
{
    const std::string home = GetHomeDirectory();
    return home.empty() ? home : AppendPathName(home, ".config/norvo3d");
}

void LocalFileSystem::SetApplicationPath(const char* path)
{
    // Null clears the override, so the executable's link is used again.
    m_ApplicationPath = path != nullptr ? path : "";
}

std::string LocalFileSystem::GetHomeDirectory()
{
    if (const char* home = getenv("HOME"))
        return home;
    char buffer[4096];
    passwd entry;
    passwd* found = nullptr;
    // A missing entry is reported as 0 with found left null, so both are tested. pw_dir points
    // into the local buffer and is copied into the returned string.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr && found->pw_dir != nullptr)
        return found->pw_dir;
    return std::string();
}
