/*
 * Finds the handler for a path and runs the process-wide file operations through it. Mounted
 * handlers are asked from newest to oldest; what none claims goes to m_Root, at first the disk
 * handler and, once a data archive is mounted, a chain of archive and disk. Operations on a single
 * path bind a FileSystemEntry and let its handler do the work, while application folders and error
 * queries go straight to the disk handler. m_HandlersMutex guards the list, the root and the
 * archive members. FileSystem::Start has to run before GetFileSystem is used.
 */
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/FileProblem.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/HandlerChain.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemPosix.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include <algorithm>
#include <cstring>

namespace
{
    FileSystem* gFileSystem = nullptr;
}

FileSystem& GetFileSystem()
{
    // Dereferenced without a check; code that may run before Start asks FileSystemIsMounted first.
    return *gFileSystem;
}

bool FileSystemIsMounted()
{
    return gFileSystem != nullptr;
}

namespace
{
    LocalFileSystemHandler* MakePosixHandler()
    {
        // Allocated under kMemFile because ~FileSystem frees it under that label; a factory
        // installed in its place has to do the same.
        return NORVO_NEW(LocalFileSystemPosix, kMemFile)();
    }
}

// constinit gives the slot its value before any code runs, so a platform can install its factory
// even from a static constructor.
constinit HookSlot<FileSystem::LocalHandlerFactory> gLocalFileHandlerFactoryHook(&MakePosixHandler);

void FileSystem::Start()
{
    // A second Start keeps the existing object and the handlers mounted on it.
    if (gFileSystem == nullptr)
        gFileSystem = NORVO_NEW_AS_ROOT(FileSystem, kMemFile, "File", "FileSystem");
}

void FileSystem::Shutdown()
{
    NORVO_DELETE(gFileSystem, kMemFile);
}

FileSystem::FileSystem()
    : m_Root(nullptr), m_Local(nullptr), m_DataArchive(nullptr), m_DataArchiveChain(nullptr), m_MemoryFileSystem(nullptr),
      m_Handlers(kMemFile)
{
    // The factory is asked once, here; one installed later has no effect on this object.
    m_Local = gLocalFileHandlerFactoryHook.Get()();
    m_Root = m_Local;
    // Created but not yet mounted: until MountMemoryFileSystem adds it to the list, its paths go
    // to the other handlers.
    m_MemoryFileSystem = NORVO_NEW(MemoryFileSystem, kMemFile)(kMemoryFileSystemMountPoint);
}

FileSystem::~FileSystem()
{
    NORVO_DELETE(m_MemoryFileSystem, kMemFile);
    // The chain refers to the archive and disk handlers, so it goes before them. m_Root is not
    // deleted, being just another pointer to the chain or the disk; mounted handlers belong to
    // their mounters.
    NORVO_DELETE(m_DataArchiveChain, kMemFile);
    NORVO_DELETE(m_DataArchive, kMemFile);
    NORVO_DELETE(m_Local, kMemFile);
}

FileSystemHandler* FileSystem::GetHandlerForPath(const char* path)
{
    if (path == nullptr)
        path = "";
    Mutex::AutoLock lock(m_HandlersMutex);
    // Counts down without passing below zero: two handlers are asked as 1, then 0, and an empty
    // list skips the loop. The last one mounted therefore wins when several claim a path.
    for (size_t i = m_Handlers.size(); i-- > 0;)
        if (m_Handlers[i]->CanHandle(path))
            return m_Handlers[i];
    // Read under the lock too, since mounting the data archive replaces it.
    return m_Root;
}

void FileSystem::MountHandler(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return;
    Mutex::AutoLock lock(m_HandlersMutex);
    m_Handlers.push_back(handler);
}

void FileSystem::UnmountHandler(FileSystemHandler* handler)
{
    Mutex::AutoLock lock(m_HandlersMutex);
    // remove closes the gaps without reordering the rest: A, B, A without A leaves B. A handler
    // that is not in the list changes nothing.
    m_Handlers.erase(std::remove(m_Handlers.begin(), m_Handlers.end(), handler), m_Handlers.end());
    // Mounts come and go with asset bundles; an empty list keeps no storage.
    if (m_Handlers.empty())
        m_Handlers.clear_and_free();
}

