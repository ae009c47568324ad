/*
 * Checks the debug pictures at two levels: the point layout and texel writing on their own, then
 * the runtime manager's sizes, data, textures and hashes against small registered systems. The
 * fixture writes system files, places them in an atlas and syncs the manager, and the tests add a
 * sun and run updates where solved light is needed. Expected texels follow from the sun's colour,
 * while irradiance is compared byte for byte with the atlas it was read from. Textures returned by
 * the manager belong to the test, which destroys them.
 */
#include "Runtime/GI/Enlighten/DynamicOutputTextures.h"
#include "Runtime/GI/Enlighten/EnlightenConversion.h"
#include "Runtime/GI/Enlighten/EnlightenDebugTextures.h"
#include "Runtime/GI/testing/EnlightenRuntimeFixture.h"
#include "Runtime/Graphics/Texture2D.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
    using gitest::SystemHash;

    // Flags, position and normal stay zero, since WriteLitPointTexels reads only the colour.
    EnlightenDebugPoint PointOfColour(float r, float g, float b, float a)
    {
        EnlightenDebugPoint point = {};
        point.color[0] = r;
        point.color[1] = g;
        point.color[2] = b;
        point.color[3] = a;
        return point;
    }

    bool SameColour(const ColorRGBA32& texel, int r, int g, int b, int a)
    {
        return texel.r == r && texel.g == g && texel.b == b && texel.a == a;
    }

    // One registered 4 × 4 system (16 input points) at (4, 0) of an
    // 8-texel atlas.
    struct DebugFixture : gitest::RuntimeFixture
    {
        // The system file and the atlas placement must exist before the sync, which is what
        // registers the system. The result tells whether registration worked, so a test can stop
        // before using a missing system.
        bool UseSystem()
        {
            if (!builder.WriteSystem(SystemHash(0)))
                return false;
            UseAtlases({{SystemHash(0), 0, 4, 0}}, {8});
            manager->SyncRuntimeData(folderText);
            return manager->FindSystem(SystemHash(0)) != nullptr;
        }

        // A terrain of 2 × 2 chunks, each a registered 4 × 4 system (16
        // input points) placed in one 8-texel atlas; the terrain's renderer
        // entry opens the first chunk's system.
        bool UseChunkedTerrain()
        {
            // Stops at the first file that cannot be written, as the terrain needs all four
            // systems.
            for (int i = 0; i < 4; ++i)
                if (!builder.WriteSystem(SystemHash(i)))
                    return false;
            UseAtlases({{SystemHash(0), 0, 0, 0}, {SystemHash(1), 0, 4, 0}, {SystemHash(2), 0, 0, 4}, {SystemHash(3), 0, 4, 4}}, {8});
            // ComposeTerrainChunks takes the terrain's instance ID from the first system's
            // renderer entry, so without this the whole picture would be refused.
            PlaceRendererOverFirstSystem(kTerrainID);
            // This is a copy: the chunk record takes effect only when the mapping is set back
            // below. Changes made to the settings' own mapping in between would be overwritten.
            EnlightenSceneMapping mapping = settings->GetEnlightenSceneMapping();
            dynamic_array<EnlightenTerrainChunksInformation> chunks(kMemTempAlloc);
            EnlightenTerrainChunksInformation whole;
            // With first system 0 and 2 × 2 chunks the terrain covers systems 0 to 3, in the order
            // they were placed in the atlas above.
            whole.firstSystemId = 0;
            whole.numChunksInX = 2;
            whole.numChunksInY = 2;
            chunks.push_back(whole);
            mapping.SetTerrainChunks(chunks);
            settings->SetEnlightenSceneMapping(mapping);
            manager->SyncRuntimeData(folderText);
            // A single unregistered chunk makes composing fail, so every one is checked here.
            for (int i = 0; i < 4; ++i)
                if (manager->FindSystem(SystemHash(i)) == nullptr)
                    return false;
            return true;
        }
        static const int kTerrainID = 9100;
    };
}

