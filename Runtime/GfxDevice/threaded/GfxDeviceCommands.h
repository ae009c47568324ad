#pragma once
// The render-thread command stream: command ids and the argument records
// that follow them. Writer and reader share these definitions and copy each
// record whole with sizeof, so both sides consume the same block sequence.
// Records holding pointers are 8-aligned in the stream (alignof).
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/VertexBufferData.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Shaders/ComputeShaderRecords.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <array>
#include <cstdint>

class CreateGpuProgramOutput;
struct ClientDeviceTimerQuery;
class GpuProgram;
class GpuProgramParameters;
struct GPUSkinPoseBuffer;
struct SharedMeshData;
struct SharedTextureData;

// The plain commands: X(name, id, record, call). The render thread reads the
// record into `r` (nothing for NoRecord) and runs `call` on the real device
// `device`; the client streams the same record, or runs the same call itself
// when direct. A new plain command is one row here; the id is its wire value.
// Ids above 10200 are this engine's own, for operations of its device
// interface that have no command of the stream's range.
#define GFX_STREAMED_COMMANDS(X) \
    X(InvalidateState, 10001, gfxcmd::NoRecord, device.InvalidateState()) \
    X(SetMaxBufferedFrames, 10003, int32_t, device.SetMaxBufferedFrames(r)) \
    X(Clear, 10004, gfxcmd::Clear, device.Clear(r.flags, r.color, r.depth, r.stencil)) \
    X(SetUserBackfaceMode, 10005, uint32_t, device.SetUserBackfaceMode((r & 0xFF) != 0)) \
    X(SetForceCullMode, 10006, CullMode, device.SetForceCullMode(r)) \
    X(SetInvertProjectionMatrix, 10007, uint32_t, device.SetInvertProjectionMatrix((r & 0xFF) != 0)) \
    X(RenderTargetBarrier, 10008, gfxcmd::NoRecord, device.RenderTargetBarrier()) \
    X(SetSRGBWrite, 10017, uint32_t, device.SetSRGBWrite((r & 0xFF) != 0)) \
    X(SetLODFade, 10021, float, device.SetLODFade(r)) \
    X(SetBackfaceMode, 10022, uint32_t, device.SetBackfaceMode((r & 0xFF) != 0)) \
    X(SetViewport, 10023, RectT<int>, device.SetViewport(r)) \
    X(SetScissorRect, 10024, RectT<int>, device.SetScissorRect(r)) \
    X(DisableScissor, 10025, gfxcmd::NoRecord, device.DisableScissor()) \
    X(SetTextureParams, 10027, gfxcmd::TextureParams, device.SetTextureParams(r.texture, r.dimension, r.filter, r.wrap, r.anisoLevel, r.mipBias, r.hasMipMaps != 0, r.colorSpace, r.shadowSamplingMode)) \
    X(SetConstantBufferInfo, 10033, gfxcmd::ConstantBufferInfo, device.SetConstantBufferInfo(r.id, r.size)) \
    X(AddStaticBatchStats, 10039, gfxcmd::StaticBatchStats, device.AddStaticBatchStats(r.triangles, r.vertices, r.meshes)) \
    X(AddBatchingStats, 10042, gfxcmd::BatchingStats, device.AddBatchingStats(r.triangles, r.vertices, r.meshes)) \
    X(AddSetPassStat, 10043, gfxcmd::NoRecord, device.AddSetPassStat()) \
    X(DiscardContents, 10054, RenderSurfaceHandle, device.DiscardContents(r)) \
    X(DeleteTexture, 10065, TextureID, device.DeleteTexture(r)) \
    X(BeginFrame, 10068, gfxcmd::NoRecord, device.BeginFrame()) \
    X(EndFrame, 10069, gfxcmd::NoRecord, device.EndFrame()) \
    X(ImmediateVertex, 10074, gfxcmd::ImmediateFloats, device.ImmediateVertex(r.x, r.y, r.z)) \
    X(ImmediateNormal, 10075, gfxcmd::ImmediateFloats, device.ImmediateNormal(r.x, r.y, r.z)) \
    X(ImmediateColor, 10076, gfxcmd::ImmediateColor, device.ImmediateColor(r.r, r.g, r.b, r.a)) \
    X(ImmediateTexCoordAll, 10077, gfxcmd::ImmediateFloats, device.ImmediateTexCoordAll(r.x, r.y, r.z)) \
    X(ImmediateTexCoord, 10078, gfxcmd::ImmediateTexCoord, device.ImmediateTexCoord(r.unit, r.x, r.y, r.z)) \
    X(ImmediateEnd, 10080, gfxcmd::NoRecord, device.ImmediateEnd()) \
    X(ResetFrameStats, 10085, gfxcmd::NoRecord, device.ResetFrameStats()) \
    X(SaveDrawStats, 10088, gfxcmd::NoRecord, device.SaveDrawStats()) \
    X(RestoreDrawStats, 10089, gfxcmd::NoRecord, device.RestoreDrawStats()) \
    X(SetGlobalDepthBias, 10091, gfxcmd::DepthBias, device.SetGlobalDepthBias(r.bias, r.slopeBias)) \
    X(SetWireframe, 10093, uint32_t, device.SetWireframe((r & 0xFF) != 0)) \
    X(DeleteBuffer, 10097, GfxBuffer*, device.DeleteBuffer(r)) \
    X(BeginProfileEvent, 10118, const char*, device.BeginProfileEvent(r)) \
    X(EndProfileEvent, 10119, gfxcmd::NoRecord, device.EndProfileEvent()) \
    X(EndTimerQueries, 10122, gfxcmd::NoRecord, device.EndTimerQueries()) \
    X(InsertCustomMarker, 10127, int32_t, device.InsertCustomMarker(r)) \
    X(DestroyGpuProgram, 10149, const GpuProgram*, device.DestroyGpuProgram(r)) \
    X(ReleaseSharedMeshData, 10044, SharedMeshData*, device.ReleaseSharedMeshData(r)) \
    X(ReleaseSharedTextureData, 10045, SharedTextureData*, device.ReleaseSharedTextureData(r)) \
    X(ReleaseAsyncCommandHeader, 10046, GfxDeviceAsyncCommand::Arg*, device.ReleaseAsyncCommandHeader(r)) \
    X(DeleteGPUSkinPoseBuffer, 10048, GPUSkinPoseBuffer*, device.DeleteGPUSkinPoseBuffer(r)) \
    X(DestroyRenderSurfacePlatform, 10053, RenderSurfaceBase*, device.DestroyRenderSurfacePlatform(r)) \
    X(ResolveColorSurface, 10056, gfxcmd::SurfacePair, device.ResolveColorSurface(r.first, r.second)) \
    X(ResolveDepthIntoTexture, 10057, gfxcmd::SurfacePair, device.ResolveDepthIntoTexture(r.first, r.second)) \
    X(SetSurfaceFlags, 10058, gfxcmd::SurfaceFlags, device.SetSurfaceFlags(r.surface, r.flags, r.keepFlags)) \
    X(RegisterNativeTexture, 10059, gfxcmd::NativeTexture, device.RegisterNativeTexture(r.texture, r.native, r.dimension)) \
    X(UnregisterNativeTexture, 10060, TextureID, device.UnregisterNativeTexture(r)) \
    X(GrabIntoRenderTexture, 10083, gfxcmd::GrabIntoRenderTexture, device.GrabIntoRenderTexture(r.color, r.depth, r.x, r.y, r.width, r.height)) \
    X(CopyRenderSurfaceDesc, 10114, gfxcmd::SurfaceDescCopy, device.CopyRenderSurfaceDesc(r.destination, r.source)) \
    X(DeallocRenderSurface, 10115, RenderSurfaceBase*, device.DeallocRenderSurface(r)) \
    X(InsertCustomMarkerCallback, 10128, gfxcmd::MarkerCallback, device.InsertCustomMarkerCallback(r.callback, r.eventId)) \
    X(CopyComputeBufferCount, 10131, gfxcmd::ComputeBufferCount, device.CopyComputeBufferCount(r.source, r.destination, r.offset)) \
    X(SetRandomWriteTargetTexture, 10132, gfxcmd::RandomWriteTexture, device.SetRandomWriteTargetTexture(r.index, r.texture)) \
    X(SetRandomWriteTargetBuffer, 10133, gfxcmd::RandomWriteBuffer, device.SetRandomWriteTargetBuffer(r.index, r.buffer)) \
    X(ClearRandomWriteTargets, 10134, gfxcmd::NoRecord, device.ClearRandomWriteTargets()) \
    X(CreateComputeBuffer, 10140, gfxcmd::ComputeBuffer, device.CreateComputeBuffer(r.buffer, size_t(r.count), size_t(r.stride), r.flags)) \
    X(DestroyComputeBuffer, 10141, ComputeBufferID, device.DestroyComputeBuffer(r)) \
    X(SetComputeProgram, 10143, ComputeProgramHandle, device.SetComputeProgram(r)) \
    X(DispatchComputeProgram, 10145, gfxcmd::Dispatch, device.DispatchComputeProgram(r.program, r.x, r.y, r.z)) \
    X(DrawNullGeometry, 10146, gfxcmd::NullGeometry, device.DrawNullGeometry(r.topology, r.vertexCount, r.instanceCount)) \
    X(DrawNullGeometryIndirect, 10147, gfxcmd::NullGeometryIndirect, device.DrawNullGeometryIndirect(r.topology, r.buffer, r.offset)) \
    X(SetStereoTarget, 10150, StereoscopicEye, device.SetStereoTarget(r)) \
    X(BeginFrameVR, 10151, uint32_t, device.BeginFrameVR(r)) \
    X(EndFrameVR, 10152, uint32_t, device.EndFrameVR(r)) \
    X(EndEyeVR, 10153, uint32_t, device.EndEyeVR(r)) \
    X(SetDisplayTarget, 10160, uint32_t, device.SetDisplayTarget(r)) \
    X(AsyncResourceUpload, 10161, gfxcmd::ResourceUpload, device.AsyncResourceUpload(r.timeSliceMS, r.bufferSizeMB)) \
    X(IgnoreNextUnresolveOnCurrentRenderTarget, 10201, gfxcmd::NoRecord, device.IgnoreNextUnresolveOnCurrentRenderTarget()) \
    X(IgnoreNextUnresolveOnRS, 10202, RenderSurfaceHandle, device.IgnoreNextUnresolveOnRS(r)) \
    X(FreeTextureID, 10203, TextureID, device.FreeTextureID(r)) \
    X(ResetDynamicResources, 10204, gfxcmd::NoRecord, device.ResetDynamicResources()) \
    X(AfterDrawCall, 10205, gfxcmd::NoRecord, device.AfterDrawCall()) \
    X(BeginGameViewRenderingOffscreen, 10206, gfxcmd::NoRecord, device.BeginGameViewRenderingOffscreen()) \
    X(EndGameViewRenderingOffscreen, 10207, gfxcmd::NoRecord, device.EndGameViewRenderingOffscreen()) \
    X(BeginGameViewRendering, 10208, gfxcmd::NoRecord, device.BeginGameViewRendering()) \
    X(EndGameViewRendering, 10209, gfxcmd::NoRecord, device.EndGameViewRendering()) \
    X(UnbindObjects, 10210, gfxcmd::NoRecord, device.UnbindObjects()) \
    X(FreeComputeBufferID, 10211, ComputeBufferID, device.FreeComputeBufferID(r)) \
    X(ReleaseRasterState, 10215, const DeviceRasterState*, device.ReleaseRasterState(r)) \
    X(SetSurfaceActions, 10216, gfxcmd::SurfaceActions, device.SetSurfaceActions(r.surface, r.actions))

