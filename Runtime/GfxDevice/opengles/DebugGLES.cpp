/*
 * Turns driver debug messages into console lines and compares the state ApiGLES remembers with
 * what GL itself reports. Init hands GL the address of the one call record; LogApiCall overwrites
 * that record, and DebugCallback reads it back to add the call site to a message. The checks read
 * the shadows of m_Api directly. They pass at once while the GL layer is not caching, and
 * otherwise query GL and give a bool without logging or correcting anything. Log sends text the
 * other way, from the engine into the GL debug stream.
 */
#include "Runtime/GfxDevice/opengles/DebugGLES.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    // Gives null for a value outside the list, as TypeText and SeverityText do, so that Shown
    // alone decides how an unknown value prints.
    const char* SourceText(GLenum source)
    {
        switch (source)
        {
            case GL_DEBUG_SOURCE_API: return "OpenGL";
            case GL_DEBUG_SOURCE_WINDOW_SYSTEM: return "Windows";
            case GL_DEBUG_SOURCE_SHADER_COMPILER: return "Shader Compiler";
            case GL_DEBUG_SOURCE_THIRD_PARTY: return "Third Party";
            case GL_DEBUG_SOURCE_APPLICATION: return "Application";
            case GL_DEBUG_SOURCE_OTHER: return "Other";
            default: return nullptr;
        }
    }

    const char* TypeText(GLenum type)
    {
        switch (type)
        {
            case GL_DEBUG_TYPE_ERROR: return "error";
            case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "deprecated behavior";
            case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "undefined behavior";
            case GL_DEBUG_TYPE_PORTABILITY: return "portability";
            case GL_DEBUG_TYPE_PERFORMANCE: return "performance";
            case GL_DEBUG_TYPE_OTHER: return "message";
            case GL_DEBUG_TYPE_MARKER: return "marker";
            case GL_DEBUG_TYPE_PUSH_GROUP: return "push group";
            case GL_DEBUG_TYPE_POP_GROUP: return "pop group";
            default: return nullptr;
        }
    }

    const char* SeverityText(GLenum severity)
    {
        switch (severity)
        {
            case GL_DEBUG_SEVERITY_HIGH: return "high";
            case GL_DEBUG_SEVERITY_MEDIUM: return "medium";
            case GL_DEBUG_SEVERITY_LOW: return "low";
            case GL_DEBUG_SEVERITY_NOTIFICATION: return "notification";
            default: return nullptr;
        }
    }

    // Unknown values print as "unknown" rather than a null text.
    const char* Shown(const char* text) { return text != nullptr ? text : "unknown"; }

    // The Tegra driver reports this while clearing: nothing to act on.
    const GLuint kTegraClearMessageId = 131222;

    // A shadow of kInvalidValue claims nothing and so passes. With GL reporting 5, a shadow of 2
    // fails and a shadow of 5 or kInvalidValue passes.
    bool Matches(GLint actual, GLuint shadow) { return shadow == ApiGLES::kInvalidValue || GLuint(actual) == shadow; }
}

// Only keeps the reference, so api must outlive this object. No message reaches DebugCallback
// until Init has run.
DebugGLES::DebugGLES(const ApiGLES& api) : m_Api(api) {}

// The order of the message controls matters: everything is switched on first, then the noisy
// combinations are switched off again, because a later control overrides an earlier one for the
// messages it covers.
void DebugGLES::Init(ApiGLES& api)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    if (gles.hasDebugOutput)
        api.Enable(gl::kDebugOutput);
    // Synchronous output makes the driver call back inside the GL call that caused the message.
    // Without it a message could arrive later, when m_Record already names another call.
    api.Enable(gl::kDebugOutputSynchronous);
    m_Record = CallRecord();
    // GL keeps this address and passes it back as userParam, so m_Record must stay where it is for
    // as long as the callback is registered.
    api.glDebugMessageCallback(&DebugCallback, &m_Record);
    api.glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    api.glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_LOW, 0, nullptr, GL_FALSE);
    if (gles.hasDebugOutput)
    {
        // Log inserts its text with type other and severity notification here, or low without
        // hasDebugOutput. Both combinations are switched off in Init, so the engine's own messages
        // do not come back through DebugCallback.
        const GLenum quiet[] = { GL_DEBUG_TYPE_OTHER, GL_DEBUG_TYPE_PUSH_GROUP, GL_DEBUG_TYPE_POP_GROUP };
        for (GLenum type : quiet)
            api.glDebugMessageControl(GL_DONT_CARE, type, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr, GL_FALSE);
    }
}

