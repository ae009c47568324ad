/*
 * Drives script probes against a real GL device and checks what the device ends up holding. The
 * drawing test clears, sets a pass, draws, and then reads the framebuffer back into memory to
 * sample pixels; the order matters because the quad uses the pass set before it. The memory tests
 * have a script apply a texture and compare the size it reports with the bytes worked out by hand.
 */
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Script GL drawing on the core device over the software renderer: a quad
// drawn with the pass a script set lands in the 64 x 64 framebuffer.
namespace
{
    // The script frame is a member, so it is built after the base fixture and torn down before it;
    // scripts run only while the base's device set-up exists.
    struct GLScriptFrameFixture : cameratest::FrameFixture
    {
        // Unlit, painting the interpolated vertex colour on both faces.
        Norvo::Material* VertexColorMaterial()
        {
            // ZTest Always keeps the quad from being rejected by whatever depth the target holds,
            // so a missing pixel points at the draw itself.
            Shader* shader = kit.MakeShader("Shader \"Test/GLVertexColor\" { SubShader { " + scenekit::PassUsing(0, "Cull Off ZTest Always") + " } }",
                                            {scenekit::VertexColorProgramEntry()});
            return kit.MakeMaterial(*shader);
        }

        void ReadBack()
        {
            // Zeroed first so that no pixels from an earlier read can satisfy a check. RGBA32
            // takes four bytes a pixel, hence the row length of kSize * 4.
            pixels.assign(kSize * kSize * 4, 0);
            // The back buffer is made active before reading, so the pixels come from it and not
            // from a render texture left active.
            RenderTexture::SetActiveBackBuffer();
            ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
            CHECK(device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        }

        scriptframetest::ScriptFrameFixture script;
    };
}

SUITE(GraphicsBindingsGLESRealDriver)
{
    TEST_FIXTURE(GLScriptFrameFixture, QuadAfterSetPass_FillsItsRegionOfTheTarget)
    {
        // REQUIRE ends the test when there is no device, since the code below dereferences it.
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Norvo::Material* material = VertexColorMaterial();
        using runtimebindingstest::Float;
        using runtimebindingstest::Bool;
        using runtimebindingstest::Int;
        using runtimebindingstest::Obj;
        CHECK_EQUAL("cleared", runtimebindingstest::ProbeOf("GraphicsBindingProbe", "Clear", Bool(true), Bool(true)));
        // The material reaches the script as its wrapper object. This has to come before the quad,
        // which draws with the pass set last.
        CHECK_EQUAL("1 True", runtimebindingstest::ProbeOf("ShaderBindingProbe", "SetPass",
                                                             Obj(Scripting::ScriptingWrapperFor(material)), Int(0)));
        // A quarter to three quarters of the view: pixels 16 to 47 both ways.
        CHECK_EQUAL("ok", runtimebindingstest::ProbeOf("GraphicsBindingProbe", "Quad", Float(0.25F), Float(0.25F),
                                                         Float(0.75F), Float(0.75F)));
        // The quad's edges are 0.25 * 64 = 16 and 0.75 * 64 = 48. The samples leave out pixels 15,
        // 16, 47 and 48 beside them, so edge rounding can't decide the result.
        ReadBack();
        const ColorRGBA32 red(255, 0, 0, 255);
        const ColorRGBA32 black(0, 0, 0, 255);
        CHECK_PIXEL(red, At(32, 32));
        CHECK_PIXEL(red, At(17, 17));
        CHECK_PIXEL(red, At(46, 46));
        // One sample on each side of the quad; black here shows the clear took effect and the quad
        // did not spill over.
        CHECK_PIXEL(black, At(14, 32));
        CHECK_PIXEL(black, At(49, 32));
        CHECK_PIXEL(black, At(32, 14));
        CHECK_PIXEL(black, At(32, 49));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    // Profiler.GetRuntimeMemorySize of a texture holds the bytes its device
    // copy takes, the whole mip chain when it has one.
    TEST_FIXTURE(GLScriptFrameFixture, TextureRuntimeMemorySize_CountsItsDeviceCopy)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        using runtimebindingstest::Bool;
        using runtimebindingstest::Int;
        struct Case
        {
            int width, height;
            bool mipmap;
            // Four bytes for each pixel, summed over the mip levels the case has.
            long deviceBytes;
        };
        // The full 64 x 64 chain is 5461 pixels, or 21844 bytes. The 100 x 60 case expects 24000
        // bytes; padding to 128 x 64 would take 32768 and break the upper bound.
        const Case cases[] = {
            {64, 64, false, 64 * 64 * 4},
            {64, 64, true, (64 * 64 + 32 * 32 + 16 * 16 + 8 * 8 + 4 * 4 + 2 * 2 + 1) * 4},
            {100, 60, false, 100 * 60 * 4},
        };
        for (const Case& c : cases)
        {
            const std::string seen = runtimebindingstest::ProbeOf("TextureBindingProbe", "RuntimeMemoryOnceApplied", Int(c.width),
                                                                  Int(c.height), Bool(c.mipmap));
            // Text that doesn't start with a number, such as an exception, parses as 0 and fails
            // the lower bound.
            const long size = std::strtol(seen.c_str(), nullptr, 10);
            CHECK(size >= c.deviceBytes);
            // The object's own part is small beside the pixels.
            CHECK(size < c.deviceBytes + 4096);
            // CHECK reports the expression and not the case, so the failing size and the raw text
            // are printed as well.
            if (size < c.deviceBytes || size >= c.deviceBytes + 4096)
                printf("%dx%d mip %d: runtime memory size %s\n", c.width, c.height, int(c.mipmap), seen.c_str());
        }
    }

    // A volume texture counts its pixel copy and its device copy.
    TEST_FIXTURE(GLScriptFrameFixture, VolumeTextureRuntimeMemorySize_CountsItsPixelsAndItsDeviceCopy)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        using runtimebindingstest::Bool;
        using runtimebindingstest::Int;
        struct Case
        {
            int size;
            bool mipmap;
            // Bytes of one copy; the checks double it.
            long levelBytes;
        };
        // With mips a 16-cube has 4096 + 512 + 64 + 8 + 1 = 4681 texels, or 18724 bytes a copy and
        // 37448 for both.
        const Case cases[] = {
            {16, false, 16 * 16 * 16 * 4},
            {16, true, (16 * 16 * 16 + 8 * 8 * 8 + 4 * 4 * 4 + 2 * 2 * 2 + 1) * 4},
        };
        for (const Case& c : cases)
        {
            const std::string seen =
                runtimebindingstest::ProbeOf("TextureBindingProbe", "VolumeRuntimeMemoryOnceApplied", Int(c.size), Bool(c.mipmap));
            const long size = std::strtol(seen.c_str(), nullptr, 10);
            CHECK(size >= 2 * c.levelBytes);
            // One copy is at least 16384 bytes, so an allowance of 4096 can't hide a third copy.
            CHECK(size < 2 * c.levelBytes + 4096);
            if (size < 2 * c.levelBytes || size >= 2 * c.levelBytes + 4096)
                printf("%d^3 mip %d: runtime memory size %s\n", c.size, int(c.mipmap), seen.c_str());
        }
    }
}
