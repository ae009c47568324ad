/*
 * Wraps LZ4's one-shot encoder, checking sizes before they are narrowed to int; the stream calls
 * do nothing and report failure.
 */
#include "Runtime/Utilities/Compression/Lz4Compressor.h"
#include <lz4.h>

namespace
{
    // The library counts in int.
    const size_t kMaxLz4Size = 2147483647u;
}

size_t Lz4Compressor::CalculateCompressedBufferSize(size_t size) const
{
    // Above the library's limit no buffer size would do, and 0 says so.
    if (size > size_t(LZ4_MAX_INPUT_SIZE))
        return 0;
    return size_t(LZ4_compressBound(int(size)));
}

bool Lz4Compressor::CompressMemory(const void* src, size_t srcSize, void* dst, size_t* dstSize, CompressionLevel) const
{
    if (srcSize >= kMaxLz4Size || *dstSize >= kMaxLz4Size)
        return false;
    int written = LZ4_compress_default(static_cast<const char*>(src), static_cast<char*>(dst), int(srcSize), int(*dstSize));
    // The library returns 0 when the output does not fit; *dstSize then still holds the room.
    if (written <= 0)
        return false;
    *dstSize = size_t(written);
    return true;
}

bool Lz4Compressor::CompressStreamInit(void**, CompressionLevel) const
{
    return false;
}

void Lz4Compressor::CompressStreamDeinit(void*) const
{
}

bool Lz4Compressor::CompressStream(void*, const void*, size_t*, void*, size_t*, bool) const
{
    return false;
}
