/*
 * Implements the legacy OpenGL device on GL's matrix stack, vertex arrays and linked GLSL
 * programs. CreateGLGfxDevice makes the master context current, loads the entry points and fills
 * the caps before it builds the device, whose methods rely on all three. m_State shadows GL's
 * bindings and is shared with the buffer and vertex input helpers; InvalidateState makes shadow
 * and GL agree again after foreign GL calls. For a draw, the caller sets states, matrices and the
 * program first; DrawBuffers then binds the vertex input, sends the world matrices and issues the
 * ranges.
 */
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"
#include "PlatformDependent/OSX/GLContextOSX.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengl/BufferGL.h"
#include "Runtime/GfxDevice/opengl/ErrorCheckGL.h"
#include "Runtime/GfxDevice/opengl/GlslGpuProgram.h"
#include "Runtime/GfxDevice/opengl/GraphicsContextGL.h"
#include "Runtime/GfxDevice/opengl/LegacyGL.h"
#include "Runtime/GfxDevice/opengl/ReadPixelsGL.h"
#include "Runtime/GfxDevice/opengl/RenderTargetsGL.h"
#include "Runtime/GfxDevice/opengl/TexturesGL.h"
#include "Runtime/GfxDevice/opengl/TimerQueryGL.h"
#include "Runtime/GfxDevice/opengl/VertexInputGL.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include <GL/glew.h>

namespace
{
    // Secondary displays are the screen manager's; until it drives them the
    // main window is the only display.
    void GfxDisplayGL_Init() {}
    void GfxDisplayGL_Exit() {}
    void GfxDisplayGL_Present() {}
    // The false goes straight out through ActivateDisplay, whatever the display id.
    bool GfxDisplayGL_Activate(uint32_t) { return false; }
    bool GfxDisplayGL_Setup(uint32_t) { return false; }

    // The linked GLSL program sits in the vertex slot of the stage arrays.
    const int kProgramSlot = kShaderVertex;

    // Indexed by GfxPrimitiveType, so the entries must stay in the order of that enum.
    const unsigned kPrimitiveTypesGL[kPrimitiveTypeCount] = { GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_QUADS,
                                                              GL_LINES,     GL_LINE_STRIP,     GL_POINTS };

    // The legacy device counts quads as quads, not as triangle pairs.
    uint32_t PrimitiveCountGL(uint32_t elements, GfxPrimitiveType topology)
    {
        // Twelve elements make 4 triangles, 10 strip triangles, 3 quads, 6 lines, 11 strip lines
        // or 12 points.
        switch (topology)
        {
            case kPrimitiveTriangles: return elements / 3;
            // The test keeps the unsigned subtraction from wrapping: one element would otherwise
            // count as 4294967295 triangles.
            case kPrimitiveTriangleStrip: return elements >= 2 ? elements - 2 : 0;
            case kPrimitiveQuads: return elements / 4;
            case kPrimitiveLines: return elements / 2;
            case kPrimitiveLineStrip: return elements >= 2 ? elements - 1 : 0;
            case kPrimitivePoints: return elements;
            default: return 0;
        }
    }

    // The cast is unchecked, so the caller must have looked at GetTarget first.
    template <typename Buffer>
    Buffer* AsBuffer(GfxBuffer* buffer)
    {
        return static_cast<Buffer*>(buffer);
    }

    // A target other than index is treated as a vertex buffer.
    void UpdateAnyBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data)
    {
        if (buffer->GetTarget() == kGfxBufferTargetIndex)
            AsBuffer<IndexBufferGL>(buffer)->UpdateBuffer(mode, label, size, data);
        else
            AsBuffer<VertexBufferGL>(buffer)->UpdateBuffer(mode, label, size, data);
    }
}

VertexDeclaration* VertexDeclarationCacheGL::CreateVertexDeclaration(const VertexChannelsInfo& layout)
{
    return NORVO_NEW(VertexDeclarationGL, kMemGfxDevice)(layout);
}

