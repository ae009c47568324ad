#include <UnitTest++/UnitTest++.h>
#include "Runtime/Application/PlayerLoopTestSupport.h"
#include "Runtime/Application/Screenshot.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include <cstring>
#include <png.h>
#include <vector>

using namespace playerlooptest;

namespace
{
    struct DecodedPNG
    {
        bool read = false;
        int width = 0;
        int height = 0;
        bool hasAlpha = true;
        std::vector<uint8_t> rgb;

        const uint8_t* Pixel(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
    };

    DecodedPNG ReadPNG(const std::string& path)
    {
        DecodedPNG result;
        png_image image;
        memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
            return result;
        result.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
        image.format = PNG_FORMAT_RGB;
        result.width = int(image.width);
        result.height = int(image.height);
        result.rgb.resize(PNG_IMAGE_SIZE(image));
        result.read = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
        return result;
    }

    struct ScreenshotFixture
    {
        ScreenshotFixture()
        {
            screen.width = 100;
            screen.height = 50;
        }

        std::string PathOf(const char* name) { return AppendPathName(folder.Path(), name); }

        ScopedPlayerLoopCallbacks callbacks;
        RecordingGfxDevice device;
        RecordingScreenManager screen;
        logtest::TemporaryFolder folder;
    };
}

SUITE(ScreenshotTests)
{
    TEST_FIXTURE(ScreenshotFixture, QueueScreenshot_ClampsTheFactorAndMakesThePathAbsolute)
    {
        const int factors[][2] = {{0, 0}, {1, 1}, {-3, 0}, {2, 2}, {16, 16}, {17, 16}, {1000, 16}};
        for (const auto& factor : factors)
        {
            QueueScreenshot("shot.png", factor[0]);
            CHECK_EQUAL(factor[1], GetScreenshotSuperSize());
        }
        CHECK_EQUAL(PathToAbsolutePath("shot.png"), std::string(GetQueuedScreenshotPath()));

        // Consumed, so nothing stays queued for later tests.
        QueueScreenshot("shot.png", 1);
        device.canCapture = false;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to capture screen shot");
        UpdateCaptureScreenshot();
    }

    TEST_FIXTURE(ScreenshotFixture, PlainCapture_WritesAnRGBFileOfScreenSize)
    {
        const int factors[] = {0, 1, -3};
        for (int factor : factors)
        {
            device.captures.clear();
            QueueScreenshot(PathOf("plain.png"), factor);
            UpdateCaptureScreenshot();
            CHECK(!IsScreenshotQueued());
            CHECK_EQUAL(1u, device.captures.size());
            const DecodedPNG png = ReadPNG(PathOf("plain.png"));
            CHECK(png.read);
            CHECK(!png.hasAlpha);
            CHECK_EQUAL(100, png.width);
            CHECK_EQUAL(50, png.height);
            // The device's rows run bottom-up, the file's top-down.
            CHECK_EQUAL(7, int(png.Pixel(7, 46)[1]));
            CHECK_EQUAL(3, int(png.Pixel(7, 46)[2]));
            CHECK_EQUAL(49, int(png.Pixel(0, 0)[2]));
        }
    }

    TEST_FIXTURE(ScreenshotFixture, SuperSizedCapture_InterleavesOneTilePerSubPixelOffset)
    {
        gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera = &RecordSlot<15>;
        gPlayerLoopCallbacks.WillRenderCanvases = &RecordSlot<16>;
        gPlayerLoopCallbacks.CanvasmanagerEmitScreenSpaceCameraGeometry = &RecordSlot<12>;
        gPlayerLoopCallbacks.IMGUIRenderOverlays = &RecordDisplaySlot<43>;
        gPlayerLoopCallbacks.CanvasManagerRenderOverlays = &RecordDisplaySlot<13>;
        device.SetSRGBWrite(true);

        QueueScreenshot(PathOf("super.png"), 2);
        UpdateCaptureScreenshot();

        const DecodedPNG png = ReadPNG(PathOf("super.png"));
        CHECK(png.read);
        CHECK_EQUAL(200, png.width);
        CHECK_EQUAL(100, png.height);
        CHECK_EQUAL(4u, device.captures.size());
        // Tile n = row offset * 2 + column offset; result (c*2 + x, r*2 + y) is tile pixel (c, r),
        // counted from the bottom: the file's row 99 - y.
        struct Case
        {
            int x, y, tile, column, row;
        } cases[] = {{0, 0, 0, 0, 0}, {1, 0, 1, 0, 0}, {0, 1, 2, 0, 0}, {1, 1, 3, 0, 0}, {199, 99, 3, 99, 49}, {84, 33, 2, 42, 16}};
        for (const Case& test : cases)
        {
            const uint8_t* pixel = png.Pixel(test.x, 99 - test.y);
            CHECK_EQUAL(test.tile, int(pixel[0]));
            CHECK_EQUAL(test.column, int(pixel[1]));
            CHECK_EQUAL(test.row, int(pixel[2]));
        }
        const std::vector<int> perTile = {15, 16, 12, 43, 13};
        std::vector<int> expected;
        for (int tile = 0; tile < 4; ++tile)
            expected.insert(expected.end(), perTile.begin(), perTile.end());
        CHECK(expected == Slots());
        CHECK(device.GetSRGBWrite());
    }

    TEST_FIXTURE(ScreenshotFixture, TwoRequestsInAFrame_WriteOnlyTheSecond)
    {
        QueueScreenshot(PathOf("first.png"), 1);
        QueueScreenshot(PathOf("second.png"), 1);
        UpdateCaptureScreenshot();
        CHECK(!IsFileCreated(PathOf("first.png")));
        CHECK(IsFileCreated(PathOf("second.png")));
        CHECK_EQUAL(1u, device.captures.size());
    }

    TEST_FIXTURE(ScreenshotFixture, Failures_ConsumeTheRequestWithTheirMessage)
    {
        device.canCapture = false;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to capture screen shot");
        QueueScreenshot(PathOf("unread.png"), 1);
        UpdateCaptureScreenshot();
        CHECK(!IsScreenshotQueued());
        CHECK(!IsFileCreated(PathOf("unread.png")));

        device.canCapture = true;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to store screen shot");
        QueueScreenshot(PathOf("missing-folder/shot.png"), 1);
        UpdateCaptureScreenshot();
        CHECK(!IsScreenshotQueued());

        // A size whose bytes do not fit 64 bits is refused before anything is allocated.
        screen.width = 1 << 30;
        screen.height = 1 << 30;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to capture screen shot");
        QueueScreenshot(PathOf("huge.png"), 16);
        UpdateCaptureScreenshot();
        CHECK(!IsScreenshotQueued());
        CHECK_EQUAL(2u, device.captures.size());
    }

    TEST(SuperSizedBytes_AreCountedIn64Bits)
    {
        uint64_t bytes = 0;
        // 1920 x 16 x 1080 x 16 x 4 passes 2^31.
        CHECK(ComputeSuperSizedImageBytes(1920, 1080, 16, bytes));
        CHECK_EQUAL(uint64_t(2123366400u), bytes);
        CHECK(ComputeSuperSizedImageBytes(65535, 65535, 16, bytes));
        CHECK_EQUAL(uint64_t(65535) * 16 * 65535 * 16 * 4, bytes);
        CHECK(!ComputeSuperSizedImageBytes(1 << 30, 1 << 30, 16, bytes));
    }
}
