/*
 * Tests GUIText's defaults, placement, font fallback, logging and stored form without reading back
 * a drawn image. The fixture supplies a font with a material and makes game objects whose
 * transforms place the text; placement is then read by requesting the layout, building the view
 * matrix from it and passing layout points through that matrix. Some tests register their own
 * built-in font, a registration shared between tests, so the fixture's destructor clears it. For
 * the stored form, a separate struct spells out the expected fields, and its bytes are compared
 * with what GUIText reads and writes.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/TextTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>
#include <vector>

using namespace TextRenderingPrivate;

namespace
{
    struct GUITextFixture : TextFixture
    {
        GUITextFixture()
        {
            material = NewTestObject<Norvo::Material>(true);
            // With this set, the font alone can supply a material; the fallback test clears it
            // again to reach the built-in font's one.
            font->m_DefaultMaterial = material;
        }
        ~GUITextFixture() override
        {
            // Registering ID 0 undoes what a test registered, so its font does not carry over. The
            // test without a default font relies on finding nothing under this name.
            GetBuiltinResourceManager().RegisterResource(Font::kClassID, "Arial.ttf", 0);
            for (int id : gameObjects)
                DestroyObjectHighLevel(Object::IDToPointer(id));
        }

        // The position is in viewport units: 0.5 across a camera 640 pixels wide is pixel 320.
        GUIText& ElementAt(const Vector3f& position, const Vector3f& scale = Vector3f(1, 1, 1))
        {
            Norvo::GameObject& gameObject = CreateGameObject("Label", "Transform", nullptr);
            gameObjects.push_back(gameObject.GetInstanceID());
            Transform& transform = *static_cast<Transform*>(gameObject.QueryComponentTransform());
            transform.SetPosition(position);
            transform.SetLocalScale(scale);
            // The argument is false only here, where the text becomes a component of a game object
            // that the destructor destroys.
            GUIText* text = NewTestObject<GUIText>(false);
            gameObject.AddComponentInternal(text);
            text->SetFont(PPtr<Font>(font));
            text->SetText("AB");
            return *text;
        }

        // Where the layout point (x, y) lands on the screen.
        Vector3f Placed(GUIText& text, const Rectf& camera, const Vector3f& layoutPoint)
        {
            // The layout is used without a null test, so the text must have one; ElementAt sets
            // "AB" for that.
            TextMeshGenerator* generator = text.RequestLayout(*font);
            Matrix4x4f view;
            text.ComputeViewMatrix(camera, *generator, *font, view);
            return view.MultiplyPoint3(layoutPoint);
        }

        Norvo::Material* material;
        // Instance IDs, turned back into pointers only when the destructor destroys the objects.
        std::vector<int> gameObjects;
    };

    // Writes the stored form independently of GUIText's own serialization, so a change of order,
    // width or name there shows up as a difference. The numbers, colour and flags from the anchor
    // on differ from the Reset defaults, so a field that a reader skips is noticed.
    struct StoredGUIText
    {
        PPtr<Object> gameObject;
        uint8_t enabled = 1;
        NorvoStr text = NorvoStr("Score");
        std::int16_t anchor = 7, alignment = 1;
        Vector2f pixelOffset{3.0F, -4.0F};
        float lineSpacing = 1.5F, tabSize = 2.0F;
        PPtr<Font> font;
        PPtr<Norvo::Material> material;
        std::int32_t fontSize = 20, fontStyle = 2;
        ColorRGBA32 color{9, 8, 7, 6};
        bool pixelCorrect = false, richText = false;

        // The order of these calls, not the order of the members above, decides the byte layout.
        template<class T>
        void Transfer(T& transfer)
        {
            transfer.Transfer(gameObject, "m_GameObject");
            transfer.Transfer(enabled, "m_Enabled");
            // The single byte just written would leave the string unaligned.
            transfer.Align();
            transfer.Transfer(text, "m_Text");
            // "Score" has five characters, so padding is needed again before the numbers.
            transfer.Align();
            // The anchor comes before the alignment here, although GUIText declares them the other
            // way round. Together the two 16-bit values fill four bytes, so the floats follow
            // without padding.
            transfer.Transfer(anchor, "m_Anchor");
            transfer.Transfer(alignment, "m_Alignment");
            transfer.Transfer(pixelOffset, "m_PixelOffset");
            transfer.Transfer(lineSpacing, "m_LineSpacing");
            transfer.Transfer(tabSize, "m_TabSize");
            transfer.Transfer(font, "m_Font");
            transfer.Transfer(material, "m_Material");
            transfer.Transfer(fontSize, "m_FontSize");
            transfer.Transfer(fontStyle, "m_FontStyle");
            transfer.Transfer(color, "m_Color");
            transfer.Transfer(pixelCorrect, "m_PixelCorrect");
            transfer.Transfer(richText, "m_RichText");
        }
    };
}

SUITE(GUITextTests)
{
    TEST_FIXTURE(GUITextFixture, Reset_GivesTheDocumentedDefaults)
    {
        // No setter is called on this object, so the getters show its initial values.
        GUIText* text = NewTestObject<GUIText>(true);
        CHECK_EQUAL(0, text->GetAnchor());
        CHECK_EQUAL(0, text->GetAlignment());
        CHECK_EQUAL(1.0F, text->GetLineSpacing());
        CHECK_EQUAL(4.0F, text->GetTabSize());
        CHECK(text->GetPixelCorrect());
        CHECK(text->GetPixelOffset() == Vector2f(0.0F, 0.0F));
        CHECK_EQUAL(0, text->GetFontSize());
        CHECK_EQUAL(0, text->GetFontStyle());
        CHECK(text->GetColor() == ColorRGBA32(255, 255, 255, 255));
        CHECK(text->GetRichText());
    }

    TEST_FIXTURE(GUITextFixture, PixelCorrect_PutsTheTopLeftOnTheRoundedPixelAndGrowsDown)
    {
        struct Case
        {
            float pixelOffsetX;
            float expectedX;
        };
        // The unrounded x is 320 plus the offset. 320.5 gives 321, which rules out rounding halves
        // to even; 320.49 gives 320; 319.5 gives 320, which rules out truncation.
        const Case cases[] = {{0.0F, 320.0F}, {0.5F, 321.0F}, {0.49F, 320.0F}, {-0.5F, 320.0F}};
        const Rectf camera(0.0F, 0.0F, 640.0F, 480.0F);
        for (const Case& c : cases)
        {
            // The scale of 3 is there to be ignored: 20 layout units must still span 20 pixels,
            // not 60.
            GUIText& text = ElementAt(Vector3f(0.5F, 0.5F, 0.0F), Vector3f(3.0F, 3.0F, 1.0F));
            text.SetPixelOffset(Vector2f(c.pixelOffsetX, 0.0F));
            const Vector3f topLeft = Placed(text, camera, Vector3f(0, 0, 0));
            CHECK_EQUAL(c.expectedX, topLeft.x);
            // Half of 480 is 240. Screen y runs upwards, so the point ten units further down the
            // layout is expected at 230.
            CHECK_EQUAL(240.0F, topLeft.y);
            // One layout unit per pixel whatever the scale; layout y grows down the screen.
            const Vector3f below = Placed(text, camera, Vector3f(20, 10, 0));
            CHECK_EQUAL(c.expectedX + 20.0F, below.x);
            CHECK_EQUAL(230.0F, below.y);
        }
    }

    TEST_FIXTURE(GUITextFixture, Scaled_WidthFollowsTheTransformScale)
    {
        const Rectf camera(0.0F, 0.0F, 640.0F, 480.0F);
        float widths[2];
        for (int i = 0; i < 2; ++i)
        {
            GUIText& text = ElementAt(Vector3f(0.25F, 0.5F, 0.0F), Vector3f(float(i + 1), 1.0F, 1.0F));
            text.SetPixelCorrect(false);
            // Taking the difference of two placed points removes the element's position and leaves
            // only the width.
            widths[i] = Placed(text, camera, Vector3f(20, 0, 0)).x - Placed(text, camera, Vector3f(0, 0, 0)).x;
        }
        CHECK_CLOSE(20.0F * 0.05F * font->m_PixelScale, widths[0], 1e-6F);
        CHECK_CLOSE(2.0F * widths[0], widths[1], 1e-6F);
    }

    TEST_FIXTURE(GUITextFixture, FontAndMaterial_FallBackToTheBuiltInFontAndItsMaterial)
    {
        Font* builtin = NewTestObject<Font>(true);
        Norvo::Material* builtinMaterial = NewTestObject<Norvo::Material>(true);
        builtin->m_DefaultMaterial = builtinMaterial;
        // The built-in font is found by this name through the registered ID, so registration must
        // come before the first request.
        GetBuiltinResourceManager().RegisterResource(Font::kClassID, "Arial.ttf", builtin->GetInstanceID());

        GUIText* unset = NewTestObject<GUIText>(true);
        CHECK(unset->GetFontAndMaterial() == std::make_pair(builtin, builtinMaterial));
        CHECK(unset->GetFont() == builtin);

        // Own font without a material: own font, the built-in font's material.
        font->m_DefaultMaterial = PPtr<Norvo::Material>();
        GUIText* ownFont = NewTestObject<GUIText>(true);
        ownFont->SetFont(PPtr<Font>(font));
        // Font and material fall back separately, so the pair can hold one font and another font's
        // material.
        CHECK(ownFont->GetFontAndMaterial() == std::make_pair(font, builtinMaterial));
    }

    TEST_FIXTURE(GUITextFixture, NoDefaultFont_IsLoggedAtEveryNeedAndNothingIsPlaced)
    {
        GUIText* text = NewTestObject<GUIText>(true);
        text->SetText("AB");
        // Two passes show that the message comes at each need and not just the first; the draw
        // after the loop logs it a third time.
        for (int need = 0; need < 2; ++need)
        {
            // One expectation covers one message, so it is set again before each call.
            ExpectLogMessageTriggeredByTest(LogType_Log, "Couldn't load default font!");
            CHECK(text->GetScreenRect(Rectf(0, 0, 640, 480)) == Rectf(0, 0, 0, 0));
        }
        ExpectLogMessageTriggeredByTest(LogType_Log, "Couldn't load default font!");
        text->RenderGUIElement(Rectf(0, 0, 640, 480));
    }

    TEST_FIXTURE(GUITextFixture, DefaultFontWithoutMaterial_IsLoggedOnceThenDrawsNothing)
    {
        Font* builtin = NewTestObject<Font>(true);
        // The font is filled but given no material, so the material is the only thing lacking.
        FontTestBuilder::FillFixtureFont(*builtin);
        GetBuiltinResourceManager().RegisterResource(Font::kClassID, "Arial.ttf", builtin->GetInstanceID());
        GUIText* text = NewTestObject<GUIText>(true);
        text->SetText("AB");
        ExpectLogMessageTriggeredByTest(LogType_Log, "Couldn't load default font material!");
        const std::pair<Font*, Norvo::Material*> none(nullptr, nullptr);
        // The first request returns null for both, even though the font exists, so callers must be
        // ready for either to be null.
        CHECK(text->GetFontAndMaterial() == none);
        // Later needs find the font and no material, silently.
        const std::pair<Font*, Norvo::Material*> fontOnly(builtin, nullptr);
        CHECK(text->GetFontAndMaterial() == fontOnly);
        // No further message is expected, so this draw has to stop at the missing material without
        // logging.
        text->RenderGUIElement(Rectf(0, 0, 640, 480));
    }

    TEST_FIXTURE(GUITextFixture, EmptyText_HasAnEmptyScreenRect)
    {
        GUIText& text = ElementAt(Vector3f(0.5F, 0.5F, 0.0F));
        // The font, material and transform are all in place, so the empty rectangle can only come
        // from the empty text.
        text.SetText("");
        CHECK(text.GetScreenRect(Rectf(0, 0, 640, 480)) == Rectf(0, 0, 0, 0));
    }

    TEST_FIXTURE(GUITextFixture, StoredForm_IsReadByEveryReader_AndWrittenBackByteForByte)
    {
        StoredGUIText stored;
        const dynamic_array<uint8_t> expected = WriteStoredForm<false>(stored);
        for (int reader = 0; reader < 3; ++reader)
        {
            // A new object for each reader, so values left by an earlier one cannot hide a field
            // that was not read.
            GUIText* text = NewTestObject<GUIText>(true);
            if (reader == 0)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<false>(stored, *text));
            else if (reader == 1)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<true>(stored, *text));
            else
                ReadStoredFormSafely(stored, "GUIText", *text);
            CHECK_EQUAL("Score", std::string(text->GetText().c_str()));
            CHECK_EQUAL(7, text->GetAnchor());
            CHECK_EQUAL(1, text->GetAlignment());
            CHECK(text->GetPixelOffset() == Vector2f(3.0F, -4.0F));
            CHECK_EQUAL(1.5F, text->GetLineSpacing());
            CHECK_EQUAL(20, text->GetFontSize());
            CHECK(!text->GetPixelCorrect());
            CHECK(text->GetColor() == ColorRGBA32(9, 8, 7, 6));
            // Writing back also covers what the getters above do not check, such as tab size, font
            // style and the rich text flag.
            const dynamic_array<uint8_t> written = WriteStoredForm<false>(*text);
            // The sizes must agree first, because the comparison below reads expected.size() bytes
            // from both arrays.
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));
        }
    }
}
