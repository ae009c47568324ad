// The stored form of a shader asset read into a live shader: the text asset
// fields, the LZ4 program blob with its declared size, the dependency list;
// then every blob entry the table names is looked up and loaded, as the
// shader's construction does.
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Shaders/GpuPrograms/GpuProgramLoader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"

namespace
{
    // More entries than this are not worth the fuzzer's time.
    const unsigned kMaxEntriesLoaded = 64;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartObjectModel();
    Object* object = Object::Produce(Shader::kClassID, 0, kMemBaseObject, kObjectCreationLoadingThread);
    if (object == nullptr)
        return 0;
    Shader& shader = static_cast<Shader&>(*object);
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    ReadObjectFromVector(&shader, bytes, kNoTransferInstructionFlags);
    for (unsigned index = 0; index < kMaxEntriesLoaded; ++index)
    {
        const std::uint8_t* entry = nullptr;
        unsigned entrySize = 0;
        if (!shader.GetBlobData(index, entry, entrySize))
            break;
        GetGpuProgramTypeFromData(entry, entry + entrySize);
        Prismal::ParserSubProgram* program = LoadGpuProgramFromData(entry, entry + entrySize);
        NORVO_DELETE(program, kMemShader);
    }
    DestroySingleObject(object);
    return 0;
}
