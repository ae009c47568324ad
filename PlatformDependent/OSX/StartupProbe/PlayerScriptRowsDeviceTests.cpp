#include "PlatformDependent/OSX/StartupProbe/ProbeComputeShader.h"
#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Camera/CubemapGPUFiltering.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/testing/CubeFilterShadersGLES.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/testing/SceneKitGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/testing/ShaderAssetReading.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestSkip.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <string>
#include <vector>

// The rows that need a device that draws, through the player's frames on
// the core device (PlayerClientDeviceFrames): two colour targets at once,
// and a point light's shadow. In the batch run they skip themselves.
namespace PlayerScriptRowsDeviceTestsDetail
{
    bool OnTheCoreDevice()
    {
        const GfxDevice* device = GetUncheckedGfxDevice();
        return device != nullptr && device->GetRenderer() == kGfxRendererOpenGLCore;
    }

    // Each keyword a variant's keyword and a GLSL macro.
    std::vector<uint8_t> VariantEntry(const std::string& glsl, const std::vector<std::string>& keywords, bool normals)
    {
        std::string defines;
        for (const std::string& keyword : keywords)
            defines += "#define " + keyword + " 1\n";
        return scenekit::ProgramEntry(defines + glsl, normals, keywords);
    }

    std::string PassWithVariants(const std::string& state, int first, int count)
    {
        std::string subPrograms;
        for (int i = first; i < first + count; ++i)
            subPrograms += "SubProgram { GpuProgramIndex " + std::to_string(i) + " } ";
        return "Pass { " + state + " Program \"vp\" { " + subPrograms + "} Program \"fp\" { " + subPrograms + "} }";
    }

    // Red into the first colour target, green into the second.
    const char kTwoTargetsFragment[] =
        "#ifdef FRAGMENT\n"
        "layout(location = 0) out vec4 first;\n"
        "layout(location = 1) out vec4 second;\n"
        "void main() { first = vec4(1.0, 0.0, 0.0, 1.0); second = vec4(0.0, 1.0, 0.0, 1.0); }\n"
        "#endif\n";

    // A point light's Lambert term with a falloff to its range; with
    // SHADOWS_CUBE, the light's cube map of distances over the range
    // (written by the caster below) darkens what lies behind a caster.
    const char kPointLightFragment[] =
        "#ifdef FRAGMENT\n"
        "out vec4 fragColor;\n"
        "uniform vec4 _Color;\nin vec3 worldPosition;\nin vec3 worldNormal;\nin float eyeDepth;\n"
        "uniform vec4 _LightColor0;\nuniform vec4 _WorldSpaceLightPos0;\nuniform mat4 _LightMatrix0;\n"
        "#ifdef SHADOWS_CUBE\n"
        "uniform samplerCube _ShadowMapTexture;\nuniform vec4 _LightPositionRange;\nuniform vec4 _LightShadowData;\n"
        "float Shadow() { vec3 v = worldPosition - _LightPositionRange.xyz;\n"
        "  return length(v) * _LightPositionRange.w > texture(_ShadowMapTexture, v).r + 0.02 ? _LightShadowData.r : "
        "1.0; }\n"
        "#else\n"
        "float Shadow() { return 1.0; }\n"
        "#endif\n"
        "void main() { vec3 n = normalize(worldNormal); vec3 toLight = _WorldSpaceLightPos0.xyz - worldPosition;\n"
        "  vec3 lightCoord = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;\n"
        "  float atten = max(0.0, 1.0 - dot(lightCoord, lightCoord));\n"
        "  fragColor = vec4(_Color.rgb * _LightColor0.rgb * max(0.0, dot(n, normalize(toLight))) * atten * Shadow(), "
        "0.0); }\n"
        "#endif\n";

    // The caster's distance from the light over its range, as the point
    // light's shadow map holds it.
    const char kCubeCasterGLSL[] =
        "#ifdef VERTEX\n"
        "uniform mat4 glstate_matrix_mvp;\nuniform mat4 _Object2World;\nin vec4 in_POSITION0;\n"
        "out vec3 worldPosition;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; "
        "worldPosition = (_Object2World * in_POSITION0).xyz; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "uniform vec4 _LightPositionRange;\nin vec3 worldPosition;\nout vec4 fragColor;\n"
        "void main() { fragColor = vec4(length(worldPosition - _LightPositionRange.xyz) * "
        "_LightPositionRange.w); }\n"
        "#endif\n";

