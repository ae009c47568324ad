/*
 * Acts on the log options in a fixed order: the main log is redirected first, the cleaned copy is
 * opened next, and a bad stack trace type is reported last. With that order, the reports made
 * through printf_console come after the redirect. A cleaned log that cannot be opened is reported
 * on standard error instead. No step stops the ones after it.
 */
#include "Runtime/Utilities/LogFileOptions.h"
#include "Runtime/Utilities/OptionCheck.h"
#include "Runtime/Misc/UTF8.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
    void OpenCleanedLogFile()
    {
        const std::string path = GetFirstValueForARGV("cleanedLogFile");
        if (path.empty())
        {
            fputs("Failed to open the cleaned log file: -cleanedLogFile has no path\n", stderr);
            return;
        }
        // Mode "w" empties a file that already exists, so the copy from an earlier run is lost.
        FILE* file = fopen(path.c_str(), "w");
        if (file == nullptr)
        {
            fprintf(stderr, "Failed to open the cleaned log file %s: %s\n", ReplaceMalformedUTF8(path).c_str(),
                    strerror(errno));
            return;
        }
        // The open file is handed over here and is not closed in this function.
        InitializeCleanedLogFile(file);
    }

    // The argument registry takes only the exact names; any other value
    // leaves the type as it was, which the line says.
    void ReportUnknownStackTraceLogType()
    {
        // The match is exact, case included: "none" is reported although "None" is a type.
        const std::string value = GetFirstValueForARGV("stackTraceLogType");
        for (const char* name : kStackTraceLogTypeNames)
            if (value == name)
                return;
        // The range test guards the table lookup below: a type outside None to Full has no name
        // there and is shown as "as they were".
        const int kept = int(GetStackTraceLogType());
        const char* stays = kept >= StackTraceLogNone && kept <= StackTraceLogFull ? kStackTraceLogTypeNames[kept]
                                                                                   : "as they were";
        if (value.empty())
            printf_console("Ignoring -stackTraceLogType: it has no value (the types are None, ScriptOnly and Full); "
                           "stack traces stay %s\n",
                           stays);
        else
            printf_console(
                "Ignoring -stackTraceLogType '%s': the types are None, ScriptOnly and Full; stack traces stay %s\n",
                ShownArgument(value).c_str(), stays);
    }
}

void ApplyLogFileOptions()
{
    if (HasARGV("logfile"))
    {
        LogOutputToSpecificFile(GetFirstValueForARGV("logfile").c_str());
        // A negative number reads as no value: the log would stay where it
        // was without a word about the name the user gave.
        const std::string dashed = GetFirstValueForARGV("logfile").empty() ? GetValueTextForARGV("logfile") : "";
        if (!dashed.empty())
            printf_console("Ignoring -logfile %s: a value that starts with a dash reads as none (write ./%s for a "
                           "file of that name); the log stays on standard output\n",
                           ShownArgument(dashed).c_str(), ShownArgument(dashed).c_str());
    }
    if (HasARGV("cleanedLogFile"))
        OpenCleanedLogFile();
    if (HasARGV("stackTraceLogType"))
        ReportUnknownStackTraceLogType();
}
