#pragma once
#include "Runtime/Core/Hook.h"
// The engine's one logging entry point and console output.
//
// DebugStringToFile classifies a message, attaches a stack trace by the
// stack-trace log type and hands it to the log-message callbacks, the
// clean-log handlers, the console (player log or standard output, behind an
// optional log-entry handler) and an optional console sink. A message logged
// while the same thread is logging is dropped.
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
// What the "stackTraceLogType" option names each type, by its value.
inline constexpr const char* kStackTraceLogTypeNames[] = {"None", "ScriptOnly", "Full"};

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

// What a console sink may be handed back; the player installs no sink.
struct CppLogEntry
{
    const char* message;
    const char* file;
    int line;
    int mode;
    int errorNum;
    int objectInstanceID;
    int identifier;
};
typedef void (*LogCallback)(const CppLogEntry& entry);

void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int mode,
                       int objectInstanceID = 0, int identifier = 0, LogCallback logCallback = nullptr);
inline void DebugStringToFile(const std::string& message, int errorNum, const char* file, int line, int mode,
                              int objectInstanceID = 0, int identifier = 0, LogCallback logCallback = nullptr)
{
    DebugStringToFile(message.c_str(), errorNum, file, line, mode, objectInstanceID, identifier, logCallback);
}
// strippedStackTrace may be null; DebugStringToFile always passes one. Only
// without it does a one-line message keep its location on the same line.
void DebugStringToFilePostprocessedStacktrace(const char* message, const char* stackTrace, const char* strippedStackTrace,
                                              int errorNum, const char* file, int line, int mode,
                                              int objectInstanceID, int identifier, LogCallback logCallback);

