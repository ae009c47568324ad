/*
 * Tests texture uploads, anisotropy limits, setters and object lifetime against a recording
 * device. The device keeps the arguments and bytes of each 2-D upload and logs its calls, so most
 * tests clear those records, act, and then count or inspect what arrived. Limits and capabilities
 * are process-wide, and the fixture puts them back after each test. CHECK macros report a failure
 * and carry on, which is why several tests guard an access to the first upload.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/TextureCompressors/Crunch/CrnTestWriter.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <vector>

SUITE(TextureTests)
{
    TEST_FIXTURE(TextureFixture, UploadTexture2DData_LeavesOutTopLevelsForTheMasterLimit_AndForTheMaximumSize)
    {
        struct Case
        {
            // The input of one call, followed by the size and level count expected at the device.
            int width, height, mipCount, limit, maxSize;
            int uploadedWidth, uploadedHeight, uploadedMips;
        };
        // In the first row a limit of 3 takes 64 down to 8 and leaves 7 - 3 = 4 levels. In the
        // last, 1024 needs two halvings to reach 256, which leaves 11 - 2 = 9.
        const Case cases[] = {
            {64, 64, 7, 3, 256, 8, 8, 4},
            // Leaving out two levels would make it 8 x 4.
            {32, 16, 6, 3, 256, 16, 8, 5},
            // One level is never reduced.
            {64, 64, 1, 3, 256, 64, 64, 1},
            // A limit beyond the chain stops before the last level.
            {64, 64, 3, 5, 256, 16, 16, 1},
            // Too large for the device: levels go until it fits.
            {1024, 1024, 11, 0, 256, 256, 256, 9},
        };
        for (const Case& test : cases)
        {
            GetGraphicsCaps().maxTextureSize = test.maxSize;
            // This is the size of the full chain, even in the rows whose mipCount is smaller.
            const int size = CalculateImageMipMapSize(test.width, test.height, kTexFormatRGBA32);
            std::vector<uint8_t> pixels(size_t(size), 7);
            // Emptied for each row, so that entry 0 belongs to the current one.
            device.uploads.clear();
            CHECK(Texture::UploadTexture2DData(TextureID(5), pixels.data(), size, test.width, test.height, test.mipCount, kTexFormatRGBA32, 1,
                                               kTexUsageNone, kTexColorSpaceLinear, test.limit, device));
            CHECK_EQUAL(1u, device.uploads.size());
            if (device.uploads.empty())
                continue;
            const TextureTestDevice::Upload& upload = device.uploads[0];
            // The drop in level count tells how far into the data the upload must start. In the
            // first row the levels of 64, 32 and 16 are skipped: 16384 + 4096 + 1024 = 21504
            // bytes.
            const int skipped = test.mipCount - test.uploadedMips;
            const int offset = CalculateMipMapOffset(test.width, test.height, kTexFormatRGBA32, skipped);
            CHECK_EQUAL(test.uploadedWidth, upload.width);
            CHECK_EQUAL(test.uploadedHeight, upload.height);
            CHECK_EQUAL(test.uploadedMips, upload.mipCount);
            // Compares addresses: the upload must point into the caller's buffer, not at a copy of
            // it.
            CHECK(upload.data == pixels.data() + offset);
            CHECK_EQUAL(size - offset, upload.size);
        }
    }

    TEST_FIXTURE(TextureFixture, UploadTexture2DData_TooLargeEvenAtItsLastLevel_UploadsTheDummyTexel)
    {
        GetGraphicsCaps().maxTextureSize = 256;
        std::vector<uint8_t> pixels(size_t(1024) * 1024 * 4);
        // With a single level there is nothing to leave out, so 1024 cannot be brought down to the
        // limit of 256.
        CHECK(Texture::UploadTexture2DData(TextureID(5), pixels.data(), int(pixels.size()), 1024, 1024, 1, kTexFormatRGBA32, 3, kTexUsageNone,
                                           kTexColorSpaceLinear, 0, device));
        CHECK_EQUAL(1u, device.uploads.size());
        // Throws if nothing was uploaded, which ends the test here.
        const TextureTestDevice::Upload& upload = device.uploads.at(0);
        CHECK_EQUAL(1, upload.width);
        CHECK_EQUAL(1, upload.height);
        CHECK_EQUAL(kTexFormatARGB32, upload.format);
        CHECK_EQUAL(1, upload.mipCount);
        // The caller's flags arrive unchanged, although size, format and data are replaced.
        CHECK_EQUAL(3u, upload.flags);
        const std::vector<uint8_t> dummy = {0xFF, 0x80, 0x80, 0xFF};
        CHECK(upload.bytes == dummy);
    }

    TEST_FIXTURE(TextureFixture, UploadTexture2DData_CrunchedData_IsRefused)
    {
        // Missing data is refused without a log message; the two expected errors are registered
        // only for the second call.
        CHECK(!Texture::UploadTexture2DData(TextureID(5), nullptr, 0, 64, 64, 1, kTexFormatDXT1Crunched, 1, kTexUsageNone,
                                            kTexColorSpaceLinear, 0, device));
        // Sixteen zero bytes are present but are no crunched stream, so this call gets as far as
        // the decoder and fails there.
        const uint8_t stream[16] = {};
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed getting crunch texture info.");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Decrunching failed.");
        CHECK(!Texture::UploadTexture2DData(TextureID(5), stream, sizeof(stream), 64, 64, 1, kTexFormatDXT1Crunched, 1, kTexUsageNone,
                                            kTexColorSpaceLinear, 0, device));
        CHECK(device.uploads.empty());
    }

    TEST_FIXTURE(TextureFixture, UploadTexture2DData_CrunchedData_UploadsItsDXTBlocksAsACopy)
    {
        const std::vector<uint8_t> blocks = MakeTestBlocks(crnd::cCRNFmtDXT1, 32, 16, 1, 6, 4);
        const std::vector<uint8_t> file = WriteCrnFromBlocks(crnd::cCRNFmtDXT1, 32, 16, 1, 6, blocks.data());
        // Flag bits 1 and 2 are both passed in, and only 2 may reach the device.
        CHECK(Texture::UploadTexture2DData(TextureID(5), file.data(), int(file.size()), 32, 16, 6, kTexFormatDXT1Crunched, 1 | 2,
                                           kTexUsageNone, kTexColorSpaceLinear, 0, device));
        CHECK_EQUAL(1u, device.uploads.size());
        if (device.uploads.empty())
            return;
        const TextureTestDevice::Upload& upload = device.uploads[0];
        CHECK_EQUAL(int(kTexFormatDXT1), int(upload.format));
        CHECK_EQUAL(int(blocks.size()), upload.size);
        // The decoded buffer is freed after the call: the device must copy.
        CHECK_EQUAL(2u, upload.flags);
        // Uses the bytes recorded during the upload, because the data pointer no longer refers to
        // live memory.
        CHECK(std::equal(upload.bytes.begin(), upload.bytes.end(), blocks.begin()));
    }

    TEST_FIXTURE(TextureFixture, AnisoModes_ClampEveryTexturesLevel)
    {
        struct Case
        {
            // The filter and the asked level are the texture's own settings; expected is what
            // GetAniso makes of them under the mode.
            int mode, filter, asked, expected;
        };
        // Forcing raises the minimum to 9, so 1 becomes 9 while 16 stays. An asked level of 0 or
        // filter 0 still gives 1. Plain enabling leaves 4 alone and cuts 40 to 16; disabling
        // brings 16 down to 1.
        const Case cases[] = {
            {Texture::kAnisoDisable, 1, 16, 1},   {Texture::kAnisoForceEnable, 1, 1, 9},  {Texture::kAnisoForceEnable, 1, 16, 16},
            {Texture::kAnisoForceEnable, 1, 0, 1}, {Texture::kAnisoForceEnable, 0, 16, 1}, {Texture::kAnisoEnable, 2, 4, 4},
            {Texture::kAnisoEnable, 2, 40, 16},
        };
        for (const Case& test : cases)
        {
            Texture::SetAnisoLimit(test.mode);
            TextureSettings settings;
            settings.m_FilterMode = test.filter;
            settings.m_Aniso = test.asked;
            CHECK_EQUAL(test.expected, settings.GetAniso());
        }
    }

    TEST_FIXTURE(TextureFixture, SetAnisoLimits_OutOfRange_LogsAndKeepsThem)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "gUserMinAniso < 1");
        ExpectLogMessageTriggeredByTest(LogType_Error, "gUserMaxAniso > 16");
        TextureSettings::SetAnisoLimits(0, 17);
        // Start values that differ from both expected results, so the checks cannot pass unless
        // the getter writes them.
        int minAniso = -1, maxAniso = -1;
        TextureSettings::GetAnisoLimits(minAniso, maxAniso);
        CHECK_EQUAL(0, minAniso);
        CHECK_EQUAL(17, maxAniso);
    }

    TEST_FIXTURE(TextureFixture, SetGlobalAnisoLimits_MinusOne_RestoresTheDefaults)
    {
        // Puts the clamp at 9 to 16, which is what the last two checks expect to find again.
        Texture::SetAnisoLimit(Texture::kAnisoForceEnable);
        Texture::SetGlobalAnisoLimits(4, 8);
        int minAniso = 0, maxAniso = 0;
        TextureSettings::GetAnisoLimits(minAniso, maxAniso);
        CHECK_EQUAL(4, minAniso);
        CHECK_EQUAL(8, maxAniso);
        // The defaults are those of the current mode: under kAnisoForceEnable the minimum returns
        // to 9, not to 1.
        Texture::SetGlobalAnisoLimits(-1, -1);
        TextureSettings::GetAnisoLimits(minAniso, maxAniso);
        CHECK_EQUAL(9, minAniso);
        CHECK_EQUAL(16, maxAniso);
    }

    TEST_FIXTURE(TextureFixture, Setters_ApplyOnlyAChangedValue)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        // Drops whatever creating the texture has recorded, so the counts below cover only the
        // setters.
        device.ClearEntries();
        texture->SetFilterMode(texture->GetSettings().m_FilterMode);
        texture->SetWrapMode(texture->GetSettings().m_WrapMode);
        texture->SetAnisoLevel(texture->GetSettings().m_Aniso);
        texture->SetMipMapBias(texture->GetSettings().m_MipBias);
        texture->SetUsageMode(texture->GetUsageMode());
        texture->SetStoredColorSpace(texture->GetStoredColorSpace());
        CHECK_EQUAL(0u, device.CountOf("SetTextureParams"));

        // The records are not cleared from here on, so the counts add up: four changed values give
        // 4, and the two NaN calls bring it to 6.
        texture->SetFilterMode(kTexFilterTrilinear);
        texture->SetWrapMode(kTexWrapClamp);
        texture->SetAnisoLevel(4);
        texture->SetMipMapBias(0.5F);
        CHECK_EQUAL(4u, device.CountOf("SetTextureParams"));
        // A NaN never compares equal, so it always applies.
        texture->SetMipMapBias(std::numeric_limits<float>::quiet_NaN());
        texture->SetMipMapBias(std::numeric_limits<float>::quiet_NaN());
        CHECK_EQUAL(6u, device.CountOf("SetTextureParams"));
    }

    TEST_FIXTURE(TextureFixture, MasterTextureLimit_WithReload_UploadsLoadedTexturesAgainFromTheNewLevel)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        CHECK(texture->InitTexture(64, 64, kTexFormatRGBA32, Texture2D::kMipMapFlag, 1, -1, 0));
        texture->Apply(false, false);
        // Forgets the first upload made by Apply; what follows can only come from the limit
        // changes.
        device.uploads.clear();

        // Without reload the limit is only stored. The next call must use another value, since
        // TextureLimits ignores an unchanged limit even when reload is asked for.
        Texture::SetMasterTextureLimit(2, false);
        CHECK(device.uploads.empty());
        Texture::SetMasterTextureLimit(1, true);
        CHECK_EQUAL(1u, device.uploads.size());
        if (!device.uploads.empty())
        {
            // A limit of 1 leaves out the top level: 64 >> 1 = 32.
            CHECK_EQUAL(32, device.uploads[0].width);
            // Only the two lowest flag bits are compared, and both must be set.
            CHECK_EQUAL(3u, device.uploads[0].flags & 3u);
        }
        CHECK(texture->IsTextureUploaded());
    }

    TEST_FIXTURE(TextureFixture, Release_DestroysAtZero_RetainKeepsItAlive)
    {
        // False is passed here and in the ID map test, where the test destroys the object itself.
        Texture2D* texture = NewTestObject<Texture2D>(false);
        // Read while the object exists: after the last Release the pointer must not be followed,
        // so the lookup goes by ID.
        const int instanceID = texture->GetInstanceID();
        texture->Retain();
        texture->Retain();
        // Two retains need two releases; the first leaves a count of one and the object alive.
        texture->Release();
        CHECK(Object::IDToPointer(instanceID) == texture);
        texture->Release();
        CHECK(Object::IDToPointer(instanceID) == nullptr);
    }

    TEST_FIXTURE(TextureFixture, TextureIDMap_FindsUploadedTextures_UntilTheyAreDestroyed)
    {
        Texture2D* texture = NewTestObject<Texture2D>(false);
        CHECK(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
        // The texture has its ID before any upload, but the map does not know it until Apply has
        // uploaded the pixels.
        const TextureID id = texture->GetTextureID();
        CHECK(Texture::FindTextureByID(id) == nullptr);
        texture->Apply(false, false);
        CHECK(Texture::FindTextureByID(id) == texture);
        // From here on only the saved ID may be used.
        DestroySingleObject(texture);
        CHECK(Texture::FindTextureByID(id) == nullptr);
    }

    TEST_FIXTURE(TextureFixture, QualityLevelAnisoMode_ReachesTheTextures)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        CHECK(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
        texture->Apply(false, false);
        // Sets a known starting mode, so that the forced mode below is a real change and has to be
        // applied.
        Texture::SetAnisoLimit(Texture::kAnisoEnable);
        device.ClearEntries();
        // The quality settings go through the texture limits.
        TextureLimits::SetAnisoLimit(Texture::kAnisoForceEnable);
        CHECK_EQUAL(int(Texture::kAnisoForceEnable), Texture::GetAnisoLimit());
        int minAniso = 0, maxAniso = 0;
        TextureSettings::GetAnisoLimits(minAniso, maxAniso);
        // Shows that the mode went through the hook: merely storing it would leave the clamp's
        // minimum alone.
        CHECK_EQUAL(9, minAniso);
        // At least one, because other loaded textures may be applied again as well.
        CHECK(device.CountOf("SetTextureParams") >= 1u);
        device.ClearEntries();
        // Repeating the current mode must not touch the textures again.
        TextureLimits::SetAnisoLimit(Texture::kAnisoForceEnable);
        CHECK_EQUAL(0u, device.CountOf("SetTextureParams"));
    }
}
