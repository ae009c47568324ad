/*
 * Checks the camera helpers' arithmetic against numbers worked out by hand: rounding rectangles to
 * pixels, projecting points to the screen and back, loading pixel and full-screen matrices, and
 * extracting clip planes. The projection tests pass in matrices, most of them built by
 * ProjectionSetup. The matrix-loading tests run on a recording device held by DeviceFixture and
 * read the results back from it. Several of them also switch the half-texel flag in the graphics
 * caps, which has to be set before the matrix is loaded.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Math/MatrixTestChecks.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <cmath>

namespace
{
    // The caps flag outlives the fixture, so without the save and restore a test that changed it
    // would alter what later tests see. The destructor body runs before the members are destroyed,
    // so the flag is back while the recording device still exists.
    struct DeviceFixture
    {
        DeviceFixture() : savedHalfTexel(GetGraphicsCaps().usesHalfTexelOffset) {}
        ~DeviceFixture() { GetGraphicsCaps().usesHalfTexelOffset = savedHalfTexel; }

        void UseHalfTexelOffsets(bool use) { GetGraphicsCaps().usesHalfTexelOffset = use; }

        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope{&device, &device};
        bool savedHalfTexel;
    };

    // A camera at the origin looking down -Z, as the view matrix maps it.
    struct ProjectionSetup
    {
        ProjectionSetup(bool orthographic = false)
        {
            cameraToWorld.SetIdentity();
            Matrix4x4f projection;
            if (orthographic)
                projection.SetOrtho(-5, 5, -5, 5, 0.3F, 100.0F);
            else
                projection.SetPerspective(60.0F, 1.0F, 0.3F, 100.0F);
            // With the camera at the identity, world space and camera space coincide, so the
            // projection alone takes world to clip. A test that moves the camera has to multiply
            // in the inverse of its cameraToWorld as well.
            worldToClip = projection;
            InvertMatrix4x4_Full(worldToClip.GetPtr(), clipToWorld.GetPtr());
        }
        Matrix4x4f cameraToWorld;
        Matrix4x4f worldToClip;
        Matrix4x4f clipToWorld;
        RectInt viewport{0, 0, 200, 100};
    };

    using mathtest::SameMatrix;

    Matrix4x4f Translation(float x, float y, float z)
    {
        Matrix4x4f m;
        m.SetTranslate(Vector3f(x, y, z));
        return m;
    }
}

SUITE(CameraUtilTests)
{
    // The expected size is the rounded far edge less the rounded origin, not the rounded size. In
    // the last case x runs from 10.2 to 109.8, which gives 10 and 110, so the width is 100; y runs
    // from 20.7 to 70.9, which gives 21 and 71, so the height is 50.
    TEST(RectfToRectInt_RoundsTheOriginToNearest_AndTheFarEdgeOnItsOwn)
    {
        struct Case
        {
            Rectf in;
            RectInt out;
        };
        // The first two cases pin which way a half goes: 0.5 becomes 1 and -0.5 becomes 0, so
        // halves go up rather than away from zero.
        const Case cases[] = {
            {Rectf(0.5F, 0.5F, 1.0F, 1.0F), RectInt(1, 1, 1, 1)},
            {Rectf(-0.5F, 0.0F, 1.0F, 1.0F), RectInt(0, 0, 1, 1)},
            // The far edge 0.1 truncates to 0, the origin rounds to -1.
            {Rectf(-0.6F, 0.0F, 0.2F, 1.0F), RectInt(-1, 0, 1, 1)},
            {Rectf(10.2F, 20.7F, 99.6F, 50.2F), RectInt(10, 21, 100, 50)},
        };
        for (const Case& c : cases)
        {
            const RectInt out = RectfToRectInt(c.in);
            CHECK_EQUAL(c.out.x, out.x);
            CHECK_EQUAL(c.out.y, out.y);
            CHECK_EQUAL(c.out.width, out.width);
            CHECK_EQUAL(c.out.height, out.height);
        }
    }

    // For this perspective camera w is -z, so a point at z = 0 leaves nothing to divide by. The
    // call has to report failure and still write a zero result.
    TEST(CameraProject_FailsOnTheCameraPlane_AndForAnEmptyViewport)
    {
        ProjectionSetup setup;
        // A start value other than zero shows that the failing call writes the output itself.
        Vector3f out(7, 7, 7);
        CHECK(!CameraProject(Vector3f(1, 2, 0), setup.cameraToWorld, setup.worldToClip, setup.viewport, out, false));
        CHECK(out == Vector3f::zero);

        // One case per empty side, as a zero width or a zero height alone must be enough to fail.
        // The point at z = -5 does project in the full viewport, so the viewport is the sole cause
        // of the failure.
        const RectInt empties[] = {RectInt(0, 0, 0, 100), RectInt(0, 0, 200, 0)};
        for (const RectInt& empty : empties)
        {
            out = Vector3f(7, 7, 7);
            CHECK(!CameraProject(Vector3f(0, 0, -5), setup.cameraToWorld, setup.worldToClip, empty, out, false));
            CHECK(out == Vector3f::zero);
            CHECK(!CameraUnProject(Vector3f(10, 10, 5), setup.cameraToWorld, setup.clipToWorld, empty, out, false));
            CHECK(out == Vector3f::zero);
            CHECK(std::isfinite(out.x));
        }
    }

    // A point on the view axis lands in the middle of the 200 by 100 viewport, at (100, 50). The z
    // that comes back is the signed distance along the view direction, not a depth buffer value:
    // world z = -5 gives 5 and z = 5 gives -5.
    TEST(CameraProject_CentreAndDistance_InFrontAndBehind)
    {
        ProjectionSetup setup;
        Vector3f out;
        CHECK(CameraProject(Vector3f(0, 0, -5), setup.cameraToWorld, setup.worldToClip, setup.viewport, out, false));
        CHECK_CLOSE(100.0F, out.x, 1e-3F);
        CHECK_CLOSE(50.0F, out.y, 1e-3F);
        CHECK_CLOSE(5.0F, out.z, 1e-5F);
        // Behind the camera w is negative; the point still projects.
        CHECK(CameraProject(Vector3f(0, 0, 5), setup.cameraToWorld, setup.worldToClip, setup.viewport, out, false));
        CHECK_CLOSE(-5.0F, out.z, 1e-5F);
    }

    // The projections differ in w: perspective takes it from the distance, orthographic keeps it
    // at 1, so the way back must cope with both. The point has three different coordinates, so
    // that mixing up two axes on the way back would show.
    TEST(CameraUnProject_InvertsProject_InBothProjections)
    {
        for (bool orthographic : {false, true})
        {
            ProjectionSetup setup(orthographic);
            const Vector3f world(1.5F, -0.75F, -12.0F);
            Vector3f screen, back;
            CHECK(CameraProject(world, setup.cameraToWorld, setup.worldToClip, setup.viewport, screen, false));
            CHECK(CameraUnProject(screen, setup.cameraToWorld, setup.clipToWorld, setup.viewport, back, false));
            CHECK_CLOSE(world.x, back.x, 1e-3F);
            CHECK_CLOSE(world.y, back.y, 1e-3F);
            CHECK_CLOSE(world.z, back.z, 1e-3F);
        }
    }

    // Perspective rays meet at the camera, so at distance 0 the pixel no longer matters: (37, 81)
    // is arbitrary and the answer is the camera's translation (3, 4, 5).
    TEST(CameraUnProject_AtDistanceZeroInPerspective_GivesTheCameraPosition)
    {
        ProjectionSetup setup;
        const Matrix4x4f moved = Translation(3, 4, 5);
        Matrix4x4f worldToCamera;
        InvertMatrix4x4_Full(moved.GetPtr(), worldToCamera.GetPtr());
        Matrix4x4f projection;
        projection.SetPerspective(60.0F, 2.0F, 0.3F, 100.0F);
        Matrix4x4f worldToClip, clipToWorld;
        // The projection stands on the left because a world point must go through the inverse
        // camera transform first.
        MultiplyMatrices4x4REF(&projection, &worldToCamera, &worldToClip);
        InvertMatrix4x4_Full(worldToClip.GetPtr(), clipToWorld.GetPtr());
        Vector3f out;
        CHECK(CameraUnProject(Vector3f(37, 81, 0), moved, clipToWorld, setup.viewport, out, false));
        CHECK_CLOSE(3.0F, out.x, 1e-4F);
        CHECK_CLOSE(4.0F, out.y, 1e-4F);
        CHECK_CLOSE(5.0F, out.z, 1e-4F);
    }

    // The y shift is negative when exactly one of flipped and invert is set; when both are set
    // they cancel and it is +0.5 again. The x shift depends on neither. With half texels off, the
    // first case expects no shift even though both flags are set.
    TEST_FIXTURE(DeviceFixture, LoadPixelMatrix_ShiftsByHalfTexels_ByFlipAndInvert)
    {
        struct Case
        {
            bool halfTexel;
            bool flipped;
            bool invert;
            float shiftX;
            float shiftY;
        };
        const Case cases[] = {
            {false, true, true, 0.0F, 0.0F},
            {true, false, false, 0.5F, 0.5F},
            {true, true, false, 0.5F, -0.5F},
            {true, true, true, 0.5F, 0.5F},
            {true, false, true, 0.5F, -0.5F},
        };
        const Rectf rect(0, 0, 200, 100);
        Matrix4x4f plain;
        CalcPixelMatrix(rect, plain);
        for (const Case& c : cases)
        {
            UseHalfTexelOffsets(c.halfTexel);
            device.SetInvertProjectionMatrix(c.flipped);
            // The view is set to something other than the identity, so that the last check in the
            // loop proves the load resets it.
            device.SetViewMatrix(Translation(1, 2, 3));
            LoadPixelMatrix(rect, device, true, c.invert);
            const Matrix4x4f& loaded = device.GetProjectionMatrix();
            // The offsets are in pixels: the clip shift is offset · scale.
            CHECK_CLOSE(plain.Get(0, 3) - c.shiftX * plain.Get(0, 0), loaded.Get(0, 3), 1e-6F);
            CHECK_CLOSE(plain.Get(1, 3) - c.shiftY * plain.Get(1, 1), loaded.Get(1, 3), 1e-6F);
            CHECK(SameMatrix(device.GetViewMatrix(), Matrix4x4f::identity));
        }
    }

    // Half a texel of the 0 to 1 range is 0.5 / 100 = 0.005 across and 0.5 / 50 = 0.01 up. The
    // axes are handled separately: with width 0 and height 50, x gets no offset instead of a
    // division by zero, while y keeps its 0.01.
    TEST_FIXTURE(DeviceFixture, LoadFullScreenOrthoMatrix_OffsetsByHalfAViewportTexel_NoneOnAnEmptyViewport)
    {
        struct Case
        {
            RectInt viewport;
            bool noTexelOffset;
            float left;
            float bottom;
        };
        const Case cases[] = {
            {RectInt(0, 0, 100, 50), false, 0.005F, 0.01F},
            {RectInt(0, 0, 100, 50), true, 0.0F, 0.0F},
            {RectInt(0, 0, 0, 0), false, 0.0F, 0.0F},
            {RectInt(0, 0, 0, 50), false, 0.0F, 0.01F},
        };
        UseHalfTexelOffsets(true);
        for (const Case& c : cases)
        {
            // The offset follows the viewport the device holds at the time of the call, so this
            // has to come before the load.
            device.SetViewport(c.viewport);
            LoadFullScreenOrthoMatrix(-1.0F, 100.0F, c.noTexelOffset, device);
            Matrix4x4f expected;
            expected.SetOrtho(c.left, c.left + 1.0F, c.bottom, c.bottom + 1.0F, -1.0F, 100.0F);
            CHECK(CompareApproximately(expected, device.GetProjectionMatrix(), 1e-6F));
            CHECK(std::isfinite(device.GetProjectionMatrix().Get(0, 3)));
        }
    }

    TEST_FIXTURE(DeviceFixture, ScopeGuards_RestoreTheMatrices_AndTheClipPlanesMatchThem)
    {
        Matrix4x4f world = Translation(1, 0, 0), view = Translation(0, 0, -10), projection;
        projection.SetPerspective(50.0F, 1.5F, 1.0F, 50.0F);
        device.SetWorldMatrix(world);
        device.SetViewMatrix(view);
        device.SetProjectionMatrix(projection);
        {
            DeviceMVPMatricesState saved(device);
            device.SetWorldMatrix(Translation(5, 5, 5));
            device.SetViewMatrix(Translation(6, 6, 6));
            device.SetProjectionMatrix(Translation(7, 7, 7));
        }
        CHECK(SameMatrix(device.GetWorldMatrix(), world));
        CHECK(SameMatrix(device.GetViewMatrix(), view));
        CHECK(SameMatrix(device.GetProjectionMatrix(), projection));
        {
            DeviceViewProjMatricesState saved(device);
            device.SetWorldMatrix(Translation(5, 5, 5));
            device.SetViewMatrix(Translation(6, 6, 6));
            device.SetProjectionMatrix(Translation(7, 7, 7));
        }
        CHECK(SameMatrix(device.GetViewMatrix(), view));
        CHECK(SameMatrix(device.GetProjectionMatrix(), projection));

        // A point inside the restored frustum is on the inner side of all six.
        const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
        // The view moves the world by -10, so this point is 30 in front of the camera, between the
        // near distance 1 and the far distance 50.
        const Vector3f inside(0, 0, -20);
        for (int i = 0; i < kPlaneFrustumNum; ++i)
        {
            // The loop relies on the six plane parameters being numbered in a row from the first
            // one.
            const Vector4f plane = values.GetVectorParam(BuiltinShaderVectorParam(kShaderVecNorvoCameraWorldClipPlanes0 + i));
            CHECK(plane.x * inside.x + plane.y * inside.y + plane.z * inside.z + plane.w > 0.0F);
        }
        // The camera sits at world z = 10, so the near plane is at z = 9.
        const Vector4f nearPlane = values.GetVectorParam(kShaderVecNorvoCameraWorldClipPlanes4);
        // At x = y = 0 the plane equation shrinks to these two terms, and it must vanish for a
        // point on the plane.
        CHECK_CLOSE(0.0F, nearPlane.z * 9.0F + nearPlane.w, 1e-4F);
    }

    TEST_FIXTURE(DeviceFixture, PixelCorrectCoordinates_CoverTheScreen_ShiftedByHalfTexels)
    {
        RecordingScreenManager screen;
        screen.width = 200;
        screen.height = 100;
        for (bool halfTexel : {false, true})
        {
            UseHalfTexelOffsets(halfTexel);
            // The call takes no arguments: the size comes from the screen set up above, and the
            // result is read from the fixture's device.
            SetupPixelCorrectCoordinates();
            const RectInt viewport = device.GetViewport();
            CHECK(viewport == RectInt(0, 0, 200, 100));
            Matrix4x4f expected;
            expected.SetOrtho(0, 200, 0, 100, -1, 100);
            const float shift = halfTexel ? 0.5F : 0.0F;
            // One pixel is 2 / 200 = 0.01 of clip space across and 2 / 100 = 0.02 up, so half a
            // pixel takes 0.005 and 0.01 off the translation.
            expected.Get(0, 3) -= shift * expected.Get(0, 0);
            expected.Get(1, 3) -= shift * expected.Get(1, 1);
            CHECK(CompareApproximately(expected, device.GetProjectionMatrix(), 1e-6F));
        }
    }

    // The single plane must agree with the full extraction in scale as well as direction. Its
    // distance is in camera units only if the normal has length 1, hence the last check.
    TEST(ExtractProjectionNearPlane_IsTheNearPlaneOfTheSix)
    {
        Matrix4x4f projection;
        projection.SetPerspective(70.0F, 1.2F, 0.5F, 30.0F);
        Plane all[kPlaneFrustumNum];
        ExtractProjectionPlanes(projection, all);
        Plane nearPlane;
        ExtractProjectionNearPlane(projection, &nearPlane);
        CHECK_CLOSE(all[kPlaneFrustumNear].normal.z, nearPlane.normal.z, 1e-6F);
        CHECK_CLOSE(all[kPlaneFrustumNear].distance, nearPlane.distance, 1e-6F);
        CHECK_CLOSE(1.0F, Magnitude(nearPlane.normal), 1e-6F);
    }
}
