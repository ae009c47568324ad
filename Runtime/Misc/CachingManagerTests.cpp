/*
 * Runs the caching code on real folders, info files and locks under a home of its own.
 * CachingFixture waits for the current cache's scan to end; after that, tests make entries on disk
 * with MakeEntry and enter them with AddToCache at sizes of their choice, so gigabytes are claimed
 * without being written. Tests of the scan open a second Cache on the same folder and let its
 * reader find the entries. Tests of eviction and clearing hold "__lock" files to show which
 * folders must stay.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/CachingTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Testing/EventWait.h"
#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace cachetest;

namespace
{
    typedef std::vector<std::string> Names;
    const std::int64_t kGiB = 1024ll * 1024 * 1024;

    struct CachingFixture
    {
        // The current cache's own scan is over before entries appear.
        CachingFixture()
        {
            // A reader still running could find a test's entries and index them by itself, beside
            // the sizes the test passes to AddToCache.
            testwait::Until([&] { return cache.IsReady(); });
        }

        // Leaves an info file naming "__data" and that file with dataBytes bytes. The index is not
        // touched: an entry gets there by AddToCache or by a later scan.
        std::string MakeEntry(const std::string& name, std::int32_t stamp, size_t dataBytes = 10)
        {
            const std::string folder = cache.GetFolder(name, false);
            // The entry's own folder by mkdir: the engine's look-up lists the
            // cache's folder for the name in another case, which over the
            // thousands of entries one test makes takes seconds.
            const std::string parent = DeleteLastPathNameComponent(folder);
            CHECK(IsDirectoryCreated(parent) || CreateDirectoryRecursive(parent));
            CHECK(mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST);
            CHECK(CachingManager::WriteInfoFile(folder, Names({"__data"}), stamp) > 0);
            const std::string data(dataBytes, 'd');
            CHECK(WriteBytesToFile(data.data(), data.size(), AppendPathName(folder, "__data")));
            return folder;
        }
        void WriteText(const std::string& path, const std::string& text) { CHECK(WriteBytesToFile(text.data(), text.size(), path)); }
        std::string ReadText(const std::string& path)
        {
            std::string text;
            ReadStringFromFile(&text, path);
            return text;
        }
        // Folder names in index order, so the front is the next to be evicted.
        std::vector<std::string> IndexPaths()
        {
            std::vector<std::string> paths;
            for (const Cache::CachedFile& file : cache.GetIndexForTests())
                paths.push_back(GetLastPathNameComponent(file.path));
            return paths;
        }

        // Members are constructed in this order. home must stand before cache, whose initialiser
        // already opens a folder under the caching base.
        ScopedCacheHome home;
        // Refers to the manager's own object, so a test must not call Reset or SetCurrentCache and
        // then go on using it.
        Cache& cache = GetCachingManager().GetCurrentCache();
    };

    // A lock on "__lock" in folder held by another thread until released.
    struct LockingThread
    {
        static void* Run(void* data)
        {
            LockingThread& self = *static_cast<LockingThread*>(data);
            File lock;
            // locked is stored before ready, so whoever has seen ready true reads the final
            // outcome of the locking.
            self.locked.store(lock.Open(AppendPathName(self.folder, "__lock"), kWritePermission) && lock.Lock(kExclusive, false));
            self.ready.store(true);
            while (!self.release.load())
                Thread::Sleep(0.001);
            lock.Close();
            return nullptr;
        }
        // Set before the thread starts; the thread only reads it.
        std::string folder;
        std::atomic<bool> locked{false};
        std::atomic<bool> ready{false};
        std::atomic<bool> release{false};
    };
}

SUITE(CachingManagerTests)
{
    TEST(URLToPath_IsTheDigestOfTheLastComponentAndTheVersion)
    {
        Cache cache;
        cache.SetIncludeAbsoluteURL(false);
        Hash128 version;
        // Sixteen different bytes, so a digest that took them in another order would not match.
        for (int i = 0; i < 16; ++i)
            version.hashData.bytes[i] = std::uint8_t(i);
        // URLs with the same last component share a digest whatever their scheme, host, folders or
        // query; only the version tells the two groups apart.
        struct Case
        {
            const char* url;
            bool withVersion;
            const char* expected;
        } cases[] = {
            {"http://a.example/x/bundle.norvo3d", false, "ca520642be2df827ecee26a5b10bdf03bcf912b7"},
            {"https://b.example/other/place/bundle.norvo3d?token=1&b=2", false, "ca520642be2df827ecee26a5b10bdf03bcf912b7"},
            {"bundle.norvo3d", false, "ca520642be2df827ecee26a5b10bdf03bcf912b7"},
            {"http://a.example/x/bundle.norvo3d", true, "fc0e8d83bfb1b78a6da2fe2543a1f92eb11ccb14"},
            {"https://c.example/bundle.norvo3d?v=9", true, "fc0e8d83bfb1b78a6da2fe2543a1f92eb11ccb14"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, cache.URLToPath(c.url, c.withVersion ? version : Hash128()));
    }

    TEST_FIXTURE(CachingFixture, InfoFile_WrittenAndReadAsSpecified)
    {
        const std::string folder = home.Base() + "/entry";
        CHECK(CreateDirectoryRecursive(folder));
        CHECK_EQUAL(size_t(23), CachingManager::WriteInfoFile(folder, Names({"__data"}), 1700000000));
        CHECK_EQUAL("-1\n1700000000\n1\n__data\n", ReadText(folder + "/__info"));

        struct Case
        {
            const char* text;
            bool readsWithNames;
            bool readsWithoutNames;
            std::int32_t stamp;
            Names names;
        } cases[] = {
            {"-1\n77\n1\n__data\n", true, true, 77, {"__data"}},
            {"-1\n\n77\n\n2\na\nb\nsurplus\n", true, true, 77, {"a", "b"}},
            {"-1\n77\n0\n", false, true, 77, {}},
            {"-1\n77\n0\nextra\n", true, true, 77, {}},
            {"-1\n77\n2\nonly\n", false, true, 77, {}},
            {"-1\n77\n2000000000\nonly\n", false, true, 77, {}},
            {"-1\n77\n", false, false, 77, {}},
            {"1\n77\n1\n__data\n", false, false, 5, {}},
            {"-1\n", false, false, 5, {}},
            {"", false, false, 5, {}},
        };
        for (const Case& c : cases)
        {
            WriteText(folder + "/__info", c.text);
            // Start values that no row expects as read data, so an output left alone can be told
            // from one that was set.
            std::int32_t stamp = 5;
            Names names = {"stale"};
            const bool withNames = CachingManager::ReadInfoFile(folder, &stamp, &names);
            CHECK_EQUAL(c.readsWithNames, withNames);
            CHECK_EQUAL(c.stamp, stamp);
            if (withNames)
                CHECK(names == c.names);
            CHECK_EQUAL(c.readsWithoutNames, CachingManager::ReadInfoFile(folder, &stamp, nullptr));
        }
        CHECK(!CachingManager::ReadInfoFile(home.Base() + "/missing", nullptr, nullptr));
    }

    TEST_FIXTURE(CachingFixture, CacheInfoFile_ExpirationAndDelay)
    {
        CHECK(!cache.GetFolder("", true).empty());
        // Announced before the call that logs it. 20000000 is above the limit of 150 * 86400 =
        // 12960000 seconds, so the limit is taken.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cache expiration may not be higher then 12960000");
        const std::int32_t before = CachingManager::GenerateTimeStamp();
        cache.SetExpirationDelay(20000000);
        CHECK_EQUAL(12960000, cache.GetExpirationDelay());
        // At least, not equal: the clock may move on a second after before was taken.
        CHECK(cache.GetExpirationTime() >= before + 12960000);

        const std::string folder = cache.GetFolder("", false);
        // A lone first line reads as good and leaves oldest at 3. A version of 0 or an absent
        // third line fails, yet still hands over the expiration. In the widened row 2^64 - 1
        // narrows to -1 and 2^64 - 2 to -2.
        struct Case
        {
            const char* text;
            bool reads;
            std::int32_t expiration;
            std::int32_t oldest;
        } cases[] = {
            {"1900000000\n1\n1600000000\n", true, 1900000000, 1600000000},
            {"1900000000\n", true, 1900000000, 3},
            {"1900000000\n0\n1600000000\n", false, 1900000000, 3},
            {"1900000000\n1\n", false, 1900000000, 3},
            // Printed widened with its sign, unsigned.
            {"18446744073709551615\n1\n18446744073709551614\n", true, -1, -2},
            {"", false, 7, 3},
        };
        for (const Case& c : cases)
        {
            WriteText(folder + "/__info", c.text);
            std::int32_t expiration = 7;
            std::int32_t oldest = 3;
            CHECK_EQUAL(c.reads, Cache::ReadCacheInfoFile(folder, &expiration, &oldest));
            CHECK_EQUAL(c.expiration, expiration);
            CHECK_EQUAL(c.oldest, oldest);
        }
        // A version line of 0 fails, but its expiration is what the cache takes.
        WriteText(folder + "/__info", "1900000000\n0\n1600000000\n");
        // A new object has to take its expiration from the file; the fixture's cache still holds
        // the one set above.
        Cache reread;
        reread.ReadCacheIndex(cache.GetName(), false);
        CHECK_EQUAL(1900000000, reread.GetExpirationTime());
    }

    TEST_FIXTURE(CachingFixture, IndexReader_IndexesEntriesAndDropsExpiredOnes)
    {
        const std::int32_t now = CachingManager::GenerateTimeStamp();
        MakeEntry("b-recent", now - 10, 100);
        // Stamp 0 is kept by the scan although it would count as older than any delay, and it
        // sorts before now - 10. The entry after it lies 100 seconds beyond the longest delay and
        // is deleted.
        MakeEntry("a-never", 0, 50);
        const std::string expired = MakeEntry("c-expired", now - Cache::kMaxExpirationDelay - 100, 10);
        Cache scanned;
        scanned.ReadCacheIndex(cache.GetName(), true);
        // The index may be partial until the reader is done, so it is looked at only after this.
        CHECK(testwait::Until([&] { return scanned.IsReady(); }));
        std::vector<std::string> paths;
        for (const Cache::CachedFile& file : scanned.GetIndexForTests())
            paths.push_back(GetLastPathNameComponent(file.path));
        CHECK(paths == std::vector<std::string>({"a-never", "b-recent"}));
        CHECK(!IsDirectoryCreated(expired));
        // Folder sizes: the data and the info file.
        CHECK(scanned.GetCachingDiskSpaceUsed() > 150);
    }

    TEST_FIXTURE(CachingFixture, StoppedIndexReader_LeavesItsPartialIndexNotReady)
    {
        // Enough entries that a stop lands half way through the scan.
        const size_t kEntries = 2000;
        // Stamp 0 keeps the scan from dropping any entry as expired, so a complete scan indexes
        // exactly kEntries.
        for (size_t i = 0; i < kEntries; ++i)
            MakeEntry(Format("entry-%05zu", i), 0);
        // A lock in the cache's folder makes a clean fail after it stopped the reader.
        File lock;
        CHECK(lock.Open(cache.GetFolder("__lock", false), kWritePermission) && lock.Lock(kExclusive, false));
        bool stoppedHalfWay = false;
        // Where the stop lands depends on thread scheduling, and a scan may finish first. Up to
        // five are tried, and one stopped part way is enough.
        for (int attempt = 0; attempt < 5 && !stoppedHalfWay; ++attempt)
        {
            Cache scanned;
            scanned.ReadCacheIndex(cache.GetName(), true);
            // The clean fails, but the reader has been joined by then, so the index cannot grow
            // between the two looks at it below.
            CHECK(!scanned.CleanCache());
            const size_t indexed = scanned.GetIndexForTests().size();
            stoppedHalfWay = indexed < kEntries;
            // Ready only with every entry indexed, so that free space is never counted from part of them.
            CHECK_EQUAL(indexed == kEntries, scanned.IsReady());
        }
        CHECK(stoppedHalfWay);
        lock.Close();
    }

    TEST_FIXTURE(CachingFixture, FreeSpace_EvictsOldestFirstAndSparesLockedFolders)
    {
        const std::int32_t now = CachingManager::GenerateTimeStamp();
        cache.SetMaximumDiskSpaceAvailable(kGiB);
        const std::string first = MakeEntry("first", now);
        const std::string second = MakeEntry("second", now);
        const std::string older = MakeEntry("older", now - 5);
        // The index takes the sizes given here, not those on disk: 900 of 1024 MiB count as used
        // and 124 are free.
        cache.AddToCache(first, 300 * 1024 * 1024);
        cache.AddToCache(second, 300 * 1024 * 1024);
        cache.AddToCache(older, 300 * 1024 * 1024);
        // The lower stamp comes first although it was added last; the two equal stamps keep their
        // order of insertion.
        CHECK(IndexPaths() == std::vector<std::string>({"older", "first", "second"}));

        // Held by this thread, by another thread, and by another process.
        File ownLock;
        CHECK(ownLock.Open(older + "/__lock", kWritePermission) && ownLock.Lock(kExclusive, false));
        // 200 MiB do not fit in 124. The oldest entry is locked and passed over, then evicting
        // "first" leaves 424 MiB free, so "second" can stay.
        CHECK(cache.FreeSpace(200 * 1024 * 1024));
        CHECK(IsDirectoryCreated(older));
        CHECK(!IsDirectoryCreated(first));
        CHECK(IsDirectoryCreated(second));
        ownLock.Close();

        LockingThread other;
        other.folder = older;
        Thread thread;
        thread.Run(&LockingThread::Run, &other);
        while (!other.ready.load())
            Thread::Sleep(0.001);
        CHECK(other.locked.load());
        // The whole limit is asked for, so every entry would have to go. The call fails on the
        // locked one but still evicts "second" on the way.
        CHECK(!cache.FreeSpace(kGiB));
        CHECK(IsDirectoryCreated(older));
        CHECK(!IsDirectoryCreated(second));
        // Must come before the join, since the thread loops until it sees this flag.
        other.release.store(true);
        thread.WaitForExit();

        // Another process: flock(1) holds the lock until told to go on.
        int toParent[2];
        int toChild[2];
        CHECK(pipe(toParent) == 0 && pipe(toChild) == 0);
        // Built before the fork: the child has only the forking thread, so an allocator lock held
        // by another thread at that moment would never be released in it.
        const std::string lockPath = older + "/__lock";
        const pid_t child = fork();
        if (child == 0)
        {
            dup2(toChild[0], 0);
            dup2(toParent[1], 1);
            // With -n flock gives up at once instead of waiting. The "1" is printed only once the
            // lock is held, and read then keeps the shell, and so the lock, alive until a line
            // arrives.
            execlp("flock", "flock", "-x", "-n", lockPath.c_str(), "sh", "-c", "echo 1; read done", (char*)nullptr);
            // Reached only when exec fails. _exit skips the exit handlers and stream buffers
            // copied from the test process.
            _exit(127);
        }
        char locked = 0;
        // Blocks until the other process reports its lock, so the eviction below cannot run too
        // early.
        CHECK(read(toParent[0], &locked, 1) == 1 && locked == '1');
        CHECK(!cache.FreeSpace(kGiB));
        CHECK(IsDirectoryCreated(older));
        // The newline completes the shell's read, which ends the command and lets flock exit.
        CHECK(write(toChild[1], "x\n", 2) == 2);
        int status = 0;
        // Once flock has been waited for, its lock is gone, and the last eviction below can take
        // the folder.
        waitpid(child, &status, 0);
        CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
            close(fd);

        // Nothing holds it now.
        CHECK(cache.FreeSpace(kGiB));
        CHECK(!IsDirectoryCreated(older));
        CHECK_EQUAL(0, cache.GetCachingDiskSpaceUsed());
    }

    TEST_FIXTURE(CachingFixture, SizesAndNeeds_StayWholePastFourGiB)
    {
        cache.SetMaximumDiskSpaceAvailable(kGiB);
        const std::string big = MakeEntry("big", CachingManager::GenerateTimeStamp());
        // Three times the limit: the used space is reported whole, while the free space stops at 0
        // and does not become -2 GiB.
        cache.AddToCache(big, 3 * kGiB);
        CHECK_EQUAL(3 * kGiB, cache.GetCachingDiskSpaceUsed());
        CHECK_EQUAL(0, cache.GetCachingDiskSpaceFree());
        // 4 GiB + 1 would be 1 byte in 32 bits.
        CHECK(!cache.FreeSpace(std::uint64_t(4 * kGiB + 1)));
        // The request can never fit a limit of 1 GiB, yet the entry was evicted before the call
        // gave up. Exactly the limit then fits the empty cache.
        CHECK(!IsDirectoryCreated(big));
        CHECK_EQUAL(0, cache.GetCachingDiskSpaceUsed());
        CHECK(cache.FreeSpace(std::uint64_t(kGiB)));
    }

    TEST_FIXTURE(CachingFixture, EntryUse_IsCachedMarkAsUsedAndUpdateTimestamp)
    {
        Hash128 version;
        version.hashData.bytes[3] = 9;
        const std::string url = "http://host/bundles/level.norvo3d";
        CHECK(!GetCachingManager().IsCached(url, version));
        const std::int32_t now = CachingManager::GenerateTimeStamp();
        // Named by URLToPath, so the entry lies where IsCached and MarkAsUsed will look for it.
        const std::string folder = MakeEntry(cache.URLToPath(url, version), now - 100);
        cache.AddToCache(folder, 10);
        MakeEntry("other", now - 50);
        cache.AddToCache(cache.GetFolder("other", false), 10);
        CHECK(GetCachingManager().IsCached(url, version));
        CHECK(!GetCachingManager().IsCached(url, Hash128()));
        // now - 100 is older than now - 50, so this entry would be evicted first until it is
        // marked as used.
        CHECK(IndexPaths().front() == cache.URLToPath(url, version));

        CHECK(GetCachingManager().MarkAsUsed(url, version));
        std::int32_t stamp = 0;
        CHECK(CachingManager::ReadInfoFile(folder, &stamp, nullptr));
        // The old stamp lay 100 seconds back, so one at most 5 seconds old proves the rewrite and
        // still leaves a slow run some room.
        CHECK(stamp >= CachingManager::GenerateTimeStamp() - 5);
        CHECK(IndexPaths().back() == cache.URLToPath(url, version));
    }

    TEST_FIXTURE(CachingFixture, TempFolder_ClearedExceptWhereALockIsHeld)
    {
        // Three cases: a lock file that is held, a lock file that nobody holds, and no lock file
        // at all. Only the first protects its folder.
        const std::string writing = GetCachingManager().GetTempFolder();
        const std::string leftover = GetCachingManager().GetTempFolder();
        const std::string bare = GetCachingManager().GetTempFolder();
        CHECK(!writing.empty() && writing != leftover);
        CHECK_EQUAL(32u, GetLastPathNameComponent(bare).size());
        File lock;
        CHECK(lock.Open(writing + "/__lock", kWritePermission) && lock.Lock(kExclusive, false));
        WriteText(leftover + "/__lock", "");
        GetCachingManager().ClearTempFolder();
        CHECK(IsDirectoryCreated(writing));
        CHECK(!IsDirectoryCreated(leftover));
        CHECK(!IsDirectoryCreated(bare));
        lock.Close();
        // The same folder goes now that its lock is released, so it was the lock that kept it
        // before.
        GetCachingManager().ClearTempFolder();
        CHECK(!IsDirectoryCreated(writing));
    }

    TEST_FIXTURE(CachingFixture, MoveTempFolder_NeverOverwrites)
    {
        const std::string source = GetCachingManager().GetTempFolder();
        const std::string destination = cache.GetFolder("taken", true);
        CHECK(CreateDirectoryRecursive(destination));
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        Format("Unable to move cache folder '%s' to '%s': destination exists", source.c_str(), destination.c_str()).c_str());
        CHECK(!CachingManager::MoveTempFolder(source, destination));
        // A refused move leaves the source whole, which the second move below relies on.
        CHECK(IsDirectoryCreated(source));
        // Only the path is asked for: creating the folder here would make the move fail as it did
        // above.
        const std::string free = cache.GetFolder("free", false);
        CHECK(CachingManager::MoveTempFolder(source, free));
        CHECK(IsDirectoryCreated(free) && !IsDirectoryCreated(source));
    }

    TEST_FIXTURE(CachingFixture, ExpiredCaches_GoAtTheNextScan)
    {
        const std::string stale = home.Base() + "/stale";
        CHECK(CreateDirectoryRecursive(stale));
        // Expiration 1000 lies a few minutes after the start of 1970, so it is below any present
        // time.
        WriteText(stale + "/__info", "1000\n1\n0\n");
        // This folder gets no info file: a cache without one must not be taken for expired.
        const std::string fresh = home.Base() + "/fresh";
        CHECK(CreateDirectoryRecursive(fresh));
        GlobalCachingManager::CacheList caches;
        GlobalCachingManager::ReadCacheIndices(caches, false);
        CHECK(!IsDirectoryCreated(stale));
        CHECK(IsDirectoryCreated(fresh));
        bool sawFresh = false;
        for (Cache* listed : caches)
            sawFresh |= listed->GetName() == "fresh";
        CHECK(sawFresh);
        // The list holds plain pointers, so letting it go out of scope would not delete the
        // caches.
        GlobalCachingManager::DestroyCaches(caches);
    }
}