// The memory label must be the one CreateVertexDeclaration allocated with.
void VertexDeclarationCacheGL::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    NORVO_DELETE(declaration, kMemGfxDevice);
}

GfxDeviceGL::GfxDeviceGL()
{
    m_Renderer = kGfxRendererOpenGL;
    m_InvalidateResetsTransforms = true;
    m_WorldMatrix = Matrix4x4f::identity;
    // This pointer is kept non-null, with the empty set standing for no program, so BeforeDrawCall
    // can follow it without a test.
    m_BuiltinParamIndices = &m_EmptyBuiltinParamIndices;
    // From here on GetDeviceStateGL finds this device's state; the destructor withdraws it.
    SetDeviceStateGL(&m_State);
    SetBackBufferColorDepthSurface(CreateBackBufferColorSurfaceGL(*this), CreateBackBufferDepthSurfaceGL(*this));
    InitializeTexturesGL();
    PluginsSetGraphicsDevice(nullptr, kGfxRendererOpenGL, 0);
    GfxDisplayGL_Init();
}

// GL objects are released first and the contexts last, because deleting a GL name needs a context
// that owns it to be current.
GfxDeviceGL::~GfxDeviceGL()
{
    GfxDisplayGL_Exit();
    PluginsSetGraphicsDevice(nullptr, kGfxRendererOpenGL, 1);
    if (m_State.renderTargetFBO != 0)
        glDeleteFramebuffersEXT(1, &m_State.renderTargetFBO);
    if (m_State.resolveFBO != 0)
        glDeleteFramebuffersEXT(1, &m_State.resolveFBO);
    CleanupSharedBuffers();
    if (m_DynamicVBO != nullptr)
        NORVO_DELETE(m_DynamicVBO, kMemGfxDevice);
    m_VertexDeclarations.Clear();
    CleanupTexturesGL();
    ResetRenderTargetsGL();
    GetTimerQueriesGL().Cleanup();
    DeallocRenderSurface(m_BackBufferColor);
    DeallocRenderSurface(m_BackBufferDepth);
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    // Another device may have registered its own state since; that one must stay.
    if (GetDeviceStateGL() == &m_State)
        SetDeviceStateGL(nullptr);
    // The main handle is let go before the master context it refers to is cleaned up.
    SetMainGraphicsContext(GraphicsContextHandle());
    CleanupMasterContext();
}

// Returns null when no master context can be had; otherwise the caller owns the device.
GfxDevice* CreateGLGfxDevice()
{
    g_RequestedGLLevel = kGfxLevelCore21;
    GraphicsContextHandle master = GetMasterGraphicsContext();
    if (!master.IsValid())
        return nullptr;
    SetMainGraphicsContext(master);
    ActivateGraphicsContext(master, true, 0);
    // GLEW reads this flag while it initialises, so it has to be set before the loader runs. It
    // makes GLEW fetch entry points even for extensions the driver does not list.
    glewExperimental = GL_TRUE;
    gl::InitializeExtensionLoader();
    // Filled after the loader, since some queries go through loaded entry points, and before the
    // constructor, so that device code finds valid caps.
    GetGraphicsCaps().InitGL();
    initDebugOutputGL();
    RegisterGlslGpuProgramMaker();
    return NORVO_NEW_ALIGNED(GfxDeviceGL, kMemGfxDevice, 16)();
}