void DebugGLES::Log(const char* text) const
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    if (!gles.useDebugOutput)
        return;
    const GLenum severity = gles.hasDebugOutput ? GL_DEBUG_SEVERITY_NOTIFICATION : GL_DEBUG_SEVERITY_LOW;
    // A length of -1 tells GL that the text is null-terminated.
    m_Api.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0, severity, -1, text);
}

// Const because the record is mutable, so code holding a const DebugGLES can still note its calls.
// Only the pointers are stored, not the characters: function and file must stay valid until the
// next call replaces them, as string literals do.
void DebugGLES::LogApiCall(const char* function, const char* file, long line) const
{
    m_Record.function = function;
    m_Record.file = file;
    m_Record.line = line;
}

void APIENTRY DebugGLES::DebugCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei,
                                         const GLchar* message, const void* userParam)
{
    const CallRecord* record = static_cast<const CallRecord*>(userParam);
    const char* function = record != nullptr && record->function != nullptr ? record->function : "";
    const char* file = record != nullptr && record->file != nullptr ? record->file : "";
    const long line = record != nullptr ? record->line : 0;
    // All three conditions must hold. The same id from another GL function, or on a device that is
    // not Tegra, is still printed.
    if (id == kTegraClearMessageId && GetGraphicsCaps().gles.isTegra && strcmp(function, "glClear") == 0)
        return;
    printf_console("OPENGL DEBUG: %s: %s(%s) %d: %s (%s:%ld, %s)\n", Shown(SourceText(source)), Shown(TypeText(type)),
                   Shown(SeverityText(severity)), int(id), message != nullptr ? message : "", file, line, function);
}

// Validation judges the current program against the GL state of this moment, so the answer holds
// only for a draw made with the same state.
bool DebugGLES::ProgramStatus() const
{
    if (!m_Api.IsCaching())
        return true;
    m_Api.glValidateProgram(m_Api.m_CurrentProgram);
    GLint status = 0;
    m_Api.glGetProgramiv(m_Api.m_CurrentProgram, GL_VALIDATE_STATUS, &status);
    return status == 1;
}

// True means that GL has not flagged the shader for deletion. A flagged shader can live on while
// it is attached to a program, so its name alone does not show this.
bool DebugGLES::ShaderDeleteStatus(GLuint shader) const
{
    if (!m_Api.IsCaching() || shader == 0)
        return true;
    GLint status = 0;
    m_Api.glGetShaderiv(shader, GL_DELETE_STATUS, &status);
    return status == 0;
}

bool DebugGLES::ProgramDeleteStatus(GLuint program) const
{
    if (!m_Api.IsCaching() || program == 0)
        return true;
    GLint status = 0;
    m_Api.glGetProgramiv(program, GL_DELETE_STATUS, &status);
    return status == 0;
}

bool DebugGLES::FramebufferBindings() const
{
    if (!m_Api.IsCaching())
        return true;
    GLint draw = 0;
    m_Api.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    // Without hasMSAAResolve the read binding is not queried; the draw binding then stands in for
    // it, and both shadows are compared with that one value.
    GLint read = draw;
    if (GetGraphicsCaps().gles.hasMSAAResolve)
        m_Api.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    return Matches(draw, m_Api.m_FramebufferBindings[gl::kDrawFramebuffer]) &&
        Matches(read, m_Api.m_FramebufferBindings[gl::kReadFramebuffer]);
}

bool DebugGLES::ProgramBinding() const
{
    if (!m_Api.IsCaching())
        return true;
    GLint program = 0;
    m_Api.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return Matches(program, m_Api.m_CurrentProgram);
}

// Walks the units by changing GL's active texture behind the shadow's back, so the unit that was
// active must be put back before returning.
bool DebugGLES::SamplerBindings() const
{
    if (!m_Api.IsCaching() || !GetGraphicsCaps().gles.hasSamplerObjects)
        return true;
    GLint active = GL_TEXTURE0;
    m_Api.glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // Clamped to the length of the shadow array, as the driver may offer more units than ApiGLES
    // tracks.
    const int units = std::clamp(GetGraphicsCaps().maxTextureImageUnits, 0, int(ApiGLES::kMaxTextureUnits));
    bool matched = true;
    // A mismatch ends the loop through its condition instead of a return, so that the restoring
    // call below still runs.
    for (int unit = 0; unit < units && matched; ++unit)
    {
        m_Api.glActiveTexture(GL_TEXTURE0 + unit);
        GLint sampler = 0;
        m_Api.glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        matched = Matches(sampler, m_Api.m_Samplers[unit]);
    }
    m_Api.glActiveTexture(GLenum(active));
    return matched;
}

