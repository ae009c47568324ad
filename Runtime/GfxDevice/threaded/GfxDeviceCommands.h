#pragma once
// The render-thread command stream: command ids and the argument records
// that follow them. Writer and reader share these definitions and copy each
// record whole with sizeof, so both sides consume the same block sequence.
// Records holding pointers are 8-aligned in the stream (alignof).
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class CreateGpuProgramOutput;
struct ClientDeviceTimerQuery;
class GpuProgram;
class GpuProgramParameters;

// The plain commands: X(name, id, record, call). The render thread reads the
// record into `r` (nothing for NoRecord) and runs `call` on the real device
// `device`; the client streams the same record, or runs the same call itself
// when direct. A new plain command is one row here; the id is its wire value.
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
    X(DestroyGpuProgram, 10149, const GpuProgram*, device.DestroyGpuProgram(r))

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
    kGfxCmd_ReleaseSharedMeshData = 10044,
    kGfxCmd_ReleaseSharedTextureData = 10045,
    kGfxCmd_ReleaseAsyncCommandHeader = 10046,
    kGfxCmd_CreateGPUSkinPoseBuffer = 10047,
    kGfxCmd_DeleteGPUSkinPoseBuffer = 10048,
    kGfxCmd_UpdateSkinPoseBuffer = 10049,
    kGfxCmd_SkinOnGPU = 10050,
    kGfxCmd_CreateColorRenderSurfacePlatform = 10051,
    kGfxCmd_CreateDepthRenderSurfacePlatform = 10052,
    kGfxCmd_DestroyRenderSurfacePlatform = 10053,
    kGfxCmd_SetRenderTargets = 10055,
    kGfxCmd_ResolveColorSurface = 10056,
    kGfxCmd_ResolveDepthIntoTexture = 10057,
    kGfxCmd_SetSurfaceFlags = 10058,
    kGfxCmd_RegisterNativeTexture = 10059,
    kGfxCmd_UnregisterNativeTexture = 10060,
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
    kGfxCmd_GrabIntoRenderTexture = 10083,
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
    kGfxCmd_CopyRenderSurfaceDesc = 10114,
    kGfxCmd_DeallocRenderSurface = 10115,
    kGfxCmd_GiveOwnershipToRenderThread = 10116,
    kGfxCmd_TakeOwnershipFromRenderThread = 10117,
    kGfxCmd_ProfileControl = 10120,
    kGfxCmd_BeginTimerQueries = 10121,
    kGfxCmd_CreateTimerQuery = 10123,
    kGfxCmd_DeleteTimerQuery = 10124,
    kGfxCmd_MeasureTimerQuery = 10125,
    kGfxCmd_GetTimerQueryElapsed = 10126,
    kGfxCmd_InsertCustomMarkerCallback = 10128,
    kGfxCmd_SetComputeBufferData = 10129,
    kGfxCmd_GetComputeBufferData = 10130,
    kGfxCmd_CopyComputeBufferCount = 10131,
    kGfxCmd_SetRandomWriteTargetTexture = 10132,
    kGfxCmd_SetRandomWriteTargetBuffer = 10133,
    kGfxCmd_ClearRandomWriteTargets = 10134,
    kGfxCmd_CreateComputeProgram = 10135,
    kGfxCmd_DestroyComputeProgram = 10136,
    kGfxCmd_ResolveComputeProgramResources = 10137,
    kGfxCmd_CreateComputeConstantBuffers = 10138,
    kGfxCmd_DestroyComputeConstantBuffers = 10139,
    kGfxCmd_CreateComputeBuffer = 10140,
    kGfxCmd_DestroyComputeBuffer = 10141,
    kGfxCmd_UpdateComputeConstantBuffers = 10142,
    kGfxCmd_SetComputeProgram = 10143,
    kGfxCmd_UpdateComputeResources = 10144,
    kGfxCmd_DispatchComputeProgram = 10145,
    kGfxCmd_DrawNullGeometry = 10146,
    kGfxCmd_DrawNullGeometryIndirect = 10147,
    kGfxCmd_SetStereoTarget = 10150,
    kGfxCmd_BeginFrameVR = 10151,
    kGfxCmd_EndFrameVR = 10152,
    kGfxCmd_EndEyeVR = 10153,
    kGfxCmd_SwitchStream = 10154,
    kGfxCmd_EndSecondaryStream = 10155,
    kGfxCmd_SetTextureName = 10156,
    kGfxCmd_SetRenderSurfaceName = 10157,
    kGfxCmd_SetBufferName = 10158,
    kGfxCmd_SetGpuProgramName = 10159,
    kGfxCmd_SetDisplayTarget = 10160,
    kGfxCmd_AsyncResourceUpload = 10161,
    kGfxCmd_SyncAsyncResourceUpload = 10162,
    kGfxCmd_SetBackBufferColorDepthSurface = 10163,

    kGfxCommandFirst = kGfxCmd_InvalidateState,
    kGfxCommandLast = kGfxCmd_SetBackBufferColorDepthSurface,
    // This engine's own: runs a call the client made on the render thread
    // while the client waits (operations that have no command of their own).
    kGfxCmd_CallOnRenderThread = 10200,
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
    struct DrawBuffers
    {
        GfxBuffer* indexBuffer; int32_t streamCount; int32_t rangeCount; VertexDeclaration* declaration; ChannelAssigns channels;
    };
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
    struct CallOnRenderThread { void (*call)(void* context); void* context; };
    struct ProfileControl { GfxProfileControl control; uint32_t param; };
}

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
