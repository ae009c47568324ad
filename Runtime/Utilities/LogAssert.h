#pragma once
// The engine's one logging entry point and console output.
#include <cstdarg>
#include <cstdio>
#include <string>

enum LogType
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4,
    LogType_Debug = 5,
    LogType_NumLevels
};

enum StackTraceLogType
{
    StackTraceLogNone = 0,
    StackTraceLogScriptOnly = 1,
    StackTraceLogFull = 2
};

enum LogMode
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFailedCheck = 0x10,
    kLogModeContentError = 0x40,
    kLogModeContentWarning = 0x80,
    kLogModeScriptError = 0x100,
    kLogModeWarning = 0x200,
    kLogModeScriptLog = 0x400,
    kLogModeScriptDefinitionError = 0x800,
    kLogModeNoSourceLocation = 0x4000,
    kLogModeFatal = 0x8000,
    kLogModeException = 0x20000,
    kLogModeNoScriptStackTrace = 0x40000,
    kLogModeScriptAssert = 0x200000
};

// "Error", "Assert", "Warning", "Log", "Exception", "Debug"; "" for other values.
const char* LogTypeToString(LogType type);
LogType LogModeToLogType(int mode);

struct CppLogEntry;
typedef void (*LogCallback)(const CppLogEntry& entry);

void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int mode,
                       int objectInstanceID = 0, int identifier = 0, LogCallback logCallback = nullptr);
inline void DebugStringToFile(const std::string& message, int errorNum, const char* file, int line, int mode,
                              int objectInstanceID = 0, int identifier = 0, LogCallback logCallback = nullptr)
{
    DebugStringToFile(message.c_str(), errorNum, file, line, mode, objectInstanceID, identifier, logCallback);
}
// strippedStackTrace may be null; DebugStringToFile always passes one.
void DebugStringToFilePostprocessedStacktrace(const char* message, const char* stackTrace, const char* strippedStackTrace,
                                              int errorNum, const char* file, int line, int mode,
                                              int objectInstanceID, int identifier, LogCallback logCallback);

void printf_console(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printf_consolev(LogType type, const char* format, va_list args);
void printf_console_log(const char* format, va_list args);
void InternalLogConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void InternalWarningConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void InternalAssertConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void InternalErrorConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Returns false when the handler has taken the message (the console then skips it).
typedef bool (*LogEntryHandler)(LogType type, const char* format, va_list args);
void SetLogEntryHandler(LogEntryHandler handler);
void AddCleanLogEntryHandler(LogEntryHandler handler);
void RemoveCleanLogEntryHandler(LogEntryHandler handler);
void CleanLogHandler(LogType type, const char* format, ...);
void ReleaseLogHandlers();

void SetStackTraceLogType(StackTraceLogType type);
StackTraceLogType GetStackTraceLogType();

// Convenience forms used throughout the engine.
#define ErrorString(msg) DebugStringToFile(msg, 0, __FILE__, __LINE__, kLogModeError)
#define ErrorStringObject(msg, obj) DebugStringToFile(msg, 0, __FILE__, __LINE__, kLogModeError, GetObjectInstanceID(obj))
#define WarningString(msg) DebugStringToFile(msg, 0, __FILE__, __LINE__, kLogModeWarning)
#define LogString(msg) DebugStringToFile(msg, 0, __FILE__, __LINE__, kLogModeLog)
#define AssertString(msg) DebugStringToFile(msg, 0, __FILE__, __LINE__, kLogModeAssert)
#define ErrorStringWithNumber(msg, number) DebugStringToFile(msg, number, __FILE__, __LINE__, kLogModeError)
#define Assert(x) do { if (!(x)) DebugStringToFile(#x, 0, __FILE__, __LINE__, kLogModeAssert); } while (0)
#define AssertMsg(x, msg) do { if (!(x)) DebugStringToFile(msg, 0, __FILE__, __LINE__, kLogModeAssert); } while (0)

// Console destination.
FILE* OpenConsole();
std::string GetConsoleLogPath();
void LogOutputToSpecificFile(const char* path);
void InitializeCleanedLogFile(FILE* stream);
void ResetStdout();
std::string GetStringFromEnv(const char* name);
std::string GetCustomLogFile();
std::string GetCleanedLogFile();

// True when a debugger is attached (asked once, then cached).
bool IsDebuggerPresent();
