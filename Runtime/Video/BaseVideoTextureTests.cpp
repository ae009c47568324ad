#include <UnitTest++/UnitTest++.h>
#include "Runtime/Video/MovieTexture.h"
#include "Runtime/Video/VideoTestFixture.h"
#include "Runtime/Video/WebCamTexture.h"
#include <cstdint>
#include <cstring>
#include <string>

using videotest::VideoFixture;

SUITE(BaseVideoTextureTests)
{
    TEST_FIXTURE(VideoFixture, InitVideoMemory_SizesThatDoNotFit_GiveNoImageAndNoFault)
    {
        struct Case
        {
            int width, height;
            const char* message;
        };
        const Case cases[] = {
            {2, 2147483647, "integer overflow in addition"},
            {65536, 65536, "integer overflow in multiplication"},
            {0x20000000, 1, "integer overflow in multiplication"},
            {0, 0, nullptr},
            {0, 16, nullptr},
        };
        for (const Case& c : cases)
        {
            MovieTexture* texture = videotest::NewMovieTexture(*this, true);
            texture->InitVideoMemory(16, 16);
            REQUIRE CHECK(texture->GetImageBuffer() != nullptr);
            device.ClearEntries();
            logtest::LogCapture capture;
            texture->InitVideoMemory(c.width, c.height);
            CHECK(texture->GetImageBuffer() == nullptr);
            CHECK_EQUAL(c.width, texture->GetDataWidth());
            CHECK_EQUAL(c.height, texture->GetDataHeight());
            CHECK_EQUAL(0u, device.CountOf("UploadTexture2D"));
            if (c.message != nullptr)
            {
                CHECK(capture.Text().find(c.message) != std::string::npos);
                CHECK_EQUAL(0u, device.CountOf("SetTextureParams"));
            }
        }
    }

    // ARGB32 opaque black is transparent blue in a BGRA32 buffer; both are
    // uploaded whole once, with clamped bilinear sampling.
    TEST_FIXTURE(VideoFixture, InitVideoMemory_FillsWithOpaqueBlackAndUploadsOnce)
    {
        MovieTexture* movie = videotest::NewMovieTexture(*this, true);
        WebCamTexture* webcam = NewTestObject<WebCamTexture>(true);
        for (BaseVideoTexture* texture : {static_cast<BaseVideoTexture*>(movie), static_cast<BaseVideoTexture*>(webcam)})
        {
            device.ClearEntries();
            texture->InitVideoMemory(6, 3);
            REQUIRE CHECK(texture->GetImageBuffer() != nullptr);
            const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(texture->GetImageBuffer());
            int wrong = 0;
            for (int i = 0; i < 6 * 3; ++i)
                wrong += std::memcmp(bytes + i * 4, "\xFF\x00\x00\x00", 4) == 0 ? 0 : 1;
            CHECK_EQUAL(0, wrong);
            CHECK_EQUAL(1u, device.CountOf("UploadTexture2D"));
            CHECK_EQUAL(1u, device.CountOf("SetTextureParams"));
            CHECK(texture->DidUpdateThisFrame());
        }
        CHECK_EQUAL(int(kTexFormatARGB32), int(movie->GetBufferTextureFormat()));
        CHECK_EQUAL(int(kTexFormatBGRA32), int(webcam->GetBufferTextureFormat()));
        // The same bytes read as BGRA: blue 255, alpha 0.
        const auto* pixel = reinterpret_cast<const std::uint8_t*>(webcam->GetImageBuffer());
        CHECK_EQUAL(255, int(pixel[0]));
        CHECK_EQUAL(0, int(pixel[3]));
    }

    TEST_FIXTURE(VideoFixture, UploadTextureData_OneSubImageUploadPerFrame)
    {
        MovieTexture* texture = videotest::NewMovieTexture(*this, true);
        texture->InitVideoMemory(8, 4);
        device.ClearEntries();
        for (int frame = 0; frame < 3; ++frame)
            texture->UploadTextureData();
        CHECK_EQUAL(3u, device.CountOf("UploadTextureSubData2D"));
        CHECK_EQUAL(0u, device.CountOf("UploadTexture2D"));
        texture->ReleaseVideoMemory();
        texture->UploadTextureData();
        CHECK_EQUAL(3u, device.CountOf("UploadTextureSubData2D"));
    }

    // Paused textures are visited too: their update flag is cleared, only
    // playing ones update.
    TEST_FIXTURE(VideoFixture, UpdateVideoTextures_ClearsEveryFlagAndUpdatesOnlyPlayingTextures)
    {
        const int before = BaseVideoTexture::GetVideoTextureCount();
        WebCamTexture* paused = NewTestObject<WebCamTexture>(true);
        MovieTexture* other = videotest::NewMovieTexture(*this, false);
        CHECK_EQUAL(before + 2, BaseVideoTexture::GetVideoTextureCount());
        paused->InitVideoMemory(4, 4);
        other->InitVideoMemory(4, 4);
        CHECK(paused->DidUpdateThisFrame());
        BaseVideoTexture::UpdateVideoTextures();
        CHECK(!paused->DidUpdateThisFrame());
        CHECK(!other->DidUpdateThisFrame());

        DestroySingleObject(other);
        CHECK_EQUAL(before + 1, BaseVideoTexture::GetVideoTextureCount());
    }
}
