/*
 * Runs the lighting and reflection passes of the deferred render loop against a recording device,
 * then checks the stencil references, render states, shader values and camera events they leave
 * behind. The fixture creates the pass material, builds a fresh DeferredRenderLoop over the shared
 * context and turns pass stencils off while it draws. A test picks its shader first, adds lights
 * or probes, clears the device's entries so that setup calls don't count, and then runs the pass.
 * The light and reflection materials and the shared pass context are globals that outlive a run,
 * so values are read back from them afterwards and tests with several rows clean up the render
 * loop between rows.
 */
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/ActiveLightingContext.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/LightingLayers.h"
#include "Runtime/Camera/RenderLoops/PrePassStencil.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/testing/DeferredShadingTestFixture.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <string>
#include <vector>

namespace
{
    using deferredtest::StencilPasses;

    struct DeferredLightsFixture : deferredtest::DeferredShadingFixture
    {
        // Probes are looked up by instance ID, so one that a test has already destroyed comes back
        // null and is skipped. The cube's registration goes back to ID 0, which keeps a later test
        // from finding the mesh that UseCube put there.
        ~DeferredLightsFixture() override
        {
            for (int instanceID : probeObjects)
                if (Object* gameObject = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(gameObject);
            GetBuiltinResourceManager().RegisterResource(Mesh::kClassID, "Cube.fbx", 0);
        }

        // Draws the lights in active into the fixture's target. The deferred shading shader must
        // be set before the call, because the material is created from those settings here. The
        // lighting context is set up and cleaned up around the draw, so active has to stay alive
        // for the whole call.
        void RunLighting(ActiveLights& active, const LightingLayers& layers = LightingLayers(0))
        {
            settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading)
                .CreateMaterialIfNeeded(&DeferredPrivate::s_LightMaterial, 2);
            DeferredRenderLoop loop(context(), objects);
            ActiveLightingContext lighting;
            SetupActiveLightsContext(lighting, active, context(), MinMaxAABB());
            RenderTexture* gbuffer[kGBufferTargetCount] = {};
            for (int i = 0; i < kGBufferTargetCount; ++i)
                gbuffer[i] = GetNamedTempBuffer("GBuffer", kDepthFormatNone, kRTFormatARGB32, 0);
            // With this on, a pass would apply its own stencil state over the one the loop has
            // just set. The context is shared by everything that draws, so the flag is put back
            // straight after the run.
            g_SharedPassContext->passStencilEnabled = false;
            loop.RenderLighting(lighting, target, TextureID(), gbuffer, fade, layers, false);
            g_SharedPassContext->passStencilEnabled = true;
            CleanupActiveLightsContext(lighting);
        }

        // One point light at z = 5 within the clip planes, of the bake mode.
        void BuildPointLight(ActiveLights& active, int bakeMode)
        {
            Build(active);
            // A failed REQUIRE ends the test here, which protects the access to lights[0] below.
            REQUIRE CHECK_EQUAL(1u, active.lights.size());
            active.lights[0].bakedState = bakeMode;
            // Clearing both flags makes the loop treat the light as lying wholly between the clip
            // planes, whatever the build computed. That is the case in which a light volume can be
            // marked in the stencil first.
            active.lights[0].intersectsNear = active.lights[0].intersectsFar = false;
        }

        // Reads the global light material, so it has to come after RunLighting, which creates it.
        float LightMaterialFloat(const char* name)
        {
            return DeferredPrivate::s_LightMaterial->GetFloat(materialtest::N(name));
        }

        Vector4f Builtin(BuiltinShaderVectorParam param) { return device.GetBuiltinParamValues().GetVectorParam(param); }

