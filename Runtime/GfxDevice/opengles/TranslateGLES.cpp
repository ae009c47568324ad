/*
 * Turns the engine's enums for formats, targets, blending, stencil, sampling and shader stages
 * into OpenGL and OpenGL ES values, and a few of them back again. Fixed mappings sit in constant
 * tables indexed by enum value, while those that depend on the device's capabilities are computed
 * by the first Init under a lock and copied into each TranslateGLES, so later lookups take no
 * lock. Texture formats go in two steps: engine format to row number, moved to an sRGB row when
 * asked for, then row number to a FormatDescGLES. The blend and stencil state constructors and the
 * gl::IsFormat helpers reach the translator through gGL->translate, so it must be initialised
 * before they run.
 */
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Threads/Mutex.h"
#include <cstring>

namespace
{
    // Marks a table index that has no GL value. Zero could not do this job, because GL_ZERO and
    // GL_NONE are both 0 and are real answers in the tables below.
    const GLenum kInvalid = TranslateGLES::kInvalidEnum;

    // TextureFormat -> row; 0 is no GL format.
    const uint8_t kTextureFormatRows[TranslateGLES::kTextureFormatMapSize] = {
        0, 13, 18, 1, 3, 9, 25, 15, 5, 14,       // 0-9
        33, 35, 37, 17, 7, 19, 20, 21, 22, 23,   // 10-19
        25, 0, 0, 24, 0, 0, 0, 0, 0, 0,          // 20-29
        39, 43, 41, 45, 49, 47, 48, 0, 0, 0,     // 30-39
        0, 57, 58, 59, 60, 51, 53, 55, 61, 63,   // 40-49
        65, 67, 69, 71, 61, 63, 65, 67, 69, 71,  // 50-59
        0, 0,                                    // 60-61
    };

    // RenderTextureFormat -> row; 21 has none and is never looked up.
    const uint32_t kRenderTextureFormatRows[TranslateGLES::kRenderTextureFormatMapSize] = {
        3, 0, 21, 0, 15, 17, 16, 0, 11, 0, 0, 25, 23, 20, 22, 19, 12, 28, 27, 26, 7, 0xFFFFFFFF,
    };

    // Relies on the row layout: each row listed here is followed directly by its sRGB partner, so
    // the twin is row + 1, as 33 (DXT1) gives 34. Any other row comes back unchanged, so float,
    // integer and depth formats ignore the color space, and a row that is already sRGB is not
    // moved a second time. A new row placed inside a pair would break this.
    gl::TexFormat SRGBTwin(gl::TexFormat format)
    {
        switch (uint32_t(format))
        {
            case 1: case 3: case 5: case 7: case 9: case 33: case 35: case 37: case 39: case 41: case 43: case 45:
            case 49: case 51: case 53: case 55: case 61: case 63: case 65: case 67: case 69: case 71:
                return gl::TexFormat(format + 1);
            default:
                return format;
        }
    }

