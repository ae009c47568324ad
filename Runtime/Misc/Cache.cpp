/*
 * Keeps the index of one on-disk cache: a record of folder, size and time stamp for each entry,
 * plus the total bytes used. ReadCacheIndex reads the saved expiration and can start a thread that
 * scans the cache folder, drops expired entries and marks the cache ready at the end. FreeSpace
 * later evicts entries in index order until a request fits. m_Lock guards the index, the byte
 * count and the loaded bundles, and it is taken again by a thread that already holds it, so Mutex
 * has to be recursive.
 */
#include "Runtime/Misc/Cache.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "PlatformDependent/CommonWebPlugin/Verification.h"
#include <cstdio>
#include <cstdlib>
#include <vector>

// With a maximum of 0 bytes there is no free space, and FreeSpace succeeds only for a request of 0
// bytes.
Cache::Cache()
    : m_IncludeAbsoluteURL(true),
      m_ExpirationTime(kNeverExpires),
      m_BytesUsed(0),
      m_MaximumBytes(0),
      m_ExpirationDelay(kMaxExpirationDelay),
      m_Ready(false)
{
    m_IndexReader.SetName("ReadCacheIndex");
}

Cache::~Cache()
{
    // The reader thread works on this object, so it has to be joined before the members are
    // destroyed.
    StopIndexReader();
}

void Cache::StopIndexReader()
{
    // A reader stopped half way leaves the index partial, so not ready; a
    // reader that already finished is joined too.
    m_IndexReader.WaitForExit(true);
}

// An empty name asks for the cache's root folder. With create set, an empty result means that the
// root could not be obtained.
std::string Cache::GetFolder(const std::string& name, bool create) const
{
    const std::string folder = GetCachingManagerPath(m_Name, create);
    if (create && folder.empty())
        return std::string();
    return AppendPathName(folder, name);
}

// The text holds the expiration, a count and the oldest stamp, one per line. A file with just the
// first line is accepted and leaves oldestTimeStamp untouched. A false result can still have set
// expiration, as when the count is below 1.
bool Cache::ReadCacheInfoFile(const std::string& folder, std::int32_t* expiration, std::int32_t* oldestTimeStamp)
{
    std::string text;
    if (!ReadStringFromFile(&text, AppendPathName(folder, CachingManager::kInfoFilename)))
        return false;
    std::vector<std::string> lines;
    Split(text, '\n', lines);
    if (lines.empty())
        return false;
    // Stored widened with its sign and printed unsigned: the low 32 bits are the value.
    *expiration = std::int32_t(std::uint32_t(std::strtoull(lines[0].c_str(), nullptr, 10)));
    if (lines.size() == 1)
        return true;
    if (std::strtoll(lines[1].c_str(), nullptr, 10) < 1 || lines.size() < 3)
        return false;
    *oldestTimeStamp = std::int32_t(std::uint32_t(std::strtoull(lines[2].c_str(), nullptr, 10)));
    return true;
}

void Cache::WriteCacheInfoFile(bool refreshExpiration)
{
    // The folder is looked up without being created, and if it does not exist nothing is written
    // and m_ExpirationTime keeps its value.
    const std::string folder = GetFolder(std::string(), false);
    if (!IsDirectoryCreated(folder))
        return;
    Mutex::AutoLock lock(m_Lock);
    if (refreshExpiration)
        m_ExpirationTime = CachingManager::GenerateTimeStamp() + m_ExpirationDelay;
    const std::int32_t oldest = m_CachedFiles.empty() ? 0 : m_CachedFiles.begin()->timeStamp;
    const std::string text = Format("%llu\n%d\n%llu\n", (unsigned long long)(long long)m_ExpirationTime, 1,
                                    (unsigned long long)(long long)oldest);
    const std::string path = AppendPathName(folder, CachingManager::kInfoFilename);
    if (WriteBytesToFile(text.data(), text.size(), path))
        SetFileFlags(path, 10, 10);
}