// Compares the plain binding points first, then the indexed ones, and stops at the first mismatch.
bool DebugGLES::BufferBindings() const
{
    if (!m_Api.IsCaching())
        return true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    struct PlainTarget
    {
        gl::BufferTarget slot;
        GLenum binding;
    };
    // Which plain targets exist does not change within a run.
    static const std::vector<PlainTarget> targets = [&caps, &gles] {
        // Only targets the device supports are listed, since querying the binding of an unknown
        // one would raise a GL error. The element array and array buffers are always there.
        std::vector<PlainTarget> list = { { gl::kElementArrayBuffer, GL_ELEMENT_ARRAY_BUFFER_BINDING },
                                          { gl::kArrayBuffer, GL_ARRAY_BUFFER_BINDING } };
        if (gles.hasCopyBuffer)
        {
            list.push_back({ gl::kCopyReadBuffer, GL_COPY_READ_BUFFER_BINDING });
            list.push_back({ gl::kCopyWriteBuffer, GL_COPY_WRITE_BUFFER_BINDING });
        }
        if (caps.supportsComputeShaders)
            list.push_back({ gl::kDispatchIndirectBuffer, GL_DISPATCH_INDIRECT_BUFFER_BINDING });
        if (gles.hasDrawIndirect)
            list.push_back({ gl::kDrawIndirectBuffer, GL_DRAW_INDIRECT_BUFFER_BINDING });
        if (gles.hasIndirectParameters)
            list.push_back({ gl::kParameterBuffer, GL_PARAMETER_BUFFER_BINDING_ARB });
        if (gles.hasQueryBufferObject)
            list.push_back({ gl::kQueryBuffer, GL_QUERY_BUFFER_BINDING });
        return list;
    }();
    for (const PlainTarget& target : targets)
    {
        GLint bound = 0;
        m_Api.glGetIntegerv(target.binding, &bound);
        if (!Matches(bound, m_Api.m_BufferBindings[target.slot]))
            return false;
    }
    // Compares one family of indexed bindings, whose shadows lie side by side in m_BufferBindings
    // from firstSlot on. The count from the caps is cut to limit so that i cannot run into the
    // next family's slots; a count of 0 asks GL nothing and passes.
    auto indexed = [this](GLenum binding, int firstSlot, int count, int limit) {
        count = std::clamp(count, 0, limit);
        for (int i = 0; i < count; ++i)
        {
            GLint bound = 0;
            m_Api.glGetIntegeri_v(binding, i, &bound);
            if (!Matches(bound, m_Api.m_BufferBindings[firstSlot + i]))
                return false;
        }
        return true;
    };
    return indexed(GL_UNIFORM_BUFFER_BINDING, ApiGLES::kUniformBufferSlots, gles.maxUniformBufferBindings,
                   ApiGLES::kMaxUniformBufferBindings) &&
        indexed(GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, ApiGLES::kTransformFeedbackSlots, gles.maxTransformFeedbackBuffers,
                ApiGLES::kMaxTransformFeedbackBindings) &&
        indexed(GL_ATOMIC_COUNTER_BUFFER_BINDING, ApiGLES::kAtomicCounterSlots, gles.maxAtomicCounterBufferBindings,
                ApiGLES::kMaxAtomicCounterBindings) &&
        indexed(GL_SHADER_STORAGE_BUFFER_BINDING, ApiGLES::kShaderStorageSlots, gles.maxShaderStorageBufferBindings,
                ApiGLES::kMaxShaderStorageBindings);
}

// GL splits into an enable flag and a face what the shadow holds as one value. Disabled culling
// matches only kCullOff, and the face is queried only once culling is on and the shadow names
// front or back.
bool DebugGLES::CullMode() const
{
    if (!m_Api.IsCaching())
        return true;
    const ::CullMode shadow = m_Api.m_CullMode;
    if (m_Api.glIsEnabled(GL_CULL_FACE) != GL_TRUE)
        return shadow == kCullOff;
    if (shadow == kCullOff)
        return false;
    // A shadow that is neither off, front nor back names no face to compare, so it passes while
    // culling is enabled.
    if (shadow != kCullFront && shadow != kCullBack)
        return true;
    GLint mode = 0;
    m_Api.glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    return mode == GLint(shadow == kCullFront ? GL_FRONT : GL_BACK);
}

bool DebugGLES::ActiveTexture() const
{
    if (!m_Api.IsCaching())
        return true;
    GLint active = 0;
    m_Api.glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // The shadow holds a unit index while GL reports an enum, hence the added GL_TEXTURE0: unit 1
    // matches GL_TEXTURE1. The invalid value is tested first because adding to it would wrap
    // around.
    return m_Api.m_ActiveTextureUnit == ApiGLES::kInvalidValue || GLuint(active) == GL_TEXTURE0 + m_Api.m_ActiveTextureUnit;
}
