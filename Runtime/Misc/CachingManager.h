#pragma once
// The bundle disk cache's process-wide side: where caches lie (the caching
// base is HOME joined with "Library/Caches"), the current cache and the two
// flags scripts set, the entry "__info" files, the shared temporary folder
// of entries being written, and the list of every cache on the machine.
#include "Runtime/Core/Hook.h"
#include "Runtime/Misc/Cache.h"
#include "Runtime/Utilities/Hash128.h"
#include <cstdint>
#include <string>
#include <vector>

std::string GetPlatformCachePath();
// The base for an empty name without creation; else the base joined with
// name, created with its parents when asked (empty when that fails).
std::string GetCachingManagerPath(const std::string& name, bool create);
std::uint64_t GetFolderSizeRecursive(const std::string& folder);

class CachingManager
{
public:
    // The file name of an entry's info and of a cache folder's own.
    static constexpr const char* kInfoFilename = "__info";

    // The name of the default cache (gDefaultCacheNameHook).
    typedef std::string (*DefaultCacheNameFunction)();

    CachingManager();
    ~CachingManager();
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    // Opens the default cache, deletes expired caches and clears the
    // temporary folder.
    void Reset();
    void Dispose();
    void SetCurrentCache(const std::string& name, std::int64_t maximumBytes, bool includeAbsoluteURL);
    // Made by Reset when there is none.
    Cache& GetCurrentCache();

    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetEnabled() const { return m_Enabled; }
    void SetCompressionEnabled(bool enabled) { m_CompressionEnabled = enabled; }
    bool GetCompressionEnabled() const { return m_CompressionEnabled; }

    std::int64_t GetCachingDiskSpaceUsed() { return GetCurrentCache().GetCachingDiskSpaceUsed(); }
    std::int64_t GetCachingDiskSpaceFree() { return GetCurrentCache().GetCachingDiskSpaceFree(); }
    std::int64_t GetMaximumDiskSpaceAvailable() { return GetCurrentCache().GetMaximumDiskSpaceAvailable(); }
    void SetMaximumDiskSpaceAvailable(std::int64_t bytes) { GetCurrentCache().SetMaximumDiskSpaceAvailable(bytes); }
    std::int32_t GetExpirationDelay() { return GetCurrentCache().GetExpirationDelay(); }
    bool GetIsReady() { return GetCurrentCache().IsReady(); }

    bool IsCached(const std::string& url, const Hash128& version);
    bool MarkAsUsed(const std::string& url, const Hash128& version);

    // An entry's "__info": true when it reads as one (see the .cpp); the
    // stamp is stored as soon as lines 1 and 2 are good. Names only when
    // asked for.
    static bool ReadInfoFile(const std::string& folder, std::int32_t* timeStamp, std::vector<std::string>* names);
    // The bytes written, 0 when writing failed.
    static size_t WriteInfoFile(const std::string& folder, const std::vector<std::string>& names, std::int32_t timeStamp);
    static size_t WriteInfoFile(const std::string& folder, const std::vector<std::string>& names);
    static std::int32_t GenerateTimeStamp();

    // A new, empty folder under the base's "Temp"; empty on failure.
    std::string GetTempFolder();
    // Deletes every "Temp" entry that is not being written.
    void ClearTempFolder();
    static bool MoveTempFolder(const std::string& source, const std::string& destination);
    bool CleanCache(const std::string& name);
    void DidLoadAssetBundle(const std::string& path) { GetCurrentCache().DidLoadAssetBundle(path); }
    void DidUnloadAssetBundle(const std::string& path) { GetCurrentCache().DidUnloadAssetBundle(path); }

private:
    Cache* m_CurrentCache;
    bool m_Enabled;
    bool m_CompressionEnabled;
};

// "Norvo" until the player installs its application identifier at start-up;
// null puts it back.
extern HookSlot<CachingManager::DefaultCacheNameFunction> gDefaultCacheNameHook;

CachingManager& GetCachingManager();
// Null until something used the cache.
CachingManager* GetCachingManagerIfExists();

class GlobalCachingManager
{
public:
    typedef std::vector<Cache*> CacheList;

    GlobalCachingManager() = default;
    ~GlobalCachingManager() { Dispose(); }
    GlobalCachingManager(const GlobalCachingManager&) = delete;
    GlobalCachingManager& operator=(const GlobalCachingManager&) = delete;

    // Read on first call, with index readers.
    CacheList& GetCacheIndices();
    // Every cache folder but "Temp", in name order; expired ones deleted.
    static void ReadCacheIndices(CacheList& list, bool threaded);
    static void DestroyCaches(CacheList& list);
    void Dispose();
    void RebuildAllCaches() { Dispose(); }

private:
    CacheList* m_Caches = nullptr;
};

GlobalCachingManager& GetGlobalCachingManager();
