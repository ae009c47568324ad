// The core device's compute side: programs, constant buffers, storage
// buffers, the resources of a dispatch, indirect draws and random-write
// targets, all over the compute units, with this device as their host.
#include "Runtime/GfxDevice/RenderTextureFormatLookup.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeProgramGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeResourcesGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"

// Programs and uniforms.

ComputeProgramHandle GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, size_t codeSize)
{
    return gles::CreateComputeProgram(m_Api, code, codeSize);
}

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgramHandle& program)
{
    gles::DestroyComputeProgram(m_Api, program);
}

void GfxDeviceGLES::ResolveComputeProgramResources(ComputeProgramHandle program, ComputeShaderKernel& kernel,
                                                   std::vector<ComputeShaderCB>& constantBuffers,
                                                   std::vector<ComputeShaderParam>& uniforms, bool preResolved)
{
    // The device passes itself as the ComputeHostGLES, so the resolver reaches programs, textures
    // and barriers through that interface and not through the whole device.
    gles::ResolveComputeProgramResources(m_Api, *this, program, kernel, constantBuffers, uniforms, preResolved);
}

void GfxDeviceGLES::SetComputeUniform(ComputeProgramHandle program, ComputeShaderParam& param, size_t size,
                                      const void* data)
{
    gles::SetComputeUniform(m_Api, program, param, size, data);
}

void GfxDeviceGLES::CreateComputeConstantBuffers(uint32_t count, const uint32_t* sizes, ConstantBufferHandle* outCBs)
{
    // The pool is dereferenced without a check, so the buffer manager has to exist before constant
    // buffers are created, updated or destroyed.
    gles::CreateComputeConstantBuffers(*GetBufferManagerGLES(), count, sizes, outCBs);
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(uint32_t count, ConstantBufferHandle* cbs)
{
    gles::DestroyComputeConstantBuffers(*GetBufferManagerGLES(), count, cbs);
}

void GfxDeviceGLES::UpdateComputeConstantBuffers(uint32_t count, ConstantBufferHandle* cbs, uint32_t cbDirty,
                                                 size_t dataSize, const uint8_t* data, const uint32_t* cbSizes,
                                                 const uint32_t* cbOffsets, const int* bindPoints)
{
    // The manager finds the storage behind the handles, while the API object is there for the GL
    // calls. The arrays run in parallel: entry i of the handles, sizes, offsets and bind points
    // describes the same constant buffer.
    gles::UpdateComputeConstantBuffers(m_Api, *GetBufferManagerGLES(), count, cbs, cbDirty, dataSize, data, cbSizes,
                                       cbOffsets, bindPoints);
}

// Buffers.

void GfxDeviceGLES::CreateComputeBuffer(ComputeBufferID buffer, size_t count, size_t stride, uint32_t flags)
{
    // The optional is filled in Init and dereferenced unchecked here and in the methods below.
    // Calling any of them before Init is undefined behaviour; code that may run that early can
    // test GetComputeBuffers for null instead.
    m_ComputeBuffers->Create(buffer, count, stride, flags);
}

void GfxDeviceGLES::DestroyComputeBuffer(ComputeBufferID buffer) { m_ComputeBuffers->Destroy(buffer); }

void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size)
{
    m_ComputeBuffers->SetData(buffer, data, size);
}

void GfxDeviceGLES::GetComputeBufferData(ComputeBufferID buffer, void* dest, size_t destSize)
{
    m_ComputeBuffers->GetData(buffer, dest, destSize);
}

void GfxDeviceGLES::CopyComputeBufferCount(ComputeBufferID srcBuffer, ComputeBufferID dstBuffer, uint32_t dstOffset)
{
    m_ComputeBuffers->CopyCount(srcBuffer, dstBuffer, dstOffset);
}

void GfxDeviceGLES::SetComputeBuffer(ComputeBufferID buffer, int bind, ComputeBufferCounter counter, bool clearCounter,
                                     bool recordRender, bool written)
{
    // The written flag tells the buffer unit that a shader will write through this binding, which
    // matters for the stamps that later barriers depend on.
    m_ComputeBuffers->Bind(buffer, bind, counter, clearCounter, recordRender, written);
}

// Dispatches and indirect draws.

