// The shader text parser over arbitrary bytes: scanner, grammar and the parse
// tree, for the renderer whose sub-programs are filtered by platform name.
#include "Fuzz/FuzzTarget.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"
#include "Runtime/Threads/CurrentThread.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    // The parser runs on the main thread only; here that is the fuzzing thread.
    CurrentThread::SetMainThread();
    ShaderErrors errors;
    Prismal::ParserShader* parsed = PreParseShader(reinterpret_cast<const char*>(data), size, kGfxRendererD3D11, errors);
    NORVO_DELETE(parsed, kMemShader);
    return 0;
}
