#pragma once
// The device callers get when rendering may run behind a render thread.
// Direct (no render thread, or while the calling thread owns the real
// device): every call goes straight to the real device. Serialized: a
// frame's operations are written as commands into an 8 MiB ring that the
// render-thread worker replays; the few that make an object the caller
// holds at once, or read an answer back, run on the render thread while
// the caller waits, so the real device only ever sees calls from the
// thread that owns it. Each such wait is counted (GetRenderThreadWaits).
// Queries the renderers make often are answered from the client's own
// copies. Between BeginRecording and EndRecording the streamed operations
// go into a display list instead.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/RenderThreadWaits.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include <map>
#include <unordered_map>
#include <type_traits>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

struct ClientDeviceTimerQuery;
struct DisplayListContext;
class ThreadedDisplayList;

class GfxDeviceClient : public GfxDevice
{
public:
    enum : unsigned { kRingSize = 8 * 1024 * 1024 };

    GfxDeviceClient(bool threaded, unsigned flags);
    ~GfxDeviceClient() override;

    // Starts the real device through the worker; false when it cannot be
    // made. A render thread runs when threaded and startThread are set.
    bool StartRealDevice(GfxDeviceRenderer renderer, bool startThread, bool flag, const RealGfxDeviceFactory& factory);

    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serialize; }
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    GfxDeviceWorker* GetWorker() const { return m_DeviceWorker; }
    ThreadedStreamBuffer* GetCommandQueue() const { return m_CommandQueue; }
    // Publishes what was written; never waits for the worker.
    void SubmitCommands();
    // The worker's statistics of the last synchronisation.
    void GetLastFrameStats(GfxDeviceStats& out);
    // Tests inject raw stream words through these.
    template<typename T>
    void WriteRecord(const T& value) { m_CommandQueue->WriteValue(value); }
    void WaitForSignal();
    // Commands written so far (refused ones not counted).
    uint64_t GetCommandCount() const { return m_CommandCount; }
    // Every time the caller waited for the render thread to run a command.
    const RenderThreadWaits& GetRenderThreadWaits() const { return m_Waits; }
    void ResetRenderThreadWaits() { m_Waits.Reset(); }
    // Frames presented so far.
    uint32_t GetPresentedFrameCount() const { return m_PresentFrameID; }
    // Surfaces whose tiled-GPU state the client keeps.
    size_t GetTrackedSurfaceCount() const { return m_TileStates.size(); }

    // The dynamic geometry buffer's two commands: a released chunk with its
    // bytes, and a draw of it. False when nothing could be written.
    bool SendDynamicChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology,
                          const DynamicVBOChunkHandle& handle, const void* vertices, const void* indices);
    // A timer-query command for record; GetElapsed's also carries flags and
    // waits when they ask it to. False when nothing could be written.
    bool SendTimerQueryCommand(GfxCommand command, ClientDeviceTimerQuery* record, uint32_t flags = 0);
    // The counts are the draw's, for the frame debugger: the parameters'
    // when given, else the chunk's as it was released.
    void SendDynamicChunkDraw(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                              VertexDeclaration* declaration, const DynamicVBO::DrawParams* params,
                              uint32_t vertexCount, uint32_t indexCount);

    // Default-shaped blend states, every depth state and bias-free raster
    // states come from tables filled at start; the rest are made once each.
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void ReleaseRasterState(const DeviceRasterState* state) override;

    void InvalidateState() override;
    void BeforePluginRender() override {}
    void AfterPluginRender() override {}
    int GetDeviceLevel() const override;
    void SetMaxBufferedFrames(int frames) override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_WorldMatrix; }
    const Matrix4x4f& GetViewMatrix() const override { return m_ViewMatrix; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_ProjectionMatrix; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_DeviceProjectionMatrix; }
    void SetLODFade(float fade) override;
    void SetViewport(const RectT<int>& rect) override;
    RectT<int> GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectT<int>& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
    RectT<int> GetScissorRect() const override { return m_ScissorRect; }
    void SetTextures(ShaderType shaderType, int count, const GfxTextureParam* textures) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    // The sheet travels with a reference of its own: its holders copy it
    // before they change it.
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override;
    void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMaps, TextureColorSpace colorSpace, ShadowSamplingMode shadowSamplingMode) override;
    GpuProgram* CreateGpuProgram(ShaderGpuProgramType programType, const dynamic_array<uint8_t>& source, CreateGpuProgramOutput& output) override;
    void SetShadersMainThread(Prismal::SubProgram** programs, const ShaderPropertySheet* localProps, const ShaderPropertySheet* globalProps) override;
    bool IsShaderActive(ShaderType shaderType) const override;
    void DestroyGpuProgram(const GpuProgram* program) override;
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    // Made once per layout on the render thread, then answered here.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DrawBuffers(GfxBuffer* indexBuf, const VertexStreamSource* vertexStreams, int vertexStreamCount, const DrawBuffersRange* drawRanges, int drawRangeCount, VertexDeclaration* vertexDecl, const ChannelAssigns& channels) override;
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceActions GetSurfaceActions(RenderSurfaceHandle surface) override;
    void SetSurfaceActions(RenderSurfaceHandle surface, RenderSurfaceActions actions) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return RenderSurfaceHandle(m_ActiveDepthSurface); }
    int GetActiveRenderTargetCount() const override { return m_ActiveRenderTargetCount; }
    int GetActiveRenderSurfaceWidth() const override;
    int GetActiveRenderSurfaceHeight() const override;
    RenderSurfaceHandle GetBackBufferColorSurface() override { return RenderSurfaceHandle(m_BackBufferColor); }
    RenderSurfaceHandle GetBackBufferDepthSurface() override { return RenderSurfaceHandle(m_BackBufferDepth); }
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    // The core device's back buffer is the framebuffer of the context it
    // activates, which goes with that context: the client takes the new one.
    void SetActiveContext(void* context) override;
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize, int width, int height, TextureFormat format, int mipCount, uint32_t uploadFlags, TextureUsageMode usageMode, TextureColorSpace colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y, int width, int height, TextureFormat format, TextureColorSpace colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size, TextureFormat format, int mipCount, uint32_t uploadFlags, TextureColorSpace colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth, TextureFormat format, int mipCount, uint32_t uploadFlags) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* srcData, int srcSize, int srcPitch) override;
    // A destroyed surface leaves the tiled-GPU bookkeeping.
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* poses, int boneCount) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    // Compute work with lists or bytes of its own; the handles passed in
    // are cleared here, as the real device clears them.
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    void DestroyComputeConstantBuffers(uint32_t count, ConstantBufferHandle* cbs) override;
    void SetComputeUniform(ComputeProgramHandle program, ComputeShaderParam& param, size_t size, const void* data) override;
    void UpdateComputeConstantBuffers(uint32_t count, ConstantBufferHandle* cbs, uint32_t cbDirty, size_t dataSize, const uint8_t* data, const uint32_t* cbSizes, const uint32_t* cbOffsets, const int* bindPoints) override;
    // Asked of the render thread only once a target may be set.
    // Passed on in order; answered false, as every device of this host
    // answers it.
    bool SetDisplayTarget(uint32_t displayId) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override;
    void UpdateComputeResources(uint32_t texCount, const TextureID* textures, const TextureDimension* texDims, const int* texBindPoints, uint32_t samplerCount, const uint32_t* samplers, uint32_t inBufferCount, const ComputeBufferID* inBuffers, const int* inBufferBindPoints, const ComputeBufferCounter* inBufferCounters, uint32_t outBufferCount, const ComputeBufferID* outBuffers, const TextureID* outTextures, const TextureDimension* outTexDims, const uint32_t* outBindPoints, const ComputeBufferCounter* outCounters) override;
    PresentMode GetPresentMode() override;
    void BeginFrame() override;
    void EndFrame() override;
    // A lost real device: render textures released, the open frame closed
    // while the real device restores itself and opened again when it did.
    bool HandleInvalidState() override;
    void PresentFrame() override { PresentFrame(nullptr); }
    void PresentFrame(const ChannelAssigns* blitChannels) override;
    void SwapDynamicVBOBuffers(uint32_t frameIndex) override;
    void FinishRendering() override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override { return m_Threaded ? m_CurrentCPUFence + 1 : 0; }
    void WaitOnCPUFence(uint32_t fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels) override;
    void ImmediateEnd() override;
    // One level: a second BeginRecording while one is open answers false.
    bool BeginRecording() override;
    bool EndRecording(GfxDisplayList** outDisplayList, const ShaderPropertySheet& globalProperties) override;
    bool IsRecording() const { return m_RecordDepth > 0; }
    void UpdateShadersActive(const bool active[kShaderTypeCount]);
    void SetStencilRefWhenStencilWasSkipped(int stencilRef) override;
    // A list's call: the command with the list, into the current queue;
    // null (writing nothing) once the worker has halted.
    ThreadedStreamBuffer* BeginDisplayListCall(ThreadedDisplayList* list);
    void CallDisplayListImmediately(ThreadedDisplayList* list);
    void BeforeDrawCall() override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveDrawStats() override;
    void RestoreDrawStats() override;
    void SynchronizeStats() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void BeginProfileEvent(const char* name) override;
    void EndProfileEvent() override;
    void InsertCustomMarker(int eventId) override;
    // Frame-debugger events that otherwise only forward to the real device.
    void ResolveColorSurface(RenderSurfaceHandle srcHandle, RenderSurfaceHandle dstHandle) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void DispatchComputeProgram(ComputeProgramHandle program, uint32_t threadGroupsX, uint32_t threadGroupsY, uint32_t threadGroupsZ) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID bufferHandle, uint32_t bufferOffset) override;
    void InsertCustomMarkerCallback(void (*callback)(int), int eventId) override;
    // A dynamic batch is one event; its meshes and its end continue it.
    void BeginDynamicBatching(const ChannelAssigns& shaderChannels, uint32_t channelMask, uint32_t stride, VertexDeclaration* vertexDecl, size_t maxVertices, size_t maxIndices, GfxPrimitiveType topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, GfxTransformVerticesFlags flags) override;
    void EndDynamicBatching(TransformType transformType) override;
    void SkinOnGPU(const VertexStreamSource& sourceMesh, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* poseBuffer, GfxBuffer* destBuffer, int vertexCount, int bonesPerVertex, uint32_t channelMask, bool lastThisFrame) override;
    // What the next pass and draw belong to: the frame debugger's, never
    // the real device's.
    void SetNextShaderInfo(int shaderInstanceID, int passIndex) override;
    void SetNextDrawCallInfo(int rendererInstanceID, int meshInstanceID, int subMeshIndex) override;
    // Queued in order to the render thread's recorder; without a render
    // thread the main thread's recorder needs no command.
    void ProfileControl(GfxProfileControl control, uint32_t param) override;
    void WakeRenderThread() override;
    DynamicVBO* CreateDynamicVBO() override;
    GfxTimerQuery* CreateTimerQuery() override;
    void DeleteTimerQuery(GfxTimerQuery* query) override;
    void BeginTimerQueries() override;
    void EndTimerQueries() override;

