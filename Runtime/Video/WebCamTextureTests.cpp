/*
 * Tests the webcam texture, the choice of capture size and frame rate, and the registry of virtual
 * devices, without real hardware. A fake capture backend lists devices, records what each session
 * was told and delivers frames on demand. The frame tests follow a fixed order: deliver, wait for
 * the capture queue, run the video texture update, then look at the buffer. Without the wait, the
 * update could run before the frame was copied.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/VideoCapture/testing/FakeVideoCapture.h"
#include "Runtime/Video/VideoTestFixture.h"
#include "Runtime/Video/WebCamCaptureController.h"
#include "Runtime/Video/WebCamTexture.h"
#include <string>

using videotest::VideoFixture;

namespace
{
    struct WebCamFixture : VideoFixture
    {
        // Sets the fields directly, as the script binding does, but leaves the name as given: an
        // empty one is not replaced by the default device.
        WebCamTexture& NewWebCam(const std::string& device, int width = 0, float fps = 0.0F)
        {
            WebCamTexture* texture = NewTestObject<WebCamTexture>(true);
            texture->m_DeviceName = device;
            texture->m_RequestedWidth = width;
            texture->m_RequestedFPS = fps;
            return *texture;
        }

        // Declared before the reference below, because members are initialised in order and fake
        // refers into capture.
        ScopedFakeVideoCapture capture;
        FakeVideoCapture& fake = capture.fake;
    };

    // Packs an opaque pixel with blue in the lowest byte: Bgra(10, 1, 200) is 0xFFC8010A, stored
    // as 0A 01 C8 FF on a little-endian machine.
    std::uint32_t Bgra(int b, int g, int r) { return std::uint32_t(b) | std::uint32_t(g) << 8 | std::uint32_t(r) << 16 | 0xFF000000u; }
}

SUITE(WebCamTextureTests)
{
    // The last device is really called "N 1", but the second "N" has already taken that name, so
    // it becomes "N 1 1". Suffixes therefore depend on the order of the devices.
    TEST_FIXTURE(WebCamFixture, DeviceNames_RepeatsGetANumber_FrontFlagKept)
    {
        fake.AddDevice("N", false);
        fake.AddDevice("N", true);
        fake.AddDevice("Cam", false);
        fake.AddDevice("N", false);
        fake.AddDevice("N 1", false);
        std::vector<WebCamDeviceEntry> names;
        WebCamTexture::GetDeviceNames(names);
        const char* expected[] = {"N", "N 1", "Cam", "N 2", "N 1 1"};
        // REQUIRE ends the test on a wrong count, so the loop can't index past the list.
        REQUIRE CHECK_EQUAL(5u, names.size());
        for (size_t i = 0; i < 5; ++i)
            CHECK_EQUAL(expected[i], names[i].name);
        CHECK_EQUAL(1, names[1].flags);
        CHECK_EQUAL(0, names[0].flags);
        // "N 2" is the fourth device added, so its index is 3, the position in the backend's list.
        CHECK_EQUAL(3, WebCamTexture::GetDeviceIdFromDeviceList("N 2"));
        CHECK_EQUAL(0, WebCamTexture::GetDeviceIdFromDeviceList(""));
    }

    // Each row gives the requested width, the sizes the device accepts and the width expected.
    TEST(CaptureSize_ClosestWidthTheDeviceTakes)
    {
        struct Case
        {
            int requested;
            std::vector<std::pair<int, int>> accepted;
            int width;
        };
        // For 700, 640 is 60 away and 960 is 260 away. For 1000, the nearer 960 is not accepted,
        // so 640 is taken. For 800, 640 and 960 are both 160 away and the smaller is expected. A
        // device that accepts nothing gives -1.
        const Case cases[] = {
            {700, {{192, 144}, {320, 240}, {480, 360}, {640, 480}, {960, 540}, {1280, 720}}, 640},
            {0, {{320, 240}, {960, 540}}, 320},
            {1000, {{192, 144}, {640, 480}}, 640},
            {800, {{640, 480}, {960, 540}}, 640},
            {5000, {}, -1},
        };
        for (const Case& c : cases)
        {
            // Stands in for asking the device whether it takes a size.
            const int index = WebCamCaptureController::ChooseCaptureSize(c.requested, [&](int w, int h) {
                for (const auto& size : c.accepted)
                    if (size.first == w && size.second == h)
                        return true;
                return false;
            });
            CHECK_EQUAL(c.width, index >= 0 ? kWebCamCaptureSizes[index].width : -1);
        }
    }

    // Each row gives the requested rate, the ranges offered and the index expected.
    TEST(FrameRate_FirstClosestRangeWins)
    {
        struct Case
        {
            float requested;
            std::vector<VideoCaptureFrameRateRange> ranges;
            int chosen;
        };
        // Both ranges in the third row contain 20, and the one whose upper end is 10 away is
        // expected over the one 40 away. Equal ranges give the first. For a request of 0, the
        // range 1 to 60 is expected although 30 is closer to 0, so 0 is not measured like other
        // rates. No ranges give -1.
        const Case cases[] = {
            {60.0F, {{1, 30}, {15, 60}}, 1},
            {60.0F, {{1, 30}, {1, 30}}, 0},
            {20.0F, {{1, 30}, {15, 60}}, 0},
            {0.0F, {{5, 30}, {1, 60}}, 1},
            {30.0F, {}, -1},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.chosen, WebCamCaptureController::ChooseFrameRateRange(c.ranges, c.requested));
    }

    // Follows one session through play, pause, play and stop.
    TEST_FIXTURE(WebCamFixture, Play_TellsTheDeviceItsRangeAndSize)
    {
        fake.AddDevice("Front", true, {{1, 30}, {15, 60}});
        WebCamTexture& webcam = NewWebCam("Front", 700, 60.0F);
        webcam.Play();
        REQUIRE CHECK(webcam.IsRunning());
        // A copy of the record as it is now; later checks fetch it again to see changes.
        const FakeVideoCapture::SessionRecord session = fake.GetSession(0);
        CHECK(session.running);
        CHECK(session.rangeSet);
        // A request of 60 picks the second range, 15 to 60, and a width of 700 picks 640 by 480.
        CHECK_EQUAL(15.0F, session.range.minFrameRate);
        CHECK_EQUAL(640, session.width);
        CHECK_EQUAL(480, session.height);
        webcam.Pause();
        CHECK(!webcam.IsPlaying());
        // Pausing leaves the device open, so the second Play starts the same session again instead
        // of opening a new one.
        CHECK(webcam.IsRunning());
        webcam.Play();
        CHECK_EQUAL(2, fake.GetSession(0).starts);
        webcam.Stop();
        CHECK(!webcam.IsRunning());
        CHECK(fake.GetSession(0).stopped);
    }

    // Without a device the texture still counts as playing; the reason is logged.
    TEST_FIXTURE(WebCamFixture, Play_WithoutTheDevice_LogsAndPlaysWithoutCapture)
    {
        struct Case
        {
            bool addDevice;
            bool opens;
            const char* name;
            const char* message;
        };
        // The rows are a name no device has, no device at all, and a device that is found but
        // refuses to open. The last has no expected message, so its log isn't checked.
        const Case cases[] = {
            {true, true, "Missing", "Cannot find webcam device Missing."},
            {false, true, "", "Cannot find webcam device no camera available."},
            {true, false, "Busy", nullptr},
        };
        for (const Case& c : cases)
        {
            // A fresh backend for each row, so a device added for one row isn't there for the
            // next.
            ScopedFakeVideoCapture local;
            if (c.addDevice)
                local.fake.AddDevice("Busy", false, {}, {{640, 480}}, c.opens);
            WebCamTexture& webcam = NewWebCam(c.name);
            // Does what the script binding does with an empty name. With no device the default is
            // "no camera available", so the named lookup fails and logs that text.
            if (webcam.m_DeviceName.empty())
                webcam.m_DeviceName = webcam.GetDevice();
            logtest::LogCapture log;
            webcam.Play();
            CHECK(!webcam.IsRunning());
            CHECK(webcam.IsPlaying());
            if (c.message != nullptr)
                CHECK(log.Text().find(c.message) != std::string::npos);
            // An update without a controller returns early and must not create an image.
            webcam.Update();
            CHECK(webcam.GetImageBuffer() == nullptr);
        }
    }

    // Asks for the first device with the name left empty, which logs another message than an
    // unknown name does.
    TEST_FIXTURE(WebCamFixture, NoCaptureDevice_EmptyNameLogsThatNoneIsFound)
    {
        logtest::LogCapture log;
        CHECK_EQUAL(-1, WebCamTexture::GetDeviceIdFromDeviceList(""));
        CHECK(log.Text().find("No available webcams are found.") != std::string::npos);
    }

    // The first frame only sizes the image (uploaded black); the second is
    // copied upside down, its last row in buffer row 0.
    TEST_FIXTURE(WebCamFixture, Frames_FirstSizesTheImage_SecondFillsItBottomRowFirst)
    {
        fake.AddDevice("Cam", false);
        WebCamTexture& webcam = NewWebCam("Cam");
        webcam.Play();
        REQUIRE CHECK(webcam.IsRunning());
        std::vector<std::uint32_t> frame(4 * 3);
        // Blue tells the row and green the column, so a flipped or shifted copy shows up as a
        // wrong value.
        for (int row = 0; row < 3; ++row)
            for (int x = 0; x < 4; ++x)
                frame[size_t(row * 4 + x)] = Bgra(10 * row, x, 200);

        REQUIRE CHECK(fake.DeliverFrame(0, frame, 4, 3));
        fake.WaitForDeliveries(0);
        BaseVideoTexture::UpdateVideoTextures();
        CHECK(webcam.DidUpdateThisFrame());
        REQUIRE CHECK(webcam.GetImageBuffer() != nullptr);
        CHECK_EQUAL(4, webcam.GetDataWidth());
        CHECK_EQUAL(3, webcam.GetDataHeight());
        CHECK_EQUAL(0x000000FFu, webcam.GetImageBuffer()[0]);

        // No frame arrived since the last update, so this one must not count as an update.
        BaseVideoTexture::UpdateVideoTextures();
        CHECK(!webcam.DidUpdateThisFrame());

        // Counted before the delivery, so that the check below sees exactly one upload for one new
        // frame.
        const size_t uploads = device.CountOf("UploadTextureSubData2D");
        REQUIRE CHECK(fake.DeliverFrame(0, frame, 4, 3));
        fake.WaitForDeliveries(0);
        BaseVideoTexture::UpdateVideoTextures();
        CHECK(webcam.DidUpdateThisFrame());
        CHECK_EQUAL(uploads + 1, device.CountOf("UploadTextureSubData2D"));
        for (int row = 0; row < 3; ++row)
            for (int x = 0; x < 4; ++x)
                CHECK_EQUAL(frame[size_t((2 - row) * 4 + x)], webcam.GetImageBuffer()[row * 4 + x]);

        // A larger frame with longer rows copies what fits, a smaller one what it has.
        std::vector<std::uint32_t> large(8 * 6, Bgra(1, 2, 3));
        // Each row is 8 pixels long in memory but only 6 wide. The image stays 4 by 3, so the copy
        // has to step by the row length and cut off the rest.
        REQUIRE CHECK(fake.DeliverFrame(0, large, 6, 6, 8 * 4));
        std::vector<std::uint32_t> small(2, Bgra(4, 5, 6));
        REQUIRE CHECK(fake.DeliverFrame(0, small, 2, 1));
        fake.WaitForDeliveries(0);
        BaseVideoTexture::UpdateVideoTextures();
        // Both frames were copied before this one update. The small one covers only pixels 0 and 1
        // of buffer row 0; pixel 2 and the last pixel, index 11, still show the large one.
        CHECK_EQUAL(Bgra(4, 5, 6), webcam.GetImageBuffer()[0]);
        CHECK_EQUAL(Bgra(1, 2, 3), webcam.GetImageBuffer()[2]);
        CHECK_EQUAL(Bgra(1, 2, 3), webcam.GetImageBuffer()[4 * 3 - 1]);

        std::vector<ColorRGBA32> pixels(12);
        CHECK(webcam.GetPixels(kTexFormatRGBA32, pixels.data(), pixels.size() * 4));
        // The buffer is BGRA and the request RGBA, so red 6 and blue 4 show that the channels were
        // swapped.
        CHECK_EQUAL(6, int(pixels[0].r));
        CHECK_EQUAL(4, int(pixels[0].b));
        logtest::LogCapture log;
        // 12 pixels need 48 bytes; 47 are refused.
        CHECK(!webcam.GetPixels(kTexFormatRGBA32, pixels.data(), pixels.size() * 4 - 1));
        CHECK(log.Text().find("Buffer is too small to get image data") != std::string::npos);

        webcam.Stop();
        CHECK(webcam.GetImageBuffer() == nullptr);
        // A stopped session takes no more frames, and reading pixels fails with a logged reason.
        CHECK(!fake.DeliverFrame(0, frame, 4, 3));
        CHECK(!webcam.GetPixels(kTexFormatRGBA32, pixels.data(), pixels.size() * 4));
        CHECK(log.Text().find("Cannot get pixels when webcam is not running") != std::string::npos);
    }

    TEST(Registry_NamesAreUnique_ListedDevicesAreNotRepeated)
    {
        // Returns no texture, so CreateWebCamTexture gives null although the name is registered.
        auto factory = [](const std::string&) -> BaseWebCamTexture* { return nullptr; };
        RegisterWebCamDevice("Virtual", true, factory);
        // Ignored because the name exists; the flag of 1 checked below shows that the first
        // registration stays.
        RegisterWebCamDevice("Virtual", false, factory);
        RegisterWebCamDevice("Other", false, factory);
        CHECK(IsWebCamDeviceRegistered("Virtual"));
        std::vector<WebCamDeviceEntry> list = {{"Other", 0}};
        GetRegisteredWebCamDevices(list);
        REQUIRE CHECK_EQUAL(2u, list.size());
        CHECK_EQUAL("Virtual", list[1].name);
        CHECK_EQUAL(1, list[1].flags);
        CHECK(CreateWebCamTexture("Virtual") == nullptr);
        // The registry outlives the test, so what it added has to be removed for the tests that
        // follow.
        UnregisterWebCamDevice("Virtual");
        UnregisterWebCamDevice("Other");
        CHECK(!IsWebCamDeviceRegistered("Virtual"));
        list.clear();
        GetRegisteredWebCamDevices(list);
        CHECK(list.empty());
    }
}