#define NORVO_GFX_COMMAND_ID(name, id, ...) kGfxCmd_##name = id,

// Every other command is read by hand in the worker (or not at all).
enum GfxCommand : int32_t
{
    GFX_STREAMED_COMMANDS(NORVO_GFX_COMMAND_ID)

    kGfxCmd_CreateBlendState = 10009,
    kGfxCmd_CreateDepthState = 10010,
    kGfxCmd_CreateStencilState = 10011,
    kGfxCmd_CreateRasterState = 10012,
    kGfxCmd_SetBlendState = 10013,
    kGfxCmd_SetDepthState = 10014,
    kGfxCmd_SetStencilState = 10015,
    kGfxCmd_SetRasterState = 10016,
    kGfxCmd_SetWorldMatrix = 10018,
    kGfxCmd_SetViewMatrix = 10019,
    kGfxCmd_SetProjectionMatrix = 10020,
    kGfxCmd_SetTextures = 10026,
    kGfxCmd_SetShaderPropertiesCopied = 10028,
    kGfxCmd_SetShaderPropertiesShared = 10029,
    kGfxCmd_CreateGpuProgram = 10030,
    kGfxCmd_SetShadersMainThread = 10031,
    kGfxCmd_DestroySubProgram = 10032,
    kGfxCmd_EndGeometryJobFrame = 10034,
    kGfxCmd_PutGeometryJobFence = 10035,
    kGfxCmd_ScheduleGeometryJobsInternal = 10036,
    kGfxCmd_ScheduleDynamicVBOGeometryJobsInternal = 10037,
    kGfxCmd_BeginDynamicBatching = 10038,
    kGfxCmd_DynamicBatchMesh = 10040,
    kGfxCmd_EndDynamicBatching = 10041,
    kGfxCmd_CreateGPUSkinPoseBuffer = 10047,
    kGfxCmd_UpdateSkinPoseBuffer = 10049,
    kGfxCmd_SkinOnGPU = 10050,
    kGfxCmd_CreateColorRenderSurfacePlatform = 10051,
    kGfxCmd_CreateDepthRenderSurfacePlatform = 10052,
    kGfxCmd_SetRenderTargets = 10055,
    kGfxCmd_UploadTexture2D = 10061,
    kGfxCmd_UploadTextureSubData2D = 10062,
    kGfxCmd_UploadTextureCube = 10063,
    kGfxCmd_UploadTexture3D = 10064,
    kGfxCmd_CreateSparseTexture = 10066,
    kGfxCmd_UploadSparseTextureTile = 10067,
    kGfxCmd_PresentFrame = 10070,
    kGfxCmd_HandleInvalidState = 10071,
    kGfxCmd_FinishRendering = 10072,
    kGfxCmd_InsertCPUFence = 10073,
    kGfxCmd_ImmediateBegin = 10079,
    kGfxCmd_CaptureScreenshot = 10081,
    kGfxCmd_ReadbackImage = 10082,
    kGfxCmd_SetActiveContext = 10084,
    kGfxCmd_BeginFrameStats = 10086,
    kGfxCmd_EndFrameStats = 10087,
    kGfxCmd_SynchronizeStats = 10090,
    kGfxCmd_QuitRenderThread = 10094,
    kGfxCmd_CreateIndexBuffer = 10095,
    kGfxCmd_CreateVertexBuffer = 10096,
    kGfxCmd_UpdateBuffer = 10098,
    kGfxCmd_EndBufferWrite = 10099,
    kGfxCmd_GetVertexDeclaration = 10100,
    kGfxCmd_DrawBuffers = 10101,
    kGfxCmd_DynamicVBOReleaseChunk = 10102,
    kGfxCmd_DynamicVBODrawChunk = 10103,
    kGfxCmd_SwapDynamicVBOBuffers = 10104,
    kGfxCmd_CallDisplayList = 10105,
    kGfxCmd_EndDisplayList = 10106,
    kGfxCmd_AllocRenderSurface = 10113,
    kGfxCmd_GiveOwnershipToRenderThread = 10116,
    kGfxCmd_TakeOwnershipFromRenderThread = 10117,
    kGfxCmd_ProfileControl = 10120,
    kGfxCmd_BeginTimerQueries = 10121,
    kGfxCmd_CreateTimerQuery = 10123,
    kGfxCmd_DeleteTimerQuery = 10124,
    kGfxCmd_MeasureTimerQuery = 10125,
    kGfxCmd_GetTimerQueryElapsed = 10126,
    kGfxCmd_SetComputeBufferData = 10129,
    kGfxCmd_GetComputeBufferData = 10130,
    kGfxCmd_CreateComputeProgram = 10135,
    kGfxCmd_DestroyComputeProgram = 10136,
    kGfxCmd_ResolveComputeProgramResources = 10137,
    kGfxCmd_CreateComputeConstantBuffers = 10138,
    kGfxCmd_DestroyComputeConstantBuffers = 10139,
    kGfxCmd_UpdateComputeConstantBuffers = 10142,
    kGfxCmd_UpdateComputeResources = 10144,
    kGfxCmd_SwitchStream = 10154,
    kGfxCmd_EndSecondaryStream = 10155,
    kGfxCmd_SetTextureName = 10156,
    kGfxCmd_SetRenderSurfaceName = 10157,
    kGfxCmd_SetBufferName = 10158,
    kGfxCmd_SetGpuProgramName = 10159,
    kGfxCmd_SyncAsyncResourceUpload = 10162,
    kGfxCmd_SetBackBufferColorDepthSurface = 10163,

