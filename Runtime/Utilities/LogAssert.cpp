// The logging pipeline: classification, stack traces, callbacks, handlers
// and the console formats. The console stream itself is in LogConsole.cpp.
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogConsole.h"
#include "Runtime/Utilities/RepeatedLogEntries.h"
#include "Runtime/Utilities/Stacktrace.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace
{
    typedef std::vector<LogEntryHandler, stl_allocator<LogEntryHandler, kMemUtilityId>> CleanLogHandlerList;

    CleanLogHandlerList* gCleanLogEntryHandlers = nullptr;
    FILE* gCleanedLogFile = nullptr;
    StackTraceLogType gStackTraceLogType = StackTraceLogScriptOnly;

    ProfilerInformation gProfilerLogString("LogStringToConsole", kGroupOther);

    // Set while this thread is inside logging; a nested message is dropped.
    thread_local bool gRecursionLock = false;

    typedef void (*ConsoleRoutine)(const char* format, ...);

    ConsoleRoutine ChooseConsoleRoutine(int mode)
    {
        if (mode & 0x404)
            return InternalLogConsole;
        if (mode & 0x280)
            return InternalWarningConsole;
        if (mode & 0x200002)
            return InternalAssertConsole;
        return InternalErrorConsole;
    }

    // The clean text of an entry ends with a blank line, for the handlers
    // that tell entries apart by it; the file holds each message on lines of
    // its own, with no blank line anywhere.
    bool DefaultCleanLogHandlerv(LogType, const char* format, va_list args)
    {
        if (gCleanedLogFile == nullptr)
            return true;
        va_list measure;
        va_copy(measure, args);
        const int length = vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        if (length <= 0)
            return true;
        std::string text(size_t(length) + 1, '\0');
        vsnprintf(&text[0], text.size(), format, args);
        text.resize(size_t(length));
        std::string lines;
        lines.reserve(text.size() + 1);
        for (char c : text)
            if (c != '\n' || (!lines.empty() && lines.back() != '\n'))
                lines += c;
        if (lines.empty())
            return true;
        if (lines.back() != '\n')
            lines += '\n';
        fwrite(lines.data(), 1, lines.size(), gCleanedLogFile);
        fflush(gCleanedLogFile);
        return true;
    }

    const char* OrEmpty(const char* text) { return text ? text : ""; }

    std::atomic<bool> gFoldRepeatedEntries{false};

    // Never destroyed: threads may log while the process exits.
    RepeatedLogEntries& RepeatedEntries()
    {
        static RepeatedLogEntries* entries = new RepeatedLogEntries();
        return *entries;
    }

    double MonotonicSeconds()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // Where the entries go that a count line stands for.
    void WriteRepeatLines(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
        {
            printf_console("%s\n", line.c_str());
            CleanLogHandler(LogType_Log, "%s\n\n", line.c_str());
        }
    }

    void WriteToConsole(int mode, const char* message, const std::string& consoleText, int errorNum, const char* file, int line)
    {
        ConsoleRoutine console = ChooseConsoleRoutine(mode);
        bool multiLine = consoleText.find('\n') != std::string::npos;
        if (errorNum != 0)
        {
            if (multiLine)
                console("%s \n(Error: %i Filename: %s Line: %i)\n\n", consoleText.c_str(), errorNum, file, line);
            else
                console("%s (Error: %i Filename: %s Line: %i)\n", consoleText.c_str(), errorNum, file, line);
        }
        else if ((mode & 0x300) != 0 || gStackTraceLogType != StackTraceLogNone)
        {
            if (multiLine)
                console("%s \n(Filename: %s Line: %i)\n\n", consoleText.c_str(), file, line);
            else
                console("%s (Filename: %s Line: %i)\n", consoleText.c_str(), file, line);
        }
        else
        {
            console("%s\n", message);
        }
    }
}

