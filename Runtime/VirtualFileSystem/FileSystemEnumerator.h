#pragma once
// Walks a list of root folders and reports each entry to a callback,
// breadth-first within a folder: all entries of a folder are reported before
// any of its subfolders is opened. The callback's true enters a directory;
// a directory of the disk is entered once however many links lead to it.
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include <string>

struct VisitedFolders;

class FileSystemEnumerator
{
public:
    struct MountPoint
    {
        std::string path;
        FileSystemHandler* handler;
    };
    typedef bool (*Callback)(FileEntryInfo& entry, void* userData);

    FileSystemEnumerator() : m_MountPoints(kMemFile) {}

    // A null handler stands for the local disk. Folders are listed through
    // the handler their path chooses, whatever is given here.
    void Mount(const char* path, FileSystemHandler* handler);
    void Mount(const std::string& path, FileSystemHandler* handler) { Mount(path.c_str(), handler); }
    void Clear() { m_MountPoints.clear(); }

    // A folder that cannot be listed contributes nothing. Always true.
    bool Enumerate(Callback callback, void* userData, FileEnumerationFlag flags);

private:
    void EnumerateFolder(const char* folder, Callback callback, void* userData, FileEnumerationFlag flags,
                         VisitedFolders& visited);

    dynamic_array<MountPoint> m_MountPoints;
};
