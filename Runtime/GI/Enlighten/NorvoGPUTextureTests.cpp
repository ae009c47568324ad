/*
 * Checks the atlas and cube map texture updaters and the allocator that hands out cube map
 * textures. An updater is made over CPU memory, asked for its pointers, pitches, level count and
 * format, and then released, directly or through the texture that holds it. The atlas updater
 * works on memory it was handed, while the cube map updater takes its cube over. The allocator
 * test reaches a cube updater only through the texture that CreateCubeMap returns.
 */
#include "Runtime/GI/Enlighten/DynamicOutputTextures.h"
#include "Runtime/GI/Enlighten/NorvoGPUTexture.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

SUITE(NorvoGPUTextureTests)
{
    TEST(AtlasUpdater_HasOneLevelAtItsAddress_AndOnlyItsOwnFormat)
    {
        uint8_t atlas[64] = {};
        // The region is two texels wide, so 8 bytes a row in RGBA8, but its rows lie 32 bytes
        // apart in the atlas. The updater has to report the 32 it was given, not a pitch worked
        // out from the width.
        NorvoGPUTextureUpdater* updater = NorvoGPUTextureUpdater::Create(Enlighten::kTextureFormatRGBA8, 32, atlas + 8, 2, 2,
                                                                         kColorSpaceGamma, kRGBMRange5, Enlighten::kDirectionalOutput);
        REQUIRE CHECK(updater != nullptr);
        for (int mip : {0, 1, 5, -1})
            CHECK(updater->GetCpuAccessiblePointer(mip) == atlas + 8);
        CHECK_EQUAL(32, updater->GetRowPitch());
        CHECK_EQUAL(0, updater->GetSlicePitch());
        CHECK_EQUAL(1, updater->GetNumMipLevels());
        CHECK(updater->IsFormat(Enlighten::kTextureFormatRGBA8));
        CHECK(!updater->IsFormat(Enlighten::kTextureFormatRGBA16F));
        CHECK(!updater->IsFormat(Enlighten::kTextureFormatRGBA32F));
        CHECK_EQUAL(Enlighten::kDirectionalOutput, updater->GetOutputType());
        CHECK_EQUAL(kColorSpaceGamma, updater->GetColorSpace());

        CHECK(NorvoGPUTexture::Create(nullptr) == nullptr);
        NorvoGPUTexture* texture = NorvoGPUTexture::Create(updater);
        REQUIRE CHECK(texture != nullptr);
        CHECK(texture->GetUpdater() == updater);
        // Releases the updater with it (the leak checker sees the rest).
        texture->Release();
    }

    TEST(CubeMapUpdater_PointsAtEachFace_AndAnswersTheCubesRowsAndMips)
    {
        struct Case
        {
            int size;
            bool mipmaps;
            int rowPitch, mipCount;
        };
        // At four bytes a texel, 16 texels make a row of 64 bytes. The full chain of size 16 is
        // 16, 8, 4, 2, 1, so five levels, and that of size 4 is three.
        const Case cases[] = {{16, false, 64, 1}, {16, true, 64, 5}, {4, true, 16, 3}};
        for (const Case& c : cases)
        {
            Cubemap* cubemap = BuildSystemTexture(c.size, kTexFormatRGBA32, kTexUsageNone, c.mipmaps);
            REQUIRE CHECK(cubemap != nullptr);
            // Taken now, because after the updater's Release the cube map pointer can no longer be
            // asked for its ID.
            const int id = cubemap->GetInstanceID();
            NorvoGPUCubeMapTextureUpdater* updater = new NorvoGPUCubeMapTextureUpdater(cubemap, Enlighten::kTextureFormatRGBA8);
            CHECK_EQUAL(c.rowPitch, updater->GetRowPitch());
            CHECK_EQUAL(-1, updater->GetSlicePitch());
            CHECK_EQUAL(c.mipCount, updater->GetNumMipLevels());
            const uint8_t* first = static_cast<uint8_t*>(updater->GetCpuAccessiblePointer(0));
            REQUIRE CHECK(first != nullptr);
            const ptrdiff_t faceBytes = cubemap->GetTexData()->GetImageSize();
            // The argument picks a face here, not a mip level as in the atlas updater, and
            // neighbouring faces lie one whole image size apart.
            for (int face = 1; face < 6; ++face)
                CHECK_EQUAL(face * faceBytes, static_cast<uint8_t*>(updater->GetCpuAccessiblePointer(face)) - first);
            for (int face : {-1, 6, 100})
                CHECK(updater->GetCpuAccessiblePointer(face) == nullptr);
            CHECK(updater->IsFormat(Enlighten::kTextureFormatRGBA8));
            updater->Update();
            // The updater owns the cube map.
            updater->Release();
            PPtr<Cubemap> gone;
            gone.SetInstanceID(id);
            CHECK(static_cast<Cubemap*>(gone) == nullptr);
        }
    }

    TEST(Allocator_MakesCubeMapsOnly_AndReportsACubeItCannotBuild)
    {
        NorvoGPUTextureAllocator allocator;
        CHECK(allocator.Create(8, 8, Enlighten::kTextureFormatRGBA8) == nullptr);
        CHECK(allocator.CreateRenderable(8, 8, Enlighten::kTextureFormatRGBA8) == nullptr);
        CHECK(allocator.Create3D(8, 8, 8, Enlighten::kTextureFormatRGBA8) == nullptr);

        Enlighten::IGpuTexture* cube = allocator.CreateCubeMap(16, Enlighten::kTextureFormatRGBA8);
        REQUIRE CHECK(cube != nullptr);
        REQUIRE CHECK(cube->GetUpdater() != nullptr);
        CHECK_EQUAL(-1, cube->GetUpdater()->GetSlicePitch());
        CHECK_EQUAL(64, cube->GetUpdater()->GetRowPitch());
        cube->Release();

        // 12 is positive but no power of two. Each size gets its own log capture, so the message
        // of one cannot satisfy the check of the next.
        for (int size : {12, 0, -16})
        {
            logtest::LogCapture log;
            CHECK(allocator.CreateCubeMap(size, Enlighten::kTextureFormatRGBA8) == nullptr);
            CHECK(log.Text().find("Error allocating texture for dynamic cubemap.") != std::string::npos);
        }
    }
}
