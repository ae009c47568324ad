/*
 * Walks each mounted root in the order of mounting, listing a folder through the global file
 * system, showing its records to the callback and then recursing into the directories it accepted.
 * Each root gets its own set of visited folders, so a folder reachable from two roots is reported
 * under both.
 */
#include "Runtime/VirtualFileSystem/FileSystemEnumerator.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemPosix.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/VisitedFolders.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

namespace
{
    // Only the disk has links; other handlers hold plain trees.
    bool EnterFolder(const char* folder, VisitedFolders& visited)
    {
        FileSystem& fileSystem = GetFileSystem();
        if (fileSystem.GetHandlerForPath(folder) != fileSystem.LocalFileSystem())
            return true;
        return visited.Enter(LocalFileSystemPosix::NativePath(folder).c_str());
    }
}

void FileSystemEnumerator::Mount(const char* path, FileSystemHandler* handler)
{
    if (handler == nullptr && FileSystemIsMounted())
        handler = GetFileSystem().LocalFileSystem();
    m_MountPoints.push_back(MountPoint{path != nullptr ? path : "", handler});
}

bool FileSystemEnumerator::Enumerate(Callback callback, void* userData, FileEnumerationFlag flags)
{
    if (!FileSystemIsMounted())
        return true;
    for (const MountPoint& mountPoint : m_MountPoints)
    {
        VisitedFolders visited;
        // The root is recorded before the walk, so that a link inside it leading back to the root
        // is not entered again.
        EnterFolder(mountPoint.path.c_str(), visited);
        EnumerateFolder(mountPoint.path.c_str(), callback, userData, flags, visited);
    }
    return true;
}

void FileSystemEnumerator::EnumerateFolder(const char* folder, Callback callback, void* userData, FileEnumerationFlag flags,
                                           VisitedFolders& visited)
{
    dynamic_array<FileEntryInfo> records(kMemDynamicArray);
    if (!GetFileSystem().Enumerate(folder, records, false, flags))
        return;
    dynamic_array<size_t> entered(kMemDynamicArray);
    // The callback runs for files too, and before isDirectory is read. As it gets the record
    // itself, a change it makes to the path or to isDirectory decides what is entered below.
    for (size_t i = 0; i < records.size(); ++i)
        if (callback(records[i], userData) && records[i].isDirectory)
            entered.push_back(i);
    for (size_t index : entered)
        if (EnterFolder(records[index].path.c_str(), visited))
            EnumerateFolder(records[index].path.c_str(), callback, userData, flags, visited);
}
