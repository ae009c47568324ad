/*
 * Exercises the pool of temporary textures through its public calls, then the sample count choice
 * on its own. PoolFixture gives each pool test a private RenderBufferManager, so counters start at
 * zero and the process-wide instance is not involved. Tests that expect a texture to be gone keep
 * its instance ID and look that up, since the pointer may no longer be used. Screen-sized requests
 * get their viewport from the CurrentCamera hook, which the tests install for themselves.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextureTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <iterator>
#include <string>

namespace
{
    RectInt gViewport(0, 0, 1280, 720);
    bool CurrentCamera(RectInt& viewport)
    {
        viewport = gViewport;
        return true;
    }

    // A pool of the test's own; every texture it made is destroyed with it.
    struct PoolFixture : RenderTextureFixture
    {
        // Runs before the pool member and the base fixture are torn down. The pool's own
        // destructor frees just its entries, so without this call the textures would outlive the
        // test.
        ~PoolFixture() { pool.DestroyAllTextures(); }

        // The defaults describe one plain request, so a test names just the argument it varies.
        RenderTexture* Get(int width, int height, unsigned options = 0, int antiAliasing = 1, DepthBufferFormat depth = kDepthFormat24,
                           RenderTextureFormat color = kRTFormatARGB32)
        {
            return pool.GetTempBuffer(width, height, depth, color, options, kRTReadWriteDefault, antiAliasing);
        }

        RenderBufferManager pool;
    };
}

SUITE(RenderBufferManagerTests)
{
    TEST_FIXTURE(PoolFixture, AReleasedTextureComesBack_TheEarlierReleaseFirst)
    {
        RenderTexture* first = Get(64, 64);
        CHECK(first != nullptr && first->IsCreated());
        // The counter is raised before the name is formatted, hence 1 and not 0.
        CHECK_EQUAL(std::string("TempBuffer 1 64x64"), std::string(first->GetName()));
        CHECK_EQUAL(61, int(first->GetHideFlags()));
        RenderTexture* second = Get(64, 64);
        CHECK(second != first);
        pool.ReleaseTempBuffer(first);
        pool.ReleaseTempBuffer(second);
        CHECK_EQUAL(2u, pool.GetFreeCount());

        // Both entries match, so the order of results shows that the search starts with the
        // earliest release.
        CHECK(Get(64, 64) == first);
        CHECK(Get(64, 64) == second);
        CHECK_EQUAL(0u, pool.GetFreeCount());
        CHECK_EQUAL(2u, pool.GetTakenCount());

        // A script temporary is made lazily; on reuse its contents are dropped.
        RenderTexture* script = Get(32, 32, RenderBufferManager::kRBCreatedFromScript);
        // Creation is left to the caller here, so the test calls Create itself before giving the
        // texture back.
        CHECK(script != nullptr && !script->IsCreated());
        CHECK(script->Create());
        pool.ReleaseTempBuffer(script);
        // Cleared so that the count below covers the reuse alone.
        device.discards.clear();
        CHECK(Get(32, 32, RenderBufferManager::kRBCreatedFromScript) == script);
        CHECK(script->GetCreatedFromScript());
        CHECK_EQUAL(2u, device.discards.size());
    }

    TEST_FIXTURE(PoolFixture, ReuseResetsTheSamplerSettings)
    {
        RenderTexture* texture = Get(16, 16);
        // All three values differ from what the pool hands out, so a skipped reset would show in
        // each check.
        texture->GetSettings().m_FilterMode = kTexFilterNearest;
        texture->GetSettings().m_WrapMode = kTexWrapRepeat;
        texture->GetSettings().m_Aniso = 9;
        pool.ReleaseTempBuffer(texture);
        CHECK(Get(16, 16) == texture);
        CHECK_EQUAL(int(kTexFilterBilinear), texture->GetSettings().m_FilterMode);
        CHECK_EQUAL(int(kTexWrapClamp), texture->GetSettings().m_WrapMode);
        CHECK_EQUAL(0, texture->GetSettings().m_Aniso);
    }

    TEST_FIXTURE(PoolFixture, RequestsThatDifferInAnyKeyNeverShare)
    {
        struct Case
        {
            int width, height;
            unsigned options;
            int antiAliasing;
            DepthBufferFormat depth;
            RenderTextureFormat color;
        };
        // Each case after the first changes one argument of the first, so a key missing from the
        // comparison would let two cases share a texture.
        const Case cases[] = {
            {64, 64, 0, 1, kDepthFormat24, kRTFormatARGB32}, {32, 64, 0, 1, kDepthFormat24, kRTFormatARGB32},
            {64, 64, RenderBufferManager::kRBCubemap, 1, kDepthFormat24, kRTFormatARGB32},
            {64, 64, RenderBufferManager::kRBDepthResolveTarget, 1, kDepthFormat24, kRTFormatARGB32},
            {64, 64, 0, 2, kDepthFormat24, kRTFormatARGB32}, {64, 64, 0, 1, kDepthFormat16, kRTFormatARGB32},
            {64, 64, 0, 1, kDepthFormat24, kRTFormatARGBHalf},
        };
        std::vector<RenderTexture*> textures;
        for (const Case& test : cases)
            textures.push_back(Get(test.width, test.height, test.options, test.antiAliasing, test.depth, test.color));
        // Released in request order but asked for in reverse: the last case has to pass the six
        // entries ahead of its own.
        for (RenderTexture* texture : textures)
            pool.ReleaseTempBuffer(texture);
        // Each request finds exactly its own texture again, whatever the order.
        for (size_t i = std::size(cases); i-- > 0;)
        {
            const Case& test = cases[i];
            CHECK(Get(test.width, test.height, test.options, test.antiAliasing, test.depth, test.color) == textures[i]);
        }
        CHECK_EQUAL(0u, pool.GetFreeCount());
    }

    TEST_FIXTURE(PoolFixture, InvalidRequestsGetNothing)
    {
        // 3 lies in the range but is no power of two, 16 is above the range and 0 below it.
        CHECK(Get(64, 64, 0, 3) == nullptr);
        CHECK(Get(64, 64, 0, 16) == nullptr);
        CHECK(Get(64, 64, 0, 0) == nullptr);
        // The first cube is not square; the second is square, but 96 is no power of two.
        CHECK(Get(256, 128, RenderBufferManager::kRBCubemap) == nullptr);
        CHECK(Get(96, 96, RenderBufferManager::kRBCubemap) == nullptr);
        // 3 and 22 equal the two format counts, so each is the first value past the valid ones.
        CHECK(Get(64, 64, 0, 1, 3) == nullptr);
        CHECK(Get(64, 64, 0, 1, kDepthFormat24, 22) == nullptr);
        // Screen-sized without a camera, or as a cube.
        CHECK(Get(-1, -1) == nullptr);
        RenderTextureCameraServices cameras;
        cameras.getCurrentCameraScreenViewport = &CurrentCamera;
        ScopedHook scopedCameras(gRenderTextureCameraHooks, cameras);
        // Now a viewport is available, so the cube option alone causes the refusal.
        CHECK(Get(-1, -1, RenderBufferManager::kRBCubemap) == nullptr);
        // A refused request must not leave an ID behind in the taken set.
        CHECK_EQUAL(0u, pool.GetTakenCount());
    }

    TEST_FIXTURE(PoolFixture, ScreenSizedRequestsDivideTheCameraViewport)
    {
        RenderTextureCameraServices cameras;
        cameras.getCurrentCameraScreenViewport = &CurrentCamera;
        ScopedHook scopedCameras(gRenderTextureCameraHooks, cameras);
        struct Case
        {
            int width, height;
            int expectedWidth, expectedHeight;
        };
        // The third case rounds down, 1280 / 3 = 426. In the fourth the positive 64 is dropped
        // because the height is 0, and in the last 720 / 4 gives 180.
        const Case cases[] = {{-1, -1, 1280, 720}, {-2, -2, 640, 360}, {-3, -3, 426, 240}, {64, 0, 1280, 720}, {0, -4, 1280, 180}};
        for (const Case& test : cases)
        {
            RenderTexture* texture = Get(test.width, test.height);
            CHECK(texture != nullptr);
            if (texture == nullptr)
                continue;
            CHECK_EQUAL(test.expectedWidth, texture->GetWidth());
            CHECK_EQUAL(test.expectedHeight, texture->GetHeight());
        }
    }

    TEST_FIXTURE(PoolFixture, Collection_DestroysFreeTexturesUnusedForMoreThanTheAge)
    {
        RenderTexture* texture = Get(64, 64);
        const int instanceID = texture->GetInstanceID();
        pool.ReleaseTempBuffer(texture);
        // The texture is stamped 0, so after 15 collections its age is 15, which is still allowed;
        // the sixteenth makes it 16.
        for (int collection = 1; collection <= 15; ++collection)
            pool.CollectUnused(15);
        CHECK(InstanceIDToObject(instanceID) == texture);
        pool.CollectUnused(15);
        CHECK(InstanceIDToObject(instanceID) == nullptr);
        CHECK_EQUAL(0u, pool.GetFreeCount());

        // Age 0 destroys every free texture at the next collection; taken ones stay.
        RenderTexture* freed = Get(8, 8);
        RenderTexture* kept = Get(8, 8);
        const int freedID = freed->GetInstanceID();
        pool.ReleaseTempBuffer(freed);
        // The stamp is 16 and the counter becomes 17: an age of 1 is above 0. The taken texture
        // has no entry, so its age is never looked at.
        pool.CollectUnused(0);
        CHECK(InstanceIDToObject(freedID) == nullptr);
        CHECK(InstanceIDToObject(kept->GetInstanceID()) == kept);

        // A texture destroyed elsewhere is skipped and its entry collected.
        const int keptID = kept->GetInstanceID();
        pool.ReleaseTempBuffer(kept);
        // Destroyed behind the pool's back while its entry is still listed; the next request has
        // to step over that entry and make a new texture.
        DestroySingleObject(kept);
        RenderTexture* fresh = Get(8, 8);
        CHECK(fresh != nullptr && fresh->GetInstanceID() != keptID);
        pool.CollectUnused(0);
        CHECK_EQUAL(0u, pool.GetFreeCount());
    }

    TEST_FIXTURE(PoolFixture, ReleasingATextureThePoolDidNotGiveOut_IsAnError)
    {
        // Made by the fixture and not by the pool, so its ID was never in the taken set.
        RenderTexture* own = NewRenderTexture(16, 16);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Attempting to release RenderTexture that were not gotten as a temp buffer");
        pool.ReleaseTempBuffer(own);
        RenderTexture* pooled = Get(16, 16);
        pool.ReleaseTempBuffer(pooled);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Attempting to release RenderTexture that were not gotten as a temp buffer");
        // The first release already moved the ID out of the taken set. Were a second entry added,
        // two later requests could receive the same texture.
        pool.ReleaseTempBuffer(pooled);
        CHECK_EQUAL(1u, pool.GetFreeCount());
        // Null returns before the ownership test, so no message is expected.
        pool.ReleaseTempBuffer(nullptr);
    }

    TEST_FIXTURE(PoolFixture, DestroyAll_TakesTakenAndFreeTextures)
    {
        // Stays taken, while the second request is released below: the two cover both the set and
        // the list.
        const int taken = Get(16, 16)->GetInstanceID();
        RenderTexture* free = Get(16, 16);
        const int freeID = free->GetInstanceID();
        pool.ReleaseTempBuffer(free);
        pool.DestroyAllTextures();
        CHECK(InstanceIDToObject(taken) == nullptr);
        CHECK(InstanceIDToObject(freeID) == nullptr);
        CHECK_EQUAL(0u, pool.GetFreeCount());
        CHECK_EQUAL(0u, pool.GetTakenCount());
    }

    // Needs no pool, so it uses the base fixture and changes the graphics capabilities directly.
    TEST_FIXTURE(RenderTextureFixture, ChooseSuitableFSAALevel_FitsTheVideoMemory)
    {
        struct Case
        {
            int width, height, back, front, depth, samples;
            float videoMemoryMB;
            int expected;
        };
        // At 64 MB the budget is 32768 KB, and even 2 samples need 40500 KB, so the count falls to
        // 1 and is reported as 0. At 4096 MB the cap of 262144 KB applies and 137700 KB for 8
        // samples fits. A request for 1 sample fits too, yet also comes back as 0.
        const Case cases[] = {
            {1920, 1080, 4, 4, 4, 8, 256.0f, 4},
            {1920, 1080, 4, 4, 4, 8, 64.0f, 0},
            {1920, 1080, 4, 4, 4, 8, 4096.0f, 8},
            {640, 480, 4, 4, 4, 1, 4096.0f, 0},
            // 7680 x 4320 x 68 passes 2^31: in 32 bits it would look small and keep 8.
            {7680, 4320, 4, 4, 4, 8, 16384.0f, 0},
        };
        for (const Case& test : cases)
        {
            GetGraphicsCaps().graphicsMemorySize = test.videoMemoryMB;
            CHECK_EQUAL(test.expected, ChooseSuitableFSAALevel(test.width, test.height, test.back, test.front, test.depth, test.samples));
        }
        // 8 samples would fit at this size, so the 0 can only come from the missing multisampling
        // support.
        GetGraphicsCaps().supportsMultiSampling = false;
        CHECK_EQUAL(0, ChooseSuitableFSAALevel(640, 480, 4, 4, 4, 8));
    }
}
