#pragma once
// Test-only round trips of the animation core's records through their stored
// forms: streamed bytes in either byte order, the type tree a file keeps beside
// them, and reads (in order or by name) whose pointees come from an allocator.
#include "Runtime/kinetra/animation/ClipMuscleTransfer.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"

#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstdint>
#include <vector>

namespace kinetratest
{
template<class T>
std::vector<std::uint8_t> RecordTestStream(T& record, bool swap)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    if (swap)
    {
        StreamedBinaryWrite<true> write;
        write.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        write.Transfer(record, "Base");
        write.GetCachedWriter().CompleteWriting();
    }
    else
    {
        StreamedBinaryWrite<false> write;
        write.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        write.Transfer(record, "Base");
        write.GetCachedWriter().CompleteWriting();
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Reads into a record made in the allocator, as the assets do; returns the bytes consumed.
template<class T>
unsigned long RecordTestRead(const std::vector<std::uint8_t>& stored, bool swap, T& record, kinetra::memory::ChainedAllocator& allocator)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.assign(stored.data(), stored.data() + stored.size());
    kinetra::memory::BlobReadAllocator reader(allocator);
    MemoryCacheReader source(bytes);
    if (swap)
    {
        StreamedBinaryRead<true> read;
        read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, bytes.size());
        read.SetUserData(static_cast<OffsetPtrReadAllocator*>(&reader));
        read.Transfer(record, "Base");
        return read.GetCachedReader().End();
    }
    StreamedBinaryRead<false> read;
    read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, bytes.size());
    read.SetUserData(static_cast<OffsetPtrReadAllocator*>(&reader));
    read.Transfer(record, "Base");
    return read.GetCachedReader().End();
}

// The stored type tree of a record, as a file holds it beside the record's stream.
template<class T>
void RecordTestTypeTree(T& record, TypeTree& tree)
{
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    proxy.Transfer(record, "Base");
}

// Reads by name against the stored tree, into a record made in the allocator.
template<class T>
void RecordTestSafeRead(const TypeTree& tree, const std::vector<std::uint8_t>& stored, bool swap, T& record,
                        kinetra::memory::ChainedAllocator& allocator)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.assign(stored.data(), stored.data() + stored.size());
    kinetra::memory::BlobReadAllocator reader(allocator);
    MemoryCacheReader source(bytes);
    SafeBinaryRead read;
    const TransferInstructionFlags flags = swap ? kInstrSwapBytes : kNoTransferInstructionFlags;
    read.Init(tree.Root(), 0, bytes.size(), flags, kMemTempAlloc).InitRead(source, 0, bytes.size());
    read.SetUserData(static_cast<OffsetPtrReadAllocator*>(&reader));
    read.Transfer(record, "Base");
    read.GetCachedReader().End();
}
// An asset's own streamed read (Object's redirect), over stored bytes.
template<class Asset>
void AssetTestStreamRead(Asset& asset, const std::vector<std::uint8_t>& stored, bool swap)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.assign(stored.data(), stored.data() + stored.size());
    MemoryCacheReader source(bytes);
    if (swap)
    {
        StreamedBinaryRead<true> read;
        read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, bytes.size());
        asset.VirtualRedirectTransfer(read);
        read.GetCachedReader().End();
        return;
    }
    StreamedBinaryRead<false> read;
    read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, bytes.size());
    asset.VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
}
} // namespace kinetratest
