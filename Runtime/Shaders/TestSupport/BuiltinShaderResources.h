#pragma once
// The shader system's rows of the built-in resource file, for tests and the
// sample-game tool: the error shader, stored with its compiled programs (an
// OpenGL core GLSL text drawing magenta), which a plain object write would
// leave out.
#include <string>

class BuiltinResourceWriter;

// The error shader's text and its one program entry's GLSL.
const std::string& GetBuiltinErrorShaderText();
const std::string& GetBuiltinErrorShaderGLSL();

// Supplies the stored shader assets to the writer's rows.
void AddBuiltinShaders(BuiltinResourceWriter& writer);