    // The position is the engine enum's numeric value: 4 gives GL_LEQUAL, and both 0 and 8 give
    // GL_ALWAYS. The tables below work the same way, so reordering an enum without its table
    // changes render state with no compile error.
    const GLenum kCompareFunctions[] = { GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL,
                                         GL_GEQUAL, GL_ALWAYS };
    const GLenum kStencilOperations[] = { GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
                                          GL_DECR_WRAP };
    // The order is the engine's, not GL's, so related factors are not neighbours: 5 is
    // GL_SRC_ALPHA but its complement is at 10.
    const GLenum kBlendFactors[] = { GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                                     GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                     GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA };
    // clang-format off
    const GLenum kBlendEquations[] = {
        GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
        kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, kInvalid,
        kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, kInvalid,
        GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR, GL_COLORDODGE_KHR,
        GL_COLORBURN_KHR, GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR, GL_EXCLUSION_KHR, GL_HSL_HUE_KHR,
        GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR,
    };
    // clang-format on
    const GLenum kFramebufferReads[] = { GL_NONE, kInvalid, GL_BACK, GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1,
                                         GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4,
                                         GL_COLOR_ATTACHMENT5, GL_COLOR_ATTACHMENT6, GL_COLOR_ATTACHMENT7 };
    // Index 3 is the one combined mask, color with depth; stencil can be had only by itself.
    const GLenum kFramebufferMasks[] = { GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                                         GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT };
    // GL has no trilinear mode without mipmaps, so index 2 holds the invalid mark here and a real
    // mode only in the mipmapped table below.
    const GLenum kFilterMin[] = { GL_NEAREST, GL_LINEAR, kInvalid };
    const GLenum kFilterMinMipmapped[] = { GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR };
    // Magnification never reads smaller mip levels, so trilinear falls back to plain GL_LINEAR.
    const GLenum kFilterMag[] = { GL_NEAREST, GL_LINEAR, GL_LINEAR };
    const GLenum kWraps[] = { GL_REPEAT, GL_CLAMP_TO_EDGE };
    // Read in both directions: by index to get the GL stage, and searched by value to get the
    // index back. kShaderTitles must keep the same order, or messages would name the wrong stage.
    const GLenum kShaderStages[] = { GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                     GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER };
    const char* const kShaderTitles[] = { "vertex shader", "tessellation control shader",
                                          "tessellation evaluation shader", "geometry evaluation shader",
                                          "fragment evaluation shader", "compute evaluation shader" };
    const GLbitfield kMemoryBarriers[] = {
        GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT, GL_UNIFORM_BARRIER_BIT,
        GL_TEXTURE_FETCH_BARRIER_BIT, GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
        GL_PIXEL_BUFFER_BARRIER_BIT, GL_TEXTURE_UPDATE_BARRIER_BIT, GL_BUFFER_UPDATE_BARRIER_BIT,
        GL_FRAMEBUFFER_BARRIER_BIT, GL_TRANSFORM_FEEDBACK_BARRIER_BIT, GL_ATOMIC_COUNTER_BARRIER_BIT,
        GL_SHADER_STORAGE_BARRIER_BIT,
    };
    // Each row lists what the shader reads as red, green, blue and alpha, in that order. Row 5,
    // for example, exchanges red and blue and forces alpha to one, and row 7 returns (0, 0, 0,
    // red), which lets a one-channel texture act as an alpha texture. The row number is the last
    // argument given to Row below.
    const GLint kSwizzles[gl::kTextureSwizzleCount][4] = {
        { GL_ZERO, GL_ZERO, GL_ZERO, GL_ONE },
        { GL_RED, GL_ZERO, GL_ZERO, GL_ONE },
        { GL_RED, GL_GREEN, GL_ZERO, GL_ONE },
        { GL_RED, GL_GREEN, GL_BLUE, GL_ONE },
        { GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA },
        { GL_BLUE, GL_GREEN, GL_RED, GL_ONE },
        { GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA },
        { GL_ZERO, GL_ZERO, GL_ZERO, GL_RED },
        { GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE },
    };
    // The bound is fixed by the enum's count, so an entry left out would not fail to compile: the
    // tail of the array would be filled with 0. Add a capability to the enum and to this list at
    // the same position.
    const GLenum kEnabledCaps[gl::kEnabledCapCount] = {
        GL_BLEND, GL_COLOR_LOGIC_OP, GL_CULL_FACE, GL_DEBUG_OUTPUT, GL_DEBUG_OUTPUT_SYNCHRONOUS, GL_DEPTH_CLAMP,
        GL_DEPTH_TEST, GL_DITHER, GL_FRAMEBUFFER_SRGB, GL_LINE_SMOOTH, GL_MULTISAMPLE, GL_POLYGON_OFFSET_FILL,
        GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT, GL_POLYGON_SMOOTH, GL_PRIMITIVE_RESTART,
        GL_PRIMITIVE_RESTART_FIXED_INDEX, GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE,
        GL_SAMPLE_ALPHA_TO_ONE, GL_SAMPLE_COVERAGE, GL_SAMPLE_SHADING, GL_SAMPLE_MASK, GL_SCISSOR_TEST,
        GL_STENCIL_TEST, GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_PROGRAM_POINT_SIZE,
    };
    const GLenum kPlainBufferTargets[gl::kBufferTargetCount] = {
        GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER, GL_COPY_READ_BUFFER, GL_PIXEL_PACK_BUFFER,
        GL_PIXEL_UNPACK_BUFFER, GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER, GL_PARAMETER_BUFFER_ARB,
        GL_QUERY_BUFFER, GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER, GL_SHADER_STORAGE_BUFFER,
        GL_ATOMIC_COUNTER_BUFFER,
    };

    // Lets the table below write swizzles as plain numbers; each is an index into kSwizzles, so 4
    // means the channels pass through as they are and 1 means red only, with alpha one.
    FormatDescGLES Row(GLenum internal, GLenum external, GLenum type, uint32_t flags, uint32_t swizzle)
    {
        return FormatDescGLES{ internal, external, type, flags, gl::TextureSwizzleFunc(swizzle) };
    }

    // What the first Init computes for every device of the process.
    struct SharedTables
    {
        // Guarded by s_SharedLock, like the tables it vouches for. While it is true, Init copies
        // the tables and does not look at its own caps or level again.
        bool ready = false;
        FormatDescGLES formats[gl::kTexFormatCount];
        GLenum textureTargets[3];
        GLenum vertexTypes[kChannelFormatCount];
        GLenum objectTypes[gl::kObjectTypeCount];
        GLenum framebufferTargets[gl::kFramebufferTargetCount];
    };
    SharedTables s_Shared;
    Mutex s_SharedLock;

