/*
 * Checks the record's defaults, its reset without a texture, its refill from a live one and the
 * lookup of a texture by ID. One helper gives every field a value other than its default and
 * another expects the zero defaults, so a field that a reset forgets shows up. Tests that need a
 * real texture run in the object fixture; the others work on plain records.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/ProceduralTextureData.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
    // Every field but outputFormat and alphaSourceIsGrayscale is at its
    // zero default.
    void CheckZeroFields(const ProceduralTextureData& record)
    {
        CHECK_EQUAL(0, record.texture);
        CHECK_EQUAL(0, record.type);
        CHECK_EQUAL(0u, record.textureFlags);
        CHECK_EQUAL(0, record.alphaSource);
        CHECK_EQUAL(0u, record.selectionUID);
        CHECK_EQUAL(0, record.format);
        CHECK(!record.alphaSourceIsInverted);
        CHECK_EQUAL(0, record.mipmaps);
        CHECK_EQUAL(0u, record.substanceShuffledUID);
        CHECK_EQUAL(0u, record.substanceUID);
        CHECK_EQUAL(0u, record.alphaSourceShuffledUID);
        CHECK_EQUAL(0u, record.alphaSourceUID);
        CHECK_EQUAL(0, record.uploadState);
        CHECK(!record.generated);
        CHECK_EQUAL(int(kTexUsageNone), int(record.usageMode));
    }

    // No field keeps its default here. The four UIDs differ from one another, so a mix-up between
    // them would show as well.
    ProceduralTextureData FilledRecord()
    {
        ProceduralTextureData record;
        record.texture = 91;
        record.type = 2;
        record.textureFlags = 0x30;
        record.alphaSource = 1;
        record.selectionUID = 17;
        record.outputFormat = kTexFormatDXT5;
        record.format = 3;
        record.alphaSourceIsGrayscale = false;
        record.alphaSourceIsInverted = true;
        record.mipmaps = 5;
        record.substanceShuffledUID = 0x11;
        record.substanceUID = 0x22;
        record.alphaSourceShuffledUID = 0x33;
        record.alphaSourceUID = 0x44;
        record.uploadState = 4;
        record.generated = true;
        record.usageMode = kTexUsageNormalmapDXT5nm;
        return record;
    }
}

SUITE(ProceduralTextureDataTests)
{
    TEST(DefaultRecord_GrayscaleAlphaAndZeroes)
    {
        const ProceduralTextureData record;
        CHECK(record.alphaSourceIsGrayscale);
        CheckZeroFields(record);
        // The ID is 0, so the lookup returns null before it builds a PPtr, and no object has to
        // exist for this test.
        CHECK(record.GetProceduralTexture() == nullptr);
    }

    TEST(CopyFromNoTexture_ResetsAllButTheOutputFormat)
    {
        ProceduralTextureData record = FilledRecord();
        record.CopyFromTexture(nullptr);
        CHECK(record.alphaSourceIsGrayscale);
        CHECK_EQUAL(int(kTexFormatDXT5), record.outputFormat);
        CheckZeroFields(record);
    }

    // The usage mode and "generated" come from the texture as it is now,
    // not from its record.
    TEST_FIXTURE(TestFixtureBase, CopyFromTexture_TakesTheRecord_CurrentUsageAndWidth)
    {
        ProceduralTexture* texture = NewTestObject<ProceduralTexture>(true);
        ProceduralTextureData own = FilledRecord();
        // Replaces the helper's 91, because the last check of the loop looks the texture up
        // through this ID.
        own.texture = texture->GetInstanceID();
        // The stored record says "not generated" with DXT5nm usage. Neither case below expects
        // that usage, and the second also expects generated to be true, so stored values passed on
        // unchanged would fail.
        own.generated = false;
        texture->GetOutputData() = own;
        const struct
        {
            int width;
            TextureUsageMode usage;
        } cases[] = {{0, kTexUsageNone}, {16, kTexUsageNormalmapPlain}};
        for (const auto& test : cases)
        {
            // GetDataWidth returns this field, so width 0 or 16 is enough to turn generated off or
            // on without uploading anything.
            texture->GetTextureParameters().width = test.width;
            texture->SetUsageModeNoDirtyNoApply(test.usage);
            ProceduralTextureData record;
            record.CopyFromTexture(texture);
            CHECK_EQUAL(int(test.usage), int(record.usageMode));
            CHECK_EQUAL(test.width != 0, record.generated);
            CHECK_EQUAL(own.texture, record.texture);
            CHECK_EQUAL(own.textureFlags, record.textureFlags);
            CHECK_EQUAL(own.outputFormat, record.outputFormat);
            CHECK_EQUAL(own.alphaSourceIsGrayscale, record.alphaSourceIsGrayscale);
            CHECK_EQUAL(own.alphaSourceUID, record.alphaSourceUID);
            CHECK_EQUAL(own.uploadState, record.uploadState);
            CHECK(record.GetProceduralTexture() == texture);
        }
    }

    TEST_FIXTURE(TestFixtureBase, GetProceduralTexture_NullForAnObjectThatIsGone)
    {
        ProceduralTexture* texture = NewTestObject<ProceduralTexture>(false);
        ProceduralTextureData record;
        record.texture = texture->GetInstanceID();
        // The record still holds the non-zero ID after this, so the null must come from the PPtr
        // lookup and not from the early return for 0.
        DestroySingleObject(texture);
        CHECK(record.GetProceduralTexture() == nullptr);
    }

    TEST(CopyFromData_AndShuffledUID_TouchTheirFields)
    {
        ProceduralTextureData record;
        record.CopyFromData(FilledRecord());
        CHECK_EQUAL(0x44u, record.alphaSourceUID);
        CHECK_EQUAL(int(kTexUsageNormalmapDXT5nm), int(record.usageMode));
        // Only the linked UID moves, from 0x11 to 0x99; the package UID stays at 0x22.
        record.SetSubstanceShuffledUID(0x99);
        CHECK_EQUAL(0x99u, record.substanceShuffledUID);
        CHECK_EQUAL(0x22u, record.substanceUID);
    }
}
