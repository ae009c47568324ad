/*
 * Checks the text mesh component from its setters to the mesh it builds, the renderer it feeds and
 * the bytes it stores. Most tests use a font with fixed glyph sizes, so expected bounds can be
 * worked out by hand; the last uses a dynamic font, so that glyphs can move in the atlas. Layout
 * work is observed through the rebuild count, compared with a value taken earlier in the same
 * test. Game objects are recorded by instance ID and destroyed with the fixture.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextTestFixture.h"
#include "Runtime/TextRendering/testing/AtlasTestDevice.h"
#include "Runtime/TextRendering/testing/FreeTypeFontFixture.h"
#include "Runtime/Graphics/Texture2D.h"
#include <vector>
#include <cmath>
#include <limits>
#include <string>

using namespace TextRenderingPrivate;

namespace
{
    struct TextMeshFixture : TextFixture
    {
        TextMeshFixture()
        {
            // A scale other than 1 makes a forgotten factor show up in the bounds the tests
            // expect.
            font->m_PixelScale = 0.5F;
            material = NewTestObject<Norvo::Material>(true);
            font->m_DefaultMaterial = material;
        }
        ~TextMeshFixture() override
        {
            // Undoes the registration made by the built-in font test, so that later tests don't
            // find this fixture's font under that name.
            GetBuiltinResourceManager().RegisterResource(Font::kClassID, "Arial.ttf", 0);
            for (int id : gameObjects)
                DestroyObjectHighLevel(Object::IDToPointer(id));
        }

        // Makes a component without a game object, for tests that look only at its own mesh. A
        // null font leaves the component to its fallback.
        TextMesh& NewText(const char* text, Font* withFont)
        {
            TextMesh* mesh = NewTestObject<TextMesh>(true);
            mesh->SetFont(PPtr<Font>(withFont));
            mesh->SetText(text);
            return *mesh;
        }

        // A game object with a mesh renderer of the given slots, then the text.
        TextMesh& OnGameObject(int materialSlots, Norvo::Material* slotZero)
        {
            Norvo::GameObject& gameObject = CreateGameObject("Text", "Transform", "MeshRenderer", nullptr);
            gameObjects.push_back(gameObject.GetInstanceID());
            MeshRenderer& renderer = *static_cast<MeshRenderer*>(gameObject.QueryComponentExactTypeImplementation(MeshRenderer::kClassID));
            // The slots must exist before one is filled; with a count of zero there is no slot 0
            // to write, hence the check below.
            renderer.SetMaterialCount(materialSlots);
            if (materialSlots > 0)
                renderer.SetMaterial(PPtr<Norvo::Material>(slotZero), 0);
            gameObject.AddComponentInternal(NewTestObject<TextMesh>(false));
            TextMesh& text = *static_cast<TextMesh*>(gameObject.QueryComponentExactTypeImplementation(TextMesh::kClassID));
            text.SetFont(PPtr<Font>(font));
            return text;
        }

        // Both steps are dereferenced unchecked, so the text must sit on a game object that has a
        // mesh renderer.
        static MeshRenderer& RendererOf(TextMesh& text)
        {
            return *static_cast<MeshRenderer*>(text.GetGameObjectPtr()->QueryComponentExactTypeImplementation(MeshRenderer::kClassID));
        }

        Norvo::Material* material;
        std::vector<int> gameObjects;
    };

    // A text mesh on a dynamic font whose atlas the test fills.
    struct DynamicTextMeshFixture : FreeTypeFontFixture
    {
        DynamicTextMeshFixture()
        {
            Embed(*dynamicFont, kRegularPath);
            // The texture is replaced by writing the field directly, so ResetCachedTexture has to
            // follow.
            dynamicFont->m_Texture = NewTestObject<Texture2D>(true);
            dynamicFont->ResetCachedTexture();
        }
        ~DynamicTextMeshFixture() override
        {
            for (int id : gameObjects)
                DestroyObjectHighLevel(Object::IDToPointer(id));
        }

        TextMesh& OnGameObject(const char* text)
        {
            Norvo::GameObject& gameObject = CreateGameObject("Tag", "Transform", "MeshRenderer", nullptr);
            gameObjects.push_back(gameObject.GetInstanceID());
            gameObject.AddComponentInternal(NewTestObject<TextMesh>(false));
            TextMesh& mesh = *static_cast<TextMesh*>(
                gameObject.QueryComponentExactTypeImplementation(TextMesh::kClassID));
            mesh.SetFont(PPtr<Font>(dynamicFont));
            mesh.SetText(text);
            return mesh;
        }

        // Returns u and v for each vertex in turn, so a mesh of 24 vertices gives 48 floats and an
        // empty mesh gives an empty vector.
        static std::vector<float> Uvs(const Mesh& mesh)
        {
            std::vector<float> uvs(mesh.GetVertexCount() * 2);
            mesh.ExtractUvArray(0, uvs.data(), 2);
            return uvs;
        }

        // The texture coordinates a fresh layout of the text gets from the
        // atlas as it is now.
        std::vector<float> FreshLayoutUvs(const char* text)
        {
            // Without the flush, Get could return an entry laid out before the glyphs moved, and
            // the comparison would be with old coordinates. Entry pointers obtained earlier must
            // not be used after this call.
            TextMeshGenerator::Flush();
            const std::vector<std::uint16_t> units = Units(text);
            // These settings have to agree with the component's defaults (tab size 4, line spacing
            // 1, rich text, white, size and style 0), or the coordinates could differ for reasons
            // other than the atlas.
            TextMeshGenerator* generator = TextMeshGenerator::Get(units.data(), int(units.size()), dynamicFont, 0, 0,
                                                                  0.0F, 4.0F, 1.0F, true, false,
                                                                  ColorRGBA32(255, 255, 255, 255), 1.0F, 0, 0);
            // A missing entry or mesh gives an empty vector, which can't equal the non-empty
            // coordinates it is compared with.
            return generator != nullptr && generator->GetMesh() != nullptr ? Uvs(*generator->GetMesh())
                                                                           : std::vector<float>();
        }

        // As a member it is constructed before the constructor body creates the texture, and it
        // outlasts the destructor body that destroys the game objects.
        AtlasDeviceScope devices;
        std::vector<int> gameObjects;
    };

    // A text mesh's stored form, anchor before alignment.
    struct StoredTextMesh
    {
        PPtr<Object> gameObject;
        // The values from here on, apart from the font reference, differ from the component's
        // defaults, so a field that was not read shows up as a mismatch.
        NorvoStr text = NorvoStr("Hi");
        float offsetZ = 1.5F, characterSize = 2.0F, lineSpacing = 1.25F;
        // Two 16-bit fields side by side with different values: reading them in the wrong order
        // would give anchor 2 and alignment 4.
        std::int16_t anchor = 4, alignment = 2;
        float tabSize = 8.0F;
        std::int32_t fontSize = 12, fontStyle = 1;
        bool richText = false;
        PPtr<Font> font;
        ColorRGBA32 color{1, 2, 3, 4};

        // The order, widths and alignment here are the expected layout, so changing one changes
        // the bytes the component is held to. Align follows the string and the bool, whose sizes
        // can leave the position off a boundary; the two 16-bit fields fill four bytes together
        // and need none.
        template<class T>
        void Transfer(T& transfer)
        {
            transfer.Transfer(gameObject, "m_GameObject");
            transfer.Transfer(text, "m_Text");
            transfer.Align();
            transfer.Transfer(offsetZ, "m_OffsetZ");
            transfer.Transfer(characterSize, "m_CharacterSize");
            transfer.Transfer(lineSpacing, "m_LineSpacing");
            transfer.Transfer(anchor, "m_Anchor");
            transfer.Transfer(alignment, "m_Alignment");
            transfer.Transfer(tabSize, "m_TabSize");
            transfer.Transfer(fontSize, "m_FontSize");
            transfer.Transfer(fontStyle, "m_FontStyle");
            transfer.Transfer(richText, "m_RichText");
            transfer.Align();
            transfer.Transfer(font, "m_Font");
            transfer.Transfer(color, "m_Color");
        }
    };
}

SUITE(TextMeshTests)
{
    TEST_FIXTURE(TextMeshFixture, Reset_GivesTheDocumentedDefaults)
    {
        // No setter is called, so the checks see the values the object has on creation.
        TextMesh* text = NewTestObject<TextMesh>(true);
        CHECK_EQUAL("", std::string(text->GetText().c_str()));
        CHECK_EQUAL(0, text->GetAnchor());
        CHECK_EQUAL(0, text->GetAlignment());
        CHECK_EQUAL(1.0F, text->GetCharacterSize());
        CHECK_EQUAL(1.0F, text->GetLineSpacing());
        CHECK_EQUAL(4.0F, text->GetTabSize());
        CHECK_EQUAL(0.0F, text->GetOffsetZ());
        CHECK_EQUAL(0, text->GetFontSize());
        CHECK_EQUAL(0, text->GetFontStyle());
        CHECK(text->GetColor() == ColorRGBA32(255, 255, 255, 255));
        CHECK(text->GetRichText());
    }

    TEST_FIXTURE(TextMeshFixture, Setters_RebuildOnlyOnChange_NaNAlways)
    {
        TextMesh& text = NewText("AB", font);
        // Taken after NewText, whose own setters may already have caused rebuilds.
        const int before = text.GetRebuildCount();
        // This and the next four calls pass the value already held, so none may lay the text out
        // again.
        text.SetCharacterSize(1.0F);
        text.SetText("AB");
        text.SetAnchor(0);
        text.SetColor(ColorRGBA32(255, 255, 255, 255));
        text.SetFont(PPtr<Font>(font));
        CHECK_EQUAL(before, text.GetRebuildCount());
        text.SetCharacterSize(2.0F);
        CHECK_EQUAL(before + 1, text.GetRebuildCount());
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // NaN compares unequal even to itself, so the second call counts as a change too: one
        // rebuild for 2.0 and two for NaN make three.
        text.SetCharacterSize(nan);
        text.SetCharacterSize(nan);
        CHECK_EQUAL(before + 3, text.GetRebuildCount());
    }

    TEST_FIXTURE(TextMeshFixture, AnchorAndAlignment_PlaceTheBlockAboutTheOrigin)
    {
        struct Case
        {
            short anchor, alignment;
            // Block edges in units of width W and height H, before the scale.
            float left, right, top, bottom;
        };
        // The anchor names the point of the block that lies on the origin. For the last row the
        // scale is 3 x 0.5 = 1.5, so the 20 x 10 block becomes 30 x 15 and spans x from -30 to 0
        // and y from 0 to 15.
        const Case cases[] = {
            {4, 1, -0.5F, 0.5F, 0.5F, -0.5F}, // middle centre, centred lines
            {0, 0, 0.0F, 1.0F, 0.0F, -1.0F},  // upper left: extends in +x and -y
            {8, 2, -1.0F, 0.0F, 1.0F, 0.0F},  // lower right, right-aligned
        };
        for (const Case& c : cases)
        {
            // A new component for each case, so no setting carries over from the one before.
            TextMesh& text = NewText("AB", font);
            text.SetCharacterSize(3.0F);
            text.SetAlignment(c.alignment);
            text.SetAnchor(c.anchor);
            const float s = 3.0F * font->m_PixelScale;
            const float w = 20.0F * s, h = 10.0F * s;
            const AABB& bounds = text.GetMesh()->GetLocalAABB();
            CHECK_CLOSE(c.left * w, bounds.GetMin().x, 1e-4F);
            CHECK_CLOSE(c.right * w, bounds.GetMax().x, 1e-4F);
            // The top edge is the largest y: this mesh has y pointing up, while the generator's
            // cursor positions grow downwards from line to line.
            CHECK_CLOSE(c.top * h, bounds.GetMax().y, 1e-4F);
            CHECK_CLOSE(c.bottom * h, bounds.GetMin().y, 1e-4F);
        }
    }

    TEST_FIXTURE(TextMeshFixture, OffsetZ_MovesTheTextWithoutTheCharacterSize)
    {
        TextMesh& text = NewText("A", font);
        text.SetCharacterSize(4.0F);
        text.SetOffsetZ(3.0F);
        const Mesh& mesh = *text.GetMesh();
        REQUIRE CHECK(mesh.GetVertexCount() > 0);
        // The scale here is 4 x 0.5 = 2, so an offset that was scaled as well would put the centre
        // at 6 instead of 3.
        CHECK_CLOSE(3.0F, mesh.GetLocalAABB().GetCenter().z, 1e-5F);
        CHECK_CLOSE(0.0F, mesh.GetLocalAABB().GetExtent().z, 1e-5F);
    }

    TEST_FIXTURE(TextMeshFixture, NoFontAssigned_UsesTheBuiltInFont_NoneAtAll_LeavesAnEmptyMesh)
    {
        TextMesh& text = NewText("AB", nullptr);
        // Even with no font to be found there is a mesh to dereference; it just has no vertices.
        CHECK_EQUAL(0u, text.GetMesh()->GetVertexCount());
        CHECK(text.GetFont() == nullptr);

        GetBuiltinResourceManager().RegisterResource(Font::kClassID, "Arial.ttf", font->GetInstanceID());
        CHECK(text.GetFont() == font);
        // The text has to differ from "AB", because setting an equal text does not rebuild.
        text.SetText("ABC");
        CHECK(text.GetMesh()->GetVertexCount() > 0);
    }

    TEST_FIXTURE(TextMeshFixture, MeshRenderer_GetsTheMesh_AndTheFontMaterialOnlyInAnEmptyFirstSlot)
    {
        Norvo::Material* own = NewTestObject<Norvo::Material>(true);
        struct Case
        {
            int slots;
            Norvo::Material* slotZero;
            Norvo::Material* expected;
        };
        // The cases are a filled slot that keeps its material, an empty slot that takes the
        // font's, and a renderer without slots.
        const Case cases[] = {{1, own, own}, {1, nullptr, material}, {0, nullptr, nullptr}};
        for (const Case& c : cases)
        {
            TextMesh& text = OnGameObject(c.slots, c.slotZero);
            text.SetupMeshRenderer();
            MeshRenderer& renderer = RendererOf(text);
            CHECK_EQUAL(text.GetMesh()->GetInstanceID(), renderer.GetSharedMesh().GetInstanceID());
            // The count must stay as it was: with zero slots, none is added to hold the font
            // material.
            CHECK_EQUAL(c.slots, renderer.GetMaterialCount());
            if (c.slots > 0)
                CHECK_EQUAL(c.expected->GetInstanceID(), renderer.GetMaterial(0).GetInstanceID());
        }
    }

    TEST_FIXTURE(TextMeshFixture, AddedComponent_ReconnectsTheRendererWithoutARebuild)
    {
        // Adding a text mesh brings the mesh renderer it needs.
        Norvo::GameObject& gameObject = CreateGameObject("Text", "Transform", nullptr);
        gameObjects.push_back(gameObject.GetInstanceID());
        std::string error;
        TextMesh* text = static_cast<TextMesh*>(AddComponent(gameObject, TextMesh::kClassID, nullptr, &error));
        REQUIRE CHECK(text != nullptr);
        MeshRenderer& renderer = RendererOf(*text);
        text->SetFont(PPtr<Font>(font));
        text->SetText("AB");
        // The renderer's mesh is cleared on purpose, so the check below passes only if something
        // connects it again.
        renderer.SetSharedMesh(PPtr<Mesh>());
        const int rebuilds = text->GetRebuildCount();
        // The added component has nothing to do with text; adding it to the same game object is
        // what triggers the reconnection.
        REQUIRE CHECK(AddComponent(gameObject, "Skybox", &error) != nullptr);
        CHECK_EQUAL(text->GetMesh()->GetInstanceID(), renderer.GetSharedMesh().GetInstanceID());
        CHECK_EQUAL(rebuilds, text->GetRebuildCount());
    }

    TEST_FIXTURE(TextMeshFixture, StoredForm_ReadsAnchorBeforeAlignment_AndWritesBackByteForByte)
    {
        StoredTextMesh stored;
        const dynamic_array<uint8_t> expected = WriteStoredForm<false>(stored);
        for (int reader = 0; reader < 3; ++reader)
        {
            TextMesh* text = NewTestObject<TextMesh>(true);
            // The streamed readers return a size, and matching it against the written form shows
            // that the component takes up the whole form. The third reader has no such check.
            if (reader == 0)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<false>(stored, *text));
            else if (reader == 1)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<true>(stored, *text));
            else
                ReadStoredFormSafely(stored, "TextMesh", *text);
            CHECK_EQUAL("Hi", std::string(text->GetText().c_str()));
            CHECK_EQUAL(4, text->GetAnchor());
            CHECK_EQUAL(2, text->GetAlignment());
            CHECK_EQUAL(1.5F, text->GetOffsetZ());
            CHECK_EQUAL(2.0F, text->GetCharacterSize());
            CHECK_EQUAL(8.0F, text->GetTabSize());
            CHECK_EQUAL(12, text->GetFontSize());
            CHECK(!text->GetRichText());
            CHECK(text->GetColor() == ColorRGBA32(1, 2, 3, 4));
            // Comparing bytes also covers fields not checked one by one above, such as line
            // spacing and font style, along with their order and padding.
            const dynamic_array<uint8_t> written = WriteStoredForm<false>(*text);
            // The sizes must agree first, because the array check reads expected.size() bytes from
            // both buffers.
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));
        }
    }

    // Other text fills the atlas in a later frame, so its rebuild keeps only
    // that frame's glyphs: the text mesh is laid out again and its texture
    // coordinates are the glyphs' new places.
    TEST_FIXTURE(DynamicTextMeshFixture, AtlasRebuiltByOtherText_LaysTheTextMeshOutAgainOnTheNewGlyphs)
    {
        AdvanceToFrame(1);
        TextMesh& tag = OnGameObject("HP 100");
        const std::vector<float> before = Uvs(*tag.GetMesh());
        REQUIRE CHECK(!before.empty());
        // Establishes that the component and the helper agree before the atlas changes; without
        // this the final comparison would prove little.
        CHECK(before == FreshLayoutUvs("HP 100"));
        const int rebuilds = tag.GetRebuildCount();

        AdvanceToFrame(5);
        std::string filler;
        // Runs through the 94 printable ASCII characters after the space; at size 72 they need far
        // more room than the short tag.
        for (char c = '!'; c <= '~'; ++c)
            filler += c;
        const std::vector<std::uint16_t> units = Units(filler);
        // The request goes straight to the font and never touches the text mesh, so a rebuild of
        // the tag can only come from the font's change.
        REQUIRE CHECK(dynamicFont->CacheFontForText(units.data(), int(units.size()), 72, 1.0F, 0, {}));

        // Tests for more rather than exactly one more, since the atlas may be rebuilt several
        // times while it takes in the filler.
        CHECK(tag.GetRebuildCount() > rebuilds);
        const std::vector<float> after = Uvs(*tag.GetMesh());
        // Shows that the glyphs really moved; otherwise the next check could pass with coordinates
        // that were never updated.
        CHECK(after != before);
        CHECK(after == FreshLayoutUvs("HP 100"));
    }
}
