#pragma once
// The handler of "archive:/", under which everything inside loaded asset
// bundles is addressed. It serves no file itself: every entry under its root
// is handed to its own archive file system (the bundles' archives), to the
// handler of a redirect's target, or, before any bundle was added, to the
// local disk. It mounts itself in the global file system while it has
// archives or redirects, and unmounts itself once it has neither.
//
// Changes (archives, redirects, mounting) come from one thread at a time;
// the inner archive file system guards its own mounts and lookups.
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchivePathHash.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include <string>

class ArchiveFileSystem;
class ArchiveStorageReader;

// The root of everything inside asset bundles.
extern const char* const kAssetBundleArchiveRoot;   // "archive:/"

class AssetBundleFileSystem : public FileSystemHandler
{
public:
    explicit AssetBundleFileSystem(const char* root);
    // Does not unmount itself.
    ~AssetBundleFileSystem() override;
    AssetBundleFileSystem(const AssetBundleFileSystem&) = delete;
    AssetBundleFileSystem& operator=(const AssetBundleFileSystem&) = delete;

    // A bundle reader with its mount prefix set; always true.
    bool AddArchive(ArchiveStorageReader* reader);
    // An archive file, with an empty mount prefix.
    bool AddArchive(const char* path);
    void RemoveArchive(ArchiveStorageReader* reader);
    void RemoveArchive(const char* path);
    // A path under the root stands for the target path.
    void AddPath(const char* path, const char* target);
    void RemovePath(const char* path);
    void MountToGlobalFileSystem();
    // Unmounts once there is an archive file system without archives and no redirect.
    void TryUnmountFromGlobalFileSystem();
    // The path behind the root and every '/' after it.
    const char* GetRelativeFileSystemPath(const char* path) const;

    bool IsMounted() const { return m_Mounted; }
    // Null before the first AddArchive.
    ArchiveFileSystem* GetArchiveFileSystem() const { return m_ArchiveFileSystem; }

    bool Open(FileEntryData&, FilePermission, FileAutoBehavior) override { return false; }
    bool Read(FileEntryData&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileEntryData&, uint64_t, void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntryData&) override { return false; }
    bool Seek(FileEntryData&, int64_t, FileOrigin) override { return false; }
    uint64_t Position(FileEntryData&) override { return 0; }
    bool SetLength(FileEntryData&, uint64_t) override { return false; }
    uint64_t Size(FileEntryData&) override { return 0; }
    bool CanHandle(const char* path) override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    // Binds the entry to the handler that serves it. A redirect chain that
    // comes back to a key already followed leaves the entry unbound.
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData&) override {}
    const char* Name() override { return "ArchiveRedirect"; }
    bool IsDir(FileEntryData&) override { return false; }
    bool CreateAsDir(FileEntryData&) override { return false; }
    bool Delete(FileEntryData&, bool) override { return false; }
    bool Enumerate(const char*, dynamic_array<FileEntryInfo>&, bool, void**, FileEnumerationFlag) override { return false; }
    bool Exists(FileEntryData&) override { return false; }

private:
    void MountOnDemand();
    void CreateArchiveFileSystem();

    ArchivePathMap<std::string> m_Redirects;
    ArchiveFileSystem* m_ArchiveFileSystem;
    std::string m_Root;
    bool m_Mounted;
};

// The one instance, created on first use and destroyed at engine cleanup.
AssetBundleFileSystem* GetAssetBundleFileSystem();