void GfxDeviceGLES::UpdateComputeResources(uint32_t texCount, const TextureID* textures,
                                           const TextureDimension* texDims, const int* texBindPoints, uint32_t,
                                           const uint32_t* samplers, uint32_t inBufferCount,
                                           const ComputeBufferID* inBuffers, const int* inBufferBindPoints,
                                           const ComputeBufferCounter* inBufferCounters, uint32_t outBufferCount,
                                           const ComputeBufferID* outBuffers, const TextureID* outTextures,
                                           const TextureDimension*, const uint32_t* outBindPoints,
                                           const ComputeBufferCounter* outCounters)
{
    // The sampler count and the output texture dimensions are not passed on. The length of the
    // samplers array therefore cannot be checked behind this call, and the caller has to supply as
    // many entries as its textures refer to.
    gles::UpdateComputeResources(m_Api, *this, *m_ComputeBuffers, texCount, textures, texDims, texBindPoints, samplers,
                                 inBufferCount, inBuffers, inBufferBindPoints, inBufferCounters, outBufferCount,
                                 outBuffers, outTextures, outBindPoints, outCounters);
}

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgramHandle program, uint32_t threadGroupsX,
                                           uint32_t threadGroupsY, uint32_t threadGroupsZ)
{
    // The device goes along as host because a dispatch has to issue owed barriers before it runs.
    // A kernel that reads what an earlier one wrote gets its glMemoryBarrier between the two
    // dispatches.
    gles::DispatchComputeProgram(m_Api, *this, program, threadGroupsX, threadGroupsY, threadGroupsZ);
}

void GfxDeviceGLES::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID bufferHandle,
                                             uint32_t bufferOffset)
{
    // An ID without a buffer draws nothing. For a known one, writes to the arguments by an earlier
    // kernel are made visible by a barrier ahead of the draw.
    m_ComputeBuffers->DrawIndirect(topology, bufferHandle, bufferOffset);
}

// Random-write targets.

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    // This only records the texture in its slot; the image is bound when the next draw is
    // prepared. An index outside the slots is reported and changes nothing.
    m_State.randomWriteTargets.SetTexture(index, texture);
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    // Textures and buffers share the slots, so a buffer set at index 2 takes the place of an image
    // set there before.
    m_State.randomWriteTargets.SetBuffer(index, buffer);
}

void GfxDeviceGLES::ClearRandomWriteTargets() { m_State.randomWriteTargets.Clear(); }
// A single filled slot is enough for true; after ClearRandomWriteTargets the answer is false.
bool GfxDeviceGLES::HasActiveRandomWriteTarget() const { return m_State.randomWriteTargets.HasActive(); }

// The compute units' host.

uint64_t GfxDeviceGLES::GetBarrierCounter() const { return m_State.barrierCounter; }

void GfxDeviceGLES::FlushMemoryBarriers()
{
    // With nothing pending the mask stays for the next flush.
    if (m_State.pendingBarriers == 0)
        return;
    // The mask selects which kinds of barrier this flush may issue. The dispatch mask 0x382C lacks
    // the bits 0x0403 of the default 0x3C2F, and the indirect draw mask 0x3C6F adds 0x40 to it.
    FlushBarriers(m_BarrierMask);
    // A mask set through SetBarrierMask lasts for one flush that has work. Without this reset, a
    // draw after a dispatch would still be limited to the dispatch's kinds.
    m_BarrierMask = kBarrierMaskDefault;
}

// GL has one current program for draws and dispatches alike. Going through the device state keeps
// its record in step, so the next draw can tell that its own program is no longer bound.
void GfxDeviceGLES::UseProgram(GLuint program) { gles::UseGLSLProgram(m_State, program, false, 0); }

void GfxDeviceGLES::SetTexture(GLuint texture, TextureDimension dimension, int unit, int sampler)
{
    // Compute textures use the same units as draws, so they are bound through the device state
    // too. The unit must not be negative, since the cast would turn -1 into a huge unit number.
    gles::SetTexture(m_State, texture, dimension, unsigned(unit), BuiltinSamplerState(sampler));
}

bool GfxDeviceGLES::FindTexture(TextureID texture, ComputeTextureGLES& out)
{
    // The lookup does not create a record. For an unknown ID the result is false and the output is
    // left untouched.
    TextureEntryGLES* entry = gles::QueryTextureEntry(texture);
    if (entry == nullptr)
        return false;
    out.name = entry->name;
    out.dimension = entry->dimension;
    // This is a pointer into the record, not a copy, so a stamp written through it is seen by
    // later barrier checks. It must not be kept beyond the life of the texture entry.
    out.writeStamp = &entry->writeStamp;
    out.renderTextureFormat = GetRenderTextureFormatOfTexture(texture);
    return true;
}
