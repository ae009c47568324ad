/*
 * Keeps one current cache open and, apart from it, a list of all cache folders under the caching
 * base that is read on first use. Both managers are made on first request; making the first runs
 * Reset, which opens the default cache, deletes expired caches and empties the temporary folder.
 * An entry is found by turning URL and version into a folder through the current cache, then
 * reading the info file there. That file's time stamp is the last use by which eviction sorts.
 * Entries being written live under "Temp" until MoveTempFolder puts them in place.
 */
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include <climits>
#include <cstdlib>
#include <ctime>
#include <set>

namespace
{
    const char* const kLockFilename = "__lock";
    const char* const kTempFolderName = "Temp";
    const int kTempDirectoryAttempts = 100;

    std::string DefaultCacheName()
    {
        return "Norvo";
    }
    CachingManager* gCachingManager = nullptr;
    GlobalCachingManager* gGlobalCachingManager = nullptr;

    void DestroyCachingManagers(void*)
    {
        if (gGlobalCachingManager != nullptr)
            NORVO_DELETE(gGlobalCachingManager, kMemManager);
        if (gCachingManager != nullptr)
            NORVO_DELETE(gCachingManager, kMemManager);
    }

    RegisterRuntimeInitializeAndCleanup gCachingManagerCallbacks(nullptr, DestroyCachingManagers, 1);

    // The folder's sub-folders other than "Temp", by name.
    std::vector<std::string> CacheFolders(const std::string& base)
    {
        // The set sorts the paths, which gives the list of caches its name order.
        std::set<std::string> contents;
        GetFolderContentsAtPath(base, contents);
        std::vector<std::string> folders;
        for (const std::string& path : contents)
        {
            // "Temp" lies beside the caches in the same base. Without the name test it would be
            // listed as a cache, and deleted with entries still being written once it counted as
            // expired.
            if (GetLastPathNameComponent(path) != kTempFolderName && IsDirectoryCreated(path))
                folders.push_back(path);
        }
        return folders;
    }
}

std::string GetPlatformCachePath()
{
    const char* home = std::getenv("HOME");
    // getenv gives null for an unset variable, and a string must not be built from null; unset and
    // empty HOME both end as an empty path.
    if (home == nullptr || home[0] == '\0')
        return std::string();
    return AppendPathName(home, "Library/Caches");
}

std::string GetCachingManagerPath(const std::string& name, bool create)
{
    const std::string base = GetPlatformCachePath();
    if (name.empty() && !create)
        return base;
    const std::string path = AppendPathName(base, name);
    // Without create the path is only computed: nothing on disk is checked, and the folder may not
    // exist.
    if (create && !CreateDirectoryRecursive(path))
        return std::string();
    return path;
}

std::uint64_t GetFolderSizeRecursive(const std::string& folder)
{
    if (!IsDirectoryCreated(folder))
        return 0;
    std::set<std::string> contents;
    GetDeepFolderContentsAtPath(folder, contents);
    std::uint64_t size = 0;
    for (const std::string& path : contents)
    {
        if (IsFileCreated(path))
            size += GetFileLength(path);
    }
    return size;
}

// Constant initialisation fills the slot before any dynamic initialiser runs, so a hook installed
// during static start-up is not overwritten later.
constinit HookSlot<CachingManager::DefaultCacheNameFunction> gDefaultCacheNameHook(&DefaultCacheName);

// Opens no cache: GetCachingManager calls Reset right after construction, and that also switches
// caching on.
CachingManager::CachingManager() : m_CurrentCache(nullptr), m_Enabled(false), m_CompressionEnabled(true)
{
}

CachingManager::~CachingManager()
{
    Dispose();
}

void CachingManager::Dispose()
{
    GetGlobalCachingManager().Dispose();
    if (m_CurrentCache != nullptr)
        NORVO_DELETE(m_CurrentCache, kMemManager);
}

void CachingManager::Reset()
{
    Dispose();
    // Must come before the scan below: opening renews the expiration of an existing folder, so the
    // scan does not delete the default cache as expired. LLONG_MAX leaves it without a practical
    // size limit.
    SetCurrentCache(gDefaultCacheNameHook.Get()(), LLONG_MAX, false);
    // The list is thrown away at once; the scan runs for its side effect, the deletion of expired
    // cache folders.
    GlobalCachingManager::CacheList scratch;
    GlobalCachingManager::ReadCacheIndices(scratch, false);
    GlobalCachingManager::DestroyCaches(scratch);
    ClearTempFolder();
    m_Enabled = true;
    m_CompressionEnabled = true;
}