SUITE(EnlightenDebugTexturesTests)
{
    TEST(LitPointTexture_IsRoughlySquare_AndHoldsEveryPoint)
    {
        struct Case
        {
            int points, width, height;
        };
        // For 10 points the square root 3.16 gives width 3, and 10 / 3 + 1 = 4.33 gives height 4.
        // The pair 16 and 17 shows that an exact square and one point more share a size.
        const Case cases[] = {{10, 3, 4}, {1, 1, 2}, {4, 2, 3}, {16, 4, 5}, {17, 4, 5}};
        for (const Case& c : cases)
        {
            int width = 0, height = 0;
            REQUIRE CHECK(ComputeLitPointTextureSize(c.points, width, height));
            CHECK_EQUAL(c.width, width);
            CHECK_EQUAL(c.height, height);
        }
        // The odd starting value shows that a refused count leaves the output alone.
        int width = -7, height = -7;
        CHECK(!ComputeLitPointTextureSize(0, width, height));
        CHECK(!ComputeLitPointTextureSize(-3, width, height));
        CHECK_EQUAL(-7, width);
    }

    TEST(LitPointTexels_AreClampedColours_WithTheRestZero_AndStopAtTheBuffer)
    {
        dynamic_array<EnlightenDebugPoint> points(kMemTempAlloc);
        // Covers both clamps and the rounding: 1.5 becomes 255, -0.2 becomes 0, and 0.5 becomes
        // 128.
        points.push_back(PointOfColour(1.5f, 0.5f, -0.2f, 1.0f));
        for (int i = 1; i < 10; ++i)
            points.push_back(PointOfColour(0.0f, 1.0f, 0.25f, 1.0f));
        ColorRGBA32 texels[12];
        // Filled with a value that no expected texel has, so the zeros at 10 and 11 must have been
        // written by the call.
        for (ColorRGBA32& texel : texels)
            texel = ColorRGBA32(9, 9, 9, 9);
        WriteLitPointTexels(points, texels, 12);
        CHECK(SameColour(texels[0], 255, 128, 0, 255));
        CHECK(SameColour(texels[9], 0, 255, 64, 255));
        CHECK(SameColour(texels[10], 0, 0, 0, 0));
        CHECK(SameColour(texels[11], 0, 0, 0, 0));

        // A buffer smaller than the points: only what fits is written (the
        // address checker sees any write past it).
        ColorRGBA32* small = new ColorRGBA32[4];
        WriteLitPointTexels(points, small, 4);
        CHECK(SameColour(small[3], 0, 255, 64, 255));
        delete[] small;
    }

    TEST_FIXTURE(DebugFixture, UnknownSystem_HasNoSizeNoDataAndNoPoints)
    {
        REQUIRE CHECK(UseSystem());
        int width = 0, height = 0;
        ColorRGBA32 texel;
        // Runs through every texture type and one value past the last, so the default branch is
        // covered as well.
        for (int type = 0; type <= 8; ++type)
        {
            CHECK(!manager->GetRuntimeTextureSize(SystemHash(5), type, width, height));
            CHECK(!manager->GetRuntimeTextureData(SystemHash(5), type, &texel, 1));
            CHECK(manager->CreateRuntimeTexture(SystemHash(5), type) == nullptr);
        }
        CHECK_EQUAL(-1, manager->GetNumLitDusterPoints(SystemHash(5)));
        dynamic_array<EnlightenDebugPoint> points(kMemTempAlloc);
        CHECK(!manager->GetLitDusterPoints(SystemHash(5), points));
        // A failed call must not have appended anything.
        CHECK(points.empty());
    }

    TEST_FIXTURE(DebugFixture, Sizes_FollowTheOutputAndThePointCount)
    {
        REQUIRE CHECK(UseSystem());
        struct Case
        {
            int type;
            bool known;
            int width, height;
        };
        // No albedo was rendered yet: types 1 and 2 have nothing to show.
        const Case cases[] = {{0, true, 4, 4}, {1, false, 0, 0}, {2, false, 0, 0}, {3, true, 4, 4},
                              {4, true, 4, 4}, {5, false, 0, 0}, {6, false, 0, 0}, {7, true, 4, 5}};
        for (const Case& c : cases)
        {
            // For types without a picture the expected size is 0 × 0, which also checks that these
            // starting values were not overwritten.
            int width = 0, height = 0;
            CHECK_EQUAL(c.known, manager->GetRuntimeTextureSize(SystemHash(0), c.type, width, height));
            CHECK_EQUAL(c.width, width);
            CHECK_EQUAL(c.height, height);
        }
        // The 4 × 4 system has 16 points, hence the 4 × 5 picture expected for type 7 above.
        CHECK_EQUAL(16, manager->GetNumLitDusterPoints(SystemHash(0)));
        // Type 0 never has a texture.
        CHECK(manager->CreateRuntimeTexture(SystemHash(0), 0) == nullptr);
    }

    TEST_FIXTURE(DebugFixture, LitPointsAndIrradiance_ShowTheSolvedLight)
    {
        REQUIRE CHECK(UseSystem());
        AddSun(0.5f, 0.25f, 1.0f);
        UpdateAndWait();
        UpdateAndWait();

        dynamic_array<EnlightenDebugPoint> points(kMemTempAlloc);
        REQUIRE CHECK(manager->GetLitDusterPoints(SystemHash(0), points));
        REQUIRE CHECK_EQUAL(16u, points.size());
        // The point carries the sun's colour unchanged as floats. The texture made from it further
        // down holds the same values as bytes.
        CHECK_CLOSE(0.5f, points[0].color[0], 1e-5f);
        CHECK_CLOSE(1.0f, points[0].color[2], 1e-5f);
        CHECK_EQUAL(1.0f, points[0].color[3]);
        CHECK_EQUAL(1u, points[0].flags >> 24);
        CHECK_EQUAL(1.0f, points[0].normal[1]);

        Texture2D* lit = manager->CreateRuntimeTexture(SystemHash(0), 7);
        REQUIRE CHECK(lit != nullptr);
        CHECK_EQUAL(std::string("Norvo GI textype:7 (4x5)"), std::string(lit->GetName()));
        ColorRGBA32 texels[20];
        REQUIRE CHECK(lit->GetPixels(0, 0, 4, 5, 0, texels, 0));
        // The sun's 0.5, 0.25 and 1.0 become 128, 64 and 255. The 16 points fill rows 0 to 3, so
        // texels 16 to 19, the fifth row, stay zero.
        CHECK(SameColour(texels[0], 128, 64, 255, 255));
        CHECK(SameColour(texels[16], 0, 0, 0, 0));
        CHECK(SameColour(texels[19], 0, 0, 0, 0));
        DestroySingleObject(lit);

        // The irradiance texture is the system's rectangle of the atlas.
        Texture2D* irradiance = manager->CreateRuntimeTexture(SystemHash(0), 3);
        REQUIRE CHECK(irradiance != nullptr);
        CHECK_EQUAL(kTexUsageLightmapRGBM, irradiance->GetUsageMode());
        auto record = manager->GetOutputTextures().begin()->second;
        const uint8_t* atlas = record->GetTexture(kDynamicIrradiance)->GetTexData()->GetImageData(0);
        const uint8_t* copy = irradiance->GetTexData()->GetImageData(0);
        // The atlas is 8 texels wide at 4 bytes each and the system starts at column 4: row 1
        // begins at byte (8 + 4) × 4 = 48 there, and at byte 16 in the copy.
        for (int y = 0; y < 4; ++y)
            CHECK(std::memcmp(atlas + (y * 8 + 4) * 4, copy + y * 16, 16) == 0);
        // Byte 16 is the system's first texel. It must be lit, or the comparison above could pass
        // on two empty pictures.
        CHECK(std::memcmp(atlas + 16, "\0\0\0\0", 4) != 0);
        DestroySingleObject(irradiance);
    }

    TEST_FIXTURE(DebugFixture, ChunkedTerrain_IsShownWhole_FromItsFirstChunk)
    {
        REQUIRE CHECK(UseChunkedTerrain());
        AddSun(0.5f, 0.25f, 1.0f);
        UpdateAndWait();
        UpdateAndWait();

        // Lit points: each chunk's 4 × 5 picture at its column and row.
        Texture2D* lit = manager->CreateRuntimeTexture(SystemHash(0), kGITextureTypeLitDusterPoints);
        REQUIRE CHECK(lit != nullptr);
        // Two chunks of 4 × 5 each way make 8 × 10, with no shared edges for this type.
        CHECK_EQUAL(std::string("Norvo GI textype:7 (8x10)"), std::string(lit->GetName()));
        std::vector<ColorRGBA32> texels(80);
        REQUIRE CHECK(lit->GetPixels(0, 0, 8, 10, 0, texels.data(), 0));
        struct Corner
        {
            int x, y;
        };
        // The first point of every chunk is lit; the unused texels of its
        // last row are not.
        for (const Corner& c : {Corner{0, 0}, Corner{4, 0}, Corner{0, 5}, Corner{4, 5}})
        {
            // For the chunk at (4, 5) this is texel 5 × 8 + 4 = 44. Four rows further down, texel
            // 76 begins that chunk's unused fifth row.
            CHECK(SameColour(texels[size_t(c.y * 8 + c.x)], 128, 64, 255, 255));
            CHECK(SameColour(texels[size_t((c.y + 4) * 8 + c.x)], 0, 0, 0, 0));
        }
        DestroySingleObject(lit);

        // Irradiance: the chunks' shared edges make 7 × 7 texels of the
        // atlas, read from the first chunk's offset.
        Texture2D* irradiance = manager->CreateRuntimeTexture(SystemHash(0), kGITextureTypeIrradiance);
        REQUIRE CHECK(irradiance != nullptr);
        CHECK_EQUAL(std::string("Norvo GI textype:3 (7x7)"), std::string(irradiance->GetName()));
        auto record = manager->GetOutputTextures().begin()->second;
        const uint8_t* atlas = record->GetTexture(kDynamicIrradiance)->GetTexData()->GetImageData(0);
        const uint8_t* copy = irradiance->GetTexData()->GetImageData(0);
        // Rows are 8 texels apart in the atlas but 7 in the copy, so row 1 starts at byte 32 in
        // one and 28 in the other.
        for (int y = 0; y < 7; ++y)
            CHECK(std::memcmp(atlas + y * 8 * 4, copy + y * 7 * 4, 7 * 4) == 0);
        DestroySingleObject(irradiance);

        // A later chunk alone is its own system's picture.
        Texture2D* single = manager->CreateRuntimeTexture(SystemHash(3), kGITextureTypeLitDusterPoints);
        // System 3 is not a terrain's first chunk, so GetTerrainChunks is false for it and the
        // ordinary path is taken.
        REQUIRE CHECK(single != nullptr);
        CHECK_EQUAL(std::string("Norvo GI textype:7 (4x5)"), std::string(single->GetName()));
        DestroySingleObject(single);
    }

    TEST_FIXTURE(DebugFixture, Hashes_ChangeWithTheSystemTheTypeAndUploadedOutput)
    {
        REQUIRE CHECK(UseSystem());
        const Hash128 none = manager->GetRuntimeTextureHash(SystemHash(0), 0);
        const Hash128 output = manager->GetRuntimeTextureHash(SystemHash(0), 3);
        CHECK(none != output);
        // System 1 was never registered here. Its hash still differs, because hashing needs only
        // the system hash and the type.
        CHECK(none != manager->GetRuntimeTextureHash(SystemHash(1), 0));
        // Asking again without an update in between must give the same hash, or a cached picture
        // would be rebuilt each time.
        CHECK(output == manager->GetRuntimeTextureHash(SystemHash(0), 3));
        const Hash128 albedo = manager->GetRuntimeTextureHash(SystemHash(0), 1);

        AddSun(1, 1, 1);
        UpdateAndWait();
        UpdateAndWait();
        const Hash128 uploaded = manager->GetRuntimeTextureHash(SystemHash(0), 3);
        CHECK(uploaded != output);
        // Type 0 folds in no counter, so solving does not change it.
        CHECK(none == manager->GetRuntimeTextureHash(SystemHash(0), 0));
        // Types 1 and 2 follow the albedo count, which did not move.
        CHECK(albedo == manager->GetRuntimeTextureHash(SystemHash(0), 1));
    }
}
