/*
 * Turns a compression type number into a new codec object or into a limit on decoded size.
 */
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/Compression/Lz4Compressor.h"
#include "Runtime/Utilities/Compression/Lz4Decompressor.h"
#include "Runtime/Utilities/Compression/LzmaDecompressor.h"
#include <limits>

Compressor* CreateCompressor(CompressionType type, MemLabelId label)
{
    // Type 3 gets no encoder here, although CreateDecompressor accepts it: its data is ordinary
    // LZ4.
    if (type == kCompressionLz4)
        return NORVO_NEW(Lz4Compressor, label)();
    return nullptr;
}

Decompressor* CreateDecompressor(CompressionType type, MemLabelId label)
{
    switch (type)
    {
        case kCompressionLzma:
            return NORVO_NEW(LzmaDecompressor, label)();
        case kCompressionLz4:
        case kCompressionLz4HC:
            return NORVO_NEW(Lz4Decompressor, label)();
        default:
            return nullptr;
    }
}

namespace
{
    uint64_t SaturatingMultiply(uint64_t value, uint64_t factor)
    {
        // Dividing first finds the overflow before it can happen; factor must not be 0. With
        // factor 255, a value of 2^63 exceeds max / 255 and gives the maximum instead of a small
        // wrapped number.
        if (value > std::numeric_limits<uint64_t>::max() / factor)
            return std::numeric_limits<uint64_t>::max();
        return value * factor;
    }
}

uint64_t GetMaxDecompressedSize(CompressionType type, uint64_t compressedSize)
{
    switch (type)
    {
        case kCompressionNone:
            return compressedSize;
        case kCompressionLzma:
            return SaturatingMultiply(compressedSize, LzmaDecompressor::kMaxExpansion);
        case kCompressionLz4:
        case kCompressionLz4HC:
            return SaturatingMultiply(compressedSize, Lz4Decompressor::kMaxExpansion);
        default:
            // The maximum makes a caller's size comparison pass for types without a codec.
            return std::numeric_limits<uint64_t>::max();
    }
}
