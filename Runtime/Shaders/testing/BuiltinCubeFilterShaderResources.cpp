/*
 * Builds the three hidden cube-map filter shaders and writes them into a built-in resource file.
 * One table holds name, file ID and fragment source, and both public functions walk it, so the
 * always-included list and the written objects agree. For each row the fragment code is joined to
 * a shared vertex stage and packed as a program entry, while a shared text template supplies the
 * script that refers to that entry.
 */
#include "Runtime/Shaders/testing/BuiltinCubeFilterShaderResources.h"

#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/testing/LegacyGLPrograms.h"
#include "Runtime/Shaders/testing/ShaderAssetBuilder.h"

#include <string>

// Named: the unit is compiled in one batch with the other built-in shaders'.
namespace BuiltinCubeFilterShaderResourcesDetail
{
    struct CubeFilter
    {
        const char* name;
        // Above the table's file IDs, beside the lit and terrain shaders.
        std::int64_t fileID;
        // Just the fragment stage, without a version line or stage guards, which CubeFilterProgram
        // adds. It must end in a newline, because the closing #endif is appended directly and has
        // to start its own line.
        const char* fragment;
    };

    // CubeBlend gives all of _TexA at _value 1 and all of _TexB at 0. CubeBlur takes 49 taps at
    // offsets i/3 and j/3, so from -1 to 1 on each axis, weighted by exp(-2 r²): 1 at the centre,
    // about 0.135 at an edge's middle and 0.018 in a corner. Dividing by the summed weights keeps
    // the brightness. Its up vector switches to x when the direction is almost along y, where the
    // cross product would shrink towards zero and could not be normalized.
    const CubeFilter kCubeFilters[] = {
        {"Hidden/CubeBlend", 13120,
         "uniform samplerCube _TexA;\n"
         "uniform samplerCube _TexB;\n"
         "uniform float _value;\n"
         "uniform float _Level;\n"
         "in vec3 direction;\n"
         "out vec4 fragColor;\n"
         "void main() { fragColor = mix(textureLod(_TexB, direction, _Level), textureLod(_TexA, direction, _Level), "
         "_value); }\n"},
        {"Hidden/CubeCopy", 13121,
         "uniform samplerCube _MainTex;\n"
         "uniform float _Level;\n"
         "in vec3 direction;\n"
         "out vec4 fragColor;\n"
         "void main() { fragColor = textureLod(_MainTex, direction, _Level); }\n"},
        // A 7 x 7 Gaussian over the plane tangent to the direction.
        {"Hidden/CubeBlur", 13122,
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
         "  for (int i = -3; i <= 3; ++i)\n"
         "    for (int j = -3; j <= 3; ++j) {\n"
         "      vec2 o = vec2(float(i), float(j)) / 3.0;\n"
         "      float w = exp(-2.0 * dot(o, o));\n"
         "      sum += w * textureLod(_MainTex, n + (t * o.x + b * o.y) * _Texel * _Scale * _Radius, _Level);\n"
         "      total += w;\n"
         "    }\n"
         "  fragColor = sum / total;\n"
         "}\n"},
    };

    // Packs both stages into one source; VERTEX or FRAGMENT being defined selects the half that
    // compiles. The vertex stage passes the first texture coordinate on unnormalized as the cube
    // direction.
    std::vector<std::uint8_t> CubeFilterProgram(const char* fragment)
    {
        GpuProgramEntryBuilder program;
        program.programType = kShaderGpuProgramGLCore32;
        program.code =
            std::string("#version 150\n"
                        "#ifdef VERTEX\n"
                        "uniform mat4 glstate_matrix_mvp;\n"
                        "in vec4 in_POSITION0;\n"
                        "in vec3 in_TEXCOORD0;\n"
                        "out vec3 direction;\n"
                        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; direction = in_TEXCOORD0; }\n"
                        "#endif\n"
                        "#ifdef FRAGMENT\n") +
            fragment + "#endif\n";
        // Mask and bindings describe the same two inputs, so a new vertex input has to be added to
        // both as well as to the GLSL.
        program.sourceChannelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
        program.channelBindings = {{kShaderChannelVertex, kVertexCompVertex},
                                   {kShaderChannelTexCoord0, kVertexCompTexCoord0}};
        return program.Build();
    }

    // The three shaders share this text apart from the name, so the properties are the union of
    // what they sample. _Level, _Texel, _Scale and _Radius are not properties and must be set from
    // outside. Both stages name program 0, the single entry built for each shader. Depth testing,
    // culling and depth writes are off so that the quad fills its target whatever was there.
    std::string CubeFilterText(const char* name)
    {
        return std::string("Shader \"") + name +
               "\" {\n"
               "  Properties {\n"
               "    _TexA (\"A\", Cube) = \"\" {}\n"
               "    _TexB (\"B\", Cube) = \"\" {}\n"
               "    _MainTex (\"Main\", Cube) = \"\" {}\n"
               "    _value (\"Value\", Float) = 1\n"
               "  }\n"
               "  SubShader {\n"
               "    Pass {\n"
               "      ZTest Always Cull Off ZWrite Off\n"
               "      Program \"vp\" { SubProgram { GpuProgramIndex 0 } }\n"
               "      Program \"fp\" { SubProgram { GpuProgramIndex 0 } }\n"
               "    }\n"
               "  }\n"
               "  Fallback Off\n"
               "}\n";
    }
}

using namespace BuiltinCubeFilterShaderResourcesDetail;

std::vector<BuiltinAlwaysIncludedShader> GetBuiltinCubeFilterShaders()
{
    std::vector<BuiltinAlwaysIncludedShader> shaders;
    // Follows the table's order, with the same IDs under which the objects are written.
    for (const CubeFilter& filter : kCubeFilters)
        shaders.push_back({filter.name, filter.fileID});
    return shaders;
}

void AddBuiltinCubeFilterShaders(BuiltinResourceWriter& writer)
{
    for (const CubeFilter& filter : kCubeFilters)
    {
        ShaderAssetBuilder shader;
        shader.name = filter.name;
        shader.script = CubeFilterText(filter.name);
        // The single entry sits at index 0, the index the script text refers to.
        shader.entries = {CubeFilterProgram(filter.fragment)};
        shader.baked = true;
        // Called once the name, script and entry are in place, and before Build turns the builder
        // into bytes.
        AddLegacyGLPrograms(shader);
        writer.SetObjectBytes(filter.fileID, std::int16_t(Shader::kClassID), shader.Build());
    }
}
