// Stored type trees in every form a serialized file holds: the binary form
// (format 10 and from 12 on), the recursive form of each older format, and
// the recursive form behind its own version word.
//   byte 0: index into kFormats; bit 7 set reads the versioned form
//   byte 1: bit 0 set reads the other byte order
//   the rest: the tree's bytes
#include "Fuzz/FuzzTarget.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeIO.h"
#include "Runtime/Serialize/TypeTreeQueries.h"

namespace
{
    const int kFormats[] = {2, 3, 5, 7, 9, 10, 11, 12, 14, 15};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    if (size < 2)
        return 0;
    const int format = kFormats[(data[0] & 0x7F) % (sizeof(kFormats) / sizeof(kFormats[0]))];
    const bool versioned = (data[0] & 0x80) != 0;
    const bool swap = (data[1] & 1) != 0;
    const std::uint8_t* cursor = data + 2;
    const std::uint8_t* end = data + size;
    TypeTree tree;
    const bool read = versioned ? ReadVersionedTypeTreeFromVector(tree, cursor, end, swap)
                                : ReadTypeTree(tree, cursor, end, format, swap);
    if (read)
    {
        // What the loader then does with a stored tree: walk it and write it again.
        for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        {
            const TypeTreeIterator node(&tree, i);
            node.Type();
            node.Name();
        }
        dynamic_array<std::uint8_t> written(kMemTempAlloc);
        WriteTypeTree(tree, written, swap);
        IsStreamedBinaryCompatible(tree.Root(), tree.Root());
    }
    return 0;
}
