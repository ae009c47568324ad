#pragma once
// The one graphics device every renderer calls. The virtual operations keep
// a fixed order: the client device, the render-thread worker and every back
// end implement the same table. Operations marked "= 0" have no base body.
// Keep each virtual declaration on one line: the recording device's
// overrides are generated from them (scripts/gen-recording-device.py), and
// so is the override list the null, legacy GL and GL core devices share
// (scripts/gen-device-overrides.py).
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevicePresence.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class ComputeShaderCB;
class ComputeShaderKernel;
class ComputeShaderParam;
class CreateGpuProgramOutput;
class DrawImmediate;
class DynamicVBO;
class GeometryJobTasks;
class GfxDisplayList;
class GfxTimerQuery;
class GPUSkinPoseBuffer;
class GpuProgram;
class GpuProgramParameters;
class ImageReference;
class ShaderPropertySheet;
class SharedMeshData;
class SharedTextureData;
class VertexDeclaration;
struct DynamicVBOChunkHandle;
struct GeometryJobData;
struct GeometryJobInstruction;
struct VertexBufferData;
namespace Prismal { class SubProgram; }

// The argument header of an asynchronous device command; the client device
// defines it.
struct GfxDeviceAsyncCommand
{
    struct Arg;
};

typedef void (*GeometryJobFunc)(GeometryJobData* data);
typedef void (*GfxAsyncCommandFunc)(void* data);

// The base defaults ignore most of their arguments; the names document the
// table.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

class GfxThreadableDevice;

class GfxDevice
{
public:
    // The GL back end answers kPresentBeforeUpdate.
    enum PresentMode
    {
        kPresentBeforeUpdate = 0,
        kPresentAfterDraw = 1,
    };

    typedef void (*PlainCallback)();
    static CallbackArray<PlainCallback> InitializeGfxDeviceResourcesCallbacks;
    static CallbackArray<PlainCallback> CleanupGfxDeviceResourcesCallbacks;
    static CallbackArray<PlainCallback> ResetGfxDeviceDynamicResourcesCallbacks;

    GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    virtual ~GfxDevice();
    virtual void InvalidateState();
    virtual void BeforePluginRender();
    virtual void AfterPluginRender();
    virtual int GetDeviceLevel() const { return 0; }
    virtual void SetMaxBufferedFrames(int frames) { m_MaxBufferedFrames = frames; }
    virtual void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool enable);
    virtual void RenderTargetBarrier() {}
    virtual const DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual const DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual const DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual const DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    // Lets go of one CreateRasterState result: the state is freed once every
    // creation of it was released (states nobody releases live on).
    virtual void ReleaseRasterState(const DeviceRasterState* state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetStencilRefWhenStencilWasSkipped(int stencilRef) { m_StencilRefWhenSkipped = stencilRef; }
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetForceCullMode(CullMode mode) = 0;
    virtual void SetWireframe(bool wire) = 0;
    virtual bool GetWireframe() const = 0;
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual const Matrix4x4f& GetWorldViewMatrix() const = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool openGLStyleDepth, bool invertY) const;
    virtual void SetLODFade(float fade);
    virtual void SetBackfaceMode(bool backface) = 0;
    virtual void SetViewport(const RectT<int>& rect) = 0;
    virtual RectT<int> GetViewport() const = 0;
    virtual void SetScissorRect(const RectT<int>& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectT<int> GetScissorRect() const = 0;
    virtual void SetTextures(ShaderType shaderType, int count, const GfxTextureParam* textures) = 0;
    virtual void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMaps, TextureColorSpace colorSpace, ShadowSamplingMode shadowSamplingMode) = 0;
    virtual void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) = 0;
    virtual void SetShaderPropertiesShared(const ShaderPropertySheet& properties);
    virtual GpuProgram* CreateGpuProgram(ShaderGpuProgramType programType, const dynamic_array<uint8_t>& source, CreateGpuProgramOutput& output);
    virtual void SetShadersMainThread(Prismal::SubProgram** programs, const ShaderPropertySheet* localProps, const ShaderPropertySheet* globalProps) = 0;
    // Null unless the device may sit behind a render thread; cheaper per pass than a cast.
    GfxThreadableDevice* AsThreadable() const { return m_Threadable; }
    virtual bool IsShaderActive(ShaderType shaderType) const = 0;
    // A hull or domain shader is bound; draws pick their sub-mesh ranges by it.
    bool IsTessellationActive() const { return IsShaderActive(kShaderHull) || IsShaderActive(kShaderDomain); }
    virtual void DestroySubProgram(Prismal::SubProgram* subProgram) = 0;
    virtual void DestroyGpuProgram(const GpuProgram* program);
    virtual void SetConstantBufferInfo(int id, int size) {}
    virtual GfxBuffer* CreateIndexBuffer() { return nullptr; }
    virtual GfxBuffer* CreateVertexBuffer() { return nullptr; }
    virtual void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data, uint32_t flags) {}
    virtual void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) { return nullptr; }
    virtual void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) {}
    virtual void DeleteBuffer(GfxBuffer* buffer) {}
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) { return nullptr; }
    virtual void DrawBuffers(GfxBuffer* indexBuf, const VertexStreamSource* vertexStreams, int vertexStreamCount, const DrawBuffersRange* drawRanges, int drawRangeCount, VertexDeclaration* vertexDecl, const ChannelAssigns& channels) {}
    virtual void ScheduleGeometryJobsInternal(GeometryJobFunc jobFunc, const GeometryJobInstruction* instructions, uint32_t instructionCount);
    virtual void ScheduleDynamicVBOGeometryJobsInternal(GeometryJobFunc jobFunc, GeometryJobInstruction* instructions, uint32_t instructionCount, GfxPrimitiveType topology, DynamicVBOChunkHandle* handles);
    virtual void PutGeometryJobFence(UniqueSmallID fence);
    virtual void EndGeometryJobFrame();
    virtual void AddStaticBatchStats(uint32_t triangles, uint32_t vertices, uint32_t meshes) { m_Stats.AddStaticBatchStats(triangles, vertices, meshes); }
    virtual void BeginDynamicBatching(const ChannelAssigns& shaderChannels, uint32_t channelMask, uint32_t stride, VertexDeclaration* vertexDecl, size_t maxVertices, size_t maxIndices, GfxPrimitiveType topology);
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, GfxTransformVerticesFlags flags);
    virtual void EndDynamicBatching(TransformType transformType);
    virtual void AddBatchingStats(int triangles, int vertices, int meshes) { m_Stats.AddBatchingStats(triangles, vertices, meshes); }
    virtual void AddSetPassStat() { m_Stats.AddSetPassStat(); }
    // Drops the device's reference on a mesh's data through the installed releaser.
    virtual void ReleaseSharedMeshData(SharedMeshData* data);
    // Drops the device's reference on a pixel block through the installed releaser.
    virtual void ReleaseSharedTextureData(SharedTextureData* data);
    virtual void ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::Arg* header) {}
    virtual GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() { return nullptr; }
    virtual void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) {}
    virtual void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* poses, int boneCount) {}
    virtual void SkinOnGPU(const VertexStreamSource& sourceMesh, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* poseBuffer, GfxBuffer* destBuffer, int vertexCount, int bonesPerVertex, uint32_t channelMask, bool lastThisFrame) {}
    virtual void SetRenderTargets(const GfxRenderTargetSetup& setup) = 0;
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID textureID, int width, int height, int samples, int depth, TextureDimension dim, RenderTextureFormat format, uint32_t createFlags);
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples, TextureDimension dim, DepthBufferFormat depthFormat, uint32_t createFlags);
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface);
    virtual void ResolveColorSurface(RenderSurfaceHandle srcHandle, RenderSurfaceHandle dstHandle) = 0;
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle) {}
    virtual void DiscardContents(RenderSurfaceHandle& surface) = 0;
    // The actions a surface keeps for its next binding. A client with a
    // render thread answers from its own record and streams the change to
    // the real device, whose surfaces only its own thread writes.
    virtual RenderSurfaceActions GetSurfaceActions(RenderSurfaceHandle surface);
    virtual void SetSurfaceActions(RenderSurfaceHandle surface, RenderSurfaceActions actions);
    virtual void IgnoreNextUnresolveOnCurrentRenderTarget() {}
    virtual void IgnoreNextUnresolveOnRS(RenderSurfaceHandle surface) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual int GetActiveRenderTargetCount() const = 0;
    virtual int GetActiveRenderSurfaceWidth() const;
    virtual int GetActiveRenderSurfaceHeight() const;
    virtual RenderSurfaceHandle GetBackBufferColorSurface() { return RenderSurfaceHandle(m_BackBufferColor); }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() { return RenderSurfaceHandle(m_BackBufferDepth); }
    virtual void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    virtual size_t RenderSurfaceStructMemorySize(bool colorSurface) = 0;
    virtual RenderSurfaceBase* AllocRenderSurface(bool colorSurface);
    virtual void DeallocRenderSurface(RenderSurfaceBase* surface);
    virtual bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) = 0;
    virtual bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) = 0;
    virtual void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) = 0;
    virtual void CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src);
    virtual bool IsRenderTargetConfigValid(uint32_t width, uint32_t height, RenderTextureFormat colorFormat, DepthBufferFormat depthFormat);
    virtual void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepFlags) = 0;
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID texture) {}
    virtual void RegisterNativeTexture(TextureID texture, intptr_t nativeTex, TextureDimension dim);
    virtual void UnregisterNativeTexture(TextureID texture);
    virtual void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize, int width, int height, TextureFormat format, int mipCount, uint32_t uploadFlags, TextureUsageMode usageMode, TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y, int width, int height, TextureFormat format, TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size, TextureFormat format, int mipCount, uint32_t uploadFlags, TextureColorSpace colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth, TextureFormat format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    virtual SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format, int mipCount, TextureColorSpace colorSpace) { return SparseTextureInfo(); }
    virtual void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* srcData, int srcSize, int srcPitch) {}
    virtual PresentMode GetPresentMode() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual void PresentFrame(const ChannelAssigns* blitChannels) { PresentFrame(); }
    virtual void SwapDynamicVBOBuffers(uint32_t frameIndex);
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState() { return true; }
    virtual void ResetDynamicResources() {}
    virtual void FinishRendering() = 0;
    virtual uint32_t InsertCPUFence() { return 0; }
    virtual uint32_t GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(uint32_t fence) {}
    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}
    virtual void ImmediateShape(float x, float y, float z, float size, ImmediateShapeType shape);
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int unit, float x, float y, float z);
    virtual void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels);
    virtual void ImmediateEnd();
    virtual bool BeginRecording() { return false; }
    virtual bool EndRecording(GfxDisplayList** outDisplayList, const ShaderPropertySheet& globalProperties) { return false; }
    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    virtual bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) = 0;
    virtual void BeforeDrawCall() = 0;
    virtual void AfterDrawCall() {}
    virtual void SetActiveContext(void* context) {}
    virtual void ResetFrameStats() { m_Stats.ResetFrame(); }
    virtual void BeginFrameStats() { m_Stats.BeginFrameStats(); }
    virtual void EndFrameStats() { m_Stats.EndClientFrameStats(); }
    virtual void SaveDrawStats();
    virtual void RestoreDrawStats();
    virtual void SynchronizeStats() {}
    virtual void SetGlobalDepthBias(float bias, float slopeBias);
    virtual void BeginProfileEvent(const char* name) {}
    virtual void EndProfileEvent() {}
    virtual void ProfileControl(GfxProfileControl control, uint32_t param) {}
    virtual GfxTimerQuery* CreateTimerQuery() = 0;
    virtual void DeleteTimerQuery(GfxTimerQuery* query) = 0;
    virtual void BeginTimerQueries() = 0;
    virtual void EndTimerQueries() = 0;
    virtual bool TimerQueriesIsActive() { return false; }
    virtual void SetTextureName(TextureID texture, const char* name) {}
    virtual void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) {}
    virtual void SetBufferName(GfxBuffer* buffer, const char* name) {}
    virtual void SetGpuProgramName(GpuProgram* program, const char* name) {}
    virtual void SetNextShaderInfo(int shaderInstanceID, int passIndex) {}
    virtual void SetNextDrawCallInfo(int rendererInstanceID, int meshInstanceID, int subMeshIndex) {}
    virtual void BeginGameViewRenderingOffscreen() {}
    virtual void EndGameViewRenderingOffscreen() {}
    virtual void BeginGameViewRendering() {}
    virtual void EndGameViewRendering() {}
    virtual void UnbindObjects() {}
    virtual void WakeRenderThread() {}
    virtual RenderTextureFormat GetDefaultRTFormat() const { return kRTFormatARGB32; }
    virtual RenderTextureFormat GetDefaultHDRRTFormat() const { return kRTFormatARGBHalf; }
    virtual void* GetNativeGfxDevice() { return nullptr; }
    virtual intptr_t GetNativeTexturePointer(TextureID texture) { return 0; }
    virtual void InsertCustomMarker(int eventId);
    virtual void InsertCustomMarkerCallback(void (*callback)(int), int eventId);
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID buffer) {}
    virtual void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size) {}
    virtual void GetComputeBufferData(ComputeBufferID buffer, void* dest, size_t destSize) {}
    virtual void CopyComputeBufferCount(ComputeBufferID srcBuffer, ComputeBufferID dstBuffer, uint32_t dstOffset) {}
    virtual void SetRandomWriteTargetTexture(int index, TextureID texture) {}
    virtual void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) {}
    virtual void ClearRandomWriteTargets() {}
    virtual bool HasActiveRandomWriteTarget() const { return false; }
    virtual ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t codeSize) { return ComputeProgramHandle(); }
    virtual void DestroyComputeProgram(ComputeProgramHandle& program) {}
    virtual void ResolveComputeProgramResources(ComputeProgramHandle program, ComputeShaderKernel& kernel, std::vector<ComputeShaderCB>& constantBuffers, std::vector<ComputeShaderParam>& uniforms, bool preResolved) {}
    virtual void CreateComputeConstantBuffers(uint32_t count, const uint32_t* sizes, ConstantBufferHandle* outCBs) {}
    virtual void DestroyComputeConstantBuffers(uint32_t count, ConstantBufferHandle* cbs) {}
    virtual void CreateComputeBuffer(ComputeBufferID buffer, size_t count, size_t stride, uint32_t flags) {}
    virtual void DestroyComputeBuffer(ComputeBufferID buffer) {}
    virtual void SetComputeUniform(ComputeProgramHandle program, ComputeShaderParam& param, size_t size, const void* data) {}
    virtual void UpdateComputeConstantBuffers(uint32_t count, ConstantBufferHandle* cbs, uint32_t cbDirty, size_t dataSize, const uint8_t* data, const uint32_t* cbSizes, const uint32_t* cbOffsets, const int* bindPoints) {}
    virtual void UpdateComputeResources(uint32_t texCount, const TextureID* textures, const TextureDimension* texDims, const int* texBindPoints, uint32_t samplerCount, const uint32_t* samplers, uint32_t inBufferCount, const ComputeBufferID* inBuffers, const int* inBufferBindPoints, const ComputeBufferCounter* inBufferCounters, uint32_t outBufferCount, const ComputeBufferID* outBuffers, const TextureID* outTextures, const TextureDimension* outTexDims, const uint32_t* outBindPoints, const ComputeBufferCounter* outCounters) {}
    virtual void SetComputeProgram(ComputeProgramHandle program) {}
    virtual void DispatchComputeProgram(ComputeProgramHandle program, uint32_t threadGroupsX, uint32_t threadGroupsY, uint32_t threadGroupsZ) {}
    virtual void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) {}
    virtual void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID bufferHandle, uint32_t bufferOffset) {}
    virtual void SetStereoTarget(StereoscopicEye eye) {}
    // Run the published VR device's render-thread steps on the thread that
    // runs this device's commands.
    virtual void BeginFrameVR(uint32_t frame);
    virtual void EndFrameVR(uint32_t frame);
    virtual void EndEyeVR(uint32_t eye);
    virtual int GetMultiGPUCount() { return 1; }
    virtual int GetCurrentGPU() { return 0; }
    virtual bool ActivateDisplay(uint32_t displayId) { return false; }
    virtual bool SetDisplayTarget(uint32_t displayId) { return false; }
    virtual void AsyncResourceUpload(int timeSliceMS, int bufferSizeMB);
    virtual void SyncAsyncResourceUpload(TextureID texture, AsyncFence fence, int bufferSizeMB);
    virtual void CopyContextDataFrom(const GfxDevice* other);
    virtual void ExecuteAsync(GfxAsyncCommandFunc func, GfxDeviceAsyncCommand::Arg* arg, JobFence& fence);
    virtual DynamicVBO* CreateDynamicVBO() = 0;

    // Plain accessors of the state every device keeps.
    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    // A set-up that binds the surface takes its actions, once.
    RenderSurfaceActions TakeSurfaceActions(RenderSurfaceHandle surface)
    {
        const RenderSurfaceActions actions = GetSurfaceActions(surface);
        SetSurfaceActions(surface, RenderSurfaceActions());
        return actions;
    }
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    // Whether InvalidateState puts the transform built-ins back to identity
    // (the legacy device's, with its fixed-function matrices).
    bool InvalidateResetsTransforms() const { return m_InvalidateResetsTransforms; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    int GetStencilRefWhenStencilWasSkipped() const { return m_StencilRefWhenSkipped; }
    float GetGlobalDepthBias() const { return m_GlobalDepthBias; }
    float GetGlobalSlopeDepthBias() const { return m_GlobalSlopeDepthBias; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    GfxDeviceStats& GetSavedStats() { return m_SavedStats; }
    // The device's dynamic geometry buffer, made on first use.
    DynamicVBO& GetDynamicVBO();
    // The window's offset of the drawn area; 0 until windows place it.
    void GetViewportOffset(int& x, int& y) const { x = y = 0; }

    // A stream for shader channels a mesh lacks: kind 1 feeds normals and
    // tangents, kind 0 everything else (opaque white, zeros). Stride 8.
    VertexStreamSource GetDefaultVertexBuffer(int kind, int vertexCount);
    // Converts a rectangle between bottom-up and top-down rows of a target.
    static void FlipRectForViewport(RectT<int>& rect, int targetHeight);
    static int GetMaxStaticBatchIndices() { return 32000; }
    // A new record of the same kind holding a copy of src.
    RenderSurfaceBase* CloneRenderSurface(const RenderSurfaceBase* src);
    // After a lost context: flags of GfxDeviceReloadFlags.
    void CommonReloadResources(uint32_t flags);

    // Live buffers, one list per target; Create*/DeleteBuffer of the back
    // ends report to these.
    void OnCreateBuffer(GfxBuffer* buffer);
    void OnDeleteBuffer(GfxBuffer* buffer);
    int GetTotalBufferCount() const;
    int GetBufferCount(GfxBufferLabel label, GfxBufferTarget target) const;
    uint64_t GetTotalBufferBytes() const;
    uint64_t GetBufferBytes(GfxBufferLabel label, GfxBufferTarget target) const;

    // Fence ids of geometry-job groups: renderers create them here.
    UniqueIDGenerator& GetGeometryJobIDGenerator() { return m_GeometryJobIDs; }
    GeometryJobTasks& GetGeometryJobTasks() { return *m_GeometryJobTasks; }

    // The first identifier handed out is one above this.
    enum { kTextureIDGeneratorStart = 10 };
    // Puts the texture identifier counter back to its start; forked test
    // children only.
    static void ResetTextureIDGeneratorForTests();

protected:
    // Back ends call it first in their destructors: the shared buffers are
    // deleted through their own DeleteBuffer.
    void CleanupSharedBuffers();
    // The view, projection and view-projection built-ins as every device
    // writes them, the client too: shaders read the current device's.
    void WriteViewBuiltins(const Matrix4x4f& view);
    void WriteProjectionBuiltin(const Matrix4x4f& projection);
    // All three back to identity.
    void ResetTransformBuiltins();

    GfxDeviceRenderer m_Renderer = kGfxRendererNull;
    bool m_InsideFrame = false;
    bool m_InvertProjectionMatrix = false;
    bool m_InvalidateResetsTransforms = false;
    bool m_UserBackfaceMode = false;
    CullMode m_ForcedCullMode = kCullUnknown;
    int m_MaxBufferedFrames = 1;
    int m_StencilRefWhenSkipped = 0;
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeDepthBias = 0.0f;
    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    RenderSurfaceBase* m_BackBufferColor = nullptr;
    RenderSurfaceBase* m_BackBufferDepth = nullptr;
    DynamicVBO* m_DynamicVBO = nullptr;
    GfxBuffer* m_DefaultVertexBuffers[2] = {nullptr, nullptr};
    GfxBuffer* m_LiveBuffers[2] = {nullptr, nullptr};
    DrawImmediate* m_DrawImmediate = nullptr;
    UniqueIDGenerator m_GeometryJobIDs;
    GeometryJobTasks* m_GeometryJobTasks = nullptr;
    GfxThreadableDevice* m_Threadable = nullptr;

    // The dynamic batch being filled; open only while its chunk is held.
    struct DynamicBatchState
    {
        ChannelAssigns channels;
        uint32_t channelMask = 0;
        uint32_t stride = 0;
        uint32_t maxVertices = 0;
        uint32_t maxIndices = 0;
        GfxPrimitiveType topology = kPrimitiveTriangles;
        VertexDeclaration* declaration = nullptr;
        DynamicVBOChunkHandle* chunk = nullptr;
        uint8_t* vertexWrite = nullptr;
        uint16_t* indexWrite = nullptr;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        uint32_t meshCount = 0;
        int64_t startTicks = 0;
        bool open = false;
    } m_DynamicBatch;
};

// A device that may sit behind a render thread: every real back end.
class GfxThreadableDevice : public GfxDevice
{
public:
    void SetShadersMainThread(Prismal::SubProgram** programs, const ShaderPropertySheet* localProps, const ShaderPropertySheet* globalProps) override;
    GfxThreadableDevice() { m_Threadable = this; }
    virtual void OnDeviceCreated(bool onRenderThread) {}
    virtual void SetShadersThreadable(GpuProgram** programs, const GpuProgramParameters** params, const uint8_t* const* paramsBuffer) {}
};

#pragma GCC diagnostic pop

// Process-wide accessors; none of them locks.
bool IsGfxDevice();
GfxDevice* GetGfxDevice();
GfxDevice* GetMainThreadGfxDevice();
GfxDevice* GetUncheckedGfxDevice();
inline GfxDevice* GetGfxDevicePtr() { return GetUncheckedGfxDevice(); }
void SetGfxDevice(GfxDevice* device);
// The texture library installs how a pixel block is released (a library up);
// absent, the device releases nothing.
typedef void (*SharedTextureDataReleaser)(SharedTextureData* data);
extern HookSlot<SharedTextureDataReleaser> gSharedTextureDataReleaserHook;
// The mesh library installs how mesh data is released, the same way.
typedef void (*SharedMeshDataReleaser)(SharedMeshData* data);
extern HookSlot<SharedMeshDataReleaser> gSharedMeshDataReleaserHook;
// Destroys the current device (if any) and frees what belongs to it.
void DestroyGfxDevice();
GfxDevice* GetRealGfxDevice();
GfxDevice* GetUncheckedRealGfxDevice();
void SetRealGfxDevice(GfxDevice* device);
void SetRealGfxDeviceThreadOwnership();
bool IsRealGfxDeviceThreadOwner();
void DestroyRealGfxDevice();
void SetGfxThreadingMode(GfxThreadingMode mode);
GfxThreadingMode GetGfxThreadingMode();

// Changes whenever the current device does (installed, replaced, destroyed)
// and when a device reloads after losing its context: what was recorded for
// replay on a device holds only while the generation it was recorded under
// does. One load, cheap enough for every pass set-up.
extern std::atomic<uint32_t> gGfxDeviceGeneration;
inline uint32_t GetGfxDeviceGeneration()
{
    return gGfxDeviceGeneration.load(std::memory_order_relaxed);
}
void NextGfxDeviceGeneration();

// Installs a device made elsewhere without taking it over; null clears the
// pointer. The previous device is destroyed only when start-up made it.
void SetGfxDeviceForTests(GfxDevice* device);
// Installs device as the current one (and, when given, real as the real
// device owned by the calling thread) for its lifetime, then puts back
// exactly what was there, destroying nothing.
class ScopedGfxDeviceForTests
{
public:
    explicit ScopedGfxDeviceForTests(GfxDevice* device, GfxDevice* real = nullptr);
    ~ScopedGfxDeviceForTests();
    ScopedGfxDeviceForTests(const ScopedGfxDeviceForTests&) = delete;
    ScopedGfxDeviceForTests& operator=(const ScopedGfxDeviceForTests&) = delete;

private:
    GfxDevice* m_Current;
    GfxDevice* m_Real;
    bool m_Owned;
    ThreadId m_Owner;
    GfxThreadingMode m_Mode;
};
// The device's batch flag, before it is created.
void SetGraphicsBatchMode(bool batchMode);
bool GetGraphicsBatchMode();

// Frees, when the current device is destroyed, what the texture-ID and
// render-texture maps hold; their owners install them.
struct GfxDeviceDestroyHooks
{
    void (*cleanupTextureIDMap)() = nullptr;
    void (*cleanupRenderTextureMap)() = nullptr;
};
extern HookSlot<GfxDeviceDestroyHooks> gGfxDeviceDestroyHooks;
