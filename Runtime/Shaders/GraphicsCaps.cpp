/*
 * Holds the process-wide capability record, its starting values and the decisions drawn from it.
 * Two replaceable function slots supply the current renderer and the physical memory size;
 * everything else is read from the record. SharedCapsPostInitialize turns the filled-in fields
 * into the two deferred flags, and CheckGPUSupported compares the version fields with the minimum
 * for the renderer.
 */
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Platform/SystemInfo/SystemInfo.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    GfxDeviceRenderer NoDeviceRenderer() { return kGfxRendererNull; }
    int SystemPhysicalMemoryMB() { return systeminfo::GetPhysicalMemoryMB(); }

    // The format must take a string and then two ints, in that order. A message without version
    // numbers has to call Format directly.
    NorvoStr FormatCaps(const char* format, const NorvoStr& deviceName, int major, int minor)
    {
        return NorvoStr(Format(format, deviceName.c_str(), major, minor));
    }
}

// constinit makes the compiler reject a slot that would need run-time initialisation, so both
// slots already hold their defaults when static constructors in other files run.
constinit HookSlot<GraphicsCapsPhysicalMemoryFunc> gGraphicsCapsPhysicalMemoryHook(SystemPhysicalMemoryMB);

constinit HookSlot<GraphicsCapsRendererFunc> gGraphicsCapsRendererHook(NoDeviceRenderer);

GraphicsCaps::GraphicsCaps()
{
    // Every other field is zero from its initialiser.
    graphicsShaderLevel = 20;
    defaultStreamChannelMask = 4;
    graphicsMemorySize = 16.0F;
    maxAnisotropy = 1;
    maxTextureImageUnits = 8;
    maxTextureCoords = 1;
    maxTextureUnits = 1;
    maxTextureSize = 256;
    maxCubemapSize = 64;
    maxRenderTextureSize = 128;
    supportedRenderTargetCount = 1;

    // Formats 0 to 21 start as supported; 22 to 61 keep the false of their initialiser.
    for (int format = 0; format < kDefaultSupportedTextureFormats; ++format)
        supportsTextureFormat[format] = true;
    supportsRenderTextureFormat[kRenderTextureFormatDefault] = true;
    supportsRenderTextureFormat[kRenderTextureFormatDefaultHDR] = true;
    for (int format = 0; format < kRenderTextureFormatCount; ++format)
    {
        supportedMSAASampleCounts[format] = 0xFFFFFFFFu;
        supportedMSAASampleCountsSRGB[format] = 0xFFFFFFFFu;
    }
    for (uint32_t& mask : supportedDepthMSAASampleCounts)
        mask = 0xFFFFFFFFu;

    clearHonoursViewport = true;
    supportsNativeDepthTexture = true;
    supportsRawShadowDepthSampling = true;
    keepsUsageModeTwoCompressed = true;
    drawImmediateUsesDynamicVBO = true;
}

NorvoStr GraphicsCaps::CheckGPUSupported() const
{
    switch (gGraphicsCapsRendererHook.Get()())
    {
        case kGfxRendererOpenGL:
            // 19 stands for 1.9 and splits back into 1 and 9 for the message; 20 is the lowest
            // value that passes.
            if (glVersion <= 19)
                return FormatCaps("OpenGL 2.0 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i",
                                  graphicsDeviceName, glVersion / 10, glVersion % 10);
            return NorvoStr();

        case kGfxRendererOpenGLES20:
        case kGfxRendererOpenGLES3x:
        {
            const int version = gles.majorVersion * 10 + gles.minorVersion;
            // The minimum follows the feature level, not which of the two ES renderers runs.
            // Version 3.0 gives 30: enough for kGfxLevelES3, one short for kGfxLevelES31.
            switch (gles.featureLevel)
            {
                case kGfxLevelES31:
                case kGfxLevelES31AEP:
                    if (version <= 30)
                        return FormatCaps("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports "
                                          "OpenGL %i.%i",
                                          graphicsDeviceName, gles.majorVersion, gles.minorVersion);
                    break;
                case kGfxLevelES2:
                    if (version <= 19)
                        return FormatCaps("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports "
                                          "OpenGL %i.%i",
                                          graphicsDeviceName, gles.majorVersion, gles.minorVersion);
                    break;
                case kGfxLevelES3:
                    // Must come before the next test, which 0 would also meet and then report as
                    // version 0.0.
                    if (version == 0)
                        return NorvoStr(Format("Your GPU (%s) or driver doesn't support OpenGL ES 3",
                                               graphicsDeviceName.c_str()));
                    if (version <= 29)
                        return FormatCaps("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports "
                                          "OpenGL %i.%i",
                                          graphicsDeviceName, gles.majorVersion, gles.minorVersion);
                    break;
                default:
                    break;
            }
            return NorvoStr();
        }

        case kGfxRendererOpenGLCore:
            if (gles.majorVersion * 10 + gles.minorVersion < 32)
                return FormatCaps("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i",
                                  graphicsDeviceName, gles.majorVersion, gles.minorVersion);
            return NorvoStr();

        default:
            return NorvoStr();
    }
}

void GraphicsCaps::SharedCapsPostInitialize()
{
    const int memoryMB = gGraphicsCapsPhysicalMemoryHook.Get()();
    const bool deferredCapable = graphicsShaderLevel >= 30 && supportsRenderTextures &&
                                 supportsRenderTextureFormat[kRenderTextureFormatDepth] &&
                                 supportsPackedDepthStencil && supportsTwoSidedStencil;
    // Both flags are written on every path, so a result left from an earlier call is replaced.
    if (!deferredCapable)
    {
        supportsPrePassRenderLoop = false;
        supportsDeferredRenderLoop = false;
        return;
    }
    // A system that reports no memory size is not held back.
    supportsPrePassRenderLoop = memoryMB == 0 || memoryMB >= kMinPhysicalMemoryMBForDeferred;
    // Deferred shading needs all that the pre-pass path needs plus four targets: 8192 MB with 3
    // targets gives pre-pass only, and 449 MB gives neither.
    supportsDeferredRenderLoop =
        supportsPrePassRenderLoop && supportedRenderTargetCount >= kRenderTargetsForDeferredShading;
}

void GraphicsCaps::ClearMemory()
{
    // Swapping with an empty temporary hands it the old buffer, which goes away with it at the end
    // of the statement; merely clearing the string could keep the capacity.
    NorvoStr().swap(graphicsDeviceName);
    NorvoStr().swap(graphicsDeviceVendor);
    NorvoStr().swap(apiVersionString);
    NorvoStr().swap(graphicsDeviceVersion);
    NorvoStr().swap(driverVersionString);
}

void GraphicsCaps::CleanupGraphicsCapsMemory()
{
    GetGraphicsCaps().ClearMemory();
}

GraphicsCaps& GetGraphicsCaps()
{
    // Built on the first call, and the language makes that construction thread-safe; later writes
    // to the record get no such protection.
    static GraphicsCaps caps;
    return caps;
}