        // The object's ID is stored before any component is added, so the destructor finds the
        // object however far the setup gets. The transform goes on before the probe because the
        // probe's position is taken from it. Size, blend distance and importance are set before
        // Activate, so the probe becomes active with its final values. The fixture destroys the
        // object; the returned pointer is just for the test to use.
        ReflectionProbe* NewProbe(const Vector3f& position, const Vector3f& size, float blendDistance, int importance = 1)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            probeObjects.push_back(gameObject->GetInstanceID());
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            gameObject->GetTransformPtr()->SetPosition(position);
            ReflectionProbe* probe =
                static_cast<ReflectionProbe*>(AddComponent(*gameObject, ReflectionProbe::kClassID, nullptr, &error));
            probe->SetBoxSize(size);
            probe->SetBlendDistance(blendDistance);
            probe->SetImportance(importance);
            gameObject->Activate();
            return probe;
        }

        // A quad stands in for the cube mesh. The tests look at states, references and values
        // rather than at the shape drawn, so a mesh that can be drawn is enough. Without it the
        // reflection pass would skip the probe boxes and their marks.
        void UseCube()
        {
            Mesh* cube = meshes.NewQuad();
            GetBuiltinResourceManager().RegisterResource(Mesh::kClassID, "Cube.fbx", cube->GetInstanceID());
        }

        // Expects the reflections shader to be set already. The argument is handed on by
        // reference, so a caller that starts with null can tell from it whether the pass got its
        // buffer.
        void RunReflections(RenderTexture*& reflections)
        {
            settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections)
                .CreateMaterialIfNeeded(&DeferredPrivate::s_ReflectionsMaterial, 1);
            REQUIRE CHECK(DeferredPrivate::s_ReflectionsMaterial != nullptr);
            DeferredRenderLoop loop(context(), objects);
            g_SharedPassContext->passStencilEnabled = false;
            loop.RenderReflections(target, reflections);
            g_SharedPassContext->passStencilEnabled = true;
        }

        // Creates a device object for the state and compares its name with the last recorded call
        // of the operation. Earlier calls are ignored, since the last state set is the one the
        // final draw used. No recorded call counts as false.
        template<typename State>
        bool LastSet(const char* operation, const State& state)
        {
            const std::vector<std::string> calls = Calls(operation);
            return !calls.empty() && calls.back() == device.NameOf(Create(state));
        }

        // Four different components, so a check can tell which one reached a shader value: 0.2 can
        // only be y and 0.3 can only be z.
        Vector4f fade = Vector4f(0.1F, 0.2F, 0.3F, 0.4F);
        // Instance IDs rather than pointers, because a test may destroy its probes before the
        // fixture does.
        std::vector<int> probeObjects;
    };

    // The stencil state of a light drawn without a volume mark and with no layer bits. The
    // reference to set along with it comes back through outReference.
    GfxStencilState LightStencil(uint32_t reference, uint32_t readMask, int& outReference)
    {
        return LightDrawStencilState(PrePassLightStencil{reference, readMask}, 0, false, outReference);
    }
}

