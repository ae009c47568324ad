/*
 * Checks the stereo device's matrices, culling frustum, enabled state and target selection against
 * values worked out from the camera. A camera is made active first, since that computes the eye
 * matrices, and the getters are then compared with the camera's own matrices. Target changes are
 * read from a recording graphics device.
 */
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <string>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/VR/Stereo/VRDeviceStereo.h"
#include "Runtime/VR/VRTrackedCameraFixture.h"

SUITE(VRDeviceStereoTests)
{
    // The near clip distance a perspective projection was built with.
    float NearOf(const Matrix4x4f& projection)
    {
        // Entry 10 is -(far + near) / (far - near) and entry 14 is -2 * far * near / (far - near),
        // so the far distance cancels out. With near 0.3 and far 100 that is -0.6018 / -2.0060, or
        // 0.3.
        return projection.m_Data[14] / (projection.m_Data[10] - 1.0F);
    }

    void CheckMatrixEqual(const Matrix4x4f& expected, const Matrix4x4f& actual, float tolerance)
    {
        for (int i = 0; i < 16; ++i)
            CHECK_CLOSE(expected.m_Data[i], actual.m_Data[i], tolerance);
    }

    TEST_FIXTURE(TrackedCameraFixture, EyeMatrices_AreTheCameraMovedHalfTheSeparationToEachSide)
    {
        // At separation 0 both eyes must coincide with the camera.
        const float separations[] = {0.02F, 0.064F, 0.0F};
        for (float separation : separations)
        {
            Camera* camera = MakeCamera(Vector3f(0.0F, 0.0F, 0.0F), 3);
            camera->SetStereoSeparation(separation);
            VRDeviceStereo device;
            device.SetActiveCameraPreRender(camera);
            const Matrix4x4f& view = camera->GetWorldToCameraMatrix();
            // The view matrix moves the world and not the eye, so the left eye's translation
            // grows: 0.064 adds 0.032.
            CHECK_CLOSE(view.m_Data[12] + separation * 0.5F, device.GetViewMatrix(0).m_Data[12], 1e-6F);
            CHECK_CLOSE(view.m_Data[12] - separation * 0.5F, device.GetViewMatrix(1).m_Data[12], 1e-6F);
            for (int eye = 0; eye < 2; ++eye)
            {
                // Only the x translation differs from the camera's own view.
                Matrix4x4f unshifted = device.GetViewMatrix(eye);
                // Puts the camera's x translation back, so that comparing the whole matrix proves
                // the other 15 entries unchanged.
                unshifted.m_Data[12] = view.m_Data[12];
                CheckMatrixEqual(view, unshifted, 1e-6F);
                CheckMatrixEqual(camera->GetProjectionMatrix(), device.GetProjectionMatrix(eye), 1e-6F);
            }
        }
    }

    TEST_FIXTURE(TrackedCameraFixture, EyeMatrices_ForAValueThatIsNoEyeAreIdentity)
    {
        Camera* camera = MakeCamera(Vector3f(1.0F, 2.0F, 3.0F), 3);
        // A non-zero separation and an off-origin camera keep the real eye views away from
        // identity, so a wrongly accepted index would fail.
        camera->SetStereoSeparation(0.02F);
        VRDeviceStereo device;
        device.SetActiveCameraPreRender(camera);
        for (int eye : {-1, 2, 1000})
        {
            // Tolerance 0 asks for exact identity.
            CheckMatrixEqual(Matrix4x4f::identity, device.GetViewMatrix(eye), 0.0F);
            CheckMatrixEqual(Matrix4x4f::identity, device.GetProjectionMatrix(eye), 0.0F);
        }
    }

    TEST_FIXTURE(TrackedCameraFixture, CullingParameters_MoveTheViewpointBackUntilBothEyesAreInside)
    {
        Camera* camera = MakeCamera(Vector3f(0.0F, 0.0F, 0.0F), 3);
        camera->SetStereoSeparation(0.02F);
        camera->SetFov(60.0F);
        camera->SetNear(0.3F);
        camera->SetFar(100.0F);
        VRDeviceStereo device;
        Matrix4x4f view, projection;
        // No camera is active yet, so the call must fail before it computes anything.
        CHECK(!device.GetCullingParameters(view, projection));
        device.SetActiveCameraPreRender(camera);
        REQUIRE CHECK(device.GetCullingParameters(view, projection));
        // Half the separation is 0.01 and half the field of view 30 degrees. Stepping back 0.01 /
        // 0.5774 = 0.0173 makes the widened view just reach both eyes.
        const float back = 0.01F / std::tan(30.0F * 3.14159265F / 180.0F);
        CHECK_CLOSE(0.0173F, back, 1e-4F);
        // The camera looks along negative z, so stepping back lowers the z translation.
        CHECK_CLOSE(camera->GetWorldToCameraMatrix().m_Data[14] - back, view.m_Data[14], 1e-6F);
        CHECK_CLOSE(0.3173F, NearOf(projection), 1e-4F);
        Matrix4x4f expected;
        // Both clip distances grow by the step back, which keeps the planes where they were in the
        // world: near becomes 0.3173, far 100.0173.
        expected.SetPerspective(60.0F, camera->GetAspect(), 0.3F + back, 100.0F + back);
        CheckMatrixEqual(expected, projection, 1e-4F);
    }

    TEST(Enabled_OnlyOnAStereoscopicWindow)
    {
        RecordingScreenManager screen;
        VRDeviceStereo device;
        const bool windows[] = {false, true};
        for (bool stereoscopic : windows)
        {
            // The same device is asked again after the change, so GetEnabled() has to read the
            // window's state each time and not keep an old answer.
            screen.stereoscopic = stereoscopic;
            CHECK_EQUAL(stereoscopic, device.GetEnabled());
            CHECK_EQUAL(stereoscopic, device.GetActive());
        }
        CHECK_EQUAL(static_cast<int>(kVRDeviceStereo), static_cast<int>(device.GetDeviceType()));
        CHECK_EQUAL(std::string("stereo"), device.GetDeviceName());
    }

    TEST_FIXTURE(TrackedCameraFixture, RenderTarget_IsTheWindowsBackBufferOfTheEye_AndMirrorModeWarns)
    {
        GfxDeviceRecording gfx(kGfxRendererOpenGLCore);
        // Makes the recording device the current one, so that SetStereoRenderTarget reaches it
        // through GetGfxDevice().
        ScopedGfxDeviceForTests scoped(&gfx);
        Camera* camera = MakeCamera(Vector3f(0.0F, 0.0F, 0.0F), 3);
        VRDeviceStereo device;
        device.SetActiveCameraPreRender(camera);
        // Right before left, so the recorded lines show that each call passes on its own eye.
        device.SetStereoRenderTarget(1);
        device.SetStereoRenderTarget(0);
        const std::vector<std::string> lines = gfx.GetLines();
        REQUIRE CHECK_EQUAL(2u, lines.size());
        CHECK_EQUAL("SetStereoTarget(1)", lines[0]);
        CHECK_EQUAL("SetStereoTarget(0)", lines[1]);
        // Without mirror mode the end of the render says nothing.
        device.PostRender();
        camera->SetStereoMirrorMode(true);
        // Announced before the call that logs it; the PostRender above ran with no warning
        // expected.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "StereoMirrorMode not yet supported with Stereo renderer.");
        device.PostRender();
    }
}
