/*
 * Builds the error shader as a complete serialized asset and hands it to a resource writer.
 * AddBuiltinShaders walks the built-in table and, for a matching row, turns the GLSL text into a
 * program entry, joins it with the script text in a ShaderAssetBuilder and passes the bytes on
 * under the row's file ID. Both text getters return references to function-local statics, built on
 * the first call, so callers share one copy of each text.
 */
#include "Runtime/Shaders/TestSupport/BuiltinShaderResources.h"

#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/TestSupport/BuiltinResourceWriter.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/GpuPrograms/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/TestSupport/ShaderAssetBuilder.h"
#include <cstring>

namespace
{
    const char* const kErrorShaderResource = "Internal-ErrorShader.shader";
    const int kShaderClassID = 48;
}

const std::string& GetBuiltinErrorShaderText()
{
    // Both stages come from one GLSL text, entry 0.
    static const std::string text =
        "Shader \"Hidden/InternalErrorShader\" {\n"
        "  SubShader {\n"
        "    Pass {\n"
        "      Program \"vp\" { SubProgram { GpuProgramIndex 0 } }\n"
        "      Program \"fp\" { SubProgram { GpuProgramIndex 0 } }\n"
        "    }\n"
        "  }\n"
        "  Fallback Off\n"
        "}\n";
    return text;
}

const std::string& GetBuiltinErrorShaderGLSL()
{
    static const std::string glsl =
        "#version 150\n"
        "#ifdef VERTEX\n"
        "uniform mat4 glstate_matrix_mvp;\n"
        "in vec4 in_POSITION0;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "out vec4 fragColor;\n"
        "void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n"
        "#endif\n";
    return glsl;
}

void AddBuiltinShaders(BuiltinResourceWriter& writer)
{
    size_t rowCount = 0;
    const BuiltinResourceManager::TableRow* rows = BuiltinResourceManager::GetBuiltinTable(rowCount);
    for (size_t i = 0; i < rowCount; ++i)
    {
        // Class and name must both match; a row of another class with the same name is skipped.
        if (rows[i].classID != kShaderClassID || std::strcmp(rows[i].name, kErrorShaderResource) != 0)
            continue;
        GpuProgramEntryBuilder program;
        program.programType = kShaderGpuProgramGLCore32;
        program.code = GetBuiltinErrorShaderGLSL();
        // Vertex positions feed the first vertex input.
        program.sourceChannelMask = 1;
        program.channelBindings = {{0, 0}};

        ShaderAssetBuilder shader;
        shader.name = rows[i].name;
        shader.script = GetBuiltinErrorShaderText();
        // The script's GpuProgramIndex 0 selects this single entry, so the script's indices and
        // this list have to change together.
        shader.entries = {program.Build()};
        shader.baked = true;
        writer.SetObjectBytes(rows[i].fileID, int16_t(kShaderClassID), shader.Build());
    }
}
