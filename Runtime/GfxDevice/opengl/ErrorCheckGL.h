#pragma once
// Reporting of GL errors and of the driver's debug messages.
#include "Runtime/Core/Hook.h"

// Reads one pending GL error and logs it as an assertion at file and line,
// "prefix: text" (or the text alone without a prefix). Nothing when none.
void CheckErrorGL(const char* prefix, const char* file, long line);

// Installs DebugOutputGL when the driver offers GL_ARB_debug_output.
void initDebugOutputGL();
// The driver's synchronous debug-message callback: one console line.
void DebugOutputGL(unsigned source, unsigned type, unsigned id, unsigned severity, int length, const char* message,
                   const void* userParam);

namespace gl
{
    // The text CheckErrorGL reports for an error code.
    const char* GetErrorText(unsigned error, char* unknownBuffer, int bufferSize);

    // glGetError, replaceable so tests can leave an error pending; null puts
    // glGetError back.
    typedef unsigned (*GetErrorFunc)();
    extern HookSlot<GetErrorFunc> gGetErrorHook;
}
