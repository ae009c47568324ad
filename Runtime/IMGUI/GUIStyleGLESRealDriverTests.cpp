/*
 * Draws a textured box with text through GUIStyle on a GLES device, reads the framebuffer back and
 * checks it pixel by pixel. The fixture registers the GUI shaders and swaps in its own text
 * rendering object, then undoes both on teardown. The test draws inside a pushed clip area, works
 * out where the glyph quads landed, and builds a map of expected coverage from FreeType bitmaps.
 * That map is compared with the pixels inside the clip, while the pixels outside must still hold
 * the cleared value.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/testing/SceneGLESFixture.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClipTexture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/testing/GUIStateFixture.h"
#include "Runtime/IMGUI/testing/GUIStyleFixture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/testing/FreeTypeGlyphOracle.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Utilities/FileVFS.h"
#include <algorithm>
#include <cstdlib>
#include <vector>

// A bordered box with "OK" drawn by the GUI style inside a clip area on the
// core device over the software renderer, read back and compared with the
// box texture and FreeType's own rendering of the glyphs.
namespace
{
    using TextRenderingPrivate::Font;
    using TextRenderingPrivate::TextMeshGenerator;

    const char* const kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    const int kSize = 128;
    const int kFontSize = 16;

    using freetypeoracle::OracleGlyph;

    // Uses the same font file and pixel size as the atlas set up in the test; the coverage values
    // are comparable only while both agree.
    bool RenderWithFreeType(unsigned int character, OracleGlyph& glyph)
    {
        return freetypeoracle::RenderWithFreeType(kLiberationSans, character, kFontSize, glyph);
    }

    struct GUIPixelFixture : cameratest::SceneGLESFixture, GUIStateFixture
    {
        // The current text rendering object is saved before the early return, and the replacement
        // is installed last. Without a device nothing global is changed, which is why the
        // destructor may return early on the same condition.
        GUIPixelFixture() : SceneGLESFixture(kSize), savedText(TextRendering::GetITextRendering())
        {
            screen.width = kSize;
            screen.height = kSize;
            if (device == nullptr)
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
            builtintex::GenerateBuiltinTextures();
            // Cached GUI materials and statics are dropped before the shaders are registered, so
            // that state from an earlier test is not carried into this one.
            GUITexture::CleanupClass();
            ResetGUIClipResourcesForTests();
            ResetGUIStyleStaticsForTests();
            const char* const names[3] = {"Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader",
                                          "Internal-GUITextureBlit.shader"};
            const int order[3] = {0, 1, 2};
            // The index i ties a shader's name to its text and program, so the names array must
            // keep the same order as the built-in clip shaders.
            for (int i : order)
                Register(names[i], kit.MakeShader(GetBuiltinGUIClipShaderText(i), {GetBuiltinGUIClipShaderProgram(i)}));
            Register("Internal-GUITexture.shader",
                     kit.MakeShader(GetBuiltinGUITextureShaderText(), {GetBuiltinGUITextureShaderProgram()}));
            TextRendering::SetITextRendering(&text);
        }
        ~GUIPixelFixture() override
        {
            if (device == nullptr)
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
            // The materials and the clip texture are fetched through their global getters, so they
            // are destroyed before the resets below.
            for (Norvo::Material* material : {GetGUIBlendMaterial(), GetGUIBlitMaterial(), GetGUITextMaterial(), GetGUITextureMaterial()})
                if (material != nullptr)
                    DestroySingleObject(material);
            if (Texture2D* clip = GetGUIClipTexture())
                DestroySingleObject(clip);
            GUITexture::CleanupClass();
            ResetGUIClipResourcesForTests();
            ResetGUIStyleStaticsForTests();
            // Registering instance ID 0 under each recorded name takes this fixture's shaders back
            // out of the global resource manager.
            for (const std::string& name : registered)
                GetBuiltinResourceManager().RegisterResource(Shader::kClassID, name, 0);
            // The replacement is a member of this fixture, so the global pointer must be put back
            // before the members are destroyed, or it would dangle.
            TextRendering::SetITextRendering(savedText);
            TextMeshGenerator::Flush();
            builtintex::CleanupBuiltinTextures();
        }

        // Remembers the name as well, since the destructor walks that list to undo the
        // registration.
        void Register(const char* name, Shader* shader)
        {
            GetBuiltinResourceManager().RegisterResource(Shader::kClassID, name, shader->GetInstanceID());
            registered.push_back(name);
        }

        // Must run before AtGUI, which indexes the buffer that is sized here: 128 x 128 pixels of
        // four bytes, 65536 in all.
        void ReadBack()
        {
            pixels.assign(kSize * kSize * 4, 0);
            RenderTexture::SetActiveBackBuffer();
            ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
            CHECK(device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        }

        // GUI coordinates run down from the top; the framebuffer's rows up.
        ColorRGBA32 AtGUI(int x, int y) const
        {
            // GUI row 26 is framebuffer row 128 - 1 - 26 = 101, so pixel (26, 26) starts at byte
            // (101 * 128 + 26) * 4 = 51816. Neither coordinate is range checked.
            const uint8_t* p = &pixels[((kSize - 1 - y) * kSize + x) * 4];
            return ColorRGBA32(p[0], p[1], p[2], p[3]);
        }

        TextRendering::ITextRendering* savedText;
        RecordingTextRendering text;
        std::vector<std::string> registered;
        std::vector<uint8_t> pixels;
    };
}

SUITE(GUIStyleGLESRealDriver)
{
    TEST_FIXTURE(GUIPixelFixture, BorderedBoxWithText_IsClippedToItsArea_TextMatchesFreeType)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;

        Font* font = NewTestObject<Font>(true);
        Texture2D* atlas = NewTestObject<Texture2D>(true);
        REQUIRE CHECK(freetypeoracle::SetupDynamicFontWithNearestAtlas(*font, *atlas, kLiberationSans, kFontSize));

        // An 8 x 8 box: a red ring two texels wide around blue.
        Texture2D* box = NewTestObject<Texture2D>(true);
        REQUIRE CHECK(box->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, -1, 0));
        std::uint8_t* texels = box->GetTexData()->GetRawData();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                // Texels 2 to 5 on each axis are blue. The pattern is symmetric, so it looks the
                // same whichever way up the texture is sampled.
                const bool ring = x < 2 || x > 5 || y < 2 || y > 5;
                std::uint8_t* t = texels + (y * 8 + x) * 4;
                t[0] = ring ? 255 : 0;
                t[1] = 0;
                t[2] = ring ? 0 : 255;
                t[3] = 255;
            }
        box->UpdateImageDataDontTouchMipmap();
        // Nearest filtering keeps red and blue from blending where the ring meets the centre.
        box->SetFilterMode(kTexFilterNearest);

        GUIStyle style;
        style.font = font->GetInstanceID();
        style.normal.background = box->GetInstanceID();
        style.normal.textColor = ColorRGBAf(1, 1, 1, 1);
        // Matches the ring's two texels, so the ring stays two pixels wide when the 8 x 8 texture
        // is stretched to 50 x 50.
        style.border.left = style.border.right = style.border.top = style.border.bottom = 2;
        style.alignment = 4;
        GUIContent content;
        UTF8ToUTF16String("OK", content.m_Text);

        // Clearing to zero alpha lets the later checks tell untouched pixels from the opaque box.
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0F, 0);
        ObjectGUIState owner;
        SetEvent(InputEvent::kRepaint);
        Begin(owner);
        InputEvent& event = GUIStateFixture::State().GetCurrentEvent();
        GUIStateFixture::State().m_CanvasGUIState.Push(event, Rectf(0, 0, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
        // The box spans 25 to 75 but the clip ends at 50, so only its top-left quarter shows.
        // Centred text lies around (50, 50), right on the clip's corner.
        const Rectf position(25, 25, 50, 50);
        style.Draw(GUIStateFixture::State(), position, content, false, false, false, false);
        // Where the text went: the generator's glyph quads at its offset in the text rect.
        TextMeshGenerator* generator = style.GetGenerator(position, content);
        GUIStateFixture::State().m_CanvasGUIState.Pop(event);
        End();
        ReadBack();

        int outside = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if ((x >= 50 || y >= 50) && AtGUI(x, y).a != 0)
                    ++outside;
        CHECK_EQUAL(0, outside);
        // Ring at the box's top-left corner, blue inside, nothing left of it.
        CHECK_EQUAL(255, int(AtGUI(26, 26).r));
        CHECK_EQUAL(255, int(AtGUI(30, 30).b));
        CHECK_EQUAL(0, int(AtGUI(30, 30).r));
        CHECK_EQUAL(0, int(AtGUI(20, 30).a));

        REQUIRE CHECK(generator != nullptr && generator->GetMesh() != nullptr);
        const Mesh& mesh = *generator->GetMesh();
        REQUIRE CHECK(mesh.GetVertexCount() >= 8);
        // Four consecutive vertices make up one glyph's quad: 0 to 3 for O and 4 to 7 for K, hence
        // the minimum of 8.
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        mesh.ExtractVertexArray(positions.data());
        Rectf imageRect, textRect;
        float width = 0, height = 0;
        // Repeats the layout with the unclipped position, no image and the generator's own text
        // size, to find the rect from which the text offset is taken.
        GUIStyle::CalcContentRects(position, Vector2f(0, 0), Vector2f(generator->GetTextWidth(), generator->GetTextHeight()),
                                   imageRect, textRect, width, height, 0, style.alignment, Vector2f(0, 0));
        const Vector2f offset = generator->GetTextOffset(textRect);

        // -1 marks pixels outside both glyph bitmaps, which are not compared. A 0 is different: it
        // lies within a bitmap and must show no text.
        std::vector<int> expected(kSize * kSize, -1);
        const unsigned int characters[2] = {'O', 'K'};
        // Counts bitmap pixels that fall within the clip; requiring more than 20 keeps the
        // comparison from passing with nothing to compare.
        int inside = 0;
        for (int glyph = 0; glyph < 2; ++glyph)
        {
            OracleGlyph oracle;
            REQUIRE CHECK(RenderWithFreeType(characters[glyph], oracle));
            float minX = 1e9F, maxX = -1e9F, minY = 1e9F, maxY = -1e9F;
            for (int v = 0; v < 4; ++v)
            {
                const Vector3f& p = positions[size_t(glyph) * 4 + v];
                minX = std::min(minX, p.x + offset.x);
                maxX = std::max(maxX, p.x + offset.x);
                minY = std::min(minY, p.y + offset.y);
                maxY = std::max(maxY, p.y + offset.y);
            }
            // The quad must be exactly as large as the FreeType bitmap, because the loop below
            // pairs one bitmap texel with one screen pixel.
            CHECK_EQUAL(float(oracle.width), maxX - minX);
            CHECK_EQUAL(float(oracle.rows), maxY - minY);
            for (int row = 0; row < oracle.rows; ++row)
                for (int column = 0; column < oracle.width; ++column)
                {
                    const int x = int(minX) + column, y = int(minY) + row;
                    if (x >= 0 && x < 50 && y >= 0 && y < 50)
                    {
                        // Where the two bitmaps overlap, the larger coverage wins, so the empty
                        // margin of one glyph cannot erase the other's ink.
                        expected[y * kSize + x] = std::max(expected[y * kSize + x], int(oracle.coverage[size_t(row) * oracle.width + column]));
                        ++inside;
                    }
                }
        }
        // "OK" sits across the clip's corner: part of it shows.
        CHECK(inside > 20);
        int worst = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                if (expected[y * kSize + x] >= 0)
                    worst = std::max(worst, std::abs(int(AtGUI(x, y).r) - expected[y * kSize + x]));
        CHECK(worst <= 2);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