constinit HookSlot<ObjectInstanceIDFunc> gObjectInstanceIDHook;
constinit HookSlot<LogEntryHandler> gLogEntryHandlerHook;
constinit HookSlot<LogToConsoleFunc> gLogToConsoleHook;
constinit HookSlot<LogPreprocessFunc> gLogPreprocessorHook;
constinit HookSlot<RemoveLogFunc> gRemoveLogFromConsoleHook;
constinit HookSlot<ShowLogWithModeFunc> gShowLogWithModeHook;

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

void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int mode, int objectInstanceID,
                       int identifier, LogCallback logCallback)
{
    PROFILER_AUTO(gProfilerLogString);
    // What logging allocates belongs to no owner.
    bool pushedRoot = push_allocation_root(nullptr, nullptr, false);

    std::string messageText(OrEmpty(message));
    std::string stackTrace;
    std::string strippedStackTrace;
    std::string fileName(OrEmpty(file));
    if (const LogPreprocessFunc preprocess = gLogPreprocessorHook.Get())
        preprocess(messageText, stackTrace, strippedStackTrace, errorNum, fileName, line, mode, objectInstanceID);

    if (gStackTraceLogType == StackTraceLogFull)
    {
        // The script frames the preprocessor found, then the native ones.
        const std::string native = GetStacktrace(0);
        for (std::string* trace : {&stackTrace, &strippedStackTrace})
        {
            if (!trace->empty() && trace->back() != '\n')
                *trace += '\n';
            *trace += native;
        }
    }
    else if (gStackTraceLogType == StackTraceLogNone)
    {
        stackTrace.clear();
        strippedStackTrace.clear();
    }

    DebugStringToFilePostprocessedStacktrace(messageText.c_str(), stackTrace.c_str(), strippedStackTrace.c_str(), errorNum,
                                             fileName.c_str(), line, mode, objectInstanceID, identifier, logCallback);

    if (pushedRoot)
        pop_allocation_root();
}

namespace
{
    // Guards the log-message array against a change while it is copied.
    std::mutex& LogMessageCallbackLock()
    {
        static std::mutex lock;
        return lock;
    }

    void InvokeLogMessageCallbacks(const char* message, const char* stackTrace, LogType type)
    {
        const CallbackArray<GlobalCallbacks::LogMessageCallback>& callbacks = GlobalCallbacks::Get().logMessage;
        GlobalCallbacks::LogMessageCallback snapshot[CallbackArray<GlobalCallbacks::LogMessageCallback>::kMaxCallback];
        uint32_t count = 0;
        {
            std::lock_guard<std::mutex> guard(LogMessageCallbackLock());
            count = callbacks.GetNumRegistered();
            for (uint32_t i = 0; i < count; ++i)
                snapshot[i] = callbacks.GetCallback(i);
        }
        const bool isMainThread = CurrentThread::IsMainThread();
        for (uint32_t i = 0; i < count; ++i)
            snapshot[i](message, stackTrace, type, isMainThread);
    }
}

bool AddLogMessageCallback(LogMessageCallbackFunc callback)
{
    std::lock_guard<std::mutex> guard(LogMessageCallbackLock());
    CallbackArray<GlobalCallbacks::LogMessageCallback>& callbacks = GlobalCallbacks::Get().logMessage;
    if (callbacks.IsRegistered(callback))
        return false;
    callbacks.Register(callback);
    return true;
}

void RemoveLogMessageCallback(LogMessageCallbackFunc callback)
{
    std::lock_guard<std::mutex> guard(LogMessageCallbackLock());
    GlobalCallbacks::Get().logMessage.Unregister(callback);
}

bool IsLogMessageCallbackRegistered(LogMessageCallbackFunc callback)
{
    std::lock_guard<std::mutex> guard(LogMessageCallbackLock());
    return GlobalCallbacks::Get().logMessage.IsRegistered(callback);
}

