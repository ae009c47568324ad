#pragma once
// The OpenGL core device's part of the capability record; only that back end
// fills it (gles::InitCaps), once, when the device is created.
#include <cstdint>

enum GfxDeviceLevelGL
{
    kGfxLevelUninitialized = 0,
    kGfxLevelES2 = 1,
    kGfxLevelES3 = 2,
    kGfxLevelES31 = 3,
    kGfxLevelES31AEP = 4,
    kGfxLevelCore21 = 5,
    kGfxLevelCore32 = 6,
    kGfxLevelCore33 = 7,
    kGfxLevelCore40 = 8,
    kGfxLevelCore41 = 9,
    kGfxLevelCore42 = 10,
    kGfxLevelCore43 = 11,
    kGfxLevelCore44 = 12,
    kGfxLevelCore45 = 13,
};

inline bool IsGfxLevelES(GfxDeviceLevelGL level) { return level >= kGfxLevelES2 && level <= kGfxLevelES31AEP; }
inline bool IsGfxLevelES3(GfxDeviceLevelGL level) { return level >= kGfxLevelES3 && level <= kGfxLevelES31AEP; }
inline bool IsGfxLevelCore(GfxDeviceLevelGL level) { return level >= kGfxLevelCore32 && level <= kGfxLevelCore45; }

struct GraphicsCapsGLES
{
    enum { kMaxShaderPlatforms = 10, kMaxAttributes = 11 };

    // The level the device runs at after capping to the context.
    GfxDeviceLevelGL featureLevel = kGfxLevelUninitialized;
    bool forceClamped = false;
    int maxAttributes = 0;
    int maxAASamples = 0;
    bool hasVertexTextureFetch = false;
    int maxUniformBufferBindings = 0;
    int maxTransformFeedbackBuffers = 0;
    int maxShaderStorageBufferBindings = 0;
    int maxAtomicCounterBufferBindings = 0;
    int maxUniformBlockSize = 0;
    int maxVertexUniforms = 0;
    // Major number of an "OpenGL ES" version string, else 0.
    int driverGLESVersion = 0;
    // The text tags of the device's GL flavour that shader programs are
    // matched against ("glcore ", "gles ", "gles3 ").
    const char* shaderPlatformNames[kMaxShaderPlatforms] = {};
    int shaderPlatformCount = 0;
    int backBufferFormat = 0;
    // 1 + (buffer-to-buffer copies available): the buffer slot updates go to.
    int bufferCopy = 0;

    bool isPowerVR = false;
    bool isMali = false;
    bool isAdreno = false;
    bool isTegra = false;
    bool isIntel = false;
    bool isAMD = false;
    bool isVivante = false;
    bool isNvidia = false;
    bool invalidateOnBindWorkaround = false;
    bool clearOnBindWorkaround = false;
    // Readback reads in the driver's preferred format and type for the bound
    // framebuffer: OpenGL ES promises only RGBA bytes and that one pair.
    bool readPixelsInImplementationFormat = false;

    bool hasSRGBTextures = false;
    bool hasSRGBDecode = false;
    bool hasSRGBCompressedDXT = false;
    bool hasSRGBCompressedPVRTC = false;
    // Compatibility the context offers beyond its level: it can then run
    // OpenGL ES 2.0, ES 3.0 or ES 3.1 programs whatever its level.
    bool hasES2Compatibility = false;
    bool hasES3Compatibility = false;
    bool hasES31Compatibility = false;
    bool hasGeometryShader = false;
    bool hasTessellation = false;
    bool hasUniformBuffers = false;
    bool hasBufferStorage = false;
    bool useUniformBuffers = false;
    bool hasDebugOutput = false;
    bool hasDebugMarkers = false;
    bool hasDebugLabels = false;
    bool hasFramebufferBlit = false;
    bool hasMSAAResolve = false;
    bool hasSRGBWriteControl = false;
    bool hasScaledMSAABlit = false;
    bool hasInvalidateFramebuffer = false;
    bool hasDrawBuffers = false;
    // Framebuffers without colour attachments get the draw buffer GL_NONE.
    bool clearDepthWorkaround = false;
    bool hasDepth24 = false;
    // 2 texture swizzle, 1 only BGRA8888 textures, 0 neither.
    int textureSwizzle = 0;
    bool hasTextureStorage = false;
    bool isNotCoreLevel = false;
    bool hasHalfFloatLinearFilter = false;
    bool hasFloatLinearFilter = false;
    bool hasMultisampleTextures = false;
    bool isNotES2 = false;
    bool useDesktopContext = false;
    bool hasES2TextureStorage = false;
    bool hasSamplerObjects = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasQueryBufferObject = false;
    bool hasCopyBuffer = false;
    bool hasIndirectParameters = false;
    bool hasClearBufferObject = false;
    bool hasMapBufferRange2 = false;
    bool hasVertexArrayObject = false;
    bool hasDrawIndirect = false;
    bool hasMultiDrawIndirect = false;
    bool hasDrawBaseVertex = false;
    bool hasPackedDepthStencil = false;
    bool hasStencilTexturing = false;
    bool amdGL45Workaround = false;
    bool hasHighpFloatInFragmentShader = false;
    bool hasShaderTextureLod = false;
    // Off: the debug-output layer is not installed.
    bool useDebugOutput = false;
    // Off: programs are made without the binary-retrievable hint.
    bool hasProgramBinaryRetrieval = false;
    bool avoidBufferMapping = false;
    bool hasRenderToMipLevels = false;
    bool recreateBuffersOnUpdate = false;
    // Off: bindings stay after buffer updates.
    bool unbindAfterBufferUpdate = false;
    bool isDesktopLevel = false;
    bool hasDisjointTimerQuery = false;
    bool hasInternalFormatQuery2 = false;
    bool hasDirectStateAccess = false;
    bool hasDepthNonlinear = false;
    bool hasCoverageSample = false;
    // As the context reports them (2.0 at ES 2.0).
    int majorVersion = 0;
    int minorVersion = 0;

    // Device-wide answers the shared record has no field for.
    bool isESLevel = false;
    bool hasDepthStencilTexture = false;
    bool hasShadows = false;
    bool hasDesktopGL = false;
    bool hasSRGBFramebufferBlit = false;
    bool hasSRGBWriteToggle = false;

    // Drivers whose colour mask is unreliable: "no colour" blends Zero/One
    // with every channel enabled instead of masking.
    bool buggyColorMask = false;
    // sRGB writes are switched off while only linear render textures are bound.
    bool sRGBWriteOffForLinearTargets = false;
    // Render-target switches bind the framebuffer at once instead of at the next draw.
    bool bindFramebufferOnSwitch = false;
};

// The record inside the global capability record; set by gles::InitCaps.
extern GraphicsCapsGLES* g_GraphicsCapsGLES;