// Other code may have changed GL behind the device. Each part is either set in GL to a known value
// or marked unknown in the cache, so the next setter reaches GL.
void GfxDeviceGL::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_RenderStates.ResetUserBackfaceAndForcedCull();

    m_State.context = GetCurrentGraphicsContext().context;
    // Neither 0 nor 1, so both SetScissorRect and DisableScissor will make their GL call next
    // time.
    m_ScissorEnabled = -1;
    m_State.ForgetTextureAndProgramBindings();
    m_State.activeTextureUnit = -1;
    m_BuiltinParamIndices = &m_EmptyBuiltinParamIndices;
    m_State.vertexInput = VertexInputCacheGL();
    // GL may have any array on: every one is switched off once.
    m_State.vertexInput.enabled = ~0u;
    DisableVertexAttribs(&m_State, 0);
    // ~0u also set bits 28 to 31, which belong to no input; clearing the whole mask drops them
    // too.
    m_State.vertexInput.enabled = 0;

    // The cached name stays -1, so the next SetShadersThreadable binds its program even if that is
    // 0.
    glUseProgramObjectARB(0);
    // Acts on the modelview matrix, the mode SetProjectionMatrix leaves selected; m_WorldMatrix
    // follows so that both describe the same transform.
    glLoadIdentity();
    m_WorldMatrix = Matrix4x4f::identity;
    ResetTransformBuiltins();

    // Unit 0 made active, but the cache stays unknown.
    glActiveTextureARB(GL_TEXTURE0);
    UnbindVertexBuffersGL(m_State);
    if (GetGraphicsCaps().hasSeamlessCubeMap)
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // Has fixed-function lighting renormalise normals after the modelview transform, so a scaled
    // world matrix does not change the brightness.
    glEnable(GL_NORMALIZE);

    // Last: the render states re-send the front face and culling.
    m_RenderStates.Invalidate();
}

void GfxDeviceGL::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    m_RenderStates.Clear(clearFlags, color, depth, int(stencil), IsActiveRenderTargetWithColorGL());
}

const DeviceBlendState* GfxDeviceGL::CreateBlendState(const GfxBlendState& state) { return m_RenderStates.CreateBlendState(state); }
const DeviceDepthState* GfxDeviceGL::CreateDepthState(const GfxDepthState& state) { return m_RenderStates.CreateDepthState(state); }
const DeviceStencilState* GfxDeviceGL::CreateStencilState(const GfxStencilState& state) { return m_RenderStates.CreateStencilState(state); }
const DeviceRasterState* GfxDeviceGL::CreateRasterState(const GfxRasterState& state) { return m_RenderStates.CreateRasterState(state); }
void GfxDeviceGL::ReleaseRasterState(const DeviceRasterState* state)
{
    m_RenderStates.ReleaseRasterState(state);
}

// Whether the target has colour is looked up at the moment of this call.
void GfxDeviceGL::SetBlendState(const DeviceBlendState* state)
{
    m_RenderStates.SetBlendState(state, IsActiveRenderTargetWithColorGL());
}

void GfxDeviceGL::SetRasterState(const DeviceRasterState* state)
{
    // The device-wide bias is handed over first, so a value changed since the last call is known
    // when the state is applied.
    m_RenderStates.SetGlobalDepthBias(m_GlobalDepthBias, m_GlobalSlopeDepthBias);
    m_RenderStates.SetRasterState(state);
}

void GfxDeviceGL::SetDepthState(const DeviceDepthState* state) { m_RenderStates.SetDepthState(state); }
void GfxDeviceGL::SetStencilState(const DeviceStencilState* state, int stencilRef) { m_RenderStates.SetStencilState(state, stencilRef); }
void GfxDeviceGL::SetSRGBWrite(bool enable) { m_RenderStates.SetSRGBWrite(enable); }
bool GfxDeviceGL::GetSRGBWrite() { return m_RenderStates.GetSRGBWrite(); }

// The mode is held both in the device and in m_RenderStates, so a change has to go through here to
// reach both.
void GfxDeviceGL::SetUserBackfaceMode(bool enable)
{
    m_UserBackfaceMode = enable;
    m_RenderStates.SetUserBackfaceMode(enable);
}

void GfxDeviceGL::SetForceCullMode(CullMode mode)
{
    m_ForcedCullMode = mode;
    m_RenderStates.SetForceCullMode(mode);
}

void GfxDeviceGL::SetWireframe(bool wire) { m_RenderStates.SetWireframe(wire); }
bool GfxDeviceGL::GetWireframe() const { return m_RenderStates.GetWireframe(); }
void GfxDeviceGL::SetBackfaceMode(bool backface) { m_RenderStates.SetBackfaceMode(backface); }

