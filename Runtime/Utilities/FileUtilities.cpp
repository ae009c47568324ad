/*
 * Puts small file and folder helpers on top of the installed CoreFileSystem, which is fetched
 * again for each call, so a replaced file system takes effect at once and no state is kept here.
 * Random names from RandomIdentifierText feed GetUniqueTempPath and CreateUniqueTempDirectory, and
 * IsDirectoryWritable uses such a name for its probe file. CreateDirectoryRecursive climbs to the
 * first parent that exists and creates the missing folders on the way back down.
 */
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/NorvoGUID.h"
#include "Runtime/File/CoreFileSystem.h"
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
        // The text is copied into the returned std::string within this statement, while whatever
        // GUIDToString returned is still alive.
        return GUIDToString(guid).c_str();
    }

    std::string ToLowerAscii(std::string text)
    {
        for (char& c : text)
            c = ToLower(c);
        return text;
    }

    // The path is made absolute first, so CreateDirectoryRecursive can also ask about the empty
    // parent of a one-part relative path such as "a".
    bool IsDirectoryCreated(const std::string& path)
    {
        CoreFileSystem& fileSystem = GetCoreFileSystem();
        const std::string absolute = fileSystem.ToAbsolute(path.c_str());
        return fileSystem.IsDir(absolute.c_str()) && fileSystem.Exists(absolute.c_str());
    }

    // Whatever exists and is no folder counts as a file here.
    bool IsFileCreated(const std::string& path)
    {
        CoreFileSystem& fileSystem = GetCoreFileSystem();
        const std::string absolute = fileSystem.ToAbsolute(path.c_str());
        return fileSystem.Exists(absolute.c_str()) && !fileSystem.IsDir(absolute.c_str());
    }
}

bool CreateAsDirectoryIfNotExists(const std::string& path)
{
    CoreFileSystem& fileSystem = GetCoreFileSystem();
    return fileSystem.Exists(path.c_str()) ? fileSystem.IsDir(path.c_str()) : fileSystem.CreateAsDir(path.c_str());
}

bool CreateAsFileIfNotExists(const std::string& path)
{
    CoreFileSystem& fileSystem = GetCoreFileSystem();
    return fileSystem.Exists(path.c_str()) ? !fileSystem.IsDir(path.c_str()) : fileSystem.CreateAsFile(path.c_str());
}

bool DeleteFileOrDirectoryIfExists(const std::string& path, bool recursive)
{
    CoreFileSystem& fileSystem = GetCoreFileSystem();
    return fileSystem.Exists(path.c_str()) && fileSystem.Delete(path.c_str(), recursive);
}

bool MoveFileOrDirectory(const std::string& from, const std::string& to)
{
    CoreFileSystem& fileSystem = GetCoreFileSystem();
    const auto folderExists = [&](const std::string& path) {
        return fileSystem.IsDir(path.c_str()) && fileSystem.Exists(path.c_str());
    };
    const std::string parent = DeleteLastPathNameComponentWithAnySlash(to);
    // An empty parent means a bare name in the working folder, with no parent to look for.
    if (!parent.empty() && !folderExists(parent))
        return false;
    // On a case-blind disk, renaming "Folder" to "folder" finds the source itself at the target.
    // Without the comparison that rename would be refused as a move onto a folder.
    if (StrICmp(from.c_str(), to.c_str()) != 0 && folderExists(to))
        return false;
    return fileSystem.Move(from.c_str(), to.c_str());
}

bool CreateDirectoryRecursive(const std::string& path)
{
    if (path.empty() || IsDirectoryCreated(path))
        return true;
    // With only "a" present, "a/b/c" finds its parent "a/b" missing and recurses; that call finds
    // "a", creates "a/b" and returns, and then "a/b/c" is created.
    const std::string parent = DeleteLastPathNameComponent(path);
    if (!IsDirectoryCreated(parent))
    {
        // A relative path under a working folder that no longer exists has
        // no folder to start from.
        if (parent.empty())
            return true;
        // The parent is looked for again because true alone does not prove it exists: the
        // empty-parent case above returns true without creating anything.
        if (!CreateDirectoryRecursive(parent) || !IsDirectoryCreated(parent))
            return false;
    }
    if (IsFileCreated(path))
        return false;
    return GetCoreFileSystem().CreateDirectory(path.c_str());
}

