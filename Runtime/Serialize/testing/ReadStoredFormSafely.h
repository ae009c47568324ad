#pragma once
// Test support: reads an object from a stored form of the test's own by field
// names, against that form's own type tree, as data of another layout is read.
// What the reader allocates carries the target's label, as in the loader.
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

// The stored form's own tree, as a file written by the authoring tools holds it.
template<class Stored>
void BuildStoredFormTree(Stored& stored, const char* typeName, TypeTree& tree)
{
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &stored, int(sizeof(stored)));
    proxy.BeginTransfer("Base", typeName, reinterpret_cast<char*>(&stored), kNoTransferFlags);
    stored.Transfer(proxy);
    proxy.EndTransfer();
}

template<class Stored, class Target>
void ReadStoredFormSafely(Stored& stored, const char* typeName, Target& target)
{
    TypeTree tree(kMemTempAlloc);
    BuildStoredFormTree(stored, typeName, tree);

    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    WriteTypeToVector(stored, &bytes, kNoTransferInstructionFlags);
    MemoryCacheReader source(bytes);
    SafeBinaryRead reader;
    CachedReader& cache = reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, target.GetMemoryLabel());
    cache.InitRead(source, 0, bytes.size());
    target.VirtualRedirectTransfer(reader);
    cache.End();
}
