/*
 * Checks the camera's matrices, pixel rectangles, point and ray conversions, frustum planes and
 * stereo separation against values worked out by hand. Most tests start from one camera on a 200
 * by 100 screen, change its settings through the public setters and read the results back, which
 * exercises the caches in between. Tables of cases cover the clamping, fallback and refusal rules.
 * The last test swaps in a small VR device and puts the former one back at its end.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Math/MatrixTestChecks.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include <cmath>

using namespace cameratest;

namespace
{
    using mathtest::SameMatrix;

    // Includes the division by w, so the visible volume runs from -1 to 1 on each axis.
    Vector3f ToClip(const Matrix4x4f& worldToClip, const Vector3f& p)
    {
        const Vector4f clip = worldToClip.MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0F));
        return Vector3f(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w);
    }

    struct ScreenCameraFixture : CameraFixture
    {
        ScreenCameraFixture()
        {
            // The size is set before the camera is made. The matrix state test counts on the
            // resulting aspect of 200 / 100 = 2 without setting one itself.
            screen.width = 200;
            screen.height = 100;
            camera = NewCamera("camera");
        }
        Camera* camera = nullptr;
    };

    // A head-mounted device that tells its own eye separation.
    class SeparationDevice : public IVRDevice
    {
    public:
        void RequestRecreateEyeTextures() override {}
        bool GetEnabled() const override { return true; }
        bool GetDevicePresent() const override { return true; }
        // A test can flip overrides while the device is installed, to compare a device that
        // dictates the separation with one that leaves it to the camera.
        bool GetOverrideStereoSeparation() const override { return overrides; }
        float GetStereoSeparation() const override { return 0.07F; }
        bool overrides = true;
    };
}

SUITE(CameraMatricesTests)
{
    TEST_FIXTURE(ScreenCameraFixture, Orthographic_MapsSizeTimesAspectToTheClipRange)
    {
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.0F);
        // With size 5 and aspect 2 the view's half extents are 10 and 5, so the points (10, 5) and
        // (-10, -5) lie exactly on opposite corners.
        camera->SetAspect(2.0F);
        camera->SetNear(1.0F);
        camera->SetFar(11.0F);
        const Matrix4x4f& worldToClip = camera->GetWorldToClipMatrix();
        // The camera looks down +Z of its transform, which is world +Z here.
        const Vector3f corner = ToClip(worldToClip, Vector3f(10.0F, 5.0F, 6.0F));
        // This point has z = 1, which is the near distance, so its depth must come out as -1.
        const Vector3f opposite = ToClip(worldToClip, Vector3f(-10.0F, -5.0F, 1.0F));
        CHECK_CLOSE(1.0F, corner.x, 1e-5F);
        CHECK_CLOSE(1.0F, corner.y, 1e-5F);
        CHECK_CLOSE(-1.0F, opposite.x, 1e-5F);
        CHECK_CLOSE(-1.0F, opposite.y, 1e-5F);
        CHECK_CLOSE(-1.0F, opposite.z, 1e-5F);
    }

    TEST_FIXTURE(ScreenCameraFixture, TransformChanges_RebuildTheImplicitView_NotAScriptView)
    {
        const Vector3f point(0.0F, 0.0F, 10.0F);
        CHECK_CLOSE(-10.0F, camera->GetWorldToCameraMatrix().MultiplyPoint3(point).z, 1e-5F);
        TransformOf(*camera).SetPosition(Vector3f(0.0F, 0.0F, 4.0F));
        // The camera moved from 0 to 4, so the point at z = 10 is now 6 ahead. A cached view that
        // missed the move would still give -10.
        CHECK_CLOSE(-6.0F, camera->GetWorldToCameraMatrix().MultiplyPoint3(point).z, 1e-5F);
        CHECK_CLOSE(4.0F, camera->GetCameraToWorldMatrix().GetPosition().z, 1e-5F);

        Matrix4x4f scripted;
        scripted.SetTranslate(Vector3f(1.0F, 2.0F, 3.0F));
        camera->SetWorldToCameraMatrix(scripted);
        // Moving the transform must not touch the script's matrix.
        TransformOf(*camera).SetPosition(Vector3f(9.0F, 9.0F, 9.0F));
        CHECK(SameMatrix(scripted, camera->GetWorldToCameraMatrix()));
        camera->ResetWorldToCameraMatrix();
        // After the reset the last move counts: the camera is at z = 9 and the point lies 1 ahead.
        CHECK_CLOSE(-1.0F, camera->GetWorldToCameraMatrix().MultiplyPoint3(point).z, 1e-5F);
    }

    TEST_FIXTURE(ScreenCameraFixture, ScriptProjection_WithAnObliqueNearPlane_KeepsTheSkyboxProjection)
    {
        Matrix4x4f plain;
        plain.SetPerspective(40.0F, 2.0F, 0.5F, 100.0F);
        camera->SetProjectionMatrix(plain);
        Matrix4x4f oblique = plain;
        // A single non-zero element in row 2 is enough to make the near plane oblique.
        oblique.Get(2, 0) = 0.25F;
        camera->SetProjectionMatrix(oblique);
        CHECK(SameMatrix(oblique, camera->GetProjectionMatrix()));
        // The skybox turned explicit with the plain matrix; the oblique one changed neither its
        // matrix nor its flag.
        CHECK(!camera->IsSkyboxProjectionImplicit());

        // The skybox frustum is the plain one, at the asked near distance.
        camera->SetNear(0.5F);
        Matrix4x4f skybox;
        camera->GetSkyboxProjectionMatrix(0.5F, skybox);
        Matrix4x4f expected;
        // The far distance is the camera's and not the 100 of the script's matrix, because the
        // skybox frustum is rebuilt with the camera's far plane.
        expected.SetPerspective(40.0F, 2.0F, 0.5F, camera->GetFar());
        CHECK(CompareApproximately(expected, skybox, 1e-4F));
    }

    TEST_FIXTURE(ScreenCameraFixture, ProjectionNear_ComesFromAPlainScriptProjection_ElseTheCamera)
    {
        // Each case overwrites one element of a plain perspective; extracted tells whether the
        // clip distances can still be read from the matrix.
        struct Case
        {
            int row, column;
            float value;
            bool extracted;
        };
        const Case cases[] = {
            {0, 0, 0.0F, true}, // unchanged
            {0, 2, 0.2F, false}, // off-axis
            {1, 2, -0.1F, false},
            {0, 1, 0.3F, false}, // skew
            {2, 1, 0.4F, false}, // oblique
        };
        // These differ from the 2 and 50 of the script projection, so each result shows which
        // source it came from.
        camera->SetNear(0.3F);
        camera->SetFar(1000.0F);
        for (const Case& c : cases)
        {
            Matrix4x4f projection;
            projection.SetPerspective(60.0F, 1.0F, 2.0F, 50.0F);
            // A value of 0 marks the case that leaves the matrix as built.
            if (c.value != 0.0F)
                projection.Get(c.row, c.column) = c.value;
            camera->SetProjectionMatrix(projection);
            CHECK_CLOSE(c.extracted ? 2.0F : 0.3F, camera->GetProjectionNear(), 1e-3F);
            CHECK_CLOSE(c.extracted ? 50.0F : 1000.0F, camera->GetProjectionFar(), 1e-2F);
        }
        camera->ResetProjectionMatrix();
        // Exact equality is right here, since an implicit projection returns the camera's setting
        // without any arithmetic.
        CHECK_EQUAL(0.3F, camera->GetProjectionNear());
    }

    TEST_FIXTURE(ScreenCameraFixture, CameraRect_ClampsTheViewportToTheTarget_AndSetsTheAspect)
    {
        struct Case
        {
            Rectf viewport;
            int targetSize; // 0: the 200 x 100 screen
            Rectf pixels;
            float aspect;
        };
        // In the first case the viewport would run from pixel 50 to 150 on a target of 100, so 50
        // remain. In the third it would run from -100 to 100, which leaves 100 by 50 and an aspect
        // of 2.
        const Case cases[] = {
            {Rectf(0.5F, 0.5F, 1.0F, 1.0F), 100, Rectf(50, 50, 50, 50), 1.0F},
            {Rectf(0.0F, 0.0F, 1.0F, 1.0F), 0, Rectf(0, 0, 200, 100), 2.0F},
            {Rectf(-0.5F, 0.25F, 1.0F, 0.5F), 0, Rectf(0, 25, 100, 50), 2.0F},
            // Nothing of the viewport lies on the target: zero height, aspect 1.
            {Rectf(0.0F, 1.5F, 1.0F, 1.0F), 0, Rectf(0, 150, 200, 0), 1.0F},
        };
        for (const Case& c : cases)
        {
            // The target is set before the viewport, because setting the viewport recomputes the
            // aspect from the target of that moment.
            camera->SetTargetTexture(c.targetSize != 0 ? NewRenderTexture(c.targetSize, c.targetSize) : nullptr);
            camera->SetNormalizedViewportRect(c.viewport);
            const Rectf rect = camera->GetCameraRect();
            CHECK(rect == c.pixels);
            CHECK_CLOSE(c.aspect, camera->GetAspect(), 1e-6F);
        }
    }

    TEST_FIXTURE(ScreenCameraFixture, ScreenViewportRect_DividesByTheTarget_ZeroOnAnEmptyTarget)
    {
        camera->SetScreenViewportRect(Rectf(50, 25, 100, 50));
        // Each value is divided by its own side of the screen: 50 / 200, 25 / 100, 100 / 200 and
        // 50 / 100.
        CHECK(camera->GetNormalizedViewportRect() == Rectf(0.25F, 0.25F, 0.5F, 0.5F));
        // One empty side is enough to make the target empty.
        screen.width = 0;
        camera->SetScreenViewportRect(Rectf(50, 25, 100, 50));
        CHECK(camera->GetNormalizedViewportRect() == Rectf(0, 0, 0, 0));
        // An empty viewport has no ratio of its own, so the aspect is 1.
        CHECK_EQUAL(1.0F, camera->GetAspect());
    }

    TEST_FIXTURE(ScreenCameraFixture, RenderRectangle_IsAForeignCurrentTargetsWholeArea)
    {
        camera->SetNormalizedViewportRect(Rectf(0.5F, 0.0F, 0.5F, 1.0F));
        // No other target is current yet, so this is the right half of the screen.
        CHECK(camera->GetRenderRectangle() == Rectf(100, 0, 100, 100));
        RenderTexture* temporary = NewRenderTexture(64, 32);
        camera->SetCurrentTargetTexture(temporary);
        // The viewport asks for the right half, yet the whole 64 by 32 is expected while the
        // texture is not the camera's own target.
        CHECK(camera->GetRenderRectangle() == Rectf(0, 0, 64, 32));
        camera->SetTargetTexture(temporary);
        // Once the texture is also the camera's target, the viewport applies again: half of 64 is
        // 32.
        CHECK(camera->GetRenderRectangle() == Rectf(32, 0, 32, 32));
        // Without a camera the function falls back to the whole screen.
        CHECK(GetCameraOrWindowRect(nullptr) == Rectf(0, 0, 200, 100));
    }

    TEST_FIXTURE(ScreenCameraFixture, SecondaryDisplayCamera_SizesByItsDisplay)
    {
        TheWorld().displayCount = 2;
        camera->SetTargetDisplay(1);
        CHECK(camera->GetCameraRect() == Rectf(0, 0, 1280, 960));
        // There are two displays, so index 5 finds none and the size comes from the screen.
        camera->SetTargetDisplay(5);
        CHECK(camera->GetCameraRect() == Rectf(0, 0, 200, 100));
    }

    TEST_FIXTURE(ScreenCameraFixture, RaysThroughTheCentre_PointForward_InBothProjections)
    {
        Transform& transform = TransformOf(*camera);
        transform.SetPosition(Vector3f(1.0F, 2.0F, 3.0F));
        // The turn is about the Y axis, so the direction keeps y = 0 and the checks look at x and
        // z.
        transform.SetRotation(AxisAndAngleToQuaternion(Vector3f(0.0F, 1.0F, 0.0F), 0.5F));
        const Vector3f forward = NormalizeSafe(transform.GetRotation()) * Vector3f(0.0F, 0.0F, 1.0F);
        for (bool orthographic : {false, true})
        {
            camera->SetOrthographic(orthographic);
            // Pixel (100, 50) is the centre of the 200 by 100 screen, where both projections look
            // straight ahead.
            const Ray ray = camera->ScreenPointToRay(Vector2f(100.0F, 50.0F));
            CHECK_CLOSE(forward.x, ray.GetDirection().x, 1e-4F);
            CHECK_CLOSE(forward.z, ray.GetDirection().z, 1e-4F);
            // The ray starts on the near plane.
            const Vector3f expectedOrigin = Vector3f(1.0F, 2.0F, 3.0F) + forward * camera->GetNear();
            CHECK_CLOSE(expectedOrigin.x, ray.GetOrigin().x, 1e-3F);
            CHECK_CLOSE(expectedOrigin.z, ray.GetOrigin().z, 1e-3F);
            // The viewport's centre maps to that same pixel, so the two rays must agree.
            const Ray viewportRay = camera->ViewportPointToRay(Vector2f(0.5F, 0.5F));
            CHECK_CLOSE(ray.GetDirection().x, viewportRay.GetDirection().x, 1e-5F);
        }
    }

    TEST_FIXTURE(ScreenCameraFixture, WorldScreenAndViewportPoints_RoundTrip)
    {
        TransformOf(*camera).SetPosition(Vector3f(0.0F, 1.0F, -5.0F));
        const Vector3f world(0.5F, 1.25F, 3.0F);
        bool projected = false;
        const Vector3f screenPoint = camera->WorldToScreenPoint(world, &projected);
        CHECK(projected);
        // The depth is measured from the camera: 3 - (-5) = 8.
        CHECK_CLOSE(8.0F, screenPoint.z, 1e-4F);
        const Vector3f back = camera->ScreenToWorldPoint(screenPoint);
        CHECK_CLOSE(world.x, back.x, 1e-3F);
        CHECK_CLOSE(world.y, back.y, 1e-3F);
        CHECK_CLOSE(world.z, back.z, 1e-3F);

        const Vector3f viewport = camera->WorldToViewportPoint(world);
        // The viewport covers the whole screen, so its x is the pixel's x over the width of 200.
        CHECK_CLOSE(screenPoint.x / 200.0F, viewport.x, 1e-5F);
        const Vector3f fromViewport = camera->ViewportToWorldPoint(viewport);
        CHECK_CLOSE(world.x, fromViewport.x, 1e-3F);

        // A point on the camera plane does not project.
        camera->WorldToScreenPoint(Vector3f(3.0F, 1.0F, -5.0F), &projected);
        // The flag was true after the first projection, so false shows that the second call wrote
        // it.
        CHECK(!projected);
    }

    TEST_FIXTURE(ScreenCameraFixture, MatrixState_RestoresScriptMatricesAndTheirFlags)
    {
        Camera::MatrixState state;
        camera->SaveMatrixState(state);
        Matrix4x4f scripted;
        // A translation has no oblique term, so using it as a projection replaces the skybox
        // matrix too, which gives the restore something to undo there.
        scripted.SetTranslate(Vector3f(4.0F, 0.0F, 0.0F));
        camera->SetWorldToCameraMatrix(scripted);
        camera->SetProjectionMatrix(scripted);
        camera->RestoreMatrixState(state);
        CHECK(camera->IsWorldToCameraImplicit());
        CHECK(camera->IsProjectionImplicit());
        CHECK(camera->IsSkyboxProjectionImplicit());
        Matrix4x4f expected;
        // These are the new camera's own field of view and clip distances, with the aspect of the
        // screen.
        expected.SetPerspective(60.0F, 2.0F, 0.3F, 1000.0F);
        CHECK(CompareApproximately(expected, camera->GetProjectionMatrix(), 1e-5F));
        // The world-to-clip matrix follows the restored matrices.
        Matrix4x4f product;
        // Multiplied by hand in the order projection times view, to catch a product left over from
        // the script's matrices.
        MultiplyMatrices4x4REF(&camera->GetProjectionMatrix(), &camera->GetWorldToCameraMatrix(), &product);
        CHECK(CompareApproximately(product, camera->GetWorldToClipMatrix(), 1e-5F));
    }

    TEST_FIXTURE(ScreenCameraFixture, ValidToRender_RefusesEmptyViewportsAndDegenerateProjections)
    {
        struct Case
        {
            Rectf viewport;
            bool orthographic;
            float nearClip, farClip, size;
            bool valid;
        };
        // Each refused row breaks one rule: a width under the threshold, a viewport starting at
        // the right edge, one ending at the left edge, equal clip distances, a negative near in a
        // perspective, and an orthographic size of 0. The negative near is accepted for the
        // orthographic camera.
        const Case cases[] = {
            {Rectf(0, 0, 1, 1), false, 0.3F, 1000.0F, 5.0F, true},
            {Rectf(0, 0, 0.000001F, 1), false, 0.3F, 1000.0F, 5.0F, false},
            {Rectf(1, 0, 1, 1), false, 0.3F, 1000.0F, 5.0F, false},
            {Rectf(-1, 0, 1, 1), false, 0.3F, 1000.0F, 5.0F, false},
            {Rectf(0, 0, 1, 1), false, 5.0F, 5.0F, 5.0F, false},
            {Rectf(0, 0, 1, 1), false, -1.0F, 5.0F, 5.0F, false},
            {Rectf(0, 0, 1, 1), true, -1.0F, 5.0F, 5.0F, true},
            {Rectf(0, 0, 1, 1), true, 0.3F, 5.0F, 0.0F, false},
        };
        for (const Case& c : cases)
        {
            // Every setting is written for each row, so no row depends on the one before.
            camera->SetNormalizedViewportRect(c.viewport);
            camera->SetOrthographic(c.orthographic);
            camera->SetNear(c.nearClip);
            camera->SetFar(c.farClip);
            camera->SetOrthographicSize(c.size);
            CHECK_EQUAL(c.valid, camera->IsValidToRender());
        }
    }

    TEST_FIXTURE(ScreenCameraFixture, FrustumPlanes_OfAnImplicitView_MeasureFromTheCamera)
    {
        TransformOf(*camera).SetPosition(Vector3f(0.0F, 0.0F, 2.0F));
        Plane planes[6];
        float baseFar = 0.0F;
        // The view is implicit, so the near and far planes are built from the camera's place and
        // the given distance of 50, not from the matrix's own far plane.
        camera->CalculateFrustumPlanes(planes, camera->GetWorldToClipMatrix(), 50.0F, baseFar, false);
        // Looking down world +Z from z = 2: near at z = 2.3, far at z = 52.
        CHECK_CLOSE(0.0F, planes[kPlaneFrustumNear].GetDistanceToPoint(Vector3f(0, 0, 2.3F)), 1e-4F);
        CHECK_CLOSE(0.0F, planes[kPlaneFrustumFar].GetDistanceToPoint(Vector3f(0, 0, 52.0F)), 1e-4F);
        // The planes face inwards: a point within the view has a positive distance.
        CHECK(planes[kPlaneFrustumNear].GetDistanceToPoint(Vector3f(0, 0, 10.0F)) > 0.0F);
        // Far plane distances are the cull distance plus this base.
        CHECK_CLOSE(2.0F, baseFar, 1e-5F);
    }

    // Eyes the device places use the device's separation; eyes a script
    // placed, or a device that leaves it to the camera, use the camera's.
    TEST_FIXTURE(ScreenCameraFixture, StereoSeparation_IsTheDevicesWhileItPlacesTheEyes)
    {
        camera->SetStereoSeparation(0.05F);
        CHECK_EQUAL(0.05F, camera->GetStereoSeparation());
        SeparationDevice device;
        // The device lives on this test's stack, so the former pointer must be back in place
        // before the function ends, or the global one would dangle.
        IVRDevice* const previous = GetIVRDevice();
        SetIVRDevice(&device);
        CHECK_EQUAL(0.07F, camera->GetStereoSeparation());
        device.overrides = false;
        CHECK_EQUAL(0.05F, camera->GetStereoSeparation());
        device.overrides = true;
        // The values of the matrices do not matter here; setting them is what makes the eyes the
        // script's.
        camera->SetStereoViewMatrices(Matrix4x4f::identity, Matrix4x4f::identity);
        CHECK_EQUAL(0.05F, camera->GetStereoSeparation());
        camera->ResetStereoViewMatrices();
        // The device still overrides, so its separation returns as soon as the views are implicit
        // again.
        CHECK_EQUAL(0.07F, camera->GetStereoSeparation());
        SetIVRDevice(previous);
    }
}
