/*
 * Drives ProceduralTexture through its upload life cycle on a device that records what it is
 * given: the placeholder, baked images, generated results, re-upload from the readable copy, and
 * cloning. The fixture links a texture to a material and then empties the upload record, so tests
 * can count uploads from index 0. Generated input comes from Result, whose pixels live in the
 * fixture and are replaced by its next call. The tests follow uploadState, the upload flags and
 * the texture's remaining bytes to see which path was taken.
 */
#include "Platform/ProceduralKit/SubstanceKitTypes.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

namespace
{
    // A texture owned by a raw, readable material, on the recording device
    // without a master texture limit.
    struct ProceduralTextureFixture : TextureFixture
    {
        // The order matters: the material and texture must exist before they are linked, the
        // format has to be known before the runtime output format is derived from it, and the
        // upload record is emptied last.
        ProceduralTextureFixture()
        {
            TextureLimits::SetMasterTextureLimit(0, false);
            GetGraphicsCaps().maxTextureSize = 4096;
            material = NewTestObject<ProceduralMaterial>(true);
            material->SetFlags(ProceduralMaterialData::kFlagReadable);
            material->SetName("Rock");
            texture = NewTestObject<ProceduralTexture>(true);
            ProceduralTextureData raw;
            // Format 1 gives an RGBA32 output, which the pixel-reading tests need; tests of other
            // formats overwrite it and derive the output format again.
            raw.format = 1;
            material->AddTexture(*texture, raw);
            texture->FixNormalUsageAndFormatAtRuntime();
            // Creating a texture already records a placeholder upload, as the first test shows.
            // Without this line the uploads a test causes would not start at index 0.
            device.uploads.clear();
        }

        // A whole mip chain of RGBA pixels; every byte its level's number.
        SubstanceTexture_ Result(int width, int height, int mips)
        {
            // A count of 0 stands for the full chain, so the buffer is sized for all levels while
            // the result still carries the 0, leaving it to the upload to work out the number.
            const int levels = mips != 0 ? mips : CalculateMipMapCount3D(width, height, 1);
            // The offset of the level after the last one equals the size of the whole chain, which
            // is why the same function gives both the total and the range of each level.
            pixels.assign(size_t(CalculateMipMapOffset(width, height, kTexFormatRGBA32, levels)), 0);
            for (int level = 0; level < levels; ++level)
            {
                const int begin = CalculateMipMapOffset(width, height, kTexFormatRGBA32, level);
                const int end = CalculateMipMapOffset(width, height, kTexFormatRGBA32, level + 1);
                // Level 0 is filled with 1, level 1 with 2 and so on, so a byte read back tells
                // its level and differs from the zero fill.
                std::fill(pixels.begin() + begin, pixels.begin() + end, uint8_t(level + 1));
            }
            SubstanceTexture_ result;
            // Only a pointer into the fixture's vector is handed out. A later call to Result
            // refills that vector, so a result has to be uploaded before the next one is made.
            result.buffer = pixels.data();
            result.level0Width = uint16_t(width);
            result.level0Height = uint16_t(height);
            result.mipmapCount = uint8_t(mips);
            return result;
        }

        ProceduralMaterial* material;
        ProceduralTexture* texture;
        std::vector<uint8_t> pixels;
    };
}

