#include "PlatformDependent/OSX/PlayerOptionRules.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstdio>
#include <cstdlib>
#include <strings.h>

const std::vector<OptionRule>& PlayerOptionRules()
{
    // Every option of docs/PLAYER-OPTIONS.md's command line, and the test
    // host's, which the player reads too.
    static const std::vector<OptionRule> rules = {
        {"help", 0, 0, ""},
        {"datafolder", 1, 1, "<path>"},
        {"batchmode", 0, 0, ""},
        {"automated", 0, 0, ""},
        {"logfile", 0, 1, "<path>"},
        {"cleanedLogFile", 1, 1, "<path>"},
        {"stackTraceLogType", 1, 1, "None|ScriptOnly|Full"},
        {"log-frame-rate", 0, 0, ""},
        {"screen-width", 1, 1, "<n>"},
        {"screen-height", 1, 1, "<n>"},
        {"screen-fullscreen", 1, 1, "<n>"},
        {"screen-quality", 1, 1, "<n>"},
        {"show-screen-selector", 0, 0, ""},
        {"popupwindow", 0, 0, ""},
        // Every level; one that does not exist is named by the device's set-up.
        {"force-glcore*", 0, 0, ""},
        {"force-opengl", 0, 0, ""},
        {"force-gl-ref", 0, 0, ""},
        {"force-clamped", 0, 0, ""},
        {"no-extensions", 0, 0, ""},
        {"force-desktop-glcontext", 0, 0, ""},
        {"force-gfx-direct", 0, 0, ""},
        {"force-gfx-st", 0, 0, ""},
        {"force-gfx-mt", 0, 0, ""},
        {"nscreenid", 1, 1, "<n>"},
        {"fmoddebuglevel", 0, 1, "<n>"},
        {"vrmode", 1, 1, "<device>"},
        {"runNativeTests", 0, kAnyCount, "[words...]"},
        {"listNativeTests", 0, kAnyCount, "[words...]"},
        {"nativeTestsCategory", 1, 1, "<category>"},
        {"nativeTestsSummaryOnly", 0, 0, ""},
        {"nativeTestsWholeSuites", 0, 0, ""},
        {"nativeTestsShard", 1, 1, "<i>/<n>"},
    };
    return rules;
}

void CheckPlayerArguments()
{
    if (HasARGV("help"))
    {
        std::printf("norvo-player [options]: a dash and the option's name, in any letter case, then its values\n%s",
                    DescribeOptionRules(PlayerOptionRules()).c_str());
        std::fflush(stdout);
        std::exit(0);
    }
    const OptionCheckWording wording = {"the player", "; it is left to the game's scripts"};
    for (const std::string& line : DescribeArgumentsNotTaken(GetArgc(), GetArgv(), PlayerOptionRules(), wording))
        printf_console("%s\n", line.c_str());
    // Whoever asked for the help with two dashes wants the help, not a game:
    // the hint above is the answer, as the test host gives it.
    for (int i = 1; i < GetArgc(); ++i)
        if (strcasecmp(GetArgv()[i], "--help") == 0)
            std::exit(2);
}
