/*
 * Turns the state recorded on the device into GL work at draw time. The shader calls pick the
 * active program and its parameters, and PrepareDraw then settles what a draw depends on in a
 * fixed order: framebuffer, world-view product, built-in matrices, constant buffers, random write
 * targets, memory barriers. DrawBuffers and DrawNullGeometry both pass through it before they
 * reach ApiGLES. The active program, its parameters, built-in table and uniform cache sit in
 * m_State and are dropped together. A record of the last matrices sent lets a draw skip the
 * upload, so destroying a program must drop that record too.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/StateObjectsGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/GfxDevice/opengles/VertexStateGLES.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstdint>

namespace
{
    // SetRenderTargets tests this bit in a surface's flags; one colour target that has it makes
    // the whole setup count as not linear.
    enum : uint32_t { kSRGBSurfaceFlag = 0x4 };
    // The world-view product depends on both matrices, so either bit alone is reason enough to
    // rebuild it.
    const uint32_t kWorldOrView = DeviceStateGLES::kTransformDirtyWorld | DeviceStateGLES::kTransformDirtyView;

    // The key the parameter table gives a matrix inside a constant buffer.
    uint32_t ConstantBufferKey(const GpuProgramParameters::ConstantBuffer& cb)
    {
        // The size goes in the upper 16 bits and the name index in the lower 16: a buffer of 256
        // bytes with name index 3 gives 0x01000003. The index has to fit in 16 bits, or it would
        // run into the size.
        return uint32_t(cb.m_Size) << 16 | uint32_t(cb.m_Name.index);
    }

    // A plain function, so the device comes back through the untyped user pointer. Whoever fills
    // ProgramApplyTargetsGLES must therefore set user to a GfxDeviceGLES, as both callers below
    // do.
    void SetComputeBufferOfProgram(void* user, ComputeBufferID buffer, int binding, int counterBinding,
                                   int counterOffset)
    {
        ComputeBufferCounter counter;
        counter.bindpoint = counterBinding;
        counter.offset = counterOffset;
        static_cast<GfxDeviceGLES*>(user)->SetComputeBuffer(buffer, binding, counter, false, true, false);
    }

    Matrix4x4f Inverse3D(const Matrix4x4f& m)
    {
        Matrix4x4f out;
        InvertMatrix4x4_General3D(m.m_Data, out.m_Data);
        return out;
    }

    // The list must name the same matrices that UploadBuiltinMatrices sends. One that is missing
    // here could sit in a shared constant buffer while the upload record still claims it is
    // current. A negative gpuIndex means the program does not take the matrix, and a cbKey of 0
    // means it is a loose uniform.
    bool TakesAMatrixFromAConstantBuffer(const BuiltinShaderParamIndices& builtins)
    {
        const int kUploaded[] = {kShaderInstanceMatGLStateMatrixMvp,
                                 kShaderInstanceMatGLStateMatrixModelview0,
                                 kShaderInstanceMatGLStateMatrixTransposeModelview0,
                                 kShaderInstanceMatGLStateMatrixInvtransModelview0,
                                 kShaderInstanceMatObject2World,
                                 kShaderInstanceMatWorld2Object};
        for (int which : kUploaded)
            if (builtins.mat[which].gpuIndex >= 0 && builtins.mat[which].cbKey != 0)
                return true;
        return false;
    }

    Matrix4x4f Transposed(const Matrix4x4f& m)
    {
        Matrix4x4f out;
        TransposeMatrix4x4REF(&m, &out);
        return out;
    }
}

// Programs.

void GfxDeviceGLES::SetShadersThreadable(GpuProgram** programs, const GpuProgramParameters** params,
                                         const uint8_t* const* paramsBuffer)
{
    // One GLSL program object covers all stages and arrives in the vertex slot; the other slots
    // are not read. The cast yields null for a program of another class, which ends up in the same
    // branch as no program at all.
    GlslGpuProgramGLES* program =
        programs != nullptr ? dynamic_cast<GlslGpuProgramGLES*>(programs[kShaderVertex]) : nullptr;
    const GpuProgramParameters* programParams = params != nullptr ? params[kShaderVertex] : nullptr;
    if (program == nullptr || programParams == nullptr ||
        program->GetImplementationKind() != GlslGpuProgramGLES::kImplementationKind)
    {
        // All four pointers go together. PrepareDraw looks at activeBuiltins alone before it
        // uploads matrices, so a stale one would describe a program that is no longer active.
        m_State.activeProgram = nullptr;
        m_State.activeParams = nullptr;
        m_State.activeUniformCache = nullptr;
        m_State.activeBuiltins = nullptr;
        return;
    }
    m_State.activeProgram = program;
    m_State.activeParams = programParams;
    // The program is bound before its parameters are applied, because glUniform calls write to
    // whichever program is bound at that moment.
    gles::UseGLSLProgram(m_State, program->GetProgram(), program->HasTessellation(), program->GetPatchVertexCount());
    ProgramApplyTargetsGLES targets;
    targets.device = this;
    targets.constantBuffers = &m_ConstantBuffers;
    targets.setComputeBuffer = &SetComputeBufferOfProgram;
    targets.user = this;
    program->ApplyGpuProgramGLES(*programParams, paramsBuffer != nullptr ? paramsBuffer[kShaderVertex] : nullptr,
                                 targets);
    m_State.activeBuiltins = &programParams->GetBuiltinParams();
    m_State.activeUniformCache = program->GetUniformCache();
}

// Applies the active program's parameters a second time, with values from the property sheet laid
// over them. PrepareOverridingValues writes the merged values into m_OverrideParameters, which
// then takes the place of the parameter buffer that SetShadersThreadable passes on.
void GfxDeviceGLES::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (m_State.activeProgram == nullptr || m_State.activeParams == nullptr)
        return;
    // The buffer is a member used again by each call, so values from the previous sheet have to go
    // first.
    m_OverrideParameters.clear();
    const_cast<GpuProgramParameters*>(m_State.activeParams)->PrepareOverridingValues(properties, m_OverrideParameters);
    ProgramApplyTargetsGLES targets;
    targets.device = this;
    targets.constantBuffers = &m_ConstantBuffers;
    targets.setComputeBuffer = &SetComputeBufferOfProgram;
    targets.user = this;
    m_State.activeProgram->ApplyGpuProgramGLES(*m_State.activeParams, m_OverrideParameters.data(), targets);
}

bool GfxDeviceGLES::IsShaderActive(ShaderType shaderType) const
{
    return m_State.activeProgram != nullptr && m_State.activeProgram->HasStage(shaderType);
}

// The matrix record and the active program are checked separately, since the record can still name
// a program drawn earlier that is no longer the active one.
void GfxDeviceGLES::DestroySubProgram(Prismal::SubProgram* subProgram)
{
    // The shader side deletes the sub-program; only the active pointers go.
    if (subProgram != nullptr && subProgram->GetGpuProgram() == m_State.uploadedMatrices.program)
        ForgetUploadedMatrices();
    if (subProgram != nullptr && subProgram->GetGpuProgram() == m_State.activeProgram)
    {
        m_State.activeProgram = nullptr;
        m_State.activeParams = nullptr;
        m_State.activeBuiltins = nullptr;
        m_State.activeUniformCache = nullptr;
    }
}

void GfxDeviceGLES::DestroyGpuProgram(const GpuProgram* program)
{
    // Decided before the base class is given the program, so that nothing has to look at the
    // pointer again once that call returns.
    const bool active = program != nullptr && program == m_State.activeProgram;
    if (program != nullptr && program == m_State.uploadedMatrices.program)
        ForgetUploadedMatrices();
    GfxDevice::DestroyGpuProgram(program);
    if (active)
    {
        m_State.activeProgram = nullptr;
        m_State.activeParams = nullptr;
        m_State.activeBuiltins = nullptr;
        m_State.activeUniformCache = nullptr;
    }
}

void GfxDeviceGLES::SetConstantBufferInfo(int id, int size) { m_ConstantBuffers.SetCBInfo(id, size); }

// The per-draw work.

inline void GfxDeviceGLES::PrepareDraw()
{
    // The pending render targets are made current first, so everything that follows is prepared
    // for the framebuffer the draw will write to.
    GetFramebuffer().Prepare();
    // A copy, because the world and view bits are cleared just below while UploadBuiltinMatrices
    // still has to know what changed. Reading the field again would hide a new world matrix from
    // it.
    const uint32_t dirty = m_State.transformDirtyFlags;
    if (dirty & kWorldOrView)
    {
        // The view matrix is the left factor: a vertex goes through the world matrix first and the
        // view matrix second.
        MultiplyMatrices4x4REF(&GetViewMatrix(), &m_State.worldMatrix, &m_State.worldViewMatrix);
        m_State.transformDirtyFlags &= ~kWorldOrView;
    }
    if (m_State.activeBuiltins != nullptr)
        UploadBuiltinMatrices(dirty);
    // Has to follow the matrices, as UploadMatrix may just have written some of them into these
    // constant buffers.
    m_ConstantBuffers.UpdateBuffers();
    if (!m_Caps.supportsComputeShaders)
        return;
    if (m_State.randomWriteTargets.HasActive())
        m_State.randomWriteTargets.BindForDraw(m_Api, *this, *m_ComputeBuffers, m_State.activeParams);
    if (m_State.pendingBarriers != 0)
    {
        // Barriers come last, so bits that are pending after all the binding above are still
        // issued ahead of the draw. The mask applies to one flush and then falls back to the
        // default.
        FlushBarriers(m_BarrierMask);
        m_BarrierMask = kBarrierMaskDefault;
    }
}

// Gives callers the same preparation without a draw. DrawNullGeometry uses it, while DrawBuffers
// calls PrepareDraw directly.
void GfxDeviceGLES::BeforeDrawCall()
{
    PrepareDraw();
}

bool GfxDeviceGLES::StillUploaded(const Matrix4x4f& projection) const
{
    // The same program object is not enough for a match: the GL program name and serial must also
    // equal what ApiGLES reports now. The matrices are compared byte by byte, so 0.0 against -0.0
    // counts as a difference and costs no more than one extra upload.
    const DeviceStateGLES::UploadedMatrices& last = m_State.uploadedMatrices;
    // The world matrix differs first from one object to the next.
    return last.program != nullptr && last.program == m_State.activeProgram &&
           last.glProgram == m_Api.GetProgramBinding() && last.programSerial == m_Api.GetProgramSerial() &&
           last.builtins == m_State.activeBuiltins &&
           memcmp(last.world.m_Data, m_State.worldMatrix.m_Data, sizeof(last.world.m_Data)) == 0 &&
           memcmp(last.view.m_Data, GetViewMatrix().m_Data, sizeof(last.view.m_Data)) == 0 &&
           memcmp(last.projection.m_Data, projection.m_Data, sizeof(last.projection.m_Data)) == 0;
}

void GfxDeviceGLES::UploadBuiltinMatrices(uint32_t dirty)
{
    // The caller passes the flags as they were before it cleared the world and view bits, so this
    // test and those below see what changed for this draw.
    if (m_State.activeBuiltins == nullptr || (dirty & DeviceStateGLES::kTransformDirtyAll) == 0)
        return;
    const Matrix4x4f& projection = GetDeviceProjectionMatrix();
    if (StillUploaded(projection))
        return;
    const BuiltinShaderParamIndices& builtins = *m_State.activeBuiltins;
    const Matrix4x4f& worldView = m_State.worldViewMatrix;
    Matrix4x4f mvp;
    // The combined matrix depends on world, view and projection, so it is sent whichever of them
    // changed. When neither the world nor the view bit is set, it is the one matrix that goes.
    MultiplyMatrices4x4REF(&projection, &worldView, &mvp);
    UploadMatrix(builtins, kShaderInstanceMatGLStateMatrixMvp, mvp);
    if (dirty & kWorldOrView)
    {
        UploadMatrix(builtins, kShaderInstanceMatGLStateMatrixModelview0, worldView);
        // UploadMatrix would drop an unused matrix anyway, but its argument is computed before the
        // call. Testing here saves the transpose, and below it the inverses, for programs that
        // take neither.
        if (builtins.mat[kShaderInstanceMatGLStateMatrixTransposeModelview0].gpuIndex >= 0)
            UploadMatrix(builtins, kShaderInstanceMatGLStateMatrixTransposeModelview0, Transposed(worldView));
        if (builtins.mat[kShaderInstanceMatGLStateMatrixInvtransModelview0].gpuIndex >= 0)
            UploadMatrix(builtins, kShaderInstanceMatGLStateMatrixInvtransModelview0, Transposed(Inverse3D(worldView)));
    }
    // These two do not involve the view, so a camera move alone does not send them again.
    if (dirty & DeviceStateGLES::kTransformDirtyWorld)
    {
        UploadMatrix(builtins, kShaderInstanceMatObject2World, m_State.worldMatrix);
        if (builtins.mat[kShaderInstanceMatWorld2Object].gpuIndex >= 0)
            UploadMatrix(builtins, kShaderInstanceMatWorld2Object, Inverse3D(m_State.worldMatrix));
    }
    // Every matrix the program takes now holds what the state gives, but a
    // constant buffer is shared and can be overwritten through another program.
    if (m_State.activeProgram == nullptr || TakesAMatrixFromAConstantBuffer(builtins))
    {
        // With no record, the next draw that has dirty transforms uploads again. That is the price
        // of not knowing who else wrote to the buffer.
        ForgetUploadedMatrices();
        return;
    }
    DeviceStateGLES::UploadedMatrices& last = m_State.uploadedMatrices;
    // The record is filled in as a whole, because StillUploaded trusts it only when every field
    // matches.
    last.program = m_State.activeProgram;
    last.glProgram = m_Api.GetProgramBinding();
    last.programSerial = m_Api.GetProgramSerial();
    last.builtins = m_State.activeBuiltins;
    last.world = m_State.worldMatrix;
    last.view = GetViewMatrix();
    last.projection = projection;
}

void GfxDeviceGLES::UploadMatrix(const BuiltinShaderParamIndices& builtins, int which, const Matrix4x4f& matrix)
{
    const BuiltinShaderParamIndices::MatrixParamData& entry = builtins.mat[which];
    if (entry.gpuIndex < 0)
        return;
    // A loose uniform goes straight to the bound program. GL_FALSE leaves the matrix untransposed,
    // since m_Data is already column by column, with the translation in elements 12 to 14.
    if (entry.cbKey == 0)
    {
        m_Api.glUniformMatrix4fv(entry.gpuIndex, 1, GL_FALSE, matrix.m_Data);
        return;
    }
    if (m_State.activeParams == nullptr)
        return;
    // A matrix in a constant buffer is known by the buffer's key, so the active parameters are
    // searched for the buffer with that key. The first match ends the search even if the buffer
    // can't be bound. Here gpuIndex is the matrix's place inside the buffer instead of a uniform
    // location.
    for (const GpuProgramParameters::ConstantBuffer& cb : m_State.activeParams->GetConstantBuffers())
    {
        if (ConstantBufferKey(cb) != uint32_t(entry.cbKey))
            continue;
        const int index = m_ConstantBuffers.FindAndBindCB(cb.m_Name.index, cb.m_BindIndex, cb.m_Size);
        if (index >= 0)
            m_ConstantBuffers.SetCBConstant(index, entry.gpuIndex, matrix.m_Data, int(sizeof(matrix.m_Data)));
        return;
    }
}

// Barriers.

void GfxDeviceGLES::FlushBarriers(uint32_t mask)
{
    // The loop tests this copy and not the field it clears. Two barrier types that share a bit are
    // therefore both stamped, although the first of them has already removed the bit.
    const uint32_t pending = m_State.pendingBarriers;
    if (pending == 0)
        return;
    if ((pending & mask) != 0)
        m_Api.glMemoryBarrier(pending & mask);
    for (int type = 0; type < DeviceStateGLES::kMemoryBarrierTypeCount; ++type)
    {
        const GLbitfield bits = m_Api.translate->MemoryBarrierBits(gl::MemoryBarrierType(type));
        if ((bits & mask) != 0 && (bits & pending) != 0)
        {
            // The stamp tells later requests what is already covered. With the counter at 7 the
            // type is stamped 7 and the counter moves to 8: a request with stamp 7 or lower is
            // then ignored, and one with stamp 8 raises a new barrier.
            m_State.lastBarrierStamp[type] = m_State.barrierCounter;
            m_State.pendingBarriers &= ~bits;
        }
    }
    ++m_State.barrierCounter;
}

void GfxDeviceGLES::DoMemoryBarriers()
{
    // Unlike the flush in PrepareDraw, this puts the mask back to its default even when nothing
    // was pending.
    FlushBarriers(m_BarrierMask);
    m_BarrierMask = kBarrierMaskDefault;
}

void GfxDeviceGLES::MemoryBarrierBeforeDraw(uint64_t stamp, gl::MemoryBarrierType type)
{
    // The range test comes first because the type indexes lastBarrierStamp. A barrier of this type
    // issued at or after the given stamp already covers the request.
    if (int(type) < 0 || int(type) >= int(DeviceStateGLES::kMemoryBarrierTypeCount) || m_State.lastBarrierStamp[type] >= stamp)
        return;
    // Nothing is issued yet. Bits gathered from several resources go out in one glMemoryBarrier
    // call at the next flush.
    m_State.pendingBarriers |= m_Api.translate->MemoryBarrierBits(type);
}

void GfxDeviceGLES::MemoryBarrierImmediate(uint64_t stamp, gl::MemoryBarrierType type)
{
    if (int(type) < 0 || int(type) >= int(DeviceStateGLES::kMemoryBarrierTypeCount) || m_State.lastBarrierStamp[type] >= stamp)
        return;
    const GLbitfield bits = m_Api.translate->MemoryBarrierBits(type);
    m_Api.glMemoryBarrier(bits);
    // Takes the old counter value and then advances it, as FlushBarriers does. Removing the
    // pending bits afterwards keeps the next draw from issuing the same barrier again.
    m_State.lastBarrierStamp[type] = m_State.barrierCounter++;
    m_State.pendingBarriers &= ~bits;
}

// Draws.

void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuf, const VertexStreamSource* vertexStreams, int vertexStreamCount,
                                const DrawBuffersRange* drawRanges, int drawRangeCount, VertexDeclaration* vertexDecl,
                                const ChannelAssigns& channels)
{
    if (vertexDecl == nullptr)
        return;
    if (drawRanges == nullptr)
        drawRangeCount = 0;
    // The first range's base vertex serves for the whole call, so the ranges passed together must
    // share it.
    const uint32_t baseVertex = drawRangeCount > 0 ? drawRanges[0].baseVertex : 0;
    // The stream that stands in for a missing channel must reach every vertex
    // the draw addresses: indices are absolute and come after the base vertex.
    uint64_t addressed = 0;
    // Sums are made in 64 bits so that a large first vertex can't wrap. Ranges of 3 vertices at 0
    // and at 200 give 203, and a base vertex of 10 raises the count to 213.
    for (int i = 0; i < drawRangeCount; ++i)
        addressed = std::max(addressed, uint64_t(drawRanges[i].firstVertex) + drawRanges[i].vertexCount);
    const uint32_t vertexCount = uint32_t(std::min<uint64_t>(addressed + baseVertex, INT32_MAX));
    const bool drawsWithBaseVertex = m_Caps.gles.hasDrawBaseVertex;
    const unsigned long streamCount = vertexStreamCount > 0 ? (unsigned long)vertexStreamCount : 0;
    // In an indexed draw the base vertex is applied in one place: by the draw call where GL
    // supports that, otherwise by moving the start of the streams. Doing both would shift the
    // vertices twice.
    const unsigned firstVertex = drawsWithBaseVertex ? 0 : baseVertex;
    // Setting up vertex input is skipped when it would repeat the last one. Matches and Remember
    // must receive the same values that SetVertexStateGLES used, or a stale setup could pass as
    // current.
    if (!m_VertexInput.Matches(m_Api, vertexDecl, channels, vertexStreams, streamCount, firstVertex, vertexCount))
    {
        SetVertexStateGLES(channels, static_cast<const VertexDeclarationGLES*>(vertexDecl), vertexStreams, firstVertex,
                           streamCount, vertexCount);
        m_VertexInput.Remember(m_Api, vertexDecl, channels, vertexStreams, streamCount, firstVertex, vertexCount);
    }
    PrepareDraw();

    const GlslGpuProgramGLES* program = m_State.activeProgram;
    const bool hasGeometryStage = program != nullptr && program->HasStage(kShaderGeometry);
    bool counted = false;
    for (int i = 0; i < drawRangeCount; ++i)
    {
        const DrawBuffersRange& range = drawRanges[i];
        if (hasGeometryStage && range.topology != program->GetGeometryInputPrimitive())
        {
            // Static, so the message is logged once per run and not on every draw. The range is
            // still drawn.
            static bool reported = false;
            if (!reported)
            {
                reported = true;
                DebugStringToFile("The given primitive topology does not match with the topology expected by the geometry shader",
                                  0, __FILE__, __LINE__, kLogModeScriptError);
            }
        }
        uint32_t elements = range.vertexCount;
        if (indexBuf != nullptr)
        {
            // 16-bit indices; the driver would read past the end of the buffer.
            const uint64_t end = uint64_t(range.firstIndexByte) + 2ull * uint64_t(range.indexCount);
            // With firstIndexByte 6 and 3 indices the end is 12, which a 12-byte buffer just
            // holds; a fourth index would make it 14 and the range is skipped. A skipped range
            // does not reach the statistics either.
            if (end > indexBuf->GetBufferSize())
                continue;
            m_Api.BindElementArrayBuffer(gles::GetBufferGLName(indexBuf));
            // With an element buffer bound, GL reads the pointer argument as a byte offset into
            // it, which is why the offset is cast to a pointer.
            m_Api.DrawElements(range.topology, reinterpret_cast<const void*>(uintptr_t(range.firstIndexByte)),
                               range.indexCount, drawsWithBaseVertex ? baseVertex : 0, range.instanceCount);
            elements = range.indexCount;
        }
        else
            m_Api.DrawArrays(range.topology, range.firstVertex, range.vertexCount, range.instanceCount);

        if (!m_Stats.IsCollecting())
            continue;
        if (!counted)
        {
            // One call counts as one batch however many ranges it draws, and as none if every
            // range was skipped.
            m_Stats.AddBatch();
            counted = true;
        }
        m_Stats.AddDrawCall(GetPrimitiveCount(elements, range.topology), range.vertexCount);
    }

    if (indexBuf != nullptr)
        gles::RecordBufferRender(indexBuf);
    for (unsigned long i = 0; i < streamCount; ++i)
        if (vertexStreams != nullptr && vertexStreams[i].buffer != nullptr)
            gles::RecordBufferRender(vertexStreams[i].buffer);
}

void GfxDeviceGLES::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    BeforeDrawCall();
    // Negative counts become 0 first; cast directly, -1 would ask for 4294967295 vertices. No
    // vertex streams are set up here, so the vertex shader has to make its positions itself, for
    // example from gl_VertexID.
    m_Api.DrawArrays(topology, 0, unsigned(std::max(vertexCount, 0)), unsigned(std::max(instanceCount, 0)));
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    // The circular mode is chosen where glMapBufferRange is available; otherwise the buffers use
    // the dynamic mode.
    if (GetGraphicsCaps().gles.hasMapBufferRange)
        return NORVO_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, kGfxBufferModeCircular, 1048576, 65536);
    return NORVO_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, kGfxBufferModeDynamic, 0, 0);
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    return m_VertexDeclarations.GetVertexDecl(channels);
}

// Clears and render targets.

void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    GetFramebuffer().Clear(clearFlags, color, depth, int(stencil), false);
}

void GfxDeviceGLES::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    GfxFramebufferGLES& framebuffer = GetFramebuffer();
    // The comparison is with the pending setup, which may not be bound in GL yet. Setting the same
    // targets twice costs nothing and isn't counted as a change unless the caller forces it.
    if ((setup.flags & kRenderTargetForceSet) == 0 &&
        gles::MakeRenderTargetKey(setup) == gles::MakeRenderTargetKey(framebuffer.GetSetup(GfxFramebufferGLES::kPending)))
        return;
    m_Stats.AddRenderTargetChange();
    framebuffer.Activate(setup);
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // Normally the bind waits for PrepareDraw; with this capability set it happens at the switch
    // itself.
    if (gles.bindFramebufferOnSwitch)
        framebuffer.Prepare();
    if (!gles.sRGBWriteOffForLinearTargets)
        return;
    // Linear until something says otherwise: a back buffer in the first slot, or the sRGB flag on
    // any colour target. One linear and one sRGB target together give 0.
    int linear = 1;
    const RenderSurfaceBase* first = setup.color[0].object;
    if (first != nullptr && first->backBuffer)
        linear = 0;
    const int count = std::min(setup.colorCount, int(GfxRenderTargetSetup::kMaxColorSurfaces));
    for (int i = 0; i < count; ++i)
        if (setup.color[i].object != nullptr && (setup.color[i].object->flags & kSRGBSurfaceFlag) != 0)
            linear = 0;
    m_State.linearTargets = linear;
    ApplySRGBWrite();
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    if (index < 0 || index >= GfxRenderTargetSetup::kMaxColorSurfaces)
        return RenderSurfaceHandle();
    // Answers from the pending setup, so a caller sees the targets it just set even before a draw
    // has bound them.
    return GetFramebuffer().GetSetup(GfxFramebufferGLES::kPending).color[index];
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    return GetFramebuffer().GetSetup(GfxFramebufferGLES::kPending).depth;
}

int GfxDeviceGLES::GetActiveRenderTargetCount() const { return GetFramebuffer().GetSetup(GfxFramebufferGLES::kPending).colorCount; }
int GfxDeviceGLES::GetCurrentTargetAA() const { return GetFramebuffer().GetSamplesCount(); }

void GfxDeviceGLES::SetStereoTarget(StereoscopicEye eye)
{
    // Every eye value other than the left one selects the right back buffer.
    const GLenum buffer = eye == kStereoscopicEyeLeft ? GL_BACK_LEFT : GL_BACK_RIGHT;
    m_Api.BindFramebufferDrawBuffers(m_Context->GetDefaultFBO(), 1, &buffer);
}

namespace gles
{
    void ClearCurrentFramebuffer(ApiGLES* api, bool color, bool depth, bool stencil, const ColorRGBAf& colorValue,
                                 float depthValue, int stencilValue)
    {
        // glClear obeys the colour, depth and stencil write masks, so each buffer to be cleared
        // first gets a state variant that lets writes through. Those states stay applied
        // afterwards, and a draw that follows needs its own set again.
        DeviceStateGLES& state = g_DeviceStateGLES;
        if (state.api == nullptr)
        {
            // No device keeps the GL state shadow (a framebuffer manager on
            // its own): clear with whatever write masks GL has.
            const GLbitfield mask = (color ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0) |
                (stencil ? GL_STENCIL_BUFFER_BIT : 0);
            api->Clear(mask, colorValue, depthValue, stencilValue);
            return;
        }
        GLbitfield mask = 0;
        if (color)
        {
            // 15 has one bit for each of the four colour channels, so a blend state that masks
            // channels off does not limit the clear.
            ApplyBlendState(state, UpdateColorMask(state, state.blendState, 15));
            mask |= GL_COLOR_BUFFER_BIT;
            if (GetGraphicsCaps().gles.hasCoverageSample)
                mask |= 0x8000;
        }
        if (depth)
        {
            ApplyDepthState(state, UpdateDepthTest(state, state.depthState, true));
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (stencil)
        {
            const DeviceStencilStateGLES* writeAll = UpdateStencilMask(state, state.stencilState, 255);
            // Goes through the device if there is one, so that its idea of the current stencil
            // state stays in step with GL. Without one, the shadow state is updated here and GL is
            // called directly.
            if (GfxDevice* device = GetUncheckedRealGfxDevice())
                device->SetStencilState(writeAll, state.stencilRef);
            else if (writeAll != state.stencilState)
            {
                state.stencilState = writeAll;
                api->BindStencilState(&writeAll->sourceState, state.stencilRef);
            }
            mask |= GL_STENCIL_BUFFER_BIT;
        }
        api->Clear(mask, colorValue, depthValue, stencilValue);
    }
}
