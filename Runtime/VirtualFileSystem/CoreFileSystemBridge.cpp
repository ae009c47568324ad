/*
 * Turns the core runtime's path-based file operations into calls on the virtual file system. Most
 * queries and changes bind a temporary FileSystemEntry to the path they get, so the handler is
 * chosen afresh on every such call, while the application paths come straight from
 * GetFileSystem(). Creating folders and making paths absolute go through free functions instead.
 * The one piece of state kept here is a per-thread flag that stops CreateDirectory from
 * re-entering itself.
 */
#include "Runtime/VirtualFileSystem/CoreFileSystemBridge.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

namespace
{
    // CreateDirectory reports a failure on the console, and the console may
    // ask for its log folder through here again on the same thread.
    thread_local bool tCreatingDirectory = false;
}

// The entry lives only until the end of the statement and its lastError goes with it, so the
// caller learns the result but not the reason for a failure.
bool CoreFileSystemBridge::Exists(const char* path) { return FileSystemEntry(path).Exists(); }
bool CoreFileSystemBridge::IsDir(const char* path) { return FileSystemEntry(path).IsDir(); }
bool CoreFileSystemBridge::IsSymLink(const char* path) { return FileSystemEntry(path).IsSymLink(); }
bool CoreFileSystemBridge::CreateAsDir(const char* path) { return FileSystemEntry(path).CreateAsDir(); }
bool CoreFileSystemBridge::CreateAsFile(const char* path) { return FileSystemEntry(path).CreateAsFile(); }
bool CoreFileSystemBridge::Delete(const char* path, bool recursive) { return FileSystemEntry(path).Delete(recursive); }
DateTime CoreFileSystemBridge::LastModified(const char* path) { return FileSystemEntry(path).LastModified(); }
bool CoreFileSystemBridge::Touch(const char* path) { return FileSystemEntry(path).Touch(); }

// The two paths are bound separately and may get different handlers, in which case the entry's
// Move copies and deletes instead of renaming.
bool CoreFileSystemBridge::Move(const char* from, const char* to)
{
    FileSystemEntry source(from);
    FileSystemEntry destination(to);
    return source.Move(destination, kBackupDestination);
}

bool CoreFileSystemBridge::Target(const char* path, std::string& target)
{
    FileSystemEntry entry(path);
    FileSystemEntry resolved;
    // The caller's string is written only after success; a failure leaves it as it was.
    if (!entry.Target(resolved))
        return false;
    target = resolved.Path();
    return true;
}

std::string CoreFileSystemBridge::ToAbsolute(const char* path)
{
    return PathToAbsolutePath(path);
}

bool CoreFileSystemBridge::CreateDirectory(const char* path)
{
    // A nested call on the same thread gets false at once, which ends the loop of failure, console
    // and log folder. Other threads have their own flag and are not refused meanwhile.
    if (tCreatingDirectory)
        return false;
    tCreatingDirectory = true;
    // Without the leading :: the name would find this member again, which would see the flag set
    // and return false.
    const bool created = ::CreateDirectory(path);
    // Cleared after failure as well as success, or every later call on this thread would be
    // refused.
    tCreatingDirectory = false;
    return created;
}

std::string CoreFileSystemBridge::CurrentDirectory()
{
    return PathToAbsolutePath("");
}

std::string CoreFileSystemBridge::GetApplicationPath() { return GetFileSystem().GetApplicationPath(); }
std::string CoreFileSystemBridge::GetApplicationFolder() { return GetFileSystem().GetApplicationFolder(); }
std::string CoreFileSystemBridge::GetApplicationContentsPath() { return GetFileSystem().GetApplicationContentsPath(); }
std::string CoreFileSystemBridge::GetApplicationManagedPath() { return GetFileSystem().GetApplicationManagedPath(); }
std::string CoreFileSystemBridge::GetUserAppDataFolder() { return GetFileSystem().GetUserAppDataFolder(); }
std::string CoreFileSystemBridge::GetUserAppCacheFolder() { return GetFileSystem().GetUserAppCacheFolder(); }
std::string CoreFileSystemBridge::GetUserConfigFolder() { return GetFileSystem().GetUserConfigFolder(); }
void CoreFileSystemBridge::SetApplicationPath(const char* path) { GetFileSystem().SetApplicationPath(path); }
