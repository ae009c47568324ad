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

// Objects through their own transfer, anything else through Transfer.
template<bool kSwap, class T>
dynamic_array<std::uint8_t> WriteStoredForm(T& value)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWrite<kSwap> writer;
    CachedWriter& cache = writer.Init(kSwap ? kInstrSwapBytes : kNoTransferInstructionFlags, BuildTargetSelection::NoTarget());
    cache.InitWrite(sink);
    if constexpr (std::is_base_of_v<Object, T>)
        value.VirtualRedirectTransfer(writer);
    else
        value.Transfer(writer);
    cache.CompleteWriting();
    return bytes;
}

// The bytes the reader consumed.
template<bool kSwap, class Stored>
size_t ReadStoredFormStreamed(Stored& stored, Object& target)
{
    const dynamic_array<std::uint8_t> bytes = WriteStoredForm<kSwap>(stored);
    MemoryCacheReader source(bytes);
    StreamedBinaryRead<kSwap> reader;
    CachedReader& cache = reader.Init(kSwap ? kInstrSwapBytes : kNoTransferInstructionFlags, kMemTempAlloc);
    cache.InitRead(source, 0, bytes.size());
    target.VirtualRedirectTransfer(reader);
    return cache.End();
}