    // Fills the whole row table from the capabilities and the level. Row numbers are a contract:
    // kTextureFormatRows, kRenderTextureFormatRows, SRGBTwin and GetFormatGLES all refer to them
    // as bare numbers, so a row can't be moved without changing those too.
    void ComputeFormats(const GraphicsCaps& caps, GfxDeviceLevelGL level, FormatDescGLES* rows)
    {
        const GraphicsCapsGLES& gles = caps.gles;
        // Added to the flags of nearly all rows, so that one capability decides whether they are
        // marked for immutable storage.
        const uint32_t S = gles.hasTextureStorage ? uint32_t(FormatDescGLES::kImmutableStorage) : 0u;
        // OpenGL ES 2 without texture storage takes unsized internal formats, where the internal
        // format has to equal the external one. The rows that consult this flag switch between the
        // two styles.
        const bool sized = level != kGfxLevelES2 || gles.hasTextureStorage;
        const bool es2 = level == kGfxLevelES2;
        const uint32_t C = S | FormatDescGLES::kCompressed;
        // Used for the ETC and EAC rows, which carry the block clamp mark on top of the compressed
        // one.
        const uint32_t E = S | FormatDescGLES::kCompressed | FormatDescGLES::kBlockClamped;
        // Zero when the device has no stencil support, which makes IsFormatDepthStencil answer
        // false for row 30 as well.
        const uint32_t stencil = caps.supportsStencil ? uint32_t(FormatDescGLES::kStencil) : 0u;

        // Row 0 is not assigned below and so stays all zero. GetFormatDesc hands it out for
        // unknown formats, which makes a zero internal format the sign of "no format".
        for (int i = 0; i < int(gl::kTexFormatCount); ++i)
            rows[i] = Row(0, 0, 0, 0, 0);

        rows[1] = Row(GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, S, 3);
        GLenum srgbInternal, srgbExternal;
        // Without sRGB textures the sRGB row still gets a usable format, but a linear one, so
        // sampling does no sRGB decoding. With them, the unsized style needs GL_SRGB_EXT as both
        // internal and external format, while the sized style pairs GL_SRGB8 with plain GL_RGB.
        if (gles.hasSRGBTextures)
        {
            srgbInternal = sized ? GL_SRGB8 : GL_SRGB_EXT;
            srgbExternal = sized ? GL_RGB : GL_SRGB_EXT;
        }
        else
        {
            srgbInternal = sized ? GL_RGB8 : GL_RGB;
            srgbExternal = GL_RGB;
        }
        rows[2] = Row(srgbInternal, srgbExternal, GL_UNSIGNED_BYTE, S, 3);
        rows[3] = Row(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, S, 4);
        GLenum srgbaInternal, srgbaExternal;
        // Same choice as for RGB above; the internal format picked here is shared by rows 4 and 8.
        if (gles.hasSRGBTextures)
        {
            srgbaInternal = sized ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT;
            srgbaExternal = sized ? GL_RGBA : GL_SRGB_ALPHA_EXT;
        }
        else
        {
            srgbaInternal = sized ? GL_RGBA8 : GL_RGBA;
            srgbaExternal = GL_RGBA;
        }
        rows[4] = Row(srgbaInternal, srgbaExternal, GL_UNSIGNED_BYTE, S, 4);
        rows[5] = Row(GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, S, 5);
        rows[6] = Row(srgbInternal, srgbExternal, GL_UNSIGNED_BYTE, S, 5);

        // BGRA: swizzled RGBA data, or the driver's own BGRA upload where
        // only that exists (the data then needs no swizzle).
        GLenum bgraInternal = sized ? GL_RGBA8 : GL_RGBA;
        GLenum bgraExternal = GL_RGBA;
        uint32_t bgraSwizzle = gl::kSwizzleBGRA;
        // With a BGRA upload the driver reorders the channels itself, so the swizzle goes back to
        // pass-through; keeping the BGRA swizzle would exchange red and blue twice.
        if (gles.textureSwizzle == 1)
        {
            bgraExternal = GL_BGRA;
            // Desktop GL stores BGRA uploads in an ordinary GL_RGBA8 texture. On ES the internal
            // format must itself be a BGRA one: sized for texture storage, otherwise the same
            // unsized GL_BGRA as the external format.
            bgraInternal = IsGfxLevelCore(level) ? GL_RGBA8 : (gles.hasTextureStorage ? GL_BGRA8_EXT : GL_BGRA);
            bgraSwizzle = gl::kSwizzleRGBA;
        }
        rows[7] = Row(bgraInternal, bgraExternal, GL_UNSIGNED_BYTE, S, bgraSwizzle);
        rows[8] = Row(srgbaInternal, bgraExternal, GL_UNSIGNED_BYTE, S, bgraSwizzle);
        rows[9] = Row(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, S, 8);
        rows[10] = Row(sized ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT, GL_RGBA, GL_UNSIGNED_BYTE, S, 8);
        rows[11] = Row(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, S, 4);
        rows[12] = Row(GL_R8, GL_RED, GL_UNSIGNED_BYTE, S, 1);
        // In this mode alpha-only data is stored in the red channel, and swizzle 7 moves it back:
        // a stored byte of 128 samples as (0, 0, 0, 128/255). Otherwise the legacy GL_ALPHA format
        // is used.
        const bool alphaFromRed = gles.textureSwizzle == 2;
        const uint32_t alphaFlags =
            (!es2 && gles.hasTextureStorage && gles.textureSwizzle != 0) ? uint32_t(FormatDescGLES::kImmutableStorage) : 0u;
        rows[13] = Row(alphaFromRed ? GL_R8 : GL_ALPHA, alphaFromRed ? GL_RED : GL_ALPHA, GL_UNSIGNED_BYTE, alphaFlags, 7);
        rows[14] = Row(GL_R16, GL_RED, GL_UNSIGNED_SHORT, S, 7);
        rows[15] = Row(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, S, 3);
        rows[16] = Row(GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, S, 4);
        rows[17] = Row(GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S, 4);
        rows[18] = Row(GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S, 6);
        // The ES 2 half float extension has its own token, with a different number from the core
        // GL_HALF_FLOAT; the two can't be interchanged.
        const GLenum half = es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
        rows[19] = Row(GL_R16F, GL_RED, half, S | FormatDescGLES::kHalf, 1);
        rows[20] = Row(GL_RG16F, GL_RG, half, S | FormatDescGLES::kHalf, 2);
        rows[21] = Row(GL_RGBA16F, GL_RGBA, half, S | FormatDescGLES::kHalf, 4);
        rows[22] = Row(GL_R32F, GL_RED, GL_FLOAT, S | FormatDescGLES::kFloat, 1);
        rows[23] = Row(GL_RG32F, GL_RG, GL_FLOAT, S | FormatDescGLES::kFloat, 2);
        rows[24] = Row(GL_RGB32F, GL_RGB, GL_FLOAT, S | FormatDescGLES::kFloat, 3);
        rows[25] = Row(GL_RGBA32F, GL_RGBA, GL_FLOAT, S | FormatDescGLES::kFloat, 4);
        rows[26] = Row(GL_R32I, GL_RED_INTEGER, GL_INT, S | FormatDescGLES::kInteger, 1);
        rows[27] = Row(GL_RG32I, GL_RG_INTEGER, GL_INT, S | FormatDescGLES::kInteger, 2);
        rows[28] = Row(GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, S | FormatDescGLES::kInteger, 4);
        // Serves the 16-bit depth row and also the last fallback of row 30, so both gain the
        // nonlinear variant where it exists.
        const GLenum depth16 = gles.hasDepthNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
        rows[29] = Row(depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, S | FormatDescGLES::kDepth, 4);
        // Picks the best depth format on offer: packed depth and stencil first, then 24-bit depth
        // alone, then 16-bit depth.
        if (gles.hasPackedDepthStencil)
            rows[30] = Row(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 0, 4);
        else if (gles.hasDepth24)
            rows[30] = Row(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, 0, 4);
        else
            rows[30] = Row(depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 0, 4);
        // The zero flags passed in the three branches are placeholders; the row gets its flags
        // here, whichever branch ran.
        rows[30].flags = S | FormatDescGLES::kDepth | stencil;
        rows[31] = Row(GL_STENCIL_INDEX8, 0, 0, S | stencil, 4);
        rows[32] = Row(GL_COVERAGE_COMPONENT4_NORVO, 0, 0, S, 4);

        const bool srgbDXT = gles.hasSRGBCompressedDXT;
        // Compressed rows leave the external format and type at 0, because GL's compressed upload
        // calls take only the internal format.
        rows[33] = Row(GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, C, 3);
        // Without the sRGB DXT extension the sRGB rows repeat the linear format: the texture still
        // loads, but sampling does not decode it. The PVRTC rows below follow the same rule.
        rows[34] = Row(srgbDXT ? GL_COMPRESSED_SRGB_S3TC_DXT1_EXT : GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, C, 3);
        rows[35] = Row(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, C, 4);
        rows[36] = Row(srgbDXT ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT : GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, C, 4);
        rows[37] = Row(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, C, 4);
        rows[38] = Row(srgbDXT ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, C, 4);

        const bool srgbPVRTC = gles.hasSRGBCompressedPVRTC;
        const GLenum pvrtc[4] = { GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG,
                                  GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG };
        const GLenum pvrtcSRGB[4] = { GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT,
                                      GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT };
        for (int i = 0; i < 4; ++i)
        {
            // The first two entries are the RGB variants without alpha. For i = 2 the loop writes
            // rows 43 and 44, the linear and sRGB forms of the 2 bpp RGBA format, which keeps the
            // pairing that SRGBTwin needs.
            const uint32_t swizzle = i < 2 ? 3 : 4;
            rows[39 + 2 * i] = Row(pvrtc[i], 0, 0, C, swizzle);
            rows[40 + 2 * i] = Row(srgbPVRTC ? pvrtcSRGB[i] : pvrtc[i], 0, 0, C, swizzle);
        }
        rows[47] = Row(GL_ATC_RGB_AMD, 0, 0, C, 3);
        rows[48] = Row(GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, C, 4);
        // ETC2 decoders also read ETC1 data, so above ES 2 these rows can use the ETC2 formats. On
        // ES 2 the sRGB row 50 holds the same ETC1 format as row 49, since ETC1 has no sRGB form.
        rows[49] = Row(es2 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_RGB8_ETC2, 0, 0, E, 3);
        rows[50] = Row(es2 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_SRGB8_ETC2, 0, 0, E, 3);
        rows[51] = Row(GL_COMPRESSED_RGB8_ETC2, 0, 0, E, 3);
        rows[52] = Row(GL_COMPRESSED_SRGB8_ETC2, 0, 0, E, 3);
        rows[53] = Row(GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, E, 4);
        rows[54] = Row(GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, E, 4);
        rows[55] = Row(GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, E, 4);
        rows[56] = Row(GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 0, 0, E, 4);
        rows[57] = Row(GL_COMPRESSED_R11_EAC, 0, 0, E, 1);
        rows[58] = Row(GL_COMPRESSED_SIGNED_R11_EAC, 0, 0, E, 1);
        rows[59] = Row(GL_COMPRESSED_RG11_EAC, 0, 0, E, 2);
        rows[60] = Row(GL_COMPRESSED_SIGNED_RG11_EAC, 0, 0, E, 2);
        const GLenum astc[6] = { GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
                                 GL_COMPRESSED_RGBA_ASTC_6x6_KHR, GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
                                 GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR };
        const GLenum astcSRGB[6] = { GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR,
                                     GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR,
                                     GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR };
        for (int i = 0; i < 6; ++i)
        {
            // The linear form goes to the odd row and the sRGB form to the next one: i = 3, the
            // 8x8 block size, fills rows 67 and 68.
            rows[61 + 2 * i] = Row(astc[i], 0, 0, C, 4);
            rows[62 + 2 * i] = Row(astcSRGB[i], 0, 0, C, 4);
        }
    }

