/*
 * Checks the pieces the deferred lighting pass is fed with: the stencil bits of lighting layers,
 * the sorting of active lights into a context, the depth resolve and the cookie binding. The layer
 * tests work on plain masks, while the others build lights, a shadow cache, a recording device or
 * a material through fixtures. No light is drawn here. Lights, the current camera and the render
 * buffer pool are shared state, so fixtures and tests put back what they set up.
 */
#include "Runtime/Camera/Lighting/LightCullingTestFixture.h"
#include "Runtime/Camera/RenderLoops/ActiveLightingContext.h"
#include "Runtime/Camera/RenderLoops/DeferredCameraTextures.h"
#include "Runtime/Camera/RenderLoops/LightGeometry.h"
#include "Runtime/Camera/RenderLoops/LightingLayers.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>

namespace
{
    // Builds a layer mask from layer numbers, which must lie between 0 and 31: {2, 5} gives 4 + 32
    // = 36.
    uint32_t Layers(std::initializer_list<int> layers)
    {
        uint32_t mask = 0;
        for (int layer : layers)
            mask |= 1u << layer;
        return mask;
    }

    // Compares the text of the operation names, as equal names need not share one pointer.
    size_t CountCalls(const GfxDeviceRecording& device, const char* operation)
    {
        size_t count = 0;
        for (const GfxDeviceRecording::Entry& entry : device.GetEntries())
            count += std::strcmp(entry.operation, operation) == 0 ? 1 : 0;
        return count;
    }

    // Adds a render buffer pool to the light fixture, creating one just when none exists yet.
    struct DeferredLightingFixture : lightculltest::ActiveLightFixture
    {
        DeferredLightingFixture() : ownsPool(GetRenderBufferManagerPtr() == nullptr)
        {
            if (ownsPool)
                RenderBufferManager::InitRenderBufferManager();
        }
        ~DeferredLightingFixture() override
        {
            // Done for a borrowed pool as well, so that textures of one test are not handed to the
            // next.
            GetRenderBufferManager().DestroyAllTextures();
            if (ownsPool)
                RenderBufferManager::CleanupRenderBufferManager();
        }

        // Set before the constructor body runs, and read again by the destructor so that a pool
        // made elsewhere is left standing.
        bool ownsPool;
        // Writes the shared light record directly, which is the data the code under test reads.
        void SetCullingMask(Light* light, uint32_t mask) { light->GetWritableLightData().m_CullingMask = mask; }
    };

    struct CookieFixture : materialtest::MaterialFixture
    {
    };
}

