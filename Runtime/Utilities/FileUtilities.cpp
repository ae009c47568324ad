#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/NorvoGUID.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystemEntry.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include <cstdint>

namespace
{
    std::string RandomIdentifierText()
    {
        NorvoGUID guid;
        guid.Init();
        return GUIDToString(guid).c_str();
    }

    std::string ToLowerAscii(std::string text)
    {
        for (char& c : text)
            c = ToLower(c);
        return text;
    }
}

bool CreateAsDirectoryIfNotExists(const std::string& path)
{
    const FileSystemEntry entry(path);
    return entry.Exists() ? entry.IsDir() : entry.CreateAsDir();
}

bool CreateAsFileIfNotExists(const std::string& path)
{
    const FileSystemEntry entry(path);
    return entry.Exists() ? !entry.IsDir() : entry.CreateAsFile();
}

bool DeleteFileOrDirectoryIfExists(const std::string& path, bool recursive)
{
    const FileSystemEntry entry(path);
    return entry.Exists() && entry.Delete(recursive);
}

bool MoveFileOrDirectory(const std::string& from, const std::string& to)
{
    const std::string parent = DeleteLastPathNameComponentWithAnySlash(to);
    if (!parent.empty() && !FileSystemEntry(parent).FolderExists())
        return false;
    const FileSystemEntry destination(to);
    if (StrICmp(from.c_str(), to.c_str()) != 0 && destination.FolderExists())
        return false;
    return FileSystemEntry(from).Move(destination, kBackupDestination);
}

bool CreateDirectoryRecursive(const std::string& path)
{
    if (path.empty() || IsDirectoryCreated(path))
        return true;
    const std::string parent = DeleteLastPathNameComponent(path);
    if (!IsDirectoryCreated(parent))
    {
        // A relative path under a working folder that no longer exists has
        // no folder to start from.
        if (parent.empty())
            return true;
        if (!CreateDirectoryRecursive(parent) || !IsDirectoryCreated(parent))
            return false;
    }
    if (IsFileCreated(path))
        return false;
    return CreateDirectory(path);
}

std::string GetUniqueTempPath(const std::string& prefix)
{
    for (;;)
    {
        std::string path = prefix + RandomIdentifierText();
        if (!IsFileCreated(path))
            return path;
    }
}

std::string GetUniqueTempPathInProject()
{
    return GetUniqueTempPath("Temp/NorvoTempFile-");
}

std::string CreateUniqueTempDirectory(const std::string& prefix, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        const std::string path = prefix + RandomIdentifierText();
        const FileSystemEntry entry(path);
        if (entry.Exists())
        {
            WarningString(Format("Temporary cache directory '%s' exists", path.c_str()));
            continue;
        }
        if (entry.CreateAsDir())
            return path;
        WarningString(Format("Failed to create temporary cache directory '%s'", path.c_str()));
    }
    return std::string();
}

bool IsDirectoryWritable(const std::string& folder)
{
    const FileSystemEntry probe(GetUniqueTempPath(AppendPathName(folder, "NorvoTempFile-")));
    const bool created = probe.CreateAsFile();
    if (created)
        probe.Delete(false);
    return created;
}

std::string GetUserAppDataFolder() { return GetFileSystem().GetUserAppDataFolder(); }
std::string GetUserAppCacheFolder() { return GetFileSystem().GetUserAppCacheFolder(); }
std::string GetUserConfigFolder() { return GetFileSystem().GetUserConfigFolder(); }
std::string GetApplicationManagedPath() { return GetFileSystem().GetApplicationManagedPath(); }
std::string GetApplicationPath() { return GetFileSystem().GetApplicationPath(); }
std::string GetApplicationFolder() { return GetFileSystem().GetApplicationFolder(); }
std::string GetApplicationContentsPath() { return GetFileSystem().GetApplicationContentsPath(); }
void SetApplicationPath(const std::string& path) { GetFileSystem().SetApplicationPath(path.c_str()); }

std::string GetProjectRelativePath(const std::string& path)
{
    const std::string folder = ToLowerAscii(File::GetCurrentDirectory()) + "/";
    if (!BeginsWith(ToLowerAscii(path), folder))
        return std::string();
    return StandardizePathName(path.substr(folder.size()));
}

DateTime GetContentModificationDate(const std::string& path)
{
    return FileSystemEntry(path).LastModified();
}

bool SetContentModificationDateToCurrentTime(const std::string& path)
{
    return FileSystemEntry(path).Touch();
}

std::string ResolveSymlinks(const std::string& path)
{
    if (path.empty())
        return path;
    const FileSystemEntry entry(path);
    FileSystemEntry target;
    if (!entry.IsSymLink() || !entry.Target(target))
        return path;
    return target.Path();
}

bool IsSymlink(const std::string& path)
{
    return FileSystemEntry(path).IsSymLink();
}

bool ShouldIgnoreFile(const char* name, size_t length)
{
    if (length == 0 || name[0] == '.' || name[length - 1] == '~')
        return true;
    if (length == 3 && StrNICmp(name, "cvs", 3) == 0)
        return true;
    return length > 3 && StrNICmp(name + length - 4, ".tmp", 4) == 0;
}