    // Must be called with s_SharedLock held, as it writes the shared tables without taking the
    // lock itself.
    void ComputeSharedTables(const GraphicsCaps& caps, GfxDeviceLevelGL level)
    {
        ComputeFormats(caps, level, s_Shared.formats);
        s_Shared.textureTargets[0] = GL_TEXTURE_2D;
        // The order is 2D, 3D, cube, matching GetTextureTarget, which subtracts kTexDim2D to get
        // the index. A device without 3D textures reports the invalid mark rather than a target
        // that GL would reject.
        s_Shared.textureTargets[1] = caps.supports3DTextures ? GL_TEXTURE_3D : kInvalid;
        s_Shared.textureTargets[2] = GL_TEXTURE_CUBE_MAP;
        s_Shared.vertexTypes[0] = GL_FLOAT;
        // Vertex data needs the same ES 2 token choice as half float textures.
        s_Shared.vertexTypes[1] = level == kGfxLevelES2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
        s_Shared.vertexTypes[2] = GL_UNSIGNED_BYTE;
        s_Shared.vertexTypes[3] = GL_BYTE;
        s_Shared.vertexTypes[4] = GL_UNSIGNED_INT;
        // Object types for debug labels have two sets of tokens, one used with the KHR debug
        // extension or core, the other with the EXT label extension. Only the first six differ;
        // the last five are the same in both.
        const bool khr = caps.gles.hasDebugOutput;
        const GLenum objects[gl::kObjectTypeCount] = {
            khr ? GLenum(GL_BUFFER) : GLenum(GL_BUFFER_OBJECT_EXT),
            khr ? GLenum(GL_SHADER) : GLenum(GL_SHADER_OBJECT_EXT),
            khr ? GLenum(GL_PROGRAM) : GLenum(GL_PROGRAM_OBJECT_EXT),
            khr ? GLenum(GL_VERTEX_ARRAY) : GLenum(GL_VERTEX_ARRAY_OBJECT_EXT),
            khr ? GLenum(GL_QUERY) : GLenum(GL_QUERY_OBJECT_EXT),
            khr ? GLenum(GL_PROGRAM_PIPELINE) : GLenum(GL_PROGRAM_PIPELINE_OBJECT_EXT),
            GL_TRANSFORM_FEEDBACK, GL_SAMPLER, GL_TEXTURE, GL_RENDERBUFFER, GL_FRAMEBUFFER,
        };
        memcpy(s_Shared.objectTypes, objects, sizeof(objects));
        // Without separate draw and read framebuffers both targets become GL_FRAMEBUFFER, so
        // binding one also replaces the other.
        s_Shared.framebufferTargets[0] = caps.gles.hasMSAAResolve ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
        s_Shared.framebufferTargets[1] = caps.gles.hasMSAAResolve ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
        // Set last, once the tables are complete, so that a later Init only ever copies finished
        // tables.
        s_Shared.ready = true;
    }
}

