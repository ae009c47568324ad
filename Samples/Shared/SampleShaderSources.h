#pragma once
#include <string>

// A sample's lit shader: its text in our shader language and its GLSL program.
struct SampleShaderSources
{
    std::string shaderText;
    std::string shaderGLSL;
};