    kGfxCommandFirst = kGfxCmd_InvalidateState,
    kGfxCommandLast = kGfxCmd_SetBackBufferColorDepthSurface,
    // This engine's own: runs a call the client made on the render thread
    // while the client waits (operations that have no command of their own).
    kGfxCmd_CallOnRenderThread = 10200,
    kGfxCmd_SetComputeUniform = 10212,
    // A draw whose channels are those of the stream's last draw: its record
    // leaves them out.
    kGfxCmd_DrawBuffersSameChannels = 10213,
    // A world matrix as the elements that differ from the stream's last
    // world matrix: a mask of them (bit i for m_Data[i]), then their values.
    kGfxCmd_SetWorldMatrixChanges = 10214,
};

#undef NORVO_GFX_COMMAND_ID

namespace gfxcmd
{
    // A command without arguments: nothing follows its id.
    struct NoRecord {};
    // The largest list a compute command gathers.
    enum { kMaxGatheredListEntries = 16 };

    struct Clear { uint32_t flags; ColorRGBAf color; float depth; uint32_t stencil; };
    struct StencilState { const DeviceStencilState* state; int32_t stencilRef; };
    struct DepthBias { float bias; float slopeBias; };
    struct TextureList { ShaderType shaderType; int32_t count; };
    struct TextureParams
    {
        TextureID texture; TextureDimension dimension; TextureFilterMode filter; TextureWrapMode wrap;
        int32_t anisoLevel; float mipBias; uint8_t hasMipMaps; TextureColorSpace colorSpace; ShadowSamplingMode shadowSamplingMode;
    };
    struct CreateGpuProgram
    {
        ShaderGpuProgramType type; const dynamic_array<uint8_t>* source; CreateGpuProgramOutput* output; GpuProgram** result;
    };
    struct SetShaders { GpuProgram* programs[kShaderTypeCount]; GpuProgramParameters* params[kShaderTypeCount]; };
    struct ConstantBufferInfo { int32_t id; int32_t size; };
    struct UpdateBuffer
    {
        GfxBuffer* buffer; GfxBufferMode mode; GfxBufferLabel label; uint64_t size; uint32_t uploadFlags; uint8_t hasData;
    };
    struct BufferWrite { GfxBuffer* buffer; uint64_t offset; uint64_t size; };
    // A draw: this record, its channels (unless the command is
    // kGfxCmd_DrawBuffersSameChannels), its ranges, then its streams. Kept
    // to 4-byte alignment, so that it follows the command's id without a gap.
#pragma pack(push, 4)
    struct DrawBuffers
    {
        GfxBuffer* indexBuffer;
        VertexDeclaration* declaration;
        int32_t streamCount;
        int32_t rangeCount;
    };
#pragma pack(pop)
    static_assert(sizeof(DrawBuffers) == 24 && alignof(DrawBuffers) == 4, "a draw's record is 24 bytes after its id");
    struct StaticBatchStats { uint32_t triangles, vertices, meshes; };
    struct BatchingStats { int32_t triangles, vertices, meshes; };
    struct UploadTexture2D
    {
        TextureID texture; TextureDimension dimension; int32_t srcSize; int32_t width; int32_t height; TextureFormat format;
        int32_t mipCount; uint32_t uploadFlags; TextureUsageMode usageMode; TextureColorSpace colorSpace;
    };
    struct UploadTextureSubData2D
    {
        TextureID texture; int32_t srcSize; int32_t mipLevel; int32_t x; int32_t y; int32_t width; int32_t height;
        TextureFormat format; TextureColorSpace colorSpace;
    };
    struct PresentFrame { uint8_t signal; uint8_t hasChannels; uint8_t unused[2]; uint32_t frame; };
    struct ImmediateFloats { float x, y, z; };
    struct ImmediateColor { float r, g, b, a; };
    struct ImmediateTexCoord { int32_t unit; float x, y, z; };
    struct ImmediateBegin { GfxPrimitiveType type; uint8_t hasChannels; };
    struct DynamicChunk
    {
        uint32_t stride; uint32_t vertexCount; uint32_t indexCount; GfxPrimitiveType topology; DynamicVBOChunkHandle handle;
    };
    struct DynamicChunkDraw
    {
        ChannelAssigns channels; uint32_t channelMask; VertexDeclaration* declaration; DynamicVBOChunkHandle handle;
        DynamicVBO::DrawParams params; uint8_t hasParams;
    };
    struct TimerQueryElapsed { ClientDeviceTimerQuery* record; uint32_t flags; };
    struct SurfacePair { RenderSurfaceHandle first; RenderSurfaceHandle second; };
    struct SurfaceFlags { RenderSurfaceHandle surface; uint32_t flags; uint32_t keepFlags; };
    struct SurfaceActions { RenderSurfaceHandle surface; RenderSurfaceActions actions; };
    struct SurfaceDescCopy { RenderSurfaceBase* destination; const RenderSurfaceBase* source; };
    struct GrabIntoRenderTexture { RenderSurfaceHandle color; RenderSurfaceHandle depth; int32_t x, y, width, height; };
    struct NativeTexture { TextureID texture; intptr_t native; TextureDimension dimension; };
    struct MarkerCallback { void (*callback)(int); int32_t eventId; };
    struct ComputeBufferCount { ComputeBufferID source; ComputeBufferID destination; uint32_t offset; };
    struct RandomWriteTexture { int32_t index; TextureID texture; };
    struct RandomWriteBuffer { int32_t index; ComputeBufferID buffer; };
    struct ComputeBuffer { ComputeBufferID buffer; uint64_t count; uint64_t stride; uint32_t flags; };
    struct Dispatch { ComputeProgramHandle program; uint32_t x, y, z; };
    struct NullGeometry { GfxPrimitiveType topology; int32_t vertexCount; int32_t instanceCount; };
    struct NullGeometryIndirect { GfxPrimitiveType topology; ComputeBufferID buffer; uint32_t offset; };
    struct ResourceUpload { int32_t timeSliceMS; int32_t bufferSizeMB; };
    struct BeginDynamicBatch
    {
        ChannelAssigns channels; uint32_t channelMask; uint32_t stride; VertexDeclaration* declaration; uint64_t maxVertices;
        uint64_t maxIndices; GfxPrimitiveType topology;
    };
    struct DynamicBatchMesh
    {
        Matrix4x4f matrix; VertexBufferData vertices; uint32_t firstVertex; uint32_t vertexCount; const uint16_t* indices;
        uint32_t indexCount; GfxTransformVerticesFlags flags;
    };
    struct SkinPoses { GPUSkinPoseBuffer* poseBuffer; int32_t boneCount; };
    struct SkinOnGPU
    {
        VertexStreamSource source; GfxBuffer* skinBuffer; GPUSkinPoseBuffer* poseBuffer; GfxBuffer* destination;
        int32_t vertexCount; int32_t bonesPerVertex; uint32_t channelMask; uint8_t lastThisFrame;
    };
    struct UploadTextureCube
    {
        TextureID texture; int32_t srcSize; int32_t faceDataSize; int32_t size; TextureFormat format; int32_t mipCount;
        uint32_t uploadFlags; TextureColorSpace colorSpace;
    };
    struct UploadTexture3D
    {
        TextureID texture; int32_t srcSize; int32_t width; int32_t height; int32_t depth; TextureFormat format; int32_t mipCount;
        uint32_t uploadFlags;
    };
    struct SparseTextureTile { TextureID texture; int32_t tileX; int32_t tileY; int32_t mip; int32_t srcSize; int32_t srcPitch; };
    struct ComputeBufferData { ComputeBufferID buffer; uint32_t unused; uint64_t size; };
    struct ComputeUniform { ComputeProgramHandle program; ComputeShaderParam param; uint64_t size; };
    // The named object (a texture by its id), then the name's bytes with
    // their terminating zero.
    struct Named { const void* object; TextureID texture; uint32_t length; };
    // The lists the compute commands carry, at most kMaxGatheredListEntries each.
    struct ComputeConstantBuffers { uint32_t count; uint32_t dirty; uint64_t dataSize; };
    struct ComputeConstantBuffer { ConstantBufferHandle handle; uint32_t size; uint32_t offset; int32_t bindPoint; };
    struct ComputeTexture { TextureID texture; TextureDimension dimension; int32_t bindPoint; };
    struct ComputeInBuffer { ComputeBufferID buffer; int32_t bindPoint; ComputeBufferCounter counter; };
    struct ComputeOutput
    {
        ComputeBufferID buffer; TextureID texture; TextureDimension dimension; uint32_t bindPoint; ComputeBufferCounter counter;
    };
    struct CallOnRenderThread { void (*call)(void* context); void* context; };
    struct ProfileControl { GfxProfileControl control; uint32_t param; };
}

