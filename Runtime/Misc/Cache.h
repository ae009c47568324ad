#pragma once
// One folder of the bundle disk cache under the caching base, with its
// in-memory index of entry folders by last use, the space limit and
// eviction, and the whole cache's expiry. A reader thread scans the folder
// once; until it is done the index is incomplete (IsReady false).
//
// One lock guards bytes used, the index and the loaded set; the index
// reader, bundle workers and the main thread take it.
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Hash128.h"
#include <atomic>
#include <cstdint>
#include <set>
#include <string>

class Cache
{
public:
    static const std::int32_t kMaxExpirationDelay = 12960000;   // 150 days
    static const std::int32_t kNeverExpires = 2147483647;

    struct CachedFile
    {
        std::string path;
        // Sizes of 2 GiB and more are kept whole.
        std::int64_t size;
        std::int32_t timeStamp;
        // By time stamp only: equal stamps keep their order of insertion.
        bool operator<(const CachedFile& other) const { return timeStamp < other.timeStamp; }
    };

    Cache();
    // Stops and joins the index reader.
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    bool ReadCacheIndex(const std::string& name, bool threaded);
    void WriteCacheInfoFile(bool refreshExpiration);
    // False when the file does not read or is empty; the expiration is
    // taken from line 1 even when the rest fails.
    static bool ReadCacheInfoFile(const std::string& folder, std::int32_t* expiration, std::int32_t* oldestTimeStamp);

    // Above the limit: an error and the limit.
    void SetExpirationDelay(std::int32_t seconds);
    std::int32_t GetExpirationDelay() const { return m_ExpirationDelay; }
    void SetMaximumDiskSpaceAvailable(std::int64_t bytes) { m_MaximumBytes = bytes; }
    std::int64_t GetMaximumDiskSpaceAvailable() const { return m_MaximumBytes; }
    std::int64_t GetCachingDiskSpaceUsed();
    std::int64_t GetCachingDiskSpaceFree();
    std::int32_t GetExpirationTime() const { return m_ExpirationTime; }
    bool IsReady() const { return m_Ready.load(); }
    const std::string& GetName() const { return m_Name; }
    void SetIncludeAbsoluteURL(bool include) { m_IncludeAbsoluteURL = include; }

    // Indexes an entry folder, or deletes it when its last use is older
    // than the delay.
    void AddToCache(const std::string& entryFolder, std::int64_t size);
    void UpdateTimestamp(const std::string& entryFolder, std::int32_t timeStamp);
    // Evicts, oldest use first, until bytes fit; entries in use or loaded
    // stay. True when they fit.
    bool FreeSpace(std::uint64_t bytes);
    bool CleanCache();
    void DidLoadAssetBundle(const std::string& path);
    void DidUnloadAssetBundle(const std::string& path);

    // 40 hex digits: the digest of the URL's last path component (query cut)
    // and the version.
    std::string URLToPath(const std::string& url, const Hash128& version) const;
    // This cache's folder joined with name; created (with parents) when asked.
    std::string GetFolder(const std::string& name, bool create) const;

    // In eviction order.
    std::multiset<CachedFile> GetIndexForTests();
    // A scan still running, as tests need it.
    void SetReadyForTests(bool ready) { m_Ready.store(ready); }

private:
    static void* ReadCacheIndexThreaded(void* cache);
    void StopIndexReader();

    bool m_IncludeAbsoluteURL;
    std::string m_Name;
    std::int32_t m_ExpirationTime;
    std::int64_t m_BytesUsed;
    std::int64_t m_MaximumBytes;
    std::int32_t m_ExpirationDelay;
    Thread m_IndexReader;
    Mutex m_Lock;
    std::atomic<bool> m_Ready;
    std::multiset<CachedFile> m_CachedFiles;
    std::set<std::string> m_LoadedAssetBundles;
};
