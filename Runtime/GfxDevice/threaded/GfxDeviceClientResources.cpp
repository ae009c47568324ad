// The client's streamed operations on the device's resources: property
// sheets, vertex layouts, uploads, surfaces, skinning poses, debug names and
// compute work. Each one writes its command and goes on; only a layout seen
// for the first time waits for the render thread to make it.
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include <algorithm>
#include <cstring>

namespace
{
    // A sheet larger than this is handed over in a wait instead: it would
    // take a block too large for the ring.
    const unsigned kMaxStreamedSheetBytes = 1024 * 1024;
    const size_t kMaxNameBytes = 4096;
}

// ---- property sheets

void GfxDeviceClient::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetShaderPropertiesCopied(properties);
        return;
    }
    const unsigned size = properties.GetSerializeSize();
    if (size > kMaxStreamedSheetBytes)
    {
        CallRealDevice("SetShaderPropertiesCopied", RenderThreadWaits::kOther,
                       [&](GfxDevice& real) { real.SetShaderPropertiesCopied(properties); });
        return;
    }
    if (!WriteCommand(kGfxCmd_SetShaderPropertiesCopied, uint32_t(size)))
        return;
    if (void* block = m_CommandQueue->WriteBlock(size, 4))
        properties.SerializeTo(static_cast<unsigned char*>(block));
}

void GfxDeviceClient::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetShaderPropertiesShared(properties);
        return;
    }
    // A list replayed many times would drop the one reference many times.
    if (m_RecordDepth > 0)
    {
        SetShaderPropertiesCopied(properties);
        return;
    }
    ShaderPropertySheet* sheet = const_cast<ShaderPropertySheet*>(&properties);
    sheet->AddRef();
    if (!WriteCommand(kGfxCmd_SetShaderPropertiesShared, sheet))
        sheet->Release();
}

// ---- vertex layouts

VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    if (m_RealDevice == nullptr)
        return nullptr;
    // The real devices keep each layout's declaration until they end.
    auto known = m_VertexDeclarations.find(channels);
    if (known != m_VertexDeclarations.end())
        return known->second;
    VertexDeclaration* made = nullptr;
    CallRealDevice("GetVertexDeclaration", RenderThreadWaits::kCreation,
                   [&](GfxDevice& real) { made = real.GetVertexDeclaration(channels); });
    if (made != nullptr)
        m_VertexDeclarations[channels] = made;
    return made;
}

// ---- uploads

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                                        TextureFormat format, int mipCount, uint32_t uploadFlags, TextureColorSpace colorSpace)
{
    if (!m_Serialize)
    {
        m_RealDevice->UploadTextureCube(texture, srcData, srcSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace);
        return;
    }
    const gfxcmd::UploadTextureCube args{texture, srcSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace};
    WriteUpload(kGfxCmd_UploadTextureCube, args, srcData, srcSize, (uploadFlags & 1) != 0);
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                                      TextureFormat format, int mipCount, uint32_t uploadFlags)
{
    if (!m_Serialize)
    {
        m_RealDevice->UploadTexture3D(texture, srcData, srcSize, width, height, depth, format, mipCount, uploadFlags);
        return;
    }
    const gfxcmd::UploadTexture3D args{texture, srcSize, width, height, depth, format, mipCount, uploadFlags};
    WriteUpload(kGfxCmd_UploadTexture3D, args, srcData, srcSize, (uploadFlags & 1) != 0);
}

void GfxDeviceClient::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* srcData, int srcSize,
                                              int srcPitch)
{
    if (!m_Serialize)
    {
        m_RealDevice->UploadSparseTextureTile(texture, tileX, tileY, mip, srcData, srcSize, srcPitch);
        return;
    }
    // A tile without source bytes travels with a size of 0.
    const int size = srcData != nullptr && srcSize > 0 ? srcSize : 0;
    RefuseReplayWhileRecording();
    if (WriteCommand(kGfxCmd_UploadSparseTextureTile, gfxcmd::SparseTextureTile{texture, tileX, tileY, mip, size, srcPitch}) && size != 0)
        WriteBufferData(srcData, size_t(size), false);
}

// ---- surfaces

void GfxDeviceClient::ForgetSurface(RenderSurfaceBase* surface)
{
    m_TileStates.erase(surface);
    m_SurfaceActions.erase(surface);
    for (RenderSurfaceBase*& active : m_ActiveColorSurfaces)
        if (active == surface)
            active = nullptr;
    if (m_ActiveDepthSurface == surface)
        m_ActiveDepthSurface = nullptr;
}

RenderSurfaceActions GfxDeviceClient::GetSurfaceActions(RenderSurfaceHandle surface)
{
    if (!surface.IsValid())
        return RenderSurfaceActions();
    if (!m_Threaded)
        return m_RealDevice != nullptr ? m_RealDevice->GetSurfaceActions(surface) : RenderSurfaceActions();
    const auto found = m_SurfaceActions.find(surface.object);
    return found != m_SurfaceActions.end() ? found->second : RenderSurfaceActions();
}

