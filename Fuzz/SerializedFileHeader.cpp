// A serialized file's header and metadata, opened from a file as the
// persistent manager opens one: type table, object table, script types and
// external references, then the questions asked of an open file.
#include "Fuzz/FuzzTarget.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    fuzz::MemoryFileScope input("mem:/fuzz/header.assets", data, size);
    SerializedFile* file = NORVO_NEW(SerializedFile, kMemSerialization)();
    ResourceImageGroup noImages;
    if (file->InitializeRead(input.Path(), noImages, 7168, 2, kNoTransferInstructionFlags) == kSerializedFileRead)
    {
        dynamic_array<std::int64_t> ids(kMemTempAlloc);
        file->GetAllFileIDsUnchecked(ids);
        for (std::int64_t id : ids)
        {
            ClassIDType classID;
            LocalSerializedObjectIdentifier script;
            MemLabelId label;
            file->GetProduceData(id, classID, script, label);
            file->GetTypeTree(id);
            file->GetByteSize(id);
        }
        file->GetHighestID();
    }
    file->Release();
    return 0;
}