// The matrix goes to the shader builtins and to GL's projection stack. The mode must return to
// modelview, because SetViewMatrix and SetWorldMatrix load without choosing one.
void GfxDeviceGL::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    WriteProjectionBuiltin(matrix);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(matrix.m_Data);
    glMatrixMode(GL_MODELVIEW);
}

// Loading the view alone drops the world part of the modelview matrix, so the world becomes
// identity. Callers must set the view before the world matrix.
void GfxDeviceGL::SetViewMatrix(const Matrix4x4f& matrix)
{
    glLoadMatrixf(matrix.m_Data);
    WriteViewBuiltins(matrix);
    m_WorldMatrix = Matrix4x4f::identity;
}

// Leaves view times world on the modelview stack, so a vertex goes through the world matrix first.
// With a view moving by -10 in z and a world moving by 3 in x, the origin lands at (3, 0, -10).
// Reloading the view keeps successive world matrices from piling up. Programs get the world matrix
// later, in BeforeDrawCall.
void GfxDeviceGL::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_WorldMatrix = matrix;
    glLoadMatrixf(GetViewMatrix().m_Data);
    glMultMatrixf(matrix.m_Data);
}

// Reads the product back from GL, so a context must be current. The reference points to one static
// matrix which the next call overwrites; copy it to keep it.
const Matrix4x4f& GfxDeviceGL::GetWorldViewMatrix() const
{
    static Matrix4x4f s_WorldView;
    glGetFloatv(GL_MODELVIEW_MATRIX, s_WorldView.m_Data);
    return s_WorldView;
}

const Matrix4x4f& GfxDeviceGL::GetWorldMatrix() const { return m_WorldMatrix; }
const Matrix4x4f& GfxDeviceGL::GetViewMatrix() const { return GetBuiltinParamValues().GetMatrixParam(kShaderMatNorvoMatrixV); }

// Read from the builtin values that SetProjectionMatrix wrote, without asking GL.
const Matrix4x4f& GfxDeviceGL::GetProjectionMatrix() const
{
    return GetBuiltinParamValues().GetMatrixParam(kShaderMatGLStateMatrixProjection);
}

const Matrix4x4f& GfxDeviceGL::GetDeviceProjectionMatrix() const { return GetProjectionMatrix(); }

void GfxDeviceGL::SetViewport(const RectT<int>& rect)
{
    m_Viewport = rect;
    glViewport(rect.x, rect.y, rect.width, rect.height);
}

RectT<int> GfxDeviceGL::GetViewport() const { return m_Viewport; }

void GfxDeviceGL::SetScissorRect(const RectT<int>& rect)
{
    // Off (0) and unknown (-1) both lead to the enable; the rectangle itself is sent on every
    // call.
    if (m_ScissorEnabled != 1)
    {
        glEnable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 1;
    }
    m_ScissorRect = rect;
    glScissor(rect.x, rect.y, rect.width, rect.height);
}

void GfxDeviceGL::DisableScissor()
{
    // Only a known-off test is skipped; the unknown value still reaches GL.
    if (m_ScissorEnabled == 0)
        return;
    glDisable(GL_SCISSOR_TEST);
    m_ScissorEnabled = 0;
}

bool GfxDeviceGL::IsScissorEnabled() const { return m_ScissorEnabled == 1; }
RectT<int> GfxDeviceGL::GetScissorRect() const { return m_ScissorRect; }