void DebugStringToFilePostprocessedStacktrace(const char* message, const char* stackTrace, const char* strippedStackTrace,
                                              int errorNum, const char* file, int line, int mode,
                                              int objectInstanceID, int identifier, LogCallback logCallback)
{
    LogType type = LogModeToLogType(mode);
    if (gRecursionLock)
        return;
    gRecursionLock = true;

    message = OrEmpty(message);
    stackTrace = OrEmpty(stackTrace);
    file = OrEmpty(file);

    InvokeLogMessageCallbacks(message, stackTrace, type);

    RepeatedLogEntries::Verdict repeats;
    if (gFoldRepeatedEntries)
    {
        std::string key = std::to_string(int(type)) + '\0' + file + '\0' + std::to_string(line) + '\0' +
                          std::to_string(errorNum) + '\0' + message + '\0' + stackTrace;
        repeats = RepeatedEntries().Take(key, message, strippedStackTrace != nullptr ? strippedStackTrace : stackTrace,
                                         MonotonicSeconds());
        WriteRepeatLines(repeats.before);
    }
    if (!repeats.write)
    {
        gRecursionLock = false;
        return;
    }

    std::string consoleText(message);
    if (strippedStackTrace != nullptr)
    {
        consoleText += '\n';
        consoleText += strippedStackTrace;
    }

    if (errorNum != 0)
        CleanLogHandler(type, "%s (Error: %d)\n\n", message, errorNum);
    else
        CleanLogHandler(type, "%s\n\n", message);

    WriteToConsole(mode, message, consoleText, errorNum, file, line);

    if (const LogToConsoleFunc toConsole = gLogToConsoleHook.Get())
    {
        std::string fullText(message);
        fullText += '\n';
        fullText += stackTrace;
        toConsole(fullText, errorNum, file, line, mode, objectInstanceID, identifier, logCallback);
    }
    if (!repeats.after.empty())
        WriteRepeatLines({repeats.after});

    gRecursionLock = false;
}

void FoldRepeatedLogEntries(bool fold)
{
    gFoldRepeatedEntries = fold;
}

void SayRepeatedLogEntryCounts()
{
    WriteRepeatLines(RepeatedEntries().TakeUnsaidCounts(MonotonicSeconds()));
}

void printf_consolev(LogType type, const char* format, va_list args)
{
    if (format == nullptr)
        return;
    // Read once per entry, so the check and the call see the same handler.
    if (const LogEntryHandler handler = gLogEntryHandlerHook.Get())
    {
        va_list copy;
        va_copy(copy, args);
        bool keep = handler(type, format, copy);
        va_end(copy);
        if (!keep)
            return;
    }
    FILE* console = OpenConsole();
    if (console == nullptr)
        return;
    va_list again;
    va_copy(again, args);
    vfprintf(console, format, args);
    if (fflush(console) != 0 && FallBackToStdoutAfterFailedWrite(console, errno))
    {
        vfprintf(stdout, format, again);
        fflush(stdout);
    }
    va_end(again);
}

void printf_console(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printf_consolev(LogType_Debug, format, args);
    va_end(args);
}

#define DEFINE_CONSOLE_ROUTINE(name, type) \
    void name(const char* format, ...) { va_list args; va_start(args, format); printf_consolev(type, format, args); va_end(args); }
DEFINE_CONSOLE_ROUTINE(InternalLogConsole, LogType_Log)
DEFINE_CONSOLE_ROUTINE(InternalWarningConsole, LogType_Warning)
DEFINE_CONSOLE_ROUTINE(InternalAssertConsole, LogType_Assert)
DEFINE_CONSOLE_ROUTINE(InternalErrorConsole, LogType_Error)
#undef DEFINE_CONSOLE_ROUTINE

namespace
{
    // Guards the clean-log handler list: a game's threads log while the main
    // thread adds and removes handlers (the development-host link at start-up
    // and shutdown).
    std::mutex& CleanLogHandlerLock()
    {
        static std::mutex lock;
        return lock;
    }

