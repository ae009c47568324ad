#pragma once
#include "Runtime/Utilities/Compression/Compression.h"

// Safe LZ4 block decoder (types 2 and 3): never reads or writes outside the
// sizes it is given. Streams are not supported.
class Lz4Decompressor : public Decompressor
{
public:
    CompressionType GetType() const override { return kCompressionLz4; }
    // Sizes the library can be handed.
    static bool ValidateBufferSize(size_t size);
    // *srcSize is left unchanged: a block is always consumed whole.
    bool DecompressMemory(const void* src, size_t* srcSize, void* dst, size_t* dstSize) const override;
    bool DecompressStreamInit(void** state) const override;
    void DecompressStreamDeinit(void* state) const override;
    bool DecompressStream(void* state, const void* src, size_t* srcSize, void* dst, size_t* dstSize, bool finish) const override;

    // A sequence of n compressed bytes expands to at most 255 n bytes: a
    // match's length grows by 255 per extra length byte, literals cost a byte each.
    static const uint64_t kMaxExpansion = 255;
};
