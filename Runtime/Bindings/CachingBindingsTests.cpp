/*
 * Runs script scenarios of CachingProbe and compares the text they return with what the native
 * cache holds. The fixture sets up a cache home, waits for the current cache to be ready and
 * disposes of the global manager at the end, so each test starts from its own cache state. Tests
 * usually prepare folders and byte counts natively, then read them back through the script calls.
 * The expected strings depend on the order in which the probe prints its values.
 */
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/CachingTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Testing/EventWait.h"

#include <UnitTest++/UnitTest++.h>

#include <dirent.h>

using namespace runtimebindingstest;

namespace
{
    // Widened before the shift so that products such as 5 * kGiB are computed in 64 bits; in a
    // 32-bit int they would overflow.
    const std::int64_t kGiB = std::int64_t(1) << 30;

    std::string Caching(const char* scenario) { return ProbeOf("CachingProbe", scenario); }
    template<class... Adders>
    std::string Caching(const char* scenario, Adders... adders)
    {
        return ProbeOf("CachingProbe", scenario, adders...);
    }

    // Captures the value by copy, because the returned adder runs later, when the probe's
    // arguments are being built.
    auto Long(std::int64_t value)
    {
        return [value](ScriptingArguments& arguments) { arguments.AddInt64(value); };
    }

    // Names starting with a dot are skipped, which drops "." and ".." along with hidden files. A
    // folder that can't be opened counts as 0.
    int CountEntries(const std::string& folder)
    {
        int count = 0;
        if (DIR* directory = opendir(folder.c_str()))
        {
            while (dirent* entry = readdir(directory))
                count += entry->d_name[0] != '.';
            closedir(directory);
        }
        return count;
    }

    void WaitUntilReady(Cache& cache)
    {
        testwait::Until([&] { return cache.IsReady(); });
    }

    struct CachingBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        CachingBindingsFixture() : cache(GetCachingManager().GetCurrentCache()) { WaitUntilReady(cache); }
        // The body of the destructor runs before the members are destroyed, so the caches are
        // disposed of while their home still exists.
        ~CachingBindingsFixture() override { GetGlobalCachingManager().Dispose(); }

        // Declared ahead of the cache reference because members are initialised in this order: the
        // home must be in place before the manager is asked for its current cache.
        cachetest::ScopedCacheHome home;
        Cache& cache;
    };
}

SUITE(CachingBindingsTests)
{
    TEST_FIXTURE(CachingBindingsFixture, UrlOnlyQueries_AnswerNothingCached)
    {
        const char* const urls[] = {"http://host/level.bundle", "", "file:///tmp/x"};
        for (const char* url : urls)
            CHECK_EQUAL("False -1", Caching("Stubs", Str(url)));
    }

    TEST_FIXTURE(CachingBindingsFixture, ExpirationDelay_IsClampedWithOneMessage)
    {
        CHECK_EQUAL("100", Caching("ExpirationDelay", Int(100)));
        // Registered before the call that logs it. The last check passes exactly the limit, for
        // which no second message is expected.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cache expiration may not be higher then 12960000");
        CHECK_EQUAL("12960000", Caching("ExpirationDelay", Int(13000000)));
        CHECK_EQUAL("12960000", Caching("ExpirationDelay", Int(12960000)));
    }

    TEST_FIXTURE(CachingBindingsFixture, Space_FreeNeverGoesBelowZero)
    {
        const std::string entry = cache.GetFolder("entry", true);
        cache.AddToCache(entry, 5000);
        struct Case
        {
            std::int64_t maximum;
            const char* expected;  // maximum, free, available, occupied, used
        };
        // Free is the maximum less the 5000 used, held at zero: 12000 gives 7000, while 1000 would
        // give -4000 and reports 0. The 5 GiB row shows that the values cross the script boundary
        // in 64 bits.
        const Case cases[] = {
            {1000, "1000 0 0 5000 5000"},
            {5000, "5000 0 0 5000 5000"},
            {12000, "12000 7000 7000 5000 5000"},
            {5 * kGiB, "5368709120 5368704120 5368704120 5000 5000"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Caching("Space", Long(c.maximum)));
    }

    TEST_FIXTURE(CachingBindingsFixture, UnknownVersion_IsNotCachedAndMarkingWritesNothing)
    {
        const std::string folder = cache.GetFolder("", false);
        // Counted before the probe runs, so that an entry written by marking an unknown version
        // would show as a difference.
        const int before = CountEntries(folder);
        CHECK_EQUAL("False False", Caching("Versions", Str("http://host/level.bundle"), Str("0123456789abcdef0123456789abcdef")));
        CHECK_EQUAL(before, CountEntries(folder));
    }

    TEST_FIXTURE(CachingBindingsFixture, Flags_AreKeptAndReadyOnceIndexed)
    {
        CachingManager& caching = GetCachingManager();
        // The test changes both flags on the manager, so the values found here are put back at the
        // end.
        const bool enabled = caching.GetEnabled();
        const bool compression = caching.GetCompressionEnabled();
        CHECK_EQUAL("False True True", Caching("Flags", Bool(false), Bool(true)));
        CHECK_EQUAL("True False True", Caching("Flags", Bool(true), Bool(false)));
        caching.SetEnabled(enabled);
        caching.SetCompressionEnabled(compression);
    }

    TEST_FIXTURE(CachingBindingsFixture, Index_ListsEveryCacheWithItsBytesInThirtyTwoBits)
    {
        cache.GetFolder("", true);
        cache.WriteCacheInfoFile(true);
        GlobalCachingManager::CacheList& caches = GetGlobalCachingManager().GetCacheIndices();
        CHECK_EQUAL(1u, caches.size());
        // A failed CHECK_EQUAL does not end the test, so this return keeps caches[0] from being
        // read on an empty list.
        if (caches.size() != 1)
            return;
        Cache& listed = *caches[0];
        WaitUntilReady(listed);
        // 4 GiB + 5 does not fit in 32 bits; its low half is 5, the number expected in the
        // listing.
        listed.AddToCache(listed.GetFolder("big", true), 4 * kGiB + 5);
        const std::string expected = "[" + listed.GetName() + ":5:" + std::to_string(listed.GetExpirationTime()) + "]";
        CHECK_EQUAL(expected, Caching("Index"));
    }

    TEST_FIXTURE(CachingBindingsFixture, Clean_DeletesTheCurrentCacheFolder)
    {
        const std::string entry = cache.GetFolder("entry", true);
        cache.AddToCache(entry, 10);
        CHECK_EQUAL("True", Caching("Clean", Str(nullptr)));
        CHECK(!IsDirectoryCreated(entry));
        CHECK_EQUAL("100 100 100 0 0", Caching("Space", Long(100)));
    }

    TEST_FIXTURE(CachingBindingsFixture, Clean_TakesTheCurrentCacheOffTheIndex)
    {
        cache.GetFolder("", true);
        cache.WriteCacheInfoFile(true);
        // Shows that the cache is listed before the clean, so that the empty list afterwards is
        // the work of the clean.
        CHECK_EQUAL("[" + cache.GetName() + ":0:" + std::to_string(cache.GetExpirationTime()) + "]", Caching("Index"));
        CHECK_EQUAL("True", Caching("Clean", Str(nullptr)));
        CHECK_EQUAL("[]", Caching("Index"));
    }
}
