/*
 * Fills the two eye textures with plain colours, lets the split device compose them, and checks
 * the pixels that reach the window. The fixture registers a copy shader under the name the
 * device's material lookup needs and takes it away again afterwards.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/testing/CubeFilterShadersGLES.h"
#include "Runtime/Camera/testing/SceneGLESFixture.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/VR/Split/VRDeviceSplit.h"

// The split device composing a frame on the core device over the software
// renderer into a 64 x 64 window, read back.
namespace
{
    struct SplitWindowFixture : cameratest::SceneGLESFixture
    {
        static constexpr int kSize = 64;

        SplitWindowFixture() : SceneGLESFixture(kSize)
        {
            screen.width = kSize;
            screen.height = kSize;
            // Without a device the constructor stops here, and the destructor skips its cleanup by
            // the same test; the REQUIRE in the test then reports it.
            if (device == nullptr)
                return;
            copyShader = kit.MakeShader(cubefiltertest::BlitCopyShader(),
                                        {cubefiltertest::ProgramEntry(cubefiltertest::kBlitCopyGLSL)});
            // Must be registered before the first BeginFrame, or the device would find no copy
            // material and disable itself.
            GetScriptMapper().AddBuiltinShader("Hidden/BlitCopy", PPtr<Shader>(copyShader));
        }
        ~SplitWindowFixture() override
        {
            if (device == nullptr)
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
            RenderTexture::SetActiveBackBuffer();
            // The material uses this fixture's shader, so it is destroyed before that shader
            // leaves the mapper.
            if (Norvo::Material* copy = ImageFilters::GetBlitCopyMaterial())
                DestroySingleObject(copy);
            ImageFilters::CleanupImageFilterGlobals();
            GetScriptMapper().GetShaders().Remove(PPtr<Shader>(copyShader));
        }

        Shader* copyShader = nullptr;
    };
}

SUITE(VRDeviceSplitGLESRealDriver)
{
    TEST_FIXTURE(SplitWindowFixture, AFrame_ShowsTheLeftEyeOnTheLeftHalfAndTheRightEyeOnTheRight)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewCamera();
        VRDeviceSplit vr;
        vr.BeginFrame();
        vr.SetActiveCameraPreRender(camera);
        const ColorRGBAf eyeColors[2] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1)};
        for (int eye = 0; eye < 2; ++eye)
        {
            vr.SetStereoRenderTarget(eye);
            RenderTexture* texture = vr.GetEyeTexture(eye);
            REQUIRE CHECK(texture != nullptr && texture->IsCreated());
            CHECK_EQUAL(kSize, texture->GetWidth());
            RenderTexture::SetActive(texture);
            // A clear colours the eye without any scene geometry, so a wrong pixel points to the
            // composition.
            GraphicsHelper::Clear(7, eyeColors[eye], 1.0F, 0, &*g_SharedPassContext);
        }
        // Takes the right eye's texture off the camera before EndFrame hands it back to the pool.
        camera->SetTargetTexture(nullptr);
        vr.EndFrame();
        const ColorRGBA32 red(255, 0, 0, 255), green(0, 255, 0, 255);
        // Samples 16 columns on three rows near the bottom, middle and top. Column 28 is the last
        // expected red, column 32 the first green, so a misplaced seam shows up.
        for (int x = 0; x < kSize; x += 4)
            for (int y : {2, 32, 61})
                CHECK(cameratest::NearColor(x < kSize / 2 ? red : green, Pixel(x, y)));
        CHECK(vr.GetEyeTexture(0) == nullptr);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