MemoryFileSystem* FileSystem::MountMemoryFileSystem()
{
    // Search and insertion share one lock, so two threads asking together cannot both add it.
    Mutex::AutoLock lock(m_HandlersMutex);
    if (std::find(m_Handlers.begin(), m_Handlers.end(), m_MemoryFileSystem) == m_Handlers.end())
        m_Handlers.push_back(m_MemoryFileSystem);
    return m_MemoryFileSystem;
}

void FileSystem::UnmountMemoryFileSystemIfEmpty(FileSystemHandler* handler)
{
    // Deletes through other handlers change nothing here. The object itself lives on, so it can be
    // mounted again later.
    if (handler != nullptr && handler == m_MemoryFileSystem && m_MemoryFileSystem->IsEmpty())
        UnmountHandler(m_MemoryFileSystem);
}

void FileSystem::MountDataFolderFileSystem(const char* dataFolder, const char* archivePath)
{
    // A missing archive is no error: the call returns without a message and the disk stays the
    // root.
    FileSystemEntry archive(archivePath, *GetHandlerForPath(archivePath));
    if (archive.Handler() == nullptr || !archive.Exists())
        return;
    {
        Mutex::AutoLock lock(m_HandlersMutex);
        // A later call leaves the first archive in place and just logs.
        if (m_DataArchive != nullptr)
        {
            printf_console("Player data archive is already mounted!\n");
            return;
        }
    }
    // Kept in a local until the archive has mounted, so a failure leaves the members and the root
    // as they were.
    ArchiveFileSystem* archiveHandler = NORVO_NEW(ArchiveFileSystem, kMemFile)(dataFolder);
    if (!archiveHandler->MountArchive(archivePath, nullptr))
    {
        // The line as it stands, then why on a line of its own.
        const std::string problem = DescribeFileProblem(archivePath);
        printf_console("Failed to install Player data archive: %s!\n", archivePath);
        printf_console("The Player data archive %s %s\n", archivePath,
                       problem.empty() ? "is not a data archive this player reads, or its header is damaged"
                                       : problem.c_str());
        NORVO_DELETE(archiveHandler, kMemFile);
        return;
    }
    // Paths no mounted handler claims go to the archive first, then the disk.
    HandlerChain* chain = NORVO_NEW(HandlerChain, kMemFile)();
    // The handler pushed last is asked first, hence the disk before the archive. The other way
    // round, a loose file on disk would hide the one in the archive.
    chain->PushHandler(m_Local);
    chain->PushHandler(archiveHandler);
    // The members change together under the lock, so other threads see either the plain disk or
    // the complete archive setup with its path.
    Mutex::AutoLock lock(m_HandlersMutex);
    m_DataArchive = archiveHandler;
    m_DataArchiveChain = chain;
    m_DataArchivePath = archivePath;
    m_Root = chain;
}

bool FileSystem::DataArchiveHolds(const char* path)
{
    return !DescribeDataArchiveEntry(path).empty();
}

std::string FileSystem::DescribeDataArchiveEntry(const char* path)
{
    Mutex::AutoLock lock(m_HandlersMutex);
    if (m_DataArchive == nullptr || path == nullptr)
        return std::string();
    // The cast holds because MountDataFolderFileSystem, the one place that sets m_DataArchive
    // after construction, stores an ArchiveFileSystem.
    const ArchiveFileSystem& archive = *static_cast<ArchiveFileSystem*>(m_DataArchive);
    // Taken while the handlers lock is held. Code that needs both must keep this order, or two
    // threads could wait for each other.
    Mutex::AutoLock archiveLock(archive.GetLock());
    if (archive.FindItemByPath(path).node == nullptr)
        return std::string();
    return std::string("the entry '") + archive.GetLocalPath(path) + "' of the archive '" + m_DataArchivePath + "'";
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    FileSystemEntry entry(path);
    return entry.Delete(recursive);
}

