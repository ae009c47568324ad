/*
 * Checks how engine enumerations become GL values under chosen capabilities and levels. Tests set
 * fields of the fixture's capability record, call Make to build the tables and then compare rows
 * or enums. The computed tables are shared by the whole process, so the fixture clears them around
 * each test and on every Make. The blend and stencil test works differently: it installs its own
 * API object in gGL, because the state records take no translator of their own.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

SUITE(TranslateGLES)
{
    // A translation made from a capability record of the test's choosing.
    struct TranslateFixture
    {
        // Tables left by a device made before this test would otherwise be taken over by the first
        // Init here.
        TranslateFixture() { TranslateGLES::ForgetSharedTablesForTests(); }
        // Clearing again at the end keeps this test's capabilities out of whatever runs next in
        // the process.
        ~TranslateFixture() { TranslateGLES::ForgetSharedTablesForTests(); }

        // Set the fields of caps before calling this, since Init reads them here. The result
        // refers to the fixture's single translator, so a reference kept from an earlier Make sees
        // the new tables too.
        const TranslateGLES& Make(GfxDeviceLevelGL level)
        {
            // Init computes the shared tables only when there are none; without this line a second
            // Make in a loop would keep the rows of the first case.
            TranslateGLES::ForgetSharedTablesForTests();
            translate.Init(caps, level);
            return translate;
        }

        GraphicsCaps caps;
        TranslateGLES translate;
    };

    TEST_FIXTURE(TranslateFixture, ES2WithoutStorage_RGBA32IsSizedButSRGBUsesTheExtensionFormats)
    {
        caps.gles.hasSRGBTextures = true;
        const TranslateGLES& t = Make(kGfxLevelES2);
        const FormatDescGLES& rgba = t.GetFormatDesc(kTexFormatRGBA32, kTexColorSpaceLinear);
        CHECK_EQUAL(GLenum(GL_RGBA8), rgba.internalFormat);
        // No flags means, among other things, that kImmutableStorage is off, as the capabilities
        // offer no texture storage here.
        CHECK_EQUAL(0u, rgba.flags);
        const FormatDescGLES& srgb = t.GetFormatDesc(kTexFormatRGBA32, kTexColorSpaceSRGB);
        CHECK_EQUAL(GLenum(GL_SRGB_ALPHA_EXT), srgb.internalFormat);
        // ES2 wants the internal and external format of an upload to be the same, so the unsized
        // extension value stands in both fields.
        CHECK_EQUAL(GLenum(GL_SRGB_ALPHA_EXT), srgb.externalFormat);
        // The OES half-float token has a different number from the desktop GL_HALF_FLOAT, so
        // textures and vertex attributes must both switch to it on ES2.
        CHECK_EQUAL(GLenum(GL_HALF_FLOAT_OES), t.GetFormatDesc(gl::kTexFormatRGBA16F).type);
        CHECK_EQUAL(GLenum(GL_HALF_FLOAT_OES), t.VertexType(kChannelFormatFloat16));
    }

    TEST_FIXTURE(TranslateFixture, TextureSwizzleDecidesAlpha8AndBGRA32)
    {
        struct Case
        {
            int textureSwizzle;
            GfxDeviceLevelGL level;
            GLenum alphaInternal;
            gl::TextureSwizzleFunc alphaSwizzle;
            GLenum bgraInternal;
            GLenum bgraExternal;
            gl::TextureSwizzleFunc bgraSwizzle;
        };
        // Of the three settings, only 2 stores Alpha8 in a red texture. Setting 1 uploads BGRA32
        // in its own order with no swizzle, and the level then picks the internal format: GL_RGBA8
        // on core, GL_BGRA on ES3. With 0 or 2 the bytes go up as RGBA and the swizzle puts the
        // channels right.
        const Case cases[] = {
            { 2, kGfxLevelCore45, GL_R8, gl::kSwizzle000R, GL_RGBA8, GL_RGBA, gl::kSwizzleBGRA },
            { 0, kGfxLevelCore45, GL_ALPHA, gl::kSwizzle000R, GL_RGBA8, GL_RGBA, gl::kSwizzleBGRA },
            { 1, kGfxLevelCore45, GL_ALPHA, gl::kSwizzle000R, GL_RGBA8, GL_BGRA, gl::kSwizzleRGBA },
            { 1, kGfxLevelES3, GL_ALPHA, gl::kSwizzle000R, GL_BGRA, GL_BGRA, gl::kSwizzleRGBA },
        };
        for (const Case& c : cases)
        {
            caps.gles.textureSwizzle = c.textureSwizzle;
            const TranslateGLES& t = Make(c.level);
            const FormatDescGLES& alpha = t.GetFormatDesc(kTexFormatAlpha8, kTexColorSpaceLinear);
            CHECK_EQUAL(c.alphaInternal, alpha.internalFormat);
            // The external format has to pair with the internal one: GL_RED with GL_R8, GL_ALPHA
            // with GL_ALPHA.
            CHECK_EQUAL(c.alphaInternal == GLenum(GL_R8) ? GLenum(GL_RED) : GLenum(GL_ALPHA), alpha.externalFormat);
            CHECK_EQUAL(c.alphaSwizzle, alpha.swizzle);
            const FormatDescGLES& bgra = t.GetFormatDesc(kTexFormatBGRA32, kTexColorSpaceLinear);
            CHECK_EQUAL(c.bgraInternal, bgra.internalFormat);
            CHECK_EQUAL(c.bgraExternal, bgra.externalFormat);
            CHECK_EQUAL(c.bgraSwizzle, bgra.swizzle);
        }
        const GLint* swizzle = translate.GetTextureSwizzle(gl::kSwizzle000R);
        // Red feeds alpha and the colour channels read zero, so a stored 0.5 is sampled as (0, 0,
        // 0, 0.5), just as a GL_ALPHA texture would give.
        CHECK(swizzle[0] == GL_ZERO && swizzle[1] == GL_ZERO && swizzle[2] == GL_ZERO && swizzle[3] == GL_RED);
    }

    TEST_FIXTURE(TranslateFixture, SRGBTwinsAndRowsOfTheMaps)
    {
        const TranslateGLES& t = Make(kGfxLevelCore45);
        // The sRGB request picks the twin row even though this device has no sRGB DXT; the
        // fallback lies in the row's contents, not in the choice of row.
        CHECK_EQUAL(gl::kTexFormatSDXT1, t.GetFormat(kTexFormatDXT1, kTexColorSpaceSRGB));
        // Without sRGB DXT the twin row holds the linear format.
        CHECK_EQUAL(t.GetFormatDesc(gl::kTexFormatDXT1).internalFormat, t.GetFormatDesc(gl::kTexFormatSDXT1).internalFormat);
        // Float formats have no sRGB twin, so each colour space leads to the same row.
        CHECK_EQUAL(gl::kTexFormatR32F, t.GetFormat(kTexFormatRFloat, kTexColorSpaceSRGB));
        CHECK_EQUAL(gl::kTexFormatR32F, t.GetFormat(kTexFormatRFloat, kTexColorSpaceSRGBXenon));
        // GL has one ASTC format per block size for both RGB and RGBA, so the six engine pairs
        // share their rows.
        for (int i = 0; i < 6; ++i)
            CHECK_EQUAL(t.GetFormat(kTexFormatASTC_RGB_4x4 + i, kTexColorSpaceLinear),
                        t.GetFormat(kTexFormatASTC_RGBA_4x4 + i, kTexColorSpaceLinear));
        CHECK_EQUAL(gl::TexFormat(62), t.GetFormat(kTexFormatASTC_RGBA_4x4, kTexColorSpaceSRGB));
        CHECK_EQUAL(gl::kTexFormatRGBA16F, t.GetRenderTextureFormat(kRTFormatARGBHalf, kTexColorSpaceLinear));
        CHECK_EQUAL(gl::kTexFormatDepth24Stencil8, t.GetDepthFormat(kDepthFormat24));

        caps.gles.hasSRGBCompressedDXT = true;
        // This rebuilds the object that t also refers to, so checks that rely on the linear
        // fallback have to come before it.
        const TranslateGLES& srgb = Make(kGfxLevelCore45);
        CHECK_EQUAL(GLenum(GL_COMPRESSED_SRGB_S3TC_DXT1_EXT), srgb.GetFormatDesc(kTexFormatDXT1, kTexColorSpaceSRGB).internalFormat);
    }

    TEST_FIXTURE(TranslateFixture, DepthWithStencilRowFollowsPackedDepthAndDepth24)
    {
        struct Case
        {
            bool packed;
            bool depth24;
            GLenum internal;
            GLenum external;
            GLenum type;
        };
        // Packed depth-stencil is taken first, then 24-bit depth, then 16-bit depth.
        const Case cases[] = {
            { true, true, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8 },
            { false, true, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE },
            { false, false, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT },
        };
        caps.supportsStencil = true;
        for (const Case& c : cases)
        {
            caps.gles.hasPackedDepthStencil = c.packed;
            caps.gles.hasDepth24 = c.depth24;
            const FormatDescGLES& desc = Make(kGfxLevelCore45).GetDepthFormatDesc(kDepthFormat24);
            CHECK_EQUAL(c.internal, desc.internalFormat);
            CHECK_EQUAL(c.external, desc.externalFormat);
            CHECK_EQUAL(c.type, desc.type);
            // The stencil flag stays set even in the two cases whose GL format holds depth only,
            // so the flags alone do not tell whether the GL format has stencil bits.
            CHECK_EQUAL(uint32_t(FormatDescGLES::kDepth | FormatDescGLES::kStencil), desc.flags);
        }
    }

    TEST_FIXTURE(TranslateFixture, ValuesOutsideTheirTablesGiveRowZeroOrTheInvalidEnum)
    {
        const TranslateGLES& t = Make(kGfxLevelCore45);
        const FormatDescGLES& none = t.GetFormatDesc(gl::kTexFormatNone);
        // The map has 62 entries, so 62 is the first index past it, while 21 and 60 lie inside but
        // have no GL format. The smallest int is written as a subtraction because 2147483648 does
        // not fit an int literal.
        const TextureFormat formats[] = { 200, 62, -1, -2147483647 - 1, 21, 60 };
        for (TextureFormat format : formats)
        {
            CHECK_EQUAL(gl::kTexFormatNone, t.GetFormat(format, kTexColorSpaceSRGB));
            // Comparing addresses proves that the answer is row 0 itself and not another row with
            // equal contents.
            CHECK_EQUAL(&none, &t.GetFormatDesc(format, kTexColorSpaceLinear));
        }
        // Here 21 is the last of the 22 entries and holds no format, and 22 is the first index
        // outside.
        const RenderTextureFormat renderFormats[] = { 21, 22, -5, 1000 };
        for (RenderTextureFormat format : renderFormats)
        {
            CHECK_EQUAL(gl::kTexFormatNone, t.GetRenderTextureFormat(format, kTexColorSpaceLinear));
            CHECK_EQUAL(&none, &t.GetRenderTextureFormatDesc(format, kTexColorSpaceSRGB));
        }
        CHECK_EQUAL(gl::kTexFormatNone, t.GetDepthFormat(3));
        CHECK_EQUAL(gl::kTexFormatNone, t.GetDepthFormat(-1));
        CHECK_EQUAL(&none, &t.GetFormatDesc(gl::TexFormat(73)));
        // Read as a signed number this value is -1, so it would slip past a check that tested only
        // the upper end.
        CHECK_EQUAL(&none, &t.GetFormatDesc(gl::TexFormat(0xFFFFFFFF)));

        const GLenum invalid = TranslateGLES::kInvalidEnum;
        // Trilinear filtering blends between mip levels, so without mipmaps it has no GL filter
        // and the caller must choose another mode first.
        CHECK_EQUAL(invalid, t.FilterMin(kTexFilterTrilinear, false));
        CHECK_EQUAL(GLenum(GL_LINEAR_MIPMAP_LINEAR), t.FilterMin(kTexFilterTrilinear, true));
        CHECK_EQUAL(invalid, t.FilterMin(TextureFilterMode(3), true));
        CHECK_EQUAL(invalid, t.Func(CompareFunction(9)));
        // A disabled comparison is a valid input and becomes the test that lets everything pass.
        CHECK_EQUAL(GLenum(GL_ALWAYS), t.Func(kFuncDisabled));
        CHECK_EQUAL(invalid, t.StencilOperation(StencilOp(8)));
        CHECK_EQUAL(invalid, t.BlendFactor(BlendMode(-1)));
        CHECK_EQUAL(invalid, t.BlendEquation(BlendOp(5)));
        CHECK_EQUAL(invalid, t.BlendEquation(BlendOp(36)));
        CHECK_EQUAL(GLenum(GL_HSL_LUMINOSITY_KHR), t.BlendEquation(kBlendOpHSLLuminosity));
        CHECK_EQUAL(invalid, t.Topology(kPrimitiveQuads));
        // The topology table has six entries, one of them kInvalidEnum itself, so 6 is the first
        // index beyond it.
        CHECK_EQUAL(invalid, t.Topology(GfxPrimitiveType(6)));
        CHECK_EQUAL(invalid, t.Enable(gl::EnabledCap(27)));
        CHECK_EQUAL(invalid, t.Wrap(TextureWrapMode(2)));
        CHECK_EQUAL(invalid, t.GetBufferTarget(gl::BufferTarget(14)));
        CHECK_EQUAL(invalid, t.ObjectType(gl::ObjectType(11)));
        CHECK_EQUAL(invalid, t.FramebufferRead(gl::kReadUnchanged));
        CHECK_EQUAL(invalid, t.FramebufferRead(gl::FramebufferRead(11)));
        CHECK_EQUAL(invalid, t.GetTextureTarget(kTexDim1D));
        CHECK_EQUAL(invalid, t.GetTextureTarget(kTexDimAny));
        CHECK_EQUAL(invalid, t.GetShaderStage(gl::ShaderStage(6)));
        // The reverse lookup reports an unknown stage as kInvalidEnum cast to the stage type, so
        // callers must compare with that value before using the result as an index.
        CHECK_EQUAL(gl::ShaderStage(invalid), t.GetShaderStage(GLenum(GL_TEXTURE_2D)));
        CHECK_EQUAL(gl::kFragmentShaderStage, t.GetShaderStage(GLenum(GL_FRAGMENT_SHADER)));
        CHECK_EQUAL(invalid, t.VertexType(VertexChannelFormat(5)));
        // This lookup returns bits to be combined, so its answer for an unknown format is 0;
        // kInvalidEnum would set many unrelated bits.
        CHECK_EQUAL(0u, t.VertexArrayTypeBitfield(VertexChannelFormat(9)));
        CHECK_EQUAL(TextureDimension(-1), t.GetTextureTarget(GLenum(GL_TEXTURE_1D)));
    }

    TEST_FIXTURE(TranslateFixture, ComputedTablesFollowTheCapabilities_SharedByLaterDevices)
    {
        caps.gles.hasMSAAResolve = true;
        caps.supports3DTextures = true;
        const TranslateGLES& t = Make(kGfxLevelCore45);
        CHECK_EQUAL(GLenum(GL_READ_FRAMEBUFFER), t.FramebufferTarget(gl::kReadFramebuffer));
        CHECK_EQUAL(GLenum(GL_TEXTURE_3D), t.GetTextureTarget(kTexDim3D));
        CHECK_EQUAL(GLenum(GL_BUFFER_OBJECT_EXT), t.ObjectType(gl::kBufferObject));
        CHECK_EQUAL(GLenum(GL_TEXTURE), t.ObjectType(gl::kTextureObject));

        // A second device of the process keeps the first one's rows.
        GraphicsCaps other;
        TranslateGLES second;
        // Init is called directly because Make would forget the shared tables first.
        second.Init(other, kGfxLevelES2);
        CHECK_EQUAL(GLenum(GL_READ_FRAMEBUFFER), second.FramebufferTarget(gl::kReadFramebuffer));
        // An ES2 device that came first would give GL_HALF_FLOAT_OES here, so the plain token
        // shows that the core device's table was reused.
        CHECK_EQUAL(GLenum(GL_HALF_FLOAT), second.VertexType(kChannelFormatFloat16));
    }

    TEST_FIXTURE(TranslateFixture, ReverseLookupClassifiesOutsideFormats)
    {
        const TranslateGLES& t = Make(kGfxLevelCore45);
        struct Case
        {
            GLenum internal;
            uint32_t row;
        };
        // Row 3 is both RGBA8's own row and the answer for unknown values, including 0 and the
        // integer format. The sRGB DXT5 value must be found even though these capabilities lack
        // sRGB DXT.
        const Case cases[] = {
            { GL_ALPHA8, 13 }, { GL_SRGB8_ALPHA8, 4 }, { GL_R16F, 19 }, { GL_DEPTH24_STENCIL8, 30 },
            { GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 38 }, { GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 72 },
            { GL_RGBA8, 3 }, { GL_R8, 3 }, { GL_RGBA32I, 3 }, { 0, 3 },
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.row, uint32_t(t.GetFormatGLES(c.internal)));
    }

    TEST_FIXTURE(TranslateFixture, BlendStateRecordsTranslateFactorsAndClassifyTheOperations)
    {
        ApiGLES api;
        ApiGLES* saved = gGL;
        // The records' constructors receive only the engine state, so gGL must point at an API
        // with an initialised translator before any record is built.
        gGL = &api;
        api.translate->Init(caps, kGfxLevelCore45);
        struct Case
        {
            uint8_t op;
            uint8_t opAlpha;
            uint8_t kind;
        };
        // Either operation can set the kind: the alpha one alone makes the third case advanced.
        // Min with an HSL operation gives 1 | 2 = 3, both kinds at once.
        const Case cases[] = {
            { kBlendOpAdd, kBlendOpSub, DeviceBlendStateGLES::kBlendOrdinary },
            { kBlendOpMax, kBlendOpAdd, DeviceBlendStateGLES::kBlendMinMax },
            { kBlendOpAdd, kBlendOpMultiply, DeviceBlendStateGLES::kBlendAdvanced },
            { kBlendOpMin, kBlendOpHSLLuminosity, DeviceBlendStateGLES::kBlendMinMaxAndAdvanced },
        };
        for (const Case& c : cases)
        {
            GfxBlendState state;
            state.srcBlend = kBlendSrcAlpha;
            state.dstBlend = kBlendOneMinusSrcAlpha;
            state.blendOp = c.op;
            state.blendOpAlpha = c.opAlpha;
            const DeviceBlendStateGLES blend(state);
            CHECK_EQUAL(c.kind, blend.blendKind);
            CHECK_EQUAL(GL_SRC_ALPHA, int(blend.srcBlend));
            CHECK_EQUAL(GL_ONE_MINUS_SRC_ALPHA, int(blend.dstBlend));
            CHECK(state == blend.sourceState);
        }
        GfxStencilState stencil;
        stencil.stencilFuncBack = kFuncGreater;
        stencil.stencilZFailOpFront = kStencilOpDecrWrap;
        const DeviceStencilStateGLES device(stencil);
        CHECK_EQUAL(GL_GREATER, int(device.stencilFuncBack));
        CHECK_EQUAL(GL_DECR_WRAP, int(device.stencilZFailOpFront));
        // This field was left at its default, so the default comparison must translate as well.
        CHECK_EQUAL(GL_ALWAYS, int(device.stencilFuncFront));
        // The local api dies with this scope, so the global must not keep its address. A failed
        // CHECK does not leave the test, so this line is still reached.
        gGL = saved;
    }
}
