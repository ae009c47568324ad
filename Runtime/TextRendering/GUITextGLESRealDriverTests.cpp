#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/GetFontsManager.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/TextRendering/testing/FreeTypeGlyphOracle.h"
#include "Runtime/TextRendering/testing/TestSystemFonts.h"
#include "Runtime/Utilities/FileVFS.h"
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// A pixel-correct GUI text drawn by a whole camera frame with the built-in
// text shader on the core device over the software renderer, read back and
// compared with FreeType's own rendering of the glyphs, from the font or
// from the system font a missing glyph falls back to.
namespace
{
    using TextRenderingPrivate::Font;
    using TextRenderingPrivate::GUIText;
    using TextRenderingPrivate::TextMeshGenerator;

    const char* const kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

    using freetypeoracle::OracleGlyph;

    // Where a character's glyph comes from: a font file and a face in it.
    struct GlyphSource
    {
        unsigned int character;
        std::string path;
        int faceIndex;
    };

    struct GUITextFrameFixture : cameratest::FrameFixture
    {
        GUITextFrameFixture()
        {
            GUILayer::CleanupClass();
            GUILayer::InitializeClass();
            CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
            hooks.renderGUILayer = &RenderCameraGUILayer;
            gCameraRenderingHooks.Install(hooks);
        }
        ~GUITextFrameFixture() override
        {
            ScopedIgnoreDriverAllocationsGL ignore;
            TextMeshGenerator::Flush();
            DestroySceneObjects();
            GUILayer::CleanupClass();
            GUILayer::InitializeClass();
        }

        // A GUI text of the dynamic font over a font file at size 16, drawn
        // by a camera frame with the built-in text shader.
        GUIText* DrawText(const char* fontPath, const char* utf8, Font*& font)
        {
            Camera* camera = NewFrameCamera(true);
            std::string error;
            if (AddComponent(*camera->GetGameObjectPtr(), GUILayer::kClassID, nullptr, &error) == nullptr)
                return nullptr;
            font = NewTestObject<Font>(true);
            Texture2D* atlas = NewTestObject<Texture2D>(true);
            if (!freetypeoracle::SetupDynamicFontWithNearestAtlas(*font, *atlas, fontPath, 16))
                return nullptr;
            Norvo::Material* material = kit.MakeMaterial(
                *kit.MakeShader(GetBuiltinFontShaderText(), {GetBuiltinFontShaderProgram()}));
            Prismal::FastPropertyName mainTex;
            mainTex.Init("_MainTex");
            material->SetTexture(mainTex, atlas);

            Norvo::GameObject& holder = NewObject(Vector3f(0.25F, 0.75F, 0));
            GUIText* text = static_cast<GUIText*>(AddComponent(holder, GUIText::kClassID, nullptr, &error));
            if (text == nullptr)
                return nullptr;
            text->SetFont(PPtr<Font>(font));
            text->SetMaterial(material);
            text->SetText(utf8);
            holder.Activate();
            Render(*camera);
            return text;
        }

        // Each glyph quad lands on whole pixels; inside it the drawn alpha is
        // FreeType's coverage of the glyph's own face, row 0 at the quad's
        // top. The largest difference over the frame, and how many pixels the
        // glyphs cover.
        int WorstDifference(GUIText& text, Font& font, const std::vector<GlyphSource>& glyphs, int& covered)
        {
            covered = 0;
            TextMeshGenerator* generator = text.RequestLayout(font);
            REQUIRE CHECK(generator != nullptr && generator->GetMesh() != nullptr);
            const Mesh& mesh = *generator->GetMesh();
            REQUIRE CHECK(mesh.GetVertexCount() >= 4 * glyphs.size());
            std::vector<Vector3f> positions(mesh.GetVertexCount());
            mesh.ExtractVertexArray(positions.data());
            Matrix4x4f view;
            text.ComputeViewMatrix(Rectf(0, 0, float(kSize), float(kSize)), *generator, font, view);

            std::vector<int> expected(kSize * kSize, 0);
            for (size_t glyph = 0; glyph < glyphs.size(); ++glyph)
            {
                OracleGlyph oracle;
                REQUIRE CHECK(freetypeoracle::RenderWithFreeType(glyphs[glyph].path.c_str(), glyphs[glyph].character,
                                                                 16, oracle, glyphs[glyph].faceIndex));
                float minX = 1e9F, maxX = -1e9F, minY = 1e9F, maxY = -1e9F;
                for (int v = 0; v < 4; ++v)
                {
                    const Vector3f p = view.MultiplyPoint3(positions[glyph * 4 + size_t(v)]);
                    minX = std::min(minX, p.x);
                    maxX = std::max(maxX, p.x);
                    minY = std::min(minY, p.y);
                    maxY = std::max(maxY, p.y);
                }
                CHECK_EQUAL(float(oracle.width), maxX - minX);
                CHECK_EQUAL(float(oracle.rows), maxY - minY);
                for (int row = 0; row < oracle.rows; ++row)
                    for (int column = 0; column < oracle.width; ++column)
                    {
                        const int x = int(minX) + column, y = int(maxY) - 1 - row;
                        if (x >= 0 && x < kSize && y >= 0 && y < kSize)
                            expected[y * kSize + x] = std::max(
                                expected[y * kSize + x], int(oracle.coverage[size_t(row) * oracle.width + column]));
                    }
            }
            int worst = 0;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                {
                    worst = std::max(worst, std::abs(int(At(x, y).r) - expected[y * kSize + x]));
                    covered += expected[y * kSize + x] > 128 ? 1 : 0;
                }
            return worst;
        }
    };
}

SUITE(GUITextGLESRealDriver)
{
    TEST_FIXTURE(GUITextFrameFixture, PixelCorrectText_MatchesFreeTypesOwnGlyphsAtThePenPositions)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Font* font = nullptr;
        GUIText* text = DrawText(kLiberationSans, "Hg", font);
        REQUIRE CHECK(text != nullptr);
        int covered = 0;
        const int worst = WorstDifference(*text, *font, {{'H', kLiberationSans, 0}, {'g', kLiberationSans, 0}},
                                          covered);
        CHECK(covered > 20);
        CHECK(worst <= 2);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    // A Latin font showing Chinese: the ideograph the font lacks is drawn
    // from the system font fontconfig names for it (here the only one it is
    // shown, Debian's fonts-wqy-microhei), the Latin letter from the font.
    TEST_FIXTURE(GUITextFrameFixture, CJKTextInALatinFont_DrawsTheMissingGlyphFromTheSystemFont)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        const char* const kCJKFolder = "/usr/share/fonts/truetype/wqy";
        TestSystemFonts systemFonts({kCJKFolder});
        const unsigned int kMiddle = 0x4E2D;
        TextRenderingPrivate::SystemFontFile chosen;
        REQUIRE CHECK(TextRenderingPrivate::FindSystemFallbackFont(kMiddle, chosen));
        CHECK_EQUAL(std::string(kCJKFolder) + "/wqy-microhei.ttc", chosen.path);

        Font* font = nullptr;
        GUIText* text = DrawText(kLiberationSans, "H\xE4\xB8\xAD", font);
        REQUIRE CHECK(text != nullptr);
        int covered = 0;
        const int worst = WorstDifference(
            *text, *font, {{'H', kLiberationSans, 0}, {kMiddle, chosen.path, chosen.faceIndex}}, covered);
        CHECK(covered > 40);
        CHECK(worst <= 2);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
