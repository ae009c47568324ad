/*
 * Checks ShowRenderTarget by reading pixels back from the device. The fixture registers a freshly
 * built display material under the name the display code looks up; the tests then point the global
 * record at a filled texture, call ShowRenderTarget and sample the view. Because the record and
 * the resource table outlive a test, the fixture resets the one and zeroes its entry in the other
 * on the way out.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/testing/SceneGLESFixture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebugger.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerData.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerDisplay.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"

// The selected event's render target drawn over the game view by the
// built-in display material, on the core device over the software renderer.
namespace
{
    // Must match the name in the display code, or the lookup there misses the material registered
    // here.
    const char* const kDisplayMaterial = "PerformanceTools/FrameDebuggerRenderTargetDisplay.mat";
    const int kSize = 64;

    struct DisplayFixture : cameratest::SceneGLESFixture
    {
        DisplayFixture() : SceneGLESFixture(kSize)
        {
            FrameDebugger::ResetForTests();
            if (device == nullptr)
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
            Shader* shader = kit.MakeShader(GetBuiltinFrameDebuggerDisplayShaderText(),
                                            {GetBuiltinFrameDebuggerDisplayShaderProgram(0), GetBuiltinFrameDebuggerDisplayShaderProgram(1)});
            material = kit.MakeMaterial(*shader);
            GetBuiltinResourceManager().RegisterResource(Norvo::Material::kClassID, kDisplayMaterial, material->GetInstanceID());
        }
        ~DisplayFixture() override
        {
            if (device != nullptr)
            {
                ScopedIgnoreDriverAllocationsGL ignore;
                // Makes sure that no texture about to be destroyed is still the active target.
                RenderTexture::SetActiveBackBuffer();
                for (RenderTexture* texture : textures)
                    DestroySingleObject(texture);
            }
            // With 0 registered the lookup finds nothing, so no later test is handed this
            // fixture's material.
            GetBuiltinResourceManager().RegisterResource(Norvo::Material::kClassID, kDisplayMaterial, 0);
            FrameDebugger::ResetForTests();
        }

        // A 4:1 target twice the view's width, filled with one colour, saved
        // as the selected event's.
        RenderTexture* SelectFilledTarget(const ColorRGBAf& color)
        {
            RenderTexture* texture = NewTestObject<RenderTexture>(false);
            textures.push_back(texture);
            texture->SetWidth(2 * kSize);
            texture->SetHeight(kSize / 2);
            texture->SetColorFormat(kRTFormatARGB32);
            texture->SetDepthFormat(kDepthFormatNone);
            texture->AwakeFromLoad(kAwakeDefault);
            texture->Create();
            RenderTexture::SetActive(texture);
            device->Clear(kGfxClearColor, color, 1.0F, 0);
            RenderTexture::SetActiveBackBuffer();
            // ShowRenderTarget takes the size of the view from the device's viewport, so that has
            // to be 64 x 64 again after the 128 x 32 texture was the target.
            device->SetViewport(RectT<int>(0, 0, kSize, kSize));
            FrameDebugger::RenderTargetDisplayInfo& info = data.renderTarget;
            info.renderTextureInstanceID = texture->GetInstanceID();
            info.colorTextures[0] = texture->GetTextureID();
            info.format = int(kRTFormatARGB32);
            info.dimension = 2;
            return texture;
        }

        FrameDebugger::FrameDebuggerData& data = FrameDebugger::FrameDebuggerData::Get();
        Norvo::Material* material = nullptr;
        std::vector<RenderTexture*> textures;
    };
}

SUITE(FrameDebuggerDisplayGLESRealDriver)
{
    TEST_FIXTURE(DisplayFixture, Target_IsDrawnFittedFromTheBottomLeft_OverTheClearGrey_WithTheChannelMask)
    {
        REQUIRE CHECK(device != nullptr && material != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        SelectFilledTarget(ColorRGBAf(1.0F, 0.5F, 0.0F, 1.0F));
        struct Case
        {
            Vector4f channels;
            int red, green;
        };
        // A green of 0.5 is stored as about 128. With the full mask red and green pass through as
        // 255 and 128; with green alone its 128 appears in red as well.
        const Case cases[] = {
            {Vector4f(1, 1, 1, 1), 255, 128},
            // Green alone shows as grey.
            {Vector4f(0, 1, 0, 0), 128, 128},
        };
        for (const Case& c : cases)
        {
            data.display.channels = c.channels;
            FrameDebugger::ShowRenderTarget(data);
            // 128 x 32 is fitted into the 64-wide view as 64 x 16.
            const ColorRGBA32 inside = Pixel(60, 8);
            CHECK_CLOSE(c.red, int(inside.r), 2);
            CHECK_CLOSE(c.green, int(inside.g), 2);
            // Row 20 lies above the fitted height of 16 but below the unfitted 32, so a missing
            // fit would show the target's colour here instead of the clear's 49.
            const ColorRGBA32 above = Pixel(60, 20);
            CHECK_CLOSE(49, int(above.r), 1);
            CHECK_CLOSE(49, int(above.b), 1);
        }
        // The display changes both of these while it draws and has to put them back.
        CHECK(!device->IsScissorEnabled());
        CHECK(!device->GetWireframe());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(DisplayFixture, NoColourTargetOrNoMaterial_DrawsNothing)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        device->Clear(kGfxClearColor, ColorRGBAf(0.0F, 0.0F, 1.0F, 1.0F), 1.0F, 0);
        // The record is fresh from the reset and has no colour target 0, so the call returns ahead
        // of its grey clear and the blue stays.
        FrameDebugger::ShowRenderTarget(data);
        CHECK_EQUAL(255, int(Pixel(10, 10).b));
        SelectFilledTarget(ColorRGBAf(1.0F, 0.0F, 0.0F, 1.0F));
        device->Clear(kGfxClearColor, ColorRGBAf(0.0F, 0.0F, 1.0F, 1.0F), 1.0F, 0);
        // Both steps are needed: the display code keeps the instance ID of the last material it
        // found, so removing the entry alone could leave it an ID that still resolves.
        GetBuiltinResourceManager().RegisterResource(Norvo::Material::kClassID, kDisplayMaterial, 0);
        DestroySingleObject(material);
        material = nullptr;
        FrameDebugger::ShowRenderTarget(data);
        CHECK_EQUAL(255, int(Pixel(10, 10).b));
    }
}
