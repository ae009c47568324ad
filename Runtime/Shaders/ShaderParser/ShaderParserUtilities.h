#pragma once
// One run of the shader text scanner and grammar: the driver, the default
// render state every parse starts from and the per-renderer sub-program filter.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include <string>

class ShaderErrors;
class StackAllocator;

namespace Prismal
{
    struct ParserShader;
    struct ParserShaderState;
}

// The parse tree of the text (kMemShader, owned by the caller), or null when
// the grammar gave up. Scanner and grammar messages land in errors. One parse
// at a time, on the main thread.
Prismal::ParserShader* PreParseShader(const char* text, unsigned long length, GfxDeviceRenderer renderer, ShaderErrors& errors);

// Writes the root defaults; the name, tags and bindings are left alone.
void CreateDefaultShaderState(Prismal::ParserShaderState& state);

// Whether a sub-program tagged with these platforms is not for the renderer.
bool ComputeIgnoreCurrentSubProgram(GfxDeviceRenderer renderer, const char* platformTag);

// Globals of the parse in progress; null outside a parse except the renderer
// and the last shader name, which keep their values afterwards.
extern Prismal::ParserShader* g_ParserCurrentShader;
extern ShaderErrors* g_ParserCurrentErrors;
extern GfxDeviceRenderer g_ParserCurrentRendererType;
extern std::string g_LastParsedShaderName;
extern StackAllocator* g_ParserAllocator;
