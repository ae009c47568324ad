#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GlslParamsGLES.h"
#include "Runtime/GfxDevice/opengles/testing/RealDriverFixtureGLES.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include <cstring>
#include <memory>
#include <string>

// Programs compiled and linked by the software renderer; the driver's own
// answers (attribute and uniform locations, uniform values) are the oracle.
SUITE(GlslGpuProgramGLESRealDriver)
{
    const char kFragment[] = "#ifdef FRAGMENT\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n#endif\n";

    // A vertex stage whose inputs are all used, so the linker keeps them.
    std::string VertexOnly(const std::string& declarations, const std::string& sum)
    {
        return "#ifdef VERTEX\n" + declarations + "void main() { gl_Position = " + sum + "; }\n#endif\n";
    }

    struct ProgramFixture : RealDriverFixtureGLES
    {
        // Builds a program from a combined text, console output captured.
        GlslGpuProgramGLES* Build(const std::string& text, ShaderGpuProgramType type = kShaderGpuProgramGLCore43)
        {
            dynamic_array<uint8_t> code;
            code.resize_uninitialized(text.size());
            if (!text.empty())
                memcpy(code.data(), text.data(), text.size());
            logtest::LogCapture capture;
            output.m_ShaderName = "S";
            program.reset(new GlslGpuProgramGLES(type, code, output));
            log = capture.Text();
            return program.get();
        }

        GpuProgramParameters& Params() { return *output.GetParams(); }
        const ChannelAssigns& Channels() { return *output.GetChannelAssigns(); }

        const GpuProgramParameters::ValueParameter* Find(const char* name, int* constantBuffer = nullptr)
        {
            Prismal::FastPropertyName property;
            property.Init(name);
            return Params().FindParam(property, constantBuffer);
        }

        CreateGpuProgramOutput output;
        std::unique_ptr<GlslGpuProgramGLES> program;
        std::string log;
    };

    TEST_FIXTURE(ProgramFixture, Attributes_BindTheTableLocationsAndRecordMeshChannels)
    {
        REQUIRE CHECK(Ready());
        struct Case
        {
            const char* declarations;
            const char* sum;
            const char* attribute;
            int location;
            VertexComponent component;
            ShaderChannel channel;
        };
        const Case cases[] = {
            { "in vec4 in_POSITION0;\nin vec4 in_TEXCOORD5;\n", "in_POSITION0 + in_TEXCOORD5", "in_TEXCOORD5", 8,
              VertexComponent(9), kShaderChannelNone },
            { "in vec4 _glesVertex;\nin vec4 _glesNormal;\n", "_glesVertex + _glesNormal", "_glesNormal", 2,
              kVertexCompNormal, kShaderChannelNormal },
            { "in vec4 in_POSITION0;\nin vec4 in_TEXCOORD1;\n", "in_POSITION0 + in_TEXCOORD1", "in_TEXCOORD1", 4,
              VertexComponent(5), kShaderChannelTexCoord1 },
            // Components 6 and 7 are taken by the texture coordinates 2 and 3.
            { "in vec4 in_POSITION0;\nin vec4 in_TEXCOORD2;\nin vec4 in_TEXCOORD3;\nin vec4 in_TANGENT0;\n",
              "in_POSITION0 + in_TEXCOORD2 + in_TEXCOORD3 + in_TANGENT0", "in_TANGENT0", 7, VertexComponent(8),
              kShaderChannelTangent },
            { "in vec4 in_POSITION0;\nin vec4 _glesTANGENT;\n", "in_POSITION0 + _glesTANGENT", "_glesTANGENT", 5,
              VertexComponent(6), kShaderChannelTangent },
        };
        for (const Case& c : cases)
        {
            GlslGpuProgramGLES* built = Build("#version 150\n" + VertexOnly(c.declarations, c.sum) + kFragment);
            CHECK(built->IsSupported());
            REQUIRE CHECK(built->GetProgram() != 0);
            CHECK_EQUAL(c.location, api->glGetAttribLocation(built->GetProgram(), c.attribute));
            CHECK_EQUAL(int(c.channel), int(Channels().GetSourceForTarget(c.component)));
            CHECK_EQUAL(int(kShaderChannelVertex), int(Channels().GetSourceForTarget(kVertexCompVertex)));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(ProgramFixture, AttributesBeyondTheDeviceLimit_FailTheProgram)
    {
        REQUIRE CHECK(Ready());
        struct Case
        {
            int maxAttributes;
            const char* declarations;
            const char* sum;
        };
        const Case cases[] = {
            { 8, "in vec4 in_POSITION0;\nin vec4 in_TEXCOORD5;\n", "in_POSITION0 + in_TEXCOORD5" },
            // The tangent lands at location 7, past a limit of 7.
            { 7, "in vec4 in_POSITION0;\nin vec4 in_TEXCOORD2;\nin vec4 in_TEXCOORD3;\nin vec4 in_TANGENT0;\n",
              "in_POSITION0 + in_TEXCOORD2 + in_TEXCOORD3 + in_TANGENT0" },
        };
        for (const Case& c : cases)
        {
            GetGraphicsCaps().gles.maxAttributes = c.maxAttributes;
            GlslGpuProgramGLES* built = Build("#version 150\n" + VertexOnly(c.declarations, c.sum) + kFragment);
            CHECK(!built->IsSupported());
            CHECK_EQUAL(0u, built->GetProgram());
            CHECK(log.find("Shader uses too many vertex attributes for this platform") != std::string::npos);
            CHECK(log.find("Note: Creation of internal variant of shader 'S' failed.\n") != std::string::npos);
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(ProgramFixture, CompileAndLinkFailures_LeaveTheProgramUnsupportedWithANote)
    {
        REQUIRE CHECK(Ready());
        const char* const texts[] = {
            "#version 150\n#ifdef VERTEX\nvoid main() { gl_Position = undeclared; }\n#endif\n",
            // Both stages compile; linking fails on the fragment stage's missing main.
            "#version 150\n#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n"
            "#ifdef FRAGMENT\nout vec4 c;\nvoid notMain() { c = vec4(0.0); }\n#endif\n",
        };
        for (const char* text : texts)
        {
            GlslGpuProgramGLES* built = Build(text);
            CHECK(!built->IsSupported());
            CHECK_EQUAL(0u, built->GetProgram());
            CHECK(log.find("Note: Creation of internal variant of shader 'S' failed.\n") != std::string::npos);
        }
        // An empty text is a program of nothing: supported, never applied.
        GlslGpuProgramGLES* empty = Build("");
        CHECK(empty->IsSupported());
        CHECK_EQUAL(0u, empty->GetProgram());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(ProgramFixture, Stages_ComeFromTheirBlocksOverTheCommonPart)
    {
        REQUIRE CHECK(Ready());
        struct Case
        {
            const char* input;
            GfxPrimitiveType primitive;
        };
        const Case cases[] = { { "points", kPrimitivePoints }, { "lines", kPrimitiveLines },
                               { "triangles", kPrimitiveTriangles } };
        for (const Case& c : cases)
        {
            const std::string geometry = std::string("#ifdef GEOMETRY\nlayout(") + c.input +
                                         ") in;\nlayout(points, max_vertices = 1) out;\n"
                                         "void main() { gl_Position = shared(); EmitVertex(); }\n#endif\n";
            GlslGpuProgramGLES* built =
                Build("#version 150\nvec4 shared() { return vec4(0.5); }\n" +
                      VertexOnly("", "shared()") + geometry + kFragment);
            REQUIRE CHECK(built->GetProgram() != 0);
            CHECK(built->HasStage(kShaderGeometry));
            CHECK(!built->HasStage(kShaderHull));
            CHECK(!built->HasTessellation());
            CHECK_EQUAL(int(c.primitive), int(built->GetGeometryInputPrimitive()));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(ProgramFixture, Uniforms_AreEnteredByTypeArrayAndBlock)
    {
        REQUIRE CHECK(Ready());
        const std::string text =
            "#version 150\n"
            "layout(std140) uniform Props { vec4 _A; vec4 _B; vec4 _C; vec4 _D; vec4 _Blk[3]; };\n"
            "uniform vec4 _Arr[3];\nuniform int _Count;\nuniform uvec2 _Mask;\nuniform bool _On;\n"
            "uniform mat3 _Rot;\nuniform mat4 _World;\nuniform float hlslcc_zcmp_Shadow;\n"
            "uniform mat2 _Ignored;\n"
            "uniform struct { vec4 ambient; } _glesLightModel;\n"
            "#ifdef VERTEX\nin vec4 in_POSITION0;\nvoid main() {\n"
            "  vec4 s = _A + _B + _C + _D + _Blk[0] + _Blk[1] + _Blk[2] + _Arr[0] + _Arr[1] + _Arr[2];\n"
            "  s += vec4(float(_Count) + float(_Mask.x + _Mask.y) + (_On ? 1.0 : 0.0) + hlslcc_zcmp_Shadow);\n"
            "  s += vec4(_Rot * s.xyz, 1.0) + _World * s + vec4(_Ignored * s.xy, 0.0, 0.0) + _glesLightModel.ambient;\n"
            "  gl_Position = s + in_POSITION0;\n}\n#endif\n" +
            std::string(kFragment);
        GlslGpuProgramGLES* built = Build(text);
        REQUIRE CHECK(built->IsSupported());
        const GLuint name = built->GetProgram();

        // A loose array: the base name uploads nothing, each element has
        // the driver's location.
        const GpuProgramParameters::ValueParameter* base = Find("_Arr");
        REQUIRE CHECK(base != nullptr);
        CHECK_EQUAL(0, int(base->m_ColCount));
        for (int element = 0; element < 3; ++element)
        {
            const std::string elementName = "_Arr" + std::to_string(element);
            const std::string glslName = "_Arr[" + std::to_string(element) + "]";
            const GpuProgramParameters::ValueParameter* param = Find(elementName.c_str());
            REQUIRE CHECK(param != nullptr);
            CHECK_EQUAL(api->glGetUniformLocation(name, glslName.c_str()), param->m_Index);
            CHECK_EQUAL(4, int(param->m_ColCount));
        }

        // The same array inside a block: byte offsets 16 apart.
        REQUIRE CHECK_EQUAL(1u, unsigned(Params().GetConstantBuffers().size()));
        const GpuProgramParameters::ConstantBuffer& block = Params().GetConstantBuffers()[0];
        CHECK_EQUAL(112, block.m_Size);
        CHECK_EQUAL(0, block.m_BindIndex);
        const int offsets[] = { 64, 80, 96 };
        for (int element = 0; element < 3; ++element)
        {
            int constantBuffer = -2;
            const GpuProgramParameters::ValueParameter* param =
                Find(("_Blk" + std::to_string(element)).c_str(), &constantBuffer);
            REQUIRE CHECK(param != nullptr);
            CHECK_EQUAL(offsets[element], param->m_Index);
            CHECK_EQUAL(0, constantBuffer);
        }

        struct Entry
        {
            const char* name;
            ShaderParamType type;
            int rows;
            int columns;
            bool matrix;
        };
        const Entry entries[] = {
            { "_Count", kShaderParamInt, 1, 1, false },
            { "_Mask", kShaderParamUIntGLES, 1, 2, false },
            { "_On", kShaderParamBool, 1, 1, false },
            { "_Rot", kShaderParamFloat, 3, 3, true },
            { "_World", kShaderParamFloat, 4, 4, true },
            { "_Shadow", kShaderParamFloat, 1, 1, false },
            { "glstate_lightmodel_ambient", kShaderParamFloat, 1, 4, false },
        };
        for (const Entry& entry : entries)
        {
            const GpuProgramParameters::ValueParameter* param = Find(entry.name);
            REQUIRE CHECK(param != nullptr);
            CHECK_EQUAL(int(entry.type), int(param->m_Type));
            CHECK_EQUAL(entry.rows, int(param->m_RowCount));
            CHECK_EQUAL(entry.columns, int(param->m_ColCount));
            CHECK_EQUAL(entry.matrix, param->m_IsMatrix);
        }
        CHECK(Find("_Ignored") == nullptr);
        CHECK(Find("hlslcc_zcmp_Shadow") == nullptr);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(ProgramFixture, ArrayElementsWithoutLocation_AreNotEntered)
    {
        REQUIRE CHECK(Ready());
        GlslGpuProgramGLES* built = Build("#version 150\nuniform vec4 _Arr[3];\n" +
                                          VertexOnly("", "_Arr[0] + _Arr[1] + _Arr[2]") + kFragment);
        REQUIRE CHECK(built->GetProgram() != 0);
        // Five elements asked of a three-element array: 3 and 4 have none.
        GpuProgramParameters params;
        AddSizedVectorParamGLES(*api, built->GetProgram(), params, 0, kShaderParamFloat, 4, 5, -1, "_Arr", "_Arr",
                                nullptr);
        AddSizedMatrixParamGLES(*api, built->GetProgram(), params, 0, 4, 4, 5, -1, "_M", "_M", nullptr);
        CHECK_EQUAL(4u, unsigned(params.GetValueParamsUnchecked().size()));
        for (const GpuProgramParameters::ValueParameter& param : params.GetValueParamsUnchecked())
            CHECK(param.m_Index >= 0);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(ProgramFixture, MoreSamplersThanTextureUnits_LinksButIsNotSupported)
    {
        REQUIRE CHECK(Ready());
        const std::string text = "#version 150\n" + VertexOnly("", "vec4(0.0)") +
                                 "#ifdef FRAGMENT\nuniform sampler2D _A;\nuniform sampler3D _B;\nuniform samplerCube _C;\n"
                                 "out vec4 c;\nvoid main() { c = texture(_A, vec2(0.0)) + texture(_B, vec3(0.0)) + "
                                 "texture(_C, vec3(1.0)); }\n#endif\n";
        for (int units : { 3, 2 })
        {
            GetGraphicsCaps().maxTextureImageUnits = units;
            GlslGpuProgramGLES* built = Build(text);
            CHECK(built->GetProgram() != 0);
            CHECK_EQUAL(units >= 3, built->IsSupported());
            CHECK_EQUAL(units < 3,
                        log.find("Warning: Shader 'S' exceeds the number of texture image units, marking as "
                                 "unsupported.\n") != std::string::npos);
            const dynamic_array<GpuProgramParameters::TextureParameter>& textures = Params().GetTextureParams();
            REQUIRE CHECK_EQUAL(3u, unsigned(textures.size()));
            // Each sampler was set to its own unit.
            for (int unit = 0; unit < 3; ++unit)
            {
                CHECK_EQUAL(unit, textures[unit].m_Index);
                GLint value = -1;
                const char* names[] = { "_A", "_B", "_C" };
                api->glGetUniformiv(built->GetProgram(), api->glGetUniformLocation(built->GetProgram(), names[unit]),
                                    &value);
                CHECK_EQUAL(unit, value);
            }
            CHECK_EQUAL(int(kTexDimCUBE), int(textures[2].m_Dim));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(ProgramFixture, Apply_UploadsLooseValuesAndBlockValues)
    {
        REQUIRE CHECK(Ready());
        GlslGpuProgramGLES* built = Build(
            "#version 150\nuniform vec4 _Color;\nuniform mat3 _Rot;\n"
            "layout(std140) uniform Props { vec4 _Tint; };\n" +
            VertexOnly("", "_Color + vec4(_Rot * _Color.xyz, 0.0) + _Tint") + kFragment);
        REQUIRE CHECK(built->IsSupported());
        GpuProgramParameters& params = Params();
        const GpuProgramParameters::ValueParameterArray& loose = params.GetValueParamsUnchecked();
        int color = -1, rotation = -1;
        for (size_t i = 0; i < loose.size(); ++i)
            (loose[i].m_IsMatrix ? rotation : color) = int(i);
        REQUIRE CHECK(color >= 0 && rotation >= 0);

        ConstantBuffersGLES buffers(*api);
        const GpuProgramParameters::ConstantBuffer& block = params.GetConstantBuffers()[0];
        buffers.SetCBInfo(block.m_Name.index, block.m_Size);

        // Loose values, one block section, no textures, no buffers.
        dynamic_array<uint8_t> packed;
        auto append = [&packed](const void* data, size_t size) {
            const size_t at = packed.size();
            packed.resize_uninitialized(at + size);
            memcpy(packed.data() + at, data, size);
        };
        auto appendInt = [&append](int32_t value) { append(&value, 4); };
        const float colorValue[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
        float matrix[16] = {};
        for (int i = 0; i < 16; ++i)
            matrix[i] = float(i);
        const float tint[4] = { 9, 8, 7, 6 };
        appendInt(color);
        append(colorValue, 16);
        appendInt(rotation);
        append(matrix, 64);
        appendInt(-1);
        appendInt(0);
        append(tint, 16);
        appendInt(-1);
        appendInt(0);
        appendInt(-1);

        ProgramApplyTargetsGLES targets;
        targets.constantBuffers = &buffers;
        const uint8_t* end = built->ApplyGpuProgramGLES(params, packed.data(), targets);
        CHECK(end == packed.data() + packed.size());
        CHECK_EQUAL(built->GetProgram(), api->GetProgramBinding());

        // The layer's table has no float read-back: ask the context directly.
        typedef void(APIENTRY * GetUniformfv)(GLuint, GLint, GLfloat*);
        const GetUniformfv getUniformfv = reinterpret_cast<GetUniformfv>(glcontext::GetProcAddress("glGetUniformfv"));
        REQUIRE CHECK(getUniformfv != nullptr);
        float readBack[9] = {};
        getUniformfv(built->GetProgram(), loose[color].m_Index, readBack);
        CHECK_ARRAY_EQUAL(colorValue, readBack, 4);
        getUniformfv(built->GetProgram(), loose[rotation].m_Index, readBack);
        const float upperLeft[9] = { 0, 1, 2, 4, 5, 6, 8, 9, 10 };
        CHECK_ARRAY_EQUAL(upperLeft, readBack, 9);
        CHECK_EQUAL(0, memcmp(buffers.GetBuffer(0).data, tint, 16));
        CHECK(buffers.GetBuffer(0).dirty);
        CHECK_EQUAL(0, int(buffers.GetBuffer(0).bindIndex));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(ProgramFixture, ES2Level_GetsVersionAndFragmentPrecision)
    {
        REQUIRE CHECK(Ready());
        // Without "#version 100" and a default float precision these
        // OpenGL ES 2.0 stages would not compile.
        GetGraphicsCaps().gles.featureLevel = kGfxLevelES2;
        const char* const fragments[] = {
            "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n",
            "#ifdef FRAGMENT\n#extension GL_OES_standard_derivatives : enable\n"
            "void main() { gl_FragColor = vec4(dFdx(gl_FragCoord.x)); }\n#endif\n",
        };
        for (bool highp : { true, false })
            for (const char* fragment : fragments)
            {
                GetGraphicsCaps().gles.hasHighpFloatInFragmentShader = highp;
                GlslGpuProgramGLES* built =
                    Build(VertexOnly("attribute vec4 _glesVertex;\n", "_glesVertex") + fragment, kShaderGpuProgramGLES);
                CHECK(built->IsSupported());
                CHECK(built->GetProgram() != 0);
            }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(ProgramFixture, VertexTexturesWithoutSupport_FailTheProgram)
    {
        REQUIRE CHECK(Ready());
        GetGraphicsCaps().gles.hasVertexTextureFetch = false;
        GlslGpuProgramGLES* built = Build("#version 150\nuniform sampler2D _T;\n" +
                                          VertexOnly("", "texture(_T, vec2(0.0)) /* texture2D */") + kFragment);
        CHECK(!built->IsSupported());
        CHECK(log.find("GLES20: vprog textures are used, but not supported.") != std::string::npos);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(ProgramFixture, CreateGpuProgram_MakesProgramsOfTheTypesTheLevelRuns)
    {
        REQUIRE CHECK(Ready());
        GfxDeviceRecording real(kGfxRendererOpenGLCore, kGfxLevelCore41);
        ScopedGfxDeviceForTests scope(&real, &real);
        RegisterGlslGpuProgramMakerGLES();
        const std::string text = "#version 150\nlayout(std140) uniform Props { vec4 _Tint; };\n" +
                                 VertexOnly("", "_Tint") + kFragment;
        dynamic_array<uint8_t> code;
        code.resize_uninitialized(text.size());
        memcpy(code.data(), text.data(), text.size());
        struct Case
        {
            ShaderGpuProgramType type;
            bool made;
        };
        const Case cases[] = { { kShaderGpuProgramGLCore32, true },
                               { kShaderGpuProgramGLCore41, true },
                               { kShaderGpuProgramGLCore43, false } };
        for (const Case& c : cases)
        {
            CreateGpuProgramOutput made;
            real.ClearEntries();
            GpuProgram* created = CreateGpuProgram(c.type, code, made);
            CHECK_EQUAL(c.made, created != nullptr);
            if (created == nullptr)
                continue;
            GlslGpuProgramGLES* glsl = dynamic_cast<GlslGpuProgramGLES*>(created);
            REQUIRE CHECK(glsl != nullptr);
            CHECK(glsl->IsSupported());
            CHECK_EQUAL(int(GlslGpuProgramGLES::kImplementationKind), glsl->GetImplementationKind());
            // The device learns every block's size.
            CHECK_EQUAL(1u, unsigned(real.CountOf("SetConstantBufferInfo")));
            real.DestroyGpuProgram(created);
        }
        SetGpuProgramMaker(kGpuProgramFamilyGLES, nullptr);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }
}
