#include <UnitTest++/UnitTest++.h>

#include "Runtime/Shaders/testing/LegacyGLPrograms.h"

SUITE(LegacyGLProgramsTests)
{
    // The core program's matrices and vertex inputs become the fixed-function
    // state's, read as the types the core program declared.
    TEST(LegacyGLSL_TakesMatricesAndInputsFromTheFixedFunctionState)
    {
        const std::string core = "#version 150\n#ifdef VERTEX\nuniform mat4 glstate_matrix_mvp;\n"
                                 "uniform mat4 glstate_matrix_modelview0;\nin vec4 in_POSITION0;\nin vec3 in_NORMAL0;\n"
                                 "in vec2 in_TEXCOORD0;\nin vec4 in_TANGENT0;\nvoid main() { gl_Position = "
                                 "glstate_matrix_mvp * in_POSITION0; n = in_NORMAL0; uv = in_TEXCOORD0; "
                                 "v = glstate_matrix_modelview0 * in_TANGENT0; }\n#endif\n";
        const std::string legacy =
            "#version 150 compatibility\n#ifdef VERTEX\nin vec4 in_TANGENT0;\n"
            "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; n = gl_Normal; "
            "uv = gl_MultiTexCoord0.xy; v = gl_ModelViewMatrix * in_TANGENT0; }\n#endif\n";
        CHECK_EQUAL(legacy, LegacyGLSLOfCoreProgram(core));
    }

    // Each untagged sub-program, keywords and all, is split in two; tagged
    // ones stay as they are.
    TEST(ShaderText_SplitsEachUntaggedSubProgramForBothDevices)
    {
        const std::string text = "Program \"vp\" { SubProgram { Keywords { \"A\" } GpuProgramIndex 1 } "
                                 "SubProgram \"d3d9 \" { GpuProgramIndex 0 } }";
        CHECK_EQUAL("Program \"vp\" { SubProgram \"glcore gles gles3 \" { Keywords { \"A\" } GpuProgramIndex 1 } "
                    "SubProgram \"opengl \" { Keywords { \"A\" } GpuProgramIndex 3 } SubProgram \"d3d9 \" { "
                    "GpuProgramIndex 0 } }",
                    ShaderTextForBothGLDevices(text, 2));
    }
}
