#pragma once
// From shader text to the run-time shader: parses, then builds the run-time
// objects top-down, dropping what this device cannot use on the way.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include <string>
#include <vector>

class GpuProgramParameters;
class Shader;
class ShaderErrors;
struct PropertyNamesSet;
template<class T> class PPtr;

namespace Prismal
{
    class IntShader;
    struct ParserShader;
}

// The run-time shader (kMemShader, the caller's), or null when the text does
// not parse or nothing of it runs here. The parse tree is handed back (or
// null) for the caller to destroy.
Prismal::IntShader* ParseShader(const char* text, unsigned long length, std::vector<PPtr<Shader> >& dependencies, bool baked,
                                Prismal::ParserShader** parseTree, ShaderErrors& errors, GfxDeviceRenderer renderer,
                                Shader* shader);

bool IsGpuProgramUsable(ShaderGpuProgramType type, const Shader* shader);

// Destroys a parse tree that ParseShader handed back.
void DestroyParsedShader(Prismal::ParserShader* tree);
