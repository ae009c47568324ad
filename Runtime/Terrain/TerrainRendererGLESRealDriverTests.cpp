#include <UnitTest++/UnitTest++.h>
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Terrain/TerrainFrameFixture.h"
#include <string>

// A terrain in a whole camera frame on the core device over the software
// renderer: the camera's cull runs the terrain manager, whose patches the
// render loop draws with the terrain's splat materials, then its details.
namespace
{
    using terrainframe::TerrainFrameFixture;
}

SUITE(TerrainRendererGLESRealDriver)
{
    TEST_FIXTURE(TerrainFrameFixture, FlatTerrainSeenFromAbove_CoversItsRectangleWithTheNearMaterial)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(true);
        // Ten units across 64 pixels, looking straight down, +x right and +z up.
        camera->SetOrthographicSize(5.0F);
        Transform* eye = camera->GetGameObjectPtr()->GetTransformPtr();
        eye->SetPosition(Vector3f(0, 20, 0));
        eye->SetRotation(AxisAndAngleToQuaternion(Vector3f(1, 0, 0), kPI / 2.0F));

        // x from -1 to 4, z from -3 to 2: columns 25.6..57.6, rows 12.8..44.8.
        Terrain& terrain = NewTerrain(Vector3f(-1, 0, -3), 5.0F);
        Frame(*camera);
        const LitBox green = Lit(1);
        CHECK(std::abs(green.minX - 26) <= 1 && std::abs(green.maxX - 57) <= 1);
        CHECK(std::abs(green.minY - 13) <= 1 && std::abs(green.maxY - 44) <= 1);
        CHECK_EQUAL((green.maxX - green.minX + 1) * (green.maxY - green.minY + 1), green.count);
        CHECK_EQUAL(0, Lit(0).count);
        CHECK_EQUAL(0, Lit(2).count);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());

        // Beyond the base-map distance the same patch draws with the base map.
        terrain.m_SplatMapDistance = 1.0F;
        Frame(*camera);
        const LitBox red = Lit(0);
        CHECK_EQUAL(green.count, red.count);
        CHECK_EQUAL(green.minX, red.minX);
        CHECK_EQUAL(green.minY, red.minY);
        CHECK_EQUAL(0, Lit(1).count);
    }

    TEST_FIXTURE(TerrainFrameFixture, GrassOnATerrain_IsDrawnByTheCamerasCullAndStopsWithTreesAndFoliageOff)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        // A flat 16 x 16 terrain whose ground is not drawn, so that only its
        // grass paints.
        Terrain& terrain = NewTerrain(Vector3f(0, 0, 0), 16.0F);
        terrain.m_DrawHeightmap = false;
        GreenGrass(terrain);
        Camera* camera = NewFrameCamera(true);
        greengrass::AimAtPatch(*camera);

        Frame(*camera);
        const greengrass::Cover cover = greengrass::Measure(*this);
        CHECK(cover.greenInside * 100 >= cover.inside * 95);
        CHECK_EQUAL(0, cover.strayOutside);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());

        terrain.m_DrawTreesAndFoliage = false;
        Frame(*camera);
        CHECK_EQUAL(0, Lit(1).count);
    }
}
