/*
 * Checks the buffer pool against a fake GL driver that records its calls, so reuse, clearing and
 * deletion show up as pointer identity and call counts. The fixture builds a pool over the fake
 * api, and its helpers bring buffers into the two states the pool keeps: pending after a draw, or
 * free at once. Time is the pool's frame counter, which stands still until a test advances it. A
 * buffer that a test acquires is out of the pool until it is released. Later tests turn to the
 * buffers' own uploads, mappings and GL targets, and to the process-wide pool.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/ExternalAllocationsGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include <vector>

SUITE(BufferManagerGLES)
{
    struct PoolFixture : FakeApiFixtureGLES
    {
        // The byte count is process-wide, so it is read before the pool makes anything, and tests
        // compare with this value plus what they allocated.
        PoolFixture() : trackedBefore(gles::GetExternalAllocatedBytes())
        {
            Init();
            pool = new BufferManagerGLES(api);
        }
        // Runs before the base fixture's destructor, so api still exists while the pool deletes
        // its buffers.
        ~PoolFixture() { delete pool; }

        void Advance(int frames)
        {
            for (int i = 0; i < frames; ++i)
                pool->AdvanceFrame();
        }

        // A buffer with storage, drawn from this frame, back in the pool.
        DataBufferGLES* ReleaseDrawn(int size, DataBufferGLES::BufferUsage usage = DataBufferGLES::kDynamicVertex)
        {
            DataBufferGLES* buffer = pool->AcquireBuffer(size, usage, false);
            buffer->RecreateStorage(size);
            // Notes the current frame, from which the four-frame wait counts. After the release
            // the pool owns the buffer again, so the returned pointer serves for comparison until
            // an acquire hands it back.
            buffer->RecordRender();
            buffer->Release();
            return buffer;
        }

        // Puts a never-drawn buffer straight into the free list.
        DataBufferGLES* MakeFree(int size, DataBufferGLES::BufferUsage usage = DataBufferGLES::kDynamicVertex)
        {
            // Going past the pending list lets a test acquire the buffer without advancing a
            // frame. The constructor makes no GL storage, so a test that needs some calls
            // RecreateStorage.
            DataBufferGLES* buffer = new DataBufferGLES(*pool, size, usage, false);
            pool->InsertIntoLive(buffer);
            return buffer;
        }

        size_t trackedBefore;
        BufferManagerGLES* pool = nullptr;
    };

    TEST_FIXTURE(PoolFixture, ReleasedBuffer_StaysPendingForFourFramesAfterItsLastDraw)
    {
        DataBufferGLES* drawn = ReleaseDrawn(256);
        // Drawn in frame 0, the buffer is refused in frames 0 to 3 and handed out in frame 4, when
        // it has left the pending list.
        for (int advances = 0; advances <= 4; ++advances)
        {
            const bool reusable = advances == 4;
            CHECK_EQUAL(reusable ? 0u : 1u, unsigned(pool->GetPendingCount()));
            DataBufferGLES* other = pool->AcquireBuffer(256, DataBufferGLES::kDynamicVertex, false);
            CHECK_EQUAL(reusable, other == drawn);
            // A substitute is deleted rather than released, because once pooled it could answer a
            // later request in place of drawn.
            if (other != drawn)
                delete other;
            else
                break;
            pool->AdvanceFrame();
        }
        // The last acquire took drawn out of the pool, so the pool no longer deletes it.
        delete drawn;
    }

    TEST_FIXTURE(PoolFixture, AcquireBuffer_ReusesOnlyTheSmallestFitBelowTwiceTheRequest)
    {
        struct Case
        {
            int freeSize;
            int request;
            bool reused;
        };
        // For a request of 100 the accepted sizes run from 100 to 199. A request of 0 accepts
        // nothing, since no size is below twice 0, and gets a new buffer of size 0.
        const Case cases[] = {
            { 200, 100, false }, { 199, 100, true }, { 100, 100, true }, { 99, 100, false }, { 1, 0, false },
        };
        for (const Case& c : cases)
        {
            DataBufferGLES* free = MakeFree(c.freeSize);
            DataBufferGLES* got = pool->AcquireBuffer(c.request, DataBufferGLES::kDynamicVertex, false);
            CHECK_EQUAL(c.reused, got == free);
            if (got != free)
            {
                CHECK_EQUAL(c.request, got->GetSize());
                delete got;
            }
            // Empties the pool, so each case chooses from its own free buffer alone.
            pool->Clear();
        }
    }

    TEST_FIXTURE(PoolFixture, AcquireBuffer_PrefersSmallestThenFirstInsertedAndKeepsUsagesApart)
    {
        MakeFree(180);
        DataBufferGLES* firstOf150 = MakeFree(150);
        MakeFree(150);
        MakeFree(120, DataBufferGLES::kDynamicIndex);
        // The request accepts 110 to 219. The index buffer of 120 would fit closest but has
        // another usage, and of the two 150s the one inserted first wins, as a multimap keeps
        // equal keys in insertion order. Three of the four stay free.
        DataBufferGLES* got = pool->AcquireBuffer(110, DataBufferGLES::kDynamicVertex, false);
        CHECK(got == firstOf150);
        CHECK_EQUAL(3u, unsigned(pool->GetFreeCount()));
        delete got;
    }

    TEST_FIXTURE(PoolFixture, ReusedBufferAcquiredWithClear_IsZeroFilledWhole)
    {
        DataBufferGLES* free = MakeFree(300);
        free->RecreateStorage(300);
        driver.ClearCalls();
        // The free buffer is passed over for its usage alone, as its size would fit: 300 is below
        // 400.
        DataBufferGLES* got = pool->AcquireBuffer(200, DataBufferGLES::kComputeData, true);
        CHECK(got != free);
        delete got;
        driver.ClearCalls();
        got = pool->AcquireBuffer(200, DataBufferGLES::kDynamicVertex, true);
        CHECK(got == free);
        // The clear covers the buffer's own 300 bytes, not the 200 asked for, so no old data stays
        // behind the requested part. Arguments 2 and 3 of glClearBufferSubData are offset and
        // size.
        const std::vector<FakeCallGLES> clears = driver.Calls("glClearBufferSubData");
        CHECK_EQUAL(1u, unsigned(clears.size()));
        // CHECK records a failure and goes on, so this guard keeps the index in range when the
        // count is wrong.
        if (clears.size() == 1)
        {
            CHECK_EQUAL(0, clears[0].args[2]);
            CHECK_EQUAL(300, clears[0].args[3]);
        }
        delete got;
    }

    TEST_FIXTURE(PoolFixture, PruneFreeBuffers_DeletesIdleBuffersByScoreOnEveryTenthFrame)
    {
        // The score min(size / 6000, 50) + idle frames must reach 59; it is
        // checked at multiples of 10 only.
        struct Case
        {
            int size;
            uint32_t drawnAt;
            uint32_t lastFrameKept;
            uint32_t frameDeleted;
        };
        const Case cases[] = {
            { 60000, 3, 50, 60 },  // 10 + 49 idle frames: frame 52, first check at 60
            { 60000, 1, 40, 50 },  // idle 49 frames exactly at the check
            { 59999, 1, 50, 60 },  // just below 10 points: 49 idle frames are not enough
            { 300000, 3, 10, 20 }, // capped at 50 + 9
            { 6000, 3, 60, 70 },   // 1 + 58
        };
        for (const Case& c : cases)
        {
            // A pool of its own starts each case at frame 0, which makes the frame numbers in the
            // table absolute.
            BufferManagerGLES local(api);
            while (local.GetFrame() < c.drawnAt)
                local.AdvanceFrame();
            DataBufferGLES* buffer = local.AcquireBuffer(c.size, DataBufferGLES::kStaticVertex, false);
            buffer->RecreateStorage(c.size);
            buffer->RecordRender();
            buffer->Release();
            driver.ClearCalls();
            while (local.GetFrame() < c.lastFrameKept)
                local.AdvanceFrame();
            // In the tightest case, drawn in frame 3 and looked at in frame 10, the buffer has
            // been free since frame 7, so it is counted here and not as pending.
            CHECK_EQUAL(1u, unsigned(local.GetFreeCount()));
            while (local.GetFrame() < c.frameDeleted)
                local.AdvanceFrame();
            CHECK_EQUAL(0u, unsigned(local.GetFreeCount()));
            CHECK_EQUAL(1, driver.Count("glDeleteBuffers"));
        }
    }

    TEST_FIXTURE(PoolFixture, ClearDeletesEveryPooledBuffer_InvalidateAllDeletesNoGLObject)
    {
        for (bool invalidate : { false, true })
        {
            // After five frames the 100-byte buffer is free while the 200-byte one is still
            // pending. The total of 300 therefore shows that GetTotalFreeSize counts both lists,
            // and the checks below that both are torn down.
            ReleaseDrawn(100);
            Advance(5);
            ReleaseDrawn(200);
            CHECK_EQUAL(300u, unsigned(pool->GetTotalFreeSize()));
            CHECK_EQUAL(trackedBefore + 300, gles::GetExternalAllocatedBytes());
            driver.ClearCalls();
            if (invalidate)
                pool->InvalidateAll();
            else
                pool->Clear();
            CHECK_EQUAL(invalidate ? 0 : 2, driver.Count("glDeleteBuffers"));
            CHECK_EQUAL(0u, unsigned(pool->GetTotalFreeSize()));
            // The tracked bytes drop either way, since the records go even when their GL names are
            // not deleted.
            CHECK_EQUAL(trackedBefore, gles::GetExternalAllocatedBytes());
        }
    }

    // A holder that kept its buffer through a lost context gives it back
    // later: its name is dead, so the pool frees it without a GL delete and
    // never hands it out again; buffers made after the loss pool as before.
    TEST_FIXTURE(PoolFixture, BufferHeldThroughInvalidateAll_IsFreedOnRelease_NeverReused)
    {
        // Kept out of the pool during the loss, so InvalidateAll cannot reach it; its release has
        // to notice the older generation.
        DataBufferGLES* held = pool->AcquireBuffer(256, DataBufferGLES::kStaticVertex, false);
        held->RecreateStorage(256);
        pool->InvalidateAll();
        driver.ClearCalls();
        held->Release();
        CHECK_EQUAL(0, driver.Count("glDeleteBuffers"));
        CHECK_EQUAL(0u, unsigned(pool->GetPendingCount()));
        CHECK_EQUAL(0u, unsigned(pool->GetFreeCount()));
        CHECK_EQUAL(trackedBefore, gles::GetExternalAllocatedBytes());

        DataBufferGLES* fresh = pool->AcquireBuffer(256, DataBufferGLES::kStaticVertex, false);
        fresh->Release();
        Advance(5);
        CHECK_EQUAL(1u, unsigned(pool->GetFreeCount()));
        DataBufferGLES* reused = pool->AcquireBuffer(256, DataBufferGLES::kStaticVertex, false);
        CHECK(reused == fresh);
        delete reused;
    }

    TEST_FIXTURE(PoolFixture, Upload_WithoutStorage)
    {
        // A whole upload specifies the storage with the data and counts as a
        // recreation, not an update; a partial one makes empty storage first.
        const uint8_t bytes[64] = {};
        // Moves off frame 0, because a buffer that was never updated counts its age from there:
        // whole shows 2 for the missing update and 0 for its recreation in this frame.
        Advance(2);
        DataBufferGLES whole(*pool, 64, DataBufferGLES::kDynamicVertex, false);
        whole.Upload(0, 64, bytes);
        CHECK_EQUAL(1, driver.Count("glBufferData"));
        CHECK_EQUAL(0, driver.Count("glBufferSubData"));
        CHECK_EQUAL(2u, whole.GetUpdateAge());
        CHECK_EQUAL(0u, whole.GetRecreateAge());

        driver.ClearCalls();
        DataBufferGLES partial(*pool, 64, DataBufferGLES::kDynamicVertex, false);
        partial.Upload(16, 8, bytes);
        const std::vector<FakeCallGLES> specify = driver.Calls("glBufferData");
        CHECK_EQUAL(1u, unsigned(specify.size()));
        if (specify.size() == 1)
        {
            // Argument 1 is the size and 2 the data pointer: all 64 bytes are specified with null
            // data before the 8 bytes go in at offset 16.
            CHECK_EQUAL(64, specify[0].args[1]);
            CHECK_EQUAL(0, specify[0].args[2]);
        }
        CHECK_EQUAL(1, driver.Count("glBufferSubData"));
        CHECK_EQUAL(0u, partial.GetUpdateAge());
    }

    TEST_FIXTURE(PoolFixture, Unmap_RecordsAnUpdateUnlessTheMappingWasReadOnly)
    {
        struct Case
        {
            GLbitfield access;
            bool updates;
        };
        // The read-only case has to come first. The pool's frame goes on counting across the cases
        // and the age of a buffer without updates runs from frame 0, so only in the first round is
        // that age 1.
        const Case cases[] = {
            { GL_MAP_READ_BIT, false },
            { GL_MAP_WRITE_BIT, true },
            { GL_MAP_READ_BIT | GL_MAP_WRITE_BIT, true },
        };
        for (const Case& c : cases)
        {
            DataBufferGLES buffer(*pool, 32, DataBufferGLES::kComputeData, false);
            buffer.Map(0, 32, c.access);
            // Puts Unmap a frame later than Map; within one frame a recorded and a missing update
            // could both show age 0.
            pool->AdvanceFrame();
            buffer.Unmap();
            CHECK_EQUAL(c.updates ? 0u : 1u, buffer.GetUpdateAge());
        }
    }

    TEST_FIXTURE(PoolFixture, BufferTarget_FollowsUsageClassAndCaps)
    {
        struct Case
        {
            DataBufferGLES::BufferUsage usage;
            bool hasCopyBuffer;
            bool recreateOnUpdate;
            gl::BufferTarget target;
        };
        // With copy buffers available and no recreation on update, vertex and index buffers use
        // the copy target, which leaves the index binding of the current vertex array alone.
        // Otherwise they use the target of their class. kComputeData keeps the copy target even
        // with recreation on.
        const Case cases[] = {
            { DataBufferGLES::kStaticVertex, true, false, gl::kCopyWriteBuffer },
            { DataBufferGLES::kStreamVertex, false, false, gl::kArrayBuffer },
            { DataBufferGLES::kDynamicVertex, true, true, gl::kArrayBuffer },
            { DataBufferGLES::kStaticIndex, true, false, gl::kCopyWriteBuffer },
            { DataBufferGLES::kDynamicIndex, false, false, gl::kElementArrayBuffer },
            { DataBufferGLES::kStreamIndex, true, true, gl::kElementArrayBuffer },
            { DataBufferGLES::kComputeData, true, true, gl::kCopyWriteBuffer },
            { DataBufferGLES::kComputeCounters, false, true, gl::kArrayBuffer },
            { DataBufferGLES::kStaticCopyVertex, true, false, gl::kCopyWriteBuffer },
        };
        for (const Case& c : cases)
        {
            Caps().gles.hasCopyBuffer = c.hasCopyBuffer;
            Caps().gles.recreateBuffersOnUpdate = c.recreateOnUpdate;
            CHECK_EQUAL(int(c.target), int(translateToBufferTarget(c.usage)));
        }
        // 11 matches no usage and gives a marker value instead of a real target.
        CHECK_EQUAL(int(0xDEADDEAD), int(translateToBufferTarget(DataBufferGLES::BufferUsage(11))));
    }

    TEST_FIXTURE(PoolFixture, GLUsage_FollowsTheUsageTable_InvalidUsageIsReported)
    {
        // Indexed by the usage value, so the entries have to follow the order of the enum.
        const GLenum expected[] = { GL_STATIC_DRAW,  GL_DYNAMIC_DRAW, GL_STREAM_DRAW,  GL_STATIC_COPY,
                                    GL_STATIC_DRAW,  GL_DYNAMIC_DRAW, GL_STREAM_DRAW,  GL_STATIC_DRAW,
                                    GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW };
        for (int usage = 0; usage < DataBufferGLES::kBufferUsageCount; ++usage)
            CHECK_EQUAL(expected[usage], DataBufferGLES::mapBufferUsageToGLUsage(DataBufferGLES::BufferUsage(usage)));

        // Has to exist before AcquireBuffer, which logs the bad usage and falls back to
        // GL_DYNAMIC_DRAW.
        logtest::LogCapture log;
        DataBufferGLES* invalid = pool->AcquireBuffer(16, DataBufferGLES::BufferUsage(12), true);
        CHECK_EQUAL(GLenum(GL_DYNAMIC_DRAW), invalid->GetGLUsage());
        CHECK(log.Text().find("ERROR: Invalid DataBufferGLES usage: 12") != std::string::npos);
        // Back in the pool it can never be handed out: it is deleted instead.
        invalid->Release();
        driver.ClearCalls();
        Advance(4);
        CHECK_EQUAL(0u, unsigned(pool->GetTotalFreeSize()));
        CHECK_EQUAL(1, driver.Count("glDeleteBuffers"));
    }

    TEST_FIXTURE(PoolFixture, PresentedFrames_AdvanceTheSharedPoolOnlyUnderTheCoreRenderers)
    {
        struct Case
        {
            GfxDeviceRenderer renderer;
            uint32_t frames;
        };
        const Case cases[] = { { kGfxRendererOpenGLCore, 2 }, { kGfxRendererOpenGLES3x, 2 },
                               { kGfxRendererOpenGLES20, 2 }, { kGfxRendererOpenGL, 0 }, { kGfxRendererNull, 0 } };
        for (const Case& c : cases)
        {
            GfxDeviceRecording device(c.renderer, 9);
            ScopedGfxDeviceForTests scope(&device, &device);
            // The type of the installed device alone decides whether two presented frames move the
            // counter by 2 or leave it at 0.
            GfxDeviceAdvanceFrameGLES();
            GfxDeviceAdvanceFrameGLES();
            BufferManagerGLES* shared = GetBufferManagerGLES();
            CHECK(shared != nullptr && &shared->GetApi() == &api);
            CHECK(shared == GetBufferManagerGLES());
            CHECK_EQUAL(c.frames, shared->GetFrame());
            // Without this the shared pool would live on and carry its frame count into the next
            // case.
            ReleaseBufferManagerGLES();
        }
    }
}