// Zeroes the tables so that lookups made before Init give 0 and row 0, not leftover memory. Init
// has to run before the object is of use.
TranslateGLES::TranslateGLES()
{
    memset(m_FramebufferTargets, 0, sizeof(m_FramebufferTargets));
    memset(m_TextureTargets, 0, sizeof(m_TextureTargets));
    memset(m_Formats, 0, sizeof(m_Formats));
    memset(m_TextureFormats, 0, sizeof(m_TextureFormats));
    memset(m_RenderTextureFormats, 0, sizeof(m_RenderTextureFormats));
    memset(m_DepthFormats, 0, sizeof(m_DepthFormats));
    memset(m_VertexTypes, 0, sizeof(m_VertexTypes));
    memset(m_BufferTargets, 0, sizeof(m_BufferTargets));
    memset(m_ObjectTypes, 0, sizeof(m_ObjectTypes));
}

// Clears only the flag, so the next Init computes the tables again from its own caps and level.
// Translators that are already initialised keep their copies.
void TranslateGLES::ForgetSharedTablesForTests()
{
    Mutex::AutoLock lock(s_SharedLock);
    s_Shared.ready = false;
}

// Widens the compact byte table into the enum type; 0 entries become rows that GetFormat reports
// as having no GL format.
void TranslateGLES::InitTextureFormat2Format()
{
    for (int i = 0; i < kTextureFormatMapSize; ++i)
        m_TextureFormats[i] = gl::TexFormat(kTextureFormatRows[i]);
}

void TranslateGLES::InitDepthBufferFormat2Format()
{
    m_DepthFormats[0] = gl::kTexFormatNone;
    m_DepthFormats[1] = gl::kTexFormatDepth16;
    m_DepthFormats[2] = gl::kTexFormatDepth24Stencil8;
}

void TranslateGLES::InitRenderTextureFormat2Format()
{
    for (int i = 0; i < kRenderTextureFormatMapSize; ++i)
        m_RenderTextureFormats[i] = gl::TexFormat(kRenderTextureFormatRows[i]);
}

// Fills the members in two parts: mappings that are the same on every device come straight from
// constants, without the lock, and capability-dependent ones come from the shared tables. The
// first caller's caps and level decide the shared tables for later callers too, until
// ForgetSharedTablesForTests is called.
void TranslateGLES::Init(const GraphicsCaps& caps, GfxDeviceLevelGL level)
{
    InitTextureFormat2Format();
    InitDepthBufferFormat2Format();
    InitRenderTextureFormat2Format();
    {
        // Held over both the check and the copies, so two devices starting at once can't compute
        // the tables twice or copy them half written.
        Mutex::AutoLock lock(s_SharedLock);
        if (!s_Shared.ready)
            ComputeSharedTables(caps, level);
        // The size comes from the member array, so each member must have the same element type and
        // length as its shared counterpart; otherwise the copy would read past the source or leave
        // part of it behind.
        memcpy(m_Formats, s_Shared.formats, sizeof(m_Formats));
        memcpy(m_TextureTargets, s_Shared.textureTargets, sizeof(m_TextureTargets));
        memcpy(m_VertexTypes, s_Shared.vertexTypes, sizeof(m_VertexTypes));
        memcpy(m_ObjectTypes, s_Shared.objectTypes, sizeof(m_ObjectTypes));
        memcpy(m_FramebufferTargets, s_Shared.framebufferTargets, sizeof(m_FramebufferTargets));
    }
    memcpy(m_BufferTargets, kPlainBufferTargets, sizeof(m_BufferTargets));
}

