/*
 * Checks atlas packing against fakes that record calls instead of moving pixels. A fixture
 * installs the fake image services through the global hook, owns the source textures and the
 * atlas, and calls PackTextureAtlasSimple, which in turn drives the layout, format choice and
 * copies. The tests then read the recorded init calls, blits and block copies together with the
 * returned rectangles. Textures of equal area may be placed in either order, so tests with such
 * sources accept both layouts or work out which one came about.
 */
#include "Runtime/Geometry/TextureAtlas.h"

#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

SUITE(TextureAtlasBuilderTests)
{
    // Repeated here because the builder keeps its own format values in an unnamed namespace.
    const int kARGB16 = 2, kRGBA32 = 4, kARGB32 = 5, kDXT1 = 10, kDXT5 = 12, kRGBA16 = 13;

    bool IsBlockFormat(int format) { return format == kDXT1 || format == kDXT5; }

    // Image functions over tightly packed pixels; records what is blitted and
    // copied.
    class FakeImageServices final : public AtlasImageServices
    {
    public:
        // One BlitImage call with both views as they were passed, so tests can compare sizes and
        // the chosen mode.
        struct Blit
        {
            AtlasImageView destination;
            AtlasImageView source;
            int mode;
        };
        // One block copy of a single mip level. The raw pointers let tests work out byte offsets
        // into the source and atlas buffers, so they are meaningful only while those buffers are
        // not reallocated.
        struct BlockCopy
        {
            bool dxt1ToDxt5;
            int format;
            const uint8_t* source;
            int sourceWidth, sourceHeight;
            uint8_t* destination;
            int destinationWidth, destinationHeight;
        };

        int maxTextureSize = 4096;
        // Empty by default, so 16-bit sources end up in an ARGB32 atlas unless a test adds a
        // format.
        std::set<int> supportedFormats;
        // The interface methods are const, so the records have to be mutable.
        mutable std::vector<RectInt> clips;
        mutable std::vector<Blit> blits;
        mutable std::vector<BlockCopy> blockCopies;

        // Only meaningful for uncompressed formats. Block formats never get this far, because
        // FakeTexture refuses to give views of them.
        static int BytesPerPixel(int format) { return format == kARGB16 || format == kRGBA16 ? 2 : 4; }

        int GetMaxTextureSize() const override { return maxTextureSize; }
        bool IsFormatSupported(int format) const override { return supportedFormats.count(format) != 0; }
        // Block formats round up to whole 4x4 blocks: 64x64 DXT1 takes 16 * 16 * 8 = 2048 bytes,
        // and a 1x1 level still takes 8.
        size_t CalculateImageSize(int width, int height, int format) const override
        {
            if (IsBlockFormat(format))
                return size_t((width + 3) / 4) * ((height + 3) / 4) * (format == kDXT1 ? 8 : 16);
            return size_t(width) * height * BytesPerPixel(format);
        }
        AtlasImageView ClipImage(const AtlasImageView& image, int x, int y, int width, int height) const override
        {
            // Recorded before clamping, so tests see exactly what the builder asked for.
            clips.push_back(RectInt(x, y, width, height));
            AtlasImageView clipped = image;
            // The origin is clamped first, which keeps the remaining width and height from going
            // negative. The row stride stays that of the full image, because the clipped view
            // still points into it.
            x = std::clamp(x, 0, image.width);
            y = std::clamp(y, 0, image.height);
            clipped.width = std::clamp(width, 0, image.width - x);
            clipped.height = std::clamp(height, 0, image.height - y);
            clipped.data = image.data + size_t(y) * image.rowBytes + size_t(x) * BytesPerPixel(image.format);
            return clipped;
        }
        // No pixels are written, so whatever the atlas holds after packing comes from the
        // builder's own clear.
        void BlitImage(const AtlasImageView& destination, const AtlasImageView& source, int mode) const override
        {
            blits.push_back({destination, source, mode});
        }
        void BlitCopyCompressedImage(int format, const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                                     int destinationWidth, int destinationHeight) const override
        {
            blockCopies.push_back({false, format, source, sourceWidth, sourceHeight, destination, destinationWidth, destinationHeight});
        }
        void BlitCopyCompressedDXT1ToDXT5(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                                          int destinationWidth, int destinationHeight) const override
        {
            // The recorded format is that of the source; the flag tells a conversion apart from a
            // plain DXT1 copy.
            blockCopies.push_back({true, kDXT1, source, sourceWidth, sourceHeight, destination, destinationWidth, destinationHeight});
        }
    };

    // Levels down to 1x1, counted along the longer side: 64x64 has 7 and 128x64 has 8.
    int FullMipCount(int width, int height)
    {
        int count = 1;
        for (int side = std::max(width, height); side > 1; side /= 2)
            ++count;
        return count;
    }

    // A texture whose image data is a plain byte buffer holding every level.
    class FakeTexture final : public AtlasTexture
    {
    public:
        // Arguments of one InitTexture call, kept even when the fake refuses it.
        struct InitCall
        {
            int width, height, format, flags, imageCount, mipCount;
            intptr_t nativeTexture;
        };

        // Held by reference for size calculations, so the services must outlive every texture made
        // with them.
        const FakeImageServices& services;
        std::string name = "Fake";
        int width = 0, height = 0;
        int mipCount = 1;
        bool hasImageData = false;
        // Separate from storedFormat so that a test can take the image data away and still control
        // which format the builder falls back to.
        int dataFormat = kARGB32;
        int storedFormat = -1;
        // When false, the texture refuses direct views and the builder has to extract its pixels
        // instead.
        bool writable = true;
        bool initSucceeds = true;
        std::vector<uint8_t> data;

        std::vector<InitCall> initCalls;
        int unshareCalls = 0, rebuildCalls = 0;
        std::vector<int> awakeModes;
        int noLongerReadableCalls = 0;
        std::vector<AtlasImageView> extractions;

        explicit FakeTexture(const FakeImageServices& imageServices) : services(imageServices) {}

        // The dimensions and format have to be set before the buffer is sized, since LevelOffset
        // reads them. The offset just past the last level is the total size. The nonzero fill
        // makes the builder's later clear visible.
        void SetImage(int w, int h, int format, int mips)
        {
            width = w;
            height = h;
            dataFormat = storedFormat = format;
            mipCount = mips;
            hasImageData = true;
            data.assign(LevelOffset(mips), 0xCD);
        }
        // Sum of all levels before the given one. For 64x64 DXT1, level 1 starts at 2048 and level
        // 2 at 2048 + 512 = 2560.
        size_t LevelOffset(int level) const
        {
            size_t offset = 0;
            for (int i = 0; i < level; ++i)
                offset += services.CalculateImageSize(std::max(width >> i, 1), std::max(height >> i, 1), dataFormat);
            return offset;
        }

        const char* GetName() const override { return name.c_str(); }
        int GetDataWidth() const override { return width; }
        int GetDataHeight() const override { return height; }
        int CountDataMipmaps() const override { return mipCount; }
        bool HasMipMap() const override { return mipCount > 1; }
        bool HasImageData() const override { return hasImageData; }
        int GetImageDataFormat() const override { return dataFormat; }
        int GetStoredTextureFormat() const override { return storedFormat; }
        bool InitTexture(int w, int h, int format, int flags, int imageCount, int mips, intptr_t nativeTexture) override
        {
            // Recorded before the refusal, so a failed attempt can be seen, while the image itself
            // is left as it was.
            initCalls.push_back({w, h, format, flags, imageCount, mips, nativeTexture});
            if (!initSucceeds)
                return false;
            // A full mip chain is made only when the mipmap flag is set and the count is left at
            // -1; otherwise there is a single level.
            SetImage(w, h, format, (flags & kAtlasTextureMipmapFlag) && mips == -1 ? FullMipCount(w, h) : 1);
            return true;
        }
        void UnshareTextureData() override { ++unshareCalls; }
        uint8_t* GetImageData() override { return hasImageData ? data.data() : nullptr; }
        size_t GetImageDataSize() const override { return data.size(); }
        bool GetWriteImageReference(AtlasImageView* reference, int imageIndex, int mipLevel) override
        {
            // Refusing block formats sends DXT sources through extraction whenever the atlas is
            // built from pixels.
            if (!hasImageData || !writable || IsBlockFormat(dataFormat) || imageIndex != 0 || mipLevel >= mipCount)
                return false;
            reference->format = dataFormat;
            reference->width = std::max(width >> mipLevel, 1);
            reference->height = std::max(height >> mipLevel, 1);
            reference->rowBytes = reference->width * FakeImageServices::BytesPerPixel(dataFormat);
            reference->data = data.data() + LevelOffset(mipLevel);
            return true;
        }
        // Records the requested view without filling it. Failing when there is no image data
        // imitates an unreadable texture, at which the builder stops copying that source.
        bool ExtractImageImpl(AtlasImageView* image, int blitMode, int) override
        {
            CHECK_EQUAL(int(kAtlasBlitBilinearScale), blitMode);
            extractions.push_back(*image);
            return hasImageData;
        }
        void RebuildMipMap() override { ++rebuildCalls; }
        void MakeNoLongerReadable() override { ++noLongerReadableCalls; }
        void AwakeFromLoad(int mode) override { awakeModes.push_back(mode); }

        // True while the atlas has seen no init, unshare or awake call, which is how tests show
        // that a failure came before any change to it.
        bool Untouched() const { return initCalls.empty() && unshareCalls == 0 && awakeModes.empty(); }
    };

    // Installs the fake services for its lifetime and owns the sources. Tests that loop over cases
    // create one per case, so records do not carry over.
    struct AtlasFixture
    {
        AtlasFixture() : atlas(services) {}
        ~AtlasFixture()
        {
            for (FakeTexture* texture : sources)
                delete texture;
        }

        // Sources are allocated singly, so the returned reference stays valid when the vector
        // grows.
        FakeTexture& Source(int width, int height, int format, int mips = 1)
        {
            sources.push_back(new FakeTexture(services));
            sources.back()->SetImage(width, height, format, mips);
            return *sources.back();
        }
        std::vector<AtlasTexture*> All() const { return std::vector<AtlasTexture*>(sources.begin(), sources.end()); }

        bool Pack(std::vector<AtlasTexture*> textures, int maxSize, int padding = 0, bool upload = false, bool noLongerReadable = false)
        {
            // Filled with -1, a value packing does not produce, so tests can tell which rectangles
            // were never written.
            rects.assign(textures.size(), Rectf(-1, -1, -1, -1));
            return PackTextureAtlasSimple(&atlas, maxSize, int(textures.size()), textures.data(), rects.data(), padding, upload,
                                          noLongerReadable);
        }
        // Byte offset of a recorded destination in the atlas buffer, valid as long as the atlas
        // has not been initialised again since.
        size_t AtlasOffset(const uint8_t* pointer) const { return size_t(pointer - atlas.data.data()); }

        // Declared first because the hook and the atlas both refer to it. Members are destroyed in
        // reverse order, so it also outlives them.
        FakeImageServices services;
        ScopedHook<AtlasImageServices*> scopedServices{gAtlasImageServicesHook, &services};
        FakeTexture atlas;
        std::vector<FakeTexture*> sources;
        std::vector<Rectf> rects;
    };

    // The area is 2 * 64 * 64 = 8192, so the start size is 128 wide and 8192 / 128 = 64 high, and
    // both sources fit without growth.
    TEST_FIXTURE(AtlasFixture, TwoTextures_SideBySideInTheSmallestPowerOfTwoAtlas)
    {
        Source(64, 64, kARGB32);
        Source(64, 64, kARGB32);
        CHECK(Pack(All(), 2048));

        REQUIRE CHECK_EQUAL(1u, atlas.initCalls.size());
        const FakeTexture::InitCall& init = atlas.initCalls[0];
        CHECK_EQUAL(128, init.width);
        CHECK_EQUAL(64, init.height);
        CHECK_EQUAL(kARGB32, init.format);
        CHECK_EQUAL(0, init.flags);
        CHECK_EQUAL(1, init.imageCount);
        CHECK_EQUAL(-1, init.mipCount);
        CHECK_EQUAL(0, int(init.nativeTexture));

        const Rectf left(0, 0, 0.5f, 1), right(0.5f, 0, 0.5f, 1);
        // Equal areas leave the sort order open, so either texture may be on the left.
        CHECK((rects[0] == left && rects[1] == right) || (rects[0] == right && rects[1] == left));

        CHECK_EQUAL(1, atlas.unshareCalls);
        // The fake fills a new atlas with 0xCD and its blits write nothing, so zeros everywhere
        // show that the builder cleared it.
        CHECK(std::all_of(atlas.data.begin(), atlas.data.end(), [](uint8_t b) { return b == 0; }));
        REQUIRE CHECK_EQUAL(2u, services.blits.size());
        for (const FakeImageServices::Blit& blit : services.blits)
        {
            CHECK_EQUAL(int(kAtlasBlitCopy), blit.mode);
            CHECK_EQUAL(64, blit.destination.width);
            CHECK_EQUAL(64, blit.source.width);
        }
        CHECK(atlas.awakeModes.empty());
    }

    // 4096 is halved twice to reach 1024, while the height of 64 stays. How the source is read
    // decides where the scaling happens, so both ways are covered.
    TEST_FIXTURE(AtlasFixture, OversizeTexture_IsHalvedAndScaledBilinearly)
    {
        struct Case
        {
            bool writable;
            int sourceWidth;  // what the blit reads: the texture itself, or its extraction
            int mode;
        };
        // A direct view is still 4096 wide and needs filtering. An extraction is already requested
        // at 1024, so the blit is a plain copy.
        const Case cases[] = {{true, 4096, kAtlasBlitBilinearScale}, {false, 1024, kAtlasBlitCopy}};
        for (const Case& c : cases)
        {
            // The fixture is shared by both cases, so old blits are cleared here and the newest
            // init call is read through back().
            services.blits.clear();
            FakeTexture& wide = Source(4096, 64, kARGB32);
            wide.writable = c.writable;
            CHECK(Pack({&wide}, 1024));

            CHECK_EQUAL(1024, atlas.initCalls.back().width);
            CHECK_EQUAL(1.0f, rects[0].width);
            CHECK_EQUAL(64.0f / atlas.initCalls.back().height, rects[0].height);
            REQUIRE CHECK_EQUAL(1u, services.blits.size());
            CHECK_EQUAL(1024, services.blits[0].destination.width);
            CHECK_EQUAL(64, services.blits[0].destination.height);
            CHECK_EQUAL(c.sourceWidth, services.blits[0].source.width);
            CHECK_EQUAL(c.mode, services.blits[0].mode);
            if (!c.writable)
            {
                REQUIRE CHECK_EQUAL(1u, wide.extractions.size());
                CHECK_EQUAL(kRGBA32, wide.extractions[0].format);
                CHECK_EQUAL(1024, wide.extractions[0].width);
                CHECK_EQUAL(64, wide.extractions[0].height);
            }
        }
    }

    // The sides are halved independently: 3000 goes 1500, 750 and 5000 goes 2500, 1250, 625. The
    // area of 468750 starts the atlas at 1024x512, which then grows in height because 625 does not
    // fit.
    TEST_FIXTURE(AtlasFixture, BothSidesTooLarge_AreHalvedUntilTheyFit)
    {
        Source(3000, 5000, kARGB32);
        CHECK(Pack(All(), 1024));
        CHECK_EQUAL(1024, atlas.initCalls.back().width);
        CHECK_EQUAL(1024, atlas.initCalls.back().height);
        CHECK(rects[0] == Rectf(0, 0, 750.0f / 1024, 625.0f / 1024));
    }

    TEST_FIXTURE(AtlasFixture, CompressedSources_ChooseTheFormatAndCopyMode)
    {
        struct Case
        {
            const char* name;
            int firstFormat, secondFormat;
            int firstMips, secondMips;
            int atlasFormat;
            size_t blockCopies, conversions;
        };
        // A lone DXT5 source turns the atlas into DXT5, and the DXT1 one is converted, hence one
        // conversion among two copies. Differing mipmap presence or any uncompressed source leads
        // to pixels and ARGB32.
        const Case cases[] = {
            {"all DXT1", kDXT1, kDXT1, 1, 1, kDXT1, 2, 0},
            {"one DXT5", kDXT1, kDXT5, 1, 1, kDXT5, 2, 1},
            {"mixed mipmaps", kDXT1, kDXT1, 7, 1, kARGB32, 0, 0},
            {"DXT and uncompressed", kDXT1, kARGB32, 1, 1, kARGB32, 0, 0},
        };
        for (const Case& c : cases)
        {
            AtlasFixture f;
            f.Source(64, 64, c.firstFormat, c.firstMips);
            f.Source(64, 64, c.secondFormat, c.secondMips);
            CHECK(f.Pack(f.All(), 2048));
            size_t conversions = std::count_if(f.services.blockCopies.begin(), f.services.blockCopies.end(),
                                               [](const FakeImageServices::BlockCopy& b) { return b.dxt1ToDxt5; });
            if (f.atlas.initCalls.empty() || f.atlas.initCalls[0].format != c.atlasFormat ||
                f.services.blockCopies.size() != c.blockCopies || conversions != c.conversions)
                CHECK_EQUAL(c.name, "");
            // In pixel mode each source gives at least one blit, and more if it has mipmaps.
            if (c.blockCopies == 0)
                CHECK(f.services.blits.size() >= 2);
        }
    }

    // The width is halved to 1024, so the stored blocks no longer match the packed size and the
    // atlas falls back to ARGB32.
    TEST_FIXTURE(AtlasFixture, ScaledDXT1_IsNoLongerCopiedAsBlocks)
    {
        Source(2048, 64, kDXT1);
        CHECK(Pack(All(), 1024));
        CHECK_EQUAL(kARGB32, atlas.initCalls.back().format);
        CHECK(services.blockCopies.empty());
    }

    // Follows source and atlas pointers through the levels. Each source has 7 levels, but block
    // copying stops after 5.
    TEST_FIXTURE(AtlasFixture, BlockCopies_FollowTheMipChainWhilePlacementsStayOnBlocks)
    {
        FakeTexture& a = Source(64, 64, kDXT1, 7);
        FakeTexture& b = Source(64, 64, kDXT1, 7);
        CHECK(Pack(All(), 2048));
        REQUIRE CHECK_EQUAL(1u, atlas.initCalls.size());
        CHECK_EQUAL(kAtlasTextureMipmapFlag, atlas.initCalls[0].flags);
        CHECK_EQUAL(128, atlas.initCalls[0].width);

        // Both start on whole blocks; level 4 (4 wide) is the last one whose
        // node is still 8 wide one level up.
        REQUIRE CHECK_EQUAL(10u, services.blockCopies.size());
        for (const FakeTexture* texture : {&a, &b})
        {
            std::vector<FakeImageServices::BlockCopy> copies;
            for (const FakeImageServices::BlockCopy& copy : services.blockCopies)
            {
                // A copy is assigned to its texture by checking whose buffer the source pointer
                // lies in, because the placement order is open.
                if (copy.source >= texture->data.data() && copy.source < texture->data.data() + texture->data.size())
                    copies.push_back(copy);
            }
            REQUIRE CHECK_EQUAL(5u, copies.size());
            const bool onTheRight = rects[texture == &a ? 0 : 1].x == 0.5f;
            for (int level = 0; level < 5; ++level)
            {
                const FakeImageServices::BlockCopy& copy = copies[level];
                CHECK_EQUAL(texture->LevelOffset(level), size_t(copy.source - texture->data.data()));
                // The fake records the clamped sizes: below 4 pixels a level still counts as one
                // block.
                CHECK_EQUAL(std::max(64 >> level, 4), copy.sourceWidth);
                CHECK_EQUAL(std::max(128 >> level, 4), copy.destinationWidth);
                // The right-hand texture starts 64 pixels in, and that distance halves per level.
                // At level 2 it is 16 pixels, so 4 blocks or 32 bytes after the start of the atlas
                // level.
                const size_t blocksIn = onTheRight ? size_t(64 >> level) / 4 : 0;
                CHECK_EQUAL(atlas.LevelOffset(level) + blocksIn * 8, AtlasOffset(copy.destination));
            }
        }
    }

    TEST(BlockCopies_AddressWholeBlocksOfTheAtlas)
    {
        // Three 64x64 in a 128x128 atlas: at (0, 0), (64, 0) and (0, 64), in
        // some order. A row of blocks is 128 / 4 blocks.
        struct Case
        {
            int format;
            size_t blockBytes;
        };
        // The same layout with both block sizes, so an offset computed with the wrong number of
        // bytes per block would show up.
        for (const Case& c : {Case{kDXT1, 8}, Case{kDXT5, 16}})
        {
            AtlasFixture f;
            for (int i = 0; i < 3; ++i)
                f.Source(64, 64, c.format);
            CHECK(f.Pack(f.All(), 2048));
            // The area of 12288 gives a width of 128 and a height of 12288 / 128 = 96, which
            // rounds up to 128.
            CHECK_EQUAL(128, f.atlas.initCalls.back().height);
            std::set<size_t> offsets;
            for (const FakeImageServices::BlockCopy& copy : f.services.blockCopies)
                offsets.insert(f.AtlasOffset(copy.destination));
            // The second row of textures starts 16 block rows down at 32 blocks each, which is 512
            // blocks: 4096 bytes for DXT1 and 8192 for DXT5.
            CHECK(offsets == std::set<size_t>({0, 16 * c.blockBytes, 16 * 32 * c.blockBytes}));
        }
    }

    // The missing source still reports DXT1 as its stored format, so the atlas stays in block mode
    // and packing succeeds.
    TEST_FIXTURE(AtlasFixture, UnreadableSourceInBlockMode_IsLoggedAndSkipped)
    {
        FakeTexture& missing = Source(64, 64, kDXT1);
        missing.hasImageData = false;
        missing.name = "Grass";
        Source(64, 64, kDXT1);
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Could not read texture data for texture 'Grass'. Make sure that Read/Write access is "
                                        "enabled in the texture importer advanced settings\n");
        CHECK(Pack(All(), 2048));
        CHECK_EQUAL(kDXT1, atlas.initCalls.back().format);
        REQUIRE CHECK_EQUAL(1u, services.blockCopies.size());
        CHECK(services.blockCopies[0].source == sources[1]->data.data());
        // The skipped texture keeps its half of the atlas even though nothing was copied there.
        CHECK_EQUAL(0.5f, rects[0].width);
    }

    TEST_FIXTURE(AtlasFixture, SixteenBitSources_KeepASupportedSixteenBitFormat)
    {
        struct Case
        {
            int firstFormat, secondFormat;
            std::set<int> supported;
            int atlasFormat;
        };
        // ARGB16 is preferred when supported and RGBA16 is next. With neither supported, or with a
        // 32-bit source in the mix, the atlas becomes ARGB32.
        const Case cases[] = {
            {kARGB16, kARGB16, {kARGB16, kRGBA16}, kARGB16},
            {kARGB16, kRGBA16, {kRGBA16}, kRGBA16},
            {kARGB16, kARGB16, {}, kARGB32},
            {kARGB16, kRGBA32, {kARGB16}, kARGB32},
        };
        for (const Case& c : cases)
        {
            AtlasFixture f;
            f.services.supportedFormats = c.supported;
            f.Source(32, 32, c.firstFormat);
            f.Source(32, 32, c.secondFormat);
            CHECK(f.Pack(f.All(), 2048));
            CHECK_EQUAL(c.atlasFormat, f.atlas.initCalls.back().format);
        }
    }

    TEST_FIXTURE(AtlasFixture, CurrentFormat_FallsBackToTheStoredOne)
    {
        // Without image data the stored format counts, -1 as ARGB32.
        services.supportedFormats = {kARGB16};
        // Both sources are 16-bit at first, and only b loses its image data, so the format it
        // falls back to decides the result.
        FakeTexture& a = Source(32, 32, kARGB16);
        FakeTexture& b = Source(32, 32, kARGB16);
        b.hasImageData = false;
        CHECK(Pack(All(), 2048));
        CHECK_EQUAL(kARGB16, atlas.initCalls.back().format);

        // An unknown stored format counts as ARGB32, which is enough to end the 16-bit choice for
        // the whole atlas.
        b.storedFormat = -1;
        CHECK(Pack({&a, &b}, 2048));
        CHECK_EQUAL(kARGB32, atlas.initCalls.back().format);
    }

    // Four entries hold two distinct textures, so only two are packed and blitted. The repeated
    // entry gets a copy of the first one's rectangle.
    TEST_FIXTURE(AtlasFixture, DuplicatesShareARectAndNullsGetNone)
    {
        FakeTexture& a = Source(64, 64, kARGB32);
        FakeTexture& b = Source(32, 32, kARGB32);
        CHECK(Pack({&a, nullptr, &a, &b}, 2048));
        CHECK(rects[0] == rects[2]);
        CHECK(rects[1] == Rectf(0, 0, 0, 0));
        CHECK(rects[3] != rects[0]);
        CHECK_EQUAL(2u, services.blits.size());
    }

    // With nothing to pack, the atlas is never initialised, but the call succeeds and the
    // requested upload still runs.
    TEST_FIXTURE(AtlasFixture, OnlyNulls_StillUpload)
    {
        CHECK(Pack({nullptr, nullptr}, 2048, 0, true));
        CHECK(atlas.initCalls.empty());
        CHECK(rects[0] == Rectf(0, 0, 0, 0));
        CHECK_EQUAL(1u, atlas.awakeModes.size());
    }

    TEST_FIXTURE(AtlasFixture, Upload_RebuildsUncompressedMipsAndDropsReadableOnRequest)
    {
        Source(64, 64, kARGB32);
        CHECK(Pack(All(), 2048, 0, true, true));
        CHECK_EQUAL(1, atlas.rebuildCalls);
        CHECK_EQUAL(1, atlas.noLongerReadableCalls);
        CHECK(atlas.awakeModes == std::vector<int>({0}));

        // Uploaded directly, without packing: a compressed texture must not have its mipmaps
        // rebuilt, yet it is still awakened.
        FakeTexture compressed(services);
        compressed.SetImage(64, 64, kDXT5, 1);
        UploadTextureAtlas(&compressed, false);
        CHECK_EQUAL(0, compressed.rebuildCalls);
        CHECK_EQUAL(0, compressed.noLongerReadableCalls);
        CHECK_EQUAL(1u, compressed.awakeModes.size());
    }

    // The atlas starts at its maximum of 64x64, so the only way out is shrinking: 64, 48, 36, 27
    // and so on. At 27 just two fit side by side, too few for five, so the sides must go lower; 20
    // of 64 is about 0.31.
    TEST_FIXTURE(AtlasFixture, TooManyTextures_ShrinkUntilTheyFit)
    {
        for (int i = 0; i < 5; ++i)
            Source(64, 64, kARGB32);
        CHECK(Pack(All(), 64, 1));
        CHECK_EQUAL(64, atlas.initCalls.back().width);
        CHECK_EQUAL(64, atlas.initCalls.back().height);
        for (size_t i = 0; i < rects.size(); ++i)
        {
            CHECK(rects[i].width > 0 && rects[i].width < 0.5f);
            CHECK(rects[i].x >= 0 && rects[i].GetXMax() <= 1 && rects[i].y >= 0 && rects[i].GetYMax() <= 1);
            for (size_t j = i + 1; j < rects.size(); ++j)
            {
                const Rectf& a = rects[i];
                const Rectf& b = rects[j];
                // Two rectangles overlap only if they overlap on both axes, so no pair may do so.
                // Touching edges are allowed.
                CHECK(!(a.x < b.GetXMax() && b.x < a.GetXMax() && a.y < b.GetYMax() && b.y < a.GetYMax()));
            }
        }
        // The sources still give views at 64x64 while their places are smaller, so each one has to
        // be filtered.
        for (const FakeImageServices::Blit& blit : services.blits)
            CHECK_EQUAL(int(kAtlasBlitBilinearScale), blit.mode);
    }

    TEST_FIXTURE(AtlasFixture, NoFitAfterTheLastShrinkPass_LeavesEverythingAsItWas)
    {
        // Sides of 4 never shrink: three 8x4 never fit in 8x8.
        for (int i = 0; i < 3; ++i)
            Source(8, 4, kARGB32);
        // The height of 4 keeps each source at 8x4, and two of them already fill the 8x8 atlas.
        // Every attempt fails until the pass limit ends the search.
        CHECK(!Pack(All(), 8));
        CHECK(atlas.Untouched());
        for (const Rectf& rect : rects)
            CHECK(rect == Rectf(-1, -1, -1, -1));
    }

    // Both usable sources have zero area, so packing stops before the atlas is touched and the
    // requested upload does not run. The null entry's rectangle is zeroed before that point, while
    // the others keep their initial -1.
    TEST_FIXTURE(AtlasFixture, NoArea_FailsWithTheAtlasUntouched)
    {
        FakeTexture& empty = Source(0, 0, kARGB32);
        FakeTexture& line = Source(0, 64, kARGB32);
        CHECK(!Pack({&empty, nullptr, &line}, 2048, 0, true));
        CHECK(atlas.Untouched());
        CHECK(rects[0] == Rectf(-1, -1, -1, -1));
        CHECK(rects[1] == Rectf(0, 0, 0, 0));
    }

    // The refusal comes after the layout but before unsharing, so no data is cleared or copied.
    TEST_FIXTURE(AtlasFixture, RefusedAtlas_IsLogged)
    {
        atlas.initSucceeds = false;
        Source(64, 64, kARGB32);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to init atlas texture");
        CHECK(!Pack(All(), 2048));
        CHECK_EQUAL(0, atlas.unshareCalls);
    }

    // Seven levels for each of two sources give 14 clips. Each source is finished before the next
    // one starts, so the first seven belong to a single texture.
    TEST_FIXTURE(AtlasFixture, PixelCopies_WalkTheMipChainInsideThePadding)
    {
        FakeTexture& a = Source(64, 64, kARGB32, 7);
        Source(64, 64, kARGB32, 7);
        CHECK(Pack(All(), 2048, 2));
        REQUIRE CHECK_EQUAL(1u, atlas.initCalls.size());
        CHECK_EQUAL(kAtlasTextureMipmapFlag, atlas.initCalls[0].flags);
        REQUIRE CHECK_EQUAL(14u, services.clips.size());
        const int width = atlas.initCalls[0].width, height = atlas.initCalls[0].height;

        // Level by level the place and size halve; the blit never covers the padding.
        const bool aFirst = services.blits[0].source.data == a.data.data();
        const Rectf& first = rects[aFirst ? 0 : 1];
        for (int level = 0; level < 7; ++level)
        {
            const RectInt& clip = services.clips[level];
            CHECK_EQUAL(int(first.x * width) >> level, clip.x);
            CHECK_EQUAL(int(first.y * height) >> level, clip.y);
            CHECK_EQUAL(64 >> level, clip.width);
            CHECK_EQUAL(int(kAtlasBlitCopy), services.blits[level].mode);
        }
        CHECK_EQUAL(64.0f, rects[0].width * width);
        CHECK_EQUAL(64.0f, rects[1].height * height);
        // The origins must be at least 64 + 2 pixels apart on one axis, which leaves the padding
        // free between the two.
        CHECK(std::abs(rects[0].x - rects[1].x) * width >= 66 || std::abs(rects[0].y - rects[1].y) * height >= 66);
    }

    // The start size is 128x128 and the sides double in turn. Doubling 512 would give 1024, which
    // is capped at 1000, and that is just wide enough for the source.
    TEST_FIXTURE(AtlasFixture, MaximumThatIsNoPowerOfTwo_IsNeverExceeded)
    {
        Source(1000, 10, kARGB32);
        CHECK(Pack(All(), 1000));
        CHECK_EQUAL(1000, atlas.initCalls.back().width);
        CHECK(atlas.initCalls.back().height <= 1000);
    }

    // Calls PackTextureAtlas directly, because the simple version would drop the null entry. Only
    // the first call counts far enough to reach the null, so each of the others fails for its own
    // bad argument.
    TEST_FIXTURE(AtlasFixture, BadArguments_AreRefused)
    {
        FakeTexture& a = Source(64, 64, kARGB32);
        AtlasTexture* withNull[] = {&a, nullptr};
        Rectf out[2];
        CHECK(!PackTextureAtlas(&atlas, 2048, 2, withNull, out, 0, 0));
        CHECK(!PackTextureAtlas(&atlas, 2048, 0, withNull, out, 0, 0));
        CHECK(!PackTextureAtlas(&atlas, 2048, 1, withNull, out, -1, 0));
        CHECK(!PackTextureAtlas(nullptr, 2048, 1, withNull, out, 0, 0));
        CHECK(atlas.Untouched());
    }

    TEST_FIXTURE(AtlasFixture, WithoutImageServices_NothingIsPacked)
    {
        // Replaces the fixture's hook with null for this test, while the fixture's services object
        // itself still exists for the textures to use.
        ScopedHook none(gAtlasImageServicesHook, nullptr);
        Source(64, 64, kARGB32);
        // Only the last part of the builder's message is given.
        ExpectLogMessageTriggeredByTest(LogType_Error, "no image services are installed");
        CHECK(!Pack(All(), 2048));
        CHECK(atlas.Untouched());
    }

    // The smaller of the requested 2048 and the device's 256 applies, so the source is halved
    // twice to 256 and fills the atlas alone.
    TEST_FIXTURE(AtlasFixture, DeviceMaximum_CapsTheRequestedOne)
    {
        services.maxTextureSize = 256;
        Source(1024, 1024, kARGB32);
        CHECK(Pack(All(), 2048));
        CHECK_EQUAL(256, atlas.initCalls.back().width);
    }
}