bool FileSystem::MoveToTrash(const char* path)
{
    FileSystemEntry entry(path);
    return entry.Handler() != nullptr && entry.Handler()->MoveToTrash(entry.Data());
}

bool FileSystem::Enumerate(const char* path, dynamic_array<FileEntryInfo>& results, bool recursive, FileEnumerationFlag flags)
{
    FileSystemHandler* handler = GetHandlerForPath(path);
    // Bound by hand: the listed folder keeps its text unchanged.
    FileEntryData folder;
    CopyPathIntoEntryBuffer(folder.path, path);
    handler->InitializeFileEntry(folder);
    void* context = nullptr;
    // Goes to the handler that InitializeFileEntry put into the entry, which need not be the one
    // chosen for the path.
    return folder.handler->Enumerate(folder.path, results, recursive, &context, flags);
}

std::string FileSystem::ToAbsolute(const char* path)
{
    {
        Mutex::AutoLock lock(m_HandlersMutex);
        for (size_t i = m_Handlers.size(); i-- > 0;)
            if (m_Handlers[i]->IsAbsoluteFilePath(path))
                return path;
    }
    // m_Local is set once in the constructor, so it can be used after the lock is released.
    return m_Local->ToAbsolute(path);
}

bool FileSystem::IsAbsoluteFilePath(const char* path)
{
    {
        Mutex::AutoLock lock(m_HandlersMutex);
        for (size_t i = m_Handlers.size(); i-- > 0;)
            if (m_Handlers[i]->IsAbsoluteFilePath(path))
                return true;
    }
    return m_Local->IsAbsoluteFilePath(path);
}

bool FileSystem::CreatePath(const char* path)
{
    if (path == nullptr)
        return true;
    std::vector<std::string> components = FindSeparatedPathComponents(path, strlen(path), '/');
    if (IsAbsoluteFilePath(path))
    {
        FileSystemEntry whole(path);
        // One call is enough when just the last folder is missing. If it fails, the folders are
        // tried one by one from the top.
        if (whole.CreateAsDir())
            return true;
        // Puts back the root, which is not among the split names: "/a/b" is then built as "/",
        // "/a" and "/a/b".
        components.insert(components.begin(), "/");
    }
    std::string built;
    for (const std::string& component : components)
    {
        // The check for a trailing slash keeps the step after "/" from becoming "//a".
        if (!built.empty() && built.back() != '/')
            built += '/';
        built += component;
        // Folders that exist already simply fail.
        FileSystemEntry(built.c_str()).CreateAsDir();
    }
    return true;
}

const char* FileSystem::CurrentDirectory()
{
    // A static function of the disk handler: the current directory belongs to the process, not to
    // a mounted handler.
    return LocalFileSystemHandler::CurrentDirectory();
}

std::string FileSystem::SetCurrentDirectory(const char* directory)
{
    return LocalFileSystemHandler::SetCurrentDirectory(directory);
}

void FileSystem::SetApplicationPath(const char* path)
{
    LocalFileSystemHandler::SetApplicationPath(path);
}

// From here on the disk handler answers, whatever is mounted. LastError and LastErrorMessage
// therefore tell of the disk, not of the handler that served a path.
std::string FileSystem::GetApplicationPath() { return m_Local->GetApplicationPath(); }
std::string FileSystem::GetApplicationFolder() { return m_Local->GetApplicationFolder(); }
std::string FileSystem::GetApplicationContentsPath() { return m_Local->GetApplicationContentsPath(); }
std::string FileSystem::GetApplicationManagedPath() { return m_Local->GetApplicationManagedPath(); }
std::string FileSystem::GetUserAppDataFolder() { return m_Local->GetUserAppDataFolder(); }
std::string FileSystem::GetUserAppCacheFolder() { return m_Local->GetUserAppCacheFolder(); }
std::string FileSystem::GetUserConfigFolder() { return m_Local->GetUserConfigFolder(); }
std::string FileSystem::LastErrorMessage() { return m_Local->LastErrorMessage(); }
int FileSystem::LastError() { return m_Local->LastError(); }