const FormatDescGLES& TranslateGLES::GetFormatDesc(gl::TexFormat format) const
{
    // The cast turns a negative value into a very large one, so a single comparison rejects both
    // ends of the range and falls back to the empty row.
    return m_Formats[uint32_t(format) < uint32_t(gl::kTexFormatCount) ? format : gl::kTexFormatNone];
}

// Two steps: the engine format picks the linear row, then any color space other than linear moves
// it to its sRGB twin. Format 10 gives row 33, or 34 for sRGB. Several engine formats can share a
// row: 48 and 54 both give 61.
gl::TexFormat TranslateGLES::GetFormat(TextureFormat format, TextureColorSpace colorSpace) const
{
    if (format < 0 || format >= kTextureFormatMapSize)
        return gl::kTexFormatNone;
    const gl::TexFormat row = m_TextureFormats[format];
    return colorSpace != kTexColorSpaceLinear ? SRGBTwin(row) : row;
}

const FormatDescGLES& TranslateGLES::GetFormatDesc(TextureFormat format, TextureColorSpace colorSpace) const
{
    return GetFormatDesc(GetFormat(format, colorSpace));
}

// Works like GetFormat, but through the render texture table: format 0 gives row 3, or 4 when the
// color space is not linear, while format 2 gives the half float row 21 either way, as that has no
// twin.
gl::TexFormat TranslateGLES::GetRenderTextureFormat(RenderTextureFormat format, TextureColorSpace colorSpace) const
{
    if (format < 0 || format >= kRenderTextureFormatMapSize)
        return gl::kTexFormatNone;
    const gl::TexFormat row = m_RenderTextureFormats[format];
    // Format 21 has no row at all.
    if (row >= gl::kTexFormatCount)
        return gl::kTexFormatNone;
    return colorSpace != kTexColorSpaceLinear ? SRGBTwin(row) : row;
}

const FormatDescGLES& TranslateGLES::GetRenderTextureFormatDesc(RenderTextureFormat format, TextureColorSpace colorSpace) const
{
    return GetFormatDesc(GetRenderTextureFormat(format, colorSpace));
}

// An unknown depth format gives kTexFormatNone, the same answer as format 0, so callers can't tell
// the two apart.
gl::TexFormat TranslateGLES::GetDepthFormat(DepthBufferFormat format) const
{
    return format >= 0 && format < kDepthFormatMapSize ? m_DepthFormats[format] : gl::kTexFormatNone;
}

const FormatDescGLES& TranslateGLES::GetDepthFormatDesc(DepthBufferFormat format) const
{
    return GetFormatDesc(GetDepthFormat(format));
}

// Goes from a GL internal format back to a row by a linear search in which the first match wins.
// It is not an exact inverse of the format table, since rows can share an internal format: GL_RGB8
// is in rows 1 and 5 but gives 1, and the ETC2 RGB format gives 51 even where row 49 holds it too.
gl::TexFormat TranslateGLES::GetFormatGLES(GLenum internalFormat) const
{
    struct Entry { GLenum internal; uint32_t row; };
    static const Entry kEntries[] = {
        { GL_ALPHA, 13 }, { GL_ALPHA8, 13 }, { GL_ALPHA16, 14 }, { GL_RGB8, 1 }, { GL_SRGB8, 2 },
        { GL_SRGB_ALPHA_EXT, 4 }, { GL_SRGB8_ALPHA8, 4 }, { GL_BGRA8_EXT, 7 }, { GL_RGB10_A2, 11 },
        { GL_RGB565, 15 }, { GL_RGB5_A1, 16 }, { GL_RGBA4, 17 }, { GL_R16, 19 }, { GL_R16F, 19 },
        { GL_RG16F, 20 }, { GL_RGBA16F, 21 }, { GL_R32F, 22 }, { GL_RG32F, 23 }, { GL_RGB32F, 24 },
        { GL_RGBA32F, 25 }, { GL_DEPTH_COMPONENT16, 29 }, { GL_DEPTH_COMPONENT16_NONLINEAR_NV, 29 },
        { GL_DEPTH_COMPONENT24, 30 }, { GL_DEPTH24_STENCIL8, 30 },
        { GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 33 }, { GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 35 },
        { GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 37 }, { GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, 34 },
        { GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 36 }, { GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 38 },
        { GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 39 }, { GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 41 },
        { GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 43 }, { GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 45 },
        { GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, 40 }, { GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT, 42 },
        { GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, 44 }, { GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, 46 },
        { GL_ATC_RGB_AMD, 47 }, { GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 48 }, { GL_ETC1_RGB8_OES, 49 },
        { GL_COMPRESSED_RGB8_ETC2, 51 }, { GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 53 },
        { GL_COMPRESSED_RGBA8_ETC2_EAC, 55 }, { GL_COMPRESSED_R11_EAC, 57 }, { GL_COMPRESSED_SIGNED_R11_EAC, 58 },
        { GL_COMPRESSED_RG11_EAC, 59 }, { GL_COMPRESSED_SIGNED_RG11_EAC, 60 },
        { GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 61 }, { GL_COMPRESSED_RGBA_ASTC_5x5_KHR, 63 },
        { GL_COMPRESSED_RGBA_ASTC_6x6_KHR, 65 }, { GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 67 },
        { GL_COMPRESSED_RGBA_ASTC_10x10_KHR, 69 }, { GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 71 },
        { GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, 62 }, { GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, 64 },
        { GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, 66 }, { GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, 68 },
        { GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, 70 }, { GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 72 },
    };
    for (const Entry& entry : kEntries)
        if (entry.internal == internalFormat)
            return gl::TexFormat(entry.row);
    // GL_RGBA8 is not in the list and gets its answer here, as does any unlisted format. The
    // result therefore doesn't show that the format was recognised.
    return gl::kTexFormatRGBA8;
}

