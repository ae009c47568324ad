/*
 * Checks how DrawUtil picks sub-meshes, issues procedural draws and packs vertex colours. The draw
 * tests run on a recording device and read its call counts and frame statistics, so they need no
 * rendered image. Their fixture opens the statistics frame before a test and puts the global
 * capability flags back afterwards, because those flags outlive the test that changes them.
 */
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/DrawUtilTestSuite.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <limits>
#include <cstring>

namespace
{
    struct ProceduralFixture
    {
        ProceduralFixture()
            : scope(&device), savedInstancing(GetGraphicsCaps().supportsInstancing),
              savedCompute(GetGraphicsCaps().supportsComputeShaders)
        {
            device.GetFrameStats().BeginFrameStats();
        }
        ~ProceduralFixture()
        {
            // Closes the frame that the constructor opened, while the device still exists.
            device.GetFrameStats().EndClientFrameStats();
            GetGraphicsCaps().supportsInstancing = savedInstancing;
            GetGraphicsCaps().supportsComputeShaders = savedCompute;
        }
        void SetCaps(bool instancing, bool compute)
        {
            GetGraphicsCaps().supportsInstancing = instancing;
            GetGraphicsCaps().supportsComputeShaders = compute;
        }
        // The device must be declared before the scope: members are built in this order and
        // destroyed in reverse, so the scope gets a finished device and ends before it.
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope;
        bool savedInstancing;
        bool savedCompute;
    };
}

namespace SuiteDrawUtilTests
{
    TEST(ClampSubMeshIndex_PicksTheLastForLargeOrNegativeIndices)
    {
        // Each row holds index, sub-mesh count and expected index. A count of 0 must give 0, not
        // the wrapped result of 0 - 1.
        const int cases[][3] = {{0, 3, 0}, {2, 3, 2}, {7, 3, 2}, {-2, 3, 2}, {-1, 3, 2}, {5, 0, 0}, {-1, 0, 0}};
        for (const auto& c : cases)
            CHECK_EQUAL(uint32_t(c[2]), DrawUtil::ClampSubMeshIndex(c[0], uint32_t(c[1])));
    }

    TEST_FIXTURE(ProceduralFixture, DrawProcedural_CountsTheDrawAndRefusesInstancesWithoutInstancing)
    {
        SetCaps(false, false);
        DrawUtil::DrawProcedural(kPrimitiveTriangles, 6, 1);
        CHECK_EQUAL(1u, device.CountOf("DrawNullGeometry"));
        // This is a reference, so the later check of verts sees what the following draws add.
        const GfxDeviceStats::DrawStats& stats = device.GetFrameStats().GetDrawStats();
        CHECK_EQUAL(1u, stats.batches);
        CHECK_EQUAL(1u, stats.calls);
        CHECK_EQUAL(6u, stats.tris);
        CHECK_EQUAL(6u, stats.verts);

        // The expected error is announced before the draw that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Can't do instanced Graphics.DrawProcedural");
        DrawUtil::DrawProcedural(kPrimitiveTriangles, 6, 2);
        CHECK_EQUAL(1u, device.CountOf("DrawNullGeometry"));

        SetCaps(true, false);
        DrawUtil::DrawProcedural(kPrimitiveTriangles, 6, 3);
        CHECK_EQUAL(2u, device.CountOf("DrawNullGeometry"));
        // 6 vertices from the first draw plus 6 x 3 instances give 24; the refused draw added
        // nothing.
        CHECK_EQUAL(24u, stats.verts);
    }

    TEST_FIXTURE(ProceduralFixture, DrawProceduralIndirect_NeedsInstancingComputeAndABuffer)
    {
        SetCaps(true, false);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Can't do indirect Graphics.DrawProcedural");
        DrawUtil::DrawProceduralIndirect(kPrimitiveTriangles, ComputeBufferID(5), 0);
        SetCaps(true, true);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Graphics.DrawProcedural with invalid buffer");
        DrawUtil::DrawProceduralIndirect(kPrimitiveTriangles, ComputeBufferID(0), 0);
        CHECK_EQUAL(0u, device.CountOf("DrawNullGeometryIndirect"));
        // With both capabilities and a non-zero buffer the draw goes through, and it is the single
        // one of the three attempts that counts as a call.
        DrawUtil::DrawProceduralIndirect(kPrimitiveTriangles, ComputeBufferID(5), 16);
        CHECK_EQUAL(1u, device.CountOf("DrawNullGeometryIndirect"));
        CHECK_EQUAL(1u, device.GetFrameStats().GetDrawStats().calls);
    }

    TEST(PackVertexColor_ClampsRoundsAndOrdersByTheCapability)
    {
        // 1.5 clamps to 255, -0.2 to 0, and 0.5 x 255 = 127.5 rounds up to 128.
        const ColorRGBAf color(1.5f, -0.2f, 0.5f, 1.0f);
        const uint8_t rgba[4] = {255, 0, 128, 255};
        // The other order swaps the first and third bytes; green and alpha stay in place.
        const uint8_t bgra[4] = {128, 0, 255, 255};
        uint32_t packed = DrawUtil::PackVertexColor(color, false);
        CHECK_ARRAY_EQUAL(rgba, reinterpret_cast<const uint8_t*>(&packed), 4);
        packed = DrawUtil::PackVertexColor(color, true);
        CHECK_ARRAY_EQUAL(bgra, reinterpret_cast<const uint8_t*>(&packed), 4);
        packed = DrawUtil::PackVertexColor(ColorRGBAf(0.2f, 0.0f, 1.0f, 0.0f), false);
        const uint8_t rounded[4] = {51, 0, 255, 0};
        CHECK_ARRAY_EQUAL(rounded, reinterpret_cast<const uint8_t*>(&packed), 4);
        // NaN has no byte value; it reads as nothing.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        packed = DrawUtil::PackVertexColor(ColorRGBAf(nan, 1.0f, nan, nan), false);
        const uint8_t notNumbers[4] = {0, 255, 0, 0};
        CHECK_ARRAY_EQUAL(notNumbers, reinterpret_cast<const uint8_t*>(&packed), 4);
    }
}
