#pragma once
// For targets that read stored objects: the runtime and the object model,
// started once per process.
#include "Fuzz/FuzzTarget.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

namespace fuzz
{
    inline void StartObjectModel()
    {
        static const bool started = [] {
            StartRuntime();
            InitializeObjectModel();
            return true;
        }();
        (void)started;
    }

    // A stored object read with the byte-swapping streamed reader.
    inline void ReadSwapped(Object& object, const dynamic_array<std::uint8_t>& bytes)
    {
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<true> reader;
        CachedReader& cache = reader.Init(kInstrSwapBytes, object.GetMemoryLabel());
        cache.InitRead(source, 0, bytes.size());
        object.VirtualRedirectTransfer(reader);
        cache.End();
    }

    // A new object of the class read from data[1..]: data[0] bit 0 picks the
    // byte-swapping reader. Null without input or a factory.
    inline Object* ProduceStoredObject(ClassIDType classID, const std::uint8_t* data, size_t size)
    {
        if (size < 1)
            return nullptr;
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
        if (object == nullptr)
            return nullptr;
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        bytes.assign(data + 1, data + size);
        if ((data[0] & 1) != 0)
            ReadSwapped(*object, bytes);
        else
            ReadObjectFromVector(object, bytes, kNoTransferInstructionFlags);
        return object;
    }
}
