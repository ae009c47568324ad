/*
 * Turns GL's two ways of reporting trouble into log output. CheckErrorGL polls: it takes one code
 * through gGetErrorHook, words it with GetErrorText and logs it against the caller's file and
 * line. initDebugOutputGL instead has the driver push messages through DebugOutputCallback to
 * DebugOutputGL, which prints them to the console. Codes outside the word tables still give a
 * line: an error shows its hexadecimal value, a debug message an empty word.
 */
#include "Runtime/GfxDevice/opengl/ErrorCheckGL.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <GL/glew.h>

namespace
{
    // Gives glGetError the plain signature of GetErrorFunc, so that its address can sit in the
    // hook.
    unsigned RealGetError()
    {
        return glGetError();
    }

    const char* SourceWord(unsigned source)
    {
        switch (source)
        {
            case GL_DEBUG_SOURCE_API_ARB: return "OpenGL";
            case GL_DEBUG_SOURCE_WINDOW_SYSTEM_ARB: return "Windows";
            case GL_DEBUG_SOURCE_SHADER_COMPILER_ARB: return "Shader Compiler";
            case GL_DEBUG_SOURCE_THIRD_PARTY_ARB: return "Third Party";
            case GL_DEBUG_SOURCE_APPLICATION_ARB: return "Application";
            case GL_DEBUG_SOURCE_OTHER_ARB: return "Other";
            default: return "";
        }
    }

    const char* TypeWord(unsigned type)
    {
        switch (type)
        {
            case GL_DEBUG_TYPE_ERROR_ARB: return "error";
            case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR_ARB: return "deprecated behavior";
            case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR_ARB: return "undefined behavior";
            case GL_DEBUG_TYPE_PORTABILITY_ARB: return "portability";
            case GL_DEBUG_TYPE_PERFORMANCE_ARB: return "performance";
            case GL_DEBUG_TYPE_OTHER_ARB: return "message";
            case GL_DEBUG_TYPE_MARKER: return "marker";
            case GL_DEBUG_TYPE_PUSH_GROUP: return "push group";
            case GL_DEBUG_TYPE_POP_GROUP: return "pop group";
            default: return "";
        }
    }

    const char* SeverityWord(unsigned severity)
    {
        switch (severity)
        {
            case GL_DEBUG_SEVERITY_NOTIFICATION: return "notification";
            case GL_DEBUG_SEVERITY_HIGH_ARB: return "high";
            case GL_DEBUG_SEVERITY_MEDIUM_ARB: return "medium";
            case GL_DEBUG_SEVERITY_LOW_ARB: return "low";
            default: return "";
        }
    }

    // GLAPIENTRY gives the calling convention the driver uses, which lets DebugOutputGL keep a
    // declaration free of GL types.
    void GLAPIENTRY DebugOutputCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                        const GLchar* message, const void* userParam)
    {
        DebugOutputGL(source, type, id, severity, length, message, userParam);
    }
}

namespace gl
{
    // The result is either a literal or unknownBuffer itself, so the caller's buffer must live as
    // long as the text is used.
    const char* GetErrorText(unsigned error, char* unknownBuffer, int bufferSize)
    {
        switch (error)
        {
            case GL_INVALID_ENUM: return "invalid enum";
            case GL_INVALID_VALUE: return "invalid value";
            case GL_INVALID_OPERATION: return "invalid operation";
            case GL_STACK_OVERFLOW: return "stack overflow";
            case GL_STACK_UNDERFLOW: return "stack underflow";
            case GL_OUT_OF_MEMORY: return "out of memory";
            case GL_INVALID_FRAMEBUFFER_OPERATION: return "invalid framebuffer operation";
            default:
                FormatBuffer(unknownBuffer, bufferSize, "unknown error 0x%x", error);
                return unknownBuffer;
        }
    }

    // constinit sets the slot before any dynamic initialisation runs, so a check made from a
    // static constructor already finds a function here.
    constinit HookSlot<GetErrorFunc> gGetErrorHook(&RealGetError);
}

void CheckErrorGL(const char* prefix, const char* file, long line)
{
    // One call takes one error; a further pending one waits for the next check.
    const unsigned error = gl::gGetErrorHook.Get()();
    if (error == GL_NO_ERROR)
        return;
    // The longest text, "unknown error 0x" with eight digits and the terminator, takes 25 bytes.
    char unknown[32];
    const char* text = gl::GetErrorText(error, unknown, sizeof(unknown));
    const std::string message = prefix != nullptr ? Format("%s: %s", prefix, text) : std::string(text);
    DebugStringToFile(message.c_str(), 0, file, static_cast<int>(line), kLogModeAssert);
}

void initDebugOutputGL()
{
    // The entry points are tested as well as the extension name, because calling a null one would
    // crash.
    if (!QueryExtensionGL("GL_ARB_debug_output") || glDebugMessageCallbackARB == nullptr || glDebugMessageControlARB == nullptr)
        return;
    // Synchronous delivery runs the callback inside the GL call that caused the message, so a
    // breakpoint there shows the culprit on the stack.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
    glDebugMessageControlARB(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageCallbackARB(DebugOutputCallback, nullptr);
}

void DebugOutputGL(unsigned source, unsigned type, unsigned id, unsigned severity, int, const char* message, const void*)
{
    // printf's %s must not get a null pointer, hence the empty string.
    printf_console("GLDebug: %s: %s(%s) %d: %s\n", SourceWord(source), TypeWord(type), SeverityWord(severity),
                   static_cast<int>(id), message != nullptr ? message : "");
}
