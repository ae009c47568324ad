/*
 * Carries out file operations on the local disk and works out the folders the player uses, on top
 * of the POSIX handler. Paths from entries are made native or absolute before they reach a system
 * call, and a refused operation comes back as false. The application folders build on one another,
 * so a change to GetApplicationPath moves the others with it. The two user folders hang off the
 * home directory instead.
 */
#include "PlatformDependent/OSX/LocalFileSystemOSX.h"
#include "Platform/Foundation/MainBundle.h"
#include "Platform/Foundation/PlatformString.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    const char* const kAuthoringCacheFolder = "com.norvo3d.Editor";
    const size_t kMaxNameLength = 255;
}

bool LocalFileSystemOSX::CreateAsFile(FileEntryData& entry)
{
    const std::string path(entry.path);
    const std::string parent = ToAbsolute(DeleteLastPathNameComponent(path).c_str());
    struct stat info;
    // stat follows links, so a link to a folder serves as the parent too.
    if (stat(NativePath(parent.c_str()).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    const std::string name = GetLastPathNameComponent(path);
    if (PlatformString::FromUTF8(name.data(), name.size()).Length() >= kMaxNameLength)
    {
        AssertString("str.length >= 255");
        return false;
    }
    // O_EXCL makes the existence check and the creation one step, so an entry already under that
    // name, even a dangling link, makes open fail and is left untouched.
    const int descriptor = open(AppendPathName(NativePath(parent.c_str()), name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (descriptor < 0)
        return false;
    close(descriptor);
    return true;
}

bool LocalFileSystemOSX::MoveToTrash(FileEntryData& entry)
{
    return Delete(entry, false);
}

bool LocalFileSystemOSX::Target(FileEntryData& entry, FileSystemEntry& target)
{
    char resolved[PATH_MAX];
    const std::string path = NativePath(entry.path);
    // Links are resolved as far as the path exists; a missing entry keeps its path.
    if (realpath(path.c_str(), resolved) != nullptr)
        target.Set(resolved);
    else
        target.Set(entry.path);
    // True comes back for a missing entry as well, so a caller cannot take it as proof that the
    // entry exists.
    return true;
}

bool LocalFileSystemOSX::Copy(FileEntryData& from, FileEntryData& to)
{
    const std::string source = NativePath(ToAbsolute(from.path).c_str());
    const std::string destination = ToAbsolute(to.path);
    char resolved[PATH_MAX];
    // Resolving first makes a linked folder copy as a folder; copy_symlinks would otherwise
    // reproduce the link itself. A missing source ends here, before the destination is looked at.
    if (realpath(source.c_str(), resolved) == nullptr)
        return false;
    std::error_code error;
    // symlink_status looks at the link and not at what it points to, so a dangling link at the
    // destination also counts as taken.
    if (std::filesystem::exists(std::filesystem::symlink_status(destination, error)))
        return false;
    // Links inside the tree stay links. The error_code overload reports a failure through error
    // instead of throwing.
    std::filesystem::copy(resolved, destination,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, error);
    return !error;
}

std::string LocalFileSystemOSX::GetApplicationPath()
{
    if (applicationPath[0] != '\0')
        return applicationPath;
    return MainBundle::Get().GetPath();
}

std::string LocalFileSystemOSX::GetApplicationFolder()
{
    // "/Applications/Game.app" gives "/Applications", and "/Game.app" gives "/".
    return DeleteLastPathNameComponent(GetApplicationPath());
}

std::string LocalFileSystemOSX::GetApplicationContentsPath()
{
    return AppendPathName(GetApplicationPath(), "Contents");
}

std::string LocalFileSystemOSX::GetApplicationManagedPath()
{
    return AppendPathName(GetApplicationContentsPath(), "Frameworks/Managed");
}

std::string LocalFileSystemOSX::GetUserAppDataFolder()
{
    const std::string home = GetHomeDirectoryPath();
    // Without a home directory the result is empty, not a path that lacks its first part.
    return home.empty() ? home : AppendPathName(home, "Library/Norvo");
}

std::string LocalFileSystemOSX::GetUserAppCacheFolder()
{
    const std::string home = GetHomeDirectoryPath();
    return home.empty() ? home : AppendPathName(home, std::string("Library/Caches/") + kAuthoringCacheFolder);
}

std::string LocalFileSystemOSX::LastErrorMessage()
{
    char text[2048];
    // The GNU strerror_r may return a fixed string and leave the buffer unused, so the text is
    // read through the returned pointer.
    const char* message = strerror_r(errno, text, sizeof(text));
    return std::string(message).substr(0, sizeof(text) - 1);
}

LocalFileSystemHandler* MakeLocalFileSystemOSX()
{
    return NORVO_NEW(LocalFileSystemOSX, kMemFile)();
}