SUITE(DeferredLightsTests)
{
    // An empty light list still has to fire the camera events around lighting, but no quad may be
    // drawn and no light stencil set.
    TEST_FIXTURE(DeferredLightsFixture, NoLights_OnlyTheLightingEventsRun)
    {
        UseLightShader();
        ActiveLights none;
        device.ClearEntries();
        RunLighting(none);
        const std::vector<int> events = {6, 7};
        CHECK(CameraEvents() == events);
        // Only the stencil that turns it off again.
        const std::vector<int> references = {0};
        CHECK(StencilReferences() == references);
        CHECK_EQUAL(0u, device.CountOf("ImmediateBegin"));
    }

    // Runs one point light in three bake modes and compares the references in the order they were
    // set. Modes 1 and 2 are then checked against two sample pixels, one lightmapped and one
    // dynamic, by evaluating the stencil test on their base pass values.
    TEST_FIXTURE(DeferredLightsFixture, BakeModes_ChooseTheirPassesAndStencil_BothModesDrawsTwiceOnTheSamePixels)
    {
        UseLightShader();
        NewLight(kLightPoint, Vector3f(0, 0, 5), 2.0F);
        const uint32_t lightmapped = CalculateBasePassStencil(true, false, true, -1);
        const uint32_t dynamic = CalculateBasePassStencil(false, false, true, -1);
        const struct { int bakeMode; std::vector<int> references; bool lightsLightmapped; } rows[] = {
            // The volume mark (0xC0), then the draw testing and clearing it.
            {0, {0xC0, 0x90, 0}, true},
            {1, {0xC0, 0}, false},
            {2, {0xC0, 0x80, 0}, true},
        };
        for (const auto& row : rows)
        {
            ActiveLights active;
            BuildPointLight(active, row.bakeMode);
            device.ClearEntries();
            RunLighting(active);
            CHECK(StencilReferences() == row.references);
            // Mode 0 starts with a volume mark, so its references aren't one per lighting draw as
            // the loop below assumes.
            if (row.bakeMode == 0)
                continue;
            // Each pass's stencil lights the pixels the table says.
            for (size_t pass = 0; pass + 1 < row.references.size(); ++pass)
            {
                // With mask 0x80 the references 0xC0 and 0x80 both compare as 0x80, so the two
                // draws of mode 2 cover the same pixels. With mask 0xC0 bit 0x40 must be set as
                // well, which the table expects of dynamic pixels and not of lightmapped ones.
                const uint32_t readMask = row.bakeMode == 1 ? 0xC0 : 0x80;
                int reference = 0;
                const GfxStencilState stencil = LightStencil(uint32_t(row.references[pass]), readMask, reference);
                CHECK(WasSet("SetStencilState", stencil));
                CHECK_EQUAL(row.lightsLightmapped, StencilPasses(stencil, reference, lightmapped));
                CHECK(StencilPasses(stencil, reference, dynamic));
                // A pixel whose stencil is still 0 has no geometry in it and must stay unlit.
                CHECK(!StencilPasses(stencil, reference, 0));
            }
            // The second pass of a both-modes light sees the whole fade vector.
            const Vector4f lightmapFade = Builtin(kShaderVecNorvoLightmapFade);
            const Vector4f shadowData = Builtin(kShaderVecLightShadowData);
            // These values are what the last draw left in the device. The 0.3 of fade.z lands in
            // one of the two vectors: in the lightmap fade for mode 2, in the shadow data for mode
            // 1. The 0.2 of fade.y is in the shadow data either way.
            CHECK_CLOSE(row.bakeMode == 2 ? 0.3F : 0.0F, lightmapFade.z, 1e-6F);
            CHECK_CLOSE(row.bakeMode == 2 ? 0.0F : 0.3F, shadowData.z, 1e-6F);
            CHECK_CLOSE(0.2F, shadowData.y, 1e-6F);
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
        }
    }

    // A light that reaches all layers needs no layer bits, so its mark is plain 0xC0 and compares
    // with Always. Leaving out layer 8 adds bit 3, giving 0xC0 | 0x08 = 0xC8, and the mark then
    // compares with NotEqual. The draw after the mark uses 0x90 in both rows, so the layer bits
    // matter to the mark alone.
    TEST_FIXTURE(DeferredLightsFixture, LightMask_AnAllOnesMaskHasNoBits_AndItsVolumeMarkComparesAlways)
    {
        UseLightShader();
        Light* light = NewLight(kLightPoint, Vector3f(0, 0, 5), 2.0F);
        // Another light leaves layer 8 out, so layer 8 has stencil bit 3.
        const LightingLayers layers(1u << 8);
        const struct { uint32_t cullingMask; int markReference; CompareFunction markCompare; int drawReference; } rows[] = {
            {~0u, 0xC0, kFuncAlways, 0x90},
            {~(1u << 8), 0xC8, kFuncNotEqual, 0x90},
        };
        for (const auto& row : rows)
        {
            // The mask is changed before the active lights are built, so the row's light list is
            // made from the new value.
            light->GetWritableLightData().m_CullingMask = row.cullingMask;
            ActiveLights active;
            BuildPointLight(active, 0);
            device.ClearEntries();
            RunLighting(active, layers);
            const std::vector<int> references = StencilReferences();
            // Mark, draw and the closing 0. The count is required because the next two checks
            // index into the list.
            REQUIRE CHECK_EQUAL(3u, references.size());
            CHECK_EQUAL(row.markReference, references[0]);
            CHECK_EQUAL(row.drawReference, references[1]);
            int reference = 0;
            // The expected mark is worked out from the same mask and layers, then looked up among
            // the states the device was given.
            const GfxStencilState mark = LightVolumeMarkStencilState(LightMask(row.cullingMask, layers), reference);
            CHECK_EQUAL(int(row.markCompare), int(mark.stencilFuncFront));
            CHECK(WasSet("SetStencilState", mark));
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
        }
    }

    // The blend factors are stored on the material as floats of the enum. HDR uses 1 and 1, so a
    // light is added to the buffer. LDR uses 2 and 0, destination colour and zero, so the result
    // is the light times what the buffer holds. A directional light has no volume, hence the quad
    // flag of 1.
    TEST_FIXTURE(DeferredLightsFixture, Blending_HDRAddsLights_LDRMultipliesThemIntoTheBuffer)
    {
        UseLightShader();
        NewLight(kLightDirectional, Vector3f(0, 0, 0));
        for (bool hdr : {false, true})
        {
            SetHDR(hdr);
            ActiveLights active;
            Build(active);
            RunLighting(active);
            CHECK_EQUAL(hdr ? 1.0F : 2.0F, LightMaterialFloat("_SrcBlend"));
            CHECK_EQUAL(hdr ? 1.0F : 0.0F, LightMaterialFloat("_DstBlend"));
            CHECK_EQUAL(1.0F, PassFloat("_LightAsQuad"));
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
        }
    }

    // Checks that the quality setting overrides the light's own shadow type: the soft variant may
    // be created under full quality but not under hard-only. The shadow map has to be bound in
    // both cases.
    TEST_FIXTURE(DeferredLightsFixture, HardShadowsQuality_DrawsASoftShadowedLightWithTheHardVariant)
    {
        // Pass 0 has a variant of its own for soft shadows, told apart by the
        // size of its program's code when the device is asked to make it.
        const std::string softCode = "soft shadows vertex program";
        std::vector<std::vector<uint8_t>> entries = shadertest::ProgramEntries();
        GpuProgramEntryBuilder soft;
        soft.programType = kShaderGpuProgramGLCore32;
        soft.code = softCode;
        soft.keywords = {"SHADOWS_SOFT"};
        // The pass below names this entry as GpuProgramIndex 2, so it has to come right after two
        // standard entries, 0 for the vertex and 1 for the fragment program.
        entries.push_back(soft.Build());
        const std::string lightPass =
            "Pass { Blend [_SrcBlend] [_DstBlend] Program \"vp\" { SubProgram { GpuProgramIndex 0 } SubProgram { "
            "Keywords { \"SHADOWS_SOFT\" } GpuProgramIndex 2 } } Program \"fp\" { SubProgram { GpuProgramIndex 1 } } }";
        // The text is 27 characters long, so the call to look for contains "bytes(27)". Another
        // program of the same length would be taken for the soft one.
        const std::string bytesOfSoft = "bytes(" + std::to_string(softCode.size()) + ")";
        Light* light = NewLight(kLightSpot, Vector3f(0, 0, 5), 2.0F);
        light->GetWritableLightData().m_Shadows.m_Type = 2;
        RenderTexture* map = GetNamedTempBuffer("Shadow", kDepthFormat16, kRTFormatDepth, 0, 64, 64);
        REQUIRE CHECK(map != nullptr);
        // The map is stored under the light's instance ID ahead of time, so lighting finds a
        // shadow map without shadow casters being rendered. The test owns the cache; the context
        // just points to it.
        ShadowMapCache* cache = CreateShadowMapCache();
        ShadowCachingData record;
        record.shadowMap = map;
        StoreShadowMapInCache(cache, record, light->GetInstanceID());
        context().m_ShadowMapCache = cache;
        // Hard-only quality first: a variant once made is not made again.
        for (int quality : {QualitySettings::kShadowsHardOnly, QualitySettings::kShadowsAll})
        {
            // A new shader for each quality, put into the settings before RunLighting creates the
            // material from them. It declares _ShadowMapTexture as a property, which the check
            // below reads back from the material.
            Shader* shader = materials.Make(
                shadertest::ShaderText("Test/DeferredShadingSoft", "Properties { _ShadowMapTexture (\"S\", 2D) = \"white\" {} } SubShader { " + lightPass + " " + shadertest::PassWith("") + " }"),
                true, entries);
            settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading).m_Shader = PPtr<Shader>(shader);
            // Lives for one pass of the loop, so its quality covers just this row's build and
            // draw.
            deferredtest::ScopedShadowQuality shadows(quality);
            ActiveLights active;
            BuildPointLight(active, 0);
            device.ClearEntries();
            RunLighting(active);
            bool madeSoft = false;
            for (const std::string& program : Calls("CreateGpuProgram"))
                madeSoft |= program.find(bytesOfSoft) != std::string::npos;
            CHECK_EQUAL(quality == QualitySettings::kShadowsAll, madeSoft);
            CHECK(DeferredPrivate::s_LightMaterial->GetTexture(materialtest::N("_ShadowMapTexture")) == map);
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
        }
        // The context drops its pointer before the cache is destroyed, so nothing that runs later
        // can follow it to freed memory.
        context().m_ShadowMapCache = nullptr;
        DestroyShadowMapCache(cache);
    }

    // True means the first probe is drawn earlier and can be covered by the second. Between equal
    // importances the larger box goes first, so large precedes small. Importance outranks size:
    // the small probe of importance 1 precedes the large one of importance 2, and the small one of
    // importance 0 precedes the 4-unit box.
    TEST_FIXTURE(DeferredLightsFixture, ProbeSorter_OrdersByImportanceThenSize)
    {
        ReflectionProbe* small = NewProbe(Vector3f(0, 0, 5), Vector3f(1, 1, 1), 0.0F);
        ReflectionProbe* large = NewProbe(Vector3f(0, 0, 5), Vector3f(4, 4, 4), 0.0F);
        ReflectionProbe* important = NewProbe(Vector3f(0, 0, 5), Vector3f(8, 8, 8), 0.0F, 2);
        ReflectionProbe* unimportant = NewProbe(Vector3f(0, 0, 5), Vector3f(1, 1, 1), 0.0F, 0);
        const ReflProbeSorter before;
        CHECK(before(large, small));
        CHECK(!before(small, large));
        CHECK(before(small, important));
        CHECK(before(unimportant, large));
        // A null probe: importance 1 and the smallest box.
        CHECK(before(small, nullptr));
        CHECK(before(nullptr, important));
    }

    // With a single probe, the values left in the device are that probe's, since they overwrite
    // the unbounded ones of the default reflection.
    TEST_FIXTURE(DeferredLightsFixture, Reflections_ProbeValues_BlendDistanceZeroBecomesAThousandth)
    {
        UseReflectionsShader();
        UseCube();
        NewProbe(Vector3f(0, 0, 10), Vector3f(2, 2, 2), 0.0F);
        RenderTexture* reflections = nullptr;
        device.ClearEntries();
        RunReflections(reflections);
        REQUIRE CHECK(reflections != nullptr);
        CHECK(Slot(kBuiltinRTReflections) == reflections);
        CHECK_EQUAL(std::string("Deferred Reflections"), std::string(reflections->GetName()));
        const std::vector<int> events = {21, 22};
        CHECK(CameraEvents() == events);
        // The pass raises a blend distance of 0 to 0.001 and sends it in the w of the second probe
        // position.
        CHECK_CLOSE(0.001F, Builtin(kShaderVecNorvoSpecCube1ProbePosition).w, 1e-7F);
        // Centre 10 with a box size of 2 gives 10 - 1 = 9 and 10 + 1 = 11. The bounds sent to the
        // shader don't include the blend distance.
        CHECK_CLOSE(9.0F, Builtin(kShaderVecNorvoSpecCube0BoxMin).z, 1e-5F);
        CHECK_CLOSE(11.0F, Builtin(kShaderVecNorvoSpecCube0BoxMax).z, 1e-5F);
        // Probes blend over the default reflection by their alpha.
        CHECK_EQUAL(5.0F, DeferredPrivate::s_ReflectionsMaterial->GetFloat(materialtest::N("_SrcBlend")));
        CHECK_EQUAL(10.0F, DeferredPrivate::s_ReflectionsMaterial->GetFloat(materialtest::N("_DstBlend")));
        // The default reflection's quad.
        CHECK_EQUAL(1u, device.CountOf("ImmediateBegin"));
        // The default reflection sets this flag to 1 for its quad. The probe drawn as a box must
        // set it back to 0.
        CHECK_EQUAL(0.0F, PassFloat("_LightAsQuad"));
    }

    // Moves one probe along the view and checks which faces, depth test and stencil it is drawn
    // with. Box corners are measured as a sphere: size 2 with blend 0.5 has half size 1.5 and
    // radius 2.6, so at z = 10 it spans 7.4 to 12.6 and lies inside. Size 4 has radius 4.33: at z
    // = 0 it reaches back past the near plane, and at z = 99 it reaches 103.33, past the far one.
    TEST_FIXTURE(DeferredLightsFixture, Reflections_ProbeStatesByWhatItsBoxReaches)
    {
        UseReflectionsShader();
        UseCube();
        GfxRasterState frontCulled;
        frontCulled.cullMode = kCullFront;
        GfxRasterState backCulled;
        GfxDepthState greater;
        greater.depthWrite = false;
        greater.depthFunc = kFuncGreater;
        GfxDepthState lessEqual;
        lessEqual.depthWrite = false;
        lessEqual.depthFunc = kFuncLEqual;
        // Spelled out field by field instead of taken from LightDrawStencilState, so a change in
        // that function shows up here.
        GfxStencilState geometry;
        geometry.stencilEnable = true;
        geometry.readMask = 0x80;
        geometry.writeMask = 0xFF;
        geometry.stencilFuncFront = geometry.stencilFuncBack = kFuncEqual;
        geometry.stencilPassOpFront = geometry.stencilPassOpBack = kStencilOpKeep;
        geometry.stencilFailOpFront = geometry.stencilFailOpBack = kStencilOpKeep;
        geometry.stencilZFailOpFront = geometry.stencilZFailOpBack = kStencilOpKeep;
        // The camera sees from 0.5 to 100 along +z.
        const struct { float z; float size; bool frontCulledGreater; bool backCulledLessEqual; std::vector<int> references; } rows[] = {
            // Inside: the volume mark, then the draw that tests and clears it.
            {10.0F, 2.0F, false, false, {0, 0x80, 0x90, 0}},
            // Holding the camera: back faces, Greater.
            {0.0F, 4.0F, true, false, {0, 0x80, 0}},
            // Past the far plane only: front faces, LessEqual, geometry pixels.
            {99.0F, 4.0F, false, true, {0, 0x80, 0}},
        };
        for (const auto& row : rows)
        {
            // The pass draws the probes of the whole scene, so the last row's probe has to go
            // before the next is made. The list is cleared with it, as its IDs no longer name live
            // objects.
            for (int id : probeObjects)
                DestroyObjectHighLevel(Object::IDToPointer(id));
            probeObjects.clear();
            NewProbe(Vector3f(0, 0, row.z), Vector3f(row.size, row.size, row.size), 0.5F);
            RenderTexture* reflections = nullptr;
            device.ClearEntries();
            RunReflections(reflections);
            CHECK(StencilReferences() == row.references);
            // The states the cube was drawn with: the last ones set.
            CHECK_EQUAL(row.frontCulledGreater, LastSet("SetRasterState", frontCulled) && LastSet("SetDepthState", greater));
            CHECK_EQUAL(row.backCulledLessEqual, LastSet("SetRasterState", backCulled) && LastSet("SetDepthState", lessEqual));
            // Without a mark the box lights the geometry pixels it covers.
            const bool marked = row.references.size() == 4;
            CHECK_EQUAL(!marked, WasSet("SetStencilState", geometry));
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
        }
    }

    // When the reflection buffer can't be made, the pass must warn, leave the out pointer null and
    // fire no camera events. Adding the missing buffer to emission must then neither draw nor
    // switch targets.
    TEST_FIXTURE(DeferredLightsFixture, Reflections_NoBuffer_WarnsWithTheFormat_AndNothingIsAddedToEmission)
    {
        UseReflectionsShader();
        SetHDR(true);
        GetRenderBufferManager().DestroyAllTextures();
        target = nullptr;
        camera->SetCurrentTargetTexture(nullptr);
        // The target pointers are cleared first, because their textures went with the manager's.
        // With the manager gone the pass can't get its buffer. It is created again right after the
        // run, since the emission buffer below comes from it.
        RenderBufferManager::CleanupRenderBufferManager();
        RenderTexture* reflections = nullptr;
        logtest::LogCapture log;
        device.ClearEntries();
        RunReflections(reflections);
        RenderBufferManager::InitRenderBufferManager();
        CHECK(reflections == nullptr);
        CHECK(log.Text().find("Failed to create RenderTexture with format 2") != std::string::npos);
        CHECK(CameraEvents().empty());

        RenderTexture* emission = GetNamedTempBuffer("Emission", kDepthFormatNone, kRTFormatARGB32, 0);
        REQUIRE CHECK(emission != nullptr);
        device.ClearEntries();
        DeferredRenderLoop loop(context(), objects);
        // The material exists from the run above and the emission target was just required, so the
        // null reflection buffer is what stops this call.
        loop.AddReflectionsToEmission(nullptr, emission);
        CHECK_EQUAL(0u, device.CountOf("ImmediateBegin"));
        CHECK_EQUAL(0u, device.CountOf("SetRenderTargets"));
    }

    // Adding to emission uses the shader's second pass. A shader with one pass draws no quad; one
    // with two draws exactly one.
    TEST_FIXTURE(DeferredLightsFixture, ReflectionsToEmission_NeedsTheSecondPass_AndBlendsLikeTheLights)
    {
        RenderTexture* reflections = GetNamedTempBuffer("Reflections", kDepthFormatNone, kRTFormatARGB32, 0);
        RenderTexture* emission = GetNamedTempBuffer("Emission", kDepthFormatNone, kRTFormatARGB32, 0);
        for (int passes : {1, 2})
        {
            UseReflectionsShader(passes);
            settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections)
                .CreateMaterialIfNeeded(&DeferredPrivate::s_ReflectionsMaterial, 1);
            DeferredRenderLoop loop(context(), objects);
            device.ClearEntries();
            loop.AddReflectionsToEmission(reflections, emission);
            CHECK_EQUAL(passes == 2 ? 1u : 0u, device.CountOf("ImmediateBegin"));
        }
        // Left by the two-pass run, as the one-pass run returns before it sets a blend. 2 and 0
        // are the LDR pair, destination colour and zero.
        CHECK_EQUAL(2.0F, DeferredPrivate::s_ReflectionsMaterial->GetFloat(materialtest::N("_SrcBlend")));
        CHECK_EQUAL(0.0F, DeferredPrivate::s_ReflectionsMaterial->GetFloat(materialtest::N("_DstBlend")));
    }
}
