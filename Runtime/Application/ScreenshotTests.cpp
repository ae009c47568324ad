/*
 * Queues screenshots, runs UpdateCaptureScreenshot directly in place of a player loop frame, and
 * checks what comes out. The recording device hands back pixels that carry the capture's index,
 * column and row as red, green and blue, so a decoded file shows where each of its pixels came
 * from. ScreenshotFixture serves the plain, interleaved, failing and transmitted captures;
 * SuperSizedFixture adds cameras and textures and notes the state they have while a tile renders.
 * The pending request outlives a test, so a test that queues one also runs the update that
 * consumes it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Application/PlayerLoopTestSupport.h"
#include "Runtime/Application/Screenshot.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Network/PlayerCommunicator/GeneralConnection.h"
#include "Runtime/Network/testing/LoopbackPlayerConnection.h"
#include "Runtime/Network/testing/TestHost.h"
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
    // The defaults describe a file that could not be opened: read is false, and hasAlpha is true
    // so that a check for an RGB file fails as well. Rows are held top-down, as in the file.
    struct DecodedPNG
    {
        bool read = false;
        int width = 0;
        int height = 0;
        bool hasAlpha = true;
        std::vector<uint8_t> rgb;

        // Three bytes a pixel, rows packed without padding: in a picture 100 wide, (7, 46) starts
        // at byte (46 * 100 + 7) * 3 = 13821. The position must lie inside the picture, nothing
        // checks it here.
        const uint8_t* Pixel(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
    };

    // Decodes through libpng's simplified interface in two steps: the header gives size and stored
    // format, then the pixels are read in the format asked for. A file whose header cannot be read
    // gives the default result.
    DecodedPNG ReadPNG(const std::string& path)
    {
        DecodedPNG result;
        png_image image;
        // libpng requires the structure zeroed and its version set before the first call.
        memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
            return result;
        // Must come before the next line: until then format tells what the file holds, afterwards
        // it is what the decoder is asked to produce.
        result.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
        image.format = PNG_FORMAT_RGB;
        result.width = int(image.width);
        result.height = int(image.height);
        // The size follows from the format set above, so the buffer can only be sized after it.
        // The stride of 0 passed below means tightly packed rows, which Pixel relies on.
        result.rgb.resize(PNG_IMAGE_SIZE(image));
        result.read = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
        return result;
    }

    // The width and height differ, so a capture that swapped them would show in the file's size.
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

namespace screenshottest
{
    // A camera's render during a capture, with the state the capture set.
    struct TileRender
    {
        std::string camera;
        Matrix4x4f projection;
        // Copied while the camera renders, since the capture puts the textures' own values back
        // before a test can look.
        float mippedBias, plainBias;
        int minAniso, maxAniso;
    };

    // Cameras in a render manager of the fixture's own (their renders
    // recorded, nothing drawn) over the render-texture test device, a
    // 100 x 50 screen, two textures and the anisotropy limits put back.
    struct SuperSizedFixture : RenderTextureDeviceScope, cameratest::CameraScope, TestFixtureBase
    {
        // The starting values are picked to be told apart later: limits of 1 and 9 differ from the
        // capture's 16, and the biases are neither zero nor equal, so resetting them to a default
        // would not pass for restoring them.
        SuperSizedFixture()
        {
            screen.width = 100;
            screen.height = 50;
            TextureSettings::GetAnisoLimits(savedMinAniso, savedMaxAniso);
            TextureSettings::SetAnisoLimits(1, 9);
            mipped = NewTexture(true, 0.25F);
            plain = NewTexture(false, 0.5F);
            // Runs inside each camera's render, the moment at which the shifted projection, the
            // sharper bias and the raised limits are in force.
            cameratest::TheWorld().onRender = [this](Camera& camera) {
                int minAniso = 0, maxAniso = 0;
                TextureSettings::GetAnisoLimits(minAniso, maxAniso);
                renders.push_back({camera.GetName(), camera.GetProjectionMatrix(), mipped->GetSettings().m_MipBias,
                                   plain->GetSettings().m_MipBias, minAniso, maxAniso});
            };
        }
        // The anisotropy limits are static state shared with other tests, so the values saved at
        // construction go back. Game objects are looked up by ID, which skips those already
        // destroyed.
        ~SuperSizedFixture() override
        {
            TextureSettings::SetAnisoLimits(savedMinAniso, savedMaxAniso);
            for (int instanceID : gameObjects)
                if (Object* gameObject = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(gameObject);
        }

        Texture2D* NewTexture(bool mipMaps, float mipBias)
        {
            Texture2D* texture = NewTestObject<Texture2D>(true);
            texture->InitTexture(8, 8, kTexFormatRGBA32, mipMaps ? Texture2D::kMipMapFlag : 0);
            texture->GetSettings().m_MipBias = mipBias;
            return texture;
        }

        Camera* NewCamera(const char* name, float depth)
        {
            return cameratest::NewActiveCamera(*this, name, depth, gameObjects);
        }

        // Compares bit for bit, without tolerance: a projection recomputed with a slight rounding
        // difference counts as changed.
        static bool Same(const Matrix4x4f& a, const Matrix4x4f& b) { return memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0; }

        // The renders of one camera, in tile order.
        std::vector<TileRender> RendersOf(const std::string& camera) const
        {
            // Keeps the recorded order, so with one render per tile the index in the result is the
            // tile's number.
            std::vector<TileRender> found;
            for (const TileRender& render : renders)
                if (render.camera == camera)
                    found.push_back(render);
            return found;
        }

        ScopedPlayerLoopCallbacks callbacks;
        logtest::TemporaryFolder folder;
        std::vector<int> gameObjects;
        std::vector<TileRender> renders;
        Texture2D* mipped = nullptr;
        Texture2D* plain = nullptr;
        int savedMinAniso = 1, savedMaxAniso = 16;
    };
}

SUITE(ScreenshotTests)
{
    using screenshottest::SuperSizedFixture;

    // Negative factors become 0 and those above 16 become 16, so -3 gives 0 and 17 gives 16. Each
    // call replaces the request before it, which is why the loop needs no capture in between.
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
        // A refused capture still consumes the request, and it leaves no shot.png behind in the
        // working directory.
        device.canCapture = false;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to capture screen shot");
        UpdateCaptureScreenshot();
    }

    // Factors 0, 1 and -3 all take the plain path: a single capture at the screen's 100 x 50.
    TEST_FIXTURE(ScreenshotFixture, PlainCapture_WritesAnRGBFileOfScreenSize)
    {
        const int factors[] = {0, 1, -3};
        for (int factor : factors)
        {
            // Emptied on each pass so the count below belongs to this factor alone.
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
            // Row 46 from the top of 50 is row 49 - 46 = 3 from the bottom; the file's first row
            // is therefore the device's row 49.
            CHECK_EQUAL(3, int(png.Pixel(7, 46)[2]));
            CHECK_EQUAL(49, int(png.Pixel(0, 0)[2]));
        }
    }

    TEST_FIXTURE(ScreenshotFixture, SuperSizedCapture_InterleavesTheTilesAndRunsTheOverlaySlotsForEach)
    {
        gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera = &RecordSlot<15>;
        gPlayerLoopCallbacks.WillRenderCanvases = &RecordSlot<16>;
        gPlayerLoopCallbacks.CanvasmanagerEmitScreenSpaceCameraGeometry = &RecordSlot<12>;
        gPlayerLoopCallbacks.IMGUIRenderOverlays = &RecordDisplaySlot<43>;
        gPlayerLoopCallbacks.CanvasManagerRenderOverlays = &RecordDisplaySlot<13>;
        // Turned on beforehand so that the check at the end can tell whether the capture left the
        // state as it found it.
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
        // Traced for (84, 33): 84 = 42 * 2 + 0 and 33 = 16 * 2 + 1, so the column offset is 0 and
        // the row offset 1, which makes tile 1 * 2 + 0 = 2, pixel (42, 16). It is read from the
        // file's row 99 - 33 = 66.
        for (const Case& test : cases)
        {
            const uint8_t* pixel = png.Pixel(test.x, 99 - test.y);
            CHECK_EQUAL(test.tile, int(pixel[0]));
            CHECK_EQUAL(test.column, int(pixel[1]));
            CHECK_EQUAL(test.row, int(pixel[2]));
        }
        // The five slots in the order one tile runs them. The whole sequence is compared, so a
        // slot that ran once for the frame, or in another order, fails the test.
        const std::vector<int> perTile = {15, 16, 12, 43, 13};
        std::vector<int> expected;
        for (int tile = 0; tile < 4; ++tile)
            expected.insert(expected.end(), perTile.begin(), perTile.end());
        CHECK(expected == Slots());
        CHECK(device.GetSRGBWrite());
    }

    // Covers three kinds of projection: perspective and orthographic ones the camera computes
    // itself, and one a script has set. They need different shifts and different ways of being put
    // back.
    TEST_FIXTURE(SuperSizedFixture, SuperSizedCapture_ShiftsEveryCameraPerTile_SharpensTextures_ThenPutsThemBack)
    {
        Camera* perspective = NewCamera("perspective", 0.0F);
        Camera* orthographic = NewCamera("orthographic", 1.0F);
        Camera* custom = NewCamera("custom", 2.0F);
        REQUIRE CHECK(perspective != nullptr && orthographic != nullptr && custom != nullptr);
        orthographic->SetOrthographic(true);
        // Half the screen's width: its pixels are twice as wide in clip space.
        const Rectf rightHalf(0.5F, 0.0F, 0.5F, 1.0F);
        orthographic->SetNormalizedViewportRect(rightHalf);
        Matrix4x4f scriptProjection = perspective->GetProjectionMatrix();
        // Makes the script's matrix differ from the one the camera would compute, so falling back
        // to the computed one would be noticed.
        scriptProjection.m_Data[0] *= 2.0F;
        custom->SetProjectionMatrix(scriptProjection);
        // Taken before the capture, as the reference for both the shifts and the restored state.
        const Matrix4x4f perspectiveProjection = perspective->GetProjectionMatrix();
        const Matrix4x4f orthographicProjection = orthographic->GetProjectionMatrix();

        QueueScreenshot(AppendPathName(folder.Path(), "super.png"), 2);
        UpdateCaptureScreenshot();

        // Tile (x, y) of 2 moves the picture by (x / 2 - 0.5, y / 2 - 0.5) pixels.
        const float shifts[4][2] = {{-0.5F, -0.5F}, {0.0F, -0.5F}, {-0.5F, 0.0F}, {0.0F, 0.0F}};
        const std::vector<screenshottest::TileRender> shot[3] = {RendersOf("perspective"), RendersOf("orthographic"),
                                                                 RendersOf("custom")};
        for (const std::vector<screenshottest::TileRender>& renders : shot)
            REQUIRE CHECK_EQUAL(4u, renders.size());
        for (int tile = 0; tile < 4; ++tile)
        {
            const float dx = shifts[tile][0], dy = shifts[tile][1];
            const Matrix4x4f& p = shot[0][tile].projection;
            // Clip space is 2 units wide, so a pixel is 2 / 100 = 1 / 50 across and 2 / 50 = 1 /
            // 25 up. Element 8 is multiplied by view z, which the division by w = -z turns into a
            // constant offset at every depth; half a pixel is 0.01 here.
            CHECK_CLOSE(perspectiveProjection.m_Data[8] + dx / 50.0F, p.m_Data[8], 1e-6F);
            CHECK_CLOSE(perspectiveProjection.m_Data[9] + dy / 25.0F, p.m_Data[9], 1e-6F);
            CHECK_EQUAL(perspectiveProjection.m_Data[12], p.m_Data[12]);
            const Matrix4x4f& o = shot[1][tile].projection;
            // An orthographic projection has no division by depth, so the shift goes into the
            // translation, with the opposite sign. The viewport is 50 pixels wide, so a pixel is 2
            // / 50 = 1 / 25 both ways.
            CHECK_CLOSE(orthographicProjection.m_Data[12] - dx / 25.0F, o.m_Data[12], 1e-6F);
            CHECK_CLOSE(orthographicProjection.m_Data[13] - dy / 25.0F, o.m_Data[13], 1e-6F);
            CHECK_EQUAL(orthographicProjection.m_Data[8], o.m_Data[8]);
            // A projection a script set is shifted from itself.
            const Matrix4x4f& c = shot[2][tile].projection;
            // The doubled scale is still there, so the shift was added to the script's matrix and
            // not to a freshly computed one.
            CHECK_EQUAL(scriptProjection.m_Data[0], c.m_Data[0]);
            CHECK_CLOSE(scriptProjection.m_Data[8] + dx / 50.0F, c.m_Data[8], 1e-6F);
            // A mip-mapped 2-D texture samples -1 - log2(2) levels finer;
            // every texture takes the capture's 16x anisotropy.
            CHECK_EQUAL(0.25F - 2.0F, shot[0][tile].mippedBias);
            CHECK_EQUAL(0.5F, shot[0][tile].plainBias);
            CHECK_EQUAL(16, shot[0][tile].minAniso);
            CHECK_EQUAL(16, shot[0][tile].maxAniso);
        }
        // The device was given the sharper settings.
        const std::string sharpened = "SetTextureParams(tex" + std::to_string(mipped->GetTextureID().m_ID) + ", 2, 1, 0, 16, -1.75, true";
        bool given = false;
        for (const std::string& line : device.GetLines())
            given |= line.rfind(sharpened, 0) == 0;
        CHECK(given);

        // Afterwards every camera has its viewport and its projection back,
        // the textures their biases, the limits their values.
        CHECK(perspective->IsProjectionImplicit());
        CHECK(Same(perspectiveProjection, perspective->GetProjectionMatrix()));
        CHECK(orthographic->IsProjectionImplicit());
        CHECK(Same(orthographicProjection, orthographic->GetProjectionMatrix()));
        CHECK(orthographic->GetNormalizedViewportRect() == rightHalf);
        CHECK(!custom->IsProjectionImplicit());
        CHECK(Same(scriptProjection, custom->GetProjectionMatrix()));
        CHECK_EQUAL(0.25F, mipped->GetSettings().m_MipBias);
        CHECK_EQUAL(0.5F, plain->GetSettings().m_MipBias);
        int minAniso = 0, maxAniso = 0;
        TextureSettings::GetAnisoLimits(minAniso, maxAniso);
        // The fixture's 1 and 9, not the 16 that was in force during the tiles.
        CHECK_EQUAL(1, minAniso);
        CHECK_EQUAL(9, maxAniso);
    }

    TEST_FIXTURE(ScreenshotFixture, TwoRequestsInAFrame_WriteOnlyTheSecond)
    {
        QueueScreenshot(PathOf("first.png"), 1);
        QueueScreenshot(PathOf("second.png"), 1);
        UpdateCaptureScreenshot();
        CHECK(!IsFileCreated(PathOf("first.png")));
        CHECK(IsFileCreated(PathOf("second.png")));
        // One capture shows that the first request was dropped when the second arrived, not
        // carried out and then lost.
        CHECK_EQUAL(1u, device.captures.size());
    }

    // Takes the failures in turn: the device refuses the read, the file cannot be opened, the
    // write runs out of space, and the size cannot be counted. Each logs its error, and the next
    // request starts afresh.
    TEST_FIXTURE(ScreenshotFixture, Failures_ConsumeTheRequestWithTheirMessage)
    {
        device.canCapture = false;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to capture screen shot");
        QueueScreenshot(PathOf("unread.png"), 1);
        UpdateCaptureScreenshot();
        CHECK(!IsScreenshotQueued());
        CHECK(!IsFileCreated(PathOf("unread.png")));

        // The file that could not be written is named with the system's cause,
        // also where only closing it meets a full disk.
        device.canCapture = true;
        const std::string missing = PathOf("missing-folder/shot.png");
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        ("Failed to store screen shot '" + missing + "': No such file or directory").c_str());
        QueueScreenshot(missing, 1);
        UpdateCaptureScreenshot();
        CHECK(!IsScreenshotQueued());
        // This device exists on Linux but not on every platform. It opens normally and reports a
        // full disk once data reaches it, so it exercises the failure after a successful open.
        if (IsFileCreated("/dev/full"))
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to store screen shot '/dev/full': No space left on device");
            QueueScreenshot("/dev/full", 1);
            UpdateCaptureScreenshot();
        }

        // A size whose bytes do not fit 64 bits is refused before anything is allocated.
        screen.width = 1 << 30;
        screen.height = 1 << 30;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to capture screen shot");
        QueueScreenshot(PathOf("huge.png"), 16);
        UpdateCaptureScreenshot();
        CHECK(!IsScreenshotQueued());
        // The refused read is counted as well: it, the missing folder and, where present,
        // /dev/full make 3 or 2. The huge request adds none, so it was turned down before the
        // device was asked.
        CHECK_EQUAL(IsFileCreated("/dev/full") ? 3u : 2u, device.captures.size());
    }

    // A development game's screenshot reaches the connected host as the file
    // the player writes, under its path, before it is written.
    TEST_FIXTURE(ScreenshotFixture, Capture_SendsTheWrittenFileToTheConnectedHost)
    {
        // The connection is a single shared instance, so the current one is closed before a
        // listening one can be set up.
        PlayerConnection::Cleanup();
        testhost::DevelopmentDataFolder data("listen 42 0 0");
        PlayerConnection::Initialize(data.Path(), false);
        REQUIRE CHECK(PlayerConnection::IsInitialized());
        PlayerConnection& connection = PlayerConnection::Get();
        testhost::TcpPeer host;
        REQUIRE CHECK(host.Connect(connection.GetListenPort()));
        // The host's connect can succeed before the player has taken the connection in, which
        // happens while polling. Capturing before the count reaches 1 could leave no one to send
        // to.
        REQUIRE CHECK(testhost::PollUntil([] { PlayerConnection::Poll(); }, [&] { return connection.GetConnectionCount() == 1; }));

        const std::string path = PathOf("sent.png");
        QueueScreenshot(path, 1);
        UpdateCaptureScreenshot();
        PlayerConnection::Poll();
        std::string written;
        // The expected message is built from the bytes on disk, so the transmitted image must
        // match the file exactly, path included.
        REQUIRE CHECK(ReadStringFromFile(&written, path));
        const std::string expected = MakeFileTransferRecord(path, written.data(), unsigned(written.size()), nullptr, 0);
        bool sawFile = false;
        testhost::Message message;
        // Other messages may arrive first and are skipped; the loop ends at the matching one or
        // when nothing more is received.
        while (!sawFile && host.ReceiveMessage(message))
            sawFile = message.id == GeneralConnection::kFileTransferMessage &&
                      std::string(message.payload.begin(), message.payload.end()) == expected;
        CHECK(sawFile);
        PlayerConnection::Cleanup();
        // Gives later tests the loopback connection in place of the one closed above.
        testhost::UseLoopbackPlayerConnection();
    }

    TEST(SuperSizedBytes_AreCountedIn64Bits)
    {
        uint64_t bytes = 0;
        // 1920 x 16 x 1080 x 16 x 4 passes 2^31.
        CHECK(ComputeSuperSizedImageBytes(1920, 1080, 16, bytes));
        CHECK_EQUAL(uint64_t(2123366400u), bytes);
        CHECK(ComputeSuperSizedImageBytes(65535, 65535, 16, bytes));
        // The leading cast makes the whole product 64 bits wide. Each side is 65535 * 16 =
        // 1048560, so the total is just under 2^42 and would not fit 32 bits.
        CHECK_EQUAL(uint64_t(65535) * 16 * 65535 * 16 * 4, bytes);
        // 2^34 * 2^34 * 4 = 2^70 cannot be represented, so the result is false and the byte count
        // is not looked at.
        CHECK(!ComputeSuperSizedImageBytes(1 << 30, 1 << 30, 16, bytes));
    }
}
