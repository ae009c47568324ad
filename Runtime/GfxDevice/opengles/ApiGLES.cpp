/*
 * Loads the GL entry points into members and wraps the state-setting calls with a shadow copy of
 * the driver's state, so that a repeated bind or enable costs no GL call. Init records the level,
 * loads the pointers and then fills the caps that the wrappers branch on. Invalidate forces driver
 * and shadow to one known state, with caching off while it runs, and turns caching on as its last
 * act. From then on the shadow holds only while state changes go through these methods, on the
 * context that was current at Invalidate.
 */
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "PlatformDependent/OSX/GLContextOSX.h"
#include "Runtime/GfxDevice/opengl/GraphicsContextGL.h"
#include "Runtime/GfxDevice/opengles/CapsGLES.h"
#include "Runtime/GfxDevice/opengles/DebugGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>

// Set by Init to the latest instance initialised and cleared by that instance's destructor. It
// does not own the object.
ApiGLES* gGL = nullptr;

namespace
{
    const GraphicsCaps& Caps() { return GetGraphicsCaps(); }
    const GraphicsCapsGLES& CapsGLES() { return GetGraphicsCaps().gles; }

    // Limits the reported unit count to the size of the shadow arrays, so loops over units can
    // index m_Textures and m_Samplers directly. A negative count is taken as 0.
    int MaxTextureUnitsInUse()
    {
        const int units = Caps().maxTextureImageUnits;
        return units < 0 ? 0 : (units > ApiGLES::kMaxTextureUnits ? int(ApiGLES::kMaxTextureUnits) : units);
    }

    // Clamps to 0..limit, for counts reported by the driver: with a limit of 16, -1 gives 0, 8
    // stays 8 and 90 gives 16.
    int Capped(int value, int limit) { return value < 0 ? 0 : (value > limit ? limit : value); }

    // Guards the shadow arrays against a bad index. Callers cast signed values to unsigned first,
    // so -1 becomes 4294967295 and fails the same single test as an index that is too large.
    bool InRange(unsigned index, unsigned count, const char* what)
    {
        if (index < count)
            return true;
        ErrorString(Format("OpenGL: %s %u is out of range (0-%u); the call is skipped", what, index, count - 1));
        return false;
    }
}

// Kind, size and type are packed into a single byte, so that a whole attribute setup can be
// compared with the shadowed one in EnableVertexArrayAttrib. This relies on the three bitfields
// from the translator not overlapping.
ApiGLES::VertexArray::VertexArray(const ApiGLES& api, GLuint inBuffer, int size, VertexChannelFormat format,
                                  int inStride, const void* inPointer, gl::VertexArrayAttribKind kind)
    : pointer(inPointer), stride(inStride), buffer(inBuffer),
      packedFormat(uint8_t(api.translate->VertexArrayKindBitfield(kind) | api.translate->VertexArraySizeBitfield(size) |
                           api.translate->VertexArrayTypeBitfield(format)))
{
}

// Only builds the object; the GL pointers are loaded later, in Init. Caching starts off, so until
// Invalidate has finished the cached setters pass their calls on to the driver instead of trusting
// the zeroed shadow.
ApiGLES::ApiGLES()
    : m_OwnedTranslate(new TranslateGLES()), m_OwnedDebug(nullptr), translate(m_OwnedTranslate), debug(nullptr),
      m_GetProcAddress(&gles::GetProcAddress), m_CurrentProgram(0), m_ProgramHasTessellation(0), m_VertexArray(0),
      m_DefaultVertexArray(0), m_EnabledAttributes(0), m_CullMode(kCullOff), m_PatchVertices(0),
      m_StencilState(nullptr), m_StencilReference(0), m_EnabledCaps(0), m_Wireframe(false), m_ActiveTextureUnit(0),
      m_Context(gl::GetCurrentContext()), m_Thread(CurrentThread::GetID()), m_Caching(false)
{
    m_OwnedDebug = new DebugGLES(*this);
    debug = m_OwnedDebug;
    memset(m_FramebufferBindings, 0, sizeof(m_FramebufferBindings));
    memset(m_BufferBindings, 0, sizeof(m_BufferBindings));
    memset(m_Textures, 0, sizeof(m_Textures));
    memset(m_Samplers, 0, sizeof(m_Samplers));
    for (TextureDimension& dimension : m_TextureDimensions)
        dimension = kTexDim2D;
}

// The global pointer is cleared only if it still names this object, so destroying an older
// instance leaves a newer one in place. The helpers go in the reverse order of their creation.
ApiGLES::~ApiGLES()
{
    if (gGL == this)
        gGL = nullptr;
    delete m_OwnedDebug;
    delete m_OwnedTranslate;
}

// The order matters: InitCaps is handed this object and so needs the loaded pointers, and the
// translator and the render texture format support are set up from the caps that InitCaps has
// filled. Debug output comes last because its flag is one of those caps.
void ApiGLES::Init(const GfxContextGLES&, GfxDeviceLevelGL& level)
{
    m_Context = gl::GetCurrentContext();
    gGL = this;
    GraphicsCaps& caps = GetGraphicsCaps();
    // QueryExtension, which Load uses, reads the level from the record.
    caps.gles.featureLevel = level;
    Load(level);
    gles::InitCaps(this, &caps, level);
    m_OwnedTranslate->Init(caps, level);
    gles::InitRenderTextureFormatSupport(this, &caps);
    if (caps.gles.useDebugOutput)
        m_OwnedDebug->Init(*this);
}

// Tries one name for a slot that is still empty, and leaves the slot alone if the lookup fails. A
// row of Fill calls is therefore a priority list in which the first name found wins.
template <typename F>
void ApiGLES::Fill(F& slot, const char* name)
{
    if (slot != nullptr)
        return;
    if (void* address = m_GetProcAddress(name))
        slot = reinterpret_cast<F>(address);
}

// Overwrites the slot even when the lookup returns null. That drops a pointer from an earlier load
// and leaves the slot empty for the Fill calls that follow.
template <typename F>
void ApiGLES::Store(F& slot, const char* name)
{
    slot = reinterpret_cast<F>(m_GetProcAddress(name));
}

