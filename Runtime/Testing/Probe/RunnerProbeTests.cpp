// Fixed tests whose listing and results the runner's self-tests compare.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/PerformanceTestFixture.h"
#include "Runtime/Utilities/LogAssert.h"

SUITE(ProbePass)
{
    TEST(Passes)
    {
        CHECK(true);
        printf_console("debug output is not a log message\n");
    }

    TEST(ExpectedWarningArrives)
    {
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Foo");
        WarningString("Foo happened");
    }

    // DISABLED_ is not at the start of the name, so this test is not ignored.
    TEST(MyDISABLED_Foo)
    {
    }
}

SUITE(ProbeFail)
{
    TEST(FailingCheck)
    {
        // Both rounds fail on the same line with the same text, giving two equal failures.
        for (int i = 0; i < 2; ++i)
            CHECK_EQUAL(1, 2);
    }

    TEST(UnexpectedLog)
    {
        for (int i = 0; i < 2; ++i)
            ErrorString("Bar happened");
        CHECK(false);
    }

    TEST(MissingExpectation)
    {
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Foo");
    }

    TEST(WrongTypeOfMessage)
    {
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Foo");
        // The text fits but the type does not, so the warning stays missing and the error is
        // unexpected.
        ErrorString("Foo happened");
    }

    TEST(DeclaredOnceMatchesOnce)
    {
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Foo");
        WarningString("Foo happened");
        // The first warning used up the single expectation, so this one is unexpected.
        WarningString("Foo happened");
    }
}

SUITE(ProbeIgnored)
{
    TEST(DISABLED_Foo)
    {
        CHECK(false);
    }
}

SUITE(DISABLED_Bar)
{
    TEST(InIgnoredSuite)
    {
        CHECK(false);
    }
}

SUITE(ProbePerformance)
{
    // Registers in the performance list although it stands in an ordinary suite, so a run of the
    // main list does not include it.
    PERFORMANCE_TEST(Measures)
    {
    }
}