// Commands that hand an object over to the device, or end one: a display
// list that recorded one cannot be replayed.
constexpr bool GfxCommandHandsOver(GfxCommand id)
{
    switch (id)
    {
        case kGfxCmd_DeleteTexture:
        case kGfxCmd_DeleteBuffer:
        case kGfxCmd_DestroyGpuProgram:
        case kGfxCmd_ReleaseSharedMeshData:
        case kGfxCmd_ReleaseSharedTextureData:
        case kGfxCmd_ReleaseAsyncCommandHeader:
        case kGfxCmd_DeleteGPUSkinPoseBuffer:
        case kGfxCmd_DestroyRenderSurfacePlatform:
        case kGfxCmd_DeallocRenderSurface:
        case kGfxCmd_UnregisterNativeTexture:
        case kGfxCmd_CreateComputeBuffer:
        case kGfxCmd_DestroyComputeBuffer:
        case kGfxCmd_FreeTextureID:
        case kGfxCmd_FreeComputeBufferID:
        case kGfxCmd_ReleaseRasterState:
            return true;
        default:
            return false;
    }
}

// Commands after which the real devices' draw states (blend, depth, raster,
// stencil) are what they were: the states, the transforms, textures,
// programs and draws. The client leaves out a state that repeats the last
// one streamed while only these came between (GfxDeviceClient).
constexpr bool GfxCommandKeepsDrawStates(GfxCommand id)
{
    switch (id)
    {
        case kGfxCmd_SetBlendState:
        case kGfxCmd_SetDepthState:
        case kGfxCmd_SetRasterState:
        case kGfxCmd_SetStencilState:
        case kGfxCmd_SetWorldMatrix:
        case kGfxCmd_SetWorldMatrixChanges:
        case kGfxCmd_SetViewMatrix:
        case kGfxCmd_SetProjectionMatrix:
        case kGfxCmd_SetTextures:
        case kGfxCmd_SetShadersMainThread:
        case kGfxCmd_DrawBuffers:
        case kGfxCmd_DrawBuffersSameChannels: return true;
        default: return false;
    }
}