bool Cache::ReadCacheIndex(const std::string& name, bool threaded)
{
    m_Name = name;
    m_ExpirationTime = CachingManager::GenerateTimeStamp() + m_ExpirationDelay;
    // Starts as now plus the delay, so a cache without a readable info file keeps that value. The
    // result of the read is ignored because the expiration may be valid even when the rest is not.
    std::int32_t expiration = m_ExpirationTime;
    std::int32_t oldest = 0;
    ReadCacheInfoFile(GetFolder(std::string(), false), &expiration, &oldest);
    m_ExpirationTime = expiration;
    if (!threaded)
    {
        m_Ready.store(true);
        return true;
    }
    // The old reader must be gone before the reset, or it could add entries to the cleared index
    // or set m_Ready again.
    StopIndexReader();
    m_Ready.store(false);
    {
        Mutex::AutoLock lock(m_Lock);
        m_BytesUsed = 0;
        m_CachedFiles.clear();
    }
    m_IndexReader.Run(&Cache::ReadCacheIndexThreaded, this);
    return true;
}

void* Cache::ReadCacheIndexThreaded(void* data)
{
    Cache& cache = *static_cast<Cache*>(data);
    std::set<std::string> entries;
    GetFolderContentsAtPath(cache.GetFolder(std::string(), false), entries);
    for (const std::string& entry : entries)
    {
        if (cache.m_IndexReader.IsQuitSignaled())
            return nullptr;
        // Only folders are entries; plain files in the cache root, such as the info file, are
        // passed over.
        if (IsDirectoryCreated(entry))
            cache.AddToCache(entry, std::int64_t(GetFolderSizeRecursive(entry)));
    }
    // Held until m_Ready is set, so the index cannot change between writing its oldest stamp and
    // announcing it. The false argument keeps the expiration that was read.
    Mutex::AutoLock lock(cache.m_Lock);
    cache.WriteCacheInfoFile(false);
    cache.m_Ready.store(true);
    return nullptr;
}

void Cache::SetExpirationDelay(std::int32_t seconds)
{
    if (seconds > kMaxExpirationDelay)
    {
        ErrorString(Format("Cache expiration may not be higher then %d", kMaxExpirationDelay));
        seconds = kMaxExpirationDelay;
    }
    // Stored first, because WriteCacheInfoFile computes the new expiration from it.
    m_ExpirationDelay = seconds;
    WriteCacheInfoFile(true);
}

std::int64_t Cache::GetCachingDiskSpaceUsed()
{
    Mutex::AutoLock lock(m_Lock);
    return m_BytesUsed;
}

std::int64_t Cache::GetCachingDiskSpaceFree()
{
    Mutex::AutoLock lock(m_Lock);
    // Use above the maximum gives 0, not a negative number.
    return m_BytesUsed < m_MaximumBytes ? m_MaximumBytes - m_BytesUsed : 0;
}

// Call it once per folder, as the index is not searched for an existing record. With a delay of
// 3600 at time 1000000, a stamp of 990000 is below 996400, so the folder is deleted and not
// counted. A stamp of 0 or less does not expire.
void Cache::AddToCache(const std::string& entryFolder, std::int64_t size)
{
    std::int32_t stamp = 0;
    CachingManager::ReadInfoFile(entryFolder, &stamp, nullptr);
    // 64-bit: a stamp near the 32-bit limit minus the delay must not wrap.
    if (stamp > 0 && std::int64_t(stamp) < std::int64_t(CachingManager::GenerateTimeStamp()) - m_ExpirationDelay)
    {
        DeleteFileOrDirectory(entryFolder);
        return;
    }
    Mutex::AutoLock lock(m_Lock);
    m_BytesUsed += size;
    m_CachedFiles.insert(CachedFile{entryFolder, size, stamp});
}

