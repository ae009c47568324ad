/*
 * Wraps LZ4's bounds-checked block decoder, refusing sizes its int parameters should not be given;
 * the stream calls only report failure.
 */
#include "Runtime/Utilities/Compression/Lz4Decompressor.h"
#include <lz4.h>

bool Lz4Decompressor::ValidateBufferSize(size_t size)
{
    // The largest size accepted is 2147483646.
    return size < 2147483647u;
}

bool Lz4Decompressor::DecompressMemory(const void* src, size_t* srcSize, void* dst, size_t* dstSize) const
{
    if (!ValidateBufferSize(*srcSize) || !ValidateBufferSize(*dstSize))
        return false;
    // A negative result means a damaged block or too little room; both sizes then stay as passed.
    int decoded = LZ4_decompress_safe(static_cast<const char*>(src), static_cast<char*>(dst), int(*srcSize), int(*dstSize));
    // A block that decodes to nothing counts as a failure too.
    if (decoded <= 0)
        return false;
    *dstSize = size_t(decoded);
    return true;
}

bool Lz4Decompressor::DecompressStreamInit(void**) const
{
    return false;
}

void Lz4Decompressor::DecompressStreamDeinit(void*) const
{
}

bool Lz4Decompressor::DecompressStream(void*, const void*, size_t*, void*, size_t*, bool) const
{
    return false;
}