// Core names are stored first, then the suffixed names fill the slots that stayed empty. Moving a
// Fill above the Store for the same slot would lose its result. A slot can still be null at the
// end, so callers test the matching cap before they use an optional function.
void ApiGLES::Load(GfxDeviceLevelGL level)
{
// The macro uses one token both as the member and as the string looked up, so the two cannot drift
// apart.
#define GLES_STORE(name) Store(this->name, #name)
    GLES_STORE(glActiveTexture); GLES_STORE(glAttachShader); GLES_STORE(glBindAttribLocation); GLES_STORE(glBindBuffer);
    GLES_STORE(glBindFramebuffer); GLES_STORE(glBindRenderbuffer); GLES_STORE(glBindTexture);
    GLES_STORE(glBlendEquation); GLES_STORE(glBlendEquationSeparate); GLES_STORE(glBlendFuncSeparate);
    GLES_STORE(glBufferData); GLES_STORE(glBufferSubData); GLES_STORE(glCheckFramebufferStatus); GLES_STORE(glClear);
    GLES_STORE(glClearColor); GLES_STORE(glClearDepthf); GLES_STORE(glClearStencil); GLES_STORE(glColorMask);
    GLES_STORE(glCompileShader); GLES_STORE(glCompressedTexImage2D); GLES_STORE(glCompressedTexSubImage2D);
    GLES_STORE(glCopyTexImage2D); GLES_STORE(glCopyTexSubImage2D); GLES_STORE(glCreateProgram);
    GLES_STORE(glCreateShader); GLES_STORE(glCullFace); GLES_STORE(glDeleteBuffers); GLES_STORE(glDeleteFramebuffers);
    GLES_STORE(glDeleteProgram); GLES_STORE(glDeleteRenderbuffers); GLES_STORE(glDeleteShader);
    GLES_STORE(glDeleteTextures); GLES_STORE(glDepthFunc); GLES_STORE(glDepthMask); GLES_STORE(glDisable);
    GLES_STORE(glDisableVertexAttribArray); GLES_STORE(glDrawArrays); GLES_STORE(glDrawElements);
    GLES_STORE(glIsEnabled); GLES_STORE(glEnable); GLES_STORE(glEnableVertexAttribArray); GLES_STORE(glFinish);
    GLES_STORE(glFlush); GLES_STORE(glFramebufferRenderbuffer); GLES_STORE(glFramebufferTexture2D);
    GLES_STORE(glFrontFace); GLES_STORE(glGenBuffers); GLES_STORE(glGenerateMipmap); GLES_STORE(glGenFramebuffers);
    GLES_STORE(glGenRenderbuffers); GLES_STORE(glGenTextures); GLES_STORE(glGetActiveAttrib);
    GLES_STORE(glGetActiveUniform); GLES_STORE(glGetAttribLocation); GLES_STORE(glGetError);
    GLES_STORE(glGetFramebufferAttachmentParameteriv); GLES_STORE(glGetIntegerv); GLES_STORE(glGetProgramiv);
    GLES_STORE(glGetProgramInfoLog); GLES_STORE(glValidateProgram); GLES_STORE(glGetShaderiv);
    GLES_STORE(glGetShaderSource); GLES_STORE(glGetShaderInfoLog); GLES_STORE(glGetString);
    GLES_STORE(glGetTexParameteriv); GLES_STORE(glGetUniformiv); GLES_STORE(glGetUniformLocation);
    GLES_STORE(glGetVertexAttribfv); GLES_STORE(glGetVertexAttribiv); GLES_STORE(glGetVertexAttribPointerv);
    GLES_STORE(glLinkProgram); GLES_STORE(glPixelStorei); GLES_STORE(glPolygonOffset); GLES_STORE(glReadPixels);
    GLES_STORE(glRenderbufferStorage); GLES_STORE(glScissor); GLES_STORE(glShaderSource); GLES_STORE(glStencilFunc);
    GLES_STORE(glStencilFuncSeparate); GLES_STORE(glStencilMask); GLES_STORE(glStencilOp);
    GLES_STORE(glStencilOpSeparate); GLES_STORE(glTexImage2D); GLES_STORE(glTexParameterf);
    GLES_STORE(glTexParameteri); GLES_STORE(glTexParameteriv); GLES_STORE(glTexSubImage2D); GLES_STORE(glUniform1fv);
    GLES_STORE(glUniform1i); GLES_STORE(glUniform1iv); GLES_STORE(glUniform2fv); GLES_STORE(glUniform2iv);
    GLES_STORE(glUniform3fv); GLES_STORE(glUniform3iv); GLES_STORE(glUniform4fv); GLES_STORE(glUniform4iv);
    GLES_STORE(glUniformMatrix3fv); GLES_STORE(glUniformMatrix4fv); GLES_STORE(glUseProgram);
    GLES_STORE(glVertexAttrib4f); GLES_STORE(glVertexAttribPointer); GLES_STORE(glViewport); GLES_STORE(glGenQueries);
    GLES_STORE(glDeleteQueries); GLES_STORE(glBeginQuery); GLES_STORE(glEndQuery); GLES_STORE(glGetQueryObjectuiv);
    GLES_STORE(glBindVertexArray); GLES_STORE(glIsVertexArray); GLES_STORE(glDeleteVertexArrays);
    GLES_STORE(glGenVertexArrays); GLES_STORE(glBeginTransformFeedback); GLES_STORE(glEndTransformFeedback);
    GLES_STORE(glTransformFeedbackVaryings); GLES_STORE(glBindTransformFeedback);
    GLES_STORE(glDeleteTransformFeedbacks); GLES_STORE(glGenTransformFeedbacks); GLES_STORE(glTexImage3D);
    GLES_STORE(glTexSubImage3D); GLES_STORE(glTexStorage2D); GLES_STORE(glTexStorage3D);
    GLES_STORE(glBlitFramebuffer); GLES_STORE(glRenderbufferStorageMultisample); GLES_STORE(glGetStringi);
    GLES_STORE(glGetIntegeri_v); GLES_STORE(glMapBufferRange); GLES_STORE(glUnmapBuffer);
    GLES_STORE(glFlushMappedBufferRange); GLES_STORE(glInvalidateFramebuffer); GLES_STORE(glDrawArraysInstanced);
    GLES_STORE(glDrawElementsInstanced); GLES_STORE(glCopyBufferSubData); GLES_STORE(glDrawBuffers);
    GLES_STORE(glReadBuffer); GLES_STORE(glBindBufferBase); GLES_STORE(glGetActiveUniformsiv);
    GLES_STORE(glGetUniformBlockIndex); GLES_STORE(glGetActiveUniformBlockiv); GLES_STORE(glGetActiveUniformBlockName);
    GLES_STORE(glUniformBlockBinding); GLES_STORE(glVertexAttribIPointer); GLES_STORE(glGetProgramBinary);
    GLES_STORE(glProgramBinary); GLES_STORE(glProgramParameteri); GLES_STORE(glGenSamplers);
    GLES_STORE(glDeleteSamplers); GLES_STORE(glBindSampler); GLES_STORE(glSamplerParameteri);
    GLES_STORE(glGetInternalformativ); GLES_STORE(glProgramUniform1fv); GLES_STORE(glProgramUniform1iv);
    GLES_STORE(glProgramUniform2fv); GLES_STORE(glProgramUniform2iv); GLES_STORE(glProgramUniform3fv);
    GLES_STORE(glProgramUniform3iv); GLES_STORE(glProgramUniform4fv); GLES_STORE(glProgramUniform4iv);
    GLES_STORE(glProgramUniformMatrix2fv); GLES_STORE(glProgramUniformMatrix3fv);
    GLES_STORE(glProgramUniformMatrix4fv); GLES_STORE(glProgramUniformMatrix2x3fv);
    GLES_STORE(glProgramUniformMatrix3x2fv); GLES_STORE(glProgramUniformMatrix2x4fv);
    GLES_STORE(glProgramUniformMatrix4x2fv); GLES_STORE(glProgramUniformMatrix3x4fv);
    GLES_STORE(glProgramUniformMatrix4x3fv); GLES_STORE(glProgramUniform1uiv); GLES_STORE(glProgramUniform2uiv);
    GLES_STORE(glProgramUniform3uiv); GLES_STORE(glProgramUniform4uiv); GLES_STORE(glBindImageTexture);
    GLES_STORE(glDispatchCompute); GLES_STORE(glGetProgramInterfaceiv); GLES_STORE(glGetProgramResourceName);
    GLES_STORE(glGetProgramResourceiv); GLES_STORE(glDrawArraysIndirect); GLES_STORE(glMemoryBarrier);
    GLES_STORE(glTexStorage2DMultisample);
    GLES_STORE(glPatchParameteri);
    // With no core glPatchParameteri the OES name is tried, and the EXT name only if that is
    // missing too.
    Fill(glPatchParameteri, "glPatchParameteriOES");
    Fill(glPatchParameteri, "glPatchParameteriEXT");
    GLES_STORE(glPatchParameterfv);
    Fill(glPatchParameterfv, "glPatchParameterfvOES");
    Fill(glPatchParameterfv, "glPatchParameterfvEXT");
    GLES_STORE(glQueryCounter); GLES_STORE(glGetQueryObjectui64v); GLES_STORE(glDrawBuffer);
    GLES_STORE(glPolygonMode); GLES_STORE(glClearDepth); GLES_STORE(glDrawElementsBaseVertex);
    GLES_STORE(glDrawElementsInstancedBaseVertex); GLES_STORE(glClearBufferData); GLES_STORE(glClearBufferSubData);
#undef GLES_STORE

    Fill(glBufferStorage, "glBufferStorage");
    Fill(glBufferStorage, "glBufferStorageEXT");

    // The EXT multisample storage wins over the core one when offered.
    if (void* address = m_GetProcAddress("glRenderbufferStorageMultisampleEXT"))
        glRenderbufferStorageMultisample = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC>(address);
    Fill(glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleEXT");
    // The IMG, APPLE and NV names for multisample storage count only when neither the core nor the
    // EXT lookup gave a pointer, since Fill skips a slot that is set.
    Fill(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG");
    Fill(glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG");
    Fill(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
    Fill(glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    Fill(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV");

    // Debug output: the only place where the level chooses names.
    if (IsGfxLevelES(level) || IsGfxLevelCore(level))
    {
        // On an ES level the name becomes glDebugMessageControlKHR, on a core level it stays
        // glDebugMessageControl. The ARB names below then fill what is still empty, whatever the
        // level.
        const char* suffix = IsGfxLevelES(level) ? "KHR" : "";
        auto named = [suffix](const char* base) { return std::string(base) + suffix; };
        Fill(glDebugMessageControl, named("glDebugMessageControl").c_str());
        Fill(glDebugMessageCallback, named("glDebugMessageCallback").c_str());
        Fill(glDebugMessageInsert, named("glDebugMessageInsert").c_str());
        Fill(glObjectLabel, named("glObjectLabel").c_str());
        Fill(glGetObjectLabel, named("glGetObjectLabel").c_str());
        Fill(glPushDebugGroup, named("glPushDebugGroup").c_str());
        Fill(glPopDebugGroup, named("glPopDebugGroup").c_str());
    }
    Fill(glDebugMessageControl, "glDebugMessageControlARB");
    Fill(glDebugMessageCallback, "glDebugMessageCallbackARB");
    Fill(glDebugMessageInsert, "glDebugMessageInsertARB");

    Fill(glPushGroupMarkerEXT, "glPushGroupMarkerEXT");
    Fill(glPopGroupMarkerEXT, "glPopGroupMarkerEXT");
    Fill(glLabelObjectEXT, "glLabelObjectEXT");
    Fill(glGetObjectLabelEXT, "glGetObjectLabelEXT");
    Fill(glGenQueries, "glGenQueriesEXT");
    Fill(glDeleteQueries, "glDeleteQueriesEXT");
    Fill(glBeginQuery, "glBeginQueryEXT");
    Fill(glEndQuery, "glEndQueryEXT");
    Fill(glQueryCounter, "glQueryCounterEXT");
    Fill(glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    Fill(glGetQueryObjectuiv, "glGetQueryObjectuivEXT");
    Fill(glQueryCounter, "glQueryCounterNV");
    Fill(glGetQueryObjectui64v, "glGetQueryObjectui64vNV");

    // From here on the driver's extension list decides. QueryExtension calls glGetString,
    // glGetIntegerv and glGetStringi through the slots stored above, so these blocks cannot move
    // ahead of them.
    if (QueryExtension("GL_OES_texture_3D"))
    {
        Fill(glTexImage3D, "glTexImage3DOES");
        Fill(glTexSubImage3D, "glTexSubImage3DOES");
    }
    if (QueryExtension("GL_OES_vertex_array_object"))
    {
        Fill(glBindVertexArray, "glBindVertexArrayOES");
        Fill(glDeleteVertexArrays, "glDeleteVertexArraysOES");
        Fill(glGenVertexArrays, "glGenVertexArraysOES");
    }
    if (QueryExtension("GL_EXT_disjoint_timer_query"))
        Fill(glGenQueries, "glGenQueriesEXT");
    // The two vendors' names are alternatives: when the EXT extension is listed, the NV name is
    // not tried, even if the EXT lookup fails.
    if (QueryExtension("GL_EXT_draw_buffers"))
        Fill(glDrawBuffers, "glDrawBuffersEXT");
    else if (QueryExtension("GL_NV_draw_buffers"))
        Fill(glDrawBuffers, "glDrawBuffersNV");
    if (QueryExtension("GL_NV_read_buffer"))
        Fill(glReadBuffer, "glReadBufferNV");
    if (QueryExtension("GL_NV_framebuffer_blit"))
        Fill(glBlitFramebuffer, "glBlitFramebufferNV");
    if (QueryExtension("GL_EXT_discard_framebuffer"))
        Fill(glInvalidateFramebuffer, "glDiscardFramebufferEXT");
    if (QueryExtension("GL_EXT_map_buffer_range"))
    {
        Fill(glMapBufferRange, "glMapBufferRangeEXT");
        Fill(glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
        // Both spellings of unmap are tried, OES first, and only if the core glUnmapBuffer was not
        // found.
        Fill(glUnmapBuffer, "glUnmapBufferOES");
        Fill(glUnmapBuffer, "glUnmapBufferEXT");
    }
    if (QueryExtension("GL_OES_map_buffer"))
    {
        Fill(glMapBufferOES, "glMapBufferOES");
        Fill(glUnmapBuffer, "glUnmapBufferOES");
    }
    if (QueryExtension("GL_OES_get_program_binary"))
    {
        Fill(glGetProgramBinary, "glGetProgramBinaryOES");
        Fill(glProgramBinary, "glProgramBinaryOES");
    }
    if (QueryExtension("GL_OES_draw_elements_base_vertex"))
    {
        Fill(glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES");
        Fill(glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES");
    }
    else if (QueryExtension("GL_EXT_draw_elements_base_vertex"))
    {
        Fill(glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT");
        Fill(glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT");
    }
    if (QueryExtension("GL_ARB_sparse_texture"))
        Fill(glTexPageCommitment, "glTexPageCommitmentARB");
    else if (QueryExtension("GL_EXT_sparse_texture"))
        Fill(glTexPageCommitment, "glTexPageCommitmentEXT");
    if (QueryExtension("GL_EXT_texture_storage"))
    {
        Fill(glTexStorage2D, "glTexStorage2DEXT");
        Fill(glTexStorage3D, "glTexStorage3DEXT");
    }
    if (QueryExtension("GL_KHR_blend_equation_advanced"))
        Fill(glBlendBarrier, "glBlendBarrierKHR");
    else if (QueryExtension("GL_NV_blend_equation_advanced"))
        Fill(glBlendBarrier, "glBlendBarrierNV");
}

// Puts the driver and the shadow into the same known state, for a new context or after other code
// has changed GL state behind the shadow. It needs loaded pointers and filled caps, and it changes
// bindings, so whoever calls it must bind again what they need.
void ApiGLES::Invalidate(const GfxContextGLES& context)
{
    const GraphicsCaps& caps = Caps();
    const GraphicsCapsGLES& gles = caps.gles;
    const GfxDeviceLevelGL level = gles.featureLevel;

    m_Context = gl::GetCurrentContext();
    m_Thread = CurrentThread::GetID();
    // With caching off, Enable, Disable, SetCullMode and the binds below reach the driver even
    // where the stale shadow already holds the wanted value.
    m_Caching = false;
    m_EnabledCaps = 0;

    glDisable(GL_DEPTH_TEST);
    Disable(gl::kBlend);
    Disable(gl::kStencilTest);
    Disable(gl::kPolygonOffsetFill);
    Disable(gl::kScissorTest);
    // Guarded by a cap, as are the other optional states here, because GL reports an error for a
    // capability it does not know.
    if (gles.hasSRGBWriteControl)
        Disable(gl::kFramebufferSRGB);

    Enable(gl::kDither);
    if (IsGfxLevelCore(level) && caps.supportsMultiSampling)
        Enable(gl::kMultisample);
    if (gles.useDesktopContext)
        Enable(gl::kTextureCubeMapSeamless);

    glDepthFunc(GL_NEVER);
    glDepthMask(GL_FALSE);
    glColorMask(1, 1, 1, 1);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);

    const GLenum faces[2] = { GL_FRONT, GL_BACK };
    for (GLenum face : faces)
    {
        glStencilFuncSeparate(face, GL_ALWAYS, 0, 0xFF);
        glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    glStencilMask(0xFF);

    SetCullMode(kCullBack);
    glFrontFace(GL_CW);

    if (gles.isDesktopLevel)
        SetPolygonMode(false);

    // All sampler shadows become invalid first; then the units in use are unbound and recorded as
    // 0. A unit past that range keeps the invalid value, so its first BindSampler is sent to the
    // driver.
    const int units = MaxTextureUnitsInUse();
    for (GLuint& sampler : m_Samplers)
        sampler = kInvalidValue;
    if (gles.hasSamplerObjects)
    {
        for (int unit = 0; unit < units; ++unit)
        {
            m_Samplers[unit] = 0;
            glBindSampler(unit, 0);
        }
    }

    // The driver's bindings are set to 0 below while the shadow says invalid. The first bind of
    // each slot afterwards is therefore issued, even a bind of 0.
    for (int slot = 0; slot < gl::kPlainBufferTargetCount; ++slot)
        m_BufferBindings[slot] = kInvalidValue;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (gles.hasQueryBufferObject)
        glBindBuffer(GL_QUERY_BUFFER, 0);
    if (gles.hasIndirectParameters)
        glBindBuffer(GL_PARAMETER_BUFFER_ARB, 0);
    if (gles.hasDrawIndirect)
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    if (gles.hasCopyBuffer)
    {
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }

    // Resets one run of indexed binding points. The driver's count is capped by the room the
    // shadow has: if it reports 84 points and there are slots for 16, only 0 to 15 are touched.
    auto resetIndexed = [this](int firstSlot, int count, int limit, GLenum target) {
        count = Capped(count, limit);
        for (int i = 0; i < count; ++i)
        {
            m_BufferBindings[firstSlot + i] = kInvalidValue;
            glBindBufferBase(target, i, 0);
        }
    };
    if (gles.useUniformBuffers)
        resetIndexed(kUniformBufferSlots, gles.maxUniformBufferBindings, kMaxUniformBufferBindings, GL_UNIFORM_BUFFER);
    // No real vertex count matches this value, so the next SetPatchVertices is sent on.
    m_PatchVertices = int(kInvalidValue);
    if (caps.supportsGPUSkinning)
        resetIndexed(kTransformFeedbackSlots, gles.maxTransformFeedbackBuffers, kMaxTransformFeedbackBindings,
                     GL_TRANSFORM_FEEDBACK_BUFFER);
    if (caps.supportsComputeShaders)
    {
        resetIndexed(kShaderStorageSlots, gles.maxShaderStorageBufferBindings, kMaxShaderStorageBindings,
                     GL_SHADER_STORAGE_BUFFER);
        resetIndexed(kAtomicCounterSlots, gles.maxAtomicCounterBufferBindings, kMaxAtomicCounterBindings,
                     GL_ATOMIC_COUNTER_BUFFER);
        glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    }

    m_CurrentProgram = 0;
    m_ProgramHasTessellation = 0;
    glUseProgram(0);

    // The units are walked downwards so that unit 0 is the active one at the end. With no units at
    // all the active unit stays invalid, and BindTexture then binds without using the shadow.
    m_ActiveTextureUnit = kInvalidValue;
    for (int unit = units - 1; unit >= 0; --unit)
    {
        ActiveTextureUnit(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_Textures[unit] = 0;
        m_TextureDimensions[unit] = kTexDim2D;
    }

    // ES2 has no row length setting in its core, so the call is left out at that level.
    if (IsGfxLevelCore(level) || IsGfxLevelES3(level))
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // An alignment of 1 means rows without padding. A row of five RGB pixels at one byte a channel
    // is 15 bytes; under GL's default alignment of 4, GL would step 16 bytes per row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // RebindFramebuffer compares with the shadow even while caching is off, so the entries must be
    // made invalid first or the bind could be skipped.
    m_FramebufferBindings[gl::kDrawFramebuffer] = kInvalidValue;
    RebindFramebuffer(gl::kDrawFramebuffer, context.GetDefaultFBO());
    m_FramebufferBindings[gl::kReadFramebuffer] = kInvalidValue;
    RebindFramebuffer(gl::kReadFramebuffer, 0);

    // The enabled attributes are part of the bound vertex array object, so the default one has to
    // be bound before the loop below disables them.
    m_DefaultVertexArray = context.GetDefaultVertexArray();
    if (gles.hasVertexArrayObject)
        BindVertexArray(m_DefaultVertexArray);

    const int attributes = Capped(gles.maxAttributes, kMaxVertexAttributes);
    for (int location = 0; location < attributes; ++location)
        glDisableVertexAttribArray(location);
    m_EnabledAttributes = 0;
    for (VertexArray& attribute : m_VertexAttributes)
        attribute = VertexArray();
    // The serial moves with each change to the vertex input, so a value noted before this reset no
    // longer matches.
    ++m_VertexInputSerial;

    // This has to stay last: from here on a matching shadow value is enough to skip the GL call.
    m_Caching = true;
}

// Uses none of its arguments and does not ask GL for errors. It only tells whether the context
// noted at Init or Invalidate is still the current one and the caps have a level.
bool ApiGLES::Check(GLenum, const char*, unsigned long) const
{
    return gl::GetCurrentContext() == m_Context && CapsGLES().featureLevel != kGfxLevelUninitialized;
}

// Asks the driver anew on each call, so it suits loading and caps setup better than per-frame
// code. The no-extensions argument makes every extension look absent, which also keeps Load from
// using the names that depend on one.
bool ApiGLES::QueryExtension(const char* name) const
{
    if (HasARGV("no-extensions") || name == nullptr || name[0] == '\0')
        return false;
    if (CapsGLES().featureLevel == kGfxLevelES2)
    {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (extensions == nullptr)
            return false;
        // Whole words only: a name that begins a longer one is not it.
        const size_t length = strlen(name);
        // Looking for GL_EXT_texture in a list that holds GL_EXT_texture_storage finds a match
        // followed by an underscore, which is rejected, and the search goes on one character
        // later.
        for (const char* found = strstr(extensions, name); found != nullptr; found = strstr(found + 1, name))
        {
            // The start of the list is tested first, since found[-1] would otherwise read in front
            // of the string.
            const bool startsWord = found == extensions || found[-1] == ' ';
            const bool endsWord = found[length] == '\0' || found[length] == ' ';
            if (startsWord && endsWord)
                return true;
        }
        return false;
    }
    // Other levels list extensions by index, because core profiles no longer give the single
    // string. The count starts at 0, so a failed query means that nothing is found.
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
        if (extension != nullptr && strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

// ES2 returns the driver's string as it is. On other levels each name is added with a space in
// front, so the result begins with a space, and an index with no name adds only the space.
std::string ApiGLES::GetExtensionString() const
{
    if (CapsGLES().featureLevel == kGfxLevelES2)
    {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return extensions != nullptr ? extensions : "";
    }
    std::string all;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
        all += ' ';
        all += extension != nullptr ? extension : "";
    }
    return all;
}

// Relies on GL's consecutive values for vendor, renderer and version: query 0 asks for GL_VENDOR,
// 1 for GL_RENDERER and 2 for GL_VERSION. The enumerators must keep that order.
const char* ApiGLES::GetDriverString(gl::DriverQuery query) const
{
    return reinterpret_cast<const char*>(glGetString(GL_VENDOR + query));
}

// The value starts at 0, so a name that GL rejects reads as 0. Only for queries with a single
// result, since there is room for one integer.
int ApiGLES::QueryCap(GLenum pname) const
{
    GLint value = 0;
    glGetIntegerv(pname, &value);
    return value;
}

// Flush hands the queued commands over and returns; finish blocks until they are complete. Any
// other mode does nothing.
void ApiGLES::Submit(gl::SubmitMode mode)
{
    if (mode == gl::kSubmitFlush)
        glFlush();
    else if (mode == gl::kSubmitFinish)
        glFinish();
}

void ApiGLES::DebugPushMarker(const char* text)
{
    const GraphicsCapsGLES& gles = CapsGLES();
    if (!gles.hasDebugMarkers)
        return;
    // Push and pop choose by the same two caps, so a group opened through one interface is closed
    // through the same one. The lengths -1 here and 0 below both tell GL that the text ends with a
    // null character.
    if (gles.hasDebugOutput)
        glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, text);
    else
        glPushGroupMarkerEXT(0, text);
}

void ApiGLES::DebugPopMarker()
{
    const GraphicsCapsGLES& gles = CapsGLES();
    if (!gles.hasDebugMarkers)
        return;
    if (gles.hasDebugOutput)
        glPopDebugGroup();
    else
        glPopGroupMarkerEXT();
}

void ApiGLES::DebugLabel(gl::ObjectType type, GLuint name, GLsizei length, const char* label) const
{
    const GraphicsCapsGLES& gles = CapsGLES();
    if (!gles.hasDebugLabels)
        return;
    if (gles.hasDebugOutput)
        glObjectLabel(translate->ObjectType(type), name, length, label);
    else
        glLabelObjectEXT(translate->ObjectType(type), name, length, label);
}

// Without label support neither the length nor the text is written, so the caller should set both
// before the call.
void ApiGLES::GetDebugLabel(gl::ObjectType type, GLuint name, GLsizei bufSize, GLsizei* length, char* label) const
{
    const GraphicsCapsGLES& gles = CapsGLES();
    if (!gles.hasDebugLabels)
        return;
    if (gles.hasDebugOutput)
        glGetObjectLabel(translate->ObjectType(type), name, bufSize, length, label);
    else
        glGetObjectLabelEXT(translate->ObjectType(type), name, bufSize, length, label);
}

void ApiGLES::Enable(gl::EnabledCap cap)
{
    if (!InRange(unsigned(cap), gl::kEnabledCapCount, "capability"))
        return;
    // Each capability owns one bit of a 64-bit mask: capability 3 has the mask value 8. The enum
    // may therefore not grow past 64 entries. Disable uses the same bits.
    const uint64_t bit = uint64_t(1) << cap;
    if (m_Caching && (m_EnabledCaps & bit) != 0)
        return;
    // The shadow is updated when caching is off as well, so that it is right at the moment
    // Invalidate switches caching on.
    m_EnabledCaps |= bit;
    glEnable(translate->Enable(cap));
}

void ApiGLES::Disable(gl::EnabledCap cap)
{
    if (!InRange(unsigned(cap), gl::kEnabledCapCount, "capability"))
        return;
    const uint64_t bit = uint64_t(1) << cap;
    if (m_Caching && (m_EnabledCaps & bit) == 0)
        return;
    m_EnabledCaps &= ~bit;
    glDisable(translate->Enable(cap));
}

// Answers from the shadow without asking GL. A capability switched by a direct glEnable or
// glDisable, as Invalidate does for the depth test, is not seen here. An index out of range gives
// false without a message.
bool ApiGLES::IsEnabled(gl::EnabledCap cap) const
{
    return unsigned(cap) < unsigned(gl::kEnabledCapCount) && (m_EnabledCaps & (uint64_t(1) << cap)) != 0;
}

void ApiGLES::SetCullMode(CullMode mode)
{
    if (m_Caching && m_CullMode == mode)
        return;
    m_CullMode = mode;
    // The face is chosen before culling is switched on. For kCullOff the face is left as it was,
    // which has no effect while culling is disabled.
    if (mode == kCullFront || mode == kCullBack)
    {
        glCullFace(mode == kCullFront ? GL_FRONT : GL_BACK);
        Enable(gl::kCullFace);
    }
    else if (mode == kCullOff)
        Disable(gl::kCullFace);
}

// Returns early on non-desktop levels, as ES has no glPolygonMode. The line offset capability
// follows the mode, because GL has separate polygon offset switches for filled and line drawing.
void ApiGLES::SetPolygonMode(bool wireframe)
{
    if (!CapsGLES().isDesktopLevel)
        return;
    if (m_Caching && m_Wireframe == wireframe)
        return;
    m_Wireframe = wireframe;
    if (wireframe)
        Enable(gl::kPolygonOffsetLine);
    else
        Disable(gl::kPolygonOffsetLine);
    glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
}

void ApiGLES::BindStencilState(const GfxStencilState* state, int reference)
{
    // A null state keeps what is bound. States are compared by address and not by content, so one
    // that is edited in place after it was bound is not sent again.
    if (state == nullptr || (m_StencilState == state && m_StencilReference == reference))
        return;
    m_StencilState = state;
    m_StencilReference = reference;
    if (state->stencilEnable)
        Enable(gl::kStencilTest);
    else
        Disable(gl::kStencilTest);
    const TranslateGLES& t = *translate;
    if (Caps().supportsTwoSidedStencil)
    {
        glStencilFuncSeparate(GL_FRONT, t.Func(CompareFunction(state->stencilFuncFront)), reference, state->readMask);
        glStencilOpSeparate(GL_FRONT, t.StencilOperation(StencilOp(state->stencilFailOpFront)),
                            t.StencilOperation(StencilOp(state->stencilZFailOpFront)),
                            t.StencilOperation(StencilOp(state->stencilPassOpFront)));
        glStencilFuncSeparate(GL_BACK, t.Func(CompareFunction(state->stencilFuncBack)), reference, state->readMask);
        glStencilOpSeparate(GL_BACK, t.StencilOperation(StencilOp(state->stencilFailOpBack)),
                            t.StencilOperation(StencilOp(state->stencilZFailOpBack)),
                            t.StencilOperation(StencilOp(state->stencilPassOpBack)));
    }
    else
    {
        // Without two-sided stencil the front settings serve both faces and the back ones are
        // ignored.
        glStencilFunc(t.Func(CompareFunction(state->stencilFuncFront)), reference, state->readMask);
        glStencilOp(t.StencilOperation(StencilOp(state->stencilFailOpFront)),
                    t.StencilOperation(StencilOp(state->stencilZFailOpFront)),
                    t.StencilOperation(StencilOp(state->stencilPassOpFront)));
    }
    glStencilMask(state->writeMask);
}

void ApiGLES::SetPatchVertices(int count)
{
    if (m_Caching && m_PatchVertices == count)
        return;
    m_PatchVertices = count;
    glPatchParameteri(GL_PATCH_VERTICES, count);
}

// The tessellation flag is stored only when the program changes, so a given program has to come
// with the same flag each time.
void ApiGLES::BindProgram(GLuint program, bool hasTessellation)
{
    if (m_Caching && m_CurrentProgram == program)
        return;
    m_CurrentProgram = program;
    m_ProgramHasTessellation = hasTessellation ? 1 : 0;
    glUseProgram(program);
}

// Skips a bind that matches the shadow, whatever m_Caching says. Where the translator gives
// GL_FRAMEBUFFER, one GL call sets the draw and read bindings together, so both entries are
// written.
void ApiGLES::RebindFramebuffer(gl::FramebufferTarget target, GLuint framebuffer)
{
    if (m_FramebufferBindings[target] == framebuffer)
        return;
    const GLenum glTarget = translate->FramebufferTarget(target);
    if (glTarget == GL_FRAMEBUFFER)
        m_FramebufferBindings[gl::kDrawFramebuffer] = m_FramebufferBindings[gl::kReadFramebuffer] = framebuffer;
    else
        m_FramebufferBindings[target] = framebuffer;
    glBindFramebuffer(glTarget, framebuffer);
}

void ApiGLES::BindFramebuffer(gl::FramebufferTarget target, GLuint framebuffer)
{
    if (!InRange(unsigned(target), gl::kFramebufferTargetCount, "framebuffer target"))
        return;
    RebindFramebuffer(target, framebuffer);
}

GLuint ApiGLES::GetFramebufferBinding(gl::FramebufferTarget target) const
{
    return unsigned(target) < unsigned(gl::kFramebufferTargetCount) ? m_FramebufferBindings[target] : kInvalidValue;
}

// Acts on the draw framebuffer that is bound now; the first argument is not used. ES has no
// glDrawBuffer, so it takes the list form even for one buffer. The single form reads buffers[0]
// whatever the count, so the array needs at least one entry.
void ApiGLES::BindFramebufferDrawBuffers(GLuint, int count, const GLenum* buffers)
{
    if (count > 1 || IsGfxLevelES(CapsGLES().featureLevel))
        glDrawBuffers(count, buffers);
    else
        glDrawBuffer(buffers[0]);
}

void ApiGLES::ActiveTextureUnit(unsigned unit)
{
    if (!InRange(unit, kMaxTextureUnits, "texture unit"))
        return;
    if (m_Caching && m_ActiveTextureUnit == unit)
        return;
    m_ActiveTextureUnit = unit;
    // GL numbers its unit names in sequence, so unit 3 becomes GL_TEXTURE3.
    glActiveTexture(GL_TEXTURE0 + unit);
}

void ApiGLES::BindTexture(unsigned unit, GLuint texture, TextureDimension dimension)
{
    if (!InRange(unit, kMaxTextureUnits, "texture unit"))
        return;
    // Binding acts on the active unit, so the unit has to be selected first. It stays selected
    // afterwards.
    ActiveTextureUnit(unit);
    BindTexture(texture, dimension);
}

void ApiGLES::BindTexture(GLuint texture, TextureDimension dimension)
{
    const unsigned unit = m_ActiveTextureUnit;
    // No unit is selected right after Invalidate began; nothing to shadow.
    if (unit >= unsigned(kMaxTextureUnits))
    {
        glBindTexture(translate->GetTextureTarget(dimension), texture);
        return;
    }
    // Only the name is compared, not the dimension: a non-zero GL texture keeps the target of its
    // first bind.
    if (m_Caching && m_Textures[unit] == texture)
        return;
    m_Textures[unit] = texture;
    m_TextureDimensions[unit] = dimension;
    glBindTexture(translate->GetTextureTarget(dimension), texture);
}

GLuint ApiGLES::GetTextureBinding(unsigned unit) const
{
    return unit < unsigned(kMaxTextureUnits) ? m_Textures[unit] : kInvalidValue;
}

void ApiGLES::BindSampler(int unit, GLuint sampler)
{
    if (!InRange(unsigned(unit), kMaxTextureUnits, "sampler unit"))
        return;
    if (m_Caching && m_Samplers[unit] == sampler)
        return;
    m_Samplers[unit] = sampler;
    glBindSampler(unit, sampler);
}

// Chooses the binding point for buffer updates: the buffer's own target when buffers are recreated
// on update, otherwise the one shared target named by the caps. The methods that bind and unbind
// for an update must agree on it, which is why both ask here.
gl::BufferTarget ApiGLES::UpdateTarget(gl::BufferTarget target) const
{
    const GraphicsCapsGLES& gles = CapsGLES();
    return gles.recreateBuffersOnUpdate ? target : gl::BufferTarget(gles.bufferCopy);
}

// Returns the GL target even when the bind is skipped, because the caller needs it for the upload
// call that follows.
GLenum ApiGLES::BindBufferSlot(GLuint buffer, gl::BufferTarget slotTarget)
{
    const GLenum glTarget = translate->GetBufferTarget(slotTarget);
    if (m_Caching && m_BufferBindings[slotTarget] == buffer)
        return glTarget;
    m_BufferBindings[slotTarget] = buffer;
    glBindBuffer(glTarget, buffer);
    return glTarget;
}

// The buffer may end up on another target than the one asked for, so data calls must use the
// returned enum. A target out of range binds nothing and returns kInvalidEnum.
GLenum ApiGLES::BindMemoryBuffer(GLuint buffer, gl::BufferTarget target)
{
    if (!InRange(unsigned(target), gl::kPlainBufferTargetCount, "buffer target"))
        return TranslateGLES::kInvalidEnum;
    return BindBufferSlot(buffer, UpdateTarget(target));
}

void ApiGLES::UnbindMemoryBuffer(gl::BufferTarget target)
{
    if (!InRange(unsigned(target), gl::kPlainBufferTargetCount, "buffer target"))
        return;
    // The slot is translated as in BindMemoryBuffer; clearing the requested target instead could
    // leave the buffer bound. The GL call is made whatever the shadow says.
    const gl::BufferTarget slot = UpdateTarget(target);
    m_BufferBindings[slot] = 0;
    glBindBuffer(translate->GetBufferTarget(slot), 0);
}

// Does not go through UpdateTarget, unlike UnbindMemoryBuffer, so the caller passes the slot that
// was really bound.
void ApiGLES::UnbindAfterUpdate(gl::BufferTarget slotTarget)
{
    if (!CapsGLES().unbindAfterBufferUpdate)
        return;
    m_BufferBindings[slotTarget] = 0;
    glBindBuffer(translate->GetBufferTarget(slotTarget), 0);
}

void ApiGLES::BindArrayBuffer(GLuint buffer)
{
    BindBufferSlot(buffer, gl::kArrayBuffer);
}
void ApiGLES::BindDrawIndirectBuffer(GLuint buffer) { BindBufferSlot(buffer, gl::kDrawIndirectBuffer); }

// Binds without looking at the shadow, since the index buffer binding belongs to the vertex array
// object and changes when another one is bound. It also marks all transform state dirty.
void ApiGLES::RebindElementArrayBuffer(GLuint buffer)
{
    m_BufferBindings[gl::kElementArrayBuffer] = buffer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    g_DeviceStateGLES.transformDirtyFlags |= DeviceStateGLES::kTransformDirtyAll;
}

void ApiGLES::BindIndexedBuffer(int firstSlot, int count, GLenum glTarget, unsigned index, GLuint buffer)
{
    if (!InRange(index, unsigned(count), "buffer binding point"))
        return;
    // Indexed points share one array with the plain targets, each kind in its own run of slots:
    // index 2 of a kind is found at firstSlot + 2. The range check keeps an index from running
    // into the next kind's slots.
    GLuint& shadow = m_BufferBindings[firstSlot + index];
    if (m_Caching && shadow == buffer)
        return;
    shadow = buffer;
    glBindBufferBase(glTarget, index, buffer);
}

void ApiGLES::BindUniformBuffer(unsigned index, GLuint buffer)
{
    BindIndexedBuffer(kUniformBufferSlots, kMaxUniformBufferBindings, GL_UNIFORM_BUFFER, index, buffer);
}

void ApiGLES::BindTransformFeedbackBuffer(unsigned index, GLuint buffer)
{
    BindIndexedBuffer(kTransformFeedbackSlots, kMaxTransformFeedbackBindings, GL_TRANSFORM_FEEDBACK_BUFFER, index, buffer);
}

void ApiGLES::BindShaderStorageBuffer(unsigned index, GLuint buffer)
{
    BindIndexedBuffer(kShaderStorageSlots, kMaxShaderStorageBindings, GL_SHADER_STORAGE_BUFFER, index, buffer);
}

void ApiGLES::BindAtomicCounterBuffer(unsigned index, GLuint buffer)
{
    BindIndexedBuffer(kAtomicCounterSlots, kMaxAtomicCounterBindings, GL_ATOMIC_COUNTER_BUFFER, index, buffer);
}

// Takes a slot of the shadow array, not a GL enum; for an indexed point that is the first slot of
// its kind plus the index.
GLuint ApiGLES::GetBufferBinding(int slot) const
{
    return slot >= 0 && slot < kBufferBindingCount ? m_BufferBindings[slot] : kInvalidValue;
}

void ApiGLES::BindVertexArray(GLuint vertexArray)
{
    if (m_Caching && m_VertexArray == vertexArray)
        return;
    m_VertexArray = vertexArray;
    // Another vertex array object brings its own attribute setup, so the vertex input counts as
    // changed although no attribute call was made.
    ++m_VertexInputSerial;
    glBindVertexArray(vertexArray);
}

bool ApiGLES::IsVertexArray(GLuint vertexArray) const
{
    return glIsVertexArray(vertexArray) == GL_TRUE;
}

// Enabling the location and describing its data are cached apart, so a location that is already on
// with a new pointer costs only the pointer call. The serial moves for either change and stays put
// when nothing differs.
void ApiGLES::EnableVertexArrayAttrib(GLuint location, GLuint buffer, gl::VertexArrayAttribKind kind, int size,
                                      VertexChannelFormat format, int stride, const void* pointer)
{
    if (!InRange(location, kMaxVertexAttributes, "vertex attribute"))
        return;
    const uint32_t bit = 1u << location;
    if (!m_Caching || (m_EnabledAttributes & bit) == 0)
    {
        glEnableVertexAttribArray(location);
        m_EnabledAttributes |= bit;
        ++m_VertexInputSerial;
    }
    const VertexArray requested(*this, buffer, size, format, stride, pointer, kind);
    if (m_Caching && m_VertexAttributes[location] == requested)
        return;
    m_VertexAttributes[location] = requested;
    ++m_VertexInputSerial;
    // GL stores the buffer bound to GL_ARRAY_BUFFER at the moment of the pointer call, so this
    // bind has to come first. The pointer is then an offset into that buffer, or a client address
    // when the buffer is 0.
    BindBufferSlot(buffer, gl::kArrayBuffer);
    const GLenum type = translate->VertexType(format);
    // The integer form hands whole numbers to the shader. The other form converts to float: an
    // unsigned byte of 255 arrives as 1.0 when normalised and as 255.0 when not.
    if (kind == gl::kVertexArrayAttribInteger)
        glVertexAttribIPointer(location, size, type, stride, pointer);
    else
        glVertexAttribPointer(location, size, type, kind == gl::kVertexArrayAttribNormalized ? GL_TRUE : GL_FALSE,
                              stride, pointer);
}

void ApiGLES::DisableVertexArrayAttrib(GLuint location)
{
    if (!InRange(location, kMaxVertexAttributes, "vertex attribute"))
        return;
    const uint32_t bit = 1u << location;
    if (m_Caching && (m_EnabledAttributes & bit) == 0)
        return;
    m_EnabledAttributes &= ~bit;
    ++m_VertexInputSerial;
    glDisableVertexAttribArray(location);
}

// Switches off the locations below count that are not in keep. With count 4, keep 0x5 and
// locations 0 to 3 enabled, 0xF & ~0x5 leaves 0xA, so 1 and 3 are disabled. The serial moves once
// for the whole set.
void ApiGLES::DisableVertexArrayAttribsExcept(uint32_t keep, int count)
{
    const int last = std::clamp(count, 0, int(kMaxVertexAttributes));
    uint32_t disable = ((1u << last) - 1u) & ~keep;
    // Limits the work to locations known to be on; with caching off, all the unwanted ones in
    // range are sent to GL.
    if (m_Caching)
        disable &= m_EnabledAttributes;
    m_EnabledAttributes &= ~disable;
    if (disable != 0)
        ++m_VertexInputSerial;
    // Each round disables the lowest set bit and then clears it: 0xA gives location 1, then 0x8
    // gives location 3, then 0 ends the loop before __builtin_ctz could be given 0, for which it
    // is undefined.
    for (; disable != 0; disable &= disable - 1)
        glDisableVertexAttribArray(GLuint(__builtin_ctz(disable)));
}

GLuint ApiGLES::CreateVertexArray()
{
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    return vertexArray;
}

// Takes the name by reference and zeroes it, so the caller's variable does not keep a deleted
// name.
void ApiGLES::DeleteVertexArray(GLuint& vertexArray)
{
    glDeleteVertexArrays(1, &vertexArray);
    vertexArray = 0;
}

// An instance count of 0 or 1 takes the plain call. Without instancing support a larger count also
// draws a single time.
void ApiGLES::DrawArrays(GfxPrimitiveType type, unsigned first, unsigned count, unsigned instances)
{
    const GLenum topology = DrawTopology(type);
    if (instances > 1 && Caps().supportsInstancing)
        glDrawArraysInstanced(topology, first, count, instances);
    else
        glDrawArrays(topology, first, count);
}

// Indices are 16-bit throughout, and the pointer is a byte offset when an element array buffer is
// bound. The base vertex is passed to GL only where hasDrawBaseVertex is set; elsewhere the caller
// has to account for it beforehand.
void ApiGLES::DrawElementsWithBaseOrInstances(GfxPrimitiveType type, const void* indices, unsigned count,
                                              unsigned baseVertex, unsigned instances)
{
    const GLenum topology = DrawTopology(type);
    const bool instanced = instances > 1 && Caps().supportsInstancing;
    if (baseVertex != 0 && CapsGLES().hasDrawBaseVertex)
    {
        if (instanced)
            glDrawElementsInstancedBaseVertex(topology, count, GL_UNSIGNED_SHORT, indices, instances, baseVertex);
        else
            glDrawElementsBaseVertex(topology, count, GL_UNSIGNED_SHORT, indices, baseVertex);
        return;
    }
    if (instanced)
        glDrawElementsInstanced(topology, count, GL_UNSIGNED_SHORT, indices, instances);
    else
        glDrawElements(topology, count, GL_UNSIGNED_SHORT, indices);
}

// The offset counts bytes into the buffer bound to GL_DRAW_INDIRECT_BUFFER, so
// BindDrawIndirectBuffer comes first. The vertex and instance counts are read from that buffer.
void ApiGLES::DrawIndirect(GfxPrimitiveType type, unsigned offset)
{
    glDrawArraysIndirect(translate->Topology(type), reinterpret_cast<const void*>(uintptr_t(offset)));
}

// Records the vertex output of one draw into the transform feedback buffers, which must be bound
// before the call, as must the program that writes them.
void ApiGLES::DrawCapture(GfxPrimitiveType type, unsigned count)
{
    glBeginTransformFeedback(translate->Topology(type));
    glDrawArrays(DrawTopology(type), 0, count);
    glEndTransformFeedback();
}

// The arguments count work groups, not single invocations. A compute program has to be current.
void ApiGLES::Dispatch(unsigned x, unsigned y, unsigned z)
{
    glDispatchCompute(x, y, z);
}

// Sets clear values only for the planes in the mask; the others keep their old ones. glClear also
// obeys the scissor test and the write masks, and Invalidate leaves depth writes off, so they must
// be on again before a depth clear can have an effect.
void ApiGLES::Clear(GLbitfield mask, const ColorRGBAf& color, float depth, int stencil)
{
    if (mask & GL_COLOR_BUFFER_BIT)
        glClearColor(color.r, color.g, color.b, color.a);
    if (mask & GL_DEPTH_BUFFER_BIT)
    {
        // The float version comes from ES and reached desktop GL with the ES2 compatibility
        // feature; without that, the double version is used.
        if (CapsGLES().hasES2Compatibility)
            glClearDepthf(depth);
        else
            glClearDepth(depth);
    }
    if (mask & GL_STENCIL_BUFFER_BIT)
        glClearStencil(stencil);
    glClear(mask);
}
