#pragma once
// Test helper: collects the error messages logged while it is alive instead
// of printing them, so a test can check that bad input was reported.
#include "Runtime/Utilities/LogAssert.h"
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

class ErrorCaptureForTests
{
public:
    ErrorCaptureForTests() { Current() = this; SetLogEntryHandler(&Capture); }
    ~ErrorCaptureForTests() { SetLogEntryHandler(nullptr); Current() = nullptr; }
    ErrorCaptureForTests(const ErrorCaptureForTests&) = delete;
    ErrorCaptureForTests& operator=(const ErrorCaptureForTests&) = delete;

    size_t Count() const { return m_Messages.size(); }
    bool Saw(const char* text) const
    {
        for (const std::string& m : m_Messages)
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    static ErrorCaptureForTests*& Current()
    {
        static ErrorCaptureForTests* current = nullptr;
        return current;
    }
    static bool Capture(LogType type, const char* format, va_list args)
    {
        if (type != LogType_Error || Current() == nullptr)
            return true;
        char text[1024];
        vsnprintf(text, sizeof(text), format, args);
        Current()->m_Messages.push_back(text);
        return false;
    }

    std::vector<std::string> m_Messages;
};