SUITE(ProceduralTextureTests)
{
    TEST_FIXTURE(ProceduralTextureFixture, Fresh_HasNoParameters_AndShowsThePlaceholder)
    {
        ProceduralTexture* fresh = NewTestObject<ProceduralTexture>(true);
        CHECK_EQUAL(0, fresh->GetDataWidth());
        CHECK_EQUAL(0, fresh->GetDataHeight());
        CHECK_EQUAL(0, fresh->CountMipmaps());
        // A texture without parameters counts zero levels yet still reports that it has mipmaps,
        // so the two answers can't be derived from one another.
        CHECK(fresh->HasMipMap());
        CHECK_EQUAL(62, fresh->GetTextureParameters().textureFormat);
        CHECK_EQUAL(0, fresh->GetStorageMemorySize());
        // Required before indexing, as the checks below read uploads[0].
        REQUIRE CHECK_EQUAL(1u, device.uploads.size());
        CHECK_EQUAL(1, device.uploads[0].width);
        CHECK_EQUAL(int(kTexFormatARGB32), int(device.uploads[0].format));
        CHECK(device.uploads[0].bytes == std::vector<uint8_t>({0xFF, 0x00, 0x00, 0xFF}));
        CHECK_EQUAL(int(ProceduralTexture::kPlaceholder), fresh->GetOutputData().uploadState);
        // A second awakening keeps the placeholder.
        fresh->AwakeFromLoad(kAwakeDefault);
        CHECK_EQUAL(1u, device.uploads.size());
    }

    // A baked image is uploaded at awakening and its bytes let go; baked
    // parameters without bytes show the placeholder.
    TEST_FIXTURE(ProceduralTextureFixture, Awake_UploadsTheBakedImage_OrThePlaceholderWithoutBytes)
    {
        ProceduralTexture* baked = NewTestObject<ProceduralTexture>(true);
        // 256 down to 1 by halving is 9 levels; the byte count below is computed for the same 9,
        // so the parameters describe the data exactly.
        baked->GetBakedParameters() = {256, 256, 9, kTexFormatDXT5};
        baked->GetBakedData().assign(size_t(CalculateMipMapOffset(256, 256, kTexFormatDXT5, 9)), 7);
        // Creation left the state at kPlaceholder. Setting it back makes the awakening start as if
        // nothing were on the device.
        baked->GetOutputData().uploadState = ProceduralTexture::kNothing;
        device.uploads.clear();
        baked->AwakeFromLoad(kAwakeDefault);
        REQUIRE CHECK_EQUAL(1u, device.uploads.size());
        CHECK_EQUAL(9, device.uploads[0].mipCount);
        CHECK_EQUAL(2u, device.uploads[0].flags);
        CHECK_EQUAL(int(ProceduralTexture::kBaked), baked->GetOutputData().uploadState);
        // The size outlives the bytes: the width is still answered from the parameters after the
        // image data is gone, while IsBaked turns false.
        CHECK_EQUAL(256, baked->GetDataWidth());
        CHECK(!baked->IsBaked());

        ProceduralTexture* empty = NewTestObject<ProceduralTexture>(true);
        // The same parameters as above, so the absence of bytes is the one thing that leads to the
        // placeholder.
        empty->GetBakedParameters() = {256, 256, 9, kTexFormatDXT5};
        empty->GetOutputData().uploadState = ProceduralTexture::kNothing;
        device.uploads.clear();
        empty->AwakeFromLoad(kAwakeDefault);
        REQUIRE CHECK_EQUAL(1u, device.uploads.size());
        CHECK_EQUAL(1, device.uploads[0].width);
        CHECK_EQUAL(int(ProceduralTexture::kPlaceholder), empty->GetOutputData().uploadState);
    }

    // Mip count 0 is the full chain; the same shape again updates the
    // device texture in place, another shape makes it anew.
    TEST_FIXTURE(ProceduralTextureFixture, GeneratedUploads_FullChainForZero_RecreateOnlyForANewShape)
    {
        // The longer side decides the chain: 512, 256, 128 and so on down to 1 is 10 levels.
        SubstanceTexture_ result = Result(512, 256, 0);
        texture->UploadSubstanceTexture(result);
        // The upload writes the resolved count back into the caller's result, replacing the 0. The
        // second upload below therefore passes 10 and still counts as the same shape.
        CHECK_EQUAL(10, int(result.mipmapCount));
        REQUIRE CHECK_EQUAL(1u, device.uploads.size());
        CHECK_EQUAL(10, device.uploads[0].mipCount);
        CHECK_EQUAL(2u, device.uploads[0].flags);
        CHECK_EQUAL(CalculateMipMapOffset(512, 256, kTexFormatRGBA32, 10), device.uploads[0].size);
        CHECK_EQUAL(10, texture->CountMipmaps());
        CHECK(texture->HasBeenGenerated());

        // Deletions are compared with this count, not with zero, so those made earlier don't
        // matter.
        const size_t deletesBefore = device.CountOf("DeleteTexture");
        texture->UploadSubstanceTexture(result);
        // Flags of 0 go with an update in place; 2 is what the tests see when the device texture
        // is created or made anew.
        CHECK_EQUAL(0u, device.uploads[1].flags);
        CHECK_EQUAL(deletesBefore, device.CountOf("DeleteTexture"));

        // Has to come after the second upload, because it replaces the pixels the first result
        // points to.
        SubstanceTexture_ smaller = Result(64, 32, 1);
        texture->UploadSubstanceTexture(smaller);
        CHECK_EQUAL(2u, device.uploads[2].flags);
        CHECK_EQUAL(deletesBefore + 1, device.CountOf("DeleteTexture"));
        // The readable copy is level 0, as RGBA.
        CHECK_EQUAL(8192u, texture->GetBakedData().size());
        // 64 * 32 is 2048 pixels, at four bytes each the 8192 checked above. Looking at the last
        // pixel shows that the copy reached the end of the buffer.
        std::vector<ColorRGBA32> read(64 * 32);
        CHECK(texture->GetPixels32(0, 0, 0, 0, read.data(), read.size()));
        CHECK_EQUAL(1, int(read.back().a));
        // A buffer too small for the copy is refused.
        CHECK(!texture->GetPixels32(0, 0, 0, 0, read.data(), read.size() - 1));
    }

    // The level-0 copy of a full chain uploads one level after a device reset.
    TEST_FIXTURE(ProceduralTextureFixture, ReuploadFromTheReadableCopy_UploadsOnlyTheLevelsItHolds)
    {
        SubstanceTexture_ result = Result(16, 16, 0);
        texture->UploadSubstanceTexture(result);
        // The parameters keep the generated chain's 5 levels (16, 8, 4, 2, 1) although the
        // readable copy holds only the first, so the re-upload can't take its level count from
        // them.
        CHECK_EQUAL(5, texture->GetBakedParameters().mipLevels);
        // Unloading returns the state to kNothing, from which the next upload starts over with the
        // readable copy as its source.
        texture->UnloadFromGfxDevice(false);
        CHECK_EQUAL(int(ProceduralTexture::kNothing), texture->GetOutputData().uploadState);
        texture->UploadToGfxDevice();
        REQUIRE CHECK_EQUAL(2u, device.uploads.size());
        CHECK_EQUAL(1, device.uploads[1].mipCount);
        // Level 0 alone is 1024 bytes; the full chain would be 1024 + 256 + 64 + 16 + 4 = 1364.
        CHECK_EQUAL(16 * 16 * 4, device.uploads[1].size);
        CHECK_EQUAL(int(ProceduralTexture::kBaked), texture->GetOutputData().uploadState);
        CHECK(!texture->IsBaked());
    }

    TEST_FIXTURE(ProceduralTextureFixture, CompressedOutputs_AreUploadedAsDXT)
    {
        texture->GetOutputData().format = 0;
        // The fixture derived the output format for format 1; it has to be derived again for the
        // new format to take effect.
        texture->FixNormalUsageAndFormatAtRuntime();
        SubstanceTexture_ result = Result(8, 8, 1);
        texture->UploadSubstanceTexture(result);
        REQUIRE CHECK_EQUAL(1u, device.uploads.size());
        CHECK_EQUAL(int(kTexFormatDXT5), int(device.uploads[0].format));
        // An 8 by 8 image is four blocks of 4 by 4 pixels, each 16 bytes in DXT5.
        CHECK_EQUAL(4 * 16, device.uploads[0].size);
        // No readable copy of a compressed output.
        CHECK(texture->GetBakedData().empty());
    }

    TEST_FIXTURE(ProceduralTextureFixture, OutputFormat_FollowsFormatAndNormalUsage)
    {
        struct Case
        {
            int format;
            TextureUsageMode recordedUsage;
            TextureFormat expected;
        };
        // Format 0 gives DXT5 whatever the usage, and format 2 gives DXT5 for both normal map
        // usages but DXT1 without one. Formats 1 and 3 stay RGBA32, even for a normal map in the
        // case of 1.
        const Case cases[] = {
            {0, kTexUsageNone, kTexFormatDXT5},          {0, kTexUsageNormalmapPlain, kTexFormatDXT5},
            {2, kTexUsageNormalmapDXT5nm, kTexFormatDXT5}, {2, kTexUsageNormalmapPlain, kTexFormatDXT5},
            {2, kTexUsageNone, kTexFormatDXT1},           {1, kTexUsageNormalmapPlain, kTexFormatRGBA32},
            {3, kTexUsageNone, kTexFormatRGBA32},
        };
        for (const Case& test : cases)
        {
            texture->GetOutputData().format = test.format;
            // Set again in each round, so a case doesn't depend on the usage left by the one
            // before.
            texture->GetOutputData().usageMode = test.recordedUsage;
            texture->FixNormalUsageAndFormatAtRuntime();
            CHECK_EQUAL(int(test.expected), int(texture->GetOutputData().outputFormat));
            CHECK_EQUAL(int(texture->GetUsageMode()), int(texture->GetOutputData().usageMode));
        }
    }

    TEST_FIXTURE(ProceduralTextureFixture, PixelReads_NeedARawOutput_ExtractGoesThroughThem)
    {
        SubstanceTexture_ result = Result(2, 2, 1);
        texture->UploadSubstanceTexture(result);
        Image image(2, 2, kTexFormatRGB24);
        CHECK(texture->ExtractImageImpl(&image, ImageReference::kBlitCopy, false, 0));
        CHECK_EQUAL(1, int(image.GetImageData()[0]));

        // Only the format field changes between the read that worked and the one refused, and
        // format 3 also has an RGBA32 output in the table above. The refusal thus depends on this
        // field and not on the pixel layout.
        texture->GetOutputData().format = 3;
        ColorRGBA32 read[4];
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Substance Rock should be set to RAW in order to use GetPixels32 on its texture outputs.");
        CHECK(!texture->GetPixels32(0, 0, 0, 0, read, 4));
        // Expected messages are registered before the call that logs them. Extraction logs the
        // warning of GetPixels32 first and then its own error, which shows that it reads through
        // that method.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Substance Rock should be set to RAW in order to use GetPixels32 on its texture outputs.");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture data not accessible.");
        CHECK(!texture->ExtractImageImpl(&image, ImageReference::kBlitCopy, false, 0));
    }

    // A clone's first upload points the owner's properties that showed the
    // source texture at the clone.
    TEST_FIXTURE(ProceduralTextureFixture, CloneFirstUpload_RebindsTheOwnersProperties)
    {
        ProceduralMaterial* owner = NewTestObject<ProceduralMaterial>(true);
        const Prismal::FastPropertyName mainTex = Prismal::MakeFastPropertyName("_MainTex");
        const Prismal::FastPropertyName other = Prismal::MakeFastPropertyName("_Other");
        owner->GetWritableProperties().SetTexture(mainTex, texture);
        // A second property with another texture acts as the control: rebinding must touch only
        // properties that showed the source.
        ProceduralTexture* unrelated = NewTestObject<ProceduralTexture>(true);
        owner->GetWritableProperties().SetTexture(other, unrelated);
        ProceduralTexture* clone = texture->Clone(owner);
        REQUIRE CHECK(clone != nullptr);
        CHECK((clone->GetOutputData().textureFlags & ProceduralTexture::kTextureFlagClone) != 0);
        SubstanceTexture_ result = Result(4, 4, 1);
        clone->UploadSubstanceTexture(result);
        // The first upload clears the clone flag, which marks the rebinding as done.
        CHECK_EQUAL(0u, clone->GetOutputData().textureFlags & ProceduralTexture::kTextureFlagClone);
        ShaderPropertySheet& sheet = owner->GetWritableProperties();
        CHECK(sheet.GetTextureProperty(sheet.FindTextureOffset(mainTex)).texEnv.m_TextureID == clone->GetTextureID());
        CHECK(sheet.GetTextureProperty(sheet.FindTextureOffset(other)).texEnv.m_TextureID == unrelated->GetTextureID());
        // The clone was made by Clone and not by NewTestObject, so the test destroys it itself.
        DestroySingleObject(clone);
    }
}
