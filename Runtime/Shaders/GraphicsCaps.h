#pragma once
// The one record of what the running graphics device can do. The back end
// being created fills it on the main thread; SharedCapsPostInitialize derives
// the rendering-path answers; from then on every thread reads it without a
// lock. Before any device exists it holds the defaults below.
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>

class GLCapsQueries;

struct GraphicsCaps
{
    enum
    {
        kTextureFormatCount = 62,
        kRenderTextureFormatCount = 22,
        kDepthFormatCount = 3,
        kDefaultSupportedTextureFormats = 22, // formats 0..21
        kRenderTextureFormatDepth = 1,
        kRenderTextureFormatDefault = 7,
        kRenderTextureFormatDefaultHDR = 9,
        kMinPhysicalMemoryMBForDeferred = 450,
        kRenderTargetsForDeferredShading = 4,
    };

    GraphicsCaps();

    NorvoStr graphicsDeviceName;
    NorvoStr graphicsDeviceVendor;
    NorvoStr apiVersionString;
    NorvoStr graphicsDeviceVersion;
    NorvoStr driverVersionString;

    int graphicsDeviceVendorID{};
    int graphicsDeviceID{};
    // Shader model times ten.
    int graphicsShaderLevel{};
    // Mesh channels that get a default stream when a shader reads them.
    int defaultStreamChannelMask{};
    // Megabytes of video memory.
    float graphicsMemorySize{};
    bool usesOpenGLTextureCoords{};
    bool usesHalfTexelOffset{};
    // Drawing into a target that was neither cleared nor discarded makes the
    // GPU load its old contents.
    bool isTiledGPU{};
    int maxVSyncCount{};
    int maxAnisotropy{};
    int maxTextureImageUnits{};
    int maxTextureCoords{};
    int maxTextureUnits{};
    int maxTextureSize{};
    int maxCubemapSize{};
    int maxRenderTextureSize{};
    int supportedRenderTargetCount{};

    bool supportsMixedBitDepthMRT{};
    bool supportsAnisotropicFiltering{};
    bool supportsMipLevelBias{};
    bool supportsMipMaxLevel{};
    bool supportsStereo{};
    bool supportsMultiSampling{};
    bool supportsMultiSampleAutoResolve{};
    bool supportsMultiSampleBackBuffer{};
    bool supportsBlendSquare{};
    bool supportsSeparateAlphaBlend{};
    bool supportsBlendSubtract{};
    bool supportsBlendMinMax{};
    bool supportsBlendLogicOps{};
    bool supportsBlendAdvanced{};
    bool supportsBlendAdvancedCoherent{};
    bool supportsS3TCCompression{};
    bool supportsTimerQuery{};
    bool supportsAutoMipMapGeneration{};

    bool supportsTextureFormat[kTextureFormatCount]{};
    bool supportsRenderTextureFormat[kRenderTextureFormatCount]{};
    bool supportsRandomWriteRenderTextureFormat[kRenderTextureFormatCount]{};
    // Bit n set: n samples are allowed.
    uint32_t supportedMSAASampleCounts[kRenderTextureFormatCount]{};
    uint32_t supportedMSAASampleCountsSRGB[kRenderTextureFormatCount]{};
    uint32_t supportedDepthMSAASampleCounts[kDepthFormatCount]{};

    bool pointShadowsUseRGBA8{};
    bool supportsNativeQuads{};
    bool supports3DTextures{};
    // 0 none, 1 restricted, 2 full.
    int npotSupport{};
    int renderTextureNpotSupport{};
    bool compressedTexturesNeedPOT{};
    bool supportsSRGBReadWrite{};
    bool supportsComputeShaders{};
    bool supportsInstancing{};
    bool clearHonoursViewport{};
    bool presentsThroughBlit{};
    bool supportsRenderTextures{};
    bool supportsRenderToCubemap{};
    bool supports3DRenderTextures{};
    bool supportsStencil{};
    bool supportsNativeDepthTexture{};
    bool supportsRawShadowDepthSampling{};
    bool supportsPackedDepthStencil{};
    bool depthRenderTextureIsDepthOnly{};
    bool supportsStencilInDepthTexture{};
    bool supportsNativeShadowMap{};
    bool usesTileBasedRendering{};
    bool usesHiddenSurfaceRemoval{};
    bool supportsTwoSidedStencil{};
    bool keepsUsageModeTwoCompressed{};
    bool supportsGPUSkinning{};
    bool supportsHalfVertexFormat{};
    bool supportsByteVertexFormat{};
    bool swizzleVertexColors{};
    bool disableSubTextureUpload{};
    bool clearAfterRenderTargetSwitch{};
    bool drawImmediateUsesDynamicVBO{};
    bool usesHighVertexComponents{};
    bool supportsPrePassRenderLoop{};
    bool supportsDeferredRenderLoop{};
    int supportsSparseTextures{};
    bool disableSoftShadows{};
    bool buggyPackedDepthStencil{};
    bool buggyMipmappedCubemaps{};
    // Forward objects drawn into a deferred path's depth need a depth bias
    // to meet the depth the base pass wrote (no device here asks for it).
    bool forwardObjectsIntoDepthNeedBias{};
    bool buggyMipmapped3DTextures{};
    bool noShadowMapFiltering{};
    bool buggyTimerQuery{};
    bool gbufferSetupWorkaround{};
    bool sRGBBlitNeedsToggle{};
    bool sRGBWriteOffForBackBuffer{};
    bool clearDepthBeforeForwardDepth{};
    // A skybox camera clears colour too instead of only depth and stencil.
    bool requiresFullClearBeforeSkybox{};
    bool shadowMapFilterIgnoresSettings{};

    // Legacy OpenGL device only.
    // Major times ten plus the minor digit.
    int glVersion{};
    int maxVertexAttribs{};
    int maxSamples{};
    bool hasMapBufferRange{};
    bool hasInvalidateSubData{};
    bool hasFlushBufferRange{};
    bool hasFenceSync{};
    bool hasFramebufferBlit{};
    bool hasSeamlessCubeMap{};
    bool hasMatrixConstantWorkaround{};
    bool isAMD{};
    bool isNVIDIA{};
    bool depthRTNeedsColorAttachment{};
    bool use24BitDepthRenderbuffer{};
    bool buggyPackedDepthStencilAttach{};
    bool hasNewerNVIDIADriver{};

    GraphicsCapsGLES gles{};

    // Legacy OpenGL device (its own library defines these): fills the record
    // from the current context, or from the answers of queries.
    void InitGL();
    void InitGL(const GLCapsQueries& queries);
    void AdjustBuggyVersionGL(int& version, int& major, int& minor) const;
    void DetectDriverBugsGL(int version);

    // Empty when the device meets the minimum, else one line saying what is missing.
    NorvoStr CheckGPUSupported() const;
    // Derives the deferred rendering paths; once, after the device is current.
    void SharedCapsPostInitialize();
    // Frees the five strings; every other field keeps its value.
    void ClearMemory();
    static void CleanupGraphicsCapsMemory();
};

GraphicsCaps& GetGraphicsCaps();

// What the record asks of the device and the system. The device layer
// installs the renderer of the current device (without it: Null, no device);
// the physical memory comes from the system unless a hook replaces it.
typedef GfxDeviceRenderer (*GraphicsCapsRendererFunc)();
typedef int (*GraphicsCapsPhysicalMemoryFunc)();
// Installing null puts the default back.
extern HookSlot<GraphicsCapsRendererFunc> gGraphicsCapsRendererHook;
extern HookSlot<GraphicsCapsPhysicalMemoryFunc> gGraphicsCapsPhysicalMemoryHook;