// Makes the linked program current and applies its parameters. Only the vertex slot of the arrays
// is read, and a null array or null slot means no program, which leaves GL on fixed function. The
// program and parameters are kept by pointer, so they must stay alive until they are replaced here
// or by DestroyGpuProgram.
void GfxDeviceGL::SetShadersThreadable(GpuProgram** programs, const GpuProgramParameters** params,
                                       const uint8_t* const* paramsBuffer)
{
    GpuProgram* program = programs != nullptr ? programs[kProgramSlot] : nullptr;
    const GpuProgramParameters* parameters = params != nullptr ? params[kProgramSlot] : nullptr;
    m_State.activeProgram = program;
    m_State.activeParameters = parameters;
    if (program != nullptr)
    {
        GlslGpuProgram* glsl = dynamic_cast<GlslGpuProgram*>(program);
        // A program that is not GLSL has no GL name here and binds 0.
        const int name = glsl != nullptr ? int(glsl->GetGLProgram()) : 0;
        // The switch is skipped when the name is already current, but the parameters below are
        // applied regardless.
        if (name != m_State.boundProgram)
        {
            glUseProgram(GLuint(name));
            m_State.boundProgram = name;
        }
        if (parameters != nullptr)
        {
            program->ApplyGpuProgram(*parameters, paramsBuffer != nullptr ? paramsBuffer[kProgramSlot] : nullptr);
            // Points into the parameters object rather than copying it; BeforeDrawCall reads the
            // matrix locations through it.
            m_BuiltinParamIndices = &parameters->GetBuiltinParams();
        }
        else
            m_BuiltinParamIndices = &m_EmptyBuiltinParamIndices;
        return;
    }
    // An unknown binding (-1) also enters, so GL really is told to use no program.
    if (m_State.boundProgram != 0)
    {
        glUseProgramObjectARB(0);
        m_State.boundProgram = 0;
    }
    m_BuiltinParamIndices = &m_EmptyBuiltinParamIndices;
}

// One linked program covers the remaining stages, so they are active or inactive together.
bool GfxDeviceGL::IsShaderActive(ShaderType shaderType) const
{
    if (shaderType == kShaderHull || shaderType == kShaderDomain || shaderType == kShaderGeometry)
        return false;
    return m_State.activeProgram != nullptr;
}

// Applies property values on top of the active program without rebinding it.
// PrepareOverridingValues writes them to m_OverrideParameters, from which ApplyGpuProgram then
// reads. Without an active program and parameters the call does nothing.
void GfxDeviceGL::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (m_State.activeProgram == nullptr || m_State.activeParameters == nullptr)
        return;
    // Emptied first, so bytes from an earlier property sheet do not end up in this upload.
    m_OverrideParameters.clear();
    const_cast<GpuProgramParameters*>(m_State.activeParameters)->PrepareOverridingValues(properties, m_OverrideParameters);
    m_State.activeProgram->ApplyGpuProgram(*m_State.activeParameters, m_OverrideParameters.data());
}

void GfxDeviceGL::DestroySubProgram(Prismal::SubProgram* subProgram)
{
    // The caller deletes the sub-program; the device only stops pointing at it.
    if (subProgram == nullptr)
        return;
    GlslGpuProgram* glsl = dynamic_cast<GlslGpuProgram*>(subProgram->GetGpuProgram());
    // GL may give a deleted program's name to a new one. With the old name still cached, the new
    // program would look bound already and its glUseProgram would be skipped.
    if (glsl != nullptr && int(glsl->GetGLProgram()) == m_State.boundProgram)
        InvalidateActiveShaderStateGL();
}

void GfxDeviceGL::DestroyGpuProgram(const GpuProgram* program)
{
    // Compared before the base class destroys the program; afterwards only the remembered answer
    // is needed.
    const bool wasActive = program == m_State.activeProgram;
    GfxDevice::DestroyGpuProgram(program);
    if (wasActive)
    {
        m_State.activeProgram = nullptr;
        m_State.activeParameters = nullptr;
        m_BuiltinParamIndices = &m_EmptyBuiltinParamIndices;
    }
}

// Uploads through the uniform cache of the active program: if the 16 floats at this location are
// unchanged, the GL call is saved. The upload goes to the program current in GL, so the active one
// must be bound.
void GfxDeviceGL::SetShaderMatrixConstant(const Matrix4x4f& matrix, int location)
{
    GlslGpuProgram* glsl = dynamic_cast<GlslGpuProgram*>(m_State.activeProgram);
    if (glsl != nullptr && !glsl->GetUniformCache().UpdateIfChanged(location, matrix.m_Data, 16))
        return;
    glUniformMatrix4fvARB(location, 1, GL_FALSE, matrix.m_Data);
}

