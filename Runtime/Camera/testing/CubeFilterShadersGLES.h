/*
 * Joins one shared vertex stage with a chosen fragment stage into a single program entry, and
 * writes shader text whose vertex and fragment blocks both refer to that entry as index 0. A
 * filter's text and its entry therefore belong together and have to be used as a pair. The cube
 * helpers cover the other end: one creates a target whose levels the test fills, the other reads
 * one texel of a chosen level and face. Reading changes the device's active render target; the
 * helpers keep no other state between calls.
 */
#pragma once
// Our own hidden cube-filter shaders ("Hidden/CubeBlend", "Hidden/CubeCopy",
// "Hidden/CubeBlur") and a "Hidden/BlitCopy", as GL core program entries and
// shader texts, and the mipped cube targets they filter, for image tests on
// the core device.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace cubefiltertest
{
    // Every filter draws a quad whose texture coordinates are cube directions.
    const std::string kVertexStage =
        "#version 150\n"
        "#ifdef VERTEX\n"
        "uniform mat4 glstate_matrix_mvp;\n"
        "in vec4 in_POSITION0;\n"
        "in vec3 in_TEXCOORD0;\n"
        "out vec3 direction;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; direction = in_TEXCOORD0; }\n"
        "#endif\n";

    // Fragment stages.
    const char* const kBlendGLSL =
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

    // The level is explicit because textureLod bypasses the automatic choice from screen
    // derivatives, so the copy reads exactly the mip the test names.
    const char* const kCopyGLSL =
        "#ifdef FRAGMENT\n"
        "uniform samplerCube _MainTex;\n"
        "uniform float _Level;\n"
        "in vec3 direction;\n"
        "out vec4 fragColor;\n"
        "void main() { fragColor = textureLod(_MainTex, direction, _Level); }\n"
        "#endif\n";

    // A 7x7 Gaussian over the tangent plane, `_Radius` taps each side
    // spread over `_Radius` destination texels.
    const char* const kBlurGLSL =
        "#ifdef FRAGMENT\n"
        "uniform samplerCube _MainTex;\n"
        "uniform float _Level;\n"
        "uniform float _Texel;\n"
        "uniform float _Scale;\n"
        "uniform float _Radius;\n"
        "in vec3 direction;\n"
        "out vec4 fragColor;\n"
        "void main() {\n"
        "  vec3 n = normalize(direction);\n"
        "  vec3 up = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);\n"
        "  vec3 t = normalize(cross(up, n));\n"
        "  vec3 b = cross(n, t);\n"
        "  vec4 sum = vec4(0.0);\n"
        "  float total = 0.0;\n"
        "  for (int i = -3; i <= 3; ++i) {\n"
        "    for (int j = -3; j <= 3; ++j) {\n"
        "      vec2 o = vec2(float(i), float(j)) / 3.0;\n"
        "      float w = exp(-2.0 * dot(o, o));\n"
        "      vec3 d = n + (t * o.x + b * o.y) * _Texel * _Scale * _Radius;\n"
        "      sum += w * textureLod(_MainTex, d, _Level);\n"
        "      total += w;\n"
        "    }\n"
        "  }\n"
        "  fragColor = sum / total;\n"
        "}\n"
        "#endif\n";

    // Both stages travel in one source, each inside its own #ifdef, so one entry can serve both
    // program blocks. The vertex text must come first: it opens with the #version line, which GLSL
    // requires ahead of other code, so a fragment stage passed in must not bring its own.
    inline std::vector<uint8_t> ProgramEntry(const char* fragmentStage)
    {
        GpuProgramEntryBuilder program;
        program.programType = kShaderGpuProgramGLCore32;
        program.code = kVertexStage + fragmentStage;
        // The mask and the bindings below name the same two channels, the ones the vertex stage
        // reads as in_POSITION0 and in_TEXCOORD0. An input added to that stage needs an entry in
        // both.
        program.sourceChannelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
        program.channelBindings = {{kShaderChannelVertex, kVertexCompVertex},
                                   {kShaderChannelTexCoord0, kVertexCompTexCoord0}};
        return program.Build();
    }

    // A 2D copy of "_MainTex" along the quad's texture coordinates.
    const char* const kBlitCopyGLSL =
        "#ifdef FRAGMENT\n"
        "uniform sampler2D _MainTex;\n"
        "in vec3 direction;\n"
        "out vec4 fragColor;\n"
        "void main() { fragColor = texture(_MainTex, direction.xy); }\n"
        "#endif\n";

    inline std::string SingleProgramShader(const char* name)
    {
        // The name is pasted in unescaped, so it must not contain a quote. One property list
        // serves all three filters, each using only part of it. _Level, _Texel, _Scale and _Radius
        // are not listed, so this text gives them no default. Depth and culling are off so that
        // neither old depth nor the quad's winding can drop pixels.
        return std::string("Shader \"") + name +
               "\" { Properties { _TexA (\"A\", Cube) = \"\" {} _TexB (\"B\", Cube) = \"\" {} "
               "_MainTex (\"M\", Cube) = \"\" {} _value (\"V\", Float) = 1 } SubShader { Pass { ZTest Always Cull Off ZWrite Off "
               "Program \"vp\" { SubProgram { GpuProgramIndex 0 } } "
               "Program \"fp\" { SubProgram { GpuProgramIndex 0 } } } } Fallback Off }";
    }


    // (name, GLSL) of the three cube filters.
    inline std::vector<std::pair<const char*, const char*>> CubeFilterShaders()
    {
        // CubeBlend weighs _TexA by _value: 1 gives _TexA alone, 0 gives _TexB alone, and 0.25
        // gives a quarter of _TexA plus three quarters of _TexB.
        return {{"Hidden/CubeBlend", kBlendGLSL}, {"Hidden/CubeCopy", kCopyGLSL}, {"Hidden/CubeBlur", kBlurGLSL}};
    }

    // The blit copy's text: its texture is 2D.
    inline std::string BlitCopyShader()
    {
        return "Shader \"Hidden/BlitCopy\" { Properties { _MainTex (\"M\", 2D) = \"white\" {} } SubShader { Pass { "
               "ZTest Always Cull Off ZWrite Off Program \"vp\" { SubProgram { GpuProgramIndex 0 } } "
               "Program \"fp\" { SubProgram { GpuProgramIndex 0 } } } } Fallback Off }";
    }

    // Makes texture a mipped ARGB32 cube without depth, mips filled by hand.
    inline RenderTexture* MakeMippedCube(RenderTexture* texture, int size)
    {
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetColorFormat(kRTFormatARGB32);
        texture->SetDepthFormat(kDepthFormatNone);
        texture->SetDimension(kTexDimCUBE);
        // Levels exist but are not generated from level 0, so what a test draws into a smaller
        // level is not replaced by a downsampled copy.
        texture->SetMipMap(true);
        texture->SetGenerateMips(false);
        texture->AwakeFromLoad(kAwakeDefault);
        texture->Create();
        texture->SetFilterMode(0);
        return texture;
    }

    // The colour at the centre of a face's level.
    inline ColorRGBA32 ReadCentre(GfxDevice& device, RenderTexture& texture, int level, int face)
    {
        // The chosen level and face become the active target, which the readback below takes its
        // pixels from. They stay active on return, so a caller that goes on drawing must set its
        // own target again.
        RenderTexture::SetActive(&texture, level, face, 0);
        // Halves the width once per level and stops at one texel: a 16 wide cube gives 4 at level
        // 2, and at level 5 the shift gives 0, which becomes 1.
        const int size = std::max(1, texture.GetWidth() >> level);
        Image image(size, size, kTexFormatRGBA32);
        device.ReadbackImage(image, 0, 0, size, size, 0, 0);
        // Steps by the image's own row size, which need not equal size * 4. An even size has no
        // middle texel, so the one just past the middle is read: (2, 2) for size 4, and (0, 0) for
        // size 1.
        const uint8_t* pixel = image.GetImageData() + (size / 2) * image.GetRowBytes() + (size / 2) * 4;
        return ColorRGBA32(pixel[0], pixel[1], pixel[2], pixel[3]);
    }
}
