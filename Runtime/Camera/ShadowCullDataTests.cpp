/*
 * Tests the culling record and the light's fade values with a perspective camera of 60 degrees,
 * near 0.5 and far 100. The setup tests cover both choices it makes: sphere or no sphere by
 * quality setting, and the camera's own matrix or the implicit one by projection shape. The
 * expected numbers follow from those camera values and a shadow distance of 40.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Graphics/QualitySettings.h"

using namespace cameratest;

namespace
{
    struct ShadowCameraFixture : CameraFixture
    {
        ShadowCameraFixture()
        {
            // Gives the aspect ratio of 2 that the oblique test passes to SetPerspective.
            screen.width = 200;
            screen.height = 100;
            camera = NewCamera("camera");
            camera->SetNear(0.5f);
            camera->SetFar(100.0f);
            camera->SetFov(60.0f);
        }
        Camera* camera = nullptr;
    };
}

SUITE(ShadowCullData)
{
    TEST_FIXTURE(ShadowCameraFixture, SphereOffset_DependsOnTheFieldOfView_AndIsFixedForOrthographic)
    {
        // 60 degrees: the sphere sits 26.7 % of the distance ahead, radius 73.3 %.
        CHECK_CLOSE(0.4f * 2.0f / 3.0f, CalculateShadowSphereOffset(*camera), 1e-6f);
        camera->SetFov(179.0f);
        // 1 - 179 / 180 leaves 1 / 180 of the full offset.
        CHECK_CLOSE(0.4f / 180.0f, CalculateShadowSphereOffset(*camera), 1e-6f);
        camera->SetOrthographic(true);
        CHECK_CLOSE(0.4f, CalculateShadowSphereOffset(*camera), 1e-6f);
    }

    TEST_FIXTURE(ShadowCameraFixture, Setup_PlainPerspectiveCullsWithTheCameraMatrix_SphereOnlyUnderStableFit)
    {
        // REQUIRE ends the test if the check fails, before the settings are used.
        REQUIRE CHECK(GetQualitySettingsPtr() != nullptr);
        QualitySettings& quality = GetQualitySettings();
        const int savedProjection = quality.GetCurrent().shadowProjection;
        const float savedDistance = quality.GetCurrent().shadowDistance;
        quality.SetShadowDistance(40.0f);

        quality.SetShadowProjection(0);
        ShadowCullData closeFit;
        SetupShadowCullData(*camera, camera->GetPosition(), nullptr, -1, nullptr, closeFit);
        CHECK(CompareApproximately(camera->GetWorldToClipMatrix(), closeFit.cullWorldToClip, 1e-5f));
        CHECK(!closeFit.useSphereCulling);
        // Without a sphere the radius stays at its huge default, so a distance test against it
        // would reject nothing in practice.
        CHECK_EQUAL(1e15f, closeFit.shadowCullRadius);
        CHECK_CLOSE(40.0f, closeFit.shadowDistance, 1e-4f);
        // Shadow distance 40 over far distance 100.
        CHECK_CLOSE(0.4f, closeFit.farPlaneScale, 1e-6f);
        // The camera's far plane must ignore the shorter shadow distance and use the full 100.
        CHECK_CLOSE(closeFit.baseFarDistance + 100.0f, closeFit.cameraCullPlanes[5].distance, 1e-4f);

        // 60 degrees: centre 26.7 % of the distance ahead, radius 73.3 %.
        quality.SetShadowProjection(1);
        ShadowCullData stableFit;
        SetupShadowCullData(*camera, camera->GetPosition(), nullptr, -1, nullptr, stableFit);
        CHECK(stableFit.useSphereCulling);
        CHECK_CLOSE(1.0f, Magnitude(stableFit.viewDir), 1e-5f);
        const float offset = 0.4f * 2.0f / 3.0f;
        // The radius comes to 29.33 and the centre lies 10.67 ahead, which together make up the
        // 40.
        CHECK_CLOSE(40.0f * (1.0f - offset), stableFit.shadowCullRadius, 1e-3f);
        CHECK(CompareApproximately(camera->GetPosition() + stableFit.viewDir * (40.0f * offset),
                                   stableFit.shadowCullCenter, 1e-3f));

        // The quality settings are shared beyond this test, so the saved values go back for the
        // tests that follow.
        quality.SetShadowProjection(savedProjection);
        quality.SetShadowDistance(savedDistance);
    }

    TEST_FIXTURE(ShadowCameraFixture, Setup_ObliqueProjectionCullsWithTheImplicitOne)
    {
        Matrix4x4f oblique;
        oblique.SetPerspective(60.0f, 2.0f, 0.5f, 100.0f);
        // This extra term skews the frustum, so the far corners leave the rays through the near
        // corners and setup has to switch to the implicit projection.
        oblique.Get(2, 0) = 0.25f;
        camera->SetProjectionMatrix(oblique);
        ShadowCullData data;
        SetupShadowCullData(*camera, camera->GetPosition(), nullptr, -1, nullptr, data);

        Matrix4x4f implicitProjection, expected;
        camera->GetImplicitProjectionMatrix(camera->GetNear(), camera->GetFar(), implicitProjection);
        MultiplyMatrices4x4REF(&implicitProjection, &camera->GetWorldToCameraMatrix(), &expected);
        CHECK(CompareApproximately(expected, data.cullWorldToClip, 1e-5f));
        // Shows that the two matrices really differ here; otherwise the check above would also
        // pass without the switch.
        CHECK(!CompareApproximately(camera->GetWorldToClipMatrix(), data.cullWorldToClip, 1e-3f));
        // The camera's actual matrix is still recorded next to the one used for culling.
        CHECK(CompareApproximately(camera->GetWorldToClipMatrix(), data.cameraWorldToClip, 1e-5f));
    }

    TEST_FIXTURE(ShadowCameraFixture, LightShadowFade_FadesOverTheLastFifth_OrNotAtAllWithoutASphere)
    {
        Vector4f fade;
        // Strength 0.75 leaves 0.25 of the light in full shadow; far distance 100 over shadow
        // distance 50 gives the 2 in y.
        CalculateLightShadowFade(*camera, 0.75f, 50.0f, 40.0f, fade);
        CHECK_CLOSE(0.25f, fade.x, 1e-6f);
        CHECK_CLOSE(2.0f, fade.y, 1e-6f);
        // Fade from 30 to 40: z * r + w runs from 0 to 1.
        CHECK_CLOSE(0.0f, fade.z * 30.0f + fade.w, 1e-5f);
        CHECK_CLOSE(1.0f, fade.z * 40.0f + fade.w, 1e-5f);
        // A sphere radius of 0 takes the early branch, where y is infinite.
        CalculateLightShadowFade(*camera, 0.75f, 50.0f, 0.0f, fade);
        CHECK(fade.y > 1e30f);
        CHECK_EQUAL(0.0f, fade.z);
        CHECK_EQUAL(1.0f, fade.w);
    }
}
