#pragma once
// The device of the OpenGL core renderers (8 OpenGL ES 2.0, 11 OpenGL ES 3.x,
// 17 OpenGL core). Abstract operations become calls of the GL layer (ApiGLES),
// which drops redundant ones; render states are interned records compared
// by pointer; targets are bound lazily by the context's framebuffer manager.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeBufferGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeHostGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/VertexInputCacheGLES.h"
#include <optional>

struct GraphicsCaps;

class DataBufferGLES;
struct TextureEntryGLES;
struct ComputeBufferGLES;

class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheGLES() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

class GfxDeviceGLES : public GfxThreadableDevice, public FramebufferBarriersGLES, public ComputeHostGLES
{
public:
    // The barriers a draw may issue; a dispatch and an indirect draw use their own.
    enum : uint32_t
    {
        kBarrierMaskDefault = 0x3C2F,
        kBarrierMaskDispatch = 0x382C,
        kBarrierMaskIndirectDraw = 0x3C6F,
    };
    // GfxRenderTargetSetup::flags: re-activate even an equal set-up.
    enum : uint32_t { kRenderTargetForceSet = 0x10 };

    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // The operations every device implements (written from GfxDevice.h by
    // scripts/gen-device-overrides.py).
#include "Runtime/GfxDevice/GfxDeviceOverrides.inc"

    // Life and context.
    void InvalidateState() override;
    void BeforePluginRender() override;
    void AfterPluginRender() override;
    int GetDeviceLevel() const override;
    void OnDeviceCreated(bool onRenderThread) override;
    void SetActiveContext(void* context) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    bool HandleInvalidState() override;

    // State objects.
    void RenderTargetBarrier() override;

    // Transforms.
    void SetInvertProjectionMatrix(bool) override {}

    // Frames.
    bool ActivateDisplay(uint32_t) override { return false; }
    bool SetDisplayTarget(uint32_t) override { return false; }
    RenderTextureFormat GetDefaultRTFormat() const override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;

    // Programs, draws, clears and render targets.
    void DestroyGpuProgram(const GpuProgram* program) override;
    void SetConstantBufferInfo(int id, int size) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void SetStereoTarget(StereoscopicEye eye) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;

    // Textures, buffers and render surfaces.
    SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format, int mipCount,
                                          TextureColorSpace colorSpace) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* srcData, int srcSize,
                                 int srcPitch) override;
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTex, TextureDimension dim) override;
    void UnregisterNativeTexture(TextureID texture) override;
    intptr_t GetNativeTexturePointer(TextureID texture) override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    // GPU skinning.
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* poses, int boneCount) override;
    void SkinOnGPU(const VertexStreamSource& sourceMesh, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* poseBuffer,
                   GfxBuffer* destBuffer, int vertexCount, int bonesPerVertex, uint32_t channelMask,
                   bool lastThisFrame) override;

    // Profile events.
    void BeginProfileEvent(const char* name) override;
    void EndProfileEvent() override;

    // The device's own operations.
    virtual bool Init(GfxDeviceLevelGL level);
    virtual int GetCurrentTargetAA() const;
    virtual void ReloadResources();
    virtual void SetAntiAliasFlag(bool enable);

    // Barrier bookkeeping: shader writes are stamped, owed barriers collect as
    // pending bits and one glMemoryBarrier per draw or dispatch issues them.
    void MemoryBarrierImmediate(uint64_t stamp, gl::MemoryBarrierType type) override;
    void MemoryBarrierBeforeDraw(uint64_t stamp, gl::MemoryBarrierType type) override;
    void DoMemoryBarriers();
    void SetBarrierMask(uint32_t mask) override { m_BarrierMask = mask; }
    uint32_t GetBarrierMask() const { return m_BarrierMask; }

    // Compute programs, buffers, resources and random-write targets.
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t codeSize) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    void ResolveComputeProgramResources(ComputeProgramHandle program, ComputeShaderKernel& kernel,
                                        std::vector<ComputeShaderCB>& constantBuffers,
                                        std::vector<ComputeShaderParam>& uniforms, bool preResolved) override;
    void CreateComputeConstantBuffers(uint32_t count, const uint32_t* sizes, ConstantBufferHandle* outCBs) override;
    void DestroyComputeConstantBuffers(uint32_t count, ConstantBufferHandle* cbs) override;
    void UpdateComputeConstantBuffers(uint32_t count, ConstantBufferHandle* cbs, uint32_t cbDirty, size_t dataSize,
                                      const uint8_t* data, const uint32_t* cbSizes, const uint32_t* cbOffsets,
                                      const int* bindPoints) override;
    void SetComputeUniform(ComputeProgramHandle program, ComputeShaderParam& param, size_t size,
                           const void* data) override;
    void CreateComputeBuffer(ComputeBufferID buffer, size_t count, size_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID buffer) override;
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* dest, size_t destSize) override;
    void CopyComputeBufferCount(ComputeBufferID srcBuffer, ComputeBufferID dstBuffer, uint32_t dstOffset) override;
    void UpdateComputeResources(uint32_t texCount, const TextureID* textures, const TextureDimension* texDims,
                                const int* texBindPoints, uint32_t samplerCount, const uint32_t* samplers,
                                uint32_t inBufferCount, const ComputeBufferID* inBuffers,
                                const int* inBufferBindPoints, const ComputeBufferCounter* inBufferCounters,
                                uint32_t outBufferCount, const ComputeBufferID* outBuffers,
                                const TextureID* outTextures, const TextureDimension* outTexDims,
                                const uint32_t* outBindPoints, const ComputeBufferCounter* outCounters) override;
    void DispatchComputeProgram(ComputeProgramHandle program, uint32_t threadGroupsX, uint32_t threadGroupsY,
                                uint32_t threadGroupsZ) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID bufferHandle,
                                  uint32_t bufferOffset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override;
    // Bound for shaders: by the GL programs' buffer parameters, before
    // dispatches and for random-write targets before draws.
    void SetComputeBuffer(ComputeBufferID buffer, int bind, ComputeBufferCounter counter, bool clearCounter,
                          bool recordRender, bool written);
    // Null before Init.
    ComputeBuffersGLES* GetComputeBuffers() { return m_ComputeBuffers ? &*m_ComputeBuffers : nullptr; }

    // What the compute side asks of its device.
    uint64_t GetBarrierCounter() const override;
    void FlushMemoryBarriers() override;
    void UseProgram(GLuint program) override;
    void SetTexture(GLuint texture, TextureDimension dimension, int unit, int sampler) override;
    bool FindTexture(TextureID texture, ComputeTextureGLES& out) override;

    ApiGLES& GetApi() { return m_Api; }
    DeviceStateGLES& GetState() { return m_State; }
    GfxContextGLES& GetContext() { return *m_Context; }
    GfxFramebufferGLES& GetFramebuffer() { return m_Context->GetFramebuffer(); }
    const GfxFramebufferGLES& GetFramebuffer() const { return m_Context->GetFramebuffer(); }