// The name is only free at the time of the look. Nothing is created, so the caller still has to
// create the file and handle a failure.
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

// A taken name and a failed creation both use up an attempt and log a warning, so the loop is
// bounded. With attempts at 0 the result is empty at once, without a warning.
std::string CreateUniqueTempDirectory(const std::string& prefix, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        const std::string path = prefix + RandomIdentifierText();
        CoreFileSystem& fileSystem = GetCoreFileSystem();
        if (fileSystem.Exists(path.c_str()))
        {
            WarningString(Format("Temporary cache directory '%s' exists", path.c_str()));
            continue;
        }
        if (fileSystem.CreateAsDir(path.c_str()))
            return path;
        WarningString(Format("Failed to create temporary cache directory '%s'", path.c_str()));
    }
    return std::string();
}

// Tries a real creation instead of reading permission bits, so a missing folder is also reported
// as not writable. The outcome of removing the probe does not change the answer.
bool IsDirectoryWritable(const std::string& folder)
{
    CoreFileSystem& fileSystem = GetCoreFileSystem();
    const std::string probe = GetUniqueTempPath(AppendPathName(folder, "NorvoTempFile-"));
    const bool created = fileSystem.CreateAsFile(probe.c_str());
    if (created)
        fileSystem.Delete(probe.c_str(), false);
    return created;
}

std::string GetUserAppDataFolder() { return GetCoreFileSystem().GetUserAppDataFolder(); }
std::string GetUserAppCacheFolder() { return GetCoreFileSystem().GetUserAppCacheFolder(); }
std::string GetUserConfigFolder() { return GetCoreFileSystem().GetUserConfigFolder(); }
std::string GetApplicationManagedPath() { return GetCoreFileSystem().GetApplicationManagedPath(); }
std::string GetApplicationPath() { return GetCoreFileSystem().GetApplicationPath(); }
std::string GetApplicationFolder() { return GetCoreFileSystem().GetApplicationFolder(); }
std::string GetApplicationContentsPath() { return GetCoreFileSystem().GetApplicationContentsPath(); }
void SetApplicationPath(const std::string& path) { GetCoreFileSystem().SetApplicationPath(path.c_str()); }

std::string GetProjectRelativePath(const std::string& path)
{
    // The added '/' keeps siblings out: with "/Users/me/proj" as working folder,
    // "/Users/me/project2/x" does not begin with "/users/me/proj/".
    const std::string folder = ToLowerAscii(GetCoreFileSystem().CurrentDirectory()) + "/";
    if (!BeginsWith(ToLowerAscii(path), folder))
        return std::string();
    // Lowering works character by character and keeps the length, so the prefix size also fits the
    // original path, whose letter case survives in the result.
    return StandardizePathName(path.substr(folder.size()));
}

DateTime GetContentModificationDate(const std::string& path)
{
    return GetCoreFileSystem().LastModified(path.c_str());
}

bool SetContentModificationDateToCurrentTime(const std::string& path)
{
    return GetCoreFileSystem().Touch(path.c_str());
}

std::string ResolveSymlinks(const std::string& path)
{
    if (path.empty())
        return path;
    CoreFileSystem& fileSystem = GetCoreFileSystem();
    std::string target;
    // One link is read, not a chain: the target is returned even if it is a link itself.
    if (!fileSystem.IsSymLink(path.c_str()) || !fileSystem.Target(path.c_str(), target))
        return path;
    return target;
}

bool IsSymlink(const std::string& path)
{
    return GetCoreFileSystem().IsSymLink(path.c_str());
}

bool ShouldIgnoreFile(const char* name, size_t length)
{
    // The length test comes first, since an empty name has neither a first nor a last character to
    // read. The name needs no terminating zero at length.
    if (length == 0 || name[0] == '.' || name[length - 1] == '~')
        return true;
    if (length == 3 && StrNICmp(name, "cvs", 3) == 0)
        return true;
    // More than three characters are needed, or the start of the last four would lie before the
    // name.
    return length > 3 && StrNICmp(name + length - 4, ".tmp", 4) == 0;
}
