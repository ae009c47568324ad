/*
 * These tests run the timer queries against a fake driver whose timestamps, availability and
 * disjoint flag are set by hand. They cover differences between chained points, polling without
 * waiting, disjoint frames and the conditions under which Init withdraws support.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"

// Core timer queries on the fake driver: timestamps are chosen per query.
SUITE(TimerQueryGLES)
{
    TEST_FIXTURE(FakeApiFixtureGLES, ThreeMeasuredPoints_GiveConsecutiveDifferences)
    {
        Init();
        TimerQueriesGLES& queries = TimerQueriesGLES::Get();
        queries.BeginTimerQueries();
        TimerQueryGLES first, second;
        first.Measure();
        second.Measure();
        queries.EndTimerQueries();
        // The frame start took the first generated name after Init's.
        const std::vector<FakeCallGLES> counters = driver.Calls("glQueryCounter");
        REQUIRE CHECK_EQUAL(3u, counters.size());
        // The three counters are the frame start, first and second, in call order: 1600 - 1000
        // gives 600 and 2500 - 1600 gives 900.
        driver.timestamps[GLuint(counters[0].args[0])] = 1000;
        driver.timestamps[GLuint(counters[1].args[0])] = 1600;
        driver.timestamps[GLuint(counters[2].args[0])] = 2500;
        // Asking for the newest point first makes one walk resolve the whole chain, so the
        // question about first is answered from its stored result.
        CHECK_EQUAL(900u, second.GetElapsed(0));
        CHECK_EQUAL(600u, first.GetElapsed(0));
        // Known results are not read again.
        const int reads = driver.Count("glGetQueryObjectui64v");
        CHECK_EQUAL(900u, second.GetElapsed(GfxTimerQuery::kWaitForResult));
        CHECK_EQUAL(reads, driver.Count("glGetQueryObjectui64v"));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, NotAvailableWithoutWaiting_AnswersInvalidAndChangesNothing)
    {
        Init();
        TimerQueryGLES query;
        query.Measure();
        driver.queryAvailable = false;
        driver.ClearCalls();
        CHECK_EQUAL(GfxTimerQuery::kInvalidTime, query.GetElapsed(0));
        // One availability poll and nothing else: no timestamp may be read while the result is
        // pending.
        CHECK((std::vector<std::string>{ "glGetQueryObjectuiv" }) == driver.CallNames());
        driver.queryAvailable = true;
        driver.timestamps[1] = 0;
        CHECK(query.GetElapsed(0) != GfxTimerQuery::kInvalidTime);
    }

    TEST_FIXTURE(FakeApiFixtureGLES, DisjointEvent_InvalidatesEveryPointOfTheFrame)
    {
        driver.extensions.push_back("GL_EXT_disjoint_timer_query");
        Init();
        TimerQueriesGLES& queries = TimerQueriesGLES::Get();
        CHECK_EQUAL(TimerQueriesGLES::kDisjointEXT, queries.GetDisjointMode());
        queries.BeginTimerQueries();
        TimerQueryGLES first, second;
        first.Measure();
        second.Measure();
        // The flag goes up after both points were measured, and EndTimerQueries is what reads it
        // and marks them.
        driver.integers[GL_GPU_DISJOINT_EXT] = 1;
        queries.EndTimerQueries();
        // uint64_t(-2) equals kDisjointTime, which is ~1. The wait flag makes no difference,
        // because the mark is checked before any polling.
        CHECK_EQUAL(uint64_t(-2), first.GetElapsed(GfxTimerQuery::kWaitForResult));
        CHECK_EQUAL(uint64_t(-2), second.GetElapsed(0));
        // Measuring again clears the mark.
        driver.integers[GL_GPU_DISJOINT_EXT] = 0;
        second.Measure();
        CHECK(second.GetElapsed(0) != uint64_t(-2));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, Init_MissingTimestampEntryPointsOrAdrenoDisjointTurnQueriesOff)
    {
        driver.missing.insert("glQueryCounter");
        InitOnly();
        CHECK(!Caps().supportsTimerQuery);

        FakeApiFixtureGLES adreno;
        adreno.driver.renderer = "Adreno (TM) 640";
        // Both settings are needed: without the extension Init selects kDisjointNone and does not
        // reach the Adreno check.
        adreno.driver.extensions.push_back("GL_EXT_disjoint_timer_query");
        adreno.InitOnly();
        CHECK(!adreno.Caps().supportsTimerQuery);
    }
}
