#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/CubemapGPUFiltering.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/testing/GfxDeviceGLESFixture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/GpuPrograms/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include <string>

// The cube filters on the core device over the software renderer, with our
// own hidden shaders, read back face by face and level by level.
namespace
{
    const char* const kBlendGLSL =
        "#version 150\n"
        "#ifdef VERTEX\n"
        "uniform mat4 glstate_matrix_mvp;\n"
        "in vec4 in_POSITION0;\n"
        "in vec3 in_TEXCOORD0;\n"
        "out vec3 direction;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; direction = in_TEXCOORD0; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "uniform samplerCube _TexA;\n"
        "uniform samplerCube _TexB;\n"
        "uniform float _value;\n"
        "uniform float _Level;\n"
        "in vec3 direction;\n"
        "out vec4 fragColor;\n"
        "void main() {\n"
        "  fragColor = mix(textureLod(_TexB, direction, _Level), textureLod(_TexA, direction, _Level), _value);\n"
        "}\n"
        "#endif\n";

    std::vector<uint8_t> ProgramEntry(const char* glsl)
    {
        GpuProgramEntryBuilder program;
        program.programType = kShaderGpuProgramGLCore32;
        program.code = glsl;
        program.sourceChannelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
        program.channelBindings = {{kShaderChannelVertex, kVertexCompVertex},
                                   {kShaderChannelTexCoord0, kVertexCompTexCoord0}};
        return program.Build();
    }

    std::string SingleProgramShader(const char* name)
    {
        return std::string("Shader \"") + name +
               "\" { Properties { _TexA (\"A\", Cube) = \"\" {} _TexB (\"B\", Cube) = \"\" {} "
               "_MainTex (\"M\", Cube) = \"\" {} _value (\"V\", Float) = 1 } SubShader { Pass { ZTest Always Cull Off ZWrite Off "
               "Program \"vp\" { SubProgram { GpuProgramIndex 0 } } "
               "Program \"fp\" { SubProgram { GpuProgramIndex 0 } } } } Fallback Off }";
    }

    struct CubeFilterGLFixture : GfxDeviceGLESFixture, TestFixtureBase
    {
        CubeFilterGLFixture()
        {
            if (!CreateOnRealDriver())
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
            UseOffscreenDefaultFramebuffer(16);
            RegisterGlslGpuProgramMakerGLES();
            RegisterGlslGpuProgramMakerGLES();
            materials.Register(materials.Make(SingleProgramShader("Hidden/CubeBlend"), true, {ProgramEntry(kBlendGLSL)}),
                               "Hidden/CubeBlend");
        }

        ~CubeFilterGLFixture() override
        {
            if (device == nullptr)
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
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
            textures.push_back(texture);
            texture->SetWidth(size);
            texture->SetHeight(size);
            texture->SetColorFormat(kRTFormatARGB32);
            texture->SetDepthFormat(kDepthFormatNone);
            texture->SetDimension(kTexDimCUBE);
            texture->SetMipMap(true);
            texture->SetGenerateMips(false);
            texture->AwakeFromLoad(kAwakeDefault);
            texture->Create();
            texture->SetFilterMode(0);
            return texture;
        }

        static ColorRGBAf ColorOf(int face, int level)
        {
            return ColorRGBAf(float(face) / 5.0F, float(level) / 4.0F, 1.0F - float(face) / 5.0F, 1.0F);
        }

        // The colour at the centre of a face's level.
        ColorRGBA32 ReadCentre(RenderTexture& texture, int level, int face)
        {
            RenderTexture::SetActive(&texture, level, face, 0);
            const int size = std::max(1, texture.GetWidth() >> level);
            Image image(size, size, kTexFormatRGBA32);
            device->ReadbackImage(image, 0, 0, size, size, 0, 0);
            const uint8_t* pixel = image.GetImageData() + (size / 2) * image.GetRowBytes() + (size / 2) * 4;
            return ColorRGBA32(pixel[0], pixel[1], pixel[2], pixel[3]);
        }

        std::vector<RenderTexture*> textures;
        materialtest::MaterialFixture materials;
    };
}

SUITE(CubemapGPUFilteringGLESRealDriver)
{
    TEST_FIXTURE(CubeFilterGLFixture, BlendOfATextureWithItself_CopiesEveryFaceOfEveryLevel)
    {
        CHECK(device != nullptr);
        if (device == nullptr)
            return;
        ScopedGfxDeviceForTests onDevice(device, device);
        ScopedIgnoreDriverAllocationsGL ignore;
        RenderTexture* source = NewMippedCube(4);
        RenderTexture* target = NewMippedCube(4);
        for (int level = 0; level < 3; ++level)
        {
            for (int face = 0; face < 6; ++face)
            {
                RenderTexture::SetActive(source, level, face, 0);
                device->Clear(kGfxClearColor, ColorOf(face, level), 1.0F, 0);
            }
        }
        for (float value : {1.0F, 7.0F})
        {
            CHECK(CubemapGPUBlend(source, source, value, target));
            for (int level = 0; level < 3; ++level)
            {
                for (int face = 0; face < 6; ++face)
                {
                    const ColorRGBAf expected = ColorOf(face, level);
                    const ColorRGBA32 read = ReadCentre(*target, level, face);
                    CHECK_CLOSE(int(expected.r * 255.0F + 0.5F), int(read.r), 1);
                    CHECK_CLOSE(int(expected.g * 255.0F + 0.5F), int(read.g), 1);
                    CHECK_CLOSE(int(expected.b * 255.0F + 0.5F), int(read.b), 1);
                }
            }
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
