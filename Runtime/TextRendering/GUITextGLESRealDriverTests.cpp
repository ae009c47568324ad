#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/testing/FreeTypeGlyphOracle.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Utilities/FileVFS.h"
#include <algorithm>
#include <cstdlib>
#include <vector>

// A pixel-correct GUI text drawn by a whole camera frame with the built-in
// text shader on the core device over the software renderer, read back and
// compared with FreeType's own rendering of the glyphs.
namespace
{
    using TextRenderingPrivate::Font;
    using TextRenderingPrivate::GUIText;
    using TextRenderingPrivate::TextMeshGenerator;

    const char* const kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

    using freetypeoracle::OracleGlyph;

    bool RenderWithFreeType(unsigned int character, int size, OracleGlyph& glyph)
    {
        return freetypeoracle::RenderWithFreeType(kLiberationSans, character, size, glyph);
    }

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
    };
}

SUITE(GUITextGLESRealDriver)
{
    TEST_FIXTURE(GUITextFrameFixture, PixelCorrectText_MatchesFreeTypesOwnGlyphsAtThePenPositions)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(true);
        std::string error;
        REQUIRE CHECK(AddComponent(*camera->GetGameObjectPtr(), GUILayer::kClassID, nullptr, &error) != nullptr);

        Font* font = NewTestObject<Font>(true);
        Texture2D* atlas = NewTestObject<Texture2D>(true);
        REQUIRE CHECK(freetypeoracle::SetupDynamicFontWithNearestAtlas(*font, *atlas, kLiberationSans, 16));
        Norvo::Material* material = kit.MakeMaterial(*kit.MakeShader(GetBuiltinFontShaderText(), {GetBuiltinFontShaderProgram()}));
        Prismal::FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        material->SetTexture(mainTex, atlas);

        Norvo::GameObject& holder = NewObject(Vector3f(0.25F, 0.75F, 0));
        GUIText* text = static_cast<GUIText*>(AddComponent(holder, GUIText::kClassID, nullptr, &error));
        REQUIRE CHECK(text != nullptr);
        text->SetFont(PPtr<Font>(font));
        text->SetMaterial(material);
        text->SetText("Hg");
        holder.Activate();

        Render(*camera);

        // Each glyph quad lands on whole pixels; inside it the drawn alpha is
        // FreeType's coverage, row 0 at the quad's top.
        TextMeshGenerator* generator = text->RequestLayout(*font);
        REQUIRE CHECK(generator != nullptr && generator->GetMesh() != nullptr);
        const Mesh& mesh = *generator->GetMesh();
        REQUIRE CHECK(mesh.GetVertexCount() >= 8);
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        mesh.ExtractVertexArray(positions.data());
        Matrix4x4f view;
        text->ComputeViewMatrix(Rectf(0, 0, float(kSize), float(kSize)), *generator, *font, view);

        std::vector<int> expected(kSize * kSize, 0);
        const unsigned int characters[2] = {'H', 'g'};
        for (int glyph = 0; glyph < 2; ++glyph)
        {
            OracleGlyph oracle;
            REQUIRE CHECK(RenderWithFreeType(characters[glyph], 16, oracle));
            float minX = 1e9F, maxX = -1e9F, minY = 1e9F, maxY = -1e9F;
            for (int v = 0; v < 4; ++v)
            {
                const Vector3f p = view.MultiplyPoint3(positions[size_t(glyph) * 4 + v]);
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
                        expected[y * kSize + x] = std::max(expected[y * kSize + x], int(oracle.coverage[size_t(row) * oracle.width + column]));
                }
        }
        int worst = 0, covered = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                worst = std::max(worst, std::abs(int(At(x, y).r) - expected[y * kSize + x]));
                covered += expected[y * kSize + x] > 128 ? 1 : 0;
            }
        CHECK(covered > 20);
        CHECK(worst <= 2);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
