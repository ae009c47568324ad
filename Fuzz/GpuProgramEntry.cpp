// The loader of compiled GPU program entries over arbitrary bytes, as a
// shader asset's decompressed program blob hands them over.
#include "Fuzz/FuzzTarget.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/GpuPrograms/GpuProgramLoader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    GetGpuProgramTypeFromData(data, data + size);
    Prismal::ParserSubProgram* program = LoadGpuProgramFromData(data, data + size);
    NORVO_DELETE(program, kMemShader);
    return 0;
}