// The real device marks surfaces itself (a discard, a frame's start): a
// change goes to it in order even when the record holds nothing, so a
// binding takes those marks where it would without the render thread.
void GfxDeviceClient::SetSurfaceActions(RenderSurfaceHandle surface, RenderSurfaceActions actions)
{
    if (!surface.IsValid())
        return;
    if (m_Threaded)
    {
        if (actions.load == 0 && actions.store == 0)
            m_SurfaceActions.erase(surface.object);
        else
            m_SurfaceActions[surface.object] = actions;
    }
    StreamOrRun<kGfxCmd_SetSurfaceActions>(gfxcmd::SurfaceActions{surface, actions});
}

void GfxDeviceClient::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    ForgetSurface(surface);
    StreamOrRun<kGfxCmd_DestroyRenderSurfacePlatform>(surface);
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    ForgetSurface(surface);
    StreamOrRun<kGfxCmd_DeallocRenderSurface>(surface);
}

// ---- skinning

void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* poses, int boneCount)
{
    if (!m_Serialize)
    {
        m_RealDevice->UpdateSkinPoseBuffer(poseBuffer, poses, boneCount);
        return;
    }
    if (boneCount < 0 || (boneCount > 0 && poses == nullptr))
        return;
    RefuseReplayWhileRecording();
    if (WriteCommand(kGfxCmd_UpdateSkinPoseBuffer, gfxcmd::SkinPoses{poseBuffer, boneCount}))
        WriteBufferData(poses, sizeof(Matrix4x4f) * size_t(boneCount), false);
}

// ---- debug names

void GfxDeviceClient::StreamName(GfxCommand command, const void* object, TextureID texture, const char* name)
{
    if (name == nullptr)
        name = "";
    // A longer name is cut: it is a debugging label, never read back.
    const uint32_t length = uint32_t(std::min<size_t>(std::strlen(name), kMaxNameBytes - 1) + 1);
    if (!WriteCommand(command, gfxcmd::Named{object, texture, length}))
        return;
    char* block = static_cast<char*>(m_CommandQueue->WriteBlock(length, 4));
    if (block != nullptr)
    {
        std::memcpy(block, name, length - 1);
        block[length - 1] = '\0';
    }
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    if (m_Serialize)
        StreamName(kGfxCmd_SetTextureName, nullptr, texture, name);
    else
        m_RealDevice->SetTextureName(texture, name);
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (m_Serialize)
        StreamName(kGfxCmd_SetRenderSurfaceName, surface, TextureID(), name);
    else
        m_RealDevice->SetRenderSurfaceName(surface, name);
}

void GfxDeviceClient::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (m_Serialize)
        StreamName(kGfxCmd_SetBufferName, buffer, TextureID(), name);
    else
        m_RealDevice->SetBufferName(buffer, name);
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (m_Serialize)
        StreamName(kGfxCmd_SetGpuProgramName, program, TextureID(), name);
    else
        m_RealDevice->SetGpuProgramName(program, name);
}

// ---- displays

bool GfxDeviceClient::SetDisplayTarget(uint32_t displayId)
{
    if (!m_Serialize)
        return m_RealDevice->SetDisplayTarget(displayId);
    StreamOrRun<kGfxCmd_SetDisplayTarget>(displayId);
    return false;
}

// ---- compute

void GfxDeviceClient::SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetComputeBufferData(buffer, data, size);
        return;
    }
    if (size > ThreadedStreamBuffer::kMaxBlockSize || (size > 0 && data == nullptr))
        return;
    RefuseReplayWhileRecording();
    if (!WriteCommand(kGfxCmd_SetComputeBufferData, gfxcmd::ComputeBufferData{buffer, 0, uint64_t(size)}))
        return;
    m_CommandQueue->WriteStreamingData(data, unsigned(size), 4, 4096);
    SubmitCommands();
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle& program)
{
    if (!m_Serialize)
    {
        m_RealDevice->DestroyComputeProgram(program);
        return;
    }
    RefuseReplayWhileRecording();
    WriteCommand(kGfxCmd_DestroyComputeProgram, program);
    program.Reset();
}

void GfxDeviceClient::DestroyComputeConstantBuffers(uint32_t count, ConstantBufferHandle* cbs)
{
    if (!m_Serialize)
    {
        m_RealDevice->DestroyComputeConstantBuffers(count, cbs);
        return;
    }
    if (count > gfxcmd::kMaxGatheredListEntries || (count > 0 && cbs == nullptr))
        return;
    RefuseReplayWhileRecording();
    if (!WriteCommand(kGfxCmd_DestroyComputeConstantBuffers, count))
        return;
    WriteArray(cbs, sizeof(ConstantBufferHandle) * count, alignof(ConstantBufferHandle));
    for (uint32_t i = 0; i < count; ++i)
        cbs[i].Reset();
}

