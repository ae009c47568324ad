/*
 * Checks the slot table on its own and then its binding against a fake driver that records GL
 * calls. The first two tests need no device, while the last uses the compute fixture and a
 * recording device so that the buffer table behaves as on the core renderer.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/RandomWriteTargetsGLES.h"
#include "Runtime/GfxDevice/opengles/testing/ComputeFakeFixtureGLES.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include <string>

SUITE(RandomWriteTargetsGLES)
{
    TEST(IndexOutsideTheEightSlots_IsReportedAndChangesNothing)
    {
        RandomWriteTargetsGLES targets;
        targets.SetTexture(1, TextureID(5));
        // Covers the first index past the end, a negative one and one far outside.
        const int indices[] = { 8, -1, 100 };
        for (int index : indices)
        {
            logtest::LogCapture capture;
            targets.SetTexture(index, TextureID(6));
            targets.SetBuffer(index, ComputeBufferID(6));
            // One warning from each of the two setters.
            CHECK_EQUAL(2u, unsigned(capture.Count()));
            CHECK(capture.Text().find("Random write target index out of bounds") != std::string::npos);
        }
        // Slot 1, set beforehand, must survive, and the rejected indices must not have raised the
        // highest slot.
        CHECK_EQUAL(1, targets.GetHighestSlot());
        for (int slot = 0; slot < RandomWriteTargetsGLES::kSlotCount; ++slot)
        {
            CHECK_EQUAL(slot == 1 ? 5u : 0u, targets.GetTexture(slot).m_ID);
            CHECK_EQUAL(0u, targets.GetBuffer(slot).m_ID);
        }
    }

    TEST(ASlotHoldsAnImageOrABuffer_ClearingEmptiesAll)
    {
        RandomWriteTargetsGLES targets;
        CHECK(!targets.HasActive());
        targets.SetTexture(2, TextureID(5));
        // Setting a buffer on an occupied slot has to drop the image, and the reverse is checked
        // just below.
        targets.SetBuffer(2, ComputeBufferID(9));
        CHECK_EQUAL(0u, targets.GetTexture(2).m_ID);
        CHECK_EQUAL(9u, targets.GetBuffer(2).m_ID);
        targets.SetTexture(2, TextureID(7));
        CHECK_EQUAL(7u, targets.GetTexture(2).m_ID);
        CHECK_EQUAL(0u, targets.GetBuffer(2).m_ID);

        targets.SetBuffer(0, ComputeBufferID(3));
        // Filling slot 0 after slot 2 must not lower the mark.
        CHECK_EQUAL(2, targets.GetHighestSlot());
        CHECK(targets.HasActive());
        targets.Clear();
        CHECK(!targets.HasActive());
        CHECK_EQUAL(-1, targets.GetHighestSlot());
        CHECK_EQUAL(0u, targets.GetTexture(2).m_ID);
        CHECK_EQUAL(0u, targets.GetBuffer(0).m_ID);
    }

    TEST_FIXTURE(ComputeFakeFixtureGLES, BindForDraw_BindsImagesAndBuffersWithTheProgramsCounters)
    {
        // Texture ID 4 maps to GL name 60, the value expected in the recorded image binding.
        host->textures[4] = { 60, kTexDim2D, 0, 0 };
        buffers->Create(ComputeBufferID(8), 4, 4, 0);
        RandomWriteTargetsGLES targets;
        targets.SetTexture(1, TextureID(4));
        targets.SetBuffer(3, ComputeBufferID(8));
        // The core family's buffer table is indexed by binding.
        GfxDeviceRecording device(kGfxRendererOpenGLCore, 13);
        ScopedGfxDeviceForTests scope(&device, &device);
        GpuProgramParameters params;
        params.AddBufferParam(3, "_Out", nullptr, 2, 8);
        // Entering binding 3 makes the table four long, so slot 3 finds its counter at index 3:
        // binding 2, offset 8.
        REQUIRE CHECK_EQUAL(4u, unsigned(params.GetBufferParams().size()));
        // Creating the buffer may have issued calls of its own; only those of BindForDraw should
        // be counted.
        driver.ClearCalls();

        targets.BindForDraw(api, *host, *buffers, &params);
        const std::vector<FakeCallGLES> images = driver.Calls("glBindImageTexture");
        REQUIRE CHECK_EQUAL(1u, unsigned(images.size()));
        CHECK_EQUAL(1, images[0].args[0]);
        CHECK_EQUAL(60, images[0].args[1]);
        ComputeBufferGLES* buffer = buffers->Find(ComputeBufferID(8));
        // The bind must stamp the buffer as written by the draw that is about to come.
        CHECK_EQUAL(unsigned(host->counter + 1), unsigned(buffer->writeStamp));
        CHECK_EQUAL(2, buffer->counterBinding);
        CHECK_EQUAL(8, buffer->counterOffset);
        // Random-write counters start from zero at each draw.
        const std::vector<FakeCallGLES> clears = driver.Calls("glClearBufferSubData");
        REQUIRE CHECK(!clears.empty());
        // Argument 2 of glClearBufferSubData is the byte offset, which must be the counter's
        // offset.
        CHECK_EQUAL(8, clears.back().args[2]);

        // Without compute support the same filled slots must lead to no GL call at all.
        Caps().supportsComputeShaders = false;
        driver.ClearCalls();
        targets.BindForDraw(api, *host, *buffers, &params);
        CHECK(driver.calls.empty());
    }
}
