/*
 * Fills a GraphicsCaps record from what a GL driver reports about itself. InitGL reads the
 * strings, IDs and limits through a GLCapsQueries object, so the same fill runs on the current
 * context or on a substitute. The version is corrected before it is stored, because later feature
 * tests compare glVersion with thresholds. DetectDriverBugsGL comes after the feature and format
 * flags are set, since it overrides some of them. Both correction steps stop early when the
 * workaround variable is set to "yes".
 */
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"
#include "Platform/SystemInfo/SystemInfo.h"
#include "Runtime/GfxDevice/opengl/GLCapsQueries.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <GL/glew.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    // A driver listing more compressed formats than this is not believed.
    const int kMaxCompressedFormats = 4096;
    const int kFixedVersionStringSize = 200;

    // A null extension string counts as listing nothing, so callers can pass a query result
    // straight in.
    bool HasExtension(const char* extensions, const char* name)
    {
        return extensions != nullptr && strstr(extensions, name) != nullptr;
    }

    // Case matters in this search, which is why InitGL tests two spellings of the NVIDIA vendor
    // name.
    bool Contains(const NorvoStr& text, const char* part)
    {
        return strstr(text.c_str(), part) != nullptr;
    }

    // Lets the fill treat a string the driver does not supply as empty, since the results go to
    // strstr, string assignments and "%s".
    const char* StringOrEmpty(const char* text)
    {
        return text != nullptr ? text : "";
    }

    bool ListsEveryS3TCFormat(const GLCapsQueries& queries)
    {
        int count = 0;
        // The count sizes the vector and the read that follows, so a failed query, zero, a
        // negative number or more than 4096 ends the test before anything is allocated.
        if (!queries.GetInteger(GL_NUM_COMPRESSED_TEXTURE_FORMATS, count) || count <= 0 || count > kMaxCompressedFormats)
            return false;
        std::vector<int> formats(count);
        if (!queries.GetIntegers(GL_COMPRESSED_TEXTURE_FORMATS, formats.data(), count))
            return false;
        // One missing format is enough to fail: a driver that lists DXT1 and DXT5 without DXT3
        // gets false. Other formats in the list, and its order, make no difference.
        const int required[] = { GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT };
        for (int format : required)
        {
            bool listed = false;
            for (int offered : formats)
                listed = listed || offered == format;
            if (!listed)
                return false;
        }
        return true;
    }

    int Clamp(int value, int low, int high)
    {
        return value < low ? low : (value > high ? high : value);
    }
}

namespace gl
{
    // Only one minor digit is kept so that major * 10 + minor stays comparable across versions:
    // "4.10" gives 4 and 1, hence 41, not 50.
    void ParseGLVersion(const char* version, int& major, int& minor)
    {
        major = 0;
        minor = 0;
        // An empty string ends here too, because its terminator sorts below '0'. Both outputs are
        // already zero at this point.
        if (version == nullptr || version[0] < '0' || version[0] > '9')
            return;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(version);
        long long value = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
        {
            value = value * 10 + (*p - '0');
            // Testing after each digit keeps value small enough for the next multiplication
            // however long the digit run is. Returning here leaves major at 0, as it is assigned
            // only after the loop.
            if (value > INT_MAX)
                return;
        }
        major = static_cast<int>(value);
        // p[1] is read only once *p is known to be '.', so the scan does not pass the terminator.
        // "3" and "3.x" both keep minor 0.
        if (*p == '.' && p[1] >= '0' && p[1] <= '9')
            minor = p[1] - '0';
    }

    // The environment is read on each call, so a change to the variable takes effect at the next
    // fill.
    bool AreDriverWorkaroundsDisabled()
    {
        const char* value = getenv("NORVO_DISABLE_GRAPHICS_DRIVER_WORKAROUNDS");
        return value != nullptr && StrICmp(value, "yes") == 0;
    }
}

bool QueryExtensionGL(const char* name)
{
    return HasExtension(GetCurrentContextCapsQueries().GetString(GL_EXTENSIONS), name);
}

void GraphicsCaps::InitGL()
{
    InitGL(GetCurrentContextCapsQueries());
}

