#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/Testing/FrameGLESFixture.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/TestSupport/BuiltinShaderResources.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include <memory>
#include <vector>

// A patch of grass quads in a whole camera frame on the core device over
// the software renderer: the renderer builds the patch mesh, submits it as a
// one-frame draw, and the detail shader paints the atlas.
namespace
{
    const char* kDetailShaderNames[3] = {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                         "Hidden/TerrainEngine/Details/Vertexlit",
                                         "Hidden/TerrainEngine/Details/WavingDoublePass"};

    struct DetailFrameFixture : cameratest::SizedFrameFixture<64>
    {
        DetailFrameFixture() : data(*NewTestObject<TerrainData>(true))
        {
            for (int i = 0; i < 3; ++i)
            {
                Shader* shader = kit.MakeShader(GetBuiltinDetailShaderText(i), {GetBuiltinDetailShaderProgram(i)});
                GetScriptMapper().AddBuiltinShader(kDetailShaderNames[i], PPtr<Shader>(shader));
                shaders.push_back(shader);
            }
            // A flat 16 x 16 terrain of one patch of 16 x 16 cells.
            data.GetHeightmap().SetResolution(33);
            data.GetHeightmap().SetSize(Vector3f(16.0f, 10.0f, 16.0f));
            DetailDatabase& details = data.GetDetailDatabase();
            details.SetDetailResolution(16, 16);
            details.SetWavingGrassAmount(0.0f);
        }
        ~DetailFrameFixture() override
        {
            ScopedIgnoreDriverAllocationsGL ignore;
            renderer.reset();
            for (Shader* shader : shaders)
                GetScriptMapper().GetShaders().Remove(PPtr<Shader>(shader));
            data.MainThreadCleanup();
            if (grassTexture != nullptr)
                DestroySingleObject(grassTexture);
        }

        // Opaque green, two units wide and one high, untinted, over the
        // cells of the given rectangle.
        void GreenGrass(int coverage, int mode = kDetailMeshGrass, int x = 0, int y = 0, int width = 16, int height = 16)
        {
            grassTexture = CreateObjectFromCode<Texture2D>();
            grassTexture->InitTexture(4, 4, kTexFormatARGB32, 0, 1, 1);
            std::vector<ColorRGBA32> green(16, ColorRGBA32(0, 255, 0, 255));
            grassTexture->SetPixels32(0, green.data(), 16);
            DetailPrototype grass;
            grass.prototypeTexture = grassTexture;
            grass.renderMode = mode;
            grass.minWidth = grass.maxWidth = 2.0f;
            grass.minHeight = grass.maxHeight = 1.0f;
            grass.healthyColor = grass.dryColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
            dynamic_array<DetailPrototype> prototypes(kMemTempAlloc);
            prototypes.push_back(grass);
            DetailDatabase& details = data.GetDetailDatabase();
            details.SetDetailPrototypes(prototypes);
            std::vector<int> values(size_t(width * height), coverage);
            details.SetLayer(x, y, width, height, 0, values.data());
        }

        // The details' draws in one frame of the camera; they last that frame.
        void DrawFrame(Camera& camera)
        {
            renderer.reset(new DetailRenderer(PPtr<TerrainData>(&data), Vector3f(0.0f, 0.0f, 0.0f)));
            renderer->Render(camera, 200.0f, 0, 1.0f, true);
            Render(camera);
            if (IntermediateRenderers* list = GetCameraIntermediateRenderers(camera))
                list->Clear();
            GetSceneIntermediateRenderers().Clear();
        }

        TerrainData& data;
        std::vector<Shader*> shaders;
        Texture2D* grassTexture = nullptr;
        std::unique_ptr<DetailRenderer> renderer;
    };

    bool IsGreen(const ColorRGBA32& c)
    {
        return c.g > 100 && c.r < 40 && c.b < 40;
    }
}

SUITE(DetailRendererGLESRealDriver)
{
    TEST_FIXTURE(DetailFrameFixture, GrassPatchSeenFromAbove_CoversThePatchsScreenRectangle)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        GreenGrass(4);
        // Orthographic, 20 units across 64 pixels, looking down at 45
        // degrees at the patch's centre (8, 0, 8).
        Camera* camera = NewFrameCamera(true);
        camera->SetOrthographicSize(10.0f);
        Transform* transform = camera->GetGameObjectPtr()->GetTransformPtr();
        transform->SetRotation(EulerToQuaternion(Vector3f(0.78539816f, 0.0f, 0.0f)));
        transform->SetPosition(Vector3f(8.0f, 0.0f, 8.0f) - transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) * 50.0f);

        DrawFrame(*camera);

        // The ground spans x 0..16 (pixels 6.4..57.6) and, foreshortened by
        // cos 45, z 0..16 (pixels 13.9..50.1). Quads reach one unit past the
        // edges and stand one unit (2.3 pixels) high.
        int inside = 0, greenInside = 0, strayOutside = 0;
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                const ColorRGBA32 c = At(x, y);
                if (x >= 11 && x <= 52 && y >= 18 && y <= 45)
                {
                    ++inside;
                    greenInside += IsGreen(c) ? 1 : 0;
                }
                else if (x < 2 || x > 61 || y < 9 || y > 57)
                    strayOutside += (c.r | c.g | c.b) != 0 ? 1 : 0;
            }
        }
        CHECK(greenInside * 100 >= inside * 95);
        CHECK_EQUAL(0, strayOutside);
        CHECK(IsGreen(At(32, 32)));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(DetailFrameFixture, Billboard_FacesTheCameraAtItsFullWidthAndHeight)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        GreenGrass(1, kDetailBillboard, 8, 8, 1, 1);
        // Orthographic along +z, 4 units across 64 pixels, level with the
        // quad's middle.
        Camera* camera = NewFrameCamera(true);
        camera->SetOrthographicSize(2.0f);
        camera->GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(8.5f, 0.5f, -10.0f));

        DrawFrame(*camera);

        // Spread along the camera's right and up: 2 x 1 units, 32 x 16
        // pixels, whatever way the instance would have turned.
        int lit = 0, minX = kSize, maxX = -1, minY = kSize, maxY = -1;
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                if (!IsGreen(At(x, y)))
                    continue;
                ++lit;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        CHECK(std::abs(maxX - minX + 1 - 32) <= 1);
        CHECK(std::abs(maxY - minY + 1 - 16) <= 1);
        CHECK(std::abs(minY - 24) <= 1);
        CHECK_EQUAL((maxX - minX + 1) * (maxY - minY + 1), lit);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
