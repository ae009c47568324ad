#pragma once
// The debugging companion of ApiGLES: driver debug messages on the console
// (with the engine's last GL call site), the engine's own messages in the GL
// debug stream, and checks that compare the binding shadows with what GL
// reports. The checks are verification tools, not part of the draw path.
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"

class ApiGLES;

class DebugGLES
{
public:
    // Where the engine last called GL; the debug callback prints it.
    struct CallRecord
    {
        const char* function = nullptr;
        const char* file = nullptr;
        long line = 0;
    };

    explicit DebugGLES(const ApiGLES& api);

    void Init(ApiGLES& api);
    void Log(const char* text) const;
    void LogApiCall(const char* function, const char* file, long line) const;

    // Each is true while the GL layer does not cache (its shadows then claim
    // nothing), and a shadow of 0xFFFFFFFF matches anything.
    bool Verify() const { return true; }
    bool ProgramStatus() const;
    bool ShaderDeleteStatus(GLuint shader) const;
    bool ProgramDeleteStatus(GLuint program) const;
    bool FramebufferBindings() const;
    bool ProgramBinding() const;
    bool SamplerBindings() const;
    bool BufferBindings() const;
    bool CullMode() const;
    bool ActiveTexture() const;

    // The callback GL calls; public so tests can feed it messages.
    static void APIENTRY DebugCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                         const GLchar* message, const void* userParam);
    const CallRecord& GetCallRecord() const { return m_Record; }

private:
    const ApiGLES& m_Api;
    mutable CallRecord m_Record;
};