// The order matters: vendor and renderer before the version correction, the correction before
// glVersion, and the feature flags before DetectDriverBugsGL. Several members are written only on
// success or under a condition and otherwise keep what the record held, so the starting state of
// the record matters.
void GraphicsCaps::InitGL(const GLCapsQueries& queries)
{
    const char* rawVersion = StringOrEmpty(queries.GetString(GL_VERSION));
    int major = 0, minor = 0;
    gl::ParseGLVersion(rawVersion, major, minor);
    apiVersionString = rawVersion;

    graphicsDeviceName = StringOrEmpty(queries.GetString(GL_RENDERER));
    graphicsDeviceVendor = StringOrEmpty(queries.GetString(GL_VENDOR));
    isNVIDIA = Contains(graphicsDeviceVendor, "NVIDIA") || Contains(graphicsDeviceVendor, "Nvidia");
    isAMD = Contains(graphicsDeviceVendor, "ATI") || Contains(graphicsDeviceVendor, "Advanced Micro Devices") ||
        Contains(graphicsDeviceVendor, "X.Org R300 Project");

    int version = major * 10 + minor;
    // Needs the vendor and renderer stored above, and changes all three numbers together. A SiS
    // driver reporting "2.0" then gives glVersion 11 and the text "OpenGL 1.1 [2.0]", while
    // apiVersionString keeps "2.0".
    AdjustBuggyVersionGL(version, major, minor);
    glVersion = version;
    char fixedVersion[kFixedVersionStringSize];
    FormatBuffer(fixedVersion, sizeof(fixedVersion), "OpenGL %d.%d [%s]", major, minor, rawVersion);
    graphicsDeviceVersion = fixedVersion;

    int vendorID = 0, deviceID = 0;
    queries.GetDisplayPCIIDs(vendorID, deviceID);
    graphicsDeviceVendorID = vendorID;
    graphicsDeviceID = deviceID;

    const int videoMemory = queries.GetVideoMemoryMB();
    // Zero or less means the amount is unknown. The 64 used instead lies above the 32 MB floor in
    // DetectDriverBugsGL, so an unknown amount does not set off the low-memory message.
    graphicsMemorySize = videoMemory > 0 ? float(videoMemory) : 64.0F;

    driverVersionString = "n/a";
    driverVersionString = rawVersion;

    const char* extensions = StringOrEmpty(queries.GetString(GL_EXTENSIONS));
    printf_console("OpenGL:\n");
    printf_console("    Version:  %s\n", graphicsDeviceVersion.c_str());
    printf_console("    Renderer: %s\n", graphicsDeviceName.c_str());
    printf_console("    Vendor:   %s\n", graphicsDeviceVendor.c_str());
    printf_console("    VRAM:     %.0f MB\n", graphicsMemorySize);
    printf_console("    Extensions: %s\n", extensions);

    usesOpenGLTextureCoords = true;
    presentsThroughBlit = true;
    maxVSyncCount = 4;
    clearHonoursViewport = false;
    defaultStreamChannelMask = 130;
    supportsNativeQuads = true;
    supportsMixedBitDepthMRT = true;
    supportsStencil = true;
    supportsTwoSidedStencil = true;
    supportsNativeDepthTexture = true;
    depthRenderTextureIsDepthOnly = true;
    hasMatrixConstantWorkaround = false;

    auto has = [extensions](const char* name) { return HasExtension(extensions, name); };

    supportsHalfVertexFormat = has("GL_ARB_half_float_vertex");
    hasSeamlessCubeMap = has("GL_ARB_seamless_cube_map");
    queries.GetInteger(GL_MAX_TEXTURE_SIZE, maxTextureSize);
    queries.GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE, maxCubemapSize);
    // Copied before the driver workarounds run, so a later cap on maxTextureSize does not lower
    // the render texture limit.
    maxRenderTextureSize = maxTextureSize;
    supportsBlendSquare = has("GL_NV_blend_square");
    supportsSeparateAlphaBlend = has("GL_EXT_blend_func_separate");
    // Where alpha can blend with its own factors, subtract and min/max also require separate
    // equations. Without separate alpha blending, their own extension is enough.
    const bool separateEquations = !supportsSeparateAlphaBlend || has("GL_EXT_blend_equation_separate");
    supportsBlendSubtract = has("GL_EXT_blend_subtract") && separateEquations;
    supportsBlendMinMax = has("GL_EXT_blend_minmax") && separateEquations;

    int value = 0;
    // At most 16 attributes are reported, so 20 becomes 16; a failed query gives 0.
    maxVertexAttribs = queries.GetInteger(GL_MAX_VERTEX_ATTRIBS, value) ? (value < 16 ? value : 16) : 0;

    // These ones remain when a query below fails.
    maxTextureUnits = maxTextureImageUnits = maxTextureCoords = 1;
    if (queries.GetInteger(GL_MAX_TEXTURE_UNITS, value))
        maxTextureUnits = Clamp(value, 1, 32);
    if (queries.GetInteger(GL_MAX_TEXTURE_IMAGE_UNITS, value))
        maxTextureImageUnits = value < 32 ? value : 32;
    if (queries.GetInteger(GL_MAX_TEXTURE_COORDS, value))
        maxTextureCoords = value < 8 ? value : 8;

    supportsAnisotropicFiltering = has("GL_EXT_texture_filter_anisotropic");
    maxAnisotropy = 1;
    if (supportsAnisotropicFiltering)
        queries.GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, maxAnisotropy);
    // glVersion holds major * 10 + minor, so "> 13" means GL 1.4 or later; in the same way "> 11"
    // below means 1.2 or later and "> 29" means 3.0 or later.
    supportsMipLevelBias = glVersion > 13;
    supportsS3TCCompression = has("GL_EXT_texture_compression_s3tc") && ListsEveryS3TCFormat(queries);
    hasMapBufferRange = has("GL_ARB_map_buffer_range");
    hasInvalidateSubData = has("GL_ARB_invalidate_subdata");
    hasFlushBufferRange = has("GL_APPLE_flush_buffer_range");
    hasFenceSync = has("GL_APPLE_fence");
    supports3DTextures = has("GL_EXT_texture3D") || glVersion > 11;
    npotSupport = renderTextureNpotSupport = has("GL_ARB_texture_non_power_of_two") ? 2 : 0;

    supportsTimerQuery = false;
    if (has("GL_EXT_timer_query") || has("GL_ARB_timer_query") || glVersion > 32)
    {
        int bits = 0;
        // GL_TIME_ELAPSED counts nanoseconds, so 30 bits hold about 1.07 seconds before wrapping.
        // A narrower counter, or a failed query, leaves timer queries off.
        supportsTimerQuery = queries.GetQueryCounterBits(GL_TIME_ELAPSED, bits) && bits >= 30;
    }

    supportsMultiSampling = has("GL_ARB_multisample") && has("GL_EXT_framebuffer_multisample");
    maxSamples = 1;
    if (supportsMultiSampling)
        queries.GetInteger(GL_MAX_SAMPLES, maxSamples);
    supportsSRGBReadWrite = has("GL_EXT_texture_sRGB") && has("GL_EXT_framebuffer_sRGB");
    supportsRenderTextures = supportsRenderToCubemap = has("GL_EXT_framebuffer_object");
    supportsStencilInDepthTexture = supportsPackedDepthStencil = has("GL_EXT_packed_depth_stencil");
    supportedRenderTargetCount = 1;
    if (has("GL_ARB_draw_buffers") && queries.GetInteger(GL_MAX_DRAW_BUFFERS, value))
        supportedRenderTargetCount = Clamp(value, 1, 8);
    const bool floatTextures = glVersion > 29 || has("GL_ARB_texture_float");
    const bool depthTexture = has("GL_ARB_depth_texture");
    supportsNativeShadowMap = depthTexture;
    hasFramebufferBlit = has("GL_EXT_framebuffer_blit");
    supportsAutoMipMapGeneration = glVersion > 13 || has("GL_SGIS_generate_mipmap");
    supportsSparseTextures = has("GL_ARB_texture_storage") && has("GL_ARB_sparse_texture") && has("GL_ARB_internalformat_query");

    // Everything starts as supported and the float and half formats are then narrowed, so this
    // loop has to come first. The DXT entries stay true even when supportsS3TCCompression is
    // false.
    for (int format = 0; format < kDefaultSupportedTextureFormats; ++format)
        supportsTextureFormat[format] = true;
    const bool textureRG = has("GL_ARB_texture_rg");
    supportsTextureFormat[kTexFormatARGBFloat] = floatTextures;
    supportsTextureFormat[kTexFormatRGBAHalf] = floatTextures;
    supportsTextureFormat[kTexFormatRGBAFloat] = floatTextures;
    supportsTextureFormat[kTexFormatRHalf] = floatTextures && textureRG;
    supportsTextureFormat[kTexFormatRGHalf] = floatTextures && textureRG;
    supportsTextureFormat[kTexFormatRFloat] = floatTextures && textureRG;
    supportsTextureFormat[kTexFormatRGFloat] = floatTextures && textureRG;

    const bool rt = supportsRenderTextures;
    const bool halfPixel = floatTextures && has("GL_ARB_half_float_pixel");
    const bool floatPixel = floatTextures && (has("GL_ARB_color_buffer_float") || has("GL_APPLE_float_pixels"));
    // Indexed by render texture format number. Entries 9 and 17 upwards are not assigned here and
    // keep the values the record started with.
    bool* rtFormat = supportsRenderTextureFormat;
    rtFormat[0] = rtFormat[7] = rt;
    rtFormat[1] = rtFormat[3] = depthTexture;
    rtFormat[4] = rtFormat[5] = rtFormat[6] = rt;
    rtFormat[8] = true;
    rtFormat[10] = false;
    rtFormat[2] = rt && halfPixel;
    rtFormat[11] = rt && floatPixel;
    rtFormat[16] = rt && textureRG;
    rtFormat[13] = rtFormat[15] = rt && textureRG && halfPixel;
    rtFormat[12] = rtFormat[14] = rt && textureRG && floatPixel;

    // Must follow the assignments above: it can turn off timer queries, mip map generation and
    // stencil in depth textures, and can lower maxTextureSize.
    DetectDriverBugsGL(glVersion);

    graphicsShaderLevel = glVersion < 20 ? 20 : 30;
    if (queries.GetBoolean(GL_STEREO))
        supportsStereo = true;
}

