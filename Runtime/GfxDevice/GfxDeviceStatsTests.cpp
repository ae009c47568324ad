/*
 * Checks the arithmetic and the life cycle of the frame statistics. All tests but the last drive a
 * bare GfxDeviceStats: BeginFrameStats turns collecting on, the Add calls feed the counters, and
 * getters read them back after a reset, a copy or the end of the frame. Screen size and render
 * texture memory are kept apart from the per-frame counters and survive a reset. The last test
 * goes through a GfxDeviceNull, which holds its own statistics and a saved copy of the draw part.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include <climits>

namespace
{
    // Makes a sum of sizes reveal which IDs went into it. Widening before the multiplication keeps
    // large IDs from wrapping in 32 bits.
    int64_t TenBytesPerID(uint32_t id) { return int64_t(id) * 10; }
}

SUITE(GfxDeviceStatsTests)
{
    TEST(SetScreenParams_ComputesScreenBytes)
    {
        GfxDeviceStats stats;
        // The return value is the pixel count, 800 * 600 = 480000. The byte total is 480000 * 12,
        // since 0 samples counts as one: 1 * (4 + 4) + 4.
        CHECK_EQUAL(480000, stats.SetScreenParams(800, 600, 4, 4, 4, 0));
        CHECK_EQUAL(5760000, stats.GetScreenBytes());
        stats.SetScreenParams(800, 600, 4, 4, 4, 4);
        // With 4 samples two of the three sizes are multiplied and one is not: 4 * (4 + 4) + 4 =
        // 36 bytes per pixel.
        CHECK_EQUAL(800 * 600 * 36, stats.GetScreenBytes());
        CHECK_EQUAL(4, stats.GetScreenSamples());
        // Negative arguments keep the stored values: c = 8, then c = -1.
        stats.SetScreenParams(10, 10, 8, -1, -1, -1);
        CHECK_EQUAL(10 * 10 * (4 * (8 + 4) + 4), stats.GetScreenBytes());
        stats.SetScreenParams(10, 10, -1, -1, -1, -1);
        CHECK_EQUAL(10 * 10 * (4 * (8 + 4) + 4), stats.GetScreenBytes());
    }

    TEST(SetScreenParams_LargeTargetSaturatesInsteadOfWrapping)
    {
        GfxDeviceStats stats;
        // The pixel count, 2^28, still fits in 32 bits, but at 8 * (4 + 4) + 4 = 68 bytes a pixel
        // the total passes INT32_MAX and is clamped.
        CHECK_EQUAL(16384 * 16384, stats.SetScreenParams(16384, 16384, 4, 4, 4, 8));
        CHECK_EQUAL(INT32_MAX, stats.GetScreenBytes());
        // 46341 squared passes 32 bits as a pixel count too.
        CHECK_EQUAL(INT32_MAX, stats.SetScreenParams(46341, 46341, 4, 4, 4, 1));
    }

    TEST(Construction_StartsAt64By64)
    {
        GfxDeviceStats stats;
        CHECK_EQUAL(64, stats.GetScreenWidth());
        CHECK_EQUAL(64 * 64 * 12, stats.GetScreenBytes());
        CHECK(!stats.IsCollecting());
    }

    TEST(UsedTextures_CountOncePerFrame_AndOnlyWhileCollecting)
    {
        GfxDeviceStats stats;
        // BeginFrameStats has not run yet, so this texture is not counted.
        stats.AddUsedTexture(TextureID(3));
        stats.AccumulateUsedTextureUsage();
        CHECK_EQUAL(0, stats.GetDrawStats().usedTextureCount);

        {
            ScopedHook sizes(gRelatedIDMemorySizeHook, &TenBytesPerID);
            stats.BeginFrameStats();
            stats.AddUsedTexture(TextureID(3));
            stats.AddUsedTexture(TextureID(3));
            stats.AddUsedTexture(TextureID(5));
            // Has to run while the size hook is in place: 3 * 10 + 5 * 10 = 80, with the repeated
            // 3 counted once.
            stats.AccumulateUsedTextureUsage();
        }
        CHECK_EQUAL(2, stats.GetDrawStats().usedTextureCount);
        CHECK_EQUAL(80, stats.GetDrawStats().usedTextureBytes);
        CHECK(stats.GetDrawStats().usedTextures.empty());
    }

    TEST(Counters_RespectTheCollectingSwitch_ExceptSetPass)
    {
        GfxDeviceStats stats;
        stats.AddSetPassStat();
        stats.AddBatchingStats(10, 20, 3);
        stats.AddStaticBatchStats(10, 20, 3);
        stats.AddDrawCall(4, 8);
        stats.AddUpload(kGfxBufferTargetVertex, 100);
        CHECK_EQUAL(1u, stats.GetDrawStats().setPassCalls);
        CHECK_EQUAL(0u, stats.GetDrawStats().dynamicBatches);
        CHECK_EQUAL(0u, stats.GetDrawStats().staticBatches);
        CHECK_EQUAL(0u, stats.GetDrawStats().calls);
        CHECK_EQUAL(0u, stats.GetStateStats().vboUploads);

        stats.BeginFrameStats();
        stats.AddBatchingStats(10, 20, 3);
        stats.AddStaticBatchStats(1, 2, 5);
        stats.AddDrawCall(4, 8);
        stats.AddUpload(kGfxBufferTargetIndex, 100);
        // Stops collecting but leaves the counters readable, which the checks below rely on.
        stats.EndClientFrameStats();
        const GfxDeviceStats::DrawStats& draw = stats.GetDrawStats();
        CHECK_EQUAL(1u, draw.dynamicBatches);
        CHECK_EQUAL(3u, draw.dynamicBatchedCalls);
        CHECK_EQUAL(10u, draw.dynamicBatchedTris);
        CHECK_EQUAL(20u, draw.dynamicBatchedVerts);
        CHECK_EQUAL(5u, draw.staticBatchedCalls);
        // Batch totals stay apart from draw totals: the 10 batched triangles are in
        // dynamicBatchedTris, while tris holds only the 4 from AddDrawCall.
        CHECK_EQUAL(1u, draw.calls);
        CHECK_EQUAL(4u, draw.tris);
        CHECK_EQUAL(4u, draw.trisSent);
        CHECK_EQUAL(8u, draw.verts);
        CHECK_EQUAL(1u, stats.GetStateStats().ibUploads);
        CHECK_EQUAL(100u, stats.GetStateStats().ibUploadBytes);
        CHECK(!stats.IsCollecting());
    }

    TEST(ResetFrame_KeepsScreenAndRenderTextureBytes)
    {
        GfxDeviceStats stats;
        stats.SetScreenParams(800, 600, 4, 4, 4, 0);
        stats.ChangeRenderTextureBytes(1024);
        stats.SetPerFrameValue(3, 77);
        stats.BeginFrameStats();
        stats.AddDrawCall(1, 3);
        stats.GetWritableClientStats().shadowCasters = 4;
        stats.ResetFrame();
        CHECK_EQUAL(0u, stats.GetDrawStats().calls);
        CHECK_EQUAL(0, stats.GetClientStats().shadowCasters);
        CHECK_EQUAL(0, stats.GetPerFrameValue(3));
        CHECK_EQUAL(5760000, stats.GetScreenBytes());
        CHECK_EQUAL(1024, stats.GetRenderTextureBytes());
    }

    TEST(CopyAllDrawStats_DeepCopies_AndOntoItselfKeepsTheSet)
    {
        GfxDeviceStats source;
        source.BeginFrameStats();
        source.AddUsedTexture(TextureID(9));
        source.AddDrawCall(2, 6);
        // Source and destination are the same set here, so clearing the destination before reading
        // the source would lose the texture.
        source.CopyAllDrawStats(source);
        CHECK_EQUAL(1u, source.GetDrawStats().usedTextures.size());
        CHECK_EQUAL(1u, source.GetDrawStats().calls);

        GfxDeviceStats copy;
        copy.CopyAllDrawStats(source);
        source.ResetFrame();
        CHECK_EQUAL(1u, copy.GetDrawStats().usedTextures.size());
        CHECK_EQUAL(1u, copy.GetDrawStats().calls);
    }

    TEST(Device_SaveAndRestoreDrawStats)
    {
        GfxDeviceNull device;
        device.BeginFrameStats();
        device.AddSetPassStat();
        device.AddBatchingStats(3, 4, 2);
        device.SaveDrawStats();
        // The reset between save and restore proves that the values checked at the end come from
        // the saved copy and not from counters left in place.
        device.ResetFrameStats();
        CHECK_EQUAL(0u, device.GetFrameStats().GetDrawStats().setPassCalls);
        device.RestoreDrawStats();
        CHECK_EQUAL(1u, device.GetFrameStats().GetDrawStats().setPassCalls);
        CHECK_EQUAL(1u, device.GetFrameStats().GetDrawStats().dynamicBatches);
    }
}
