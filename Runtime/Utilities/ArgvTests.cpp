/*
 * Checks command line parsing by feeding made-up argument lists through SetupArgv and querying the
 * results. Because that state is global to the process, the fixture saves it on construction and
 * restores it on destruction. Each test installs its own list with Set, except the relaunch test,
 * whose list is separate from the command line.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <vector>

namespace
{
    // Swaps in a command line for one test and restores the process's own after.
    struct ArgvFixture
    {
        // These initializers run when the fixture is constructed, before a test body can call Set,
        // so they capture the process's own values.
        int savedArgc = GetArgc();
        const char** savedArgv = GetArgv();
        bool savedBatch = IsBatchmode();
        StackTraceLogType savedTrace = GetStackTraceLogType();
        std::vector<const char*> args;

        void Set(std::initializer_list<const char*> list)
        {
            // Kept as a member because SetupArgv holds on to the pointer; a local vector would be
            // gone by the time the test makes its queries.
            args.assign(list);
            SetupArgv((int)args.size(), args.data());
        }
        ~ArgvFixture()
        {
            // This call must come first: it recomputes the batch flag and can change the stack
            // trace type, so restoring those two earlier could be undone.
            SetupArgv(savedArgc, savedArgv);
            SetIsBatchmode(savedBatch);
            SetStackTraceLogType(savedTrace);
        }
    };
}

SUITE(ArgvTests)
{
    TEST_FIXTURE(ArgvFixture, OptionsMatchAnyCaseAndTakeValuesUpToNextDash)
    {
        Set({"player", "-LogFile", "out.txt", "-BatchMode"});
        CHECK(HasARGV("logfile"));
        CHECK(HasARGV("batchmode"));
        CHECK(!HasARGV("log"));
        CHECK_EQUAL(1u, GetValuesForARGV("logfile").size());
        CHECK_EQUAL("out.txt", GetFirstValueForARGV("logfile"));
        CHECK(IsBatchmode());
        CHECK(!IsHumanControllingUs());
    }

    TEST_FIXTURE(ArgvFixture, ValuesStopAtDashArgumentsAndFirstOccurrenceWins)
    {
        // The second -x is ignored, so x yields 1 and 2 but not 9. Ten entries less the program
        // name give the nine checked at the end.
        Set({"player", "-x", "1", "2", "-y", "3", "-x", "9", "-n", "-1"});
        std::vector<std::string> x = GetValuesForARGV("x");
        CHECK_EQUAL(2u, x.size());
        CHECK_EQUAL("1", x[0]);
        CHECK_EQUAL("2", x[1]);
        CHECK_EQUAL("3", GetFirstValueForARGV("y"));
        CHECK(GetValuesForARGV("z").empty());
        CHECK_EQUAL("", GetFirstValueForARGV("z"));
        CHECK(GetValuesForARGV("n").empty()); // a negative number reads as an option
        // Messages about a bad value still name it.
        CHECK_EQUAL("-1", GetValueTextForARGV("n"));
        CHECK_EQUAL("1", GetValueTextForARGV("x"));
        CHECK_EQUAL("", GetValueTextForARGV("z"));
        CHECK_EQUAL(9u, GetAllArguments().size());
    }

    TEST_FIXTURE(ArgvFixture, StackTraceLogTypeTakesExactValuesOnly)
    {
        struct { const char* value; StackTraceLogType expected; } cases[] = {
            {"None", StackTraceLogNone}, {"Full", StackTraceLogFull},
            {"ScriptOnly", StackTraceLogScriptOnly}, {"full", StackTraceLogScriptOnly},
        };
        // The cases run in order and build on each other: "full" in lower case is not an exact
        // name, so the ScriptOnly set just before it must remain.
        SetStackTraceLogType(StackTraceLogNone);
        for (auto& c : cases)
        {
            Set({"player", "-stackTraceLogType", c.value});
            CHECK_EQUAL((int)c.expected, (int)GetStackTraceLogType());
        }
    }

    TEST_FIXTURE(ArgvFixture, RelaunchArgumentsAreCopied)
    {
        SetRelaunchApplicationArguments({"-a", "b"});
        std::vector<std::string> copy = GetRelaunchApplicationArguments();
        // Changing the returned vector must leave the stored list at two entries.
        copy.push_back("c");
        CHECK_EQUAL(2u, GetRelaunchApplicationArguments().size());
        // Emptied by hand, since the fixture does not save the relaunch arguments.
        SetRelaunchApplicationArguments({});
    }

    TEST_FIXTURE(ArgvFixture, HardwareReporterTellsWhetherAPersonIsAtTheControls)
    {
        Set({"player"});
        CHECK(HardwareInfoReporter::ReportHardwareInfo());
        Set({"player", "-batchmode"});
        CHECK(!HardwareInfoReporter::ReportHardwareInfo());
    }

    TEST_FIXTURE(ArgvFixture, PrintARGV_PrintsEveryArgumentOnALineOfItsOwn)
    {
        struct Case
        {
            std::initializer_list<const char*> arguments;
            const char* printed;
        } const cases[] = {
            {{"player"}, "player\n"},
            {{"/opt/game/player", "-batchmode", "-logFile", "out put.txt"},
             "/opt/game/player\n-batchmode\n-logFile\nout put.txt\n"},
            {{"player", ""}, "player\n\n"},
        };
        for (const Case& c : cases)
        {
            Set(c.arguments);
            // Capturing starts after Set, so the text holds only what PrintARGV prints.
            logtest::LogCapture console;
            PrintARGV();
            CHECK_EQUAL(c.printed, console.Text());
        }
    }
}
