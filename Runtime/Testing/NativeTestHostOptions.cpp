/*
 * Keeps one table of the host's options and uses it both for the help text and for refusing
 * arguments, so the two cannot disagree. The check answers a help request first, then tests the
 * arguments against the table, then looks at the shard option by itself.
 */
#include "Runtime/Testing/NativeTestHostOptions.h"
#include "Runtime/Testing/TestFilter.h"
#include "Runtime/Utilities/Argv.h"
#include <cstdio>
#include <cstdlib>

// Each row gives a name, the fewest and most values it takes, and the value text for the help. The
// table is built on the first call and lives until exit, so the returned reference stays valid.
const std::vector<OptionRule>& NativeTestHostOptionRules()
{
    // The test host's table of docs/PLAYER-OPTIONS.md, and the log options
    // every program of the engine takes.
    static const std::vector<OptionRule> rules = {
        {"help", 0, 0, ""},
        {"runNativeTests", 0, kAnyCount, "[words...]"},
        {"listNativeTests", 0, kAnyCount, "[words...]"},
        {"nativeTestsCategory", 1, 1, "<category>"},
        {"nativeTestsSummaryOnly", 0, 0, ""},
        {"nativeTestsWholeSuites", 0, 0, ""},
        {"nativeTestsShard", 1, 1, "<i>/<n>"},
        {"automated", 0, 0, ""},
        {"datafolder", 1, 1, "<path>"},
        {"unitTestsLog", 1, 1, "<path>"},
        {"logfile", 0, 1, "<path>"},
        {"cleanedLogFile", 1, 1, "<path>"},
        {"stackTraceLogType", 1, 1, "None|ScriptOnly|Full"},
    };
    return rules;
}

void CheckNativeTestHostArguments()
{
    // Help wins over any mistake elsewhere on the command line.
    if (HasARGV("help"))
    {
        std::printf("norvo-native-tests [options]: a dash and the option's name, in any letter case, then its "
                    "values\n%s",
                    DescribeOptionRules(NativeTestHostOptionRules()).c_str());
        std::fflush(stdout);
        std::exit(0);
    }
    const OptionCheckWording wording = {"the test host", ""};
    // Remembers a refusal instead of exiting at once, so one run shows every complaint.
    bool refused = false;
    for (const std::string& line :
         DescribeArgumentsNotTaken(GetArgc(), GetArgv(), NativeTestHostOptionRules(), wording))
    {
        std::fprintf(stderr, "%s\n", line.c_str());
        refused = true;
    }
    if (HasARGV("nativeTestsShard"))
    {
        // The share counts from 1: 2/4 fits the range in the message, 0/4 and 5/4 do not. Whether
        // there is anything to share out is checked only for a share that parsed, so this option
        // draws at most one complaint here.
        int index = 0, count = 0;
        if (!ParseTestShard(GetFirstValueForARGV("nativeTestsShard"), index, count))
        {
            std::fputs("-nativeTestsShard takes <index>/<count>, with 1 <= index <= count\n", stderr);
            refused = true;
        }
        else if (!HasARGV("runNativeTests") && !HasARGV("listNativeTests"))
        {
            std::fputs("-nativeTestsShard shares out a run or a listing: give -runNativeTests or -listNativeTests\n",
                       stderr);
            refused = true;
        }
    }
    if (refused)
    {
        std::fflush(stderr);
        std::exit(2);
    }
}
