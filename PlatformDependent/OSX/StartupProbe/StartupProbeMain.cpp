// The start-up probe: the player's own start-up in batch mode (the calls
// PlayerMain makes, over the data folder the command line names), the game's
// frames until it has played its scene, then the suites compiled into this
// executable (or those "-probeSuites <name>,<name>..." names), then the
// player's shutdown.
// Exits 1 when a test failed.
#include "PlatformDependent/OSX/PlayerMain.h"
#include "Runtime/Application/PlayerInput.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Testing/ConsoleTestReporter.h"
#include "Runtime/Testing/NativeTestRunner.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace
{
    // The playground plays its scene in fewer frames than this (it gives up
    // on a step after 30 s of its clock, 1,500 frames).
    const int kMostFramesOfThePlaygroundsScene = 3000;

    // Every frame moves the game's clock by one fixed step, as a capture
    // frame rate does, and the game plays its scene to its end before the
    // suites run: what it does and logs as it plays (its boxes landing, its
    // director's steps) then falls in no suite, however long a frame takes.
    bool PlayThePlaygroundsScene()
    {
        TimeManager& time = GetTimeManager();
        time.SetCaptureFramerate(int(std::lround(1.0 / time.GetFixedDeltaTime())));
        for (int frame = 0; frame < kMostFramesOfThePlaygroundsScene; ++frame)
        {
            PlayerLoop(true, true, nullptr);
            CountPlayerFrame();
            // The playground asks to quit once its scene is played; the
            // probe's suites run before the quit.
            if (PlayerInput::GetShouldQuit())
                return true;
        }
        return false;
    }

    // The suites "-probeSuites <name>,<name>..." names, or every suite.
    struct NamedSuites
    {
        explicit NamedSuites(const std::string& names)
        {
            std::stringstream list(names);
            for (std::string name; std::getline(list, name, ',');)
                if (!name.empty())
                    suites.insert(name);
        }
        bool operator()(const UnitTest::Test* test) const
        {
            return suites.empty() || suites.count(test->m_details.suiteName) != 0;
        }
        std::set<std::string> suites;
    };

    int RunCompiledSuites()
    {
        const UnitTest::TestList& list = UnitTest::Test::GetTestList();
        int suiteColumnWidth, testColumnEnd;
        ComputeTestColumnWidths(list, suiteColumnWidth, testColumnEnd);
        ConsoleTestReporter reporter;
        reporter.SetColumnWidths(suiteColumnWidth, testColumnEnd);
        const NamedSuites named(GetFirstValueForARGV("probeSuites"));
        {
            UnitTest::TestRunner runner(reporter);
            runner.RunTestsIf(list, nullptr, named, 0);
        }
        int ran = 0;
        for (const UnitTest::Test* test = list.GetHead(); test != nullptr; test = test->m_nextTest)
            ran += named(test) ? 1 : 0;
        reporter.ReportSkippedTests();
        int failedTests = int(reporter.GetFailedTests().size());
        if (ran == 0 || int(reporter.GetSkippedTests().size()) == ran)
        {
            // Suites named wrongly, or none able to run, must not read as a pass.
            printf_console("Nothing could run: %d tests of the suites asked for, all skipped\n", ran);
            ++failedTests;
        }
        return failedTests;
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
    if (!PlayThePlaygroundsScene())
    {
        printf_console("The game did not play its scene to its end in %d frames\n", kMostFramesOfThePlaygroundsScene);
        return 1;
    }

    const int failedTests = RunCompiledSuites();
    if (!DoQuit(false))
    {
        printf_console("The game refused to quit; the probe ends without the player's shutdown\n");
        return 1;
    }
    return failedTests != 0 ? 1 : 0;
}
