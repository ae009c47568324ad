/*
 * Answers questions about a path, or creates a folder, by making the path absolute and binding it
 * to a FileSystemEntry.
 */
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystemEntry.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // The console creates its log folder through CreateDirectory, so a
    // failure report may come back here while it is being printed.
    thread_local bool tReportingCreateDirectoryFailure = false;

    void ReportCreateDirectoryFailure(const std::string& path)
    {
        // A failure met while printing another ends silently here instead of recursing. The flag
        // is per thread, so other threads still report theirs.
        if (tReportingCreateDirectoryFailure)
            return;
        tReportingCreateDirectoryFailure = true;
        // Fetched before printing, because file operations made by the console could replace the
        // last error.
        const std::string reason = GetFileSystem().LastErrorMessage();
        printf_console("CreateDirectory '%s' failed: %s\n", path.c_str(), reason.c_str());
        tReportingCreateDirectoryFailure = false;
    }
}

std::string PathToAbsolutePath(const std::string& path)
{
    return GetFileSystem().ToAbsolute(path.c_str());
}

bool CreateDirectory(const std::string& path)
{
    const std::string absolute = PathToAbsolutePath(path);
    const FileSystemEntry entry(absolute);
    if (entry.Exists())
        return entry.IsDir();
    if (entry.CreateAsDir())
        return true;
    ReportCreateDirectoryFailure(absolute);
    return false;
}

bool IsDirectoryCreated(const std::string& path)
{
    return FileSystemEntry(PathToAbsolutePath(path)).FolderExists();
}

bool IsFileCreated(const std::string& path)
{
    const FileSystemEntry entry(PathToAbsolutePath(path));
    // Both tests are needed: IsDir is also false for a missing path.
    return entry.Exists() && !entry.IsDir();
}

std::string File::GetCurrentDirectory()
{
    return GetFileSystem().CurrentDirectory();
}