// Sends the world matrix and its inverse to the active program just before drawing, as
// SetWorldMatrix itself reaches only the matrix stack. A negative index means the program has no
// such uniform; 0 is a valid location. The inverse is computed only when it is wanted.
void GfxDeviceGL::BeforeDrawCall()
{
    const BuiltinShaderParamIndices& indices = *m_BuiltinParamIndices;
    const int objectToWorld = indices.mat[kShaderInstanceMatObject2World].gpuIndex;
    if (objectToWorld >= 0)
        SetShaderMatrixConstant(m_WorldMatrix, objectToWorld);
    const int worldToObject = indices.mat[kShaderInstanceMatWorld2Object].gpuIndex;
    if (worldToObject >= 0)
    {
        Matrix4x4f inverse;
        InvertMatrix4x4_General3D(m_WorldMatrix.m_Data, inverse.m_Data);
        SetShaderMatrixConstant(inverse, worldToObject);
    }
}

GfxBuffer* GfxDeviceGL::CreateIndexBuffer()
{
    // The buffer is given the device's m_State, so its binds and the device's go through one
    // cache.
    GfxBuffer* buffer = NORVO_NEW(IndexBufferGL, kMemGfxDevice)(m_State);
    OnCreateBuffer(buffer);
    return buffer;
}

GfxBuffer* GfxDeviceGL::CreateVertexBuffer()
{
    GfxBuffer* buffer = NORVO_NEW(VertexBufferGL, kMemGfxDevice)(m_State);
    OnCreateBuffer(buffer);
    return buffer;
}

void GfxDeviceGL::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size,
                               const void* data, uint32_t)
{
    if (buffer == nullptr)
        return;
    UpdateAnyBuffer(buffer, mode, label, size, data);
    // Only calls that bring data count as uploads. Sizes over 32 bits are clamped, so 5 GB is
    // counted as 4294967295 bytes.
    if (data != nullptr)
        m_Stats.AddUpload(buffer->GetTarget(), uint32_t(size > UINT32_MAX ? UINT32_MAX : size));
}

// Maps the range and returns the address to write to, null for a null buffer. EndBufferWrite must
// follow on the same buffer to unmap it; its byte count is not used.
void* GfxDeviceGL::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    if (buffer->GetTarget() == kGfxBufferTargetIndex)
        return AsBuffer<IndexBufferGL>(buffer)->Map(offset, size);
    return AsBuffer<VertexBufferGL>(buffer)->Map(offset, size);
}

void GfxDeviceGL::EndBufferWrite(GfxBuffer* buffer, size_t)
{
    if (buffer == nullptr)
        return;
    if (buffer->GetTarget() == kGfxBufferTargetIndex)
        AsBuffer<IndexBufferGL>(buffer)->Unmap();
    else
        AsBuffer<VertexBufferGL>(buffer)->Unmap();
}

void GfxDeviceGL::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    OnDeleteBuffer(buffer);
    // GL can reissue a deleted buffer's name, and a stale cache entry would then suppress a needed
    // bind. This reads the buffer, so it must precede the delete.
    ForgetBufferBindingGL(m_State, *buffer);
    NORVO_DELETE(buffer, kMemGfxDevice);
}

VertexDeclaration* GfxDeviceGL::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    return m_VertexDeclarations.GetVertexDecl(channels);
}

