#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TerrainData.h"
#include <memory>
#include <vector>

// Tree pictures rendered into the imposter strip on the core device over the
// software renderer.
namespace
{
    Mesh* gTreeMesh = nullptr;
    Norvo::Material* gTreeMaterial = nullptr;

    // A tree 2 high and 2 wide whose centre is the origin, drawn by the
    // test's mesh and material.
    void PrepareTestTree(TreeDatabase::Prototype& record, Norvo::GameObject&, float, bool)
    {
        record.mesh = gTreeMesh;
        record.billboardMaterials.push_back(gTreeMaterial);
        record.boundsHeight = 2.0f;
        record.topHeight = 1.0f;
        record.billboardWidth = 2.0f;
        record.widthToHeight = 1.0f;
    }

    struct ImposterFrameFixture : cameratest::SizedFrameFixture<64>
    {
        ImposterFrameFixture() : data(*NewTestObject<TerrainData>(true)) {}
        ~ImposterFrameFixture() override
        {
            ScopedIgnoreDriverAllocationsGL ignore;
            imposters.reset();
            // The records own their billboard materials.
            data.MainThreadCleanup();
            gTreeMesh = nullptr;
            gTreeMaterial = nullptr;
        }

        TerrainData& data;
        std::unique_ptr<ImposterRenderTexture> imposters;
        ScopedHook<TreeDatabase::PreparePrototypeFunc> keepPrepare{gTreePreparePrototypeHook,
                                                                   gTreePreparePrototypeHook.Get()};
    };
}

SUITE(ImposterRenderTextureGLESRealDriver)
{
    TEST_FIXTURE(ImposterFrameFixture, OneTree_FillsTheMiddleOfItsPictureOverTheClearGrey)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        REQUIRE CHECK(GetGraphicsCaps().supportsRenderTextures);
        // A unit square facing the viewer: the middle half of a picture
        // that spans the tree's 2 x 2 box.
        gTreeMesh = kit.Plane();
        gTreeMaterial = kit.UnlitColor(ColorRGBAf(1, 0, 0, 1), "Cull Off");
        Norvo::GameObject* prefab = NewTestObject<Norvo::GameObject>(false);
        sceneObjects.push_back(prefab->GetInstanceID());
        gTreePreparePrototypeHook.Install(&PrepareTestTree);
        dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
        prototypes.resize_initialized(1);
        prototypes[0].prefab = prefab;
        data.GetTreeDatabase().SetTreePrototypes(prototypes);

        imposters.reset(new ImposterRenderTexture(data.GetTreeDatabase()));
        RenderTexture* texture = imposters->GetTexture();
        REQUIRE CHECK(texture != nullptr);
        // One square picture: S = 257, nearest power of two 256.
        REQUIRE CHECK_EQUAL(256, texture->GetWidth());
        Camera* viewer = NewFrameCamera(false);
        CHECK(!imposters->UpdateImposters(*viewer));

        std::vector<uint8_t> bytes(256 * 256 * 4, 0);
        RenderTexture::SetActive(texture);
        ImageReference image(256, 256, 256 * 4, kTexFormatRGBA32, bytes.data());
        REQUIRE CHECK(device->ReadbackImage(image, 0, 0, 256, 256, 0, 0));
        RenderTexture::SetActiveBackBuffer();
        auto at = [&](int x, int y) {
            const uint8_t* p = &bytes[size_t(y * 256 + x) * 4];
            return ColorRGBA32(p[0], p[1], p[2], p[3]);
        };
        int red = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                red += at(x, y).r > 200 && at(x, y).g < 50 ? 1 : 0;
        // The middle 127 x 128 texels, give or take the edge rounding.
        CHECK(red > 120 * 120 && red < 136 * 136);
        CHECK_PIXEL(ColorRGBA32(255, 0, 0, 255), at(128, 128));
        CHECK_PIXEL(ColorRGBA32(51, 51, 51, 0), at(20, 20));
        CHECK_PIXEL(ColorRGBA32(51, 51, 51, 0), at(235, 128));
        // A still viewer draws nothing more.
        CHECK(!imposters->UpdateImposters(*viewer));
        CHECK_EQUAL(1, imposters->GetQuietFrames());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