void Cache::UpdateTimestamp(const std::string& entryFolder, std::int32_t timeStamp)
{
    Mutex::AutoLock lock(m_Lock);
    for (std::multiset<CachedFile>::iterator it = m_CachedFiles.begin(); it != m_CachedFiles.end(); ++it)
    {
        if (it->path != entryFolder)
            continue;
        // Records in a multiset are constant, so the stamp is changed by copying, erasing and
        // inserting again, which also puts the record in its right place. The size stays the same
        // and m_BytesUsed needs no update. An unknown folder changes nothing.
        CachedFile record = *it;
        m_CachedFiles.erase(it);
        record.timeStamp = timeStamp;
        m_CachedFiles.insert(record);
        return;
    }
}

bool Cache::FreeSpace(std::uint64_t bytes)
{
    Mutex::AutoLock lock(m_Lock);
    auto fits = [&]() {
        // This is negative when the cache is over its maximum; without the sign check, the
        // unsigned cast would turn that into a huge amount of free space.
        const std::int64_t available = m_MaximumBytes - m_BytesUsed;
        return available >= 0 && std::uint64_t(available) >= bytes;
    };
    // With a maximum of 100, 90 used and 30 requested, evicting entries of 15 and then 10 raises
    // the free space from 10 to 25 to 35, and the loop stops. Evicted entries stay deleted even if
    // the request still does not fit.
    for (std::multiset<CachedFile>::iterator it = m_CachedFiles.begin(); it != m_CachedFiles.end() && !fits();)
    {
        // Entries being written hold a locked file; loaded ones are never evicted.
        if (!IsDirectoryCreated(it->path) || IsFileOrDirectoryInUse(it->path) || m_LoadedAssetBundles.count(it->path) != 0 ||
            !DeleteFileOrDirectory(it->path))
        {
            ++it;
            continue;
        }
        m_BytesUsed -= it->size;
        it = m_CachedFiles.erase(it);
    }
    return fits();
}

bool Cache::CleanCache()
{
    // Must come before taking m_Lock: the reader needs that lock to finish, so waiting for it with
    // the lock held would deadlock.
    StopIndexReader();
    Mutex::AutoLock lock(m_Lock);
    // The manager's clean-up also drops the list of every cache, which would
    // otherwise still name this one with its old bytes.
    if (!GetCachingManager().CleanCache(m_Name))
        return false;
    m_BytesUsed = 0;
    m_CachedFiles.clear();
    // An empty index of an empty cache is complete.
    m_Ready.store(true);
    return true;
}

void Cache::DidLoadAssetBundle(const std::string& path)
{
    Mutex::AutoLock lock(m_Lock);
    // FreeSpace compares this with the record's folder, so the path must be spelled exactly as it
    // was given to AddToCache.
    m_LoadedAssetBundles.insert(path);
}

void Cache::DidUnloadAssetBundle(const std::string& path)
{
    Mutex::AutoLock lock(m_Lock);
    m_LoadedAssetBundles.erase(path);
}

// The key is the part after the last slash without its query, so "bundles/level.bundle?x=1" gives
// "level.bundle". The application's absolute URL and a version other than the default are appended
// before hashing, so a change in either leads to another folder name.
std::string Cache::URLToPath(const std::string& url, const Hash128& version) const
{
    const size_t slash = url.rfind('/');
    std::string key = slash == std::string::npos ? url : url.substr(slash + 1);
    const size_t query = key.find('?');
    if (query != std::string::npos)
        key.resize(query);
    if (m_IncludeAbsoluteURL)
    {
        if (const PlayerSettings* settings = GetPlayerSettingsPtr())
            key += settings->GetAbsoluteURL().c_str();
    }
    if (!(version == Hash128()))
        key += Hash128ToString(version).c_str();
    return GenerateHash(reinterpret_cast<const unsigned char*>(key.data()), key.size());
}

// Returns a copy made under the lock, so the caller can walk it while the reader thread is still
// adding entries.
std::multiset<Cache::CachedFile> Cache::GetIndexForTests()
{
    Mutex::AutoLock lock(m_Lock);
    return m_CachedFiles;
}
