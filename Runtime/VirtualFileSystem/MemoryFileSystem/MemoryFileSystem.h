#pragma once
// A file-system handler whose files and folders live only in memory. Paths
// name nodes by their key: the path after the root prefix (found anywhere in
// it), without leading slashes and one trailing slash, with 'A' to 'Z'
// lowered. So mem:/Docs/A.TXT, mem:/docs/a.txt and docs/a.txt are one file.
// A node's parent folders need not exist; a folder's contents are the nodes
// whose keys begin with its key and '/'.
//
// One recursive mutex guards the tree and the open states; reading and
// writing an open file go to its MemoryFile and data, which lock themselves.
// Lock order: this mutex before a data object's lock.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/OpenFileHandler.h"
#include <map>
#include <string>
#include <vector>

class MemoryFileData;

// "mem:/", the root of the memory file system the front end mounts.
extern const char* const kMemoryFileSystemMountPoint;

class MemoryFileSystem : public OpenFileHandler
{
public:
    enum NodeOpenState
    {
        kNodeOpenForRead = 1,
        kNodeOpenForWrite = 2,
        kNodeClosed = 8
    };

    struct Node
    {
        // Holds one reference; null for a folder.
        MemoryFileData* data;
        // The epoch; nothing changes it.
        DateTime lastModified;
        int openState;
    };

    // The prefix is kept without one trailing '/'; an empty one makes every
    // path this handler's.
    explicit MemoryFileSystem(const char* rootPath);
    ~MemoryFileSystem() override;
    MemoryFileSystem(const MemoryFileSystem&) = delete;
    MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

    // Write, read-write and append make a missing file (not its folders);
    // a folder or a file held by a writer is refused. Reading needs a node
    // that no writer holds; a folder reads as an empty file.
    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    // The node closes when no other open file still holds its data.
    bool Close(FileEntryData& entry) override;
    // The open file's size; without one the size of the node's data.
    uint64_t Size(FileEntryData& entry) override;
    bool CanHandle(const char* path) override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData& entry) override;
    const char* Name() override { return "Memory"; }
    bool Parent(FileEntryData& entry, std::string& parentPath) override;
    const char* Filename(FileEntryData& entry) override;
    bool IsDir(FileEntryData& entry) override;
    bool IsHidden(FileEntryData&) override { return false; }
    bool IsSymLink(FileEntryData&) override { return false; }
    DateTime LastModified(FileEntryData& entry) override;
    bool IsLocked(FileEntryData& entry) override;
    bool HasFastHash(FileEntryData&, Hash128&) override { return false; }
    bool SetFlags(FileEntryData&, uint32_t, uint32_t) override { return false; }
    bool CreateAsFile(FileEntryData& entry) override;
    bool CreateAsDir(FileEntryData& entry) override;
    // The root cannot go; a folder with contents goes only with recursive.
    // Files open on a deleted node keep their data.
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool MoveToTrash(FileEntryData&) override { return false; }
    bool Target(FileEntryData&, FileSystemEntry&) override { return false; }
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    bool Copy(FileEntryData&, FileEntryData&) override { return false; }
    // A file onto a new path or onto a file no writer holds (whose content
    // it replaces); never a folder, onto a folder or onto itself.
    bool AtomicMove(FileEntryData& from, FileEntryData& to) override;
    NorvoGUID GetAssetGUID(FileEntryData&) override { return NorvoGUID(); }
    bool MakeLocal(FileEntryData&, bool) override { return false; }
    // Listed paths are the keys (lower case), behind rootPath + '/' when the
    // folder was given as an absolute path.
    bool Enumerate(const char* folder, dynamic_array<FileEntryInfo>& results, bool recursive, void** context,
                   FileEnumerationFlag flags) override;
    bool Touch(FileEntryData& entry) override;
    bool Exists(FileEntryData& entry) override;

    // Only the root is left.
    bool IsEmpty();
    // Makes the path a file over the caller's bytes, used in place (freed with
    // the data when owned); a missing path becomes a node first. An existing
    // node keeps its open state.
    bool CreateFileFromData(const char* path, void* buffer, uint64_t size, bool takeOwnership);
    // A contiguous pointer to all bytes of a file, held until UnlockFileData
    // with the same path and pointer on the same thread. The data stays alive
    // and locked for the caller even when the path is deleted or replaced
    // meanwhile.
    bool LockFileData(const char* path, void** outPointer, uint64_t* outSize);
    bool UnlockFileData(const char* path, void* pointer);

    // The caller holds the lock.
    Node* FindNode(const char* path);
    const Node* FindNode(const char* path) const;

private:
    typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemFileId>> Key;
    typedef std::map<Key, Node*, std::less<Key>, stl_allocator<std::pair<const Key, Node*>, kMemFileId>> NodeMap;
    // Data handed out by LockFileData, with the reference that keeps it alive.
    struct LockedData
    {
        Key key;
        void* pointer;
        MemoryFileData* data;
    };

    Key KeyOf(const char* path) const;
    Node* FindNodeOrCreate(const Key& key, bool asFolder);
    // Drops the node's data reference and frees it.
    NodeMap::iterator EraseNode(NodeMap::iterator position);
    // The nodes whose keys lie below the folder's key, in key order.
    std::pair<NodeMap::iterator, NodeMap::iterator> Contents(const Key& key);
    bool CreateNode(FileEntryData& entry, const char* path, bool asFolder);

    NodeMap m_Nodes;
    mutable Mutex m_Mutex;
    Key m_RootPath;
    // Guards m_LockedData only; nothing else is taken while it is held.
    Mutex m_LockedDataMutex;
    std::vector<LockedData, stl_allocator<LockedData, kMemFileId>> m_LockedData;
};
