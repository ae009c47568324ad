/*
 * Serves paths under "archive:/" by following redirects from one path to another and handing what
 * remains to an inner ArchiveFileSystem. Adding an archive or a redirect first mounts this object
 * as a handler in the global file system; removing one, or failing to add an archive, tries to
 * unmount it again. The inner file system is created with the first archive and then kept. Opening
 * a file passes through InitializeFileEntry, which rewrites the entry's path along the redirects
 * and lets the handler it ends at bind the entry.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/AssetBundleFileSystem.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <cstring>
#include <vector>

const char* const kAssetBundleArchiveRoot = "archive:/";

namespace
{
    AssetBundleFileSystem* s_ArchiveRedirectFileSystemInstance = nullptr;

    void ArchiveRedirectFileSystemStaticDestroy(void*)
    {
        NORVO_DELETE(s_ArchiveRedirectFileSystemInstance, kMemFile);
    }

    RegisterRuntimeInitializeAndCleanup s_ArchiveRedirectFileSystemCallbacks(nullptr, ArchiveRedirectFileSystemStaticDestroy, 0);
}

AssetBundleFileSystem* GetAssetBundleFileSystem()
{
    if (s_ArchiveRedirectFileSystemInstance == nullptr)
        s_ArchiveRedirectFileSystemInstance = NORVO_NEW(AssetBundleFileSystem, kMemFile)(kAssetBundleArchiveRoot);
    return s_ArchiveRedirectFileSystemInstance;
}

// A null root becomes an empty one, and an empty root makes IsAbsoluteFilePath accept any path
// that is not null.
AssetBundleFileSystem::AssetBundleFileSystem(const char* root)
    : m_ArchiveFileSystem(nullptr), m_Root(root != nullptr ? root : ""), m_Mounted(false)
{
}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    NORVO_DELETE(m_ArchiveFileSystem, kMemFile);
}

void AssetBundleFileSystem::MountOnDemand()
{
    // The flag keeps repeated adds from mounting the same handler twice.
    if (m_Mounted)
        return;
    GetFileSystem().MountHandler(this);
    m_Mounted = true;
}

void AssetBundleFileSystem::MountToGlobalFileSystem()
{
    MountOnDemand();
}

void AssetBundleFileSystem::TryUnmountFromGlobalFileSystem()
{
    // Redirects and archives share one mount, so removing the last of one kind must not cut off
    // the other. The inner file system outlives the unmount and is reused by the next AddArchive.
    if (m_Mounted && m_Redirects.empty() && m_ArchiveFileSystem != nullptr && !m_ArchiveFileSystem->HasMountedArchives())
    {
        GetFileSystem().UnmountHandler(this);
        m_Mounted = false;
    }
}

void AssetBundleFileSystem::CreateArchiveFileSystem()
{
    if (m_ArchiveFileSystem == nullptr)
        m_ArchiveFileSystem = NORVO_NEW(ArchiveFileSystem, kMemFile)(m_Root.c_str());
}

bool AssetBundleFileSystem::AddArchive(ArchiveStorageReader* reader)
{
    MountOnDemand();
    CreateArchiveFileSystem();
    const bool mounted = m_ArchiveFileSystem->MountArchive(reader);
    // Takes back the mount made above if nothing else needs it; redirects or other archives keep
    // it in place.
    if (!mounted)
        TryUnmountFromGlobalFileSystem();
    return mounted;
}

bool AssetBundleFileSystem::AddArchive(const char* path)
{
    MountOnDemand();
    CreateArchiveFileSystem();
    const bool mounted = m_ArchiveFileSystem->MountArchive(path, nullptr);
    if (!mounted)
        TryUnmountFromGlobalFileSystem();
    return mounted;
}

void AssetBundleFileSystem::RemoveArchive(ArchiveStorageReader* reader)
{
    if (m_ArchiveFileSystem == nullptr)
        return;
    m_ArchiveFileSystem->UnmountArchive(reader);
    TryUnmountFromGlobalFileSystem();
}

void AssetBundleFileSystem::RemoveArchive(const char* path)
{
    if (m_ArchiveFileSystem == nullptr)
        return;
    m_ArchiveFileSystem->UnmountArchive(path);
    TryUnmountFromGlobalFileSystem();
}

void AssetBundleFileSystem::AddPath(const char* path, const char* target)
{
    MountOnDemand();
    // Adding, removing and looking up must all form the key through the same function, or a
    // redirect would not be found again. Adding a known key replaces its target, and a null target
    // is stored as an empty string.
    m_Redirects[GetRelativeFileSystemPath(path)] = target != nullptr ? target : "";
}

void AssetBundleFileSystem::RemovePath(const char* path)
{
    auto found = m_Redirects.find(GetRelativeFileSystemPath(path));
    if (found != m_Redirects.end())
        m_Redirects.erase(found);
    TryUnmountFromGlobalFileSystem();
}

const char* AssetBundleFileSystem::GetRelativeFileSystemPath(const char* path) const
{
    return SkipPathPrefix(path != nullptr ? path : "", m_Root.c_str(), m_Root.size(), true);
}

bool AssetBundleFileSystem::CanHandle(const char* path)
{
    return IsAbsoluteFilePath(path);
}

std::string AssetBundleFileSystem::ToAbsolute(const char* path)
{
    if (IsAbsoluteFilePath(path))
        return path;
    return AppendPathName(m_Root, path != nullptr ? path : "");
}

bool AssetBundleFileSystem::IsAbsoluteFilePath(const char* path)
{
    // The comparison is case-sensitive: "archive:/x" matches the default root, "Archive:/x" does
    // not.
    return path != nullptr && std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
}

void AssetBundleFileSystem::InitializeFileEntry(FileEntryData& entry)
{
    // A redirect may lead back under this root; each key is followed once,
    // so a cycle ends with an unbound entry instead of endless recursion.
    std::vector<std::string> followed;
    FileSystemHandler* handler = this;
    while (handler == this)
    {
        // The key must be a copy, because entry.path is overwritten below while the list of
        // followed keys still needs it.
        const std::string key = GetRelativeFileSystemPath(entry.path);
        auto redirect = m_Redirects.find(key);
        if (redirect == m_Redirects.end())
        {
            // The path has no further redirect. Until a first archive has been added there is no
            // inner file system, and the local one takes the entry.
            if (m_ArchiveFileSystem != nullptr)
                handler = m_ArchiveFileSystem;
            else
                handler = GetFileSystem().LocalFileSystem();
            break;
        }
        for (const std::string& seen : followed)
        {
            // With a leading to b and b back to a, the list holds a and b when a comes up for the
            // third lookup, and the entry is left unbound.
            if (seen == key)
            {
                entry.handler = nullptr;
                entry.ioHandler = nullptr;
                return;
            }
        }
        followed.push_back(key);
        CopyPathIntoEntryBuffer(entry.path, redirect->second.c_str());
        // If the new path belongs to this object again, the loop looks for a further redirect; any
        // other handler ends it. A null result also ends it and leaves the entry unbound below.
        handler = GetFileSystem().GetHandlerForPath(entry.path);
    }
    if (handler != nullptr)
        handler->InitializeFileEntry(entry);
    else
    {
        entry.handler = nullptr;
        entry.ioHandler = nullptr;
    }
}