void GraphicsCaps::AdjustBuggyVersionGL(int& version, int& major, int& minor) const
{
    if (gl::AreDriverWorkaroundsDisabled())
    {
        printf_console("GL: disabling graphics workarounds\n");
        return;
    }
    // The vendor has to begin with "SiS", so "SiS Inc." matches and "Not SiS" does not, while the
    // renderer text may hold its part anywhere.
    const bool sisVGA = strncmp(graphicsDeviceVendor.c_str(), "SiS", 3) == 0 &&
        (Contains(graphicsDeviceName, "Compatible VGA") || Contains(graphicsDeviceName, "630/730"));
    if (sisVGA && version >= 20)
    {
        printf_console("GL: Wrong GL version reported, treating as GL 1.1\n");
        version = 11;
        major = 1;
        minor = 1;
    }
}

void GraphicsCaps::DetectDriverBugsGL(int)
{
    // These four are cleared before the early return, so they end up false when workarounds are
    // disabled. The other workaround flags are only ever raised here, so an old value survives in
    // a reused record.
    depthRTNeedsColorAttachment = false;
    use24BitDepthRenderbuffer = false;
    buggyPackedDepthStencil = false;
    hasNewerNVIDIADriver = false;

    if (gl::AreDriverWorkaroundsDisabled())
    {
        printf_console("GL: disabling graphics workarounds\n");
        return;
    }

    const unsigned sysv = systeminfo::GetSystemVersionSysv();
    // This limit overlaps the one for hasNewerNVIDIADriver: from 0x1072 to 0x107F an NVIDIA system
    // has the flag set and still loses timer queries.
    if (isNVIDIA && sysv <= 0x107F)
        supportsTimerQuery = false;
    if (graphicsDeviceName == "NVIDIA GeForce 8600M GT OpenGL Engine")
    {
        printf_console("GL: disabling mip map calculation on Render Textures due to memory leak on NVIDIA GeForce 8600 graphics drivers.\n");
        supportsAutoMipMapGeneration = false;
    }
    if (graphicsDeviceName == "NVIDIA GeForce GT 650M OpenGL Engine")
        maxTextureSize = 4096;
    if (supportsStencilInDepthTexture && isAMD)
    {
        printf_console("GL: buggy packed depth stencil; Deferred rendering will use slower rendering path\n");
        buggyPackedDepthStencil = true;
        buggyPackedDepthStencilAttach = true;
    }
    if (isAMD)
        gbufferSetupWorkaround = true;
    sRGBBlitNeedsToggle = true;
    sRGBWriteOffForBackBuffer = true;
    if (isNVIDIA && sysv >= 0x1072)
        hasNewerNVIDIADriver = true;
    // Set whatever the vendor, so with workarounds enabled the false assigned at the top does not
    // last.
    depthRTNeedsColorAttachment = true;
    if (graphicsDeviceName == "Intel GMA 950 OpenGL Engine")
    {
        printf_console("GL: Disabling soft shadows because of GMA950 driver bugs\n");
        disableSoftShadows = true;
        printf_console("GL: disabling mip map calculation on Render Textures due to GMA950 driver bugs\n");
        supportsAutoMipMapGeneration = false;
        supportsStencilInDepthTexture = false;
        buggyPackedDepthStencilAttach = true;
    }

    // Logged before the floor is applied, so a 16 MB card shows 16 here although 32 is stored.
    printf_console("GL: Detected %.0f MB VRAM\n", graphicsMemorySize);
    if (graphicsMemorySize < 32.0F)
    {
        printf_console("GL: VRAM amount suspiciously low (less than 32MB for fragment program card)\n");
        graphicsMemorySize = 32.0F;
    }
}