    // The handlers as they were when the message arrived, called outside the
    // lock so that a handler may log, or change the list, without waiting.
    class CleanLogHandlerSnapshot
    {
    public:
        CleanLogHandlerSnapshot()
        {
            std::lock_guard<std::mutex> guard(CleanLogHandlerLock());
            if (gCleanLogEntryHandlers == nullptr)
                return;
            m_Count = gCleanLogEntryHandlers->size();
            if (m_Count > kInPlace)
                m_Spilled.assign(gCleanLogEntryHandlers->begin(), gCleanLogEntryHandlers->end());
            else
                std::copy(gCleanLogEntryHandlers->begin(), gCleanLogEntryHandlers->end(), m_InPlace);
        }
        size_t size() const { return m_Count; }
        LogEntryHandler operator[](size_t i) const { return m_Count > kInPlace ? m_Spilled[i] : m_InPlace[i]; }

    private:
        static const size_t kInPlace = 16;
        LogEntryHandler m_InPlace[kInPlace];
        std::vector<LogEntryHandler, stl_allocator<LogEntryHandler, kMemTempAllocId>> m_Spilled;
        size_t m_Count = 0;
    };
}

void AddCleanLogEntryHandler(LogEntryHandler handler)
{
    if (handler == nullptr)
        return;
    std::lock_guard<std::mutex> guard(CleanLogHandlerLock());
    if (gCleanLogEntryHandlers == nullptr)
        gCleanLogEntryHandlers = NORVO_NEW(CleanLogHandlerList, kMemUtility)();
    gCleanLogEntryHandlers->push_back(handler);
}

void RemoveCleanLogEntryHandler(LogEntryHandler handler)
{
    std::lock_guard<std::mutex> guard(CleanLogHandlerLock());
    if (gCleanLogEntryHandlers == nullptr)
        return;
    CleanLogHandlerList& list = *gCleanLogEntryHandlers;
    list.erase(std::remove(list.begin(), list.end(), handler), list.end());
}

void CleanLogHandler(LogType type, const char* format, ...)
{
    const CleanLogHandlerSnapshot handlers;
    if (handlers.size() == 0)
        return;
    va_list args;
    va_start(args, format);
    for (size_t i = 0; i < handlers.size(); ++i)
    {
        va_list copy;
        va_copy(copy, args);
        handlers[i](type, format, copy);
        va_end(copy);
    }
    va_end(args);
}

void InitializeCleanedLogFile(FILE* stream)
{
    if (stream == nullptr)
        return;
    gCleanedLogFile = stream;
    AddCleanLogEntryHandler(DefaultCleanLogHandlerv);
}

void ReleaseLogHandlers()
{
    {
        std::lock_guard<std::mutex> guard(CleanLogHandlerLock());
        NORVO_DELETE(gCleanLogEntryHandlers, kMemUtility);
    }
    ForgetConsoleLogPath();
}

void UnregisterLogToConsole(LogToConsoleFunc sink)
{
    if (gLogToConsoleHook.Get() == sink)
        gLogToConsoleHook.Install(nullptr);
}

void RemoveErrorWithIdentifierFromConsole(int identifier)
{
    if (const RemoveLogFunc remove = gRemoveLogFromConsoleHook.Get())
        remove(identifier);
}
void ShowErrorWithMode(int mode)
{
    if (const ShowLogWithModeFunc show = gShowLogWithModeHook.Get())
        show(mode);
}

void SetStackTraceLogType(StackTraceLogType type) { gStackTraceLogType = type; }
StackTraceLogType GetStackTraceLogType() { return gStackTraceLogType; }

int GetObjectInstanceID(const Object* object)
{
    const ObjectInstanceIDFunc instanceIDOf = gObjectInstanceIDHook.Get();
    if (object == nullptr || instanceIDOf == nullptr)
        return 0;
    return instanceIDOf(object);
}
