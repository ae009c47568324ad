/*
 * Works out what a GL context can do and which workarounds it needs, and writes the answers to
 * GraphicsCaps. InitCaps lowers the requested level to the context's version, reads the driver
 * strings, derives the GPU flags and then runs the helpers for shaders, multisampling, textures,
 * buffers and formats, which decide from the level, extensions and driver limits. The helpers
 * share a CapsContext and read caps that earlier ones set, so their order matters.
 * InitRenderTextureFormatSupport is a second pass over those caps that tests formats with small
 * framebuffers, so it needs an api that can already create textures.
 */
#include "Runtime/GfxDevice/opengles/CapsGLES.h"
#include "Platform/SystemInfo/SystemInfo.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/TimerQueryGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
    // The rules below read as: present at these levels, else (unclamped)
    // with any of these extensions.
    struct CapsContext
    {
        ApiGLES* api;
        // A copy of the level after it was lowered; a later change to the caller's variable is not
        // seen here.
        GfxDeviceLevelGL level;
        // Set by the force-clamped option. Unclamped then answers false for any extension, so
        // rules built on it fall back to the level alone. Rules that call Ext or Any directly
        // still look at the extensions.
        bool clamped;

        bool Ext(const char* name) const { return api->QueryExtension(name); }
        bool Any(std::initializer_list<const char*> names) const
        {
            for (const char* name : names)
                if (Ext(name))
                    return true;
            return false;
        }
        bool Unclamped(std::initializer_list<const char*> names) const { return !clamped && Any(names); }
        bool Core() const { return IsGfxLevelCore(level); }
        bool ES3() const { return IsGfxLevelES3(level); }
        // Both ends count. The bounds are raw values of GfxDeviceLevelGL, so renumbering that enum
        // changes the rules below without a compile error.
        bool At(int low, int high) const { return level >= low && level <= high; }
        int Query(GLenum pname) const { return api->QueryCap(pname); }
    };

    bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

    // Lowers a core level to what the context's version can carry and never raises it. A 4.1
    // context asked for kGfxLevelCore45 gives kGfxLevelCore41, a 3.3 context gives
    // kGfxLevelCore33, and a 4.6 context stays at kGfxLevelCore45.
    GfxDeviceLevelGL CapLevelToContext(GfxDeviceLevelGL level, int major, int minor)
    {
        // Levels up to this one pass unchanged, whatever version the context reports.
        if (level <= kGfxLevelCore21)
            return level;
        // A major version other than 3 or 4 leaves this at the top, so the requested level stands.
        int highest = kGfxLevelCore45;
        // The addition relies on the levels from kGfxLevelCore40 to kGfxLevelCore45 being
        // consecutive. A negative minor version counts as 0, and one above 5 is held at
        // kGfxLevelCore45.
        if (major == 4)
            highest = std::min(int(kGfxLevelCore40) + std::max(minor, 0), int(kGfxLevelCore45));
        else if (major == 3)
            highest = minor > 2 ? kGfxLevelCore33 : kGfxLevelCore32;
        return GfxDeviceLevelGL(std::min(int(level), highest));
    }

    void ReadIdentity(ApiGLES* api, GraphicsCaps& caps)
    {
        GraphicsCapsGLES& gles = caps.gles;
        // glGetString gives null on an error, and building a std::string from null would be
        // undefined behaviour.
        auto text = [api](gl::DriverQuery query) {
            const char* value = api->GetDriverString(query);
            return std::string(value != nullptr ? value : "");
        };
        caps.graphicsDeviceVendor = text(gl::kDriverQueryVendor);
        caps.graphicsDeviceName = text(gl::kDriverQueryRenderer);
        const std::string version = text(gl::kDriverQueryVersion);
        caps.apiVersionString = version;
        caps.driverVersionString = "n/a";

        std::vector<std::string> words;
        Split(version, ' ', words);
        gles.driverGLESVersion = 0;
        // An ES driver reports "OpenGL ES", its version and then text of its own. "OpenGL ES 3.2
        // build7" gives 3, as atoi stops at the dot, and the driver version "build7". Desktop
        // strings begin with the number, so they keep 0 and "n/a".
        if (words.size() >= 3 && words[0] == "OpenGL" && words[1] == "ES")
        {
            gles.driverGLESVersion = atoi(words[2].c_str());
            if (words.size() >= 4)
                caps.driverVersionString = words[3];
        }
        // Desktop strings get the prefix that ES strings already carry: "4.6.0" becomes "OpenGL
        // 4.6.0".
        caps.graphicsDeviceVersion = !words.empty() && words[0] == "OpenGL" ? version : "OpenGL " + version;
    }

    int BackBufferFormat(const CapsContext& c)
    {
        // The colour bit queries are not part of the core profile, so core levels answer before
        // asking.
        if (c.Core())
            return 0;
        // Only the exact split of 5, 6 and 5 bits gives 4; any other depth gives 0.
        const bool is565 = c.Query(GL_RED_BITS) == 5 && c.Query(GL_GREEN_BITS) == 6 && c.Query(GL_BLUE_BITS) == 5;
        return is565 ? 4 : 0;
    }

    void ReportDriver(ApiGLES* api, const GraphicsCaps& caps)
    {
        printf_console("Renderer: %s\n", caps.graphicsDeviceName.c_str());
        printf_console("Vendor:   %s\n", caps.graphicsDeviceVendor.c_str());
        printf_console("Version:  %s\n", caps.apiVersionString.c_str());
        printf_console("GLES:     %d\n", caps.gles.driverGLESVersion);
        std::vector<std::string> extensions;
        Split(api->GetExtensionString(), ' ', extensions);
        // Only the report ends early here; InitCaps goes on and decides the caps as usual.
        if (extensions.empty())
        {
            printf_console("glGetString(GL_EXTENSIONS) - failure");
            return;
        }
        // One line, not one an extension: a window's log began with some
        // two hundred of them. What the device then takes follows the options.
        const bool noneTaken = HasARGV("no-extensions");
        printf_console("Extensions: the driver reports %d%s\n", int(extensions.size()),
                       noneTaken ? "; none is taken (-no-extensions)" : "");
    }

    // An extension can be listed while its functions failed to load, so GL_KHR_debug counts only
    // when all seven pointers are set. A single null pointer turns it off.
    bool DebugEntryPointsLoaded(const ApiGLES& api)
    {
        return api.glDebugMessageControl && api.glDebugMessageCallback && api.glDebugMessageInsert && api.glObjectLabel &&
            api.glGetObjectLabel && api.glPushDebugGroup && api.glPopDebugGroup;
    }

    void InitShaderAndDrawCaps(const CapsContext& c, GraphicsCaps& caps)
    {
        GraphicsCapsGLES& gles = caps.gles;
        // Set before the next two flags, which read it. Markers and labels can each still come
        // from an EXT extension of their own when this one is false.
        gles.hasDebugOutput = c.Ext("GL_KHR_debug") && DebugEntryPointsLoaded(*c.api);
        gles.hasDebugMarkers = gles.hasDebugOutput || c.Ext("GL_EXT_debug_marker");
        gles.hasDebugLabels = gles.hasDebugOutput || c.Ext("GL_EXT_debug_label");
        gles.hasDepthNonlinear = c.Unclamped({ "GL_NV_depth_nonlinear" });
        gles.hasCoverageSample = c.Unclamped({ "GL_NV_coverage_sample" });
        // Below the levels that include compute, the three extensions are needed together: a
        // compute shader has no outputs of its own and writes its results through images or
        // storage buffers.
        caps.supportsComputeShaders = c.At(11, 13) || c.At(3, 4) ||
            (!c.clamped && c.Ext("GL_ARB_compute_shader") && c.Ext("GL_ARB_shader_image_load_store") &&
             c.Ext("GL_ARB_shader_storage_buffer_object"));
        gles.hasDrawIndirect = c.At(8, 13) || c.At(3, 4) || c.Unclamped({ "GL_ARB_draw_indirect" });
        gles.hasDrawBaseVertex = c.Core() || c.Unclamped({ "GL_EXT_draw_elements_base_vertex",
                                                           "GL_OES_draw_elements_base_vertex",
                                                           "GL_ARB_draw_elements_base_vertex" });
        gles.hasMultiDrawIndirect = c.At(11, 13) || c.Unclamped({ "GL_EXT_multi_draw_indirect", "GL_ARB_multi_draw_indirect" });
        caps.supportsInstancing = c.Core() || c.ES3() ||
            c.Unclamped({ "GL_NV_draw_instanced", "GL_EXT_draw_instanced", "GL_ARB_draw_instanced" });
        gles.hasDirectStateAccess = c.level == kGfxLevelCore45 || c.Unclamped({ "GL_ARB_direct_state_access" });
        // Works like Unclamped, except that kGfxLevelES31AEP looks at the extensions even under
        // the clamp.
        auto level4Too = [&c](std::initializer_list<const char*> names) {
            return (!c.clamped || c.level == kGfxLevelES31AEP) && c.Any(names);
        };
        gles.hasGeometryShader = c.Core() || level4Too({ "GL_ARB_geometry_shader4", "GL_OES_geometry_shader", "GL_EXT_geometry_shader" });
        gles.hasTessellation = c.At(8, 13) ||
            level4Too({ "GL_ARB_tessellation_shader", "GL_OES_tessellation_shader", "GL_EXT_tessellation_shader" });
        caps.supportsBlendAdvanced = level4Too({ "GL_KHR_blend_equation_advanced", "GL_NV_blend_equation_advanced" });
        caps.supportsBlendAdvancedCoherent =
            c.Unclamped({ "GL_KHR_blend_equation_advanced_coherent", "GL_NV_blend_equation_advanced_coherent" });
        caps.supportsTimerQuery = c.At(7, 13) || c.Unclamped({ "GL_ARB_timer_query", "GL_NV_timer_query",
                                                                 "GL_EXT_disjoint_timer_query", "GL_INTEL_timer_query" });
        gles.hasDisjointTimerQuery = c.Unclamped({ "GL_EXT_disjoint_timer_query" });
        // A side effect among the flags: this sets up the shared timer query object, after both
        // timer flags have been filled in.
        TimerQueriesGLES::Get().Init(*c.api);
        gles.hasES3Compatibility = c.Core() && c.Ext("GL_ARB_ES3_compatibility");
        gles.hasES31Compatibility = c.Core() && c.Ext("GL_ARB_ES3_1_compatibility");
        gles.hasShaderTextureLod = c.level != kGfxLevelES2 || c.Ext("GL_EXT_shader_texture_lod");

        // These limits came to GL along with compute, so they are asked for behind the flag. The
        // clamps bound the answers: 96 storage bindings become 24, and a negative value becomes 0.
        if (caps.supportsComputeShaders)
        {
            gles.maxShaderStorageBufferBindings = std::clamp(c.Query(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 0, 24);
            gles.maxAtomicCounterBufferBindings = std::clamp(c.Query(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 0, 8);
        }
        // Tests the context's own version and not the level, which may be lower: 4.5 gives 45, 4.6
        // gives 46, 3.3 gives 33. isAMD has to be set by then.
        gles.amdGL45Workaround = gles.majorVersion * 10 + gles.minorVersion >= 45 && gles.isAMD;
        // Comes out as 2 under the same conditions that make InitBufferCaps set hasCopyBuffer, and
        // as 1 otherwise.
        gles.bufferCopy = (c.Core() || c.ES3()) ? 2 : 1 + (c.Unclamped({ "GL_ARB_copy_buffer" }) ? 1 : 0);
    }

    void InitMultisampleAndSRGBCaps(const CapsContext& c, GraphicsCaps& caps)
    {
        GraphicsCapsGLES& gles = caps.gles;
        caps.supportsMultiSampleAutoResolve =
            c.Unclamped({ "GL_EXT_multisampled_render_to_texture", "GL_IMG_multisampled_render_to_texture" });
        // Of the extension routes, the NV one takes a pair, since one extension makes multisampled
        // renderbuffers and the other resolves them by a blit.
        if (c.At(2, 4) || c.Core())
            caps.supportsMultiSampling = true;
        else
            caps.supportsMultiSampling = !c.clamped &&
                (c.Any({ "GL_EXT_multisampled_render_to_texture", "GL_IMG_multisampled_render_to_texture",
                         "GL_ARB_framebuffer_object", "GL_APPLE_framebuffer_multisample" }) ||
                 (c.Ext("GL_NV_framebuffer_multisample") && c.Ext("GL_NV_framebuffer_blit")));
        // The IMG extension has its own enum for the limit. Without multisampling the query is
        // skipped, as the driver may not know it, and 1 stands for a single sample.
        if (caps.supportsMultiSampling || caps.supportsMultiSampleAutoResolve)
            gles.maxAASamples = c.Query(c.Ext("GL_IMG_multisampled_render_to_texture") ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES);
        else
            gles.maxAASamples = 1;
        gles.hasSRGBTextures = c.Core() || c.ES3() || c.Unclamped({ "GL_EXT_sRGB", "GL_EXT_texture_sRGB" });
        gles.hasSRGBDecode = c.Unclamped({ "GL_EXT_texture_sRGB_decode" });
        const bool s3tc = c.Any({ "GL_EXT_texture_compression_s3tc", "WEBGL_compressed_texture_s3tc",
                                  "WEBKIT_WEBGL_compressed_texture_s3tc" });
        // Core levels that are clamped or lack S3TC fall back to the NV extension, as ES levels
        // do, and that test ignores the clamp.
        gles.hasSRGBCompressedDXT = (c.Core() && s3tc && !c.clamped) ? true : c.Ext("GL_NV_sRGB_formats");
        gles.hasSRGBCompressedPVRTC = c.At(1, 4) && c.Ext("GL_EXT_pvrtc_sRGB");
        gles.hasSRGBWriteControl = c.Core() || c.Unclamped({ "GL_EXT_sRGB_write_control", "GL_ARB_framebuffer_sRGB" });
        // Sampling sRGB textures is not enough here; rendering to them has to work as well. Core
        // and ES3 include both and GL_EXT_sRGB adds both, while GL_EXT_texture_sRGB alone needs
        // GL_ARB_framebuffer_sRGB beside it.
        if (c.Core() || c.ES3())
            caps.supportsSRGBReadWrite = gles.hasSRGBTextures;
        else if (c.clamped)
            caps.supportsSRGBReadWrite = false;
        else if (c.Ext("GL_EXT_sRGB"))
            caps.supportsSRGBReadWrite = gles.hasSRGBTextures;
        else
            caps.supportsSRGBReadWrite = c.Ext("GL_ARB_framebuffer_sRGB") && gles.hasSRGBTextures;
        gles.hasSRGBFramebufferBlit = true;
        gles.hasSRGBWriteToggle = true;
        gles.sRGBWriteOffForLinearTargets = true;
        caps.sRGBBlitNeedsToggle = caps.sRGBWriteOffForBackBuffer = true;
    }

    // Gives 2 for full channel swizzling, 1 when just BGRA order is covered and 0 for neither.
    // InitTextureFormatSupport takes any value but 0 for kTexFormatBGRA32 and needs 2 for
    // kTexFormatAlpha16. The first test that hits decides, so their order counts.
    int TextureSwizzleSupport(const CapsContext& c)
    {
        // Stands first, so a system version up to this bound gives 1 even at levels that would
        // give 2 below.
        if (systeminfo::GetSystemVersionSysv() <= 0x108F)
            return 1;
        if (c.At(2, 4) || c.At(7, 13))
            return 2;
        if (c.level == kGfxLevelCore32)
            return 1;
        // From here on only extensions could raise the answer, and the clamp rules them out.
        if (c.clamped)
            return 0;
        if (c.Any({ "GL_ARB_texture_swizzle", "GL_EXT_texture_swizzle" }))
            return 2;
        if (c.Any({ "GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888", "GL_IMG_texture_format_BGRA8888" }))
            return 1;
        return 0;
    }

    void InitTextureAndTargetCaps(const CapsContext& c, GraphicsCaps& caps)
    {
        GraphicsCapsGLES& gles = caps.gles;
        const bool es2 = c.level == kGfxLevelES2;
        caps.supportsMipLevelBias = c.Core();
        caps.supportsMipMaxLevel = !es2 || c.Ext("GL_APPLE_texture_max_level");
        gles.isNotES2 = !es2;
        // 2 means full support for sizes that are not powers of two. 1 means the restricted form
        // that ES2 has without an extension, with no mipmaps and clamped addressing.
        if (c.Core() || c.ES3())
            caps.npotSupport = 2;
        else if (c.clamped)
            caps.npotSupport = 1;
        else
            caps.npotSupport = c.Ext("GL_OES_texture_npot") ? 2 : 1 + (c.Ext("GL_ARB_texture_non_power_of_two") ? 1 : 0);
        caps.renderTextureNpotSupport = caps.npotSupport;

        // On ES2 the EXT form also needs GL_APPLE_texture_max_level or a driver of ES 3 or later.
        // An ES2 context on a driver that reports ES 3.2 passes, as its driverGLESVersion is 3.
        // ReadIdentity has to run before this.
        const bool storageExtension = c.Ext("GL_ARB_texture_storage") ||
            (c.Ext("GL_EXT_texture_storage") &&
             (!es2 || c.Ext("GL_APPLE_texture_max_level") || gles.driverGLESVersion > 2));
        gles.hasTextureStorage = c.At(10, 13) || c.ES3() || (!c.clamped && storageExtension);
        gles.hasMultisampleTextures = c.Core() || c.At(3, 4) || c.Unclamped({ "GL_ARB_texture_multisample" });
        caps.supportsSparseTextures = c.Unclamped({ "GL_ARB_sparse_texture", "GL_EXT_sparse_texture" }) ? 1 : 0;
        gles.hasES2TextureStorage = !c.clamped && es2 && storageExtension;
        gles.textureSwizzle = TextureSwizzleSupport(c);
        gles.isNotCoreLevel = !c.Core();
        gles.isESLevel = IsGfxLevelES(c.level);
        caps.supports3DTextures = !es2 || c.Ext("GL_OES_texture_3D");
        gles.hasHalfFloatLinearFilter = !es2 || c.Any({ "GL_OES_texture_half_float_linear", "GL_ARB_texture_float" });
        gles.hasFloatLinearFilter = c.Core() || c.Ext("GL_OES_texture_float_linear") || c.Ext("GL_ARB_texture_float");
        gles.useDesktopContext = c.Core() || HasARGV("force-desktop-glcontext");
        // Overrides the command line option as well as the level.
        if (gles.isNvidia && c.level <= kGfxLevelCore33)
            gles.useDesktopContext = false;
        gles.hasStencilTexturing = c.At(11, 13) || c.At(3, 4) || c.Unclamped({ "GL_ARB_stencil_texturing" });
        gles.hasSamplerObjects = c.At(7, 13) || c.ES3() || c.Unclamped({ "GL_ARB_sampler_objects" });
        gles.hasInternalFormatQuery2 = c.At(11, 13) || c.Unclamped({ "GL_ARB_internalformat_query2" });

        // A driver that reports 192 units is treated as having 32. The two counts on the next line
        // follow the bounded value, not the driver's.
        caps.maxTextureImageUnits = std::clamp(c.Query(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 0, 32);
        caps.maxTextureUnits = caps.maxTextureCoords = caps.maxTextureImageUnits;
        gles.hasVertexTextureFetch = c.Query(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0;
        caps.maxTextureSize = c.Query(GL_MAX_TEXTURE_SIZE);
        caps.maxCubemapSize = c.Query(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
        // 1 means no anisotropic filtering. The enum of the limit belongs to the extension, so it
        // is asked for only when that is listed and the clamp is off.
        caps.maxAnisotropy = 1;
        if (c.Unclamped({ "GL_EXT_texture_filter_anisotropic", "WEBKIT_EXT_texture_filter_anisotropic" }))
            caps.maxAnisotropy = c.Query(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);
        caps.supportsAnisotropicFiltering = caps.maxAnisotropy > 1;
        caps.supportsRenderTextures = caps.supportsAutoMipMapGeneration = caps.supportsRenderToCubemap = true;
        // Reads supportsComputeShaders, so InitShaderAndDrawCaps has to run before this helper.
        caps.supports3DRenderTextures = caps.supports3DTextures && caps.supportsComputeShaders;

        // On ES2 the answer is yes by default, but an Adreno GPU has to list
        // GL_OES_depth_texture_cube_map as well.
        if (c.At(2, 4) || c.Core())
            caps.supportsStencilInDepthTexture = true;
        else if (es2)
            caps.supportsStencilInDepthTexture = !gles.isAdreno || c.Ext("GL_OES_depth_texture_cube_map");
        else
            caps.supportsStencilInDepthTexture = false;
        caps.supportsNativeDepthTexture = !es2 ||
            c.Any({ "GL_OES_depth_texture", "GL_GOOGLE_depth_texture", "WEBGL_depth_texture", "GL_WEBGL_depth_texture",
                    "GL_ARB_depth_texture" });
        if (c.At(2, 4) || c.Core())
            gles.hasPackedDepthStencil = true;
        else if (es2)
            gles.hasPackedDepthStencil = c.Any({ "GL_OES_packed_depth_stencil", "GL_EXT_packed_depth_stencil" });
        else
            gles.hasPackedDepthStencil = false;
        caps.supportsPackedDepthStencil = gles.hasPackedDepthStencil;
        // A combined depth and stencil texture needs all three caps, so this has to come after
        // them, and losing any one turns it off.
        gles.hasDepthStencilTexture =
            caps.supportsNativeDepthTexture && caps.supportsStencilInDepthTexture && gles.hasPackedDepthStencil;
        caps.depthRenderTextureIsDepthOnly = caps.supportsNativeDepthTexture;
        // Point-light shadow cube maps are encoded in 8-bit colour at ES levels.
        caps.pointShadowsUseRGBA8 = IsGfxLevelES(c.level);
        caps.supportsTwoSidedStencil = caps.supportsStencil = true;
        gles.hasInvalidateFramebuffer =
            c.At(11, 13) || c.ES3() || c.Unclamped({ "GL_ARB_invalidate_subdata", "GL_EXT_discard_framebuffer" });

        // A framebuffer blit can resolve multisampled targets, so hasFramebufferBlit brings
        // hasMSAAResolve with it; GL_APPLE_framebuffer_multisample resolves without a general
        // blit. A clamped level that is neither core nor ES3 gets no blit but may still resolve
        // through the Apple extension.
        if (c.Core())
            gles.hasFramebufferBlit = gles.hasMSAAResolve = true;
        else if (c.clamped || c.ES3())
        {
            gles.hasFramebufferBlit = c.ES3();
            gles.hasMSAAResolve = gles.hasFramebufferBlit || c.Ext("GL_APPLE_framebuffer_multisample");
        }
        else if (c.Ext("GL_NV_framebuffer_blit") && c.Ext("GL_NV_read_buffer"))
            gles.hasFramebufferBlit = gles.hasMSAAResolve = true;
        else
        {
            gles.hasFramebufferBlit = c.Ext("GL_ARB_framebuffer_blit");
            gles.hasMSAAResolve = gles.hasFramebufferBlit || c.Ext("GL_APPLE_framebuffer_multisample");
        }
        gles.hasScaledMSAABlit = c.Unclamped({ "GL_EXT_framebuffer_multisample_blit_scaled" });
        // The NV extensions count only as a pair: one selects several draw buffers, the other
        // provides the attachment points they refer to.
        if (c.At(2, 4) || c.Core())
            gles.hasDrawBuffers = true;
        else if (es2)
            gles.hasDrawBuffers = c.Ext("WEBGL_draw_buffers") ||
                (c.Ext("GL_NV_draw_buffers") && c.Ext("GL_NV_fbo_color_attachments"));
        else
            gles.hasDrawBuffers = false;
        gles.hasDepth24 = !es2 || c.Ext("GL_OES_depth24");
        caps.supportsMixedBitDepthMRT = !es2;
        // Without draw buffers a single target is left. With them, the clamp keeps the count
        // between 1 and 8, so an answer of 0 still gives one target.
        caps.supportedRenderTargetCount = gles.hasDrawBuffers ? std::clamp(c.Query(GL_MAX_COLOR_ATTACHMENTS), 1, 8) : 1;
        caps.disableSoftShadows = es2;
        gles.hasDesktopGL = c.Core();
        gles.hasES2Compatibility = c.At(9, 13) || c.At(1, 4) || c.Unclamped({ "GL_ARB_ES2_compatibility" });
        caps.maxRenderTextureSize = c.Query(GL_MAX_RENDERBUFFER_SIZE);
        // ES2 compares depths in the sampler only with GL_EXT_shadow_samplers. hasShadows also
        // holds with just a depth texture, whose raw depth a shader can compare itself.
        if (es2)
        {
            caps.supportsNativeShadowMap = c.Ext("GL_EXT_shadow_samplers");
            gles.hasShadows = caps.supportsNativeShadowMap || caps.supportsNativeDepthTexture;
        }
        else
            caps.supportsNativeShadowMap = gles.hasShadows = true;
        caps.supportsRawShadowDepthSampling = true;
        // Framebuffers without colour need GL_NONE as their draw buffer there.
        gles.clearDepthWorkaround = c.Core() && (!c.Ext("GL_ARB_ES2_compatibility") || gles.isIntel || gles.isAMD);
    }

    void InitBufferCaps(const CapsContext& c, GraphicsCaps& caps)
    {
        GraphicsCapsGLES& gles = caps.gles;
        const bool es2 = c.level == kGfxLevelES2;
        gles.hasMapBuffer = c.Core() || c.Unclamped({ "GL_OES_mapbuffer", "GL_ARB_vertex_buffer_object" });
        gles.hasMapBufferRange = gles.hasMapBufferRange2 =
            c.Core() || c.ES3() || c.Unclamped({ "GL_EXT_map_buffer_range", "GL_ARB_map_buffer_range" });
        gles.hasCopyBuffer = c.Core() || c.ES3() || c.Unclamped({ "GL_ARB_copy_buffer" });
        caps.supportsHalfVertexFormat = c.Core() || c.ES3() || c.Unclamped({ "GL_OES_vertex_half_float" });
        gles.hasVertexArrayObject = c.At(3, 4) || c.Core() ||
            c.Any({ "GL_ARB_vertex_array_object", "GL_OES_vertex_array_object" });
        gles.hasIndirectParameters = c.Unclamped({ "GL_ARB_indirect_parameters" });
        gles.hasQueryBufferObject = c.At(12, 13) || c.Unclamped({ "GL_ARB_query_buffer_object", "GL_AMD_query_buffer_object" });
        gles.hasClearBufferObject = c.At(12, 13) || c.Unclamped({ "GL_ARB_clear_buffer_object" });
        // A higher level or GL_ARB_transform_feedback3 allows several buffers, of which at most 4
        // are taken. Where neither applies the count is 1, or 0 at kGfxLevelCore21. ES2 has no
        // transform feedback, so it is settled before any query.
        if (es2)
            gles.maxTransformFeedbackBuffers = 0;
        else if (c.At(8, 13) || c.Unclamped({ "GL_ARB_transform_feedback3" }))
            gles.maxTransformFeedbackBuffers = std::clamp(c.Query(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 0, 4);
        else
            gles.maxTransformFeedbackBuffers = c.level == kGfxLevelCore21 ? 0 : 1;
        caps.supportsGPUSkinning = false;
        // Counted in single components. ES2 reports vectors of four instead, so 128 vectors become
        // 512.
        gles.maxVertexUniforms = es2 ? 4 * c.Query(GL_MAX_VERTEX_UNIFORM_VECTORS) : c.Query(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
        gles.hasBufferStorage = c.At(12, 13) || c.Unclamped({ "GL_ARB_buffer_storage", "GL_EXT_buffer_storage" });
        gles.hasUniformBuffers = c.Core() || c.ES3() || c.Unclamped({ "GL_ARB_uniform_buffer_object" });
        // Contexts without uniform buffers do not know these enums, so neither limit is queried or
        // written for them.
        if (gles.hasUniformBuffers)
        {
            gles.maxUniformBlockSize = c.Query(GL_MAX_UNIFORM_BLOCK_SIZE);
            gles.maxUniformBufferBindings = std::clamp(c.Query(GL_MAX_UNIFORM_BUFFER_BINDINGS), 0, 64);
        }
        // hasUniformBuffers keeps what the context offers, while this flag is also off on Adreno,
        // so the two can differ.
        gles.useUniformBuffers = gles.hasUniformBuffers && !gles.isAdreno;
        // A driver that reports more attributes than kMaxAttributes is cut to that number.
        gles.maxAttributes = std::clamp(c.Query(GL_MAX_VERTEX_ATTRIBS), 0, int(GraphicsCapsGLES::kMaxAttributes));
        caps.supportsBlendSquare = caps.supportsSeparateAlphaBlend = caps.supportsBlendSubtract = true;
        caps.supportsBlendMinMax = !es2 || c.Ext("GL_EXT_blend_minmax");
    }

    // Reads textureSwizzle, set by InitTextureAndTargetCaps, and supportsComputeShaders, set by
    // InitShaderAndDrawCaps, so both have to run before it.
    void InitTextureFormatSupport(const CapsContext& c, GraphicsCaps& caps)
    {
        const GraphicsCapsGLES& gles = caps.gles;
        bool* formats = caps.supportsTextureFormat;
        formats[kTexFormatARGB4444] = formats[kTexFormatARGB32] = formats[kTexFormatARGBFloat] = false;
        formats[kTexFormatRGB565] = systeminfo::GetSystemVersionSysv() > 0x108F;
        formats[kTexFormatBGR24] = c.Core();
        // 16-bit normalized textures are optional at ES levels. kTexFormatAlpha16 also needs full
        // swizzling, as the core profile has no alpha-only format and the channel has to be moved
        // into place.
        const bool norm16 = !IsGfxLevelES(c.level) || c.Ext("GL_EXT_texture_norm16");
        formats[kTexFormatAlpha16] = norm16 && gles.textureSwizzle == 2;
        formats[kTexFormatBGRA32] = gles.textureSwizzle != 0;

        // S3TC covers the three DXT formats at once. Without it each can still come from an
        // extension for that format alone.
        const bool s3tc = c.Unclamped({ "GL_EXT_texture_compression_s3tc", "WEBGL_compressed_texture_s3tc",
                                        "WEBKIT_WEBGL_compressed_texture_s3tc" });
        caps.supportsS3TCCompression = s3tc;
        formats[kTexFormatDXT1] = s3tc || c.Unclamped({ "GL_EXT_texture_compression_dxt1", "GL_ANGLE_texture_compression_dxt1" });
        formats[kTexFormatDXT3] = s3tc || c.Unclamped({ "GL_CHROMIUM_texture_compression_dxt3", "GL_ANGLE_texture_compression_dxt3" });
        formats[kTexFormatDXT5] = s3tc || c.Unclamped({ "GL_CHROMIUM_texture_compression_dxt5", "GL_ANGLE_texture_compression_dxt5" });

        const bool pvrtc = c.Unclamped({ "GL_IMG_texture_compression_pvrtc", "WEBGL_compressed_texture_pvrtc" });
        for (TextureFormat f : { kTexFormatPVRTC_RGB2, kTexFormatPVRTC_RGBA2, kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGBA4 })
            formats[f] = pvrtc;
        const bool atc = c.Unclamped({ "GL_AMD_compressed_ATC_texture", "GL_ATI_texture_compression_atitc",
                                       "WEBGL_compressed_texture_atc" });
        formats[kTexFormatATC_RGB4] = formats[kTexFormatATC_RGBA8] = atc;
        // AMD GPUs are left out even at levels whose GL version includes these formats.
        const bool etc2 = !gles.isAMD &&
            (c.At(11, 13) || c.ES3() || c.Unclamped({ "GL_ARB_ES3_compatibility", "WEBGL_compressed_texture_es3" }));
        for (TextureFormat f : { kTexFormatEAC_R, kTexFormatEAC_R_SIGNED, kTexFormatEAC_RG, kTexFormatEAC_RG_SIGNED,
                                 kTexFormatETC2_RGB, kTexFormatETC2_RGBA1, kTexFormatETC2_RGBA8 })
            formats[f] = etc2;
        // An ETC2 decoder reads ETC1 data too, so etc2 is enough here, and the older extensions
        // matter only without it.
        formats[kTexFormatETC_RGB4] =
            etc2 || c.Unclamped({ "GL_OES_compressed_ETC1_RGB8_texture", "WEBGL_compressed_texture_etc1" });
        const bool astc = c.level == kGfxLevelES31AEP ||
            c.Unclamped({ "GL_KHR_texture_compression_astc_ldr", "WEBGL_compressed_texture_astc_ldr" });
        // Covers offsets 0 to 11 from kTexFormatASTC_RGB_4x4, twelve values in a row, so these
        // formats have to stay together in the enum.
        for (int f = kTexFormatASTC_RGB_4x4; f <= kTexFormatASTC_RGB_4x4 + 11; ++f)
            formats[f] = astc;

        const bool modern = c.Core() || c.ES3();
        // The one- and two-channel float and half formats below need this besides their number
        // type; the four-channel ones do not.
        const bool rg = modern || c.Unclamped({ "GL_EXT_texture_rg", "GL_ARB_texture_rg" });
        const bool floats = modern || c.Unclamped({ "GL_OES_texture_float", "GL_ARB_texture_float" });
        const bool halfs = modern || c.Unclamped({ "GL_OES_texture_half_float", "GL_ARB_texture_float" });
        formats[kTexFormatRHalf] = formats[kTexFormatRGHalf] = halfs && rg;
        formats[kTexFormatRGBAHalf] = halfs;
        formats[kTexFormatRFloat] = formats[kTexFormatRGFloat] = floats && rg;
        formats[kTexFormatRGBAFloat] = floats;

        bool* randomWrite = caps.supportsRandomWriteRenderTextureFormat;
        // Cleared in full first, so a second run over the same caps cannot keep an entry that no
        // longer holds.
        for (int i = 0; i < GraphicsCaps::kRenderTextureFormatCount; ++i)
            randomWrite[i] = false;
        if (caps.supportsComputeShaders)
        {
            // These are indices of render texture formats. The first set holds at every level with
            // compute; the second is added at core levels, because ES allows fewer formats for
            // image access.
            for (int f : { 0, 2, 11, 14, 17, 19 })
                randomWrite[f] = true;
            if (c.Core())
                for (int f : { 8, 12, 13, 15, 16, 18 })
                    randomWrite[f] = true;
        }
    }

    // Finds out by trying: a 16 by 16 texture of the format is attached to a new framebuffer, and
    // the result is whether GL calls it complete. Needs a current context and api->translate in
    // place.
    bool CheckRTFormatRenderable(ApiGLES* api, RenderTextureFormat format)
    {
        const gl::TexFormat texFormat = api->translate->GetRenderTextureFormat(format, kTexColorSpaceLinear);
        GLuint texture = api->CreateTexture(kTexDim2D, texFormat, 1, 0, 16, 16, 1, false);
        GLuint framebuffer = api->CreateFramebuffer();
        // Has to come before the attachment, which goes to whatever framebuffer is bound;
        // GL_FRAMEBUFFER in that call means the draw binding.
        api->BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
        api->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        const bool complete = api->CheckFramebuffer(framebuffer, false);
        // Both objects are unbound before they are deleted, so no binding keeps a dead name.
        // Earlier bindings are not restored: the draw framebuffer is 0 afterwards.
        api->BindFramebuffer(gl::kDrawFramebuffer, 0);
        api->BindTexture(0, 0, kTexDim2D);
        api->DeleteTexture(texture);
        api->DeleteFramebuffer(framebuffer, 0);
        return complete;
    }
}

namespace gles
{
    // Expects the level after it was lowered: a 4.1 context asked for kGfxLevelCore45 gets 41 and
    // not 50. ES2 and kGfxLevelCore21 land in the default of 30.
    int GetShaderTargetLevel(GfxDeviceLevelGL level)
    {
        switch (level)
        {
            case kGfxLevelCore43: case kGfxLevelCore44: case kGfxLevelCore45: return 50;
            case kGfxLevelCore41: case kGfxLevelCore42: return 41;
            case kGfxLevelCore32: case kGfxLevelCore33: case kGfxLevelCore40: return 40;
            case kGfxLevelES31: case kGfxLevelES31AEP: return 50;
            case kGfxLevelES3: return 40;
            default: return 30;
        }
    }

    // level comes in as the request and goes out as the level in use, so the caller has to
    // continue with the changed value. Needs a current context, since the driver is queried
    // throughout.
    void InitCaps(ApiGLES* api, GraphicsCaps* capsPointer, GfxDeviceLevelGL& level)
    {
        GraphicsCaps& caps = *capsPointer;
        GraphicsCapsGLES& gles = caps.gles;
        // Set before the first query, so code that goes through the global already finds this
        // object, though only partly filled.
        g_GraphicsCapsGLES = &gles;

        // ES2 does not know the version queries, so its version is written down instead of asked
        // for.
        if (level == kGfxLevelES2)
        {
            gles.majorVersion = 2;
            gles.minorVersion = 0;
        }
        else
        {
            gles.majorVersion = api->QueryCap(GL_MAJOR_VERSION);
            gles.minorVersion = api->QueryCap(GL_MINOR_VERSION);
            level = CapLevelToContext(level, gles.majorVersion, gles.minorVersion);
        }
        gles.featureLevel = level;
        gles.isDesktopLevel = IsGfxLevelCore(level);

        caps.defaultStreamChannelMask = 134;
        caps.graphicsShaderLevel = GetShaderTargetLevel(level);
        caps.graphicsDeviceVendorID = 0;
        caps.graphicsDeviceID = 0;

        ReadIdentity(api, caps);
        gles.forceClamped = HasARGV("force-clamped");
        // Copies the level and the clamp flag, so it can only be built after both have their final
        // values.
        const CapsContext c = { api, level, gles.forceClamped };

        caps.maxVSyncCount = 4;
        caps.usesOpenGLTextureCoords = true;
        gles.backBufferFormat = BackBufferFormat(c);

        // GPU families are told from the renderer string, apart from isNvidia, which looks at the
        // vendor string. The flags have to be set before the helpers run, since those read
        // isAdreno, isAMD, isIntel and isNvidia.
        const std::string renderer = caps.graphicsDeviceName.c_str();
        gles.isPowerVR = Contains(renderer, "PowerVR");
        gles.isMali = Contains(renderer, "Mali");
        gles.isAdreno = Contains(renderer, "Adreno");
        gles.isTegra = Contains(renderer, "Tegra");
        gles.isIntel = Contains(renderer, "Intel");
        gles.isAMD = Contains(renderer, "AMD") || Contains(renderer, "ATI");
        gles.isVivante = Contains(renderer, "Vivante");
        gles.isNvidia = Contains(caps.graphicsDeviceVendor.c_str(), "NVIDIA");
        // A tile-based GPU loads a target's old contents into tile memory unless they are
        // invalidated or cleared first. Adreno gets the first way, PowerVR and Mali the second.
        gles.invalidateOnBindWorkaround = gles.isAdreno;
        gles.clearOnBindWorkaround = gles.isPowerVR || gles.isMali;
        gles.readPixelsInImplementationFormat = IsGfxLevelES(level);
        gles.recreateBuffersOnUpdate = gles.isMali;
        caps.usesTileBasedRendering = gles.isPowerVR || gles.isMali || gles.isAdreno || gles.isVivante;
        caps.usesHiddenSurfaceRemoval = gles.isPowerVR;
        caps.clearHonoursViewport = false;

        caps.graphicsMemorySize = 1024.0F;
        // GL_STEREO is not a query of ES, so the level test comes first and keeps it from being
        // sent there.
        caps.supportsStereo = IsGfxLevelCore(level) && api->QueryCap(GL_STEREO) == 1;

        ReportDriver(api, caps);

        gles.shaderPlatformCount = 0;
        // Wipes the names of an earlier run, so nothing stale stays behind the count. The branches
        // below exclude each other and add at most one name.
        for (const char*& name : gles.shaderPlatformNames)
            name = nullptr;
        if (IsGfxLevelCore(level))
            gles.shaderPlatformNames[gles.shaderPlatformCount++] = "glcore ";
        else if (level == kGfxLevelES2)
            gles.shaderPlatformNames[gles.shaderPlatformCount++] = "gles ";
        else if (IsGfxLevelES3(level))
            gles.shaderPlatformNames[gles.shaderPlatformCount++] = "gles3 ";

        gles.useDebugOutput = false;
        gles.hasProgramBinaryRetrieval = false;
        gles.avoidBufferMapping = true;
        gles.hasRenderToMipLevels = true;
        // High precision is optional in ES2 fragment shaders, so there it is granted by GPU
        // family; other levels count as having it.
        gles.hasHighpFloatInFragmentShader = level == kGfxLevelES2 ? (gles.isTegra || gles.isAdreno) : true;

        // The order matters: supportsComputeShaders from this first call is read by the texture
        // and format helpers, and the format helper also reads textureSwizzle from the texture
        // one.
        InitShaderAndDrawCaps(c, caps);
        InitMultisampleAndSRGBCaps(c, caps);
        InitTextureAndTargetCaps(c, caps);
        InitBufferCaps(c, caps);
        InitTextureFormatSupport(c, caps);
    }

    // Runs after InitCaps on the same caps, because it reads the level, the clamp flag and the
    // depth and shadow caps found there. It creates and deletes GL objects and leaves the draw
    // framebuffer at 0, so it should not run in the middle of rendering.
    void InitRenderTextureFormatSupport(ApiGLES* api, GraphicsCaps* capsPointer)
    {
        GraphicsCaps& caps = *capsPointer;
        const GfxDeviceLevelGL level = caps.gles.featureLevel;
        const CapsContext c = { api, level, caps.gles.forceClamped };
        const bool modern = c.Core() || c.ES3();
        const bool rg = modern || c.Unclamped({ "GL_EXT_texture_rg", "GL_ARB_texture_rg" });
        const bool floatColor =
            modern || c.Unclamped({ "GL_EXT_color_buffer_float", "GL_ARB_texture_float", "WEBGL_color_buffer_float" });
        const bool halfColor = modern || c.Unclamped({ "GL_EXT_color_buffer_half_float", "GL_ARB_texture_float" });
        const bool tenBit = level != kGfxLevelES2 || c.Ext("GL_EXT_texture_type_2_10_10_10_REV");
        // Stands last in each condition below, so a format already ruled out by level or extension
        // creates no GL objects.
        auto probe = [api](int format) { return CheckRTFormatRenderable(api, format); };

        bool* rt = caps.supportsRenderTextureFormat;
        // Entry 0 is taken for granted, and 1 and 3 follow the depth and shadow caps without a
        // probe.
        rt[0] = true;
        rt[1] = caps.supportsNativeDepthTexture;
        rt[3] = caps.supportsNativeShadowMap;
        // No level or extension test comes before these three; the probe alone decides.
        for (int f : { 4, 5, 6 })
            rt[f] = probe(f);
        for (int f : { 14, 12 })
            rt[f] = rg && floatColor && probe(f);
        rt[11] = floatColor && probe(11);
        for (int f : { 15, 13 })
            rt[f] = halfColor && rg && probe(f);
        rt[2] = halfColor && probe(2);
        rt[8] = tenBit && probe(8);
        for (int f : { 17, 18, 19 })
            rt[f] = level != kGfxLevelES2 && probe(f);
        // Rests on the level or the extension alone, without a probe, while entry 10 is off at
        // every level.
        rt[16] = rg;
        rt[10] = false;
    }
}
