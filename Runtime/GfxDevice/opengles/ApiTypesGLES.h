/*
 * Declares enums of small consecutive numbers with no executable code, so that a value can serve
 * as a table index instead of GL's own large, scattered constants. Most of the enums end in a
 * count one past their highest value, which gives the length of a table indexed by them. The
 * values are positions: inserting or reordering an enumerator shifts the rows of whatever is laid
 * out in the same order. They also cannot be handed to a raw GL call, which expects the GL
 * constant.
 */
#pragma once
// The core device's own numbering of GL concepts; TranslateGLES turns each
// into GL values.
#include <cstdint>

namespace gl
{
    // Rows of the format table (TranslateGLES): 0 none, 1..72 below.
    enum TexFormat : uint32_t
    {
        kTexFormatNone = 0,
        kTexFormatRGB8 = 1,
        // Where a format has an sRGB partner named next to it, the partner is the linear value
        // plus one: RGBA8 is 3 and SRGB8_A8 is 4, DXT1 is 33 and SDXT1 is 34. Odd or even is no
        // test for sRGB, though, as the linear R8 is 12.
        kTexFormatSRGB8 = 2,
        kTexFormatRGBA8 = 3,
        kTexFormatSRGB8_A8 = 4,
        kTexFormatBGR8 = 5,
        kTexFormatSBGR8 = 6,
        kTexFormatBGRA8 = 7,
        kTexFormatSBGR8_A8 = 8,
        kTexFormatARGB8 = 9,
        kTexFormatSARGB8 = 10,
        kTexFormatRGB10A2 = 11,
        kTexFormatR8 = 12,
        kTexFormatA8 = 13,
        kTexFormatA16 = 14,
        kTexFormatRGB565 = 15,
        kTexFormatRGB5A1 = 16,
        kTexFormatRGBA4 = 17,
        kTexFormatARGB4 = 18,
        kTexFormatR16F = 19,
        kTexFormatRG16F = 20,
        kTexFormatRGBA16F = 21,
        kTexFormatR32F = 22,
        kTexFormatRG32F = 23,
        kTexFormatRGB32F = 24,
        kTexFormatRGBA32F = 25,
        kTexFormatR32I = 26,
        kTexFormatRG32I = 27,
        kTexFormatRGBA32I = 28,
        kTexFormatDepth16 = 29,
        kTexFormatDepth24Stencil8 = 30,
        kTexFormatStencil8 = 31,
        kTexFormatCoverage = 32,
        kTexFormatDXT1 = 33,
        kTexFormatSDXT1 = 34,
        kTexFormatDXT3 = 35,
        kTexFormatSDXT3 = 36,
        kTexFormatDXT5 = 37,
        kTexFormatSDXT5 = 38,
        kTexFormatPVRTC_RGB2 = 39,
        kTexFormatPVRTC_SRGB2 = 40,
        kTexFormatPVRTC_RGB4 = 41,
        kTexFormatPVRTC_SRGB4 = 42,
        kTexFormatPVRTC_RGBA2 = 43,
        kTexFormatPVRTC_SRGBA2 = 44,
        kTexFormatPVRTC_RGBA4 = 45,
        kTexFormatPVRTC_SRGBA4 = 46,
        kTexFormatATC_RGB = 47,
        kTexFormatATC_RGBA = 48,
        kTexFormatETC_RGB = 49,
        kTexFormatETC_SRGB = 50,
        kTexFormatETC2_RGB = 51,
        kTexFormatETC2_SRGB = 52,
        kTexFormatETC2_RGB_A1 = 53,
        kTexFormatETC2_SRGB_A1 = 54,
        kTexFormatETC2_RGBA8 = 55,
        kTexFormatETC2_SRGB_A8 = 56,
        kTexFormatEAC_R = 57,
        kTexFormatEAC_R_SIGNED = 58,
        kTexFormatEAC_RG = 59,
        kTexFormatEAC_RG_SIGNED = 60,
        kTexFormatASTC_4x4 = 61,
        // Just the two ends of the ASTC run have names; 62 to 71 are valid rows between them, so a
        // range check from 61 to 72 covers the twelve formats.
        kTexFormatASTC_12x12_SRGB = 72,
        kTexFormatCount = 73,
    };

    enum BufferTarget : int
    {
        kElementArrayBuffer = 0,
        kArrayBuffer = 1,
        kCopyWriteBuffer = 2,
        kCopyReadBuffer = 3,
        kPixelPackBuffer = 4,
        kPixelUnpackBuffer = 5,
        kDispatchIndirectBuffer = 6,
        kDrawIndirectBuffer = 7,
        kParameterBuffer = 8,
        kQueryBuffer = 9,
        kUniformBuffer = 10,
        kTransformFeedbackBuffer = 11,
        kShaderStorageBuffer = 12,
        kAtomicCounterBuffer = 13,
        kBufferTargetCount = 14,
        // Equal to kUniformBuffer, so that target < kPlainBufferTargetCount splits the list: 0 to
        // 9 have a single binding point, while 10 to 13 are the targets GL also binds by index. A
        // new target has to go on the right side of this border, and both counts have to follow
        // it.
        kPlainBufferTargetCount = 10,
    };