// Takes the enum's offset from kTexDim2D as the index, so the 2D, 3D and cube dimensions must stay
// consecutive and in that order.
GLenum TranslateGLES::GetTextureTarget(TextureDimension dimension) const
{
    return Lookup(m_TextureTargets, int(dimension) - kTexDim2D);
}

TextureDimension TranslateGLES::GetTextureTarget(GLenum target) const
{
    switch (target)
    {
        case GL_TEXTURE_2D: return kTexDim2D;
        case GL_TEXTURE_3D: return kTexDim3D;
        case GL_TEXTURE_CUBE_MAP: return kTexDimCUBE;
        // No dimension fits, so the caller gets -1 and must test for it before using the result as
        // an index.
        default: return TextureDimension(-1);
    }
}

// The getters here that read an m_ table need Init to have run; those that read a k table work
// from constants alone.
GLenum TranslateGLES::GetBufferTarget(gl::BufferTarget target) const { return Lookup(m_BufferTargets, target); }
GLenum TranslateGLES::FramebufferTarget(gl::FramebufferTarget target) const { return Lookup(m_FramebufferTargets, target); }
// Attachments start at index 3, so color attachment n is at n + 3 and the last, 7, is at 10. Index
// 1 has no GL value and gives the invalid mark.
GLenum TranslateGLES::FramebufferRead(gl::FramebufferRead read) const { return Lookup(kFramebufferReads, read); }
GLenum TranslateGLES::FramebufferMask(gl::FramebufferMask mask) const { return Lookup(kFramebufferMasks, mask); }
GLenum TranslateGLES::Func(CompareFunction function) const { return Lookup(kCompareFunctions, function); }
GLenum TranslateGLES::StencilOperation(StencilOp operation) const { return Lookup(kStencilOperations, operation); }
GLenum TranslateGLES::BlendFactor(BlendMode factor) const { return Lookup(kBlendFactors, factor); }
// The table has a gap: 0 to 4 are the basic equations, 5 to 20 are marked invalid, and 21 to 35
// are the advanced KHR equations from multiply to luminosity.
GLenum TranslateGLES::BlendEquation(BlendOp operation) const { return Lookup(kBlendEquations, operation); }
GLenum TranslateGLES::Enable(gl::EnabledCap cap) const
{
    return Lookup(kEnabledCaps, cap);
}

GLenum TranslateGLES::FilterMin(TextureFilterMode filter, bool hasMipmaps) const
{
    // The mipmap choice selects the table: bilinear gives GL_LINEAR_MIPMAP_NEAREST with mipmaps
    // and GL_LINEAR without.
    return hasMipmaps ? Lookup(kFilterMinMipmapped, filter) : Lookup(kFilterMin, filter);
}

GLenum TranslateGLES::FilterMag(TextureFilterMode filter) const { return Lookup(kFilterMag, filter); }
GLenum TranslateGLES::Wrap(TextureWrapMode wrap) const { return Lookup(kWraps, wrap); }

// Returns a pointer to four values in red, green, blue, alpha order. They live in a constant
// table, so the caller neither copies nor frees them. An out-of-range function gives the
// pass-through order.
const GLint* TranslateGLES::GetTextureSwizzle(gl::TextureSwizzleFunc func) const
{
    return kSwizzles[func < gl::kTextureSwizzleCount ? func : gl::kSwizzleRGBA];
}

GLenum TranslateGLES::VertexType(VertexChannelFormat format) const { return Lookup(m_VertexTypes, format); }
GLenum TranslateGLES::ObjectType(gl::ObjectType type) const { return Lookup(m_ObjectTypes, type); }
GLenum TranslateGLES::GetShaderStage(gl::ShaderStage stage) const { return Lookup(kShaderStages, int(stage)); }

gl::ShaderStage TranslateGLES::GetShaderStage(GLenum stage) const
{
    for (int i = 0; i < int(gl::kShaderStageCount); ++i)
        if (kShaderStages[i] == stage)
            return gl::ShaderStage(i);
    // The invalid mark is cast to the enum type, so the result must be checked before it indexes
    // anything; GetShaderTitle turns values past the last stage into "unknown shader".
    return gl::ShaderStage(kInvalidEnum);
}

const char* TranslateGLES::GetShaderTitle(gl::ShaderStage stage) const
{
    return stage < gl::kShaderStageCount ? kShaderTitles[stage] : "unknown shader";
}

// This and the next two methods produce fields that don't overlap and can be ORed into one number:
// kind in bits 0 and 1, size in bits 2 and 3, type from bit 4 up. Kind value 1, size 3 and format
// 1 give 1 | 8 | 16 = 25.
uint32_t TranslateGLES::VertexArrayKindBitfield(gl::VertexArrayAttribKind kind) const
{
    return uint32_t(kind) & 3;
}