    // Positions and the first texture coordinates; "_MainTex" along them.
    std::vector<uint8_t> TexturedProgramEntry()
    {
        GpuProgramEntryBuilder entry;
        entry.programType = kShaderGpuProgramGLCore32;
        entry.code = "#version 150\n" +
                     scenekit::VertexStage("in vec4 in_TEXCOORD0;\nout vec2 uv;\n", "uv = in_TEXCOORD0.xy;") +
                     scenekit::FragmentStage("uniform sampler2D _MainTex;\nin vec2 uv;\n", "texture(_MainTex, uv)");
        entry.sourceChannelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
        entry.channelBindings = {{kShaderChannelVertex, kVertexCompVertex},
                                 {kShaderChannelTexCoord0, kVertexCompTexCoord0}};
        return entry.Build();
    }

    // Two triangles over the left half of a 16-pixel target by the vertex
    // index, moved right by the instance; no vertex input at all.
    const char kProceduralGLSL[] =
        "#ifdef VERTEX\n"
        "uniform mat4 glstate_matrix_mvp;\n"
        "void main() { vec2 corners[6] = vec2[6](vec2(0.0, 0.0), vec2(0.0, 8.0), vec2(8.0, 8.0), vec2(8.0, 8.0), "
        "vec2(8.0, 0.0), vec2(0.0, 0.0));\n"
        "  vec2 c = corners[gl_VertexID % 6]; c.x += 8.0 * float(gl_InstanceID); c.y *= 2.0;\n"
        "  gl_Position = glstate_matrix_mvp * vec4(c, 0.0, 1.0); }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "out vec4 fragColor;\n"
        "void main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n"
        "#endif\n";

    // Each value the script sets, copied into the results (a block's array
    // last); the texel at (1, 0) as its blue less its red.
    const char kGatherKernel[] =
        "#version 430\n"
        "layout(local_size_x = 1) in;\n"
        "layout(std430, binding = 0) buffer Results { float results[]; };\n"
        "uniform float _Scale;\nuniform float _Weights[3];\nuniform int _Offset;\n"
        "uniform int _Pair[2];\nuniform vec4 _Tint;\nuniform sampler2D _Source;\n"
        "layout(std140) uniform Rows { vec4 _Rows[2]; };\n"
        "void main() {\n"
        "  results[0] = _Scale;\n"
        "  for (int i = 0; i < 3; ++i) results[1 + i] = _Weights[i];\n"
        "  results[4] = float(_Offset);\n"
        "  results[5] = float(_Pair[0]); results[6] = float(_Pair[1]);\n"
        "  for (int i = 0; i < 4; ++i) results[7 + i] = _Tint[i];\n"
        "  vec4 texel = texelFetch(_Source, ivec2(1, 0), 0); results[11] = texel.b - texel.r;\n"
        "  for (int i = 0; i < 8; ++i) results[12 + i] = _Rows[i / 4][i % 4];\n"
        "}\n";

    const char kDrawState[] = "ZTest Always ZWrite Off Cull Off";

    struct DeviceRowsFixture : startupprobe::ScriptRowsFixture
    {
        DeviceRowsFixture() : ScriptRowsFixture("DeviceRows") {}
        ~DeviceRowsFixture()
        {
            Call("Clear");
            if (addedHiddenShaders)
            {
                CleanupCubemapGPUFilteringMaterials();
                DestroySingleObject(ImageFilters::GetBlitCopyMaterial());
                ImageFilters::CleanupImageFilterGlobals();
            }
            Norvo::Material::ResetAllMaterialsCachedPasses();
            for (auto it = assets.rbegin(); it != assets.rend(); ++it)
                DestroySingleObject(*it);
        }

        // A material of a shader read from its stored form, as a game's
        // data holds them.
        void AddMaterial(const char* name, const std::string& text, const std::vector<std::vector<uint8_t>>& entries)
        {
            Shader* shader = CreateObjectFromCode<Shader>();
            assets.push_back(shader);
            shadertest::ReadShaderAsset(*shader, text, entries);
            Norvo::Material* material = Norvo::Material::CreateMaterial(*shader, 0);
            material->SetName(name);
            assets.push_back(material);
        }

