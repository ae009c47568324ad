// The start-up probe: the player's own start-up in batch mode (the calls
// PlayerMain makes, over the data folder the command line names), one frame,
// then the suites compiled into this executable, then the player's shutdown.
// Exits 1 when a test failed.
#include "PlatformDependent/OSX/PlayerMain.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Testing/ConsoleTestReporter.h"
#include "Runtime/Testing/NativeTestRunner.h"
#include "Runtime/Utilities/LogAssert.h"
#include <UnitTest++/UnitTest++.h>
#include <cstdio>

namespace
{
    int RunCompiledSuites()
    {
        const UnitTest::TestList& list = UnitTest::Test::GetTestList();
        int suiteColumnWidth, testColumnEnd;
        ComputeTestColumnWidths(list, suiteColumnWidth, testColumnEnd);
        ConsoleTestReporter reporter;
        reporter.SetColumnWidths(suiteColumnWidth, testColumnEnd);
        {
            UnitTest::TestRunner runner(reporter);
            runner.RunTestsIf(list, nullptr, UnitTest::True(), 0);
        }
        return int(reporter.GetFailedTests().size());
    }
}

int main(int argc, const char** argv)
{
    if (!StartPlayerProcess(argc, argv))
    {
        fputs("norvo-startup-probe runs the player in batch mode only: give -batchmode\n", stderr);
        return 2;
    }
    SetupNorvoPlayer(true, argc, const_cast<char**>(argv));
    PlayerLoop(true, true, nullptr);
    CountPlayerFrame();

    const int failedTests = RunCompiledSuites();
    if (!DoQuit(false))
    {
        printf_console("The game refused to quit; the probe ends without the player's shutdown\n");
        return 1;
    }
    return failedTests != 0 ? 1 : 0;
}
