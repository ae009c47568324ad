#pragma once
// The animation core's run-time memories as self-contained blobs in the
// running program's own layout, so a recorded block can be read in place.
#include "Runtime/Serialize/Blobification/BlobWrite.h"

#include <cstddef>

namespace livememoryblob
{
const BuildTargetPlatform kTarget = BuildTargetPlatform(-2);
// Blocks holding such a blob start on this boundary.
const std::size_t kAlignment = 16;

template<class Memory>
void Write(const Memory& memory, BlobBytes& blob)
{
    BlobWrite write(blob, kNoTransferInstructionFlags, kTarget);
    write.Transfer(const_cast<Memory&>(memory), "Base");
}
} // namespace livememoryblob
