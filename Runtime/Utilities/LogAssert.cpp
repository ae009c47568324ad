// Provisional logging: formats straight to standard output until the full
// console/player-log implementation lands.
#include "Runtime/Utilities/LogAssert.h"
#include <cstdio>
#include <cstdlib>

namespace
{
    LogEntryHandler gCurrentLogEntryHandler = nullptr;
    StackTraceLogType gStackTraceLogType = StackTraceLogScriptOnly;
}

const char* LogTypeToString(LogType type)
{
    static const char* const names[] = { "Error", "Assert", "Warning", "Log", "Exception", "Debug" };
    return (type >= 0 && type < LogType_NumLevels) ? names[type] : "";
}

LogType LogModeToLogType(int mode)
{
    if (mode & 0x20000) return LogType_Exception;
    if (mode & 0x102951) return LogType_Error;
    if (mode & 0x200002) return LogType_Assert;
    if (mode & 0x1280) return LogType_Warning;
    return LogType_Log;
}

void printf_consolev(LogType type, const char* format, va_list args)
{
    if (gCurrentLogEntryHandler)
    {
        va_list copy;
        va_copy(copy, args);
        bool keep = gCurrentLogEntryHandler(type, format, copy);
        va_end(copy);
        if (!keep)
            return;
    }
    vfprintf(stdout, format, args);
    fflush(stdout);
}

void printf_console(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printf_consolev(LogType_Debug, format, args);
    va_end(args);
}

void printf_console_log(const char* format, va_list args) { printf_consolev(LogType_Log, format, args); }

#define DEFINE_CONSOLE(name, type) \
    void name(const char* format, ...) { va_list a; va_start(a, format); printf_consolev(type, format, a); va_end(a); }
DEFINE_CONSOLE(InternalLogConsole, LogType_Log)
DEFINE_CONSOLE(InternalWarningConsole, LogType_Warning)
DEFINE_CONSOLE(InternalAssertConsole, LogType_Assert)
DEFINE_CONSOLE(InternalErrorConsole, LogType_Error)

namespace
{
    void ConsoleWithType(LogType type, const char* format, ...)
    {
        va_list a;
        va_start(a, format);
        printf_consolev(type, format, a);
        va_end(a);
    }
}

void DebugStringToFilePostprocessedStacktrace(const char* message, const char*, const char*, int errorNum, const char* file,
                                              int line, int mode, int, int, LogCallback)
{
    LogType type = LogModeToLogType(mode);
    if (errorNum)
        ConsoleWithType(type, "%s \n(Error: %i Filename: %s Line: %i)\n\n", message, errorNum, file, line);
    else
        ConsoleWithType(type, "%s \n(Filename: %s Line: %i)\n\n", message, file, line);
}

void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int mode, int objectInstanceID,
                       int identifier, LogCallback logCallback)
{
    DebugStringToFilePostprocessedStacktrace(message, "", "", errorNum, file, line, mode, objectInstanceID, identifier, logCallback);
}

void SetLogEntryHandler(LogEntryHandler handler) { gCurrentLogEntryHandler = handler; }
void AddCleanLogEntryHandler(LogEntryHandler) {}
void RemoveCleanLogEntryHandler(LogEntryHandler) {}
void CleanLogHandler(LogType, const char*, ...) {}
void ReleaseLogHandlers() {}
void SetStackTraceLogType(StackTraceLogType type) { gStackTraceLogType = type; }
StackTraceLogType GetStackTraceLogType() { return gStackTraceLogType; }

FILE* OpenConsole() { return stdout; }
std::string GetConsoleLogPath() { return std::string(); }
void LogOutputToSpecificFile(const char*) {}
void InitializeCleanedLogFile(FILE*) {}
void ResetStdout() { fflush(stdout); }
std::string GetStringFromEnv(const char* name)
{
    const char* v = getenv(name);
    return v ? std::string(v) : std::string();
}
std::string GetCustomLogFile() { return GetStringFromEnv("NORVO_LOG_FILE"); }
std::string GetCleanedLogFile() { return GetStringFromEnv("NORVO_CLEANED_LOG_FILE"); }
bool IsDebuggerPresent() { return false; }
