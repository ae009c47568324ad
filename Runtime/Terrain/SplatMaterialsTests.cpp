/*
 * Checks SplatMaterials against real terrain data and small registered shaders: which shaders fill
 * the three roles, how many passes a layer count gives, and which values reach each material. The
 * fixture owns the data, the layer textures and the SplatMaterials object. A test registers
 * shaders first, then sets the layers, then creates the materials, because the constructor already
 * looks up shaders and reads the layers.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>
#include <vector>

namespace
{
    // Order as SplatMaterials expects it: first pass, add pass, base map. TerrainShaders registers
    // its shaders under these same names.
    const char* kDiffuseNames[] = {"Nature/Terrain/Diffuse", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", "Diffuse"};

    // Property block for the test's own pass shaders. Leaving out the _Metallic entries is what
    // makes HasMetallic false, since materials are judged by their declared properties.
    std::string PassShaderProperties(bool metallic)
    {
        std::string properties = "_Control (\"\", 2D) = \"\" {} _MainTex (\"\", 2D) = \"\" {} _Shininess (\"\", Float) = 0 ";
        for (int k = 0; k < 4; ++k)
        {
            const std::string i = std::to_string(k);
            properties += "_Splat" + i + " (\"\", 2D) = \"\" {} _Normal" + i + " (\"\", 2D) = \"\" {} _Specular" + i +
                          " (\"\", Color) = (1,1,1,1) _Smoothness" + i + " (\"\", Float) = 0 ";
            if (metallic)
                properties += "_Metallic" + i + " (\"\", Float) = 0 ";
        }
        return "Properties { " + properties + "}";
    }

    // Each test gets fresh terrain data with no layers and no materials; shaders, layers and
    // materials are added by the test through the helpers.
    struct SplatMaterialsFixture : shadertest::ShaderAssetFixture
    {
        SplatMaterialsFixture() : data(*NewTestObject<TerrainData>(true))
        {
            data.GetHeightmap().SetResolution(33);
            // The unequal sides, 60 along x and 30 along z, let a test tell the two tiling axes
            // apart.
            data.GetHeightmap().SetSize(Vector3f(60.0f, 10.0f, 30.0f));
            data.GetSplatDatabase().Init(16, 16);
        }
        // The materials go first, as they refer to the terrain data and its textures. The alpha
        // maps and the layer textures are separate objects and are destroyed one by one.
        ~SplatMaterialsFixture() override
        {
            delete materials;
            data.MainThreadCleanup();
            for (const PPtr<Texture2D>& alphamap : data.GetSplatDatabase().GetAlphaTextures())
                DestroySingleObject(static_cast<Texture2D*>(alphamap));
            for (Texture2D* texture : textures)
                DestroySingleObject(texture);
        }

        // Has to be called before the materials are made. With metallic set, the two pass shaders
        // are the built-in ones; otherwise they are built from PassShaderProperties. The base-map
        // shader declares both _SpecularTex and _MetallicTex, so either choice of map can be
        // checked.
        void TerrainShaders(bool metallic = true, bool withDiffuse = true)
        {
            const std::string sub = "SubShader { " + shadertest::PassWith("") + " }";
            for (int i = 0; i < 2; ++i)
            {
                // The built-in splat shaders declare the metallic properties;
                // shaders without them are the test's own.
                Shader* shader =
                    metallic ? Make(GetBuiltinTerrainShaderText(i), true, GetBuiltinTerrainShaderPrograms(i))
                             : Make(shadertest::ShaderText(kDiffuseNames[i], PassShaderProperties(false) + " " + sub));
                // Registering under the default name is what lets the lookup by name find the
                // shader.
                Register(shader, kDiffuseNames[i]);
            }
            if (withDiffuse)
                Register(Make(shadertest::ShaderText("Diffuse", "Properties { _MainTex (\"\", 2D) = \"\" {} _SpecularTex (\"\", 2D) = \"\" {} "
                                                                 "_MetallicTex (\"\", 2D) = \"\" {} _Shininess (\"\", Float) = 0 } " + sub)),
                         "Diffuse");
        }

        // Makes a 4 by 4 texture and remembers it for the teardown. The format matters to the
        // smoothness tests, the content does not.
        Texture2D* Texture(TextureFormat format)
        {
            Texture2D* texture = CreateObjectFromCode<Texture2D>();
            texture->InitTexture(4, 4, format, 0, 1, 1);
            textures.push_back(texture);
            return texture;
        }

        // Replaces the whole layer list with count equal layers. Four layers share an alpha map,
        // so 4 gives one pass, 5 gives two and 9 gives three.
        void Layers(int count)
        {
            dynamic_array<SplatPrototype> layers(kMemTempAlloc);
            for (int i = 0; i < count; ++i)
            {
                SplatPrototype layer;
                // A format without alpha, so the layer's own smoothness of 0.3 is used.
                layer.texture = Texture(kTexFormatRGB24);
                layer.specularMetallic = Vector4f(0.5f, 0.5f, 0.5f, 0.75f);
                layer.smoothness = 0.3f;
                layers.push_back(layer);
            }
            data.GetSplatDatabase().SetSplatPrototypes(layers);
        }

        // Creates the object without a template, so the legacy colour and the shininess of 0.25
        // apply. Call it once per test: the fixture deletes only the object that the pointer holds
        // at the end.
        SplatMaterials& MakeMaterials()
        {
            materials = new SplatMaterials(PPtr<TerrainData>(&data), PPtr<Norvo::Material>(), kDiffuseNames, ColorRGBA32(255, 128, 0, 255), 0.25f);
            return *materials;
        }

        // Copies the list out, so the result keeps the pointers as they were at the time of the
        // call. Ask again after an update that may drop passes.
        std::vector<Norvo::Material*> Passes() const
        {
            dynamic_array<Norvo::Material*> out(kMemTempAlloc);
            materials->GetMaterials(out);
            return std::vector<Norvo::Material*>(out.begin(), out.end());
        }

        static Prismal::FastPropertyName N(const char* name) { return Prismal::MakeFastPropertyName(name); }

        TerrainData& data;
        // Deleted by the teardown. A test that deletes it earlier has to set it back to null.
        SplatMaterials* materials = nullptr;
        std::vector<Texture2D*> textures;
    };
}

SUITE(SplatMaterialsTests)
{
    TEST_FIXTURE(SplatMaterialsFixture, ShaderRoles_ComeFromTheDefaultNamesWithoutDependencies)
    {
        TerrainShaders();
        SplatMaterials& m = MakeMaterials();
        // REQUIRE ends the test here on failure, before the lines below use the pointer.
        REQUIRE CHECK(m.GetSplatShader() != nullptr);
        CHECK_EQUAL(std::string(kDiffuseNames[0]), std::string(m.GetSplatShader()->GetName()));
        CHECK_EQUAL(std::string(kDiffuseNames[1]), std::string(m.GetAddPassShader()->GetName()));
        CHECK_EQUAL(std::string("Diffuse"), std::string(m.GetBaseMapShader()->GetName()));
        // No alpha maps: one pass, no control texture.
        const std::vector<Norvo::Material*> passes = Passes();
        // The count is held at one even with zero alpha maps.
        REQUIRE CHECK_EQUAL(1u, passes.size());
        CHECK(passes[0]->GetTexture(N("_Control")) == nullptr);
        CHECK_EQUAL(61, passes[0]->GetHideFlags());
        CHECK(m.GetSplatBaseMaterial() != nullptr);
    }

    TEST_FIXTURE(SplatMaterialsFixture, FiveLayers_TwoPassesTheSecondWithLayerFourAlone)
    {
        TerrainShaders();
        // Layers 0 to 3 fill pass 0; layer 4 is the first and only layer of pass 1.
        Layers(5);
        SplatMaterials& m = MakeMaterials();
        const std::vector<Norvo::Material*> passes = Passes();
        REQUIRE CHECK_EQUAL(2u, passes.size());
        // The second pass has to draw directly after the first, so its queue is one higher.
        CHECK_EQUAL(passes[0]->GetCustomRenderQueue() + 1, passes[1]->GetCustomRenderQueue());
        CHECK(passes[1]->GetTexture(N("_Control")) == data.GetSplatDatabase().GetAlphaTexture(1));
        CHECK(passes[1]->GetTexture(N("_Splat0")) == static_cast<Texture2D*>(data.GetSplatDatabase().GetSplatPrototypes()[4].texture));
        // These places belong to layers 5 to 7, which do not exist, so they have to be empty and
        // their specular and metallic values 0.
        for (const char* empty : {"_Splat1", "_Splat2", "_Splat3"})
            CHECK(passes[1]->GetTexture(N(empty)) == nullptr);
        CHECK_EQUAL(0.0f, passes[1]->GetColor(N("_Specular1")).r);
        CHECK_EQUAL(0.0f, passes[1]->GetFloat(N("_Metallic1")));
        // The w of specularMetallic, as set by Layers.
        CHECK_EQUAL(0.75f, passes[1]->GetFloat(N("_Metallic0")));
        // Layer 0's texture has no alpha: its own smoothness.
        CHECK_CLOSE(0.3f, passes[0]->GetFloat(N("_Smoothness0")), 1e-6f);
        // Scale: terrain size over tile size (15).
        CHECK_CLOSE(4.0f, passes[0]->GetTextureScaleAndOffset(N("_Splat0")).x, 1e-5f);
        // Along z: 30 / 15 = 2.
        CHECK_CLOSE(2.0f, passes[0]->GetTextureScaleAndOffset(N("_Splat0")).y, 1e-5f);
        CHECK(m.GetSplatBaseMaterial()->GetTexture(N("_MetallicTex")) == data.GetSplatDatabase().GetSpecularMetallicMap());
        // The built-in shaders declare _Metallic0, so the update has to have told the splat
        // database.
        CHECK(data.GetSplatDatabase().GetMaterialRequiresMetallic());
    }

    // The terrain's flush updates the materials after a script painted more
    // layers or gave the terrain other data; the template stayed as it was.
    TEST_FIXTURE(SplatMaterialsFixture, PassAddedLater_StartsFromTheUnchangedTemplate)
    {
        TerrainShaders(false);
        Norvo::Material* templateMaterial =
            Norvo::Material::CreateMaterial(*GetScriptMapper().FindShader(kDiffuseNames[0]), 0, false);
        // Differs from the shader default of 0 and from the legacy 0.25, so finding 0.875 on a
        // pass proves that it came from the template.
        templateMaterial->SetFloat(N("_Shininess"), 0.875f);
        Layers(1);
        materials = new SplatMaterials(PPtr<TerrainData>(&data), PPtr<Norvo::Material>(templateMaterial), kDiffuseNames,
                                       ColorRGBA32(255, 128, 0, 255), 0.25f);
        REQUIRE CHECK_EQUAL(1u, Passes().size());
        CHECK_EQUAL(0.875f, Passes()[0]->GetFloat(N("_Shininess")));
        // Adds a second alpha map. The template's shader and CRC stay equal, so the update copies
        // nothing to pass 0; pass 1 is new and has to fetch the template itself.
        Layers(5);
        materials->UpdateMaterials();
        const std::vector<Norvo::Material*> passes = Passes();
        REQUIRE CHECK_EQUAL(2u, passes.size());
        for (Norvo::Material* pass : passes)
            CHECK_EQUAL(0.875f, pass->GetFloat(N("_Shininess")));
        // The copy keeps the pass's own queue, after the first pass's.
        CHECK_EQUAL(passes[0]->GetCustomRenderQueue() + 1, passes[1]->GetCustomRenderQueue());
        // The materials are deleted before the template they refer to, and the pointer is cleared
        // so that the teardown does not delete them again.
        delete materials;
        materials = nullptr;
        DestroySingleObject(templateMaterial);
    }

    TEST_FIXTURE(SplatMaterialsFixture, FewerAlphaMaps_DestroyTheSurplusPasses)
    {
        TerrainShaders();
        // Nine layers need three alpha maps, so slots 0 to 2 are filled; four layers later need
        // only slot 0.
        Layers(9);
        SplatMaterials& m = MakeMaterials();
        CHECK_EQUAL(3u, Passes().size());
        Layers(4);
        m.UpdateMaterials();
        CHECK_EQUAL(1u, Passes().size());
    }

    TEST_FIXTURE(SplatMaterialsFixture, LayerTextureWithAlpha_HasFullSmoothness)
    {
        TerrainShaders();
        dynamic_array<SplatPrototype> layers(kMemTempAlloc);
        SplatPrototype layer;
        // A format with alpha: the expected 1 replaces the layer's 0.1.
        layer.texture = Texture(kTexFormatRGBA32);
        layer.smoothness = 0.1f;
        layers.push_back(layer);
        data.GetSplatDatabase().SetSplatPrototypes(layers);
        MakeMaterials();
        CHECK_EQUAL(1.0f, Passes()[0]->GetFloat(N("_Smoothness0")));
    }

    TEST_FIXTURE(SplatMaterialsFixture, LegacyShininess_ReachesEveryMaterialWithoutTemplate)
    {
        TerrainShaders();
        SplatMaterials& m = MakeMaterials();
        // The colour is the one already set. Only the shininess differs, which has to be enough to
        // get past the early return in SetSpecular.
        m.SetSpecular(ColorRGBA32(255, 128, 0, 255), 0.75f);
        CHECK_EQUAL(0.75f, Passes()[0]->GetFloat(N("_Shininess")));
        CHECK_EQUAL(0.75f, m.GetSplatBaseMaterial()->GetFloat(N("_Shininess")));
    }

    TEST_FIXTURE(SplatMaterialsFixture, NoMetallicProperty_BaseMapGetsTheSpecularMapAndTheRequirementIsCleared)
    {
        // Shaders without the _Metallic properties, which turns the base map over to _SpecularTex.
        TerrainShaders(false);
        Layers(1);
        SplatMaterials& m = MakeMaterials();
        CHECK(!m.HasMetallic());
        CHECK(m.HasSpecular());
        CHECK(!data.GetSplatDatabase().GetMaterialRequiresMetallic());
        CHECK(m.GetSplatBaseMaterial()->GetTexture(N("_SpecularTex")) == data.GetSplatDatabase().GetSpecularMetallicMap());
    }

    TEST_FIXTURE(SplatMaterialsFixture, NoShadersAtAll_MakesNoMaterial)
    {
        // No shader is registered, so the lookup of the default names and that of Diffuse both
        // fail. Without a template UpdateMaterials does not load the shaders a second time, so the
        // constructor logs the error once.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to find shaders used for the terrain engine.");
        SplatMaterials& m = MakeMaterials();
        CHECK(Passes().empty());
        CHECK(m.GetSplatBaseMaterial() == nullptr);
    }
}
