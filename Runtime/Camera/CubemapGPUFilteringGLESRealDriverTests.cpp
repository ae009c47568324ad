/*
 * Runs the blend and the convolution on a real GL driver and compares the centre of faces and
 * levels with expected colours. The fixture brings up the device, registers its own shaders by
 * name for the filters to find, and owns the cubes the tests create. A test fills its source
 * cubes, calls a filter and reads the result back. Where no device could be created, the test
 * fails its first check and returns, and the destructor has nothing to undo.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/CubemapGPUFiltering.h"
#include "Runtime/Camera/ProbeRenderer.h"
#include "Runtime/Camera/testing/CubeFilterShadersGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/testing/GfxDeviceGLESFixture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include <string>

// The cube filters on the core device over the software renderer, with our
// own hidden shaders, read back face by face and level by level.
namespace
{
    struct CubeFilterGLFixture : GfxDeviceGLESFixture, TestFixtureBase
    {
        CubeFilterGLFixture()
        {
            if (!CreateOnRealDriver())
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
            UseOffscreenDefaultFramebuffer(16);
            RegisterGlslGpuProgramMakerGLES();
            using namespace cubefiltertest;
            for (const auto& shader : CubeFilterShaders())
                materials.Register(materials.Make(SingleProgramShader(shader.first), true, {ProgramEntry(shader.second)}),
                                   shader.first);
        }

        ~CubeFilterGLFixture() override
        {
            if (device == nullptr)
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
            // Teardown goes from the users to what they use: the render target is unbound before
            // the cubes are destroyed, the cached filter materials go before the shaders they were
            // created from, and the device goes last.
            RenderTexture::SetActiveBackBuffer();
            CleanupCubemapGPUFilteringMaterials();
            for (RenderTexture* texture : textures)
                DestroySingleObject(texture);
            materials.DestroyMaterials();
            materials.DestroyShadersNow();
            ReleaseOffscreenDefaultFramebuffer();
            SetGpuProgramMaker(kGpuProgramFamilyGLES, nullptr);
            Destroy();
        }

        RenderTexture* NewMippedCube(int size)
        {
            RenderTexture* texture = NewTestObject<RenderTexture>(false);
            // Recorded before it is set up, so the destructor destroys it whatever happens
            // afterwards.
            textures.push_back(texture);
            return cubefiltertest::MakeMippedCube(texture, size);
        }

        // Writes by clearing, so the input does not depend on the shaders under test. The last
        // face filled stays the active render target.
        void Fill(RenderTexture& texture, int levels, ColorRGBAf (*color)(int face, int level))
        {
            for (int level = 0; level < levels; ++level)
            {
                for (int face = 0; face < 6; ++face)
                {
                    RenderTexture::SetActive(&texture, level, face, 0);
                    device->Clear(kGfxClearColor, color(face, level), 1.0F, 0);
                }
            }
        }

        // Blue stays at 0.5, which ColorOf's 1 - face / 5 never yields, so the two cubes differ on
        // every face and level.
        static ColorRGBAf OtherColorOf(int face, int level)
        {
            return ColorRGBAf(1.0F - float(level) / 4.0F, float(face) / 5.0F, 0.5F, 1.0F);
        }

        // Rounds the expected channel to 8 bits before comparing: 0.75 * 255 + 0.5 = 191.75 gives
        // 191. Alpha is not compared.
        static void CheckColor(const ColorRGBAf& expected, const ColorRGBA32& read, int tolerance = 1)
        {
            CHECK_CLOSE(int(expected.r * 255.0F + 0.5F), int(read.r), tolerance);
            CHECK_CLOSE(int(expected.g * 255.0F + 0.5F), int(read.g), tolerance);
            CHECK_CLOSE(int(expected.b * 255.0F + 0.5F), int(read.b), tolerance);
        }

        // Red carries the face and green the level, so a result taken from the wrong face or level
        // is caught: face 5, level 2 is (1, 0.5, 0).
        static ColorRGBAf ColorOf(int face, int level)
        {
            return ColorRGBAf(float(face) / 5.0F, float(level) / 4.0F, 1.0F - float(face) / 5.0F, 1.0F);
        }

        ColorRGBA32 ReadCentre(RenderTexture& texture, int level, int face)
        {
            return cubefiltertest::ReadCentre(*device, texture, level, face);
        }

        std::vector<RenderTexture*> textures;
        materialtest::MaterialFixture materials;
    };
}

SUITE(CubemapGPUFilteringGLESRealDriver)
{
    TEST_FIXTURE(CubeFilterGLFixture, Blend_CopiesEveryFaceOfEveryLevel_AndAValueBelowZeroActsAsZero)
    {
        CHECK(device != nullptr);
        if (device == nullptr)
            return;
        ScopedIgnoreDriverAllocationsGL ignore;
        RenderTexture* source = NewMippedCube(4);
        RenderTexture* other = NewMippedCube(4);
        RenderTexture* target = NewMippedCube(4);
        Fill(*source, 3, &ColorOf);
        Fill(*other, 3, &OtherColorOf);
        struct Case
        {
            RenderTexture* b;
            float value;
            ColorRGBAf (*expected)(int face, int level);
        };
        // The first two cases mix a cube with itself, so the weight cannot show. The third tells
        // the inputs apart: -2 clamps to 0, where the result is expected to be b.
        for (const Case& c : {Case{source, 1.0F, &ColorOf}, Case{source, 7.0F, &ColorOf}, Case{other, -2.0F, &OtherColorOf}})
        {
            CHECK(CubemapGPUBlend(source, c.b, c.value, target));
            for (int level = 0; level < 3; ++level)
                for (int face = 0; face < 6; ++face)
                    CheckColor(c.expected(face, level), ReadCentre(*target, level, face));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(CubeFilterGLFixture, Convolution_OfAUniformCube_KeepsItsColourOnEveryFaceAndLevel)
    {
        CHECK(device != nullptr);
        if (device == nullptr)
            return;
        ScopedIgnoreDriverAllocationsGL ignore;
        struct Case
        {
            int size;
            bool sliced;
        };
        // Sliced: the manager's two filter jobs; otherwise one call.
        for (const Case& c : {Case{2, true}, Case{8, true}, Case{8, false}})
        {
            RenderTexture* a = NewMippedCube(c.size);
            RenderTexture* b = NewMippedCube(c.size);
            // Counts the levels down to 1x1: size 8 gives 4, size 2 gives 2.
            int levels = 1;
            while ((c.size >> levels) >= 1)
                ++levels;
            // The lower levels start out red, so one that the convolution does not write shows up.
            Fill(*a, levels, [](int, int level) {
                return level == 0 ? ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F) : ColorRGBAf(1.0F, 0.0F, 0.0F, 1.0F);
            });
            ProbeRenderer renderer(a, b);
            if (c.sliced)
            {
                // The first slice blurs level 1 alone, the second goes on from level 2 and
                // finishes. At size 2, level 1 is already 1x1, so the second slice has nothing
                // left to blur and only resamples.
                renderer.Convolve(true, 63, 1, 1, false);
                renderer.Convolve(true, 63, 2, ~0u, true);
            }
            else
                renderer.Convolve();
            for (int level = 0; level < levels; ++level)
                for (int face = 0; face < 6; ++face)
                    CheckColor(ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F), ReadCentre(*a, level, face), 2);
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(CubeFilterGLFixture, OneFaceMask_FiltersThatFaceOnly)
    {
        CHECK(device != nullptr);
        if (device == nullptr)
            return;
        ScopedIgnoreDriverAllocationsGL ignore;
        RenderTexture* a = NewMippedCube(2);
        RenderTexture* b = NewMippedCube(2);
        Fill(*a, 2, [](int, int level) {
            return level == 0 ? ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F) : ColorRGBAf(1.0F, 0.0F, 0.0F, 1.0F);
        });
        // Blurs level 1 of face 3 from A into B, then copies it back to A because finish is false.
        // The other five faces must keep their red.
        CubemapGPUConvolution(a, b, true, 1 << 3, 1, 1, false);
        for (int face = 0; face < 6; ++face)
        {
            const ColorRGBAf expected = face == 3 ? ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F) : ColorRGBAf(1.0F, 0.0F, 0.0F, 1.0F);
            CheckColor(expected, ReadCentre(*a, 1, face), 2);
        }
    }
}
