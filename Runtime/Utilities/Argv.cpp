/*
 * Stores the process's command line and answers questions about its options. SetupArgv must run
 * first: it records the arguments, then derives the cached mode flags and the stack trace type
 * from them. Lookups go through FindOption, which scans the stored array on each call, so before
 * SetupArgv they simply find nothing. The mode flags also decide whether CheckBatchModeErrorString
 * ends the process.
 */
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstdlib>

namespace
{
    int gArgc = 0;
    // Points at the caller's array without copying it, so that array and its strings must outlive
    // later queries.
    const char** gArgv = nullptr;
    bool gIsBatchmode = false;
    bool gIsAutomated = false;
    bool gIsRunningUnitTests = false;
    std::vector<std::string> gRelaunchArguments;

    // "-" + name, ASCII letters compared without case.
    bool MatchesOption(const char* arg, const std::string& name)
    {
        // The whole name has to match: "-LogFile" matches "logfile", but not "log".
        return arg != nullptr && arg[0] == '-' && StrICmp(arg + 1, name.c_str()) == 0;
    }

    int FindOption(const std::string& name)
    {
        // The first occurrence wins, so a repeated option's later values are not seen.
        for (int i = 0; i < gArgc; ++i)
            if (MatchesOption(gArgv[i], name))
                return i;
        return -1;
    }
}

void SetupArgv(int argc, const char** argv)
{
    // Stored before anything else because the HasARGV calls below read these two variables.
    gArgc = argc;
    gArgv = argv;
    gIsBatchmode = HasARGV("batchmode");
    gIsAutomated = HasARGV("automated");
    gIsRunningUnitTests = HasARGV("runNativeTests");
    if (HasARGV("stackTraceLogType"))
    {
        // Only the exact names; any other value leaves the type as it is.
        const std::string value = GetFirstValueForARGV("stackTraceLogType");
        // The enum value doubles as the index into the name table, so the two must keep the same
        // order.
        for (int type = StackTraceLogNone; type <= StackTraceLogFull; ++type)
            if (value == kStackTraceLogTypeNames[type])
                SetStackTraceLogType(StackTraceLogType(type));
    }
}

bool HasARGV(const std::string& name)
{
    return FindOption(name) >= 0;
}

std::vector<std::string> GetValuesForARGV(const std::string& name)
{
    std::vector<std::string> values;
    int i = FindOption(name);
    if (i < 0)
        return values;
    // For "-x 1 2 -y 3" this collects 1 and 2, then stops at -y. An empty argument counts as a
    // value.
    for (++i; i < gArgc && gArgv[i] != nullptr && gArgv[i][0] != '-'; ++i)
        values.push_back(gArgv[i]);
    return values;
}

std::string GetFirstValueForARGV(const std::string& name)
{
    std::vector<std::string> values = GetValuesForARGV(name);
    return values.empty() ? std::string() : values[0];
}

std::string GetValueTextForARGV(const std::string& name)
{
    const std::vector<std::string> values = GetValuesForARGV(name);
    if (!values.empty())
        return values[0];
    const int i = FindOption(name);
    if (i < 0 || i + 1 >= gArgc || gArgv[i + 1] == nullptr)
        return std::string();
    const char* next = gArgv[i + 1];
    // Reached only when the option has no ordinary value. A digit must follow the dash, so "-1" is
    // returned while "-y" gives an empty text.
    return next[0] == '-' && next[1] >= '0' && next[1] <= '9' ? std::string(next) : std::string();
}

int GetArgc() { return gArgc; }
const char** GetArgv() { return gArgv; }

std::vector<std::string> GetAllArguments()
{
    std::vector<std::string> all;
    // Starts at 1 to leave out the program name; a null entry becomes an empty string, so later
    // positions do not shift.
    for (int i = 1; i < gArgc; ++i)
        all.push_back(gArgv[i] ? gArgv[i] : "");
    return all;
}

void PrintARGV()
{
    for (int i = 0; i < gArgc; ++i)
        printf_console("%s\n", gArgv[i] ? gArgv[i] : "");
}

bool IsBatchmode()
{
    return gIsBatchmode;
}
void SetIsBatchmode(bool value)
{
    // Overrides the cached flag only until the next SetupArgv, which works it out again.
    gIsBatchmode = value;
}
bool IsRunningUnitTests() { return gIsRunningUnitTests; }
bool IsHumanControllingUs() { return !(gIsBatchmode || gIsAutomated); }

void SetRelaunchApplicationArguments(const std::vector<std::string>& args)
{
    gRelaunchArguments = args;
}

std::vector<std::string> GetRelaunchApplicationArguments()
{
    return gRelaunchArguments;
}

void CheckBatchModeErrorString(const std::string& error)
{
    if (error.empty())
        return;
    ErrorString(error.c_str());
    if (IsBatchmode())
    {
        ResetStdout();
        printf_console("\nAborting batchmode due to failure:\n%s\n\n", error.c_str());
        // Does not return, so in batch mode code after a call with a non-empty error never runs.
        exit(1);
    }
}

namespace HardwareInfoReporter
{
    bool ReportHardwareInfo() { return IsHumanControllingUs(); }

    void Shutdown() {}
}
