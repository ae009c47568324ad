// Diagnostic helpers around logging: text line by line, the native call
// stack on the console, the debugger test and the C library's assertion hook.
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Stacktrace.h"
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
    bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

    // The tracer's process ID from /proc/self/status; 0 when none.
    long ReadTracerPid()
    {
        FILE* status = fopen("/proc/self/status", "r");
        if (status == nullptr)
            return 0;
        long tracer = 0;
        char line[256];
        while (fgets(line, sizeof(line), status) != nullptr)
        {
            if (strncmp(line, "TracerPid:", 10) == 0)
            {
                tracer = strtol(line + 10, nullptr, 10);
                break;
            }
        }
        fclose(status);
        return tracer;
    }
}

void DebugTextLineByLine(const char* text, int maxLineLength)
{
    if (text == nullptr)
        return;
    // Any other non-positive length would never advance.
    size_t limit = maxLineLength > 0 ? size_t(maxLineLength) : 1023;
    const char* p = text;
    while (IsLineBreak(*p))
        ++p;
    while (*p != '\0')
    {
        size_t length = 0;
        while (p[length] != '\0' && !IsLineBreak(p[length]))
            ++length;
        if (length > limit)
        {
            printf_console("%s\n", std::string(p, limit).c_str());
            p += limit;
            continue;
        }
        printf_console("%s\n", std::string(p, length).c_str());
        p += length;
        while (IsLineBreak(*p))
            ++p;
    }
}

__attribute__((noinline)) void DumpCallstackConsole(const char* prefix, const char* file, int line)
{
    printf_console("%s%s:%d\n", prefix ? prefix : "", file ? file : "", line);
    void* frames[100];
    int count = CaptureReturnAddresses(frames, 100);
    // Frame 0 is this routine.
    for (int i = 1; i < count; ++i)
        printf_console(" #%02d %s\n", i - 1, GetStackFrameSymbolLine(i, frames[i]).c_str());
}

bool IsDebuggerPresent()
{
    static const bool present = ReadTracerPid() != 0;
    return present;
}

void __msl_assertion_failed(const char* condition, const char* file, const char*, int line)
{
    DebugStringToFile(condition, 0, file, line, kLogModeAssert, 0, 0, nullptr);
}