// Binds the vertex arrays once, updates the world matrices, then issues one GL draw per range,
// indexed if indexBuf is given. Program and render states must be in place already.
void GfxDeviceGL::DrawBuffers(GfxBuffer* indexBuf, const VertexStreamSource* vertexStreams, int vertexStreamCount,
                              const DrawBuffersRange* drawRanges, int drawRangeCount, VertexDeclaration* vertexDecl,
                              const ChannelAssigns& channels)
{
    if (drawRanges == nullptr || drawRangeCount <= 0)
        return;
    // The arrays are placed by the first range's baseVertex, so ranges sharing one call must share
    // that value. A negative stream count is taken as 0.
    BindDefaultVertexArray(&m_State, channels, static_cast<const VertexDeclarationGL*>(vertexDecl), vertexStreams,
                           drawRanges[0].baseVertex, (unsigned long)(vertexStreamCount < 0 ? 0 : vertexStreamCount));
    BeforeDrawCall();

    const IndexBufferGL* indices = static_cast<const IndexBufferGL*>(indexBuf);
    // With neither a GL buffer nor a system copy there are no indices to read, so nothing is
    // drawn.
    if (indices != nullptr && indices->GetGLName() == 0 && indices->GetSystemData() == nullptr)
        return;

    const uint8_t* indexBase = nullptr;
    if (indices != nullptr)
    {
        // Name 0 has to be bound as well: only then does GL take the index pointer as a memory
        // address. With a real name, indexBase stays null and the pointer acts as a byte offset
        // into the buffer.
        BindElementArrayBuffer(m_State, indices->GetGLName());
        if (indices->GetGLName() == 0)
            indexBase = indices->GetSystemData();
    }

    bool counted = false;
    for (int i = 0; i < drawRangeCount; ++i)
    {
        const DrawBuffersRange& range = drawRanges[i];
        // The range check keeps an unknown topology from indexing past the table.
        const unsigned primitive = uint32_t(range.topology) < kPrimitiveTypeCount ? kPrimitiveTypesGL[range.topology]
                                                                                   : GL_TRIANGLES;
        uint32_t elements = range.vertexCount;
        if (indices != nullptr)
        {
            // The driver would read past the end of the indices.
            const uint64_t end = uint64_t(range.firstIndexByte) + 2ull * uint64_t(range.indexCount);
            // Indices take two bytes: a range at byte 12 with 6 indices ends at 24, so a 24-byte
            // buffer draws it and a 22-byte one skips it. The sum is 64 bits wide and cannot wrap.
            // Only the offending range is dropped, and it is left out of the statistics.
            if (end > indices->GetBufferSize())
                continue;
            glDrawElements(primitive, GLsizei(range.indexCount), GL_UNSIGNED_SHORT, indexBase + range.firstIndexByte);
            elements = range.indexCount;
        }
        else
            glDrawArrays(primitive, GLint(range.firstVertex), GLsizei(range.vertexCount));

        // One call is one batch however many ranges it has, and none if every range was skipped.
        if (!counted)
        {
            m_Stats.AddBatch();
            counted = true;
        }
        m_Stats.AddDrawCall(PrimitiveCountGL(elements, range.topology), range.vertexCount);
    }
}

DynamicVBO* GfxDeviceGL::CreateDynamicVBO()
{
    return NORVO_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, kGfxBufferModeSystemMemory, 0, 0);
}

GfxDevice::PresentMode GfxDeviceGL::GetPresentMode() { return kPresentBeforeUpdate; }

// The flag is held twice, for the device and for the binding helpers, which are handed only
// m_State. Both copies must change together, here and in EndFrame.
void GfxDeviceGL::BeginFrame()
{
    m_InsideFrame = true;
    m_State.insideFrame = true;
}

void GfxDeviceGL::EndFrame()
{
    m_InsideFrame = false;
    m_State.insideFrame = false;
}

void GfxDeviceGL::PresentFrame()
{
    GfxDisplayGL_Present();
    PresentContextGL(GetMainGraphicsContext());
    FollowContextWindowGL();
}

bool GfxDeviceGL::IsValidState() { return true; }
void GfxDeviceGL::FinishRendering() { glFinish(); }

// rgba32 must have room for width * height * 4 bytes, so 64 by 32 pixels need 8192. The result is
// true whatever GL reports.
bool GfxDeviceGL::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    GLReadPixelsWrapper(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

bool GfxDeviceGL::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    return ReadbackTextureGL(image, left, bottom, width, height, destX, destY);
}

