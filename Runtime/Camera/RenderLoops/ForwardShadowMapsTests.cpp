/*
 * Tests how the forward loop gathers, prepares, renders, collects and caches shadow maps. The
 * fixture builds one camera, one shadowed light, a cache and a loop that share a single context,
 * and the tests drive the loop's steps directly or place a hand-made job or cache record in an
 * entry to reach a later step alone. Results are read from the entry, the cache, the shader
 * parameters and the log of the test device. Maps come from the shared buffer pool, so the fixture
 * must empty the cache before it destroys the pool's textures.
 */
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/Camera/testing/ShadowCasterSceneForTests.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/MatrixTestChecks.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

namespace
{
    // The owner of the fixture's light and so its key in the cache. A second light uses the next
    // number to get a record of its own.
    const int32_t kLightID = 42;

    // What the camera looked from when the light's shadow map was drawn.
    Camera* gWatchedCamera = nullptr;
    Matrix4x4f gViewWhileDrawing;
    // The plugin event passes just an integer, so the camera to watch and the view that was seen
    // travel through the two globals.
    void RecordCameraView(int)
    {
        if (gWatchedCamera != nullptr)
            gViewWhileDrawing = gWatchedCamera->GetWorldToCameraMatrix();
    }
    // No expected position or range equals this value, so finding it again proves that the
    // parameter was not written.
    const Vector4f kPositionRangeMarker(-7.0f, -7.0f, -7.0f, -7.0f);

    using mathtest::SameMatrix;