        void AddTwoTargetsMaterial()
        {
            const std::string glsl = "#extension GL_ARB_explicit_attrib_location : require\n" +
                                     scenekit::VertexStage("", "") + kTwoTargetsFragment;
            AddMaterial("RowsTwoTargets",
                        "Shader \"Rows/TwoTargets\" { SubShader { " +
                            scenekit::PassUsing(0, "ZTest Always ZWrite Off Cull Off") + " } }",
                        {scenekit::ProgramEntry(glsl)});
        }

        // The vertex colour, and a texture along the first coordinates.
        void AddDrawingMaterials()
        {
            AddMaterial("RowsVertexColor",
                        "Shader \"Rows/VertexColor\" { SubShader { " + scenekit::PassUsing(0, kDrawState) + " } }",
                        {scenekit::VertexColorProgramEntry()});
            AddMaterial("RowsTextured",
                        "Shader \"Rows/Textured\" { Properties { _MainTex (\"M\", 2D) = \"white\" {} } SubShader { " +
                            scenekit::PassUsing(0, kDrawState) + " } }",
                        {TexturedProgramEntry()});
        }

        // Black in the base pass, lit by a point light in the additive one
        // (with and without its cube shadows), and a caster of them.
        void AddPointShadowMaterial()
        {
            const std::string lit = scenekit::LitVertexStage() + kPointLightFragment;
            const std::string black = scenekit::LitVertexStage() +
                                      scenekit::FragmentStage("", "vec4(0.0, 0.0, 0.0, 1.0)");
            const std::vector<std::vector<uint8_t>> entries = {scenekit::ProgramEntry(black, true),
                                                               VariantEntry(lit, {"POINT"}, true),
                                                               VariantEntry(lit, {"POINT", "SHADOWS_CUBE"}, true),
                                                               VariantEntry(kCubeCasterGLSL, {"SHADOWS_CUBE"}, false)};
            AddMaterial(
                "RowsPointShadowLit",
                "Shader \"Rows/PointShadowLit\" { Properties { _Color (\"C\", Color) = (1,1,1,1) } SubShader { Tags { "
                "\"RenderType\" = \"Opaque\" } " +
                    scenekit::PassUsing(0, "Tags { \"LightMode\" = \"ForwardBase\" }") + " " +
                    PassWithVariants("Tags { \"LightMode\" = \"ForwardAdd\" \"ShadowSupport\" = \"True\" } Blend One "
                                     "One ZWrite Off",
                                     1, 2) +
                    " " + PassWithVariants("Tags { \"LightMode\" = \"ShadowCaster\" }", 3, 1) + " } }",
                entries);
        }

        // A draw without a mesh; a copy that shows a depth sample as red; a
        // cube's texel along a direction; a plain green for a probe's box;
        // the hidden cube filters a built game's data holds.
        void AddMeshlessAndCubeMaterials()
        {
            AddMaterial("RowsProcedural",
                        "Shader \"Rows/Procedural\" { SubShader { " + scenekit::PassUsing(0, kDrawState) + " } }",
                        {scenekit::ProgramEntry(kProceduralGLSL)});
            AddMaterial("RowsRawDepth",
                        "Shader \"Rows/RawDepth\" { Properties { _MainTex (\"M\", 2D) = \"white\" {} } SubShader { " +
                            scenekit::PassUsing(0, kDrawState) + " } }",
                        {scenekit::ProgramEntry(
                            scenekit::VertexStage("", "") +
                            scenekit::FragmentStage("uniform sampler2D _MainTex;\n",
                                                    "vec4(texture(_MainTex, vec2(0.5)).r, 0.0, 0.0, 1.0)"))});
            AddMaterial("RowsCubeLookup",
                        "Shader \"Rows/CubeLookup\" { Properties { _MainTex (\"M\", Cube) = \"\" {} _Direction (\"D\", "
                        "Vector) = "
                        "(1,0,0,0) } SubShader { " +
                            scenekit::PassUsing(0, kDrawState) + " } }",
                        {scenekit::ProgramEntry(
                            scenekit::VertexStage("", "") +
                            scenekit::FragmentStage("uniform samplerCube _MainTex;\nuniform vec4 _Direction;\n",
                                                    "vec4(texture(_MainTex, _Direction.xyz).rgb, 1.0)"))});
            AddMaterial("RowsGreen",
                        "Shader \"Rows/Green\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } " +
                            scenekit::PassUsing(0, "") + " } }",
                        {scenekit::ProgramEntry(scenekit::VertexStage("", "") +
                                                scenekit::FragmentStage("", "vec4(0.0, 1.0, 0.0, 1.0)"))});
            for (const auto& filter : cubefiltertest::CubeFilterShaders())
                AddHiddenShader(cubefiltertest::SingleProgramShader(filter.first), filter.second);
            AddHiddenShader(cubefiltertest::BlitCopyShader(), cubefiltertest::kBlitCopyGLSL);
        }