// Replaces the Cache object, so a reference taken earlier from GetCurrentCache is dead afterwards.
// Deleting the old one joins its index reader before the new one opens.
void CachingManager::SetCurrentCache(const std::string& name, std::int64_t maximumBytes, bool includeAbsoluteURL)
{
    if (m_CurrentCache != nullptr)
        NORVO_DELETE(m_CurrentCache, kMemManager);
    m_CurrentCache = NORVO_NEW(Cache, kMemManager)();
    // The unthreaded read sets the name, which GetFolder needs just below, and the expiration.
    m_CurrentCache->ReadCacheIndex(name, false);
    // Opening a cache keeps it from expiring.
    if (IsDirectoryCreated(m_CurrentCache->GetFolder(std::string(), false)))
        m_CurrentCache->WriteCacheInfoFile(true);
    m_CurrentCache->SetMaximumDiskSpaceAvailable(maximumBytes);
    m_CurrentCache->SetIncludeAbsoluteURL(includeAbsoluteURL);
    // The reader starts last, so the info file, the limit and the URL flag are settled before the
    // scan runs.
    m_CurrentCache->ReadCacheIndex(name, true);
}

Cache& CachingManager::GetCurrentCache()
{
    if (m_CurrentCache == nullptr)
        Reset();
    return *m_CurrentCache;
}

std::int32_t CachingManager::GenerateTimeStamp()
{
    return std::int32_t(std::time(nullptr));
}

bool CachingManager::ReadInfoFile(const std::string& folder, std::int32_t* timeStamp, std::vector<std::string>* names)
{
    std::string text;
    if (!ReadStringFromFile(&text, AppendPathName(folder, kInfoFilename)))
        return false;
    std::vector<std::string> lines;
    Split(text, '\n', lines);
    // strtoll gives 0 for text without a number, so such a first line is refused here too, before
    // the stamp is touched.
    if (lines.size() < 2 || std::strtoll(lines[0].c_str(), nullptr, 10) >= 0)
        return false;
    if (timeStamp != nullptr)
        *timeStamp = std::int32_t(std::strtoll(lines[1].c_str(), nullptr, 10));
    // The stamp is already stored at this point: "-1", "77" and nothing more gives 77 and false.
    if (lines.size() < 3)
        return false;
    if (names == nullptr)
        return true;
    if (lines.size() < 4)
        return false;
    const long long count = std::strtoll(lines[2].c_str(), nullptr, 10);
    // The count comes from the file: the lines are checked before any
    // memory is sized by it.
    const long long present = (long long)(lines.size() - 3);
    if (count > present)
        return false;
    // Names are replaced only once the count has passed, so index 3 + i stays inside lines. Lines
    // beyond the count are ignored.
    names->clear();
    for (long long i = 0; i < count; ++i)
        names->push_back(lines[size_t(3 + i)]);
    return true;
}

// A name must hold no newline, since each takes one line. One name "__data" at stamp 1700000000
// makes 3 + 11 + 2 + 7 = 23 bytes.
size_t CachingManager::WriteInfoFile(const std::string& folder, const std::vector<std::string>& names, std::int32_t timeStamp)
{
    std::string text = Format("%d\n%d\n%d\n", -1, int(timeStamp), int(names.size()));
    for (const std::string& name : names)
        text += name + "\n";
    const std::string path = AppendPathName(folder, kInfoFilename);
    if (!WriteBytesToFile(text.data(), text.size(), path))
        return 0;
    SetFileFlags(path, 10, 10);
    return text.size();
}

size_t CachingManager::WriteInfoFile(const std::string& folder, const std::vector<std::string>& names)
{
    return WriteInfoFile(folder, names, GenerateTimeStamp());
}

// Asks the disk and not the index, so the answer does not wait for the scan. Asking for the names
// makes the check strict: an info file promising more names than it holds is not cached.
bool CachingManager::IsCached(const std::string& url, const Hash128& version)
{
    Cache& cache = GetCurrentCache();
    std::int32_t stamp = 0;
    std::vector<std::string> names;
    return ReadInfoFile(cache.GetFolder(cache.URLToPath(url, version), false), &stamp, &names);
}

bool CachingManager::MarkAsUsed(const std::string& url, const Hash128& version)
{
    Cache& cache = GetCurrentCache();
    const std::string folder = cache.GetFolder(cache.URLToPath(url, version), false);
    std::int32_t stamp = 0;
    std::vector<std::string> names;
    if (!ReadInfoFile(folder, &stamp, &names))
        return false;
    // One stamp goes to both places: the file carries the last use to later scans, the index
    // orders eviction now. The names were read so that the rewrite keeps them.
    const std::int32_t now = GenerateTimeStamp();
    WriteInfoFile(folder, names, now);
    cache.UpdateTimestamp(folder, now);
    return true;
}