void GfxDeviceClient::SetComputeUniform(ComputeProgramHandle program, ComputeShaderParam& param, size_t size, const void* data)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetComputeUniform(program, param, size, data);
        return;
    }
    if (size > kMaxStreamedSheetBytes || (size > 0 && data == nullptr))
        return;
    if (WriteCommand(kGfxCmd_SetComputeUniform, gfxcmd::ComputeUniform{program, param, uint64_t(size)}))
        WriteArray(data, size, 4);
}

void GfxDeviceClient::UpdateComputeConstantBuffers(uint32_t count, ConstantBufferHandle* cbs, uint32_t cbDirty, size_t dataSize,
                                                   const uint8_t* data, const uint32_t* cbSizes, const uint32_t* cbOffsets,
                                                   const int* bindPoints)
{
    if (!m_Serialize)
    {
        m_RealDevice->UpdateComputeConstantBuffers(count, cbs, cbDirty, dataSize, data, cbSizes, cbOffsets, bindPoints);
        return;
    }
    if (count > gfxcmd::kMaxGatheredListEntries || dataSize > ThreadedStreamBuffer::kMaxBlockSize ||
        (count > 0 && (cbs == nullptr || cbSizes == nullptr || cbOffsets == nullptr || bindPoints == nullptr)) ||
        (dataSize > 0 && data == nullptr))
        return;
    RefuseReplayWhileRecording();
    if (!WriteCommand(kGfxCmd_UpdateComputeConstantBuffers, gfxcmd::ComputeConstantBuffers{count, cbDirty, uint64_t(dataSize)}))
        return;
    for (uint32_t i = 0; i < count; ++i)
        m_CommandQueue->WriteValue(
            gfxcmd::ComputeConstantBuffer{cbs[i], cbSizes[i], cbOffsets[i], int32_t(bindPoints[i])});
    m_CommandQueue->WriteStreamingData(data, unsigned(dataSize), 4, 4096);
    SubmitCommands();
}

void GfxDeviceClient::UpdateComputeResources(uint32_t texCount, const TextureID* textures, const TextureDimension* texDims,
                                             const int* texBindPoints, uint32_t samplerCount, const uint32_t* samplers,
                                             uint32_t inBufferCount, const ComputeBufferID* inBuffers, const int* inBufferBindPoints,
                                             const ComputeBufferCounter* inBufferCounters, uint32_t outBufferCount,
                                             const ComputeBufferID* outBuffers, const TextureID* outTextures,
                                             const TextureDimension* outTexDims, const uint32_t* outBindPoints,
                                             const ComputeBufferCounter* outCounters)
{
    if (!m_Serialize)
    {
        m_RealDevice->UpdateComputeResources(texCount, textures, texDims, texBindPoints, samplerCount, samplers, inBufferCount, inBuffers,
                                             inBufferBindPoints, inBufferCounters, outBufferCount, outBuffers, outTextures, outTexDims,
                                             outBindPoints, outCounters);
        return;
    }
    const uint32_t limit = gfxcmd::kMaxGatheredListEntries;
    if (texCount > limit || samplerCount > limit || inBufferCount > limit || outBufferCount > limit)
        return;
    RefuseReplayWhileRecording();
    if (!WriteCommand(kGfxCmd_UpdateComputeResources, texCount))
        return;
    for (uint32_t i = 0; i < texCount; ++i)
        m_CommandQueue->WriteValue(gfxcmd::ComputeTexture{textures[i], texDims[i], int32_t(texBindPoints[i])});
    m_CommandQueue->WriteValue(samplerCount);
    for (uint32_t i = 0; i < samplerCount; ++i)
        m_CommandQueue->WriteValue(samplers[i]);
    m_CommandQueue->WriteValue(inBufferCount);
    for (uint32_t i = 0; i < inBufferCount; ++i)
        m_CommandQueue->WriteValue(gfxcmd::ComputeInBuffer{inBuffers[i], int32_t(inBufferBindPoints[i]), inBufferCounters[i]});
    m_CommandQueue->WriteValue(outBufferCount);
    for (uint32_t i = 0; i < outBufferCount; ++i)
        m_CommandQueue->WriteValue(
            gfxcmd::ComputeOutput{outBuffers[i], outTextures[i], outTexDims[i], outBindPoints[i], outCounters[i]});
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    m_RandomWriteTargetsSet = true;
    StreamOrRun<kGfxCmd_SetRandomWriteTargetTexture>(gfxcmd::RandomWriteTexture{index, texture});
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    m_RandomWriteTargetsSet = true;
    StreamOrRun<kGfxCmd_SetRandomWriteTargetBuffer>(gfxcmd::RandomWriteBuffer{index, buffer});
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    m_RandomWriteTargetsSet = false;
    StreamOrRun<kGfxCmd_ClearRandomWriteTargets>();
}

bool GfxDeviceClient::HasActiveRandomWriteTarget() const
{
    // Answered here: every blit asks, and asking the render thread would
    // wait for it each time.
    return m_RandomWriteTargetsSet && GetGraphicsCaps().supportsComputeShaders;
}