// The set bits of each byte value: two lookups count a mask in fewer steps
// than the bit arithmetic a build without the popcount instruction makes,
// on both sides of every world matrix's changes.
inline constexpr std::array<uint8_t, 256> kGfxByteBitCounts = [] {
    std::array<uint8_t, 256> counts{};
    for (int value = 0; value < 256; ++value)
        counts[value] = uint8_t((value & 1) + counts[value >> 1]);
    return counts;
}();

// The number of elements a kGfxCmd_SetWorldMatrixChanges mask (16 bits) sends.
constexpr int GfxChangedElementCount(uint32_t mask)
{
    return kGfxByteBitCounts[mask & 0xFFu] + kGfxByteBitCounts[(mask >> 8) & 0xFFu];
}
static_assert(GfxChangedElementCount(0) == 0 && GfxChangedElementCount(0x1000) == 1 &&
              GfxChangedElementCount(0x8001) == 2 && GfxChangedElementCount(0xFFFF) == 16);

// A plain command's record and call, from its row of the table.
template<GfxCommand id>
struct GfxStreamedCommand;

#define NORVO_GFX_STREAMED_COMMAND(name, id, RecordType, call)              \
    template<>                                                              \
    struct GfxStreamedCommand<kGfxCmd_##name>                               \
    {                                                                       \
        using Record = RecordType;                                          \
        template<typename Device>                                           \
        static void Run(Device& device, [[maybe_unused]] Record& r) { call; } \
    };
GFX_STREAMED_COMMANDS(NORVO_GFX_STREAMED_COMMAND)
#undef NORVO_GFX_STREAMED_COMMAND
