#pragma once
// Array fields of the animation core's relocatable records. The blob layouts
// store a u32 count before each offset pointer; every other transfer sees only
// the array (as a vector named after the field), so type trees and streamed
// forms carry the count inside the vector as usual.
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include <type_traits>

class BlobWrite;
class BlobSize;

namespace kinetra
{
template<class TransferFunction>
struct IsBlobLayoutTransfer
    : std::bool_constant<std::is_same_v<TransferFunction, BlobWrite> || std::is_same_v<TransferFunction, BlobSize>>
{
};
} // namespace kinetra

// x: the OffsetPtr member; count: its u32 element count member.
#define KINETRA_TRANSFER_BLOB_VECTOR(x, count)                                        \
    do                                                                                \
    {                                                                                 \
        if constexpr (kinetra::IsBlobLayoutTransfer<TransferFunction>::value)         \
            TRANSFER(count);                                                          \
        TRANSFER_BLOB_ARRAY(x, count);                                                \
    } while (0)
