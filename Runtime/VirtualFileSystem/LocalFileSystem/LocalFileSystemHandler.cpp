/*
 * Gives the local disk handlers their common answers and holds two static path buffers, the
 * application path and the current directory. Being static, the buffers are shared by all handler
 * objects, and ToAbsolute reads the current directory on each call, so a change affects relative
 * paths from then on.
 */
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemHandler.h"
#include "Runtime/Utilities/PathNameUtility.h"

char LocalFileSystemHandler::applicationPath[kFileEntryPathCapacity];
char LocalFileSystemHandler::currentDirectory[kFileEntryPathCapacity];

bool LocalFileSystemHandler::CanHandle(const char*)
{
    return true;
}

std::string LocalFileSystemHandler::ToAbsolute(const char* path)
{
    if (IsAbsoluteFilePath(path))
        return path;
    // A null path is treated like an empty one, since IsAbsoluteFilePath turns both down.
    return AppendPathName(currentDirectory, path != nullptr ? path : "");
}

bool LocalFileSystemHandler::IsAbsoluteFilePath(const char* path)
{
    return path != nullptr && path[0] == '/';
}

void LocalFileSystemHandler::InitializeFileEntry(FileEntryData& entry)
{
    // The same object serves as path handler and as I/O handler.
    entry.handler = this;
    entry.ioHandler = this;
}

void LocalFileSystemHandler::DestroyFileEntry(FileEntryData&)
{
}

const char* LocalFileSystemHandler::Name()
{
    return "Local";
}

bool LocalFileSystemHandler::MakeLocal(FileEntryData& entry, bool flag)
{
    return !flag && Exists(entry);
}

// These defaults report nothing known and no error; a handler for a real platform overrides what
// it can answer.
std::string LocalFileSystemHandler::GetApplicationManagedPath() { return std::string(); }
std::string LocalFileSystemHandler::GetApplicationContentsPath() { return std::string(); }
std::string LocalFileSystemHandler::GetUserAppCacheFolder() { return std::string(); }
std::string LocalFileSystemHandler::GetUserAppDataFolder() { return std::string(); }
std::string LocalFileSystemHandler::GetUserConfigFolder() { return std::string(); }
std::string LocalFileSystemHandler::LastErrorMessage() { return std::string(); }
int LocalFileSystemHandler::LastError() { return 0; }

void LocalFileSystemHandler::SetApplicationPath(const char* path)
{
    CopyPathIntoEntryBuffer(applicationPath, path);
}

const char* LocalFileSystemHandler::CurrentDirectory()
{
    return currentDirectory;
}

std::string LocalFileSystemHandler::SetCurrentDirectory(const char* directory)
{
    // Copied out before the buffer is overwritten. A pointer obtained from CurrentDirectory shows
    // the new folder afterwards.
    std::string previous = currentDirectory;
    CopyPathIntoEntryBuffer(currentDirectory, directory);
    return previous;
}
