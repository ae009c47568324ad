#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include <cmath>

// Halos drawn by a whole camera frame with the built-in halo shader on the
// core device over the software renderer, read back.
namespace
{
    struct HaloFrameFixture : cameratest::FrameFixture
    {
        HaloFrameFixture()
        {
            CleanupHaloManager();
            InitializeHaloManager();
            if (device == nullptr)
                return;
            shader = kit.MakeShader(GetBuiltinHaloShaderText(), {GetBuiltinHaloShaderProgram()});
            GetScriptMapper().AddBuiltinShader("Hidden/Internal-Halo", PPtr<Shader>(shader));
        }
        ~HaloFrameFixture() override
        {
            ScopedIgnoreDriverAllocationsGL ignore;
            CleanupHaloManager();
            if (shader != nullptr)
                GetScriptMapper().GetShaders().Remove(PPtr<Shader>(shader));
        }

        Shader* shader = nullptr;
    };

    // The shader's falloff at a pixel centre of the 64-pixel view of half
    // height 1, for a halo of half size s at the centre.
    float HaloFalloffAt(int x, int y, float s)
    {
        const float dx = (x + 0.5F) / 32.0F - 1.0F, dy = (y + 0.5F) / 32.0F - 1.0F;
        const float d = std::sqrt(dx * dx + dy * dy) / s;
        const float f = std::fmax(0.0F, 1.0F - d);
        return f * f;
    }
}

SUITE(HaloGLESRealDriver)
{
    TEST_FIXTURE(HaloFrameFixture, Halo_IsAddedAsAGlowFadingToItsRim)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(true);
        const float size = 0.5F;
        const ColorRGBA32 color(200, 100, 50, 255);
        HaloManager& manager = GetHaloManager();
        manager.UpdateHalo(manager.AddHalo(), Vector3f(0, 0, 5), color, size, 1, nullptr);
        Render(*camera);
        const struct
        {
            int x, y;
        } pixels[] = {{32, 32}, {31, 31}, {36, 30}, {40, 32}, {32, 44}, {47, 32}, {50, 32}, {60, 60}, {40, 40}};
        for (const auto& p : pixels)
        {
            const float f = HaloFalloffAt(p.x, p.y, size);
            CHECK_PIXEL(cameratest::Bytes(color.r / 255.0F * f, color.g / 255.0F * f, color.b / 255.0F * f), At(p.x, p.y));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
