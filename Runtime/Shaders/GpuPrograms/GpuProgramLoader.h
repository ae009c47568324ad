#pragma once
// Compiled GPU program entries of a shader asset's program blob: one entry
// per sub-program variant, turned into the same parsed record the shader
// text parser fills, so one path builds the run-time sub-program from
// either source.
#include "Runtime/Shaders/GpuProgramEnums.h"
#include <cstdint>

namespace Prismal { struct ParserSubProgram; }

enum : uint32_t { kGpuProgramEntryMagic = 0x0C02C8A6u };

// The program type of the entry in [begin, end): its second word when the
// range holds the magic and a type, else kShaderGpuProgramUnknown. Reads
// nothing more, so callers can skip types the device cannot run.
ShaderGpuProgramType GetGpuProgramTypeFromData(const unsigned char* begin, const unsigned char* end);

// A new record (allocated under the shader label, the caller deletes it with
// NORVO_DELETE) or null when the entry is malformed: wrong magic, a field
// running past end, a texture dimension without a meaning. Logs nothing.
Prismal::ParserSubProgram* LoadGpuProgramFromData(const unsigned char* begin, const unsigned char* end);
