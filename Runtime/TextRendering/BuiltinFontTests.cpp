/*
 * Runs the built-in font through the whole path that a player would use: shaders and font are
 * written into a resource file, the resource manager is pointed at it, and the font is fetched by
 * name. The main test then follows the font to its texture, material and shader and renders one
 * glyph. A second test covers a font file that can't be opened.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/TextRendering/DynamicFontData.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/testing/AtlasTestDevice.h"
#include "Runtime/TextRendering/testing/BuiltinFontResources.h"
#include "Runtime/TextRendering/testing/FreeTypeFontFixture.h"
#include <string>

using TextRenderingPrivate::Font;

SUITE(BuiltinFontTests)
{
    struct BuiltinFontFixture : PersistentManagerFixture
    {
        BuiltinFontFixture()
        {
            const std::string path = folder / "norvo default resources";
            BuiltinResourceWriter writer;
            AddBuiltinShaders(writer);
            BuiltinFontResources fonts;
            // Kept for the test to check, since a constructor can't return it.
            supplied = fonts.Supply(writer);
            CHECK(writer.WriteToFile(path));
            // The remap has to stand before InitializeResources, which would otherwise look for
            // the resources under their usual path.
            manager.SetPathRemap(BuiltinResourceManager::kResourcePath, path);
            resources.InitializeResources();
        }

        // Declared first, so it is set up before the resource manager and torn down after it.
        AtlasDeviceScope devices;
        bool supplied = false;
        BuiltinResourceManager resources;
    };

    TEST_FIXTURE(BuiltinFontFixture, Arial_IsADynamicFontOverLiberationSansWithItsTextureAndShader)
    {
        REQUIRE CHECK(supplied);
        Font* font = dynamic_cast<Font*>(resources.GetResource(Font::kClassID, "Arial.ttf"));
        REQUIRE CHECK(font != nullptr);
        CHECK(font->IsDynamic());
        CHECK_EQUAL(16, font->m_FontSize);
        // Loading put the embedded family before the asked-for name.
        REQUIRE CHECK_EQUAL(2u, font->m_FontNames.size());
        CHECK_EQUAL(std::string("Liberation Sans"), std::string(font->m_FontNames[0].c_str()));
        CHECK_EQUAL(std::string("Arial"), std::string(font->m_FontNames[1].c_str()));
        CHECK(font->m_Ascent > 0.0F);
        Texture2D* texture = dynamic_cast<Texture2D*>(font->GetTexture());
        CHECK(texture != nullptr);
        CHECK(texture == resources.GetResource(Texture2D::kClassID, "Arial.ttf"));
        // The default material is stored as a reference; its instance ID is resolved to the live
        // object, and the cast gives null if there is none.
        Norvo::Material* material = dynamic_cast<Norvo::Material*>(InstanceIDToObject(font->m_DefaultMaterial.GetInstanceID()));
        REQUIRE CHECK(material != nullptr);
        Shader* shader = material->GetShaderPPtr();
        REQUIRE CHECK(shader != nullptr);
        CHECK_EQUAL(std::string("GUI/Text Shader"), std::string(shader->GetName()));
        // What draws with the material samples the glyph texture.
        CHECK(material->GetTexture(Prismal::MakeFastPropertyName("_MainTex")) == texture);

        dynamic_array<std::uint8_t> pixels(kMemTempAlloc);
        unsigned int w = 0, h = 0, pitch = 0;
        Rectf vert;
        float advance = 0.0F;
        // Size 0 stands for the font's own size, here 16. A non-null result means that the glyph
        // has pixels, not just metrics.
        CHECK(font->GetCharacterBitmap(w, h, pitch, vert, advance, 'g', 0, 1.0F, 0, pixels) != nullptr);
        CHECK(advance > 0.0F);
    }

    TEST(BuiltinFont_MissingFontFileSuppliesNothing)
    {
        BuiltinResourceWriter writer;
        BuiltinFontResources fonts;
        CHECK(!fonts.Supply(writer, "/nonexistent/font.ttf"));
    }
}