        void AddHiddenShader(const std::string& text, const char* glsl)
        {
            Shader* shader = CreateObjectFromCode<Shader>();
            assets.push_back(shader);
            shadertest::ReadShaderAsset(*shader, text, {cubefiltertest::ProgramEntry(glsl)});
            GetScriptMapper().AddShader(*shader);
            addedHiddenShaders = true;
        }

        bool addedHiddenShaders = false;

        // A batch run's frames draw nothing, probes included: these are a
        // windowed player's frames.
        static void RunWindowedFrames(int frames)
        {
            for (int i = 0; i < frames; ++i)
                PlayerLoop(false, true, nullptr);
        }

        std::vector<Object*> assets;
    };
}

SUITE(PlayerScriptRowsDeviceTests)
{
    using namespace PlayerScriptRowsDeviceTestsDetail;

    // Graphics.SetRenderTarget with two colour buffers and a depth buffer of
    // a third texture: one draw fills both, each with its own output.
    TEST_FIXTURE(DeviceRowsFixture, TwoColourTargets_AreEachDrawnByTheirOwnOutput)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice(), "needs the core device (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        AddTwoTargetsMaterial();
        CHECK_EQUAL("active:True first:red second:green stencil:True", Call("TwoColourTargets", "RowsTwoTargets"));
    }

    // A point light that casts shadows draws its cube map of the boxes, and
    // the floor behind each box is dark in the camera's picture while the
    // floor as far from the light on the other side is lit (each face of
    // the cube map where a lookup by direction finds it); without the
    // shadows every side is lit.
    TEST_FIXTURE(DeviceRowsFixture, PointLightShadow_DarkensTheFloorBehindTheCaster)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice(), "needs the core device (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        AddPointShadowMaterial();
        REQUIRE CHECK_EQUAL("ok", Call("BuildPointShadowScene", "RowsPointShadowLit"));
        CHECK_EQUAL("+X:lit -X:lit -Z:lit +Z:lit", Call("RenderPointShadow", "none"));
        CHECK_EQUAL("+X:shadowed -X:lit -Z:shadowed +Z:lit", Call("RenderPointShadow", "hard"));
    }

    // The immediate-mode calls draw where the viewport, the matrices, the
    // colour and the texture coordinates put them.
    TEST_FIXTURE(DeviceRowsFixture, Immediate_DrawsWhereAndWhatItIsTold)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice(), "needs the core device (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        AddDrawingMaterials();
        CHECK_EQUAL(
            "viewport:red,black pixels:green,green texcoords:red,blue invertCulling:True OnPostRender:green,black",
            Call("Immediate", "RowsVertexColor,RowsTextured"));
        CHECK_EQUAL("same:True", Call("GpuProjection"));
    }

    // Copies and meshes: a plain and a material blit, a multi-tap blit, a
    // texture drawn in pixels, meshes drawn at once and one queued for a
    // camera's next picture only.
    TEST_FIXTURE(DeviceRowsFixture, Copies_FillTheirTargets)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice(), "needs the core device (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        AddDrawingMaterials();
        // The game ships the built-in copy shader, as a built game does: a
        // plain blit copies.
        CHECK_EQUAL("Blit:red,blue material:red,blue multiTap:blue,blue DrawTexture:red,blue,black "
                    "DrawMeshNow:green,red,black DrawMesh:green,black next frame:black",
                    Call("Copies", "RowsVertexColor,RowsTextured"));
    }

    // A render target set by its buffers, and command buffers run at once
    // and at a camera's event until removed.
    TEST_FIXTURE(DeviceRowsFixture, Targets_AndCommandBuffers)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice(), "needs the core device (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        AddDrawingMaterials();
        CHECK_EQUAL("SetRenderTarget:True commands:RowsCommands:True executed:green,red Blit:red,blue camera:1:green "
                    "removed:black",
                    Call("Targets", "RowsVertexColor,RowsTextured"));
    }

    // An append buffer that no kernel has used has no counter yet: copying
    // its count leaves the destination as it was.
    TEST_FIXTURE(DeviceRowsFixture, MoreCommands_TemporaryTargetsSeveralTargetsRenderersAndGlobals)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice(), "needs the core device (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        AddDrawingMaterials();
        CHECK_EQUAL("blit:blue both:red,red renderer:green,black DrawMesh(matrix):green,black skyless clear:green",
                    Call("MoreCommands", "RowsVertexColor,RowsTextured"));
    }

    TEST_FIXTURE(DeviceRowsFixture, ComputeBuffers_KeepTheirData)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice(), "needs the core device (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("data:1,2,3,4 size:4x4 appended:99", Call("ComputeBuffers"));
    }

    // The screenshot is written at the end of the next frame, as a picture
    // of the whole screen.
    TEST_FIXTURE(DeviceRowsFixture, Screenshot_WrittenAfterTheNextFrame)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice(), "needs the core device (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        logtest::TemporaryFolder folder;
        const std::string path = folder / "shot.png";
        REQUIRE CHECK_EQUAL("asked:True", Call("Screenshot", path.c_str()));
        RunFrames(1);
        CHECK_EQUAL("png:True size:True", Call("Shot"));
    }

    // A kernel's values as the script set them, read back from what the
    // kernel wrote: each setter reaches its uniform of the program.
    TEST_FIXTURE(DeviceRowsFixture, ComputeValues_ReachTheKernel)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice() && GetGraphicsCaps().supportsComputeShaders,
                               "needs compute on the core device (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        assets.push_back(startupprobe::LoadComputeShader("RowsGather", "Gather", kGatherKernel));
        CHECK_EQUAL("7 rows", Call("ComputeValues", "RowsGather"));
    }

    // Draws without a mesh, at once and queued, by counts and by a buffer
    // of arguments; a shadow map sampled raw where a command buffer asks;
    // a unit's coordinates.
    TEST_FIXTURE(DeviceRowsFixture, Meshless_DrawsByCountsAndArguments)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice(), "needs the core device (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        AddDrawingMaterials();
        AddMeshlessAndCubeMaterials();
        CHECK_EQUAL("DrawProcedural:green,black instances:green,green indirect:green,green commands:green,black,black "
                    "commands indirect:green,green,black",
                    Call("Procedural", "RowsProcedural"));
        CHECK_EQUAL("raw:0.500 filter after:Bilinear", Call("ShadowSampling", "RowsRawDepth"));
        CHECK_EQUAL("MultiTexCoord:blue,red", Call("MultiTexCoord", "RowsTextured"));
    }

    // Two cubes blended with a quarter of the first, and a probe rendered
    // into a cube of the script's over the next frames: its box where it
    // stands, its clear colour elsewhere.
    TEST_FIXTURE(DeviceRowsFixture, ReflectionCubes_BlendedAndRendered)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice(), "needs the core device (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        AddMeshlessAndCubeMaterials();
        CHECK_EQUAL("blended:True cube:(0.250,0.000,0.750,1.000),(0.250,0.000,0.750,1.000),(0.250,0.000,0.750,1.000) "
                    "without a target:False",
                    Call("BlendCubes", "RowsCubeLookup"));
        // Asked for at once, while the render the new probe scheduled for
        // itself is still pending.
        REQUIRE CHECK_EQUAL("ok", Call("BuildProbe", "RowsGreen"));
        REQUIRE CHECK_EQUAL("asked:True", Call("RenderProbeInto"));
        RunWindowedFrames(3);
        CHECK_EQUAL("finished:True cube:green,red,red", Call("ProbeRendered", "RowsCubeLookup"));
    }
}