// The pointer must be a GraphicsContextGL, not the native context that m_State.context records.
void GfxDeviceGL::SetActiveContext(void* context)
{
    GraphicsContextHandle handle(static_cast<GraphicsContextGL*>(context));
    ActivateGraphicsContextGL(handle, kActivateKeepDeviceState | kActivateKeepDeviceObjects | kActivateSkipFlush);
}

void GfxDeviceGL::OnDeviceCreated(bool)
{
    ActivateGraphicsContext(GetMainGraphicsContext(), true, 0);
}

void GfxDeviceGL::AcquireThreadOwnership()
{
    ContextGLES::Acquire();
}

void GfxDeviceGL::ReleaseThreadOwnership()
{
    // What this thread drew reaches the context before another thread draws.
    if (GetGfxThreadingMode() != kGfxThreadingModeDirect)
        glFlush();
    // Comes after the flush, which needs the context still held by this thread.
    ContextGLES::Release();
}

GfxTimerQuery* GfxDeviceGL::CreateTimerQuery() { return NORVO_NEW(TimerQueryGL, kMemGfxDevice)(); }

void GfxDeviceGL::DeleteTimerQuery(GfxTimerQuery* query)
{
    if (query != nullptr)
        NORVO_DELETE(query, kMemGfxDevice);
}

// Without timer query support this does nothing, as does EndTimerQueries, so callers need no test
// of their own.
void GfxDeviceGL::BeginTimerQueries()
{
    if (GetGraphicsCaps().supportsTimerQuery)
        GetTimerQueriesGL().BeginTimerQueries();
}

void GfxDeviceGL::EndTimerQueries()
{
    if (GetGraphicsCaps().supportsTimerQuery)
        GetTimerQueriesGL().EndTimerQueries();
}

bool GfxDeviceGL::TimerQueriesIsActive() { return GetGraphicsCaps().supportsTimerQuery && GetTimerQueriesGL().IsRunning(); }

void GfxDeviceGL::UnbindObjects()
{
    // Null arrays take the no-program path: GL goes back to program 0 and the builtin indices to
    // the empty set.
    SetShadersThreadable(nullptr, nullptr, nullptr);
    UnbindVertexBuffersGL(m_State);
}

// Any eye but the left selects the right back buffer; both exist only in a stereo context.
void GfxDeviceGL::SetStereoTarget(StereoscopicEye eye) { glDrawBuffer(eye == kStereoscopicEyeLeft ? GL_BACK_LEFT : GL_BACK_RIGHT); }
bool GfxDeviceGL::ActivateDisplay(uint32_t displayId) { return GfxDisplayGL_Activate(displayId); }
bool GfxDeviceGL::SetDisplayTarget(uint32_t displayId) { return GfxDisplayGL_Setup(displayId); }

void GfxDeviceGL::ExecWorkaroundBufferBindingTracking()
{
    ::ExecWorkaroundBufferBindingTracking(m_State);
}

// The name is made on the first call and reused until the destructor deletes it. Without render
// texture support it stays 0, which in GL is the window's framebuffer, so callers must check for
// it.
uint32_t GfxDeviceGL::GetRenderTargetFramebuffer()
{
    if (m_State.renderTargetFBO == 0 && GetGraphicsCaps().supportsRenderTextures)
        glGenFramebuffersEXT(1, &m_State.renderTargetFBO);
    return m_State.renderTargetFBO;
}

// Separate from the render target framebuffer, so a resolve can have a source and a destination
// bound at once. It is created and falls back to 0 in the same way.
uint32_t GfxDeviceGL::GetResolveFramebuffer()
{
    if (m_State.resolveFBO == 0 && GetGraphicsCaps().supportsRenderTextures)
        glGenFramebuffersEXT(1, &m_State.resolveFBO);
    return m_State.resolveFBO;
}
