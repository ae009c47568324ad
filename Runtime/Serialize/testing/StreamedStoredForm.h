#pragma once
// Test support: a stored form written in either byte order, and read into
// an object with the streamed reader of that order.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <type_traits>

// Objects through their own transfer, anything else through Transfer. An
// object has no swapped-order writer (the player never writes that order), so
// swapped bytes come from a stored struct of the test's own.
template<bool kSwap, class T>
dynamic_array<std::uint8_t> WriteStoredForm(T& value, TransferInstructionFlags extraFlags = kNoTransferInstructionFlags)
{
    static_assert(!(kSwap && std::is_base_of_v<Object, T>),
                  "objects write nothing in swapped order; write a stored struct instead");
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWrite<kSwap> writer;
    CachedWriter& cache = writer.Init((kSwap ? kInstrSwapBytes : kNoTransferInstructionFlags) | extraFlags, BuildTargetSelection::NoTarget());
    cache.InitWrite(sink);
    if constexpr (std::is_base_of_v<Object, T>)
        value.VirtualRedirectTransfer(writer);
    else
        value.Transfer(writer);
    cache.CompleteWriting();
    return bytes;
}

// The bytes the reader consumed. What the reader allocates carries the
// target's label, as in the loader: the object may be freed on another thread.
template<bool kSwap, class Stored>
size_t ReadStoredFormStreamed(Stored& stored, Object& target)
{
    const dynamic_array<std::uint8_t> bytes = WriteStoredForm<kSwap>(stored);
    MemoryCacheReader source(bytes);
    StreamedBinaryRead<kSwap> reader;
    CachedReader& cache = reader.Init(kSwap ? kInstrSwapBytes : kNoTransferInstructionFlags, target.GetMemoryLabel());
    cache.InitRead(source, 0, bytes.size());
    target.VirtualRedirectTransfer(reader);
    return cache.End();
}