    // Positions, not GL's capability constants: kScissorTest is 23 here, while glIsEnabled has to
    // be given GL_SCISSOR_TEST.
    enum EnabledCap : int
    {
        kBlend = 0,
        kColorLogicOp = 1,
        kCullFace = 2,
        kDebugOutput = 3,
        kDebugOutputSynchronous = 4,
        kDepthClamp = 5,
        kDepthTest = 6,
        kDither = 7,
        kFramebufferSRGB = 8,
        kLineSmooth = 9,
        kMultisample = 10,
        kPolygonOffsetFill = 11,
        kPolygonOffsetLine = 12,
        kPolygonOffsetPoint = 13,
        kPolygonSmooth = 14,
        kPrimitiveRestart = 15,
        kPrimitiveRestartFixedIndex = 16,
        kRasterizerDiscard = 17,
        kSampleAlphaToCoverage = 18,
        kSampleAlphaToOne = 19,
        kSampleCoverage = 20,
        kSampleShading = 21,
        kSampleMask = 22,
        kScissorTest = 23,
        kStencilTest = 24,
        kTextureCubeMapSeamless = 25,
        kProgramPointSize = 26,
        kEnabledCapCount = 27,
    };

    enum FramebufferTarget : int
    {
        kDrawFramebuffer = 0,
        kReadFramebuffer = 1,
        kFramebufferTargetCount = 2,
    };

    enum FramebufferRead : int
    {
        kReadNone = 0,
        // Leave the read buffer as it is.
        kReadUnchanged = 1,
        kReadBack = 2,
        kReadColor0 = 3,
        // Colour attachment n is kReadColor0 + n, so attachment 5 is 8. The values 4 to 9 are
        // valid without having names, and the sum holds for n from 0 to 7.
        kReadColor7 = 10,
        kFramebufferReadCount = 11,
    };

    // Choices, not bits, so they must not be combined with |: kMaskDepth | kMaskStencil gives 3,
    // which is kMaskColorDepth. Colour with depth is the one combination that has a value.
    enum FramebufferMask : int
    {
        kMaskColor = 0,
        kMaskDepth = 1,
        kMaskStencil = 2,
        kMaskColorDepth = 3,
        kFramebufferMaskCount = 4,
    };

    enum ObjectType : int
    {
        kBufferObject = 0,
        kShaderObject = 1,
        kProgramObject = 2,
        kVertexArrayObject = 3,
        kQueryObject = 4,
        kProgramPipelineObject = 5,
        kTransformFeedbackObject = 6,
        kSamplerObject = 7,
        kTextureObject = 8,
        kRenderbufferObject = 9,
        kFramebufferObject = 10,
        kObjectTypeCount = 11,
    };

    // In pipeline order, with compute last and apart from the five graphics stages.
    enum ShaderStage : uint32_t
    {
        kVertexShaderStage = 0,
        kControlShaderStage = 1,
        kEvalShaderStage = 2,
        kGeometryShaderStage = 3,
        kFragmentShaderStage = 4,
        kComputeShaderStage = 5,
        kShaderStageCount = 6,
    };

    enum TextureSwizzleFunc : uint32_t
    {
        kSwizzle0001 = 0,
        kSwizzleR001 = 1,
        kSwizzleRG01 = 2,
        kSwizzleRGB1 = 3,
        kSwizzleRGBA = 4,
        kSwizzleBGR1 = 5,
        kSwizzleBGRA = 6,
        kSwizzle000R = 7,
        kSwizzleARGB = 8,
        kTextureSwizzleCount = 9,
    };

    enum VertexArrayAttribKind : int
    {
        // The blit's Draw passes this kind together with plain float channels, so the name does
        // not restrict it to normalised integer data.
        kVertexArrayAttribSNorm = 0,
        kVertexArrayAttribNormalized = 1,
        kVertexArrayAttribInteger = 2,
        kVertexArrayAttribLong = 3,
        kVertexArrayAttribKindCount = 4,
    };

    // Indices like the others, not GL's barrier bits: or-ing kBarrierElementArray and
    // kBarrierUniform gives 3, the value of kBarrierTextureFetch.
    enum MemoryBarrierType : int
    {
        kBarrierVertexAttribArray = 0,
        kBarrierElementArray = 1,
        kBarrierUniform = 2,
        kBarrierTextureFetch = 3,
        kBarrierShaderImageAccess = 4,
        kBarrierCommand = 5,
        kBarrierPixelBuffer = 6,
        kBarrierTextureUpdate = 7,
        kBarrierBufferUpdate = 8,
        kBarrierFramebuffer = 9,
        kBarrierTransformFeedback = 10,
        kBarrierAtomicCounter = 11,
        kBarrierShaderStorage = 12,
        kMemoryBarrierTypeCount = 13,
    };

    // In GL a flush hands the queued commands on without waiting, while a finish blocks until they
    // are completed.
    enum SubmitMode : int
    {
        kSubmitFlush = 0,
        kSubmitFinish = 1,
    };

    // Has no count enumerator, so a table over these four needs its length kept by hand.
    enum DriverQuery : int
    {
        kDriverQueryVendor = 0,
        kDriverQueryRenderer = 1,
        kDriverQueryVersion = 2,
        kDriverQueryExtensions = 3,
    };
}