void printf_console(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printf_consolev(LogType type, const char* format, va_list args);
void InternalLogConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void InternalWarningConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void InternalAssertConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void InternalErrorConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Returns false when the handler has taken the message (the console then skips it).
typedef bool (*LogEntryHandler)(LogType type, const char* format, va_list args);
// Any thread logs through it while the main thread swaps it.
extern HookSlot<LogEntryHandler> gLogEntryHandlerHook;
// Clean-log handlers see each message once, without stack trace or location.
void AddCleanLogEntryHandler(LogEntryHandler handler);
// Removes every entry of the handler.
void RemoveCleanLogEntryHandler(LogEntryHandler handler);
void CleanLogHandler(LogType type, const char* format, ...);
// Frees the clean-log handler list and forgets the console path.
void ReleaseLogHandlers();

// Receives the full text (message and stack trace) and the other arguments.
typedef void (*LogToConsoleFunc)(const std::string& message, int errorNum, const char* file, int line, int mode,
                                 int objectInstanceID, int identifier, LogCallback logCallback);
extern HookSlot<LogToConsoleFunc> gLogToConsoleHook;
// Clears the sink only when it is this one.
void UnregisterLogToConsole(LogToConsoleFunc sink);

// Runs before the stack-trace step; may fill both stack traces and change the
// file and line. The script runtime installs its managed-stack extractor.
typedef void (*LogPreprocessFunc)(const std::string& message, std::string& stackTrace, std::string& strippedStackTrace,
                                  int errorNum, std::string& file, int& line, int mode, int objectInstanceID);
extern HookSlot<LogPreprocessFunc> gLogPreprocessorHook;

// A console window's own list of messages; the player has none.
typedef void (*RemoveLogFunc)(int identifier);
typedef void (*ShowLogWithModeFunc)(int mode);
extern HookSlot<RemoveLogFunc> gRemoveLogFromConsoleHook;
extern HookSlot<ShowLogWithModeFunc> gShowLogWithModeHook;
void RemoveErrorWithIdentifierFromConsole(int identifier);
void ShowErrorWithMode(int mode);

// The log-message callbacks that may change while other threads log: added
// and removed under the logging core's lock; every entry is delivered to a
// snapshot of the array, so no thread calls a shifted or half-removed entry.
typedef void (*LogMessageCallbackFunc)(const char* message, const char* stackTrace, LogType type, bool isMainThread);
// False when it was registered already.
bool AddLogMessageCallback(LogMessageCallbackFunc callback);
void RemoveLogMessageCallback(LogMessageCallbackFunc callback);
bool IsLogMessageCallbackRegistered(LogMessageCallbackFunc callback);

// Repeats of an entry folded into counts (RepeatedLogEntries.h) in what is
// written: the console, the cleaned log and the clean-log handlers. The
// log-message callbacks see every entry. Off until the player turns it on,
// since suites count the entries they log. Main thread.
void FoldRepeatedLogEntries(bool fold);
// Writes the counts of folded repeats not said yet; the engine's clean-up
// calls it before the log handlers go.
void SayRepeatedLogEntryCounts();

void SetStackTraceLogType(StackTraceLogType type);
StackTraceLogType GetStackTraceLogType();

// The player settings, when they exist, decide whether console output goes to
// the player log. The hook answers false while the settings do not exist yet;
// without a hook they do not exist.
typedef bool (*PlayerLogSettingsFunc)(bool* usePlayerLog);
extern HookSlot<PlayerLogSettingsFunc> gPlayerLogSettingsHook;

// The instance ID of an engine object, 0 for none. The object model installs
// how an object is asked for it.
class Object;
typedef int (*ObjectInstanceIDFunc)(const Object* object);
extern HookSlot<ObjectInstanceIDFunc> gObjectInstanceIDHook;
int GetObjectInstanceID(const Object* object);

// Convenience forms used throughout the engine.
#define ErrorString(msg) DebugStringToFile(msg, 0, __FILE__, __LINE__, kLogModeError)
#define ErrorStringObject(msg, obj) DebugStringToFile(msg, 0, __FILE__, __LINE__, kLogModeError, GetObjectInstanceID(obj))
#define WarningString(msg) DebugStringToFile(msg, 0, __FILE__, __LINE__, kLogModeWarning)
#define LogString(msg) DebugStringToFile(msg, 0, __FILE__, __LINE__, kLogModeLog)
#define AssertString(msg) DebugStringToFile(msg, 0, __FILE__, __LINE__, kLogModeAssert)
#define ErrorStringWithNumber(msg, number) DebugStringToFile(msg, number, __FILE__, __LINE__, kLogModeError)
#define Assert(x) do { if (!(x)) DebugStringToFile(#x, 0, __FILE__, __LINE__, kLogModeAssert); } while (0)
#define AssertMsg(x, msg) do { if (!(x)) DebugStringToFile(msg, 0, __FILE__, __LINE__, kLogModeAssert); } while (0)

// The C library's assertion hook: logs the condition as an assertion.
void __msl_assertion_failed(const char* condition, const char* file, const char* function, int line);

// Console destination.
// The console stream, opening the player log on the first write once the
// player settings exist; standard output until then. Null when output is
// dropped (no home folder, or the log cannot be opened).
FILE* OpenConsole();
std::string GetConsoleLogPath();
// Option "logfile": all console output, standard output and standard error
// go to the file; an empty path makes standard output the console.
void LogOutputToSpecificFile(const char* path);
// Option "cleanedLogFile": the stream receives each message once.
void InitializeCleanedLogFile(FILE* stream);
// Points standard output back at what it was before the log redirected it.
void ResetStdout();
std::string GetStringFromEnv(const char* name);
std::string GetCustomLogFile();
std::string GetCleanedLogFile();

// Prints text through printf_console one line at a time, skipping empty
// lines; longer lines are cut at maxLineLength (-1: 1023).
void DebugTextLineByLine(const char* text, int maxLineLength = -1);
// Prints "<prefix><file>:<line>" and the native call stack.
void DumpCallstackConsole(const char* prefix, const char* file, int line);
// Whether a debugger traces the process (computed once).
bool IsDebuggerPresent();
// Opens the player log with the desktop's default application.
void DeveloperConsole_OpenConsoleFile();
