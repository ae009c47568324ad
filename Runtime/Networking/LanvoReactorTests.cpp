#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/Networking/LanvoConnectionConfig.h"
#include "Runtime/Networking/LanvoReactor.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Testing/EventWait.h"
#include <functional>
#include <unistd.h>
#include <vector>

namespace lanvoreactortests
{
    Lanvo::GlobalConfig ConfigWithModel(uint8_t model, uint32_t awake = 10)
    {
        LanvoGlobalProfile profile;
        profile.ReactorModel = model;
        profile.ThreadAwakeTimeout = awake;
        return Lanvo::GlobalConfig(profile);
    }

    // The clock the reactor reads, in whole milliseconds set by the test.
    double g_TestMilliseconds = 0;
    double TestClock() { return g_TestMilliseconds / 1000.0; }

    struct TestClockScope
    {
        ScopedHook<TimeSinceStartupSource> clock{gTimeSinceStartupSourceHook, &TestClock};
    };

    // Until done holds, within the bound of an event that must come.
    bool WaitFor(const std::function<bool()>& done)
    {
        return testwait::Until(done);
    }

SUITE(LanvoReactorTests)
{
    TEST(ReactorModel_ThreeAndAboveServeAsTheWaitingModel)
    {
        const struct { uint8_t given; uint8_t used; } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {7, 0}, {255, 0}};
        for (const auto& c : cases)
        {
            Lanvo::Reactor reactor(ConfigWithModel(c.given));
            CHECK_EQUAL(int(c.used), int(reactor.Model()));
        }
    }

    TEST(ThreadWithoutHosts_WaitsUntilResumedAndStopsAtOnce)
    {
        // Held so that a thread Stop never reaches keeps its reactor.
        Lanvo::Reactor* reactor = new Lanvo::Reactor(ConfigWithModel(7));
        reactor->StartThread();
        REQUIRE CHECK(WaitFor([&] { return reactor->IdleWaits() == 1; }));
        usleep(20000);
        // Nothing to serve: it did not come round again by itself.
        CHECK_EQUAL(1u, reactor->IdleWaits());
        reactor->Resume();
        CHECK(WaitFor([&] { return reactor->IdleWaits() == 2; }));
        // Stop ends the wait the thread is in: it leaves without another.
        REQUIRE CHECK(testwait::EndsOnItsOwn([reactor] { reactor->Stop(); }));
        CHECK(!reactor->IsThreadRunning());
        CHECK_EQUAL(2u, reactor->IdleWaits());
        delete reactor;
    }

    TEST(MainThreadModel_SendPassesFollowTheAwakeTimeout)
    {
        TestClockScope clock;
        Lanvo::Reactor reactor(ConfigWithModel(Lanvo::kPollReactor, 10));
        std::vector<int> passes;
        for (int t = 0; t <= 40; t += 4)
        {
            g_TestMilliseconds = t;
            uint32_t before = reactor.SendPasses();
            reactor.Run();
            if (reactor.SendPasses() != before)
                passes.push_back(t);
        }
        const std::vector<int> expected = {12, 24, 36};
        CHECK(passes == expected);
    }
}
}