private:
    void InitCommonState();
    void ApplySRGBWrite();
    // The per-draw work of BeforeDrawCall, inline in the draws of its unit.
    void PrepareDraw();
    void UploadBuiltinMatrices(uint32_t dirty);
    void UploadMatrix(const BuiltinShaderParamIndices& builtins, int which, const Matrix4x4f& matrix);
    void FlushBarriers(uint32_t mask);

    // Texture records: the GL texture made on first use; uploads also owe
    // the finish workaround and the texture-update barrier.
    TextureEntryGLES* EnsureTextureObject(TextureID texture, TextureDimension dimension);
    TextureEntryGLES* PrepareTextureUpload(TextureID texture, TextureDimension dimension);
    void ReportTextureMemory(TextureEntryGLES* entry, TextureID texture, int size);

    GfxContextGLES* m_Context = nullptr;
    // The process's capability record, read at every draw without a call.
    const GraphicsCaps& m_Caps;
    ApiGLES m_Api;
    // One device per process: the global record is this device's.
    DeviceStateGLES& m_State;
    uint32_t m_BarrierMask = kBarrierMaskDefault;
    VertexDeclarationCacheGLES m_VertexDeclarations;
    // Made in Init over the buffer pool; gone before the pool goes.
    std::optional<ComputeBuffersGLES> m_ComputeBuffers;
    VertexInputCacheGLES m_VertexInput;
    ConstantBuffersGLES m_ConstantBuffers;
    dynamic_array<uint8_t> m_OverrideParameters;

    // The bound program still holds every built-in matrix the state gives.
    bool StillUploaded(const Matrix4x4f& projection) const;
    void ForgetUploadedMatrices()
    {
        m_State.uploadedMatrices.program = nullptr;
    }
};

// Null when the device cannot start (no master context). The level is
// capped by the system version: 4.1 from 10.9 on, else 3.2.
GfxDevice* CreateGLESGfxDevice(GfxDeviceLevelGL level);
// " <OpenGL 4.1>" and the like for the current device.
const char* GetGfxDeviceLevelNames();

namespace gles
{
    // Texture uploads bind through the device's unit cache while it lives.
    void InstallDeviceTextureBinder(bool install);
    // The glFinish after texture uploads that some drivers need, once per
    // frame; EndFrame lets it run again.
    void SetUploadFinishWorkaround(bool enable);
    bool HasUploadFinishWorkaround();
    void ForgetUploadFinishForFrame();
}