    Matrix4x4f ShadowMapsTranslation(float x, float y, float z)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(x, y, z));
        return matrix;
    }

    // One shadowed light of a camera's cull results, a forward loop over
    // the camera's context and its shadow-map cache.
    struct ForwardShadowFixture : cameratest::CameraFixture
    {
        // The pool is created here only if there is none yet, and the same flag decides whether
        // the destructor takes it down.
        ForwardShadowFixture() : ownsPool(GetRenderBufferManagerPtr() == nullptr)
        {
            if (ownsPool)
                RenderBufferManager::InitRenderBufferManager();
            GetGraphicsCaps().graphicsMemorySize = 1024.0f;
            camera = NewCamera("Main");
            shadowtest::SetUpShadowCullData(*camera, results);
            cache = CreateShadowMapCache();
            // The loop was built with this context before the body runs and reads it through a
            // pointer, so filling it now is early enough.
            context.m_Camera = camera;
            context.m_CullResults = &results;
            context.m_ShadowCullData = results.shadowCullData;
            context.m_ShadowMapCache = cache;

            lightData = new SharedLightData();
            lightData->m_Owner = kLightID;
            lightData->m_Type = kLightSpot;
            lightData->m_Shadows.m_Type = 1;
            // The light and its shared data carry the type separately, and the loop reads both:
            // the light's for keywords and collection, the data's for the point light parameter.
            light.lightData = lightData;
            light.lightType = kLightSpot;
            InitIndexList(shadowed.visibleShadowCasters[kDynamicRenderers], 1);
        }
        // Releases in the order of use: job headers first, then the cached records, whose maps go
        // back to the pool, and then the pool's textures.
        ~ForwardShadowFixture() override
        {
            loop.CleanupShadowJobHeaders();
            DestroyIndexList(shadowed.visibleShadowCasters[kDynamicRenderers]);
            ClearShadowMapCache(cache);
            DestroyShadowMapCache(cache);
            // Unhooked first, so that the light does not keep pointing at data that may go with
            // the release below.
            light.lightData = nullptr;
            lightData->Release();
            // A pooled texture may still be the render target, so the back buffer is made active
            // before the textures are destroyed.
            RenderTexture::SetActiveBackBuffer();
            GetRenderBufferManager().DestroyAllTextures();
            if (ownsPool)
                RenderBufferManager::CleanupRenderBufferManager();
        }

        // Changes both copies of the type together; setting one alone would send the loop down
        // mixed paths.
        void SetLightType(int type)
        {
            lightData->m_Type = type;
            light.lightType = type;
        }

        // Enough for the preparation to give a job.
        void GiveLightACaster()
        {
            // Without this call the light has no casters, and the preparation returns no job for
            // it.
            caster.AddTo(results, shadowed);
            light.shadowedLight = &shadowed;
        }

        // A prepared spot or directional map without casters, as the
        // preparation would leave it for the main entry.
        ShadowMapJobHeader* NewJob(int cascadeCount, const Matrix4x4f& firstMatrix)
        {
            // The header points at the main entry's bounds, so it suits that entry alone. The
            // caller stores it there, and CleanupShadowJobHeaders gives up the reference.
            ShadowMapJobHeader* header = new ShadowMapJobHeader(results, &light, &loop.m_MainShadowMap.receiverBounds);
            header->lightType = light.lightType;
            header->width = header->height = 64;
            header->format = 3;
            // Passed on unclamped, so that a test can hand in counts such as 7 or -3.
            header->cascadeCount = cascadeCount;
            header->atlasColumns = header->atlasRows = 1;
            header->tileWidth = header->tileHeight = 64;
            header->worldToShadow[0] = firstMatrix;
            return header;
        }

        // Cached maps come from the pool, which takes them back at the end.
        RenderTexture* PooledMap()
        {
            return GetRenderBufferManager().GetTempBuffer(64, 64, kDepthFormat16, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
        }

        // Returns the cache's own record and not the local one, so an entry can keep its address
        // as cacheEntry for as long as the cache holds it.
        const ShadowCachingData& StoreInCache(RenderTexture* map, const Matrix4x4f& matrix, int32_t lightID = kLightID)
        {
            ShadowCachingData data;
            data.shadowMap = map;
            data.worldToShadow[0] = matrix;
            data.cascadeCount = 1;
            StoreShadowMapInCache(cache, data, lightID);
            return *FindShadowMapInCache(cache, lightID);
        }

        // Looks for the text anywhere in a logged line, so part of an event name is enough.
        bool DeviceSaw(const std::string& text) const
        {
            for (const std::string& line : device.GetLines(true))
                if (line.find(text) != std::string::npos)
                    return true;
            return false;
        }

        // Declared first because the constructor sets it from the state of the pool before the
        // other members are built.
        bool ownsPool;
        Camera* camera = nullptr;
        CullResults results;
        ShadowMapCache* cache = nullptr;
        RenderLoopContext context;
        RenderObjectDataContainer objects{kMemTempAlloc};
        // Must follow the context and the objects it is built from, since members are initialised
        // in the order of their declaration.
        ForwardShaderRenderLoop loop{context, objects};
        ShaderPassContext passContext;
        SharedLightData* lightData = nullptr;
        ActiveLight light;
        ShadowedLight shadowed;
        shadowtest::CasterWithoutCasterPass caster;
    };

    // Switches the screen-space setting for one scope and puts the old value back at the end, so
    // that it does not leak into other tests.
    struct ScopedScreenSpaceShadows
    {
        ScopedScreenSpaceShadows(bool enabled, cameratest::CameraFixture& fixture)
        {
            // The setting lives in the graphics settings object. If there is none, the fixture
            // makes one; if that fails too, the scope changes nothing and a test can see it by the
            // null pointer.
            if (GetGraphicsSettingsPtr() == nullptr)
                fixture.NewTestObject<GraphicsSettings>(true);
            settings = GetGraphicsSettingsPtr();
            if (settings == nullptr)
                return;
            saved = settings->GetShaderSettings().useScreenSpaceShadows;
            settings->GetShaderSettings().useScreenSpaceShadows = enabled;
        }
        ~ScopedScreenSpaceShadows()
        {
            if (settings != nullptr)
                settings->GetShaderSettings().useScreenSpaceShadows = saved;
        }
        GraphicsSettings* settings = nullptr;
        bool saved = false;
    };
}

