#include "Runtime/WebRequest/testing/LocalHttpServer.h"

#include <UnitTest++/UnitTest++.h>

#include <chrono>

SUITE(LocalHttpServerTests)
{
    // A test that takes a free port from a server it stops at once must not
    // wait for that server's watchdog: the stop reaches the watchdog even when
    // it comes while the watchdog thread is just starting to wait.
    TEST(ServerStoppedRightAfterItsStart_EndsLongBeforeItsWatchdog)
    {
        const double watchdogSeconds = 60.0;
        double slowest = 0.0;
        for (int round = 0; round < 20; ++round)
        {
            const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
            {
                LocalHttpServer server(LocalHttpServer::kHttp, watchdogSeconds);
                CHECK(server.IsRunning());
            }
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            slowest = took.count() > slowest ? took.count() : slowest;
        }
        CHECK(slowest < watchdogSeconds / 2);
    }
}