std::string CachingManager::GetTempFolder()
{
    const std::string temp = GetCachingManagerPath(kTempFolderName, true);
    if (temp.empty())
    {
        ErrorString("Failed to get Caching Temp directory!");
        return std::string();
    }
    // The slash makes the generated name a child of "Temp", where ClearTempFolder looks for
    // leftovers.
    return CreateUniqueTempDirectory(temp + "/", kTempDirectoryAttempts);
}

void CachingManager::ClearTempFolder()
{
    const std::string temp = GetCachingManagerPath(kTempFolderName, false);
    std::set<std::string> entries;
    GetFolderContentsAtPath(temp, entries);
    for (const std::string& entry : entries)
    {
        // Entries still being written hold their lock file.
        if (!IsFileCreated(AppendPathName(entry, kLockFilename)) || !IsFileOrDirectoryInUse(entry))
            DeleteFileOrDirectory(entry);
    }
}

bool CachingManager::MoveTempFolder(const std::string& source, const std::string& destination)
{
    FileSystemEntry from(source);
    FileSystemEntry to(destination);
    if (to.Exists())
    {
        ErrorString(Format("Unable to move cache folder '%s' to '%s': destination exists", source.c_str(), destination.c_str()));
        return false;
    }
    if (!from.Move(to, FileSystemCopyMoveFlags(0)))
    {
        ErrorString(Format("Unable to move cache folder '%s' to '%s': error code - %d", source.c_str(), destination.c_str(),
                           from.LastError()));
        return false;
    }
    SetFileFlags(destination, 1, 0);
    return true;
}

bool CachingManager::CleanCache(const std::string& name)
{
    // Destroying the listed caches joins their index readers, so none of them walks the folder
    // while it is deleted.
    GetGlobalCachingManager().Dispose();
    const std::string folder = GetCachingManagerPath(name, false);
    // An empty name would be the whole caching base.
    if (name.empty() || IsFileOrDirectoryInUse(folder))
        return false;
    return DeleteFileOrDirectory(folder);
}

CachingManager& GetCachingManager()
{
    if (gCachingManager == nullptr)
    {
        gCachingManager = NORVO_NEW_AS_ROOT(CachingManager, kMemManager, "CachingManager", "CachingManager");
        // The pointer is set before Reset runs, so a request for the manager from inside Reset
        // gets this object and does not make a second.
        gCachingManager->Reset();
    }
    return *gCachingManager;
}

CachingManager* GetCachingManagerIfExists()
{
    return gCachingManager;
}

GlobalCachingManager& GetGlobalCachingManager()
{
    if (gGlobalCachingManager == nullptr)
        gGlobalCachingManager = NORVO_NEW_AS_ROOT(GlobalCachingManager, kMemManager, "CachingManager", "GlobalCachingManager");
    return *gGlobalCachingManager;
}

GlobalCachingManager::CacheList& GlobalCachingManager::GetCacheIndices()
{
    if (m_Caches == nullptr)
    {
        m_Caches = NORVO_NEW(CacheList, kMemManager)();
        ReadCacheIndices(*m_Caches, true);
    }
    return *m_Caches;
}

// The list owns its caches, and deleting each one joins its reader. The list itself stays and can
// be filled again.
void GlobalCachingManager::DestroyCaches(CacheList& list)
{
    for (Cache* cache : list)
        NORVO_DELETE(cache, kMemManager);
    list.clear();
}

void GlobalCachingManager::ReadCacheIndices(CacheList& list, bool threaded)
{
    DestroyCaches(list);
    const std::int32_t now = CachingManager::GenerateTimeStamp();
    for (const std::string& folder : CacheFolders(GetPlatformCachePath()))
    {
        Cache* cache = NORVO_NEW(Cache, kMemManager)();
        cache->ReadCacheIndex(GetLastPathNameComponent(folder), threaded);
        // An expiration equal to now is kept. One of kNeverExpires, the largest 32-bit value, can
        // never be below now.
        if (cache->GetExpirationTime() < now)
        {
            // The reader stops before its folder goes.
            NORVO_DELETE(cache, kMemManager);
            DeleteFileOrDirectory(folder);
            continue;
        }
        list.push_back(cache);
    }
}

void GlobalCachingManager::Dispose()
{
    if (m_Caches == nullptr)
        return;
    DestroyCaches(*m_Caches);
    NORVO_DELETE(m_Caches, kMemManager);
}
