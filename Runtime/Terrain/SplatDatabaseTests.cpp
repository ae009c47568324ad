#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <vector>

namespace
{
    struct ColorSpaceScope
    {
        explicit ColorSpaceScope(ColorSpace space) : saved(GetActiveColorSpace()) { SetActiveColorSpaceForTests(space); }
        ~ColorSpaceScope() { SetActiveColorSpaceForTests(saved); }
        ColorSpace saved;
    };

    struct SplatFixture : TestFixtureBase
    {
        SplatFixture() : data(*NewTestObject<TerrainData>(true)), splat(data.GetSplatDatabase())
        {
            data.GetHeightmap().SetResolution(33);
            data.GetHeightmap().SetSize(Vector3f(32.0f, 10.0f, 32.0f));
            splat.Init(16, 32);
        }
        ~SplatFixture() override
        {
            data.MainThreadCleanup();
            for (Texture2D* texture : textures)
                DestroySingleObject(texture);
            for (const PPtr<Texture2D>& alphamap : splat.GetAlphaTextures())
                DestroySingleObject(static_cast<Texture2D*>(alphamap));
        }

        Texture2D* SolidTexture(ColorRGBA32 colour, TextureFormat format, int storedColorSpace)
        {
            Texture2D* texture = CreateObjectFromCode<Texture2D>();
            texture->InitTexture(4, 4, format, 0, 1, 1);
            std::vector<ColorRGBA32> pixels(16, colour);
            texture->SetPixels32(0, pixels.data(), 16);
            texture->SetStoredColorSpaceNoDirtyNoApply(TextureColorSpace(storedColorSpace));
            textures.push_back(texture);
            return texture;
        }

        void SetLayers(std::initializer_list<Texture2D*> layerTextures, float smoothness = 0.0f)
        {
            dynamic_array<SplatPrototype> layers(kMemTempAlloc);
            for (Texture2D* texture : layerTextures)
            {
                SplatPrototype layer;
                layer.texture = texture;
                layer.smoothness = smoothness;
                layers.push_back(layer);
            }
            splat.SetSplatPrototypes(layers);
        }

        static std::vector<ColorRGBA32> Pixels(Texture2D* texture)
        {
            std::vector<ColorRGBA32> pixels(size_t(texture->GetDataWidth()) * texture->GetDataHeight());
            texture->GetPixels32(0, pixels.data(), int(pixels.size()));
            return pixels;
        }

        static bool AllAre(const std::vector<ColorRGBA32>& pixels, ColorRGBA32 expected)
        {
            for (const ColorRGBA32& p : pixels)
            {
                if (p != expected)
                    return false;
            }
            return !pixels.empty();
        }

        TerrainData& data;
        SplatDatabase& splat;
        std::vector<Texture2D*> textures;
    };
}