SUITE(ForwardShadowMapsTests)
{
    // Depth minus range is compared with the distance of 50. The light at z = -46 has depth 56 and
    // starts at 51, so it is left out. The spot at z = -100 has depth 110 and starts at 51 with
    // range 59, but at 50 with range 60. The light at z = 100 lies behind the camera and is kept,
    // because only the far side is tested. The directional light has no such test.
    TEST(AdditionalLight_LocalLightsWhollyBeyondTheShadowDistanceGetNoEntry)
    {
        // The camera sits at z = 10 looking down -z: view depth = 10 - z.
        const Matrix4x4f worldToCamera = ShadowMapsTranslation(0, 0, -10);
        struct Case
        {
            int type;
            float z;
            float range;
            bool added;
        };
        const Case cases[] = {
            {kLightPoint, -46.0f, 5.0f, false},
            // The sphere just touches the shadow distance.
            {kLightPoint, -45.0f, 5.0f, true},
            {kLightSpot, -100.0f, 59.0f, false},
            {kLightSpot, -100.0f, 60.0f, true},
            {kLightPoint, 100.0f, 1.0f, true},
            {kLightDirectional, -1000.0f, 0.0f, true},
        };
        for (const Case& c : cases)
        {
            ActiveLight light;
            light.lightType = c.type;
            // x and y differ from zero to show that they do not count: the view matrix takes depth
            // from z alone.
            light.position = Vector3f(3.0f, -2.0f, c.z);
            light.range = c.range;
            ForwardShadowMapList list(kMemTempAlloc);
            // The box is given as centre and extent, so z runs from -21 to -19.
            const AABB bounds(Vector3f(0, 0, -20), Vector3f(1, 1, 1));
            PutAdditionalShadowLight(bounds, light, worldToCamera, 50.0f, list);
            CHECK_EQUAL(c.added ? 1u : 0u, list.size());
            // A failed CHECK does not end the test, so the list is not indexed unless it has its
            // one entry.
            if (list.size() != 1)
                continue;
            CHECK(list[0].light == &light);
            CHECK(list[0].receiverBounds.GetMin() == Vector3f(-1, -1, -21));
            CHECK(list[0].texture == nullptr && list[0].cacheEntry == nullptr && list[0].jobHeader == nullptr);
        }
    }

    // The two lights have equal values and differ only by address. The first one is met again
    // after the second was added, so the search has to reach past the newest entry.
    TEST(AdditionalLight_MetAgain_OnlyGrowsItsReceiverBounds)
    {
        ActiveLight first, second;
        first.lightType = second.lightType = kLightPoint;
        first.range = second.range = 10.0f;
        ForwardShadowMapList list(kMemTempAlloc);
        PutAdditionalShadowLight(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), first, Matrix4x4f::identity, 50.0f, list);
        PutAdditionalShadowLight(AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1)), second, Matrix4x4f::identity, 50.0f, list);
        // This box spans y from 2 to 6. Joined with the first box, which spans -1 to 1, it gives
        // -1 to 6, while the second light's box stays as it was.
        PutAdditionalShadowLight(AABB(Vector3f(0, 4, 0), Vector3f(1, 2, 1)), first, Matrix4x4f::identity, 50.0f, list);
        CHECK_EQUAL(2u, list.size());
        CHECK(list[0].receiverBounds.GetMin() == Vector3f(-1, -1, -1));
        CHECK(list[0].receiverBounds.GetMax() == Vector3f(1, 6, 1));
        CHECK(list[1].receiverBounds.GetMax() == Vector3f(6, 1, 1));
    }

    // The map is deliberately not square, so that swapped width and height would show in the
    // offsets.
    TEST_FIXTURE(ForwardShadowFixture, ShadowProps_HalfTexelOffsets_FadeAndPointRange)
    {
        RenderTexture* map = NewRenderTexture(1024, 512);
        Vector4f centerAndType;
        // Fills the loop's two fade values, which SetLightShadowProps reads but does not compute.
        CalculateLightShadowCenterAndType(*camera, centerAndType, loop.m_ShadowFadeA, loop.m_ShadowFadeB);
        lightData->m_Shadows.m_Strength = 0.25f;
        lightData->m_Range = 8.0f;
        lightData->m_LocalToWorld = ShadowMapsTranslation(1, 2, 3);
        const Matrix4x4f shadowMatrix = ShadowMapsTranslation(4, 5, 6);
        BuiltinShaderParamValues& params = device.GetBuiltinParamValues();

        const int types[] = {kLightSpot, kLightDirectional, kLightPoint};
        for (int type : types)
        {
            SetLightType(type);
            // Written anew in each round, so a value left by an earlier light type cannot pass for
            // the result of this one.
            params.SetVectorParam(kShaderVecLightPositionRange, kPositionRangeMarker);
            loop.SetLightShadowProps(*lightData, map, shadowMatrix, passContext);

            CHECK(SameMatrix(params.GetMatrixParam(kShaderMatWorld2Shadow), shadowMatrix));
            // The point light passes its position and 1 / 8 = 0.125; the other two types must
            // leave the marker alone.
            const Vector4f expectedRange = type == kLightPoint ? Vector4f(1, 2, 3, 0.125f) : kPositionRangeMarker;
            CHECK(params.GetVectorParam(kShaderVecLightPositionRange) == expectedRange);
            const int offset = passContext.properties.FindTextureOffset(ShadowMapTextureName());
            CHECK(offset >= 0);
            if (offset >= 0)
                CHECK(passContext.properties.GetTextureProperty(offset).texEnv.m_TextureID == map->GetTextureID());
            const Vector4f fade = params.GetVectorParam(kShaderVecLightShadowData);
            // The strength of 0.25 leaves 1 - 0.25 = 0.75 of the light in full shadow.
            CHECK_CLOSE(0.75f, fade.x, 1e-6f);
            CHECK(params.GetVectorParam(kShaderVecNorvoLightmapFade) == fade);

            // Half a texel is 0.5 / 1024 across and 0.5 / 512 down. Both are powers of two and so
            // exact, which allows the comparisons without a tolerance.
            const float dx = 1.0f / 2048.0f;
            const float dy = 1.0f / 1024.0f;
            CHECK(params.GetVectorParam(kShaderVecShadowOffsets0) == Vector4f(-dx, -dy, 0, 0));
            CHECK(params.GetVectorParam(kShaderVecShadowOffsets1) == Vector4f(dx, -dy, 0, 0));
            CHECK(params.GetVectorParam(kShaderVecShadowOffsets2) == Vector4f(-dx, dy, 0, 0));
            CHECK(params.GetVectorParam(kShaderVecShadowOffsets3) == Vector4f(dx, dy, 0, 0));
        }
    }

    // The light has a caster too, so a job could be made; that there is none shows that the cache
    // is asked first.
    TEST_FIXTURE(ForwardShadowFixture, Prepare_MainLightFromTheCache_GetsTheCachedMapAndNoJob)
    {
        RenderTexture* map = PooledMap();
        const ShadowCachingData& cached = StoreInCache(map, ShadowMapsTranslation(1, 0, 0));
        loop.m_MainShadowMap.receiverBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        GiveLightACaster();

        CHECK(loop.PrepareShadowMaps(&light, results) == &light);
        CHECK(loop.m_MainShadowMap.light == &light);
        CHECK(loop.m_MainShadowMap.cacheEntry == &cached);
        CHECK(loop.m_MainShadowMap.texture == map);
        CHECK(loop.m_MainShadowMap.jobHeader == nullptr);
        // Still 1 and not 1.01, because a hit returns before the padding.
        CHECK(loop.m_MainShadowMap.receiverBounds.GetMax() == Vector3f(1, 1, 1));
    }

    TEST_FIXTURE(ForwardShadowFixture, Prepare_MainLightNotCached_GetsAJobOverItsPaddedBounds_OrIsDropped)
    {
        loop.m_MainShadowMap.receiverBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        // No casters: nothing to render.
        CHECK(loop.PrepareShadowMaps(&light, results) == nullptr);
        CHECK(loop.m_MainShadowMap.light == nullptr);
        CHECK(loop.m_MainShadowMap.jobHeader == nullptr);

        // The first preparation has already padded the bounds and dropped the light. A fresh entry
        // makes the second one start from 0 and 1 again, so the padding checked below is added
        // once.
        loop.m_MainShadowMap = ForwardShadowMap();
        loop.m_MainShadowMap.receiverBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        GiveLightACaster();
        CHECK(loop.PrepareShadowMaps(&light, results) == &light);
        ShadowMapJobHeader* header = loop.m_MainShadowMap.jobHeader;
        CHECK(header != nullptr);
        if (header == nullptr)
            return;
        CHECK(header->receiverBounds == &loop.m_MainShadowMap.receiverBounds);
        CHECK_CLOSE(-0.01f, loop.m_MainShadowMap.receiverBounds.GetMin().x, 1e-6f);
        CHECK_CLOSE(1.01f, loop.m_MainShadowMap.receiverBounds.GetMax().z, 1e-6f);

        // The loop's reference goes; a job still holding one keeps the header.
        header->AddRef();
        loop.CleanupShadowJobHeaders();
        CHECK(loop.m_MainShadowMap.jobHeader == nullptr);
        // The loop has given its reference back, which leaves the one this test added.
        CHECK_EQUAL(1, header->GetRefCount());
        // The job may still be using the header, so it has to finish before the last reference
        // goes.
        SyncFence(header->jobFence);
        header->Release();
    }

    // The first light misses the cache and the second hits it. Without a main light, the call
    // returns null and still prepares the list.
    TEST_FIXTURE(ForwardShadowFixture, Prepare_AdditionalEntries_CachedOnesCopyMapAndMatrix_OthersArePadded)
    {
        SharedLightData* otherData = new SharedLightData();
        otherData->m_Owner = kLightID + 1;
        ActiveLight other;
        other.lightData = otherData;
        other.lightType = kLightPoint;
        RenderTexture* map = PooledMap();
        const Matrix4x4f matrix = ShadowMapsTranslation(0, 3, 0);
        StoreInCache(map, matrix, kLightID + 1);

        const AABB bounds(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        PutAdditionalShadowLight(bounds, light, Matrix4x4f::identity, 50.0f, loop.m_AdditionalShadowMaps);
        PutAdditionalShadowLight(bounds, other, Matrix4x4f::identity, 50.0f, loop.m_AdditionalShadowMaps);
        CHECK(loop.PrepareShadowMaps(nullptr, results) == nullptr);
        CHECK_EQUAL(2u, loop.m_AdditionalShadowMaps.size());
        if (loop.m_AdditionalShadowMaps.size() == 2)
        {
            const ForwardShadowMap& missed = loop.m_AdditionalShadowMaps[0];
            CHECK(missed.cacheEntry == nullptr && missed.texture == nullptr);
            // The box reaches from -1 to 1, and the miss moves its lower side to -1.01.
            CHECK_CLOSE(-1.01f, missed.receiverBounds.GetMin().y, 1e-6f);
            const ForwardShadowMap& hit = loop.m_AdditionalShadowMaps[1];
            CHECK(hit.cacheEntry != nullptr);
            CHECK(hit.texture == map);
            CHECK(SameMatrix(hit.shadowMatrix, matrix));
            CHECK(hit.receiverBounds.GetMin() == Vector3f(-1, -1, -1));
        }
        CHECK(loop.m_MainShadowMap.light == nullptr);
        // The entries point at the local light, which ends with this test, while the loop lives on
        // until the fixture is destroyed.
        loop.m_AdditionalShadowMaps.clear();
        other.lightData = nullptr;
        otherData->Release();
    }

    // Covers a mono camera, for which a cached directional map counts as collected, with the
    // screen-space setting off and on.
    TEST_FIXTURE(ForwardShadowFixture, Render_ACachedMapIsNotRenderedOrCollectedAgain)
    {
        SetLightType(kLightDirectional);
        RenderTexture* map = PooledMap();
        const Matrix4x4f matrix = ShadowMapsTranslation(0, 0, 2);
        for (bool screenSpace : {false, true})
        {
            ScopedScreenSpaceShadows setting(screenSpace, *this);
            ForwardShadowMap& entry = loop.m_MainShadowMap;
            entry = ForwardShadowMap();
            entry.light = &light;
            entry.cacheEntry = &StoreInCache(map, matrix);
            // Clears the log so that the counts below cover this one call.
            device.ClearEntries();
            loop.RenderLightShadowMaps(entry, false, passContext);
            CHECK(entry.texture == map);
            CHECK(SameMatrix(entry.shadowMatrix, matrix));
            CHECK(!entry.releaseTexture);
            CHECK_EQUAL(0u, device.CountOf("ExecuteAsync"));
            CHECK_EQUAL(0u, device.CountOf("Clear"));
            CHECK(!DeviceSaw("CollectShadows"));
            // The record taken from the cache must not be stored a second time under another key.
            CHECK_EQUAL(1u, cache->size());
        }
    }

    // Counts from 1 to 4 pass unchanged, 7 is cut to 4, and 0 and -3 are raised to 1. The light is
    // a spot, so no mask replaces the rendered map.
    TEST_FIXTURE(ForwardShadowFixture, Render_NewMapIsCached_WithItsCascadeCountHeldToTheFourSlots)
    {
        struct Case
        {
            int jobCascades;
            int cached;
        };
        const Case cases[] = {{1, 1}, {2, 2}, {4, 4}, {7, 4}, {0, 1}, {-3, 1}};
        const Matrix4x4f matrix = ShadowMapsTranslation(0, 1, 0);
        for (const Case& c : cases)
        {
            ForwardShadowMap& entry = loop.m_MainShadowMap;
            // Drops the texture and header pointer of the last round; the entry keeps its address,
            // which the next header's bounds pointer relies on.
            entry = ForwardShadowMap();
            entry.light = &light;
            entry.jobHeader = NewJob(c.jobCascades, matrix);
            loop.RenderLightShadowMaps(entry, false, passContext);
            CHECK(entry.texture != nullptr);
            CHECK(entry.texture == entry.jobHeader->shadowMap);
            CHECK(SameMatrix(entry.shadowMatrix, matrix));
            const ShadowCachingData* cached = FindShadowMapInCache(cache, kLightID);
            CHECK(cached != nullptr);
            if (cached != nullptr)
            {
                CHECK(cached->shadowMap == entry.texture);
                CHECK_EQUAL(c.cached, cached->cascadeCount);
                CHECK(SameMatrix(cached->worldToShadow[0], matrix));
            }
            // Only screen-space collection keeps the shadow keywords on.
            CHECK(passContext.keywords.IsEnabled(kKeywordShadowsOff));
            // Without these two calls the last round's header would leak, and its cached record
            // could answer for the next count.
            loop.CleanupShadowJobHeaders();
            ClearShadowMapCache(cache);
        }
    }

    TEST_FIXTURE(ForwardShadowFixture, Render_DirectionalWithScreenSpaceShadows_CachesTheCollectedMask)
    {
        ScopedScreenSpaceShadows setting(true, *this);
        CHECK(setting.settings != nullptr);
        // The screen-sized mask takes the current camera's size.
        manager.SetCurrentCamera(camera);
        SetLightType(kLightDirectional);
        ForwardShadowMap& entry = loop.m_MainShadowMap;
        entry.light = &light;
        entry.jobHeader = NewJob(1, ShadowMapsTranslation(0, 1, 0));
        device.ClearEntries();
        loop.RenderLightShadowMaps(entry, false, passContext);

        // The header still names the depth map after the entry has moved on to the mask, which
        // lets the two be told apart.
        RenderTexture* depthMap = entry.jobHeader->shadowMap;
        CHECK(depthMap != nullptr);
        CHECK(entry.texture != nullptr);
        CHECK(entry.texture != depthMap);
        // The mask is now held by the cache, so whoever uses the entry must not release it.
        CHECK(!entry.releaseTexture);
        CHECK(DeviceSaw("RenderForwardOpaque.CollectShadows"));
        const ShadowCachingData* cached = FindShadowMapInCache(cache, kLightID);
        CHECK(cached != nullptr && cached->shadowMap == entry.texture);
        CHECK(passContext.keywords.IsEnabled(kKeywordShadowsScreen));
    }

    // Plays both eyes in turn: the first renders the depth map and collects its mask, the second
    // starts from the cached depth map and collects another.
    TEST_FIXTURE(ForwardShadowFixture, Render_StereoDrawsFromTheCullingView_AndCollectsEveryTime)
    {
        screen.stereoscopic = true;
        CHECK(camera->GetStereoEnabled());
        // Kept from before the render, to show that the culling view is gone again afterwards.
        const Matrix4x4f cullingView = ShadowMapsTranslation(0, 0, -3);
        results.sceneCullParameters.worldToCameraMatrix = cullingView;
        results.sceneCullParameters.projectionMatrix = camera->GetProjectionMatrix();
        results.shadowCullData->sceneCullParameters = &results.sceneCullParameters;
        const Matrix4x4f eyeView = camera->GetWorldToCameraMatrix();
        RenderingCommandBuffer* watch = new RenderingCommandBuffer();
        // Runs just before the light's shadow map is drawn, the moment at which the camera should
        // look from the culling view.
        watch->AddIssuePluginEvent(&RecordCameraView, 0);
        lightData->m_Events.AddCommandBuffer(kRenderLightEventBeforeShadowMap, watch);
        gWatchedCamera = camera;
        ScopedScreenSpaceShadows setting(true, *this);
        manager.SetCurrentCamera(camera);
        SetLightType(kLightDirectional);

        ForwardShadowMap& entry = loop.m_MainShadowMap;
        entry.light = &light;
        entry.jobHeader = NewJob(1, ShadowMapsTranslation(0, 1, 0));
        loop.RenderLightShadowMaps(entry, false, passContext);
        CHECK(SameMatrix(gViewWhileDrawing, cullingView));
        // Setting the old matrix back by hand would give the same view but leave the camera with
        // an explicit one, so this is checked on its own.
        CHECK(camera->IsWorldToCameraImplicit());
        CHECK(SameMatrix(camera->GetWorldToCameraMatrix(), eyeView));
        // Each eye collects its own mask from the cached depth map.
        RenderTexture* depthMap = entry.jobHeader->shadowMap;
        CHECK(entry.texture != nullptr && entry.texture != depthMap);
        CHECK(entry.releaseTexture);
        const ShadowCachingData* cached = FindShadowMapInCache(cache, kLightID);
        // A mono camera would have the mask cached here; in stereo the depth map must remain for
        // the other eye.
        CHECK(cached != nullptr && cached->shadowMap == depthMap);

        loop.CleanupShadowJobHeaders();
        ForwardShadowMap second;
        second.light = &light;
        second.cacheEntry = cached;
        device.ClearEntries();
        loop.RenderLightShadowMaps(second, false, passContext);
        CHECK(DeviceSaw("RenderForwardOpaque.CollectShadows"));
        // The first eye's mask has not gone back to the pool yet, so the second eye must get a
        // different texture.
        CHECK(second.texture != nullptr && second.texture != depthMap && second.texture != entry.texture);
        CHECK(second.releaseTexture);
        CHECK_EQUAL(1u, cache->size());

        // The camera goes with the fixture, so the global must not keep its address.
        gWatchedCamera = nullptr;
        lightData->m_Events.RemoveAllCommandBuffers();
        watch->Release();
    }
}
