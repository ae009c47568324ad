/*
 * Drives the split device through whole frames on fixtures whose graphics device records its
 * calls, then checks the recorded quads and the number of textures still taken from the pool. The
 * cases cover sharing between cameras, a missing copy shader, the corner layout and mirror mode.
 */
#include <UnitTest++/UnitTest++.h>
#include <string>
#include <vector>
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/VR/Split/VRDeviceSplit.h"
#include "Runtime/VR/VRWindowTestFixture.h"

SUITE(VRDeviceSplitTests)
{
    TEST_FIXTURE(VRWindowFixture, AFrame_BorrowsTwoWindowSizedEyeTexturesSharedByItsCameras_AndGivesThemBack)
    {
        Camera* first = NewCamera("First");
        Camera* second = NewCamera("Second");
        VRDeviceSplit vr;
        CHECK(vr.GetActive());
        vr.BeginFrame();
        // Making a camera active is what triggers the borrowing; BeginFrame alone leaves both
        // slots null.
        vr.SetActiveCameraPreRender(first);
        RenderTexture* left = vr.GetEyeTexture(0);
        RenderTexture* right = vr.GetEyeTexture(1);
        REQUIRE CHECK(left != nullptr && right != nullptr);
        CHECK(left != right);
        for (RenderTexture* texture : {left, right})
        {
            // The sizes are those of the fixture's window: each eye gets the full width and is
            // squeezed to half only when composed.
            CHECK_EQUAL(800, texture->GetWidth());
            CHECK_EQUAL(600, texture->GetHeight());
        }
        vr.SetStereoRenderTarget(1);
        // SetStereoRenderTarget creates the texture on demand, before the camera receives it.
        CHECK(right->IsCreated());
        CHECK(first->GetTargetTexture() == PPtr<RenderTexture>(right));
        // As the camera's stereo render leaves it: back on the window.
        first->SetTargetTexture(nullptr);

        vr.SetActiveCameraPreRender(second);
        CHECK(vr.GetEyeTexture(0) == left);
        CHECK(vr.GetEyeTexture(1) == right);
        // Still two and not four, as the second camera found both slots filled.
        CHECK_EQUAL(2u, GetRenderBufferManager().GetTakenCount());

        vr.EndFrame();
        CHECK(vr.GetEyeTexture(0) == nullptr);
        CHECK(vr.GetEyeTexture(1) == nullptr);
        CHECK_EQUAL(0u, GetRenderBufferManager().GetTakenCount());
    }

    // Nothing to compose with: said once, at the first frame, after which
    // the device stands aside so that the cameras draw one picture; the
    // window stays as it is and the eye textures still go back to the pool.
    TEST_FIXTURE(VRPoolFixture, WithoutTheCopyShader_TheFirstFrameSaysSoOnce_AndTheDeviceStandsAside)
    {
        Camera* camera = NewCamera("Main");
        VRDeviceSplit vr;
        CHECK(vr.GetEnabled());
        for (int frame = 0; frame < 3; ++frame)
        {
            // Expected in the first frame only: BeginFrame looks the material up there and
            // remembers the failure, so frames two and three must not log it again.
            if (frame == 0)
                ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to use Blit. Shader is not yet initialized!");
            vr.BeginFrame();
            CHECK(!vr.GetEnabled());
            vr.SetActiveCameraPreRender(camera);
            // Drops what was recorded so far, so the count below covers EndFrame alone.
            device.ClearEntries();
            vr.EndFrame();
            CHECK_EQUAL(0u, device.CountOf("ImmediateBegin"));
            CHECK(vr.GetEyeTexture(0) == nullptr && vr.GetEyeTexture(1) == nullptr);
            // EndFrame's early return must release the textures too, or the taken count would grow
            // with the frames.
            CHECK_EQUAL(0u, GetRenderBufferManager().GetTakenCount());
        }
    }

    TEST_FIXTURE(VRWindowFixture, Composition_PutsEachEyeOnItsHalfOfTheWindow_AndAFlippedTextureSwapsV)
    {
        Camera* camera = NewCamera("Main");
        struct Case
        {
            bool flipped;
            std::vector<std::string> corners;
        };
        // Each corner gives two strings, texture coordinate then position, so two eyes of four
        // corners make 16. Unflipped, the left eye's third corner reads "1, 1, 0" at "0.5, 1,
        // 0.1". Flipped, its position stays and its v turns to 0.
        const Case cases[] = {
            {false, {"0, 0, 0", "0, 0, 0.1", "0, 1, 0", "0, 1, 0.1", "1, 1, 0", "0.5, 1, 0.1", "1, 0, 0", "0.5, 0, 0.1",
                     "0, 0, 0", "0.5, 0, 0.1", "0, 1, 0", "0.5, 1, 0.1", "1, 1, 0", "1, 1, 0.1", "1, 0, 0", "1, 0, 0.1"}},
            {true, {"0, 1, 0", "0, 0, 0.1", "0, 0, 0", "0, 1, 0.1", "1, 0, 0", "0.5, 1, 0.1", "1, 1, 0", "0.5, 0, 0.1",
                    "0, 1, 0", "0.5, 0, 0.1", "0, 0, 0", "0.5, 1, 0.1", "1, 0, 0", "1, 1, 0.1", "1, 1, 0", "1, 0, 0.1"}},
        };
        for (const Case& test : cases)
        {
            VRDeviceSplit vr;
            vr.BeginFrame();
            vr.SetActiveCameraPreRender(camera);
            REQUIRE CHECK(vr.GetEyeTexture(0) != nullptr && vr.GetEyeTexture(1) != nullptr);
            // Sets the sign of the texel height, which EndFrame reads to choose the v values; a
            // flipped case passes false.
            for (int eye = 0; eye < 2; ++eye)
                vr.GetEyeTexture(eye)->CorrectVerticalTexelSize(!test.flipped);
            device.ClearEntries();
            vr.EndFrame();
            const std::vector<std::string> corners = QuadCorners();
            // Stops on a wrong count, since the loop below indexes both lists by the same number.
            REQUIRE CHECK_EQUAL(test.corners.size(), corners.size());
            for (size_t i = 0; i < corners.size(); ++i)
                CHECK_EQUAL(test.corners[i], corners[i]);
            // One quad per eye, as the copy material has a single pass here.
            CHECK_EQUAL(2u, device.CountOf("ImmediateBegin"));
        }
    }

    TEST_FIXTURE(VRWindowFixture, MirrorMode_CopiesTheLeftEyeIntoTheRight)
    {
        Camera* camera = NewCamera("Main");
        VRDeviceSplit vr;
        vr.BeginFrame();
        vr.SetActiveCameraPreRender(camera);
        device.ClearEntries();
        vr.PostRender();
        // With mirror mode off, PostRender must leave the right eye's own picture alone.
        CHECK_EQUAL(0u, device.CountOf("ImmediateBegin"));
        camera->SetStereoMirrorMode(true);
        vr.PostRender();
        // The blit from left to right draws one quad.
        CHECK_EQUAL(1u, device.CountOf("ImmediateBegin"));
        // Gives both textures back to the pool before the test ends.
        vr.EndFrame();
    }
}
