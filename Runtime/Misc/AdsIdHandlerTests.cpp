#include <UnitTest++/UnitTest++.h>
#include "Runtime/Misc/AdsIdHandler.h"
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include <string>
#include <vector>

SUITE(AdsIdHandlerTests)
{
    // Delegates are names; a handle is its index + 1 into the table.
    std::vector<const char*> gTargets;
    std::vector<uint32_t> gFreed;
    std::string gCalls;
    std::vector<std::pair<void (*)(void*), void*>> gJobs;
    std::vector<std::pair<void (*)(void*), void*>> gMainThreadJobs;
    double gNow = 0.0;

    MonoObject* Delegate(const char* name) { return reinterpret_cast<MonoObject*>(const_cast<char*>(name)); }

    uint32_t NewHandle(MonoObject* delegate)
    {
        gTargets.push_back(reinterpret_cast<const char*>(delegate));
        return (uint32_t)gTargets.size();
    }
    void FreeHandle(uint32_t handle) { gFreed.push_back(handle); }
    MonoObject* GetTarget(uint32_t handle) { return Delegate(gTargets[handle - 1]); }
    void Invoke(MonoObject* delegate, const NorvoStr& adsId, bool tracking, const NorvoStr& error)
    {
        gCalls += std::string(reinterpret_cast<const char*>(delegate)) + "(" + adsId.c_str() + "," +
                  (tracking ? "1" : "0") + "," + error.c_str() + ");";
    }
    void ScheduleJob(void (*job)(void*), void* data) { gJobs.push_back({job, data}); }
    void ScheduleMainThreadJob(void (*job)(void*), void* data) { gMainThreadJobs.push_back({job, data}); }
    double Now() { return gNow; }

    void RunJobs(std::vector<std::pair<void (*)(void*), void*>>& jobs)
    {
        std::vector<std::pair<void (*)(void*), void*>> running;
        running.swap(jobs);
        for (auto& job : running)
            job.first(job.second);
    }

    class RecordingListener : public IAdsIdListener
    {
    public:
        void OnAdsIdDone(const NorvoStr& adsId, bool tracking, const NorvoStr& error) override
        {
            gCalls += std::string("listener(") + adsId.c_str() + "," + (tracking ? "1" : "0") + "," + error.c_str() + ");";
        }
    };

    struct HandlerFixture
    {
        HandlerFixture()
        {
            gTargets.clear();
            gFreed.clear();
            gCalls.clear();
            gJobs.clear();
            gMainThreadJobs.clear();
            gNow = 1000.0;
            handler.SetServices(AdsIdHandlerServices{NewHandle, FreeHandle, GetTarget, Invoke, ScheduleJob,
                                                     ScheduleMainThreadJob});
        }

        // A platform source delivering an identifier through the fetch job.
        void DeliverIdentifier(const char* adsId, bool tracking)
        {
            handler.SetCachedAdsId(adsId, tracking);
            handler.HandleAdsIdAsyncStatus(true);
            CHECK_EQUAL(1u, gJobs.size());
            RunJobs(gJobs);
        }

        AdsIdHandler handler;
        RecordingListener listener;
        ScopedHook<TimeSinceStartupSource> clock{gTimeSinceStartupSourceHook, Now};
    };

    TEST_FIXTURE(HandlerFixture, RequestsWithoutAnIdentifier_AnswerFalseAndStayQueued)
    {
        CHECK(!handler.RequestAdsIdAsync(Delegate("first")));
        CHECK(!handler.RequestAdsIdAsync(Delegate("second")));
        CHECK(!handler.RequestAdsIdAsync(Delegate("third")));
        CHECK(!handler.RequestAdsIdAsync(listener));
        CHECK_EQUAL(3u, gTargets.size());
        CHECK(gFreed.empty());
        CHECK_EQUAL("", gCalls);
        CHECK(gJobs.empty() && gMainThreadJobs.empty());
    }

    TEST_FIXTURE(HandlerFixture, FetchedIdentifier_ReachesListenersAtOnceAndDelegatesOnTheMainThreadOldestFirst)
    {
        handler.RequestAdsIdAsync(Delegate("first"));
        handler.RequestAdsIdAsync(Delegate("second"));
        handler.RequestAdsIdAsync(listener);
        handler.SetStateError("limited");

        DeliverIdentifier("ads-1", true);
        CHECK_EQUAL("listener(ads-1,1,limited);", gCalls);
        CHECK_EQUAL(1u, gMainThreadJobs.size());
        RunJobs(gMainThreadJobs);
        CHECK_EQUAL("listener(ads-1,1,limited);first(ads-1,1,limited);second(ads-1,1,limited);", gCalls);
        CHECK(gFreed == std::vector<uint32_t>({1, 2}));

        // Fresh: delivered at once, but the fetch job ended the request.
        gCalls.clear();
        CHECK(!handler.RequestAdsIdAsync(Delegate("third")));
        CHECK_EQUAL("third(ads-1,1,limited);", gCalls);

        // A platform that reports the identifier unavailable reopens requests.
        handler.HandleAdsIdAsyncStatus(false);
        CHECK(gJobs.empty());
        gCalls.clear();
        CHECK(handler.RequestAdsIdAsync(Delegate("fourth")));
        CHECK(handler.RequestAdsIdAsync(listener));
        CHECK_EQUAL("fourth(ads-1,1,limited);listener(ads-1,1,limited);", gCalls);
    }

    TEST_FIXTURE(HandlerFixture, CachedIdentifier_IsFreshForExactly120Seconds)
    {
        struct Case { double age; bool answered; const char* calls; };
        const Case cases[] = {
            {0.0, true, "probe(ads,0,);"},
            {120.0, true, "probe(ads,0,);"},
            {120.01, false, ""},  // expired: asks the platform, which ends the request
        };
        for (const Case& c : cases)
        {
            AdsIdHandler local;
            local.SetServices(AdsIdHandlerServices{NewHandle, FreeHandle, GetTarget, Invoke, ScheduleJob,
                                                   ScheduleMainThreadJob});
            gNow = 1000.0;
            local.SetCachedAdsId("ads", false);
            local.HandleAdsIdAsyncStatus(true);
            RunJobs(gJobs);
            RunJobs(gMainThreadJobs);
            local.HandleAdsIdAsyncStatus(false);

            gNow = 1000.0 + c.age;
            gCalls.clear();
            CHECK_EQUAL(c.answered, local.RequestAdsIdAsync(Delegate("probe")));
            CHECK_EQUAL(c.calls, gCalls);
            CHECK_EQUAL(!c.answered, local.IsCachedAdsIdExpired());
            // Once expired the cache stays gone even if the clock is read earlier.
            gNow = 1000.0;
            CHECK_EQUAL(!c.answered, local.IsCachedAdsIdExpired());
        }
    }

    TEST_FIXTURE(HandlerFixture, FetchJobWithoutAnIdentifier_CallsNobody)
    {
        handler.RequestAdsIdAsync(Delegate("first"));
        handler.RequestAdsIdAsync(listener);
        DeliverIdentifier("", true);
        CHECK(gMainThreadJobs.empty());
        CHECK_EQUAL("", gCalls);
        CHECK(handler.IsCachedAdsIdExpired());
    }

    MonoObject* CollectedTarget(uint32_t handle) { return handle == 1 ? nullptr : GetTarget(handle); }

    TEST_FIXTURE(HandlerFixture, CollectedDelegate_IsSkippedButItsHandleFreed)
    {
        handler.SetServices(AdsIdHandlerServices{NewHandle, FreeHandle, CollectedTarget, Invoke, ScheduleJob,
                                                 ScheduleMainThreadJob});
        handler.RequestAdsIdAsync(Delegate("gone"));
        handler.RequestAdsIdAsync(Delegate("alive"));
        DeliverIdentifier("ads", false);
        RunJobs(gMainThreadJobs);
        CHECK_EQUAL("alive(ads,0,);", gCalls);
        CHECK(gFreed == std::vector<uint32_t>({1, 2}));
    }

    TEST(BuiltInServices_RunTheFetchAndItsDeliveryAtOnce)
    {
        struct CountingListener : IAdsIdListener
        {
            int calls = 0;
            void OnAdsIdDone(const NorvoStr&, bool, const NorvoStr&) override { ++calls; }
        } counting;
        AdsIdHandler handler;
        CHECK(!handler.RequestAdsIdAsync(counting));
        handler.SetCachedAdsId("ads", true);
        handler.HandleAdsIdAsyncStatus(true);
        CHECK_EQUAL(1, counting.calls);
    }
}
