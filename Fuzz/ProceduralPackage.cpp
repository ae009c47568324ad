// Procedural package bytes through the whole kit: the reader, the linker,
// a handle on the linked binary, every output computed from the package's
// defaults and handed over.
//   the whole input: the package's bytes
#include "Fuzz/FuzzTarget.h"
#include "Platform/ProceduralKit/ProceduralPackage.h"
#include "Platform/ProceduralKit/SubstanceEngine.h"
#include "Platform/ProceduralKit/SubstanceLinker.h"

#include <cstdlib>
#include <string>
#include <vector>

// Feeds the same bytes to two consumers: the package reader on its own, then the linker, whose
// binary a handle turns into textures. Each linker or handle stage runs only if the one before it
// succeeded, and the releases go in reverse order of creation.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ProceduralKit::ProceduralPackage package;
    std::string error;
    // The result is not consulted: bytes the reader refuses still go to the linker.
    ProceduralKit::ReadProceduralPackage(data, size, package, error);

    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    substanceLinkerContextInit(&linkerContext);
    substanceLinkerHandleInit(&linker, linkerContext);
    const unsigned char* binary = nullptr;
    size_t binarySize = 0;
    // The binary comes from the linker and is not freed here, so the linker handle is kept until
    // the handle using it is released.
    if (substanceLinkerHandlePushAssemblyMemory(linker, reinterpret_cast<const char*>(data), size) == kSubstanceOk &&
        substanceLinkerHandleLink(linker, &binary, &binarySize) == kSubstanceOk)
    {
        SubstanceContext* context = nullptr;
        SubstanceHandle_* handle = nullptr;
        substanceContextInitImpl(&context);
        if (substanceHandleInit(&handle, context, binary, binarySize, nullptr) == kSubstanceOk)
        {
            std::vector<unsigned> outputs;
            // At most 16 outputs are computed: a package with 40 gets indices 0 to 15.
            for (unsigned i = 0; i < substanceHandleGetOutputCount(handle) && i < 16; ++i)
                outputs.push_back(i);
            substanceHandlePushOutputs(handle, 0, outputs.data(), unsigned(outputs.size()), 0);
            substanceHandleStart(handle, 0);
            for (unsigned index : outputs)
            {
                // Filled only when the call below succeeds; its buffer is then this loop's to
                // free.
                SubstanceTexture_ result;
                if (substanceHandleGetOutputs(handle, kSubstanceOutputsByIndex, index, 1, &result) == kSubstanceOk)
                    std::free(result.buffer);
            }
            substanceHandleRelease(handle);
        }
        substanceContextRelease(context);
    }
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(linkerContext);
    return 0;
}
