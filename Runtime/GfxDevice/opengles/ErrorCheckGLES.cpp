/*
 * Drains the GL error queue into the log and flags GL calls made without a current context.
 * CheckOpenGLESError turns each pending code into text and hands it to Report, which writes one
 * assert-mode log line. GLESPreApiCallChecks passes the call to the debug layer first, then shares
 * Report for the missing context.
 */
#include "Runtime/GfxDevice/opengles/ErrorCheckGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsContextGL.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DebugGLES.h"
#include "Runtime/Utilities/LogAssert.h"
#include <string>

namespace
{
    const int kMaxReportedErrors = 10;

    const char* ErrorText(GLenum error)
    {
        switch (error)
        {
            case 0x0500: return "GL_INVALID_ENUM: enum argument out of range";
            case 0x0501: return "GL_INVALID_VALUE: Numeric argument out of range";
            case 0x0502: return "GL_INVALID_OPERATION: Operation illegal in current state";
            case 0x0503: return "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow";
            case 0x0504: return "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow";
            case 0x0505: return "GL_OUT_OF_MEMORY: Not enough memory left to execute command";
            case 0x0506:
                return "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command";
            default: return "Unknown error";
        }
    }

    void Report(const char* prefix, const char* text, const char* file, long line)
    {
        std::string message;
        // A null prefix leaves out the separator too, so the message starts with the text itself.
        if (prefix != nullptr)
            message.append(prefix).append(": ");
        message.append(text);
        DebugStringToFile(message, 0, file, int(line), kLogModeAssert);
    }
}

void CheckOpenGLESError(const ApiGLES* api, const char* prefix, const char* file, long line)
{
    if (api == nullptr || api->glGetError == nullptr)
        return;
    // glGetError hands back one pending error per call and removes it, hence the loop. The count
    // is tested after reporting: the eleventh error gives 11 > 10, the notice is printed and later
    // errors stay queued in the driver.
    int reported = 0;
    for (GLenum error = api->glGetError(); error != GL_NO_ERROR; error = api->glGetError())
    {
        Report(prefix, ErrorText(error), file, line);
        // A driver that keeps raising errors must not hold the caller here.
        if (++reported > kMaxReportedErrors)
        {
            printf_console("GLES: error count exceeds %i, stop reporting errors\n", kMaxReportedErrors);
            return;
        }
    }
}

void GLESPreApiCallChecks(const ApiGLES* api, const char* function, const char* file, long line)
{
    if (api != nullptr && api->debug != nullptr)
        api->debug->LogApiCall(function, file, line);
    if (gl::GetCurrentContext() == nullptr)
        Report(function, "no current context", file, line);
}
