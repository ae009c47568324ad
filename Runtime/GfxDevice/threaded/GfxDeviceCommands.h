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

enum GfxCommand : int32_t
{
    kGfxCmd_InvalidateState = 10001,
    kGfxCmd_SetMaxBufferedFrames = 10003,
    kGfxCmd_Clear = 10004,
    kGfxCmd_SetUserBackfaceMode = 10005,
    kGfxCmd_SetForceCullMode = 10006,
    kGfxCmd_SetInvertProjectionMatrix = 10007,
    kGfxCmd_RenderTargetBarrier = 10008,
    kGfxCmd_CreateBlendState = 10009,
    kGfxCmd_CreateDepthState = 10010,
    kGfxCmd_CreateStencilState = 10011,
    kGfxCmd_CreateRasterState = 10012,
    kGfxCmd_SetBlendState = 10013,
    kGfxCmd_SetDepthState = 10014,
    kGfxCmd_SetStencilState = 10015,
    kGfxCmd_SetRasterState = 10016,
    kGfxCmd_SetSRGBWrite = 10017,
    kGfxCmd_SetWorldMatrix = 10018,
    kGfxCmd_SetViewMatrix = 10019,
    kGfxCmd_SetProjectionMatrix = 10020,
    kGfxCmd_SetLODFade = 10021,
    kGfxCmd_SetBackfaceMode = 10022,
    kGfxCmd_SetViewport = 10023,
    kGfxCmd_SetScissorRect = 10024,
    kGfxCmd_DisableScissor = 10025,
    kGfxCmd_SetTextures = 10026,
    kGfxCmd_SetTextureParams = 10027,
    kGfxCmd_SetShaderPropertiesCopied = 10028,
    kGfxCmd_SetShaderPropertiesShared = 10029,
    kGfxCmd_CreateGpuProgram = 10030,
    kGfxCmd_SetShadersMainThread = 10031,
    kGfxCmd_DestroySubProgram = 10032,
    kGfxCmd_SetConstantBufferInfo = 10033,
    kGfxCmd_EndGeometryJobFrame = 10034,
    kGfxCmd_PutGeometryJobFence = 10035,
    kGfxCmd_ScheduleGeometryJobsInternal = 10036,
    kGfxCmd_ScheduleDynamicVBOGeometryJobsInternal = 10037,
    kGfxCmd_BeginDynamicBatching = 10038,
    kGfxCmd_AddStaticBatchStats = 10039,
    kGfxCmd_DynamicBatchMesh = 10040,
    kGfxCmd_EndDynamicBatching = 10041,
    kGfxCmd_AddBatchingStats = 10042,
    kGfxCmd_AddSetPassStat = 10043,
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
    kGfxCmd_DiscardContents = 10054,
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
    kGfxCmd_DeleteTexture = 10065,
    kGfxCmd_CreateSparseTexture = 10066,
    kGfxCmd_UploadSparseTextureTile = 10067,
    kGfxCmd_BeginFrame = 10068,
    kGfxCmd_EndFrame = 10069,
    kGfxCmd_PresentFrame = 10070,
    kGfxCmd_HandleInvalidState = 10071,
    kGfxCmd_FinishRendering = 10072,
    kGfxCmd_InsertCPUFence = 10073,
    kGfxCmd_ImmediateVertex = 10074,
    kGfxCmd_ImmediateNormal = 10075,
    kGfxCmd_ImmediateColor = 10076,
    kGfxCmd_ImmediateTexCoordAll = 10077,
    kGfxCmd_ImmediateTexCoord = 10078,
    kGfxCmd_ImmediateBegin = 10079,
    kGfxCmd_ImmediateEnd = 10080,
    kGfxCmd_CaptureScreenshot = 10081,
    kGfxCmd_ReadbackImage = 10082,
    kGfxCmd_GrabIntoRenderTexture = 10083,
    kGfxCmd_SetActiveContext = 10084,
    kGfxCmd_ResetFrameStats = 10085,
    kGfxCmd_BeginFrameStats = 10086,
    kGfxCmd_EndFrameStats = 10087,
    kGfxCmd_SaveDrawStats = 10088,
    kGfxCmd_RestoreDrawStats = 10089,
    kGfxCmd_SynchronizeStats = 10090,
    kGfxCmd_SetGlobalDepthBias = 10091,
    kGfxCmd_SetWireframe = 10093,
    kGfxCmd_QuitRenderThread = 10094,
    kGfxCmd_CreateIndexBuffer = 10095,
    kGfxCmd_CreateVertexBuffer = 10096,
    kGfxCmd_DeleteBuffer = 10097,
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
    kGfxCmd_BeginProfileEvent = 10118,
    kGfxCmd_EndProfileEvent = 10119,
    kGfxCmd_ProfileControl = 10120,
    kGfxCmd_BeginTimerQueries = 10121,
    kGfxCmd_EndTimerQueries = 10122,
    kGfxCmd_CreateTimerQuery = 10123,
    kGfxCmd_DeleteTimerQuery = 10124,
    kGfxCmd_MeasureTimerQuery = 10125,
    kGfxCmd_GetTimerQueryElapsed = 10126,
    kGfxCmd_InsertCustomMarker = 10127,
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
    kGfxCmd_DestroyGpuProgram = 10149,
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

namespace gfxcmd
{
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
