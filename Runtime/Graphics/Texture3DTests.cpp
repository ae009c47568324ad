/*
 * Exercises the volume texture on a device that records 3-D uploads, from creation and pixel
 * access to upload and loading. The fixture saves the global capabilities and switches 3-D support
 * on; a test then makes its own textures and checks the resulting bytes, log messages and recorded
 * uploads. Stored input comes from a small struct whose fields can be made to disagree with each
 * other. An expected error is announced before the call that logs it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>
#include <vector>

namespace
{
    // Notes the arguments of each 3-D upload and then passes the call on, so the base test device
    // still handles it.
    class VolumeTestDevice : public TextureTestDevice
    {
    public:
        void UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth, TextureFormat format,
                             int mipCount, uint32_t uploadFlags) override
        {
            // The values follow the field order of Volume, which starts with the size; the format
            // and the pixel pointer are not kept.
            volumes.push_back({srcSize, width, height, depth, mipCount, uploadFlags});
            TextureTestDevice::UploadTexture3D(texture, srcData, srcSize, width, height, depth, format, mipCount, uploadFlags);
        }
        struct Volume
        {
            int size, width, height, depth, mipCount;
            uint32_t flags;
        };
        std::vector<Volume> volumes;
    };

    // Members are destroyed in reverse order, so scope goes before the device it points to. The
    // capabilities are global: without the restore, a test that turns support off would change the
    // tests after it.
    struct VolumeFixture : TestFixtureBase
    {
        // The copy is taken in the initialiser, before the body changes the flag, so the
        // destructor puts back the earlier state.
        VolumeFixture() : savedCaps(GetGraphicsCaps()) { GetGraphicsCaps().supports3DTextures = true; }
        ~VolumeFixture() override { GetGraphicsCaps() = savedCaps; }
        GraphicsCaps savedCaps;
        VolumeTestDevice device;
        ScopedGfxDeviceForTests scope{&device, &device};
    };

    // A stored volume texture as files hold it, version 2 or version 1.
    struct StoredVolume
    {
        int version = 2;
        // 4 x 4 x 4 pixels of 4 bytes make the 256 bytes of the default content, so an unmodified
        // object is consistent.
        int width = 4, height = 4, depth = 4, format = kTexFormatRGBA32, mipCount = 1;
        bool mipMap = false;
        unsigned dataSize = 256;
        std::vector<uint8_t> bytes = std::vector<uint8_t>(256, 0x11);

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(width, "m_Width");
            transfer.Transfer(height, "m_Height");
            transfer.Transfer(depth, "m_Depth");
            transfer.Transfer(format, "m_Format");
            // Version 1 holds a yes or no for mipmaps where version 2 holds the number of levels.
            if (version >= 2)
                transfer.Transfer(mipCount, "m_MipCount");
            else
                transfer.Transfer(mipMap, "m_MipMap");
            transfer.Align();
            // Stays 256 even in tests that resize bytes. The 36-byte version 1 case must still
            // load as 36 bytes, so the loaded size follows the typeless block and not this field.
            transfer.Transfer(dataSize, "m_DataSize");
            unsigned count = unsigned(bytes.size());
            transfer.TransferTypeless(&count, "image data", kMetaHidden);
            transfer.TransferTypelessData(count, bytes.data());
        }
    };
}

SUITE(Texture3DTests)
{
    TEST_FIXTURE(VolumeFixture, InitTexture_RefusesBadSizesFormatsAndTotalsAndKeepsItsState)
    {
        Texture3D* volume = NewTestObject<Texture3D>(true);
        CHECK(volume->InitTexture(4, 4, 16, kTexFormatAlpha8, false));
        struct Case
        {
            int width, height, depth;
            TextureFormat format;
            const char* message;
        };
        // Each row breaks one rule and passes the checks before it. 4096 is a power of two, so it
        // fails on range; 2048 cubed has permitted sides, but at 4 bytes a pixel it needs 32 GiB.
        const Case cases[] = {
            {3, 4, 4, kTexFormatRGBA32, "Texture3D has non-power of two size"},
            {4096, 1, 1, kTexFormatRGBA32, "Texture3D has out of range width / height / depth"},
            {4, 4, 4, kTexFormatDXT1, "Invalid texture format for Texture3D"},
            {4, 4, 4, kTexFormatRGBAHalf, "Invalid texture format for Texture3D"},
            {2048, 2048, 2048, kTexFormatRGBA32, "Texture3D is too large"},
        };
        for (const Case& c : cases)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, c.message);
            CHECK(!volume->InitTexture(c.width, c.height, c.depth, c.format, false));
            // No refused case has depth 16, so a size stored before the checks were finished would
            // show here.
            CHECK_EQUAL(16, volume->GetDepth());
            CHECK_EQUAL(256u, volume->GetDataSize());
        }
        // 4 x 4 x 16 Alpha8 without mips: 256 bytes of 0xCD.
        for (uint32_t i = 0; i < volume->GetDataSize(); ++i)
            CHECK_EQUAL(0xCD, int(volume->GetData()[i]));
        // A zero side is not an error: it passes the power of two check.
        CHECK(volume->InitTexture(0, 4, 4, kTexFormatRGBA32, false));
    }

    TEST_FIXTURE(VolumeFixture, InitTexture_MipChainHalvesEachSideToOne)
    {
        Texture3D* volume = NewTestObject<Texture3D>(true);
        CHECK(volume->InitTexture(8, 4, 2, kTexFormatRGBA32, true));
        // The levels are 8 x 4 x 2, 4 x 2 x 1, 2 x 1 x 1 and 1 x 1 x 1: 64 + 8 + 2 + 1 = 75
        // pixels, or 300 bytes.
        CHECK_EQUAL(4, volume->CountMipmaps());
        CHECK_EQUAL(300u, volume->GetDataSize());
        // Level 1 is 4 x 2 x 1 and starts after level 0's 256 bytes.
        std::vector<ColorRGBA32> level(8, ColorRGBA32(1, 2, 3, 4));
        volume->SetPixels32(8, level.data(), 1);
        CHECK_EQUAL(1, int(volume->GetData()[256]));
        // Level 1 covers bytes 256 to 287, so the last byte of level 0 and the first of level 2
        // must keep their fill.
        CHECK_EQUAL(0xCD, int(volume->GetData()[255]));
        CHECK_EQUAL(0xCD, int(volume->GetData()[288]));
        std::vector<ColorRGBA32> back(8);
        volume->GetPixels32(back.data(), 1);
        CHECK_EQUAL(4, int(back[7].a));
    }

    TEST_FIXTURE(VolumeFixture, PixelAccess_ChecksCountsLevelsAndData)
    {
        Texture3D* volume = NewTestObject<Texture3D>(true);
        std::vector<ColorRGBA32> colors(33);
        std::vector<ColorRGBAf> floats(33, ColorRGBAf(1, 0, 0, 1));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture has no data");
        volume->GetPixels32(colors.data(), 0);
        CHECK(volume->InitTexture(4, 4, 2, kTexFormatRGBA32, false));
        // The level has 4 x 4 x 2 = 32 pixels. SetPixels32 wants exactly that many, so one more
        // and one fewer are both refused.
        ExpectLogMessageTriggeredByTest(LogType_Error, "SetPixels32 called with invalid number of pixels in the array");
        volume->SetPixels32(33, colors.data(), 0);
        ExpectLogMessageTriggeredByTest(LogType_Error, "SetPixels32 called with invalid number of pixels in the array");
        volume->SetPixels32(31, colors.data(), 0);
        CHECK_EQUAL(0xCD, int(volume->GetData()[0]));
        // Without mipmaps level 0 is the only one, so level 1 is already out of range.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid mip level");
        volume->GetPixels(floats.data(), 1);
        // More colours than needed write the level.
        volume->SetPixels(33, floats.data(), 0);
        CHECK_EQUAL(255, int(volume->GetData()[0]));
        // Pixel 31 is the last of the level; its red byte shows that the whole level was written.
        CHECK_EQUAL(255, int(volume->GetData()[31 * 4]));
    }

    TEST_FIXTURE(VolumeFixture, Upload_AwakeFromCodeWithoutDataUploadsNothing)
    {
        Texture3D* volume = NewTestObject<Texture3D>(true);
        volume->AwakeFromLoad(kAwakeCreatedByCode);
        CHECK(device.volumes.empty());
        CHECK(volume->InitTexture(4, 4, 4, kTexFormatRGBA32, true));
        volume->AwakeFromLoad(kAwakeCreatedByCode);
        CHECK_EQUAL(1u, device.volumes.size());
        // CHECK records a failure and carries on, so an empty list has to be caught before it is
        // indexed.
        if (device.volumes.empty())
            return;
        CHECK_EQUAL(int(volume->GetDataSize()), device.volumes[0].size);
        CHECK_EQUAL(3, device.volumes[0].mipCount);
        // The first upload carries flag value 2, and the later update of the same texture carries
        // 0.
        CHECK_EQUAL(2u, device.volumes[0].flags);
        volume->UpdateImageData(true);
        CHECK_EQUAL(0u, device.volumes.back().flags);
        CHECK(Texture::FindTextureByID(volume->GetTextureID()) == volume);

        // Without device support nothing uploads; the data stays.
        GetGraphicsCaps().supports3DTextures = false;
        volume->UploadTexture(true);
        CHECK_EQUAL(2u, device.volumes.size());
    }

    TEST_FIXTURE(VolumeFixture, Loading_ReadsVersion2And1AndRefusesDataThatDoesNotMatchItsHeader)
    {
        StoredVolume stored;
        // Each byte holds its own position, so a shifted read would show at byte 200.
        for (size_t i = 0; i < stored.bytes.size(); ++i)
            stored.bytes[i] = uint8_t(i);
        Texture3D* volume = NewTestObject<Texture3D>(true);
        ReadStoredFormSafely(stored, "Texture3D", *volume);
        CHECK_EQUAL(256u, volume->GetDataSize());
        CHECK_EQUAL(200, int(volume->GetData()[200]));

        StoredVolume old;
        old.version = 1;
        old.width = old.height = old.depth = 2;
        old.mipMap = true;
        // 2 x 2 x 2 pixels take 32 bytes and the 1 x 1 x 1 level 4 more, which gives 36 bytes and
        // two levels.
        old.bytes.assign(36, 7);
        Texture3D* oldVolume = NewTestObject<Texture3D>(true);
        ReadStoredFormSafely(old, "Texture3D", *oldVolume);
        CHECK_EQUAL(2, oldVolume->CountMipmaps());
        CHECK_EQUAL(36u, oldVolume->GetDataSize());

        struct Case
        {
            int width, format, mipCount;
            size_t bytes;
        };
        // The last row supplies 4096 bytes, far more than a 4 x 4 x 4 chain needs, so the refusal
        // must come from the level count: that chain has three levels.
        const Case cases[] = {
            {4, kTexFormatRGBA32, 1, 255},    // fewer bytes than the level needs
            {4, kTexFormatDXT1, 1, 256},      // not a volume format
            {3, kTexFormatRGBA32, 1, 256},    // not a power of two
            {4096, kTexFormatRGBA32, 1, 256}, // out of range
            {4, kTexFormatRGBA32, 9, 4096},   // more levels than the chain
        };
        for (const Case& c : cases)
        {
            StoredVolume bad;
            bad.width = c.width;
            bad.format = c.format;
            bad.mipCount = c.mipCount;
            bad.bytes.assign(c.bytes, 1);
            Texture3D* refused = NewTestObject<Texture3D>(true);
            ExpectLogMessageTriggeredByTest(LogType_Error, "Texture3D data does not match its size and format; the pixels are not loaded");
            ReadStoredFormSafely(bad, "Texture3D", *refused);
            CHECK(refused->GetData() == nullptr);
            CHECK_EQUAL(0u, refused->GetDataSize());
            // Large enough for a full 4 x 4 x 4 level, so a read that wrongly went ahead would
            // still stay inside the buffer.
            std::vector<ColorRGBA32> out(64);
            ExpectLogMessageTriggeredByTest(LogType_Error, "Texture has no data");
            refused->GetPixels32(out.data(), 0);
        }
    }
}