#include "Runtime/GfxDevice/threaded/GfxDeviceClientForwards.inc"

private:
    struct StagedWrite
    {
        void* data = nullptr;
        size_t offset = 0;
        size_t size = 0;
    };

    // Long runs of commands without a publishing operation are published in
    // slices, so the ring never fills with bytes the worker cannot see.
    enum : size_t { kSubmitSlice = 1024 * 1024 };
    // How far ahead of its write position the client asks for the ring's
    // lines: the render thread read them last, and a store that waits for
    // its line holds up every store after it.
    enum : unsigned
    {
        kPrefetchAhead = 1024
    };

    // Bytes written into the live ring since its last publication.
    unsigned WrittenSinceSubmit() const
    {
        return m_LiveQueue->GetWrittenPosition() - m_SubmittedAt;
    }
    // A command's checks and bookkeeping, before its id: false (nothing to
    // write) once the worker has halted. Inline: every streamed call starts
    // here.
    [[gnu::always_inline]] bool StartCommand(GfxCommand command)
    {
        if (((m_DeviceWorker != nullptr && m_DeviceWorker->IsHalted()) || WrittenSinceSubmit() > kSubmitSlice) &&
            !PassCommandChecks())
            return false;
        // Folded away where the command is known, as at every draw call.
        if (!GfxCommandKeepsDrawStates(command))
            ForgetStreamedStates();
        m_CommandQueue->PrefetchForWrite(kPrefetchAhead);
        ++m_CommandCount;
        return true;
    }
    // The halt report (false) or the slice's publishing (true).
    bool PassCommandChecks();
    // Writes the id; false (writing nothing) once the worker has halted.
    [[gnu::always_inline]] bool BeginCommand(GfxCommand command)
    {
        if (!StartCommand(command))
            return false;
        m_CommandQueue->WriteValue(int32_t(command));
        return true;
    }
    template<typename T>
    [[gnu::always_inline]] bool WriteCommand(GfxCommand command, const T& args)
    {
        if (!BeginCommand(command))
            return false;
        m_CommandQueue->WriteValue(args);
        return true;
    }
    // A plain command of the table: streamed while serializing, else its
    // call run on the real device here. True when it went into the stream.
    template<GfxCommand id>
    bool StreamOrRun(typename GfxStreamedCommand<id>::Record record = {})
    {
        using Command = GfxStreamedCommand<id>;
        if (!m_Serialize)
        {
            Command::Run(*m_RealDevice, record);
            return false;
        }
        if constexpr (GfxCommandHandsOver(id))
            RefuseReplayWhileRecording();
        if constexpr (std::is_empty_v<typename Command::Record>)
            return BeginCommand(id);
        else
            return WriteCommand(id, record);
    }
    // The draw states last streamed into the live ring while only commands
    // that keep them (GfxCommandKeepsDrawStates) followed: the same state
    // again is left out, as both real devices leave it out themselves. Any
    // other command forgets them, and so does the first draw after one (a
    // draw may make the framebuffer ready, which may clear it with states of
    // its own). Never known while a display list is recorded, whose replay
    // meets other states.
    enum : uintptr_t
    {
        kUnknownState = 1
    };
    struct StreamedStates
    {
        uintptr_t blend = kUnknownState;
        uintptr_t depth = kUnknownState;
        uintptr_t raster = kUnknownState;
        uintptr_t stencil = kUnknownState;
        int stencilRef = 0;
        bool drawn = false;
    };
    void ForgetStreamedStates()
    {
        m_Streamed = StreamedStates();
    }
    // Whether state repeats known (always unknown while recording).
    static bool RepeatsStreamed(uintptr_t known, const void* state)
    {
        return known == uintptr_t(state);
    }
    void WriteArray(const void* data, size_t size, size_t alignment);
    // count records laid out as WriteArray lays them; a single one is
    // copied whole, without a call to memcpy.
    template<typename T>
    void WriteRecords(const T* records, int count)
    {
        if (count == 1)
            m_CommandQueue->WriteValue(*records);
        else
            WriteArray(records, sizeof(T) * size_t(count), alignof(T));
    }
    // Publishes the live ring once enough is waiting there; the drawing
    // operations use it.
    void SubmitSoon();
    void SubmitLiveQueue();
    // Bulk bytes after a command: an address, one inline block, or chunks.
    void WriteBufferData(const void* data, size_t size, bool byAddress);
    // An upload's command and its bytes; a recording that holds one is not
    // replayed. A negative size sends nothing.
    template<typename T>
    void WriteUpload(GfxCommand command, const T& args, const void* data, int size, bool byAddress)
    {
        if (size < 0)
            return;
        RefuseReplayWhileRecording();
        if (WriteCommand(command, args))
            WriteBufferData(data, size_t(size), byAddress);
    }
    void WaitForPendingPresent();
    void ReportHaltOnce();

    // Runs call(realDevice) where the real device lives: here when direct,
    // on the render thread (waiting for it, the wait counted under
    // operation) when serialized.
    template<typename Call>
    void CallRealDevice(const char* operation, RenderThreadWaits::Reason reason, Call&& call) const
    {
        if (m_RealDevice == nullptr)
            return;
        // While recording without a render thread (or owning the real
        // device), calls that cannot be recorded run here and now.
        if (!m_Serialize || (m_RecordDepth > 0 && (!m_Threaded || m_ThreadOwnershipCount > 0)))
        {
            call(*m_RealDevice);
            return;
        }
        struct Context { Call* call; GfxDevice* device; } context{&call, m_RealDevice};
        auto invoke = [](void* data) {
            Context* c = static_cast<Context*>(data);
            (*c->call)(*c->device);
        };
        const_cast<GfxDeviceClient*>(this)->RunOnRenderThread(invoke, &context, operation, reason);
    }
    void RunOnRenderThread(void (*call)(void* context), void* context, const char* operation, RenderThreadWaits::Reason reason);
    // Publishes, waits for the worker's reply and counts the wait.
    void WaitForReply(const char* operation, RenderThreadWaits::Reason reason);
    // A recorded list must not replay a command that hands something over.
    void RefuseReplayWhileRecording();
    // A debug name's command: the object (or texture), then the name.
    void StreamName(GfxCommand command, const void* object, TextureID texture, const char* name);


    // Tiled-GPU bookkeeping for surfaces drawn without a clear or discard.
    enum TileState { kTileClean = 0, kTileCleared = 1, kTileRendered = 2, kTileStored = 3 };
    int& TileStateOf(RenderSurfaceBase* surface) { return m_TileStates[surface]; }
    void ForgetSurface(RenderSurfaceBase* surface);
    void LeaveRenderTargets(const GfxRenderTargetSetup& next);

    dynamic_array<uint8_t> m_ParameterBuffer;
    bool m_ShaderActive[kShaderTypeCount] = {};
    // The frame debugger dropped the immediate-mode draw begun last.
    bool m_ImmediateDropped = false;
    unsigned m_CreationFlags;
    bool m_Threaded;
    bool m_Serialize;
    bool m_HaltReported = false;
    // Whether the real device honours SetInvertProjectionMatrix.
    bool m_DeviceInvertsProjection = true;
    GfxDeviceWorker* m_DeviceWorker = nullptr;
    GfxDevice* m_RealDevice = nullptr;
    // The queue commands go to now: the live ring, or the recording
    // stream while a display list is recorded.
    ThreadedStreamBuffer* m_CommandQueue = nullptr;
    ThreadedStreamBuffer* m_LiveQueue = nullptr;
    DisplayListContext* m_RecordingContext = nullptr;
    int m_RecordDepth = 0;
    bool m_ParentShaderActive[kShaderTypeCount] = {};
    uint64_t m_CommandCount = 0;
    // The live ring's written position at its last publication.
    unsigned m_SubmittedAt = 0;
    StreamedStates m_Streamed;
    // What the render thread keeps of the current queue: the channels of its
    // last draw and its last world matrix. A draw with the same channels
    // leaves them out, a world matrix is sent as the elements that differ.
    // Each is known once it went whole into the queue since the last change
    // of queue or of the render thread's stream (lists, recordings,
    // ownership), which forgets both.
    struct StreamMemory
    {
        bool channelsKnown = false;
        bool worldKnown = false;
        ChannelAssigns channels;
        // Compared even while unknown (the comparison is then ignored).
        Matrix4x4f world = Matrix4x4f::identity;
    };
    void ForgetStreamMemory()
    {
        m_StreamMemory.channelsKnown = m_StreamMemory.worldKnown = false;
    }
    StreamMemory m_StreamMemory;

    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ViewMatrix;
    Matrix4x4f m_ProjectionMatrix;
    Matrix4x4f m_DeviceProjectionMatrix;
    mutable Matrix4x4f m_WorldViewMatrix;
    mutable int m_TransformDirtyFlags = 7;
    RectT<int> m_Viewport;
    RectT<int> m_ScissorRect;
    int m_ScissorState = -1;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;

    RenderSurfaceBase* m_ActiveColorSurfaces[GfxRenderTargetSetup::kMaxColorSurfaces] = {};
    RenderSurfaceBase* m_ActiveDepthSurface = nullptr;
    int m_ActiveRenderTargetCount = 0;
    std::map<RenderSurfaceBase*, int> m_TileStates;
    // With the render thread, the actions the game thread gave surfaces and
    // no binding has taken yet (the real surfaces get them in the stream).
    std::map<RenderSurfaceBase*, RenderSurfaceActions> m_SurfaceActions;
    std::map<GfxBuffer*, StagedWrite> m_StagedWrites;
    std::map<GfxBuffer*, size_t> m_BufferSizes;
    std::map<VertexChannelsInfo, VertexDeclaration*> m_VertexDeclarations;
    RenderThreadWaits m_Waits;
    bool m_RandomWriteTargetsSet = false;

    void MakeFastStates();

    enum { kFastBlendStates = 16, kDepthFunctions = 9, kFastRasterStates = 3 };
    const DeviceBlendState* m_FastBlendStates[kFastBlendStates] = {};
    const DeviceDepthState* m_FastDepthStates[2 * kDepthFunctions] = {};
    const DeviceRasterState* m_FastRasterStates[kFastRasterStates] = {};
    std::map<GfxBlendState, const DeviceBlendState*> m_BlendStates;
    std::map<GfxStencilState, const DeviceStencilState*> m_StencilStates;
    // The real device's raster states with this client's count of holders;
    // the real one is released when the last goes (fast states never are).
    struct HeldRasterState
    {
        const DeviceRasterState* real;
        uint32_t holds;
    };
    std::map<GfxRasterState, HeldRasterState> m_RasterStates;
    std::unordered_map<const DeviceRasterState*, GfxRasterState> m_RasterStateDescriptions;
    // Released while a list is recorded: the release must not go into it.
    dynamic_array<const DeviceRasterState*> m_RasterReleasesAfterRecording{kMemGfxThread};
    void ReleaseOnRealDevice(const DeviceRasterState* state);

    int m_ThreadOwnershipCount = 0;
    uint32_t m_CurrentCPUFence = 0;
    uint32_t m_PresentFrameID = 0;
    bool m_PresentPending = false;
};

#pragma GCC diagnostic pop

// What runs once a client finds its render thread halted; the default
// reports a fatal error and ends the player with exit status 1.
typedef void (*GfxDeviceHaltHandler)();
GfxDeviceHaltHandler SetGfxDeviceHaltHandler(GfxDeviceHaltHandler handler);

// Start-up's client creation: flag 4 gives the real device itself, flag 1
// a render thread (unless flag 16), flag 2 goes to the real device's
// creation. Null when the real device cannot be made.
GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, unsigned flags, const RealGfxDeviceFactory& factory);
