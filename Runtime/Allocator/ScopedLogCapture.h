#pragma once
// Test helper: swallows console output while alive and keeps its text, so a
// test can check which errors were logged. Writes into a fixed buffer: the
// capture itself must not allocate while tests count owners.
#include "Runtime/Utilities/LogAssert.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>

class ScopedLogCapture
{
public:
    ScopedLogCapture()
    {
        s_Length = 0;
        s_Text[0] = '\0';
    }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    bool IsEmpty() const { return s_Length == 0; }
    const char* GetText() const { return s_Text; }
    int CountOf(const char* text) const
    {
        int count = 0;
        for (const char* at = strstr(s_Text, text); at; at = strstr(at + 1, text))
            ++count;
        return count;
    }
    void Clear()
    {
        s_Length = 0;
        s_Text[0] = '\0';
    }

private:
    static bool Capture(LogType, const char* format, va_list args)
    {
        if (s_Length < sizeof(s_Text) - 1)
        {
            int written = vsnprintf(s_Text + s_Length, sizeof(s_Text) - s_Length, format, args);
            if (written > 0)
                s_Length += (size_t)written < sizeof(s_Text) - s_Length ? (size_t)written : sizeof(s_Text) - 1 - s_Length;
        }
        return false;
    }

    // Puts the previous handler (the test reporter's, in the test host) back.
    ScopedHook<LogEntryHandler> m_Capture{gLogEntryHandlerHook, &Capture};
    static inline char s_Text[16384];
    static inline size_t s_Length = 0;
};