SUITE(DeferredLightingTests)
{
    TEST(LightingLayers_TheFirstFourLeftOutLayersGetBits3To0_LaterOnesNone)
    {
        // Layer 20 is the fifth, so it counts towards layerCount but gets no stencil bit. Bits are
        // given out downwards from 3: layer 2 gets bit 3 and layer 11 gets bit 0.
        const LightingLayers layers(Layers({2, 5, 9, 11, 20}));
        CHECK_EQUAL(5, layers.layerCount);
        const struct { int layer; int bit; } rows[] = {{2, 3}, {5, 2}, {9, 1}, {11, 0}, {20, -1}, {0, -1}, {31, -1},
                                                       // Layers come from files: outside 0-31 there is no bit.
                                                       {-1, -1}, {32, -1}, {1000, -1}};
        for (const auto& row : rows)
            CHECK_EQUAL(row.bit, layers.GetStencilBit(row.layer));
    }

    TEST(LightMask_StencilBitsOfTheLayersTheLightLeavesOut)
    {
        const LightingLayers layers(Layers({2, 5, 9, 11, 20}));
        // The culling masks list the layers a light does light, so ~Layers({5}) lights all but
        // layer 5. That layer holds bit 2, so the expected mask is 1 << 2 = 4. A culling mask of 0
        // leaves out all four told-apart layers and gives 15.
        const struct { uint32_t cullingMask; uint32_t bits; } rows[] = {
            {~0u, 0},                                  // every layer lit
            {~Layers({5}), 1u << 2},                   // one told-apart layer left out
            {~Layers({20}), 0},                        // a layer past the fourth has no bit
            {~Layers({2, 11, 30}), (1u << 3) | 1u},    // layer 30 is not a lighting layer
            {0, (1u << 3) | (1u << 2) | (1u << 1) | 1u},
        };
        for (const auto& row : rows)
            CHECK_EQUAL(row.bits, LightMask(row.cullingMask, layers));
        // Without lighting layers there are no bits to set, even for a light that lights nothing.
        CHECK_EQUAL(0u, LightMask(0, LightingLayers(0)));
    }

    TEST_FIXTURE(DeferredLightingFixture, CalculateLightingLayers_LayersSomeLightLeavesOut_EmptyMaskCountsAsAll)
    {
        // With no lights there is nobody to leave a layer out.
        CHECK_EQUAL(0u, CalculateLightingLayers());
        Light* empty = NewLight(kLightPoint, Vector3f(0, 0, 5));
        Light* all = NewLight(kLightPoint, Vector3f(0, 0, 6));
        // Taken literally, an empty mask would leave out all 32 layers and use up the few stencil
        // bits; the result must stay 0.
        SetCullingMask(empty, 0);
        SetCullingMask(all, ~0u);
        CHECK_EQUAL(0u, CalculateLightingLayers());
        SetCullingMask(all, ~Layers({3, 7}));
        // The empty-mask light is still present, so this also shows that it adds nothing to the
        // layers left out by the other one.
        CHECK_EQUAL(Layers({3, 7}), CalculateLightingLayers());
    }

    TEST_FIXTURE(DeferredLightingFixture, SetupActiveLightsContext_MainLightApart_OffScreenSkipped_CachedMapsFound)
    {
        Light* sun = NewLight(kLightDirectional, Vector3f(0, 0, 0));
        Light* cached = NewLight(kLightPoint, Vector3f(0, 0, 5));
        Light* hidden = NewLight(kLightPoint, Vector3f(1, 0, 6));
        ActiveLights active;
        Build(active);
        CHECK(active.hasMainLight);
        // Stops the test on a wrong count, since the lines below index into the list.
        REQUIRE CHECK(active.lights.size() == 3);
        for (ActiveLight& light : active.lights)
            if (light.lightData == RecordOf(hidden))
                light.onScreen = false;

        ShadowMapCache* cache = CreateShadowMapCache();
        // The cache is keyed by the light's instance ID. An empty record is enough, as the test
        // looks for the entry and not for a map in it.
        StoreShadowMapInCache(cache, ShadowCachingData(), cached->GetInstanceID());
        CullResults results;
        MinMaxAABB receivers;
        ActiveLightingContext context;
        SetupActiveLightsContext(context, active, results, cache, receivers);
        // Of the three lights the sun is held apart as the main light and the hidden one is
        // dropped, which leaves 1.
        CHECK_EQUAL(1, context.lightCount);
        CHECK(context.mainLight.activeLight == &active.lights[0]);
        CHECK(context.mainLight.activeLight->lightData == RecordOf(sun));
        CHECK(context.mainLight.cachedShadowMap == nullptr);
        REQUIRE CHECK(context.lightCount == 1);
        CHECK(context.lights[0].activeLight->lightData == RecordOf(cached));
        // Compares addresses: the context points at the cache's own record and not at a copy, so
        // the cache has to outlive the context. Hence the order of the two clean-ups below.
        CHECK(context.lights[0].cachedShadowMap == FindShadowMapInCache(cache, cached->GetInstanceID()));
        // No shadowed light record: no job.
        CHECK(context.lights[0].shadowMapJob == nullptr);
        CleanupActiveLightsContext(context);
        CHECK(context.lights == nullptr);
        DestroyShadowMapCache(cache);
    }

    TEST_FIXTURE(DeferredLightingFixture, ResolveDepthIntoTexture_OnlyOnTheGLRenderers)
    {
        // Temporaries of camera size need a current camera.
        manager.SetCurrentCamera(camera);
        // The table covers both outcomes, so a renderer that starts or stops resolving shows up as
        // a failed row.
        const struct { GfxDeviceRenderer renderer; bool resolves; } rows[] = {
            {kGfxRendererMetal, false}, {kGfxRendererD3D11, false}, {kGfxRendererOpenGLCore, true},
            {kGfxRendererOpenGLES3x, true}, {kGfxRendererOpenGL, true}};
        for (const auto& row : rows)
        {
            // Each row gets a fresh recorder, so the call count below starts from zero.
            GfxDeviceRecording target(row.renderer);
            RenderLoop& loop = *camera->GetRenderLoop();
            RenderTexture* depth = nullptr;
            TextureID id;
            bool resolved = false;
            ResolveDepthIntoTextureIfNeeded(target, loop, kDepthFormat24, depth, &id, &resolved);
            CHECK_EQUAL(row.resolves, resolved);
            CHECK_EQUAL(row.resolves, depth != nullptr);
            CHECK_EQUAL(row.resolves ? 1u : 0u, CountCalls(target, "ResolveDepthIntoTexture"));
            // Holds for both outcomes: the loop keeps the resolved texture as its temporary
            // buffer, or has none when nothing was resolved.
            CHECK(GetRenderLoopTempBuffer(&loop, kBuiltinRTResolvedDepth) == depth);
            if (depth != nullptr)
            {
                CHECK_EQUAL(std::string("Deferred Depth"), std::string(depth->GetName()));
                CHECK(id == depth->GetTextureID());
            }
            // Gives the temporary depth back, so the next row does not find the buffer of this
            // one.
            CleanupAfterRenderLoop(loop);
        }
        // The current camera is shared state and must not stay set for later tests.
        manager.SetCurrentCamera(nullptr);
    }

    TEST_FIXTURE(CookieFixture, AssignCookieToMaterial_LiveCookieBound_DeadOneFallsBackToTheDefault)
    {
        Norvo::Material* material = MakeMaterial(*Make(shadertest::ShaderText(
            "Light", "Properties { _LightTexture0 (\"L\", 2D) = \"white\" {} } SubShader { " + shadertest::PassWith("") + " }")));
        // Destroyed by the test itself, to leave the light a dead reference.
        Texture2D* cookie = NewTestObject<Texture2D>(false);
        cookie->InitTexture(4, 4, kTexFormatRGBA32, 0);
        SharedLightData* light = new SharedLightData();
        // The reference is held by object ID and not by address, so after the object is destroyed
        // it resolves to null instead of dangling.
        light->m_Cookie = PPtr<Texture>(cookie);
        CHECK(AssignCookieToMaterial(*light, material) == cookie);
        CHECK(material->GetTexture(materialtest::N("_LightTexture0")) == cookie);

        DestroySingleObject(cookie);
        RenderSettings* settings = GetRenderSettingsPtr();
        // May be null when there are no render settings or no default cookie. The checks below
        // then expect null from both the call and the material, so the dead cookie must not stay
        // bound in either case.
        Texture* fallback = settings != nullptr ? settings->GetDefaultSpotCookie() : nullptr;
        CHECK(AssignCookieToMaterial(*light, material) == fallback);
        CHECK(material->GetTexture(materialtest::N("_LightTexture0")) == fallback);
        // The record is reference counted, so the test drops its own reference instead of deleting
        // it.
        light->Release();
    }
}
