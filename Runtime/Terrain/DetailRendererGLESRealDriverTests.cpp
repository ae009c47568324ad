#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/DetailTestFixture.h"
#include "Runtime/Terrain/GreenGrassFrameTesting.h"
#include "Runtime/Terrain/TerrainData.h"
#include <memory>
#include <vector>

// A patch of grass quads in a whole camera frame on the core device over
// the software renderer: the renderer builds the patch mesh, submits it as a
// one-frame draw, and the detail shader paints the atlas.
namespace
{
    struct DetailFrameFixture : cameratest::SizedFrameFixture<64>
    {
        DetailFrameFixture() : data(*NewTestObject<TerrainData>(true))
        {
            for (int i = 0; i < 3; ++i)
            {
                Shader* shader = kit.MakeShader(GetBuiltinDetailShaderText(i), GetBuiltinDetailShaderPrograms(i));
                GetScriptMapper().AddBuiltinShader(detailtest::kDetailShaderNames[i], PPtr<Shader>(shader));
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

        // Opaque green grass over the cells of the given rectangle.
        void GreenGrass(int coverage, int mode = kDetailMeshGrass, int x = 0, int y = 0, int width = 16, int height = 16)
        {
            grassTexture = greengrass::Plant(data.GetDetailDatabase(), coverage, mode, x, y, width, height);
        }

        // The details' draws in one frame of the camera; they last that frame.
        void DrawFrame(Camera& camera)
        {
            renderer.reset(new DetailRenderer(PPtr<TerrainData>(&data), Vector3f(0.0f, 0.0f, 0.0f)));
            renderer->Render(camera, 200.0f, 0, 1.0f, true);
            Render(camera);
            if (IntermediateRenderers* list = GetCameraIntermediateRenderers(camera))
                list->Clear();
            Norvo::GetRendererScene().ClearIntermediateRenderers();
        }

        TerrainData& data;
        std::vector<Shader*> shaders;
        Texture2D* grassTexture = nullptr;
        std::unique_ptr<DetailRenderer> renderer;
    };

    using greengrass::IsGreen;
}

SUITE(DetailRendererGLESRealDriver)
{
    TEST_FIXTURE(DetailFrameFixture, GrassPatchSeenFromAbove_CoversThePatchsScreenRectangle)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        GreenGrass(4);
        Camera* camera = NewFrameCamera(true);
        greengrass::AimAtPatch(*camera);

        DrawFrame(*camera);

        const greengrass::Cover cover = greengrass::Measure(*this);
        CHECK(cover.greenInside * 100 >= cover.inside * 95);
        CHECK_EQUAL(0, cover.strayOutside);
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
