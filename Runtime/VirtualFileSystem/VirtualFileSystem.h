#pragma once
// The one place where a path becomes a file. The process-wide FileSystem
// owns the local disk handler, keeps the list of handlers others mount, and
// picks the handler for every path: the most recently mounted handler that
// claims it, else the root handler (the local disk, which claims every path).
//
// Mounting, unmounting and the choice take a short lock, so a handler may
// mount or unmount itself from any thread while others bind entries.
#include "Runtime/Core/Hook.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include <string>

class LocalFileSystemHandler;
class MemoryFileSystem;

class FileSystem
{
public:
    // Created by Start, destroyed by Shutdown.
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    static void Start();
    static void Shutdown();

    // What makes the local disk handler of the next FileSystem
    // (gLocalFileHandlerFactoryHook).
    typedef LocalFileSystemHandler* (*LocalHandlerFactory)();

    FileSystemHandler* GetHandlerForPath(const char* path);
    // Null is ignored; a handler may be mounted twice. The mounter keeps
    // owning the handler.
    void MountHandler(FileSystemHandler* handler);
    // Removes every occurrence.
    void UnmountHandler(FileSystemHandler* handler);
    // The "mem:/" memory file system, mounted unless it is already; the same
    // object every time. Deleting its last file unmounts it again.
    MemoryFileSystem* MountMemoryFileSystem();
    // After a delete through an entry bound to handler (successful or not):
    // the memory file system leaves the mounted handlers once it is empty.
    void UnmountMemoryFileSystemIfEmpty(FileSystemHandler* handler);
    // Called once at start-up with the data folder and its "data.norvo3d":
    // when the archive exists, paths no mounted handler claims are looked
    // up in it before the disk.
    void MountDataFolderFileSystem(const char* dataFolder, const char* archivePath);
    // "the entry 'level0' of the archive '/game/Data/data.norvo3d'" when the
    // mounted data archive serves the path; empty when it does not, so a
    // message about a file can say where its bytes come from.
    std::string DescribeDataArchiveEntry(const char* path);
    // Whether the mounted data archive holds the path: its bytes then come
    // from the archive, whatever lies loose beside it.
    bool DataArchiveHolds(const char* path);

    LocalFileSystemHandler* LocalFileSystem() { return m_Local; }

    bool Delete(const char* path, bool recursive);
    bool MoveToTrash(const char* path);
    // Appends the folder's records to results, through the handler the path
    // chooses.
    bool Enumerate(const char* path, dynamic_array<FileEntryInfo>& results, bool recursive, FileEnumerationFlag flags);
    // Unchanged when a mounted handler calls the path absolute; otherwise the
    // local disk's absolute form.
    std::string ToAbsolute(const char* path);
    bool IsAbsoluteFilePath(const char* path);
    // Creates every missing folder along the path. Always true: callers test
    // the result with FolderExists.
    bool CreatePath(const char* path);

    const char* CurrentDirectory();
    // Returns the previous one.
    std::string SetCurrentDirectory(const char* directory);
    void SetApplicationPath(const char* path);

    std::string GetApplicationPath();
    std::string GetApplicationFolder();
    std::string GetApplicationContentsPath();
    std::string GetApplicationManagedPath();
    std::string GetUserAppDataFolder();
    std::string GetUserAppCacheFolder();
    std::string GetUserConfigFolder();
    std::string LastErrorMessage();
    int LastError();

private:
    Mutex m_HandlersMutex;
    // Used when no mounted handler claims a path.
    FileSystemHandler* m_Root;
    LocalFileSystemHandler* m_Local;
    // The handler of the player data archive once it is mounted.
    FileSystemHandler* m_DataArchive;
    // m_Root while the data archive is mounted: the archive, then the disk.
    FileSystemHandler* m_DataArchiveChain;
    std::string m_DataArchivePath;
    // Owned; mounted on demand.
    MemoryFileSystem* m_MemoryFileSystem;
    // Mount order; not owned.
    dynamic_array<FileSystemHandler*> m_Handlers;
};

// The platform installs its own before the runtime starts; null puts the
// POSIX one back.
extern HookSlot<FileSystem::LocalHandlerFactory> gLocalFileHandlerFactoryHook;

// Valid between FileSystem::Start and FileSystem::Shutdown.
FileSystem& GetFileSystem();
bool FileSystemIsMounted();
