/*
 * Tests who gives shadow maps back to the pool: clearing the cache does, destroying it does not.
 * The fixture makes sure a buffer pool exists, and the tests read the pool's free and taken counts
 * to see where the textures are. A last test, without the pool, checks the defaults of the shadow
 * settings.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/ShadowSettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextureTestFixture.h"

namespace
{
    // The cache gives maps back to the process's pool.
    struct PoolFixture : RenderTextureFixture
    {
        // Recorded before the body creates a pool, so the destructor tears down only a pool this
        // fixture made.
        PoolFixture() : ownsPool(GetRenderBufferManagerPtr() == nullptr)
        {
            if (ownsPool)
                RenderBufferManager::InitRenderBufferManager();
        }
        ~PoolFixture() override
        {
            // Done for a borrowed pool too, so textures from one test do not carry over into the
            // counts of the next.
            GetRenderBufferManager().DestroyAllTextures();
            if (ownsPool)
                RenderBufferManager::CleanupRenderBufferManager();
        }

        RenderTexture* TempMap()
        {
            return GetRenderBufferManager().GetTempBuffer(64, 64, kDepthFormat24, RenderTextureFormat(kRTFormatShadowMap), 0,
                                                          kRTReadWriteLinear, 1);
        }

        // The cascade count doubles as a tag by which a test can tell which entry it got back.
        static ShadowCachingData Data(RenderTexture* map, int cascades)
        {
            ShadowCachingData data;
            data.shadowMap = map;
            data.cascadeCount = cascades;
            return data;
        }

        bool ownsPool;
    };
}

SUITE(ShadowMapCacheTests)
{
    TEST_FIXTURE(PoolFixture, StoringTwiceUnderOneLight_KeepsTheFirst)
    {
        ShadowMapCache* cache = CreateShadowMapCache();
        // Light 7 is stored with 2 and then 4 cascades, and finding 2 proves the first was kept.
        // The ID -3 shows that negative IDs work as keys.
        StoreShadowMapInCache(cache, Data(nullptr, 2), 7);
        StoreShadowMapInCache(cache, Data(nullptr, 4), 7);
        StoreShadowMapInCache(cache, Data(nullptr, 1), -3);
        const ShadowCachingData* found = FindShadowMapInCache(cache, 7);
        CHECK(found != nullptr && found->cascadeCount == 2);
        CHECK(FindShadowMapInCache(cache, -3) != nullptr);
        CHECK(FindShadowMapInCache(cache, 8) == nullptr);
        DestroyShadowMapCache(cache);
        // Null must be accepted without effect.
        DestroyShadowMapCache(nullptr);
    }

    TEST_FIXTURE(PoolFixture, Clearing_ReleasesOnlyTheStoredMaps_AndEmpties)
    {
        RenderBufferManager& pool = GetRenderBufferManager();
        RenderTexture* first = TempMap();
        RenderTexture* second = TempMap();
        RenderTexture* kept = TempMap();
        CHECK(first != nullptr && second != nullptr && kept != nullptr);
        ShadowMapCache* cache = CreateShadowMapCache();
        StoreShadowMapInCache(cache, Data(first, 1), 1);
        // An entry without a texture, which clearing has to skip; hence the free count rises by
        // two for three entries.
        StoreShadowMapInCache(cache, Data(nullptr, 1), 2);
        StoreShadowMapInCache(cache, Data(second, 1), 3);
        // Taken as a baseline, so the check depends on the change and not on what the pool already
        // held.
        const size_t freeBefore = pool.GetFreeCount();
        ClearShadowMapCache(cache);
        CHECK_EQUAL(freeBefore + 2, pool.GetFreeCount());
        // The one still taken is the map that never entered the cache.
        CHECK_EQUAL(1u, pool.GetTakenCount());
        CHECK(cache->empty());
        DestroyShadowMapCache(cache);
        // The cache never knew this map, so the test returns it itself.
        pool.ReleaseTempBuffer(kept);
    }

    TEST_FIXTURE(PoolFixture, DestroyingAFilledCache_ReleasesNothing)
    {
        RenderBufferManager& pool = GetRenderBufferManager();
        RenderTexture* map = TempMap();
        ShadowMapCache* cache = CreateShadowMapCache();
        StoreShadowMapInCache(cache, Data(map, 1), 1);
        DestroyShadowMapCache(cache);
        // The map is still taken after its cache is gone, so whoever destroys a filled cache must
        // release the maps by other means, as the next line does.
        CHECK_EQUAL(1u, pool.GetTakenCount());
        pool.ReleaseTempBuffer(map);
    }

    TEST(ShadowSettingsReset_GivesTheLightDefaults)
    {
        ShadowSettings settings;
        // These three are moved off their defaults first, so Reset has to write them back.
        settings.m_Type = 2;
        settings.m_Resolution = 3;
        settings.m_Strength = 0.1F;
        settings.Reset();
        CHECK_EQUAL(0, settings.m_Type);
        CHECK_EQUAL(-1, settings.m_Resolution);
        CHECK_EQUAL(1.0F, settings.m_Strength);
        CHECK_EQUAL(0.05F, settings.m_Bias);
        CHECK_EQUAL(0.4F, settings.m_NormalBias);
        CHECK_EQUAL(0.2F, settings.m_NearPlane);
    }
}