SUITE(SplatDatabaseTests)
{
    TEST_FIXTURE(SplatFixture, NoLayers_OpaqueWhiteBaseMapAndTransparentBlackSpecularMap)
    {
        splat.RecalculateBasemap(false);
        Texture2D* baseMap = splat.GetBasemap();
        REQUIRE CHECK(baseMap != nullptr);
        CHECK_EQUAL(32, baseMap->GetDataWidth());
        CHECK(baseMap->HasMipMap());
        CHECK(AllAre(Pixels(baseMap), ColorRGBA32(255, 255, 255, 255)));
        CHECK_EQUAL(0, int(baseMap->GetStoredColorSpace()));
        Texture2D* specular = splat.GetSpecularMetallicMap();
        REQUIRE CHECK(specular != nullptr);
        CHECK_EQUAL(8, specular->GetDataWidth());
        CHECK(AllAre(Pixels(specular), ColorRGBA32(0, 0, 0, 0)));
        CHECK(!splat.IsBasemapDirty());
    }

    TEST_FIXTURE(SplatFixture, OneFullLayerOfWhite_ByteBlendLosesOneLevelLinearBlendDoesNot)
    {
        struct Case
        {
            int storedColorSpace;
            ColorSpace active;
            uint8_t expected;
        } cases[] = {{0, kColorSpaceGamma, 254}, {1, kColorSpaceGamma, 254}, {0, kColorSpaceLinear, 254}, {1, kColorSpaceLinear, 255}};
        for (const Case& c : cases)
        {
            ColorSpaceScope space(c.active);
            SetLayers({SolidTexture(ColorRGBA32(255, 255, 255, 255), kTexFormatRGBA32, c.storedColorSpace)});
            Texture2D* baseMap = splat.GetBasemap();
            REQUIRE CHECK(baseMap != nullptr);
            CHECK(AllAre(Pixels(baseMap), ColorRGBA32(c.expected, c.expected, c.expected, c.expected)));
            CHECK_EQUAL(c.storedColorSpace, int(baseMap->GetStoredColorSpace()));
            CHECK_EQUAL(int(c.active), splat.GetColorSpace());
        }
    }

    TEST_FIXTURE(SplatFixture, MissingLayerTexture_CountsAsWhite)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "TerrainData is missing splat texture 0.");
        SetLayers({nullptr});
        CHECK(AllAre(Pixels(splat.GetBasemap()), ColorRGBA32(254, 254, 254, 254)));
    }

    TEST_FIXTURE(SplatFixture, Smoothness_FillsAlphaOfTexturesWithoutAlphaWhileTheMaterialNeedsIt)
    {
        Texture2D* grey = SolidTexture(ColorRGBA32(128, 128, 128, 255), kTexFormatRGB24, 0);
        SetLayers({grey}, 0.5f);
        // 127 before the blend, floor(127 x 255 / 256) after it.
        CHECK_EQUAL(126, Pixels(splat.GetBasemap())[0].a);
        CHECK_EQUAL(127, Pixels(splat.GetBasemap())[0].r);
        splat.SetMaterialRequiresSmoothness(false);
        CHECK(splat.IsBasemapDirty());
        splat.RecalculateBasemapIfDirty();
        CHECK_EQUAL(254, Pixels(splat.GetBasemap())[0].a);
    }

    TEST_FIXTURE(SplatFixture, SpecularMap_BlendsSpecularOrMetallicByTheWeights)
    {
        dynamic_array<SplatPrototype> layers(kMemTempAlloc);
        SplatPrototype layer;
        layer.texture = SolidTexture(ColorRGBA32(0, 0, 0, 255), kTexFormatRGBA32, 0);
        layer.specularMetallic = Vector4f(1.0f, 0.5f, 0.0f, 0.25f);
        layers.push_back(layer);
        splat.SetSplatPrototypes(layers);
        // Metallic as grey: byte 64, floor(64 x 255 / 256) = 63.
        CHECK(AllAre(Pixels(splat.GetSpecularMetallicMap()), ColorRGBA32(63, 63, 63, 254)));
        splat.SetMaterialRequiresMetallic(false);
        splat.RecalculateBasemapIfDirty();
        CHECK(AllAre(Pixels(splat.GetSpecularMetallicMap()), ColorRGBA32(254, 127, 0, 254)));
    }

    TEST_FIXTURE(SplatFixture, SetSplatPrototypes_AddsNamedAlphaMapsFourLayersEach)
    {
        Texture2D* white = SolidTexture(ColorRGBA32(255, 255, 255, 255), kTexFormatRGBA32, 0);
        SetLayers({white});
        REQUIRE CHECK_EQUAL(1, splat.GetAlphaTextureCount());
        Texture2D* first = splat.GetAlphaTexture(0);
        REQUIRE CHECK(first != nullptr);
        CHECK_EQUAL("SplatAlpha 0", first->GetName());
        CHECK_EQUAL(16, first->GetDataWidth());
        CHECK_EQUAL(int(kTexFormatARGB32), first->GetDataFormat());
        CHECK(AllAre(Pixels(first), ColorRGBA32(255, 0, 0, 0)));

        SetLayers({white, white, white, white, white});
        REQUIRE CHECK_EQUAL(2, splat.GetAlphaTextureCount());
        CHECK(splat.GetAlphaTexture(0) == first);
        CHECK_EQUAL("SplatAlpha 1", splat.GetAlphaTexture(1)->GetName());
        CHECK(AllAre(Pixels(splat.GetAlphaTexture(1)), ColorRGBA32(0, 0, 0, 0)));
        CHECK(splat.GetAlphaTexture(2) == nullptr);
        CHECK(splat.GetAlphaTexture(-1) == nullptr);

        SetLayers({white});
        CHECK_EQUAL(1, splat.GetAlphaTextureCount());
    }

    TEST_FIXTURE(SplatFixture, Alphamaps_RoundTripQuantisedAndDirtyTheBaseMap)
    {
        Texture2D* white = SolidTexture(ColorRGBA32(255, 255, 255, 255), kTexFormatRGBA32, 0);
        SetLayers({white, white, white, white, white});
        CHECK(!splat.IsBasemapDirty());
        // A 2 x 1 rectangle of five layers per texel.
        const float in[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.25f};
        splat.SetAlphamaps(3, 7, 2, 1, in);
        CHECK(splat.IsBasemapDirty());
        float out[10] = {};
        splat.GetAlphamaps(3, 7, 2, 1, out);
        for (int i = 0; i < 10; ++i)
            CHECK_CLOSE(float(int(in[i] * 255.0f + 0.5f)) / 255.0f, out[i], 1e-6f);

        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        splat.GetAlphamaps(bytes, true);
        REQUIRE CHECK_EQUAL(16u * 16u * 5u, bytes.size());
        const size_t texel = (7 * 16 + 4) * 5;
        CHECK_EQUAL(255, bytes[texel]);
        CHECK_EQUAL(64, bytes[texel + 4]);

        splat.SetAlphamaps(0, 0, -2, 1, in);
        splat.SetAlphamaps(0, 0, 2, 0, in);
        splat.RecalculateBasemapIfDirty();
        CHECK(!splat.IsBasemapDirty());
    }

    TEST_FIXTURE(SplatFixture, Resolutions_AreClampedAndResetTheWeights)
    {
        struct Case
        {
            int request, stored;
        } cases[] = {{5, 16}, {4096, 2048}, {64, 64}};
        SetLayers({SolidTexture(ColorRGBA32(255, 255, 255, 255), kTexFormatRGBA32, 0)});
        for (const Case& c : cases)
        {
            const float none = 0.0f;
            splat.SetAlphamaps(0, 0, 1, 1, &none);
            splat.SetAlphamapResolution(c.request);
            CHECK_EQUAL(c.stored, splat.GetAlphamapResolution());
            CHECK_EQUAL(c.stored, splat.GetAlphaTexture(0)->GetDataWidth());
            CHECK_EQUAL(255, Pixels(splat.GetAlphaTexture(0))[0].r);
        }
        splat.SetBaseMapResolution(20);
        CHECK_EQUAL(20, splat.GetBasemap()->GetDataWidth());
        CHECK_EQUAL(5, splat.GetSpecularMetallicMap()->GetDataWidth());
        splat.SetBaseMapResolution(9000);
        CHECK_EQUAL(2048, splat.GetBaseMapResolution());
    }

    TEST_FIXTURE(SplatFixture, FirstAlphaMapOfAnotherWidth_WarnsOnceAndAdoptsItsWidth)
    {
        SetLayers({SolidTexture(ColorRGBA32(255, 255, 255, 255), kTexFormatRGBA32, 0)});
        splat.SetAlphamapResolution(256);
        splat.Init(512, 32);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "splatdatabase alphamap 0 texture size doesn't match alphamap resolution setting");
        splat.RecalculateBasemap(false);
        CHECK_EQUAL(256, splat.GetAlphamapResolution());
        splat.RecalculateBasemap(false);
        CHECK(AllAre(Pixels(splat.GetBasemap()), ColorRGBA32(254, 254, 254, 254)));
    }

    TEST_FIXTURE(SplatFixture, CheckConsistency_ReplacesAlphaMapsThatAreGone)
    {
        Texture2D* white = SolidTexture(ColorRGBA32(255, 255, 255, 255), kTexFormatRGBA32, 0);
        SetLayers({white, white, white, white, white});
        const int firstID = splat.GetAlphaTextures()[0].GetInstanceID();
        DestroySingleObject(splat.GetAlphaTexture(0));
        splat.CheckConsistency();
        CHECK(splat.IsBasemapDirty());
        Texture2D* replaced = splat.GetAlphaTexture(0);
        REQUIRE CHECK(replaced != nullptr);
        CHECK(replaced->GetInstanceID() != firstID);
        CHECK(AllAre(Pixels(replaced), ColorRGBA32(255, 0, 0, 0)));
    }

    TEST_FIXTURE(SplatFixture, LoadingThreadBuild_WaitsForRegistrationOnTheMainThread)
    {
        Texture2D* white = SolidTexture(ColorRGBA32(255, 255, 255, 255), kTexFormatRGBA32, 0);
        SetLayers({white});
        splat.MainThreadCleanup();
        splat.AwakeFromLoadThreaded();
        CHECK(splat.DidCreateOnLoadingThread());
        CHECK(splat.GetSpecularMetallicMap() == nullptr);
        splat.AwakeFromLoad(0);
        CHECK(!splat.DidCreateOnLoadingThread());
        Texture2D* baseMap = splat.GetBasemap();
        REQUIRE CHECK(baseMap != nullptr);
        CHECK_EQUAL(61, baseMap->GetHideFlags());
        CHECK(AllAre(Pixels(baseMap), ColorRGBA32(254, 254, 254, 254)));
    }

    // At engine clean-up every object goes in one pass, the built maps
    // possibly before the terrain data; the clean-up then destroys only what
    // is left, and a lost map is not handed out.
    TEST_FIXTURE(SplatFixture, MapsDestroyedBeforeTheirDatabase_AreNotReachedAgain)
    {
        struct Case
        {
            bool baseMapGone, specularMapGone;
        } cases[] = {{true, false}, {false, true}, {true, true}};
        for (const Case& c : cases)
        {
            splat.RecalculateBasemap(false);
            Texture2D* baseMap = splat.GetBasemap();
            Texture2D* specular = splat.GetSpecularMetallicMap();
            REQUIRE CHECK(baseMap != nullptr && specular != nullptr);
            const int baseID = baseMap->GetInstanceID(), specularID = specular->GetInstanceID();
            if (c.baseMapGone)
                DestroySingleObject(baseMap);
            if (c.specularMapGone)
                DestroySingleObject(specular);
            CHECK_EQUAL(!c.baseMapGone, splat.GetBasemap() != nullptr);
            CHECK_EQUAL(!c.specularMapGone, splat.GetSpecularMetallicMap() != nullptr);

            splat.MainThreadCleanup();
            CHECK(Object::IDToPointer(baseID) == nullptr);
            CHECK(Object::IDToPointer(specularID) == nullptr);
            CHECK(splat.GetBasemap() == nullptr);
        }
    }

    TEST_FIXTURE(SplatFixture, LostMaps_AreBuiltAfreshOnTheNextRecalculation)
    {
        splat.RecalculateBasemap(false);
        Texture2D* baseMap = splat.GetBasemap();
        REQUIRE CHECK(baseMap != nullptr);
        const int baseID = baseMap->GetInstanceID();
        DestroySingleObject(baseMap);
        splat.RecalculateBasemap(false);
        Texture2D* rebuilt = splat.GetBasemap();
        REQUIRE CHECK(rebuilt != nullptr);
        CHECK(rebuilt->GetInstanceID() != baseID);
        CHECK(AllAre(Pixels(rebuilt), ColorRGBA32(255, 255, 255, 255)));
    }

    TEST(LoadingThreadTextures_NeverRegistered_GoWithTheDatabase)
    {
        // The leak checker of the sanitizer tree catches a texture left behind.
        SplatDatabase splat(nullptr);
        splat.Init(16, 16);
        splat.AwakeFromLoadThreaded();
        CHECK(splat.DidCreateOnLoadingThread());
        CHECK(splat.GetSpecularMetallicMap() == nullptr);
    }
}
