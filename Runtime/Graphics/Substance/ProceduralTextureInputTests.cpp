/*
 * Runs ApplyTextureInput on a small material record and checks the pixels it leaves in the slot's
 * description. The fixture supplies the inputs and a one-pixel texture that tests can repaint, so
 * a whole conversion comes down to a handful of numbers. Further tests cover an input without a
 * texture, refused calls, and what copying and releasing keep. The fixture waits for the system
 * before setting up and again before its data goes.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <vector>

namespace
{
    // Two image inputs (engine indexes 4 and 9) around a number; the
    // second is fed from a one-pixel texture, the first from none.
    struct TextureInputFixture : TestFixtureBase
    {
        TextureInputFixture()
        {
            GetSubstanceSystem().WaitFinished();
            texture = NewTestObject<Texture2D>(true);
            texture->InitTexture(1, 1, kTexFormatRGBA32, 0);
            const uint32_t indexes[] = {4, 6, 9};
            const int types[] = {SubstanceInput::kTypeImage, SubstanceInput::kTypeFloat1, SubstanceInput::kTypeImage};
            const char* names[] = {"maskA", "number", "maskB"};
            for (int i = 0; i < 3; ++i)
            {
                SubstanceInput input;
                input.name = names[i];
                input.internalType = types[i];
                input.internalIndex = indexes[i];
                data.m_Inputs.push_back(input);
            }
            // Two slots serve three inputs, because the number takes none: index 4 uses slot 0 and
            // index 9 slot 1. Slot 0 keeps texture ID 0, which leads to the zero fill.
            data.textureInputs.resize(2);
            data.textureInputs[1].textureID = texture->GetInstanceID();
        }
        // The record and its slots are destroyed after this body has run, so the wait comes before
        // they go.
        ~TextureInputFixture() override { GetSubstanceSystem().WaitFinished(); }

        void SetPixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        {
            const ColorRGBA32 pixel(r, g, b, a);
            texture->SetPixels32(0, &pixel, 1);
        }

        // Only size and format are chosen here; ApplyTextureInput points pixels at memory the slot
        // owns.
        static SubstanceTextureInput Preferred(int format)
        {
            SubstanceTextureInput preferred;
            preferred.width = 1;
            preferred.height = 1;
            preferred.pixelFormat = uint8_t(format);
            return preferred;
        }

        Texture2D* texture;
        ProceduralMaterialData data;
    };
}

SUITE(ProceduralTextureInputTests)
{
    // Grey levels are the channels' mean: 8 bits as is, 16 bits times 256;
    // colour channels widen to 16 bits times 257.
    TEST_FIXTURE(TextureInputFixture, PreferredFormats_ConvertTheTexturesPixels)
    {
        struct Case
        {
            int format;
            uint8_t pixel[4];
            int bytesPerPixel;
            std::vector<uint16_t> expected;
        };
        // L8 gives (30 + 60 + 90) / 3 = 60, and L16 gives 765 * 256 / 3 = 65280 for white. RGBA16
        // runs from 1 * 257 = 257 to 4 * 257 = 1028. The RGB formats expect three values, as alpha
        // is dropped.
        const Case cases[] = {
            {kSubstancePixelFormatL8, {30, 60, 90, 255}, 1, {60}},
            {kSubstancePixelFormatL16, {255, 255, 255, 255}, 2, {65280}},
            {kSubstancePixelFormatRGBA16, {1, 2, 3, 4}, 8, {257, 514, 771, 1028}},
            {kSubstancePixelFormatRGB16, {1, 2, 3, 4}, 6, {257, 514, 771}},
            {kSubstancePixelFormatRGBA8, {1, 2, 3, 4}, 4, {1, 2, 3, 4}},
            {kSubstancePixelFormatRGB8, {1, 2, 3, 4}, 3, {1, 2, 3}},
        };
        // The cases share one slot, so each call must also replace the set-up left by the format
        // before it, including the step from a 16-bit format back to an 8-bit one.
        for (const Case& test : cases)
        {
            SetPixel(test.pixel[0], test.pixel[1], test.pixel[2], test.pixel[3]);
            data.ApplyTextureInput(9, Preferred(test.format));
            const SubstanceTextureInput& delivered = data.textureInputs[1].description;
            // REQUIRE ends the test on failure, because the loop below reads through this pointer.
            REQUIRE CHECK(delivered.pixels != nullptr);
            CHECK_EQUAL(test.format, int(delivered.pixelFormat));
            const bool wide = (test.format & 0x10) != 0;
            for (size_t i = 0; i < test.expected.size(); ++i)
            {
                // The same pointer holds 16-bit or 8-bit channels depending on the format, so the
                // index must step by the matching type.
                const int value = wide ? static_cast<const uint16_t*>(delivered.pixels)[i] : static_cast<const uint8_t*>(delivered.pixels)[i];
                CHECK_EQUAL(int(test.expected[i]), value);
            }
            // The other texture input is left alone.
            CHECK(!data.textureInputs[0].HasImage());
        }
    }

    TEST_FIXTURE(TextureInputFixture, WithoutTexture_EveryFormatDeliversZeros)
    {
        const int formats[] = {0, 8, 12, 16, 24, 28};
        for (int format : formats)
        {
            data.ApplyTextureInput(4, Preferred(format));
            const SubstanceTextureInput& delivered = data.textureInputs[0].description;
            REQUIRE CHECK(delivered.pixels != nullptr);
            // The size is worked out from the format's bits: 24 (0x18) has 0x8 without 0x4, plus
            // 0x10, which makes 3 * 2 = 6 bytes; 12 makes 1 * 1 = 1.
            const int bytes = ((format & 0xC) == 0xC ? 1 : (format & 0x8) != 0 ? 3 : 4) * ((format & 0x10) != 0 ? 2 : 1);
            const std::vector<uint8_t> zeros(size_t(bytes), 0);
            CHECK_ARRAY_EQUAL(zeros.data(), static_cast<const uint8_t*>(delivered.pixels), bytes);
        }
    }

    TEST_FIXTURE(TextureInputFixture, UnknownFormatOrInput_IsReported_AndDeliversNothing)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to push Substance texture input : unsupported format 4 for input maskB");
        // Format 4 is not in the table, so the call returns before it changes the slot. This error
        // goes straight to the log, so no Update follows, unlike the two below.
        data.ApplyTextureInput(9, Preferred(4));
        CHECK(!data.textureInputs[1].HasImage());
        CHECK(data.textureInputs[1].description.pixels == nullptr);

        // An index no input has, and an image input beyond the texture
        // inputs, reach no texture input.
        const char* const unexpected = "Failed to push Substance texture input : unexpected error Material(INVALID) Error Code (0)";
        ExpectLogMessageTriggeredByTest(LogType_Error, unexpected);
        // No input has index 5, so the search ends without a match.
        data.ApplyTextureInput(5, Preferred(0));
        SubstanceSystem::Update(true);
        ExpectLogMessageTriggeredByTest(LogType_Error, unexpected);
        // Input 9 is still found, but one image input comes before it and only one slot is left,
        // so 1 >= 1 refuses the call.
        data.textureInputs.resize(1);
        data.ApplyTextureInput(9, Preferred(0));
        SubstanceSystem::Update(true);
    }

    // A copy carries the texture and the description, never the pixels;
    // releasing keeps the texture. No description points at pixels that
    // are not its own or are gone.
    TEST_FIXTURE(TextureInputFixture, CopiesAndRelease_DropTheImage_KeepTheTexture)
    {
        SetPixel(1, 2, 3, 4);
        // A 16-bit format gives the slot both an image and a buffer, so the checks on the copy
        // cover both.
        data.ApplyTextureInput(9, Preferred(kSubstancePixelFormatRGBA16));
        REQUIRE CHECK(data.textureInputs[1].HasImage());
        ProceduralMaterialData copy;
        copy.CopyFromData(data);
        CHECK(!copy.textureInputs[1].HasImage());
        CHECK(copy.textureInputs[1].GetBuffer() == nullptr);
        CHECK(copy.textureInputs[1].description.pixels == nullptr);
        CHECK_EQUAL(texture->GetInstanceID(), copy.textureInputs[1].textureID);
        CHECK_EQUAL(int(kSubstancePixelFormatRGBA16), int(copy.textureInputs[1].description.pixelFormat));

        data.ReleaseTextureInputs();
        CHECK(!data.textureInputs[1].HasImage());
        CHECK(data.textureInputs[1].GetBuffer() != nullptr);
        // The converted pixels live in the buffer, so releasing the image must not null this
        // pointer.
        CHECK(data.textureInputs[1].description.pixels == data.textureInputs[1].GetBuffer());
        CHECK_EQUAL(texture->GetInstanceID(), data.textureInputs[1].textureID);

        // Eight-bit pixels live in the image: they go with it.
        data.ApplyTextureInput(9, Preferred(kSubstancePixelFormatRGBA8));
        // The pointer has to be set at this point; otherwise the null after the release would
        // prove nothing.
        REQUIRE CHECK(data.textureInputs[1].description.pixels != nullptr);
        data.ReleaseTextureInputs();
        CHECK(data.textureInputs[1].description.pixels == nullptr);
    }
}
