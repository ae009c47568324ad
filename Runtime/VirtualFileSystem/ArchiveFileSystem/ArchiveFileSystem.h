#pragma once
// A read-only handler over the nodes of mounted archives. Every node of every
// mounted archive is an item whose key is its reader's mount prefix followed
// by the node path; a path finds an item after the root and one '/' are
// skipped. The archive mounted last serves a key two archives share.
//
// Archives come from a file path, from bytes in memory (held in a private
// memory file system that is never mounted globally), or as a reader the
// caller opened and keeps owning. Opened nodes are ArchiveReadFile views that
// hold their reader, so they outlive the unmount of their archive.
//
// One mutex guards the containers; readers are opened outside it, and the
// memory file system's lock is taken after it.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchivePathHash.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/VirtualFileSystem/OpenFileHandler.h"
#include <map>
#include <string>

class ArchiveStorageReader;
class MemoryFileSystem;

class ArchiveFileSystem : public OpenFileHandler
{
public:
    struct ArchiveItem
    {
        ArchiveStorageReader* reader = nullptr;
        const ArchiveStorageHeader::Node* node = nullptr;
    };

    // One trailing '/' of the root is dropped ("archive:/" is kept as "archive:").
    explicit ArchiveFileSystem(const char* root);
    ~ArchiveFileSystem() override;
    ArchiveFileSystem(const ArchiveFileSystem&) = delete;
    ArchiveFileSystem& operator=(const ArchiveFileSystem&) = delete;

    // False when the archive cannot be opened or the path is mounted already.
    bool MountArchive(const char* path, const char* prefix);
    // The reader stays the caller's, who unmounts it before releasing it.
    bool MountArchive(ArchiveStorageReader* reader);
    // The bytes are used in place while mounted; owned ones are freed with
    // their memory file.
    bool MountArchiveFromMemory(const void* data, unsigned long size, bool takeOwnership);
    bool UnmountArchive(const char* path);
    bool UnmountArchive(ArchiveStorageReader* reader);
    // Views still open on borrowed bytes read nothing afterwards: the caller
    // may free the bytes once this returns.
    bool UnmountArchiveFromMemory(const void* data);
    bool HasMountedArchives() const;

    // Both pointers null when nothing matches. The caller holds the lock.
    ArchiveItem FindItemByPath(const char* path) const;
    // The path behind the root and one '/'.
    const char* GetLocalPath(const char* path) const;
    const std::string& Root() const { return m_Root; }
    // The private store of memory mounts; null before the first one.
    MemoryFileSystem* GetMemoryFileSystem() const { return m_MemoryFileSystem; }
    Mutex& GetLock() const { return m_Lock; }

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Close(FileEntryData& entry) override;
    uint64_t Size(FileEntryData& entry) override;
    // The root anywhere in the path.
    bool CanHandle(const char* path) override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData&) override {}
    const char* Name() override { return "Archive"; }
    bool Parent(FileEntryData& entry, std::string& parentPath) override;
    const char* Filename(FileEntryData& entry) override { return entry.path; }
    bool IsDir(FileEntryData& entry) override;
    bool IsHidden(FileEntryData&) override { return false; }
    bool IsSymLink(FileEntryData&) override { return false; }
    DateTime LastModified(FileEntryData&) override { return DateTime(); }
    bool IsLocked(FileEntryData&) override { return false; }
    bool HasFastHash(FileEntryData&, Hash128&) override { return false; }
    bool SetFlags(FileEntryData&, uint32_t, uint32_t) override { return false; }
    bool CreateAsFile(FileEntryData&) override { return false; }
    bool CreateAsDir(FileEntryData&) override { return false; }
    bool Delete(FileEntryData&, bool) override { return false; }
    bool MoveToTrash(FileEntryData&) override { return false; }
    bool Target(FileEntryData&, FileSystemEntry&) override { return false; }
    bool Lock(FileEntryData&, FileLockMode) override { return false; }
    bool Copy(FileEntryData&, FileEntryData&) override { return false; }
    NorvoGUID GetAssetGUID(FileEntryData&) override { return NorvoGUID(); }
    bool MakeLocal(FileEntryData&, bool) override { return false; }
    bool Enumerate(const char* folder, dynamic_array<FileEntryInfo>& results, bool recursive, void** context,
                   FileEnumerationFlag flags) override;
    bool Touch(FileEntryData&) override { return false; }
    bool Exists(FileEntryData& entry) override;

private:
    struct MemoryArchive
    {
        uint32_t index;
        ArchiveStorageReader* reader;
        bool ownsBytes;
    };
    typedef std::map<std::string, ArchiveItem, std::less<std::string>,
                     stl_allocator<std::pair<const std::string, ArchiveItem>, kMemFileId>>
        ItemMap;
    typedef std::map<const void*, MemoryArchive, std::less<const void*>,
                     stl_allocator<std::pair<const void* const, MemoryArchive>, kMemFileId>>
        MemoryArchiveMap;

    // Both under the lock.
    void AddStorage(ArchiveStorageReader* reader);
    void RemoveStorage(ArchiveStorageReader* reader);

    std::string m_Root;
    dynamic_array<ArchiveStorageReader*> m_Storages;
    ArchivePathMap<ArchiveStorageReader*> m_ArchivesByPath;
    MemoryArchiveMap m_MemoryArchives;
    mutable Mutex m_Lock;
    ItemMap m_Items;
    MemoryFileSystem* m_MemoryFileSystem;
    uint32_t m_MemoryArchiveCounter;
};