uint32_t TranslateGLES::VertexArraySizeBitfield(int size) const
{
    // Stores size - 1 so that 1 to 4 fit in two bits. A size outside that range gives 0, the same
    // bits as size 1.
    return size >= 1 && size <= 4 ? uint32_t(size - 1) << 2 : 0;
}

uint32_t TranslateGLES::VertexArrayTypeBitfield(VertexChannelFormat format) const
{
    // The codes don't follow the enum order: format 2 has code 3 (48) and format 3 has code 2
    // (32), so a plain shift of the format would give other bits. An unknown format yields 0, the
    // same as format 0.
    static const uint32_t kBits[kChannelFormatCount] = { 0, 16, 48, 32, 64 };
    return format < kChannelFormatCount ? kBits[format] : 0;
}

GLbitfield TranslateGLES::MemoryBarrierBits(gl::MemoryBarrierType type) const { return Lookup(kMemoryBarriers, type); }

// Translates the engine's blend state once, when it is built, so that the GL values are ready to
// use afterwards. It reads the global device's translator and so can't run before that exists and
// has been initialised.
DeviceBlendStateGLES::DeviceBlendStateGLES(const GfxBlendState& state)
{
    sourceState = state;
    const TranslateGLES& translate = *gGL->translate;
    // The GL blend factors and equations in the tables all fit in 16 bits, which is why the
    // narrower fields lose nothing.
    srcBlend = uint16_t(translate.BlendFactor(BlendMode(state.srcBlend)));
    dstBlend = uint16_t(translate.BlendFactor(BlendMode(state.dstBlend)));
    srcBlendAlpha = uint16_t(translate.BlendFactor(BlendMode(state.srcBlendAlpha)));
    dstBlendAlpha = uint16_t(translate.BlendFactor(BlendMode(state.dstBlendAlpha)));
    blendOp = uint16_t(translate.BlendEquation(BlendOp(state.blendOp)));
    blendOpAlpha = uint16_t(translate.BlendEquation(BlendOp(state.blendOpAlpha)));
    auto isMinMax = [](uint8_t op) { return op == kBlendOpMin || op == kBlendOpMax; };
    auto isAdvanced = [](uint8_t op) { return op >= kBlendOpMultiply && op <= kBlendOpHSLLuminosity; };
    // Records which special groups of equations the state uses. Color and alpha are both examined
    // and the marks are added together, so a minimum for color with an advanced operation for
    // alpha sets both.
    blendKind = kBlendOrdinary;
    if (isMinMax(state.blendOp) || isMinMax(state.blendOpAlpha))
        blendKind |= kBlendMinMax;
    if (isAdvanced(state.blendOp) || isAdvanced(state.blendOpAlpha))
        blendKind |= kBlendAdvanced;
}

// Front and back faces are translated separately and may differ. Like the blend state, it needs an
// initialised gGL->translate.
DeviceStencilStateGLES::DeviceStencilStateGLES(const GfxStencilState& state)
{
    sourceState = state;
    const TranslateGLES& translate = *gGL->translate;
    stencilFuncFront = uint16_t(translate.Func(CompareFunction(state.stencilFuncFront)));
    stencilPassOpFront = uint16_t(translate.StencilOperation(StencilOp(state.stencilPassOpFront)));
    stencilFailOpFront = uint16_t(translate.StencilOperation(StencilOp(state.stencilFailOpFront)));
    stencilZFailOpFront = uint16_t(translate.StencilOperation(StencilOp(state.stencilZFailOpFront)));
    stencilFuncBack = uint16_t(translate.Func(CompareFunction(state.stencilFuncBack)));
    stencilPassOpBack = uint16_t(translate.StencilOperation(StencilOp(state.stencilPassOpBack)));
    stencilFailOpBack = uint16_t(translate.StencilOperation(StencilOp(state.stencilFailOpBack)));
    stencilZFailOpBack = uint16_t(translate.StencilOperation(StencilOp(state.stencilZFailOpBack)));
}

namespace gl
{
    namespace
    {
        // Asks the global device's translator, so the answers of the helpers below can depend on
        // the device's capabilities. An unknown format has no flags, which makes each of them
        // answer false.
        uint32_t FormatFlags(TexFormat format) { return gGL->translate->GetFormatDesc(format).flags; }
    }

    // Both marks are needed, so the 16-bit depth row and the stencil-only row give false.
    bool IsFormatDepthStencil(TexFormat format)
    {
        const uint32_t both = FormatDescGLES::kDepth | FormatDescGLES::kStencil;
        return (FormatFlags(format) & both) == both;
    }
    // Means 32-bit float only; half float formats carry a separate mark and give false here.
    // IsFormatIEEE754 accepts either.
    bool IsFormatFloat(TexFormat format)
    {
        return (FormatFlags(format) & FormatDescGLES::kFloat) != 0;
    }
    bool IsFormatHalf(TexFormat format)
    {
        return (FormatFlags(format) & FormatDescGLES::kHalf) != 0;
    }
    bool IsFormatIEEE754(TexFormat format)
    {
        return (FormatFlags(format) & (FormatDescGLES::kFloat | FormatDescGLES::kHalf)) != 0;
    }
    // True only for the unnormalised integer formats, rows 26 to 28. Ordinary 8-bit formats such
    // as GL_RGBA8 hold integers in memory but are sampled as fractions, so they give false.
    bool IsFormatInteger(TexFormat format) { return (FormatFlags(format) & FormatDescGLES::kInteger) != 0; }
}
